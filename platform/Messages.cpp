/*
 * Settles message boxes by one of three routes: the script when headless, else the installed
 * presenter, else the error output. One process-wide state holds the script, the log's name and
 * the history, and fills itself from the environment on first use. showMessage fixes the default
 * answer first, lets the route replace it, then records the outcome in the history and in the log
 * if one is named.
 */
#include "platform/Messages.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>

namespace kelvane::platform {
namespace {

struct HeadlessState {
  bool initialised = false;
  bool headless = false;
  QString logFile;
  QStringList answers;
  QStringList fileAnswers;
  QVector<DialogRecord> history;
};

// The flag is tested on every call, instead of filling the static just once, so that
// resetFromEnvironment can cause a second reading.
HeadlessState& state() {
  static HeadlessState s;
  if (!s.initialised) {
    s.initialised = true;
    const QByteArray log = qgetenv("KELVANE_MESSAGE_LOG");
    // Only the log's name switches headless mode on from the environment; answers set without it
    // are read but showMessage does not take them.
    s.headless = !log.isEmpty();
    s.logFile = QString::fromLocal8Bit(log);
    const QString answers = QString::fromLocal8Bit(qgetenv("KELVANE_MESSAGE_ANSWERS"));
    // split() keeps empty parts: "Yes,,No" gives three entries, and the empty one leaves its
    // message box at the default button. An empty variable is handled apart because split() would
    // turn it into one empty entry.
    s.answers = answers.isEmpty() ? QStringList() : answers.split(QLatin1Char(','));
    const QString files = QString::fromLocal8Bit(qgetenv("KELVANE_FILE_ANSWERS"));
    s.fileAnswers = files.isEmpty() ? QStringList() : files.split(QLatin1Char(','));
  }
  return s;
}

std::unique_ptr<MessagePresenter>& presenter() {
  static std::unique_ptr<MessagePresenter> installed;
  return installed;
}

QString escapeField(QString s) {
  // Backslashes go first, or those added by the later steps would be doubled.
  s.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
  s.replace(QLatin1Char('\t'), QLatin1String("\\t"));
  // The pair goes before its single characters, so that a Windows line end gives one mark and not
  // two.
  s.replace(QLatin1String("\r\n"), QLatin1String("\\n"));
  s.replace(QLatin1Char('\n'), QLatin1String("\\n"));
  s.replace(QLatin1Char('\r'), QLatin1String("\\n"));
  return s;
}

// Blanks around the name and letter case do not count, so " yes" gives Yes. An unknown name gives
// None, which no box offers, so showMessage keeps its default.
Answer answerFromName(const QString& name) {
  static const QList<Answer> all{Answer::OK,     Answer::Cancel, Answer::Abort, Answer::Retry,
                                 Answer::Ignore, Answer::Yes,    Answer::No};
  for (Answer a : all)
    if (AnswerName(a).compare(name.trimmed(), Qt::CaseInsensitive) == 0) return a;
  return Answer::None;
}

}  // namespace

QString ButtonsName(Buttons buttons) {
  switch (buttons) {
    case Buttons::OK: return QStringLiteral("OK");
    case Buttons::OKCancel: return QStringLiteral("OKCancel");
    case Buttons::AbortRetryIgnore: return QStringLiteral("AbortRetryIgnore");
    case Buttons::YesNoCancel: return QStringLiteral("YesNoCancel");
    case Buttons::YesNo: return QStringLiteral("YesNo");
    case Buttons::RetryCancel: return QStringLiteral("RetryCancel");
  }
  return QString();
}

QString AnswerName(Answer answer) {
  switch (answer) {
    case Answer::OK: return QStringLiteral("OK");
    case Answer::Cancel: return QStringLiteral("Cancel");
    case Answer::Abort: return QStringLiteral("Abort");
    case Answer::Retry: return QStringLiteral("Retry");
    case Answer::Ignore: return QStringLiteral("Ignore");
    case Answer::Yes: return QStringLiteral("Yes");
    case Answer::No: return QStringLiteral("No");
    case Answer::None: break;
  }
  return QString();
}

QVector<Answer> ButtonAnswers(Buttons b) {
  switch (b) {
    case Buttons::OK: return {Answer::OK};
    case Buttons::OKCancel: return {Answer::OK, Answer::Cancel};
    case Buttons::AbortRetryIgnore: return {Answer::Abort, Answer::Retry, Answer::Ignore};
    case Buttons::YesNoCancel: return {Answer::Yes, Answer::No, Answer::Cancel};
    case Buttons::YesNo: return {Answer::Yes, Answer::No};
    case Buttons::RetryCancel: return {Answer::Retry, Answer::Cancel};
  }
  // Reached only by a number cast to Buttons that has no name; showMessage indexes the list
  // unchecked, so it must not be empty.
  return {Answer::OK};
}

void InstallMessagePresenter(std::unique_ptr<MessagePresenter> installed) { presenter() = std::move(installed); }

Answer MsgBox(const QString& text, Buttons buttons, Icon icon, const QString& title, int defaultButton) {
  return Dialogs::showMessage(text, buttons, icon, title, defaultButton, nullptr);
}

void Beep() {
  if (Dialogs::headless()) {
    Dialogs::record({QStringLiteral("Beep"), QString(), QString(), QString(), QString()});
    return;
  }
  if (presenter()) presenter()->beep();
}

bool Dialogs::headless() { return state().headless; }

void Dialogs::resetFromEnvironment() {
  HeadlessState& s = state();
  // This drops the history and any scripted answers too; the state() call after it reads the
  // environment at once.
  s = HeadlessState();
  state();
}

void Dialogs::script(const QStringList& answers, const QStringList& fileAnswers, const QString& logFile) {
  // Calling state() first marks the environment as read, so no later call overwrites the script
  // with it. The history is kept.
  HeadlessState& s = state();
  s.headless = true;
  s.answers = answers;
  s.fileAnswers = fileAnswers;
  s.logFile = logFile;
}

const QVector<DialogRecord>& Dialogs::history() { return state().history; }

void Dialogs::clearHistory() { state().history.clear(); }

std::optional<QString> Dialogs::takeAnswer() {
  HeadlessState& s = state();
  if (s.answers.isEmpty()) return std::nullopt;
  return s.answers.takeFirst();
}

QString Dialogs::takeFileAnswer() {
  HeadlessState& s = state();
  return s.fileAnswers.isEmpty() ? QString() : s.fileAnswers.takeFirst();
}

void Dialogs::record(const DialogRecord& r) {
  HeadlessState& s = state();
  s.history.push_back(r);
  if (s.logFile.isEmpty()) return;
  // Opened and closed for each record, so the lines stay in order without a file held open. If the
  // log cannot be opened, the record is still in the history.
  QFile f(s.logFile);
  if (f.open(QIODevice::Append | QIODevice::Text)) {
    const QString line =
        QStringList{r.kind, escapeField(r.title), escapeField(r.text), r.buttons, escapeField(r.answer)}.join(
            QLatin1Char('\t'));
    f.write(line.toUtf8() + '\n');
  }
}

QString Dialogs::caption(const QString& title) {
  if (!title.isEmpty()) return title;
  return QCoreApplication::instance() ? QCoreApplication::applicationName() : QString();
}

Answer Dialogs::showMessage(const QString& text, Buttons buttons, Icon icon, const QString& title, int defaultButton,
                            QObject* owner) {
  const QVector<Answer> choices = ButtonAnswers(buttons);
  // A number outside the box's buttons falls back to the first: on a YesNo box, 2 gives index 1
  // (No), but 3 gives index 0 (Yes).
  const int defIndex = (defaultButton >= 1 && defaultButton <= choices.size()) ? defaultButton - 1 : 0;
  const QString shownTitle = caption(title);
  Answer answer = choices[defIndex];

  if (headless()) {
    // The entry is used up even when it does not fit this box, so the next box gets the one after
    // it.
    if (const std::optional<QString> next = takeAnswer()) {
      const Answer scripted = answerFromName(*next);
      // An answer the box does not offer cannot be clicked: the default button is taken.
      if (choices.contains(scripted)) answer = scripted;
    }
  } else if (presenter()) {
    answer = presenter()->show(text, buttons, icon, shownTitle, defIndex + 1, owner);
  } else {
    // A program without windows: the message is not lost, and the default button answers it.
    std::fprintf(stderr, "%s: %s\n", qUtf8Printable(shownTitle), qUtf8Printable(text));
  }
  record({QStringLiteral("MsgBox"), shownTitle, text, ButtonsName(buttons), AnswerName(answer)});
  return answer;
}

}  // namespace kelvane::platform

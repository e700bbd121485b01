#include "platform/Dialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>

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

HeadlessState& state() {
  static HeadlessState s;
  if (!s.initialised) {
    s.initialised = true;
    const QByteArray log = qgetenv("KELVANE_MESSAGE_LOG");
    s.headless = !log.isEmpty();
    s.logFile = QString::fromLocal8Bit(log);
    const QString answers = QString::fromLocal8Bit(qgetenv("KELVANE_MESSAGE_ANSWERS"));
    s.answers = answers.isEmpty() ? QStringList() : answers.split(QLatin1Char(','));
    const QString files = QString::fromLocal8Bit(qgetenv("KELVANE_FILE_ANSWERS"));
    s.fileAnswers = files.isEmpty() ? QStringList() : files.split(QLatin1Char(','));
  }
  return s;
}

QString escapeField(QString s) {
  s.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
  s.replace(QLatin1Char('\t'), QLatin1String("\\t"));
  s.replace(QLatin1String("\r\n"), QLatin1String("\\n"));
  s.replace(QLatin1Char('\n'), QLatin1String("\\n"));
  s.replace(QLatin1Char('\r'), QLatin1String("\\n"));
  return s;
}

void record(const DialogRecord& r) {
  HeadlessState& s = state();
  s.history.push_back(r);
  if (s.logFile.isEmpty()) return;
  QFile f(s.logFile);
  if (f.open(QIODevice::Append | QIODevice::Text)) {
    const QString line =
        QStringList{r.kind, escapeField(r.title), escapeField(r.text), r.buttons, escapeField(r.answer)}.join(
            QLatin1Char('\t'));
    f.write(line.toUtf8() + '\n');
  }
}

QString defaultTitle(const QString& title) {
  if (!title.isEmpty()) return title;
  return QCoreApplication::instance() ? QCoreApplication::applicationName() : QString();
}

QVector<Answer> buttonAnswers(Buttons b) {
  switch (b) {
    case Buttons::OK: return {Answer::OK};
    case Buttons::OKCancel: return {Answer::OK, Answer::Cancel};
    case Buttons::AbortRetryIgnore: return {Answer::Abort, Answer::Retry, Answer::Ignore};
    case Buttons::YesNoCancel: return {Answer::Yes, Answer::No, Answer::Cancel};
    case Buttons::YesNo: return {Answer::Yes, Answer::No};
    case Buttons::RetryCancel: return {Answer::Retry, Answer::Cancel};
  }
  return {Answer::OK};
}

Answer answerFromName(const QString& name) {
  static const QList<Answer> all{Answer::OK,     Answer::Cancel, Answer::Abort, Answer::Retry,
                                 Answer::Ignore, Answer::Yes,    Answer::No};
  for (Answer a : all)
    if (AnswerName(a).compare(name.trimmed(), Qt::CaseInsensitive) == 0) return a;
  return Answer::None;
}

QMessageBox::StandardButton toStandard(Answer a) {
  switch (a) {
    case Answer::OK: return QMessageBox::Ok;
    case Answer::Cancel: return QMessageBox::Cancel;
    case Answer::Abort: return QMessageBox::Abort;
    case Answer::Retry: return QMessageBox::Retry;
    case Answer::Ignore: return QMessageBox::Ignore;
    case Answer::Yes: return QMessageBox::Yes;
    case Answer::No: return QMessageBox::No;
    case Answer::None: break;
  }
  return QMessageBox::NoButton;
}

QString nextFileAnswer() {
  HeadlessState& s = state();
  return s.fileAnswers.isEmpty() ? QString() : s.fileAnswers.takeFirst();
}

// The window a dialog belongs to: the window of the widget given, else the dialog or window
// the user works in, else the program's visible window. A box raised while no window has the
// focus (during a load, from a background step) still stands over the program's window.
QWidget* parentOr(QWidget* parent) {
  if (parent) return parent->window();
  if (QWidget* w = QApplication::activeModalWidget()) return w;
  if (QWidget* w = QApplication::activeWindow()) return w;
  QWidget* found = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    const Qt::WindowType type = w->windowType();
    if (!w->isVisible() || w->isMinimized() || (type != Qt::Window && type != Qt::Dialog)) continue;
    if (!found || w->width() * w->height() > found->width() * found->height()) found = w;
  }
  return found;
}

// Centres a dialog over its owner window as it is shown (when its size is final), kept on
// the owner's screen.
class CentreOverOwner : public QObject {
 public:
  CentreOverOwner(QWidget* dialog, QWidget* owner) : QObject(dialog), owner_(owner) {
    dialog->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show) {
      auto* dialog = static_cast<QWidget*>(watched);
      if (owner_) {
        QRect box(QPoint(0, 0), dialog->frameGeometry().size());
        box.moveCenter(owner_->frameGeometry().center());
        if (const QScreen* screen = owner_->screen()) {
          const QRect area = screen->availableGeometry();
          box.moveLeft(qBound(area.left(), box.left(), qMax(area.left(), area.right() + 1 - box.width())));
          box.moveTop(qBound(area.top(), box.top(), qMax(area.top(), area.bottom() + 1 - box.height())));
        }
        dialog->move(box.topLeft());
      }
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  QPointer<QWidget> owner_;
};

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

Answer MsgBox(const QString& text, Buttons buttons, Icon icon, const QString& title, int defaultButton,
              QWidget* parent) {
  const QVector<Answer> choices = buttonAnswers(buttons);
  const int defIndex = (defaultButton >= 1 && defaultButton <= choices.size()) ? defaultButton - 1 : 0;
  const QString caption = defaultTitle(title);
  Answer answer = choices[defIndex];

  if (Dialogs::headless()) {
    HeadlessState& s = state();
    if (!s.answers.isEmpty()) {
      const Answer scripted = answerFromName(s.answers.takeFirst());
      // An answer the box does not offer cannot be clicked: the default button is taken.
      if (choices.contains(scripted)) answer = scripted;
    }
  } else {
    QWidget* owner = parentOr(parent);
    QMessageBox box(owner);
    new CentreOverOwner(&box, owner);
    box.setWindowTitle(caption);
    box.setText(text);
    switch (icon) {
      case Icon::Critical: box.setIcon(QMessageBox::Critical); break;
      case Icon::Question: box.setIcon(QMessageBox::Question); break;
      case Icon::Exclamation: box.setIcon(QMessageBox::Warning); break;
      case Icon::Information: box.setIcon(QMessageBox::Information); break;
      case Icon::None: break;
    }
    QMessageBox::StandardButtons set;
    for (Answer a : choices) set |= toStandard(a);
    box.setStandardButtons(set);
    box.setDefaultButton(toStandard(choices[defIndex]));
    const int result = box.exec();
    answer = choices.last() == Answer::Cancel ? Answer::Cancel : choices[defIndex];
    for (Answer a : choices)
      if (result == toStandard(a)) answer = a;
  }
  record({QStringLiteral("MsgBox"), caption, text, ButtonsName(buttons), AnswerName(answer)});
  return answer;
}

QString InputBox(const QString& prompt, const QString& title, const QString& defaultText, bool* cancelled,
                 QWidget* parent) {
  const QString caption = defaultTitle(title);
  QString result;
  bool wasCancelled = false;
  if (Dialogs::headless()) {
    HeadlessState& s = state();
    if (s.answers.isEmpty()) {
      result = defaultText;
    } else {
      const QString a = s.answers.takeFirst();
      if (a.compare(QLatin1String("Cancel"), Qt::CaseInsensitive) == 0) {
        wasCancelled = true;
      } else {
        result = a;
      }
    }
  } else {
    QWidget* owner = parentOr(parent);
    QInputDialog dialog(owner);
    new CentreOverOwner(&dialog, owner);
    dialog.setWindowTitle(caption);
    dialog.setLabelText(prompt);
    dialog.setTextValue(defaultText);
    const bool ok = dialog.exec() == QDialog::Accepted;
    result = ok ? dialog.textValue() : QString();
    wasCancelled = !ok;
  }
  if (cancelled) *cancelled = wasCancelled;
  record({QStringLiteral("InputBox"), caption, prompt, QString(), wasCancelled ? QStringLiteral("Cancel") : result});
  return result;
}

std::optional<QColor> GetColor(const QColor& initial, const QString& title, QWidget* parent) {
  const QString caption = defaultTitle(title);
  std::optional<QColor> result = initial;
  if (Dialogs::headless()) {
    HeadlessState& s = state();
    if (!s.answers.isEmpty()) {
      const QString a = s.answers.takeFirst().trimmed();
      const QColor c = QColor::fromString(a);
      if (a.compare(QLatin1String("Cancel"), Qt::CaseInsensitive) == 0 || !c.isValid()) result.reset();
      else result = c;
    }
  } else {
    const QColor c = QColorDialog::getColor(initial, parentOr(parent), caption);
    if (c.isValid()) result = c;
    else result.reset();
  }
  record({QStringLiteral("Color"), caption, QString(), QString(), result ? result->name() : QStringLiteral("Cancel")});
  return result;
}

void Beep() {
  if (Dialogs::headless()) {
    record({QStringLiteral("Beep"), QString(), QString(), QString(), QString()});
    return;
  }
  if (qobject_cast<QApplication*>(QCoreApplication::instance())) QApplication::beep();
}

QString ToQtFilter(const QString& filter) {
  if (!filter.contains(QLatin1Char('|'))) return filter;
  const QStringList parts = filter.split(QLatin1Char('|'));
  QStringList out;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QString patterns = parts[i + 1];
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    QString description = parts[i];
    // The description often repeats the pattern in brackets; Qt reads the last brackets.
    description.remove(QRegularExpression(QStringLiteral("\\s*\\([^)]*\\)\\s*$")));
    out << QStringLiteral("%1 (%2)").arg(description, patterns.simplified());
  }
  return out.join(QStringLiteral(";;"));
}

namespace {
QString fileDialog(const QString& kind, const QString& title, const QString& folder, const QString& filter,
                   QWidget* parent) {
  QString result;
  if (Dialogs::headless()) {
    result = nextFileAnswer();
  } else {
    QFileDialog dlg(parentOr(parent), title, folder, ToQtFilter(filter));
    // Qt's own dialog: the desktop's native one matches patterns with regard to case, and the
    // system's files come in any case ("*.RDF" must show "report.rdf").
    dlg.setOption(QFileDialog::DontUseNativeDialog, true);
    if (kind == QLatin1String("OpenFile")) {
      dlg.setFileMode(QFileDialog::ExistingFile);
      dlg.setAcceptMode(QFileDialog::AcceptOpen);
    } else if (kind == QLatin1String("SaveFile")) {
      dlg.setFileMode(QFileDialog::AnyFile);
      dlg.setAcceptMode(QFileDialog::AcceptSave);
      // The programs ask themselves before replacing a file.
      dlg.setOption(QFileDialog::DontConfirmOverwrite, true);
    } else {
      dlg.setFileMode(QFileDialog::Directory);
      dlg.setOption(QFileDialog::ShowDirsOnly, true);
    }
    dlg.setFilter(dlg.filter() & ~QDir::CaseSensitive);
    dlg.setOption(QFileDialog::HideNameFilterDetails, false);
    if (dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty()) result = dlg.selectedFiles().constFirst();
  }
  record({kind, title, filter, QString(), result});
  return result;
}
}  // namespace

QString GetOpenFileName(const QString& title, const QString& folder, const QString& filter, QWidget* parent) {
  return fileDialog(QStringLiteral("OpenFile"), title, folder, filter, parent);
}

QString GetSaveFileName(const QString& title, const QString& pathOrFolder, const QString& filter, QWidget* parent) {
  return fileDialog(QStringLiteral("SaveFile"), title, pathOrFolder, filter, parent);
}

QString GetFolderName(const QString& title, const QString& folder, QWidget* parent) {
  return fileDialog(QStringLiteral("Folder"), title, folder, QString(), parent);
}

bool Dialogs::headless() { return state().headless; }

void Dialogs::resetFromEnvironment() {
  HeadlessState& s = state();
  s = HeadlessState();
  state();
}

void Dialogs::script(const QStringList& answers, const QStringList& fileAnswers, const QString& logFile) {
  HeadlessState& s = state();
  s.headless = true;
  s.answers = answers;
  s.fileAnswers = fileAnswers;
  s.logFile = logFile;
}

const QVector<DialogRecord>& Dialogs::history() { return state().history; }

void Dialogs::clearHistory() { state().history.clear(); }

}  // namespace kelvane::platform

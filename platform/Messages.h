#pragma once
// How the system tells the user something or asks a question, without any window code: the
// logic of core calls these, and the program installs how a message is shown
// (platform/Dialogs.h adds the input boxes, file dialogs and the Qt message box).
//
// Besides the real dialogs there is a headless mode, switched on by the environment, in which
// nothing is shown: each message box is appended as one line to the log file named by
// KELVANE_MESSAGE_LOG, and its answer is the next one of KELVANE_MESSAGE_ANSWERS
// (comma-separated: OK, Yes, No, Cancel, Retry, Abort, Ignore, or text for an input box), or
// the default button when none is left. File dialogs take their paths from
// KELVANE_FILE_ANSWERS the same way (an empty path or none left means the user cancelled).

#include <QString>
#include <QStringList>
#include <QVector>
#include <memory>
#include <optional>

class QObject;

namespace kelvane::platform {

enum class Buttons { OK, OKCancel, AbortRetryIgnore, YesNoCancel, YesNo, RetryCancel };
enum class Icon { None, Critical, Question, Exclamation, Information };
// The numbers are the Basic ones (vbOK = 1 ... vbNo = 7), which some stored answers use.
enum class Answer { None = 0, OK = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

QString ButtonsName(Buttons buttons);
QString AnswerName(Answer answer);

// One dialog shown (or answered headlessly): what a test or the log sees.
struct DialogRecord {
  QString kind;  // "MsgBox", "InputBox", "OpenFile", "SaveFile", "Folder", "Color"
  QString title;
  QString text;     // message, prompt or filter
  QString buttons;  // for message boxes
  QString answer;   // answer name, typed text or path
};

// defaultButton: 1, 2 or 3, the button taken by Enter (and headlessly when no answer is left).
// The box stands over the window the user works in; platform/Dialogs.h has the form that names
// the window.
Answer MsgBox(const QString& text, Buttons buttons = Buttons::OK, Icon icon = Icon::None,
              const QString& title = QString(), int defaultButton = 1);

// The short warning sound of a refused key or entry. Headless, nothing sounds and the beep
// is recorded (kind "Beep").
void Beep();

// Shows message boxes and sounds beeps for real. The program installs one at start
// (platform::InstallWidgetDialogs() for the programs with windows); without one, a message is
// written to the error output and answered with its default button.
class MessagePresenter {
 public:
  virtual ~MessagePresenter() = default;
  // Shows the box over `owner` (a widget, or null for the window the user works in) and returns
  // the button clicked. `caption` is the title to show; `defaultButton` is valid for `buttons`.
  virtual Answer show(const QString& text, Buttons buttons, Icon icon, const QString& caption, int defaultButton,
                      QObject* owner) = 0;
  virtual void beep() = 0;
};

// Takes over `presenter` (null removes the installed one).
void InstallMessagePresenter(std::unique_ptr<MessagePresenter> presenter);

// The answers the buttons of a box give, in their order.
QVector<Answer> ButtonAnswers(Buttons buttons);

class Dialogs {
 public:
  static bool headless();
  // Re-reads KELVANE_MESSAGE_LOG, KELVANE_MESSAGE_ANSWERS and KELVANE_FILE_ANSWERS.
  static void resetFromEnvironment();
  // For tests: headless with these scripted answers, recorded in memory (and in the log
  // file when one is named).
  static void script(const QStringList& answers, const QStringList& fileAnswers = {},
                     const QString& logFile = QString());
  static const QVector<DialogRecord>& history();
  static void clearHistory();

  // For the dialogs of platform/Dialogs.h: the next scripted answer (none when the script is
  // used up), the next file path (empty when none is left), and the record of a dialog in the
  // history and the log.
  static std::optional<QString> takeAnswer();
  static QString takeFileAnswer();
  static void record(const DialogRecord& record);
  // The title a dialog shows: `title`, or the program's name when it is empty.
  static QString caption(const QString& title);
  // A message box over `owner` (see MessagePresenter::show).
  static Answer showMessage(const QString& text, Buttons buttons, Icon icon, const QString& title, int defaultButton,
                            QObject* owner);
};

}  // namespace kelvane::platform

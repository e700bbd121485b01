#pragma once
// Every message box, input box and file dialog of the system goes through here.
//
// Besides the real Qt dialogs there is a headless mode, switched on by the environment,
// in which nothing is shown: each message box is appended as one line to the log file
// named by KELVANE_MESSAGE_LOG, and its answer is the next one of KELVANE_MESSAGE_ANSWERS
// (comma-separated: OK, Yes, No, Cancel, Retry, Abort, Ignore, or text for an input box),
// or the default button when none is left. File dialogs take their paths from
// KELVANE_FILE_ANSWERS the same way (an empty path or none left means the user cancelled).

#include <QColor>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

class QWidget;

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
Answer MsgBox(const QString& text, Buttons buttons = Buttons::OK, Icon icon = Icon::None,
              const QString& title = QString(), int defaultButton = 1, QWidget* parent = nullptr);

// Returns the typed text; `cancelled` (when given) tells a cancel from an empty answer.
QString InputBox(const QString& prompt, const QString& title = QString(), const QString& defaultText = QString(),
                 bool* cancelled = nullptr, QWidget* parent = nullptr);

// filter in the Windows form "Description|*.ext;*.EXT|..." or the Qt form; matched without
// regard to case. An empty result means the user cancelled.
QString GetOpenFileName(const QString& title, const QString& folder, const QString& filter, QWidget* parent = nullptr);
QString GetSaveFileName(const QString& title, const QString& pathOrFolder, const QString& filter,
                        QWidget* parent = nullptr);
QString GetFolderName(const QString& title, const QString& folder, QWidget* parent = nullptr);

// The colour dialog, opened on `initial`. Empty when the user cancelled. Headless, the next
// answer is the colour ("#ff0000", "red"); "Cancel" cancels; with none left the dialog is
// confirmed on its initial colour.
std::optional<QColor> GetColor(const QColor& initial, const QString& title = QString(), QWidget* parent = nullptr);

// The short warning sound of a refused key or entry. Headless, nothing sounds and the beep
// is recorded (kind "Beep").
void Beep();

// Translates the Windows filter form into Qt's ("Text (*.a *.b);;...").
QString ToQtFilter(const QString& filter);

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
};

}  // namespace kelvane::platform

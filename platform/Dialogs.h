#pragma once
// Every message box, input box and file dialog of the programs with windows goes through here.
// The message boxes and the headless answer log are in platform/Messages.h; this part adds
// the Qt dialogs, and InstallWidgetDialogs() lets the message boxes of core be shown as Qt
// message boxes.

#include <QColor>
#include <QString>
#include <optional>

#include "platform/Messages.h"

class QWidget;

namespace kelvane::platform {

// Shows the message boxes of platform/Messages.h as Qt message boxes and sounds the
// application's beep. Each program with windows (and the test main) calls it once at start.
void InstallWidgetDialogs();

// A message box over the window of `parent` (the window the user works in when null).
Answer MsgBox(const QString& text, Buttons buttons, Icon icon, const QString& title, int defaultButton,
              QWidget* parent);

// Returns the typed text; `cancelled` (when given) tells a cancel from an empty answer.
QString InputBox(const QString& prompt, const QString& title = QString(), const QString& defaultText = QString(),
                 bool* cancelled = nullptr, QWidget* parent = nullptr);

// filter in the Windows form "Description|*.ext;*.EXT|..." or the Qt form; matched without
// regard to case. An empty result means the user cancelled.
QString GetOpenFileName(const QString& title, const QString& folder, const QString& filter, QWidget* parent = nullptr);
QString GetSaveFileName(const QString& title, const QString& pathOrFolder, const QString& filter,
                        QWidget* parent = nullptr);

// The colour dialog, opened on `initial`. Empty when the user cancelled. Headless, the next
// answer is the colour ("#ff0000", "red"); "Cancel" cancels; with none left the dialog is
// confirmed on its initial colour.
std::optional<QColor> GetColor(const QColor& initial, const QString& title = QString(), QWidget* parent = nullptr);

// Translates the Windows filter form into Qt's ("Text (*.a *.b);;...").
QString ToQtFilter(const QString& filter);

}  // namespace kelvane::platform

/*
 * Turns the answer to a Yes/No/Cancel box into whether a closing window may go.
 */
#include "ui/window/CloseQuestion.h"

#include <QWidget>

#include "platform/Dialogs.h"

namespace kelvane {

bool AskToSaveOnClose(QWidget* window, const QString& question, const std::function<bool()>& save,
                      const std::function<void()>& drop) {
  switch (platform::MsgBox(question, platform::Buttons::YesNoCancel, platform::Icon::Question,
                           window ? window->windowTitle() : QString(), 1, window)) {
    case platform::Answer::Yes: return save();
    case platform::Answer::No: drop(); return true;
    // Any other answer calls neither function and keeps the window open.
    default: return false;
  }
}

}  // namespace kelvane

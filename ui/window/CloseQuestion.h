#pragma once
// The question a window that stores what it shows asks when it closes (its close box, Escape,
// the program's exit) with changes it has not stored: Yes stores them as its OK would, No drops
// them, Cancel keeps the window open. Yes is the button Enter takes.

#include <QString>
#include <functional>

class QWidget;

namespace kelvane {

// Asks `question` (Yes/No/Cancel) over `window`, under its title. Yes calls `save`, which
// stores the changes as OK does and is false when its checks refused them (the window stays
// open, its message said why); No calls `drop`. True when the window may close: the changes
// were stored or dropped.
bool AskToSaveOnClose(QWidget* window, const QString& question, const std::function<bool()>& save,
                      const std::function<void()>& drop);

}  // namespace kelvane

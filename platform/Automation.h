#pragma once
// Lets a program be driven from a shell with no one at the screen (CI, screenshots):
//   KELVANE_SCREENSHOT=FILE   saves the main window as a PNG once it is shown;
//   KELVANE_QUIT_AFTER_MS=N   closes the main window N ms after it is shown, through its
//                             normal close path, so the program shuts down as a user's close would.

class QWidget;

namespace kelvane::platform {

void WatchMainWindow(QWidget* window);

}  // namespace kelvane::platform

#pragma once
// Lets a program be driven from a shell with no one at the screen (CI, screenshots):
//   KELVANE_SCREENSHOT=FILE   saves the main window as a PNG once it is shown (the window
//                             shown at that moment, when the first has handed over to another);
//   KELVANE_CLICK=NAME[;NAME] clicks the buttons or menu commands of that object name in the
//                             windows on screen, one after another, KELVANE_CLICK_AFTER_MS
//                             (default 300) after the main window is shown and between clicks;
//                             NAME#N clicks tab N (from 1) of the tab control NAME, or the
//                             record selector of row N of the table NAME, selecting that row;
//                             FROM>TO presses the mouse button on the widget FROM and lets go
//                             of it over TO (over its first row when TO is a list or table), as
//                             a drag with the mouse does. A click whose command lets events run
//                             is finished before the next (unless it waits in a dialog it
//                             opened, which the next clicks act in; one working inside a dialog
//                             an earlier click opened is busy until it returns); the screenshot
//                             and the close wait for the last click. A control not there yet (or disabled) is looked
//                             for again each interval, up to KELVANE_CLICK_WAIT_MS (default
//                             10000); a click that found nothing by then is logged as a warning
//                             ("KELVANE_CLICK: no control ...") and the next one follows;
//   KELVANE_QUIT_AFTER_MS=N   closes the window on screen N ms after the main window is shown,
//                             through its normal close path, so the program shuts down as a
//                             user's close would. When closing it brings another window back
//                             (the job window returning to the start window), that one is saved
//                             as FILE with ".2" before its extension and closed in turn. Modal
//                             dialogs still open (opened by KELVANE_CLICK) are saved as FILE with
//                             ".N" and closed first, the last opened first.

class QWidget;

namespace kelvane::platform {

void WatchMainWindow(QWidget* window);

}  // namespace kelvane::platform

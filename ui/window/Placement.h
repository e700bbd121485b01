#pragma once
class QWidget;

namespace kelvane {

// Centres a window's frame on the primary screen's available area (windows open centred): at
// once when it is shown, else when it is first shown, with the size it has then. A window
// larger than the area keeps its top-left corner on it.
void CentreOnScreen(QWidget* window);

// flag -1 puts the window into the topmost band, 0 takes it out, anything else raises it
// within the normal band. The window is shown, not moved or resized.
void SetWindowTopmost(QWidget* window, int flag);

}  // namespace kelvane

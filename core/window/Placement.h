#pragma once
class QWidget;

namespace kelvane {

// Centres a window on the primary screen's available area (windows open centred).
void CentreOnScreen(QWidget* window);

}  // namespace kelvane

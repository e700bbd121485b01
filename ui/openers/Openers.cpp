#include "ui/openers/Openers.h"

namespace kelvane::openers {

Opener<bool(QWidget* start)> jobWindow;
Opener<void(QWidget* earlier)> startWindow;

}  // namespace kelvane::openers

#pragma once
// How the program connects its subsystems' windows: every subsystem that owns a window
// another one opens sets its openers here (ui/openers/Openers.h). The only place that knows
// both sides. `main` calls it once; the GUI test fixtures call it too, so a test opens the
// windows exactly as the program does.

namespace kelvane {

void WireDailyWindows();

}  // namespace kelvane

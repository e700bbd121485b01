#pragma once
// The road from the start window to the job window and back: the start window's open
// command loads the job window for the current job; closing the job window loads the start
// window again, which reselects the job in its tree. Both go through the openers
// (ui/openers/Openers.h), so neither subsystem includes the other's window.

class QWidget;

namespace kelvane::editor {

class JobWindow;

// Sets the openers of the windows this subsystem owns: the job window, which the start
// window opens (the program's wiring does this once).
void RegisterOpeners();

// Loads the job window for the session's current job and shows it; false (nothing shown)
// when its load failed. `start` is shown again when the job window closes
// (a new start window when it is null).
bool OpenJobWindow(QWidget* start);

// The job window shown now, or null.
JobWindow* CurrentJobWindow();

}  // namespace kelvane::editor

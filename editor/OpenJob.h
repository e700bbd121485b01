#pragma once
// The road from the start window to the job window and back: the start window's open
// command loads the job window for the current job; closing the job window loads the start
// window again, which reselects the job in its tree.

namespace kelvane::jobs {
class StartWindow;
}

namespace kelvane::editor {

class JobWindow;

// Makes the job window the start window's opener (the main program does this once).
void InstallJobWindow();

// Loads the job window for the session's current job and shows it; false (JobLoadFailed set,
// nothing shown) when its load failed. `start` is shown again when the job window closes
// (a new start window when it is null).
bool OpenJobWindow(jobs::StartWindow* start);

// The job window shown now, or null.
JobWindow* CurrentJobWindow();

}  // namespace kelvane::editor

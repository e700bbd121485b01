#pragma once
// The main program `daily` from its start-up to the end of its event loop, under the
// QApplication its caller made: `main`, and the benchmarks that time the program as a whole in
// a process of its own.

namespace kelvane {

// Returns the program's exit status.
int RunDaily();

}  // namespace kelvane

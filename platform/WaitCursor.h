#pragma once
// The busy pointer for as long as a guard lives, so that no early return or exception leaves
// it stuck. Guards nest: the pointer comes back as it was only when the last one ends, in
// whatever order they end. Without a graphical application (a command-line program, a test
// main without one) a guard does nothing, so core code may use it too.

namespace kelvane::platform {

class WaitCursor {
 public:
  WaitCursor();
  ~WaitCursor();
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

 private:
  bool shown_;
};

}  // namespace kelvane::platform

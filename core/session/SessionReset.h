#pragma once
// State that its owner keeps outside the session and that ResetSession() forgets all the same.
// The owner registers how to forget it, so the session links none of its owners.

#include <functional>

namespace kelvane {

// Adds `reset` to what ResetSession() runs, after the session itself is emptied.
void OnSessionReset(std::function<void()> reset);

// The program's one T, made on first use and made anew by ResetSession(). Each owner reaches
// its state through an accessor of its own library; T is the owner's own type, one per use.
template <typename T>
T& SessionOwned() {
  static T state;
  static const bool registered = (OnSessionReset([] { state = T(); }), true);
  (void)registered;
  return state;
}

}  // namespace kelvane

#pragma once
// The windows one subsystem opens in another. The subsystem that owns a window sets its
// opener in its RegisterOpeners(); the program's wiring (apps/daily/Wiring.h) calls those
// once at start-up, and the GUI test fixtures call the same wiring. So a caller needs
// neither the window's header nor its library. An opener nobody set does nothing and
// returns an empty result; `available()` lets a caller say so instead.

#include <QString>
#include <functional>
#include <utility>

class QWidget;

namespace kelvane::openers {

template <class Signature>
class Opener;

template <class Result, class... Args>
class Opener<Result(Args...)> {
 public:
  void set(std::function<Result(Args...)> open) { open_ = std::move(open); }
  bool available() const { return static_cast<bool>(open_); }
  Result operator()(Args... args) const {
    if (!open_) return Result();
    return open_(std::forward<Args>(args)...);
  }

 private:
  std::function<Result(Args...)> open_;
};

// ---- jobs ↔ editor --------------------------------------------------------------------
// Loads the job window for the session's current job and shows it; false when its load
// failed. `start` (the start window, or null) is shown again when the job window closes.
extern Opener<bool(QWidget* start)> jobWindow;
// Loads the start window again and shows it: `earlier` when it still exists, else a new one.
extern Opener<void(QWidget* earlier)> startWindow;

}  // namespace kelvane::openers

#pragma once
// Runs a blocking piece of work (a network exchange) on a worker thread while the calling
// thread goes on serving its events, so that a window stays responsive (its progress repaints,
// Cancel can be pressed) until the work has ended. Returns when the work has ended.

#include <functional>

namespace kelvane::platform {

void RunServingEvents(const std::function<void()>& work);

}  // namespace kelvane::platform

/*
 * Keeps the one shared session and the list of resets that empties, in registration order, the
 * state kept outside it.
 */
#include "core/session/Session.h"

#include <vector>

#include "core/session/SessionReset.h"

namespace kelvane {

namespace {

// Built on first call, so owners can register even during static initialisation.
std::vector<std::function<void()>>& Resets() {
  static std::vector<std::function<void()>> resets;
  return resets;
}

}  // namespace

Session& session() {
  static Session s;
  return s;
}

void OnSessionReset(std::function<void()> reset) { Resets().push_back(std::move(reset)); }

void ResetSession() {
  session() = Session();
  for (const auto& reset : Resets()) reset();
}

}  // namespace kelvane

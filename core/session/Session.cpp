#include "core/session/Session.h"

namespace kelvane {

Session& session() {
  static Session s;
  return s;
}

void ResetSession() { session() = Session(); }

}  // namespace kelvane

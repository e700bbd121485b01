/*
 * Gives all callers the same workspace object, owned by the session.
 */
#include "core/hydraulics/Workspace.h"

#include "core/session/SessionReset.h"

namespace kelvane::hydraulics {

HydraulicsWorkspace& workspace() { return SessionOwned<HydraulicsWorkspace>(); }

}  // namespace kelvane::hydraulics

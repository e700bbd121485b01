#include "apps/daily/Wiring.h"

#include "editor/OpenJob.h"
#include "hydraulics/mwd/MwdRunSheet.h"
#include "hydraulics/window/HydraulicsWindow.h"
#include "jobs/startwindow/StartWindow.h"

namespace kelvane {

void WireDailyWindows() {
  editor::RegisterOpeners();
  jobs::RegisterOpeners();
  hydraulics::RegisterOpeners();
  mwd::RegisterOpeners();
}

}  // namespace kelvane

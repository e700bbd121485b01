#include "apps/daily/Wiring.h"

#include "editor/OpenJob.h"
#include "jobs/startwindow/StartWindow.h"

namespace kelvane {

void WireDailyWindows() {
  editor::RegisterOpeners();
  jobs::RegisterOpeners();
}

}  // namespace kelvane

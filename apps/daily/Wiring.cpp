/*
 * Registers the window openers of the editor, jobs, hydraulics, mwd, assets and logo code;
 * RunDaily calls it before the start window is created.
 */
#include "apps/daily/Wiring.h"

#include "assets/MasterAssetListWindow.h"
#include "editor/OpenJob.h"
#include "hydraulics/mwd/MwdRunSheet.h"
#include "hydraulics/window/HydraulicsWindow.h"
#include "jobs/startwindow/StartWindow.h"
#include "ui/report/LogoWindow.h"

namespace kelvane {

void WireDailyWindows() {
  editor::RegisterOpeners();
  jobs::RegisterOpeners();
  hydraulics::RegisterOpeners();
  mwd::RegisterOpeners();
  assets::RegisterOpeners();
  RegisterLogoOpeners();
}

}  // namespace kelvane

#pragma once
// What the hydraulics window, the casing window, the hydraulics routines and the reports share
// between them: the job, BHA and case they work on, the cases and their inputs, and the
// engine's tables and results. One per program, kept between openings of the hydraulics
// window (the report prints the last results); ResetSession() empties it with the session.

#include <QMap>
#include <QString>

#include "core/hydraulics/HydraulicsData.h"

namespace kelvane::hydraulics {

struct HydraulicsWorkspace {
  // The job, BHA and case the hydraulics work on (the slot is 1 once a hydraulics routine or
  // the casing window has run), and the cases by slot.
  QString JobID;
  qint16 BHANumber = 0;
  qint16 Slot = 0;
  QMap<int, HydraulicsCase> Cases;
  // The inputs of each case by slot, and the engine's tables and results.
  QMap<int, HydraulicsInput> Inputs;
  HydraulicsState State;
  // (490 - mud weight / DENSITY factor x 7.48) / 490: set with a BHA's mud (the BHA items page
  // and the hydraulics window), applied to the items' dry weights by the hydraulics report.
  double BuoyancyFactor = 0;
};

// The program's one workspace.
HydraulicsWorkspace& workspace();

}  // namespace kelvane::hydraulics

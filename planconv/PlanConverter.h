#pragma once
// What the converter's window and its routines share while the program runs: the
// connection, the current place in the planning database, the proposal, the next curve
// slot, the survey document and the definitive surveys picked for export.

#include <memory>
#include <vector>

#include "planconv/PlanDatabase.h"
#include "planconv/PlanDocument.h"
#include "planconv/PlanKeys.h"

namespace kelvane::planconv {

// One ticked definitive survey to export.
struct clsDefPntrs {
  qint32 Sidetrackpntr = 0;
  qint32 SitePntr = 0;
  qint32 FieldPntr = 0;
  qint32 SlotPntr = 0;
};

class PlanConverter {
 public:
  // A fresh connection object, replacing the old one (which is released).
  cDB& newConnection() {
    mcDB = std::make_unique<cDB>();
    return *mcDB;
  }
  // The connection; a failure when there is none yet.
  cDB& db() const {
    if (!mcDB) throw PlanError(QStringLiteral("Operation is not allowed when the object is closed."));
    return *mcDB;
  }

  std::unique_ptr<cDB> mcDB;
  PlanSelection Pntr;
  qint32 ProposalSlotPntr = 0;
  qint32 ProposalSidetrackPntr = 0;
  qint16 NextCurve = 2;
  PlanDocument Document;
  SiteHeaderRecord SiteHeader;
  std::vector<clsDefPntrs> colDefPntrs;
};

}  // namespace kelvane::planconv

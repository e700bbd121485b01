#pragma once
// The two printed tool lists of the asset windows: the load-out sheet of a job (the tools of
// an inventory assigned to the job and still at the owner, by tool group, with a column to
// tick each off and count and weight totals) and the shipping ticket (its number and date,
// sender and receiver, comment, and the tools shipped with count and total weight). The
// windows create them themselves and show them in the custom preview window.

#include <QStringList>

#include "reports/common/CommonReport.h"

namespace kelvane::daily {

// "TOOL ASSETS LOADOUT SHEET". Its creator sets the record source (the job record with each
// assigned tool, ordered by tool group and type).
class ActiveReport11 : public reports::CommonReport {
 public:
  ActiveReport11();
  void ReportStart() override;
};

// "Shipping Ticket". Its creator sets the record source (the ticket with each line and the
// line's inventory row) and the captions of both parties' four address lines.
class ActiveReport12 : public reports::CommonReport {
 public:
  ActiveReport12();
  void ReportStart() override;
  // The captions of the sender's (Label14 to Label17) and the receiver's (Label31 to
  // Label34) address lines.
  void setPartyCaptions(const QStringList& sender, const QStringList& receiver);
};

}  // namespace kelvane::daily

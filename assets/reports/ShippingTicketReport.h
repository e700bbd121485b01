#pragma once
// The shipping ticket ("Shipping Ticket"): its number and date, sender and receiver, comment,
// and the tools shipped with count and total weight. Its creator sets the record source (the
// ticket with each line and the line's inventory row) and the captions of both parties' four
// address lines.

#include <QStringList>

#include "reports/common/CommonReport.h"

namespace kelvane::assets {

class ShippingTicketReport : public reports::CommonReport {
 public:
  ShippingTicketReport();
  void ReportStart() override;
  // The captions of the sender's (Label14 to Label17) and the receiver's (Label31 to
  // Label34) address lines.
  void setPartyCaptions(const QStringList& sender, const QStringList& receiver);
};

}  // namespace kelvane::assets

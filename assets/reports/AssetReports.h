#pragma once
// The asset windows' two reports, made as the windows make them: translated, bound to the
// job database and run, then shown in the custom preview window. A report that cannot be
// read is never shown empty: its maker says why instead.

#include <QString>
#include <memory>

#include "assets/ShippingTickets.h"

namespace kelvane::reports {
class Report;
}

namespace kelvane::assets {

// The load-out list of `job` from the inventory of `owner`. Null, with the reason in *error,
// when the rows cannot be read.
std::shared_ptr<reports::Report> RunLoadoutReport(const QString& owner, const QString& job, QString* error);

// One shipping ticket, with the captions of each party's lines by where the party came from.
std::shared_ptr<reports::Report> RunShippingTicketReport(const QString& ticketJob, const QString& number,
                                                         PartyKind sender, PartyKind receiver, QString* error);

// Shows the pages of a run report in the custom preview window, modally; `caller` names the
// window that asked ("FORM12", "FORM17").
void ShowInCustomPreview(const std::shared_ptr<reports::Report>& report, const QString& caller);

}  // namespace kelvane::assets

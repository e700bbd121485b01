#pragma once
// What the two cost reports (the day cost sheet and the cost detail) have in common: the page
// margins, the report start, the job header block, and the bands, columns, cost line and
// total they are built of. Both print each line's charge and add those charges up.

#include <QString>

#include "reports/common/CommonReport.h"
#include "reports/daily/Layout.h"

namespace kelvane::daily {

class CostReportBase : public reports::CommonReport {
 protected:
  CostReportBase(const QString& name, bool detail);
  void startCommon();
  // Formats the job header block of `header`. A report without a cost line (a day or a job
  // without costs) has no joined row: its header is read from the job row itself.
  void formatHeaderBlock(reports::Section& header);
  // Each line's "Price" and the totals under it: the line's charge, to the cent, as the
  // invoice and the daily reports work it out and add it up.
  void chargeLines();
  bool detail_;
};

// The pieces both cost reports lay their sections out with.
namespace costlayout {

constexpr int kRow = kLayoutRow;
extern const QString kMoney;

reports::Label* Band(reports::Section& s, const QString& name, const QString& text, int y);
// The job header block: logo, the job's names and its legal location; returns its height.
int AddJobHeader(reports::Section& s);
// The column captions of the cost lines.
void AddColumnCaptions(reports::Section& s);
// One cost line with its units and comment.
void AddCostLine(reports::Section& d);
// The total band of the report footer and the two signature lines.
void AddTotalAndSignatures(reports::Section& f, const QString& captionName, const QString& caption);

}  // namespace costlayout

}  // namespace kelvane::daily

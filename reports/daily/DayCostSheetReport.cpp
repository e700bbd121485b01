/*
 * Lays out the cost sheet of one day, with a job header and column captions above the cost lines
 * and a total with signatures at the end. Most of the drawing and the start-up work is done by the
 * base class; the constructor here fixes the sections and their order. DayCostSheetSource builds
 * the matching query separately and returns it with its parameters.
 */
#include "reports/daily/DayCostSheetReport.h"

#include "core/activity/ReportDay.h"
#include "core/format/Format.h"
#include "core/session/Session.h"

namespace kelvane::daily {

using namespace reports;
using namespace costlayout;

DayCostSheetReport::DayCostSheetReport() : CostReportBase(QStringLiteral("ActiveReport1"), false) {
  Section& ph = addSection(SectionKind::PageHeader, QStringLiteral("PageHeader"), 1800);
  const int top = AddJobHeader(ph);
  Band(ph, QStringLiteral("Label1"), QStringLiteral("Field Estimate"), top + 40);
  // Label52 is created by the report footer code further down, yet its text is set here; renaming
  // it there breaks this lookup.
  ph.onFormat = [this, &ph] {
    SetPageFrame();
    formatHeaderBlock(ph);
    get<Label>(QStringLiteral("Label52")).text =
        QStringLiteral("Field Estimate for ") +
        Format(session().context.CurrentReportDate, QStringLiteral("Long Date"));
  };
  Section& gh = addGroup(QStringLiteral("GroupHeader1"), QStringLiteral("GroupFooter1"), QString(), 500, 0);
  AddColumnCaptions(gh);
  Section& d = addSection(SectionKind::Detail, QStringLiteral("Detail"), 2 * kRow + 40);
  AddCostLine(d);
  // Each printed line adds an entry of group and item joined by a backslash, such as
  // Labor\Engineer.
  d.onAfterPrint = [this] {
    addTocEntry(fieldText(QStringLiteral("GROUP")) + u'\\' + fieldText(QStringLiteral("ITEM IDENTIFIER")));
  };
  Section& rf = addSection(SectionKind::ReportFooter, QStringLiteral("ReportFooter"), 1800);
  AddTotalAndSignatures(rf, QStringLiteral("Label52"), QStringLiteral("Total for day:"));
  chargeLines();
}

void DayCostSheetReport::ReportStart() { startCommon(); }

// Both values are bound by position, job and then day. The inner join returns no rows, not even
// the job's, when the day has no cost lines.
DayCostSource DayCostSheetSource(const QString& jobId, const QDate& day) {
  return {QStringLiteral("SELECT Tbljob.*, TBLJOBCOST.* FROM [tblJOB] AS Tbljob, [TblJobCost] AS TBLJOBCOST WHERE "
                         "Tbljob.[JOB ID] = ? AND TBLJOBCOST.[JOB ID] = Tbljob.[JOB ID] AND TBLJOBCOST.[DATE] = ? "
                         "ORDER BY TBLJOBCOST.[GROUP], TBLJOBCOST.[ITEM IDENTIFIER]"),
          {jobId, activity::DateValue(day)}};
}

}  // namespace kelvane::daily

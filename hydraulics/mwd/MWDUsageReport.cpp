/*
 * Lays out a two-level report: runs grouped by serial number within tool group, with a count of
 * runs and sums of the figures after each level. The constructor defines everything, and the
 * callbacks it installs fill in headings and summary captions as each group is formatted and add
 * table of contents entries as groups are printed. Group and section names tie the parts together:
 * the summary fields refer to their group header by name, and the callbacks look their labels up
 * by name.
 */
#include "hydraulics/mwd/MWDUsageReport.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include "core/data/Field.h"
#include "core/db/Database.h"
#include "core/format/Drilling.h"
#include "core/format/Format.h"
#include "core/format/Number.h"
#include "core/session/Session.h"
#include "hydraulics/mwd/MWDRun.h"
#include "platform/Dialogs.h"
#include "reports/common/HeaderValues.h"
#include "reports/common/TranslateReport.h"
#include "reports/daily/DailyReportLayout2.h"
#include "ui/report/CustomPreviewWindow.h"
#include "ui/report/Logos.h"
#include "ui/report/ReportViewer.h"

namespace kelvane::mwd {

using namespace reports;
using namespace sheet;
using units::Quantity;

MWDUsageReport::MWDUsageReport() : MWDReport(QStringLiteral("VestanUsage")) {
  tocEnabled = true;
  Section& rh = addSection(SectionKind::ReportHeader, QStringLiteral("ReportHeader"), 100);
  rh.height = addJobHeader(rh, QStringLiteral("MWD Tool Utilization Report"));
  Section& ph = addSection(SectionKind::PageHeader, QStringLiteral("PageHeader"), 300);
  Heading(ph, QStringLiteral("lblPageTitle"), QStringLiteral("MWD Tool Utilization Report"), 0, 20, kWidth - 30);

  // The tool group is added first and so is the outer level; the serial number groups nest inside
  // it. The rows have to arrive sorted in that same order, or one tool would be split over several
  // groups.
  Section& g1 = addGroup(QStringLiteral("GroupHeader1"), QStringLiteral("GroupFooter1"), QStringLiteral("ToolGroup"),
                         kRow + 100, kRow + 120);
  Heading(g1, QStringLiteral("lblGroup"), QString(), 0, 40, kWidth - 30)->alignment = Qt::AlignLeft;
  Section& g2 = addGroup(QStringLiteral("GroupHeader2"), QStringLiteral("GroupFooter2"), QStringLiteral("SerialNo"),
                         2 * kRow + 80, kRow + 80);
  // A heading is never left alone at a page's foot: it goes with its first run. Runs that go
  // on to a new page get the tool group, the tool and the column headings there again.
  for (Section* g : {&g1, &g2}) {
    g->keepWithNext = true;
    g->repeatOnPage = true;
  }
  Text(g2, QStringLiteral("lblSerial"), QString(), 200, 20, kWidth - 230, true, 8);
  const struct {
    const char* caption;
    const char* field;
    int x;
  } cols[] = {{"MWD #", "MWDRun#", 1400},
              {"Circ. Hours", "TotalCirculating", 3400},
              {"Amount Drilled", "Footage", 5400},
              {"Below Rotary", "HoursBelowRotary", 7400}};
  Section& d = addSection(SectionKind::Detail, QStringLiteral("Detail"), kRow);
  // addGroup hands back the header only, so the footers are fetched by name.
  Section& f2 = *section(QStringLiteral("GroupFooter2"));
  Section& f1 = *section(QStringLiteral("GroupFooter1"));
  Label* s2 = Text(f2, QStringLiteral("lblSerialSummary"), QString(), 0, 20, 1400, true);
  s2->wordWrap = false;
  Label* s1 = Text(f1, QStringLiteral("lblGroupSummary"), QString(), 0, 40, 1400, true);
  int c = 0;
  for (const auto& col : cols) {
    Text(g2, QStringLiteral("hdCol%1").arg(c), QString::fromLatin1(col.caption), col.x, kRow + 40, 1800, true)
        ->alignment = Qt::AlignRight;
    const QString field = QString::fromLatin1(col.field);
    Bound(d, QStringLiteral("txtCol%1").arg(c), field, col.x, 0, 1800, c == 0 ? QString() : QStringLiteral("#,##0.00"))
        ->alignment = Qt::AlignRight;
    // The first column holds a run number, which makes no sense as a sum, so its runs are counted;
    // the others are added up. Three runs numbered 4, 5 and 6 give 3, not 15.
    const SummaryFunc func = c == 0 ? SummaryFunc::Count : SummaryFunc::Sum;
    SumField(f2, QStringLiteral("sumSerial%1").arg(c), field, col.x, 20, 1800, QStringLiteral("GroupHeader2"), func);
    SumField(f1, QStringLiteral("sumGroup%1").arg(c), field, col.x, 40, 1800, QStringLiteral("GroupHeader1"), func);
    ++c;
  }
  // The summary captions run into the count column's room.
  s1->width = s2->width = 2900;
  // The captions now reach from 0 to 2900, so the count moves there with a width of 500 and ends
  // at 3400, exactly where the next column starts.
  for (Field* count : {f1.find<Field>(QStringLiteral("sumGroup0")), f2.find<Field>(QStringLiteral("sumSerial0"))})
    count->setGeometry(2900, count->top, 500, count->height);
  // The footer's caption is set here too, while the header is formatted, since both carry the same
  // group's name.
  g1.onFormat = [this] {
    const QString plural = PluralOf(fieldText(QStringLiteral("ToolGroup")));
    get<Label>(QStringLiteral("lblGroup")).text = plural;
    get<Label>(QStringLiteral("lblGroupSummary")).text = QStringLiteral("<< Summary for all ") + plural;
  };
  // The group's entry is added when its header has printed, ahead of the entries of its tools,
  // which wait for their footers.
  g1.onAfterPrint = [this] {
    if (!eof()) addTocEntry(fieldText(QStringLiteral("ToolGroup")));
  };
  g2.onFormat = [this] {
    get<Label>(QStringLiteral("lblSerial")).text =
        fieldText(QStringLiteral("ToolGroup")) + QStringLiteral(" - ") + fieldText(QStringLiteral("SerialNo"));
    get<Label>(QStringLiteral("lblSerialSummary")).text =
        QStringLiteral("<< Summary for ") + fieldText(QStringLiteral("SerialNo"));
  };
  // The entry is a path, tool group and serial number joined by a backslash, and its first part is
  // the same text the outer header entered.
  f2.onAfterPrint = [this] {
    if (!eof())
      addTocEntry(fieldText(QStringLiteral("ToolGroup")) + QLatin1Char('\\') + fieldText(QStringLiteral("SerialNo")));
  };
  addPageFooter(QString());
}

void MWDUsageReport::ReportStart() {
  startCommon();
  PaintScheme({{0, {"lblPageTitle"}}, {3, {"lblGroup"}}});
}

QString MWDUsageReport::pageCaption() const {
  return QStringLiteral("MWD TOOL UTILIZATION REPORT for JOB #: ") + session().context.CurrentJobID +
         QStringLiteral(" - Page: ") + QString::number(pageNumber()) + QStringLiteral(" of ");
}

}  // namespace kelvane::mwd

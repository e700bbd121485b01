#include "reports/charts/JobChartsReport.h"

#include "core/activity/ActivityQueries.h"
#include "core/db/Database.h"
#include "core/session/Session.h"
#include "reports/common/CommonReport.h"
#include "ui/report/Logos.h"

namespace kelvane::charts {

using namespace reports;

namespace {

constexpr int kRow = 255;
constexpr int kCaptionWidth = 1300;
// The header's two columns and where the charts of the first page begin.
constexpr int kLeftCaption = 2500;
constexpr int kRightCaption = 8300;
constexpr int kLinePosition = 1650;
constexpr int kPages = 6;

const char* const kCharts[] = {"MSChart1", "MSChart2", "MSChart3", "MSChart4", "MSChart5",
                               "MSChart6", "MSChart7", "MSChart8", "MSChart9", "MSChart10"};

Label* Caption(Section& s, const QString& name, const QString& text, int x, int y, int w) {
  Label* l = s.addLabel(name, text, x, y, w, kRow);
  l->font.size = 9;
  l->font.bold = true;
  return l;
}

Label* Value(Section& s, const QString& name, int x, int y, int w) {
  Label* l = s.addLabel(name, QString(), x, y, w, kRow);
  l->font.size = 9;
  return l;
}

}  // namespace

JobChartsReport::JobChartsReport() : CommonReport(QStringLiteral("ARCUSTOM1")) {
  pageSettings.orientation = Orientation::Landscape;
  pageSettings.leftMargin = pageSettings.rightMargin = kMargin;
  pageSettings.topMargin = pageSettings.bottomMargin = kMargin;

  const int wp = pageSettings.pageWidth() - 2 * kMargin;
  Section& rh = addSection(SectionKind::ReportHeader, QStringLiteral("ReportHeader"), kLinePosition + 60);
  rh.canGrow = false;
  rh.add<Image>(QStringLiteral("Image2"), 0, 0, 2300, 1500)->sizeMode = SizeMode::Zoom;
  const struct {
    const char* caption;
    const char* label;
    const char* value;
    int x, row;
  } rows[] = {{"JOB NO.:", "Label3", "jobid", kLeftCaption, 0},
              {"WELL NAME:", "Label92", "Wellname", kLeftCaption, 1},
              {"COMPANY:", "Label4", "Company", kLeftCaption, 2},
              {"LOCATION:", "Label5", "Location", kLeftCaption, 3},
              {"RIG NAME:", "Label6", "Rigname", kLeftCaption, 4},
              {"STATE:", "Label7", "State", kRightCaption, 0},
              {"COUNTY:", "Label8", "County", kRightCaption, 1},
              {"FIELD:", "Label9", "Field", kRightCaption, 2},
              {"Legal Desc.", "Label185", "LblLegalLoc", kRightCaption, 4}};
  for (const auto& r : rows) {
    Caption(rh, QLatin1String(r.label), QLatin1String(r.caption), r.x, r.row * kRow, kCaptionWidth);
    Value(rh, QLatin1String(r.value), r.x + kCaptionWidth, r.row * kRow,
          kRightCaption - kLeftCaption - kCaptionWidth - 100);
  }
  // The legal location's heading stands above its value.
  Label* twn = Value(rh, QStringLiteral("TWN"), kRightCaption + kCaptionWidth, 3 * kRow, 4000);
  twn->text = QStringLiteral("TownShip - Section - Range");
  twn->font.size = 8;
  Caption(rh, QStringLiteral("Label50"), QStringLiteral("COMMENT"), kLeftCaption, 5 * kRow + 60, kCaptionWidth);
  Label* comment = Value(rh, QStringLiteral("Comment"), kLeftCaption + kCaptionWidth, 5 * kRow + 60, 4000);
  // The comment has the room down to the line under the header.
  comment->height = kLinePosition - comment->top - 15;
  rh.addLine(QStringLiteral("Line1"), 0, kLinePosition, wp, kLinePosition)->lineWeight = 15;
  for (const char* name : kCharts) rh.add<ChartControl>(QLatin1String(name));
  for (int p = 1; p < kPages; ++p) rh.add<PageBreak>(QStringLiteral("PageBreak%1").arg(p));

  addSection(SectionKind::Detail, QStringLiteral("Detail"), 0);
}

void JobChartsReport::ReportStart() {
  SetPageFrame();
  StartOrientation(Orientation::Landscape, false);
  const int hp = paperHeight() - pageSettings.topMargin - pageSettings.bottomMargin;
  const int wp = paperWidth() - pageSettings.leftMargin - pageSettings.rightMargin;

  const SessionContext& c = session().context;
  try {
    tables_ = BuildJobChartTables(db::Open(c.JobDatabasePath), c.CurrentJobID);
  } catch (const db::DbError& e) {
    throw ReportError(QStringLiteral("The job charts could not be built: ") + e.message());
  }
  // The statistics stay behind for the windows that read them, as the charts computed them.
  BHASummaryTable& summaries = activity::SummaryTable();
  for (const BhaChartRow& b : tables_.bhas) summaries.bha(b.bha) = b.stats;
  if (!tables_.days.isEmpty()) summaries.reportDay() = tables_.days.last().stats;

  const QVector<ChartData> data = JobChartData(tables_);
  const bool activity = !tables_.activity.isEmpty();
  Section& rh = *reportHeader();
  // A box of one page's height would touch the next page's first line.
  const int gap = 30;
  const int top = get<Line>(QStringLiteral("Line1")).y1 + gap;
  const int half = (hp - top) / 2;
  const QRect boxes[] = {
      {7, top, wp - 7, half - gap},
      {7, top + half, wp - 7, half - gap},
      {7, hp, wp - 7, hp - gap},
      {7, 2 * hp, wp - 7, hp - gap},
      {7, 3 * hp, wp - 7, hp - gap},
      {7, 4 * hp, wp - 7, hp - gap},
      {0, 5 * hp, wp / 2, hp / 2 - gap},
      {wp / 2, 5 * hp, wp / 2, hp / 2 - gap},
      {7, 5 * hp + hp / 2, wp / 2 - 7, hp / 2 - gap},
      {wp / 2, 5 * hp + hp / 2, wp / 2, hp / 2 - gap},
  };
  for (int i = 0; i < 10; ++i) {
    ChartControl& chart = get<ChartControl>(QLatin1String(kCharts[i]));
    const QRect& b = boxes[i];
    chart.setGeometry(b.left(), b.top(), b.width(), b.height());
    chart.chart = data[i];
    // Without activity hours the charts from the fourth on stay hidden, their pages with them.
    chart.visible = i < 3 || activity;
  }
  const int pages = activity ? kPages : 2;
  for (int p = 1; p < kPages; ++p) {
    auto& pageBreak = get<PageBreak>(QStringLiteral("PageBreak%1").arg(p));
    pageBreak.top = p * hp;
    pageBreak.enabled = p < pages;
  }
  rh.height = pages * hp;

  Buildheader();
  get<Label>(QStringLiteral("Comment")).width = RightEdgeWidth(get<Label>(QStringLiteral("Comment")));
  get<Label>(QStringLiteral("Field")).width = RightEdgeWidth(get<Label>(QStringLiteral("Field")));
  get<Label>(QStringLiteral("TWN")).width = RightEdgeWidth(get<Label>(QStringLiteral("TWN")));
  get<Label>(QStringLiteral("LblLegalLoc")).width = RightEdgeWidth(get<Label>(QStringLiteral("LblLegalLoc")));
  // The header's rows stand where the charts begin: a long name is printed smaller, not cut.
  for (const char* name :
       {"jobid", "Wellname", "Company", "Location", "Rigname", "State", "County", "Field", "TWN", "LblLegalLoc"})
    FitOnOneLine(get<Label>(QLatin1String(name)));
  // A long comment takes a smaller type rather than run over the line under the header.
  FitInBox(get<Label>(QStringLiteral("Comment")));
}

void JobChartsReport::Buildheader() {
  LoadReportLogo(get<Image>(QStringLiteral("Image2")));
  // The legal location comes from the job record itself, so that it shows even when the
  // report's own record source holds no row.
  FillJobHeader(*this);
}

}  // namespace kelvane::charts

/*
 * Lays out one detail block per BHA and closes with the job's comment. The constructor builds the
 * sections and hangs callbacks on them; during a run the detail's format step turns the current
 * row into texts, and its after-print step draws the assembly over a strip left free in the block.
 * The two sides meet only through control names, so a name given in the constructor must match the
 * one used in the format methods, PaintScheme and the drawing step. State that lasts from block to
 * block is the count of BHAs and the drawing store, both reset by ReportStart; ReportEnd reads the
 * failures out of the store before emptying it.
 */
#include "reports/bha/JobBhaSummaryReport.h"

#include <QSqlQuery>

#include "core/db/Database.h"
#include "core/format/FieldValue.h"
#include "core/format/Format.h"
#include "core/format/Number.h"
#include "core/session/Session.h"
#include "platform/Messages.h"
#include "reports/bha/BhaRunValues.h"
#include "reports/bha/HorizontalDrawing.h"
#include "reports/bha/RunLayout.h"
#include "reports/common/CommonReport.h"
#include "ui/report/Logos.h"

namespace kelvane::bha {

using namespace reports;

namespace {

constexpr int kW = JobBhaSummaryReport::kLayoutWidth;
// The vertical plan of the block hangs together: the strip runs from 1150 to 3050, between the
// rules at 1050 and 3105, and the texts begin at 3285. Making the strip taller means moving the
// lower rule and kTextTop as well, and raising the height of the detail section.
constexpr int kStripTop = 1150;
constexpr int kStripHeight = 1900;
constexpr int kTextTop = 3285;

// One column of the block, giving up to three controls: the group heading, the sub-heading and the
// value. A column with an empty group belongs to the nearest named group before it, so the order
// of the table matters and its first entry needs a group.
struct Column {
  const char* group;  // group heading at y 0 (empty: the previous group goes on)
  const char* groupName;
  const char* heading;  // sub-heading at y 270
  const char* name;
  const char* field;  // bound value at y 540, or a code label when empty
  const char* picture;
  // The columns adjoin: each left is the left plus width of the column before, and the last ends
  // at 13300 + 650 = 13950, the layout width. Widening one column means shifting those after it.
  int left, width;
};

// Groups and their columns across the page. The weight ranges hold six-figure weights
// ("747-999999") with a space between them.
const Column kColumns[] = {
    {"#", "Label34", "", "txtBHA", "BHA#", "", 0, 400},
    {"TIME IN - OUT", "Label39", "Time IN", "START", "", "", 400, 850},
    {"", "", "Time Out", "FINISH", "", "", 1250, 850},
    {"", "", "Hrs.", "txtHours", "HOURSBELOWROT", "#,##0.00", 2100, 600},
    {"DEPTHs", "Label37", "In", "txtDepthIn", "MINdepth", "#,##0.00", 2700, 750},
    {"", "", "Out", "txtDepthOut", "MAXdepth", "#,##0.00", 3450, 750},
    {"Footage", "Label38", "Rotary", "txtRotary", "TRotaryDepth", "#,##0.00", 4200, 750},
    {"", "", "Slide", "txtSlide", "TSlideDepth", "#,##0.00", 4950, 750},
    {"", "", "Total", "txtTotal", "TDDepth", "#,##0.00", 5700, 750},
    {"ROP", "Label36", "AVG.", "txtCalcAVG", "", "", 6450, 650},
    {"", "", "Rotary", "txtRotaryROP", "RotaryROP", "#,##0.0", 7100, 650},
    {"", "", "Slide", "txtSlideROP", "SlideROP", "#,##0.0", 7750, 650},
    {"RPM", "Label41", "", "RPM", "", "", 8400, 700},
    {"FLOW", "Label49", "Rate", "FLOW", "", "", 9100, 800},
    {"Incl.", "Label42", "IN", "txtIncIn", "Inc In", "0.0", 9900, 500},
    {"", "", "OUT", "txtIncOut", "Inc out", "0.0", 10400, 500},
    {"Azimuth", "Label43", "IN", "txtAzmIn", "Azm In", "0.00", 10900, 550},
    {"", "", "OUT", "txtAzmOut", "Azm out", "0.00", 11450, 550},
    {"Weight Ranges", "Label47", "SO", "SO", "", "", 12000, 650},
    {"", "", "PU", "PU", "", "", 12650, 650},
    {"", "", "RAB", "RAB", "", "", 13300, 650},
};

}  // namespace

JobBhaSummaryReport::JobBhaSummaryReport() : CommonReport(QStringLiteral("ActiveReport5")) {
  pageSettings.orientation = Orientation::Landscape;
  pageSettings.leftMargin = pageSettings.rightMargin = 945;
  pageSettings.topMargin = pageSettings.bottomMargin = 540;
  printWidth = kW;

  // The height covers the seven rows on the left, which start at 135 and step by 270, so that the
  // last ends at 135 + 7 * 270 = 2025, level with the bottom of the first logo.
  Section& rh = addSection(SectionKind::ReportHeader, QStringLiteral("ReportHeader"), 2130);
  rh.add<Image>(QStringLiteral("Image1"), 90, 90, 2265, 1935)->sizeMode = SizeMode::Zoom;
  rh.add<Image>(QStringLiteral("Image3"), 12900, 135, 975, 810)->sizeMode = SizeMode::Zoom;
  const struct {
    const char* caption;
    const char* name;
  } left[] = {{"JOB NO.:", "jobid"}, {"COMPANY:", "Company"}, {"LOCATION:", "Location"}, {"RIG NAME:", "Rigname"},
              {"STATE:", "State"},   {"COUNTY:", "County"},   {"WELL NAME:", "Wellname"}};
  int y = 135;
  for (const auto& row : left) {
    // The prefix keeps the caption's name apart from that of its value, since the value has to be
    // found by the plain name when the texts are let grow below.
    Caption(rh, QStringLiteral("cap") + QLatin1String(row.name), QLatin1String(row.caption), 2475, y, 1440)->font.size =
        9;
    Label* value = CodeValue(rh, QLatin1String(row.name), 3915, y, 3500);
    value->font.size = 9;
    value->height = 270;
    y += 270;
  }
  Caption(rh, QStringLiteral("capField"), QStringLiteral("FIELD:"), 7500, 135, 1200)->font.size = 9;
  CodeValue(rh, QStringLiteral("Field"), 8700, 135, 4100)->font.size = 9;
  Caption(rh, QStringLiteral("Label185"), QStringLiteral("Legal Desc."), 7500, 405, 1200)->font.size = 9;
  CodeValue(rh, QStringLiteral("TWN"), 8700, 405, 4100)->font.size = 8;
  CodeValue(rh, QStringLiteral("LblLegalLoc"), 8700, 690, 4100)->font.size = 9;
  // The values that may be long (a company's full name, a location with its footages) wrap;
  // the rows below them move down.
  for (const char* name :
       {"jobid", "Company", "Location", "Rigname", "State", "County", "Wellname", "Field", "LblLegalLoc"})
    rh.get<Label>(QLatin1String(name)).growWithText();
  rh.onFormat = [this] { ReportHeader_Format(); };

  Section& ph = addSection(SectionKind::PageHeader, QStringLiteral("PageHeader"), 645);
  Label* title = Heading(ph, QStringLiteral("Label1"), QStringLiteral("BHA Summary Report for JOB"), 0, 90, kW);
  title->font.size = 12;
  title->height = 330;
  ph.onFormat = [this] { SetPageFrame(); };

  Section& d = addSection(SectionKind::Detail, QStringLiteral("Detail"), 5745);
  for (const Column& c : kColumns) {
    if (*c.group) {
      // The group heading spans its columns.
      int width = 0;
      // The sum starts with the column itself, which is let in by the test on k == &c because its
      // own group is not empty, and goes on until the next named group. For "DEPTHs" it takes In
      // and Out, 750 + 750 = 1500, and stops at "Footage"; for "RPM" it stops at once with 700.
      for (const Column* k = &c; k != std::end(kColumns) && (k == &c || !*k->group); ++k) width += k->width;
      Label* group = Caption(d, QLatin1String(c.groupName), QLatin1String(c.group), c.left, 0, width);
      group->alignment = Qt::AlignHCenter;
      group->backStyle = BackStyle::Opaque;
      group->height = 240;
    }
    if (*c.heading)
      Caption(d, QStringLiteral("cap") + QLatin1String(c.name), QLatin1String(c.heading), c.left, 270, c.width)
          ->alignment = Qt::AlignHCenter;
    // A bound column becomes a Field and the others a Label that Detail_Format fills. The cast
    // gives both branches of the conditional a common pointer type, without which it would not
    // compile.
    TextControl* value = *c.field ? static_cast<TextControl*>(Value(d, QLatin1String(c.name), QLatin1String(c.field),
                                                                    c.left, 540, c.width, QLatin1String(c.picture)))
                                  : CodeValue(d, QLatin1String(c.name), c.left, 540, c.width);
    value->alignment = Qt::AlignHCenter;
    // A value that fills its column (a range of six-figure weights) keeps a space from the next.
    KeepColumnGap(*value);
  }
  // The two time boxes may be taller than the other values because they lie between 400 and 2100
  // across the page, clear of the hours row at y 810, which begins at 3450.
  d.get<Label>(QStringLiteral("START")).height = 2 * kRunRow;
  d.get<Label>(QStringLiteral("FINISH")).height = 2 * kRunRow;
  // The hours under the footage columns, their caption under the depth out.
  Label* hours = Caption(d, QStringLiteral("Label51"), QStringLiteral("Hours>"), 3450, 810, 750);
  hours->alignment = Qt::AlignRight;
  hours->backStyle = BackStyle::Opaque;
  Value(d, QStringLiteral("txtRotaryHours"), QStringLiteral("TROTARYtime"), 4200, 810, 750, QStringLiteral("#,##0.00"))
      ->alignment = Qt::AlignHCenter;
  Value(d, QStringLiteral("txtSlideHours"), QStringLiteral("TSLIDETime"), 4950, 810, 750, QStringLiteral("#,##0.00"))
      ->alignment = Qt::AlignHCenter;
  // The total is a label and not a bound field, because it is worked out in Detail_Format from the
  // two hour values to its left.
  CodeValue(d, QStringLiteral("totaltime"), 5700, 810, 750)->alignment = Qt::AlignHCenter;
  d.addLine(QStringLiteral("Line1"), 0, 1050, kW, 1050);
  // The drawing's strip; the pictures are drawn onto the page over it once the block is placed.
  d.add<Label>(QStringLiteral("Image2"), 0, kStripTop, kW, kStripHeight);
  d.addLine(QStringLiteral("Line2"), 0, 3105, kW, 3105);
  Heading(d, QStringLiteral("Label52"), QStringLiteral("BHA Objective"), 510, kTextTop, 4155);
  Heading(d, QStringLiteral("Label53"), QStringLiteral("BHA Performance"), 4860, kTextTop, 8985);
  for (const auto& [name, x, w] :
       {std::tuple{"lbl_BHAObjective", 510, 4155}, std::tuple{"lbl_Performance", 4860, 8985}}) {
    // The box starts at 3285 + 270 = 3555 and ends at 5565, inside the section's 5745, as long as
    // its text does not make it grow.
    Label* text = CodeValue(d, QLatin1String(name), x, kTextTop + 270, w);
    text->font.size = 8;
    text->height = 2010;
    // The BHA's own texts wrap in their boxes, which grow down the page when they are long.
    text->growWithText();
  }
  // Each BHA on a page of its own: the break comes before every BHA but the first, after the
  // drawing went onto the page before; the job's comment follows the last BHA on its page
  // instead of standing alone on a page of its own.
  d.onFormat = [this, &d] {
    // The count is tested before it is raised: the first BHA sees 0 and gets no break, the second
    // sees 1 and starts a new page. It counts calls of this callback, so the break is right only
    // while the count starts a run at 0.
    d.newPage = bhasPrinted_++ > 0 ? NewPage::Before : NewPage::None;
    Detail_Format();
  };
  d.onAfterPrint = [this] { Detail_AfterPrint(); };

  Section& pf = addSection(SectionKind::PageFooter, QStringLiteral("PageFooter"), 270);
  // The caption ends 50 before the page count and is aligned to the right, so that text and number
  // read as one phrase, such as "Page: 2 of 5".
  Label* page = Caption(pf, QStringLiteral("PageLabel"), QString(), 0, 30, kW - 700, false);
  page->alignment = Qt::AlignRight;
  Field* count = Value(pf, QStringLiteral("Field22"), QString(), kW - 650, 30, 650);
  count->special = SpecialField::PageCount;
  pf.onFormat = [this] {
    get<Label>(QStringLiteral("PageLabel")).text = QStringLiteral("BHA SUMMARY FOR JOB #: ") +
                                                   session().context.CurrentJobID + QStringLiteral(" - Page: ") +
                                                   QString::number(pageNumber()) + QStringLiteral(" of ");
  };

  Section& rf = addSection(SectionKind::ReportFooter, QStringLiteral("ReportFooter"), 1095);
  Heading(rf, QStringLiteral("Label50"), QStringLiteral("COMMENT"), 0, 30, kW);
  Label* comment = CodeValue(rf, QStringLiteral("Comment"), 60, 330, kW - 120);
  comment->font.size = 8;
  comment->height = 700;
  comment->canGrow = true;
}

// Puts the report back to its starting state, so that running the same object again neither begins
// with a page break nor repeats the failures of the last run.
void JobBhaSummaryReport::ReportStart() {
  StartOrientation(Orientation::Landscape, true);
  SetPageFrame();
  drawings_ = HorizontalDrawings();
  bhasPrinted_ = 0;
  // The names listed are those given in the constructor and its column table; a heading renamed
  // there has to be renamed here too.
  PaintScheme({{0, {"Label50"}},
               {1, {"Label1"}},
               {2,
                {"Label36", "Label37", "Label38", "Label39", "Label41", "Label42", "Label43", "Label47", "Label49",
                 "Label51", "Label52", "Label53"}}});
}

void JobBhaSummaryReport::ReportHeader_Format() {
  LoadReportLogo(get<Image>(QStringLiteral("Image1")));
  LoadOilCompanyLogo(get<Image>(QStringLiteral("Image3")));
  FillJobHeader(*this);
}

// Fills the labels that have no field of their own from the current row. The bound values need
// nothing here.
void JobBhaSummaryReport::Detail_Format() {
  const SessionContext& c = session().context;
  auto label = [this](const char* name) -> Label& { return get<Label>(QLatin1String(name)); };
  auto value = [this](const char* field) { return fieldValue(QLatin1String(field)); };
  label("RPM").text = RangeText(value("MINRPM"), value("MAXRPM"), QStringLiteral("-"));
  label("FLOW").text = RangeText(value("MINFLOW"), value("MAXFLOW"), QStringLiteral("-"));
  label("PU").text = RangeText(value("MINPU"), value("MAXPU"), QStringLiteral("-"));
  label("RAB").text = RangeText(value("MINRAB"), value("MAXRAB"), QStringLiteral("-"));
  label("SO").text = RangeText(value("MINSLACK"), value("MAXSLACK"), QStringLiteral("-"));
  label("START").text = TimeInOutText(value("STARTTIME"));
  label("FINISH").text = TimeInOutText(value("ENDTIME"));
  const double rotary = Val(value("TROTARYtime"));
  const double slide = Val(value("TSLIDETime"));
  label("totaltime").text = Format(rotary + slide, QStringLiteral("#.00"));
  // The average is the drilled depth over the rotary and slide hours together: 900 in 20 + 10
  // hours gives 30.00. The test keeps a BHA without hours from dividing by zero and prints N/A for
  // it.
  label("txtCalcAVG").text = rotary + slide > 0
                                 ? Format(Val(value("TDDepth")) / (rotary + slide), QStringLiteral("0.00"))
                                 : QStringLiteral("N/A");
  // The labels outlive the row, so they are cleared first. Otherwise a BHA that has no record in
  // tblBHAINFO would print the objective and performance of the BHA before it.
  label("lbl_BHAObjective").text = QString();
  label("lbl_Performance").text = QString();
  // These two texts are extras to the page: when the database raises a DbError here, it is
  // swallowed and the BHA still prints with its figures.
  try {
    QSqlQuery info = db::Exec(db::Open(c.JobDatabasePath),
                              QStringLiteral("SELECT [CP_BHAOBJECTIVE], [BHA_Performance] FROM [tblBHAINFO] WHERE "
                                             "[Job no ID] = ? AND [BHA #] = ?"),
                              {c.CurrentJobID, int(Val(value("BHA#")))});
    if (info.next()) {
      label("lbl_BHAObjective").text = GetFieldValue(info, 0).toString();
      label("lbl_Performance").text = GetFieldValue(info, 1).toString();
    }
  } catch (const db::DbError&) {
  }
}

// Runs after printing because only then is the block's place on the page settled, and the pictures
// are positioned by where the strip landed. The store is passed along so that pictures and
// failures carry over from one BHA to the next.
void JobBhaSummaryReport::Detail_AfterPrint() {
  MAKEPICTURE(*this, int(Val(fieldValue(QStringLiteral("BHA#")))), controlPagePosition(QStringLiteral("Image2")),
              drawings_);
}

void JobBhaSummaryReport::ReportEnd() {
  RestoreOrientation();
  // The failures are copied out before the store is emptied, which would discard them. Both the
  // reset and the orientation come ahead of the early return, so they also happen when there is
  // nothing to tell.
  const QStringList failed = drawings_.failures;
  drawings_ = HorizontalDrawings();
  if (failed.isEmpty()) return;
  platform::MsgBox(QStringLiteral("These BHA part pictures could not be drawn:\n") + failed.join(QLatin1Char('\n')),
                   platform::Buttons::OK, platform::Icon::Exclamation, QStringLiteral("BHA Summary"));
}

}  // namespace kelvane::bha

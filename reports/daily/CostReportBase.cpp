/*
 * Builds the pieces that the cost reports share and runs the steps they have in common while
 * printing. The costlayout functions place named controls in a section handed to them, and the
 * class methods later look those controls up by name, so a renamed control has to change in both
 * places. The sections must therefore be laid out before startCommon sets colours and the legal
 * location, and before formatHeaderBlock fills and widens the header. One column table drives both
 * the captions and the cost line, which keeps the two aligned.
 */
#include "reports/daily/CostReportBase.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include "core/db/Database.h"
#include "core/session/Session.h"
#include "reports/daily/ReportDayRows.h"
#include "ui/report/Logos.h"

namespace kelvane::daily {

using namespace reports;

namespace costlayout {

// Groups thousands and shows cents, so 1234.5 prints as $1,234.50. The extern declaration in the
// header is what gives this const object external linkage.
const QString kMoney = QStringLiteral("$#,##0.00");

// The opaque back style lets a background colour show behind the text, which is centred over the
// full width of 11000.
Label* Band(Section& s, const QString& name, const QString& text, int y) {
  Label* l = s.addLabel(name, text, 0, y, 11000, 260);
  l->font.size = 10;
  l->font.bold = true;
  l->alignment = Qt::AlignHCenter;
  l->backStyle = BackStyle::Opaque;
  return l;
}

// The job header block: logo, the job's names and its legal location; returns its height.
int AddJobHeader(Section& s) {
  Image* logo = s.add<Image>(QStringLiteral("Image2"), 60, 60, 2300, 1300);
  logo->sizeMode = SizeMode::Zoom;
  const struct {
    const char* cap;
    const char* name;
    const char* field;
  } rows[] = {{"JOB NO.:", "txtJobId", "Tbljob.JOB ID"}, {"COMPANY:", "txtCompany", "Company"},
              {"LOCATION:", "txtLocation", "Location"},  {"RIG NAME:", "txtRig", "Rig Name"},
              {"STATE:", "txtState", "State/Province"},  {"COUNTY:", "txtCounty", "County/Parish"}};
  int y = 60;
  for (const auto& r : rows) {
    // The caption is named after its value with "cap" in front, so txtRig is paired with captxtRig
    // and both stay unique in the section.
    Caption(s, QStringLiteral("cap") + QString::fromLatin1(r.name), QString::fromLatin1(r.cap), 2500, y, 1050);
    Value(s, QString::fromLatin1(r.name), QString::fromLatin1(r.field), 3550, y, 2800);
    y += kRow;
  }
  // y has passed the six table rows here, so the well name takes the seventh, at 60 + 6 * kRow.
  Caption(s, QStringLiteral("capWell"), QStringLiteral("WELL NAME:"), 2500, y, 1050);
  Value(s, QStringLiteral("Field40"), QStringLiteral("UNUSEDSTR2"), 3550, y, 2800);
  Caption(s, QStringLiteral("capField"), QStringLiteral("FIELD:"), 6450, 60, 1150);
  Value(s, QStringLiteral("txtField"), QStringLiteral("Field"), 7600, 60, 2000);
  Caption(s, QStringLiteral("capLegal"), QStringLiteral("Legal Desc."), 6450, 60 + kRow, 1150);
  // TWN and LblLegalLoc start empty; startCommon writes the heading and the text of the legal
  // location into them.
  Label* twn = Caption(s, QStringLiteral("TWN"), QString(), 7600, 60 + kRow, 2000);
  (void)twn;
  Caption(s, QStringLiteral("LblLegalLoc"), QString(), 7600, 60 + 2 * kRow, 2000, false);
  LetJobValuesGrow(s);
  // A fixed height, not derived from y: the logo frame ends at 60 + 1300 = 1360 and fits, but
  // further rows in the table would have to be checked against it.
  return 1440;
}

namespace {

// The charge method's column holds the program's own methods ("BELOW ROTARY HOURS") on one
// line; the money columns begin after it, with their band behind them.
constexpr int kMethodLeft = 4300, kMethodWidth = 1800;
// 4300 + 1800 = 6100, which is also where the grey band of the cost line starts.
constexpr int kMoneyLeft = kMethodLeft + kMethodWidth;

// The column captions and the matching cost line fields.
const struct Column {
  const char* caption;
  const char* name;
  const char* field;
  // The columns abut: each x is the previous x plus its w, ending at 9700 + 1300 = 11000. Widening
  // one means shifting those after it.
  int x;
  int w;
  // Chooses the right-aligned caption and the kMoney format of the value.
  bool money;
} kColumns[] = {{"Charge Date", "txtDate", "Date", 0, 900, false},
                {"IDENTIFIER", "txtIdentifier", "ITEM IDENTIFIER", 900, 1400, false},
                {"Description", "txtDescription", "IDENTIFIER DESCRIPTION", 2300, 2000, false},
                {"Type of Units", "txtMethod", "CHARGE METHOD", kMethodLeft, kMethodWidth, false},
                {"Price/Unit", "txtChargeToApply", "CHARGE TO APPLY", kMoneyLeft, 1000, true},
                {"Minimum Charge", "txtMinimum", "Minimum Charge", 7100, 1300, true},
                {"Maximum Charge", "txtMaximum", "MAXIMUM CHARGE", 8400, 1300, true},
                {"Price", "txtPrice", "PRICE", 9700, 1300, true}};

}  // namespace

void AddColumnCaptions(Section& s) {
  for (const Column& c : kColumns) {
    Label* l =
        Caption(s, QStringLiteral("cap") + QString::fromLatin1(c.name), QString::fromLatin1(c.caption), c.x, 40, c.w);
    l->alignment = c.money ? Qt::AlignRight : Qt::AlignLeft;
  }
  // Units have no column of their own; they share the charge method's, one row lower, just as
  // txtUnits does in the cost line.
  Caption(s, QStringLiteral("capUnits"), QStringLiteral("Units"), kMethodLeft, 40 + kRow, kMethodWidth);
  s.addLine(QStringLiteral("lineCaptions"), 0, 40 + 2 * kRow + 20, 11000, 40 + 2 * kRow + 20);
}

void AddCostLine(Section& d) {
  // Added ahead of the values it backs. It spans 6100 to 11000, one row high, so the units and
  // comment row stays without shading.
  Shape* band = d.add<Shape>(QStringLiteral("Shape2"), kMoneyLeft, 0, 11000 - kMoneyLeft, kRow);
  band->backStyle = BackStyle::Opaque;
  band->backColor = QColor(0xF0, 0xF0, 0xF0);
  band->lineWeight = 0;
  band->lineColor = QColor(0xF0, 0xF0, 0xF0);
  for (const Column& c : kColumns)
    KeepColumnGap(*Value(d, QString::fromLatin1(c.name), QString::fromLatin1(c.field), c.x, 0, c.w,
                         c.money ? kMoney : QString()));
  // The loop above gives a format to money columns only, so the date gets its own once the field
  // exists.
  d.get<Field>(QStringLiteral("txtDate")).outputFormat = QStringLiteral("dd-mmm-yyyy");
  d.get<Field>(QStringLiteral("txtDate")).alignment = Qt::AlignLeft;
  // The whole description and the whole charge method (one the office made up may be longer
  // than the program's own): they wrap short of the next column, and the lines under them
  // move down.
  d.get<Field>(QStringLiteral("txtDescription")).growWithText();
  d.get<Field>(QStringLiteral("txtMethod")).growWithText();
  KeepColumnGap(*Value(d, QStringLiteral("txtUnits"), QStringLiteral("UNITS"), kMethodLeft, kRow, kMethodWidth));
  Caption(d, QStringLiteral("capComment"), QStringLiteral("Comment:"), 900, kRow, 900, false);
  // Runs from 1800 to 4300, stopping where the units begin; a longer comment grows downwards.
  Field* memo = Value(d, QStringLiteral("txtMemo"), QStringLiteral("Memo"), 1800, kRow, kMethodLeft - 1800);
  KeepColumnGap(*memo);
  memo->canGrow = true;
}

// The total band of the report footer and the two signature lines.
void AddTotalAndSignatures(Section& f, const QString& captionName, const QString& caption) {
  // The total and the signatures close the lines above them: kept whole, they take the last
  // line along to a new page rather than start one alone.
  f.keepTogether = true;
  Shape* band = f.add<Shape>(QStringLiteral("Shape4"), 0, 60, 11000, 260);
  band->backStyle = BackStyle::Opaque;
  Label* l = Caption(f, captionName, caption, 100, 90, 8000);
  l->font.size = 9;
  // The figure keeps clear of the band's right edge.
  Field* total = Value(f, QStringLiteral("txtTotal"), QStringLiteral("PRICE"), 8900, 90, 2000, kMoney);
  total->font.size = 9;
  total->font.bold = true;
  // Bound to PRICE like the price of a single line, the field becomes the sum over the whole
  // report through this setting.
  total->summaryType = SummaryType::GrandTotal;
  int y = 700;
  for (const char* who : {"Oil Company Representative:", "Directional Company Reprentative:"}) {
    // y makes the names unique: the two passes give capSign700 and capSign1200.
    Caption(f, QStringLiteral("capSign%1").arg(y), QString::fromLatin1(who), 0, y, 2800);
    f.addLine(QStringLiteral("lineSign%1").arg(y), 2800, y + kRow, 7200, y + kRow);
    Caption(f, QStringLiteral("capDate%1").arg(y), QStringLiteral("Date:"), 7500, y, 600);
    f.addLine(QStringLiteral("lineDate%1").arg(y), 8100, y + kRow, 11000, y + kRow);
    y += 500;
  }
}

}  // namespace costlayout

CostReportBase::CostReportBase(const QString& name, bool detail) : CommonReport(name), detail_(detail) {
  pageSettings.leftMargin = pageSettings.rightMargin = 360;
  pageSettings.topMargin = pageSettings.bottomMargin = 360;
}

// Expects a finished layout, since it fetches controls by name: Shape4 comes from
// AddTotalAndSignatures, TWN and LblLegalLoc from AddJobHeader, and Label1 from the report itself.
void CostReportBase::startCommon() {
  UseJobDatabase(*this);
  StartOrientation(Orientation::Portrait, true);
  PaintScheme({{0, {"Label1"}}});
  // Label49, txtGROUP and Shape3 are looked up for the detail report only; the day sheet need not
  // have them.
  if (detail_) {
    PaintScheme({{1, {"Label49"}}, {2, {"txtGROUP"}}});
    get<Shape>(QStringLiteral("Shape3")).backColor = SchemeColor(4);
    Widenlabel(get<Label>(QStringLiteral("TWN")));
    Widenlabel(get<Label>(QStringLiteral("LblLegalLoc")));
  }
  get<Shape>(QStringLiteral("Shape4")).backColor = SchemeColor(4);
  const LegalLocationCaption legal = JobLegalLocation(JobDatabase(), session().context.CurrentJobID);
  get<Label>(QStringLiteral("TWN")).text = legal.heading;
  get<Label>(QStringLiteral("LblLegalLoc")).text = legal.text;
}

void CostReportBase::chargeLines() {
  // The lookup uses find and tests the result, so a report without one of these fields, such as
  // one with no group total, simply skips it.
  for (const char* name : {"txtPrice", "txtGroupTotal", "txtTotal"})
    if (Field* field = find<Field>(QString::fromLatin1(name))) ShowLineCharge(*this, *field);
}

void CostReportBase::formatHeaderBlock(Section& header) {
  if (recordCount() == 0) {
    try {
      QSqlQuery job = db::Exec(JobDatabase(), QStringLiteral("SELECT * FROM [tblJOB] WHERE [Job ID] = ?"),
                               {session().context.CurrentJobID});
      // The record is passed under the table name Tbljob, the prefix that the job number's field
      // "Tbljob.JOB ID" carries.
      if (job.next()) FillHeaderFields(header, {{QStringLiteral("Tbljob"), job.record()}});
    } catch (const db::DbError&) {
      // the header stays empty, as the join left it
    }
  }
  Widenfield(get<Field>(QStringLiteral("Field40")));
  Widenfield(get<Field>(QStringLiteral("txtField")));
  Widenlabel(get<Label>(QStringLiteral("Label1")));
  // The detail report has already widened these two in startCommon.
  if (!detail_) {
    Widenlabel(get<Label>(QStringLiteral("TWN")));
    Widenlabel(get<Label>(QStringLiteral("LblLegalLoc")));
  }
  LoadReportLogo(get<Image>(QStringLiteral("Image2")));
}

}  // namespace kelvane::daily

/*
 * Builds, fills and formats the landscape slide sheet in a plain and an enhanced form, chosen once
 * by the constructor's flag. The constructor lays out the sections and hooks format callbacks on
 * the report header, page header, detail and report footer. A derived ReportStart then calls
 * startSheet, which puts the job's and the BHA's values into the header labels, and startLook,
 * which turns the page and paints it. The callbacks finish widths, row shading, page text and
 * totals while the sections are formatted. Controls are found again by name, so a name in the
 * constructor and its later lookups must change together.
 */
#include "reports/slide/SlideSheet.h"

#include <QSqlQuery>

#include "core/activity/ActivityQueries.h"
#include "core/db/Database.h"
#include "core/format/Drilling.h"
#include "core/format/FieldValue.h"
#include "core/format/Format.h"
#include "core/format/Number.h"
#include "core/session/Session.h"
#include "core/settings/Settings.h"
#include "core/survey/SurveyTextFile.h"
#include "core/translate/Translation.h"
#include "core/units/UnitSet.h"
#include "platform/Messages.h"
#include "reports/common/HeaderValues.h"
#include "reports/daily/Layout.h"
#include "reports/daily/ReportDayRows.h"
#include "reports/slide/SlideSurveys.h"
#include "ui/report/Logos.h"

namespace kelvane::slide {

using namespace reports;
using daily::Caption;
using daily::CodeValue;
using units::Quantity;

namespace {

constexpr int kRow = daily::kLayoutRow;
constexpr int kMargin = 360;
constexpr int kHeadingTop = 340;
constexpr int kHeadingHeight = 400;

// The hex in the trailing note is the same colour in blue, green, red order, so C0 leads there but
// comes last in the constructor.
const QColor kLightYellow(0xFF, 0xFF, 0xC0);  // &HC0FFFF

// One printed column: its heading, the name of its detail cell, the record column it shows, its
// width and its output format. Array order is print order, and a changed width moves every column
// after it.
struct Column {
  const char* heading;
  const char* name;
  const char* field;
  int width;
  const char* format;
};

// The plain sheet's columns; the note cell runs to the right edge.
const Column kPlainColumns[] = {
    {"#", "txtBHA", "BHA#", 350, ""},
    {"Date", "txtDate", "tbljobdateitems.Date", 650, "d-mmm"},
    {"Drill Mode", "txtCode", "Code", 900, ""},
    {"Start Time", "txtStartTime", "Start Time", 600, ""},
    {"End Time", "txtEndTime", "End Time", 600, ""},
    {"Hours", "txtHours", "Delta Time", 600, "#,##0.00"},
    {"Start MD", "txtStartMD", "Start Depth", 700, "0"},
    {"End MD", "txtEndMD", "End Depth", 700, "0"},
    {"Depth Drilled", "txtDeltaDepth", "Delta Depth", 700, "0"},
    {"WOB", "txtWOB", "WOB", 550, "#"},
    {"ROP", "txtROP", "ROP", 600, "0.0"},
    {"RPM", "txtRPM", "RPM", 550, ""},
    {"Surf. Torque", "txtTorque", "Surface Torque", 650, ""},
    {"Flow Rate", "txtFlow", "FLOWRATE", 600, "#"},
    {"SPP", "txtSPP", "Analine Pt", 600, "#"},
    {"TFO", "txtTFO", "TFO", 600, "#"},
    {"INC", "txtInc", "Inc", 600, "0.00"},
    {"AZM", "txtAzm", "Azimuth", 650, "0.00"},
    {"DLS", "txtDLS", "DLS", 600, "0.00"},
};

// The sheet with surveys: no times, no note; the drill mode runs to the right edge.
const Column kEnhancedColumns[] = {
    {"#", "txtBHA", "BHA#", 350, ""},
    {"Date", "txtDate", "Date", 600, "d-mmm"},
    {"Hrs", "txtHours", "Delta Time", 500, "#,##0.00"},
    {"Start MD", "txtStartMD", "Start Depth", 650, "0"},
    {"End MD", "txtEndMD", "End Depth", 650, "0"},
    {"DMD", "txtDeltaDepth", "Delta Depth", 500, "0"},
    {"WOB", "txtWOB", "WOB", 500, "#"},
    {"ROP", "txtROP", "ROP", 550, "0.0"},
    {"RPM", "txtRPM", "RPM", 500, ""},
    {"Surf Torq", "txtTorque", "Surface Torque", 600, ""},
    {"Flow Rate", "txtFlow", "FLOWRATE", 550, "#"},
    {"SPP On B", "txtSPP", "Analine Pt", 650, "#"},
    {"SPP Off B", "txtSPPOff", "CP_SPPOff", 650, "#"},
    {"Delta SPP", "txtDeltaSPP", "CP_DeltaPress", 600, "#"},
    {"TFO cTFO", "txtTFO", "TFO", 750, "#"},
    {"Survey MD", "txtSurvMD", "CP_SurvMD", 700, "#"},
    {"INC", "txtInc", "Inc", 550, "0.00"},
    {"AZM", "txtAzm", "Azimuth", 650, "0.00"},
    {"Surv DLS", "txtDLS", "DLS", 550, "0.00"},
    {"Mot DLS", "txtDLSMot", "CP_DLSMot", 550, "0.00"},
    {"Rot DLS", "txtDLSOut", "CP_DLSOut", 550, "0.00"},
    {"Q", "txtMarker", "clorides", 300, "0"},
};

QString Text(const char* s) { return QString::fromLatin1(s); }

// part ÷ whole × scale in "#.00", or "NA" when the whole is 0.
QString Ratio(double part, double whole, double scale = 1) {
  // A whole of 0 gives "NA" instead of a division by zero. With 300 of 400 and a scale of 100 the
  // text is "75.00".
  return whole == 0 ? QStringLiteral("NA") : Format(part / whole * scale, QStringLiteral("#.00"));
}

}  // namespace

SlideSheet::SlideSheet(const QString& name, bool enhanced) : CommonReport(name), enhanced_(enhanced) {
  pageSettings.leftMargin = pageSettings.rightMargin = kMargin;
  pageSettings.topMargin = pageSettings.bottomMargin = kMargin;
  pageSettings.orientation = Orientation::Landscape;

  // ---- report header: the job, its legal location and the BHA's motor -----------------------
  Section& rh = addSection(SectionKind::ReportHeader, QStringLiteral("ReportHeader"), 2040);
  Image* logo = rh.add<Image>(QStringLiteral("Image1"), 0, 60, 2160, 1890);
  logo->sizeMode = SizeMode::Zoom;
  // Each name also makes the caption's name with "cap" in front, so txtJobId is paired with
  // captxtJobId.
  const struct {
    const char* cap;
    const char* name;
  } job[] = {{"JOB NO.:", "txtJobId"}, {"COMPANY:", "txtCompany"}, {"LOCATION:", "txtLocation"},
             {"RIG NAME:", "txtRig"},  {"STATE:", "txtState"},     {"COUNTY:", "txtCounty"},
             {"WELL NAME:", "txtWell"}};
  // A long value (a company's full name, a location with its footages) wraps in its column;
  // the rows below it move down.
  int y = 60;
  // Each pair moves y down by kRow + 20; y then stands below the seven pairs, where the enhanced
  // sheet puts its survey file line.
  for (const auto& j : job) {
    Caption(rh, QStringLiteral("cap") + Text(j.name), Text(j.cap), 2300, y, 1100);
    CodeValue(rh, Text(j.name), 3400, y, 3200)->growWithText();
    y += kRow + 20;
  }
  if (enhanced) {
    Caption(rh, QStringLiteral("capSurveyFile"), QStringLiteral("Survey File:"), 2300, y, 1100);
    CodeValue(rh, QStringLiteral("txtSurveyFile"), 3400, y, 3200)->growWithText();
  }
  const int rx = 6800, rv = 7700;
  Caption(rh, QStringLiteral("capField"), QStringLiteral("FIELD:"), rx, 60, 900);
  CodeValue(rh, QStringLiteral("txtField"), rv, 60, 3000)->growWithText();
  Caption(rh, QStringLiteral("capLegal"), QStringLiteral("Legal Desc."), rx, 60 + kRow + 20, 900);
  CodeValue(rh, QStringLiteral("TWN"), rv, 60 + kRow + 20, 3000)->font.bold = true;
  CodeValue(rh, QStringLiteral("LblLegalLoc"), rv, 60 + 2 * (kRow + 20), 3000);
  Caption(rh, QStringLiteral("capMotor"), QStringLiteral("MOTOR INFORMATION"), rx, 840, 2500);
  // The box spans 1080 to 1890 and its rows are set by hand at 1130, 1390 and 1650. A fourth row
  // would need a taller box, and the section itself is 2040 high.
  Shape* box = rh.add<Shape>(QStringLiteral("MotorBox"), rx, 1080, 4500, 810);
  box->lineWeight = 15;
  const int bx = rx + 60;
  Caption(rh, QStringLiteral("capMotorDesc"), QStringLiteral("Desc:"), bx, 1130, 700);
  CodeValue(rh, QStringLiteral("txtMotorDesc"), bx + 700, 1130, 3700);
  Caption(rh, QStringLiteral("capBend"), QStringLiteral("Bent Hsg/Sub:"), bx, 1390, 1100);
  // The bend keeps a space from the "/" before the bent sub's.
  KeepColumnGap(*CodeValue(rh, QStringLiteral("txtBend"), bx + 1100, 1390, 500));
  Caption(rh, QStringLiteral("lblBendSeparator"), QStringLiteral("/"), bx + 1600, 1390, 120);
  CodeValue(rh, QStringLiteral("txtBentSub"), bx + 1720, 1390, 500);
  Caption(rh, QStringLiteral("capBitToBend"), QStringLiteral("Bit to Bend:"), bx + 2350, 1390, 1000);
  CodeValue(rh, QStringLiteral("txtBitToBend"), bx + 3350, 1390, 900);
  Caption(rh, QStringLiteral("capPadOD"), QStringLiteral("PAD OD:"), bx, 1650, 800);
  CodeValue(rh, QStringLiteral("txtPadOD"), bx + 800, 1650, 900);
  Caption(rh, QStringLiteral("capNBStab"), QStringLiteral("NB Stab:"), bx + 2350, 1650, 1000);
  CodeValue(rh, QStringLiteral("txtNBStab"), bx + 3350, 1650, 900);
  rh.onFormat = [this] { formatReportHeader(); };

  // ---- page header: title, note and column headings --------------------------------------
  Section& ph = addSection(SectionKind::PageHeader, QStringLiteral("PageHeader"), kHeadingTop + kHeadingHeight + 60);
  Label* title = ph.addLabel(QStringLiteral("lblTitle"), QString(), 0, 0, 15120, 300);
  title->font.size = 11;
  title->font.bold = true;
  title->backStyle = BackStyle::Opaque;
  Label* note = ph.addLabel(QStringLiteral("lblNote"),
                            enhanced ? QStringLiteral("Note: Sliding and Drilling Surveys are LOGICAL expectations.")
                                     : QStringLiteral("Note: Surveys listed are interpolated from the actual surveys"),
                            10320, 40, 4800, 240);
  note->font.size = 7;
  note->font.italic = true;
  note->alignment = Qt::AlignRight;
  note->backStyle = BackStyle::Opaque;

  // ---- detail ------------------------------------------------------------------------------
  Section& d = addSection(SectionKind::Detail, QStringLiteral("Detail"), kRow);
  int x = 0;
  // Adds a heading to the page header and a cell to the detail at the same x and width, so that
  // the two line up, then moves x on for the next call. On the plain sheet "#" starts at 0, "Date"
  // at 350 and "Drill Mode" at 350 + 650 = 1000. The calls must therefore be made in print order.
  auto addColumn = [&](const QString& heading, const QString& headingName, const QString& name, const QString& field,
                       int width, const QString& format) {
    Label* h = ph.addLabel(headingName, heading, x, kHeadingTop, width, kHeadingHeight);
    h->font.size = 7;
    h->font.bold = true;
    h->alignment = Qt::AlignHCenter;
    Field* f = d.addField(name, field, x, 0, width, kRow);
    f->font.size = 7;
    f->outputFormat = format;
    f->alignment = Qt::AlignHCenter;
    f->wordWrap = false;
    x += width;
  };
  int n = 0;
  if (enhanced) {
    for (const Column& c : kEnhancedColumns)
      addColumn(Text(c.heading), QStringLiteral("lblHeading%1").arg(n++), Text(c.name), Text(c.field), c.width,
                Text(c.format));
    // The table's widths add up to 12450, so this column starts there. Its 2000 is only a starting
    // width: formatPageHeader and formatDetail widen the heading and the cell, which is why the
    // heading has a name of its own instead of a number.
    addColumn(QStringLiteral("Drill Mode"), QStringLiteral("lblDrillMode"), QStringLiteral("txtCode"),
              QStringLiteral("Code"), 2000, QString());
    d.get<Field>(QStringLiteral("txtCode")).alignment = Qt::AlignLeft;
    ph.get<Label>(QStringLiteral("lblDrillMode")).alignment = Qt::AlignLeft;
  } else {
    for (const Column& c : kPlainColumns)
      addColumn(Text(c.heading), QStringLiteral("lblHeading%1").arg(n++), Text(c.name), Text(c.field), c.width,
                Text(c.format));
    addColumn(QStringLiteral("Note"), QStringLiteral("lblNoteHeading"), QStringLiteral("txtNote"), QString(), 2000,
              QString());
    d.get<Field>(QStringLiteral("txtCode")).alignment = Qt::AlignLeft;
  }
  ph.addLine(QStringLiteral("lineHeadings"), 0, kHeadingTop + kHeadingHeight + 20, 15120,
             kHeadingTop + kHeadingHeight + 20);
  ph.onFormat = [this] { formatPageHeader(); };
  d.onFormat = [this] { formatDetail(); };

  // ---- page footer -------------------------------------------------------------------------
  Section& pf = addSection(SectionKind::PageFooter, QStringLiteral("PageFooter"), 300);
  pf.addLine(QStringLiteral("lineFooter"), 0, 20, 15120, 20);
  Caption(pf, QStringLiteral("lblFooterName"), QStringLiteral("Torvish II BHA SLIDE REPORT"), 0, 60, 3000)
      ->font.italic = true;
  // This label ends at 4000 + 10000 = 14000 with its text right-aligned, and the page count starts
  // at 14020. The text set in formatPageHeader ends in " of ", so the two read as one phrase.
  Label* page = CodeValue(pf, QStringLiteral("PageNumbr"), 4000, 60, 10000);
  page->alignment = Qt::AlignRight;
  Field* count = pf.addField(QStringLiteral("Totnum"), QString(), 14020, 60, 600, kRow);
  count->font.size = 7;
  count->special = SpecialField::PageCount;

  // ---- report footer: the totals -----------------------------------------------------------
  Section& rf = addSection(SectionKind::ReportFooter, QStringLiteral("ReportFooter"), 1020);
  // The box is never split between two pages: with no room left it starts the next.
  rf.keepTogether = true;
  // The box ends at 320 + 3 × kRow. The third text row starts at 220 + 2 × (kRow + 20), so at kRow
  // high it ends 60 above that edge.
  Shape* totals = rf.add<Shape>(QStringLiteral("TotalsBox"), 0, 120, 15120, 3 * kRow + 200);
  totals->backStyle = BackStyle::Opaque;
  const struct {
    const char* cap;
    const char* name;
    int x;
    int row;
  } cells[] = {{"Total Drilled:", "txtTotalDrilled", 100, 0},       {"Total Rotary Drilled:", "txtTotalRotary", 100, 1},
               {"Total Drilled Sliding:", "txtTotalSlide", 100, 2}, {"Avg. Total  ROP:", "txtTotalROP", 4300, 0},
               {"Avg. Rotary ROP:", "txtRotaryROP", 4300, 1},       {"Avg. Slide ROP:", "txtSlideROP", 4300, 2},
               {"Percent Rotary:", "txtPercentRotary", 8200, 1},    {"Percent Slide:", "txtPercentSlide", 8200, 2}};
  for (const auto& c : cells) {
    const int top = 220 + c.row * (kRow + 20);
    Caption(rf, QStringLiteral("cap") + Text(c.name), Text(c.cap), c.x, top, 1800);
    CodeValue(rf, Text(c.name), c.x + 1800, top, 1800)->alignment = Qt::AlignRight;
  }
  // Stands over the values of the two percentage cells, whose column also starts at 8200 + 1800 =
  // 10000. It gives the order of each pair, depth before time, which formatReportFooter must keep.
  Caption(rf, QStringLiteral("capShares"), QStringLiteral("DEPTH% - TIME %"), 10000, 220, 1800)->alignment =
      Qt::AlignRight;
  rf.onFormat = [this] { formatReportFooter(); };
}

void SlideSheet::startSheet() {
  Session& s = session();
  const SessionContext& c = s.context;
  auto label = [this](const char* name) -> Label& { return get<Label>(QString::fromLatin1(name)); };
  UseJobDatabase(*this);
  label("lblTitle").text = s.reportOptions.CurrentReportTitle;

  const QSqlDatabase db = daily::JobDatabase();
  {
    QSqlQuery q = db::Exec(db, QStringLiteral("SELECT * FROM [tblJOB] WHERE [Job ID] = ?"), {c.CurrentJobID});
    // Without a record for the job these eight labels are left as they were, and the legal
    // location and motor are still looked up.
    if (q.next()) {
      auto value = [&](const char* field) { return GetFieldValue(q, QString::fromLatin1(field)).toString(); };
      label("txtJobId").text = value("Job ID");
      label("txtCompany").text = value("Company");
      label("txtLocation").text = value("Location");
      label("txtRig").text = value("Rig Name");
      label("txtState").text = value("State/Province");
      label("txtCounty").text = value("County/Parish");
      label("txtWell").text = value("UNUSEDSTR2");
      label("txtField").text = value("Field");
    }
  }
  const LegalLocationCaption legal = daily::JobLegalLocation(db, c.CurrentJobID);
  label("TWN").text = legal.heading;
  label("LblLegalLoc").text = legal.text;

  // The current BHA's motor, also on the whole job's sheet.
  QSqlQuery m = db::Exec(db, QStringLiteral("SELECT * FROM [tblbhainfo] WHERE [job NO id] = ? AND [BHA #] = ?"),
                         {c.CurrentJobID, int(c.CurrentBHANumber)});
  // Reading a field needs the query to stand on a row. When the BHA has no record, motor() hands
  // back an empty value instead, and the lines below need no case of their own.
  const bool found = m.next();
  auto motor = [&](const char* field) { return found ? GetFieldValue(m, QString::fromLatin1(field)) : QVariant(); };
  // Pad and stabilizer sizes get two decimals when the size unit's factor is 1 and one decimal
  // otherwise. The bend and the bit to bend have two in either case.
  const QString od =
      units::UnitSets()[1].UnitFactor(Quantity::OD) == 1.0 ? QStringLiteral("#.00") : QStringLiteral("#.0");
  label("txtMotorDesc").text = motor("Motor Description").toString();
  label("txtPadOD").text = Format(StoredSize(motor("Motor Pad OD")), od);
  label("txtNBStab").text = Format(StoredSize(motor("L_Stab_OD")), od);
  label("txtBend").text = Format(motor("Motor Bend"), QStringLiteral("0.00"));
  label("txtBentSub").text = motor("Bentsub").toString();
  label("txtBitToBend").text = Format(motor("Bit to Bend"), QStringLiteral("0.00"));
}

void SlideSheet::startLook() {
  // The orientation must be saved before it is changed: saved afterwards, it would be landscape,
  // and ReportEnd would bring back that instead of the earlier setting.
  SaveOrientation();
  setOrientation(Orientation::Landscape);
  PaintScheme({{0, {"lblTitle", "lblNote"}}}, {"TotalsBox"});
}

void SlideSheet::ReportEnd() { RestoreOrientation(); }

void SlideSheet::formatReportHeader() {
  for (const char* name : {"txtField", "TWN", "LblLegalLoc"}) Widenlabel(get<Label>(QString::fromLatin1(name)));
  LoadReportLogo(get<Image>(QStringLiteral("Image1")));
}

void SlideSheet::formatPageHeader() {
  Widenlabel(get<Label>(QStringLiteral("lblTitle")));
  Widenlabel(get<Label>(QStringLiteral("lblNote")));
  // The last column differs between the two forms. Its heading is widened here and its cell in
  // formatDetail, so both places must pick the same column.
  Widenlabel(get<Label>(enhanced_ ? QStringLiteral("lblDrillMode") : QStringLiteral("lblNoteHeading")));
  const QString caption = QStringLiteral("Slide Report for JOB# :");
  // Only the caption goes through translation; the job id and the page words are added as they
  // stand. The job id is asked for at each page header, because pageJobId reads it from the
  // current row.
  get<Label>(QStringLiteral("PageNumbr")).text = TranslateText(caption, caption.toUpper()) + pageJobId() +
                                                 QStringLiteral(" - Page ") + QString::number(pageNumber()) +
                                                 QStringLiteral(" of ");
}

QColor SlideSheet::rowColor(bool toggle) const { return toggle ? QColor(Qt::white) : kLightYellow; }

void SlideSheet::formatDetail() {
  // The toggle starts false and is flipped before use, so the first row is white. It is flipped
  // for a row with a colour of its own too: a grey survey row after a white row takes the yellow
  // turn, and the row after it is white again.
  toggle_ = !toggle_;
  const QColor shade = rowColor(toggle_);
  Section& d = *detail();
  Widenfield(d.get<Field>(enhanced_ ? QStringLiteral("txtCode") : QStringLiteral("txtNote")));
  for (const auto& c : d.controls()) {
    // The marker cell keeps its own background, while the other cells of the row take the row's
    // shade.
    if (c->name() == QLatin1String("txtMarker")) continue;
    c->backColor = shade;
    c->backStyle = BackStyle::Opaque;
  }
}

void SlideSheet::formatReportFooter() {
  const Session& s = session();
  // The scope is read from the report title: these words are exactly 26 characters long, and any
  // other title gives the current BHA's totals. Whoever rewords the title must change the text and
  // the length here as well.
  const bool wholeJob = s.reportOptions.CurrentReportTitle.left(26) == QLatin1String("Slide Report for all BHA's");
  // The totals come from the activity summary, not from the printed rows. The survey rows and
  // split intervals of the enhanced sheet therefore do not change them.
  const BHASummary e = activity::SummaryTable().at(wholeJob ? SummaryEntry::WholeJob()
                                                            : SummaryEntry::ForBha(s.context.CurrentBHANumber));
  // The total depth is taken from the summary as it stands, not added up from rotary and sliding.
  // If it differs from their sum, the two depth shares do not add up to 100.
  const double r = e.RotaryDepthDrilled, sl = e.SlideDepthDrilled, t = e.TotalDepthDrilled;
  const double hr = e.RotaryHours, hs = e.SlideHours;
  const QString unit = u' ' + units::UnitSets()[1].UnitLabel(Quantity::LENGTH);
  auto label = [this](const char* name) -> Label& { return get<Label>(QString::fromLatin1(name)); };

  Shape& box = get<Shape>(QStringLiteral("TotalsBox"));
  box.left = 0;
  // Fits the box to the paper in use, whatever width it was given in the constructor.
  box.width = paperWidth() - pageSettings.leftMargin - pageSettings.rightMargin;
  label("txtTotalDrilled").text = Format(t, QStringLiteral("0")) + unit;
  label("txtTotalRotary").text = Format(r, QStringLiteral("0")) + unit;
  label("txtTotalSlide").text = Format(sl, QStringLiteral("0")) + unit;
  // The average over both modes is total footage over total hours, not the mean of the two rates:
  // 300 in 10 hours and 100 in 10 hours give 400 / 20 = 20.00.
  label("txtTotalROP").text = Ratio(r + sl, hr + hs);
  label("txtRotaryROP").text = Ratio(r, hr);
  label("txtSlideROP").text = Ratio(sl, hs);
  // Without depth both shares are "NA", even if there are hours. With depth but no hours only the
  // depth share is printed, since a time share would have nothing to divide by. Otherwise both
  // are: 300 rotary and 100 sliding out of 400, at 10 hours each, print "75.00 - 50.00" and "25.00
  // - 50.00".
  if (t == 0) {
    label("txtPercentRotary").text = label("txtPercentSlide").text = QStringLiteral("NA");
  } else if (hr + hs == 0) {
    label("txtPercentRotary").text = Ratio(r, t, 100);
    label("txtPercentSlide").text = Ratio(sl, t, 100);
  } else {
    label("txtPercentRotary").text = Ratio(r, t, 100) + QStringLiteral(" - ") + Ratio(hr, hr + hs, 100);
    label("txtPercentSlide").text = Ratio(sl, t, 100) + QStringLiteral(" - ") + Ratio(hs, hr + hs, 100);
  }
}

}  // namespace kelvane::slide

/*
 * Lays out and fills the proposal for the session's current BHA. The constructor places a report
 * header with bit, motor and expectation columns above the comments, then the tool list, and binds
 * the format handlers that run while pages are made. ReportStart starts the run and paints the
 * headings, ReportHeader_Format fills the labels that no single field supplies, and ReportEnd lays
 * the tool drawing over the finished list. The handlers find their controls by name, so a renamed
 * control must be renamed in both places.
 */
#include "reports/bha/BhaProposalReport.h"

#include <QSqlQuery>

#include "core/db/Database.h"
#include "core/format/FieldValue.h"
#include "core/format/Format.h"
#include "core/format/Number.h"
#include "core/hydraulics/Geometry.h"
#include "core/session/Session.h"
#include "core/units/UnitSet.h"
#include "reports/bha/RunLayout.h"
#include "reports/bha/WellHeader.h"
#include "ui/report/Logos.h"

namespace kelvane::bha {

using namespace reports;
using units::Quantity;

namespace {

constexpr int kW = BhaProposalReport::kLayoutWidth;
constexpr int kColumnsTop = 2430;
constexpr int kRows = kColumnsTop + 260;
// Eight rows are needed by the motor column, the tallest: its description, four pairs, the stator
// row and two more pairs. A ninth row there would run into the comments unless the 8 grows with
// it.
constexpr int kCommentTop = kRows + 8 * kRunRow + 60;

}  // namespace

BhaProposalReport::BhaProposalReport() : BhaRunReport(QStringLiteral("ActiveReport15")) {
  pageSettings.leftMargin = pageSettings.rightMargin = 540;
  pageSettings.topMargin = pageSettings.bottomMargin = 540;
  printWidth = kW;

  Section& h = addSection(SectionKind::ReportHeader, QStringLiteral("ReportHeader"), kCommentTop + 720);
  AddWellHeader(h, {0, 0, 2700, 7100 - 2970, 4000, 5900, 6950, 5900, 6950, 1260, 7150, 7970, QStringLiteral("Label24"),
                    QStringLiteral("Well Name:"), QStringLiteral("BHA TYPE:")});
  h.get<Label>(QStringLiteral("lblWell")).text = QStringLiteral("BHA PROPOSAL");
  h.get<Image>(QStringLiteral("Image2")).sizeMode = SizeMode::Zoom;
  h.get<Label>(QStringLiteral("TWN")).font.size = 7;
  // These controls are stretched to the print width whatever their left edge, so this has to come
  // after AddWellHeader has placed them.
  for (const char* name : {"txtField", "TWN", "LblLegalLoc", "Field38", "Field39"}) {
    Control* c = h.control(QLatin1String(name));
    c->width = kW - c->left;
  }
  h.addLine(QStringLiteral("Line1"), 0, 2370, kW, 2370);

  Heading(h, QStringLiteral("lblBit"), QStringLiteral("Bit Data"), 0, kColumnsTop, 2850);
  Heading(h, QStringLiteral("lblMotor"), QStringLiteral("Motor Data"), 2910, kColumnsTop, 2840);
  Heading(h, QStringLiteral("lblSummary"), QStringLiteral("Expectations"), 5805, kColumnsTop, kW - 5805);
  // The dividers stop 60 above the comments, which is exactly where the eighth row ends.
  for (const auto& [name, x] : {std::pair{"Line2", 2880}, std::pair{"Line3", 5780}})
    h.addLine(QLatin1String(name), x, kColumnsTop, x, kCommentTop - 60);
  // The bit's maker keeps a space from its description beside it.
  KeepColumnGap(*Value(h, QStringLiteral("Field31"), QStringLiteral("TBLBHAINFO.Manufacturer"), 60, kRows, 1300));
  // The bit's description wraps in the bit box; the bit rows under it move down.
  Value(h, QStringLiteral("Field37"), QStringLiteral("General Description"), 1360, kRows, 1480)->growWithText();
  // txtTFA names no field, as TOTALROP does further on: ReportHeader_Format writes the text of
  // both.
  PairRows(h, 60, kRows + kRunRow, 900, 1880, {{"Type Bit", "Field35", "Type Bit"}, {"TFA", "txtTFA"}});
  Caption(h, QStringLiteral("Label73"), QStringLiteral("JETS"), 60, kRows + 3 * kRunRow, 500)->backStyle =
      BackStyle::Opaque;
  // Ten boxes in two rows of five: k = 7 gives x = 600 + 1 * 450 = 1050 in the second row. The
  // fifth box ends at 600 + 1800 + 430 = 2830, just short of the divider at 2880.
  for (int k = 1; k <= 10; ++k)
    CodeValue(h, QStringLiteral("txtJet%1").arg(k), 600 + ((k - 1) % 5) * 450, kRows + (k <= 5 ? 3 : 4) * kRunRow, 430)
        ->alignment = Qt::AlignHCenter;

  Value(h, QStringLiteral("Field42"), QStringLiteral("Motor Description"), 2970, kRows, 2760);
  PairRows(h, 2970, kRows + kRunRow, 1000, 1760,
           {{"Model:", "Field43", "Motor Model"},
            {"Pad OD", "Field28", "Motor Pad OD"},
            {"MFG.", "Field44", "Motor MFG"},
            {"Bend °", "Field45", "Motor Bend"}});
  Caption(h, QStringLiteral("capStator"), QStringLiteral("Lobe/Stage"), 2970, kRows + 5 * kRunRow, 1000);
  Value(h, QStringLiteral("Field46"), QStringLiteral("Motor Stator"), 3970, kRows + 5 * kRunRow, 880);
  Value(h, QStringLiteral("txtMotorStages"), QStringLiteral("Motor_Stages"), 4850, kRows + 5 * kRunRow, 880);
  PairRows(h, 2970, kRows + 6 * kRunRow, 1000, 1760,
           {{"Bit to Bend", "Field47", "Bit to Bend", "0.00"}, {"Motor Diff", "Field48", "Otherstr1"}});

  PairRows(h, 5865, kRows, 1350, kW - 7215,
           {{"Start Depth", "txtStartDepth", "Prop_Startdepth", "#,##0.00"},
            {"End Depth", "txtEndDepth", "Othernum5", "#,##0.00"},
            {"Drilling Hours", "txtHours", "Prop_HoursDrilling", "#,##0.00"},
            {"Avg  ROP:", "TOTALROP"}});
  Caption(h, QStringLiteral("Label42"), QStringLiteral("Incl."), 5865, kRows + 5 * kRunRow, 1350)->backStyle =
      BackStyle::Opaque;
  // IN and OUT stand one row above the inclinations and share their left edges and widths, so each
  // pair has to be moved together.
  Caption(h, QStringLiteral("Label44"), QStringLiteral("IN"), 7215, kRows + 4 * kRunRow, 700)->alignment =
      Qt::AlignHCenter;
  Caption(h, QStringLiteral("Label45"), QStringLiteral("OUT"), 7915, kRows + 4 * kRunRow, 700)->alignment =
      Qt::AlignHCenter;
  Value(h, QStringLiteral("txtIncIn"), QStringLiteral("Inc In"), 7215, kRows + 5 * kRunRow, 700, QStringLiteral("0.0"))
      ->alignment = Qt::AlignHCenter;
  Value(h, QStringLiteral("txtIncOut"), QStringLiteral("Inc Out"), 7915, kRows + 5 * kRunRow, 700,
        QStringLiteral("0.0"))
      ->alignment = Qt::AlignHCenter;

  AddComments(h, kCommentTop, kW);
  WrapTexts(h);
  h.onFormat = [this] { ReportHeader_Format(); };

  Section& ph = addSection(SectionKind::PageHeader, QStringLiteral("PageHeader"), 540);
  Section& d = addSection(SectionKind::Detail, QStringLiteral("Detail"), 180);
  // Each column starts at or just after the end of the one before (330 + 2100 = 2430, where MFG
  // starts) and the last takes what is left up to kW. Widening one means shifting those to its
  // right.
  AddToolList(*this, 255, 255,
              {{"Label10", "#", "Field5", "Item No", 0, 315},
               {"Label11", "Description", "Field8", "TBLBHAITEMS.Description", 330, 2100},
               {"Label12", "MFG", "Field44d", "MFG", 2430, 630},
               {"Label13", "Serial #", "Field10", "Serial Number", 3075, 1170},
               {"Label14", "I.D.", "txtIDFrac", "IDFrac", 4245, 810},
               {"Label15", "O.D.", "txtODFrac", "ODFrac", 5055, 810},
               {"Label16", "Length", "Field9", "TBLBHAITEMS.Length", 5865, 900, "#,##0.00"},
               {"Label17", "Sum ", "Label19", "", 6765, 810},
               {"Label18", "Top Conn", "Label21", "", 7575, kW - 7575}},
              kW);
  ph.onFormat = [this] {
    SetPageFrame();
    ShowToolHeadingsOnContinuedPages(*this);
  };
  // The rows print at size 6 whatever their number.
  d.onFormat = [this] {
    FormatToolRow({"Field5", "Field10", "Field9", "txtIDFrac", "txtODFrac", "Label19", "Label21", "Field44d"},
                  "Field8");
    // Comes after FormatToolRow so that this size is the one that stays. Field8, the description,
    // is left out and keeps the size it has by then.
    for (const char* name : {"Field5", "Field10", "Field9", "txtIDFrac", "txtODFrac", "Label19", "Label21", "Field44d"})
      get<TextControl>(QLatin1String(name)).font.size = 6;
  };

  addSection(SectionKind::PageFooter, QStringLiteral("PageFooter"), 285);
  AddRunFooter(*this, kW, QStringLiteral("BHA Proposal"));
  addSection(SectionKind::ReportFooter, QStringLiteral("ReportFooter"), 0);
  ShowSizes(*this);
}

void BhaProposalReport::ReportStart() {
  StartRun();
  PaintScheme({{0, {"lblWell"}},
               {1, {"lblSummary", "Label42"}},
               {2, {"lblBit", "lblMotor"}},
               {3, {"lblComment", "lblDetail", "lblDetailp"}}},
              {"Label73"});
  FillLegalLocationWithin(*this, kW);
}

void BhaProposalReport::ReportHeader_Format() {
  const Session& s = session();
  const SessionContext& c = s.context;
  const units::UnitSet& u = units::UnitSets()[1];
  LoadReportLogo(get<Image>(QStringLiteral("Image2")));
  // Stays 0 when the BHA has no record or the database fails, which hides all the jet boxes below
  // and keeps them from reading a query that holds no row.
  int jets = 0;
  QSqlQuery info;
  try {
    info = db::Exec(db::Open(c.JobDatabasePath),
                    QStringLiteral("SELECT * FROM [tblBHAINFO] WHERE [Job no ID] = ? AND [BHA #] = ?"),
                    {c.CurrentJobID, int(c.CurrentBHANumber)});
    if (info.next()) {
      auto field = [&](const char* name) { return Val(GetFieldValue(info, QLatin1String(name))); };
      const double start = field("Prop_Startdepth"), end = field("Othernum5"), hours = field("Prop_HoursDrilling");
      // Depth drilled per hour, in the unit the depths are stored in: from 1000 to 1450 in 30
      // hours prints 15.0. Zero, missing or negative hours print dashes, which also avoids
      // dividing by zero.
      get<Label>(QStringLiteral("TOTALROP")).text = hours > 0
                                                        ? Format((end - start) / hours, QStringLiteral("#.0")) +
                                                              u.UnitLabel(Quantity::LENGTH) + QStringLiteral("/hr")
                                                        : QStringLiteral(" --- ");
      jets = int(field("NumJets"));
    }
  } catch (const db::DbError&) {
  }
  // Stands outside the try and uses nothing from the record, so the flow area is printed even when
  // the read above failed.
  const double tfa = hydraulics::GetBHATFA();
  get<Label>(QStringLiteral("txtTFA")).text =
      Format(tfa * u.UnitFactor(Quantity::TFA), QStringLiteral("0.00")) + u' ' + u.UnitLabel(Quantity::TFA);
  const double jetsFactor = u.UnitFactor(Quantity::JETS);
  // Unconverted sizes print whole, converted ones need a decimal: a jet of 12 prints as 12 at
  // factor 1, but as 9.6 at a factor of 0.8.
  const QString picture = jetsFactor != 1.0 ? QStringLiteral("#.0") : QStringLiteral("#");
  for (int k = 1; k <= 10; ++k) {
    Label& box = get<Label>(QStringLiteral("txtJet%1").arg(k));
    // Set both ways at each format, so no box keeps an earlier state. A count above ten shows just
    // the ten boxes there are.
    box.visible = jets >= k;
    if (box.visible) box.text = Format(Val(GetFieldValue(info, QStringLiteral("Jet%1").arg(k))) * jetsFactor, picture);
  }
}

// MAKEGRAPHIC draws over whichever page is current, so it is called here, when that is the last
// page; called earlier, it would mark another one.
void BhaProposalReport::ReportEnd() { MAKEGRAPHIC(*this, RunDrawingArgs(*this, DrawingVariant::Standard)); }

}  // namespace kelvane::bha

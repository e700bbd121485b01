/*
 * Builds a landscape tool list from a single column table, which yields the headings in the page
 * header and the boxes of the detail row alike. At the start of a run the units are loaded and the
 * end codes fetched before the rows are queried again. Then each row's format step adds the tool's
 * length to a running sum and composes the connection texts, and the before-print step replaces
 * empty values and evens out box heights. RunningLength depends on rows being formatted in order,
 * while the codes are looked up by item number and do not.
 */
#include "reports/bha/PreBhaReport.h"

#include "core/format/Format.h"
#include "core/format/Number.h"
#include "core/session/Session.h"
#include "core/units/Units.h"
#include "reports/bha/BhaReportHelpers.h"
#include "reports/bha/WellHeader.h"
#include "ui/report/Logos.h"

namespace kelvane::bha {

using namespace reports;
using units::Quantity;

namespace {

// The headings take 2790 to 3240 of the 3255 high page header, below the purpose line, which ends
// at 2700, so they sit directly above the first row.
constexpr int kHeadingTop = 2790;
constexpr int kHeadingHeight = 450;

// Describes a heading and the box under it. An empty heading is one that PageHeader_Format sets
// together with its unit; an empty data name makes the box a label that Detail_Format fills.
struct Column {
  const char* heading;  // a heading caption, or the name of a heading set with the units
  const char* headingName;
  const char* field;
  const char* data;  // empty: a label filled in code
  // Each column begins where the one before it ends, and the last reaches 12510 + 1170 = 13680,
  // the right end of the header's rule.
  int left, width;
  const char* format;
};

// The headings that carry a unit are set on every page; their captions here are placeholders.
const Column kColumns[] = {
    {"#", "lblItemNo", "Field5", "Item No", 90, 450, ""},
    {"Description", "lblDescription", "Field8", "TBLBHAITEMS.Description", 540, 2970, ""},
    {"MFG.", "lblMfg", "Field44", "MFG", 3510, 810, ""},
    {"Serial #", "lblSerial", "Field10", "Serial Number", 4320, 1530, ""},
    {"", "lblID", "txtIDFrac", "IDFrac", 5850, 810, ""},
    {"", "lblOD", "txtODFrac", "ODFrac", 6660, 810, ""},
    {"", "lblLength", "Field9", "TBLBHAITEMS.Length", 7470, 900, "#,##0.00"},
    {"", "lblSum", "Label19", "", 8370, 810, ""},
    {"Top Conn", "lblTopConn", "Label21", "", 9180, 1080, ""},
    {"Bott Conn", "lblBottConn", "Label109", "", 10260, 1080, ""},
    {"", "lblStabOD", "Field43", "Stab ODFrace", 11340, 1170, ""},
    {"", "lblFishingNeck", "Field41", "Fishing Neck", 12510, 1170, "#,##0.00"},
};

}  // namespace

PreBhaReport::PreBhaReport() : CommonReport(QStringLiteral("ActiveReport10")) {
  pageSettings.orientation = Orientation::Landscape;
  pageSettings.leftMargin = pageSettings.rightMargin = 720;
  pageSettings.topMargin = pageSettings.bottomMargin = 720;

  Section& header = addSection(SectionKind::PageHeader, QStringLiteral("PageHeader"), 3255);
  AddWellHeader(header, {180, 45, 2610, 10710, 4500, 7665, 9015, 7665, 9000, 1260, 11790, 12960,
                         QStringLiteral("Label24"), QStringLiteral("Well Name:"), QStringLiteral("BHA TYPE:")});
  header.addLine(QStringLiteral("Line1"), 2970, 2340, 13680, 2340);
  Label* purposeLabel =
      header.addLabel(QStringLiteral("Label186"), QStringLiteral(" PURPOSE OF BHA:"), 90, 2430, 1725, 270);
  purposeLabel->font.bold = true;
  Field* purpose =
      header.addField(QStringLiteral("Field42"), QStringLiteral("Performance Expanation"), 1815, 2430, 8000, 270);
  // The purpose stays on one line, since a second one would run into the column headings just
  // below.
  purpose->wordWrap = false;

  Section& detail = addSection(SectionKind::Detail, QStringLiteral("Detail"), 270);
  // Heading and box are made in the same pass from the same left and width, which keeps them lined
  // up when a column is changed in the table.
  for (const Column& c : kColumns) {
    Label* heading = header.addLabel(QLatin1String(c.headingName), QLatin1String(c.heading), c.left, kHeadingTop,
                                     c.width, kHeadingHeight);
    heading->font.bold = true;
    heading->alignment = Qt::AlignHCenter;
    heading->backStyle = BackStyle::Opaque;
    heading->backColor = QColor(0xE0, 0xE0, 0xE0);
    TextControl* box = nullptr;
    if (*c.data) {
      Field* field = detail.addField(QLatin1String(c.field), QLatin1String(c.data), c.left, 0, c.width, 270);
      field->outputFormat = QLatin1String(c.format);
      box = field;
    } else {
      box = detail.addLabel(QLatin1String(c.field), QString(), c.left, 0, c.width, 270);
    }
    // The rows print at size 6; laid out at that size, a long description grows the row.
    box->font.size = 6;
    box->wordWrap = false;
    // Centring starts with the serial number at 4320; the item number, description and maker
    // before it stay aligned to the left.
    if (c.left >= 4320) box->alignment = Qt::AlignHCenter;
    // A long serial or connection that fills its column keeps a space from the next one.
    KeepColumnGap(*box);
  }
  // Takes back, for the description alone, the ban on wrapping that the loop has just set, so that
  // this is the box that can make a row taller.
  Field& description = detail.get<Field>(QStringLiteral("Field8"));
  description.wordWrap = true;
  description.canGrow = true;
  detail.onFormat = [this] { Detail_Format(); };
  detail.onBeforePrint = [this] { Detail_BeforePrint(); };
  header.onFormat = [this] { PageHeader_Format(); };

  Section& footer = addSection(SectionKind::PageFooter, QStringLiteral("PageFooter"), 375);
  footer.addLabel(QStringLiteral("Label107"), QStringLiteral("Torvish II Daily Report"), 180, 90, 3600, 270);
  // The page caption ends at the page count; a long job id has the room up to the caption at
  // the left.
  footer.addLabel(QStringLiteral("Pagenumbr"), QString(), 3900, 90, 8700, 270)->alignment = Qt::AlignRight;
  Field* count = footer.addField(QStringLiteral("Field19"), QString(), 12600, 90, 900, 270);
  count->special = SpecialField::PageCount;
  footer.onFormat = [this] { PageFooter_Format(); };
  ShowSizes(*this);
}

// The order matters. The units have to be there before the first page header asks for its unit
// captions, and GETPINS comes before the requery because it brings the stored connections into
// agreement; rows read earlier would still show the old ones.
void PreBhaReport::ReportStart() {
  units::LoadJobUnits(0);
  StartOrientation(Orientation::Landscape, true);
  codes_ = GETPINS(PinsVariant::Full);
  // The rows print the connections as they now stand.
  requery();
  PaintScheme({{0, {"lblWell"}}});
  FillLegalLocation(*this);
}

void PreBhaReport::PageHeader_Format() {
  SetPageFrame();
  LoadReportLogo(get<Image>(QStringLiteral("Image2")));
  Widenlabel(get<Label>(QStringLiteral("lblWell")));
  Widenfield(get<Field>(QStringLiteral("Field39")));
  Widenfield(get<Field>(QStringLiteral("txtField")));

  // Sets a heading to its caption and the unit of the given quantity, with a carriage return
  // between them.
  auto heading = [this](const char* name, const QString& caption, Quantity q) {
    get<Label>(QLatin1String(name)).text = units::UnitCaption(caption, q, QStringLiteral("\r"));
  };
  heading("lblID", QStringLiteral("I.D"), Quantity::ID);
  heading("lblOD", QStringLiteral("O.D"), Quantity::OD);
  heading("lblLength", QStringLiteral("Length"), Quantity::LENGTH);
  // A sum of lengths is itself a length, so this heading carries the same unit as the Length
  // column.
  heading("lblSum", QStringLiteral("Sum"), Quantity::LENGTH);
  heading("lblStabOD", QStringLiteral("Stab OD"), Quantity::OD);
  heading("lblFishingNeck", QStringLiteral("Fishing Neck"), Quantity::LENGTH);

  for (const char* name : {"Field40", "Field38", "Field42"}) Widenfield(get<Field>(QLatin1String(name)));
  Widenlabel(get<Label>(QStringLiteral("lblFishingNeck")));

  // The footer's caption is written here, at the top of the page, and fitted only afterwards,
  // because the fit depends on the finished text with its job number and page number.
  get<Label>(QStringLiteral("Pagenumbr")).text = QStringLiteral("Kelvane2 PreBHA Report for JOB#: ") +
                                                 session().context.CurrentJobID + QStringLiteral(" - Page ") +
                                                 Str(pageNumber()) + QStringLiteral(" of ");
  FitOnOneLine(get<Label>(QStringLiteral("Pagenumbr")));
}

void PreBhaReport::Detail_Format() {
  // The sum includes the row's own length: tools of 30.50 and 31.25 print 30.50 and then 61.75. A
  // row formatted twice would be counted twice.
  RunningLength += float(fieldNumber(QStringLiteral("TBLBHAITEMS.Length")));
  get<Label>(QStringLiteral("Label19")).text = Format(RunningLength, QStringLiteral("0.00"));
  // The codes belong to the drawable items; a row is matched to its item by number, so that an
  // item without a tool-group row shows no code and leaves the rows after it right.
  const int itemNo = int(fieldNumber(QStringLiteral("Item No")));
  // The hyphen is added whatever the code is, so a connection without a code ends in a bare
  // hyphen.
  get<Label>(QStringLiteral("Label21")).text =
      fieldText(QStringLiteral("TBLBHAITEMS.Top Connection")) + QLatin1Char('-') + codes_.topOf(itemNo);
  get<Label>(QStringLiteral("Label109")).text =
      fieldText(QStringLiteral("BOTTOM CONNECTION")) + QLatin1Char('-') + codes_.bottomOf(itemNo);
  Widenfield(get<Field>(QStringLiteral("Field41")));
  ++RowIndex;
}

void PreBhaReport::Detail_BeforePrint() {
  Field& id = get<Field>(QStringLiteral("txtIDFrac"));
  SetIDODformat(*this, id, get<Field>(QStringLiteral("txtODFrac")));
  // The test follows SetIDODformat, so it judges the text as that call leaves it. An empty inner
  // diameter prints as 0.00, while an empty fishing neck prints as N/A.
  if (id.text.isEmpty()) id.text = QStringLiteral("0.00");
  Field& fishingNeck = get<Field>(QStringLiteral("Field41"));
  if (fishingNeck.text.isEmpty()) fishingNeck.text = QStringLiteral("N/A");
  for (const char* name :
       {"Field5", "Field8", "Field10", "Field9", "txtIDFrac", "txtODFrac", "Field41", "Label19", "Label21", "Label109"})
    get<TextControl>(QLatin1String(name)).font.size = 6;
  // The height is read at print time and not taken from the layout, so that these four boxes end
  // level with the length box whatever height it has by then.
  const int rowHeight = get<Field>(QStringLiteral("Field9")).height;
  for (const char* name : {"Label19", "Label21", "Label109", "Field41"})
    get<TextControl>(QLatin1String(name)).height = rowHeight;
}

void PreBhaReport::PageFooter_Format() { Widenfield(get<Field>(QStringLiteral("Field19"))); }

// Undoes the change of orientation made in ReportStart.
void PreBhaReport::ReportEnd() { RestoreOrientation(); }

}  // namespace kelvane::bha

/*
 * Building blocks that several run reports share, in two kinds. The layout functions add captions,
 * values, a tool list or a footer to a section at positions given by the caller; the run-time
 * functions fill or hide those controls while pages are formatted. The two kinds find each other
 * by fixed control names, so a report that calls FillToolRow needs columns named Label19 and
 * Label21, and one that calls FillLegalLocationWithin needs the boxes made by JobWellRows.
 */
#include "reports/bha/RunLayout.h"

#include <algorithm>

#include "core/format/Format.h"
#include "core/format/Number.h"
#include "core/session/Session.h"
#include "reports/bha/WellHeader.h"
#include "reports/common/CommonReport.h"

namespace kelvane::bha {

using namespace reports;

// Stacks caption and value pairs downwards and returns the y below the last one, y + 3 * kRunRow
// for three pairs, so that a caller can carry on from there. The strings of a pair are read
// through their first character, so one that is left out must be empty and not null.
int PairRows(Section& s, int x, int y, int captionWidth, int valueWidth, std::initializer_list<RunPair> rows) {
  for (const RunPair& p : rows) {
    const QString name = QString::fromLatin1(p.name);
    // A pair without a caption still takes a row, and its value stays in the value column: "PU"
    // stands right under "SO" and shares its caption.
    if (*p.caption) Caption(s, QStringLiteral("cap") + name, QString::fromUtf8(p.caption), x, y, captionWidth);
    if (*p.field)
      Value(s, name, QString::fromLatin1(p.field), x + captionWidth, y, valueWidth)->outputFormat =
          QString::fromLatin1(p.picture);
    else CodeValue(s, name, x + captionWidth, y, valueWidth);
    y += kRunRow;
  }
  return y;
}

// Places one pair on a grid by row number instead of a running y, so that the left and right
// columns of a header stay level: with top 100 and a row height of 270, row 3 lies at 910.
void WellRow(Section& s, int top, int rowHeight, const char* caption, const char* captionName, const char* name,
             const char* field, int x, int captionWidth, int valueWidth, int row) {
  const int y = top + row * rowHeight;
  Caption(s, QLatin1String(captionName), QLatin1String(caption), x, y, captionWidth)->font.size = 8;
  TextControl* value = *field ? static_cast<TextControl*>(Value(s, QLatin1String(name), QLatin1String(field),
                                                                x + captionWidth, y, valueWidth))
                              : CodeValue(s, QLatin1String(name), x + captionWidth, y, valueWidth);
  value->font.size = 8;
  value->height = rowHeight;
}

// The left column fills rows 0 to 6 and the right one rows 0 to 4, where row 2 holds the legal
// location as a value without a caption under "Legal Desc.".
void JobWellRows(Section& s, int top, int rowHeight, int width, const WellColumns& c) {
  WellRow(s, top, rowHeight, "JOB NO.:", "Label22", "Field1", "Job ID", c.left, c.leftCaption, c.jobValue, 0);
  WellRow(s, top, rowHeight, "COMPANY:", "Label4", "txtCompany", "Company", c.left, c.leftCaption, c.leftValue, 1);
  WellRow(s, top, rowHeight, "LOCATION:", "Label5", "txtLocation", "TBLJOB.Location", c.left, c.leftCaption,
          c.leftValue, 2);
  WellRow(s, top, rowHeight, "RIG NAME:", "Label6", "Field2", "Rig Name", c.left, c.leftCaption, c.leftValue, 3);
  WellRow(s, top, rowHeight, "STATE:", "Label7", "Field3", "State/Province", c.left, c.leftCaption, c.leftValue, 4);
  WellRow(s, top, rowHeight, "COUNTY:", "Label8", "Field4", "County/Parish", c.left, c.leftCaption, c.leftValue, 5);
  // In spite of its name, the column UNUSEDSTR2 is in use here: it is what prints as the well
  // name.
  WellRow(s, top, rowHeight, "Well Name:", "Label24", "Field40", "UNUSEDSTR2", c.left, c.leftCaption, c.leftValue, 6);
  const int valueLeft = c.right + c.rightCaption;
  // The right values take whatever is left up to the layout's edge. With a width of 10800, the
  // column at 6000 and captions of 1200 they are 3600 wide.
  const int rightValue = width - valueLeft;
  WellRow(s, top, rowHeight, "FIELD:", "Label9", "txtField", "Field", c.right, c.rightCaption, rightValue, 0);
  WellRow(s, top, rowHeight, "Legal Desc.", "Label185", "TWN", "", c.right, c.rightCaption, rightValue, 1);
  CodeValue(s, QStringLiteral("LblLegalLoc"), valueLeft, top + 2 * rowHeight, rightValue)->font.size = 8;
  s.get<Label>(QStringLiteral("TWN")).font.size = 7;
  WellRow(s, top, rowHeight, "Lead DD:", "caplblleaddd", "lblleaddd", "", c.right, c.rightCaption, rightValue, 3);
  WellRow(s, top, rowHeight, "Co. Man:", "caplblcompanyman", "lblcompanyman", "", c.right, c.rightCaption, rightValue,
          4);
  daily::LetJobValuesGrow(s);
  // The rig's full name ("... Rig 512 Apex XK 1500 AC") wraps as the other job values do.
  s.get<TextControl>(QStringLiteral("Field2")).growWithText();
}

// Of the twelve rows the first nine are labels, which the report has to fill by name, and the last
// three are bound to fields. The end position is not handed back, so the caller allows for 12 *
// kRunRow below y.
void AddDrillingParameters(Section& s, int x, int y, int captionWidth, int valueWidth) {
  PairRows(s, x, y, captionWidth, valueWidth,
           {{"SO/PU:", "SO"},
            {"", "PU"},
            {"Rot. Wt:", "RAB"},
            {"WOB:", "WOB"},
            {"Torque:", "TORQ"},
            {"SPP:", "lblAnaline"},
            {"Motor RPM:", "MOTORRPM"},
            {"Rotary RPM:", "RPM"},
            {"Flow Rate:", "FLOW"},
            {"Avg Diff:", "txtOTHERSTR1", "OTHERSTR1"},
            {"Stall Pres.:", "txtSTALLPRESSURE", "STALL_PRESSURE"},
            {"Off Bot Pres.:", "txtOFFBOTTOM", "OFFBOTTOM"}});
}

// Uses seven rows below a heading of 260: maker and description, run number, bit type, IADC code
// with TFA, jets, pressure drop and condition. The TFA value gets width - 2520, so the box has to
// be wider than that.
void AddBitRecord(Section& s, int x, int top, int width) {
  // Contents are inset by 40 on both sides, which is where the odd widths below come from. In a
  // box at 0 of width 5000 the description starts at 1540 and is 5000 - 40 - 1540 = 3420 wide,
  // ending at 4960.
  const int values = x + 40;
  const int right = x + width;
  Heading(s, QStringLiteral("lblBit"), QStringLiteral("Bit Record"), x, top, width);
  const int y = top + 260;
  // The bit's maker keeps a space from its description beside it.
  KeepColumnGap(*Value(s, QStringLiteral("Field31"), QStringLiteral("TBLBHAINFO.Manufacturer"), values, y, 1500));
  // The bit's description wraps in the bit box; the bit rows under it move down.
  Value(s, QStringLiteral("Field37"), QStringLiteral("General Description"), values + 1500, y, right - values - 1540)
      ->growWithText();
  PairRows(s, values, y + kRunRow, 900, right - values - 940,
           {{"Run #:", "Field53", "RunNo"}, {"Type Bit:", "Field35", "Type Bit"}});
  Caption(s, QStringLiteral("Label89"), QStringLiteral("IADC#:"), values, y + 3 * kRunRow, 900)->backStyle =
      BackStyle::Opaque;
  Value(s, QStringLiteral("Field36"), QStringLiteral("IADC Code"), values + 900, y + 3 * kRunRow, 1000);
  PairRows(s, values + 1940, y + 3 * kRunRow, 500, right - values - 2480, {{"TFA:", "txtTFA"}});
  Caption(s, QStringLiteral("Label73"), QStringLiteral("JETS:"), values, y + 4 * kRunRow, 900)->backStyle =
      BackStyle::Opaque;
  CodeValue(s, QStringLiteral("lblJets"), values + 900, y + 4 * kRunRow, right - values - 940);
  PairRows(s, values, y + 5 * kRunRow, 900, right - values - 940,
           {{"P Drop:", "bitdrop"}, {"Cond.:", "Field57", "BITCOMMENT"}});
}

// The comment box starts a little over two rows high and grows with its text, so the space below
// it is not fixed.
void AddComments(Section& s, int top, int width) {
  Heading(s, QStringLiteral("lblComment"), QStringLiteral("Comments"), 0, top, width);
  Field* comment =
      Value(s, QStringLiteral("txtComment"), QStringLiteral("Performance Expanation"), 60, top + 260, width - 120);
  comment->font.size = 8;
  comment->height = 2 * kRunRow + 40;
  comment->canGrow = true;
}

// Reaches only the controls already in the section, so it belongs after the layout calls. Lines
// and pictures fail the cast and are passed over.
void WrapTexts(Section& s) {
  for (const auto& c : s.controls())
    if (auto* text = dynamic_cast<TextControl*>(c.get())) text->growWithText();
}

// Sets the widths after the texts are filled, so that the boxes end at the given width whatever
// the filling did to them: a box at 7200 in a layout of 10800 becomes 3600 wide. Both controls
// must exist, as the lookup is used unchecked.
void FillLegalLocationWithin(Report& report, int width) {
  FillLegalLocation(report);
  for (const char* name : {"TWN", "LblLegalLoc"}) {
    Control* box = report.control(QLatin1String(name));
    box->width = width - box->left;
  }
}

namespace {

// The same headings are made for two sections of one report. The suffix keeps their names apart,
// as in "lblDetail" and "lblDetailp", so that a lookup by name stays unambiguous.
void AddToolHeadings(Section& s, int top, int headingHeight, std::initializer_list<ToolColumn> columns, int width,
                     const QString& suffix) {
  Heading(s, QStringLiteral("lblDetail") + suffix, QStringLiteral("BHA Detail"), 0, 30, width);
  for (const ToolColumn& c : columns) {
    Label* heading =
        Caption(s, QLatin1String(c.headingName) + suffix, QString::fromUtf8(c.heading), c.left, top, c.width);
    heading->height = headingHeight;
    heading->alignment = Qt::AlignHCenter;
  }
  s.addLine(QStringLiteral("lineDetail") + suffix, 0, top + headingHeight, width, top + headingHeight);
}

}  // namespace

// The page header, the detail and the detail's height must be in place before this call: the
// header's height is overwritten to match the group header's, and the boxes take their height from
// the detail.
void AddToolList(Report& report, int top, int headingHeight, std::initializer_list<ToolColumn> columns, int width) {
  const int height = top + headingHeight + 30;
  Section& opening =
      report.addGroup(QStringLiteral("GroupHeader1"), QStringLiteral("GroupFooter1"), QString(), height, 0);
  opening.keepTogether = true;
  // On a continued page the page header carries the headings.
  opening.repeatOnPage = false;
  AddToolHeadings(opening, top, headingHeight, columns, width, QString());
  Section* pageHeader = report.pageHeader();
  pageHeader->height = height;
  AddToolHeadings(*pageHeader, top, headingHeight, columns, width, QStringLiteral("p"));
  Section& detail = *report.detail();
  for (const ToolColumn& c : columns) {
    TextControl* box = nullptr;
    if (*c.field) {
      Field* f = Value(detail, QLatin1String(c.name), QLatin1String(c.field), c.left, 0, c.width);
      f->outputFormat = QLatin1String(c.picture);
      f->alignment = Qt::AlignLeft;
      box = f;
    } else {
      box = CodeValue(detail, QLatin1String(c.name), c.left, 0, c.width);
    }
    box->height = detail.height;
    // Everything but the description is centred, including the labels filled in code, whose field
    // name is empty.
    if (QLatin1String(c.field) != QLatin1String("TBLBHAITEMS.Description")) box->alignment = Qt::AlignHCenter;
    // A long serial or connection that fills its column keeps a space from the next one.
    KeepColumnGap(*box);
  }
}

// Meant for the moment a page header is formatted. On the page where the list opens, the current
// row is still 0 and the headings stay hidden; on a page that begins at row 5, or after the last
// row, they show.
void ShowToolHeadingsOnContinuedPages(Report& report) {
  // Before the first row the list has not begun: its opening group header carries them.
  const bool continued = report.currentRow() > 0 || report.eof();
  // This switches whatever stands in the page header, so a control added there for another purpose
  // would vanish from the opening page too.
  for (const auto& c : report.pageHeader()->controls()) c->visible = continued;
}

// The sum belongs to the caller, who sets it to zero before a run and calls this once per row, in
// order. Lengths of 9.40 and 27.10 print as 9.40 and 36.50.
void FillToolRow(Report& report, float& runningLength, const EndCodes& codes) {
  runningLength += float(Val(report.fieldValue(QStringLiteral("TBLBHAITEMS.Length"))));
  report.get<Label>(QStringLiteral("Label19")).text = Format(runningLength, QStringLiteral("0.00"));
  // The codes belong to the drawable items; a row finds its code by its item number.
  const int itemNo = int(report.fieldNumber(QStringLiteral("Item No")));
  report.get<Label>(QStringLiteral("Label21")).text =
      ConnectionWithEnd(report.fieldText(QStringLiteral("TBLBHAITEMS.Top Connection")), codes.topOf(itemNo));
}

void AddRunFooter(Report& report, int width, const QString& title) {
  Section* footer = report.pageFooter();
  Label* page = Caption(*footer, QStringLiteral("Pagenumbr"), QString(), 0, 60, width - 600, false);
  page->alignment = Qt::AlignRight;
  Field* count = Value(*footer, QStringLiteral("Field19"), QString(), width - 560, 60, 560);
  count->special = SpecialField::PageCount;
  count->font.bold = false;
  // The callback runs long after this function has returned, so the title is captured by copy,
  // while the report is held by reference and has to outlive its footer. Assigning another
  // onFormat to the footer later would leave the caption empty.
  footer->onFormat = [&report, title] {
    report.get<Label>(QStringLiteral("Pagenumbr")).text = title + QStringLiteral(" for JOB#: ") +
                                                          session().context.CurrentJobID + QStringLiteral(" - Page ") +
                                                          Str(report.pageNumber()) + QStringLiteral(" of");
  };
}

DrawingArgs RunDrawingArgs(const Report& report, DrawingVariant variant) {
  DrawingArgs args{0.8, 0.93, 0.72, 1, variant};
  const Section* footer = report.pageFooter();
  // The drawing may reach down to 60 above the footer. On paper 15840 high with a bottom margin of
  // 720 and a footer of 300 that is 14760; without a footer its height counts as 0.
  args.bottomEdge = report.paperHeight() - report.pageSettings.bottomMargin - (footer ? footer->height : 0) - 60;
  // The pictures stay clear of the layout on their left.
  const int layoutRight = report.pageSettings.leftMargin + report.effectivePrintWidth();
  // Doubling the gap suits a drawing centred on paperWidth * wper, half of it to each side. With
  // that line at 9000 and the layout ending at 7900 the width is 2 * (9000 - 7900 - 100) = 2000.
  // The lower limit of 200 keeps the width positive when the layout reaches up to the line or past
  // it.
  args.maxWidth = std::max(200, 2 * (int(report.paperWidth() * args.wper) - layoutRight - 100));
  return args;
}

}  // namespace kelvane::bha

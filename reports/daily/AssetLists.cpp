/*
 * Builds two printed tool lists whose layout is fixed in the constructors and whose data source,
 * colours and remaining texts are set in ReportStart. The constructors place controls by name and
 * bind them to fields of a record source that the creator supplies. Handlers attached to the
 * sections then adjust widths and page texts while the report is being formatted. ReportStart and
 * the handlers find controls again by name, so a name changed in a constructor must be changed
 * there too. Both lists share the title, the page footer and the closing totals.
 */
#include "reports/daily/AssetLists.h"

#include "core/format/Format.h"
#include "core/format/Number.h"
#include "core/session/Session.h"
#include "reports/daily/Layout.h"
#include "reports/daily/ReportDayRows.h"

namespace kelvane::daily {

using namespace reports;

namespace {

constexpr int kRow = kLayoutRow;
constexpr int kMargin = 720;
// The printable width of a portrait letter page: 12240 - 2 × 720 = 10800. The column tables below
// are laid out to end at this edge.
constexpr int kWidth = 12240 - 2 * kMargin;

// The title spans the whole printable width. It is named "Label1" in both reports, and ReportStart
// looks it up under that name to colour it; the opaque style lets a background colour show.
Label* Title(Section& s, const QString& text) {
  Label* l = s.addLabel(QStringLiteral("Label1"), text, 0, 0, kWidth, 400);
  l->font.size = 14;
  l->font.bold = true;
  l->alignment = Qt::AlignHCenter;
  l->backStyle = BackStyle::Opaque;
  return l;
}

// "Page n of " with the page count after it.
void AddPageFooter(Report& report, Section& pf) {
  // The label ends at 6000 + 4200 = 10200, exactly where the count field begins. Being
  // right-aligned, its text runs straight into the page count.
  Label* page = Caption(pf, QStringLiteral("lblPage"), QString(), 6000, 60, 4200, false);
  page->alignment = Qt::AlignRight;
  Field* count = Value(pf, QStringLiteral("txtPageCount"), QString(), 10200, 60, 600);
  count->special = SpecialField::PageCount;
  // The page number changes from page to page, so the text is rebuilt each time the footer is
  // formatted: on page 2 it reads "Page 2 of ". The handler keeps a reference to the report and a
  // pointer to the label, so both must exist as long as the section can be formatted.
  pf.onFormat = [&report, page] {
    page->text = QStringLiteral("Page ") + QString::number(report.pageNumber()) + QStringLiteral(" of ");
  };
}

// Makes a bound field in bold that shows a summary of `field` instead of a single record's value.
Field* Total(Section& s, const QString& name, const QString& field, int x, int y, int w, SummaryType type,
             SummaryFunc func, const QString& format) {
  Field* f = Value(s, name, field, x, y, w, format);
  f->font.bold = true;
  f->summaryType = type;
  f->summaryFunc = func;
  // A subtotal needs the group it covers, which is fixed here as "GroupHeader1"; a report that
  // asks for one must have a group of that name. Grand totals leave the group unset.
  if (type == SummaryType::SubTotal) f->summaryGroup = QStringLiteral("GroupHeader1");
  return f;
}

// The footer both lists end with: the number of tools and the total weight of all of them.
void AddTotalsFooter(CommonReport& report, const QString& serialField, int weightCaptionX, int weightX,
                     int weightWidth) {
  // The caller passes the serial number's field name because the two record sources spell it
  // differently: "Serial Number" in the load-out list, "SERIAL #" in the shipping ticket. The
  // weight positions are passed too, so that the total stands under each list's own weight column.
  Section& rf = report.addSection(SectionKind::ReportFooter, QStringLiteral("ReportFooter"), 560);
  Caption(rf, QStringLiteral("capTotalCount"), QStringLiteral("Total Item Count:"), 0, 100, 1700);
  Total(rf, QStringLiteral("txtTotalCount"), serialField, 1700, 100, 800, SummaryType::GrandTotal, SummaryFunc::Count,
        QStringLiteral("#,##0"))
      ->alignment = Qt::AlignLeft;
  // In the load-out list this caption ends at 4500 + 3600 = 8100, where the weight begins. In the
  // shipping ticket it ends at 8600, leaving 900 before the weight at 9500.
  Caption(rf, QStringLiteral("capTotalWeight"), QStringLiteral("TOTAL WEIGHT OF ALL TOOLS:"), weightCaptionX, 100, 3600)
      ->alignment = Qt::AlignRight;
  Field* weight = Total(rf, QStringLiteral("txtTotalWeight"), QStringLiteral("Weight"), weightX, 100, weightWidth,
                        SummaryType::GrandTotal, SummaryFunc::Sum, QStringLiteral("0.00"));
  rf.onFormat = [&report, weight] { report.Widenfield(*weight); };
}

}  // namespace

// ---- load-out list --------------------------------------------------------------------

ActiveReport11::ActiveReport11() : CommonReport(QStringLiteral("ActiveReport11")) {
  pageSettings.leftMargin = pageSettings.rightMargin = kMargin;
  pageSettings.topMargin = pageSettings.bottomMargin = kMargin;

  Section& rh = addSection(SectionKind::ReportHeader, QStringLiteral("ReportHeader"), 2500);
  Title(rh, QStringLiteral("TOOL ASSETS LOADOUT SHEET"));
  // Each row becomes one caption and one bound value on the left side of the header. The caption's
  // control name is "cap" plus the value's name, for example "captxtJobId".
  const struct {
    const char* caption;
    const char* name;
    const char* field;
  } rows[] = {{"Job Number:", "txtJobId", "tbljob.Job ID"},     {"COMPANY:", "txtCompany", "Company"},
              {"LOCATION:", "txtLocation", "TBLJOB.Location"},  {"RIG NAME:", "txtRig", "Rig Name"},
              {"STATE:", "txtState", "State/Province"},         {"COUNTY:", "txtCounty", "County/Parish"},
              {"Well Name:", "txtWell", "UNUSEDSTR2"}};
  // After the loop y stands one row below the last entry, at 500 + 7 × kRow. The signature block
  // is placed from there, so adding a row moves it down while the header height of 2500 stays as
  // given.
  int y = 500;
  for (const auto& r : rows) {
    Caption(rh, QStringLiteral("cap") + QString::fromLatin1(r.name), QString::fromLatin1(r.caption), 0, y, 1200);
    Value(rh, QString::fromLatin1(r.name), QString::fromLatin1(r.field), 1200, y, 4000);
    y += kRow;
  }
  Caption(rh, QStringLiteral("capField"), QStringLiteral("FIELD:"), 5500, 500, 1100);
  Value(rh, QStringLiteral("txtField"), QStringLiteral("Field"), 6600, 500, 3000);
  Caption(rh, QStringLiteral("capLegal"), QStringLiteral("Legal Desc."), 5500, 500 + kRow, 1100);
  // This caption and the one below start empty. ReportStart fills them with the heading and the
  // text of the job's legal location.
  Caption(rh, QStringLiteral("TWN"), QString(), 6600, 500 + kRow, 3000);
  Caption(rh, QStringLiteral("LblLegalLoc"), QString(), 6600, 500 + 2 * kRow, 3000, false);
  const int sign = y + 150;
  Caption(rh, QStringLiteral("capChecked"), QStringLiteral("Checked By:"), 0, sign, 1200);
  rh.addLine(QStringLiteral("lineChecked"), 1200, sign + kRow, kWidth, sign + kRow);
  Caption(rh, QStringLiteral("capDate"), QStringLiteral("DATE:"), 0, sign + 2 * kRow, 1200);
  rh.addLine(QStringLiteral("lineDate"), 1200, sign + 3 * kRow, kWidth, sign + 3 * kRow);
  rh.onFormat = [this] {
    // The signature lines as wide as the title; the field and the legal location to the edge.
    for (const char* l : {"lineChecked", "lineDate"}) {
      Line& line = get<Line>(QString::fromLatin1(l));
      const Label& title = get<Label>(QStringLiteral("Label1"));
      // Moves only the right end: the start and both heights are passed back unchanged. The
      // title's left edge and width are read at formatting time, so the lines follow the title's
      // current size.
      line.setEnds(line.x1, line.y1, title.left + title.width, line.y2);
    }
    Widenfield(get<Field>(QStringLiteral("txtField")));
    Widenlabel(get<Label>(QStringLiteral("TWN")));
  };

  // One call creates both the group header and its footer; the footer is fetched by name further
  // down. The grouping relies on the creator ordering the records by tool group.
  Section& gh = addGroup(QStringLiteral("GroupHeader1"), QStringLiteral("GroupFooter1"), QStringLiteral("Tool Group"),
                         560, 300);
  Field* band = Value(gh, QStringLiteral("txtToolGroup"), QStringLiteral("Tool Group"), 0, 40, kWidth);
  band->font.size = 9;
  band->font.bold = true;
  band->height = 240;
  // One table drives both the headings in the group header and the fields in the detail section,
  // which keeps them aligned. Each column starts where the one before ends: 0 + 1400 = 1400, 1400
  // + 2500 = 3900, and so on to 8100 + 900 = 9000. The box for ticking follows at 9100 and ends at
  // 10800.
  const struct {
    const char* caption;
    const char* name;
    const char* field;
    int x, w;
    const char* format;
  } cols[] = {{"Serial #", "txtSerial", "Serial Number", 0, 1400, nullptr},
              {"Description", "txtDescription", "Description", 1400, 2500, nullptr},
              {"O.D.", "txtOD", "ODFrac", 3900, 800, nullptr},
              {"I.D.", "txtID", "IDFrac", 4700, 800, nullptr},
              {"Top Conn", "txtTop", "Top Connection", 5500, 1300, nullptr},
              {"Bot Conn", "txtBottom", "Bottom Connection", 6800, 1300, nullptr},
              {"Wt.", "txtWeight", "Weight", 8100, 900, "0.00"}};
  for (const auto& c : cols) {
    Label* h = Heading(gh, QStringLiteral("hd") + QString::fromLatin1(c.name), QString::fromLatin1(c.caption), c.x, 320,
                       c.w);
    // A number format marks a numeric column, and its heading is set to the right. Here that is
    // the weight alone.
    if (c.format) h->alignment = Qt::AlignRight;
  }
  Heading(gh, QStringLiteral("hdChecked"), QStringLiteral("Checked"), 9100, 320, 1700);
  gh.onFormat = [this] {
    Widenfield(get<Field>(QStringLiteral("txtToolGroup")));
    Widenlabel(get<Label>(QStringLiteral("hdChecked")));
  };

  Section& d = addSection(SectionKind::Detail, QStringLiteral("Detail"), kRow + 40);
  for (const auto& c : cols)
    Value(d, QString::fromLatin1(c.name), QString::fromLatin1(c.field), c.x, 20, c.w,
          c.format ? QString::fromLatin1(c.format) : QString());
  // An empty rectangle beside each tool, to be ticked by hand. It starts at 0 and is as high as
  // the detail section, so the boxes of successive tools meet and form a column under "Checked".
  Shape* checked = d.add<Shape>(QStringLiteral("shpChecked"), 9100, 0, 1700, kRow + 40);
  checked->lineWeight = 10;
  d.onBeforePrint = [this] { Widenlabel(get<Shape>(QStringLiteral("shpChecked"))); };

  // The lookup result is dereferenced without a test, so this has to come after the addGroup call
  // that creates the footer.
  Section& gf = *section(QStringLiteral("GroupFooter1"));
  Caption(gf, QStringLiteral("capCount"), QStringLiteral("Count:"), 0, 60, 900);
  Total(gf, QStringLiteral("txtCount"), QStringLiteral("Serial Number"), 900, 60, 600, SummaryType::SubTotal,
        SummaryFunc::Count, QStringLiteral("#,##0"))->alignment = Qt::AlignLeft;
  // The caption ends at 5500 + 2600 = 8100, where the group's weight begins. That weight has the
  // same position and width as the weight column, so it stands directly under the figures it adds
  // up.
  Caption(gf, QStringLiteral("capGroupWeight"), QStringLiteral("Total Tool Weight:"), 5500, 60, 2600)->alignment =
      Qt::AlignRight;
  Total(gf, QStringLiteral("txtGroupWeight"), QStringLiteral("Weight"), 8100, 60, 900, SummaryType::SubTotal,
        SummaryFunc::Sum, QStringLiteral("0.00"));

  Section& pf = addSection(SectionKind::PageFooter, QStringLiteral("PageFooter"), 300);
  AddPageFooter(*this, pf);

  AddTotalsFooter(*this, QStringLiteral("Serial Number"), 4500, 8100, 900);
}

void ActiveReport11::ReportStart() {
  dataControl.connect = QStringLiteral("Access");
  dataControl.databaseName = session().context.JobDatabasePath;
  StartOrientation(Orientation::Portrait, false);
  // The legal location is looked up from the job ID in the report's own record, so that field must
  // be readable by the time this runs.
  const LegalLocationCaption legal = JobLegalLocation(JobDatabase(), fieldText(QStringLiteral("tbljob.Job ID")));
  get<Label>(QStringLiteral("TWN")).text = legal.heading;
  get<Label>(QStringLiteral("LblLegalLoc")).text = legal.text;
  ApplySchemeColors(get<Label>(QStringLiteral("Label1")), 0);
  // These names are "hd" plus the names in the constructor's column table; "hdChecked" is added
  // separately because that column is not in the table. Colour index 0 goes to the title and
  // headings, 1 to the group captions and 2 to the closing totals.
  for (const char* h : {"hdtxtSerial", "hdtxtDescription", "hdtxtOD", "hdtxtID", "hdtxtTop", "hdtxtBottom", "hdtxtWeight",
                        "hdChecked"})
    ApplySchemeColors(get<Label>(QString::fromLatin1(h)), 0);
  for (const char* c : {"capCount", "capGroupWeight"}) ApplySchemeColors(get<Label>(QString::fromLatin1(c)), 1);
  for (const char* c : {"capTotalCount", "capTotalWeight"}) ApplySchemeColors(get<Label>(QString::fromLatin1(c)), 2);
  get<Field>(QStringLiteral("txtToolGroup")).foreColor = SchemeColor(1);
}

// ---- shipping ticket ------------------------------------------------------------------

ActiveReport12::ActiveReport12() : CommonReport(QStringLiteral("ActiveReport12")) {
  pageSettings.leftMargin = pageSettings.rightMargin = kMargin;
  pageSettings.topMargin = pageSettings.bottomMargin = kMargin;

  Section& rh = addSection(SectionKind::ReportHeader, QStringLiteral("ReportHeader"), 3000);
  Title(rh, QStringLiteral("Shipping Ticket"));
  Caption(rh, QStringLiteral("capNumber"), QStringLiteral("Shipping #:"), 0, 500, 1000);
  Value(rh, QStringLiteral("txtNumber"), QStringLiteral("tblreturned.RETURN #"), 1000, 500, 2000)->font.size = 9;
  Caption(rh, QStringLiteral("capDate"), QStringLiteral("DATE:"), 5600, 500, 1000);
  Value(rh, QStringLiteral("txtDate"), QStringLiteral("tblreturned.Date Returned"), 6600, 500, 2000)->font.size = 9;

  // The two parties: a name, four address lines and the person.
  const struct {
    int x;
    const char* heading;
    const char* nameField;
    const char* lineFields[4];
    // setPartyCaptions finds the address captions by these names. The texts in `captions` are what
    // prints when it is not called or gets a shorter list.
    const char* labels[4];
    const char* captions[4];
    const char* personCaption;
    const char* personField;
    const char* prefix;
  } sides[] = {{0,
                "From:",
                "ShippedFromName",
                {"ShippedFromAddress1", "ShippedFromCity", "ShippedFromState", "ShippedFromCountry"},
                {"Label14", "Label15", "Label16", "Label17"},
                {"Address", "City", "State:", "Country:"},
                "Sender:",
                "Sender's name:",
                "txtFrom"},
               {5600,
                "Ship to:",
                "Shipped to Name",
                {"Shipped to Address1", "Shipped to City", "Shipped to State", "ShippedtoCountry"},
                {"Label31", "Label32", "Label33", "Label34"},
                {"Address:", "City", "State:", "Country"},
                "Contact:",
                "Contact:",
                "txtTo"}};
  // Builds both parties with the same steps, at x = 0 and x = 5600. The prefix keeps their control
  // names apart: "txtFrom" gives "txtFromName", "txtFrom1" to "txtFrom4" and "txtFromPerson". The
  // name is at y = 850, the address lines follow one row apart, and the person comes at 850 + 5 ×
  // kRow + 60.
  for (const auto& s : sides) {
    const QString prefix = QString::fromLatin1(s.prefix);
    int y = 850;
    Caption(rh, prefix + QStringLiteral("Cap"), QString::fromLatin1(s.heading), s.x, y, 1000);
    Value(rh, prefix + QStringLiteral("Name"), QString::fromLatin1(s.nameField), s.x + 1000, y, 4200)->font.bold = true;
    for (int i = 0; i < 4; ++i) {
      y += kRow;
      Caption(rh, QString::fromLatin1(s.labels[i]), QString::fromLatin1(s.captions[i]), s.x, y, 1000, false);
      Value(rh, prefix + QString::number(i + 1), QString::fromLatin1(s.lineFields[i]), s.x + 1000, y, 4200);
    }
    y += kRow + 60;
    Caption(rh, prefix + QStringLiteral("PersonCap"), QString::fromLatin1(s.personCaption), s.x, y, 1000);
    Value(rh, prefix + QStringLiteral("Person"), QString::fromLatin1(s.personField), s.x + 1000, y, 4200);
  }
  Label* comment = rh.addLabel(QStringLiteral("lblComment"), QStringLiteral("Comment"), 0, 2250, kWidth, 240);
  comment->font.size = 9;
  comment->font.bold = true;
  comment->alignment = Qt::AlignHCenter;
  comment->backStyle = BackStyle::Opaque;
  Field* comments = Value(rh, QStringLiteral("txtComments"), QStringLiteral("Comments"), 0, 2550, kWidth);
  // A long comment makes the field taller. It is the lowest control in the header, so nothing
  // below it can be overprinted.
  comments->canGrow = true;
  comments->font.size = 8;
  rh.onFormat = [this] {
    for (const char* c : {"Label1", "lblComment"}) Widenlabel(get<Label>(QString::fromLatin1(c)));
    // Of the address blocks only the receiver's values are widened. The sender's end at 1000 +
    // 4200 = 5200 and have the receiver's block beginning at 5600 to their right.
    for (const char* f : {"txtDate", "txtComments", "txtToName", "txtTo1", "txtTo2", "txtTo3", "txtTo4", "txtToPerson"})
      Widenfield(get<Field>(QString::fromLatin1(f)));
  };

  // Again one table for headings and fields. The columns adjoin except for a gap of 100 after
  // Length (4700 + 800 = 5500, O.D. at 5600), and the weight ends at 9500 + 1300 = 10800, the
  // right edge.
  const struct {
    const char* caption;
    const char* name;
    const char* field;
    int x, w;
    const char* format;
  } cols[] = {{"Serial #", "txtSerial", "SERIAL #", 0, 1300, nullptr},
              {"Description", "txtDescription", "Description", 1300, 2300, nullptr},
              {"MFG", "txtMfg", "Manufacturer", 3600, 1100, nullptr},
              {"Length", "txtLength", "Length", 4700, 800, "#,##0.00"},
              {"O.D.", "txtOD", "ODFrac", 5600, 700, nullptr},
              {"I.D.", "txtID", "IDFrac", 6300, 700, nullptr},
              {"Top Conn", "txtTop", "Top Connection", 7000, 1250, nullptr},
              {"Bot Conn", "txtBottom", "Bottom Connection", 8250, 1250, nullptr},
              {"Wt.", "txtWeight", "Weight", 9500, 1300, "0.00"}};
  // The headings stand in the page header here, so they repeat at the top of each page; the ticket
  // has no groups. Both sections are created before the loop because it fills them together.
  Section& ph = addSection(SectionKind::PageHeader, QStringLiteral("PageHeader"), 300);
  Section& d = addSection(SectionKind::Detail, QStringLiteral("Detail"), kRow + 40);
  for (const auto& c : cols) {
    Label* h = Heading(ph, QStringLiteral("hd") + QString::fromLatin1(c.name), QString::fromLatin1(c.caption), c.x, 40,
                       c.w);
    if (c.format) h->alignment = Qt::AlignRight;
    Value(d, QString::fromLatin1(c.name), QString::fromLatin1(c.field), c.x, 20, c.w,
          c.format ? QString::fromLatin1(c.format) : QString());
  }
  ph.onFormat = [this] { Widenlabel(get<Label>(QStringLiteral("hdtxtWeight"))); };
  // Decided anew for each record and set both ways, so a cancelled line does not carry over to the
  // next one.
  d.onFormat = [this] {
    // A ticket without lines comes as its head alone: no empty line under the headings.
    detail()->layoutAction = fieldValue(QStringLiteral("SERIAL #")).isValid() ? layout::Default : layout::Cancel;
  };
  d.onBeforePrint = [this] { Widenfield(get<Field>(QStringLiteral("txtWeight"))); };

  Section& pf = addSection(SectionKind::PageFooter, QStringLiteral("PageFooter"), 300);
  AddPageFooter(*this, pf);

  AddTotalsFooter(*this, QStringLiteral("SERIAL #"), 5000, 9500, 1300);
}

void ActiveReport12::ReportStart() {
  dataControl.connect = QStringLiteral("Access");
  dataControl.databaseName = session().context.JobDatabasePath;
  StartOrientation(Orientation::Portrait, false);
  ApplySchemeColors(get<Label>(QStringLiteral("Label1")), 0);
  for (const char* h : {"hdtxtSerial", "hdtxtDescription", "hdtxtLength", "hdtxtOD", "hdtxtID", "hdtxtTop", "hdtxtBottom",
                        "hdtxtWeight"})
    ApplySchemeColors(get<Label>(QString::fromLatin1(h)), 0);
  ApplySchemeColors(get<Label>(QStringLiteral("lblComment")), 1);
  for (const char* c : {"capTotalCount", "capTotalWeight"}) ApplySchemeColors(get<Label>(QString::fromLatin1(c)), 2);
}

// Replaces the captions by position, in the order of the address lines. A list shorter than four
// leaves the remaining captions as they were, and entries beyond the fourth are ignored: a sender
// list of two changes Label14 and Label15 only. The labels exist from construction on, so this can
// be called before the report is run.
void ActiveReport12::setPartyCaptions(const QStringList& sender, const QStringList& receiver) {
  const char* senderLabels[] = {"Label14", "Label15", "Label16", "Label17"};
  const char* receiverLabels[] = {"Label31", "Label32", "Label33", "Label34"};
  for (int i = 0; i < 4; ++i) {
    if (i < sender.size()) get<Label>(QString::fromLatin1(senderLabels[i])).text = sender[i];
    if (i < receiver.size()) get<Label>(QString::fromLatin1(receiverLabels[i])).text = receiver[i];
  }
}

}  // namespace kelvane::daily

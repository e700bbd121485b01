#include "assets/reports/LoadOutListReport.h"

#include "assets/reports/AssetReportLayout.h"
#include "core/session/Session.h"
#include "reports/common/ListPage.h"
#include "reports/daily/ReportDayRows.h"

namespace kelvane::assets {

using namespace reports;
using daily::Caption;
using daily::Heading;
using daily::JobDatabase;
using daily::JobLegalLocation;
using daily::Value;

LoadOutListReport::LoadOutListReport() : CommonReport(QStringLiteral("ActiveReport11")) {
  SetListMargins(*this);

  Section& rh = addSection(SectionKind::ReportHeader, QStringLiteral("ReportHeader"), 2500);
  Title(rh, QStringLiteral("TOOL ASSETS LOADOUT SHEET"));
  const struct {
    const char* caption;
    const char* name;
    const char* field;
  } rows[] = {{"Job Number:", "txtJobId", "tbljob.Job ID"},    {"COMPANY:", "txtCompany", "Company"},
              {"LOCATION:", "txtLocation", "TBLJOB.Location"}, {"RIG NAME:", "txtRig", "Rig Name"},
              {"STATE:", "txtState", "State/Province"},        {"COUNTY:", "txtCounty", "County/Parish"},
              {"Well Name:", "txtWell", "UNUSEDSTR2"}};
  int y = 500;
  for (const auto& r : rows) {
    Caption(rh, QStringLiteral("cap") + QString::fromLatin1(r.name), QString::fromLatin1(r.caption), 0, y, 1200);
    // A company's legal name, a location with its footages, a well's full name: they wrap and
    // the rows below them move down.
    Value(rh, QString::fromLatin1(r.name), QString::fromLatin1(r.field), 1200, y, 4000)->growWithText();
    y += kRow;
  }
  Caption(rh, QStringLiteral("capField"), QStringLiteral("FIELD:"), 5500, 500, 1100);
  Value(rh, QStringLiteral("txtField"), QStringLiteral("Field"), 6600, 500, 3000)->growWithText();
  Caption(rh, QStringLiteral("capLegal"), QStringLiteral("Legal Desc."), 5500, 500 + kRow, 1100);
  Caption(rh, QStringLiteral("TWN"), QString(), 6600, 500 + kRow, 3000);
  Caption(rh, QStringLiteral("LblLegalLoc"), QString(), 6600, 500 + 2 * kRow, 3000, false);
  const int sign = y + 150;
  Caption(rh, QStringLiteral("capChecked"), QStringLiteral("Checked By:"), 0, sign, 1200);
  rh.addLine(QStringLiteral("lineChecked"), 1200, sign + kRow, kListWidth, sign + kRow);
  Caption(rh, QStringLiteral("capDate"), QStringLiteral("DATE:"), 0, sign + 2 * kRow, 1200);
  rh.addLine(QStringLiteral("lineDate"), 1200, sign + 3 * kRow, kListWidth, sign + 3 * kRow);
  rh.onFormat = [this] {
    // The signature lines as wide as the title; the field and the legal location to the edge.
    for (const char* l : {"lineChecked", "lineDate"}) {
      Line& line = get<Line>(QString::fromLatin1(l));
      const Label& title = get<Label>(QStringLiteral("Label1"));
      line.setEnds(line.x1, line.y1, title.left + title.width, line.y2);
    }
    Widenfield(get<Field>(QStringLiteral("txtField")));
    Widenlabel(get<Label>(QStringLiteral("TWN")));
  };

  Section& gh =
      addGroup(QStringLiteral("GroupHeader1"), QStringLiteral("GroupFooter1"), QStringLiteral("Tool Group"), 560, 300);
  Field* band = Value(gh, QStringLiteral("txtToolGroup"), QStringLiteral("Tool Group"), 0, 40, kListWidth);
  band->font.size = 9;
  band->font.bold = true;
  band->height = 240;
  // A serial as makers stamp it (the tool's size, year and batch: 21 characters) and a
  // connection spelled out with both its ends (28 characters) each fit their column on one line;
  // the description and a longer connection wrap. The tick box takes the rest of the row, a
  // little apart from the weight that ends at its column's edge.
  constexpr int xWeight = 8900, wWeight = 900, xChecked = xWeight + wWeight + 100;
  const struct {
    const char* caption;
    const char* name;
    const char* field;
    int x, w;
    const char* format;
  } cols[] = {{"Serial #", "txtSerial", "Serial Number", 0, 1600, nullptr},
              {"Description", "txtDescription", "Description", 1600, 2300, nullptr},
              {"O.D.", "txtOD", "ODFrac", 3900, 600, nullptr},
              {"I.D.", "txtID", "IDFrac", 4500, 600, nullptr},
              {"Top Conn", "txtTop", "Top Connection", 5100, 1900, nullptr},
              {"Bot Conn", "txtBottom", "Bottom Connection", 7000, 1900, nullptr},
              {"Wt.", "txtWeight", "Weight", xWeight, wWeight, "0.00"}};
  for (const auto& c : cols) {
    Label* h =
        Heading(gh, QStringLiteral("hd") + QString::fromLatin1(c.name), QString::fromLatin1(c.caption), c.x, 320, c.w);
    if (c.format) h->alignment = Qt::AlignRight;
  }
  Heading(gh, QStringLiteral("hdChecked"), QStringLiteral("Checked"), xChecked, 320, kListWidth - xChecked);
  gh.onFormat = [this] {
    Widenfield(get<Field>(QStringLiteral("txtToolGroup")));
    Widenlabel(get<Label>(QStringLiteral("hdChecked")));
  };

  Section& d = addSection(SectionKind::Detail, QStringLiteral("Detail"), kRow + 40);
  // A text or figure that fills its column keeps a space from the next one.
  for (const auto& c : cols)
    KeepColumnGap(*Value(d, QString::fromLatin1(c.name), QString::fromLatin1(c.field), c.x, 20, c.w,
                         c.format ? QString::fromLatin1(c.format) : QString()));
  // The whole description and connections (with their thread's taper, say), on as many lines as
  // they take; the tick box is as tall as its row.
  for (const char* name : {"txtDescription", "txtTop", "txtBottom"}) d.get<Field>(QLatin1String(name)).growWithText();
  Shape* checked = d.add<Shape>(QStringLiteral("shpChecked"), xChecked, 0, kListWidth - xChecked, kRow + 40);
  checked->lineWeight = 10;
  checked->reachesSectionEnd = true;
  d.onBeforePrint = [this] { Widenlabel(get<Shape>(QStringLiteral("shpChecked"))); };

  Section& gf = *section(QStringLiteral("GroupFooter1"));
  Caption(gf, QStringLiteral("capCount"), QStringLiteral("Count:"), 0, 60, 900);
  Total(gf, QStringLiteral("txtCount"), QStringLiteral("Serial Number"), 900, 60, 600, SummaryType::SubTotal,
        SummaryFunc::Count, QStringLiteral("#,##0"))
      ->alignment = Qt::AlignLeft;
  Caption(gf, QStringLiteral("capGroupWeight"), QStringLiteral("Total Tool Weight:"), xWeight - 2600, 60, 2600)
      ->alignment = Qt::AlignRight;
  Total(gf, QStringLiteral("txtGroupWeight"), QStringLiteral("Weight"), xWeight, 60, wWeight, SummaryType::SubTotal,
        SummaryFunc::Sum, QStringLiteral("0.00"));

  Section& pf = addSection(SectionKind::PageFooter, QStringLiteral("PageFooter"), 300);
  AddPageFooter(*this, pf);

  AddTotalsFooter(*this, QStringLiteral("Serial Number"), xWeight - 3600, xWeight, wWeight);
  ShowSizes(*this);
}

void LoadOutListReport::ReportStart() {
  SetPageFrame();
  UseJobDatabase(*this);
  StartOrientation(Orientation::Portrait, false);
  const LegalLocationCaption legal = JobLegalLocation(JobDatabase(), fieldText(QStringLiteral("tbljob.Job ID")));
  get<Label>(QStringLiteral("TWN")).text = legal.heading;
  get<Label>(QStringLiteral("LblLegalLoc")).text = legal.text;
  PaintScheme({{0,
                {"Label1", "hdtxtSerial", "hdtxtDescription", "hdtxtOD", "hdtxtID", "hdtxtTop", "hdtxtBottom",
                 "hdtxtWeight", "hdChecked"}},
               {1, {"capCount", "capGroupWeight"}},
               {2, {"capTotalCount", "capTotalWeight"}}});
  get<Field>(QStringLiteral("txtToolGroup")).foreColor = SchemeColor(1);
}

}  // namespace kelvane::assets

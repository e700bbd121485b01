#include "reports/lists/ToolsOnLocationReport.h"

#include "core/session/Session.h"
#include "reports/common/ListPage.h"
#include "reports/lists/ListLayout.h"
#include "ui/report/Logos.h"

namespace kelvane::lists {

using namespace reports;
using daily::Caption;
using daily::CodeValue;
using daily::Value;

ToolsOnLocationReport::ToolsOnLocationReport() : CommonReport(QStringLiteral("ActiveReport4")) {
  SetListMargins(*this);
  Section& rh = addSection(SectionKind::ReportHeader, QStringLiteral("ReportHeader"), 2000);
  const int bottom = AddJobBlock(rh, "County/Parish", "WELL NAME:");
  Band(rh, QStringLiteral("lblTitle"), QStringLiteral("Tools on Location"), std::max(bottom, 1560) + 60, 300)
      ->alignment = Qt::AlignHCenter;
  rh.onFormat = [this] {
    Widenlabel(get<Label>(QStringLiteral("lblTitle")));
    LoadReportLogo(get<Image>(QStringLiteral("Image1")));
  };

  addSection(SectionKind::PageHeader, QStringLiteral("PageHeader"), 0).onFormat = [this] {
    get<Label>(QStringLiteral("PageNumbr")).text = QStringLiteral("TOOL LIST for JOB #:") +
                                                   session().context.CurrentJobID + QStringLiteral(" -Page: ") +
                                                   QString::number(pageNumber()) + QStringLiteral(" of ");
  };

  // Columns: serial, description, manufacturer, OD and ID, length, top and bottom connection.
  // A serial as makers stamp it (the tool's size, year and batch: 21 characters) and a
  // connection spelled out with both its ends (28 characters) each fit their column on one
  // line; the description, the maker and a longer connection wrap.
  constexpr int xSerial = 0, xDesc = 1700, xMfg = 3700, xOD = 4900, xID = 5500, xLength = 6100, xTop = 7000;
  Section& gh =
      addGroup(QStringLiteral("GroupHeader1"), QStringLiteral("GroupFooter1"), QStringLiteral("Tool Group"), 820, 320);
  Field* group = gh.addField(QStringLiteral("txtToolGroup"), QStringLiteral("Tool Group"), 0, 60, kListWidth, 260);
  group->font.size = 10;
  group->font.bold = true;
  group->backStyle = BackStyle::Opaque;
  Caption(gh, QStringLiteral("lblDimensions"), QStringLiteral("DIMENSIONS"), xOD, 380, xLength - xOD)->alignment =
      Qt::AlignHCenter;
  Caption(gh, QStringLiteral("lblConnections"), QStringLiteral("Connections"), xTop, 380, kListWidth - xTop)
      ->alignment = Qt::AlignHCenter;
  const struct {
    const char* cap;
    const char* name;
    int x;
    int w;
  } headings[] = {{"Serial Number", "lblSerial", xSerial, xDesc - xSerial},
                  {"Description", "lblDescription", xDesc, xMfg - xDesc},
                  {"MFG", "lblMfg", xMfg, xOD - xMfg},
                  {"OD", "lblOD", xOD, xID - xOD},
                  {"ID", "lblID", xID, xLength - xID},
                  {"LENGTH", "lblLength", xLength, xTop - xLength},
                  {"TOP ", "lblTop", xTop, (kListWidth - xTop) / 2},
                  {"BOTTOM", "lblBottom", xTop + (kListWidth - xTop) / 2, (kListWidth - xTop) / 2}};
  for (const auto& h : headings) Caption(gh, Text(h.name), Text(h.cap), h.x, 600, h.w);
  for (const char* name : {"lblOD", "lblID", "lblLength", "lblTop", "lblBottom"})
    gh.get<Label>(Text(name)).alignment = Qt::AlignHCenter;
  gh.onFormat = [this] {
    Section& g = *section(QStringLiteral("GroupHeader1"));
    Widenfield(g.get<Field>(QStringLiteral("txtToolGroup")));
    // The connections heading spans to the right edge; top and bottom share it.
    Label& connections = g.get<Label>(QStringLiteral("lblConnections"));
    connections.width = PrintWidthRemaining(connections);
    ShareConnections(g.get<Label>(QStringLiteral("lblTop")), g.get<Label>(QStringLiteral("lblBottom")),
                     connections.left);
  };

  Section& d = addSection(SectionKind::Detail, QStringLiteral("Detail"), kRow);
  // A long serial keeps a space from the description beside it.
  KeepColumnGap(*Value(d, QStringLiteral("txtSerial"), QStringLiteral("Serial Number"), xSerial, 0, xDesc - xSerial));
  // A long description wraps and its row grows.
  Value(d, QStringLiteral("txtDescription"), QStringLiteral("Description"), xDesc, 0, xMfg - xDesc - 60)
      ->growWithText();
  Value(d, QStringLiteral("txtMfg"), QStringLiteral("Manufacturer"), xMfg, 0, xOD - xMfg - 60)->growWithText();
  Value(d, QStringLiteral("txtOD"), QStringLiteral("ODFrac"), xOD, 0, xID - xOD)->alignment = Qt::AlignHCenter;
  Value(d, QStringLiteral("txtID"), QStringLiteral("IDFrac"), xID, 0, xLength - xID)->alignment = Qt::AlignHCenter;
  // The length ends a space short of the top connection: a connection that fills its column
  // would otherwise read as the length's last digits ("9.143 1/2 IF Box").
  Value(d, QStringLiteral("txtLength"), QStringLiteral("Length"), xLength, 0, xTop - xLength - kColumnGap,
        QStringLiteral("#,##0.00"));
  Value(d, QStringLiteral("txtTop"), QStringLiteral("Top Connection"), xTop, 0, (kListWidth - xTop) / 2)->alignment =
      Qt::AlignHCenter;
  Value(d, QStringLiteral("txtBottom"), QStringLiteral("Bottom Connection"), xTop + (kListWidth - xTop) / 2, 0,
        (kListWidth - xTop) / 2)
      ->alignment = Qt::AlignHCenter;
  // A connection with its thread's taper, say, wraps and its row grows.
  for (const char* name : {"txtTop", "txtBottom"}) d.get<Field>(QLatin1String(name)).growWithText();
  d.onFormat = [this] {
    Section& s = *detail();
    Field& top = s.get<Field>(QStringLiteral("txtTop"));
    Field& bottom = s.get<Field>(QStringLiteral("txtBottom"));
    ShareConnections(top, bottom, xTop);
    // Each keeps a space from its neighbours.
    KeepColumnGap(top);
    KeepColumnGap(bottom);
  };

  Section& gf = *gh.partner();
  Caption(gf, QStringLiteral("lblToolCount"), QStringLiteral("TOOL COUNT"), xTop, 60, (kListWidth - xTop) / 2)
      ->alignment = Qt::AlignHCenter;
  GroupSum(gf, QStringLiteral("txtToolCount"), QStringLiteral("Serial Number"), QStringLiteral("GroupHeader1"),
           xTop + (kListWidth - xTop) / 2, 60, (kListWidth - xTop) / 2, SummaryFunc::Count)
      ->alignment = Qt::AlignHCenter;
  gf.addLine(QStringLiteral("lineGroup"), xTop, 20, kListWidth, 20);
  gf.onFormat = [this] {
    // Under the connection columns as the detail placed them.
    const Field& top = get<Field>(QStringLiteral("txtTop"));
    const Field& bottom = get<Field>(QStringLiteral("txtBottom"));
    Label& caption = get<Label>(QStringLiteral("lblToolCount"));
    Field& count = get<Field>(QStringLiteral("txtToolCount"));
    caption.left = top.left;
    caption.width = top.width;
    count.left = bottom.left;
    count.width = bottom.width;
  };

  PageFooter(*this, "TOOL LIST REPORT");
  ShowSizes(*this);
}

void ToolsOnLocationReport::ShareConnections(TextControl& top, TextControl& bottom, int left) const {
  top.left = left;
  top.width = bottom.width = PrintWidthRemaining(top) / 2;
  bottom.left = top.left + top.width;
}

void ToolsOnLocationReport::ReportStart() {
  SetPageFrame();
  UseJobDatabase(*this);
  StartOrientation(Orientation::Portrait, true);
  PaintScheme({{0, {"lblTitle"}}, {1, {"txtToolGroup"}}});
}

}  // namespace kelvane::lists

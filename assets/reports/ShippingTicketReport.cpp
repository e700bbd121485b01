#include "assets/reports/ShippingTicketReport.h"

#include "assets/reports/AssetReportLayout.h"
#include "core/session/Session.h"
#include "reports/common/ListPage.h"

namespace kelvane::assets {

using namespace reports;
using daily::Caption;
using daily::Heading;
using daily::Value;

ShippingTicketReport::ShippingTicketReport() : CommonReport(QStringLiteral("ActiveReport12")) {
  SetListMargins(*this);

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
  for (const auto& s : sides) {
    const QString prefix = QString::fromLatin1(s.prefix);
    int y = 850;
    Caption(rh, prefix + QStringLiteral("Cap"), QString::fromLatin1(s.heading), s.x, y, 1000);
    // A party's name and address lines may be long (a job's company, well and location): they
    // wrap and the lines below them move down.
    Field* name = Value(rh, prefix + QStringLiteral("Name"), QString::fromLatin1(s.nameField), s.x + 1000, y, 4200);
    name->font.bold = true;
    name->growWithText();
    for (int i = 0; i < 4; ++i) {
      y += kRow;
      Caption(rh, QString::fromLatin1(s.labels[i]), QString::fromLatin1(s.captions[i]), s.x, y, 1000, false);
      Value(rh, prefix + QString::number(i + 1), QString::fromLatin1(s.lineFields[i]), s.x + 1000, y, 4200)
          ->growWithText();
    }
    y += kRow + 60;
    Caption(rh, prefix + QStringLiteral("PersonCap"), QString::fromLatin1(s.personCaption), s.x, y, 1000);
    Value(rh, prefix + QStringLiteral("Person"), QString::fromLatin1(s.personField), s.x + 1000, y, 4200)
        ->growWithText();
  }
  Label* comment = rh.addLabel(QStringLiteral("lblComment"), QStringLiteral("Comment"), 0, 2250, kListWidth, 240);
  comment->font.size = 9;
  comment->font.bold = true;
  comment->alignment = Qt::AlignHCenter;
  comment->backStyle = BackStyle::Opaque;
  Field* comments = Value(rh, QStringLiteral("txtComments"), QStringLiteral("Comments"), 0, 2550, kListWidth);
  comments->canGrow = true;
  comments->font.size = 8;
  rh.onFormat = [this] {
    for (const char* c : {"Label1", "lblComment"}) Widenlabel(get<Label>(QString::fromLatin1(c)));
    for (const char* f : {"txtDate", "txtComments", "txtToName", "txtTo1", "txtTo2", "txtTo3", "txtTo4", "txtToPerson"})
      Widenfield(get<Field>(QString::fromLatin1(f)));
  };

  // A serial as makers stamp it (the tool's size, year and batch: 21 characters), a length of
  // five figures and a connection spelled out with both its ends (28 characters) each fit their
  // column on one line; the description, the maker and a longer connection wrap. The length, set
  // to the right, stands a little apart from the diameter after it; the weight takes the rest of
  // the row.
  constexpr int xWeight = 9940;
  const struct {
    const char* caption;
    const char* name;
    const char* field;
    int x, w;
    const char* format;
  } cols[] = {{"Serial #", "txtSerial", "SERIAL #", 0, 1600, nullptr},
              {"Description", "txtDescription", "Description", 1600, 1600, nullptr},
              {"MFG", "txtMfg", "Manufacturer", 3200, 1000, nullptr},
              {"Length", "txtLength", "Length", 4200, 760, "#,##0.00"},
              {"O.D.", "txtOD", "ODFrac", 5060, 540, nullptr},
              {"I.D.", "txtID", "IDFrac", 5600, 540, nullptr},
              {"Top Conn", "txtTop", "Top Connection", 6140, 1900, nullptr},
              {"Bot Conn", "txtBottom", "Bottom Connection", 8040, 1900, nullptr},
              {"Wt.", "txtWeight", "Weight", xWeight, kListWidth - xWeight, "0.00"}};
  Section& ph = addSection(SectionKind::PageHeader, QStringLiteral("PageHeader"), 300);
  Section& d = addSection(SectionKind::Detail, QStringLiteral("Detail"), kRow + 40);
  for (const auto& c : cols) {
    Label* h =
        Heading(ph, QStringLiteral("hd") + QString::fromLatin1(c.name), QString::fromLatin1(c.caption), c.x, 40, c.w);
    if (c.format) h->alignment = Qt::AlignRight;
    // A text or figure that fills its column keeps a space from the next one.
    KeepColumnGap(*Value(d, QString::fromLatin1(c.name), QString::fromLatin1(c.field), c.x, 20, c.w,
                         c.format ? QString::fromLatin1(c.format) : QString()));
  }
  // The whole description, maker and connections, on as many lines as they take.
  for (const char* name : {"txtDescription", "txtMfg", "txtTop", "txtBottom"})
    d.get<Field>(QLatin1String(name)).growWithText();
  ph.onFormat = [this] { Widenlabel(get<Label>(QStringLiteral("hdtxtWeight"))); };
  d.onFormat = [this] {
    // A ticket without lines comes as its head alone: no empty line under the headings.
    detail()->layoutAction = fieldValue(QStringLiteral("SERIAL #")).isValid() ? layout::Default : layout::Cancel;
  };
  d.onBeforePrint = [this] { Widenfield(get<Field>(QStringLiteral("txtWeight"))); };

  Section& pf = addSection(SectionKind::PageFooter, QStringLiteral("PageFooter"), 300);
  AddPageFooter(*this, pf);

  AddTotalsFooter(*this, QStringLiteral("SERIAL #"), xWeight - 3600, xWeight, kListWidth - xWeight);
  ShowSizes(*this);
}

void ShippingTicketReport::ReportStart() {
  SetPageFrame();
  UseJobDatabase(*this);
  StartOrientation(Orientation::Portrait, false);
  PaintScheme({{0,
                {"Label1", "hdtxtSerial", "hdtxtDescription", "hdtxtLength", "hdtxtOD", "hdtxtID", "hdtxtTop",
                 "hdtxtBottom", "hdtxtWeight"}},
               {1, {"lblComment"}},
               {2, {"capTotalCount", "capTotalWeight"}}});
}

void ShippingTicketReport::setPartyCaptions(const QStringList& sender, const QStringList& receiver) {
  const char* senderLabels[] = {"Label14", "Label15", "Label16", "Label17"};
  const char* receiverLabels[] = {"Label31", "Label32", "Label33", "Label34"};
  for (int i = 0; i < 4; ++i) {
    if (i < sender.size()) get<Label>(QString::fromLatin1(senderLabels[i])).text = sender[i];
    if (i < receiver.size()) get<Label>(QString::fromLatin1(receiverLabels[i])).text = receiver[i];
  }
}

}  // namespace kelvane::assets

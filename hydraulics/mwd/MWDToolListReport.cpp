/*
 * Lays out and prints a shaded tool list under the job header, in one of two shapes chosen by a
 * constructor flag. The constructor does nearly all the work: it builds the sections, places a
 * caption and a bound field for each column, and hangs format callbacks on the sections. While
 * printing, those callbacks read the current row to title the group band and to shade the details.
 * The row shading depends on a counter that runs on through the whole list.
 */
#include "hydraulics/mwd/MWDToolListReport.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include "core/data/Field.h"
#include "core/db/Database.h"
#include "core/format/Drilling.h"
#include "core/format/Format.h"
#include "core/format/Number.h"
#include "core/session/Session.h"
#include "hydraulics/mwd/MWDRun.h"
#include "platform/Dialogs.h"
#include "reports/common/HeaderValues.h"
#include "reports/common/TranslateReport.h"
#include "reports/daily/DailyReportLayout2.h"
#include "ui/report/CustomPreviewWindow.h"
#include "ui/report/Logos.h"
#include "ui/report/ReportViewer.h"

namespace kelvane::mwd {

using namespace reports;
using namespace sheet;
using units::Quantity;

MWDToolListReport::MWDToolListReport(const QString& name, const QString& title, bool inventory)
    : MWDReport(name), inventory_(inventory) {
  Section& rh = addSection(SectionKind::ReportHeader, QStringLiteral("ReportHeader"), 100);
  // The 100 is only a starting height; the section takes the one addJobHeader returns.
  rh.height = addJobHeader(rh, title);
  Section& ph = addSection(SectionKind::PageHeader, QStringLiteral("PageHeader"), kRow + 80);
  struct Col {
    const char* caption;
    const char* field;
    int x, w;
  };
  // Positions and widths tile the page without gaps, and both lists end at the same edge: 9600 +
  // 1200 and 2800 + 8000 are both 10800. Widening a column means moving the ones after it.
  const std::vector<Col> cols =
      inventory
          ? std::vector<Col>{{"Amp Hrs or ID", "IDFrac", 0, 1200},   {"Serial Number", "Serial Number", 1200, 1600},
                             {"Comment", "Description", 2800, 3700}, {"GRP", "Tool Group", 6500, 900},
                             {"Tool Type", "Tool Type", 7400, 2200}, {"OD", "ODFrac", 9600, 1200}}
          : std::vector<Col>{{"Amp Hrs", "IDFrac", 0, 1200},
                             {"Serial Number", "Serial Number", 1200, 1600},
                             {"Comment", "Description", 2800, 8000}};
  if (inventory) {
    Section& g = addGroup(QStringLiteral("GroupHeader1"), QStringLiteral("GroupFooter1"), QStringLiteral("Tool Type"),
                          kRow + 80, 0);
    Label* band = Heading(g, QStringLiteral("lblGroup"), QString(), 0, 40, kWidth);
    band->alignment = Qt::AlignLeft;
    g.onFormat = [this, band] {
      band->backColor = QColor(0xE0, 0xE0, 0xE0);
      if (fieldText(QStringLiteral("Tool Group")).compare(QStringLiteral("MWD"), Qt::CaseInsensitive) == 0) {
        band->text = QStringLiteral("MWD String Components");
        band->backColor = QColor(0, 0xFF, 0);
      } else {
        band->text = PluralOf(fieldText(QStringLiteral("Tool Type")));
      }
    };
  }
  Section& d = addSection(SectionKind::Detail, QStringLiteral("Detail"), kRow);
  int c = 0;
  // Caption and field get the same index, and the format callback below finds the fields again by
  // these names (txtCol0, txtCol1 and so on).
  for (const Col& col : cols) {
    Text(ph, QStringLiteral("hdCol%1").arg(c), QString::fromLatin1(col.caption), col.x, 40, col.w, true);
    Field* f = Bound(d, QStringLiteral("txtCol%1").arg(c), QString::fromLatin1(col.field), col.x, 0, col.w - 60);
    // A long description wraps and its row grows, shaded as one; a row is never split between
    // two pages.
    if (qstrcmp(col.field, "Description") == 0) f->growWithText();
    // A tool's O.D. is a size (its I.D. column holds a battery's amp-hours too).
    if (qstrcmp(col.field, "ODFrac") == 0) ShowSize(*this, *f);
    f->reachesSectionEnd = true;
    ++c;
  }
  d.keepTogether = true;
  // The column count is captured by value because cols is gone once the constructor returns. Rows
  // alternate from white (count 0) to yellow (count 1), and a new group does not restart the
  // count.
  d.onFormat = [this, n = static_cast<int>(cols.size())] {
    const QColor back = (toggle_++ % 2 == 0) ? QColor(Qt::white) : kLightYellow;
    for (int i = 0; i < n; ++i) {
      Field& f = get<Field>(QStringLiteral("txtCol%1").arg(i));
      f.backStyle = BackStyle::Opaque;
      f.backColor = back;
    }
  };
  addPageFooter(QStringLiteral("Torvish II MWD"));
}

void MWDToolListReport::ReportStart() { startCommon(); }

QString MWDToolListReport::pageCaption() const {
  return QStringLiteral("Battery List for JOB#: ") + session().context.CurrentJobID + QStringLiteral(" - Page ") +
         Str(pageNumber()) + QStringLiteral(" of ");
}

}  // namespace kelvane::mwd

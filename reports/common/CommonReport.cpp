#include "reports/common/CommonReport.h"

#include <algorithm>

#include "core/session/Session.h"
#include "ui/window/Colors.h"

namespace kelvane::reports {

void CommonReport::SaveOrientation() { session().SavedOrientation = qint16(PrinterOrientation()); }

void CommonReport::RestoreOrientation() {
  setOrientation(session().SavedOrientation == 2 ? Orientation::Landscape : Orientation::Portrait);
}

void CommonReport::StartOrientation(Orientation wanted, bool saveFirst) {
  if (saveFirst) SaveOrientation();
  setOrientation(wanted);
}

void CommonReport::SetPageFrame() {
  pageBorder.enabled = true;
  pageBorder.width = 30;
  // Text laid at the margins (columns at the left edge, headings at the top) keeps a clear
  // gap to the line.
  pageBorder.gap = 60;
  pageBorder.color = Qt::black;
  pageBorder.style = Qt::SolidLine;
}

QColor CommonReport::SchemeColor(int index) {
  const auto& colors = session().SchemeColors;
  if (index < 0 || index >= int(colors.size())) return Qt::white;
  return BasicColor(colors[index]);
}

void CommonReport::ApplySchemeColors(Control& control, int pair) {
  control.backColor = SchemeColor(2 * pair);
  control.foreColor = SchemeColor(2 * pair + 1);
}

void CommonReport::ApplySchemeBackground(Control& control) { control.backColor = SchemeColor(8); }

void CommonReport::PaintScheme(std::initializer_list<SchemeBand> bands,
                               std::initializer_list<const char*> backgrounds) const {
  for (const SchemeBand& band : bands)
    for (const char* name : band.controls) ApplySchemeColors(get<Control>(QLatin1String(name)), band.pair);
  for (const char* name : backgrounds) ApplySchemeBackground(get<Control>(QLatin1String(name)));
}

int CommonReport::RightEdgeWidth(const Control& control, int extra) const {
  return std::max(0, paperWidth() - control.left - 2 * pageSettings.leftMargin + extra);
}

int CommonReport::PrintWidthRemaining(const Control& control, int extra) const {
  return std::max(0, effectivePrintWidth() - control.left + extra);
}

}  // namespace kelvane::reports

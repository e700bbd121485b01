#include "reports/bha/RunLayout.h"

#include "core/format/Format.h"
#include "core/format/Number.h"
#include "core/session/Session.h"

#include <algorithm>

namespace kelvane::bha {

using namespace reports;

int PairRows(Section& s, int x, int y, int captionWidth, int valueWidth, std::initializer_list<RunPair> rows) {
  for (const RunPair& p : rows) {
    const QString name = QString::fromLatin1(p.name);
    if (*p.caption) Caption(s, QStringLiteral("cap") + name, QString::fromUtf8(p.caption), x, y, captionWidth);
    if (*p.field)
      Value(s, name, QString::fromLatin1(p.field), x + captionWidth, y, valueWidth)->outputFormat =
          QString::fromLatin1(p.picture);
    else
      CodeValue(s, name, x + captionWidth, y, valueWidth);
    y += kRunRow;
  }
  return y;
}

namespace {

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

void AddToolList(Report& report, int top, int headingHeight, std::initializer_list<ToolColumn> columns, int width) {
  const int height = top + headingHeight + 30;
  Section& opening = report.addGroup(QStringLiteral("GroupHeader1"), QStringLiteral("GroupFooter1"), QString(), height, 0);
  opening.keepTogether = true;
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
    if (QLatin1String(c.field) != QLatin1String("TBLBHAITEMS.Description")) box->alignment = Qt::AlignHCenter;
  }
}

void ShowToolHeadingsOnContinuedPages(Report& report) {
  // Before the first row the list has not begun: its opening group header carries them.
  const bool continued = report.currentRow() > 0 || report.eof();
  for (const auto& c : report.pageHeader()->controls()) c->visible = continued;
}

void FillToolRow(Report& report, float& runningLength, const EndCodes& codes) {
  runningLength += float(Val(report.fieldValue(QStringLiteral("TBLBHAITEMS.Length"))));
  report.get<Label>(QStringLiteral("Label19")).text = Format(runningLength, QStringLiteral("0.00"));
  // The codes belong to the drawable items; a row finds its code by its item number.
  const int itemNo = int(report.fieldNumber(QStringLiteral("Item No")));
  report.get<Label>(QStringLiteral("Label21")).text =
      report.fieldText(QStringLiteral("TBLBHAITEMS.Top Connection")) + codes.topOf(itemNo);
}

void AddRunFooter(Report& report, int width, const QString& title) {
  Section* footer = report.pageFooter();
  Label* page = Caption(*footer, QStringLiteral("Pagenumbr"), QString(), 0, 60, width - 600, false);
  page->alignment = Qt::AlignRight;
  Field* count = Value(*footer, QStringLiteral("Field19"), QString(), width - 560, 60, 560);
  count->special = SpecialField::PageCount;
  count->font.bold = false;
  footer->onFormat = [&report, title] {
    report.get<Label>(QStringLiteral("Pagenumbr")).text = title + QStringLiteral(" for JOB#: ") +
                                                          session().context.CurrentJobID + QStringLiteral(" - Page ") +
                                                          Str(report.pageNumber()) + QStringLiteral(" of");
  };
}

DrawingArgs RunDrawingArgs(const Report& report, DrawingVariant variant) {
  DrawingArgs args{0.8, 0.93, 0.72, 1, variant};
  const Section* footer = report.pageFooter();
  args.bottomEdge = report.paperHeight() - report.pageSettings.bottomMargin - (footer ? footer->height : 0) - 60;
  // The pictures stay clear of the layout on their left.
  const int layoutRight = report.pageSettings.leftMargin + report.effectivePrintWidth();
  args.maxWidth = std::max(200, 2 * (int(report.paperWidth() * args.wper) - layoutRight - 100));
  return args;
}

}  // namespace kelvane::bha

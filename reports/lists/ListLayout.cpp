#include "reports/lists/ListLayout.h"

#include "reports/common/ListPage.h"

namespace kelvane::lists {

using namespace reports;
using daily::Caption;
using daily::CodeValue;
using daily::Value;

// A band across the page (group names, titles), painted at report start.
Label* Band(Section& s, const QString& name, const QString& text, int y, int height) {
  Label* l = s.addLabel(name, text, 0, y, kListWidth, height);
  l->font.size = 10;
  l->font.bold = true;
  l->backStyle = BackStyle::Opaque;
  return l;
}

// The job block of the list headers, bound to the job record's columns; returns its bottom.
int AddJobBlock(Section& s, const char* countyField, const char* wellCaption) {
  Image* logo = s.add<Image>(QStringLiteral("Image1"), 0, 60, 2160, 1440);
  logo->sizeMode = SizeMode::Zoom;
  const struct {
    const char* cap;
    const char* name;
    const char* field;
  } rows[] = {{"JOB NO.:", "txtJobId", "Job ID"},       {"COMPANY:", "txtCompany", "Company"},
              {"LOCATION:", "txtLocation", "Location"}, {"RIG NAME:", "txtRig", "Rig Name"},
              {"STATE:", "txtState", "State/Province"}, {"COUNTY:", "txtCounty", countyField},
              {wellCaption, "txtWell", "UNUSEDSTR2"}};
  int y = 60;
  for (const auto& r : rows) {
    Caption(s, QStringLiteral("cap") + Text(r.name), Text(r.cap), 2300, y, 1100);
    // A long value (a company's full name, a location with its footages) wraps; the rows below
    // move down.
    Value(s, Text(r.name), Text(r.field), 3400, y, 3000)->growWithText();
    y += kRow;
  }
  return y;
}

// A summary field of a group footer: count or sum of `field` over the group.
Field* GroupSum(Section& s, const QString& name, const QString& field, const QString& group, int x, int y, int w,
                SummaryFunc func) {
  Field* f =
      Value(s, name, field, x, y, w, func == SummaryFunc::Count ? QStringLiteral("#,##0") : QStringLiteral("#,##0.00"));
  f->summaryType = SummaryType::SubTotal;
  f->summaryFunc = func;
  f->summaryGroup = group;
  f->font.bold = true;
  return f;
}

void PageFooter(Report& r, const char* name) {
  Section& pf = r.addSection(SectionKind::PageFooter, QStringLiteral("PageFooter"), 300);
  pf.addLine(QStringLiteral("lineFooter"), 0, 20, kListWidth, 20);
  Caption(pf, QStringLiteral("lblFooterName"), Text(name), 0, 60, 3000)->font.italic = true;
  CodeValue(pf, QStringLiteral("PageNumbr"), 3000, 60, kListWidth - 3700)->alignment = Qt::AlignRight;
  Field* count = pf.addField(QStringLiteral("Totnum"), QString(), kListWidth - 700, 60, 700, kRow);
  count->font.size = 7;
  count->special = SpecialField::PageCount;
}

}  // namespace kelvane::lists

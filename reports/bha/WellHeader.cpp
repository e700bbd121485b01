/*
 * Builds the well information block of a BHA report and fills its legal location. AddWellHeader
 * places the logo, the title, two columns of captions with bound values, the BHA type and the BHA
 * number, at positions taken from the caller's layout. Two labels, TWN and LblLegalLoc, are left
 * empty there; FillLegalLocation finds them by name later and writes them from the report's
 * current field values, so it must run on a report that has this block's labels.
 */
#include "reports/bha/WellHeader.h"

#include <algorithm>
#include <cmath>

#include "reports/common/CommonReport.h"
#include "reports/common/HeaderValues.h"
#include "ui/report/engine/Fonts.h"
#include "ui/report/engine/Report.h"

namespace kelvane::bha {

using namespace reports;

namespace {

// Height of a row and the step between rows; the fixed tops 450, 720 and 990 in the second column
// follow it and must change with it.
constexpr int kRow = 270;
constexpr int kLabelLeft = 2970;

Label* AddCaption(Section& s, const QString& name, const QString& caption, int left, int top, int width) {
  Label* label = s.addLabel(name, caption, left, top, width, kRow);
  label->font.bold = true;
  return label;
}

// A value kept on one line, for short contents; longer ones go through AddGrowingValue.
Field* AddValue(Section& s, const QString& name, const QString& dataField, int left, int top, int width) {
  Field* field = s.addField(name, dataField, left, top, width, kRow);
  field->wordWrap = false;
  return field;
}

// A well value that may be long (a company's full name, a location with its footages).
Field* AddGrowingValue(Section& s, const QString& name, const QString& dataField, int left, int top, int width) {
  Field* field = AddValue(s, name, dataField, left, top, width);
  field->growWithText();
  return field;
}

}  // namespace

void AddWellHeader(Section& s, const WellHeaderLayout& l) {
  s.add<Image>(QStringLiteral("Image2"), l.logoLeft, l.logoTop, l.logoWidth, 2250);

  Label* title =
      s.addLabel(QStringLiteral("lblWell"), QStringLiteral("Well Information"), kLabelLeft, 0, l.titleWidth, 450);
  title->font.size = 14;
  title->font.bold = true;
  title->alignment = Qt::AlignHCenter;
  title->backStyle = BackStyle::Opaque;

  // Leaves 60 units free before the second column's captions: with values from 4400 and captions
  // at 7500 the width is 3040.
  const int firstWidth = l.secondLabelLeft - l.fieldLeft - 60;
  const struct {
    const char* label;
    QString caption;
    const char* field;
    const char* data;
  } first[] = {
      {"Label22", QStringLiteral("JOB NO.:"), "Field1", "Job ID"},
      {"Label4", QStringLiteral("COMPANY:"), "txtCompany", "Company"},
      {"Label5", QStringLiteral("LOCATION:"), "txtLocation", "TBLJOB.Location"},
      {"Label6", QStringLiteral("RIG NAME:"), "Field2", "Rig Name"},
      {"Label7", QStringLiteral("STATE:"), "Field3", "State/Province"},
      {"Label8", QStringLiteral("COUNTY:"), "Field4", "County/Parish"},
      {nullptr, l.wellNameCaption, "Field40", "UNUSEDSTR2"},
  };
  // The rows start right below the 450-high title, and the seven of them end at 450 + 7 * 270 =
  // 2340.
  int top = 450;
  for (const auto& row : first) {
    // The last row has no fixed label name: a null there means that the layout supplies the name,
    // as it does the caption.
    const QString labelName = row.label ? QString::fromLatin1(row.label) : l.wellNameLabel;
    AddCaption(s, labelName, row.caption, kLabelLeft, top, l.fieldLeft - kLabelLeft);
    AddGrowingValue(s, QString::fromLatin1(row.field), QString::fromLatin1(row.data), l.fieldLeft, top, firstWidth);
    top += kRow;
  }

  // The values keep a gap after the widest caption of their column.
  Label* legal = AddCaption(s, QStringLiteral("Label185"), QStringLiteral("Legal Desc."), l.secondLabelLeft, 720, 0);
  // The caption is created with no width and measured afterwards, once it is bold, because bold
  // text is wider. The layout's position holds unless the text needs more: with the caption at
  // 7500 and a text width of 1012.3, the values start at 7500 + 1013 + 90 = 8603 even if the
  // layout asks for 8500.
  const int valueLeft = std::max(l.secondFieldLeft,
                                 l.secondLabelLeft + int(std::ceil(metrics::TextWidth(legal->font, legal->text))) + 90);
  const int labelWidth = valueLeft - l.secondLabelLeft;
  legal->width = labelWidth;
  AddCaption(s, QStringLiteral("Label9"), QStringLiteral("FIELD:"), l.secondLabelLeft, 450, labelWidth);
  AddGrowingValue(s, QStringLiteral("txtField"), QStringLiteral("Field"), valueLeft, 450, 2000);
  // The legal location's heading names its parts; plain, so it reads apart from "Legal Desc.".
  s.addLabel(QStringLiteral("TWN"), QString(), valueLeft, 720, 2000, kRow)->wordWrap = false;
  s.addLabel(QStringLiteral("LblLegalLoc"), QString(), valueLeft, 990, 2000, kRow)->wordWrap = false;

  AddCaption(s, QStringLiteral("Label91"), l.bhaTypeCaption, l.typeLabelLeft, l.typeTop,
             l.typeFieldLeft - l.typeLabelLeft);
  AddValue(s, QStringLiteral("Field38"), QStringLiteral("BHA TYPE"), l.typeFieldLeft, l.typeTop, 2000);

  // Caption and number are set in 12 points, so both get a height of 360 at the end in place of
  // the normal row height.
  Label* bhaLabel = AddCaption(s, QStringLiteral("Label90"), QStringLiteral("BHA #"), l.bhaLabelLeft, 45,
                               l.bhaFieldLeft - l.bhaLabelLeft);
  bhaLabel->font.size = 12;
  Field* bha = AddValue(s, QStringLiteral("Field39"), QStringLiteral("TBLBHAINFO.BHA #"), l.bhaFieldLeft, 45, 900);
  bha->font.size = 12;
  bha->font.bold = true;
  bhaLabel->height = bha->height = 360;
}

void FillLegalLocation(Report& report) {
  // The cast is to a reference, so a report that is not a CommonReport raises std::bad_cast here.
  auto& common = dynamic_cast<CommonReport&>(report);
  Label& heading = report.get<Label>(QStringLiteral("TWN"));
  Label& text = report.get<Label>(QStringLiteral("LblLegalLoc"));
  // Both labels are widened while still without their new text, so the widening can't depend on
  // how long the location turns out to be.
  common.Widenlabel(heading);
  common.Widenlabel(text);
  const LegalLocationCaption legal =
      LegalLocationOf([&report](const QString& field) { return report.fieldValue(field); });
  heading.text = legal.heading;
  text.text = legal.text;
}

}  // namespace kelvane::bha

#pragma once
// What the five reports of the MWD run sheet share: the page, the job block at the head of
// each, the page footer, and the small builders of their labels and fields.

#include <QColor>
#include <QSqlDatabase>
#include <QVariantMap>

#include "reports/common/CommonReport.h"

namespace kelvane::mwd {

using reports::CommonReport;
using reports::Field;
using reports::Label;
using reports::Section;
using reports::SummaryFunc;

namespace sheet {

constexpr int kMargin = 720;
constexpr int kWidth = 12240 - 2 * kMargin;
constexpr int kRow = 210;
inline const QColor kLightYellow(0xFF, 0xFF, 0xC0);

// One row of a query as field name (lower case) to value; empty when the read finds none or
// fails.
QVariantMap ReadRow(const QSqlDatabase& db, const QString& sql, const QVariantList& values);
QVariantMap Lower(const QVariantMap& map);
QString T(const QVariantMap& row, const char* field);
QString N(const QVariantMap& row, const char* field);
QSqlDatabase JobDb();
Label* Text(Section& s, const QString& name, const QString& text, int x, int y, int w, bool bold = false, int size = 7);
Label* Heading(Section& s, const QString& name, const QString& text, int x, int y, int w);
Field* Bound(Section& s, const QString& name, const QString& field, int x, int y, int w, const QString& format = {});
Field* SumField(Section& s, const QString& name, const QString& field, int x, int y, int w, const QString& group,
                SummaryFunc func = SummaryFunc::Sum);

}  // namespace sheet

// The base of the five: margins, the job header block and the page footer with its captions.
class MWDReport : public CommonReport {
 public:
  explicit MWDReport(const QString& name);

 protected:
  // Caption and value side by side; the value label is named `name`.
  Label* pair(Section& s, const QString& name, const QString& caption, int x, int y, int capW, int valW);
  void set(const QString& name, const QString& text);

  // Title, logo and the job block; returns the height used.
  int addJobHeader(Section& s, const QString& title);

  void fillJobHeader();

  void addPageFooter(const QString& footerCaption);
  virtual QString pageCaption() const = 0;

  void startCommon();

  QVariantMap job_;
};

}  // namespace kelvane::mwd

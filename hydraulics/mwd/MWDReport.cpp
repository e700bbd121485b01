#include "hydraulics/mwd/MWDReport.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <cmath>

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
#include "ui/report/engine/Fonts.h"

namespace kelvane::mwd {

using namespace reports;

namespace sheet {

QVariantMap ReadRow(const QSqlDatabase& db, const QString& sql, const QVariantList& values) {
  QVariantMap row;
  try {
    QSqlQuery q = db::Exec(db, sql, values);
    if (!q.next()) return row;
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i) row.insert(rec.fieldName(i).toLower(), rec.value(i));
  } catch (const db::DbError&) {
    // A read that fails leaves its boxes empty.
  }
  return row;
}

QVariantMap Lower(const QVariantMap& map) {
  QVariantMap out;
  for (auto it = map.begin(); it != map.end(); ++it) out.insert(it.key().toLower(), it.value());
  return out;
}

// A text field: empty when null.
QString T(const QVariantMap& row, const char* field) {
  const QVariant v = row.value(QString::fromLatin1(field).toLower());
  if (!v.isValid() || v.isNull()) return {};
  if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) return PrintedValue(v.toDouble());
  return v.toString();
}
// A numeric field: 0 when null.
QString N(const QVariantMap& row, const char* field) {
  return PrintedValue(Val(row.value(QString::fromLatin1(field).toLower())));
}

QSqlDatabase JobDb() { return db::Open(session().context.JobDatabasePath); }

Label* Text(Section& s, const QString& name, const QString& text, int x, int y, int w, bool bold, int size) {
  Label* l = s.addLabel(name, text, x, y, w, kRow);
  l->font.size = size;
  l->font.bold = bold;
  l->wordWrap = false;
  return l;
}

Label* Heading(Section& s, const QString& name, const QString& text, int x, int y, int w) {
  Label* l = Text(s, name, text, x, y, w, true, 8);
  l->alignment = Qt::AlignHCenter;
  l->backStyle = BackStyle::Opaque;
  l->height = kRow + 20;
  return l;
}

Field* Bound(Section& s, const QString& name, const QString& field, int x, int y, int w, const QString& format) {
  Field* f = s.addField(name, field, x, y, w, kRow);
  f->font.size = 7;
  f->outputFormat = format;
  f->wordWrap = false;
  if (!format.isEmpty()) f->alignment = Qt::AlignRight;
  return f;
}

Field* SumField(Section& s, const QString& name, const QString& field, int x, int y, int w, const QString& group,
                SummaryFunc func) {
  Field* f =
      Bound(s, name, field, x, y, w, func == SummaryFunc::Count ? QStringLiteral("#,##0") : QStringLiteral("#,##0.00"));
  f->font.bold = true;
  f->summaryType = SummaryType::SubTotal;
  f->summaryFunc = func;
  f->summaryGroup = group;
  return f;
}

}  // namespace sheet

using namespace sheet;

MWDReport::MWDReport(const QString& name) : CommonReport(name) {
  pageSettings.leftMargin = pageSettings.rightMargin = kMargin;
  pageSettings.topMargin = pageSettings.bottomMargin = kMargin;
  printWidth = kWidth;
}

// Caption and value side by side; the value label is named `name`.
Label* MWDReport::pair(Section& s, const QString& name, const QString& caption, int x, int y, int capW, int valW) {
  Text(s, QStringLiteral("cap") + name, caption, x, y, capW, true);
  return Text(s, name, QString(), x + capW, y, valW);
}

void MWDReport::set(const QString& name, const QString& text) {
  if (Label* l = find<Label>(name)) l->text = text;
}

// Title, logo and the job block; returns the height used.
int MWDReport::addJobHeader(Section& s, const QString& title) {
  Image* logo = s.add<Image>(QStringLiteral("imgLogo"), 0, 0, 1800, 700);
  logo->sizeMode = SizeMode::Zoom;
  Label* t = Text(s, QStringLiteral("lblTitle"), title, 1900, 150, kWidth - 3800, true, 14);
  t->alignment = Qt::AlignHCenter;
  t->height = 400;
  const struct {
    const char* name;
    const char* caption;
  } items[] = {{"txtJob", "JOB NO.:"},    {"txtCompany", "COMPANY:"},   {"txtLocation", "LOCATION:"},
               {"txtRig", "RIG NAME:"},   {"txtState", "STATE:"},       {"txtCounty", "COUNTY:"},
               {"txtField", "FIELD:"},    {"txtTownship", "TOWNSHIP:"}, {"txtRange", "Range/Section"},
               {"txtWell", "WELL NAME:"}, {"txtApi", "API JOB #"},      {"txtWorkOrder", "WORK ORDER#"}};
  int i = 0;
  for (const auto& it : items) {
    const int col = i % 3, row = i / 3;
    // A long value (a company's full name, a location with its footages) wraps; the rows
    // below move down.
    // The captions' column holds the widest of them ("WORK ORDER#") with a space before its
    // value.
    pair(s, QString::fromLatin1(it.name), QString::fromLatin1(it.caption), col * 3600, 800 + row * kRow, 1200, 2350)
        ->growWithText();
    // The block reads across as well as down: an empty box over the row's three columns joins
    // their pairs into one row that is as tall as its tallest value, so every column's next
    // row starts below it and the captions of a row stay on one line.
    if (col == 0) Text(s, QStringLiteral("rowJob%1").arg(row), QString(), 0, 800 + row * kRow, kWidth);
    ++i;
  }
  return 800 + 4 * kRow + 80;
}

void MWDReport::fillJobHeader() {
  const QVariantMap job =
      ReadRow(JobDb(), QStringLiteral("SELECT * FROM [TBLJOB] WHERE [Job ID] = ?"), {session().context.CurrentJobID});
  set(QStringLiteral("txtJob"), T(job, "Job ID"));
  set(QStringLiteral("txtCompany"), T(job, "Company"));
  set(QStringLiteral("txtLocation"), T(job, "Location"));
  set(QStringLiteral("txtRig"), T(job, "Rig Name"));
  set(QStringLiteral("txtState"), T(job, "State/Province"));
  set(QStringLiteral("txtCounty"), T(job, "County/Parish"));
  set(QStringLiteral("txtField"), T(job, "Field"));
  set(QStringLiteral("txtTownship"), T(job, "Township"));
  set(QStringLiteral("txtRange"), T(job, "Range") + QLatin1Char('/') + T(job, "Section"));
  set(QStringLiteral("txtWell"), T(job, "Unusedstr2"));
  set(QStringLiteral("txtApi"), T(job, "API JOB #"));
  set(QStringLiteral("txtWorkOrder"), T(job, "Workorder"));
  job_ = job;
}

void MWDReport::addPageFooter(const QString& footerCaption) {
  Section& pf = addSection(SectionKind::PageFooter, QStringLiteral("PageFooter"), 300);
  Label* footer = Text(pf, QStringLiteral("lblFooter"), footerCaption, 0, 60, 4500, true);
  Label* page = Text(pf, QStringLiteral("lblPage"), QString(), 4500, 60, 5600, true);
  page->alignment = Qt::AlignRight;
  Field* count = pf.addField(QStringLiteral("txtPageCount"), QString(), 10100, 60, 700, kRow);
  count->special = SpecialField::PageCount;
  count->font.size = 7;
  count->font.bold = true;
  pf.onFormat = [this, page, footer] {
    page->text = pageCaption();
    // The page caption ends at the page count and prints whole: a long job id takes the room
    // left of it up to the footer caption's text, then a smaller type.
    const int left =
        std::min(4500, footer->left + int(std::ceil(metrics::TextWidth(footer->font, footer->text))) + 240);
    page->setGeometry(left, page->top, 10100 - left, page->height);
    FitOnOneLine(*page);
  };
}

void MWDReport::startCommon() {
  SetPageFrame();
  SaveOrientation();
  setOrientation(Orientation::Portrait);
  UseJobDatabase(*this);
  fillJobHeader();
  if (Image* logo = find<Image>(QStringLiteral("imgLogo"))) LoadReportLogo(*logo);
}

}  // namespace kelvane::mwd

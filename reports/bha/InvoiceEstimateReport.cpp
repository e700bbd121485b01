/*
 * Prints a job's cost lines as an estimate: lines alike in item, description and price are merged
 * into one row, and the totals are kept per page. ReportStart reads the job's texts and all rows
 * up front, and FetchData then hands the rows out one at a time. As each row is printed, its
 * amount is added to its page's entry in pageCents_ and to runningCents_, which the page footer
 * prints. The first page also carries a form with a box per page; those amounts are known only at
 * the end, so ReportEnd writes them into the finished page. Sums are kept in whole cents.
 */
#include "reports/bha/InvoiceEstimateReport.h"

#include <QSqlQuery>
#include <map>
#include <tuple>

#include "core/db/Database.h"
#include "core/format/FieldValue.h"
#include "core/format/Format.h"
#include "core/format/Number.h"
#include "core/session/Session.h"
#include "reports/bha/RunLayout.h"
#include "reports/common/HeaderValues.h"
#include "ui/report/Logos.h"

namespace kelvane::bha {

using namespace reports;

namespace {

constexpr int kW = InvoiceEstimateReport::kLayoutWidth;
constexpr int kFirstFooter = 4530;
// Also the top of the first page's form, the 540 of "form" in the constructor. PageStart hides
// what stands at or below this height on later pages, so the two numbers must change together.
constexpr int kOtherFooter = 540;
constexpr int kRow = 220;

// The job's cost lines in the order of the summary rows.
const QString kCostLines = QStringLiteral(
    "SELECT [ITEM IDENTIFIER], [IDENTIFIER DESCRIPTION], [CHARGE TO APPLY], [Date], [UNITS], [MAXIMUM CHARGE], "
    "[Minimum Charge], [CHARGE METHOD] FROM TblJobCost WHERE [Job id] = ? "
    "ORDER BY [ITEM IDENTIFIER], [IDENTIFIER DESCRIPTION], [CHARGE TO APPLY]");

// A text of a row's key as the page shows it: missing and empty print alike, and the database
// compares text without regard to case.
QString KeyText(const QVariant& v) { return v.isNull() ? QString() : v.toString().toCaseFolded(); }

// Takes whole cents and converts them to an amount just for printing, so 145055 comes out as
// $1,450.55.
QString Money(qint64 cents, const QString& picture = QStringLiteral("$#,##0.00")) {
  return Format(AmountOfCents(cents), picture);
}

Label* Boxed(Section& s, const QString& name, const QString& text, int x, int y, int w, int h) {
  Label* l = CodeValue(s, name, x, y, w);
  l->text = text;
  l->height = h;
  return l;
}

}  // namespace

// Builds every section and control once. The handlers and ReportEnd find the controls again by
// name, so a name changed here must change there too.
InvoiceEstimateReport::InvoiceEstimateReport() : CommonReport(QStringLiteral("ActiveReport13")) {
  pageSettings.leftMargin = pageSettings.rightMargin = 720;
  pageSettings.topMargin = pageSettings.bottomMargin = 720;
  printWidth = kW;

  addSection(SectionKind::ReportHeader, QStringLiteral("ReportHeader"), 0);
  Section& ph = addSection(SectionKind::PageHeader, QStringLiteral("PageHeader"), 2620);
  ph.add<Image>(QStringLiteral("Image2"), 60, 30, 2600, 900)->sizeMode = SizeMode::Zoom;
  Label* address = CodeValue(ph, QStringLiteral("DDaddr"), 60, 950, 2840);
  address->height = 4 * 180;
  const struct {
    const char* caption;
    const char* name;
  } middle[] = {{"COMPANY:", "lblcompany"},    {"WELL NAME:", "lblWellname"},    {"API NUMBER:", "Label222"},
                {"FIELD:", "txtField"},        {"LOCATION:", "lbllocation"},     {"RIG:", "lblrig"},
                {"Customer No.", "lblCustno"}, {"Contract No.", "lblcontractno"}},
    right[] = {{"WORKORDER:", "lblwo"}, {"JOB NO.:", "lblJobno"}, {"AFE:", "lblafe"}, {"DATE:", "lbldate"}};
  int y = 0;
  for (const auto& m : middle) {
    // The left column runs from 3050 through a caption of 1150 and a value of 3050 to 7250, which
    // leaves 100 before the right column at 7350.
    PairRows(ph, 3050, y, 1150, 3050, {{m.caption, m.name}});
    y += kRunRow;
  }
  y = 0;
  for (const auto& r : right) {
    PairRows(ph, 7350, y, 1100, kW - 8450, {{r.caption, r.name}});
    y += kRunRow;
  }
  // A long name (a company's full name, a location with its footages) wraps in its box; the
  // rows under it in its column move down, and the column headings with them.
  for (const auto& m : middle) ph.get<TextControl>(QLatin1String(m.name)).growWithText();
  for (const auto& r : right) ph.get<TextControl>(QLatin1String(r.name)).growWithText();
  Label* terms = Caption(ph, QStringLiteral("Label30"),
                         QStringLiteral("This agreement is subject ot the terms and conditions attached whereof "
                                        "including those limiting warranties."),
                         7350, 900, kW - 7350, false);
  terms->height = 3 * 180;
  terms->font.size = 6;
  ph.addLine(QStringLiteral("LineSignature"), 7350, 1650, kW, 1650);
  Caption(ph, QStringLiteral("Label31"), QStringLiteral("Customer Signature"), 7350, 1670, kW - 7350, false);
  // One table drives both the headings and the detail boxes, so they stay aligned. Each left is
  // the previous left plus its width (60 + 740 = 800, 800 + 1200 = 2000), and the last column ends
  // at kW - 60; widening one means moving all those after it. The field names must match those
  // FetchData sets.
  const struct {
    const char* caption;
    const char* name;
    const char* field;
    const char* picture;
    int left, width;
    int align;
  } columns[] = {{"ACCT CODE:", "Label100", "", "", 60, 740, Qt::AlignLeft},
                 {"ITEM", "Label101", "ITEM IDENTIFIER", "", 800, 1200, Qt::AlignLeft},
                 {"CUST CODE", "Label102", "", "", 2000, 800, Qt::AlignLeft},
                 {"Service or Description", "Label103", "IDENTIFIER DESCRIPTION", "", 2800, 3150, Qt::AlignLeft},
                 {"Date In", "Label104", "mindate", "mm/dd/yy", 5950, 800, Qt::AlignHCenter},
                 {"Date Out", "Label105", "maxdate", "mm/dd/yy", 6750, 800, Qt::AlignHCenter},
                 {"Price", "Label106", "CHARGE TO APPLY", "$#,##0.00", 7550, 1150, Qt::AlignRight},
                 {"QTY", "Label107", "QTY", "#,##0.00", 8700, 800, Qt::AlignRight},
                 {"TOTAL", "Label108", "PRICE", "$#,##0.00", 9500, kW - 9560, Qt::AlignRight}};
  Section& d = addSection(SectionKind::Detail, QStringLiteral("Detail"), kRow);
  // A row is never split: its amount belongs to the page it is printed on.
  d.keepTogether = true;
  for (const auto& c : columns) {
    Label* heading = Caption(ph, QLatin1String(c.name), QLatin1String(c.caption), c.left, 2250, c.width);
    heading->alignment = c.align;
    heading->backStyle = BackStyle::Opaque;
    heading->backColor = QColor(0xE0, 0xE0, 0xE0);
    heading->height = 300;
    // A column with an empty field name gets a plain box instead of a bound one. The cast gives
    // both branches the common base type that the conditional operator needs.
    TextControl* box =
        *c.field
            ? static_cast<TextControl*>(Value(d, QStringLiteral("txt") + QLatin1String(c.name), QLatin1String(c.field),
                                              c.left, 20, c.width, QLatin1String(c.picture)))
            : CodeValue(d, QStringLiteral("txt") + QLatin1String(c.name), c.left, 20, c.width);
    box->alignment = c.align;
    box->wordWrap = true;
  }
  // The whole description, on as many lines as it takes.
  d.get<TextControl>(QStringLiteral("txtLabel103")).growWithText();
  ph.addLine(QStringLiteral("LineColumns"), 60, 2560, kW - 60, 2560);
  ph.onFormat = [this] { PageHeader_Format(); };
  // The row's amount in cents, on the page it was placed on.
  d.onAfterPrint = [this] {
    // PRICE still holds the row just printed, and Cents brings it back to a whole number before it
    // is added. Page numbers start at 1 and the list at 0. If the first row to be counted falls on
    // page 2, the list grows to two entries and page 1 keeps 0.
    const qint64 cents = Cents(Val(fieldValue(QStringLiteral("PRICE"))));
    if (pageCents_.size() < pageNumber()) pageCents_.resize(pageNumber());
    pageCents_[pageNumber() - 1] += cents;
    runningCents_ += cents;
  };

  Section& pf = addSection(SectionKind::PageFooter, QStringLiteral("PageFooter"), kFirstFooter);
  pf.addLine(QStringLiteral("LineTotals"), 60, 10, kW - 60, 10);
  // The page text ends a space short of the page count, so that the count stands beside its
  // "of", apart from it however the text wraps.
  Caption(pf, QStringLiteral("Pagenumbr"), QString(), 60, 40, 5480, false)->alignment = Qt::AlignRight;
  Field* count = Value(pf, QStringLiteral("Field19"), QString(), 5600, 40, 600);
  // The engine fills in the page count, which is not known while the first pages are being
  // formatted.
  count->special = SpecialField::PageCount;
  PairRows(pf, 7550, 40, 1950, kW - 9560, {{"Page Total:", "txtPageTotal"}});
  PairRows(pf, 7550, 40 + kRunRow, 1950, kW - 9560, {{"Sub Total:", "txtSubTotal"}});
  pf.get<Label>(QStringLiteral("txtPageTotal")).alignment = Qt::AlignRight;
  pf.get<Label>(QStringLiteral("txtSubTotal")).alignment = Qt::AlignRight;
  // The first page's form below the totals.
  const int form = 540;
  Label* notice = Caption(pf, QStringLiteral("Label40"), QStringLiteral("THIS IS NOT AN INVOICE, FIELD ESTIMATE ONLY"),
                          60, form, 7300);
  notice->font.size = 9;
  notice->height = 240;
  Caption(pf, QStringLiteral("Label41"), QStringLiteral("NOTE: TRUCKING,REPAIRS AND ANY THIRD PARTY CHARGES TO FOLLOW"),
          60, form + 260, 7300, false);
  // Two columns of four: pages 1 to 4 stand at x 7450, and page 5 starts again at the top at 7450
  // + 1675 = 9125. An amount box ends at 7450 + 600 + 1000 = 9050, just before the second column.
  for (int k = 1; k <= 8; ++k) {
    const int x = 7450 + ((k - 1) / 4) * 1675;
    const int rowY = form + ((k - 1) % 4) * kRunRow;
    Caption(pf, QStringLiteral("capPage%1").arg(k), QStringLiteral("Page%1").arg(k), x, rowY, 600);
    CodeValue(pf, QStringLiteral("TXTPAGE%1").arg(k), x + 600, rowY, 1000)->alignment = Qt::AlignRight;
  }
  PairRows(pf, 7550, form + 4 * kRunRow + 60, 1950, kW - 9560,
           {{"State Tax:", "txtStateTax"}, {"Local Tax:", "txtLocalTax"}, {"Total Invoice :", "txtTotalInvoice"}});
  // The three boxes on the left end together with the stamp box on the right: the last starts 1700
  // down and is 620 high, which makes the stamp's 2320.
  const int boxes = form + 8 * kRunRow;
  const int half = kW / 2;
  Shape* billing = pf.add<Shape>(QStringLiteral("Shape1"), 60, boxes, half - 120, 1000);
  billing->lineWeight = 15;
  Boxed(pf, QStringLiteral("lblbilling"), QString(), 120, boxes + 40, half - 240, 920);
  Shape* field = pf.add<Shape>(QStringLiteral("Shape2"), 60, boxes + 1040, half - 120, 620);
  field->lineWeight = 15;
  Caption(pf, QStringLiteral("Label42"), QStringLiteral("Field Representative:"), 120, boxes + 1080, half - 240);
  Shape* manager = pf.add<Shape>(QStringLiteral("Shape3"), 60, boxes + 1700, half - 120, 620);
  manager->lineWeight = 15;
  Caption(pf, QStringLiteral("Label43"), QStringLiteral("District Manager:"), 120, boxes + 1740, half - 240);
  Shape* stamp = pf.add<Shape>(QStringLiteral("Shape4"), half, boxes, kW - half - 60, 2320);
  stamp->lineWeight = 15;
  stamp->lineStyle = Qt::DashLine;
  Label* stampCaption =
      Caption(pf, QStringLiteral("Label44"), QStringLiteral("If stamped, please place stamp in this area"), half + 60,
              boxes + 1060, kW - half - 120, false);
  stampCaption->alignment = Qt::AlignHCenter;
  // PageStart sets the footer's height for each page, and growing text must not change it.
  pf.canGrow = false;
  pf.onFormat = [this] { PageFooter_Format(); };
  addSection(SectionKind::ReportFooter, QStringLiteral("ReportFooter"), 0);
}

void InvoiceEstimateReport::ReportStart() {
  const SessionContext& c = session().context;
  StartOrientation(Orientation::Portrait, true);
  SetPageFrame();
  // Totals and the row position are cleared here, so that running the same report object again
  // does not add to the previous run's amounts.
  pageCents_.clear();
  runningCents_ = 0;
  UseJobDatabase(*this);
  unbound = true;
  rows_.clear();
  next_ = 0;

  job_ = JobTexts();
  // Today's date stands until the job's days have been read, and remains if a read fails before
  // that.
  job_.dates = Format(QDate::currentDate(), QStringLiteral("MMM dd yyyy"));
  // The reads go from the job's texts to the rows to the dates. An error ends them at that point
  // without stopping the report: what was read before it is kept, and rows_ stays empty if its own
  // read failed.
  try {
    const QSqlDatabase db = db::Open(c.JobDatabasePath);
    QSqlQuery job = db::Exec(db, QStringLiteral("SELECT * FROM [tblJOB] WHERE [Job ID] = ?"), {c.CurrentJobID});
    if (job.next()) {
      auto text = [&](const char* field) { return GetFieldValue(job, QLatin1String(field)).toString(); };
      // The texts are assigned by position, so their order must follow the members of JobTexts.
      // The list is built in full before the assignment, which is why job_.dates can carry its own
      // old value over.
      job_ = {text("FIELD"),     text("UNUSEDSTR2"), text("DDaddr"),     text("OilAddr"),
              text("API JOB #"), text("WORKORDER"),  text("SECTION"),    text("RIG NAME"),
              text("LOCATION"),  text("COMPANY"),    text("CONTRACTNO"), job_.dates};
    }
    rows_ = SummaryRows(db, c.CurrentJobID);
    // The period printed is that of the job's days, not of its cost lines; those have their own
    // dates in each row.
    QSqlQuery days = db::Exec(
        db, QStringLiteral("SELECT MIN([Date]), MAX([Date]) FROM [tbljobdate] WHERE [Job ID] = ?"), {c.CurrentJobID});
    if (days.next())
      job_.dates = Format(days.value(0), QStringLiteral("MMM dd yyyy")) + QStringLiteral(" to ") +
                   Format(days.value(1), QStringLiteral("MMM dd yyyy"));
  } catch (const db::DbError&) {
  }
}

// Rows keep the order in which their keys first appear. Two lines with the same item, description
// and price, with 2 and 3 units on different days, give one row with quantity 5, the earlier and
// later day, and the sum of both charges.
QVector<InvoiceEstimateReport::SummaryRow> InvoiceEstimateReport::SummaryRows(const QSqlDatabase& db,
                                                                              const QString& jobId) {
  QVector<SummaryRow> rows;
  // Each row by what it prints: the item, the description and the price to the cent. A price
  // stored with float noise (1450.5500000001 beside 1450.55) is the same price, and a text
  // missing on one line and empty on another the same text, never a row of its own, wherever
  // the query's order puts their lines.
  std::map<std::tuple<QString, QString, qint64>, qsizetype> rowOf;
  QSqlQuery q = db::Exec(db, kCostLines, {jobId});
  // Made once before the loop, it reads the line q currently stands on. LineChargeCents gets its
  // columns through it, so the query must go on selecting those the loop does not read itself.
  const FieldReader line = FieldsOf(q);
  while (q.next()) {
    const QVariant item = q.value(0), description = q.value(1), charge = q.value(2), date = q.value(3);
    // The map holds positions, not pointers, because rows may move in memory as it grows.
    // rows.size() is taken before the push, so for a new key it is the index the new row is about
    // to get; for a known key nothing is inserted and the existing index comes back.
    const auto [at, added] = rowOf.try_emplace({KeyText(item), KeyText(description), Cents(Val(charge))}, rows.size());
    if (added) rows.push_back({item, description, charge, date, date, 0, 0});
    SummaryRow& row = rows[at->second];
    // A missing price and a price of 0 share the key of 0 cents, so the row takes the first price
    // actually stored.
    if (row.charge.isNull()) row.charge = charge;
    if (!date.isNull()) {
      // Dates are compared as text, which follows the calendar only as long as they are stored
      // year first. Lines without a date leave both ends as they are.
      if (row.first.isNull() || date.toString() < row.first.toString()) row.first = date;
      if (row.last.isNull() || date.toString() > row.last.toString()) row.last = date;
    }
    // Units are summed for the QTY column alone. The row's total is the sum of its lines' own
    // charges, not quantity times price, so the two may differ.
    row.quantity += Val(q.value(4));
    // The amount the cost detail shows for the line and the daily reports sum.
    row.cents += LineChargeCents(line);
  }
  return rows;
}

// Returning false ends the detail rows, at once if the job has none.
bool InvoiceEstimateReport::FetchData() {
  if (next_ >= rows_.size()) return false;
  const SummaryRow& row = rows_[next_++];
  setFieldValue(QStringLiteral("ITEM IDENTIFIER"), row.item);
  setFieldValue(QStringLiteral("IDENTIFIER DESCRIPTION"), row.description);
  setFieldValue(QStringLiteral("CHARGE TO APPLY"), row.charge);
  setFieldValue(QStringLiteral("mindate"), row.first);
  setFieldValue(QStringLiteral("maxdate"), row.last);
  setFieldValue(QStringLiteral("QTY"), row.quantity);
  setFieldValue(QStringLiteral("PRICE"), AmountOfCents(row.cents));
  return true;
}

void InvoiceEstimateReport::PageStart() {
  // The first page carries the form; the others the totals and the page text alone.
  Section* footer = pageFooter();
  footer->height = pageNumber() == 1 ? kFirstFooter : kOtherFooter;
  // Visibility is set both ways on every page because all pages share the same controls: what page
  // 2 hides must show again on the first page of a later run.
  for (const auto& control : footer->controls()) control->visible = pageNumber() == 1 || control->top < kOtherFooter;
}

void InvoiceEstimateReport::PageHeader_Format() {
  auto label = [this](const char* name) -> Label& { return get<Label>(QLatin1String(name)); };
  LoadReportLogo(get<Image>(QStringLiteral("Image2")));
  label("txtField").text = job_.field;
  label("lblcompany").text = job_.company;
  label("lbllocation").text = job_.location;
  label("lblrig").text = job_.rig;
  label("lblWellname").text = job_.wellName;
  label("lblcontractno").text = job_.contract;
  // The AFE row prints the text read from the job's SECTION column.
  label("lblafe").text = job_.section;
  label("lblwo").text = job_.workOrder;
  label("lbldate").text = job_.dates;
  label("lblJobno").text = session().context.CurrentJobID;
  label("DDaddr").text = job_.ddAddress;
  // This label stands in the page footer's form, although it is filled here with the rest of the
  // job's texts.
  label("lblbilling").text = QStringLiteral("BILLING ADDRESS:\n") + job_.oilAddress;
  label("Label222").text = job_.apiNumber;
}

void InvoiceEstimateReport::PageFooter_Format() {
  const int page = pageNumber();
  get<Label>(QStringLiteral("Pagenumbr")).text = QStringLiteral("Invoice Estimate Summary for JOB#: ") +
                                                 session().context.CurrentJobID + QStringLiteral(" - Page ") +
                                                 Str(page) + QStringLiteral(" of ");
  // A long job id takes a smaller type: the caption prints whole up to its page count.
  FitOnOneLine(get<Label>(QStringLiteral("Pagenumbr")));
  // A page on which no row was printed may have no entry yet, and counts as 0. The sub total runs
  // up to and including this page: with $100.00 on page 1 and $250.00 on page 2, page 2 shows
  // $350.00.
  const qint64 cents = page <= pageCents_.size() ? pageCents_[page - 1] : 0;
  get<Label>(QStringLiteral("txtPageTotal")).text = Money(cents);
  get<Label>(QStringLiteral("txtSubTotal")).text = Money(runningCents_);
  // Written in at the end, when every page is known; a blank holds their place.
  for (int k = 1; k <= 8; ++k) get<Label>(QStringLiteral("TXTPAGE%1").arg(k)).text = QStringLiteral(" ");
}

void InvoiceEstimateReport::ReportEnd() {
  // Without pages or printed rows there is nothing to write in, and the boxes keep their blanks.
  if (pageCount() > 0 && !pageCents_.isEmpty()) {
    Page& first = *pages().page(0);
    for (auto& item : first.items()) {
      if (!item.name.startsWith(QLatin1String("TXTPAGE"), Qt::CaseInsensitive)) continue;
      // The number follows the seven letters of the prefix, so TXTPAGE3 gives 3. The prefix test
      // ignores case and lets txtPageTotal through as well, but "Total" converts to 0 and the
      // range check below drops it. That check also leaves boxes blank for pages the report does
      // not have.
      const int k = item.name.mid(7).toInt();
      if (k >= 1 && k <= pageCents_.size() && k <= pageCount())
        item.text = Money(pageCents_[k - 1], QStringLiteral("$#,###.00"));
    }
  }
  // Undoes the StartOrientation of ReportStart, so it must run even when there were no amounts to
  // write.
  RestoreOrientation();
}

}  // namespace kelvane::bha

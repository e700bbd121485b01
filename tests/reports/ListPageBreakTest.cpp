// Lists that run over pages: each row stays whole on one page, a continued page carries the
// group's heading and the column captions over its rows, a group's total stays with its last
// rows and the list's grand total with the list, and no heading ends a page without a row under
// it. The tools on location (motors whose maker's name wraps to three lines), the load-out
// list, the cost detail and the day cost sheet (descriptions that wrap, comments under them),
// each at every length that puts a page break on each of their rows once.

#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <algorithm>
#include <functional>
#include <limits>

#include "assets/MasterInventory.h"
#include "assets/reports/AssetReports.h"
#include "core/db/Database.h"
#include "core/session/Session.h"
#include "reports/daily/DayCostSheetReport.h"
#include "reports/dispatch/RunReport.h"
#include "tests/reports/LayoutCheck.h"
#include "tests/reports/ReportRun.h"
#include "ui/report/engine/PageRenderer.h"
#include "ui/report/engine/Report.h"

using namespace kelvane;
using namespace kelvane::reports;

namespace {

const QString kJob = QStringLiteral("KV-7000");

const QStringList kJobRow = {
    "INSERT INTO tblJOB ([Job ID], Company, Location, [Rig Name], Field, [State/Province], [County/Parish], Country, "
    "UNUSEDSTR2) VALUES ('KV-7000', 'Northfield Energy', 'Reeves County', 'Patterson 512', 'Delaware Basin', "
    "'Texas', 'Reeves', 'USA', 'Hartley State 14-2H')",
};

// The texts of a page's body (not its page header or footer), top down.
QVector<const DisplayItem*> BodyTexts(const Page& page) {
  QVector<const DisplayItem*> out;
  for (const auto& item : page.items())
    if (item.kind == ItemKind::Text && !item.text.trimmed().isEmpty() && item.band != Band::None &&
        item.band != Band::PageHeader && item.band != Band::PageFooter)
      out << &item;
  std::stable_sort(out.begin(), out.end(),
                   [](const DisplayItem* a, const DisplayItem* b) { return a->rect.top() < b->rect.top(); });
  return out;
}

struct ListCase {
  const char* name;
  int from, to;  // lengths tried
  // Fills the list to `n` rows.
  std::function<void(QSqlDatabase&, int)> fill;
  std::function<QVector<PagePtr>()> print;
  QString firstColumn;   // the control of a row's first line: a row begins with it
  QStringList captions;  // printed above the rows of every page the list runs on to
  QString groupFooter;   // a control of the group total
  QString reportFooter;  // a control of the grand total (empty: none)
};

class ListPageBreaks : public test::JobReportFixture {
 protected:
  void SetUp() override {
    openJob(kJobRow, kJob, 1);
    session().context.CurrentReportDate = QDate(2026, 4, 3);
  }

  QVector<PagePtr> runMode(qint16 mode) {
    auto report = run(mode);
    return report->pages().pages();
  }
  QVector<PagePtr> runLoadOut() {
    QString error;
    const auto report = assets::RunLoadoutReport(assets::kMasterInventory, kJob, &error);
    EXPECT_TRUE(report) << error.toStdString();
    return report ? report->pages().pages() : QVector<PagePtr>();
  }
  QVector<PagePtr> runDayCostSheet() {
    daily::DayCostSheetReport report;
    const daily::DayCostSource source = daily::DayCostSheetSource(kJob, session().context.CurrentReportDate);
    report.dataControl.databaseName = path_;
    report.dataControl.recordSource = source.sql;
    report.dataControl.parameters = source.parameters;
    report.Run();
    return report.pages().pages();
  }

  // What breaks the rules of a list run over pages, one line each.
  static QStringList Faults(const ListCase& list, const QVector<PagePtr>& pages) {
    QStringList faults = test::PageBreakFaults(pages);
    for (int p = 0; p < pages.size(); ++p) {
      for (const QString& f : test::LayoutFaults(*pages[p])) faults << QStringLiteral("page %1: %2").arg(p + 1).arg(f);
      const QVector<const DisplayItem*> body = BodyTexts(*pages[p]);
      if (body.isEmpty()) continue;
      // The first row of the page: it begins with its first line, and the captions stand above.
      const auto first =
          std::find_if(body.begin(), body.end(), [](const DisplayItem* i) { return i->band == Band::Row; });
      if (first == body.end()) continue;
      const int top = (*first)->rect.top();
      const bool whole = std::any_of(body.begin(), body.end(), [&](const DisplayItem* i) {
        return i->band == Band::Row && i->rect.top() == top && i->name == list.firstColumn;
      });
      if (!whole)
        faults << QStringLiteral("page %1: its first row \"%2\" is the rest of a row begun on the page before")
                      .arg(p + 1)
                      .arg((*first)->text);
      QStringList above;
      for (const DisplayItem* i : body)
        if (i->rect.top() < top) above << i->text;
      for (const QString& caption : list.captions)
        if (!above.contains(caption))
          faults << QStringLiteral("page %1: its rows stand without the caption \"%2\"").arg(p + 1).arg(caption);
    }
    return faults;
  }
};

// Tool groups in the order the list prints them; the motors' maker wraps to three lines.
void FillTools(QSqlDatabase& db, int n, const QString& owner, const QString& jobNo) {
  db::Exec(db, "DELETE FROM TBLJOBINVENTORY");
  const struct {
    const char* group;
    int count;
    const char* maker;
  } groups[] = {{"Bits", 0, "Smith Bits"},
                {"DC", 9, "Drilco"},
                {"Motors", 7, "Baker Hughes Drilling Motors Division, Houston Texas plant number 3"},
                {"MWD", 8, "Tolteq"},
                {"Stabilizers", 7, "Drilco"},
                {"Subs", 8, "Kelvane Shop"}};
  int others = 0;
  for (const auto& g : groups) others += g.count;
  db::Transaction t(db);
  int serial = 0;
  for (const auto& g : groups) {
    const int count = g.count ? g.count : std::max(1, n - others);
    for (int k = 0; k < count; ++k)
      db::Exec(db,
               "INSERT INTO TBLJOBINVENTORY (JOBID, [JOB NO], [Tool Group], [Tool Type], [Serial Number], [ON SITE], "
               "Manufacturer, Description, ODFrac, IDFrac, Length, [Top Connection], [Bottom Connection], Weight) "
               "VALUES (?, ?, ?, 'Tool', ?, -1, ?, ?, '6 3/4', '2 13/16', 30.5, '4 1/2 IF Box', '4 1/2 IF Pin', 1850)",
               {owner, jobNo, g.group, QStringLiteral("S-%1").arg(++serial, 3, 10, QChar('0')), g.maker,
                QStringLiteral("%1 tool %2 with its lift sub and thread protectors").arg(g.group).arg(k + 1)});
  }
  t.commit();
}

// Cost lines in four groups; the first of each group and every third one wrap their
// description and carry a comment, so that the line is taller than the layout's.
void FillCosts(QSqlDatabase& db, int n, bool oneDay) {
  db::Exec(db, "DELETE FROM TblJobCost");
  const char* const groups[] = {"Equipment", "Personnel", "Rentals", "Transport"};
  db::Transaction t(db);
  for (int k = 0; k < n; ++k) {
    const bool long_ = k % 3 == 0 || (k * 4) / std::max(1, n) != ((k - 1) * 4) / std::max(1, n);
    db::Exec(db,
             "INSERT INTO TblJobCost ([JOB ID], [GROUP], [ITEM IDENTIFIER], [IDENTIFIER DESCRIPTION], [CHARGE METHOD], "
             "UNITS, [CHARGE TO APPLY], [MAXIMUM CHARGE], [Minimum Charge], PRICE, Date, Memo) VALUES (?, ?, ?, ?, "
             "'Day', 1, 350, 0, 0, 350, ?, ?)",
             {kJob, groups[(k * 4) / std::max(1, n)], QStringLiteral("IT-%1").arg(k, 3, 10, QChar('0')),
              long_ ? QStringLiteral("Line %1 of the job, charged by the day with its crew and the kit it needs").arg(k)
                    : QStringLiteral("Line %1").arg(k),
              oneDay ? QStringLiteral("2026-04-03") : QDate(2026, 4, 1).addDays(k % 30).toString(Qt::ISODate),
              long_ ? QVariant(QStringLiteral("Charged as agreed with the company man on location")) : QVariant()});
  }
  t.commit();
}

TEST_F(ListPageBreaks, RowsStayWholeUnderTheirHeadingsWithTheirTotals) {
  const ListCase lists[] = {
      {"tools on location",
       40,
       75,
       [](QSqlDatabase& db, int n) { FillTools(db, n, kJob, QString()); },
       [this] { return runMode(rptToolsOnLocation); },
       QStringLiteral("txtSerial"),
       {"Serial Number", "Description", "MFG"},
       QStringLiteral("txtToolCount"),
       QString()},
      {"load-out list",
       45,
       80,
       [](QSqlDatabase& db, int n) { FillTools(db, n, assets::kMasterInventory, kJob); },
       [this] { return runLoadOut(); },
       QStringLiteral("txtSerial"),
       {"Serial #", "Description", "O.D.", "Checked"},
       QStringLiteral("txtCount"),
       QStringLiteral("txtTotalCount")},
      {"cost detail",
       60,
       90,
       [](QSqlDatabase& db, int n) { FillCosts(db, n, false); },
       [this] { return runMode(rptCostDetail); },
       QStringLiteral("txtDate"),
       {"Charge Date", "IDENTIFIER", "Description", "Price"},
       QStringLiteral("txtGroupTotal"),
       QStringLiteral("txtTotal")},
      {"day cost sheet",
       15,
       45,
       [](QSqlDatabase& db, int n) { FillCosts(db, n, true); },
       [this] { return runDayCostSheet(); },
       QStringLiteral("txtDate"),
       {"Charge Date", "IDENTIFIER", "Description", "Price"},
       QString(),
       QStringLiteral("txtTotal")},
  };
  QSqlDatabase db = db::Open(path_);
  for (const ListCase& list : lists) {
    int pagesSeen = 0;
    for (int n = list.from; n <= list.to; ++n) {
      SCOPED_TRACE(std::string(list.name) + " of " + std::to_string(n));
      list.fill(db, n);
      const QVector<PagePtr> pages = list.print();
      ASSERT_FALSE(pages.isEmpty());
      pagesSeen = std::max<int>(pagesSeen, pages.size());
      const QStringList faults = Faults(list, pages);
      EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
      // KELVANE_KEEP_TEST_OUTPUT=folder keeps the longest list, and any that breaks a rule, as a PDF.
      if ((!faults.isEmpty() || n == list.to) && qEnvironmentVariableIsSet("KELVANE_KEEP_TEST_OUTPUT"))
        ExportPdf(pages, qEnvironmentVariable("KELVANE_KEEP_TEST_OUTPUT") + "/" + QString::fromLatin1(list.name) +
                             QString::number(n) + ".pdf");
      if (!faults.isEmpty()) break;
    }
    EXPECT_GE(pagesSeen, 2) << list.name << " never ran over a page";
  }
}

// 400 cost lines of one job: the cost detail carries its group and captions over every page,
// and every page ends on a row or a total, never on a heading.
TEST_F(ListPageBreaks, FourHundredCostLinesKeepTheirHeadingsOnEveryPage) {
  QSqlDatabase db = db::Open(path_);
  FillCosts(db, 400, false);
  const QVector<PagePtr> pages = runMode(rptCostDetail);
  ASSERT_GT(pages.size(), 10);
  const ListCase list{"cost detail",
                      400,
                      400,
                      {},
                      {},
                      QStringLiteral("txtDate"),
                      {"Charge Date", "IDENTIFIER", "Description", "Price"},
                      QStringLiteral("txtGroupTotal"),
                      QStringLiteral("txtTotal")};
  const QStringList faults = Faults(list, pages);
  EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
  int lines = 0;
  for (const PagePtr& page : pages)
    for (const auto& item : page->items())
      if (item.kind == ItemKind::Text && item.name == QLatin1String("txtIdentifier")) ++lines;
  EXPECT_EQ(lines, 400);
}

}  // namespace

// The job window as a driller reads it: the status panels, the widths of the BHA lists, and
// numbers and unit captions as they are shown in cells, their editors and the status bar.

#include <QRegularExpression>
#include <QStatusBar>

#include "tests/editor/entry/EntryFixture.h"
#include "ui/grid/GridTypes.h"

using namespace kelvane;
using namespace kelvane::test;
using editor::JobWindow;

namespace {

class JobWindowLook : public EntryTest {
 protected:
  void SetUp() override {
    EntryTest::SetUp();
    session().context.CurrentReportDate = QDate(2026, 3, 7);
  }

  // The status bar's panels that show a text, left to right.
  static QList<QLabel*> statusPanels(JobWindow& w) {
    QList<QLabel*> panels;
    for (QLabel* l : w.statusBar()->findChildren<QLabel*>())
      if (l->isVisible() && !l->text().isEmpty()) panels << l;
    std::sort(panels.begin(), panels.end(), [](QLabel* a, QLabel* b) { return a->x() < b->x(); });
    return panels;
  }
  static QStringList statusTexts(JobWindow& w) {
    QStringList texts;
    for (QLabel* l : statusPanels(w)) texts << l->text();
    return texts;
  }
  // The dry weight a status text gives ("Dry Wt / Wet Wt: 1234 / ...").
  static double dryWeightOf(const QString& text) {
    static const QRegularExpression dry(QStringLiteral("^Dry Wt / Wet Wt: (\\d+) / "));
    const QRegularExpressionMatch m = dry.match(text);
    return m.hasMatch() ? m.captured(1).toDouble() : -1;
  }
  static int twips(const QWidget& w, int pixels) { return grid::PixelsToTwips(pixels, &w); }
};

}  // namespace

// The status bar reads: the job, the BHA, the report day, then the BHA's weights, which a
// click works out again from the items.
TEST_F(JobWindowLook, TheBhaWeightsStandInTheFourthStatusPanelAndAClickWorksThemOut) {
  db::Exec(db(),
           "INSERT INTO tblBHAitems ([Job no ID], [BHA #], [Item No], [Cost Group], [Tool Type], [Serial Number], "
           "ODFrac, IDFrac, Length) VALUES ('A-100', 2, 1, 'Collars', 'NMDC', 'C-1', '6 1/2', '2 13/16', 30)");
  JobWindow* w = openActive("A-100");
  ASSERT_NE(w, nullptr) << messages().join("\n").toStdString();
  w->turnTo(JobWindow::MainTabs, JobWindow::BhaInfo);
  settle();

  QStringList panels = statusTexts(*w);
  ASSERT_EQ(panels.size(), 4) << panels.join(" | ").toStdString();
  EXPECT_EQ(panels[0], "JOB NUMBER:A-100");
  EXPECT_EQ(panels[1], "BHA #  2 of 2");
  EXPECT_EQ(panels[2], "Date: 07-Mar-2026 of  3");
  const double thirtyFeet = dryWeightOf(panels[3]);
  EXPECT_GT(thirtyFeet, 0) << panels[3].toStdString();
  QLabel* weights = statusPanels(*w).at(3);
  EXPECT_EQ(weights->toolTip(), "Click to recalculate; units change->JOB INFO/MEASUREMENT tab");

  // The collar becomes twice as long behind the window's back; a click on the panel tells.
  db::Exec(db(), "UPDATE tblBHAitems SET Length = 60 WHERE [Serial Number] = 'C-1'");
  QTest::mouseClick(weights, Qt::LeftButton);
  settle();
  panels = statusTexts(*w);
  ASSERT_EQ(panels.size(), 4);
  EXPECT_EQ(panels[1], "BHA #  2 of 2");
  EXPECT_NEAR(dryWeightOf(panels[3]), 2 * thirtyFeet, 1) << panels[3].toStdString();
}

// The BHA list's description fills the list beside the BHA number, and the days of the BHA
// fill theirs, at opening and after the window is made smaller.
TEST_F(JobWindowLook, TheBhaListsFillTheirWidth) {
  JobWindow* w = openActive("A-100");
  ASSERT_NE(w, nullptr) << messages().join("\n").toStdString();
  w->turnTo(JobWindow::MainTabs, JobWindow::BhaInfo);
  settle();
  auto* list = w->findChild<grid::DataGrid*>("SSDBGrid4(5)");
  auto* days = w->findChild<grid::DataGrid*>("SSDBGrid4(10)");
  ASSERT_TRUE(list && days);
  for (const QSize size : {QSize(1400, 900), QSize(1000, 700)}) {
    SCOPED_TRACE(size.width());
    w->resize(size);
    settle();
    const int listWidth = twips(*list, list->width());
    EXPECT_NEAR(list->column(2)->widthTwips(), listWidth - list->column(1)->widthTwips() - 600, 15);
    EXPECT_NEAR(days->column(0)->widthTwips(), twips(*days, days->width()) - 200, 15);
  }
}

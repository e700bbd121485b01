// The job window as a driller reads it: the status panels, the widths of the BHA lists, and
// numbers and unit captions as they are shown in cells, their editors and the status bar.

#include <QComboBox>
#include <QListWidget>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QToolBar>

#include "core/survey/SurveyData.h"
#include "tests/editor/entry/EntryFixture.h"
#include "ui/grid/GridTypes.h"
#include "ui/report/ReportViewer.h"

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

// The weight panel follows the items as they are typed, without a click: each saved item
// changes it. A BHA without weight shows its weights empty, tons too.
TEST_F(JobWindowLook, TheWeightPanelFollowsEachItemSavedAndShowsNoWeightEmpty) {
  db::Exec(db(),
           "INSERT INTO tblBHAitems ([Job no ID], [BHA #], [Item No], [Cost Group], [Tool Type], [Serial Number]) "
           "VALUES ('A-100', 2, 1, 'Bits', 'ROCK', 'Bit#1')");
  JobWindow* w = openActive("A-100");
  ASSERT_NE(w, nullptr) << messages().join("\n").toStdString();
  w->turnTo(JobWindow::MainTabs, JobWindow::BhaItems);
  settle();
  auto* weights = w->findChild<QLabel*>("StatusBar1Panel4");
  auto* items = w->findChild<grid::DataGrid*>("SSDBGrid4(6)");
  ASSERT_TRUE(weights && items);
  ASSERT_EQ(items->recordCount(), 1) << "the bit alone";
  EXPECT_TRUE(weights->text().startsWith("Dry Wt / Wet Wt:  /  lbf ->  /  Tons w/ ")) << weights->text().toStdString();

  // A collar typed into the new row, saved by a click on the bit's row.
  const auto storedWeight = [this] {
    return value("SELECT sum([Dry Weight]) FROM tblBHAitems WHERE [Job no ID] = 'A-100' AND [BHA #] = 2").toDouble();
  };
  const int fresh = items->recordCount();
  ASSERT_TRUE(pick(*items, fresh, 3, "DC"));
  clickCell(*items, fresh, 7);
  for (const char* text : {"6 1/2", "2 13/16", "30"}) {
    type(QString::fromLatin1(text));
    press(Qt::Key_Tab);
  }
  clickCell(*items, 0, 5);
  ASSERT_EQ(items->recordCount(), 2) << items->lastError().toStdString();
  const double collar = storedWeight();
  ASSERT_GT(collar, 0);
  EXPECT_NEAR(dryWeightOf(weights->text()), collar, 1) << weights->text().toStdString();
  EXPECT_FALSE(weights->text().contains(" .0 ")) << weights->text().toStdString();

  // Its length typed over: the panel follows again.
  clickCell(*items, 1, 9);
  press(Qt::Key_F2);
  press(Qt::Key_End);
  for (int i = 0; i < 8; ++i) press(Qt::Key_Backspace);
  type("60");
  press(Qt::Key_Tab);
  clickCell(*items, 0, 5);
  EXPECT_NEAR(storedWeight(), 2 * collar, 1);
  EXPECT_NEAR(dryWeightOf(weights->text()), 2 * collar, 1) << weights->text().toStdString();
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

namespace {

// Job A-100 in the metric units a new job gets from the system "SII", with a short sub, a
// drilling row without its end depth or mud weight, and a casing size in the catalogue.
class MetricJobLook : public JobWindowLook {
 protected:
  void SetUp() override {
    JobWindowLook::SetUp();
    QSqlDatabase d = db();
    GiveJobStandardUnits(d, QStringLiteral("A-100"), QStringLiteral("SII"));
    db::Exec(d,
             "INSERT INTO tblBHAitems ([Job no ID], [BHA #], [Item No], [Cost Group], [Tool Type], [Serial Number], "
             "Length) VALUES ('A-100', 2, 1, 'Subs', 'Float Sub', 'FS-1', 0.32)");
    db::Exec(d,
             "UPDATE tbljobdateitems SET [START TIME] = '0600', [END TIME] = '0900', Code = 'Drilling', "
             "[Start Depth] = 2000 WHERE [JOB ID] = 'A-100' AND [DATE] = '2026-03-07'");
    db::Exec(d, "INSERT INTO tbkCasing (Size, Weight, ID, OD) VALUES ('4 1/2', 11.6, 4, 4.5), ('5', 0, 4.4, 5)");
  }
  // The text of the cell editor that is open in a grid.
  static QString editorText(grid::DataGrid& g) {
    auto* edit = qobject_cast<QLineEdit*>(g.cellEditor());
    return edit ? edit->text() : QStringLiteral("(no editor)");
  }
  static QString headerText(grid::DataGrid& g, int column) {
    return g.view()->model()->headerData(column, Qt::Horizontal).toString();
  }
};

}  // namespace

// Numbers read as the cells show them: the rate worked out for a row, in the cell and in its
// editor; the mud weight of the status bar to the tenth a driller reads; a short length; the
// metric weight a casing size brings, and none where the catalogue knows none. Unit captions
// carry no blank from the stored label.
TEST_F(MetricJobLook, NumbersReadAsTheyAreShown) {
  grid::DataGrid* log = openOnGrid(JobWindow::DailyItems, "SSDBGrid4(8)");
  ASSERT_NE(log, nullptr) << messages().join("\n").toStdString();
  JobWindow* w = editor::CurrentJobWindow();
  EXPECT_TRUE(statusTexts(*w).last().endsWith(QString::fromUtf8(" w/ 998.2 Kg/m\u00B3 mud")))
      << statusTexts(*w).last().toStdString();
  EXPECT_EQ(headerText(*log, log->columnIndex("WOB")), "WOB\n(Metric Tons)");

  // 130 m in three hours: the rate comes into the next cell, which opens on it.
  const int rop = log->columnIndex("ROP");
  clickCell(*log, 0, log->columnIndex("End Depth"));
  type("2130");
  press(Qt::Key_Tab);
  ASSERT_EQ(log->col(), rop);
  EXPECT_EQ(log->cellText(rop), "43.33");
  EXPECT_EQ(editorText(*log), "43.33");
  press(Qt::Key_Escape);

  w->turnTo(JobWindow::MainTabs, JobWindow::BhaItems);
  settle();
  auto* items = w->findChild<grid::DataGrid*>("SSDBGrid4(6)");
  ASSERT_NE(items, nullptr);
  EXPECT_EQ(items->cellTextAt(0, items->columnIndex("Length")), "0.32");

  // The job's casing: a size picked from the catalogue brings its weight in kg/m.
  w->turnTo(JobWindow::MainTabs, JobWindow::BhaInfo);
  w->tabs(JobWindow::BhaTabs)->setCurrentIndex(3);
  settle();
  QString weightShown, weightEdited, noWeightShown = QStringLiteral("(not picked)");
  bool picked = false, pickedNoWeight = false;
  QTimer poll;
  poll.setInterval(20);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    QWidget* casing = QApplication::activeModalWidget();
    if (!casing || !casing->isVisible()) return;
    poll.stop();
    auto* g = casing->findChild<grid::DataGrid*>("SSGrid2");
    if (g) {
      const int row = g->recordCount();
      picked = pick(*g, row, 1, "4 1/2");
      const int weight = g->columnIndex("Weight");
      weightShown = g->cellTextAt(row, weight);
      clickCell(*g, row, weight);
      press(Qt::Key_F2);
      weightEdited = editorText(*g);
      press(Qt::Key_Escape);
      g->cancelRow();
      // A size the catalogue knows no weight of (as its "Riser" and "Open" rows): the weight
      // stays empty.
      pickedNoWeight = pick(*g, g->recordCount(), 1, "5");
      noWeightShown = g->cellTextAt(g->row(), weight);
      g->cancelRow();
    }
    casing->close();
  });
  poll.start();
  QTest::mouseClick(w->findChild<QPushButton*>("Command7"), Qt::LeftButton);
  settle();
  ASSERT_TRUE(picked);
  EXPECT_EQ(weightShown, "17.26");
  EXPECT_EQ(weightEdited, "17.26");
  ASSERT_TRUE(pickedNoWeight);
  EXPECT_EQ(noWeightShown, "");
}

// "Add New Day" on DAILY ITEMS: the new day takes the people of the day before, and the date
// list shows them with it at once.
TEST_F(JobWindowLook, TheDateListShowsThePeopleOfADayJustAdded) {
  db::Exec(db(), "UPDATE tbljobdate SET DD2 = 'Di', Mwd1 = 'Ed' WHERE [Job ID] = 'A-100' AND [Date] = '2026-03-07'");
  JobWindow* w = nullptr;
  ASSERT_NE(openOnGrid(JobWindow::DailyItems, "SSDBGrid4(8)", &w), nullptr) << messages().join("\n").toStdString();
  platform::Dialogs::script({"Yes"});
  QTest::mouseClick(w->findChild<QPushButton*>("SSCommand3(9)"), Qt::LeftButton);
  settle();
  const QDate added(2026, 3, 8);
  ASSERT_EQ(value("SELECT DD1 FROM tbljobdate WHERE [Job ID] = 'A-100' AND [Date] = '2026-03-08'").toString(), "Cy");

  auto* combo = w->findChild<QComboBox*>("SSDBCombo4");
  ASSERT_NE(combo, nullptr);
  QStyleOptionComboBox option;
  option.initFrom(combo);
  QTest::mouseClick(
      combo, Qt::LeftButton, {},
      combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, combo).center());
  settle();
  ASSERT_TRUE(combo->view()->isVisible());
  const QAbstractItemModel* list = combo->view()->model();
  QStringList people;
  for (int r = 0; r < list->rowCount(); ++r) {
    if (list->index(r, 0).data(Qt::UserRole).toDate() != added) continue;
    for (int c = 1; c < list->columnCount(); ++c) {
      const QString heading = list->headerData(c, Qt::Horizontal).toString();
      if (heading == "Lead Directional" || heading == "2nd Directional" || heading == "MWD Engineer 1")
        people << list->index(r, c).data().toString();
    }
  }
  combo->hidePopup();
  EXPECT_EQ(people, (QStringList{"Cy", "Di", "Ed"}));
}

namespace {

// A survey text file of five stations down to 1300.
QByteArray SurveyTextFile() {
  QByteArray text = "Torvish 1.0\r\nJOB A-100\r\nSURVEY\r\n";
  for (int i = 0; i < 4; ++i) text += " 0 \r\n";
  text += " 4 \r\n";
  for (const char* station :
       {"0 0 0 0 0 0 0 0", "1000 0 0 0 0 1000 0 0", "1100 10 90 0 8.71557 1099.49308 8.71557 10",
        "1200 20 90 0 34.60298 1196.09556 34.60298 10", "1300 20 90 0 68.80499 1290.06482 68.80499 0"})
    text += QByteArray(station) + "\r\n";
  return text;
}

}  // namespace

// The enhanced slide sheet of a BHA without surveys says there are none and prints no claim
// that they are included; the survey window takes only a survey text file; with its surveys
// the sheet says they are included.
TEST_F(JobWindowLook, TheEnhancedSlideSheetClaimsSurveysOnlyWhenItHasThem) {
  const QString folder = QFileInfo(dbPath).absolutePath();
  const QString text = folder + "/well.txt", survey = folder + "/well.say";
  for (const QString& path : {text, survey}) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(SurveyTextFile());
  }
  db::Exec(db(), "UPDATE tbljobdateitems SET Code = 'Drilling', [Start Depth] = 1000, [End Depth] = 1250");
  JobWindow* w = openActive("A-100");
  ASSERT_NE(w, nullptr) << messages().join("\n").toStdString();
  const ReportsTab tab = turnToReports(*w);
  ASSERT_TRUE(tab.list && tab.viewer);
  reports::ReportViewer* viewer = tab.viewer;
  const auto titles = [&] {
    QStringList shown;
    for (int p = 0; p < viewer->pages().count(); ++p)
      for (const reports::DisplayItem& item : viewer->pages().page(p)->items())
        if (item.kind == reports::ItemKind::Text && item.text.startsWith("Slide Report for")) shown << item.text;
    return shown;
  };

  platform::Dialogs::clearHistory();
  tab.choose("12. Slide BHA - Enhanced");
  EXPECT_EQ(messages(), QStringList{"There are no surveys loaded, load some surveys and then print this report."});
  EXPECT_TRUE(titles().contains("Slide Report for BHA #   2")) << titles().join(" | ").toStdString();
  EXPECT_FALSE(titles().join(" ").contains("with Surveys included")) << titles().join(" | ").toStdString();

  // "Import or Link Surveys": a text file of another kind is refused, the survey text file read.
  QStringList kinds, refusals;
  QTimer poll;
  poll.setInterval(20);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    QWidget* form = QApplication::activeModalWidget();
    if (!form || form->objectName() != "Form11" || !form->isVisible()) return;
    poll.stop();
    QTest::mouseClick(form->findChild<QRadioButton*>("Option1(0)"), Qt::LeftButton);
    settle();
    auto* import = form->findChild<QPushButton*>("SSCommand1(0)");
    platform::Dialogs::script({}, {text});
    platform::Dialogs::clearHistory();
    QTest::mouseClick(import, Qt::LeftButton);
    settle();
    for (const platform::DialogRecord& r : platform::Dialogs::history()) {
      kinds << r.kind;
      if (r.kind == "MsgBox") refusals << r.text;
    }
    platform::Dialogs::script({}, {survey});
    QTest::mouseClick(import, Qt::LeftButton);
    settle();
    QTest::mouseClick(form->findChild<QPushButton*>("SSCommand1(1)"), Qt::LeftButton);
  });
  poll.start();
  QTest::mouseClick(w->findChild<QPushButton*>("SSCommand3(8)"), Qt::LeftButton);
  settle();
  EXPECT_EQ(kinds, (QStringList{"OpenFile", "Beep", "MsgBox"}));
  EXPECT_EQ(refusals, QStringList{"This will only import a Torvish.say file"});
  EXPECT_EQ(survey::Surveys().Curves[0].CurveLastStation, 4) << "the survey text file was not read";

  platform::Dialogs::clearHistory();
  tab.choose("10. Slide BHA");
  tab.choose("12. Slide BHA - Enhanced");
  EXPECT_TRUE(messages().isEmpty()) << messages().join("\n").toStdString();
  EXPECT_TRUE(titles().contains("Slide Report for BHA #   2 with Surveys included"))
      << titles().join(" | ").toStdString();
}

// The zoom box of the REPORTS viewer reads the zoom the pages are shown at: after Zoom In from
// the fitted width and after each further step, also where the zoom is none of the box's own.
TEST_F(JobWindowLook, TheReportViewersZoomBoxReadsTheZoomAfterEachStep) {
  JobWindow* w = openActive("A-100");
  ASSERT_NE(w, nullptr) << messages().join("\n").toStdString();
  const ReportsTab tab = turnToReports(*w);
  ASSERT_TRUE(tab.viewer);
  reports::ReportViewer* viewer = tab.viewer;
  ASSERT_GT(viewer->pages().count(), 0);
  auto* box = viewer->findChild<QComboBox*>();
  auto* bar = viewer->findChild<QToolBar*>();
  ASSERT_TRUE(box && bar);
  const auto button = [bar](const QString& text) -> QWidget* {
    for (QAction* a : bar->actions())
      if (a->text() == text) return bar->widgetForAction(a);
    return nullptr;
  };
  ASSERT_EQ(viewer->zoom(), reports::ReportViewer::kFitWidth);
  EXPECT_EQ(box->currentText(), "Fit Width");
  for (const char* step : {"Zoom In", "Zoom In", "Zoom Out"}) {
    SCOPED_TRACE(step);
    QWidget* b = button(QString::fromLatin1(step));
    ASSERT_NE(b, nullptr);
    QTest::mouseClick(b, Qt::LeftButton);
    settle();
    ASSERT_NE(viewer->zoom(), reports::ReportViewer::kFitWidth);
    EXPECT_EQ(box->currentText(), QString::number(viewer->zoom()) + "%");
  }
}

// What a driller's hands meet outside the grids: the jets of the hydraulics window, a field
// typed and left pending when the program is left, the bound lists of the bit data.

#include <QCalendarWidget>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QListWidget>
#include <QMenuBar>
#include <QPointer>

#include "core/format/Format.h"
#include "core/schema/Template.h"
#include "editor/bha/BhaPicture.h"
#include "editor/daylog/ActivityRules.h"
#include "hydraulics/window/HydraulicsWindow.h"
#include "tests/editor/entry/EntryFixture.h"
#include "ui/report/ReportViewer.h"

using namespace kelvane;
using namespace kelvane::test;
using editor::JobWindow;

namespace {

class WindowEntry : public EntryTest {
 protected:
  void SetUp() override {
    EntryTest::SetUp();
    db::Exec(db(),
             "INSERT INTO tblBHAitems ([Job no ID], [BHA #], [Item No], [Cost Group], [Tool Type], [Serial Number]) "
             "VALUES ('A-100', 2, 1, 'Bits', 'PDC', 'Bit#1')");
    session().context.CurrentReportDate = QDate(2026, 3, 7);
  }
};

}  // namespace

// Five jets with no size show the smallest nozzle, 8/32: that is what the window works with
// from its opening, and what the BHA keeps.
TEST_F(WindowEntry, JetsCountAsTheyAreShownFromTheOpeningOfTheHydraulicsWindow) {
  db::Exec(db(), "UPDATE tblBHAINFO SET NUMJETS = 5 WHERE [Job no ID] = 'A-100' AND [BHA #] = 2");
  JobWindow* w = openActive("A-100");
  ASSERT_NE(w, nullptr) << messages().join("\n").toStdString();
  w->turnTo(JobWindow::MainTabs, JobWindow::BhaItems);
  settle();
  QStringList jets;
  QString tfa;
  whenShown<hydraulics::HydraulicsWindow>([&](hydraulics::HydraulicsWindow& h) {
    for (int i = 0; i < 10; ++i)
      if (auto* label = h.findChild<QLabel*>(QStringLiteral("lblJet%1").arg(i)); label && label->isVisible())
        jets << label->text();
    tfa = h.findChild<QLineEdit*>("txtTFA")->text();
    QTest::mouseClick(h.findChild<QPushButton*>("cmdGotoBHA"), Qt::LeftButton);
  });
  auto* hydraulicsButton = w->findChild<QPushButton*>("Command3(1)");
  ASSERT_NE(hydraulicsButton, nullptr);
  QTest::mouseClick(hydraulicsButton, Qt::LeftButton);
  settle();
  EXPECT_EQ(jets, QStringList({"8", "8", "8", "8", "8"}));
  const double area = 5 * 0.785 * 8 * 8 / 1024.0;
  EXPECT_TRUE(tfa.startsWith(Format(area, QStringLiteral("0.000")))) << tfa.toStdString();
  QSqlQuery q = db::Exec(
      db(), "SELECT Jet1, Jet2, Jet3, Jet4, Jet5, TFA FROM tblBHAINFO WHERE [Job no ID] = 'A-100' AND [BHA #] = 2");
  ASSERT_TRUE(q.next());
  for (int i = 0; i < 5; ++i) EXPECT_DOUBLE_EQ(q.value(i).toDouble(), 8) << "Jet" << i + 1;
  EXPECT_NEAR(q.value(5).toDouble(), area, 0.002);

  // The bit data shows the same jets and flow area.
  w->turnTo(JobWindow::MainTabs, JobWindow::BhaInfo);
  w->tabs(JobWindow::BhaTabs)->setCurrentIndex(1);
  settle();
  auto* tfaLabel = w->findChild<QLabel*>("tbnumberlbl(12)");
  ASSERT_NE(tfaLabel, nullptr);
  EXPECT_EQ(tfaLabel->text(), Format(area, QStringLiteral("0.00")));
}

// A name typed into the day record and left without "Update Record": File > Exit keeps it.
TEST_F(WindowEntry, ExitKeepsAFieldTypedAndNotSaved) {
  JobWindow* w = openActive("A-100");
  ASSERT_NE(w, nullptr) << messages().join("\n").toStdString();
  w->turnTo(JobWindow::MainTabs, JobWindow::Daily);
  w->turnTo(JobWindow::DailyTabs, 0);
  settle();
  auto* lead = w->findChild<QLineEdit*>("Vtext3(0)");
  ASSERT_NE(lead, nullptr);
  QTest::mouseClick(lead, Qt::LeftButton);
  settle();
  lead->selectAll();
  type("Ann Smith");
  // The program's event loop ends with Exit, as main would return.
  bool chosen = false;
  EXPECT_EQ(programExitCode([&] { chosen = chooseMenu(*w, "mfile", "Exitall"); }), 0);
  ASSERT_TRUE(chosen);
  EXPECT_FALSE(w->isVisible());
  EXPECT_EQ(value("SELECT DD1 FROM tbljobdate WHERE [Job ID] = 'A-100' AND [Date] = '2026-03-07'").toString(),
            "Ann Smith");
}

// Closing the job window with a cell of the activity log typed and not left, and with a new BHA
// whose number is taken: the first is saved; the second is asked about, and No keeps the
// window open on it. The window deletes itself once it has closed: it is held by a guarded
// pointer and is gone after each close that went through.
TEST_F(WindowEntry, ClosingTheJobWindowSavesOrAsksAboutPendingRows) {
  JobWindow* opened = nullptr;
  grid::DataGrid* log = openOnGrid(JobWindow::DailyItems, "SSDBGrid4(8)", &opened);
  ASSERT_NE(log, nullptr) << messages().join("\n").toStdString();
  QPointer<JobWindow> w(opened);
  clickCell(*log, 0, log->columnIndex("Comment"));
  type("Drilled ahead");
  ASSERT_TRUE(log->isEditing());
  w->close();
  settle();
  EXPECT_TRUE(w.isNull()) << "the closed job window is still there";
  EXPECT_EQ(value("SELECT Comment FROM tbljobdateitems WHERE [JOB ID] = 'A-100' AND [DATE] = '2026-03-07'").toString(),
            "Drilled ahead");

  w = openActive("A-100");
  ASSERT_FALSE(w.isNull());
  w->turnTo(JobWindow::MainTabs, JobWindow::BhaInfo);
  settle();
  auto* list = w->findChild<grid::DataGrid*>("SSDBGrid4(5)");
  ASSERT_NE(list, nullptr);
  clickCell(*list, list->recordCount(), 1);
  type("2");
  press(Qt::Key_Tab);
  type("Taken number");
  platform::Dialogs::script({"OK", "No"});
  platform::Dialogs::clearHistory();
  w->close();
  settle();
  ASSERT_FALSE(w.isNull()) << "the window closed over a row it could not save";
  EXPECT_TRUE(w->isVisible()) << "the window closed over a row it could not save";
  ASSERT_EQ(messages().size(), 2) << messages().join("\n").toStdString();
  EXPECT_TRUE(messages().at(1).contains("could not be saved")) << messages().at(1).toStdString();
  platform::Dialogs::script({"OK", "Yes"});
  w->close();
  settle();
  EXPECT_TRUE(w.isNull()) << "the closed job window is still there";
  EXPECT_EQ(value("SELECT count(*) FROM tblBHAINFO WHERE [Job no ID] = 'A-100'").toInt(), 2);
}

// The bound lists of the bit data: a maker clicked in the list, a bit type typed, a bit type
// picked and then other fields typed; each reaches the BHA record.
TEST_F(WindowEntry, BitListsStoreAPickAndTypedTextAlike) {
  QSqlDatabase d = db();
  for (const char* maker : {"Acme Bits", "Generic PDC"})
    db::Exec(d, "INSERT INTO TBKGROUPMFGLOOKUP ([TOOL GROUP], MFG) VALUES ('Bits', ?)", {QString::fromLatin1(maker)});
  for (const char* type : {"PDC", "ROCK"})
    db::Exec(d, "INSERT INTO TBKBITTYPE ([Bit Type]) VALUES (?)", {QString::fromLatin1(type)});
  JobWindow* w = openActive("A-100");
  ASSERT_NE(w, nullptr) << messages().join("\n").toStdString();
  w->turnTo(JobWindow::MainTabs, JobWindow::BhaInfo);
  w->tabs(JobWindow::BhaTabs)->setCurrentIndex(1);
  settle();
  const auto stored = [&](const char* field) {
    return value(QStringLiteral("SELECT [%1] FROM tblBHAINFO WHERE [Job no ID] = 'A-100' AND [BHA #] = 2")
                     .arg(QLatin1String(field)))
        .toString();
  };
  auto* maker = w->findChild<QComboBox*>("SSDBCombo5");
  auto* bitType = w->findChild<QComboBox*>("SSDBCombo3(0)");
  auto* iadc = w->findChild<QLineEdit*>("TDBNumber1(0)");
  ASSERT_TRUE(maker && bitType && iadc);

  ASSERT_TRUE(chooseInCombo(maker, "Generic PDC"));
  EXPECT_EQ(maker->currentText(), "Generic PDC");
  EXPECT_EQ(stored("MANUFACTURER"), "Generic PDC");

  // Typed, then left with Tab.
  QTest::mouseClick(maker->lineEdit(), Qt::LeftButton);
  maker->lineEdit()->selectAll();
  type("Hughes");
  press(Qt::Key_Tab);
  EXPECT_EQ(stored("MANUFACTURER"), "Hughes");

  // Picked, then the next fields typed.
  ASSERT_TRUE(chooseInCombo(bitType, "ROCK"));
  QTest::mouseClick(iadc, Qt::LeftButton);
  iadc->selectAll();
  type("537");
  press(Qt::Key_Tab);
  EXPECT_EQ(bitType->currentText(), "ROCK");
  EXPECT_EQ(stored("Type Bit"), "ROCK");
  EXPECT_EQ(stored("IADC Code"), "537");
  EXPECT_EQ(stored("MANUFACTURER"), "Hughes");
}

// The calendar's Delete asks before a day goes, and says that its cost lines go with it.
TEST_F(WindowEntry, TheDayDeleteQuestionNamesTheCostLinesItDeletes) {
  JobWindow* w = openActive("A-100");
  ASSERT_NE(w, nullptr) << messages().join("\n").toStdString();
  w->turnTo(JobWindow::MainTabs, JobWindow::Daily);
  w->turnTo(JobWindow::DailyTabs, 0);
  settle();
  auto* calendar = w->findChild<QCalendarWidget*>();
  ASSERT_NE(calendar, nullptr);
  calendar->setSelectedDate(QDate(2026, 3, 7));
  auto* days = calendar->findChild<QTableView*>();
  ASSERT_NE(days, nullptr);
  // The right mouse button on the calendar opens its menu, where Delete is chosen.
  const QPoint at = days->viewport()->rect().center();
  QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, days->viewport()->mapToGlobal(at));
  QApplication::sendEvent(days->viewport(), &menuEvent);
  settle();
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_NE(menu, nullptr);
  platform::Dialogs::script({"No"});
  platform::Dialogs::clearHistory();
  for (QAction* a : menu->actions())
    if (a->objectName() == "Delday") QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
  settle();
  ASSERT_EQ(messages().size(), 1);
  EXPECT_EQ(messages().first(),
            " You are about to delete 2026/03/07 daily information and all of the daily items and cost "
            "lines input for that day. Press YES to proceed.");
  EXPECT_EQ(value("SELECT count(*) FROM TblJobCost WHERE [JOB ID] = 'A-100' AND [Date] = '2026-03-07'").toInt(), 1);
}

// The BHA picture of a bit under a steerable motor, with MWD and drill pipe above: the bit
// hangs under the motor's bent end, inside the picture's frame.
TEST_F(WindowEntry, TheBitUnderASteerableMotorHangsFromItsBentEnd) {
  QSqlDatabase d = db();
  db::Exec(d, "DELETE FROM TBKTBLTOOLGROUPS");
  schema::InsertStandardRows(d);  // the tool groups a new program folder has
  const char* items[][3] = {{"Motors", "Steerable", "M-1"}, {"MWD", "MWD Collar", "W-1"}, {"Drill Pipe", "DP", "DP"}};
  int no = 2;
  for (const auto& item : items)
    db::Exec(d,
             "INSERT INTO tblBHAitems ([Job no ID], [BHA #], [Item No], [Cost Group], [Tool Type], [Serial Number]) "
             "VALUES ('A-100', 2, ?, ?, ?, ?)",
             {no++, QString::fromLatin1(item[0]), QString::fromLatin1(item[1]), QString::fromLatin1(item[2])});
  JobWindow* w = openActive("A-100");
  ASSERT_NE(w, nullptr) << messages().join("\n").toStdString();
  w->turnTo(JobWindow::MainTabs, JobWindow::BhaItems);
  settle();
  auto* picture = w->findChild<bha::BhaPicture*>("picture1");
  ASSERT_NE(picture, nullptr);
  picture->grab().save(screenshotFolder() + "/jobwindow-bha-picture-steerable.png");
  ASSERT_EQ(picture->parts().size(), 4);
  const QRect frame = picture->rect();
  for (const auto& part : picture->parts())
    EXPECT_TRUE(frame.contains(part.rect)) << part.itemNo << " is cut by the frame";
  const QRect bit = picture->parts().at(0).rect, motor = picture->parts().at(1).rect;
  EXPECT_EQ(bit.top(), motor.bottom() + 1) << "the bit stands apart from the motor";
  // The bent end of the motor lies a little right of its body; the bit's pin is under it.
  EXPECT_GT(bit.center().x(), motor.center().x());
  EXPECT_LE(bit.center().x() - motor.center().x(), motor.width() / 4);
}

namespace {

// The texts a report viewer shows, by the control that made them.
QMultiMap<QString, QString> ShownTexts(reports::ReportViewer& viewer) {
  QMultiMap<QString, QString> texts;
  for (int p = 0; p < viewer.pages().count(); ++p)
    for (const reports::DisplayItem& item : viewer.pages().page(p)->items())
      if (item.kind == reports::ItemKind::Text && !item.name.isEmpty()) texts.insert(item.name, item.text);
  return texts;
}

}  // namespace

// The detailed BHA report from the REPORTS tab: a bit drop only with a flow, connections with
// their end codes apart, the inclination and azimuth of the day records when the activity rows
// have none; and a report chosen just after a message still comes into the tab's viewer.
TEST_F(WindowEntry, TheDetailedBhaReportPrintsWhatTheDriverEntered) {
  QSqlDatabase d = db();
  db::Exec(d, "UPDATE tblBHAitems SET [Top Connection] = '4 1/2 REG' WHERE [Job no ID] = 'A-100' AND [BHA #] = 2");
  db::Exec(d,
           "INSERT INTO tblBHAitems ([Job no ID], [BHA #], [Item No], [Cost Group], [Tool Type], [Serial Number]) "
           "VALUES ('A-100', 2, 2, 'Motors', 'Straight', 'M-1')");
  db::Exec(
      d,
      "UPDATE tbljobdateitems SET Code = 'Drilling', [Start Depth] = 9000, [End Depth] = 9100 WHERE [JOB ID] = 'A-100'");
  db::Exec(d,
           "UPDATE tbljobdate SET [Inc Inc] = 5, [Azimuth In] = 95 WHERE [Job ID] = 'A-100' AND [Date] = '2026-03-06'");
  db::Exec(
      d,
      "UPDATE tbljobdate SET [Inc Out] = 14, [Azimuth Out] = 120 WHERE [Job ID] = 'A-100' AND [Date] = '2026-03-07'");
  db::Exec(
      d,
      "UPDATE tblBHAINFO SET NUMJETS = 3, Jet1 = 12, Jet2 = 12, Jet3 = 12 WHERE [Job no ID] = 'A-100' AND [BHA #] = 2");
  JobWindow* w = openActive("A-100");
  ASSERT_NE(w, nullptr) << messages().join("\n").toStdString();
  const ReportsTab tab = turnToReports(*w);
  ASSERT_TRUE(tab.list && tab.viewer);
  reports::ReportViewer* viewer = tab.viewer;
  QStringList previews;
  QTimer closePreview;
  closePreview.setInterval(30);
  QObject::connect(&closePreview, &QTimer::timeout, [&] {
    if (auto* modal = QApplication::activeModalWidget(); modal && modal->objectName() == "frmCustomPreview") {
      previews << modal->objectName();
      modal->close();
    }
  });
  closePreview.start();

  tab.choose("03. Graphic-Detail of BHAs");
  QMultiMap<QString, QString> texts = ShownTexts(*viewer);
  ASSERT_FALSE(texts.isEmpty()) << "nothing in the tab's viewer";
  EXPECT_EQ(texts.value("bitdrop"), "N/A");
  QStringList connections = texts.values("Label21");
  std::sort(connections.begin(), connections.end());
  EXPECT_EQ(connections, QStringList({"4 1/2 REG-P"})) << "a code without its connection";
  EXPECT_EQ(texts.value("INCIN"), "5.0");
  EXPECT_EQ(texts.value("INCOUT"), "14.0");
  EXPECT_EQ(texts.value("AZMIN"), "95.00");
  EXPECT_EQ(texts.value("AZMOUT"), "120.00");

  // Chosen after a message that took the window's activity: still the tab's viewer.
  ShownMessages shown;
  tab.choose("12. Slide BHA - Enhanced");
  EXPECT_EQ(shown.texts.size(), 1);
  EXPECT_TRUE(previews.isEmpty()) << "the report opened in the custom preview";
  EXPECT_GT(viewer->pages().count(), 0);
}

// DAILY ITEMS, a row's Start Depth "...": the mud data sheet opens usable over the disabled job
// window; what is typed into it is written into the row by "Update", and the job window is
// usable again afterwards.
TEST_F(WindowEntry, TheMudSheetOpensUsableAndUpdateWritesWhatWasTyped) {
  JobWindow* w = nullptr;
  grid::DataGrid* log = openOnGrid(JobWindow::DailyItems, "SSDBGrid4(8)", &w);
  ASSERT_NE(log, nullptr) << messages().join("\n").toStdString();
  ASSERT_EQ(log->recordCount(), 1);
  clickCell(*log, 0, daylog::kColCode);  // a stored row: its Start Depth cell shows its button
  bool usable = false, jobWindowDisabled = false, closedByUpdate = false;
  whenShown<QDialog>([&](QDialog& sheet) {
    EXPECT_EQ(sheet.objectName(), "frmtblMuddateitems");
    usable = sheet.isEnabled();
    jobWindowDisabled = !w->isEnabled();
    auto* yieldPoint = sheet.findChild<QLineEdit*>("txtFields_Yield Point");
    auto* update = sheet.findChild<QPushButton*>("cmdUpdate");
    if (yieldPoint && update) {
      QTest::mouseClick(yieldPoint, Qt::LeftButton);
      QTest::keyClicks(yieldPoint, "14");
      QTest::mouseClick(update, Qt::LeftButton);
    }
    closedByUpdate = !sheet.isVisible();
    if (sheet.isVisible()) sheet.close();  // what only the title bar's close did before
  });
  const QRect startDepth = cellRect(*log, 0, daylog::kColStartDepth);
  clickAt(log->view()->viewport(), QPoint(startDepth.right() - 5, startDepth.center().y()));
  settle();
  EXPECT_TRUE(usable);
  EXPECT_TRUE(jobWindowDisabled);
  EXPECT_TRUE(closedByUpdate) << messages().join("\n").toStdString();
  EXPECT_TRUE(w->isEnabled());
  EXPECT_DOUBLE_EQ(value("SELECT [Yield Point] FROM tbljobdateitems WHERE [JOB ID] = 'A-100' AND [DATE] = "
                         "'2026-03-07' AND [START TIME] = '0600'")
                       .toDouble(),
                   14.0);
}

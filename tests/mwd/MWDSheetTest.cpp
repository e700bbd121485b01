// The MWD run sheet offscreen (its lists, captions and saves) and its five reports on a fixture
// job, exported to PDF; KELVANE_SAVE_MWD=folder keeps the screenshots and PDFs.

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <functional>

#include "core/units/UnitSet.h"
#include "hydraulics/mwd/MWDReports.h"
#include "hydraulics/mwd/MwdRunSheet.h"
#include "reports/common/TranslateReport.h"
#include "tests/mwd/MWDFixture.h"
#include "ui/report/engine/PageRenderer.h"

namespace kelvane::test {
namespace {

// Fixture for one job, J1, with BHA 2 and its MWD run 1. The tests take their expected hours,
// depths and serials from the rows inserted here, so a changed value has to be carried into their
// expectations too.
class MWDSheet : public MWDJobTest {
 protected:
  void SetUp() override {
    MWDJobTest::SetUp();
    Session& s = session();
    // The pulser caption expected in the first test spells its units ft, ppg and gpm. The labels
    // are set in unit set 1 itself, outside the session object, so that the expected text does not
    // hang on the set's defaults.
    units::UnitSets()[1].SetUnitLabel(units::Quantity::LENGTH, "ft");
    units::UnitSets()[1].SetUnitLabel(units::Quantity::DENSITY, "ppg");
    units::UnitSets()[1].SetUnitLabel(units::Quantity::FLOWRATE, "gpm");
    s.context.CurrentBHANumber = 2;
    s.display.SchemeColors = {0x800000, 0xFFFFFF, 0xC0C0C0, 0, 0xE0E0FF, 0, 0x404040, 0xFFFFFF, 0xF0F0F0};
    s.context.CurrentMWDRun = 1;
    sql("INSERT INTO TBLJOB ([Job ID], Company, Location, [Rig Name], Field, Unusedstr2, Liner1, Stroke1, effic1, "
        "Liner2, Stroke2, effic2) VALUES ('J1', 'Harrow Oil', 'Block 7', 'Rig 12', 'North Field', 'Well A-1', '6', '12', 95, "
        "'5.5', '12', 0)");
    sql("INSERT INTO tbljobdate ([Job ID], [Date], [Company Rep], MWD1, MWD2) VALUES ('J1', '2026-03-02', 'R. Vale', "
        "'T. Oyelaran', 'K. Brandt')");
    // The jets 12, 12 and 13 come back in the run report as "2-12,13": equal sizes are grouped
    // behind their count.
    sql("INSERT INTO tblBHAINFO ([Job no ID], [BHA #], [TYPE BIT], MANUFACTURER, NumJets, Jet1, Jet2, Jet3, TFA) "
        "VALUES ('J1', 2, 'PDC', 'Smith', 3, 12, 12, 13, 0.36)");
    // PL-20 is inserted before PL-10, so the expected list order PL-10, PL-20 cannot come from
    // insertion order. PL-OFF, whose flag is false, and PL-OTHERJOB, which belongs to job J2, must
    // both stay out of that list.
    inventory("J1", "MWD", "Pulser or EM", "PL-20", true);
    inventory("J1", "MWD", "Pulser or EM", "PL-10", true);
    inventory("J1", "MWD", "Pulser or EM", "PL-OFF", false);
    // The apostrophe in BT'1 would end a quoted SQL literal early if the serial were pasted in
    // unescaped. The amounts 95 and 120 sort the other way round as text, which the battery report
    // check depends on.
    inventory("J1", "MWD", "Battery", "BT'1", true, "95");
    inventory("J1", "iMWD", "Battery", "BT-2", true, "120");
    inventory("J1", "MWD", "Gamma Module", "GM-5", true);
    inventory("J2", "MWD", "Pulser or EM", "PL-OTHERJOB", true);
    // The values match the column list by position, so a column added in one place needs its value
    // at the same place in the other. Failure is -1, the form in which Access stores True.
    run(2, 1,
        "[Pulser Serial No], [Battery Serial No1], [Battery Serial No2], [Gamma Serial No], MainOrifce, PoppetTip, "
        "Comment, Failure, ItemFailed, [Failure Mode], [Location Failed], HowitFailed",
        {"PL-10", "BT'1", "BT-2", "GM-5", "1.4", "1.122", "Pulser washed out at 1180 ft.", -1, "Pulser",
         "No Pulses - Flatlined", "On Bottom", "Seal failed on the poppet."});
    // The four rows cross midnight and last 1.00, 1.00, 1.50 and 0.50 hours, 4.00 in total. Depth
    // runs from 0 to 1100; the Drilling row covers 1000 to 1060 and the Sliding row 1060 to 1100,
    // so 100 of it is new hole.
    activity("2026-03-01", "22:00", "23:00", "GIH", 0, 1000, 2, 1);
    activity("2026-03-01", "23:00", "24:00", "Drilling", 1000, 1060, 2, 1, 480, 9.6);
    activity("2026-03-02", "00:00", "01:30", "Sliding", 1060, 1100, 2, 1, 480, 9.6);
    activity("2026-03-02", "01:30", "02:00", "MWD Survey", 1100, 1100, 2, 1, 500, 9.8);
    // The dialog history is reached through static calls and is not part of the fixture, so it is
    // emptied here; otherwise said() could find a message left by an earlier test.
    platform::Dialogs::clearHistory();
  }
  // Empty when the variable is not set, which the callers take as the sign to save no screenshot
  // and to put the PDFs into the test's own folder.
  QString saveDir() const { return qEnvironmentVariable("KELVANE_SAVE_MWD"); }
  // Looks for a part of the text in the whole history, not just in the last message. A test that
  // wants the message of one particular step has to clear the history before that step.
  bool said(const QString& text) const {
    for (const auto& r : platform::Dialogs::history())
      if (r.text.contains(text)) return true;
    return false;
  }
};

// One sheet is carried through the whole test and the order of the steps matters: the hours come
// before the pressure drop, the drop before the save that stores it, and Copy before Paste.
TEST_F(MWDSheet, ListsCaptionsGetHoursAndSaves) {
  mwd::MwdRunSheet sheet;
  ASSERT_TRUE(sheet.AddMWDRecord(1, 2));
  EXPECT_EQ(sheet.windowTitle(), "MWD Run Information Sheet");
  // Only the job's on-site pulsers, in serial order.
  auto* pulser = qobject_cast<QComboBox*>(sheet.control("Pulser Serial No"));
  ASSERT_NE(pulser, nullptr);
  QStringList items;
  for (int i = 0; i < pulser->count(); ++i) items << pulser->itemText(i);
  EXPECT_EQ(items, (QStringList{"PL-10", "PL-20"}));
  EXPECT_EQ(pulser->currentText(), "PL-10");
  // Both batteries are offered although BT-2 is filed under "iMWD" and BT'1 under "MWD", so the
  // list must not be limited to the one group.
  auto* battery = qobject_cast<QComboBox*>(sheet.control("Battery Serial No1"));
  EXPECT_EQ(battery->count(), 2);
  EXPECT_EQ(sheet.button(1)->text(), "Get Hours");
  EXPECT_EQ(sheet.button(1)->toolTip(), "Calculate the hours and footage for this MWD Run from the Activity Log");
  // Button 7 is Paste, which has nothing to paste until Copy has run.
  EXPECT_FALSE(sheet.button(7)->isEnabled());

  sheet.UpdateHours(1);
  // The row times add up across midnight: 1.00 + 1.00 + 1.50 + 0.50 = 4.00.
  EXPECT_EQ(qobject_cast<QLineEdit*>(sheet.control("Delta Time Hrs"))->text(), "4.00");
  // The GIH hour, the one row entered without a flow rate, does not count as circulation: 4.00 -
  // 1.00 = 3.00.
  EXPECT_EQ(qobject_cast<QLineEdit*>(sheet.control("CircHrs"))->text(), "3.00");
  // The depth is read from the table, so UpdateHours has to store its results as well as show
  // them. 1100 is the distance from the first row's start at 0 to the last row's end, the trip in
  // included.
  EXPECT_DOUBLE_EQ(scalar("SELECT [Delta Depth] FROM tblBHAMWDRuns WHERE [MWDRun#] = 1").toDouble(), 1100.0);
  sheet.CalculatePoppet();
  // Depth, weight and flow are those of the last activity row, the survey at 1100 with 9.8 and
  // 500, not the 9.6 and 480 of the two rows before it.
  EXPECT_EQ(sheet.pulserCaption(), "P-Drop @1100 ft,Wt:9.8 ppg,Flow:500 gpm");
  EXPECT_FALSE(qobject_cast<QLineEdit*>(sheet.control("MWDPressureDrop"))->text().isEmpty());

  // A typed value is saved by Update.
  auto* volts = qobject_cast<QLineEdit*>(sheet.control("Battery1 Load Volts"));
  volts->setText("29.5");
  // The focus does not leave the box between the typing and the save, so UpdateMWDDataset has to
  // collect the pending text itself.
  volts->setFocus();
  ASSERT_TRUE(sheet.UpdateMWDDataset());
  EXPECT_DOUBLE_EQ(scalar("SELECT [Battery1 Load Volts] FROM tblBHAMWDRuns WHERE [MWDRun#] = 1").toDouble(), 29.5);
  EXPECT_GT(scalar("SELECT MWDPressureDrop FROM tblBHAMWDRuns WHERE [MWDRun#] = 1").toDouble(), 0.0);

  // Amp-hours of a battery with an apostrophe in its serial reach its inventory row.
  qobject_cast<QLineEdit*>(sheet.control("Battery1 AmpHrs"))->setText("77");
  // The first battery of the run is BT'1, so 77 has to replace the 95 of that inventory row. In
  // the query below the doubled quote is the SQL spelling of the one apostrophe.
  sheet.write_records(1);
  EXPECT_TRUE(said("Inventory Updated"));
  EXPECT_EQ(scalar("SELECT IDFrac FROM TBLJOBINVENTORY WHERE [Serial Number] = 'BT''1'").toString(), "77");

  // Copy enables Paste, Paste carries the serials to another run and disables itself.
  sheet.Copy();
  EXPECT_TRUE(sheet.button(7)->isEnabled());
  // Run number 0 asks for a new run. BHA 2 already holds run 1, so the sheet then shows run 2.
  ASSERT_TRUE(sheet.AddMWDRecord(0, 2));
  EXPECT_EQ(sheet.shownRun(), 2);
  sheet.Paste();
  EXPECT_FALSE(sheet.button(7)->isEnabled());
  EXPECT_EQ(scalar("SELECT [Pulser Serial No] FROM tblBHAMWDRuns WHERE [MWDRun#] = 2").toString(), "PL-10");
  // Paste takes over the equipment but not the depths: DepthIn stays null until the new run has
  // depths of its own.
  EXPECT_TRUE(scalar("SELECT DepthIn FROM tblBHAMWDRuns WHERE [MWDRun#] = 2").isNull());

  // The new run has no activity rows yet.
  sheet.UpdateHours(2);
  EXPECT_TRUE(said("This MWD Run has not been entered in the activity, yet."));

  // Moving within the sheet also moves the session's current run, here from the new run back to 1.
  sheet.moveFirst();
  EXPECT_EQ(session().context.CurrentMWDRun, 1);
  sheet.resize(1100, 760);
  if (!saveDir().isEmpty()) sheet.grab().save(saveDir() + "/mwd_sheet.png");
}

// The orifice and the amp-hours, pasted with a decimal comma, are read whole, as every number
// box reads them: the pulser works with 1.4, and the battery's inventory row gets 6.5.
TEST_F(MWDSheet, APastedDecimalCommaIsReadWholeByThePulserAndTheBatteryRow) {
  mwd::MwdRunSheet sheet;
  ASSERT_TRUE(sheet.AddMWDRecord(1, 2));
  sheet.show();
  // The clipboard shortcuts and focus changes below need an active window, so the test stops here
  // if the sheet does not become one.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet));
  sheet.UpdateHours(1);
  sheet.CalculatePoppet();
  auto* drop = qobject_cast<QLineEdit*>(sheet.control("MWDPressureDrop"));
  // The drop computed from the stored 1.4 serves as the reference. If "1,4" were cut at the comma,
  // the pulser would work with 1 and the drop would differ.
  const QString withPoint = drop->text();  // the stored orifice, 1.4
  ASSERT_FALSE(withPoint.isEmpty());
  // The text goes through the real clipboard and key events because setText would bypass whatever
  // the box does with pasted input. Ctrl+A comes first so that the paste replaces the old content
  // and is not added to it.
  const auto paste = [](QWidget* box, const QString& text) {
    QGuiApplication::clipboard()->setText(text);
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
  };
  auto* orifice = qobject_cast<QComboBox*>(sheet.control("MainOrifce"));
  // The keys go to the line edit inside the combo box, the part that holds the text and handles
  // the paste.
  paste(orifice->lineEdit(), "1,4");
  EXPECT_EQ(drop->text(), withPoint);

  auto* amp = qobject_cast<QLineEdit*>(sheet.control("Battery1 AmpHrs"));
  paste(amp, "6,5");
  // Return is the only commit in this step: no save method is called, so the key alone must bring
  // 6.5, with a point, into the inventory row.
  QTest::keyClick(amp, Qt::Key_Return);
  EXPECT_EQ(scalar("SELECT IDFrac FROM TBLJOBINVENTORY WHERE [Serial Number] = 'BT''1'").toString(), "6.5");
}

// Returns the text of a PDF by way of the pdftotext tool; "-layout" keeps the columns in place and
// the last "-" sends the text to standard output. If the tool fails or runs past 20 seconds, the
// result is empty or partial, and the callers' contains() checks fail on it.
QString PdfText(const QString& pdf) {
  QProcess text;
  text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  text.waitForFinished(20000);
  return QString::fromUtf8(text.readAllStandardOutput());
}

TEST_F(MWDSheet, TheFiveReportsRunAndTheRunReportShowsSerialsHoursAndFootage) {
  if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) GTEST_SKIP() << "pdftotext missing";
  mwd::MwdRunSheet sheet;
  ASSERT_TRUE(sheet.AddMWDRecord(1, 2));
  // The hours are computed before the reports are made, because each report gets its data from a
  // snapshot of the sheet taken at that moment.
  sheet.UpdateHours(1);
  mwd::BuildMWDUsage(db_, "J1");
  const QString dir = saveDir().isEmpty() ? folders_->program() : saveDir();
  // Pairs the sheet's button number with a file name and a text the report must contain. Number 7
  // is left out because it is Paste, for which CreateMWDReport returns null, as the last check
  // shows.
  const struct {
    int button;
    const char* file;
    const char* expected;
  } cases[] = {{5, "mwd_failure", "MWD Failure Report"},
               {6, "mwd_run", "MWD Run Report"},
               {8, "mwd_usage", "Batteries"},
               {9, "mwd_inventory", "MWD String Components"},
               {10, "mwd_battery", "MWD Battery and Usage Report"}};
  for (const auto& c : cases) {
    std::unique_ptr<reports::CommonReport> report = mwd::CreateMWDReport(c.button, sheet.snapshot());
    ASSERT_NE(report, nullptr);
    report->Run();
    ASSERT_GE(report->pageCount(), 1) << c.file;
    const QString pdf = dir + "/" + c.file + ".pdf";
    ASSERT_TRUE(reports::ExportPdf(report->pages().pages(), pdf)) << c.file;
    const QString text = PdfText(pdf);
    EXPECT_TRUE(text.contains(QString::fromLatin1(c.expected))) << c.file << text.toStdString();
    // The expected numbers follow from the activity rows: drilling from 1000.00 to 1100.00 makes
    // 100.00, the Drilling row gives 1.00 hour, the Sliding row 1.50, and circulation is 3.00.
    if (c.button == 6) {
      for (const char* s : {"PL-10", "BT'1", "BT-2", "GM-5", "1000.00", "1100.00", "100.00", "Rotary Hours", "1.00",
                            "1.50", "Circ Hours", "3.00", "Sliding", "R. Vale", "YES", "2-12,13"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(s))) << s << "\n" << text.toStdString();
    }
    if (c.button == 8) {
      EXPECT_TRUE(text.contains("<< Summary for all Batteries"));
      EXPECT_TRUE(text.contains("Pulser/Transmitter - PL-10"));
    }
    // Sorted as text, "120" would come before "95", because "1" sorts before "9".
    if (c.button == 10) {
      // Amp-hours sort as numbers: 95 before 120.
      EXPECT_LT(text.indexOf("95"), text.indexOf("120")) << text.toStdString();
    }
  }
  EXPECT_EQ(mwd::CreateMWDReport(7, {}), nullptr);
}

// As the sheet shows them (translated first): every page of the five reports has its frame; the
// run report's long comments wrap with their rows grown, and its rows are shaded white and light
// yellow in turn.
TEST_F(MWDSheet, TheFiveReportsFrameTheirPagesAndTheRunReportWrapsAndShadesItsRows) {
  const QString comment =
      "Slide at 20R with 22 klbs WOB and 520 gpm, differential 250 psi, toolface steady, build "
      "on plan; torque spikes to 11 kft-lbs noted, reamed the stand once before the connection";
  ASSERT_GE(comment.size(), 150);
  // This fills the four rows of the fixture. The 40 rows added next get the same comment from the
  // second update, so 4 + 40 = 44 rows carry it, the count checked below.
  sql("UPDATE tbljobdateitems SET Comment = ?", {comment});
  for (int k = 0; k < 40; ++k)
    activity("2026-03-02", "02:00", "02:30", "Drilling", 1100 + k * 30, 1130 + k * 30, 2, 1, 500, 9.8);
  sql("UPDATE tbljobdateitems SET Comment = ? WHERE Comment IS NULL", {comment});
  mwd::MwdRunSheet sheet;
  ASSERT_TRUE(sheet.AddMWDRecord(1, 2));
  mwd::BuildMWDUsage(db_, "J1");
  for (int button : {5, 6, 8, 9, 10}) {
    std::unique_ptr<reports::CommonReport> report = mwd::CreateMWDReport(button, sheet.snapshot());
    // The translation is applied before Run, so the pages are laid out with the translated report.
    TranslateReport(*report);
    report->Run();
    ASSERT_GE(report->pageCount(), 1) << button;
    for (int p = 0; p < report->pageCount(); ++p) {
      const auto& items = report->pages().page(p)->items();
      EXPECT_TRUE(std::any_of(items.begin(), items.end(), [](const auto& i) { return i.name == "PageBorder"; }))
          << button << " page " << p + 1;
    }
    if (button != 6) continue;
    ASSERT_GE(report->pageCount(), 2) << "44 rows of two lines each";
    QStringList lines;
    QVector<QColor> shades;
    for (int p = 0; p < report->pageCount(); ++p)
      for (const auto& i : report->pages().page(p)->items()) {
        // A wrapped comment arrives as several text items named txtCol8. None may be cut, and each
        // has to end at least 720 units before the right edge of the paper.
        if (i.name == "txtCol8" && i.kind == reports::ItemKind::Text) {
          lines << i.text;
          EXPECT_FALSE(i.cut) << i.text.toStdString();
          EXPECT_LE(i.rect.right(), report->paperWidth() - 720) << i.text.toStdString();
        }
        if (i.name == "txtCol1" && i.kind == reports::ItemKind::Rect) shades << i.fill;
      }
    // Joining with a space puts back the one at which a line was wrapped, so each whole comment
    // can be counted even when it was printed in pieces.
    EXPECT_EQ(lines.join(' ').count(comment), 44) << "every comment printed whole";
    ASSERT_EQ(shades.size(), 44);
    // The shades were gathered over all pages in order, so the alternation has to go on across a
    // page break: row 0 is white, row 1 yellow, row 2 white again.
    for (int r = 0; r < shades.size(); ++r)
      EXPECT_EQ(shades[r], r % 2 == 0 ? QColor(Qt::white) : QColor(0xFF, 0xFF, 0xC0)) << r;
  }
}

// Runs `inside` on the sheet once its modal show has begun (the opener is waiting in it).
void WhenSheetShown(std::function<void(QDialog&)> inside) {
  auto* poll = new QTimer;
  poll->setInterval(20);
  QObject::connect(poll, &QTimer::timeout, [poll, inside] {
    auto* sheet = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!sheet || !sheet->isVisible()) return;
    // The timer is stopped before `inside` runs, because `inside` processes events itself and a
    // further tick would start it a second time. The timer is deleted later, not at once, since
    // its own signal is still being handled.
    poll->stop();
    poll->deleteLater();
    inside(*sheet);
  });
  poll->start();
}

// The sheet left by its frame's close or by Escape keeps what was typed since the last save, as
// OK does: a box typed and left, and the box still being typed.
TEST_F(MWDSheet, FrameCloseAndEscapeKeepWhatWasTyped) {
  const struct {
    const char* how;
    std::function<void(QDialog&, QWidget*)> leave;
  } ways[] = {
      {"Escape", [](QDialog&, QWidget* typing) { QTest::keyClick(typing, Qt::Key_Escape); }},
      {"frame close", [](QDialog& sheet, QWidget*) { sheet.close(); }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.how);
    // Both columns are emptied for each way of leaving, so the second way cannot pass on values
    // the first one stored.
    sql("UPDATE tblBHAMWDRuns SET ItemFailed = NULL, [Lost Time (Hours)] = NULL");
    bool closed = false;
    WhenSheetShown([&](QDialog& sheet) {
      EXPECT_TRUE(QTest::qWaitForWindowActive(&sheet));
      auto* lost = sheet.findChild<QLineEdit*>("Lost Time (Hours)");
      auto* item = sheet.findChild<QLineEdit*>("ItemFailed");
      if (!lost || !item) {
        ADD_FAILURE() << "the sheet's boxes are missing";
        // Without this the modal show would never return and the test would hang instead of
        // failing.
        sheet.done(QDialog::Rejected);
        return;
      }
      // Clicking the second box takes the focus from the first. "Lost Time (Hours)" is thus the
      // box typed and left, and "ItemFailed" the one still being typed when the sheet closes.
      QTest::mouseClick(lost, Qt::LeftButton);
      QTest::keyClicks(lost, "2.5");
      QTest::mouseClick(item, Qt::LeftButton);
      QTest::keyClicks(item, "Seal");
      way.leave(sheet, item);
      // Noted before the fallback below closes the sheet, so that `closed` tells whether the
      // tested way closed it by itself.
      closed = !sheet.isVisible();
      if (sheet.isVisible()) sheet.done(QDialog::Rejected);
    });
    mwd::ShowMWDRunSheet(nullptr, "J1", 2, 1);
    EXPECT_TRUE(closed);
    EXPECT_EQ(scalar("SELECT ItemFailed FROM tblBHAMWDRuns WHERE [MWDRun#] = 1").toString(), "Seal");
    EXPECT_DOUBLE_EQ(scalar("SELECT [Lost Time (Hours)] FROM tblBHAMWDRuns WHERE [MWDRun#] = 1").toDouble(), 2.5);
  }
}

// A size typed into the Orifice ID or Poppet OD list, then OK: the list shows and the run keeps
// it as typed (no entry of the list completes "1.2" to 1.28 or 1.20); a text that is no size is
// refused in words naming the list, and the run keeps what it held.
TEST_F(MWDSheet, ASizeTypedIntoThePulserListsIsKeptAsTyped) {
  // "1.45" and "1.2" are stored as typed, while "1.4.5" is no number, so its orifice is null and
  // the old 1.4 must stay. The poppet's 1.05 is stored in each of the cases, the refused one
  // included.
  const struct {
    const char* typed;
    const char* orifice;  // stored; empty: refused
    const char* poppet;
  } cases[] = {{"1.45", "1.45", "1.05"}, {"1.2", "1.2", "1.05"}, {"1.4.5", nullptr, "1.05"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    sql("UPDATE tblBHAMWDRuns SET MainOrifce = '1.4', PoppetTip = '1.122'");
    // Cleared for each case, since said() searches the whole history and a refusal from one case
    // would count in another.
    platform::Dialogs::clearHistory();
    QString shownOrifice, shownPoppet, dropTyped;
    WhenSheetShown([&](QDialog& sheet) {
      EXPECT_TRUE(QTest::qWaitForWindowActive(&sheet));
      auto* orifice = sheet.findChild<QComboBox*>("MainOrifce");
      auto* poppet = sheet.findChild<QComboBox*>("PoppetTip");
      auto* ok = sheet.findChild<QPushButton*>("Command1_0");
      if (!orifice || !poppet || !ok) {
        ADD_FAILURE() << "the sheet's lists are missing";
        sheet.done(QDialog::Rejected);
        return;
      }
      // The click lands 6 pixels from the left edge, on the text and away from the arrow that
      // would open the list. The poppet is typed first, so it has been left by the time the
      // orifice is refused.
      QTest::mouseClick(poppet, Qt::LeftButton, {}, QPoint(6, poppet->height() / 2));
      QTest::keyClick(poppet, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(poppet, "1.05");
      QTest::mouseClick(orifice, Qt::LeftButton, {}, QPoint(6, orifice->height() / 2));
      QTest::keyClick(orifice, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(orifice, c.typed);
      // The texts are read before OK is pressed, because afterwards the sheet may have closed.
      shownOrifice = orifice->currentText();
      shownPoppet = poppet->currentText();
      QTest::mouseClick(ok, Qt::LeftButton);
      if (sheet.isVisible()) {
        // Refused: the run keeps its orifice; the sheet is left as it is.
        QTest::mouseClick(ok, Qt::LeftButton);
        if (sheet.isVisible()) sheet.done(QDialog::Rejected);
      }
    });
    mwd::ShowMWDRunSheet(nullptr, "J1", 2, 1);
    EXPECT_EQ(shownOrifice.toStdString(), c.typed);
    EXPECT_EQ(shownPoppet.toStdString(), "1.05");
    EXPECT_EQ(scalar("SELECT PoppetTip FROM tblBHAMWDRuns WHERE [MWDRun#] = 1").toString().toStdString(), c.poppet);
    if (c.orifice) {
      EXPECT_EQ(scalar("SELECT MainOrifce FROM tblBHAMWDRuns WHERE [MWDRun#] = 1").toString().toStdString(), c.orifice);
      EXPECT_FALSE(said("holds numbers only"));
    } else {
      EXPECT_EQ(scalar("SELECT MainOrifce FROM tblBHAMWDRuns WHERE [MWDRun#] = 1").toString().toStdString(), "1.4");
      EXPECT_TRUE(said("Orifice ID holds numbers only")) << "refused without a word naming the list";
    }
  }
}

// A click on a tab of the notes, which takes no focus, first stores the box being typed in;
// the box then has the focus back with its cursor and selection, so that typing goes on
// where it was: appended at the cursor, or over the selected part only.
TEST_F(MWDSheet, AClickOnATabKeepsTheCursorAndSelectionOfTheBoxBeingTyped) {
  // In the first case "iled" is appended to "pulser fa". In the second, "fa" is selected and
  // "failed" replaces it, so both end as "pulser failed"; a lost selection would give "pulser
  // fafailed".
  const struct {
    const char* typed;
    int selectLeft;  // characters selected leftwards with Shift+Left before the click
    const char* then;
    const char* result;
  } cases[] = {{"pulser fa", 0, "iled", "pulser failed"}, {"pulser fa", 2, "failed", "pulser failed"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed + std::string(" then ") + c.then);
    sql("UPDATE tblBHAMWDRuns SET ItemFailed = NULL");
    QString shown;
    WhenSheetShown([&](QDialog& sheet) {
      EXPECT_TRUE(QTest::qWaitForWindowActive(&sheet));
      auto* item = sheet.findChild<QLineEdit*>("ItemFailed");
      auto* notes = sheet.findChild<QPlainTextEdit*>("Comment");
      // A page of a QTabWidget sits in the widget's inner stack, so the tab widget is two parents
      // up from the notes.
      auto* tabs = notes ? qobject_cast<QTabWidget*>(notes->parentWidget()->parentWidget()) : nullptr;
      if (!item || !tabs) {
        ADD_FAILURE() << "the sheet's box or its notes are missing";
        sheet.done(QDialog::Rejected);
        return;
      }
      QTest::mouseClick(item, Qt::LeftButton);
      QApplication::processEvents();
      QTest::keyClick(item, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(item, QString::fromLatin1(c.typed));
      for (int i = 0; i < c.selectLeft; ++i) QTest::keyClick(item, Qt::Key_Left, Qt::ShiftModifier);
      QTabBar* bar = tabs->tabBar();
      QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
      // Pending events are handled first, so that focus changes still under way are finished
      // before the focus is checked.
      QApplication::processEvents();
      EXPECT_TRUE(item->hasFocus());
      // The keys go to whichever widget holds the focus, not to the box by name, so a focus that
      // went elsewhere would show up as missing text.
      QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(c.then));
      shown = item->text();
      if (auto* ok = sheet.findChild<QPushButton*>("Command1_0")) ok->click();
      if (sheet.isVisible()) sheet.done(QDialog::Rejected);
    });
    mwd::ShowMWDRunSheet(nullptr, "J1", 2, 1);
    EXPECT_EQ(shown, QString::fromLatin1(c.result));
    EXPECT_EQ(scalar("SELECT ItemFailed FROM tblBHAMWDRuns WHERE [MWDRun#] = 1").toString(),
              QString::fromLatin1(c.result));
  }
}

}  // namespace
}  // namespace kelvane::test

// The job window's bit tab as a user at the rig meets the hydraulics: HYDRAULICS opens the
// window on the tab's BHA, PRINT shows the hydraulics report and exports it as PDF from the
// preview, Goto BHA's returns; PUMP INFO opens the job's pump data.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QTimer>

#include "apps/daily/Wiring.h"
#include "core/hydraulics/Workspace.h"
#include "editor/bha/BhaInfoPage.h"
#include "hydraulics/window/HydraulicsWindow.h"
#include "hydraulics/window/PumpInfoDialog.h"
#include "tests/hydraulics/JobFixture.h"
#include "ui/report/CustomPreviewWindow.h"

namespace kelvane::hydraulics {
namespace {

// Clicks the BHA page's buttons on a job that has one BHA, three items and a row of hydraulics
// inputs. The windows open modally, so a click returns only once its window has closed. Each step
// therefore queues a zero timer before the click, and the timer's lambda finds the active window,
// works it and closes it. What the lambda saw comes out through captured locals, which are checked
// after the click.
class BitTabTest : public test::HydraulicsJobTest {
 protected:
  void SetUp() override {
    HydraulicsJobTest::SetUp();
    WireDailyWindows();
    sql(QStringLiteral("INSERT INTO [tblJOB] ([Job ID],[Company],[NAME1]) VALUES ('J1','Acme Oil','Triplex A')"));
    sql(
        QStringLiteral("INSERT INTO [tblBHAINFO] ([Job no ID],[BHA #],[NumJets],[Jet1],[Jet2],[Jet3]) "
                       "VALUES ('J1',1,3,12,12,12)"));
    // The values bind by position from [Item No] on. The three lengths, 1 + 90 + 9909, add up to
    // the 10000 stored as [Depth] below.
    const char* item =
        "INSERT INTO [tblBHAitems] ([Job no ID],[BHA #],[Item No],[Cost Group],[Description],"
        "[ODFrac],[IDFrac],[Length],[Dry Weight]) VALUES ('J1',1,?,?,?,?,?,?,?)";
    sql(QString::fromUtf8(item), {1, "Bits", "PDC bit", "8 1/2", "", 1, 120});
    sql(QString::fromUtf8(item), {2, "DC", "Drill collar", "6 1/2", "2 13/16", 90, 8900});
    sql(QString::fromUtf8(item), {3, "Drill Pipe", "Drill pipe", "5", "4.276", 9909, 190000});
    sql(
        QStringLiteral("INSERT INTO [tblbhahydinputs] ([JOB ID],[BHA #],[Flowrate],[PRESSURE],[Depth],[HOLEDIAM],"
                       "[Mud Weight],[PV],[YP],[SURFACETYPE],[Model]) "
                       "VALUES ('J1',1,400,3000,10000,8.5,10,20,10,'3','Bingham Plastic')"));
    hydraulics::workspace().State.SolveMode = kSolvePressure;
  }
};

TEST_F(BitTabTest, HydraulicsPrintedToPdfFromTheBitTab) {
  bha::BhaInfoPage page;
  page.setContext(path_, QStringLiteral("J1"), 1);
  auto* button = page.findChild<QPushButton*>(QStringLiteral("Command3(2)"));
  ASSERT_TRUE(button);
  const QString pdf = folders_->root() + QStringLiteral("/bittab.pdf");
  // The second list answers the file dialog, so the export gets its path without a user.
  platform::Dialogs::script({}, {pdf});
  QString title;
  bool printed = false;
  QTimer::singleShot(0, [&] {
    auto* w = qobject_cast<HydraulicsWindow*>(QApplication::activeModalWidget());
    // If no window came up, title and printed keep their starting values and the checks after the
    // click fail, with no null pointer used.
    if (!w) return;
    title = w->windowTitle();
    // Queued before print() so that it can run while the preview is up; closing the preview lets
    // print() return.
    QTimer::singleShot(0, [] {
      if (!CustomPreviewWindow::HasInstance()) return;
      CustomPreviewWindow::Instance()->miFEPDF();
      CustomPreviewWindow::Instance()->miFClose();
    });
    printed = w->print();
    w->gotoBHAs();
  });
  button->click();
  EXPECT_EQ(title, QStringLiteral("Kelvane II Hydraulics Module - Job ID = J1 BHA #:1"));
  EXPECT_TRUE(printed);
  // QFile::size() is 0 for a missing file, so this also covers an export that wrote nothing.
  EXPECT_GT(QFile(pdf).size(), 1000);
  if (qEnvironmentVariableIsSet("KELVANE_SAVE_REPORT")) {
    // QFile::copy() refuses to overwrite, so an earlier copy has to go first.
    QFile::remove(qEnvironmentVariable("KELVANE_SAVE_REPORT"));
    QFile::copy(pdf, qEnvironmentVariable("KELVANE_SAVE_REPORT"));
  }

  // PUMP INFO: the job's pumps.
  auto* pumps = page.findChild<QPushButton*>(QStringLiteral("cmdPumpInfo"));
  ASSERT_TRUE(pumps);
  QString pumpName;
  QTimer::singleShot(0, [&] {
    auto* d = qobject_cast<PumpInfoDialog*>(QApplication::activeModalWidget());
    if (!d) return;
    pumpName = d->value(QStringLiteral("NAME1"));
    d->ok();
  });
  pumps->click();
  EXPECT_EQ(pumpName, QStringLiteral("Triplex A"));
}

}  // namespace
}  // namespace kelvane::hydraulics

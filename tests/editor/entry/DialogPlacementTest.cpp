// The dialogs the job window opens stand on the screen: each frame lies inside the screen's
// available area when it is shown, so that its commands can be reached. Offscreen the screen is
// the 1600×1000 desktop on which the MWD run sheet was found reaching below the screen's edge
// (framed windows); on a real display, the display's own.

#include <QScreen>

#include "editor/daylog/ActivityRules.h"
#include "tests/editor/entry/EntryFixture.h"

using namespace kelvane;
using namespace kelvane::test;
using editor::JobWindow;

namespace {

// Before the application starts: the offscreen screen of this program is the desktop above.
const bool kDesktopScreen = [] {
  const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
  if (platform.isEmpty() || platform == "offscreen")
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + KELVANE_PLACEMENT_SCREEN);
  return true;
}();

class DialogPlacement : public EntryTest {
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

TEST_F(DialogPlacement, EveryDialogOfTheJobWindowOpensWithItsFrameOnTheScreen) {
  ASSERT_TRUE(kDesktopScreen);
  JobWindow* w = openActive("A-100");
  ASSERT_NE(w, nullptr) << messages().join("\n").toStdString();
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  grid::DataGrid* log = w->findChild<grid::DataGrid*>("SSDBGrid4(8)");
  ASSERT_NE(log, nullptr);
  const auto click = [w](const char* name) {
    auto* button = w->findChild<QPushButton*>(QLatin1String(name));
    ASSERT_NE(button, nullptr) << name;
    QTest::mouseClick(button, Qt::LeftButton);
  };
  const struct {
    const char* dialog;
    JobWindow::MainPage page;
    int bhaTab;  // the BHA INFO page's tab, -1 for none
    std::function<void()> open;
  } dialogs[] = {
      {"frmMWDRun", JobWindow::DailyItems, -1, [&] { click("SSCommand7(0)"); }},
      {"frmtblMuddateitems", JobWindow::DailyItems, -1,
       [&] {
         clickCell(*log, 0, daylog::kColCode);  // a stored row: its Start Depth cell shows its button
         const QRect startDepth = cellRect(*log, 0, daylog::kColStartDepth);
         clickAt(log->view()->viewport(), QPoint(startDepth.right() - 5, startDepth.center().y()));
       }},
      {"frmPumpInfo", JobWindow::BhaInfo, 1, [&] { click("cmdPumpInfo"); }},
      {"frmMotorReport", JobWindow::BhaInfo, 2, [&] { click("cmdMoreMotor"); }},
      {"frmRotarySteerable", JobWindow::BhaInfo, 2, [&] { click("cmdRotarySteerable"); }},
      {"Form2", JobWindow::BhaInfo, 1,
       [&] {
         auto* dull = w->findChild<QLabel*>("Label7(13)");
         ASSERT_NE(dull, nullptr);
         QTest::mousePress(dull, Qt::LeftButton);
       }},
  };
  for (const auto& d : dialogs) {
    SCOPED_TRACE(d.dialog);
    w->turnTo(JobWindow::MainTabs, d.page);
    if (d.bhaTab >= 0) w->turnTo(JobWindow::BhaTabs, d.bhaTab);
    settle();
    QString shown;
    QRect frame;
    whenShown<QDialog>([&](QDialog& dialog) {
      shown = dialog.objectName();
      frame = dialog.frameGeometry();
      dialog.done(QDialog::Rejected);
    });
    d.open();
    settle();
    ASSERT_EQ(shown, QString::fromLatin1(d.dialog));
    EXPECT_TRUE(area.contains(frame)) << "frame " << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                      << frame.height() << " on " << area.width() << "x" << area.height();
    EXPECT_LE((frame.center() - area.center()).manhattanLength(), 4);
  }
}

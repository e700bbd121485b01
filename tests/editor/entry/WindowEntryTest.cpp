// What a driller's hands meet outside the grids: the jets of the hydraulics window, a field
// typed and left pending when the program is left, the bound lists of the bit data.

#include <QComboBox>
#include <QMenuBar>

#include "core/format/Format.h"
#include "hydraulics/window/HydraulicsWindow.h"
#include "tests/editor/entry/EntryFixture.h"

using namespace kelvane;
using namespace kelvane::test;
using editor::JobWindow;

namespace {

class WindowEntry : public EntryTest {
 protected:
  void SetUp() override {
    EntryTest::SetUp();
    db::Exec(db(), "INSERT INTO tblBHAitems ([Job no ID], [BHA #], [Item No], [Cost Group], [Tool Type], [Serial Number]) "
                   "VALUES ('A-100', 2, 1, 'Bits', 'PDC', 'Bit#1')");
    session().context.CurrentReportDate = QDate(2026, 3, 7);
  }
  // Runs `inside` on the modal window once it is shown (a click that opens it is waiting).
  template <typename Window>
  static void whenShown(std::function<void(Window&)> inside) {
    auto* poll = new QTimer;
    poll->setInterval(20);
    QObject::connect(poll, &QTimer::timeout, [poll, inside] {
      auto* w = qobject_cast<Window*>(QApplication::activeModalWidget());
      if (!w || !w->isVisible()) return;
      poll->stop();
      poll->deleteLater();
      inside(*w);
    });
    poll->start();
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
  QSqlQuery q = db::Exec(db(), "SELECT Jet1, Jet2, Jet3, Jet4, Jet5, TFA FROM tblBHAINFO WHERE [Job no ID] = 'A-100' AND [BHA #] = 2");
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

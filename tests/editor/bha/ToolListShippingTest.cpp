// The job window's TOOL LIST as a user drives it: SHIPPING opens the job's shipping tickets
// modally over the window with the job's tools on site; a tool put on a ticket is no longer on
// site in the job's inventory, and the tool list shows it so when the tickets close.

#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include "assets/ShippingTicketWindow.h"
#include "tests/editor/frame/EditorFixture.h"
#include "ui/grid/DataGrid.h"

using namespace kelvane;
using namespace kelvane::test;
using editor::JobWindow;

namespace {

// Puts three tools into job A-100, two on site and one not, and offers helpers that send real
// mouse clicks, so the tests pass through the same event handling as a user's input.
class ToolListShippingTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    const char* tools[][3] = {{"Motors", "M-100", "-1"}, {"MWD", "P-7", "-1"}, {"Jars", "J-3", "0"}};
    // The third entry of each tool is text only so that it fits the string array; toInt turns it
    // into the stored flag, -1 for on site and 0 for not.
    for (const auto& t : tools)
      db::Exec(db(),
               "INSERT INTO TBLJOBINVENTORY ([JOBID], [JOB NO], [Tool Group], [Serial Number], [ON SITE]) "
               "VALUES ('A-100', '~MastInvent~', ?, ?, ?)",
               {t[0], t[1], QString::fromLatin1(t[2]).toInt()});
  }
  static void clickTab(QTabWidget* tabs, int index) {
    QTabBar* bar = tabs->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
  }
  // A click on the grey record selector of a row, which selects the whole row.
  static void selectRow(grid::DataGrid* grid, int row) {
    // The section position is relative to the header's viewport, so the click must go to the
    // viewport and not to the header itself.
    QHeaderView* selectors = grid->view()->verticalHeader();
    const QPoint at(selectors->width() / 2, selectors->sectionViewportPosition(row) + selectors->sectionSize(row) / 2);
    QTest::mouseClick(selectors->viewport(), Qt::LeftButton, {}, at);
  }
  // Looks the column up by field name, because the job's grids and the ticket's grid name the
  // serial column differently.
  static QStringList serials(grid::DataGrid* grid, const QString& field) {
    QStringList out;
    for (int r = 0; r < grid->recordCount(); ++r) out << grid->cellAt(r, grid->columnIndex(field)).toString();
    return out;
  }
};

}  // namespace

TEST_F(ToolListShippingTest, ShippingOpensTheJobsTicketsAndAShippedToolLeavesTheSite) {
  JobWindow* w = open("A-100");
  ASSERT_NE(w, nullptr) << messages().join("\n").toStdString();
  w->resize(1280, 800);
  clickTab(w->tabs(JobWindow::MainTabs), JobWindow::ToolList);
  QWidget* page = w->findChild<QWidget*>("ToolListPanel");
  ASSERT_NE(page, nullptr);
  auto* onSiteView = page->findChild<QRadioButton*>("SSOption1(2)");
  auto* list = page->findChild<grid::DataGrid*>("SSDBGrid4(4)");
  auto* shipping = page->findChild<QPushButton*>("SSCommand4(0)");
  ASSERT_TRUE(onSiteView && list && shipping);
  QTest::mouseClick(onSiteView, Qt::LeftButton);
  // J-3 was stored with flag 0, so the on-site view leaves it out.
  EXPECT_EQ(serials(list, "Serial Number"), (QStringList{"M-100", "P-7"}));

  bool opened = false;
  bool jobWindowDisabled = false;
  // Queued before the click on SHIPPING because that click does not return while the modal ticket
  // is open. The timer fires inside the ticket's own event loop, and everything the user does on
  // the ticket happens in this lambda.
  QTimer::singleShot(0, [&] {
    QWidget* ticket = QApplication::activeModalWidget();
    // A failed ASSERT here leaves only the lambda, not the test, which is why the opened flag is
    // checked again after the click.
    ASSERT_NE(ticket, nullptr);
    // Closes the ticket on an early return too; otherwise its event loop would keep running and
    // the test would hang.
    const auto closeAtEnd = qScopeGuard([ticket] { ticket->close(); });
    ASSERT_EQ(ticket->objectName(), "Form17");
    opened = true;
    // Must be read while the ticket is open. Qt's modality blocks input but does not change
    // isEnabled(), so this holds only if the window is disabled explicitly.
    jobWindowDisabled = !w->isEnabled();
    EXPECT_EQ(ticket->windowTitle(), "Shipping Ticket");
    EXPECT_EQ(ticket->findChild<QLabel*>("lblToolsOnSite")->text(), "Tools on Site in Master Inventory");
    auto* onSite = ticket->findChild<grid::DataGrid*>("SSDBGrid4_0");
    auto* toSend = ticket->findChild<grid::DataGrid*>("SSDBGrid4_3");
    ASSERT_TRUE(onSite && toSend);
    EXPECT_EQ(serials(onSite, "Serial Number"), (QStringList{"M-100", "P-7"}));

    // A new ticket: the job sends to the office, and the date's calendar drops down.
    QTest::mouseClick(ticket->findChild<QPushButton*>("cmdNewTicket"), Qt::LeftButton);
    EXPECT_EQ(ticket->findChild<QLineEdit*>("txtReturnNumber")->text(), "00001");
    EXPECT_EQ(ticket->findChild<QComboBox*>("SSDBCombo1_0")->currentText(), "A-100");
    EXPECT_EQ(ticket->findChild<QLineEdit*>("txtFrom1")->text(), "Acme Drilling");
    EXPECT_EQ(ticket->findChild<QLineEdit*>("txtFrom2")->text(), "Smith 1H");
    EXPECT_EQ(ticket->findChild<QComboBox*>("SSDBCombo1_2")->currentText(), "~MastInvent~");
    auto* date = ticket->findChild<QDateEdit*>("TDBDate1");
    ASSERT_TRUE(date && date->calendarWidget());
    EXPECT_TRUE(date->calendarWidget()->isVisible());
    // The calendar is a popup and would take the next mouse click, so it is closed before the
    // tools are used.
    QTest::keyClick(date->calendarWidget(), Qt::Key_Escape);
    EXPECT_FALSE(date->calendarWidget()->isVisible());

    // The motor goes onto the ticket.
    selectRow(onSite, 0);
    // Row 0 is M-100, as the serials checked above show, so P-7 is what remains on site.
    QTest::mouseClick(ticket->findChild<QPushButton*>("SSCommand4_0"), Qt::LeftButton);
    EXPECT_EQ(serials(toSend, "SERIAL #"), QStringList{"M-100"});
    EXPECT_EQ(serials(onSite, "Serial Number"), QStringList{"P-7"});
    ticket->grab().save(screenshotFolder() + "/tool-list-shipping-ticket.png");
    QTest::mouseClick(ticket->findChild<QPushButton*>("cmdClose"), Qt::LeftButton);
  });
  QTest::mouseClick(shipping, Qt::LeftButton);
  EXPECT_TRUE(opened) << "SHIPPING opened no shipping ticket";
  EXPECT_TRUE(jobWindowDisabled);
  EXPECT_TRUE(w->isEnabled());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

  // The job's inventory: the motor is shipped, the pulser is still on site.
  EXPECT_EQ(count("SELECT count(*) FROM TBLJOBINVENTORY WHERE JOBID = 'A-100' AND [ON SITE] <> 0"), 1);
  // Here count() reads the flag itself rather than a number of rows: 0 means the motor is no
  // longer on site.
  EXPECT_EQ(count("SELECT [ON SITE] FROM TBLJOBINVENTORY WHERE [Serial Number] = 'M-100'"), 0);
  EXPECT_EQ(count("SELECT count(*) FROM tblserreturnjob WHERE [JOB  ID] = 'A-100' AND [RETURN #] = '00001' "
                  "AND [SERIAL #] = 'M-100' AND [TOOL GROUP] = 'Motors'"),
            1);
  // Nothing was clicked in the job window since the ticket closed, so the list must have reloaded
  // by itself with the on-site view still chosen.
  EXPECT_EQ(serials(list, "Serial Number"), QStringList{"P-7"});
  QApplication::processEvents();
  w->grab().save(screenshotFolder() + "/tool-list-after-shipping.png");
}

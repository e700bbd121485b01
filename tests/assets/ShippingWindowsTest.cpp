// The master asset list and the shipping ticket windows offscreen against a fixture job
// database, and their two reports exported to PDF and read back with pdftotext.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include "assets/MasterAssetListWindow.h"
#include "assets/MasterInventory.h"
#include "assets/ShippingTicketWindow.h"
#include "assets/reports/AssetReports.h"
#include "core/db/Database.h"
#include "tests/assets/AssetsFixture.h"
#include "tests/support/OwnFolder.h"
#include "ui/report/CustomPreviewWindow.h"
#include "ui/report/engine/PageRenderer.h"
#include "ui/report/engine/Report.h"

using namespace kelvane;
using namespace kelvane::assets;
using platform::Dialogs;

namespace {

// Drives the asset list, the shipping tickets and their reports by calls, clicks and scripted
// dialog answers, then checks grids, message texts, stored rows and PDF text. The tests start from
// these rows: three master tools under '~MastInvent~', plus M-200 registered on J-1 as well, which
// later makes a duplicate. No tblJOB row exists for '~MastInvent~', so the first asset list has to
// create it. '8  inch' holds two spaces, and a filter must match them exactly. Tool groups are
// deleted before the inserts so that their number is known.
const char* kRows = R"SQL(
INSERT INTO tblJOB ([Job ID], Company, Location, [Rig Name], UNUSEDSTR2, Field, [State/Province]) VALUES ('J-1', 'Acme Oil', 'Midland', 'Rig 7', 'Lease 4-12', 'Spraberry', 'TX');
INSERT INTO tblJOB ([Job ID], Company) VALUES ('J-2', 'Other Oil');
INSERT INTO TBLJOBINVENTORY (JOBID, [Tool Group], [Serial Number], [Size Category], [ON SITE], Weight, Description, ODFrac, [Top Connection]) VALUES ('~MastInvent~', 'Motors', 'M-100', '5 inch', -1, 1200.5, 'Mud motor 5in', '5', '3 1/2 IF');
INSERT INTO TBLJOBINVENTORY (JOBID, [Tool Group], [Serial Number], [Size Category], [ON SITE], Weight, Description) VALUES ('~MastInvent~', 'Motors', 'M-200', '8  inch', -1, 1500, 'Mud motor 8in');
INSERT INTO TBLJOBINVENTORY (JOBID, [Tool Group], [Serial Number], [Size Category], [ON SITE], Weight, Description) VALUES ('~MastInvent~', 'MWD', 'O''Neil-3', '8  inch', -1, 300.25, 'Pulser');
INSERT INTO TBLJOBINVENTORY (JOBID, [JOB NO], [Tool Group], [Serial Number], [ON SITE]) VALUES ('J-1', '~MastInvent~', 'Motors', 'M-200', -1);
INSERT INTO tbkShipping (Name, Address1, City, State, Country) VALUES ('Tulsa Yard', '1 Pipe Rd', 'Tulsa', 'OK', 'USA');
DELETE FROM TBKTBLTOOLGROUPS;
INSERT INTO TBKTBLTOOLGROUPS ([Tool Group], [Type]) VALUES ('Motors', 'PDM');
INSERT INTO TBKTBLTOOLGROUPS ([Tool Group], [Type]) VALUES ('MWD', 'Pulser')
)SQL";

QString screenshot(const QString& name) { return kelvane::test::ShotPath(name); }

// The "-" argument sends the text to standard output, and -layout keeps words of one printed line
// together. A program that does not start, or that runs past 20 seconds, gives an empty string,
// which fails any check that text is present but passes a check that text is absent. Pair an
// absence check with a presence check on the same text.
QString pdfText(const QString& pdf) {
  QProcess p;
  p.start("pdftotext", {"-layout", pdf, "-"});
  if (!p.waitForFinished(20000)) return QString();
  return QString::fromUtf8(p.readAllStandardOutput());
}

// The base SetUp must run first, because it prepares the database that fx.exec then fills.
struct WindowsFixture : kelvane::test::JobDatabaseTest {
  void SetUp() override {
    JobDatabaseTest::SetUp();
    fx.exec(QString::fromUtf8(kRows));
  }
  // Collects message box texts in the order they appeared, skipping other kinds of dialog. The
  // history builds up until Dialogs::clearHistory, so a test clears it before the step whose
  // messages it wants to compare exactly.
  QStringList shown() const {
    QStringList out;
    for (const platform::DialogRecord& r : Dialogs::history())
      if (r.kind == "MsgBox") out << r.text;
    return out;
  }
  // Returns the first matching row, or -1 when no cell has that text. Looking rows up by serial
  // number keeps the tests independent of the grid's sort order.
  int rowOf(grid::DataGrid* g, const QString& field, const QString& value) {
    for (int r = 0; r < g->recordCount(); ++r)
      if (g->cellAt(r, g->columnIndex(field)).toString() == value) return r;
    return -1;
  }
};

TEST_F(WindowsFixture, AssetListMakesTheInventoryRecordOnceAndFilters) {
  {
    // The block destroys this window before the second one opens, so the second starts from what
    // the database holds and not from a live window.
    MasterAssetListWindow w;
    w.load();
    EXPECT_EQ(shown(), QStringList{InventoryCreatedMessage(kMasterInventory)});
    EXPECT_EQ(w.status(), "All tools in inventory");
    EXPECT_EQ(w.grid()->recordCount(), 3);
    EXPECT_EQ(w.sizeFilter()->count(), 15);
    // The two tool groups of the fixture and the "All" entry make three.
    EXPECT_EQ(w.groupFilter()->count(), 3);
    w.sizeFilter()->setCurrentText("5 inch");
    w.groupFilter()->setCurrentText("Motors");
    // The combo boxes are set from code, so the filter is rebuilt by an explicit call. "5 inch"
    // with "Motors" leaves M-100 alone; "8  inch" with "All" leaves M-200 and O'Neil-3.
    w.BuildInventoryFilter();
    EXPECT_EQ(w.status(), "All 5 inch All Motors in inventory");
    EXPECT_EQ(w.grid()->recordCount(), 1);
    w.sizeFilter()->setCurrentText("8  inch");
    w.groupFilter()->setCurrentText("All");
    w.BuildInventoryFilter();
    EXPECT_EQ(w.grid()->recordCount(), 2);
  }
  // Without this the creation message of the first window would still be in the history and the
  // check for silence below would fail.
  Dialogs::clearHistory();
  MasterAssetListWindow again;
  again.load();
  EXPECT_TRUE(shown().isEmpty());
  EXPECT_EQ(stored("SELECT count(*) FROM tblJOB WHERE [Job ID] = '~MastInvent~'"), "1");
}

TEST_F(WindowsFixture, TransferAsksCountsAndTheJobViewBringsHome) {
  MasterAssetListWindow w;
  w.load();
  w.show();
  // Loading reports the newly made inventory record, so that message is dropped before the
  // transfer messages are compared.
  Dialogs::clearHistory();
  grid::DataGrid* g = w.grid();
  // The row numbers are taken once and reused for each selection below, which holds only while the
  // grid keeps its order.
  const QVector<int> three = {rowOf(g, "Serial Number", "M-100"), rowOf(g, "Serial Number", "M-200"),
                              rowOf(g, "Serial Number", "O'Neil-3")};
  g->selectRows(three);
  w.transferButton()->click();  // no job picked
  EXPECT_EQ(shown(), QStringList{kPickJobFirst});

  w.jobPicker()->setEditText("J-1");
  // With a job now named, the emptied selection is the one thing left to complain about.
  g->selectRows({});
  Dialogs::clearHistory();
  w.transferButton()->click();
  EXPECT_EQ(shown(), QStringList{kSelectToolsFirst});

  g->selectRows(three);
  Dialogs::clearHistory();
  // The scripted answer must be in place before the click, since the question is asked during it.
  Dialogs::script({"No"});
  w.transferButton()->click();
  EXPECT_EQ(shown(), (QStringList{TransferQuestion("J-1"), kTransferCancelled}));
  // The single row is J-1's own M-200 from the fixture, so a refused transfer has added nothing.
  EXPECT_EQ(stored("SELECT count(*) FROM TBLJOBINVENTORY WHERE JOBID = 'J-1'"), "1");

  g->selectRows(three);
  Dialogs::clearHistory();
  Dialogs::script({"Yes"});
  w.transferButton()->click();
  // M-200 is already on J-1, so one tool is reported as registered and two are added: 1 + 2 = 3
  // rows for the job.
  EXPECT_EQ(shown(), (QStringList{TransferQuestion("J-1"), AlreadyRegisteredMessage(1, "J-1")}));
  EXPECT_EQ(stored("SELECT count(*) FROM TBLJOBINVENTORY WHERE JOBID = 'J-1'"), "3");
  // All three master rows carry J-1 as their job number, including M-200, which was not added a
  // second time.
  EXPECT_EQ(stored("SELECT count(*) FROM TBLJOBINVENTORY WHERE JOBID = '~MastInvent~' AND [JOB NO] = 'J-1'"), "3");

  // The job view.
  w.viewButton()->click();
  // The same button switches to the job view and back. In the job view, transfer and the size
  // filter are disabled and bringing home is enabled.
  EXPECT_TRUE(w.jobViewShown());
  EXPECT_EQ(w.InventoryGridTitle(), "Tools Assigned to Job#  J-1");
  EXPECT_EQ(w.status(), "All tools assigned to Job#  J-1");
  EXPECT_FALSE(w.transferButton()->isEnabled());
  EXPECT_FALSE(w.sizeFilter()->isEnabled());
  EXPECT_TRUE(w.bringHomeButton()->isEnabled());
  EXPECT_EQ(g->recordCount(), 3);
  // Clearing the flag on the master rows first means that the three non-zero values below can only
  // come from the button.
  fx.exec("UPDATE TBLJOBINVENTORY SET [ON SITE] = 0 WHERE JOBID = '~MastInvent~'");
  w.bringHomeButton()->click();
  EXPECT_EQ(stored("SELECT count(*) FROM TBLJOBINVENTORY WHERE JOBID = '~MastInvent~' AND [ON SITE] <> 0"), "3");
  // J-2 has no tools, so this shows that the grid and the title follow the picked job while the
  // view stays open.
  w.pickJob("J-2");
  EXPECT_EQ(g->recordCount(), 0);
  EXPECT_EQ(w.InventoryGridTitle(), "Tools Assigned to Job#  J-2");
  w.pickJob("J-1");
  EXPECT_TRUE(w.grab().save(screenshot("master-asset-list.png")));
  w.viewButton()->click();
  EXPECT_FALSE(w.jobViewShown());
  EXPECT_TRUE(w.transferButton()->isEnabled());
  EXPECT_EQ(w.InventoryGridTitle(), "Master Inventory List");
}

TEST_F(WindowsFixture, TicketFromTheAssetListMovesToolsAndPrints) {
  // Two tools are put on J-1 without a window. Their row ids are looked up by serial number, with
  // the apostrophe doubled for SQL.
  TransferTools(
      fx.db(), kMasterInventory, "J-1",
      {db::Scalar(fx.db(), "SELECT rowid FROM TBLJOBINVENTORY WHERE JOBID='~MastInvent~' AND [Serial Number]='M-100'")
           .toLongLong(),
       db::Scalar(fx.db(),
                  "SELECT rowid FROM TBLJOBINVENTORY WHERE JOBID='~MastInvent~' AND [Serial Number]='O''Neil-3'")
           .toLongLong()});
  // The hand-over is shared state that supplies the parties of a new ticket, so it is set before
  // load. Here the master inventory becomes the sender and J-1 the receiver.
  shippingHandOver() = {kMasterInventory, "J-1", kMasterInventory};
  ShippingTicketWindow w(ShippingTicketWindow::Opener::AssetList);
  ASSERT_TRUE(w.load());
  w.show();
  // Two matches the tools transferred above; the third master tool, M-200, was left out of that
  // transfer.
  EXPECT_EQ(w.toolsOnSite()->recordCount(), 2);
  EXPECT_TRUE(w.currentNumber().isEmpty());

  // No ticket yet: the arrows want a number first.
  w.toolsOnSite()->selectRows({0});
  // A row is selected, so the refusal is about the missing ticket and not about the selection.
  w.moveSelectedOntoTicket();
  EXPECT_EQ(shown(), QStringList{kNumberAndDateFirst});

  w.ADDASHIPPINGTICKET();
  EXPECT_EQ(w.currentNumber(), "00001");
  EXPECT_EQ(w.jobPicker(Side::Sender)->currentText(), kMasterInventory);
  EXPECT_EQ(w.jobPicker(Side::Receiver)->currentText(), "J-1");
  EXPECT_EQ(w.lineBox(Side::Receiver, 1)->text(), "Acme Oil");
  EXPECT_EQ(w.lineBox(Side::Receiver, 4)->text(), "Rig 7");

  Dialogs::clearHistory();
  // The row selected before the ticket was added no longer counts, so the help text appears
  // instead of a move.
  w.moveSelectedOntoTicket();  // nothing selected
  EXPECT_EQ(shown(), QStringList{SelectionHelp(true)});
  w.toolsOnSite()->selectRows({0, 1});
  w.moveSelectedOntoTicket();
  EXPECT_EQ(w.toolsToSend()->recordCount(), 2);
  EXPECT_EQ(w.toolsOnSite()->recordCount(), 0);
  // One tool goes back, leaving one on each side. The check on the printed text at the end depends
  // on this split.
  w.toolsToSend()->selectRows({0});
  w.moveSelectedOffTicket();
  EXPECT_EQ(w.toolsToSend()->recordCount(), 1);
  EXPECT_EQ(w.toolsOnSite()->recordCount(), 1);

  // The receiver from the address book.
  w.setPartyKind(Side::Receiver, PartyKind::Addresses);
  EXPECT_EQ(w.lineLabel(Side::Receiver, 1)->text(), "Address1:");
  w.addressPicker(Side::Receiver)->setCurrentIndex(0);
  // Setting the index from code does not stand in for the user's choice, so the address is picked
  // explicitly by the id kept in the combo box's item data.
  w.pickAddress(Side::Receiver, w.addressPicker(Side::Receiver)->currentData().toLongLong());
  EXPECT_EQ(w.lineBox(Side::Receiver, 2)->text(), "Tulsa");
  w.lineBox(Side::Sender, 5)->setText("Pat O'Hara");
  // QLineEdit::setText clears the modified flag, so it is set again to make the text look typed.
  // The apostrophe in the name also has to survive being stored.
  w.lineBox(Side::Sender, 5)->setModified(true);
  EXPECT_TRUE(w.grab().save(screenshot("shipping-ticket.png")));
  EXPECT_TRUE(w.navigatorCaption()->isVisible());

  // Printed through the preview window, exported as PDF.
  const QString pdf = screenshot("shipping-ticket.pdf");
  // A PDF left by an earlier run could otherwise satisfy the text checks even if the export
  // failed.
  QFile::remove(pdf);
  Dialogs::clearHistory();
  // The second list answers the request for a file name during the export.
  Dialogs::script({}, {pdf});
  // Queued before PrintTicket so that it runs from the event loop while the preview is up. The
  // export comes first, because closing the preview lets PrintTicket return.
  QTimer::singleShot(0, [] {
    CustomPreviewWindow::Instance()->miFEPDF();
    CustomPreviewWindow::Instance()->miFClose();
  });
  w.PrintTicket();
  // In SQL, joining with a NULL gives NULL, so a missing name on either side fails this
  // comparison.
  EXPECT_EQ(stored("SELECT [Shipped to Name] || '|' || [Sender's name:] FROM tblReturned"), "Tulsa Yard|Pat O'Hara");
  const QString text = pdfText(pdf);
  EXPECT_TRUE(text.contains("Shipping Ticket")) << text.toStdString();
  EXPECT_TRUE(text.contains("00001"));
  EXPECT_TRUE(text.contains("Tulsa Yard"));
  EXPECT_TRUE(text.contains("Address:"));
  // The two booleans add up to 1 only when exactly one tool is printed. Which one stayed on the
  // ticket depends on the row order, so neither is named.
  EXPECT_EQ(text.contains("M-100") + text.contains("O'Neil-3"), 1) << text.toStdString();
}

TEST_F(WindowsFixture, ReportsPrintTheirRowsAndTotals) {
  TransferTools(
      fx.db(), kMasterInventory, "J-1",
      {db::Scalar(fx.db(), "SELECT rowid FROM TBLJOBINVENTORY WHERE JOBID='~MastInvent~' AND [Serial Number]='M-100'")
           .toLongLong(),
       db::Scalar(fx.db(),
                  "SELECT rowid FROM TBLJOBINVENTORY WHERE JOBID='~MastInvent~' AND [Serial Number]='O''Neil-3'")
           .toLongLong()});
  QString error;
  // A failed report gives a null result and its reason in error, so the result is asserted before
  // its pages are used.
  const auto loadout = RunLoadoutReport(kMasterInventory, "J-1", &error);
  ASSERT_TRUE(loadout) << error.toStdString();
  const QString dir = kelvane::test::ShotFolder();
  ASSERT_TRUE(reports::ExportPdf(loadout->pages().pages(), dir + "/loadout-list.pdf"));
  const QString text = pdfText(dir + "/loadout-list.pdf");
  EXPECT_TRUE(text.contains("TOOL ASSETS LOADOUT SHEET")) << text.toStdString();
  EXPECT_TRUE(text.contains("TOTAL WEIGHT OF ALL TOOLS:"));
  EXPECT_TRUE(text.contains("1500.75")) << text.toStdString();  // 1200.5 + 300.25
  EXPECT_TRUE(text.contains("Acme Oil"));
  EXPECT_TRUE(text.contains("O'Neil-3"));
  // M-200 has a row on J-1 but was not transferred here, so it must stay off the sheet and out of
  // the total.
  EXPECT_FALSE(text.contains("M-200"));

  // A ticket without lines prints its head and totals of nothing.
  const QString n = CreateTicket(fx.db(), kMasterInventory, QDate(2026, 4, 2), kMasterInventory, "J-1");
  // The ticket has a fixed date so that the printed head can be searched for it.
  const auto empty = RunShippingTicketReport(kMasterInventory, n, PartyKind::Jobs, PartyKind::Jobs, &error);
  ASSERT_TRUE(empty) << error.toStdString();
  ASSERT_TRUE(reports::ExportPdf(empty->pages().pages(), dir + "/shipping-ticket-empty.pdf"));
  const QString head = pdfText(dir + "/shipping-ticket-empty.pdf");
  EXPECT_TRUE(head.contains("Shipping Ticket"));
  EXPECT_TRUE(head.contains("2026-04-02"));
  EXPECT_TRUE(head.contains("Lease/Well:"));
  EXPECT_TRUE(head.contains("Total Item Count:"));

  // A record source that cannot be read is said, never printed empty.
  db::Exec(fx.db(), "DROP TABLE tblserreturnjob");
  // The table is dropped last, because this ticket report cannot run again on the same database.
  EXPECT_FALSE(RunShippingTicketReport(kMasterInventory, n, PartyKind::Jobs, PartyKind::Jobs, &error));
  EXPECT_FALSE(error.isEmpty());
}

// The fifth line of a party names the person to contact: the sender's reads "Sender:" as the
// window opens, and "Contact:" once the user has chosen the kind of party on that side, or a
// new ticket has chosen it on both; the receiver's reads "Contact:" throughout.
TEST_F(WindowsFixture, ChoosingTheKindOfPartyLabelsItsFifthLineContact) {
  session().context.CurrentJobID = "J-1";
  shippingHandOver() = {"J-1", kMasterInventory, "J-1"};
  // Joins the sender's and receiver's labels for line n with a bar, the form in which the cases
  // state what they expect.
  const auto lines = [](const ShippingTicketWindow& w, int n) {
    return w.findChild<QLabel*>(QStringLiteral("lblFrom%1").arg(n))->text() + "|" +
           w.findChild<QLabel*>(QStringLiteral("lblTo%1").arg(n))->text();
  };
  struct Case {
    QStringList clicks;  // option buttons, or the new ticket button
    QString fifthLines;  // the sender's, then the receiver's
    QString firstLines;
  };
  // Clicking Option1_0 turns the sender's first line into "Address1:", and Option1_1 turns it back
  // to "Company:", but the fifth line stays "Contact:". The Option2 buttons change the receiver's
  // first line and leave the sender's "Sender:" alone.
  const Case cases[] = {
      {{}, "Sender:|Contact:", "Company:|Company:"},
      {{"Option1_0"}, "Contact:|Contact:", "Address1:|Company:"},
      {{"Option1_0", "Option1_1"}, "Contact:|Contact:", "Company:|Company:"},
      {{"Option2_1"}, "Sender:|Contact:", "Company:|Address1:"},
      {{"Option2_1", "Option2_0"}, "Sender:|Contact:", "Company:|Company:"},
      {{"cmdNewTicket"}, "Contact:|Contact:", "Company:|Company:"},
  };
  // Each case needs a fresh window, because "Contact:" does not revert once it is set. The
  // database is shared between cases, so the one that adds a ticket stands last.
  for (const Case& c : cases) {
    ShippingTicketWindow w(ShippingTicketWindow::Opener::JobWindow);
    ASSERT_TRUE(w.load());
    w.show();
    for (const QString& name : c.clicks) {
      // QAbstractButton is the common base of the option buttons and the push button, so one
      // lookup serves both.
      auto* button = w.findChild<QAbstractButton*>(name);
      ASSERT_NE(button, nullptr) << name.toStdString();
      QTest::mouseClick(button, Qt::LeftButton);
    }
    const std::string clicked = c.clicks.join(",").toStdString();
    EXPECT_EQ(lines(w, 5).toStdString(), c.fifthLines.toStdString()) << clicked;
    EXPECT_EQ(lines(w, 1).toStdString(), c.firstLines.toStdString()) << clicked;
  }
}

TEST_F(WindowsFixture, TicketsFromTheJobWindowOfferTheJobsOwnTools) {
  session().context.CurrentJobID = "J-1";
  ShippingTicketWindow w(ShippingTicketWindow::Opener::JobWindow);
  // Set after the window is constructed but before load, which is early enough for the new tickets
  // to use it.
  shippingHandOver() = {"J-1", kMasterInventory, "J-1"};
  ASSERT_TRUE(w.load());
  // This is J-1's own M-200; the master tools are not offered.
  EXPECT_EQ(w.toolsOnSite()->recordCount(), 1);
  w.ADDASHIPPINGTICKET();
  EXPECT_EQ(w.jobPicker(Side::Sender)->currentText(), "J-1");
  EXPECT_EQ(w.lineBox(Side::Sender, 1)->text(), "Acme Oil");
  // For a job, the second line is filled from UNUSEDSTR2, which holds 'Lease 4-12' in the fixture.
  EXPECT_EQ(w.lineBox(Side::Sender, 2)->text(), "Lease 4-12");
  EXPECT_EQ(w.jobPicker(Side::Receiver)->currentText(), kMasterInventory);
  w.ADDASHIPPINGTICKET();
  EXPECT_EQ(w.currentNumber(), "00002");
  // Moving on from the last ticket stays on it, without wrapping round or adding one.
  w.navigate(ShippingTicketWindow::Move::Next);
  EXPECT_EQ(w.currentNumber(), "00002");
  w.navigate(ShippingTicketWindow::Move::First);
  EXPECT_EQ(w.currentNumber(), "00001");
}

}  // namespace

namespace {

// The tickets as the job window's SHIPPING opens them, at the window's own size: a new
// ticket drops the date's calendar down, and each line of "TOOLS TO SEND" shows its tool
// group and serial number without scrolling.
TEST_F(WindowsFixture, ToolsToSendShowsGroupAndSerialAndANewTicketOpensTheCalendar) {
  session().context.CurrentJobID = "J-1";
  QWidget jobWindow;
  jobWindow.show();
  // Set inside the timer callback, so the test fails if no ticket window ever became the active
  // modal one.
  bool opened = false;
  // Must be queued before ShowJobShippingTickets, which does not return until the window closes. A
  // failed ASSERT in here leaves the callback only, not the test.
  QTimer::singleShot(0, [&] {
    auto* w = qobject_cast<ShippingTicketWindow*>(QApplication::activeModalWidget());
    ASSERT_NE(w, nullptr);
    opened = true;
    // Closes the window even when an ASSERT returns early; otherwise the modal call below would
    // keep the test waiting.
    const auto closeAtEnd = qScopeGuard([w] { w->close(); });
    QApplication::processEvents();
    QTest::mouseClick(w->findChild<QPushButton*>("cmdNewTicket"), Qt::LeftButton);
    ASSERT_EQ(w->currentNumber(), "00001");
    QCalendarWidget* calendar = w->dateBox()->calendarWidget();
    ASSERT_NE(calendar, nullptr);
    EXPECT_TRUE(calendar->isVisible());
    EXPECT_EQ(calendar->selectedDate(), QDate::currentDate());
    // The calendar is a popup and would take the next mouse click, so it is dismissed first.
    QTest::keyClick(calendar, Qt::Key_Escape);

    w->toolsOnSite()->selectRows({0});
    QTest::mouseClick(w->findChild<QPushButton*>("SSCommand4_0"), Qt::LeftButton);
    ASSERT_EQ(w->toolsToSend()->recordCount(), 1);
    // Lets pending layout and resize work finish before column positions are measured.
    QApplication::processEvents();
    QTableView* view = w->toolsToSend()->view();
    // A column is fully in view when its left edge is at least 0 and its right edge is within the
    // viewport. One starting at 120 and 90 wide, for example, needs a viewport of at least 210
    // pixels.
    for (const char* field : {"TOOL GROUP", "SERIAL #"}) {
      const int c = w->toolsToSend()->columnIndex(QString::fromLatin1(field));
      ASSERT_GE(c, 0);
      EXPECT_FALSE(view->isColumnHidden(c)) << field;
      EXPECT_GE(view->columnViewportPosition(c), 0) << field;
      EXPECT_LE(view->columnViewportPosition(c) + view->columnWidth(c), view->viewport()->width()) << field;
    }
    EXPECT_EQ(w->toolsToSend()->cellTextAt(0, w->toolsToSend()->columnIndex("SERIAL #")), "M-200");
    EXPECT_TRUE(w->grab().save(screenshot("shipping-ticket-from-job.png")));
  });
  ShowJobShippingTickets(&jobWindow, "J-1");
  EXPECT_TRUE(opened);
  EXPECT_TRUE(jobWindow.isEnabled());
  // The fixture stored -1 for this tool; putting it on the ticket has marked it as off site.
  EXPECT_EQ(stored("SELECT [ON SITE] FROM TBLJOBINVENTORY WHERE JOBID = 'J-1' AND [Serial Number] = 'M-200'"), "0");
}

}  // namespace

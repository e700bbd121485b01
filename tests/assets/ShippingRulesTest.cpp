// The rules of the master asset list and the shipping tickets against a fixture job
// database: filters and their status texts, the transfer and its count of tools already at
// the job, the job view and Bring Home, ticket numbers, moving tools on and off a ticket, and
// where a tool is (ON SITE) over its life.
#include <gtest/gtest.h>

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QThread>
#include <set>

#include "assets/MasterInventory.h"
#include "assets/ShippingTickets.h"
#include "core/data/DataSource.h"
#include "core/db/Database.h"
#include "tests/assets/AssetsFixture.h"

using namespace kelvane;
using namespace kelvane::assets;

namespace {

// Near-twins that a careless comparison would mix up: groups Motors and Motor, sizes "8  inch"
// with two spaces and "8 inch" with one. O'Neil-3 carries a quote (doubled in SQL) and 50%_A the
// LIKE wildcards. X-9 belongs to J-2's inventory and not to the master one. ON SITE holds -1 for
// yes and 0 for no.
const char* kInventory = R"SQL(
INSERT INTO tblJOB ([Job ID], Company, Location, [Rig Name], UNUSEDSTR2) VALUES ('J-1', 'Acme Oil', 'Midland', 'Rig 7', 'Lease 4-12');
INSERT INTO tblJOB ([Job ID], Company) VALUES ('J-2', 'Other');
INSERT INTO TBLJOBINVENTORY (JOBID, [Tool Group], [Serial Number], [Size Category], [ON SITE], Weight, Description) VALUES ('~MastInvent~', 'Motors', 'M-1', '5 inch', -1, 1200, 'Motor one');
INSERT INTO TBLJOBINVENTORY (JOBID, [Tool Group], [Serial Number], [Size Category], [ON SITE], Weight) VALUES ('~MastInvent~', 'Motor', 'M-2', '8  inch', -1, 1500);
INSERT INTO TBLJOBINVENTORY (JOBID, [Tool Group], [Serial Number], [Size Category], [ON SITE], Weight) VALUES ('~MastInvent~', 'MWD', 'O''Neil-3', '8 inch', -1, 300);
INSERT INTO TBLJOBINVENTORY (JOBID, [Tool Group], [Serial Number], [Size Category], [ON SITE]) VALUES ('~MastInvent~', 'MWD', '50%_A', '5 inch', -1);
INSERT INTO TBLJOBINVENTORY (JOBID, [Tool Group], [Serial Number], [ON SITE]) VALUES ('J-2', 'MWD', 'X-9', -1)
)SQL";

struct ShippingRules : kelvane::test::JobDatabaseTest {
  void SetUp() override {
    JobDatabaseTest::SetUp();
    fx.exec(QString::fromUtf8(kInventory));
  }
  // TransferTools takes tools by rowid. The owner is part of the search because a transferred
  // serial number has two rows, one in each inventory.
  qint64 rowId(const QString& job, const QString& serial) const {
    return db::Scalar(fx.db(), "SELECT rowid FROM TBLJOBINVENTORY WHERE JOBID = ? AND [Serial Number] = ?",
                      {job, serial})
        .toLongLong();
  }
  // Runs a query built by the code under test and keeps its row order, so callers that care about
  // order compare directly and the others sort first.
  QStringList serials(const Query& q) const {
    QStringList out;
    QSqlQuery r = db::Exec(fx.db(), q.sql, q.params);
    const int at = r.record().indexOf("Serial Number");
    while (r.next()) out << r.value(at).toString();
    return out;
  }
  // "JOB NO|ON SITE" of a tool's row in an inventory; "-" when it has none.
  QString where(const QString& owner, const QString& serial) const {
    QSqlQuery r =
        db::Exec(fx.db(), "SELECT [JOB NO], [ON SITE] FROM TBLJOBINVENTORY WHERE JOBID = ? AND [Serial Number] = ?",
                 {owner, serial});
    if (!r.next()) return "-";
    // A NULL JOB NO becomes empty text and a NULL ON SITE becomes 0: "|-1" is an unassigned tool
    // on site, "J-1|0" one assigned to J-1 and off site.
    return r.value(0).toString() + "|" + QString::number(r.value(1).toInt());
  }
};

// The return value tells whether the job was made by this call. The count runs together with the
// two texts, so a second row would turn the leading 1 into 2.
TEST_F(ShippingRules, TheInventoryJobIsMadeOnce) {
  EXPECT_TRUE(EnsureInventoryJob(fx.db(), kMasterInventory));
  EXPECT_FALSE(EnsureInventoryJob(fx.db(), kMasterInventory));
  EXPECT_EQ(stored("SELECT count(*) || Company || Location FROM tblJOB WHERE [Job ID] = '~MastInvent~'"),
            "1Master Inventory RecordsOffice");
}

TEST_F(ShippingRules, FiltersListTheirRowsUnderTheirStatusTexts) {
  // Size and group must match exactly. "8  inch" finds M-2 but not O'Neil-3, whose size has one
  // space. Motor and Motors share a status text yet list different tools, and "5 inch" with Motor
  // lists none, because the 5 inch tool M-1 is in group Motors.
  struct Case {
    QString size, group, status;
    QStringList rows;
  } cases[] = {
      {"All", "All", "All tools in inventory", {"M-1", "M-2", "O'Neil-3", "50%_A"}},
      {"8  inch", "All", "All 8  inch tools in inventory.", {"M-2"}},
      {"All", "Motors", "All Motors in inventory", {"M-1"}},
      {"All", "Motor", "All Motors in inventory", {"M-2"}},
      {"5 inch", "Motor", "All 5 inch All Motors in inventory", {}},
      {"5 inch", "MWD", "All 5 inch All MWDs in inventory", {"50%_A"}},
  };
  for (const Case& c : cases) {
    const InventoryFilter f = BuildInventoryFilter(kMasterInventory, c.size, c.group);
    EXPECT_EQ(f.status, c.status) << c.size.toStdString() << "/" << c.group.toStdString();
    QStringList got = serials(f.query), want = c.rows;
    // Order is not part of this check, so both lists are sorted before they are compared.
    got.sort();
    want.sort();
    EXPECT_EQ(got, want) << c.size.toStdString() << "/" << c.group.toStdString();
  }
  EXPECT_EQ(SizeCategories().size(), 15);
  // The two-space spelling is what the choice list offers, and the filter compares it as it
  // stands.
  EXPECT_EQ(SizeCategories().at(10), "8  inch");
}

TEST_F(ShippingRules, ConnectionTypeAheadTakesTheTypedTextAsItStands) {
  // Each pair of similar rows shows up an unescaped wildcard: as patterns, "4_" would also match
  // "4 1/2 IF", and "50%" would also match "500".
  fx.exec(
      "INSERT INTO tbkconn (Connection) VALUES ('4 1/2 IF');\n"
      "INSERT INTO tbkconn (Connection) VALUES ('4 1/2 REG');\n"
      "INSERT INTO tbkconn (Connection) VALUES ('4_1 odd');\n"
      "INSERT INTO tbkconn (Connection) VALUES ('O''Brien 50%');\n"
      "INSERT INTO tbkconn (Connection) VALUES ('O''Brien 500')");
  auto list = [this](const QString& typed) {
    const Query q = ConnectionTypeAhead(typed);
    QStringList out;
    QSqlQuery r = db::Exec(fx.db(), q.sql, q.params);
    while (r.next()) out << r.value("Connection").toString();
    return out;
  };
  // The lower-case i finds "IF": the match ignores case and is made on the beginning of the text.
  EXPECT_EQ(list("4 1/2 i"), QStringList{"4 1/2 IF"});
  EXPECT_EQ(list("4_"), QStringList{"4_1 odd"});
  EXPECT_EQ(list("O'Brien 50%"), QStringList{"O'Brien 50%"});
  // Nothing typed yet lists every connection.
  EXPECT_EQ(list("").size(), 5);
}

TEST_F(ShippingRules, TransferCopiesTheToolsAndCountsThoseTheJobHasAlready) {
  // The job has M-2 already (an earlier transfer).
  ASSERT_EQ(TransferTools(fx.db(), kMasterInventory, "J-1", {rowId(kMasterInventory, "M-2")}).copied, 1);
  // Three tools are asked for: M-1 and O'Neil-3 are copied, while M-2 is counted as already there
  // and is not an error.
  const TransferResult r = TransferTools(
      fx.db(), kMasterInventory, "J-1",
      {rowId(kMasterInventory, "M-1"), rowId(kMasterInventory, "M-2"), rowId(kMasterInventory, "O'Neil-3")});
  EXPECT_EQ(r.copied, 2);
  EXPECT_EQ(r.alreadyRegistered, 1);
  EXPECT_TRUE(r.errors.isEmpty()) << r.errors.join(";").toStdString();
  EXPECT_EQ(AlreadyRegisteredMessage(r.alreadyRegistered, "J-1"),
            "1 records were already registered for Job # J-1.  Those records were not modifed.");
  for (const char* s : {"M-1", "M-2", "O'Neil-3"}) {
    // The two rows name each other: the master row's JOB NO is the job, and the copy's JOB NO is
    // the master inventory. Both stay on site, since a transfer assigns a tool and does not ship
    // it.
    EXPECT_EQ(where(kMasterInventory, s), "J-1|-1") << s;
    EXPECT_EQ(where("J-1", s), "~MastInvent~|-1") << s;
  }
  // Every other column of the copy is the master row's.
  EXPECT_EQ(stored("SELECT Weight || Description || [Size Category] FROM TBLJOBINVENTORY WHERE JOBID='J-1' AND "
                   "[Serial Number]='M-1'"),
            "1200.0Motor one5 inch");
  EXPECT_EQ(TransferQuestion("J-1"),
            "This will transfer the selected items to job # 'J-1.'   Do you want to continue?");
}

TEST_F(ShippingRules, ATransferRowThatFailsIsLeftAsItWas) {
  // A row of another inventory is no row of the owner's: reported, nothing written for it.
  const TransferResult r =
      TransferTools(fx.db(), kMasterInventory, "J-1", {rowId("J-2", "X-9"), rowId(kMasterInventory, "M-1")});
  // X-9 comes first in the list and fails, yet M-1 after it is still copied: each tool succeeds or
  // fails by itself.
  EXPECT_EQ(r.copied, 1);
  EXPECT_EQ(r.errors.size(), 1);
  EXPECT_EQ(where("J-2", "X-9"), "|-1");
  // A copy the database refuses undoes its master row's assignment as well.
  fx.exec(
      "CREATE TRIGGER refuse BEFORE INSERT ON TBLJOBINVENTORY WHEN NEW.[Serial Number] = 'M-2' "
      "BEGIN SELECT RAISE(ABORT, 'refused'); END");
  const TransferResult refused = TransferTools(fx.db(), kMasterInventory, "J-1", {rowId(kMasterInventory, "M-2")});
  EXPECT_EQ(refused.copied, 0);
  ASSERT_EQ(refused.errors.size(), 1);
  // The database's own error text reaches the caller.
  EXPECT_TRUE(refused.errors.first().contains("refused"));
  EXPECT_EQ(where(kMasterInventory, "M-2"), "|-1");
  EXPECT_EQ(where("J-1", "M-2"), "-");
}

TEST_F(ShippingRules, JobViewListsTheAssignedToolsAndBringHomeMarksThemBack) {
  TransferTools(fx.db(), kMasterInventory, "J-1", {rowId(kMasterInventory, "M-1"), rowId(kMasterInventory, "M-2")});
  const JobView v = JobInventoryView(kMasterInventory, "J-1");
  EXPECT_EQ(v.title, "Tools Assigned to Job#  J-1");
  EXPECT_EQ(v.status, "All tools assigned to Job#  J-1");
  // M-2 leads although M-1 was inserted and transferred first, so the view has an order of its
  // own.
  EXPECT_EQ(serials(v.query), (QStringList{"M-2", "M-1"}));
  // Takes all master rows off site first; they start at -1, and Bring Home would otherwise change
  // nothing that could be seen.
  fx.exec("UPDATE TBLJOBINVENTORY SET [ON SITE] = 0 WHERE JOBID = '~MastInvent~'");
  EXPECT_EQ(BringHome(fx.db(), kMasterInventory, "J-1"), 2);
  // Only ON SITE changes. The tool stays assigned to J-1 after it has come home.
  EXPECT_EQ(where(kMasterInventory, "M-1"), "J-1|-1");
  EXPECT_EQ(where(kMasterInventory, "O'Neil-3"), "|0");  // not assigned: left alone
}

TEST_F(ShippingRules, TicketNumbersCountOnFromTheHighestNumber) {
  // Empties the ticket table and fills it with the given numbers, so each expectation below stands
  // alone.
  auto next = [this](const QStringList& taken) {
    fx.exec("DELETE FROM tblReturned");
    for (const QString& n : taken)
      db::Exec(fx.db(), "INSERT INTO tblReturned ([Job ID], [RETURN #]) VALUES ('J-1', ?)", {n});
    return NextTicketNumber(fx.db(), "J-1");
  };
  EXPECT_EQ(next({}), "00001");
  // Nine tickets give 00010: the number is padded to five digits and grows past one digit.
  EXPECT_EQ(next({"00001", "00002", "00003", "00004", "00005", "00006", "00007", "00008", "00009"}), "00010");
  // The highest number counts and not the last one inserted: 100 is the maximum, so 101 follows,
  // although 00099 went in after it.
  EXPECT_EQ(next({"00009", "00100", "00099"}), "00101");
  // Entries that are not wholly digits are passed over. Were "12x" read as 12, the answer would be
  // 00013 and not 00005.
  EXPECT_EQ(next({"00004", "A-77", "", "12x"}), "00005");
  EXPECT_EQ(next({"99998"}), "99999");
  // After 99999 the result is empty, although 00002 to 99998 are free: gaps are not filled.
  EXPECT_EQ(next({"00001", "99999"}), "");
  EXPECT_EQ(TicketSeriesFullMessage("J-1"),
            "The shipping numbers of job 'J-1' are used up: 99999 is the last one. No new ticket was made.");
  // Another job's tickets are another series.
  fx.exec("DELETE FROM tblReturned;\nINSERT INTO tblReturned ([Job ID], [RETURN #]) VALUES ('J-2', '00041')");
  EXPECT_EQ(NextTicketNumber(fx.db(), "J-1"), "00001");
}

TEST_F(ShippingRules, ANewTicketCarriesItsPartiesAndTheNumberIsUnique) {
  EXPECT_EQ(CreateTicket(fx.db(), "J-1", QDate(2026, 3, 4), "J-1", kMasterInventory), "00001");
  EXPECT_EQ(CreateTicket(fx.db(), "J-1", QDate(2026, 3, 5), "J-1", kMasterInventory), "00002");
  // When a job is the sender its data goes into the address columns: company to Address1, lease to
  // City, location to State and rig to Country.
  EXPECT_EQ(
      stored("SELECT [Date Returned] || '|' || ShippedFromName || '|' || ShippedFromAddress1 || '|' || ShippedFromCity "
             "|| '|' || ShippedFromState || '|' || ShippedFromCountry || '|' || [Shipped to Name] FROM tblReturned "
             "WHERE [RETURN #] = '00001'"),
      "2026-03-04|J-1|Acme Oil|Lease 4-12|Midland|Rig 7|~MastInvent~");
  // The table itself refuses a second 00002 for the job, whichever code tries to insert it.
  EXPECT_THROW(db::Exec(fx.db(), "INSERT INTO tblReturned ([Job ID], [RETURN #]) VALUES ('J-1', '00002')"),
               db::DbError);
  // Puts the series at its end, so the next ticket has no number left.
  fx.exec("UPDATE tblReturned SET [RETURN #] = '99999' WHERE [RETURN #] = '00002'");
  EXPECT_EQ(CreateTicket(fx.db(), "J-1", QDate(2026, 3, 6), "J-1", "J-2"), "");
  // The refused ticket has left no row behind; the two made earlier are still there.
  EXPECT_EQ(stored("SELECT count(*) FROM tblReturned"), "2");
}

TEST_F(ShippingRules, TwoProgramsMakingTicketsAtOnceGetDistinctNumbers) {
  // Closed before the makers start. Each of them opens the path in its own thread, since a Qt
  // database connection may only be used from the thread that created it.
  db::Close(fx.path());
  const QString path = fx.path();
  // Both threads may count a failure, hence atomic.
  std::atomic<int> failures{0};
  auto maker = [&] {
    // An exception leaving a thread's function would end the whole test program, so it is counted
    // here and checked after both threads are done.
    try {
      for (int i = 0; i < 15; ++i) CreateTicket(db::Open(path), "J-1", QDate(2026, 1, 1), "J-1", "J-2");
    } catch (const db::DbError&) {
      ++failures;
    }
    db::Close(path);
  };
  QThread* a = QThread::create(maker);
  QThread* b = QThread::create(maker);
  a->start();
  b->start();
  // Both threads must have finished before the deletes: destroying a running QThread aborts the
  // program.
  a->wait();
  b->wait();
  delete a;
  delete b;
  EXPECT_EQ(failures.load(), 0);
  // Twice 15 tickets: 30 distinct numbers in 30 rows with 00030 as the highest, so there is
  // neither a duplicate nor a gap. max() on text gives the highest number because all are padded
  // to the same length.
  EXPECT_EQ(stored("SELECT count(DISTINCT [RETURN #]) || '/' || count(*) || '/' || max([RETURN #]) FROM tblReturned"),
            "30/30/00030");
}

TEST_F(ShippingRules, PartiesHaveTheirFourLines) {
  fx.exec(
      "INSERT INTO tbkShipping (Name, Address1, City, State, Country) VALUES ('Yard', '1 Pipe Rd', 'Tulsa', 'OK', 'USA')");
  const qint64 id = db::Scalar(fx.db(), "SELECT ID FROM tbkShipping WHERE Name = 'Yard'").toLongLong();
  EXPECT_EQ(AddressPartyLines(fx.db(), id), (QStringList{"1 Pipe Rd", "Tulsa", "OK", "USA"}));
  EXPECT_EQ(JobPartyLines(fx.db(), "J-1"), (QStringList{"Acme Oil", "Lease 4-12", "Midland", "Rig 7"}));
  // An unknown job still gives four lines, all empty, so the lines keep pace with the four
  // captions.
  EXPECT_EQ(JobPartyLines(fx.db(), "none"), (QStringList{"", "", "", ""}));
  EXPECT_EQ(PartyLineCaptions(PartyKind::Addresses), (QStringList{"Address1:", "City:", "State:", "Country:"}));
  EXPECT_EQ(PartyLineCaptions(PartyKind::Jobs), (QStringList{"Company:", "Lease\\Well:", "Location:", "Rig:"}));
  // The report has its own wording, "Address:" for "Address1:" and "Lease/Well:" for
  // "Lease\Well:", in the same order as the lines.
  EXPECT_EQ(ReportPartyCaptions(PartyKind::Addresses), (QStringList{"Address:", "City:", "State:", "Country:"}));
  EXPECT_EQ(ReportPartyCaptions(PartyKind::Jobs), (QStringList{"Company:", "Lease/Well:", "Location:", "Rig:"}));
}

TEST_F(ShippingRules, ATicketLineIsWrittenOnlyForAToolOfTheInventory) {
  const QString n = CreateTicket(fx.db(), kMasterInventory, QDate(2026, 2, 1), kMasterInventory, "J-1");
  // GONE-1 is in no inventory: it is reported back and gets no line, and the tools before and
  // after it are moved all the same.
  const MoveResult r = MoveOntoTicket(fx.db(), kMasterInventory, n, QDate(2026, 2, 3),
                                      {{"MWD", "O'Neil-3"}, {"MWD", "GONE-1"}, {"Motors", "M-1"}});
  EXPECT_EQ(r.moved, 2);
  ASSERT_EQ(r.notFound.size(), 1);
  EXPECT_EQ(r.notFound.first().serial, "GONE-1");
  // The lines carry the date given to the move, 3 February, and not the ticket's own date, 1
  // February.
  EXPECT_EQ(stored("SELECT group_concat([SERIAL #] || '@' || [Date Returned], ',') FROM tblserreturnjob"),
            "O'Neil-3@2026-02-03,M-1@2026-02-03");
  // Going onto a ticket takes the tool off site in the inventory that ships it.
  EXPECT_EQ(where(kMasterInventory, "O'Neil-3"), "|0");
  EXPECT_TRUE(ToolsNotFoundMessage(r.notFound, kMasterInventory, true).contains("MWD GONE-1"));
  // A failing line leaves every tool of the move as it was.
  fx.exec(
      "CREATE TRIGGER refuse BEFORE INSERT ON tblserreturnjob WHEN NEW.[SERIAL #] = 'M-2' "
      "BEGIN SELECT RAISE(ABORT, 'refused'); END");
  // 50%_A is moved first and the line for M-2 is then refused. The whole move is rolled back and
  // the error thrown, unlike TransferTools, which reports errors tool by tool and keeps the rest.
  EXPECT_THROW(MoveOntoTicket(fx.db(), kMasterInventory, n, QDate(2026, 2, 3), {{"MWD", "50%_A"}, {"Motor", "M-2"}}),
               db::DbError);
  EXPECT_EQ(where(kMasterInventory, "50%_A"), "|-1");
  EXPECT_EQ(stored("SELECT count(*) FROM tblserreturnjob"), "2");
}

// Where a tool is over its life: master row (office) and the job's row (rig).
TEST_F(ShippingRules, OnSiteFollowsAToolThroughItsLife) {
  // Two "JOB NO|ON SITE" pairs, the master row's and then the job row's; "-" means the job has no
  // row for the tool yet.
  auto state = [this] { return where(kMasterInventory, "M-1") + " " + where("J-1", "M-1"); };
  EXPECT_EQ(state(), "|-1 -");
  TransferTools(fx.db(), kMasterInventory, "J-1", {rowId(kMasterInventory, "M-1")});
  EXPECT_EQ(state(), "J-1|-1 ~MastInvent~|-1");

  // Office to job: the master list's ticket, offering the tools assigned to the job.
  const QString out = CreateTicket(fx.db(), kMasterInventory, QDate(2026, 5, 1), kMasterInventory, "J-1");
  EXPECT_EQ(serials(ToolsOnSiteSource(kMasterInventory, "J-1", false)), QStringList{"M-1"});
  MoveOntoTicket(fx.db(), kMasterInventory, out, QDate(2026, 5, 1), {{"Motors", "M-1"}});
  // Only the row of the ticket's owner changes: the master row goes to 0, and the job's row stays
  // at -1.
  EXPECT_EQ(state(), "J-1|0 ~MastInvent~|-1");
  // A tool already shipped is no longer on site and so is not offered a second time.
  EXPECT_TRUE(serials(ToolsOnSiteSource(kMasterInventory, "J-1", false)).isEmpty());

  // Job to office: the job window's ticket, offering the job's own tools on site.
  const QString back = CreateTicket(fx.db(), "J-1", QDate(2026, 6, 1), "J-1", kMasterInventory);
  EXPECT_EQ(serials(ToolsOnSiteSource("J-1", kMasterInventory, true)), QStringList{"M-1"});
  MoveOntoTicket(fx.db(), "J-1", back, QDate(2026, 6, 1), {{"Motors", "M-1"}});
  // On its way back the tool is on site in neither inventory.
  EXPECT_EQ(state(), "J-1|0 ~MastInvent~|0");

  // Bring Home in the master list's job view.
  BringHome(fx.db(), kMasterInventory, "J-1");
  // Bring Home marks the master row only. The job's row stays off site, as its return ticket still
  // lists the tool.
  EXPECT_EQ(state(), "J-1|-1 ~MastInvent~|0");

  // Moving the tool back off the job's ticket: on the rig again, its line gone.
  MoveOffTicket(fx.db(), "J-1", back, {{"Motors", "M-1"}});
  EXPECT_EQ(state(), "J-1|-1 ~MastInvent~|-1");
  EXPECT_EQ(stored("SELECT count(*) FROM tblserreturnjob WHERE [JOB  ID] = 'J-1'"), "0");
  // Tickets are numbered per job, so both tickets here are 00001. Taking the tool off one must go
  // by job as well as number, or the master inventory's line would vanish too.
  EXPECT_EQ(stored("SELECT count(*) FROM tblserreturnjob WHERE [JOB  ID] = '~MastInvent~'"), "1");
}

TEST_F(ShippingRules, TheLoadoutListHoldsTheAssignedToolsStillInTheOffice) {
  TransferTools(fx.db(), kMasterInventory, "J-1", {rowId(kMasterInventory, "M-1"), rowId(kMasterInventory, "M-2")});
  TransferTools(fx.db(), kMasterInventory, "J-2", {rowId(kMasterInventory, "O'Neil-3")});
  // O'Neil-3 is assigned as well, but to J-2, and must not appear in J-1's list.
  EXPECT_EQ(serials(LoadoutSource(kMasterInventory, "J-1")), (QStringList{"M-2", "M-1"}));
  // Clears the master rows alone. The copies at the job keep -1, so the empty list shows that it
  // goes by the master row.
  fx.exec("UPDATE TBLJOBINVENTORY SET [ON SITE] = 0 WHERE JOBID = '~MastInvent~'");
  EXPECT_TRUE(serials(LoadoutSource(kMasterInventory, "J-1")).isEmpty());
}

TEST_F(ShippingRules, ATicketWithoutLinesStillGivesItsHead) {
  const QString n = CreateTicket(fx.db(), "J-1", QDate(2026, 5, 1), "J-1", "J-2");
  const Query q = TicketReportSource("J-1", n);
  QSqlQuery r = db::Exec(fx.db(), q.sql, q.params);
  ASSERT_TRUE(r.next());
  EXPECT_EQ(r.value("ShippedFromName").toString(), "J-1");
  // The head comes as a single row whose line columns are NULL, so a reader of this query has to
  // expect a row without a tool.
  EXPECT_TRUE(r.value("SERIAL #").isNull());
  EXPECT_FALSE(r.next());
}

}  // namespace

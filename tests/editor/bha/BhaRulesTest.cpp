/*
 * Checks the rules for BHAs and their items by calling the rule functions on a job database and
 * reading the tables back. Rows go in through the rule functions or the fixture's sql and
 * addItems, and come back as lists of item number and serial or as single values. Numbering,
 * insert, move, delete and copy are checked on the tables, while the inventory and pipe catalogue
 * functions are checked on the field and value pairs or the query they return.
 */
#include <QSqlQuery>
#include <QSqlRecord>

#include "editor/bha/BhaRules.h"
#include "editor/bha/ItemLookups.h"
#include "tests/editor/bha/BhaFixture.h"

using namespace kelvane;
using namespace kelvane::bha;
using kelvane::test::BhaJobTest;

namespace {

class BhaRulesTest : public BhaJobTest {};

// Numbers the serials by their position from 1, so one comparison checks the order of the items
// and that their numbers have no gap. Numbered({"S1", "S5"}) gives "1:S1" and "2:S5".
QStringList Numbered(std::initializer_list<const char*> serials) {
  QStringList out;
  int n = 0;
  for (const char* s : serials) out << QStringLiteral("%1:%2").arg(++n).arg(QLatin1String(s));
  return out;
}

}  // namespace

TEST_F(BhaRulesTest, ANewBHAStartsWithItsBitAndRefusesTakenAndSummaryNumbers) {
  AddBHA(db_, "J1", 1, "Motor run");
  QSqlQuery q = db::Exec(db_,
                         "SELECT [Item No], [Cost Group], [Tool Type], [Serial Number] FROM tblBHAitems "
                         "WHERE [Job no ID] = 'J1' AND [BHA #] = 1");
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toInt(), 1);
  EXPECT_EQ(q.value(1).toString(), "Bits");
  EXPECT_EQ(q.value(2).toString(), "ROCK");
  EXPECT_EQ(q.value(3).toString(), "Bit#1");
  // A second row would mean that AddBHA put in more than the bit.
  EXPECT_FALSE(q.next());

  EXPECT_TRUE(NewBHANumberProblem(db_, "J1", 2).isEmpty());
  // Number 1 is refused because AddBHA took it above. The others are refused although no row uses
  // them, so a free number is not enough.
  for (int bad : {0, -3, 1, 199, 200, 32000}) EXPECT_FALSE(NewBHANumberProblem(db_, "J1", bad).isEmpty()) << bad;

  // A BHA typed into the list gets its bit once.
  sql("INSERT INTO tblBHAINFO ([Job no ID], [BHA #]) VALUES ('J1', 5)");
  // The header row was inserted by plain SQL, without AddBHA, so the BHA has no bit yet. The
  // second call has to find the first item and add nothing.
  AddFirstItem(db_, "J1", 5);
  AddFirstItem(db_, "J1", 5);
  EXPECT_EQ(items(5), QStringList{"1:Bit#1"});
}

TEST_F(BhaRulesTest, InsertMoveAndDeleteRenumberWithoutGapsOrCollisions) {
  addItems(1, 5);
  // The result is the number the new row received. The old items 3 to 5 become 4 to 6, and the new
  // row shows the serial SERNO.
  EXPECT_EQ(InsertItemAt(db_, "J1", 1, 3), 3);
  EXPECT_EQ(items(1), Numbered({"S1", "S2", "SERNO", "S3", "S4", "S5"}));

  // Emptying the table gives the next case a fresh S1 to S5, so its expected list does not depend
  // on the move or insert before it.
  sql("DELETE FROM tblBHAitems");
  addItems(1, 5);
  // Moving up pushes the items in between down by one: S2, S3 and S4 go from 2, 3, 4 to 3, 4, 5.
  EXPECT_TRUE(MoveItem(db_, "J1", 1, 5, 2));
  EXPECT_EQ(items(1), Numbered({"S1", "S5", "S2", "S3", "S4"}));
  sql("DELETE FROM tblBHAitems");
  addItems(1, 5);
  // Moving down closes the gap behind the item: S3, S4 and S5 go to 2, 3 and 4, and S2 ends
  // exactly at 5, the number asked for.
  EXPECT_TRUE(MoveItem(db_, "J1", 1, 2, 5));
  EXPECT_EQ(items(1), Numbered({"S1", "S3", "S4", "S5", "S2"}));
  // A move to the same place and a move of an item that does not exist both report false.
  EXPECT_FALSE(MoveItem(db_, "J1", 1, 3, 3));
  EXPECT_FALSE(MoveItem(db_, "J1", 1, 9, 1));

  sql("DELETE FROM tblBHAitems");
  addItems(1, 4);
  DeleteItems(db_, "J1", 1, {2});
  EXPECT_EQ(items(1), Numbered({"S1", "S3", "S4"}));

  // A long string that uses item 99 and beyond moves safely (no parking number).
  sql("DELETE FROM tblBHAitems");
  addItems(2, 120);
  // S120 takes number 99 and the old items 99 to 119 each go up by one, so S119 ends at 120. List
  // index 98 holds item 99.
  EXPECT_TRUE(MoveItem(db_, "J1", 2, 120, 99));
  const QStringList after = items(2);
  ASSERT_EQ(after.size(), 120);
  EXPECT_EQ(after[98], "99:S120");
  EXPECT_EQ(after[99], "100:S99");
  EXPECT_EQ(after[119], "120:S119");
  EXPECT_EQ(ItemNumbers(db_, "J1", 2).size(), 120);
}

TEST_F(BhaRulesTest, DeletingABHATakesItsItemsHydraulicsInputsAndMWDRuns) {
  AddBHA(db_, "J1", 1);
  AddBHA(db_, "J1", 2);
  // These three and the bit from AddBHA make the four items expected of BHA 2 at the end.
  addItems(2, 3);
  for (int bha : {1, 2}) {
    // The key columns are spelled differently from table to table ([JOB ID] here, [BHA#] without a
    // space in the MWD runs), so one WHERE clause cannot serve every table.
    sql("INSERT INTO tblbhahydinputs ([JOB ID], [BHA #], [Flowrate]) VALUES ('J1', ?, 400)", {bha});
    sql("INSERT INTO tblBHAMWDRuns ([Job no ID], [BHA#], [MWDRun#]) VALUES ('J1', ?, 1)", {bha});
  }
  // The other job also has a BHA 1, so a delete that matched the BHA number without the job would
  // show up below.
  sql("INSERT INTO tblBHAINFO ([Job no ID], [BHA #]) VALUES ('OTHER', 1)");
  sql("INSERT INTO tblBHAitems ([Job no ID], [BHA #], [Item No]) VALUES ('OTHER', 1, 1)");

  EXPECT_EQ(DeleteBHAWarning(1),
            "You are about to delete  1 BHA records and all of the associated BHA ITEMS.  Do you wish to continue?");
  DeleteBHAs(db_, "J1", {1});
  for (const char* table : {"tblBHAINFO", "tblBHAitems"})
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE [Job no ID] = 'J1' AND [BHA #] = 1").arg(table)).toInt(),
        0)
        << table;
  EXPECT_EQ(scalar("SELECT count(*) FROM tblbhahydinputs WHERE [BHA #] = 1").toInt(), 0);
  EXPECT_EQ(scalar("SELECT count(*) FROM tblBHAMWDRuns WHERE [Job no ID] = 'J1' AND [BHA#] = 1").toInt(), 0);
  // BHA 2 and the other job are untouched.
  EXPECT_EQ(items(2).size(), 4);
  EXPECT_EQ(scalar("SELECT count(*) FROM tblbhahydinputs WHERE [BHA #] = 2").toInt(), 1);
  EXPECT_EQ(scalar("SELECT count(*) FROM tblBHAitems WHERE [Job no ID] = 'OTHER'").toInt(), 1);
}

TEST_F(BhaRulesTest, CopyRefusesTakenAndSummaryNumbersAndCopiesTheDescribingFields) {
  // The header goes in by SQL and not through AddBHA, so BHA 1 has no bit and the copy must count
  // exactly three items.
  sql("INSERT INTO tblBHAINFO ([Job no ID], [BHA #], [General Description], [Performance Expanation], [BHA Type], "
      "[Type Bit]) VALUES ('J1', 1, 'Build', 'Expect 8 deg/100', 'Motor', 'PDC')");
  addItems(1, 3);
  // The doubled quote is SQL escaping; the stored text is Jack's collar. The copy has to carry the
  // apostrophe through unharmed.
  sql("UPDATE tblBHAitems SET [Description] = 'Jack''s collar' WHERE [Item No] = 2");
  AddBHA(db_, "J1", 4);

  // Target 0 gives no copy and no refusal text, which lets a caller tell it from a number that is
  // refused with a reason.
  EXPECT_FALSE(CopyBHAWithinJob(db_, "J1", 1, 0).copied);
  EXPECT_TRUE(CopyBHAWithinJob(db_, "J1", 1, 0).refusal.isEmpty());
  // 4 belongs to the BHA added above, and the other numbers are refused although they are free.
  for (int bad : {4, 199, 200, 32000}) {
    const BHACopyOutcome out = CopyBHAWithinJob(db_, "J1", 1, bad);
    EXPECT_FALSE(out.copied) << bad;
    EXPECT_FALSE(out.refusal.isEmpty()) << bad;
  }
  EXPECT_EQ(items(4), QStringList{"1:Bit#1"});  // nothing merged into the existing BHA

  const BHACopyOutcome out = CopyBHAWithinJob(db_, "J1", 1, 7);
  EXPECT_TRUE(out.copied);
  EXPECT_EQ(out.items, 3);
  EXPECT_EQ(items(7), Numbered({"S1", "S2", "S3"}));
  EXPECT_EQ(scalar("SELECT [Description] FROM tblBHAitems WHERE [BHA #] = 7 AND [Item No] = 2").toString(),
            "Jack's collar");
  QSqlQuery q = db::Exec(db_,
                         "SELECT [General Description], [Performance Expanation], [BHA Type], [Type Bit] "
                         "FROM tblBHAINFO WHERE [BHA #] = 7");
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toString(), "Build");
  EXPECT_EQ(q.value(1).toString(), "Expect 8 deg/100");
  EXPECT_EQ(q.value(2).toString(), "Motor");
  EXPECT_TRUE(q.value(3).isNull());  // only the describing fields of the header travel
}

TEST_F(BhaRulesTest, SerialPickCopiesTheToolAndTypeAheadTakesWildcardsLiterally) {
  sql("INSERT INTO tblJOBINVENTORY ([JOBID], [Tool Group], [Serial Number], [Description], [ODFrac], [IDFrac], "
      "[Length], [Top Connection], [Bottom Connection], [Weight], [Stab ODFrace], [Fishing Neck], [Manufacturer], "
      "[Pin Bottom]) VALUES ('J1', 'Motors', 'M-100', '6 3/4 motor', '6 3/4', '3', 28.5, '4 1/2 IF', '6 5/8 REG', "
      "2100, '8 3/8', 2.5, 'Hunting', -1)");
  const FieldValues fields = InventoryItemFields(db_, "J1", "Motors", "M-100");
  QVariantMap byName;
  // The pairs go into a map so that the checks do not depend on the order of the fields. Some
  // names change on the way: [Weight] arrives as Dry Weight and [Manufacturer] as MFG.
  for (const auto& [f, v] : fields) byName.insert(f, v);
  EXPECT_EQ(byName["Description"].toString(), "6 3/4 motor");
  EXPECT_EQ(byName["ODFrac"].toString(), "6 3/4");
  EXPECT_EQ(byName["IDFrac"].toString(), "3");
  EXPECT_DOUBLE_EQ(byName["Length"].toDouble(), 28.5);
  EXPECT_EQ(byName["Top Connection"].toString(), "4 1/2 IF");
  EXPECT_EQ(byName["Bottom Connection"].toString(), "6 5/8 REG");
  EXPECT_DOUBLE_EQ(byName["Dry Weight"].toDouble(), 2100);
  EXPECT_EQ(byName["Stab ODFrace"].toString(), "8 3/8");  // the stabiliser size, not the pin flag
  EXPECT_DOUBLE_EQ(byName["Fishing Neck"].toDouble(), 2.5);
  EXPECT_EQ(byName["MFG"].toString(), "Hunting");
  // M-100 exists, but under Motors; the group has to match as well as the serial.
  EXPECT_TRUE(InventoryItemFields(db_, "J1", "Jars", "M-100").isEmpty());

  // The serials come in pairs that a raw LIKE pattern would mix up: 50% would also find 50X-A, and
  // 5_ would also find 5a1.
  for (const char* serial : {"O'Brien-1", "50%-A", "50X-A", "5_1", "5a1", "M-200"})
    sql("INSERT INTO tblJOBINVENTORY ([JOBID], [Tool Group], [Serial Number]) VALUES ('J1', 'Motors', ?)",
        {QString::fromUtf8(serial)});
  auto serials = [this](const QString& prefix) {
    const assets::Query s = InventoryOfGroup("J1", "Motors", prefix);
    QSqlQuery q = db::Exec(db_, s.sql, s.params);
    QStringList out;
    while (q.next()) out << q.value(q.record().indexOf("Serial Number")).toString();
    return out;
  };
  EXPECT_EQ(serials("O'"), QStringList{"O'Brien-1"});
  EXPECT_EQ(serials("50%"), QStringList{"50%-A"});
  EXPECT_EQ(serials("5_"), QStringList{"5_1"});
  // A lower-case prefix finds upper-case serials.
  EXPECT_EQ(serials("m-"), (QStringList{"M-100", "M-200"}));
  // An empty prefix lists the whole group: M-100 and the six serials added in the loop.
  EXPECT_EQ(serials("").size(), 7);

  sql("INSERT INTO tbkconn ([Connection]) VALUES ('4 1/2 IF'), ('4% odd'), ('NC50')");
  // Taken as a wildcard, 4% would also match 4 1/2 IF; taken literally it leaves one row.
  const assets::Query c = assets::ConnectionTypeAhead("4%");
  QSqlQuery q = db::Exec(db_, c.sql, c.params);
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toString(), "4% odd");
  EXPECT_FALSE(q.next());
}

TEST_F(BhaRulesTest, PipeSizeFillsThePipeItemInJobUnits) {
  QVariantMap row{
      {"SIZE", "5\" 19.5#"}, {"Grade", "G"}, {"Pipe ID2", 4.276}, {"MIN OD2", 6.5}, {"Actual WEIGHT2", 22.6}};
  QVariantMap got;
  for (const auto& [f, v] : PipeItemFields("Drill Pipe", row, "100")) got.insert(f, v);
  // The serial is put together from the tool type, the pipe ID and the grade.
  EXPECT_EQ(got["Serial Number"].toString(), "DP-4.276-G");
  EXPECT_EQ(got["Tool Type"].toString(), "DP");
  // The weight per unit length times the length passed in: 22.6 x 100 = 2260.
  EXPECT_DOUBLE_EQ(got["Dry Weight"].toDouble(), 2260);
  EXPECT_EQ(got["MFG"].toString(), "Rig");
  EXPECT_FALSE(got.contains("Top Connection"));  // the catalogue holds no thread
  EXPECT_TRUE(PipeItemFields("Collars", row, "100").isEmpty());

  got.clear();
  for (const auto& [f, v] : PipeInventoryFields("Drill Pipe - Pin up", row)) got.insert(f, v);
  // The inventory form keeps the "- Pin up" ending of the group in the serial, and its maker is
  // N/A where the item form says Rig.
  EXPECT_EQ(got["Serial Number"].toString(), "DP - Pin up-4.276-G");
  EXPECT_EQ(got["Manufacturer"].toString(), "N/A");
  EXPECT_EQ(got["Length"].toInt(), 0);
  EXPECT_EQ(got["Top Connection"].toString(), "");
}

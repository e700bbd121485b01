// The BHA reports: the header values, the end codes and connection rule, the BHA drawing, the
// graphic BHA report and the pre-BHA report, on small job databases.

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QSqlQuery>
#include <functional>

#include "core/db/Database.h"
#include "core/hydraulics/Workspace.h"
#include "core/schema/Prepare.h"
#include "core/schema/Template.h"
#include "core/schema/ToolGroups.h"
#include "core/session/Session.h"
#include "core/units/Units.h"
#include "platform/Dialogs.h"
#include "reports/bha/BhaDrawing.h"
#include "reports/bha/BhaReportHelpers.h"
#include "reports/bha/GraphicBhaReport.h"
#include "reports/bha/PreBhaReport.h"
#include "reports/common/CommonReport.h"
#include "reports/common/HeaderValues.h"
#include "reports/dispatch/RunReport.h"
#include "tests/reports/ReportFixtures.h"
#include "tests/support/OwnFolder.h"
#include "tests/support/TestSupport.h"
#include "ui/report/engine/PageRenderer.h"

using namespace kelvane;
using namespace kelvane::reports;
using platform::Dialogs;

namespace {

// Builds a job database in folders of its own for each test: job J-1, its BHA 3, units with factor
// 1, and a session pointing at them. Tests fill in the string with item(), item 1 being the lowest
// tool, run a report or helper, and then look at the pages, at the database through column(), or
// at the dialogs through messages().
class BhaFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    folders_.create();
    path_ = folders_.program() + "/qzxmast.mdb";
    schema::CreateBlankJobDatabase(path_);
    db_ = db::Open(path_);
    ResetSession();
    session().context.JobDatabasePath = path_;
    session().context.CurrentJobID = "J-1";
    session().context.CurrentBHANumber = 3;
    session().display.SchemeColors = {0xFFFF00, 0, 0xC0FFFF, 0, 0, 0, 0, 0, 0xFFFF00};
    // The dialogs' script and history are shared between tests; without this, messages() would
    // also return what an earlier one left.
    Dialogs::script({});
    Dialogs::clearHistory();
    SetPrinterOrientation(Orientation::Portrait);
    exec(
        "INSERT INTO tblJOB ([Job ID], COMPANY, Location, [Rig Name], Country, Township, Section, Range, "
        "UNUSEDSTR2, Field) VALUES ('J-1', 'Acme Energy', 'North Slope', 'Rig 7', 'USA', '12N', '', '5W', "
        "'Lone Pine 4-12H', 'Wildcat')");
    exec(
        "INSERT INTO tblBHAINFO ([Job no ID], [BHA #], [BHA TYPE], [Performance Expanation]) VALUES "
        "('J-1', 3, 'Steerable', 'Build the curve at 8 deg/100 ft')");
    for (const char* unit : {"OD|in|1", "ID|in|1", "LENGTH|ft|1", "JETS|32nds|1"}) {
      const QStringList u = QString(unit).split('|');
      // Each text is split into measurement, unit and conversion factor; the unit serves as its
      // label too, as in OD, in, 1, in.
      exec("INSERT INTO tbljobunits ([JOB ID], Measurement, Unit, Conversion, [Unit Label]) VALUES (?, ?, ?, ?, ?)",
           {"J-1", u[0], u[1], u[2], u[1]});
    }
    units::LoadJobUnits(0);
  }
  void TearDown() override {
    db::Close(path_);
    ResetSession();
    SetPrinterOrientation(Orientation::Portrait);
  }
  void exec(const QString& sql, const QVariantList& values = {}) { db::Exec(db_, sql, values); }
  void item(int no, const QString& group, const QString& type, const QString& description, const QString& od,
            double length, const QString& top = QString(), const QVariant& fishingNeck = QVariant(),
            const QString& id = QString(), const QString& stab = QString()) {
    // The bottom connection is stored as 'old' for each new item, so a test can tell a row that
    // GETPINS has written from one it left alone. The values follow the placeholders, not the
    // parameters: id comes before length, and stab after the fishing neck.
    exec(
        "INSERT INTO tblBHAitems ([Job no ID], [BHA #], [Item No], [Cost Group], [Tool Type], Description, ODFrac, "
        "IDFrac, Length, [Top Connection], [Bottom Connection], [Fishing Neck], [Stab ODFrace], [Serial Number]) "
        "VALUES ('J-1', 3, ?, ?, ?, ?, ?, ?, ?, ?, 'old', ?, ?, ?)",
        {no, group, type, description, od, id, length, top, fishingNeck, stab, QString("SN%1").arg(no)});
  }
  // The pictures of the standard tool groups, as the installation writes them.
  void writeStandardPictures() {
    for (const auto& row : schema::StandardToolGroups()) schema::EnsureToolPictures(row.resource, row.upright);
  }
  QStringList column(const QString& sql) {
    QStringList out;
    // NULL and an empty text both come out as an empty string; where the difference matters the
    // query has to mark it, as the coalesce in a later test does.
    QSqlQuery q = db::Exec(db_, sql);
    while (q.next()) out << q.value(0).toString();
    return out;
  }
  QStringList messages() const {
    QStringList out;
    for (const auto& r : Dialogs::history())
      if (r.kind == "MsgBox") out << r.text;
    return out;
  }
  // A report as the dispatcher creates and binds it.
  template <class R>
  std::shared_ptr<R> bound(int mode) {
    auto report = std::dynamic_pointer_cast<R>(CreateReportObject(mode));
    EXPECT_TRUE(report);
    const ReportRecordSource source = RecordSourceFor(mode);
    report->dataControl.databaseName = path_;
    report->dataControl.recordSource = source.source;
    report->dataControl.parameters = source.parameters;
    return report;
  }
  void keep(const Report& report, const QString& name) {
    if (!qEnvironmentVariableIsSet("KELVANE_KEEP_TEST_OUTPUT")) return;
    const QString pdf = kelvane::test::ShotPath(name + ".pdf");
    ASSERT_TRUE(ExportPdf(report.pages().pages(), pdf));
    QProcess::execute("pdftoppm", {"-png", "-r", "70", pdf, kelvane::test::ShotPath(name)});
  }

  kelvane::test::IsolatedFolders folders_;
  QString path_;
  QSqlDatabase db_;
};

QVector<const DisplayItem*> Pictures(const Page& page) {
  QVector<const DisplayItem*> out;
  // Takes unnamed images only, in the order they stand on the page. The pointers refer to the
  // page's own items, so the page must be kept alive while they are used.
  for (const auto& i : page.items())
    if (i.kind == ItemKind::Image && i.name.isEmpty()) out << &i;
  return out;
}

}  // namespace

// ---- header values ---------------------------------------------------------------------

TEST(HeaderValues, JetsAreWrittenAsRunsOfEqualSizes) {
  const struct {
    // Equal sizes are gathered in rising order and written as count-size, a single jet without its
    // count, so 13, 12, 13 becomes 12,2-13. The factor converts the printed size: 12 × 0.79375 =
    // 9.525 prints as 9.5.
    QVector<double> sizes;
    double factor;
    const char* text;
  } cases[] = {
      {{12, 12, 12}, 1, "3-12"},
      {{12, 12, 13}, 1, "2-12,13"},
      {{12, 13, 13}, 1, "12,2-13"},
      {{14}, 1, "14"},
      {{}, 1, ""},
      {{13, 12, 13}, 1, "12,2-13"},
      {{12}, 0.79375, "9.5"},
      {{12, 16}, 0.79375, "9.5,12.7"},
  };
  for (const auto& c : cases) EXPECT_EQ(JetsText(c.sizes, c.factor), c.text) << c.text;
  ResetSession();
  // NUMJETS limits the reading to the first three jets, so the 18 in Jet4 must not appear.
  const QHash<QString, QVariant> bit{{"NUMJETS", 3}, {"Jet1", 13}, {"Jet2", 12}, {"Jet3", 13}, {"Jet4", 18}};
  EXPECT_EQ(GetJetsText([&](const QString& f) { return bit.value(f); }), "12,2-13");
}

TEST(HeaderValues, LegalLocations) {
  // The functions ask for fields by name through a callback. QHash distinguishes case, so the
  // spelling of a name matters here: CA_Type for the text, CA_TYPE for the caption.
  auto text = [](const QHash<QString, QVariant>& job) {
    return LegalLocationText([&](const QString& f) { return job.value(f); });
  };
  // Numbers are filled with zeros to a fixed width: LSD, section, range and ESC to two places, the
  // township to three.
  EXPECT_EQ(text({{"CA_Type", 0},
                  {"CA_Surface", "100"},
                  {"CA_LSD", "6"},
                  {"Section", "12"},
                  {"Township", "45"},
                  {"Range", "3"},
                  {"CA_MER", "W5"},
                  {"CA_ESC", "0"}}),
            "100 - 06 - 12 - 045 - 03 - W5 - 00");
  // Three characters need no zero; an empty section gets none.
  EXPECT_EQ(text({{"CA_Type", 1},
                  {"CA_Surface", "102"},
                  {"CA_LSD", " 16 "},
                  {"Section", " "},
                  {"Township", "123"},
                  {"Range", "27"},
                  {"CA_MER", "W4"},
                  {"CA_ESC", "2"}}),
            "102 - 16 -  - 123 - 27 - W4 - 02");
  EXPECT_EQ(text({{"CA_Type", 2},
                  {"CA_LE", "A"},
                  {"CA_QTR", "B"},
                  {"CA_Unit", "5"},
                  {"CA_BLK", "C"},
                  {"CA_PQ", "93"},
                  {"CA_LQ", "P"},
                  {"CA_MAP", "8"},
                  {"CA_ESC", "0"}}),
            "A - B - 005 - C - 093P08 - 00");
  EXPECT_EQ(text({{"CA_Type", 2},
                  {"CA_LE", "A"},
                  {"CA_QTR", "B"},
                  {"CA_Unit", "15"},
                  {"CA_BLK", "C"},
                  {"CA_PQ", "104"},
                  {"CA_LQ", "P"},
                  {"CA_MAP", "11"},
                  {"CA_ESC", "1"}}),
            "A - B - 015 - C - 104P11 - 01");
  EXPECT_EQ(text({{"CA_Type", 3}}), "");

  auto caption = [](const QHash<QString, QVariant>& job) {
    return LegalLocationOf([&](const QString& f) { return job.value(f); });
  };
  EXPECT_EQ(caption({{"Country", "Canada"}, {"CA_TYPE", 2}}).heading, "LE - \u00BCUnit - Unit - BLK - MAP - ESC");
  EXPECT_EQ(caption({{"Country", "CANADA"}, {"CA_TYPE", 0}}).heading, "LE - LSD - SEC - TWP - RNG - MER - ESC");
  // An empty section keeps both of its hyphens, hence 12N--5W.
  const LegalLocationCaption us = caption({{"Country", "USA"}, {"Township", "12N"}, {"Section", ""}, {"Range", "5W"}});
  EXPECT_EQ(us.heading, "Township-Section-Range");
  EXPECT_EQ(us.text, "12N--5W");
}

TEST(HeaderValues, ChargeLimits) {
  Dialogs::script({});
  Dialogs::clearHistory();
  // Charges to the cent: worked out in double and rounded once, halves away from zero on the
  // amount's decimal digits.
  const struct {
    // A limit of 0 means no limit. Quantity times price is cut to the maximum and raised to the
    // minimum: 20 becomes 15 under a maximum of 15, and 30 with a minimum of 30. With MINIMUM+ the
    // minimum is added instead, 20 + 5 = 25, and the maximum of 15 no longer cuts. Where the
    // maximum is below the minimum, as in 50 and 100, neither is applied and the user gets a
    // message.
    double quantity, price, maximum, minimum;
    const char* method;
    double cost;
  } cases[] = {
      {2, 10, 0, 0, "", 20},
      {2, 10, 15, 5, "", 15},
      {2, 10, 0, 30, "", 30},
      {2, 10, 15, 5, "MINIMUM+", 25},
      {2, 10, 50, 100, "", 20},
      {3, 10, 100, 40, "PER DAY", 40},
      {116, 1450.55, 0, 0, "DAY", 168263.80},
      {1, 9876543.21, 0, 0, "", 9876543.21},
      {3, 0.335, 0, 0, "", 1.01},
      {-3, 0.335, 0, 0, "", -1.01},
      {2.5, 52428.81, 0, 0, "", 131072.03},
      {116, 1450.55, 150000.01, 0, "", 150000.01},
      {116, 1450.55, 0, 200000.99, "", 200000.99},
      {116, 1450.55, 0, 100.10, "MINIMUM+", 168363.90},
      {0.5, 0.01, 0, 0, "", 0.01},
      // Half cents of the decimal amount the user sees, though the binary value lies below.
      {1, 1.005, 0, 0, "", 1.01},
      {1, 2.675, 0, 0, "", 2.68},
      {1, -2.675, 0, 0, "", -2.68},
      {-1, 1.005, 0, 0, "", -1.01},
      {1, 0.5, 0, 0.505, "", 0.51},
      {1, 1.005, 1.005, 0.5, "", 1.01},
      {1, 0.5, 0, 0.505, "MINIMUM+", 1.01},
  };
  // The comparison is exact, so a cost must be the double nearest to the amount in cents: 2.5 ×
  // 52428.81 = 131072.025 has to give 131072.03 itself.
  for (const auto& c : cases)
    EXPECT_EQ(ApplyChargeLimits(c.quantity, c.price, c.maximum, c.minimum, c.method), c.cost)
        << c.quantity << " x " << c.price;
  ASSERT_EQ(Dialogs::history().size(), 1) << "only the contradicting limits are reported";
  EXPECT_EQ(Dialogs::history()[0].title, "PROBLEM");
  EXPECT_TRUE(Dialogs::history()[0].text.startsWith("Your Maximum and Minimum prices are not properly set."));
}

TEST_F(BhaFixture, CostSumsOfADayAndToADay) {
  auto cost = [&](const char* day, double units, double price, double maximum, const char* method) {
    exec(
        "INSERT INTO TblJobCost ([JOB ID], [GROUP], [CHARGE METHOD], UNITS, [CHARGE TO APPLY], [MAXIMUM CHARGE], "
        "[Minimum Charge], Date) VALUES ('J-1', 'Tools', ?, ?, ?, ?, 0, ?)",
        {method, units, price, maximum, day});
  };
  cost("2026-12-04", 1, 500, 0, "PER DAY");
  cost("2026-12-05", 2, 100, 150, "PER DAY");
  cost("2026-12-05", 1, 75.5, 0, "");
  exec("INSERT INTO TblJobCost ([JOB ID], Date) VALUES ('J-1', '2026-12-05')");  // all empty: counts 0
  // For the day alone, 2 × 100 is cut to 150, and with 75.5 and 0 this makes 225.5. With true the
  // 500 of the day before is added, which gives 725.5.
  EXPECT_DOUBLE_EQ(JobCostSum("J-1", QDate(2026, 12, 5), false).toDouble(), 225.5);
  EXPECT_DOUBLE_EQ(JobCostSum("J-1", QDate(2026, 12, 5), true).toDouble(), 725.5);
  EXPECT_FALSE(JobCostSum("J-1", QDate(2026, 12, 3), true).isValid()) << "no row: empty";
  // The quotes belong to the job ID as a value and match no job. Read as SQL, the condition would
  // hold for existing rows and a sum would come back.
  EXPECT_FALSE(JobCostSum("J-1' OR '1'='1", QDate(2026, 12, 5), true).isValid());
  EXPECT_TRUE(messages().isEmpty());
  // The lines of a day are added in the order of their groups, without regard to case: here
  // two small lines first keep their sum from being lost against a huge one.
  for (const auto& [group, price] : {std::pair{"C", 9007199254740992.0}, {"a", 1.0}, {"b", 1.0}})
    exec(
        "INSERT INTO TblJobCost ([JOB ID], [GROUP], UNITS, [CHARGE TO APPLY], Date) VALUES ('J-2', ?, 1, ?, "
        "'2026-12-06')",
        {group, price});
  // The huge price is 2^53, above which neighbouring doubles are 2 apart. In the order a, b, C the
  // sum is 1 + 1 + 2^53, ending in 994; starting from C, each added 1 would be rounded away and
  // 992 would remain. An order by character code would put C first.
  EXPECT_EQ(JobCostSum("J-2", QDate(2026, 12, 6), true).toDouble(), 9007199254740994.0);
  EXPECT_FALSE(UPDATEDAYSUM("SELECT * FROM NoSuchTable").isValid());
  ASSERT_EQ(messages().size(), 1) << "a failure is shown once";
  EXPECT_TRUE(messages()[0].endsWith(" in UPDATEDAYSUM routine."));
}

// ---- helpers ---------------------------------------------------------------------------

TEST(BhaHelpers, DiameterFormatsAndJarWeight) {
  // A diameter written as a fraction, with either slash, gets no number format and is printed as
  // stored. Decimals get three places with a factor of 1 and one place with 25.4.
  EXPECT_EQ(bha::DiameterFormat("2 13/16", 1), "");
  EXPECT_EQ(bha::DiameterFormat("2\\13", 1), "");
  EXPECT_EQ(bha::DiameterFormat("2.8125", 1), "0.000");
  EXPECT_EQ(bha::DiameterFormat("71.4", 25.4), "0.0");

  ResetSession();
  auto items = [](const QVector<std::pair<qint16, float>>& list) {
    HydraulicsItemTable& t = hydraulics::workspace().State.Items;
    // Starts from a fresh table, since the workspace is shared and would keep the previous list.
    // The item arrays count from 1, so list entry k goes to k + 1.
    t = HydraulicsItemTable();
    t.reserveItems(list.size());
    t.HydItemCount = list.size();
    for (int k = 0; k < list.size(); ++k) {
      t.HydItemType[k + 1] = list[k].first;
      t.HydItemWeight[k + 1] = list[k].second;
    }
  };
  float total = 0;
  items({{kHydBit, 100}, {kHydMotor, 1000}, {kHydJar, 500}, {kHydOther, 2000}});
  // Bit and motor lie below the jar: 100 + 1000 = 1100, times (490 - 74.8) / 490 = 0.847 for the
  // mud of 10, about 932. The total takes in the jar and what is above it: 3600 × 0.847, about
  // 3050.
  EXPECT_NEAR(bha::GetJarweight(10, total), 1100 * (490 - 74.8) / 490, 0.05);
  EXPECT_NEAR(total, 3600 * (490 - 74.8) / 490, 0.1);
  EXPECT_EQ(hydraulics::workspace().Slot, 1);
  items({{kHydBit, 100}, {kHydMotor, 1000}});
  EXPECT_FLOAT_EQ(bha::GetJarweight(0, total), 0) << "no jar";
  EXPECT_FLOAT_EQ(total, 1100) << "mud of 0: dry weights";
  items({{kHydJar, 100}, {kHydMotor, 1000}});
  EXPECT_FLOAT_EQ(bha::GetJarweight(0, total), 0) << "a jar first";
  // Two jars: the highest one counts.
  items({{kHydBit, 100}, {kHydJar, 50}, {kHydMotor, 1000}, {kHydJar, 50}});
  // Counted up to the upper jar, the lower one is part of the load: 100 + 50 + 1000 = 1150.
  EXPECT_FLOAT_EQ(bha::GetJarweight(0, total), 1150);
}

// ---- end codes and connections ---------------------------------------------------------

TEST_F(BhaFixture, PinsGiveEndCodesAndMakeConnectionsAgree) {
  item(1, "Bits", "PDC", "8 1/2 PDC", "8 1/2", 1, "NC50");
  item(2, "Motors", "Straight", "Motor", "6 3/4", 30, "NC46");
  item(3, "Mystery", "Unknown", "No tool-group row", "6", 5, "XX");
  item(4, "drill pipe - pin UP", "DP - Pin up", "DP", "5", 31, "NC38");
  item(5, "Subs", "Crossover", "XO", "6 1/2", 3, QString());
  item(6, "Hole Opener", "Standard", "HO", "12", 6, "NC61");
  // GETPINS also rewrites the bottom connections. Item 1 has nothing below it and item 3 is not
  // drawable, so both keep 'old'; item 4 looks past item 3 and takes NC46 from item 2; item 6
  // takes the missing top of item 5, which is read back as empty.
  const bha::EndCodes codes = bha::GETPINS(bha::PinsVariant::Full);
  // The lists hold the five drawable items, 1, 2, 4, 5 and 6, so the third entry belongs to item
  // 4. topOf takes the item number instead and gives an empty text for item 3, which is in neither
  // list.
  EXPECT_EQ(codes.top, QStringList({"P", "B", "P", "B", "P"}));
  EXPECT_EQ(codes.bottom, QStringList({"", "B", "B", "P", ""}));
  EXPECT_EQ(codes.topOf(4), "P");
  EXPECT_EQ(codes.topOf(3), "") << "not drawable";
  // Each bottom connection is the top connection of the drawable item below it.
  EXPECT_EQ(column("SELECT [Bottom Connection] FROM tblBHAitems ORDER BY [Item No]"),
            QStringList({"old", "NC50", "old", "NC46", "NC38", ""}));

  const bha::EndCodes oneEnd = bha::GETPINS(bha::PinsVariant::OneEnd);
  EXPECT_EQ(oneEnd.top.mid(0, 4), codes.top.mid(0, 4));
  EXPECT_NE(oneEnd.top.last(), "P") << "the one-end variant reads the hole opener's picture name";
  EXPECT_TRUE(oneEnd.bottom.isEmpty());

  exec("DELETE FROM tblBHAitems WHERE [Item No] > 1");
  exec("UPDATE tblBHAitems SET [Bottom Connection] = 'kept'");
  EXPECT_TRUE(bha::GETPINS(bha::PinsVariant::Full).top.isEmpty()) << "one item: no codes";
  EXPECT_EQ(column("SELECT [Bottom Connection] FROM tblBHAitems"), QStringList{"kept"});
}

// A report run over a BHA whose connections agree already writes nothing; a changed top
// connection writes the one row below it, and an empty text is not taken for a missing one.
TEST_F(BhaFixture, PinsWriteOnlyTheConnectionsThatChanged) {
  item(1, "Bits", "PDC", "8 1/2 PDC", "8 1/2", 1, "NC50");
  item(2, "Motors", "Straight", "Motor", "6 3/4", 30, "NC46");
  item(3, "Subs", "Crossover", "XO", "6 1/2", 3, "NC46");
  item(4, "Subs", "Crossover", "XO", "6 1/2", 3, "NC38");
  // SQLite's total_changes() counts the rows written through this connection since it was opened,
  // including rows set to the value they already had. The difference across a run therefore shows
  // needless writes that the stored values would not.
  auto changes = [this] { return db::Scalar(db_, "SELECT total_changes()").toInt(); };
  auto bottoms = [this] {
    return column("SELECT coalesce([Bottom Connection], '<null>') FROM tblBHAitems ORDER BY [Item No]");
  };
  const struct {
    const char* what;
    // The runs build on each other: each starts from the connections the one before it left, so
    // their order cannot be changed without new expectations. An empty text means that nothing is
    // altered first.
    const char* before;  // applied before the run
    // Rows that GETPINS itself writes. The first run writes three of the four, because the lowest
    // item keeps its 'old'; going from NC50 to nc50 counts as a change, and so does going between
    // NULL and an empty text.
    int written;
    QStringList bottoms;
  } kRuns[] = {
      {"first run", "", 3, {"old", "NC50", "NC46", "NC46"}},
      {"nothing changed", "", 0, {"old", "NC50", "NC46", "NC46"}},
      {"a top connection changed",
       "UPDATE tblBHAitems SET [Top Connection] = 'NC40' WHERE [Item No] = 2",
       1,
       {"old", "NC50", "NC40", "NC46"}},
      {"a case changed",
       "UPDATE tblBHAitems SET [Top Connection] = 'nc50' WHERE [Item No] = 1",
       1,
       {"old", "nc50", "NC40", "NC46"}},
      {"missing above",
       "UPDATE tblBHAitems SET [Top Connection] = NULL WHERE [Item No] = 3",
       1,
       {"old", "nc50", "NC40", "<null>"}},
      {"empty above, missing below",
       "UPDATE tblBHAitems SET [Top Connection] = '' WHERE [Item No] = 3",
       1,
       {"old", "nc50", "NC40", ""}},
      {"missing above, empty below",
       "UPDATE tblBHAitems SET [Top Connection] = NULL WHERE [Item No] = 3",
       1,
       {"old", "nc50", "NC40", "<null>"}},
  };
  for (const auto& run : kRuns) {
    SCOPED_TRACE(run.what);
    if (*run.before) exec(run.before);
    const int before = changes();
    EXPECT_EQ(bha::GETPINS(bha::PinsVariant::Full).top.size(), 4);
    EXPECT_EQ(changes() - before, run.written);
    EXPECT_EQ(bottoms(), run.bottoms);
  }
}

// The drawable items are read again whenever anything may have changed them since the last
// read: each change below must show in the very next read.
TEST_F(BhaFixture, DrawableItemsShowEveryChangeSinceTheLastRead) {
  item(1, "Bits", "PDC", "8 1/2 PDC", "8 1/2", 1, "NC50");
  item(2, "Motors", "Straight", "Motor", "6 3/4", 30, "NC46");
  auto read = [this](int bha = 3) {
    QStringList out;
    for (const bha::DrawableItem& i : bha::ReadDrawableItems(db_, "J-1", bha))
      out << QString("%1 %2 %3 %4/%5")
                 .arg(i.itemNo)
                 .arg(i.description, i.filename1, i.topConnection.toString(), i.bottomConnection.toString());
    return out.join(", ");
  };
  // The same file as path_: a later case opens it through a second connection.
  const QString otherFile = folders_.program() + "/qzxmast.mdb";
  const struct {
    const char* what;
    // Each change stays in place for the cases after it, which is why item 3, added in the third,
    // shows its renamed picture and its changed connection later on.
    std::function<void()> change;
    const char* expectContains;
  } kChanges[] = {
      {"an item edited", [&] { exec("UPDATE tblBHAitems SET Description = 'Mud motor' WHERE [Item No] = 2"); },
       "2 Mud motor"},
      {"a connection set by the end codes", [&] { bha::GETPINS(bha::PinsVariant::Full); }, "NC46/NC50"},
      {"an item added", [&] { item(3, "Subs", "Crossover", "XO", "6 1/2", 3, "NC38"); }, "3 XO"},
      {"a tool group's picture renamed",
       [&] { exec("UPDATE TBKTBLTOOLGROUPS SET Filename1 = 'other.bmp' WHERE [Tool Group] = 'Subs'"); },
       "3 XO other.bmp"},
      {"another connection's commit",
       [&] {
         // A write through another connection does not raise this connection's total_changes(), so
         // a check for changes that relied on that count alone would miss it.
         QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "other-writer");
         other.setDatabaseName(otherFile);
         ASSERT_TRUE(other.open());
         QSqlQuery(other).exec("UPDATE tblBHAitems SET [Top Connection] = 'NC31' WHERE [Item No] = 3");
         other.close();
       },
       "3 XO other.bmp NC31/old"},
      {"an uncommitted change",
       [&] {
         // The transaction stays open after this case; the next one rolls it back and expects the
         // description to be XO again.
         db_.transaction();
         exec("UPDATE tblBHAitems SET Description = 'Pending' WHERE [Item No] = 3");
       },
       "3 Pending"},
      {"the change undone", [&] { db_.rollback(); }, "3 XO other.bmp NC31/old"},
  };
  for (const auto& c : kChanges) {
    SCOPED_TRACE(c.what);
    read();  // what a report read just before
    c.change();
    EXPECT_TRUE(read().contains(c.expectContains)) << read().toStdString();
  }
  // Qt wants a connection removed only after the last QSqlDatabase copy for it is gone; the one in
  // the lambda ended with its call.
  QSqlDatabase::removeDatabase("other-writer");
  EXPECT_EQ(read(4), "") << "another BHA has its own items";
}

// ---- the drawing -----------------------------------------------------------------------

namespace {

// A portrait page with a TOPLINE to rule under.
class DrawingReport : public CommonReport {
 public:
  DrawingReport() : CommonReport("Drawing") {
    pageSettings.leftMargin = pageSettings.rightMargin = pageSettings.topMargin = pageSettings.bottomMargin = 720;
    // The line lies 500 below the top of the header, which begins at the margin, so the rule is
    // expected at 720 + 500 = 1220.
    addSection(SectionKind::PageHeader, "PageHeader", 600).addLine("TOPLINE", 90, 500, 9000, 500);
  }
  // The stack may take 0.93 × 0.73 of the page height, 15840 × 0.6789 or about 10754 twips, before
  // it is scaled. A test can still change tper before Run, since the arguments are read at the end
  // of the report.
  bha::DrawingArgs args{0.5, 0.93, 0.73, 2, bha::DrawingVariant::Graphic};
  void ReportEnd() override { bha::MAKEGRAPHIC(*this, args); }
};

}  // namespace

TEST_F(BhaFixture, ShortStacksEndAtThePageEdgeAndTallOnesAreScaled) {
  // Pictures of 96 px stand 2540 twips tall.
  QDir().mkpath(folders_.program() + "/Bhastuff");
  // Bitp and Bentp have different shifts, 10 and 96, so the position of the bit shows which of the
  // two was drawn.
  exec(
      "INSERT INTO TBKTBLTOOLGROUPS ([Tool Group], Type, Filename1, Filename2, X1offset, X2offset) VALUES "
      "('Test', 'Tall', 'Tallbp.bmp', 'Tallbp.bmp', 0, 0), ('Test', 'Bit', 'Bitp.bmp', 'Bentp.bmp', 10, 96)");
  // With 96 px standing 2540 twips tall, 48 px make 1270. The stack is then collar 2540, motor
  // 2540 and bit 1270, together 6350, well under the limit.
  test::WritePicture(folders_.program() + "/Bhastuff/Tallbp.bmp", 48, 96);
  test::WritePicture(folders_.program() + "/Bhastuff/Bitp.bmp", 48, 48);
  test::WritePicture(folders_.program() + "/Bhastuff/Bentp.bmp", 48, 48);
  item(1, "Test", "Bit", "", "8 1/2", 1.5);
  item(2, "Motors", "Steerable", "Steerable motor", "6 3/4", 30.25, QString(), 2.5, QString(), "8 3/8");
  item(3, "Test", "Tall", "Collar", "6 1/2", 0);
  exec("UPDATE TBKTBLTOOLGROUPS SET Filename1 = 'Tallbp.bmp', Filename2 = '' WHERE [Tool Group] = 'Motors'");

  DrawingReport report;
  report.Run();
  PagePtr page = report.pages().page(0);
  auto pictures = Pictures(*page);
  ASSERT_EQ(pictures.size(), 3);
  // Top of the string first; natural size; the bit ends at the lower page edge.
  EXPECT_EQ(pictures[0]->rect, QRect(6120 - 635, 15840 - 6350, 1270, 2540));
  EXPECT_EQ(pictures[1]->rect.top(), 15840 - 3810);
  // Under a steerable motor the bit takes its second picture and that picture's shift.
  EXPECT_EQ(pictures[2]->rect, QRect(6120 - 635 + 96, 15840 - 1270, 1270, 1270));
  // QRect::bottom() is top + height - 1, hence the 1 added here and below.
  EXPECT_EQ(pictures[2]->rect.bottom() + 1, 15840);

  const QStringList texts = page->texts();
  // The graphic variant: the description followed by an empty line, then the O.D.
  const auto desc = page->findText("Steerable motor");
  const auto od = page->findText("O.D.=6.750 in");
  ASSERT_EQ(desc.size(), 1);
  ASSERT_EQ(od.size(), 1);
  EXPECT_GT(od[0]->rect.top() - desc[0]->rect.top(), desc[0]->rect.height() * 3 / 2);
  EXPECT_TRUE(texts.contains("Length=30.25 ft"));
  EXPECT_TRUE(texts.contains("FN=2.50 ft"));
  EXPECT_TRUE(texts.contains("STAB OD=8.375 in"));
  EXPECT_FALSE(texts.contains("Length=.00 ft")) << "a length of 0 leaves its line empty";
  // Without a description the O.D. is on the second line.
  const auto bitOd = page->findText("O.D.=8.500 in");
  ASSERT_EQ(bitOd.size(), 1);
  EXPECT_GT(bitOd[0]->rect.top(), pictures[2]->rect.top());
  // The rule under the header, from margin to margin.
  bool ruled = false;
  for (const auto& i : page->items())
    ruled = ruled || (i.kind == ItemKind::Line && i.p1 == QPoint(720, 1220) && i.p2 == QPoint(12240 - 720, 1220));
  EXPECT_TRUE(ruled);

  // A stack exactly as tall as the limit is placed by the scaled rule with divisor 1.
  DrawingReport exact;
  // Sets the limit to 15840 × 0.93 × tper = 6350, the height of the stack. Scaling by 1 keeps the
  // sizes, but the foot moves from the page edge to 864 above it, which is 1.2 × the margin of
  // 720.
  exact.args.tper = 6350.0 / (15840 * 0.93);
  exact.Run();
  pictures = Pictures(*exact.pages().page(0));
  ASSERT_EQ(pictures.size(), 3);
  EXPECT_NEAR(pictures[2]->rect.bottom() + 1, 15840 - 864, 3);
  EXPECT_NEAR(pictures[0]->rect.height(), 2540, 1);

  // Twice the limit: every picture at half size.
  DrawingReport tall;
  // A limit of 3175 for a stack of 6350 gives the divisor 2. Widths, heights and the picture's
  // shift are halved alike, 96 becoming 48; the tolerance of 1 is for rounding to whole twips.
  tall.args.tper = 3175.0 / (15840 * 0.93);
  tall.Run();
  pictures = Pictures(*tall.pages().page(0));
  ASSERT_EQ(pictures.size(), 3);
  EXPECT_NEAR(pictures[0]->rect.width(), 635, 1);
  EXPECT_NEAR(pictures[0]->rect.height(), 1270, 1);
  EXPECT_NEAR(pictures[2]->rect.left(), 6120 - 635 / 2.0 + 96 / 2.0, 1);
}

TEST(BhaDrawing, CaptionsMoveAlongTheStringWithoutMeeting) {
  struct Case {
    const char* what;
    // Wanted tops and heights of the captions, with the space between low and high to place them
    // in. In the second case caption 1 wants 100, but caption 0 ends at 300, so it goes there. In
    // the third the last must end by 1800, so it takes 1500 and pushes the one before it up to
    // 1200. In the fourth 3 × 300 = 900 exceeds 800 and no tops are returned.
    QVector<int> want, heights;
    int low, high;
    QVector<int> tops;
  };
  const Case cases[] = {
      {"apart: each beside its tool", {0, 500, 1000}, {300, 300, 300}, 0, 2000, {0, 500, 1000}},
      {"a short tool's caption moves down", {0, 100, 1000}, {300, 300, 300}, 0, 2000, {0, 300, 1000}},
      {"the chain moves up from the lower edge", {0, 1500, 1600}, {300, 300, 300}, 0, 1800, {0, 1200, 1500}},
      {"no room at all", {0, 100, 200}, {300, 300, 300}, 0, 800, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(bha::PlaceCaptions(c.want, c.heights, c.low, c.high), c.tops) << c.what;
}

TEST_F(BhaFixture, OneDrawableItemDrawsNothing) {
  // The pictures are in place, so the page stays empty because of the count and not for lack of a
  // file. Item 2 has no tool group, which leaves one drawable item.
  writeStandardPictures();
  item(1, "Bits", "PDC", "Bit", "8 1/2", 1);
  item(2, "Mystery", "Unknown", "Not drawable", "6", 5);
  DrawingReport report;
  report.Run();
  EXPECT_TRUE(Pictures(*report.pages().page(0)).isEmpty());
}

// ---- the reports -----------------------------------------------------------------------

class BhaReports : public BhaFixture {
 protected:
  void SetUp() override {
    BhaFixture::SetUp();
    writeStandardPictures();
    // The ID is an empty text here, not the NULL that the default argument would store; the
    // pre-BHA report prints it as 0.00.
    item(1, "Bits", "PDC", "8 1/2\" PDC bit", "8 1/2", 1.2, "4 1/2 REG", QVariant(), "");
    item(2, "Motors", "Steerable", "6 3/4\" steerable motor 1.5 deg", "6 3/4", 28.4, "4 1/2 IF", 2.1, "");
    item(3, "Stabilizers", "Integral Blade", "String stabiliser", "6 1/2", 5.6, "4 1/2 IF", QVariant(), "2 13/16",
         "8 3/8");
    item(4, "MWD", "MWD Collar", "MWD collar", "6 3/4", 31.0, "4 1/2 IF", QVariant(), "2.8125");
    item(5, "DC", "Non-Magnetic", "Non-mag collar", "6 1/2", 30.6, "4 1/2 IF", 1.5, "2.8125");
    item(6, "Jars", "Hydraulic", "Hydraulic jar", "6 1/2", 32.0, "4 1/2 IF", QVariant(), "2.75");
    item(7, "HWDP", "HWDP", "5\" heavy-weight drill pipe", "5", 30.5, "4 1/2 IF", QVariant(), "3");
    item(8, "Drill Pipe", "DP", "5\" drill pipe", "5", 31.2, "4 1/2 IF", QVariant(), "4.276");
  }
};

TEST_F(BhaReports, GraphicReportShowsTheHeaderAndTheString) {
  auto report = bound<bha::GraphicBhaReport>(rptGraphicBHA);
  ASSERT_TRUE(report);
  report->Run();
  ASSERT_EQ(report->pageCount(), 1);
  PagePtr page = report->pages().page(0);
  EXPECT_EQ(page->orientation(), Orientation::Portrait);
  const QStringList texts = page->texts();
  for (const char* t : {"Well Information", "Acme Energy", "North Slope", "Rig 7", "Lone Pine 4-12H", "Steerable",
                        "Township-Section-Range", "12N--5W", "Build the curve at 8 deg/100 ft"})
    EXPECT_TRUE(texts.contains(t)) << t << "\n" << texts.join("|").toStdString();
  EXPECT_EQ(Pictures(*page).size(), 8);
  EXPECT_TRUE(texts.contains("O.D.=8.500 in"));
  EXPECT_TRUE(texts.contains("STAB OD=8.375 in"));
  // The title band ends at the right margin.
  EXPECT_EQ(report->get<Label>("lblWell").width, 12240 - 720 - 2970 - 720);
  EXPECT_EQ(reports::CommonReport::SavedOrientation(), 1);
  keep(*report, "graphic-bha");
}

TEST_F(BhaReports, CanadianJobsShowTheirLegalLocation) {
  exec(
      "UPDATE tblJOB SET Country = 'Canada', CA_TYPE = 2, CA_LE = 'A', CA_QTR = 'B', CA_Unit = '5', CA_BLK = 'C', "
      "CA_PQ = '93', CA_LQ = 'P', CA_MAP = '8', CA_ESC = '0'");
  auto report = bound<bha::GraphicBhaReport>(rptGraphicBHA);
  report->Run();
  const QStringList texts = report->pages().page(0)->texts();
  EXPECT_TRUE(texts.contains("LE - \u00BCUnit - Unit - BLK - MAP - ESC"));
  EXPECT_TRUE(texts.contains("A - B - 005 - C - 093P08 - 00"));
}

TEST_F(BhaReports, PreBhaReportListsTheToolsWithTheirConnections) {
  auto report = bound<bha::PreBhaReport>(rptPreBHA);
  ASSERT_TRUE(report);
  report->Run();
  ASSERT_EQ(report->pageCount(), 1);
  PagePtr page = report->pages().page(0);
  EXPECT_EQ(page->orientation(), Orientation::Landscape);
  const QString text = test::PageText(*page);
  // Running length: the first row its own length, then the sum so far.
  EXPECT_TRUE(text.contains("|1.20|1.20|4 1/2 REG-P|old-|N/A|")) << text.toStdString();
  // The running length is 1.2 + 28.4 = 29.60. The letters are the end codes: the motor has a box
  // on top, and its lower end carries the bit's top connection.
  EXPECT_TRUE(text.contains("|29.60|4 1/2 IF-B|4 1/2 REG-B|")) << text.toStdString();
  EXPECT_TRUE(text.contains("|190.50|4 1/2 IF-B|4 1/2 IF-P|")) << "drill pipe: box up, pin down";
  // An empty ID prints 0.00, a fraction as stored, a decimal with three places; no fishing neck N/A.
  EXPECT_TRUE(text.contains("|0.00|8 1/2|")) << text.toStdString();
  EXPECT_TRUE(text.contains("|2 13/16|6 1/2|"));
  EXPECT_TRUE(text.contains("|2.813|6 3/4|"));
  EXPECT_TRUE(text.contains("|O.D|(in)|"));
  EXPECT_TRUE(text.contains("Kelvane2 PreBHA Report for JOB#: J-1 - Page  1 of")) << text.toStdString();
  // The stored connections now agree.
  EXPECT_EQ(column("SELECT [Bottom Connection] FROM tblBHAitems ORDER BY [Item No]"),
            QStringList({"old", "4 1/2 REG", "4 1/2 IF", "4 1/2 IF", "4 1/2 IF", "4 1/2 IF", "4 1/2 IF", "4 1/2 IF"}));
  EXPECT_EQ(PrinterOrientation(), Orientation::Portrait) << "set back at the end";
  keep(*report, "pre-bha");
}

TEST_F(BhaReports, PreBhaReportInMetricUnits) {
  exec("UPDATE tbljobunits SET Conversion = '25.4', [Unit Label] = 'mm' WHERE Measurement IN ('OD', 'ID')");
  // Diameters are stored in the job's unit and not converted for printing: 171.46 is merely
  // rounded to one place, 171.5, as the factor 25.4 asks.
  exec("UPDATE tblBHAitems SET IDFrac = '71.4', ODFrac = '171.46' WHERE [Item No] = 4");
  auto report = bound<bha::PreBhaReport>(rptPreBHA);
  report->Run();
  const QString text = test::PageText(*report->pages().page(0));
  EXPECT_TRUE(text.contains("|71.4|171.5|")) << text.toStdString();
}

TEST_F(BhaReports, DispatcherRunsBothReports) {
  ChartsReport() = std::make_shared<bha::GraphicBhaReport>();
  QString time;
  ASSERT_TRUE(RunReport(rptToCombined, rptPreBHA, time));
  ASSERT_TRUE(RunReport(rptToCombined, rptGraphicBHA, time));
  EXPECT_TRUE(messages().isEmpty()) << messages().join("\n").toStdString();
  PageDocument& pages = ChartsReport()->pages();
  ASSERT_EQ(pages.count(), 2);
  // Page order is not running order: the graphic report ran second and still stands first.
  EXPECT_EQ(pages.page(0)->orientation(), Orientation::Portrait);
  EXPECT_EQ(pages.page(1)->orientation(), Orientation::Landscape);
  // The combined report is reached through a shared holder; emptying it keeps these pages out of
  // later tests. The reference pages must not be used from here on.
  ChartsReport().reset();
}

TEST_F(BhaReports, LongStringsAreScaledAndListedOverPages) {
  // Odd items are HWDP and even ones drill pipe. With items 1 to 8 they make 40 tools and a length
  // of 190.5 + 32 × 31 = 1182.5.
  for (int no = 9; no <= 40; ++no)
    item(no, no % 2 ? "HWDP" : "Drill Pipe", no % 2 ? "HWDP" : "DP", QString("Joint %1").arg(no), "5", 31, "NC50");
  auto graphic = bound<bha::GraphicBhaReport>(rptGraphicBHA);
  graphic->Run();
  ASSERT_EQ(graphic->pageCount(), 1);
  const auto pictures = Pictures(*graphic->pages().page(0));
  ASSERT_EQ(pictures.size(), 40);
  // Scaled into 0.93 × 0.73 of the page, its top below the header, ending 1.2 bottom margins up.
  const int top = pictures.first()->rect.top();
  const int bottom = pictures.last()->rect.bottom() + 1;
  EXPECT_NEAR(bottom - top, 15840 * 0.93 * 0.73, 40);
  EXPECT_NEAR(bottom, 15840 - 864, 40);
  EXPECT_GT(top, 720 + 3240);
  keep(*graphic, "graphic-bha-long");

  auto list = bound<bha::PreBhaReport>(rptPreBHA);
  list->Run();
  ASSERT_EQ(list->pageCount(), 2);
  const QString second = test::PageText(*list->pages().page(1));
  EXPECT_TRUE(second.contains("Well Information")) << "the header repeats";
  EXPECT_TRUE(second.contains("Kelvane2 PreBHA Report for JOB#: J-1 - Page  2 of |2")) << second.toStdString();
  EXPECT_TRUE(second.contains("|31.00|1182.50|NC50-B|NC50-P|")) << second.toStdString();
  keep(*list, "pre-bha-long");
}

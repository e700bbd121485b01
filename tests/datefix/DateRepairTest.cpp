/*
 * Checks the repair that rewrites the dates of two job tables as yyyy-MM-dd, from a single value
 * through a run over both tables up to the window and the started program. Each database test
 * builds a small file in its own folder from SQL, runs RepairDates directly or through
 * DateRepairWindow, and reads the rows back. The window is driven by Form_Load and then
 * changeDates, and what it tells the user is read from the dialog history. That history and the
 * system's short date format are shared state, so the fixture clears the first, and tests that
 * rely on the second set it before the window is used.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QPushButton>

#include "core/db/Database.h"
#include "core/settings/Settings.h"
#include "core/settings/ShortDate.h"
#include "platform/Dialogs.h"
#include "tests/support/TestSupport.h"
#include "utilities/datefix/DateRepair.h"
#include "utilities/datefix/DateRepairWindow.h"

using namespace kelvane;
using namespace kelvane::datefix;

namespace {

// The day tables as they matter here: the report day is part of the keys.
const QString kDayTables = QStringLiteral(
    "CREATE TABLE [tbljobdate] ([Job ID] VARCHAR(25) COLLATE NOCASE, [Date] DATE, [Comments] VARCHAR(50), "
    " PRIMARY KEY ([Job ID], [Date]));"
    "CREATE TABLE [tbljobdateitems] ([JOB ID] VARCHAR(25) COLLATE NOCASE, [DATE] DATE, [START TIME] VARCHAR(5));"
    "CREATE UNIQUE INDEX [items_key] ON [tbljobdateitems] ([JOB ID], [DATE], [START TIME])");

// Gives each test a folder of its own and an empty dialog history. The database itself is not made
// here, because some tests need it missing or damaged.
class DateRepair : public ::testing::Test {
 protected:
  void SetUp() override {
    // Comes first, because path() is built from the root of these folders.
    folders_.create();
    platform::Dialogs::script({});
    platform::Dialogs::clearHistory();
  }
  // Runs before folders_ is destroyed, so the database connection is closed while its folder still
  // exists.
  void TearDown() override { db::Close(path()); }

  QString path() const { return folders_.root() + QStringLiteral("/qzxmast.mdb"); }

  // Makes the database with both tables and the given rows. The SQL is cut at every semicolon and
  // run piece by piece, so no value in rows may contain one.
  QSqlDatabase create(const QString& rows) const {
    const QSqlDatabase d = db::Create(path());
    for (const QString& sql : (kDayTables + QLatin1Char(';') + rows).split(QLatin1Char(';'), Qt::SkipEmptyParts))
      if (!sql.trimmed().isEmpty()) db::Exec(d, sql);
    return d;
  }

  // Reads by rowid, which here is the order the rows were inserted in, so a list can be compared
  // with the INSERT statement. A null date is written as "<null>" to tell it from an empty text.
  QStringList dates(const QString& table) const {
    QStringList out;
    QSqlQuery q = db::Exec(db::Open(path()), QStringLiteral("SELECT [Date] FROM [%1] ORDER BY rowid").arg(table));
    while (q.next()) out << (q.value(0).isNull() ? QStringLiteral("<null>") : q.value(0).toString());
    return out;
  }

  test::IsolatedFolders folders_;
};

// The picture is the short date format the text was written with, and it decides the order of day
// and month: "17/05/03" is 17 May under dd/MM/yy and unreadable under MM/dd/yy. Dates with the
// year first or a named month are read without matching the picture. A time of day is dropped, and
// two-digit years fall on both sides of 2000: 98 gives 1998 and 03 gives 2003. A bare number is no
// date.
TEST_F(DateRepair, StoredDatesOfEveryFormTheSystemWrote) {
  struct Case {
    QVariant value;
    QString picture;
    // No value means the date could not be read, in which case the repair leaves the row as it is
    // and reports it.
    std::optional<QString> stored;
  } cases[] = {
      {QStringLiteral("2003-05-17"), QStringLiteral("MM/dd/yy"), QStringLiteral("2003-05-17")},
      {QStringLiteral("2003-5-7"), QStringLiteral("MM/dd/yy"), QStringLiteral("2003-05-07")},
      {QStringLiteral("2003-05-17 14:30:00"), QStringLiteral("MM/dd/yy"), QStringLiteral("2003-05-17")},
      {QStringLiteral("2003-05-17T14:30:00"), QStringLiteral("MM/dd/yy"), QStringLiteral("2003-05-17")},
      {QStringLiteral("05/17/03"), QStringLiteral("MM/dd/yy"), QStringLiteral("2003-05-17")},
      {QStringLiteral("05/17/03 14:30"), QStringLiteral("MM/dd/yy"), QStringLiteral("2003-05-17")},
      {QStringLiteral("17/05/03"), QStringLiteral("dd/MM/yy"), QStringLiteral("2003-05-17")},
      {QStringLiteral("01/01/04"), QStringLiteral("dd/MM/yy"), QStringLiteral("2004-01-01")},
      {QStringLiteral("12/31/98"), QStringLiteral("MM/dd/yy"), QStringLiteral("1998-12-31")},
      {QStringLiteral("2004/01/01"), QStringLiteral("yyyy/MM/dd"), QStringLiteral("2004-01-01")},
      {QStringLiteral("17-May-2003"), QStringLiteral("MM/dd/yy"), QStringLiteral("2003-05-17")},
      {QDate(2003, 5, 17), QString(), QStringLiteral("2003-05-17")},
      {QDateTime(QDate(2003, 5, 17), QTime(14, 30)), QString(), QStringLiteral("2003-05-17")},
      {QStringLiteral("17/05/03"), QStringLiteral("MM/dd/yy"), std::nullopt},  // no 17th month
      {QStringLiteral("2003-02-30"), QStringLiteral("MM/dd/yy"), std::nullopt},
      {QStringLiteral("tomorrow"), QStringLiteral("MM/dd/yy"), std::nullopt},
      {37758, QStringLiteral("MM/dd/yy"), std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(StoredDate(c.value, c.picture), c.stored) << c.value.toString().toStdString();
}

TEST_F(DateRepair, EveryDateOfBothTablesIsRewrittenOnce) {
  // The first two item rows end on the same day but differ in start time, so the unique key over
  // job, date and time still holds.
  const QSqlDatabase d = create(QStringLiteral(
      "INSERT INTO [tbljobdateitems] VALUES ('J1', '05/17/03', '06:00'), ('J1', '2003-05-17 14:30:00', '07:00'),"
      " ('J1', '2004-01-01', '06:00'), ('J1', NULL, '08:00'), ('J1', 'soon', '09:00');"
      "INSERT INTO [tbljobdate] VALUES ('J1', '05/17/03', 'a'), ('J1', '01/01/04', 'b'), ('J2', '2003-05-18', 'c')"));
  const DateRepairResult first = RepairDates(d, QStringLiteral("MM/dd/yy"));
  // The 8 rows are 5 items and 3 job dates. Two of each table change, one date is null, one is
  // unreadable, and the other two have the right form already: 4 + 1 + 1 + 2 = 8.
  EXPECT_EQ(first.rowsRead, 8);
  EXPECT_EQ(first.rowsChanged, 4);
  EXPECT_EQ(first.emptyDates, 1);
  ASSERT_EQ(first.unreadable.size(), 1);
  EXPECT_TRUE(first.unreadable.first().contains(QStringLiteral("tbljobdateitems")));
  EXPECT_TRUE(first.unreadable.first().contains(QStringLiteral("soon")));
  EXPECT_EQ(dates(QStringLiteral("tbljobdateitems")),
            (QStringList{"2003-05-17", "2003-05-17", "2004-01-01", "<null>", "soon"}));
  EXPECT_EQ(dates(QStringLiteral("tbljobdate")), (QStringList{"2003-05-17", "2004-01-01", "2003-05-18"}));
  // Nothing but the dates changed.
  EXPECT_EQ(db::Scalar(d, QStringLiteral("SELECT group_concat([Comments], '') FROM [tbljobdate]")).toString(),
            QStringLiteral("abc"));

  // A second run finds nothing to change. The other picture is given on purpose: stored dates are
  // not read by it, so 2004-01-01 and the rest cannot have day and month swapped.
  const DateRepairResult second = RepairDates(d, QStringLiteral("dd/MM/yy"));
  EXPECT_EQ(second.rowsChanged, 0);
  EXPECT_EQ(dates(QStringLiteral("tbljobdate")), (QStringList{"2003-05-17", "2004-01-01", "2003-05-18"}));
}

// Two rows of one job fall on the same day once written alike: the refusal names the key's
// values and both rows, and leaves both tables as they were.
TEST_F(DateRepair, ARefusedRowLeavesBothTablesAsTheyWere) {
  // The item row could be converted without trouble. It is there to show that a clash in
  // tbljobdate also takes back, or keeps from happening, the change in the other table.
  const QSqlDatabase d =
      create(QStringLiteral("INSERT INTO [tbljobdateitems] VALUES ('J1', '05/17/03', '06:00');"
                            "INSERT INTO [tbljobdate] VALUES ('J1', '05/17/03', 'a'), ('J1', '2003-05-17', 'b')"));
  const QString clash = QStringLiteral(
      "Another row of tbljobdate has this Job ID and Date (J1, 2003-05-17) already: row 1 (\"05/17/03\") and row 2 "
      "(\"2003-05-17\") fall on the same day.");
  try {
    RepairDates(d, QStringLiteral("MM/dd/yy"));
    // Reached only when RepairDates returns without throwing; without it the test would pass when
    // there is no refusal at all.
    ADD_FAILURE() << "no refusal";
  } catch (const db::DbError& e) {
    EXPECT_EQ(e.message(), clash);
  }
  EXPECT_EQ(dates(QStringLiteral("tbljobdateitems")), QStringList{"05/17/03"});
  EXPECT_EQ(dates(QStringLiteral("tbljobdate")), (QStringList{"05/17/03", "2003-05-17"}));

  // The window says the same.
  ASSERT_TRUE(SetSystemShortDateFormat(QStringLiteral("MM/dd/yy")));
  DateRepairWindow w(path());
  ASSERT_TRUE(w.Form_Load());
  // The window catches the error: it returns false and shows one message that carries the same
  // text the exception had.
  EXPECT_FALSE(w.changeDates());
  ASSERT_EQ(platform::Dialogs::history().size(), 1);
  EXPECT_EQ(platform::Dialogs::history().first().text,
            QStringLiteral("The dates could not be converted: %1\nThe database was left as it was.").arg(clash));
  EXPECT_EQ(dates(QStringLiteral("tbljobdate")), (QStringList{"05/17/03", "2003-05-17"}));
}

TEST_F(DateRepair, ADatabaseThatCannotBeRepairedIsNamedAndLeftAlone) {
  // CheckJobDatabase answers with the complaint as text; an empty answer means the database can be
  // used.
  EXPECT_TRUE(CheckJobDatabase(path()).contains(QStringLiteral("not found")));

  test::WriteAll(path(), "This is not a database at all, just some text.");
  EXPECT_FALSE(CheckJobDatabase(path()).isEmpty());
  // The check must not write to a file it cannot read as a database, so the bytes are compared.
  EXPECT_EQ(test::ReadAll(path()), QByteArray("This is not a database at all, just some text."));
  // Clears the way for a real database under the same path, this time with only one of the two
  // tables. The complaint then has to name the one that is absent.
  QFile::remove(path());

  {
    const QSqlDatabase d = db::Create(path());
    db::Exec(d, QStringLiteral("CREATE TABLE [tbljobdate] ([Job ID] TEXT, [Date] DATE)"));
  }
  EXPECT_TRUE(CheckJobDatabase(path()).contains(QStringLiteral("tbljobdateitems")));
}

TEST_F(DateRepair, TheWindowConvertsTheJobDatabaseTheSettingsName) {
  create(QStringLiteral("INSERT INTO [tbljobdate] VALUES ('J1', '05/17/03', 'a')"));
  ASSERT_TRUE(SetSystemShortDateFormat(QStringLiteral("MM/dd/yy")));
  // The window gets its path by way of the settings: it is written here and read back by
  // JobDatabaseLocation in the next line.
  WriteINI(kSettingsFile, QStringLiteral("DATABASE"), QStringLiteral("LOCATION"), path());
  DateRepairWindow w(JobDatabaseLocation());
  EXPECT_EQ(w.windowTitle(), QStringLiteral("Form1"));
  EXPECT_EQ(w.label()->text(), QStringLiteral("Waiting to Convert..."));
  ASSERT_TRUE(w.Form_Load());
  // The single row was put into tbljobdate and the items table is empty, so a count of 1 shows
  // which table data source 1 reads.
  EXPECT_EQ(w.dataSource(1)->recordCount(), 1);
  EXPECT_TRUE(w.changeDates());
  EXPECT_EQ(w.label()->text(), QStringLiteral("Finished Converting Dates!"));
  // A run in which every date could be read is told by the label alone, with no message box.
  EXPECT_TRUE(platform::Dialogs::history().isEmpty());
  EXPECT_EQ(dates(QStringLiteral("tbljobdate")), QStringList{"2003-05-17"});
}

TEST_F(DateRepair, TheWindowTellsOfUnreadableDatesAndOfAMissingDatabase) {
  create(QStringLiteral("INSERT INTO [tbljobdate] VALUES ('J1', 'someday', 'a')"));
  DateRepairWindow w(path());
  ASSERT_TRUE(w.Form_Load());
  // An unreadable date is no failure: the run still returns true, and one message lists what was
  // left.
  EXPECT_TRUE(w.changeDates());
  ASSERT_EQ(platform::Dialogs::history().size(), 1);
  EXPECT_TRUE(platform::Dialogs::history().first().text.contains(QStringLiteral("someday")));

  // Forgets the message of the first window, so the next count covers the missing database only.
  platform::Dialogs::clearHistory();
  DateRepairWindow missing(folders_.root() + QStringLiteral("/none.mdb"));
  EXPECT_FALSE(missing.Form_Load());
  EXPECT_FALSE(missing.changeButton()->isEnabled());
  ASSERT_EQ(platform::Dialogs::history().size(), 1);
  EXPECT_TRUE(platform::Dialogs::history().first().text.contains(QStringLiteral("none.mdb")));
  // SQLite by default creates a file that is opened and not there. Looking for a missing database
  // must not leave an empty one behind.
  EXPECT_FALSE(QFile::exists(folders_.root() + QStringLiteral("/none.mdb")));
}

// The message counts the dates in words that fit their number: one date, or several.
TEST_F(DateRepair, TheWindowTellsOneUnreadableDateAsOne) {
  const struct {
    const char* rows;
    const char* text;
  } cases[] = {
      {"('J1', 'someday', 'a')",
       "0 of 1 date was converted. This one holds no date that could be read and was left as it was:\n"
       "tbljobdate row 1: \"someday\""},
      {"('J1', 'someday', 'a'), ('J2', '05/17/03', 'b')",
       "1 of 2 dates were converted. This one holds no date that could be read and was left as it was:\n"
       "tbljobdate row 1: \"someday\""},
      {"('J1', 'someday', 'a'), ('J2', 'later', 'b'), ('J3', '05/17/03', 'c')",
       "1 of 3 dates were converted. These 2 hold no date that could be read and were left as they were:\n"
       "tbljobdate row 1: \"someday\"\ntbljobdate row 2: \"later\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rows);
    // Each round begins without a file, so row numbers in the message count from 1 again.
    QFile::remove(path());
    create(QStringLiteral("INSERT INTO [tbljobdate] VALUES ") + QString::fromLatin1(c.rows));
    // Closes the connection create() used, so the window opens the finished file afresh.
    db::Close(path());
    ASSERT_TRUE(SetSystemShortDateFormat(QStringLiteral("MM/dd/yy")));
    platform::Dialogs::clearHistory();
    DateRepairWindow w(path());
    ASSERT_TRUE(w.Form_Load());
    EXPECT_TRUE(w.changeDates());
    ASSERT_EQ(platform::Dialogs::history().size(), 1);
    EXPECT_EQ(platform::Dialogs::history().first().text, QString::fromLatin1(c.text));
    // Closed before the next round removes the file, since an open connection would go on using
    // the old one.
    db::Close(path());
  }
}

// A job database a newer version of the program made is named with the reason it cannot be
// written, and left as it was.
TEST_F(DateRepair, TheWindowSaysWhyTheDatabaseCannotBeWritten) {
  create(QStringLiteral("INSERT INTO [tbljobdate] VALUES ('J1', '05/17/03', 'a')"));
  // The application id marks the file as one of the program's own, and the version is set one
  // above the highest this build knows. The refusal is thus about the version and not about a
  // foreign file.
  db::Exec(db::Open(path()), QStringLiteral("PRAGMA application_id = %1").arg(db::kApplicationId));
  db::Exec(db::Open(path()), QStringLiteral("PRAGMA user_version = %1").arg(db::kFileVersion + 1));
  // The bytes are read after closing, so that nothing of the two changes is still pending when the
  // copy for the comparison is taken.
  db::Close(path());
  const QByteArray before = test::ReadAll(path());
  {
    // The block ends the window before the connection is closed and the file compared, so what it
    // does on closing is covered too.
    DateRepairWindow w(path());
    EXPECT_FALSE(w.Form_Load());
    EXPECT_FALSE(w.changeButton()->isEnabled());
  }
  db::Close(path());
  ASSERT_EQ(platform::Dialogs::history().size(), 1);
  EXPECT_EQ(platform::Dialogs::history().first().text,
            "The job database " + path() +
                " cannot be written: a newer version of the program made it.\nNo date has been changed.");
  EXPECT_EQ(test::ReadAll(path()), before);
  // The pattern also matches names that continue after ".mdb", such as SQLite's journal files, so
  // this shows that none was left beside the database.
  EXPECT_EQ(QDir(folders_.root()).entryList({"qzxmast.mdb*"}), QStringList{"qzxmast.mdb"});
}

// Starts the built program as a process of its own. It gets no arguments: the database comes from
// the settings file, and the rest from environment variables.
TEST_F(DateRepair, DunmoreRunsFromAShell) {
  create(QStringLiteral("INSERT INTO [tbljobdate] VALUES ('J1', '2003-05-17 10:00', 'a')"));
  // The started program opens the same file, so this process lets go of it first.
  db::Close(path());
  WriteINI(kSettingsFile, QStringLiteral("DATABASE"), QStringLiteral("LOCATION"), path());
  QProcess run;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  const QString shot = folders_.root() + QStringLiteral("/dunmore.png");
  // Qt's offscreen platform needs no display, so the program can run where there is no desktop.
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("KELVANE_SCREENSHOT"), shot);
  env.insert(QStringLiteral("KELVANE_QUIT_AFTER_MS"), QStringLiteral("400"));
  env.insert(QStringLiteral("KELVANE_MESSAGE_LOG"), folders_.root() + QStringLiteral("/messages.log"));
  run.setProcessEnvironment(env);
  run.start(test::BuiltProgram(QStringLiteral("Dunmore")), {});
  // Waits at most 20 seconds. The program has to end by itself, since nobody closes its window,
  // and a run that hangs fails here.
  ASSERT_TRUE(run.waitForFinished(20000));
  EXPECT_EQ(run.exitCode(), 0);
  EXPECT_TRUE(QFile::exists(shot));
  EXPECT_FALSE(QFile::exists(folders_.root() + QStringLiteral("/messages.log")));  // no complaint
}

}  // namespace

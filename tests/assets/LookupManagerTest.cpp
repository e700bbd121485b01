// The lookup manager against fixture lookup and job databases: the tables it lists, what may
// be edited, the transfers (and a transfer that fails half-way), the remembered column
// widths, the check-box columns, and the lookup database the install ships.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTemporaryDir>

#include "assets/LookupManagerWindow.h"
#include "core/db/Database.h"
#include "core/schema/LookupDatabase.h"
#include "core/schema/Template.h"
#include "core/session/Session.h"
#include "platform/Dialogs.h"
#include "tests/grid/Fixture.h"
#include "ui/grid/DataGrid.h"

using namespace kelvane;
using namespace kelvane::assets;
using kelvane::test::FixtureDb;
using platform::Dialogs;

namespace {

// Two "TBK" tables in different letter case, one other table, and the editor's table.
const char* kLookups = R"SQL(
CREATE TABLE TABLEEDITOR (TABLENAME TEXT, CANEDIT BIT, COMMENTS TEXT, SPARE1 TEXT, SPARE2 TEXT, Columnwidth0 REAL, Columnwidth1 REAL, Columnwidth2 REAL, Columnwidth3 REAL, Columnwidth4 REAL, Columnwidth5 REAL, Columnwidth6 REAL, Columnwidth7 REAL, Columnwidth8 REAL, Columnwidth9 REAL);
CREATE TABLE TBKCOLOURS (Colour TEXT COLLATE NOCASE, Code INTEGER, Shade TEXT);
CREATE TABLE notes (Note TEXT);
CREATE TABLE tbkcostgroup ([COST GROUP] TEXT COLLATE NOCASE);
CREATE TABLE tbkactivitycode (ID INTEGER PRIMARY KEY, [Activity Code] TEXT, C2 BIT, C3 BIT, C4 BIT, C5 BIT, C6 BIT, C7 BIT, C8 BIT, C9 BIT, Remark TEXT);
INSERT INTO TABLEEDITOR (TABLENAME, CANEDIT, COMMENTS) VALUES ('TBKCOLOURS', 0, 'Colours of the charts');
INSERT INTO TABLEEDITOR (TABLENAME, CANEDIT, COMMENTS) VALUES ('tbkcostgroup', -1, 'Cost groups');
INSERT INTO TABLEEDITOR (TABLENAME, CANEDIT, COMMENTS) VALUES ('tbkactivitycode', NULL, 'Activities');
INSERT INTO TBKCOLOURS VALUES ('Red', 1, 'dark');
INSERT INTO tbkactivitycode (ID, [Activity Code], C2) VALUES (1, 'Drilling', -1)
)SQL";

// The job side differs from the lookup side on purpose: TBKCOLOURS holds one row, 'Old', that a
// transfer must replace, tbkcostgroup is empty, and tbkactivitycode is absent, so copying it has
// to be refused.
const char* kJob = R"SQL(
CREATE TABLE TBKCOLOURS (Colour TEXT COLLATE NOCASE, Code INTEGER, Shade TEXT);
CREATE TABLE tbkcostgroup ([COST GROUP] TEXT COLLATE NOCASE);
INSERT INTO TBKCOLOURS VALUES ('Old', 9, '')
)SQL";

// Two separate database files play the source and the target of a transfer. A window is given only
// the lookup path in load() and finds the job database through the session, while the tests that
// use LookupManager directly pass both paths to open().
struct ManagerFixture : ::testing::Test {
  FixtureDb lookups{QString::fromLatin1(kLookups), QStringLiteral("QZXLOOKUPS.mdb")};
  FixtureDb job{QString::fromLatin1(kJob), QStringLiteral("qzxmast.mdb")};
  void SetUp() override {
    ResetSession();
    Dialogs::script({});
    Dialogs::clearHistory();
    // This must follow ResetSession(), which would otherwise leave the session without the
    // fixture's job database.
    session().context.JobDatabasePath = job.path();
  }
  void TearDown() override { ResetSession(); }
  // Adds n rows numbered from 0: with n = 12 and "Master " they run from "Master 0" to "Master
  // 11", so "Master 10" is the eleventh. The prefix tells afterwards which database a row came
  // from.
  void costGroups(const FixtureDb& fx, int n, const QString& prefix) const {
    for (int i = 0; i < n; ++i)
      db::Exec(fx.db(), QStringLiteral("INSERT INTO tbkcostgroup VALUES (?)"), {prefix + QString::number(i)});
  }
  // A table name cannot be bound as a parameter, so it is quoted as an identifier and joined to
  // the statement.
  static int count(const FixtureDb& fx, const QString& table) {
    return db::Scalar(fx.db(), QStringLiteral("SELECT COUNT(*) FROM ") + db::QuoteIdentifier(table)).toInt();
  }
};

}  // namespace

TEST_F(ManagerFixture, ListsTheLookupTablesAndOpensOnTheSecond) {
  LookupManagerWindow w;
  w.load(lookups.path());
  EXPECT_EQ(w.windowTitle(), QStringLiteral("LookUp Manager"));
  QStringList listed;
  for (int i = 0; i < w.tableList->count(); ++i) listed << w.tableList->itemText(i);
  // Both spellings of the TBK prefix are listed, in the order the tables were created; notes and
  // TABLEEDITOR are left out.
  EXPECT_EQ(listed, (QStringList{"TBKCOLOURS", "tbkcostgroup", "tbkactivitycode"}));
  w.show();
  QApplication::processEvents();
  // The opening table is checked only after show() and a round of events. Index 1 is tbkcostgroup,
  // whose CANEDIT of -1 makes it editable and its note yellow.
  EXPECT_EQ(w.tableList->currentIndex(), 1);
  EXPECT_EQ(w.currentTable(), QStringLiteral("tbkcostgroup"));
  EXPECT_TRUE(w.canEdit());
  EXPECT_EQ(w.noteBox->toPlainText(), QStringLiteral("Cost groups"));
  EXPECT_EQ(w.noteBox->palette().color(QPalette::Base), QColor(Qt::yellow));
}

TEST_F(ManagerFixture, ALockedTableIsShownNotEditedAndSkippedByTransferAll) {
  costGroups(lookups, 3, QStringLiteral("New"));
  LookupManagerWindow w;
  w.load(lookups.path());
  w.show();
  QApplication::processEvents();
  // TBKCOLOURS has CANEDIT 0, so the grid must refuse both changes and new rows, and the note
  // turns to white on red.
  w.tableList->setCurrentIndex(0);
  EXPECT_EQ(w.currentTable(), QStringLiteral("TBKCOLOURS"));
  EXPECT_FALSE(w.canEdit());
  EXPECT_FALSE(w.grid()->allowUpdate());
  EXPECT_FALSE(w.grid()->allowAddNew());
  EXPECT_EQ(w.noteBox->palette().color(QPalette::Base), QColor(Qt::red));
  EXPECT_EQ(w.noteBox->palette().color(QPalette::Text), QColor(Qt::white));

  // "Transfer ALL": the editable tables only (a null CANEDIT counts as false).
  w.transferAllTables();
  // The three rows of tbkcostgroup arrive. tbkactivitycode, with its null CANEDIT, is skipped
  // before the copy: the job database has no such table, so trying it would have left a message in
  // the history checked below.
  EXPECT_EQ(count(job, QStringLiteral("tbkcostgroup")), 3);
  EXPECT_EQ(db::Scalar(job.db(), QStringLiteral("SELECT Colour FROM TBKCOLOURS")).toString(), QStringLiteral("Old"));
  EXPECT_TRUE(Dialogs::history().isEmpty());

  // "Transfer Lookup Table" copies the chosen table whatever its CANEDIT.
  w.transferTable();
  // The three columns are joined into one text, Red, 1 and dark, so a single comparison covers the
  // whole row. The count of 1 that follows shows that 'Old' is gone.
  EXPECT_EQ(db::Scalar(job.db(), QStringLiteral("SELECT Colour || Code || Shade FROM TBKCOLOURS")).toString(),
            QStringLiteral("Red1dark"));
  EXPECT_EQ(count(job, QStringLiteral("TBKCOLOURS")), 1);
}

TEST_F(ManagerFixture, TransferReplacesEveryRow) {
  costGroups(lookups, 12, QStringLiteral("Master "));
  costGroups(job, 30, QStringLiteral("Job "));
  LookupManager m;
  m.open(lookups.path(), job.path());
  QString error;
  ASSERT_TRUE(m.CopyLookupTable(QStringLiteral("tbkcostgroup"), &error)) << error.toStdString();
  // Twelve rows replace thirty. Rows that were merely added would give 42, and the second query
  // shows that the twelve are the lookup database's own.
  EXPECT_EQ(count(job, QStringLiteral("tbkcostgroup")), 12);
  EXPECT_EQ(db::Scalar(job.db(), QStringLiteral("SELECT COUNT(*) FROM tbkcostgroup WHERE [COST GROUP] LIKE 'Master %'"))
                .toInt(),
            12);
}

TEST_F(ManagerFixture, TransferAllIsOneTransaction) {
  // Two editable tables; one cannot be copied, so the other is not changed either.
  lookups.exec(QStringLiteral("UPDATE TABLEEDITOR SET CANEDIT = -1 WHERE TABLENAME = 'TBKCOLOURS'"));
  lookups.exec(QStringLiteral("INSERT INTO TBKCOLOURS VALUES ('Blue', 2, 'light')"));
  costGroups(lookups, 5, QStringLiteral("Master "));
  costGroups(job, 3, QStringLiteral("Job "));
  // Only 'Blue' is refused. 'Red' passes the trigger, so the failure concerns one row of one table
  // and not the table as such.
  job.exec(
      QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON TBKCOLOURS WHEN NEW.Colour = 'Blue' "
                     "BEGIN SELECT RAISE(ABORT, 'row refused'); END"));
  LookupManager m;
  m.open(lookups.path(), job.path());
  QStringList failures;
  // The result is the number of tables transferred. It is 0 although tbkcostgroup could have been
  // copied by itself, because one refusal undoes the whole run.
  EXPECT_EQ(m.TransferAll(&failures), 0);
  ASSERT_EQ(failures.size(), 1);
  EXPECT_TRUE(failures[0].contains(QStringLiteral("row refused"))) << failures[0].toStdString();
  // Had the copy of tbkcostgroup been kept, there would be five "Master" rows here instead of the
  // three "Job" rows.
  EXPECT_EQ(count(job, QStringLiteral("tbkcostgroup")), 3);
  EXPECT_EQ(
      db::Scalar(job.db(), QStringLiteral("SELECT COUNT(*) FROM tbkcostgroup WHERE [COST GROUP] LIKE 'Job %'")).toInt(),
      3);
  EXPECT_EQ(count(job, QStringLiteral("TBKCOLOURS")), 1);

  // Without the refusal both tables arrive.
  job.exec(QStringLiteral("DROP TRIGGER refuse"));
  failures.clear();
  // The count is 2 because only TBKCOLOURS and tbkcostgroup are editable. TBKCOLOURS then holds
  // Red and Blue, and 'Old' is replaced.
  EXPECT_EQ(m.TransferAll(&failures), 2);
  EXPECT_TRUE(failures.isEmpty());
  EXPECT_EQ(count(job, QStringLiteral("tbkcostgroup")), 5);
  EXPECT_EQ(count(job, QStringLiteral("TBKCOLOURS")), 2);
}

TEST_F(ManagerFixture, AFailedTransferLeavesTheJobDatabaseAsItWas) {
  costGroups(lookups, 12, QStringLiteral("Master "));
  costGroups(job, 30, QStringLiteral("Job "));
  // The job database refuses the eleventh row, after the old rows were deleted.
  job.exec(
      QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON tbkcostgroup WHEN NEW.[COST GROUP] = 'Master 10' "
                     "BEGIN SELECT RAISE(ABORT, 'row refused'); END"));
  LookupManager m;
  m.open(lookups.path(), job.path());
  QString error;
  EXPECT_FALSE(m.CopyLookupTable(QStringLiteral("tbkcostgroup"), &error));
  EXPECT_TRUE(error.contains(QStringLiteral("row refused"))) << error.toStdString();
  // All thirty old rows are back, so the delete and the inserts before the refused row were undone
  // together.
  EXPECT_EQ(count(job, QStringLiteral("tbkcostgroup")), 30);

  // A table the job database lacks, or whose columns do not match, is refused as well.
  struct Case {
    const char* table;
    const char* why;
  } cases[] = {{"tbkactivitycode", "not in the job database"}, {"tbknothing", "not in the lookup database"}};
  // The first table exists only in the lookup database and the second in neither. For the second,
  // the message names the lookup database as the place where it is missing.
  for (const Case& c : cases) {
    EXPECT_FALSE(m.CopyLookupTable(QString::fromLatin1(c.table), &error));
    EXPECT_TRUE(error.contains(QLatin1String(c.why))) << error.toStdString();
  }
  job.exec(QStringLiteral("DROP TABLE TBKCOLOURS"));
  // The table comes back without Shade, which the lookup table has. The mismatch is reported by
  // the column's name.
  job.exec(QStringLiteral("CREATE TABLE TBKCOLOURS (Colour TEXT, Code INTEGER)"));
  EXPECT_FALSE(m.CopyLookupTable(QStringLiteral("TBKCOLOURS"), &error));
  EXPECT_TRUE(error.contains(QStringLiteral("no column Shade"))) << error.toStdString();

  // Through the window, the failures are told in one message.
  LookupManagerWindow w;
  w.load(lookups.path());
  // The trigger on tbkcostgroup is still in place, so this transfer fails too. TBKCOLOURS is
  // locked here and plays no part. The history was empty until now, since LookupManager reports
  // through its error argument and not through a dialog.
  w.transferAllTables();
  ASSERT_EQ(Dialogs::history().size(), 1);
  EXPECT_TRUE(Dialogs::history()[0].text.contains(QStringLiteral("tbkcostgroup")));
}

TEST_F(ManagerFixture, ColumnWidthsAreRememberedAndCheckBoxesShown) {
  {
    // The first window lives in a block of its own, so it is destroyed before the second one opens
    // and the width can only come back from the database.
    LookupManagerWindow w;
    w.load(lookups.path());
    w.show();
    QApplication::processEvents();
    w.tableList->setCurrentIndex(2);
    ASSERT_EQ(w.currentTable(), QStringLiteral("tbkactivitycode"));
    // Column 0 is ID, 1 is Activity Code, 2 to 9 are the BIT columns C2 to C9, and 10 is Remark.
    // The comparison works in both directions: a check box outside 2 to 9 fails as well as a
    // missing one inside.
    for (int c = 0; c < w.grid()->columnCount(); ++c)
      EXPECT_EQ(w.grid()->column(c)->style() == grid::ColumnStyle::CheckBox, c >= 2 && c <= 9) << c;
    // The numeric ID column takes numeric keys only; the text columns any.
    EXPECT_TRUE(w.grid()->column(0)->keyFilter().isSet());
    EXPECT_FALSE(w.grid()->column(1)->keyFilter().isSet());

    w.tableList->setCurrentIndex(0);
    // Section 2 is Shade, whose width goes to Columnwidth2 of the TBKCOLOURS row.
    w.grid()->view()->horizontalHeader()->resizeSection(2, 300);
    QApplication::processEvents();
    // The fixture leaves this width null, which reads as 0, so a value above 0 proves that it was
    // written. The window is still open, so the width is stored on resizing and not only on
    // closing.
    EXPECT_GT(
        db::Scalar(lookups.db(), QStringLiteral("SELECT Columnwidth2 FROM TABLEEDITOR WHERE TABLENAME = 'TBKCOLOURS'"))
            .toDouble(),
        0);

    const QString shots = QString::fromLocal8Bit(qgetenv("KELVANE_SCREENSHOTS"));
    if (!shots.isEmpty()) w.grab().save(shots + QStringLiteral("/lookup-manager.png"));
  }
  LookupManagerWindow again;
  again.load(lookups.path());
  again.show();
  QApplication::processEvents();
  // The window opens on the second table, so the first has to be chosen before its remembered
  // widths apply.
  again.tableList->setCurrentIndex(0);
  QApplication::processEvents();
  // The width is compared in pixels after its way through the REAL column, with two pixels allowed
  // for rounding.
  EXPECT_NEAR(again.grid()->columnWidthPixels(2), 300, 2);
}

// This test has no fixture, so it resets the session and the dialogs itself. Both databases are
// files in a temporary folder that QTemporaryDir removes at the end.
TEST(LookupDatabase, TheInstalledDatabaseTransfersIntoABlankJobDatabase) {
  ResetSession();
  Dialogs::script({});
  Dialogs::clearHistory();
  QTemporaryDir dir;
  const QString lookups = dir.filePath(schema::kLookupsDatabase);
  const QString job = dir.filePath(QStringLiteral("qzxmast.mdb"));
  schema::CreateBlankLookupsDatabase(lookups);
  schema::CreateBlankJobDatabase(job);
  // Creating the database a second time must throw and not replace the file that is already there.
  EXPECT_THROW(schema::CreateBlankLookupsDatabase(lookups), db::DbError);

  LookupManager m;
  m.open(lookups, job);
  const QStringList tables = m.lookupTables();
  EXPECT_FALSE(tables.contains(schema::kTableEditorTable));
  // Every lookup table of the job database is there, each with its TABLEEDITOR row.
  for (const schema::Table& t : schema::Tables()) {
    // The schema lists all tables of the job database; those that are not lookup tables have no
    // counterpart to look for.
    if (!schema::IsLookupTableName(t.name)) continue;
    EXPECT_TRUE(tables.contains(t.name)) << t.name.toStdString();
    EXPECT_TRUE(m.editorRow(t.name).has_value()) << t.name.toStdString();
  }
  // The job database's DDL does not carry the editor's table.
  EXPECT_EQ(schema::FindTable(schema::kTableEditorTable), nullptr);
  ASSERT_NE(schema::FindLookupDatabaseTable(QStringLiteral("tableeditor")), nullptr);

  QStringList failures;
  const int copied = m.TransferAll(&failures);
  EXPECT_TRUE(failures.isEmpty()) << failures.join(QLatin1Char('\n')).toStdString();
  // A lower bound and not an exact number, so adding a lookup table does not break the test.
  EXPECT_GT(copied, 10);
  // The address book and the unit systems are not transferred.
  EXPECT_FALSE(m.editorRow(QStringLiteral("tbkShipping"))->canEdit);
  EXPECT_FALSE(m.editorRow(QStringLiteral("TBKMEASUREMENTUNITS"))->canEdit);
  // A connection opened after the transfer reads what actually reached the job file.
  const QSqlDatabase jobDb = db::Open(job);
  EXPECT_GT(db::Scalar(jobDb, QStringLiteral("SELECT COUNT(*) FROM tbkconn")).toInt(), 0);
}

// A lookup table whose name has blanks is opened by its quoted name, never as SQL text.
TEST_F(ManagerFixture, ATableWhoseNameHasBlanksIsShown) {
  db::Exec(lookups.db(), QStringLiteral("CREATE TABLE [tbk bit types] (Type TEXT)"));
  db::Exec(lookups.db(), QStringLiteral("INSERT INTO [tbk bit types] VALUES ('PDC')"));
  // TABLEEDITOR holds the bare name without brackets. The same text must match the list entry and
  // the table, so quoting belongs only in the SQL that opens it.
  db::Exec(
      lookups.db(),
      QStringLiteral("INSERT INTO TABLEEDITOR (TABLENAME, CANEDIT, COMMENTS) VALUES ('tbk bit types', -1, 'Bits')"));
  LookupManagerWindow w;
  w.load(lookups.path());
  w.show();
  QApplication::processEvents();
  // findText() gives -1 when the table is not listed. That would leave no entry chosen, and the
  // check of currentTable() below would fail.
  w.tableList->setCurrentIndex(w.tableList->findText(QStringLiteral("tbk bit types")));
  QApplication::processEvents();
  EXPECT_EQ(w.currentTable(), QStringLiteral("tbk bit types"));
  EXPECT_TRUE(Dialogs::history().isEmpty()) << Dialogs::history().value(0).text.toStdString();
  EXPECT_EQ(w.noteBox->toPlainText(), QStringLiteral("Bits"));
}

// The job record editor: the job-number test, the billing addresses, the save check, a
// renamed job keeping its rows, a refused duplicate number, adding and cancelling a job,
// and the window's keys and colours.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "core/db/Database.h"
#include "core/schema/Template.h"
#include "core/session/Session.h"
#include "core/settings/Settings.h"
#include "jobs/records/JobRecord.h"
#include "jobs/records/JobRecordWindow.h"
#include "platform/Dialogs.h"
#include "tests/jobs/JobDatabaseFixture.h"
#include "tests/support/OwnFolder.h"
#include "tests/support/TestSupport.h"

using namespace kelvane;
using namespace kelvane::jobs;
using platform::Dialogs;

namespace {

// Two jobs and two address rows that the expectations below count on. A-100 has one row in each of
// three child tables, so a rename can be checked by counting to 1; B-200 has none and serves as
// the number already taken. Acme's Address2 holds only blanks, to show that such a line is
// dropped. The address rows get their keys in insertion order, Acme 1 and Borel 2, and two tests
// use those keys as literals, so new address rows belong at the end.
const char* kJobs = R"sql(
INSERT INTO tblJOB ([Job ID], Company, Country) VALUES ('A-100', 'Acme Drilling', 'Canada');
INSERT INTO tblJOB ([Job ID], Company) VALUES ('B-200', 'Borel Oil');
INSERT INTO tblBHAINFO ([Job no ID], [BHA #]) VALUES ('A-100', 1);
INSERT INTO tbljobdate ([Job ID], [Date]) VALUES ('A-100', '2026-03-05');
INSERT INTO tbljobpipetally ([JOBID], pipecnt, MD, pipeflag) VALUES ('A-100', 1, 31.5, -1);
INSERT INTO tbkShipping ([Name], Address1, Address2, City, State, Country, Zip_Code, Phone) VALUES ('Acme Drilling', '1 Main St', '  ', 'Calgary', 'AB', 'Canada', 'T2P', '555-1000');
INSERT INTO tbkShipping ([Name], Address1, Address2, City, State, Country, Zip_Code, Phone) VALUES ('Borel Oil', 'Box 9', 'Suite 4', 'Tulsa', 'OK', 'USA', '74101', '555-2000')
)sql";

// Each test gets a new instance, and with it its own folders and its own seeded database. The
// session and the Dialogs script and history are shared by the whole process, so SetUp has to
// reset them by hand.
struct JobRecordTest : ::testing::Test {
  test::IsolatedFolders folders;
  test::JobDatabase jdb;
  void SetUp() override {
    folders.create();
    ResetSession();
    // Answers or messages left by an earlier test would otherwise be taken for this one's: several
    // tests read history().last(), and one expects exactly one entry.
    Dialogs::script({});
    Dialogs::clearHistory();
    jdb.exec(QString::fromLatin1(kJobs));
    // The windows and OpenJobEditor are handed no connection. They work on the job database named
    // in the session, so this path must lead to the same file that jdb reads.
    session().context.JobDatabasePath = jdb.path();
  }
  // The session outlives the fixture and would go on naming a job and a database path that belong
  // to this test.
  void TearDown() override { ResetSession(); }
  // Reads through the fixture's own connection, so a check sees what was stored and not what a
  // record or a window still holds in memory.
  QVariant scalar(const QString& sql, const QVariantList& v = {}) { return db::Scalar(jdb.db(), sql, v); }
};

}  // namespace

// Runs a table of typed numbers against the two seeded jobs. Only the exact spelling of the
// current number in edit mode skips the lookup: "a-100" typed over "A-100" is not taken for the
// job's own number, is looked up, and meets the stored row.
TEST_F(JobRecordTest, JobNumberTest) {
  struct Case {
    const char* typed;
    bool addMode;
    const char* current;
    JobNumberState expected;
  } cases[] = {
      {"A-100", false, "A-100", JobNumberState::Untested},  // the job's own number in edit mode
      {"a-100", false, "A-100", JobNumberState::NotLegal},  // the key compares without case
      {"B-200", false, "A-100", JobNumberState::NotLegal},
      {" B-200 ", true, "", JobNumberState::NotLegal},  // trimmed
      {"C-300", true, "", JobNumberState::Legal},
      {"A-100", true, "A-100", JobNumberState::NotLegal},  // add mode always tests
  };
  for (const Case& c : cases)
    EXPECT_EQ(TestJobNumber(jdb.db(), QString::fromLatin1(c.typed), c.addMode, QString::fromLatin1(c.current)),
              c.expected)
        << c.typed;
  // With no jobs at all the answer is Cleared and not Legal, even in add mode and for a number
  // nobody has.
  jdb.exec(QStringLiteral("DELETE FROM tblJOB"));
  EXPECT_EQ(TestJobNumber(jdb.db(), QStringLiteral("X"), true, QString()), JobNumberState::Cleared);
}

TEST_F(JobRecordTest, CompanyAddresses) {
  // The blank second address line leaves no empty line, so Acme takes four lines where Borel, with
  // its Suite 4, takes five.
  EXPECT_EQ(FormatCompanyAddress(jdb.db(), QStringLiteral("Acme Drilling")),
            QStringLiteral("Acme Drilling\n1 Main St\nCalgary, AB      T2P\nCanada      Phone: 555-1000"));
  EXPECT_EQ(FormatCompanyAddress(jdb.db(), QStringLiteral("Borel Oil")),
            QStringLiteral("Borel Oil\nBox 9\nSuite 4\nTulsa, OK      74101\nUSA      Phone: 555-2000"));
  // A name that is not in the address book gives an empty text, and its apostrophe does not break
  // the query.
  EXPECT_EQ(FormatCompanyAddress(jdb.db(), QStringLiteral("O'Neil")), QString());

  // An existing name returns the key of its row and adds nothing. The count at the end of the test
  // confirms it.
  const qint64 acme = FindOrAddAddress(jdb.db(), QStringLiteral("Acme Drilling"));
  EXPECT_EQ(acme, 1);
  const qint64 added = FindOrAddAddress(jdb.db(), QStringLiteral("New Co"));
  EXPECT_EQ(AddressRow(jdb.db(), added).value(QStringLiteral("Name")).toString(), QStringLiteral("New Co"));
  // A null name still gets a row, stored under kNoCompanyName, so the caller always has a key to
  // work with.
  const qint64 unnamed = FindOrAddAddress(jdb.db(), QString());
  EXPECT_EQ(AddressRow(jdb.db(), unnamed).value(QStringLiteral("Name")).toString(), kNoCompanyName);
  // Two seeded rows, New Co and the unnamed one make 4. A fifth would mean that looking up Acme
  // had added a second Acme.
  EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM tbkShipping")).toInt(), 4);
}

TEST_F(JobRecordTest, SaveCheckRefusesUntilComplete) {
  JobRecord r;
  ASSERT_TRUE(r.load(jdb.db(), QStringLiteral("B-200")));
  // Emptied on purpose: checkComplete does not just answer, it also writes prompt texts into the
  // empty fields of the record, which the next lines read back.
  r.setValue(QStringLiteral("Company"), QString());
  r.setValue(QStringLiteral("Job ID"), QString());
  EXPECT_FALSE(r.checkComplete());
  EXPECT_EQ(r.text(QStringLiteral("Company")), kOperatorPlaceholder);
  EXPECT_EQ(r.text(QStringLiteral("Job ID")), kExampleJob);
  EXPECT_FALSE(r.checkComplete());  // the placeholder is no company
  // Only the company is filled in. Job ID still holds the example text the first check put there,
  // and the check now passes, so the example number does not hold up a save.
  r.setValue(QStringLiteral("Company"), QStringLiteral("Borel"));
  EXPECT_TRUE(r.checkComplete());
}

TEST_F(JobRecordTest, RenamedJobKeepsItsRows) {
  JobRecord r;
  ASSERT_TRUE(r.load(jdb.db(), QStringLiteral("A-100")));
  // The key itself is changed in the loaded record. The save has to find the row by the number it
  // was loaded under, A-100, and store it as A-101.
  r.setValue(QStringLiteral("Job ID"), QStringLiteral("A-101"));
  r.setValue(QStringLiteral("Rig Name"), QStringLiteral("Rig 7"));
  r.save(jdb.db());
  EXPECT_EQ(scalar(QStringLiteral("SELECT [Rig Name] FROM tblJOB WHERE [Job ID] = 'A-101'")).toString(),
            QStringLiteral("Rig 7"));
  // The child tables spell their job column in three ways, so each needs its own query. Each was
  // seeded with one row for A-100, and a 1 here means that the row followed the rename.
  for (const char* sql : {"SELECT COUNT(*) FROM tblBHAINFO WHERE [Job no ID] = 'A-101'",
                          "SELECT COUNT(*) FROM tbljobdate WHERE [Job ID] = 'A-101'",
                          "SELECT COUNT(*) FROM tbljobpipetally WHERE JOBID = 'A-101'"})
    EXPECT_EQ(scalar(QString::fromLatin1(sql)).toInt(), 1) << sql;
}

TEST_F(JobRecordTest, DuplicateNumberIsRefusedAndNothingChanges) {
  JobRecord r;
  ASSERT_TRUE(r.load(jdb.db(), QStringLiteral("A-100")));
  r.setValue(QStringLiteral("Job ID"), QStringLiteral("B-200"));
  // B-200 exists, so the new number breaks the uniqueness of the job key and the error reaches the
  // caller.
  EXPECT_THROW(r.save(jdb.db()), db::DbError);
  // The refused rename must not be left half done: the BHA row is still under A-100 and both jobs
  // are still there.
  EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM tblBHAINFO WHERE [Job no ID] = 'A-100'")).toInt(), 1);
  EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM tblJOB")).toInt(), 2);
}

TEST_F(JobRecordTest, ProvisionalNumbersAndFirstBHA) {
  // No provisional job exists yet, so the first call gets the plain name. Once that is taken,
  // further calls add a counter that starts at 0, so the third job ends in 1.
  EXPECT_EQ(AddProvisionalJob(jdb.db()), kFirstProvisionalJob);
  EXPECT_EQ(AddProvisionalJob(jdb.db()), QStringLiteral("Unique Job # Here0"));
  EXPECT_EQ(AddProvisionalJob(jdb.db()), QStringLiteral("Unique Job # Here1"));
  // J-1 has no row in tblJOB, and the BHA is added all the same.
  AddFirstBHA(jdb.db(), QStringLiteral("J-1"));
  const auto bha =
      jdb.rows(QStringLiteral("SELECT [BHA #], [General Description] FROM tblBHAINFO WHERE [Job no ID] = 'J-1'"));
  ASSERT_EQ(bha.size(), 1);
  EXPECT_EQ(bha[0][1].toString(), QStringLiteral("BHA # 1"));
  const auto items = jdb.rows(QStringLiteral(
      "SELECT [Item No], [Cost Group], [Tool Type], [Serial Number] FROM tblBHAitems WHERE [Job no ID] = 'J-1'"));
  // The first BHA comes with exactly one item, a bit. The size is asserted first because the next
  // line indexes the list.
  ASSERT_EQ(items.size(), 1);
  EXPECT_EQ(items[0],
            (QVariantList{1, QStringLiteral("Bits"), QStringLiteral("ROCK"), QStringLiteral("Unique Identifier")}));
}

// Takes one edit from the keyboard to the stored row: load A-100, type a location, change the
// number, save, then read the row under its new number.
TEST_F(JobRecordTest, WindowEditsAndSaves) {
  session().context.CurrentJobID = QStringLiteral("A-100");
  JobRecordWindow f;
  f.ADDMODE = false;
  f.setJob(QStringLiteral("A-100"));
  f.show();
  QApplication::processEvents();
  // Box 7 shows the country, which only A-100 has in the seed, so this also shows that the right
  // job was loaded.
  EXPECT_EQ(f.boxes[7]->text(), QStringLiteral("Canada"));
  // Both companies stand in the job table and in the address book, yet the list offers each of
  // them once.
  EXPECT_EQ(f.companyList->count(), 2);

  // Quotes never reach a box; Enter moves on.
  f.boxes[3]->setFocus();
  // The text is sent as key presses because quotes are held back while typing. Of Bob's "Pad" the
  // apostrophe and both double quotes are dropped, which leaves Bobs Pad.
  f.boxes[3]->clear();
  QTest::keyClicks(f.boxes[3], QStringLiteral("Bob's \"Pad\""));
  EXPECT_EQ(f.boxes[3]->text(), QStringLiteral("Bobs Pad"));

  // The number is tested on each change of the text, with no need to leave the box. B-200 belongs
  // to the other job, while A-777 is free and turns the box green.
  f.boxes[0]->setText(QStringLiteral("B-200"));
  EXPECT_EQ(f.numberPanel->text(), QStringLiteral("NOT LEGAL JOB NUMBER"));
  f.boxes[0]->setText(QStringLiteral("A-777"));
  EXPECT_EQ(f.numberPanel->text(), QStringLiteral("LEGAL JOB NUMBER"));
  EXPECT_EQ(f.boxes[0]->palette().color(QPalette::Base), QColor(0, 255, 0));
  // The picture is kept for looking at; nothing is compared with it.
  f.grab().save(test::ShotPath(QStringLiteral("form19.png")));

  f.saveJob();
  EXPECT_FALSE(f.Cancelled());
  // The session must follow the rename. If it kept A-100, it would name a job that no longer
  // exists.
  EXPECT_EQ(session().context.CurrentJobID, QStringLiteral("A-777"));
  EXPECT_EQ(scalar(QStringLiteral("SELECT Location FROM tblJOB WHERE [Job ID] = 'A-777'")).toString(),
            QStringLiteral("Bobs Pad"));
  // The version is written by the save itself; the test never types it.
  EXPECT_EQ(scalar(QStringLiteral("SELECT CP_Version FROM tblJOB WHERE [Job ID] = 'A-777'")).toString(),
            QString::number(KELVANE_VERSION_PATCH));
}

TEST_F(JobRecordTest, WindowRefusesIncompleteAndDuplicate) {
  // The provisional row is in the table before the window opens, so even in add mode the editor
  // changes an existing row. That is why saving a taken number fails on an update.
  const QString id = AddProvisionalJob(jdb.db());
  JobRecordWindow f;
  f.ADDMODE = true;
  f.setJob(id);
  f.show();
  // The new job has no company yet, so the save is refused, the placeholder appears in the list
  // and the window stays open for the missing entry.
  f.saveJob();
  EXPECT_TRUE(f.isVisible());
  EXPECT_EQ(f.companyList->currentText(), kOperatorPlaceholder);
  // Asserted, because last() on an empty list is undefined.
  ASSERT_FALSE(Dialogs::history().isEmpty());
  EXPECT_EQ(Dialogs::history().last().text, IncompleteJobMessage());

  f.companyList->setEditText(QStringLiteral("Borel Oil"));
  f.boxes[0]->setText(QStringLiteral("B-200"));
  f.saveJob();  // the number of another job: told, and the window stays
  EXPECT_TRUE(f.isVisible());
  // Said in words: no constraint name, no statement.
  const QString told = Dialogs::history().last().text;
  EXPECT_EQ(told,
            QStringLiteral("The job number B-200 is already taken by another job. Enter another number, or cancel."));
  EXPECT_FALSE(told.contains(QStringLiteral("UNIQUE"))) << told.toStdString();
  EXPECT_FALSE(told.contains(QStringLiteral("UPDATE"))) << told.toStdString();
}

// Closed with a change: Cancel stays with what was typed, Yes with a number another job has
// is told and stays, No drops the change and closes.
TEST_F(JobRecordTest, ClosingWithAChangeAsksYesNoCancel) {
  session().context.CurrentJobID = QStringLiteral("A-100");
  JobRecordWindow f;
  // A-100 has no location in the seed, so the text set below is a real change and closing has to
  // ask.
  f.setJob(QStringLiteral("A-100"));
  f.show();
  f.boxes[3]->setText(QStringLiteral("Pad 9"));
  // The answer must be scripted before close(), which asks its question while it runs.
  Dialogs::script({QStringLiteral("Cancel")});
  f.close();
  EXPECT_TRUE(f.isVisible());
  // One entry: the question was asked once, and Cancel led to no further message.
  ASSERT_EQ(Dialogs::history().size(), 1);
  EXPECT_EQ(Dialogs::history().last().text, QStringLiteral("Save the changes to the job information?"));
  EXPECT_EQ(Dialogs::history().last().buttons, platform::ButtonsName(platform::Buttons::YesNoCancel));

  // Yes now leads into a save that must fail. The last message is then the refusal and not the
  // question, and the failed save keeps the window open.
  f.boxes[0]->setText(QStringLiteral("B-200"));
  Dialogs::script({QStringLiteral("Yes")});
  f.close();
  EXPECT_TRUE(f.isVisible());
  EXPECT_EQ(Dialogs::history().last().text,
            QStringLiteral("The job number B-200 is already taken by another job. Enter another number, or cancel."));

  Dialogs::script({QStringLiteral("No")});
  f.close();
  EXPECT_FALSE(f.isVisible());
  EXPECT_TRUE(f.Cancelled());
  // "Pad 9" was in the box during the failed save as well, so an empty location shows that neither
  // that attempt nor the close with No stored it.
  EXPECT_TRUE(scalar(QStringLiteral("SELECT Location FROM tblJOB WHERE [Job ID] = 'A-100'")).toString().isEmpty());
  EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM tblJOB")).toInt(), 2);
}

TEST_F(JobRecordTest, CancellingANewJobRemovesItsRow) {
  const QString id = AddProvisionalJob(jdb.db());
  JobRecordWindow f;
  f.ADDMODE = true;
  f.setJob(id);
  f.show();
  // Button 0 saves and button 1 cancels. The provisional job had made three rows, and cancelling
  // takes the count back to the two seeded ones.
  f.saveCancelButtons[1]->click();
  EXPECT_TRUE(f.Cancelled());
  EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM tblJOB")).toInt(), 2);
}

TEST_F(JobRecordTest, NothingToEdit) {
  JobRecordWindow f;
  f.setJob(QStringLiteral("none"));
  f.show();
  // Lets the events queued by show() run before the message is looked for.
  QApplication::processEvents();
  ASSERT_FALSE(Dialogs::history().isEmpty());
  EXPECT_EQ(Dialogs::history().last().text, QStringLiteral("There is no job to edit"));
  EXPECT_EQ(Dialogs::history().last().title, QStringLiteral("Nothing to Edit"));
}

TEST_F(JobRecordTest, AddressButtonsAddAndPick) {
  session().context.CurrentJobID = QStringLiteral("A-100");
  JobRecordWindow f;
  f.setJob(QStringLiteral("A-100"));
  // Zed Energy is not in the address book, so the button has to add it before it can show an
  // address.
  f.companyList->setEditText(QStringLiteral("Zed Energy"));
  // The argument chooses the side: 0 is the oil company and 1 the directional company. Each fills
  // its own address box.
  f.editAddress(0);
  EXPECT_TRUE(f.oilAddress->toPlainText().startsWith(QStringLiteral("Zed Energy\n")));
  EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM tbkShipping WHERE Name = 'Zed Energy'")).toInt(), 1);

  // Takes the place of the address book dialog, which would wait for a user. The returned key
  // decides which row is used, and 2 is Borel by its place in the seed.
  f.showAddressBook = [](qint64) { return qint64(2); };  // the user moved to Borel Oil
  f.editAddress(1);
  EXPECT_TRUE(f.directionalAddress->toPlainText().startsWith(QStringLiteral("Borel Oil\n")));
  // The directional company is kept in the settings file, so it is read back from there and not
  // from the job's row.
  EXPECT_EQ(ReadINI(kSettingsFile, QStringLiteral("Database"), QStringLiteral("Directional Company")),
            QStringLiteral("Borel Oil"));
}

TEST_F(JobRecordTest, AddJobThroughTheOpener) {
  // Cancelled: no job, no BHA. Saved: the job with its first BHA and item, and current.
  auto answer = [](bool save) {
    // OpenJobEditor does not return until its modal window closes, so the answer is queued first.
    // The timer fires inside the window's event loop, when activeModalWidget() is the editor.
    QTimer::singleShot(0, [save] {
      auto* editor = qobject_cast<JobRecordWindow*>(QApplication::activeModalWidget());
      ASSERT_NE(editor, nullptr);
      editor->boxes[0]->setText(QStringLiteral("N-1"));
      editor->companyList->setEditText(QStringLiteral("Acme Drilling"));
      editor->saveCancelButtons[save ? 0 : 1]->click();
    });
  };
  answer(false);
  EXPECT_FALSE(OpenJobEditor(nullptr, true));
  // The provisional row made for the cancelled editor is gone again, leaving the two seeded jobs.
  EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM tblJOB")).toInt(), 2);
  // The unit table is filled before the second run because the saved job gets its own 19 unit
  // rows, which are checked below.
  for (const schema::UnitSystemRow& r : schema::StandardUnitRows())
    schema::InsertRow(jdb.db(), QStringLiteral("TBKMEASUREMENTUNITS"),
                      {"Measurement", "Unit", "Conversion", "Unit Description", "System"},
                      {r.measurement, r.unit, r.conversion, r.description, r.system});
  answer(true);
  EXPECT_TRUE(OpenJobEditor(nullptr, true));
  EXPECT_EQ(session().context.CurrentJobID, QStringLiteral("N-1"));
  EXPECT_EQ(session().context.CurrentBHANumber, 1);
  EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM tblBHAitems WHERE [Job no ID] = 'N-1'")).toInt(), 1);
  // The new job has its units before any window shows it: its reports name them.
  EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM tbljobunits WHERE [JOB ID] = 'N-1'")).toInt(), 19);
  EXPECT_EQ(scalar(QStringLiteral("SELECT [Unit Label] FROM tbljobunits WHERE [JOB ID] = 'N-1' AND "
                                  "Measurement = 'Length'")),
            QStringLiteral("Ft"));
}

// The boxes are filled with the keyboard from the job number down: Tab (and Enter) go from box to
// box in the order they are shown, past the version the window writes itself.
TEST_F(JobRecordTest, TabGoesFromTheJobNumberToTheCompanyAndDown) {
  const QString id = AddProvisionalJob(jdb.db());
  JobRecordWindow f;
  f.ADDMODE = true;
  f.setJob(id);
  f.show();
  QApplication::setActiveWindow(&f);
  // Qt reports a focus widget only while a window of the application is active, so the test cannot
  // go on without this.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
  f.boxes[0]->setFocus();
  QApplication::processEvents();
  // Keys go to whatever widget has the focus, never to a named box. A wrong tab order therefore
  // puts the text into the wrong box, and the checks at the end show it.
  const auto typeThenTab = [](const QString& text, Qt::Key key = Qt::Key_Tab) {
    QTest::keyClicks(QApplication::focusWidget(), text);
    QTest::keyClick(QApplication::focusWidget(), key);
    QApplication::processEvents();
  };
  typeThenTab(QStringLiteral("J-900"));
  EXPECT_EQ(QApplication::focusWidget(), f.companyList) << "the version took the focus";
  typeThenTab(QStringLiteral("Borel Oil"));
  // Return in place of Tab: the next text must still land in the following box.
  typeThenTab(QStringLiteral("Smith 2H"), Qt::Key_Return);
  typeThenTab(QStringLiteral("Section 9"));
  // The whole text must be J-900, with nothing left of the provisional number.
  EXPECT_EQ(f.boxes[0]->text(), QStringLiteral("J-900"));
  EXPECT_EQ(f.companyList->currentText(), QStringLiteral("Borel Oil"));
  EXPECT_EQ(f.boxes[2]->text(), QStringLiteral("Smith 2H"));
  EXPECT_EQ(f.boxes[3]->text(), QStringLiteral("Section 9"));
  // The version box still holds only the version, so none of the typed text went into it.
  EXPECT_EQ(f.boxes[11]->text(), QString::number(KELVANE_VERSION_PATCH));
}

// The company list keeps the focus through a switch to another program and back: the address
// typed for the job stays; leaving the list for another box fills it from the address book.
TEST_F(JobRecordTest, ASwitchToAnotherProgramIsNotLeavingTheCompanyList) {
  session().context.CurrentJobID = QStringLiteral("A-100");
  JobRecordWindow f;
  f.ADDMODE = false;
  f.setJob(QStringLiteral("A-100"));
  f.show();
  QApplication::setActiveWindow(&f);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
  // A text edit receives mouse events in its viewport, so the click is sent there. A real click
  // moves the focus as a user would.
  QTest::mouseClick(f.oilAddress->viewport(), Qt::LeftButton);
  f.oilAddress->selectAll();
  // Differs from the address book's text on purpose, so that any refill of the box would show.
  QTest::keyClicks(f.oilAddress, QStringLiteral("Acme Drilling, gate 3"));
  QTest::mouseClick(f.companyList->lineEdit(), Qt::LeftButton);
  QApplication::processEvents();
  ASSERT_TRUE(f.companyList->hasFocus() || f.companyList->lineEdit()->hasFocus());

  // A second top-level window stands in for the other program. Activating it takes the focus from
  // the list by a change of window and not by a move to another box.
  QWidget otherProgram;
  otherProgram.setGeometry(20, 20, 200, 100);
  otherProgram.show();
  QApplication::setActiveWindow(&otherProgram);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&otherProgram));
  QApplication::setActiveWindow(&f);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
  EXPECT_EQ(f.oilAddress->toPlainText(), QStringLiteral("Acme Drilling, gate 3"));

  // A click on another box of the same window does count as leaving. The address book's text
  // replaces the typed one, and "gate 3" is gone.
  QTest::mouseClick(f.boxes[2], Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_TRUE(f.oilAddress->toPlainText().startsWith(QStringLiteral("Acme Drilling\n1 Main St")))
      << f.oilAddress->toPlainText().toStdString();
}

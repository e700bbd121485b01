// The job window opened while another program holds a long write on the job database: the
// load reads first and writes only what differs from what is stored (the job's unit rows, the
// catalogues' metric columns, the drill-pipe fill of the BHA), so a job opened before asks for
// no lock at all; when something does differ, the first refusal ends the load's writes, the
// busy sentence is said once and the job is shown as it is stored.

#include <QLabel>

#include "core/schema/Prepare.h"
#include "tests/editor/frame/EditorFixture.h"
#include "tests/support/SecondProgram.h"
#include "tests/support/WriteAttempts.h"

using namespace kelvane;
using namespace kelvane::test;
using editor::JobWindow;

namespace {

// Job A-100's units, catalogues of each kind, and a BHA 2 string topped by drill pipe that a
// drilling row at 5000 ft fills.
const char* kLoadFixture = R"sql(
INSERT INTO TBKMEASUREMENTUNITS (Measurement, Unit, Conversion, [Unit Description], System) VALUES ('LENGTH', 'Feet', '1', 'Ft', 'ENGLISH');
INSERT INTO TBKMEASUREMENTUNITS (Measurement, Unit, Conversion, [Unit Description], System) VALUES ('Weight', 'Pound', '1', 'lbf', 'ENGLISH');
INSERT INTO tbljobunits ([JOB ID], Measurement, Unit, Conversion, [Unit Label]) VALUES ('A-100', 'LENGTH', 'Feet', '1', 'Ft');
INSERT INTO tbljobunits ([JOB ID], Measurement, Unit, Conversion, [Unit Label]) VALUES ('A-100', 'Weight', 'Pound', '1', 'lbf');
INSERT INTO tbkCasing (Size, Weight, ID, OD) VALUES ('9 5/8', 40, 8.835, 9.625);
INSERT INTO tbkCollars (Collar_OD, Collar_ID, [Wall Size], Weight) VALUES (6.5, 2.8125, 1.84, 91);
INSERT INTO tbkDrillPipe (Size, Grade, [Nominal Weight], [Actual Weight], [TJ OD], [Pipe ID], [Min OD], Drift) VALUES ('4 1/2', 'S', 16.6, 18.5, 6.25, 3.826, 5.875, 3.7);
INSERT INTO tbkHWDP (Size, Grade, [Nominal Weight], [Actual Weight], [TJ OD], [Pipe ID], [Min OD], Drift) VALUES ('4 1/2', 'S', 41, 42.2, 6.25, 2.75, 5.5, 2.6);
INSERT INTO tblBHAitems ([Job no ID], [BHA #], [Item No], [Cost Group], ODFrac, IDFrac, Length, Description) VALUES ('A-100', 2, 1, 'Bits', '8 1/2', '', 1, 'Bit');
INSERT INTO tblBHAitems ([Job no ID], [BHA #], [Item No], [Cost Group], ODFrac, IDFrac, Length, Description) VALUES ('A-100', 2, 2, 'Collars', '6 1/2', '2 13/16', 90, 'Collars');
INSERT INTO tblBHAitems ([Job no ID], [BHA #], [Item No], [Cost Group], ODFrac, IDFrac, PerFT, Length, Description) VALUES ('A-100', 2, 3, 'Drill Pipe', '4 1/2', '3.826', 16.6, 0, 'Drill pipe');
INSERT INTO tbljobdateitems ([JOB ID], [DATE], [START TIME], [END TIME], [BHA#], Code, [Start Depth], [End Depth]) VALUES ('A-100', '2026-03-07', '12:00', '18:00', 2, 'Drilling', 4800, 5000)
)sql";

const QString kBusy = QStringLiteral("The database is in use by another program; try again in a moment.");

class LoadWhileBusyTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    for (const QString& s : QString::fromUtf8(kLoadFixture).split(QStringLiteral(";\n")))
      if (!s.trimmed().isEmpty()) db::Exec(db(), s);
    // What start-up does before any window: the database is brought up to date.
    ASSERT_EQ(schema::PrepareDatabase(dbPath).problem, QString());
  }

  // The job window opened while another program holds the file's write lock; `attempts` gets
  // the statements the program started that would have written to the file.
  JobWindow* openWhileBusy(QStringList& attempts) {
    SecondProgram saving(QStringLiteral("HoldsTheWriteLock"), {dbPath});
    EXPECT_TRUE(saving.waitFor("holding")) << saving.errors().toStdString();
    // Shortened, so that a write that waits fails in moments rather than seconds.
    db::SetBusyTimeout(db(), 300);
    JobWindow* w = nullptr;
    {
      WriteAttempts writes(db());
      w = open(QStringLiteral("A-100"));
      attempts = writes.statements;
    }
    db::SetBusyTimeout(db(), db::kBusyTimeoutMs);
    saving.tell("release");
    EXPECT_EQ(saving.finish(), 0) << saving.errors().toStdString();
    return w;
  }
  static void expectTheJobShown(JobWindow* w) {
    ASSERT_NE(w, nullptr) << messages().join("\n").toStdString();
    EXPECT_TRUE(w->isVisible());
    auto* job = w->findChild<QLabel*>(QStringLiteral("SSPanel1"));
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(job->text(), "A-100");
  }
  QVariant value(const QString& sql) const { return db::Scalar(db(), sql); }
  double pipeLength() const {
    return value("SELECT Length FROM tblBHAitems WHERE [Job no ID] = 'A-100' AND [Item No] = 3").toDouble();
  }
};

TEST_F(LoadWhileBusyTest, AJobOpenedBeforeIsShownWithoutAskingForTheLock) {
  // The first opening puts everything in order: the catalogues in the job's units, the pipe
  // filled to the drilled depth.
  ASSERT_NE(open(QStringLiteral("A-100")), nullptr) << messages().join("\n").toStdString();
  ASSERT_EQ(pipeLength(), 5000 - 91);
  ASSERT_EQ(value("SELECT [TJ OD2] FROM tbkDrillPipe").toDouble(), 6.3);
  platform::Dialogs::clearHistory();

  QStringList attempts;
  JobWindow* w = openWhileBusy(attempts);
  expectTheJobShown(w);
  EXPECT_EQ(attempts, QStringList()) << "nothing differs, nothing is written";
  EXPECT_EQ(messages(), QStringList());
}

TEST_F(LoadWhileBusyTest, WhatDiffersIsLeftAtTheFirstRefusalWithTheBusySentenceOnce) {
  // Nothing was opened yet: the catalogues' metric columns, the drill pipe's length and the
  // job's rows of a unit the system has all wait to be written.
  db::Exec(db(), "UPDATE tbkDrillPipe SET [TJ OD2] = NULL");
  db::Exec(db(), "DELETE FROM tbljobunits WHERE Measurement = 'Weight'");
  db::Exec(db(), "UPDATE tblJOB SET Country = 'USA' WHERE [Job ID] = 'A-100'");

  QStringList attempts;
  JobWindow* w = openWhileBusy(attempts);
  expectTheJobShown(w);
  EXPECT_EQ(attempts.size(), 1) << "the first refusal ends the load's writes:\n" << attempts.join("\n").toStdString();
  EXPECT_EQ(messages(), QStringList{kBusy});
  // Shown as stored.
  EXPECT_EQ(pipeLength(), 0);
  EXPECT_TRUE(value("SELECT [TJ OD2] FROM tbkDrillPipe").isNull());
  EXPECT_EQ(value("SELECT count(*) FROM tbljobunits WHERE [JOB ID] = 'A-100'").toInt(), 1);

  // The file free again, the next opening writes what differs.
  platform::Dialogs::clearHistory();
  ASSERT_NE(open(QStringLiteral("A-100")), nullptr);
  EXPECT_EQ(pipeLength(), 5000 - 91);
  EXPECT_EQ(value("SELECT [TJ OD2] FROM tbkDrillPipe").toDouble(), 6.3);
  EXPECT_GT(value("SELECT count(*) FROM tbljobunits WHERE [JOB ID] = 'A-100'").toInt(), 1);
  EXPECT_EQ(messages(), QStringList());
}

}  // namespace

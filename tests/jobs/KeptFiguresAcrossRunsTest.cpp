// The job's figures kept beyond the run: daily itself, driven by its clicks on a job that came
// from a job file, leaves the record of the figures it showed beside the job database however
// the session ends, and the next start takes it.

#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFileInfo>

#include "core/activity/FiguresRecord.h"
#include "tests/jobs/StartWindowFixture.h"

using namespace kelvane;
using namespace kelvane::test;

namespace {

class KeptFiguresAcrossRuns : public StartWindowTest {
 protected:
  QString record = folders.program() + "/.qzxmast.mdb.figures";
  QString jobFile = folders.root() + "/FIG-1.mdb";
  QString log = folders.root() + "/messages.log";

  // A job file of 40 days of drilling, sliding and circulating, as an office that types its
  // logs elsewhere sends it: the rows' derived values (Delta Depth, Delta Time, ROP) were never
  // worked out.
  void SetUp() override {
    StartWindowTest::SetUp();
    QString sql =
        "INSERT INTO tblJOB ([Job ID], Company) VALUES ('FIG-1', 'Acme');\n"
        "INSERT INTO tblBHAINFO ([Job no ID], [BHA #]) VALUES ('FIG-1', 1)";
    for (int d = 0; d < 40; ++d) {
      const QString day = QDate(2026, 2, 1).addDays(d).toString(Qt::ISODate);
      const int top = 1000 + d * 40;
      sql += QStringLiteral(";\nINSERT INTO tbljobdate ([Job ID], [Date]) VALUES ('FIG-1', '%1')").arg(day);
      sql += QStringLiteral(
                 ";\nINSERT INTO tbljobdateitems ([JOB ID], DATE, [START TIME], [END TIME], Code, [Start Depth], "
                 "[End Depth], [BHA#]) VALUES ('FIG-1', '%1', '00:00', '08:00', 'Drilling', %2, %3, 1), "
                 "('FIG-1', '%1', '08:00', '10:00', 'Sliding', %3, %4, 1), "
                 "('FIG-1', '%1', '10:00', '11:00', 'Circulating', %4, %4, 1)")
                 .arg(day)
                 .arg(top)
                 .arg(top + 30)
                 .arg(top + 40);
    }
    makeDatabaseAt(jobFile, sql);
    db::Close(jobFile);
  }

  // daily, driven by `clicks` one after another; ended by them, or by closing its windows as a
  // user would once they are done (`closeAfter`).
  int run(const QString& clicks, bool closeAfter = false) {
    QProcess p;
    startDaily(p, log, jobFile, clicks, closeAfter || clicks.isEmpty());
    return endOfDaily(p);
  }

  // The figures the record beside the job database keeps for the job: the variant of each of
  // its runs (the job window's, the reports'), in order.
  QStringList recordedVariants() {
    const std::optional<activity::FiguresRecord> kept = activity::ReadFiguresRecord(ReadAll(record));
    if (!kept) return {"not a whole record"};
    QStringList variants;
    for (const activity::KeptJobRun& run : kept->runs)
      variants << run.jobId + (run.variant == activity::StatsVariant::JobWindow ? " job window" : " reports");
    variants.sort();
    return variants;
  }
};

// Each way a session that loaded the job from its file and showed its figures ends: the record
// of those figures stands beside the job database, and the next start takes it.
TEST_F(KeptFiguresAcrossRuns, ASessionThatShowedTheFiguresLeavesTheRecordTheNextStartTakes) {
  // The job's figures of the start window's reports, and those of the job window.
  const QString reports = "mnuJobBHA;ByBy", window = "SSCommand1(0);SSTab1(0)#1;SSTab1(1)#4;Exitall";
  struct Case {
    const char* way;
    QString clicks;
    bool closeAfter;
    QString shown;  // the job's figures in the record
  };
  const Case cases[] = {
      {"the job's BHA summary from the start window's menu, then Exit", "a;" + reports, false, "FIG-1 reports"},
      {"the job's BHA summary from the start window's menu, then the windows closed", "a;mnuJobBHA", true,
       "FIG-1 reports"},
      {"JOB SUMMARY in the job window, then File > Exit", "a;" + window, false, "FIG-1 job window"},
      {"GET HOURS and CALCULATE in the job window, then the windows closed",
       "a;SSCommand1(0);SSTab1(0)#5;SSTab1(4)#4;SSCommand5;SSTab1(4)#3;SSCommand3(1)", true, "FIG-1 job window"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.way);
    QDir(folders.program()).removeRecursively();  // a fresh machine: the first start installs
    ASSERT_EQ(run(QString()), 0);
    ASSERT_FALSE(QFileInfo::exists(record));
    ASSERT_EQ(run(c.clicks, c.closeAfter), 0) << ReadAll(log).toStdString();
    ASSERT_TRUE(QFileInfo::exists(record)) << "no record of the figures shown";
    EXPECT_EQ(recordedVariants(), QStringList{c.shown});

    // The next start, on the job picked in the tree, shows the other figures of the job: the
    // record it leaves holds those it took from this one's as well.
    setting("JOBID", "FIG-1");
    const bool inTheWindow = c.shown.endsWith("reports");
    ASSERT_EQ(run(inTheWindow ? window : reports), 0) << ReadAll(log).toStdString();
    EXPECT_EQ(recordedVariants(), (QStringList{"FIG-1 job window", "FIG-1 reports"}))
        << "the record of the first session was not taken";
  }
}

}  // namespace

// Each report of the REPORTS list reads the activity rows it prints and no others. On a job of
// years left as the job window's pass leaves it (the whole job's statistics worked out when
// something reads them), a report works out its own rows alone (its BHA's, the BHAs its tool
// ran in, or the whole job's when it prints the whole job), and prints exactly what it prints
// when the whole job was worked out first.

#include <gtest/gtest.h>

#include <QSet>
#include <QSqlQuery>
#include <memory>
#include <string>
#include <vector>

#include "core/activity/ActivityQueries.h"
#include "core/db/Database.h"
#include "core/schema/Prepare.h"
#include "core/schema/Template.h"
#include "core/schema/ToolGroups.h"
#include "core/session/Session.h"
#include "core/survey/SurveyData.h"
#include "core/units/Units.h"
#include "editor/daylog/DayLog.h"
#include "editor/reporttab/ReportList.h"
#include "platform/Dialogs.h"
#include "reports/dispatch/ReportNumbers.h"
#include "reports/dispatch/RunReport.h"
#include "tests/reports/FixtureJobs.h"
#include "tests/reports/ReportFixtures.h"
#include "tests/support/TestSupport.h"
#include "ui/report/engine/Report.h"

using namespace kelvane;

namespace {

using daylog::JobFigures;

// What a report printed and which rows it left worked out.
struct Printed {
  std::vector<std::string> pages;  // each page's texts (test::PageText)
  QSet<int> bhasBefore;            // BHAs with rows worked out after the window's pass
  QSet<int> bhasAfter;             // and after the report
  bool wholeJobLeft = false;       // the whole job's statistics still to be worked out
};

class ReportRowsRead : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folders_ = new test::IsolatedFolders;
    folders_->create();
    for (const auto& row : schema::StandardToolGroups()) {
      schema::EnsureToolPictures(row.resource, row.upright);
      schema::EnsureToolPictures(row.resource + "90", row.turned);
    }
    // The same job in two databases: one printed as the window leaves it, one worked out whole.
    for (const char* name : {"narrow.mdb", "whole.mdb"}) {
      const QString path = folders_->program() + u'/' + QLatin1String(name);
      schema::CreateBlankJobDatabase(path);
      const QSqlDatabase db = db::Open(path);
      job_ = test::WriteLongJob(db);
      db::Transaction t(db);
      // A rotary-steerable tool in each BHA, run again every eighth BHA.
      db::Exec(db,
               "UPDATE tblBHAitems SET [Cost Group] = 'Rotary Steerable', [Serial Number] = 'RS-' || (([BHA #] - 1) "
               "% 8) WHERE [Cost Group] = 'Jars'");
      db::Exec(db, "CREATE TABLE tblPersonnel (Name TEXT, Position TEXT, [Job Id] TEXT, [Date] TEXT)");
      db::Exec(db, "INSERT INTO tblPersonnel SELECT DD1, 'DD1', [Job ID], [Date] FROM tbljobdate");
      t.commit();
    }
  }
  static void TearDownTestSuite() {
    ResetSession();
    for (const char* name : {"narrow.mdb", "whole.mdb"}) db::Close(folders_->program() + u'/' + QLatin1String(name));
    delete folders_;
  }
  void TearDown() override {
    ChartsReport().reset();
    ResetSession();
  }

  // Report `mode` of the job in database `name`, its rows without derived values (as rows that
  // came in through a batch import), after the job window's pass on the job's BHA and report
  // day with the whole job's figures worked out `figures`.
  static Printed print(const char* name, int mode, JobFigures figures) {
    const QString path = folders_->program() + u'/' + QLatin1String(name);
    const QSqlDatabase db = db::Open(path);
    db::Exec(db,
             "UPDATE tbljobdateitems SET [Delta Depth] = NULL, [Delta Time] = NULL, ROP = NULL, CP_DeltaPress = NULL");
    ResetSession();
    platform::Dialogs::script({});
    SessionContext& c = session().context;
    c.JobDatabasePath = path;
    c.CurrentJobID = job_.id;
    c.CurrentBHANumber = qint16(job_.bha);
    c.CurrentReportDate = job_.reportDate;
    survey::SurveyCurve& curve = survey::Surveys().Curves[0];
    for (int j = 0; j < job_.surveys.size(); ++j) {
      curve.StationMD[j] = job_.surveys[j].md;
      curve.StationInc[j] = job_.surveys[j].inc;
      curve.StationAzm[j] = job_.surveys[j].azm;
    }
    curve.CurveLastStation = qint16(job_.surveys.size() - 1);
    units::LoadJobUnits(0);
    SetToolUtilizationSelection(job_.motorGroup, job_.motorSerial);
    daylog::RunSummaries(db, session(), QStringLiteral("0600"), figures);

    Printed out;
    out.bhasBefore = workedOut(db);
    ChartsReport() = std::make_shared<reports::Report>(QStringLiteral("combined"));
    QString time = QStringLiteral("0600");
    EXPECT_TRUE(RunReport(rptToCombined, qint16(mode), time)) << mode;
    for (int p = 0; p < ChartsReport()->pageCount(); ++p)
      out.pages.push_back(test::PageText(*ChartsReport()->pages().page(p)).toStdString());
    out.bhasAfter = workedOut(db);
    out.wholeJobLeft = activity::SummaryTable().wholeJobDeferred();
    return out;
  }

  // The BHAs with activity rows that hold derived values.
  static QSet<int> workedOut(const QSqlDatabase& db) {
    QSet<int> bhas;
    QSqlQuery q = db::Exec(db, "SELECT DISTINCT [BHA#] FROM tbljobdateitems WHERE [Delta Time] IS NOT NULL");
    while (q.next()) bhas << q.value(0).toInt();
    return bhas;
  }

  // The job's BHAs whose number leaves `remainder` divided by `every`, less one (a tool run in
  // every `every`th BHA).
  static QSet<int> bhasOf(int every, int remainder) {
    QSet<int> bhas;
    for (int b = 1; b <= 120; ++b)
      if ((b - 1) % every == remainder) bhas << b;
    return bhas;
  }

  static test::IsolatedFolders* folders_;
  static test::FixtureJob job_;
};

test::IsolatedFolders* ReportRowsRead::folders_ = nullptr;
test::FixtureJob ReportRowsRead::job_;

TEST_F(ReportRowsRead, EachReportOfTheListWorksOutItsOwnRowsAndPrintsAsFromTheWholeJob) {
  ASSERT_EQ(job_.bha, 30);
  QSet<int> all;
  for (int b = 1; b <= 120; ++b) all << b;
  // The rows each report reads beyond those of the window's pass (the report day's and the
  // BHA's): the BHAs its motor (serial of BHA 30: every twelfth) or its rotary-steerable tool
  // (every eighth) ran in, or the whole job.
  const QHash<int, QSet<int>> beyondThePass = {
      {rptMotor, bhasOf(12, 29 % 12)},
      {rptRotarySteerable, bhasOf(8, 29 % 8)},
      {rptSlideJob, all},
      {rptSlideJobSurveys, all},
      {rptToolUtilization, all},
      {rptBHASummary, all},
      {rptJobCharts, all},
  };
  const QSet<int> wholeJobFigures = {rptSlideJob, rptSlideJobSurveys, rptToolUtilization, rptBHASummary};
  for (const reporttab::ReportListItem& item : reporttab::ReportListItems()) {
    const int mode = item.mode();
    SCOPED_TRACE(item.text.toStdString());
    const Printed whole = print("whole.mdb", mode, JobFigures::Now);
    const Printed narrow = print("narrow.mdb", mode, JobFigures::WhenRead);
    ASSERT_FALSE(whole.pages.empty());
    EXPECT_EQ(whole.bhasAfter, all);
    EXPECT_EQ(narrow.pages, whole.pages);
    EXPECT_EQ(narrow.bhasAfter, narrow.bhasBefore + beyondThePass.value(mode));
    EXPECT_EQ(narrow.wholeJobLeft, !wholeJobFigures.contains(mode));
  }
}

}  // namespace

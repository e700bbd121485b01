// The report-day rule in memory: which activity rows belong to report day D.

#include <gtest/gtest.h>

#include "core/activity/ReportDay.h"
#include "core/db/Database.h"
#include "core/schema/Prepare.h"
#include "tests/jobs/JobDatabaseFixture.h"

namespace kelvane::activity {
namespace {

TEST(StoredTime, FourDigitsGainTheColonOtherTextsStay) {
  EXPECT_EQ(StoredTime("0600"), "06:00");
  EXPECT_EQ(StoredTime("2400"), "24:00");
  EXPECT_EQ(StoredTime("06:00"), "06:00");
  EXPECT_EQ(StoredTime(""), "");
  EXPECT_EQ(StoredTime("930"), "930");
  EXPECT_EQ(StoredTime("ab"), "ab");
  EXPECT_EQ(StoredTime("ab12"), "ab12");
}

TEST(ReportTimeForComparison, UnsetAndUnreadableTimesEndTheDayAtMidnight) {
  const struct {
    const char* reportTime;
    const char* compared;
  } cases[] = {
      {"0600", "06:00"},  {"06:00", "06:00"}, {"0000", "00:00"}, {"2400", "24:00"},
      {"24:00", "24:00"}, {"2359", "23:59"},  {"____", "24:00"}, {"__:__", "24:00"},
      {"", "24:00"},      {"  ", "24:00"},    {"ab", "24:00"},   {"930", "24:00"},
      {"2401", "24:00"},  {"2500", "24:00"},  {"0660", "24:00"}, {"06__", "24:00"},
  };
  for (const auto& c : cases) EXPECT_EQ(ReportTimeForComparison(c.reportTime), c.compared) << c.reportTime;
  EXPECT_EQ(ReportTimeForComparison(QString()), "24:00");
}

struct DayCase {
  const char* reportTime;
  int dayOffset;  // the row's date relative to D
  const char* start;
  const char* end;
  bool inDay;
};

// D = 1 March 2024 (a leap year: D-1 is 29 February) and D = 1 January 2025 (D-1 is the last
// day of the year before) give the same answers.
const DayCase kDayCases[] = {
    // Report time 06:00, both stored forms of the rows.
    {"0600", -1, "06:00", "08:00", true},   // starts exactly at the report time
    {"0600", -1, "0600", "0800", true},     // the same row written hhmm
    {"0600", -1, "05:00", "06:00", false},  // ends at the report time on the day before
    {"0600", -1, "05:00", "07:00", false},  // straddles the report time: no day
    {"0600", 0, "05:00", "07:00", false},   // straddles it on the day itself: no day
    {"0600", 0, "05:00", "06:00", true},    // ends exactly at the report time
    {"0600", 0, "0500", "0600", true},
    {"0600", 0, "06:00", "08:00", false},  // belongs to the next report day
    {"0600", -1, "23:00", "24:00", true},
    {"0600", -1, "22:00", "02:00", true},  // crosses midnight: taken by its start
    {"0600", -2, "23:00", "24:00", false},
    {"0600", 1, "00:00", "01:00", false},
    {"06:00", -1, "0600", "0800", true},  // the report time written with the colon
    {"06:00", 0, "05:00", "06:00", true},
    // Report time 2400: the calendar day D.
    {"2400", 0, "00:00", "01:00", true},
    {"2400", 0, "23:00", "24:00", true},
    {"2400", 0, "2300", "2400", true},
    {"2400", -1, "23:00", "24:00", false},
    {"24:00", 0, "23:00", "24:00", true},
    // Report time 0000: the calendar day D-1.
    {"0000", -1, "00:00", "01:00", true},
    {"0000", -1, "23:00", "24:00", true},
    {"0000", 0, "00:00", "01:00", false},
    {"0000", 0, "23:00", "00:00", true},  // the odd row that ends at 00:00 of D
    // Unset report times are 2400.
    {"____", 0, "23:00", "24:00", true},
    {"____", -1, "23:00", "24:00", false},
    {"", 0, "10:00", "12:00", true},
    {"", -1, "10:00", "12:00", false},
    // Rows with times that are not times compare as the texts they are.
    {"0600", 0, "", "", true},  // an empty end lies before every time
    {"0600", -1, "", "", false},
};

TEST(ReportDay, RowsOfTheDayAsATable) {
  for (const QDate day : {QDate(2024, 3, 1), QDate(2025, 1, 1)}) {
    for (const DayCase& c : kDayCases) {
      const ReportDayWindow w = MakeReportDayWindow(day, c.reportTime);
      EXPECT_EQ(InReportDay(w, day.addDays(c.dayOffset), c.start, c.end), c.inDay)
          << day.toString(Qt::ISODate).toStdString() << " report time '" << c.reportTime << "' row " << c.dayOffset
          << " " << c.start << "-" << c.end;
    }
  }
}

TEST(ReportDay, PreviousDayAcrossMonthAndYearEnds) {
  EXPECT_EQ(MakeReportDayWindow(QDate(2024, 3, 1), "0600").previousDay, QDate(2024, 2, 29));
  EXPECT_EQ(MakeReportDayWindow(QDate(2023, 3, 1), "0600").previousDay, QDate(2023, 2, 28));
  EXPECT_EQ(MakeReportDayWindow(QDate(2025, 1, 1), "0600").previousDay, QDate(2024, 12, 31));
}

TEST(StoreActivityTimes, TheUpgradeWritesOlderTimesInTheStoredForm) {
  test::JobDatabase job;
  job.exec(
      "INSERT INTO tbljobdateitems ([JOB ID], DATE, [START TIME], [END TIME]) VALUES "
      "('J', '2024-01-01', '0600', '0730'), ('J', '2024-01-01', '07:30', '2400'), "
      "('J', '2024-01-02', '930', 'ab'), ('J', '2024-01-02', '', NULL)");
  QStringList changes;
  schema::UpgradeSchema(job.db(), &changes);
  EXPECT_TRUE(changes.contains("wrote the activity times as hh:mm"));
  EXPECT_EQ(job.rows("SELECT [START TIME], IFNULL([END TIME], 'null') FROM tbljobdateitems ORDER BY rowid"),
            (QList<QVariantList>{{"06:00", "07:30"}, {"07:30", "24:00"}, {"930", "ab"}, {"", "null"}}));
  // A database already in the stored form is not written again.
  changes.clear();
  schema::UpgradeSchema(job.db(), &changes);
  EXPECT_TRUE(changes.isEmpty());
  // Rows written "hhmm" afterwards (by an older version sharing the file) are found at the
  // next start, and the question of whether there are any reads no activity row.
  job.exec(
      "INSERT INTO tbljobdateitems ([JOB ID], DATE, [START TIME], [END TIME]) VALUES "
      "('K', '2024-01-03', '1015', '11:00')");
  schema::UpgradeSchema(job.db(), &changes);
  EXPECT_TRUE(changes.contains("wrote the activity times as hh:mm"));
  EXPECT_EQ(job.rows("SELECT [START TIME] FROM tbljobdateitems WHERE [JOB ID] = 'K'"),
            (QList<QVariantList>{{"10:15"}}));
  QStringList plan;
  for (const QVariantList& r :
       job.rows("EXPLAIN QUERY PLAN SELECT COUNT(*) FROM [tbljobdateitems] WHERE ([START TIME] GLOB "
                "'[0-9][0-9][0-9][0-9]' OR [END TIME] GLOB '[0-9][0-9][0-9][0-9]')"))
    plan << r.last().toString();
  EXPECT_TRUE(plan.join(' ').contains("INDEX")) << plan.join('\n').toStdString();
}

}  // namespace
}  // namespace kelvane::activity

// The report tab's list and options, and the personnel table built from the day records.

#include <gtest/gtest.h>

#include "core/settings/Settings.h"
#include "editor/reporttab/ReportList.h"
#include "platform/Messages.h"
#include "tests/jobs/JobDatabaseFixture.h"
#include "tests/support/TestSupport.h"

namespace kelvane::reporttab {
namespace {

using platform::Dialogs;

// A report's mode is not its place in the list: index 1 has mode 21 and index 17 has mode 1. Text
// and mode are therefore checked together, so that a moved entry cannot print another report.
TEST(ReportListItems, TwentyEntriesWithTheirReportNumbers) {
  const QVector<ReportListItem>& items = ReportListItems();
  ASSERT_EQ(items.size(), 20);
  EXPECT_EQ(items[0].text, "01. Daily Report(s)");
  EXPECT_EQ(items[0].mode(), 0);
  EXPECT_EQ(items[1].mode(), 21);
  EXPECT_EQ(items[11].text, "12. Slide BHA - Enhanced");
  EXPECT_EQ(items[11].mode(), 24);
  EXPECT_EQ(items[17].text, "18. Summary Report for ALL BHA's");
  EXPECT_EQ(items[17].mode(), 1);
  EXPECT_EQ(items[19].mode(), 26);
  for (int i = 0; i < items.size(); ++i) EXPECT_TRUE(items[i].text.startsWith(QString::asprintf("%02d. ", i + 1)));
  EXPECT_TRUE(ShowsSurveyImport(12));
  EXPECT_FALSE(ShowsSurveyImport(3));
}

// The fresh folders must exist before the first read, so that the flags start out absent.
TEST(ReportOptions, AbsentKeysReadAsZeroAndChecksAreWrittenAsNumbers) {
  test::IsolatedFolders folders;
  folders.create();
  ReportOptions o = ReadReportOptions();
  EXPECT_EQ(o.faxFlag, 0);
  EXPECT_EQ(o.costFlag, 0);
  WriteCostFlag(-1);
  WriteCostDailyFlag(1);  // neither ticked nor clear: not written
  WriteFaxFlag(1);
  o = ReadReportOptions();
  EXPECT_EQ(o.costFlag, -1);
  EXPECT_EQ(o.costDailyFlag, 0);
  EXPECT_EQ(o.faxFlag, 1);
  // Reading the key directly shows the stored text, independent of how ReadReportOptions converts
  // it.
  EXPECT_EQ(ReadINI(kSettingsFile, "DATABASE", "CostFlag"), "-1");
}

class PersonnelTable : public ::testing::Test {
 protected:
  void SetUp() override {
    Dialogs::script({});
    Dialogs::clearHistory();
    // J1 has two people on 1 March, nobody on 2 March and one on 31 March. J2 has one inside March
    // and one on 1 April, a day past the range used below.
    job_.exec(
        "INSERT INTO tbljobdate ([Job ID], [Date], DD1, MWD_Trainee) VALUES ('J1', '2024-03-01', 'Ann', 'Bo');\n"
        "INSERT INTO tbljobdate ([Job ID], [Date]) VALUES ('J1', '2024-03-02');\n"
        "INSERT INTO tbljobdate ([Job ID], [Date], MWD1) VALUES ('J1', '2024-03-31', 'Cy');\n"
        "INSERT INTO tbljobdate ([Job ID], [Date], DD2) VALUES ('J2', '2024-03-15', 'Di');\n"
        "INSERT INTO tbljobdate ([Job ID], [Date], DD2) VALUES ('J2', '2024-04-01', 'Ed')");
  }
  // Ordering by rowid keeps the order of insertion, so comparisons also check the order in which
  // the builder writes.
  QList<QVariantList> rows() const {
    return job_.rows("SELECT [Date], [Job ID], Name, Position FROM tblPersonnel ORDER BY rowid");
  }
  test::JobDatabase job_;
};

TEST_F(PersonnelTable, OneRowPerFilledFieldInFieldOrder) {
  // This scope needs no dates, so null ones are passed. The three days of J1 give 2 + 0 + 1 rows.
  EXPECT_EQ(BuildPersonnelTable(job_.db(), PersonnelScope::CurrentJob, "J1", {}, {}), 3);
  EXPECT_EQ(rows(), (QList<QVariantList>{{"2024-03-01", "J1", "Ann", "DD1"},
                                         {"2024-03-01", "J1", "Bo", "MWD_Trainee"},
                                         {"2024-03-31", "J1", "Cy", "MWD1"}}));
}

TEST_F(PersonnelTable, AllJobsBetweenDatesIncludesBothEnds) {
  // Ann and Bo on the 1st, Di on the 15th and Cy on the 31st make 4; J1 does not narrow this
  // scope, and Ed on 1 April falls outside.
  EXPECT_EQ(
      BuildPersonnelTable(job_.db(), PersonnelScope::AllJobsBetweenDates, "J1", QDate(2024, 3, 1), QDate(2024, 3, 31)),
      4);
  // Only 2 March lies in this range: a day record is found, but it names nobody.
  EXPECT_EQ(BuildPersonnelTable(job_.db(), PersonnelScope::CurrentJobBetweenDates, "J1", QDate(2024, 3, 2),
                                QDate(2024, 3, 30)),
            0);
  EXPECT_TRUE(Dialogs::history().isEmpty()) << "a day record without people is still a day record";
  // No day record at all lies in January 2025, and this is what brings the message.
  EXPECT_EQ(BuildPersonnelTable(job_.db(), PersonnelScope::CurrentJobBetweenDates, "J1", QDate(2025, 1, 1),
                                QDate(2025, 1, 31)),
            0);
  ASSERT_EQ(Dialogs::history().size(), 1);
  EXPECT_EQ(Dialogs::history()[0].text, kNoPersonnelMessage);
  // The four rows of the first build are gone: a build replaces earlier rows, and one that finds
  // nothing leaves an empty table that can still be queried.
  EXPECT_TRUE(rows().isEmpty());
}

TEST(PersonnelDates, TheDialogOpensOnTheCurrentMonth) {
  EXPECT_EQ(PersonnelDefaultFrom(QDate(2026, 2, 14)), QDate(2026, 2, 1));
  EXPECT_EQ(PersonnelDefaultTo(QDate(2026, 2, 14)), QDate(2026, 2, 28));
}

}  // namespace
}  // namespace kelvane::reporttab

#pragma once
// The report tab's rules without a window: the twenty reports of the list and their report
// numbers, the print options kept in the settings, and the personnel table built from the
// day records.

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QVector>

namespace kelvane::reporttab {

struct ReportListItem {
  QString text;
  int itemData = 0;  // the report number + 1
  int mode() const { return itemData - 1; }
};

// The twenty entries, in order.
const QVector<ReportListItem>& ReportListItems();

// Entries of the enhanced and plain slide sheets, which show the survey import button.
bool ShowsSurveyImport(int index);
// Entries of the enhanced slide sheets, which need surveys and show their option frame.
bool IsEnhancedSlideSheet(int index);
inline const QString kNoSurveysMessage =
    QStringLiteral("There are no surveys loaded, load some surveys and then print this report.");

// The options the reports read, as the settings keep them (an absent key reads as 0).
struct ReportOptions {
  int costFlag = 0;       // CostFlag: -1 ticked
  int costDailyFlag = 0;  // CostDailyFlag
  int faxFlag = 0;        // FAXFLAG: 0 FAX Ready, 1 Presentation
};
ReportOptions ReadReportOptions();
// A check value is written only when it is ticked (-1) or clear (0).
void WriteCostFlag(int value);
void WriteCostDailyFlag(int value);
void WriteFaxFlag(int option);

// ---- the personnel report

enum class PersonnelScope { CurrentJob = 1, CurrentJobBetweenDates = 2, AllJobsBetweenDates = 3 };
inline const QString kNoPersonnelMessage = QStringLiteral("No personnel information");

// The default date range of the dialog: the current month.
QDate PersonnelDefaultFrom(const QDate& today);
QDate PersonnelDefaultTo(const QDate& today);

// Rebuilds tblPersonnel (a TEMP table of the connection, see db::TempTable) from the day
// records: one row per day record and filled field of
// DD1, DD2, MWD1, MWD2, MWD_Trainee, DD_Trainee in that order. Both dates are included.
// Shows "No personnel information" when no day record is selected. Returns the rows added,
// or -1 when the database refused (the table is then as it was, and a message says why).
int BuildPersonnelTable(const QSqlDatabase& db, PersonnelScope scope, const QString& jobId, const QDate& from,
                        const QDate& to);

}  // namespace kelvane::reporttab

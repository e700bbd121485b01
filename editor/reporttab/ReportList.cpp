/*
 * Holds the data and database work behind the report page. A fixed list pairs each entry's text
 * with a report number, and its order matters because entries are picked by zero-based position.
 * The print options go through one section of the settings file, read as integers and written as
 * text. The personnel table is rebuilt in one transaction: day records are selected by scope,
 * spread into one row per filled name field, and inserted.
 */
#include "editor/reporttab/ReportList.h"

#include <QSqlQuery>

#include "core/activity/ReportDay.h"
#include "core/db/Database.h"
#include "core/db/ErrorMessage.h"
#include "core/format/Number.h"
#include "core/settings/Settings.h"
#include "platform/Messages.h"

namespace kelvane::reporttab {
namespace {

const QString kSection = QStringLiteral("DATABASE");

int ReadFlag(const QString& key) { return int(ReadININumber(kSettingsFile, kSection, key)); }

void WriteCheck(const QString& key, int value) {
  // Any other value is dropped, so the setting keeps what it had.
  if (value == -1 || value == 0) WriteINI(kSettingsFile, kSection, key, QString::number(value));
}

}  // namespace

const QVector<ReportListItem>& ReportListItems() {
  // itemData is one above the number the report is run with: the first entry holds 1 and runs as
  // 0, the last holds 27 and runs as 26. Inserting or moving an entry shifts the positions that
  // ShowsSurveyImport, IsEnhancedSlideSheet and the report page test by number.
  static const QVector<ReportListItem> items = {
      {QStringLiteral("01. Daily Report(s)"), 1},
      {QStringLiteral("02. Daily Report Option 2"), 22},
      {QStringLiteral("03. Graphic-Detail of BHAs"), 5},
      {QStringLiteral("04. Graphic-Detail of BHAs -Option 2"), 21},
      {QStringLiteral("05. Picture of BHA without Detail"), 6},
      {QStringLiteral("06. PRE-Bha Items Report"), 14},
      {QStringLiteral("07. BHA Proposal Report"), 20},
      {QStringLiteral("08. Motor Report"), 23},
      {QStringLiteral("09. Rotary Steerable Report"), 24},
      {QStringLiteral("10. Slide BHA"), 3},
      {QStringLiteral("11. Slide JOB"), 4},
      {QStringLiteral("12. Slide BHA - Enhanced"), 25},
      {QStringLiteral("13. Slide JOB - Enhanced"), 26},
      {QStringLiteral("14. Tools on Location"), 8},
      {QStringLiteral("15. Tool Utilization Report"), 9},
      {QStringLiteral("16. Field Invoice Summary"), 16},
      {QStringLiteral("17. Cost Estimation Detail"), 12},
      {QStringLiteral("18. Summary Report for ALL BHA's"), 2},
      {QStringLiteral("19. Post Well Chart Reports"), 15},
      {QStringLiteral("20. Personnel Reports"), 27},
  };
  return items;
}

// Positions count from 0, so 9 to 12 are the entries numbered 10 to 13 in the list text.
bool ShowsSurveyImport(int index) { return index >= 9 && index <= 12; }
bool IsEnhancedSlideSheet(int index) { return index == 11 || index == 12; }

ReportOptions ReadReportOptions() {
  ReportOptions o;
  o.costFlag = ReadFlag(QStringLiteral("CostFlag"));
  o.costDailyFlag = ReadFlag(QStringLiteral("CostDailyFlag"));
  o.faxFlag = ReadFlag(QStringLiteral("FAXFLAG"));
  return o;
}

void WriteCostFlag(int value) { WriteCheck(QStringLiteral("CostFlag"), value); }
void WriteCostDailyFlag(int value) { WriteCheck(QStringLiteral("CostDailyFlag"), value); }
void WriteFaxFlag(int option) {
  WriteINI(kSettingsFile, kSection, QStringLiteral("FAXFLAG"), option == 1 ? QStringLiteral("1") : QStringLiteral("0"));
}

QDate PersonnelDefaultFrom(const QDate& today) { return QDate(today.year(), today.month(), 1); }
// The month's length gives its last day, so any day in February 2024 yields 29 February.
QDate PersonnelDefaultTo(const QDate& today) { return QDate(today.year(), today.month(), today.daysInMonth()); }

int BuildPersonnelTable(const QSqlDatabase& db, PersonnelScope scope, const QString& jobId, const QDate& from,
                        const QDate& to) {
  // Must match the first six columns of the SELECT below, since the column index picks the
  // position name stored with the person.
  static const char* const people[] = {"DD1", "DD2", "MWD1", "MWD2", "MWD_Trainee", "DD_Trainee"};
  QString where;
  QVariantList values;
  // Each case lists its values in the order of its question marks, because they are bound by
  // position.
  switch (scope) {
    case PersonnelScope::CurrentJob:
      where = QStringLiteral("[Job ID] = ?");
      values = {jobId};
      break;
    case PersonnelScope::CurrentJobBetweenDates:
      where = QStringLiteral("[Job ID] = ? AND [Date] >= ? AND [Date] <= ?");
      values = {jobId, activity::DateValue(from), activity::DateValue(to)};
      break;
    case PersonnelScope::AllJobsBetweenDates:
      where = QStringLiteral("[Date] >= ? AND [Date] <= ?");
      values = {activity::DateValue(from), activity::DateValue(to)};
      break;
  }
  int added = 0;
  // Kept apart from the row count: selected days with no names filled in give 0 rows but no
  // message.
  bool anyDay = false;
  try {
    const QString table = db::TempTable(QStringLiteral("tblPersonnel"));
    db::Transaction t(db, db::Transaction::Scope::Temp);
    db::Exec(db, QStringLiteral("DROP TABLE IF EXISTS %1").arg(table));
    db::Exec(db, QStringLiteral("CREATE TABLE %1 ([Date] DATETIME, [Job ID] TEXT(50) COLLATE NOCASE, "
                                "[Name] TEXT(50) COLLATE NOCASE, [Position] TEXT(25) COLLATE NOCASE)")
                     .arg(table));
    QSqlQuery days = db::Exec(db,
                              QStringLiteral("SELECT [DD1], [DD2], [MWD1], [MWD2], [MWD_Trainee], [DD_Trainee], "
                                             "[Job ID], [Date] FROM [tbljobdate] WHERE ") +
                                  where + QStringLiteral(" ORDER BY [Job ID], [Date]"),
                              values);
    // Rows are collected and the query finished before the first insert, so this read is no longer
    // open while the connection writes.
    QVector<QVariantList> rows;
    while (days.next()) {
      anyDay = true;
      // A day with only DD1 and MWD1 filled gives two rows; null and empty names are passed over.
      for (int i = 0; i < 6; ++i) {
        const QString name = days.value(i).isNull() ? QString() : days.value(i).toString();
        if (!name.isEmpty()) rows << QVariantList{days.value(7), days.value(6), name, QString::fromLatin1(people[i])};
      }
    }
    days.finish();
    for (const QVariantList& r : rows)
      db::Exec(db,
               QStringLiteral("INSERT INTO %1 ([Date], [Job ID], [Name], [Position]) VALUES (?, ?, ?, ?)").arg(table),
               r);
    added = rows.size();
    t.commit();
  } catch (const db::DbError& e) {
    db::ShowError(e, platform::Icon::Exclamation, QString(),
                  QStringLiteral("The personnel table could not be built:\n%1"));
    return -1;
  }
  if (!anyDay) platform::MsgBox(kNoPersonnelMessage, platform::Buttons::OK, platform::Icon::Information);
  return added;
}

}  // namespace kelvane::reporttab

#pragma once
// Dunmore's one-shot repair: the report days (field Date) of the day tables tbljobdateitems
// and tbljobdate brought into the stored form "yyyy-MM-dd".
//
// Older installations and imported files wrote these dates in other forms: with a time of
// day, in the short date format the computer had at the time ("05/17/03"), or as
// "17-May-2003". Every one of them is rewritten in the stored form; a date already in it is
// left alone, so a second run changes nothing. Empty dates and texts that hold no date are
// left as they are and counted, never guessed at.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace kelvane::datefix {

// The day tables, in the order they are converted.
inline const QStringList kDayTables{QStringLiteral("tbljobdateitems"), QStringLiteral("tbljobdate")};

// The stored form of a Date value; nothing when it holds no date. `shortDatePicture` is the
// system's short date format, the form dates were typed and shown in.
std::optional<QString> StoredDate(const QVariant& value, const QString& shortDatePicture);

struct DateRepairResult {
  int rowsRead = 0;
  int rowsChanged = 0;
  int emptyDates = 0;
  // Table, row and text of each date that could not be read (left as it was).
  QStringList unreadable;
};

// Why the file at `path` cannot be repaired (not there, not one of ours, no day tables);
// empty when it can. The file is not changed.
QString CheckJobDatabase(const QString& path);

// Rewrites the dates of both tables, tbljobdateitems first, in one transaction: when the
// database refuses a row (two rows of one job then fall on the same day, for example)
// nothing is changed and db::DbError is thrown, naming the key's values and both rows.
DateRepairResult RepairDates(const QSqlDatabase& db, const QString& shortDatePicture);

}  // namespace kelvane::datefix

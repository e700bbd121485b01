/*
 * Rewrites the dates of the day tables and tells beforehand whether a file can take it.
 * RepairDates reads a whole table, passes each value that isn't empty through StoredDate and only
 * then writes the rows whose value differs, with both tables in one transaction. StoredDate tries
 * several readers on a text and gives nothing when none succeeds. When an update is refused,
 * ClashText looks up the row in the way while the transaction is still open, and the error travels
 * on with that fuller text.
 */
#include "utilities/datefix/DateRepair.h"

#include <QFileInfo>
#include <QHash>
#include <QSqlQuery>

#include "core/data/Field.h"
#include "core/db/Database.h"
#include "core/db/UniqueRefusal.h"
#include "core/format/Format.h"

namespace kelvane::datefix {
namespace {

const QString kIso = QStringLiteral("yyyy-MM-dd");

// A date in the short date format, with or without a time of day after it.
QDate ShortDate(const QString& text, const QString& picture) {
  if (picture.isEmpty()) return QDate();
  const QString datePart = text.section(QLatin1Char(' '), 0, 0);
  QDate d = QDate::fromString(datePart, picture);
  // Qt puts a two-digit year in the 1900s. "05/17/03" read as MM/dd/yy comes out as 1903 and is
  // moved to 2003, while a year of 50 or later stays in the 1900s.
  if (d.isValid() && picture.count(QLatin1Char('y')) == 2 && d.year() < 1950) d = d.addYears(100);
  return d;
}

// A refused row named with the row it clashes with: the key's values it would have had and
// both rows' dates as they were read.
QString ClashText(const QSqlDatabase& db, const QString& table, qint64 rowid, const QString& stored,
                  const QHash<qint64, QString>& read, const db::DbError& refusal) {
  const QString quoted = db::QuoteIdentifier(table);
  const auto refused = db::FindRefusedKey(refusal, db::ColumnNames(db, table));
  if (!refused) return refusal.message();
  const QStringList columns = refused->columns;
  QStringList names;
  for (const QString& c : columns) names << db::QuoteIdentifier(c);
  QSqlQuery row = db::Exec(
      db, QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?").arg(names.join(QLatin1Char(',')), quoted), {rowid});
  if (!row.next()) return refusal.message();
  QVariantList key;
  QStringList same;
  for (int i = 0; i < columns.size(); ++i) {
    const bool date = columns[i].compare(QLatin1String("Date"), Qt::CaseInsensitive) == 0;
    // The refused update left the old date in the row, so the value that caused the clash has to
    // come from `stored`; the other key columns are taken from the row itself.
    key << (date ? QVariant(stored) : row.value(i));
    same << names[i] + QStringLiteral(" = ?");
  }
  QString words = db::RefusalWithValues(refusal, columns, [&](const QString& column) {
    const qsizetype i = columns.indexOf(column);
    return i >= 0 ? key[i] : QVariant();
  });
  const QVariant other =
      db::Scalar(db,
                 QStringLiteral("SELECT rowid FROM %1 WHERE %2 AND rowid <> ? ORDER BY rowid LIMIT 1")
                     .arg(quoted, same.join(QStringLiteral(" AND "))),
                 key + QVariantList{rowid});
  if (!other.isValid()) return words;
  const qint64 otherRow = other.toLongLong();
  words.chop(1);  // the full stop
  return QStringLiteral("%1: row %2 (\"%3\") and row %4 (\"%5\") fall on the same day.")
      .arg(words)
      .arg(rowid)
      .arg(read.value(rowid))
      .arg(otherRow)
      .arg(read.value(otherRow, stored));
}

}  // namespace

std::optional<QString> StoredDate(const QVariant& value, const QString& shortDatePicture) {
  QDate date;
  switch (value.typeId()) {
    case QMetaType::QDate: date = value.toDate(); break;
    case QMetaType::QDateTime: date = value.toDateTime().date(); break;
    case QMetaType::QString: {
      const QString text = value.toString().trimmed();
      // The first reader to yield a valid date wins, so this order decides how an ambiguous text
      // is taken.
      date = DateTimeFromText(text).date();
      if (!date.isValid()) date = ShortDate(text, shortDatePicture);
      if (!date.isValid()) date = data::ReadDateText(text);
      break;
    }
    default: break;  // a number is no date of ours: which calendar it counts in is unknown
  }
  if (!date.isValid()) return std::nullopt;
  return date.toString(kIso);
}

QString CheckJobDatabase(const QString& path) {
  if (!QFileInfo(path).isFile()) return QStringLiteral("The job database %1 was not found.").arg(path);
  const QString problem = db::CheckDatabaseFile(path);
  if (!problem.isEmpty()) return problem;
  try {
    const QSqlDatabase db = db::Open(path);
    for (const QString& table : kDayTables) {
      if (!db::TableExists(db, table))
        return QStringLiteral("%1 is not a job database: it has no table %2.").arg(path, table);
      if (!db::ColumnNames(db, table).contains(QStringLiteral("Date"), Qt::CaseInsensitive))
        return QStringLiteral("%1 is not a job database: table %2 has no field Date.").arg(path, table);
    }
    // Tested last, so that a file that is no job database is reported as such even when it is also
    // read-only.
    if (db::IsReadOnly(db))
      return QStringLiteral("The job database %1 cannot be written: %2.")
          .arg(path, db::ReadOnlyReasonText(db::WhyReadOnly(db)));
  } catch (const db::DbError& e) {
    return e.message();
  }
  return QString();
}

DateRepairResult RepairDates(const QSqlDatabase& db, const QString& shortDatePicture) {
  DateRepairResult result;
  db::Transaction transaction(db);
  for (const QString& table : kDayTables) {
    const QString quoted = db::QuoteIdentifier(table);
    QSqlQuery rows = db::Exec(db, QStringLiteral("SELECT rowid, [Date] FROM %1 ORDER BY rowid").arg(quoted));
    QVector<QPair<qint64, QString>> changes;
    QHash<qint64, QString> read;  // each row's date as it was read
    while (rows.next()) {
      ++result.rowsRead;
      const QVariant value = rows.value(1);
      // Kept ahead of the tests below, so that ClashText can also quote a row that needs no
      // change.
      read.insert(rows.value(0).toLongLong(), value.toString());
      if (value.isNull() || value.toString().trimmed().isEmpty()) {
        ++result.emptyDates;
        continue;
      }
      const std::optional<QString> stored = StoredDate(value, shortDatePicture);
      if (!stored) {
        result.unreadable
            << QStringLiteral("%1 row %2: \"%3\"").arg(table).arg(rows.value(0).toLongLong()).arg(value.toString());
        continue;
      }
      // A value that isn't text is rewritten even when its date is right. Text has to match
      // exactly: "2003-05-17" is skipped, but the same date with a blank after it is rewritten.
      if (value.typeId() != QMetaType::QString || value.toString() != *stored)
        changes.append({rows.value(0).toLongLong(), *stored});
    }
    // The read ends before the first update, so no open query stands on the table being changed.
    rows.finish();
    for (const auto& [rowid, stored] : changes) {
      try {
        db::Exec(db, QStringLiteral("UPDATE %1 SET [Date] = ? WHERE rowid = ?").arg(quoted), {stored, rowid});
      } catch (const db::DbError& e) {
        // Thrown before the commit, so a clash in the second table also gives up the changes
        // already made to the first.
        throw db::DbError(ClashText(db, table, rowid, stored, read, e), e.statement());
      }
    }
    result.rowsChanged += int(changes.size());
  }
  transaction.commit();
  return result;
}

}  // namespace kelvane::datefix

#include "core/schema/StoredTime.h"

#include "core/db/Database.h"

namespace kelvane::schema {
namespace {

constexpr QLatin1String kFourDigits("'[0-9][0-9][0-9][0-9]'");
constexpr QLatin1String kPendingTimesIndex("tbljobdateitems_hhmm");

bool AllDigits(const QString& text) {
  for (const QChar c : text)
    if (c < u'0' || c > u'9') return false;
  return true;
}

}  // namespace

QString StoredTime(const QString& text) {
  if (text.size() == 4 && AllDigits(text)) return text.left(2) + u':' + text.right(2);
  return text;
}

QString StoredTimeSql(const QString& column) {
  return QStringLiteral("(CASE WHEN %1 GLOB %2 THEN substr(%1, 1, 2) || ':' || substr(%1, 3, 2) ELSE %1 END)")
      .arg(column, kFourDigits);
}

namespace {

// The condition of a row still written "hhmm".
QString PendingCondition() { return QStringLiteral("([START TIME] GLOB %1 OR [END TIME] GLOB %1)").arg(kFourDigits); }

// Rewrites the "hhmm" times of the rows that `rows` (a condition followed by AND, or nothing)
// selects.
bool StoreTimesOf(const QSqlDatabase& db, const QString& rows, const QVariantList& values) {
  if (!db::TableExists(db, QStringLiteral("tbljobdateitems"))) return false;
  const QVariant pending = db::Scalar(
      db, QStringLiteral("SELECT COUNT(*) FROM [tbljobdateitems] WHERE %1%2").arg(rows, PendingCondition()), values);
  if (pending.toInt() == 0) return false;
  db::Transaction transaction(db);
  for (const QString& column : {QStringLiteral("[START TIME]"), QStringLiteral("[END TIME]")})
    db::Exec(db,
             QStringLiteral("UPDATE [tbljobdateitems] SET %1 = %2 WHERE %3%1 GLOB %4")
                 .arg(column, StoredTimeSql(column), rows, kFourDigits),
             values);
  transaction.commit();
  return true;
}

}  // namespace

QString PendingTimesIndexSql() {
  return QStringLiteral("CREATE INDEX IF NOT EXISTS [%1] ON [tbljobdateitems] ([JOB ID]) WHERE %2")
      .arg(kPendingTimesIndex, PendingCondition());
}

bool StoreActivityTimes(const QSqlDatabase& db) {
  // Asked at every start: without the index the question reads every activity row of every
  // job (a tenth of a second on a ten-year job); SQLite keeps it whoever writes the rows. A
  // database made before it gets it here; one that cannot take it (read-only) is read
  // through as before.
  if (db::TableExists(db, QStringLiteral("tbljobdateitems"))) {
    try {
      if (!db::Scalar(db, QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = ?"),
                      {QString(kPendingTimesIndex)})
               .isValid())
        db::Exec(db, PendingTimesIndexSql());
    } catch (const db::DbError&) {
    }
  }
  return StoreTimesOf(db, QString(), {});
}

bool StoreActivityTimes(const QSqlDatabase& db, const QString& jobId) {
  return StoreTimesOf(db, QStringLiteral("[JOB ID] = ? COLLATE NOCASE AND "), {jobId});
}

}  // namespace kelvane::schema

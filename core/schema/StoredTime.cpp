#include "core/schema/StoredTime.h"

#include "core/db/Database.h"

namespace kelvane::schema {
namespace {

constexpr QLatin1String kFourDigits("'[0-9][0-9][0-9][0-9]'");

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

// Rewrites the "hhmm" times of the rows that `rows` (a condition followed by AND, or nothing)
// selects.
bool StoreTimesOf(const QSqlDatabase& db, const QString& rows, const QVariantList& values) {
  if (!db::TableExists(db, QStringLiteral("tbljobdateitems"))) return false;
  const QVariant pending = db::Scalar(
      db,
      QStringLiteral("SELECT COUNT(*) FROM [tbljobdateitems] WHERE %1([START TIME] GLOB %2 OR [END TIME] GLOB %2)")
          .arg(rows, kFourDigits),
      values);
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

bool StoreActivityTimes(const QSqlDatabase& db) { return StoreTimesOf(db, QString(), {}); }

bool StoreActivityTimes(const QSqlDatabase& db, const QString& jobId) {
  return StoreTimesOf(db, QStringLiteral("[JOB ID] = ? COLLATE NOCASE AND "), {jobId});
}

}  // namespace kelvane::schema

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

bool StoreActivityTimes(const QSqlDatabase& db) {
  if (!db::TableExists(db, QStringLiteral("tbljobdateitems"))) return false;
  const QVariant pending = db::Scalar(
      db, QStringLiteral("SELECT COUNT(*) FROM [tbljobdateitems] WHERE [START TIME] GLOB %1 OR [END TIME] GLOB %1")
              .arg(kFourDigits));
  if (pending.toInt() == 0) return false;
  db::Transaction transaction(db);
  for (const QString& column : {QStringLiteral("[START TIME]"), QStringLiteral("[END TIME]")})
    db::Exec(db, QStringLiteral("UPDATE [tbljobdateitems] SET %1 = %2 WHERE %1 GLOB %3")
                     .arg(column, StoredTimeSql(column), kFourDigits));
  transaction.commit();
  return true;
}

}  // namespace kelvane::schema

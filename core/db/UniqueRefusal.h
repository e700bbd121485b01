#pragma once
// A change refused by a unique key, told with the refused row's values of the key: "Another row
// of tbljobdate has this Job ID and Date (KV-1, 2026-03-07) already." says which row it clashes
// with, where the database's words name the key's columns alone.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

#include "core/db/Database.h"

namespace kelvane::db {

// The table and the columns of the key that refused a change, in the key's order.
struct RefusedKey {
  QString table;
  QStringList columns;
};

// The key a refusal names ("Another row of tbljobdate has this Job ID and Date already.": table
// tbljobdate, columns Job ID and Date), each column spelled as in `known`, the columns the caller
// knows. Nothing when the error is no unique refusal or names a column that is not known.
std::optional<RefusedKey> FindRefusedKey(const DbError& error, const QStringList& known);

// The refusal with the refused row's values of its key (`valueOf` a column of `known`); the
// error's own words when it is no unique refusal or a value is not known (an invalid QVariant).
QString RefusalWithValues(const DbError& error, const QStringList& known,
                          const std::function<QVariant(const QString& column)>& valueOf);

}  // namespace kelvane::db

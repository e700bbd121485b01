#pragma once
// A job database for one test, made from the schema registry's DDL; rows come from SQL text
// in the tests.

#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <ostream>

#include "core/db/Database.h"
#include "core/schema/Schema.h"

// Readable failures for Qt values.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QVariant& v, std::ostream* os) {
  if (v.isNull()) *os << "null";
  else *os << v.toString().toStdString();
}

namespace kelvane::test {

class JobDatabase {
 public:
  JobDatabase() : path_(dir_.path() + QStringLiteral("/qzxmast.mdb")) {
    db_ = db::Create(path_);
    db::Transaction t(db_);
    for (const QString& sql : schema::JobDatabaseDdl()) db::Exec(db_, sql);
    t.commit();
  }
  ~JobDatabase() {
    db_ = QSqlDatabase();
    db::Close(path_);
  }

  const QSqlDatabase& db() const { return db_; }
  const QString& path() const { return path_; }

  // Runs statements separated by ";" at line ends.
  void exec(const QString& script) const {
    for (const QString& s : script.split(QStringLiteral(";\n"), Qt::SkipEmptyParts))
      if (!s.trimmed().isEmpty()) db::Exec(db_, s);
  }

  // Every row of a query, each as its values in column order.
  QList<QVariantList> rows(const QString& sql, const QVariantList& values = {}) const {
    QSqlQuery q = db::Exec(db_, sql, values);
    QList<QVariantList> out;
    while (q.next()) {
      QVariantList row;
      for (int i = 0; i < q.record().count(); ++i) row << q.value(i);
      out << row;
    }
    return out;
  }

  QStringList columns(const QString& table) const {
    QSqlQuery q = db::Exec(db_, QStringLiteral("PRAGMA table_info(%1)").arg(db::QuoteIdentifier(table)));
    QStringList names;
    while (q.next()) names << q.value(1).toString();
    return names;
  }

 private:
  QTemporaryDir dir_;
  QString path_;
  QSqlDatabase db_;
};

}  // namespace kelvane::test

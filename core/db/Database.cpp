#include "core/db/Database.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSqlError>
#include <QSqlRecord>
#include <QThread>

namespace kelvane::db {
namespace {

// Transactions in progress per connection, so that an inner Transaction joins the outer one.
QHash<QString, int>& depth() {
  static QHash<QString, int> d;
  return d;
}

QString canonical(const QString& path) {
  const QFileInfo info(path);
  const QString c = info.canonicalFilePath();
  return c.isEmpty() ? info.absoluteFilePath() : c;
}

void configure(QSqlDatabase& db, bool readOnly) {
  QSqlQuery q(db);
  q.exec(QStringLiteral("PRAGMA busy_timeout = 5000"));
  if (!readOnly) q.exec(QStringLiteral("PRAGMA journal_mode = WAL"));
}

}  // namespace

QString ConnectionName(const QString& path) {
  return QStringLiteral("kelvane:%1:%2")
      .arg(reinterpret_cast<quintptr>(QThread::currentThread()))
      .arg(canonical(path));
}

QString CheckDatabaseFile(const QString& path) {
  const QFileInfo info(path);
  if (!info.exists()) return QStringLiteral("The database %1 does not exist.").arg(path);
  if (info.isDir()) return QStringLiteral("%1 is a folder, not a database.").arg(path);
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly))
    return QStringLiteral("The database %1 cannot be read: %2").arg(path, f.errorString());
  const QByteArray header = f.read(100);
  if (header.size() < 100 || !header.startsWith(QByteArrayLiteral("SQLite format 3\0")))
    return QStringLiteral("%1 is not a database of this system (or it is damaged).").arg(path);
  return QString();
}

QSqlDatabase Open(const QString& path) {
  const QString name = ConnectionName(path);
  if (QSqlDatabase::contains(name)) {
    QSqlDatabase db = QSqlDatabase::database(name, false);
    if (db.isOpen()) return db;
  }
  const QString problem = CheckDatabaseFile(path);
  if (!problem.isEmpty()) throw DbError(problem);

  const bool readOnly = !QFileInfo(path).isWritable();
  QSqlDatabase db = QSqlDatabase::contains(name) ? QSqlDatabase::database(name, false)
                                                 : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
  db.setDatabaseName(canonical(path));
  // NO_CREATE is implied by the checks above; read-only files open read-only.
  db.setConnectOptions(readOnly ? QStringLiteral("QSQLITE_OPEN_READONLY") : QString());
  if (!db.open()) {
    const QString err = db.lastError().text();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(name);
    throw DbError(QStringLiteral("The database %1 cannot be opened: %2").arg(path, err));
  }
  // A file with a valid header can still be damaged or locked: touch the schema now.
  QSqlQuery probe(db);
  if (!probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) {
    const QString err = probe.lastError().text();
    probe = QSqlQuery();
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(name);
    throw DbError(QStringLiteral("The database %1 cannot be read: %2").arg(path, err));
  }
  configure(db, readOnly);
  return db;
}

QSqlDatabase Create(const QString& path) {
  if (QFileInfo::exists(path)) throw DbError(QStringLiteral("The file %1 exists already.").arg(path));
  const QString name = ConnectionName(path);
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name + QStringLiteral(":create"));
    db.setDatabaseName(path);
    if (!db.open()) {
      const QString err = db.lastError().text();
      db = QSqlDatabase();
      QSqlDatabase::removeDatabase(name + QStringLiteral(":create"));
      throw DbError(QStringLiteral("The database %1 cannot be created: %2").arg(path, err));
    }
    QSqlQuery q(db);
    q.exec(QStringLiteral("PRAGMA application_id = %1").arg(kApplicationId));
    q.exec(QStringLiteral("PRAGMA user_version = 0"));
    q = QSqlQuery();
    db.close();
  }
  QSqlDatabase::removeDatabase(name + QStringLiteral(":create"));
  return Open(path);
}

void Close(const QString& path) {
  const QString name = ConnectionName(path);
  if (!QSqlDatabase::contains(name)) return;
  {
    QSqlDatabase db = QSqlDatabase::database(name, false);
    db.close();
  }
  QSqlDatabase::removeDatabase(name);
  depth().remove(name);
}

QString QuoteIdentifier(const QString& name) {
  if (name.isEmpty() || name.contains(QLatin1Char(']')) || name.contains(QChar(0)))
    throw DbError(QStringLiteral("\"%1\" is not a valid table or field name.").arg(name));
  return QLatin1Char('[') + name + QLatin1Char(']');
}

QSqlQuery Exec(const QSqlDatabase& db, const QString& sql, const QVariantList& values) {
  QSqlQuery q(db);
  if (!q.prepare(sql))
    throw DbError(QStringLiteral("%1\n(%2)").arg(q.lastError().text(), sql));
  for (const QVariant& v : values) q.addBindValue(v);
  if (!q.exec()) throw DbError(QStringLiteral("%1\n(%2)").arg(q.lastError().text(), sql));
  return q;
}

QVariant Scalar(const QSqlDatabase& db, const QString& sql, const QVariantList& values) {
  QSqlQuery q = Exec(db, sql, values);
  return q.next() ? q.value(0) : QVariant();
}

bool TableExists(const QSqlDatabase& db, const QString& table) {
  return Scalar(db,
                QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type IN ('table','view') "
                               "AND name = ? COLLATE NOCASE"),
                {table})
             .toInt() > 0;
}

Transaction::Transaction(QSqlDatabase db) : db_(std::move(db)) {
  int& d = depth()[db_.connectionName()];
  nested_ = d > 0;
  if (!nested_ && !db_.transaction())
    throw DbError(QStringLiteral("A transaction cannot be started: %1").arg(db_.lastError().text()));
  ++d;
  active_ = true;
}

Transaction::~Transaction() {
  if (!active_) return;
  --depth()[db_.connectionName()];
  if (!nested_) db_.rollback();
}

void Transaction::commit() {
  if (!active_) return;
  active_ = false;
  --depth()[db_.connectionName()];
  if (nested_) return;
  if (!db_.commit()) {
    const QString err = db_.lastError().text();
    db_.rollback();
    throw DbError(QStringLiteral("The changes cannot be saved: %1").arg(err));
  }
}

}  // namespace kelvane::db

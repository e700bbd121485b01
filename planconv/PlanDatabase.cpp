/*
 * Lists the ODBC data sources, opens one of them by name and turns each query's result into rows
 * held in memory. InitDB takes the name from the settings, checks it against the caller's list and
 * opens a Qt connection registered under connectionName_. CreateRS needs that connection open and
 * copies the whole result into a PlanRecords, so moving and reading afterwards touch the copy and
 * not the database. Queries and reads fail with a PlanError, while InitDB reports by its return
 * value and a message.
 */
#include "planconv/PlanDatabase.h"

#include <sql.h>
#include <sqlext.h>

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include "core/settings/Settings.h"

namespace kelvane::planconv {

namespace {

const QString kSection = QStringLiteral("DATABASE");
const QString kKey = QStringLiteral("COMPASSCONNECTION");

QString OdbcText(const SQLCHAR* text, SQLSMALLINT length) {
  return QString::fromLocal8Bit(reinterpret_cast<const char*>(text), length);
}

}  // namespace

QStringList OdbcDataSourceNames() {
  QStringList names;
  SQLHENV env = SQL_NULL_HENV;
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env))) return names;
  // The ODBC version has to be declared before the environment is used; without it SQLDataSources
  // fails with a sequence error and the list stays empty.
  SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  SQLUSMALLINT direction = SQL_FETCH_FIRST;
  for (;;) {
    SQLCHAR name[SQL_MAX_DSN_LENGTH + 1];
    SQLCHAR description[512];
    SQLSMALLINT nameLength = 0;
    SQLSMALLINT descriptionLength = 0;
    const SQLRETURN rc = SQLDataSources(env, direction, name, sizeof name, &nameLength, description, sizeof description,
                                        &descriptionLength);
    // A description cut to fit its buffer counts as success with info, so it does not end the
    // list. The end of the data and an error both do, and the names read so far are returned.
    if (!SQL_SUCCEEDED(rc)) break;
    names << OdbcText(name, nameLength);
    direction = SQL_FETCH_NEXT;
  }
  SQLFreeHandle(SQL_HANDLE_ENV, env);
  return names;
}

QString MaskConnectionText(const QString& text) {
  // The braced form is tried first because a braced value may contain semicolons: PWD={x;y};DSN=b
  // becomes PWD=****;DSN=b. Group 1 keeps the keyword and the equals sign as they were written.
  static const QRegularExpression password(QStringLiteral("((?:PWD|PASSWORD)\\s*=\\s*)(\\{[^}]*\\}|[^;]*)"),
                                           QRegularExpression::CaseInsensitiveOption);
  QString masked = text;
  masked.replace(password, QStringLiteral("\\1****"));
  return masked;
}

// ---- PlanRecords ---------------------------------------------------------------------------

PlanRecords::PlanRecords(QSqlRecord columns, std::vector<QSqlRecord> rows)
    : open_(true), columns_(std::move(columns)), rows_(std::move(rows)) {}

const QSqlRecord& PlanRecords::current() const {
  if (bof() || eof())
    throw PlanError(QStringLiteral("Either BOF or EOF is True, or the current record has been deleted."));
  return rows_[pos_];
}

QVariant PlanRecords::value(const QString& column) const {
  const QSqlRecord& row = current();
  const int i = row.indexOf(column);
  if (i < 0)
    throw PlanError(
        QStringLiteral("Item cannot be found in the collection corresponding to the requested name or ordinal. (") +
        column + QLatin1Char(')'));
  return row.value(i);
}

QVariant PlanRecords::value(int column) const {
  const QSqlRecord& row = current();
  if (column < 0 || column >= row.count())
    throw PlanError(
        QStringLiteral("Item cannot be found in the collection corresponding to the requested name or ordinal."));
  return row.value(column);
}

QString PlanRecords::text(const QString& column) const {
  const QVariant v = value(column);
  return v.isNull() ? QString() : v.toString();
}

double PlanRecords::number(const QString& column) const {
  const QVariant v = value(column);
  return v.isNull() ? 0.0 : v.toDouble();
}

namespace {
// Null gives 0, but text that is no number and values outside 32 bits raise an error, so
// 3000000000 fails here. IdValue, which reads ids from tree keys, clamps such a value instead.
qint32 IdOf(const QVariant& v) {
  if (v.isNull()) return 0;
  bool ok = false;
  const qlonglong id = v.toLongLong(&ok);
  if (!ok || id < INT32_MIN || id > INT32_MAX) throw PlanError(QStringLiteral("Overflow"));
  return static_cast<qint32>(id);
}
}  // namespace

qint32 PlanRecords::id(const QString& column) const { return IdOf(value(column)); }
qint32 PlanRecords::id(int column) const { return IdOf(value(column)); }

// ---- cDB -----------------------------------------------------------------------------------

QString ReadCompassConnection() {
  QString dsn = ReadINI(kSettingsFile, kSection, kKey);
  if (dsn.isEmpty()) {
    dsn = kDefaultConnection;
    WriteINI(kSettingsFile, kSection, kKey, dsn);
  }
  return dsn;
}

// Qt's connection registry is shared by the whole process. A random name keeps two objects that
// overlap, as they do in PlanConverter::newConnection, off each other's connection.
cDB::cDB() : connectionName_(QStringLiteral("planconv-") + QUuid::createUuid().toString(QUuid::WithoutBraces)) {}

cDB::~cDB() {
  {
    // The inner block ends the life of this handle before removeDatabase runs; Qt complains that
    // the connection is still in use while a handle to it exists. The false argument keeps the
    // lookup from opening the connection.
    QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
    if (db.isValid()) db.close();
  }
  if (QSqlDatabase::contains(connectionName_)) QSqlDatabase::removeDatabase(connectionName_);
}

bool cDB::InitDB(const QStringList& known, QString* failure) {
  auto fail = [&](const QString& why) {
    if (failure) *failure = MaskConnectionText(why);
    return false;
  };
  // Stored before the checks, so dataSourceName() gives the requested name even after a refusal.
  // The comparison with the list is case-sensitive.
  dsn_ = ReadCompassConnection();
  if (!known.contains(dsn_))
    return fail(QStringLiteral("The data source \"") + dsn_ + QStringLiteral("\" is not in the list."));
  if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QODBC")))
    return fail(QStringLiteral("The ODBC driver of Qt (QODBC) is not installed."));
  // A repeated call reuses the registered connection, since adding the same name again would
  // replace it under any handle still in use.
  QSqlDatabase db = QSqlDatabase::contains(connectionName_)
                        ? QSqlDatabase::database(connectionName_, false)
                        : QSqlDatabase::addDatabase(QStringLiteral("QODBC"), connectionName_);
  // The name alone: the driver connects with DSN=name and no user or password.
  db.setDatabaseName(dsn_);
  if (!db.open(QString(), QString())) return fail(db.lastError().text());
  return true;
}

bool cDB::connected() const {
  // The false argument matters: by default database() opens a closed connection, and the question
  // would change its own answer.
  return QSqlDatabase::contains(connectionName_) && QSqlDatabase::database(connectionName_, false).isOpen();
}

QSqlDatabase cDB::Connection() const { return QSqlDatabase::database(connectionName_, false); }

PlanRecords cDB::CreateRS(const QString& sql, const QVariantList& params) const {
  if (!connected()) throw PlanError(QStringLiteral("Operation is not allowed when the object is closed."));
  QSqlQuery q(Connection());
  // Must be set before the query runs. One forward pass is enough because the rows are copied out,
  // and PlanRecords does the moving back and forth.
  q.setForwardOnly(true);
  if (!q.prepare(sql)) throw PlanError(MaskConnectionText(q.lastError().text()));
  for (const QVariant& p : params) q.addBindValue(p);
  if (!q.exec()) throw PlanError(MaskConnectionText(q.lastError().text()));
  std::vector<QSqlRecord> rows;
  while (q.next()) rows.push_back(q.record());
  // The column record is taken from the query itself, so an empty result still counts as open and
  // carries its columns.
  return PlanRecords(q.record(), std::move(rows));
}

bool cDB::MoveDB(Direction direction, PlanRecords& rs) {
  if (rs.empty()) return false;
  switch (direction) {
    case First: rs.moveFirst(); return true;
    case Last: rs.moveLast(); return true;
    case Next:
      rs.moveNext();
      // With three rows, moving on from row 2 reaches position 3, which is past the end; the
      // position returns to 2 and the result is false, so a loop on MoveDB stops with a valid
      // current row.
      if (rs.eof()) {
        rs.moveLast();
        return false;
      }
      return true;
    case Previous:
      rs.movePrevious();
      if (rs.bof()) {
        rs.moveFirst();
        return false;
      }
      return true;
  }
  return false;
}

}  // namespace kelvane::planconv

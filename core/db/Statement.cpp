/*
 * Runs SQL directly on the engine's handle of a Qt connection and keeps the prepared statements of
 * shared connections for reuse. CachedStatement takes an idle statement out of its connection's
 * entry, or prepares one, and its destructor puts it back reset. One lock guards these entries,
 * which also remember the functions registered on the connection. Run, RunOnce and FirstRecord
 * bind through BindAsDriver and hand the work to Exec when it declines a value, before anything
 * has run. Rows are read as variants, as records with the Qt driver's field types, or as plain
 * stored values that CompareStored orders.
 */
#include "core/db/Statement.h"

#include <sqlite3.h>

#include <QMutex>
#include <QSet>
#include <QSqlField>
#include <QSqlQuery>
#include <algorithm>
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/db/Database.h"
#include "core/db/Internals.h"
#include "core/kept/KeptCaches.h"

namespace kelvane::db {
namespace {

// The statements a connection keeps while nobody uses them, by SQL text.
struct KeptStatements {
  // The handle the entry was made on: another handle under the same connection name means the
  // connection was opened anew, and the entry no longer counts.
  sqlite3* handle = nullptr;
  // A list for each text, since two users of the same SQL at one time hold a statement each and
  // both may come back.
  std::unordered_map<QString, std::vector<std::unique_ptr<Statement>>> idle;
  // The idle statements over all texts, changed with every take and return, so that the limit is
  // checked without walking the map.
  int count = 0;
  QSet<QString> functions;  // made known on the connection (RegisterFunction): "name/arguments"
};

// Guards the map of kept() and everything in it. It is not recursive: code that holds it must not
// make or destroy a CachedStatement, which locks it too.
QMutex& keptLock() {
  static QMutex m;
  return m;
}

std::unordered_map<QString, KeptStatements>& kept() {
  static std::unordered_map<QString, KeptStatements> k;
  // A static set through the comma expression, so the callback is registered once, at the first
  // use. Forgetting drops the names of known functions as well, and Register then asks the engine
  // again.
  static const bool forgettable = (::kelvane::kept::OnForget([] {
                                     std::unordered_map<QString, KeptStatements> gone;
                                     QMutexLocker lock(&keptLock());
                                     gone.swap(kept());
                                     lock.unlock();  // `gone` finalizes its statements after the lock
                                   }),
                                   true);
  Q_UNUSED(forgettable);
  return k;
}

// What is kept of the connection `name` with its handle (under keptLock()): nothing of an older
// connection of that name.
KeptStatements& keptOf(const QString& name, sqlite3* handle) {
  KeptStatements& k = kept()[name];
  // An entry just made has a null handle and so takes this branch too.
  if (k.handle != handle) {
    k.idle.clear();
    k.count = 0;
    k.functions.clear();
    k.handle = handle;
  }
  return k;
}

}  // namespace

// Only the first statement in `sql` is compiled, as no tail is asked for. When preparing fails the
// destructor does not run, but the engine has then left `stmt_` null and there is nothing to
// finalize.
Statement::Statement(const QSqlDatabase& db, const QString& sql) : handle_(NativeHandle(db)), sql_(sql) {
  if (!handle_) throw DbError(QStringLiteral("The database is not open."), sql);
  if (sqlite3_prepare16_v2(handle_, sql.utf16(), int(sql.size() * sizeof(char16_t)), &stmt_, nullptr) != SQLITE_OK)
    fail();
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

// Reads the connection's latest error, so it has to come before any other call on the handle that
// could replace the message.
void Statement::fail() const { throw detail::errorOf(QString::fromUtf8(sqlite3_errmsg(handle_)), sql_); }

void Statement::bind(int index, double value) {
  if (sqlite3_bind_double(stmt_, index, value) != SQLITE_OK) fail();
}

void Statement::bind(int index, qint64 value) {
  if (sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK) fail();
}

// No destructor is passed: the caller keeps the object and must keep it alive while the statement
// can use it. The engine holds on to `type` itself, so that must be a string that stays, such as a
// literal. SQL sees the value as NULL.
void Statement::bindPointer(int index, void* pointer, const char* type) {
  if (sqlite3_bind_pointer(stmt_, index, pointer, type, nullptr) != SQLITE_OK) fail();
}

void Statement::bind(int index, const QVariant& value) {
  int rc = SQLITE_OK;
  // In Qt 6 a variant holding a null QString is not null itself: here it would be bound as empty
  // text. BindAsDriver turns it into NULL beforehand.
  if (value.isNull()) {
    rc = sqlite3_bind_null(stmt_, index);
  } else {
    switch (value.metaType().id()) {
      case QMetaType::Bool:
      case QMetaType::Int:
      case QMetaType::UInt:
      case QMetaType::LongLong:
      case QMetaType::ULongLong:
      case QMetaType::Short:
      case QMetaType::UShort:
      case QMetaType::Long:
      case QMetaType::ULong: rc = sqlite3_bind_int64(stmt_, index, value.toLongLong()); break;
      case QMetaType::Double:
      case QMetaType::Float: rc = sqlite3_bind_double(stmt_, index, value.toDouble()); break;
      case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        // SQLITE_TRANSIENT makes the engine copy the bytes, which are gone when this block ends;
        // the same goes for the text below.
        rc = sqlite3_bind_blob(stmt_, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        break;
      }
      default: {
        const QString text = value.toString();
        rc = sqlite3_bind_text16(stmt_, index, text.utf16(), int(text.size() * sizeof(char16_t)), SQLITE_TRANSIENT);
        break;
      }
    }
  }
  if (rc != SQLITE_OK) fail();
}

bool Statement::step() {
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  // Reset at the end and on an error alike, so that no read stays open; the bindings stay. The
  // connection's error message survives the reset, for fail(). A step after false starts the
  // statement from the beginning.
  sqlite3_reset(stmt_);
  if (rc != SQLITE_DONE) fail();
  return false;
}

void Statement::run() {
  while (step()) {
  }
}

// Ends a read left partway and lets go of the bound values, so that a kept statement neither holds
// a lock nor passes old values to its next user.
void Statement::reset() {
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
}

int Statement::columnCount() const { return sqlite3_column_count(stmt_); }

// The driver names columns without the double quotes of a quoted name.
QString Statement::columnName(int column) const {
  return QString::fromUtf8(sqlite3_column_name(stmt_, column)).remove(QLatin1Char('"'));
}

// Empty for an expression, which comes from no table.
QString Statement::columnTable(int column) const {
  return QString::fromUtf8(sqlite3_column_table_name(stmt_, column)).remove(QLatin1Char('"'));
}

namespace {

// The field type the Qt driver gives a declared column type: it knows only these names.
QMetaType DriverType(const char* declared, int valueType) {
  // Names are compared whole, but for "numeric": "NUMERIC(10,2)" gives double, while "BIGINT"
  // gives string. The type of the row's value decides only where nothing is declared, as for an
  // expression.
  if (declared && *declared) {
    const QString name = QString::fromUtf8(declared).toLower();
    if (name == QLatin1String("integer") || name == QLatin1String("int")) return QMetaType::fromType<int>();
    if (name == QLatin1String("double") || name == QLatin1String("float") || name == QLatin1String("real") ||
        name.startsWith(QLatin1String("numeric")))
      return QMetaType::fromType<double>();
    if (name == QLatin1String("blob")) return QMetaType::fromType<QByteArray>();
    if (name == QLatin1String("boolean") || name == QLatin1String("bool")) return QMetaType::fromType<bool>();
    return QMetaType::fromType<QString>();
  }
  switch (valueType) {
    case SQLITE_INTEGER: return QMetaType::fromType<int>();
    case SQLITE_FLOAT: return QMetaType::fromType<double>();
    case SQLITE_BLOB: return QMetaType::fromType<QByteArray>();
    case SQLITE_TEXT: return QMetaType::fromType<QString>();
    default: return QMetaType();
  }
}

}  // namespace

// The order of the tests is the engine's affinity rule and decides names that match twice:
// "FLOATING POINT" contains INT and gives INT, not REAL. "VARCHAR(20)" gives TEXT and "DATE" gives
// NUM. The results are the column types CREATE TABLE AS writes.
QString AffinityName(const QString& declared) {
  if (declared.isEmpty()) return QString();
  const QString t = declared.toUpper();
  if (t.contains(QLatin1String("INT"))) return QStringLiteral("INT");
  if (t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("CLOB")) || t.contains(QLatin1String("TEXT")))
    return QStringLiteral("TEXT");
  if (t.contains(QLatin1String("BLOB"))) return QString();
  if (t.contains(QLatin1String("REAL")) || t.contains(QLatin1String("FLOA")) || t.contains(QLatin1String("DOUB")))
    return QStringLiteral("REAL");
  return QStringLiteral("NUM");
}

QString Statement::declaredType(int column) const {
  const char* declared = sqlite3_column_decltype(stmt_, column);
  return declared ? QString::fromUtf8(declared) : QString();
}

// Types the fields as if the row were read from a table made by CREATE TABLE AS: a BIGINT column
// becomes INT and so an int field, where record() gives a string field.
QSqlRecord Statement::copiedRecord(const QString& table) const {
  QSqlRecord record;
  const int count = columnCount();
  for (int i = 0; i < count; ++i) {
    const int type = sqlite3_column_type(stmt_, i);
    const QByteArray affinity = AffinityName(declaredType(i)).toLatin1();
    QSqlField field(columnName(i), DriverType(affinity.constData(), type), table);
    field.setSqlType(type);
    // NULL becomes a null variant of string type whatever the column's type, unlike the invalid
    // variant of value().
    field.setValue(type == SQLITE_NULL ? QVariant(QMetaType::fromType<QString>()) : value(i));
    record.append(field);
  }
  return record;
}

QSqlRecord Statement::record() const {
  QSqlRecord record;
  const int count = columnCount();
  for (int i = 0; i < count; ++i) {
    const int type = sqlite3_column_type(stmt_, i);
    QSqlField field(columnName(i), DriverType(sqlite3_column_decltype(stmt_, i), type), columnTable(i));
    field.setSqlType(type);
    field.setValue(type == SQLITE_NULL ? QVariant(QMetaType::fromType<QString>()) : value(i));
    record.append(field);
  }
  return record;
}

// Looks at all values before binding the first, so that false leaves the statement untouched and
// the caller can pass the whole list to Exec.
bool BindAsDriver(Statement& statement, const QVariantList& values) {
  for (const QVariant& v : values) {
    switch (v.metaType().id()) {
      case QMetaType::UnknownType:
      case QMetaType::Bool:
      case QMetaType::Int:
      case QMetaType::LongLong:
      case QMetaType::Double:
      case QMetaType::QString: break;
      default: return false;
    }
  }
  for (int i = 0; i < values.size(); ++i) {
    const QVariant& v = values[i];
    const bool nullText = v.metaType().id() == QMetaType::QString && v.toString().isNull();
    statement.bind(i + 1, nullText ? QVariant() : v);
  }
  return true;
}

qint64 Run(const QSqlDatabase& db, const QString& sql, const QVariantList& values) {
  {
    CachedStatement statement(db, sql);
    if (BindAsDriver(*statement, values)) {
      statement->run();
      // The engine's count of the last INSERT, UPDATE or DELETE on the connection: another kind of
      // statement leaves the earlier number standing.
      return sqlite3_changes64(NativeHandle(db));
    }
  }
  // The block has ended, so the statement prepared above is no longer in use when Exec runs. A row
  // count of -1 (not known) becomes 0.
  return qMax(0, Exec(db, sql, values).numRowsAffected());
}

// As Run, but the statement is finalized at once and takes no place among the kept ones.
qint64 RunOnce(const QSqlDatabase& db, const QString& sql, const QVariantList& values) {
  {
    Statement statement(db, sql);
    if (BindAsDriver(statement, values)) {
      statement.run();
      return sqlite3_changes64(NativeHandle(db));
    }
  }
  return qMax(0, Exec(db, sql, values).numRowsAffected());
}

std::optional<QSqlRecord> FirstRecord(const QSqlDatabase& db, const QString& sql, const QVariantList& values) {
  {
    CachedStatement statement(db, sql);
    if (BindAsDriver(*statement, values)) {
      if (!statement->step()) return std::nullopt;
      // The record is built before the statement goes back, whose reset ends the read even if more
      // rows would follow.
      return statement->record();
    }
  }
  QSqlQuery q = Exec(db, sql, values);
  if (!q.next()) return std::nullopt;
  return q.record();
}

CachedStatement::CachedStatement(const QSqlDatabase& db, const QString& sql) {
  const QString name = db.connectionName();
  if (IsSharedConnection(name)) {
    sqlite3* handle = NativeHandle(db);
    QMutexLocker lock(&keptLock());
    KeptStatements& k = keptOf(name, handle);
    const auto found = k.idle.find(sql);
    // Taking the last statement of a text leaves its empty list in the map, hence the second test.
    if (found != k.idle.end() && !found->second.empty()) {
      statement_ = std::move(found->second.back());
      found->second.pop_back();
      --k.count;
    }
    connection_ = name;
  }
  // Prepared without the lock, which ended with the block above. With `connection_` empty (not a
  // shared connection) the destructor finalizes the statement instead of keeping it.
  if (!statement_) statement_ = std::make_unique<Statement>(db, sql);
}

CachedStatement::~CachedStatement() {
  statement_->reset();
  if (connection_.isEmpty()) return;
  QMutexLocker lock(&keptLock());
  // Looked up with find, not keptOf, which would make a new entry for a connection already
  // dropped.
  const auto k = kept().find(connection_);
  // A connection closed or opened anew meanwhile, or a full cache: the statement is
  // finalized (after the lock, with the member).
  if (k == kept().end() || k->second.handle != statement_->handle_ || k->second.count >= kCachedStatementsPerConnection)
    return;
  // The text is read as the key before push_back takes the statement; std::move by itself empties
  // nothing.
  k->second.idle[statement_->sql_].push_back(std::move(statement_));
  ++k->second.count;
}

// Statements in use are not in the entry: when they come back and find none, they are finalized.
void DropCachedStatements(const QString& connectionName) {
  KeptStatements gone;
  {
    QMutexLocker lock(&keptLock());
    const auto k = kept().find(connectionName);
    if (k == kept().end()) return;
    gone = std::move(k->second);
    kept().erase(k);
  }
  // `gone` finalizes its statements here.
}

QVariant Statement::value(int column) const {
  switch (sqlite3_column_type(stmt_, column)) {
    case SQLITE_INTEGER: return QVariant(qlonglong(sqlite3_column_int64(stmt_, column)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(stmt_, column));
    case SQLITE_TEXT: return QVariant(storedText(column));
    case SQLITE_BLOB: {
      const auto* bytes = static_cast<const char*>(sqlite3_column_blob(stmt_, column));
      return QVariant(QByteArray(bytes, sqlite3_column_bytes(stmt_, column)));
    }
    default: return QVariant();
  }
}

QString Statement::storedText(int column) const {
  // Plain ASCII reads the same in every encoding and needs no conversion by SQLite; other
  // text is converted by SQLite itself, as the Qt driver has it converted.
  const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
  // Asked after the text, so that it is the length in UTF-8. "café" has 5 bytes, the fourth of
  // them above 0x7F, and goes on to the UTF-16 reading: 8 bytes, 4 characters.
  const int size = sqlite3_column_bytes(stmt_, column);
  bool ascii = true;
  for (int i = 0; i < size && ascii; ++i) ascii = static_cast<unsigned char>(bytes[i]) < 0x80;
  if (ascii) return QString::fromLatin1(bytes, size);
  const auto* text = static_cast<const char16_t*>(sqlite3_column_text16(stmt_, column));
  return QString::fromUtf16(text, sqlite3_column_bytes16(stmt_, column) / qsizetype(sizeof(char16_t)));
}

// Numbers are put into words by Qt, not by the engine: a stored 1.0 reads "1", where SQLite would
// give "1.0". NULL gives a null string.
QString Statement::text(int column) const {
  return sqlite3_column_type(stmt_, column) == SQLITE_TEXT ? storedText(column) : value(column).toString();
}

bool Statement::isNumber(int column) const {
  const int type = sqlite3_column_type(stmt_, column);
  return type == SQLITE_INTEGER || type == SQLITE_FLOAT;
}

Statement::Stored Statement::stored(int column) const {
  static_assert(int(Kind::Integer) == SQLITE_INTEGER && int(Kind::Real) == SQLITE_FLOAT &&
                int(Kind::Text) == SQLITE_TEXT && int(Kind::Blob) == SQLITE_BLOB && int(Kind::Null) == SQLITE_NULL);
  sqlite3_value* value = sqlite3_column_value(stmt_, column);
  Stored s;
  s.kind = Kind(sqlite3_value_type(value));
  switch (s.kind) {
    case Kind::Integer: s.integer = sqlite3_value_int64(value); break;
    case Kind::Real: s.real = sqlite3_value_double(value); break;
    case Kind::Text:
      // A view into the engine's memory, not a copy: it ends when the statement is stepped, reset
      // or finalized. A blob passes on its kind alone, without its bytes.
      s.utf8 = QByteArrayView(reinterpret_cast<const char*>(sqlite3_value_text(value)), sqlite3_value_bytes(value));
      break;
    default: break;
  }
  return s;
}

// Follows the engine's order of kinds: NULL, numbers, text, blobs. Two blobs compare as equal
// whatever they hold, since Stored carries no bytes of them.
int CompareStored(const Statement::Stored& a, const Statement::Stored& b, bool nocase) {
  using Kind = Statement::Kind;
  const auto rank = [](Kind k) {
    switch (k) {
      case Kind::Null: return 0;
      case Kind::Integer:
      case Kind::Real: return 1;
      case Kind::Text: return 2;
      default: return 3;
    }
  };
  if (rank(a.kind) != rank(b.kind)) return rank(a.kind) < rank(b.kind) ? -1 : 1;
  switch (rank(a.kind)) {
    case 1: {
      if (a.kind == Kind::Integer && b.kind == Kind::Integer)
        return a.integer == b.integer ? 0 : a.integer < b.integer ? -1 : 1;
      const auto number = [](const Statement::Stored& v) {
        // Where long double has a 64-bit mantissa, every integer keeps its exact value:
        // 9007199254740993 stays above 9007199254740992.0, which as doubles would be equal.
        return v.kind == Kind::Integer ? static_cast<long double>(v.integer) : static_cast<long double>(v.real);
      };
      const long double x = number(a), y = number(b);
      return x == y ? 0 : x < y ? -1 : 1;
    }
    case 2: {
      const qsizetype n = std::min(a.utf8.size(), b.utf8.size());
      for (qsizetype i = 0; i < n; ++i) {
        // Unsigned, or bytes above 0x7F would sort before ASCII where char is signed.
        unsigned char x = static_cast<unsigned char>(a.utf8[i]), y = static_cast<unsigned char>(b.utf8[i]);
        if (nocase) {
          // Folds ASCII letters alone, as the engine's NOCASE does: "É" and "é" stay different.
          if (x >= 'A' && x <= 'Z') x += 32;
          if (y >= 'A' && y <= 'Z') y += 32;
        }
        if (x != y) return x < y ? -1 : 1;
      }
      // With one text the start of the other, the shorter comes first: "job" before "job A".
      return a.utf8.size() == b.utf8.size() ? 0 : a.utf8.size() < b.utf8.size() ? -1 : 1;
    }
    default: return 0;
  }
}

bool Statement::isNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }

// The engine converts what is no number: NULL reads as 0.0 and the text "12abc" as 12.0, so isNull
// or isNumber has to be asked to tell them apart.
double Statement::real(int column) const { return sqlite3_column_double(stmt_, column); }

qint64 Statement::integer(int column) const { return sqlite3_column_int64(stmt_, column); }

namespace {

// Makes `name` known on the connection unless it is already: registering a function anew would
// expire every statement prepared on the connection (and fail while one runs).
void Register(const QSqlDatabase& db, const char* name, int argCount, SqlFunction function, SqlFunction step,
              SqlFinal final) {
  sqlite3* handle = NativeHandle(db);
  if (!handle) throw DbError(QStringLiteral("The database is not open."));
  // Asked before every use of such a function (a load asks it for every file of a batch): what
  // the connection was given is kept beside its statements, so that the engine's list of
  // functions is read once per function and connection (read each time, it held a load of a
  // stored job half a millisecond per file).
  const QString connection = db.connectionName();
  const bool keptHere = IsSharedConnection(connection);
  // The argument count belongs to the key because the engine holds the same name with another
  // count for a different function.
  const QString key = QStringLiteral("%1/%2").arg(QLatin1String(name)).arg(argCount);
  if (keptHere) {
    QMutexLocker lock(&keptLock());
    if (keptOf(connection, handle).functions.contains(key)) return;
  }
  bool known = false;
  {
    // Needs the lock free, as it takes it itself. The block ends the query before the registration
    // below, which may not find it running.
    CachedStatement q(db, QStringLiteral("SELECT 1 FROM pragma_function_list WHERE name = ? AND narg = ?"));
    q->bind(1, QVariant(QString::fromLatin1(name)));
    q->bind(2, qint64(argCount));
    known = q->step();
  }
  // SQLITE_DIRECTONLY keeps the function out of triggers, views and the schema's own expressions.
  // A failure throws before the key is noted, so the next call tries again.
  if (!known && sqlite3_create_function_v2(handle, name, argCount, SQLITE_UTF8 | SQLITE_DIRECTONLY, nullptr, function,
                                           step, final, nullptr) != SQLITE_OK)
    throw DbError(DescribeSqlError(QString::fromUtf8(sqlite3_errmsg(handle))));
  if (keptHere) {
    QMutexLocker lock(&keptLock());
    // The entry is looked up afresh: it may have been dropped while the lock was free.
    keptOf(connection, handle).functions.insert(key);
  }
}

}  // namespace

void RegisterFunction(const QSqlDatabase& db, const char* name, int argCount, SqlFunction function) {
  Register(db, name, argCount, function, nullptr, nullptr);
}

void RegisterAggregate(const QSqlDatabase& db, const char* name, int argCount, SqlFunction step, SqlFinal final) {
  Register(db, name, argCount, nullptr, step, final);
}

}  // namespace kelvane::db

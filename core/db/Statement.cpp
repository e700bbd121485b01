#include "core/db/Statement.h"

#include <sqlite3.h>

#include "core/db/Database.h"

namespace kelvane::db {

Statement::Statement(const QSqlDatabase& db, const QString& sql) : handle_(NativeHandle(db)), sql_(sql) {
  if (!handle_) throw DbError(QStringLiteral("The database is not open."), sql);
  if (sqlite3_prepare16_v2(handle_, sql.utf16(), int(sql.size() * sizeof(char16_t)), &stmt_, nullptr) != SQLITE_OK)
    fail();
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

void Statement::fail() const {
  throw DbError(DescribeSqlError(QString::fromUtf8(sqlite3_errmsg(handle_))), sql_);
}

void Statement::bind(int index, double value) {
  if (sqlite3_bind_double(stmt_, index, value) != SQLITE_OK) fail();
}

void Statement::bind(int index, qint64 value) {
  if (sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK) fail();
}

void Statement::bindPointer(int index, void* pointer, const char* type) {
  if (sqlite3_bind_pointer(stmt_, index, pointer, type, nullptr) != SQLITE_OK) fail();
}

void Statement::bind(int index, const QVariant& value) {
  int rc = SQLITE_OK;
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
      case QMetaType::ULong:
        rc = sqlite3_bind_int64(stmt_, index, value.toLongLong());
        break;
      case QMetaType::Double:
      case QMetaType::Float:
        rc = sqlite3_bind_double(stmt_, index, value.toDouble());
        break;
      case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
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
  sqlite3_reset(stmt_);
  if (rc != SQLITE_DONE) fail();
  return false;
}

void Statement::run() {
  while (step()) {
  }
}

QVariant Statement::value(int column) const {
  switch (sqlite3_column_type(stmt_, column)) {
    case SQLITE_INTEGER:
      return QVariant(qlonglong(sqlite3_column_int64(stmt_, column)));
    case SQLITE_FLOAT:
      return QVariant(sqlite3_column_double(stmt_, column));
    case SQLITE_TEXT:
      return QVariant(storedText(column));
    case SQLITE_BLOB: {
      const auto* bytes = static_cast<const char*>(sqlite3_column_blob(stmt_, column));
      return QVariant(QByteArray(bytes, sqlite3_column_bytes(stmt_, column)));
    }
    default:
      return QVariant();
  }
}

QString Statement::storedText(int column) const {
  // Plain ASCII reads the same in every encoding and needs no conversion by SQLite; other
  // text is converted by SQLite itself, as the Qt driver has it converted.
  const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
  const int size = sqlite3_column_bytes(stmt_, column);
  bool ascii = true;
  for (int i = 0; i < size && ascii; ++i) ascii = static_cast<unsigned char>(bytes[i]) < 0x80;
  if (ascii) return QString::fromLatin1(bytes, size);
  const auto* text = static_cast<const char16_t*>(sqlite3_column_text16(stmt_, column));
  return QString::fromUtf16(text, sqlite3_column_bytes16(stmt_, column) / qsizetype(sizeof(char16_t)));
}

QString Statement::text(int column) const {
  return sqlite3_column_type(stmt_, column) == SQLITE_TEXT ? storedText(column) : value(column).toString();
}

bool Statement::isNumber(int column) const {
  const int type = sqlite3_column_type(stmt_, column);
  return type == SQLITE_INTEGER || type == SQLITE_FLOAT;
}

double Statement::real(int column) const { return sqlite3_column_double(stmt_, column); }

qint64 Statement::integer(int column) const { return sqlite3_column_int64(stmt_, column); }

void RegisterFunction(const QSqlDatabase& db, const char* name, int argCount, SqlFunction function) {
  sqlite3* handle = NativeHandle(db);
  if (!handle) throw DbError(QStringLiteral("The database is not open."));
  // Registering a function anew would expire every statement prepared on the connection (and
  // fail while one runs): register it only when the connection does not know it yet.
  Statement known(db, QStringLiteral("SELECT 1 FROM pragma_function_list WHERE name = ? AND narg = ?"));
  known.bind(1, QVariant(QString::fromLatin1(name)));
  known.bind(2, qint64(argCount));
  if (known.step()) return;
  if (sqlite3_create_function_v2(handle, name, argCount, SQLITE_UTF8 | SQLITE_DIRECTONLY, nullptr, function,
                                 nullptr, nullptr, nullptr) != SQLITE_OK)
    throw DbError(DescribeSqlError(QString::fromUtf8(sqlite3_errmsg(handle))));
}

}  // namespace kelvane::db

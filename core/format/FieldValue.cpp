/*
 * Reads database fields so that a null comes back as 0, an empty text or an invalid variant,
 * depending on the column's type. Values that are present are returned untouched; only a null
 * starts the search for a type. That search asks the installed resolver first, then SQLite's own
 * column declaration when a driver is at hand, and last the type the Qt driver reports. The
 * resolver is shared by the whole process, while the classified declarations are cached per
 * thread.
 */
#include "core/format/FieldValue.h"

#include <sqlite3.h>

#include <QHash>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlRecord>

#include "core/format/Format.h"

namespace kelvane {
namespace {

// Held inside a function so that it exists on first use, even while other statics are being set
// up. Nothing locks it: install the resolver before other threads read fields.
DeclaredTypeResolver& resolver() {
  static DeclaredTypeResolver r;
  return r;
}

// The column's declared type straight from SQLite, for a field of a query on one of our
// databases: the driver itself only knows a few type names.
std::optional<FieldType> sqliteDeclaredType(const QSqlDriver* driver, const QSqlField& field) {
  // A computed column belongs to no table, so there is no declaration to ask for.
  if (!driver || field.tableName().isEmpty()) return std::nullopt;
  const QVariant handle = driver->handle();
  // Other drivers hand out other handle types, so the type name must match before the cast. The
  // variant holds the sqlite3* itself, which is why constData is a pointer to that pointer.
  if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0) return std::nullopt;
  sqlite3* db = *static_cast<sqlite3* const*>(handle.constData());
  if (!db) return std::nullopt;
  const char* declared = nullptr;
  // A null database name makes SQLite search all attached databases. The declared text belongs to
  // SQLite and is copied into a QString at once; it must not be freed here. Views and unknown
  // columns end in an error and so in no answer.
  if (sqlite3_table_column_metadata(db, nullptr, field.tableName().toUtf8().constData(),
                                    field.name().toUtf8().constData(), &declared, nullptr, nullptr, nullptr,
                                    nullptr) != SQLITE_OK ||
      !declared)
    return std::nullopt;
  return FieldTypeFromDeclared(QString::fromUtf8(declared));
}

QVariant fieldValue(const QSqlField& field, const QSqlDriver* driver) {
  if (!field.isValid()) return QVariant();
  if (!field.isNull()) return field.value();
  std::optional<FieldType> type;
  if (resolver()) type = resolver()(field.tableName(), field.name());
  // SQLite is asked only when the resolver gave no answer. Unknown is an answer too: a column
  // declared without a type ends the search here, and its null reads as an invalid variant.
  if (!type) type = sqliteDeclaredType(driver, field);
  return GetFieldValue(field.value(), type.value_or(FieldTypeOf(field)));
}

}  // namespace

// This list decides which nulls read as 0. Boolean and Byte are not in it, so their nulls read as
// an empty text.
bool IsNumericFieldType(FieldType type) {
  switch (type) {
    case FieldType::Integer:
    case FieldType::Long:
    case FieldType::Currency:
    case FieldType::Single:
    case FieldType::Double: return true;
    default: return false;
  }
}

namespace {

FieldType ClassifyDeclared(const QString& declaredType) {
  QString t = declaredType.trimmed().toUpper();
  static const QRegularExpression size(QStringLiteral("\\s*\\(.*$"));
  // Everything from the bracket on is cut, so "NUMERIC(10,2)" is looked up as NUMERIC and becomes
  // Currency.
  t.remove(size);  // VARCHAR(50), NUMERIC(10,2)
  if (t.isEmpty()) return FieldType::Unknown;
  // Whole names are compared before the partial matches below, which would give other types:
  // TINYINT contains INT and would become Long, LONGTEXT contains TEXT and would become Text
  // instead of Memo.
  static const QList<std::pair<QStringList, FieldType>> table{
      {{QStringLiteral("SMALLINT"), QStringLiteral("SHORT"), QStringLiteral("INTEGER16")}, FieldType::Integer},
      {{QStringLiteral("INTEGER"), QStringLiteral("INT"), QStringLiteral("LONG"), QStringLiteral("BIGINT"),
        QStringLiteral("COUNTER"), QStringLiteral("AUTOINCREMENT"), QStringLiteral("MEDIUMINT")},
       FieldType::Long},
      {{QStringLiteral("CURRENCY"), QStringLiteral("MONEY"), QStringLiteral("NUMERIC"), QStringLiteral("DECIMAL")},
       FieldType::Currency},
      // FLOAT is the job database's 32-bit type.
      {{QStringLiteral("SINGLE"), QStringLiteral("REAL"), QStringLiteral("FLOAT"), QStringLiteral("FLOAT4")},
       FieldType::Single},
      {{QStringLiteral("DOUBLE"), QStringLiteral("DOUBLE PRECISION"), QStringLiteral("FLOAT8")}, FieldType::Double},
      {{QStringLiteral("BOOLEAN"), QStringLiteral("BOOL"), QStringLiteral("BIT"), QStringLiteral("YESNO"),
        QStringLiteral("LOGICAL")},
       FieldType::Boolean},
      {{QStringLiteral("BYTE"), QStringLiteral("TINYINT")}, FieldType::Byte},
      {{QStringLiteral("DATE"), QStringLiteral("DATETIME"), QStringLiteral("TIMESTAMP"), QStringLiteral("TIME")},
       FieldType::Date},
      {{QStringLiteral("TEXT"), QStringLiteral("VARCHAR"), QStringLiteral("CHAR"), QStringLiteral("NVARCHAR"),
        QStringLiteral("NCHAR"), QStringLiteral("STRING")},
       FieldType::Text},
      {{QStringLiteral("MEMO"), QStringLiteral("LONGTEXT"), QStringLiteral("CLOB")}, FieldType::Memo},
      {{QStringLiteral("BLOB"), QStringLiteral("BINARY"), QStringLiteral("VARBINARY"), QStringLiteral("LONGBINARY"),
        QStringLiteral("OLEOBJECT"), QStringLiteral("IMAGE")},
       FieldType::Binary},
  };
  for (const auto& [names, type] : table)
    if (names.contains(t)) return type;
  // SQLite's own affinity rules for anything else.
  if (t.contains(QLatin1String("INT"))) return FieldType::Long;
  // The order of these tests matters: INT has already been tried, so "FLOATING POINT" is a Long
  // because of its last word and never reaches the FLOA test.
  if (t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("CLOB")) || t.contains(QLatin1String("TEXT")))
    return FieldType::Text;
  if (t.contains(QLatin1String("REAL")) || t.contains(QLatin1String("FLOA")) || t.contains(QLatin1String("DOUB")))
    return FieldType::Double;
  // A name that matches nothing counts as Text, so its null reads as an empty text and not as 0.
  return FieldType::Text;
}

}  // namespace

// Every NULL read through a query asks for its column's type: the few declared types of a
// database are classified once per thread.
FieldType FieldTypeFromDeclared(const QString& declaredType) {
  // One cache per thread needs no lock. The key is the declaration as written, so "Text" and
  // "TEXT" take two entries with the same type.
  thread_local QHash<QString, FieldType> known;
  auto it = known.constFind(declaredType);
  if (it == known.cend()) it = known.insert(declaredType, ClassifyDeclared(declaredType));
  return it.value();
}

// The last resort for a null field, judged by the Qt type alone. Short types map to Integer and
// the wider ones to Long; both read as 0 when null.
FieldType FieldTypeOf(const QSqlField& field) {
  switch (field.metaType().id()) {
    case QMetaType::Short:
    case QMetaType::UShort: return FieldType::Integer;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong: return FieldType::Long;
    case QMetaType::Float: return FieldType::Single;
    case QMetaType::Double: return FieldType::Double;
    case QMetaType::Bool: return FieldType::Boolean;
    case QMetaType::UChar:
    case QMetaType::SChar:
    case QMetaType::Char: return FieldType::Byte;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
    case QMetaType::QTime: return FieldType::Date;
    case QMetaType::QString: return FieldType::Text;
    case QMetaType::QByteArray: return FieldType::Binary;
    default: return FieldType::Unknown;
  }
}

// Replaces the resolver for all threads. An empty function tests as false in fieldValue, which
// then goes straight on to the other sources.
void SetDeclaredTypeResolver(DeclaredTypeResolver r) { resolver() = std::move(r); }

QVariant GetFieldValue(const QVariant& value, FieldType type) {
  if (!value.isNull()) return value;
  // The zero is an int whatever the numeric type, so a null Double does not come back as a double
  // variant.
  if (IsNumericFieldType(type)) return QVariant(0);
  if (type == FieldType::Unknown) return QVariant();
  return QVariant(QString());
}

// With no driver passed the SQLite step is skipped, so a null is typed by the resolver or by the
// Qt type only.
QVariant GetFieldValue(const QSqlField& field) { return fieldValue(field, nullptr); }

QVariant GetFieldValue(const QSqlRecord& record, const QString& name) { return GetFieldValue(record.field(name)); }

QString FormatFilledField(const QSqlRecord& record, const QString& name, const QString& picture) {
  const QVariant raw = record.value(name);
  // The raw value is tested because the null-safe read would turn a missing number into 0, which
  // looks like a 0 someone entered. A name the record lacks also ends here, as its value is null.
  if (raw.isNull() || raw.toString().trimmed().isEmpty()) return QString();
  return PrintedValue(GetFieldValue(record, name), picture);
}

QVariant GetFieldValue(const QSqlRecord& record, int index) { return GetFieldValue(record.field(index)); }

// The query's record carries the current row's values.
QVariant GetFieldValue(const QSqlQuery& query, const QString& name) {
  return fieldValue(query.record().field(name), query.driver());
}

QVariant GetFieldValue(const QSqlRecord& record, const QString& name, const QSqlDatabase& db) {
  // The declaration is looked up in db, so it must be the database the record came from; another
  // one may declare the same column differently.
  return fieldValue(record.field(name), db.driver());
}

QVariant GetFieldValue(const QSqlQuery& query, int index) {
  // A value that is there is the value: only a missing one needs the column's type, and the
  // record (every field of the row copied) is made for that alone.
  if (!query.isNull(index)) return query.value(index);
  // isNull is also true for an index outside the row; the field is then invalid and the result an
  // empty variant.
  return fieldValue(query.record().field(index), query.driver());
}

}  // namespace kelvane

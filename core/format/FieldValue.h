#pragma once
// Null-safe reading of database fields: most reads of the system go through here, so that an
// empty numeric field reads as 0 and an empty field of any other type as "".

#include <QSqlDatabase>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

namespace kelvane {

// The database types of the system's fields.
enum class FieldType { Integer, Long, Currency, Single, Double, Boolean, Byte, Date, Text, Memo, Binary, Unknown };

// Integer, Long, Currency, Single and Double: the types whose empty value reads as 0.
bool IsNumericFieldType(FieldType type);

// The type a column declared in SQL stands for ("INTEGER", "SMALLINT", "LONG", "REAL",
// "SINGLE", "DOUBLE", "CURRENCY", "NUMERIC(10,2)", "BOOLEAN", "YESNO", "BYTE", "DATE",
// "DATETIME", "TEXT", "VARCHAR(50)", "MEMO", "BLOB" ...); Unknown for an empty declaration.
FieldType FieldTypeFromDeclared(const QString& declaredType);

// The type of a field as the Qt driver reports it (it knows only a few declared type names).
FieldType FieldTypeOf(const QSqlField& field);

// Where the declared type of a table's column comes from when the schema knows it better
// than the driver does (a yes/no field stored as an integer, for example). The resolver
// answers std::nullopt for columns it does not know; installing an empty function removes it.
using DeclaredTypeResolver = std::function<std::optional<FieldType>(const QString& table, const QString& column)>;
void SetDeclaredTypeResolver(DeclaredTypeResolver resolver);

// The value unchanged when it is not null; otherwise 0 for a numeric type, "" for any other
// type, and an empty (invalid) variant when the type is Unknown.
QVariant GetFieldValue(const QVariant& value, FieldType type);
// A field of a record; its type from the resolver (by the field's table and name) when one is
// installed, else from the driver.
QVariant GetFieldValue(const QSqlField& field);
// By name or position; a field the record does not have reads as an empty variant. A query
// also asks SQLite for the column's declared type when no resolver knows it, so reading
// through the query is exact for every table of every database.
QVariant GetFieldValue(const QSqlRecord& record, const QString& name);
QVariant GetFieldValue(const QSqlRecord& record, int index);
QVariant GetFieldValue(const QSqlQuery& query, const QString& name);
QVariant GetFieldValue(const QSqlQuery& query, int index);
// A field of a record read from `db` (a query's record kept after the query): as reading it
// through the query.
QVariant GetFieldValue(const QSqlRecord& record, const QString& name, const QSqlDatabase& db);

// A field of the record written in `picture`; a field nobody filled (NULL or blank text) is
// written empty, not as the 0 the null-safe read gives it.
QString FormatFilledField(const QSqlRecord& record, const QString& name, const QString& picture = QString());

}  // namespace kelvane

#pragma once
// What a data source knows about one field of its rows: the name as the record source
// returns it, the declared type, and whether writes can reach it.

#include <QDate>
#include <QString>
#include <QVariant>
#include <QVector>

namespace kelvane::data {

enum class FieldKind { Text, Integer, Real, Boolean, Date, Binary, Other };

struct Field {
  QString name;          // as the record source returns it
  QString declaredType;  // the column's declared type in its table, when known
  FieldKind kind = FieldKind::Other;
  int size = 0;           // declared text size (TEXT(50) gives 50); 0 when unlimited
  bool writable = false;  // belongs to the table that the data source writes to
  bool primaryKey = false;

  bool isText() const { return kind == FieldKind::Text; }
  bool isNumeric() const { return kind == FieldKind::Integer || kind == FieldKind::Real; }
};

using Row = QVector<QVariant>;

// The kind of a column from its declared SQL type (SQLite's affinity rules, plus the
// yes/no, date and currency types the schema declares).
FieldKind KindOfDeclaredType(const QString& declaredType);

// Turns a value typed, pasted or set by code into the field's stored form: an empty text
// becomes NULL, numbers are read by the strict reading of core/format/Number.h, as every box
// that takes a number checks them ("6,5" is 6.5, "1,250" is 1250), yes/no becomes -1/0, dates become ISO
// text yyyy-MM-dd. Returns false with a message naming the field when the value cannot be
// stored in it (text in a numeric field, an impossible date, text longer than the field).
// The message names the field as the user sees it where `shownAs` (the caption of the box or
// the column the value was typed into) is given, else by its name.
bool CoerceValue(const Field& field, const QVariant& value, QVariant* stored, QString* error,
                 const QString& shownAs = QString());

// The date a text holds in one of the forms the system has written dates in: ISO
// "yyyy-MM-dd" (optionally with a time), "yyyy/MM/dd", "17-May-2003", "May 17 2003" ...
// Two-digit years fall in 1950..2049. Invalid when the text holds none of them.
QDate ReadDateText(const QString& text);

// True when two stored values are the same (NULL equals only NULL; numbers, IsNumber of
// core/format/Number.h, by value).
bool SameValue(const QVariant& a, const QVariant& b);

// Index of a field by name without regard to case; -1 when there is none.
int FieldIndex(const QVector<Field>& fields, const QString& name);

}  // namespace kelvane::data

/*
 * Turns values typed by users or set by code into the one form the database stores, and compares
 * values in that form. KindOfDeclaredType() gets a column's kind from its declared SQL type;
 * CoerceValue() switches on that kind and hands text to the strict number reading or to
 * ReadDateText(). SameValue() then compares stored values, across number types too. The functions
 * keep no state between calls, so their order does not matter.
 */
#include "core/data/Field.h"

#include <QDate>
#include <QRegularExpression>

#include "core/format/Format.h"
#include "core/format/Number.h"

namespace kelvane::data {

// The first matching test wins, so the order of the tests is part of the rule. "DATETIME" is a
// date by its first letters; a type that fits no test, such as "TIME", becomes Other.
FieldKind KindOfDeclaredType(const QString& declaredType) {
  const QString t = declaredType.trimmed().toUpper();
  if (t.isEmpty()) return FieldKind::Other;
  if (t.startsWith(QLatin1String("BOOL")) || t == QLatin1String("BIT") || t.startsWith(QLatin1String("YESNO")) ||
      t.startsWith(QLatin1String("YES/NO")) || t == QLatin1String("LOGICAL"))
    return FieldKind::Boolean;
  if (t.startsWith(QLatin1String("DATE")) || t.startsWith(QLatin1String("TIMESTAMP"))) return FieldKind::Date;
  // INT counts anywhere in the name and is tested before CHAR and TEXT, as in SQLite, so "BIGINT"
  // is an integer. LONG must be the whole name, which lets "LONGTEXT" go on to the text test.
  if (t.contains(QLatin1String("INT")) || t == QLatin1String("COUNTER") || t == QLatin1String("BYTE") ||
      t == QLatin1String("LONG") || t == QLatin1String("AUTOINCREMENT"))
    return FieldKind::Integer;
  if (t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("CLOB")) || t.contains(QLatin1String("TEXT")) ||
      t.startsWith(QLatin1String("MEMO")) || t.startsWith(QLatin1String("STRING")))
    return FieldKind::Text;
  if (t.contains(QLatin1String("BLOB")) || t.startsWith(QLatin1String("BINARY")) || t.startsWith(QLatin1String("OLE")))
    return FieldKind::Binary;
  if (t.contains(QLatin1String("REAL")) || t.contains(QLatin1String("FLOA")) || t.contains(QLatin1String("DOUB")) ||
      t.startsWith(QLatin1String("NUMERIC")) || t.startsWith(QLatin1String("DECIMAL")) ||
      t.startsWith(QLatin1String("CURRENCY")) || t.startsWith(QLatin1String("SINGLE")) ||
      t.startsWith(QLatin1String("MONEY")))
    return FieldKind::Real;
  return FieldKind::Other;
}

namespace {

// A typed or pasted number is read as every box's check reads it: the whole text, "6,5" as
// 6.5 and "1,250" as 1250; never its leading digits.
bool readNumber(const QString& text, double* out) {
  // *out is written only when the text is a number; otherwise the caller's value stays.
  const std::optional<double> d = StrictNumber(text);
  if (d) *out = *d;
  return d.has_value();
}

}  // namespace

QDate ReadDateText(const QString& text) {
  static const char* const forms[] = {"yyyy-MM-dd",          "yyyy/MM/dd",  "yyyy-MM-ddTHH:mm:ss",
                                      "yyyy-MM-dd HH:mm:ss", "dd-MMM-yyyy", "d-MMM-yyyy",
                                      "dd-MMM-yy",           "MMM d yyyy",  "MMM dd yyyy"};
  const QString t = text.trimmed();
  // The stored form first: every day of a long job is read through here.
  if (const std::optional<QDate> plain = PlainStoredDate(t)) return *plain;
  for (const char* f : forms) {
    // Qt reads a yy year as 19yy: "17-May-03" arrives as 1903 and is moved to 2003 below, while
    // "17-May-62" stays 1962. Counting the y letters of the form leaves a year typed as 1903 in
    // full alone.
    QDate d = QDate::fromString(t, QLatin1String(f));
    if (!d.isValid()) continue;
    // Two-digit years are read in the century the system has always meant (1950..2049).
    if (QString::fromLatin1(f).count(QLatin1Char('y')) == 2 && d.year() < 1950) d = d.addYears(100);
    return d;
  }
  return QDate();
}

// On failure *stored keeps its old content. `error` may be null, `stored` may not.
bool CoerceValue(const Field& field, const QVariant& value, QVariant* stored, QString* error, const QString& shownAs) {
  const QString name = shownAs.isEmpty() ? field.name : shownAs;
  auto fail = [&](const QString& why) {
    if (error) *error = why;
    return false;
  };
  if (!value.isValid() || value.isNull()) {
    *stored = QVariant();
    return true;
  }
  const bool isString = value.typeId() == QMetaType::QString;
  const QString text = isString ? value.toString() : QString();
  // Blank text means NULL for numbers, yes/no, dates and binary. Text and Other fields are left
  // out of this, so a few spaces are kept there as typed.
  if (isString && text.trimmed().isEmpty() && field.kind != FieldKind::Text && field.kind != FieldKind::Other) {
    *stored = QVariant();
    return true;
  }
  switch (field.kind) {
    case FieldKind::Text:
    case FieldKind::Other: {
      if (field.kind == FieldKind::Other && !isString) {
        *stored = value;
        return true;
      }
      const QString s = value.toString();
      if (field.kind == FieldKind::Text && s.isEmpty()) {
        *stored = QVariant();  // as the system stores an emptied text field
        return true;
      }
      // TEXT(50) takes 50 characters and refuses 51; the text is not cut to fit. A size of 0 sets
      // no limit.
      if (field.size > 0 && s.size() > field.size)
        return fail(QStringLiteral("The text for %1 is %2 characters long; the field holds at most %3.")
                        .arg(name)
                        .arg(s.size())
                        .arg(field.size));
      *stored = s;
      return true;
    }
    case FieldKind::Integer:
    case FieldKind::Real: {
      double d = 0;
      if (value.typeId() == QMetaType::Bool) {
        d = value.toBool() ? -1 : 0;
      } else if (isString) {
        if (!readNumber(text, &d)) return fail(NotANumberMessage(text, name));
      } else {
        bool ok = false;
        d = value.toDouble(&ok);
        if (!ok) return fail(QStringLiteral("The value is not a number; %1 holds numbers only.").arg(name));
      }
      if (field.kind == FieldKind::Integer) {
        // 6.0 comes back unchanged from qint64 and is stored as 6; 6.5 comes back as 6, differs,
        // and is refused rather than rounded.
        if (d != static_cast<double>(static_cast<qint64>(d)))
          return fail(QStringLiteral("%1 holds whole numbers only.").arg(name));
        *stored = static_cast<qint64>(d);
      } else {
        *stored = d;
      }
      return true;
    }
    case FieldKind::Boolean: {
      if (isString) {
        const QString t = text.trimmed().toLower();
        if (t == QLatin1String("true") || t == QLatin1String("yes") || t == QLatin1String("on")) {
          *stored = -1;
          return true;
        }
        if (t == QLatin1String("false") || t == QLatin1String("no") || t == QLatin1String("off")) {
          *stored = 0;
          return true;
        }
        // Text that is none of the words must be a number: "2" gives -1, "0" gives 0, "maybe" is
        // refused.
        double d = 0;
        if (!readNumber(text, &d))
          return fail(QStringLiteral("\"%1\" is not a yes/no value for %2.").arg(text.left(40), name));
        *stored = d != 0 ? -1 : 0;
        return true;
      }
      *stored = value.toBool() || value.toDouble() != 0 ? -1 : 0;
      return true;
    }
    case FieldKind::Date: {
      QDate d;
      // A time of day is dropped here. The stored result is text such as "2003-05-17", whose
      // alphabetical order is also date order.
      if (value.typeId() == QMetaType::QDate) d = value.toDate();
      else if (value.typeId() == QMetaType::QDateTime) d = value.toDateTime().date();
      else d = ReadDateText(value.toString());
      if (!d.isValid())
        return fail(QStringLiteral("\"%1\" is not a date for %2.").arg(value.toString().left(40), name));
      *stored = d.toString(Qt::ISODate);
      return true;
    }
    case FieldKind::Binary: *stored = value; return true;
  }
  *stored = value;
  return true;
}

bool SameValue(const QVariant& a, const QVariant& b) {
  const bool an = !a.isValid() || a.isNull();
  const bool bn = !b.isValid() || b.isNull();
  // Two NULLs match and a NULL never matches a value; an empty text counts as a value.
  if (an || bn) return an == bn;
  if (IsNumber(a) && IsNumber(b)) return a.toDouble() == b.toDouble();
  if (a.typeId() == b.typeId()) return a == b;
  // Values of different types meet as text, so the number 5 equals the text "5".
  return a.toString() == b.toString();
}

// When a join returns two fields of one name, the first one is found.
int FieldIndex(const QVector<Field>& fields, const QString& name) {
  for (int i = 0; i < fields.size(); ++i)
    if (fields[i].name.compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

}  // namespace kelvane::data

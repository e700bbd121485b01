#include "core/db/UniqueRefusal.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>

namespace kelvane::db {
namespace {

// The columns of a spoken list ("Job ID", "Job ID and Date", "Job ID, Date and START TIME"),
// each one of `known`: a name may itself hold ", " or " and ", so the list is read by the
// names it can be made of. `afterComma`: a comma came before, so at least two names follow,
// the last after " and ".
std::optional<QStringList> ReadList(const QString& text, const QStringList& known, bool afterComma) {
  for (const QString& name : known) {
    if (!afterComma && text.compare(name, Qt::CaseInsensitive) == 0) return QStringList{name};
    if (!text.startsWith(name, Qt::CaseInsensitive)) continue;
    const QString rest = text.mid(name.size());
    if (rest.startsWith(QLatin1String(" and "))) {
      const QString last = rest.mid(5);
      for (const QString& other : known)
        if (last.compare(other, Qt::CaseInsensitive) == 0) return QStringList{name, other};
    }
    if (rest.startsWith(QLatin1String(", ")))
      if (const auto tail = ReadList(rest.mid(2), known, true)) return QStringList{name} + *tail;
  }
  return std::nullopt;
}

QString Spoken(const QVariant& v) {
  switch (v.typeId()) {
    case QMetaType::QDate: return v.toDate().toString(Qt::ISODate);
    case QMetaType::QDateTime: return v.toDateTime().toString(Qt::ISODate);
    default: return v.toString();
  }
}

}  // namespace

std::optional<RefusedKey> FindRefusedKey(const DbError& error, const QStringList& known) {
  static const QRegularExpression words(QStringLiteral("^Another row of (.+?) has this (.+) already\\.$"));
  const auto m = words.match(error.message());
  if (!m.hasMatch()) return std::nullopt;
  const auto columns = ReadList(m.captured(2), known, false);
  if (!columns) return std::nullopt;
  return RefusedKey{m.captured(1), *columns};
}

QString RefusalWithValues(const DbError& error, const QStringList& known,
                          const std::function<QVariant(const QString& column)>& valueOf) {
  const auto key = FindRefusedKey(error, known);
  if (!key || !valueOf) return error.message();
  QStringList values;
  for (const QString& column : key->columns) {
    const QVariant v = valueOf(column);
    if (!v.isValid() || v.isNull()) return error.message();
    values << Spoken(v);
  }
  QString words = error.message();
  words.chop(QStringLiteral(" already.").size());
  return words + QStringLiteral(" (%1) already.").arg(values.join(QStringLiteral(", ")));
}

}  // namespace kelvane::db

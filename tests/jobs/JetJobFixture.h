#pragma once
// Jet files as the Windows-era installations wrote them: tables with the registry's columns
// (the Jet types carry the same numbers as the registry's field types), rows given by column
// name, and a checksum to show that reading a file left it as it was.

#include <QCryptographicHash>
#include <QFile>
#include <QMap>
#include <QVariant>

#include "core/schema/Schema.h"
#include "tests/support/JetWriter.h"

namespace kelvane::test {

using JetRowValues = QMap<QString, QVariant>;  // column name (registry spelling) to value

// A table of the registry as a Jet table (all its columns, or the first `columns` of them)
// with the given rows.
inline JetWriterTable JetTableOf(const QString& name, const QList<JetRowValues>& rows, int columns = -1) {
  const schema::Table& t = schema::GetTable(name);
  JetWriterTable table{t.name, {}, {}};
  const int n = columns < 0 ? int(t.columns.size()) : columns;
  for (int i = 0; i < n; ++i) {
    const schema::Column& c = t.columns[i];
    table.columns << JetWriterColumn{c.name, JetColumnType(int(c.type)),
                                     c.size > 0 ? c.size : schema::kDefaultTextSize};
  }
  for (const JetRowValues& values : rows) {
    QVariantList row;
    for (const JetWriterColumn& c : table.columns) {
      QVariant v;
      for (auto it = values.begin(); it != values.end(); ++it)
        if (it.key().compare(c.name, Qt::CaseInsensitive) == 0) v = it.value();
      row << v;
    }
    table.rows << row;
  }
  return table;
}

inline QByteArray Checksum(const QString& path) {
  QFile f(path);
  f.open(QIODevice::ReadOnly);
  return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

}  // namespace kelvane::test

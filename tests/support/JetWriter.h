#pragma once
// Writes small Jet 3 and Jet 4 database files for the tests, from the format's public
// description: the header page, one catalogue (MSysObjects), and per table a definition,
// its usage map and its data pages. Enough for the tests' fixtures: no indexes, no
// relationships; text, memo (in the row, or on a long-value page of its own when long), yes/no, byte, integer, long, single, double,
// currency and date columns.
//
//   JetWriterTable t{"tblJOB", {{"Job ID", JetColumnType::Text, 25}, {"Depth", JetColumnType::Double}}};
//   t.rows << QVariantList{"J-1", 1200.5};
//   WriteJetFile(path, JetVersion::Jet4, {t});

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

#include "core/jet/JetDatabase.h"

namespace kelvane::test {

enum class JetVersion { Jet3, Jet4 };

// The writer takes Boolean, Byte, Integer, Long, Currency, Single, Double, DateTime, Text and Memo.
using JetColumnType = jet::JetType;

struct JetWriterColumn {
  QString name;
  JetColumnType type = JetColumnType::Text;
  int size = 50;  // characters, Text only
};

struct JetWriterTable {
  QString name;
  QList<JetWriterColumn> columns;
  // One list per row, a value per column; a null QVariant is a null field. Yes/no takes any
  // non-zero number as Yes; dates take QDate, QDateTime or the stored double itself.
  QList<QVariantList> rows;
  // The rows the table's definition counts: -1 for the rows written, else another number, as a
  // damaged file may count them.
  int countedRows = -1;
};

struct JetFileOptions {
  quint32 encryptionKey = 0;  // non-zero: marked as encrypted
  QByteArray password;        // non-empty: protected by this password
};

// Writes the file (replacing one at `path`); throws std::runtime_error when a row does not fit
// on a page or a value does not suit its column.
void WriteJetFile(const QString& path, JetVersion version, const QList<JetWriterTable>& tables,
                  const JetFileOptions& options = {});

}  // namespace kelvane::test

#pragma once
// The record source of a report: which database and which rows, and the rows themselves
// once opened. Field names are matched without regard to case, also in their qualified
// form (`TBLJOB.Location`), and every read is null-safe.

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVector>
#include <memory>
#include <stdexcept>

namespace kelvane::reports {

class SpillFile;

class ReportError : public std::runtime_error {
 public:
  explicit ReportError(const QString& what) : std::runtime_error(what.toStdString()) {}
  QString message() const { return QString::fromStdString(what()); }
};

// The report's data control (`RPTDATACONTROL`): set by the creator or at report start.
struct DataControl {
  QString connect = QStringLiteral("Access");
  QString databaseName;     // the database file
  QString recordSource;     // SQL text, a table name, or empty for none
  QVariantList parameters;  // bound in order to the `?` of the SQL text
};

// Rows held in memory with their column names and the tables they came from.
class RowSet {
 public:
  struct Column {
    QString name;
    QString table;
  };

  // Runs the data control's source. An empty record source gives an empty set without
  // columns; a source that fails throws ReportError naming the database and the reason.
  static RowSet Open(const DataControl& control);

  int columnCount() const { return columns_.size(); }
  const QVector<Column>& columns() const { return columns_; }
  int rowCount() const { return rows_.size(); }

  // Index of a column by its name, "table.name" or "[table].[name]"; -1 when unknown.
  int indexOf(const QString& field) const;

  // The value, or an invalid QVariant for a null, a missing row or an unknown field.
  QVariant value(int row, const QString& field) const;
  QVariant value(int row, int column) const;

  // Sets a value, adding the column when new (values set in code, unbound reports).
  void setValue(int row, const QString& field, const QVariant& value);
  // Adds an empty row and returns its index.
  int addRow();
  void removeLastRow();

  // The bytes the rows take, encoded.
  qsizetype encodedSize() const { return base_ + data_.size(); }
  // The bytes of them held in memory (the rest lie in a temporary file).
  qsizetype heldSize() const { return data_.size() + loaded_.size(); }

 private:
  // Reads through a kept statement; false when the parameters must go through the driver.
  bool read(const QSqlDatabase& db, const QString& sql, const QVariantList& parameters);
  int resolve(const QString& field) const;

  // A row's values, encoded whole; the row `row` decoded, kept in one of kDecodedRows places
  // (the place's index: a row that repeats values of the row before is decoded after it).
  void append(const QVariantList& row);
  const QVariantList& decoded(int row) const;
  int decodedSlot(int row) const;

  // The encoded bytes from `offset` to the end of the stretch that holds it (in memory or
  // read back from the spill file); valid until the next call. Throws ReportError when a
  // stretch cannot be read back.
  QByteArrayView bytesFrom(qsizetype offset) const;
  // At a row's end: the rows held in memory go to the spill file once they are many.
  // True when they went (the next row is then written whole).
  bool spillIfLarge();

  QVector<Column> columns_;
  // The rows, each encoded compactly one after another (a report of a long job reads tens of
  // thousands of rows of a hundred columns, mostly empty): where each begins, counted over all
  // of them. `data_` holds those from `base_` on; the ones before lie in the spill file in
  // stretches of whole rows (the ten-year job's slide report alone is some 120,000 rows), the
  // first row of each written whole, so that no row needs a stretch before its own.
  QByteArray data_;
  qsizetype base_ = 0;
  QVector<qsizetype> rows_;
  std::shared_ptr<SpillFile> spill_;  // shared by copies of the set: what it holds never changes
  struct Stretch {
    qsizetype start = 0;  // where its bytes begin among the rows'
    qint64 at = 0;        // and in the file
    qsizetype size = 0;
  };
  QVector<Stretch> stretches_;
  mutable QByteArray loaded_;  // the stretch read back last
  mutable int loadedStretch_ = -1;
  QVector<QVariant> others_;  // values of kinds the encoding does not know (a date), by index
  // The rows decoded last: a report reads a row's fields together, and looks a row back or
  // ahead at a group's break.
  struct Decoded {
    int row = -1;
    QVariantList values;
  };
  static constexpr int kDecodedRows = 4;
  mutable Decoded decoded_[kDecodedRows];
  mutable int newest_ = 0;
  void forgetDecoded() const;
  // Field texts already resolved: a report asks for the same few names for every row it prints.
  mutable QHash<QString, int> resolved_;
};

}  // namespace kelvane::reports

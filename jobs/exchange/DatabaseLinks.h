#pragma once
// Two small ways of reaching a second database file during one command: attached to the job
// database's own connection (one statement reads the one and writes the other), or opened
// read-only on a connection of its own (reading never changes the file).

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

#include "core/db/FileAccess.h"

namespace kelvane::exchange {

// The schema name under which the second file is attached.
inline const QString kAttachedAlias = QStringLiteral("xfer");

class AttachedDatabase {
 public:
  // Throws db::DbError when the file cannot be attached.
  AttachedDatabase(QSqlDatabase db, const QString& path);
  ~AttachedDatabase();
  AttachedDatabase(const AttachedDatabase&) = delete;
  AttachedDatabase& operator=(const AttachedDatabase&) = delete;
  // Ends the attachment (no transaction may be open on the connection).
  void detach();

 private:
  QSqlDatabase db_;
  std::optional<db::FileHold> hold_;
  bool attached_ = false;
};

// While one lives, what HasTable, ColumnsOf and SharedTableOf find of the job database and of
// the file attached to its connection is kept and answered again: for work that changes
// neither schema on that connection (a load compares and copies rows; its work tables are
// temporary ones). Ends with the attachment.
class KeptSchemas {
 public:
  explicit KeptSchemas(const QSqlDatabase& db);
  ~KeptSchemas();
  KeptSchemas(const KeptSchemas&) = delete;
  KeptSchemas& operator=(const KeptSchemas&) = delete;
};

class ReadOnlyConnection {
 public:
  // Throws db::DbError when the file is not one of ours or cannot be opened.
  explicit ReadOnlyConnection(const QString& path);
  ~ReadOnlyConnection();
  ReadOnlyConnection(const ReadOnlyConnection&) = delete;
  ReadOnlyConnection& operator=(const ReadOnlyConnection&) = delete;
  const QSqlDatabase& db() const { return db_; }

 private:
  QString name_;
  std::optional<db::FileHold> hold_;
  QSqlDatabase db_;
};

// Whether a table exists in the main or an attached schema (names without regard to case).
bool HasTable(const QSqlDatabase& db, const QString& schemaName, const QString& table);
// The rows of a table of the main or an attached schema, only those of the job `jobId` when
// one is given; 0 when there is no such table.
qint64 RowCount(const QSqlDatabase& db, const QString& schemaName, const QString& table,
                const QString* jobId = nullptr);
// The column names of a table of the main or an attached schema.
QStringList ColumnsOf(const QSqlDatabase& db, const QString& schemaName, const QString& table);
// Whether that table has the column (names without regard to case); false when there is no such
// table. Looked up in the engine's own record of the schema, without reading every column of the
// table: a job file's check asks it of fifteen tables of some 200 columns.
bool HasColumn(const QSqlDatabase& db, const QString& schemaName, const QString& table, const QString& column);
// The columns of main's table that the attached table has too, in main's order; throws
// db::DbError when there are none (the attached file lacks the table).
QStringList SharedColumns(const QSqlDatabase& db, const QString& table);

// A table as a copy between main and the attached file sees it: whether each has it, the
// shared columns (as SharedColumns, empty when there are none) and the lists a copy names them
// by. Worked out once for each pair of table definitions and kept: the files of a batch share
// their definitions, and reading some 200 columns of each table of each file cost more than
// copying its rows.
struct SharedTable {
  bool inMain = false;
  bool inAttached = false;
  QStringList columns;
  QStringList columnTypes;                   // main's declared type of each of columns
  QString quoted;                            // QuotedList(columns)
  QString copied;                            // CopiedList(table, columns)
  QString copiedFromS;                       // CopiedList(table, columns, "s.")
  QStringList attachedOnly;                  // the attached table's columns that main's lacks, in its order
  QStringList mainColumns, attachedColumns;  // each table's columns (ColumnsOf)
  // The attached table has main's columns in main's order, each copied as it is stored (no
  // field this version keeps as text is a number column there): a copy may select them by "*",
  // which the engine prepares at a fraction of the cost of some 200 names.
  bool asStored = false;
};
SharedTable SharedTableOf(const QSqlDatabase& db, const QString& table);
// "[a], [b]" with an optional prefix before each name.
QString QuotedList(const QStringList& names, const QString& prefix = QString());
// The select list that copies the columns of `table` from another file: a field that older
// files made as a number and this version keeps as text is written as the upgrade writes it.
QString CopiedList(const QString& table, const QStringList& names, const QString& prefix = QString());

}  // namespace kelvane::exchange

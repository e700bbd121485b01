#pragma once
// The lookup manager `LookupManagerWindow`, "LookUp Manager": the office edits the master copies
// of the lookup tables in the lookup database QZXLOOKUPS.mdb beside the program, and copies
// one of them, or every editable one, into the job database (replacing its rows there).
//
// LookupManager holds the rules over the two databases; LookupManagerWindow shows them.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

namespace kelvane::assets {

// The lookup database's path: the program folder's QZXLookups.mdb (found in any letter case).
QString LookupsDatabasePath();

// One row of TABLEEDITOR.
struct TableEditorRow {
  QString table;
  bool canEdit = false;  // a null CANEDIT counts as false
  QString comments;
  QVector<int> widthsTwips;  // Columnwidth0, 1, ...: 0 for the grid's own width
};

class LookupManager {
 public:
  // Opens both databases. Either may fail on its own (the reason in *error); the manager
  // then works with what it has (no lookup database: no tables).
  void open(const QString& lookupsPath, const QString& jobDatabasePath, QString* error = nullptr);
  bool hasLookups() const { return lookups_.isValid() && lookups_.isOpen(); }
  bool hasJobDatabase() const { return job_.isValid() && job_.isOpen(); }
  QSqlDatabase lookups() const { return lookups_; }
  QSqlDatabase jobDatabase() const { return job_; }

  // The tables of the lookup database whose names begin with "TBK" (any case), in the order
  // the database lists them.
  QStringList lookupTables() const;

  // The TABLEEDITOR row of a table; none when the table has no row (or no TABLEEDITOR).
  std::optional<TableEditorRow> editorRow(const QString& table) const;
  // Remembers a column's width for the next time the table is shown. False when the table
  // has no TABLEEDITOR row or no Columnwidth field for that column.
  bool saveColumnWidth(const QString& table, int column, int widthTwips, QString* error = nullptr);

  // Replaces every row of `table` in the job database by the rows of the same table in the
  // lookup database, in one transaction: when anything fails (the table missing from either
  // database, a column of the master table missing from the job table, a row refused) the
  // job database is left as it was, and false is returned with the reason.
  bool CopyLookupTable(const QString& table, QString* error = nullptr);
  // Copies every table that TABLEEDITOR marks editable. The tables that could not be copied
  // are listed in *failures (one line each, with the reason); the others are copied.
  int TransferAll(QStringList* failures = nullptr);

 private:
  QSqlDatabase lookups_;
  QSqlDatabase job_;
};

}  // namespace kelvane::assets

#pragma once
// Read access to the Jet databases (Jet 3 and Jet 4 .mdb files) that the Windows-era
// installations wrote: job databases, job transfer files and backups. Reads in-process
// through libmdb (mdbtools); the file is opened read-only and never changed.
//
// Values come as the job database stores them: yes/no as -1/0, whole numbers as qint64,
// Single, Double, Currency and decimal as double, dates as QDateTime (time 00:00 for a plain
// date), text and memo as QString, binary and OLE as QByteArray; a null field is a null
// QVariant. A value the file holds but that cannot be read (a damaged date, a memo whose long
// value pages are missing) is reported as unreadable, never silently replaced.
//
//   JetDatabase jet(path);                       // throws JetError with words for the user
//   for (const JetTable& t : jet.tables()) ...   // user tables with their columns
//   jet.readRows("tblJOB", [](const JetRow& row) { ...; return true; });

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <stdexcept>

namespace kelvane::jet {

// A failure to open or read a Jet file, said in words a user can act on.
class JetError : public std::runtime_error {
 public:
  explicit JetError(const QString& what) : std::runtime_error(what.toStdString()) {}
  QString message() const { return QString::fromStdString(what()); }
};

// Column types as the Jet format numbers them (the schema registry uses the same numbers).
enum class JetType : int {
  Boolean = 0x01,
  Byte = 0x02,
  Integer = 0x03,
  Long = 0x04,
  Currency = 0x05,
  Single = 0x06,
  Double = 0x07,
  DateTime = 0x08,
  Binary = 0x09,
  Text = 0x0a,
  Ole = 0x0b,
  Memo = 0x0c,
  Guid = 0x0f,
  Numeric = 0x10,
};

struct JetColumn {
  QString name;
  int type = 0;  // a JetType value (other numbers for types of later versions)
  int size = 0;  // bytes as stored (Text: Jet 4 stores two bytes per character)
};

struct JetTable {
  QString name;
  QList<JetColumn> columns;                  // in table order
  qint64 rowCount = 0;                       // as the table definition counts them
  int entry = -1;                            // its position in the file's catalogue
  int indexOf(const QString& column) const;  // without regard to case; -1 when absent
};

// Whether the file starts like a Jet database (its first page says so). Reads the header only.
bool IsJetFile(const QString& path);

// Why the file cannot be read as a Jet database ("... is encrypted", "... is protected by a
// password", "... is damaged: it ends before ..."); empty when it can. Reads the header only.
QString CheckJetFile(const QString& path);

struct JetRow {
  QVariantList values;    // one per column of the table, in table order
  QList<int> unreadable;  // positions of the values that could not be read (left null)
};

class JetDatabase {
 public:
  // Opens the file read-only; throws JetError when it is missing, not a Jet file, encrypted,
  // protected by a password or damaged.
  explicit JetDatabase(const QString& path);
  ~JetDatabase();
  JetDatabase(const JetDatabase&) = delete;
  JetDatabase& operator=(const JetDatabase&) = delete;

  QString path() const { return path_; }
  int version() const;  // 3 or 4 (4 also for the later Access formats)

  // The user tables (system tables left out), in the order of the catalogue.
  const QList<JetTable>& tables() const { return tables_; }
  // The table of that name: spelled exactly so, else the only one of that name in another
  // letter case; nullptr when there is none (or several that differ from it only in case).
  const JetTable* findTable(const QString& name) const;
  // Groups of table names that differ only in letter case ("tblJOB, TBLJOB"): a file of ours
  // (SQLite) cannot hold such tables side by side. Empty when there are none.
  QStringList namesDifferingOnlyInCase() const;

  // Calls `row` for each row of the table (one of tables(), read by its catalogue entry), in
  // stored order, until it returns false. Throws JetError when the table ends before all the
  // rows its definition counts were read (a damaged or truncated file), or holds more (before
  // the first row beyond the count is passed on). Returns the rows read.
  qint64 readRows(const JetTable& table, const std::function<bool(const JetRow&)>& row) const;
  // The same for the table findTable finds; throws JetError when there is none.
  qint64 readRows(const QString& table, const std::function<bool(const JetRow&)>& row) const;

 private:
  struct Handle;
  QString path_;
  std::unique_ptr<Handle> handle_;
  QList<JetTable> tables_;
};

// The first page of a Jet file is scrambled from offset 0x18 on with a fixed RC4 key (126
// bytes in Jet 3, 128 in Jet 4); applying this once more unscrambles it.
void ToggleHeaderMask(unsigned char* firstPage, int version);

// A date as the Jet format stores it (days since 30 December 1899; before that day the
// fraction still counts forward from midnight) and back.
QDateTime JetDateToDateTime(double days, bool* ok = nullptr);
double DateTimeToJetDate(const QDateTime& dateTime);

}  // namespace kelvane::jet

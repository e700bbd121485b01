#pragma once
// The connection to the planning package's database (Compass), reached over ODBC by data
// source name, and the client-side record sets every query of the converter returns.

#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <stdexcept>
#include <vector>

namespace kelvane::planconv {

// The data source used when the settings name none.
inline const QString kDefaultConnection = QStringLiteral("CFW 2000.0 Single User");

// A failure of a query, an import or an export, with the text the user is shown.
class PlanError : public std::runtime_error {
 public:
  explicit PlanError(const QString& description) : std::runtime_error(description.toStdString()) {}
  QString description() const { return QString::fromStdString(what()); }
};

// The names of the ODBC data sources the ODBC configuration defines (the user's, then the
// system's), in its order; a name defined in both is listed twice.
QStringList OdbcDataSourceNames();

// A text about a connection as it may be shown or logged: the value of a PWD= or
// PASSWORD= entry is replaced by asterisks.
QString MaskConnectionText(const QString& text);

// The rows of one query, held on the client: a current row that moves first, last, next
// and previous, past-the-end and before-the-start states, and values by column name
// (found without regard to case, as the planning database's names are spelt variously).
class PlanRecords {
 public:
  PlanRecords() = default;
  PlanRecords(QSqlRecord columns, std::vector<QSqlRecord> rows);

  bool isOpen() const { return open_; }
  int count() const { return static_cast<int>(rows_.size()); }
  // At both the beginning and the end: an empty result.
  bool empty() const { return rows_.empty(); }
  bool bof() const { return pos_ < 0 || rows_.empty(); }
  bool eof() const { return pos_ >= count() || rows_.empty(); }
  int position() const { return pos_; }
  void moveFirst() { pos_ = 0; }
  void moveLast() { pos_ = count() - 1; }
  void moveNext() {
    if (pos_ < count()) ++pos_;
  }
  void movePrevious() {
    if (pos_ >= 0) --pos_;
  }
  void setPosition(int row) { pos_ = row; }

  // The current row's value; a failure (no current row, no such column) with the message
  // the user sees.
  QVariant value(const QString& column) const;
  QVariant value(int column) const;
  // Null-safe forms: a Null value gives the empty text or 0.
  QString text(const QString& column) const;
  double number(const QString& column) const;
  qint32 id(const QString& column) const;
  qint32 id(int column) const;

 private:
  const QSqlRecord& current() const;

  bool open_ = false;
  QSqlRecord columns_;
  std::vector<QSqlRecord> rows_;
  int pos_ = 0;
};

// The connection class through which every query of the converter runs.
class cDB {
 public:
  cDB();
  ~cDB();
  cDB(const cDB&) = delete;
  cDB& operator=(const cDB&) = delete;

  // Connects to the data source named in Torvish.ini (section DATABASE, key
  // COMPASSCONNECTION; "CFW 2000.0 Single User", written back, when empty). The name must
  // be one of `known` (the window's data-source list). On failure `failure` holds a
  // description with any password masked. The caller shows the message.
  bool InitDB(const QStringList& known, QString* failure = nullptr);
  bool connected() const;
  QString dataSourceName() const { return dsn_; }
  QSqlDatabase Connection() const;

  // Runs a query, every value a bound parameter; the rows come back on the client. A
  // failure to run it raises PlanError.
  PlanRecords CreateRS(const QString& sql, const QVariantList& params = {}) const;

  // Number of records, leaving the current record where it was.
  static int RecordCount(const PlanRecords& rs) { return rs.count(); }
  enum Direction { First = 1, Last = 2, Next = 3, Previous = 4 };
  // Moves; "next" after the last record stays on the last and gives false, "previous"
  // before the first stays on the first and gives false.
  static bool MoveDB(Direction direction, PlanRecords& rs);

 private:
  QString connectionName_;
  QString dsn_;
};

// The setting that names the data source.
QString ReadCompassConnection();

}  // namespace kelvane::planconv

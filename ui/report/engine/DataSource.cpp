#include "ui/report/engine/DataSource.h"

#include <QRegularExpression>
#include <QSqlField>
#include <QSqlRecord>

#include "core/db/Database.h"
#include "core/db/Statement.h"

namespace kelvane::reports {

namespace {

// A record source that is just a name (letters, digits, blanks, '_', '#'), not a statement.
bool IsTableName(const QString& source) {
  static const QRegularExpression statement(QStringLiteral("^\\s*(select|with|values|pragma)\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
  if (statement.match(source).hasMatch()) return false;
  static const QRegularExpression name(QStringLiteral("^\\s*\\[?[A-Za-z_][A-Za-z0-9_ #$\\-]*\\]?\\s*$"));
  return name.match(source).hasMatch();
}

QString Unbracket(QString part) {
  part = part.trimmed();
  if ((part.startsWith(QLatin1Char('[')) && part.endsWith(QLatin1Char(']'))) ||
      (part.startsWith(QLatin1Char('`')) && part.endsWith(QLatin1Char('`'))))
    part = part.mid(1, part.size() - 2);
  return part;
}

}  // namespace

// Reports run the same record sources again and again: a plain source is read through a
// statement kept prepared on the connection, straight from SQLite.
bool RowSet::read(const QSqlDatabase& db, const QString& sql, const QVariantList& parameters) {
  db::CachedStatement statement(db, sql);
  if (!db::BindAsDriver(*statement, parameters)) return false;
  bool more = statement->step();
  const int count = statement->columnCount();
  columns_.reserve(count);
  for (int i = 0; i < count; ++i) columns_.push_back({statement->columnName(i), statement->columnTable(i)});
  while (more) {
    QVariantList row;
    row.reserve(count);
    for (int i = 0; i < count; ++i) row.push_back(statement->value(i));
    rows_.push_back(std::move(row));
    more = statement->step();
  }
  return true;
}

RowSet RowSet::Open(const DataControl& control) {
  RowSet set;
  const QString source = control.recordSource.trimmed();
  if (source.isEmpty()) return set;
  try {
    QSqlDatabase db = db::Open(control.databaseName);
    QString sql = source;
    if (IsTableName(source)) sql = QStringLiteral("SELECT * FROM ") + db::QuoteIdentifier(Unbracket(source));
    if (set.read(db, sql, control.parameters)) return set;
    QSqlQuery query = db::Exec(db, sql, control.parameters);
    const QSqlRecord record = query.record();
    for (int i = 0; i < record.count(); ++i) set.columns_.push_back({record.fieldName(i), record.field(i).tableName()});
    while (query.next()) {
      QVariantList row;
      row.reserve(record.count());
      for (int i = 0; i < record.count(); ++i) row.push_back(query.value(i));
      set.rows_.push_back(std::move(row));
    }
  } catch (const db::DbError& e) {
    throw ReportError(QStringLiteral("The report's data could not be read: %1").arg(e.message()));
  }
  return set;
}

int RowSet::indexOf(const QString& field) const {
  const auto known = resolved_.constFind(field);
  if (known != resolved_.cend()) return *known;
  const int column = resolve(field);
  resolved_.insert(field, column);
  return column;
}

int RowSet::resolve(const QString& field) const {
  const QString wanted = Unbracket(field);
  for (int i = 0; i < columns_.size(); ++i)
    if (columns_[i].name.compare(wanted, Qt::CaseInsensitive) == 0) return i;
  // Qualified: "table.column" (either part may be bracketed or back-quoted).
  static const QRegularExpression qualified(QStringLiteral("^\\s*(\\[[^\\]]*\\]|`[^`]*`|[^.\\[`]+)\\.(.+)$"));
  const auto match = qualified.match(field);
  if (match.hasMatch()) {
    const QString table = Unbracket(match.captured(1));
    const QString column = Unbracket(match.captured(2));
    int bare = -1;
    bool tableSeen = false;
    for (int i = 0; i < columns_.size(); ++i) {
      const bool sameTable = columns_[i].table.compare(table, Qt::CaseInsensitive) == 0;
      tableSeen = tableSeen || sameTable;
      if (columns_[i].name.compare(column, Qt::CaseInsensitive) != 0) continue;
      if (sameTable) return i;
      if (bare < 0) bare = i;
    }
    // A qualifier naming no table of the source (an alias, a view): the bare name decides.
    if (!tableSeen) return bare;
  }
  return -1;
}

QVariant RowSet::value(int row, int column) const {
  if (row < 0 || row >= rows_.size() || column < 0 || column >= rows_[row].size()) return QVariant();
  const QVariant& v = rows_[row][column];
  return v.isNull() ? QVariant() : v;
}

QVariant RowSet::value(int row, const QString& field) const { return value(row, indexOf(field)); }

void RowSet::setValue(int row, const QString& field, const QVariant& value) {
  if (row < 0 || row >= rows_.size()) return;
  int column = indexOf(field);
  if (column < 0) {
    columns_.push_back({field, QString()});
    column = columns_.size() - 1;
    resolved_.clear();  // names that were unknown may now resolve
  }
  QVariantList& r = rows_[row];
  while (r.size() <= column) r.push_back(QVariant());
  r[column] = value;
}

void RowSet::removeLastRow() {
  if (!rows_.isEmpty()) rows_.removeLast();
}

int RowSet::addRow() {
  rows_.push_back(QVariantList());
  return rows_.size() - 1;
}

}  // namespace kelvane::reports

#include "ui/report/engine/DataSource.h"

#include <QRegularExpression>
#include <QSqlField>
#include <QSqlRecord>
#include <cstring>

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

// A row's encoding: the number of values, then each value as a tag and its bytes; numbers
// as variable-length integers. Written and read within one run of this program.
enum class Tag : quint8 { Null, Integer, Real, Latin1, Utf16, Blob, Other };

void PutNumber(QByteArray& out, quint64 v) {
  while (v >= 0x80) {
    out.append(char(v | 0x80));
    v >>= 7;
  }
  out.append(char(v));
}

void PutInteger(QByteArray& out, qint64 v) { PutNumber(out, (quint64(v) << 1) ^ quint64(v >> 63)); }

void PutBytes(QByteArray& out, Tag tag, const char* bytes, qsizetype size) {
  out.append(char(tag));
  PutNumber(out, quint64(size));
  out.append(bytes, size);
}

// A text as its UTF-16 units (the count, then the units).
void PutText(QByteArray& out, const QString& text) {
  out.append(char(Tag::Utf16));
  PutNumber(out, quint64(text.size()));
  out.append(reinterpret_cast<const char*>(text.utf16()), text.size() * qsizetype(sizeof(char16_t)));
}

void PutReal(QByteArray& out, double v) {
  out.append(char(Tag::Real));
  out.append(reinterpret_cast<const char*>(&v), sizeof v);
}

bool IsAscii(QByteArrayView bytes) {
  for (const char c : bytes)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

class RowReader {
 public:
  explicit RowReader(const char* p) : p_(p) {}
  quint64 number() {
    quint64 v = 0;
    for (int shift = 0;; shift += 7) {
      const auto b = static_cast<unsigned char>(*p_++);
      v |= quint64(b & 0x7f) << shift;
      if (!(b & 0x80)) return v;
    }
  }
  QVariant value(const QVector<QVariant>& others) {
    switch (Tag(*p_++)) {
      case Tag::Null: return QVariant();
      case Tag::Integer: {
        const quint64 v = number();
        return QVariant(qlonglong(qint64(v >> 1) ^ -qint64(v & 1)));
      }
      case Tag::Real: {
        double v = 0;
        std::memcpy(&v, p_, sizeof v);
        p_ += sizeof v;
        return QVariant(v);
      }
      case Tag::Latin1: {
        const auto n = qsizetype(number());
        const char* text = p_;
        p_ += n;
        return QVariant(QString::fromLatin1(text, n));
      }
      case Tag::Utf16: {
        const auto n = qsizetype(number());
        QString text(n, Qt::Uninitialized);
        std::memcpy(text.data(), p_, size_t(n) * sizeof(char16_t));
        p_ += n * qsizetype(sizeof(char16_t));
        return QVariant(text);
      }
      case Tag::Blob: {
        const auto n = qsizetype(number());
        const char* bytes = p_;
        p_ += n;
        return QVariant(QByteArray(bytes, n));
      }
      case Tag::Other: return others.value(qsizetype(number()));
    }
    return QVariant();
  }

 private:
  const char* p_;
};

}  // namespace

void RowSet::append(const QVariantList& row) {
  rows_.push_back(data_.size());
  PutNumber(data_, quint64(row.size()));
  for (const QVariant& v : row) {
    if (v.isNull()) {
      data_.append(char(Tag::Null));
      continue;
    }
    switch (v.typeId()) {
      case QMetaType::LongLong:
        data_.append(char(Tag::Integer));
        PutInteger(data_, v.toLongLong());
        break;
      case QMetaType::Double: PutReal(data_, v.toDouble()); break;
      case QMetaType::QString: PutText(data_, v.toString()); break;
      case QMetaType::QByteArray: {
        const QByteArray bytes = v.toByteArray();
        PutBytes(data_, Tag::Blob, bytes.constData(), bytes.size());
        break;
      }
      default:
        data_.append(char(Tag::Other));
        PutNumber(data_, quint64(others_.size()));
        others_.push_back(v);
    }
  }
  forgetDecoded();
}

void RowSet::forgetDecoded() const {
  for (Decoded& d : decoded_) d.row = -1;
}

const QVariantList& RowSet::decoded(int row) const {
  for (const Decoded& d : decoded_)
    if (d.row == row) return d.values;
  newest_ = (newest_ + 1) % kDecodedRows;
  Decoded& d = decoded_[newest_];
  d.row = row;
  d.values.clear();
  RowReader reader(data_.constData() + rows_[row]);
  const auto count = qsizetype(reader.number());
  d.values.reserve(count);
  for (qsizetype i = 0; i < count; ++i) d.values.push_back(reader.value(others_));
  return d.values;
}

// Reports run the same record sources again and again: a plain source is read through a
// statement kept prepared on the connection, straight from SQLite.
bool RowSet::read(const QSqlDatabase& db, const QString& sql, const QVariantList& parameters) {
  db::CachedStatement statement(db, sql);
  if (!db::BindAsDriver(*statement, parameters)) return false;
  bool more = statement->step();
  const int count = statement->columnCount();
  columns_.reserve(count);
  for (int i = 0; i < count; ++i) columns_.push_back({statement->columnName(i), statement->columnTable(i)});
  using Kind = db::Statement::Kind;
  while (more) {
    rows_.push_back(data_.size());
    PutNumber(data_, quint64(count));
    for (int i = 0; i < count; ++i) {
      const db::Statement::Stored v = statement->stored(i);
      switch (v.kind) {
        case Kind::Null: data_.append(char(Tag::Null)); break;
        case Kind::Integer:
          data_.append(char(Tag::Integer));
          PutInteger(data_, v.integer);
          break;
        case Kind::Real: PutReal(data_, v.real); break;
        case Kind::Text:
          // Plain ASCII as it is stored; other text as the statement converts it.
          if (IsAscii(v.utf8)) {
            PutBytes(data_, Tag::Latin1, v.utf8.data(), v.utf8.size());
            break;
          }
          [[fallthrough]];
        case Kind::Blob: {
          const QVariant value = statement->value(i);
          if (value.typeId() == QMetaType::QString) {
            PutText(data_, value.toString());
          } else {
            const QByteArray bytes = value.toByteArray();
            PutBytes(data_, Tag::Blob, bytes.constData(), bytes.size());
          }
          break;
        }
      }
    }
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
    QVariantList row;
    while (query.next()) {
      row.clear();
      for (int i = 0; i < record.count(); ++i) row.push_back(query.value(i));
      set.append(row);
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
  if (row < 0 || row >= rows_.size() || column < 0) return QVariant();
  const QVariantList& values = decoded(row);
  if (column >= values.size()) return QVariant();
  const QVariant& v = values[column];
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
  // The row is written again at the end; its place moves there.
  QVariantList r = decoded(row);
  while (r.size() <= column) r.push_back(QVariant());
  r[column] = value;
  append(r);
  rows_[row] = rows_.takeLast();
}

void RowSet::removeLastRow() {
  if (rows_.isEmpty()) return;
  rows_.removeLast();
  forgetDecoded();
}

int RowSet::addRow() {
  append({});
  return rows_.size() - 1;
}

}  // namespace kelvane::reports

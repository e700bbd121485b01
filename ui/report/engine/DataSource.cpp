#include "ui/report/engine/DataSource.h"

#include <QRegularExpression>
#include <QSqlField>
#include <QSqlRecord>
#include <algorithm>

#include "core/db/Database.h"
#include "core/db/Statement.h"
#include "ui/report/engine/ByteCoding.h"
#include "ui/report/engine/SpillFile.h"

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

// A row's encoding: the number of values (doubled, plus one when the row repeats values of the
// row before it), then each value as a tag and its bytes, or `Same` and a count of values that
// are as in the row before. A report over a join repeats the job's and the day's columns on
// every row of the day.
enum class Tag : quint8 { Null, Integer, Real, Latin1, Utf16, Blob, Other, Same };

// Every so many rows one is written whole, so that a row read out of order is found from at
// most that many rows.
constexpr int kWholeRowEvery = 16;

// The rows a set holds in memory before they go to its spill file, and the size of each
// stretch written there.
constexpr qsizetype kSpillBytes = 1024 * 1024;

bool IsAscii(QByteArrayView bytes) {
  for (const char c : bytes)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

QVariant ReadValue(Tag tag, ByteReader& r, const QVector<QVariant>& others) {
  switch (tag) {
    case Tag::Null: return QVariant();
    case Tag::Integer: return QVariant(qlonglong(r.integer()));
    case Tag::Real: return QVariant(r.real());
    case Tag::Latin1: {
      const QByteArrayView text = r.bytes();
      return QVariant(QString::fromLatin1(text.data(), text.size()));
    }
    case Tag::Utf16: return QVariant(r.text());
    case Tag::Blob: return QVariant(r.bytes().toByteArray());
    case Tag::Other: return others.value(qsizetype(r.number()));
    case Tag::Same: break;
  }
  return QVariant();
}

}  // namespace

bool RowSet::spillIfLarge() {
  if (data_.size() < kSpillBytes) return false;
  // Removed with the last set that reads it (copies of a set share it: what it holds never
  // changes).
  if (!spill_) spill_ = std::make_shared<SpillFile>(QStringLiteral("rows"));
  // No file, or one that failed: these rows stay in memory, and so do the later ones.
  const qint64 at = spill_->append(data_);
  if (at < 0) return false;
  stretches_.push_back({base_, at, data_.size()});
  base_ += data_.size();
  data_.resize(0);  // its room is used again for the next stretch
  return true;
}

QByteArrayView RowSet::bytesFrom(qsizetype offset) const {
  if (offset >= base_) return QByteArrayView(data_).sliced(std::min(offset - base_, data_.size()));
  const auto after = std::upper_bound(stretches_.cbegin(), stretches_.cend(), offset,
                                      [](qsizetype o, const Stretch& s) { return o < s.start; });
  const int index = int(after - stretches_.cbegin()) - 1;
  const Stretch& s = stretches_[index];
  if (loadedStretch_ != index) {
    loadedStretch_ = -1;
    if (!spill_->read(s.at, loaded_) || loaded_.size() != s.size) {
      loaded_.clear();
      throw ReportError(QStringLiteral("The report's rows could not be read back from the temporary file %1: %2")
                            .arg(spill_->fileName(), spill_->errorString()));
    }
    loadedStretch_ = index;
  }
  return QByteArrayView(loaded_).sliced(std::min(offset - s.start, loaded_.size()));
}

void RowSet::append(const QVariantList& row) {
  rows_.push_back(base_ + data_.size());
  ByteWriter w(data_);
  w.number(quint64(row.size()) << 1);
  for (const QVariant& v : row) {
    if (v.isNull()) {
      w.byte(quint8(Tag::Null));
      continue;
    }
    switch (v.typeId()) {
      case QMetaType::LongLong:
        w.byte(quint8(Tag::Integer));
        w.integer(v.toLongLong());
        break;
      case QMetaType::Double:
        w.byte(quint8(Tag::Real));
        w.real(v.toDouble());
        break;
      case QMetaType::QString:
        w.byte(quint8(Tag::Utf16));
        w.text(v.toString());
        break;
      case QMetaType::QByteArray:
        w.byte(quint8(Tag::Blob));
        w.bytes(v.toByteArray());
        break;
      default:
        w.byte(quint8(Tag::Other));
        w.number(quint64(others_.size()));
        others_.push_back(v);
    }
  }
  spillIfLarge();
  forgetDecoded();
}

void RowSet::forgetDecoded() const {
  for (Decoded& d : decoded_) d.row = -1;
}

const QVariantList& RowSet::decoded(int row) const { return decoded_[decodedSlot(row)].values; }

int RowSet::decodedSlot(int row) const {
  for (int slot = 0; slot < kDecodedRows; ++slot)
    if (decoded_[slot].row == row) return slot;
  // A row whose values were set lies after rows that follow it: its values end where the count
  // at its head says, not where the next row begins.
  // A row that repeats values of the row before lies in the same stretch as that row: the
  // bytes read here stay in place while the row before is decoded.
  const QByteArrayView bytes = bytesFrom(rows_[row]);
  ByteReader reader(bytes.data(), bytes.data() + bytes.size());
  const quint64 head = reader.number();
  // The row before, decoded first when this one repeats some of its values.
  const int before = (head & 1) && row > 0 ? decodedSlot(row - 1) : -1;
  newest_ = (newest_ + 1) % kDecodedRows;
  if (newest_ == before) newest_ = (newest_ + 1) % kDecodedRows;
  Decoded& d = decoded_[newest_];
  d.row = row;
  d.values.clear();
  const qsizetype count = qsizetype(std::min<quint64>(head >> 1, quint64(columns_.size())));
  d.values.reserve(count);
  while (d.values.size() < count && reader.ok()) {
    const Tag tag = Tag(reader.byte());
    if (tag != Tag::Same) {
      d.values.push_back(ReadValue(tag, reader, others_));
      continue;
    }
    const qsizetype same = qsizetype(std::min<quint64>(reader.number(), quint64(count - d.values.size())));
    for (qsizetype i = 0; i < same; ++i) {
      const qsizetype column = d.values.size();
      d.values.push_back(before >= 0 ? decoded_[before].values.value(column) : QVariant());
    }
  }
  return newest_;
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
  // Where the last value written out of each column lies in `data_`: a value the same as the
  // row before's is not written again.
  struct Written {
    qsizetype at = 0;
    qsizetype size = 0;
  };
  std::vector<Written> last(static_cast<size_t>(count));
  QByteArray value;
  bool spilled = false;
  while (more) {
    const bool whole = spilled || rows_.size() % kWholeRowEvery == 0;
    const qsizetype head = data_.size();
    rows_.push_back(base_ + head);
    ByteWriter out(data_);
    // The doubled count takes as many bytes with its low bit set: it is set once a value repeats.
    out.number(quint64(count) << 1);
    qsizetype same = 0;
    const auto writeSame = [&] {
      if (same == 0) return;
      out.byte(quint8(Tag::Same));
      out.number(quint64(same));
      same = 0;
      data_[head] = char(data_[head] | 1);
    };
    for (int i = 0; i < count; ++i) {
      value.resize(0);
      ByteWriter w(value);
      const db::Statement::Stored v = statement->stored(i);
      switch (v.kind) {
        case Kind::Null: w.byte(quint8(Tag::Null)); break;
        case Kind::Integer:
          w.byte(quint8(Tag::Integer));
          w.integer(v.integer);
          break;
        case Kind::Real:
          w.byte(quint8(Tag::Real));
          w.real(v.real);
          break;
        case Kind::Text:
          // Plain ASCII as it is stored; other text as the statement converts it.
          if (IsAscii(v.utf8)) {
            w.byte(quint8(Tag::Latin1));
            w.bytes(v.utf8);
          } else {
            w.byte(quint8(Tag::Utf16));
            w.text(statement->text(i));
          }
          break;
        case Kind::Blob:
          w.byte(quint8(Tag::Blob));
          w.bytes(statement->value(i).toByteArray());
          break;
      }
      const Written& before = last[size_t(i)];
      if (!whole && QByteArrayView(value) == QByteArrayView(data_).sliced(before.at, before.size)) {
        ++same;
        continue;
      }
      writeSame();
      last[size_t(i)] = {data_.size(), value.size()};
      data_.append(value);
    }
    writeSame();
    spilled = spillIfLarge();
    more = statement->step();
  }
  // The room the rows grew into beyond their size goes back to the report's pages.
  data_.squeeze();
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
  // The row is written again at the end; its place moves there. The row after it may repeat
  // its values: that one is written again whole first, with the values it has now.
  if (row + 1 < rows_.size() && (quint8(bytesFrom(rows_[row + 1]).front()) & 1)) {
    const QVariantList next = decoded(row + 1);
    append(next);
    rows_[row + 1] = rows_.takeLast();
  }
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

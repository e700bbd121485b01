/*
 * Reads Access databases through libmdb, after checks of its own on the raw first page.
 * CheckJetFile unscrambles a copy of that page and turns a file down with a message before libmdb
 * opens it; the JetDatabase constructor runs it first, then copies the user tables and their
 * columns into tables_. readRows goes back to the catalogue entry a JetTable remembers, decodes
 * each row from libmdb's page buffer into a JetRow and hands it to the caller. The rows read are
 * held against the count in the table's definition, so damage ends in a JetError and not in a
 * short result.
 */
#include "core/jet/JetDatabase.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <charconv>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/Files.h"

extern "C" {
#include <mdbtools.h>
}

#include "core/db/FileAccess.h"

namespace kelvane::jet {
namespace {

// readHeader reads this much whatever the version, as the header fields it needs lie well within
// the first 2048 bytes.
constexpr int kJet3Page = 2048;
constexpr int kJet4Page = 4096;
constexpr int kHeaderMaskStart = 0x18;
// This and the two offsets below count from the start of the file, not of the scrambled part. They
// lie inside that part, so they mean something only after ToggleHeaderMask.
constexpr int kKeyOffset = 0x3e;
constexpr int kPasswordOffset = 0x42;
constexpr int kCreationDateOffset = 0x72;
// Bytes of the header in front of a long value in its row; the text of a memo kept in the row
// itself starts right after it.
constexpr int kMemoOverhead = 12;

// The first page of every Jet file is scrambled with this fixed RC4 key from 0x18 on.
void rc4(const unsigned char* key, int keyLength, unsigned char* data, int length) {
  // The state is rebuilt from the key on every call, so two calls with the same key and length
  // give the same stream and the second XOR undoes the first.
  unsigned char s[256];
  for (int i = 0; i < 256; ++i) s[i] = static_cast<unsigned char>(i);
  for (int i = 0, j = 0; i < 256; ++i) {
    j = (j + s[i] + key[i % keyLength]) & 0xff;
    std::swap(s[i], s[j]);
  }
  for (int n = 0, i = 0, j = 0; n < length; ++n) {
    i = (i + 1) & 0xff;
    j = (j + s[i]) & 0xff;
    std::swap(s[i], s[j]);
    data[n] ^= s[(s[i] + s[j]) & 0xff];
  }
}

// The top byte is widened before its shift, since a value of 0x80 or more moved up 24 bits would
// not fit a signed int.
quint32 le32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (quint32(p[3]) << 24); }

// What the first page tells; the other fields have a meaning only when jet is true.
struct Header {
  bool jet = false;
  int version = 0;  // 3 or 4
  int pageSize = 0;
  bool encrypted = false;
  bool password = false;
};

// Leaves jet false for a file too short or without the signature, but sets fileSize even then. The
// signature and the version byte at 0x14 lie before the scrambled part, so they can be tested
// first; the version must be known by then because it decides how many bytes to unscramble.
Header readHeader(const QString& path, qint64* fileSize = nullptr) {
  Header h;
  // Read as the databases of ours are: never while a connection of the program holds the file.
  QByteArray page = db::ReadFileStart(path, kJet3Page);
  if (fileSize) *fileSize = QFileInfo(path).size();
  if (page.size() < 0x80 + kKeyOffset) return h;
  auto* p = reinterpret_cast<unsigned char*>(page.data());
  if (p[0] != 0 || (std::memcmp(p + 4, "Standard Jet DB", 15) != 0 && std::memcmp(p + 4, "Standard ACE DB", 15) != 0))
    return h;
  h.jet = true;
  h.version = p[0x14] == 0 ? 3 : 4;
  h.pageSize = h.version == 3 ? kJet3Page : kJet4Page;
  ToggleHeaderMask(p, h.version);
  h.encrypted = le32(p + kKeyOffset) != 0;
  // The password is masked further in Jet 4 with the creation date.
  unsigned char mask[4] = {0, 0, 0, 0};
  if (h.version == 4) {
    double created = 0;
    std::memcpy(&created, p + kCreationDateOffset, 8);
    // The bound of 2e9 keeps the cast within a 32-bit integer. A date stored as 36526.5 gives
    // 36526, or 0x8EAE, and so the mask bytes AE 8E 00 00.
    const qint32 m = std::isfinite(created) && std::fabs(created) < 2e9 ? static_cast<qint32>(created) : 0;
    for (int i = 0; i < 4; ++i) mask[i] = static_cast<unsigned char>((quint32(m) >> (8 * i)) & 0xff);
  }
  const int passwordLength = h.version == 3 ? 20 : 40;
  // With no password the field equals the repeated mask, so one byte that differs is enough. For
  // Jet 3 the mask is zero and the bytes are tested as they stand.
  for (int i = 0; i < passwordLength; ++i)
    if ((p[kPasswordOffset + i] ^ mask[i % 4]) != 0) h.password = true;
  return h;
}

QString fileName(const QString& path) { return QFileInfo(path).fileName(); }

// Text as stored: Jet 3 in the Windows code page 1252, Jet 4 in UCS-2, which a leading
// FF FE marks as compressed (runs of one byte per character, a zero byte switching between
// the one-byte and two-byte runs).
QString decodeText(const unsigned char* p, int len, bool jet3) {
  QString s;
  if (jet3) {
    // The 32 characters for bytes 0x80 to 0x9F, where code page 1252 departs from Latin-1; other
    // bytes are their own code point. Byte 0x80 becomes 0x20AC, the euro sign.
    static const char16_t cp1252[32] = {0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8D,   0x017D, 0x8F,
                                        0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};
    s.reserve(len);
    for (int i = 0; i < len; ++i) s.append(QChar(p[i] >= 0x80 && p[i] < 0xa0 ? cp1252[p[i] - 0x80] : char16_t(p[i])));
    return s;
  }
  if (len >= 2 && p[0] == 0xff && p[1] == 0xfe) {
    // Text starts in a one-byte run. FF FE 41 42 00 AC 20 00 43 gives "AB", switches, reads AC 20
    // as the euro sign, switches back and adds "C". A lone last byte in a two-byte run is dropped.
    bool compressed = true;
    s.reserve(len);
    for (int i = 2; i < len;) {
      if (p[i] == 0) {
        compressed = !compressed;
        ++i;
      } else if (compressed) {
        s.append(QChar(char16_t(p[i++])));
      } else if (i + 1 < len) {
        s.append(QChar(char16_t(p[i] | (p[i + 1] << 8))));
        i += 2;
      } else {
        break;
      }
    }
    return s;
  }
  s.reserve(len / 2);
  for (int i = 0; i + 1 < len; i += 2) s.append(QChar(char16_t(p[i] | (p[i + 1] << 8))));
  return s;
}

// A memo kept on long-value pages, through libmdb (UTF-8).
QString longMemo(MdbHandle* mdb, MdbColumn* col) {
  // Uses the start and length libmdb holds for the current row, so it must run before the next row
  // is fetched. The string returned belongs to the caller and goes back through g_free.
  char* text = mdb_col_to_string(mdb, mdb->pg_buf, col->cur_value_start, col->col_type, col->cur_value_len);
  if (!text) return QString();
  QString s = QString::fromUtf8(text);
  g_free(text);
  return s;
}

// Copies the bytes out because a value may start at any offset in the page, where a direct read
// through a pointer could be misaligned.
template <typename T>
T raw(const MdbHandle* mdb, int start) {
  T v;
  std::memcpy(&v, mdb->pg_buf + start, sizeof v);
  return v;
}

// A Single as the shortest decimal that reads back as the same float, so 0.1 stays 0.1.
double singleToDouble(float f) {
  char buffer[32];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, f);
  // Widened directly, the float 0.1 would become 0.10000000149. This value stays only if the text
  // does not parse.
  double d = f;
  std::from_chars(buffer, r.ptr, d);
  return d;
}

}  // namespace

int JetTable::indexOf(const QString& column) const {
  for (int i = 0; i < columns.size(); ++i)
    if (columns[i].name.compare(column, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

// The buffer must hold at least 152 bytes (0x18 + 128) for Jet 4; it is changed in place.
void ToggleHeaderMask(unsigned char* firstPage, int version) {
  const unsigned char key[4] = {0xc7, 0xda, 0x39, 0x6b};
  rc4(key, 4, firstPage + kHeaderMaskStart, version == 3 ? 126 : 128);
}

// True for an encrypted or password-protected file too, since the signature alone decides;
// CheckJetFile tells whether it can be read.
bool IsJetFile(const QString& path) { return readHeader(path).jet; }

// The tests run from the general to the particular, and the first that fails gives the message.
// Special files are turned away before the header is read. The size test needs the page size from
// the header: a Jet 4 file must be a multiple of 4096 and at least 12288 bytes, enough for pages 0
// to 2.
QString CheckJetFile(const QString& path) {
  if (const QString kind = platform::SpecialFileKind(path); !kind.isEmpty())
    return QStringLiteral("%1 is %2, not a Jet (Access) database.").arg(path, kind);
  if (!QFileInfo(path).isFile()) return QStringLiteral("%1 was not found.").arg(path);
  qint64 size = 0;
  const Header h = readHeader(path, &size);
  if (!h.jet) return QStringLiteral("%1 is not a Jet (Access) database.").arg(fileName(path));
  if (h.encrypted)
    return QStringLiteral("%1 is encrypted and cannot be read. Decrypt it with Access first, then try again.")
        .arg(fileName(path));
  if (h.password)
    return QStringLiteral(
               "%1 is protected by a password and cannot be read. Remove the password with Access first, "
               "then try again.")
        .arg(fileName(path));
  // Jet writes whole pages; the catalogue is on page 2.
  if (size % h.pageSize != 0 || size < 3 * h.pageSize)
    return QStringLiteral(
               "%1 is damaged: the file ends part-way through its pages (it may have been cut short while "
               "being copied).")
        .arg(fileName(path));
  return QString();
}

QDateTime JetDateToDateTime(double days, bool* ok) {
  if (ok) *ok = false;
  // Years 100 to 9999 are all the format allows.
  if (!std::isfinite(days) || days < -657434.0 || days >= 2958466.0) return QDateTime();
  // The whole part picks the day and the fraction, taken without its sign, the time on it: -1.25
  // is 29 December 1899 at 06:00, not 28 December at 18:00.
  const double whole = std::trunc(days);
  const double fraction = std::fabs(days - whole);
  qint64 ms = std::llround(fraction * 86400000.0);
  qint64 wholeDays = static_cast<qint64>(whole);
  if (ms >= 86400000) {
    ms -= 86400000;
    wholeDays += days < 0 ? -1 : 1;
  }
  const QDate date = QDate(1899, 12, 30).addDays(wholeDays);
  if (ok) *ok = date.isValid();
  // The stored number carries no time zone; UTC keeps the clock time as it was written, free of
  // daylight-saving shifts.
  return QDateTime(date, QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms)), Qt::UTC);
}

// Before the base day the fraction is subtracted, so that it still counts forward: 29 December
// 1899 at 06:00 is -1 - 0.25 = -1.25. The date and time are taken as the QDateTime shows them,
// with no zone conversion.
double DateTimeToJetDate(const QDateTime& dateTime) {
  const qint64 wholeDays = QDate(1899, 12, 30).daysTo(dateTime.date());
  const double fraction = dateTime.time().msecsSinceStartOfDay() / 86400000.0;
  return wholeDays < 0 ? wholeDays - fraction : wholeDays + fraction;
}

// Owns the libmdb handle. As a finished member it is destroyed even when the JetDatabase
// constructor throws, so every failure after mdb_open still closes the file.
struct JetDatabase::Handle {
  MdbHandle* mdb = nullptr;
  ~Handle() {
    if (mdb) mdb_close(mdb);
  }
};

// One table whose definition cannot be read fails the whole opening, so an object that exists
// lists every user table.
JetDatabase::JetDatabase(const QString& path) : path_(path), handle_(std::make_unique<Handle>()) {
  const QString problem = CheckJetFile(path);
  if (!problem.isEmpty()) throw JetError(problem);
  handle_->mdb = mdb_open(QFile::encodeName(path).constData(), MDB_NOFLAGS);
  if (!handle_->mdb)
    throw JetError(QStringLiteral("%1 could not be opened as a Jet (Access) database.").arg(fileName(path)));
  MdbHandle* mdb = handle_->mdb;
  // Memos on long-value pages come back whole (libmdb cuts text at its bind size).
  mdb_set_bind_size(mdb, 4 * 1024 * 1024);
  if (!mdb_read_catalog(mdb, MDB_TABLE))
    throw JetError(QStringLiteral("%1 is damaged: its list of tables cannot be read.").arg(fileName(path)));
  for (unsigned int i = 0; i < mdb->num_catalog; ++i) {
    auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
    if (!mdb_is_user_table(entry)) continue;
    MdbTableDef* def = mdb_read_table(entry);
    if (!def || !mdb_read_columns(def)) {
      if (def) mdb_free_tabledef(def);
      throw JetError(QStringLiteral("%1 is damaged: the definition of table %2 cannot be read.")
                         .arg(fileName(path), QString::fromUtf8(entry->object_name)));
    }
    JetTable t;
    t.name = QString::fromUtf8(entry->object_name);
    t.rowCount = def->num_rows;
    // The position in the whole catalogue, not in tables_: the two differ as soon as an entry has
    // been skipped above.
    t.entry = static_cast<int>(i);
    for (unsigned int c = 0; c < def->num_cols; ++c) {
      auto* col = static_cast<MdbColumn*>(g_ptr_array_index(def->columns, c));
      t.columns.append({QString::fromUtf8(col->name), col->col_type, col->col_size});
    }
    // Names, types and sizes have been copied by now; readRows reads the definition afresh for
    // itself.
    mdb_free_tabledef(def);
    tables_.append(t);
  }
}

// Defined here and not in the header because unique_ptr needs the complete Handle to delete it.
JetDatabase::~JetDatabase() = default;

int JetDatabase::version() const { return handle_->mdb->f->jet_version == MDB_VER_JET3 ? 3 : 4; }

// An exact spelling wins wherever it stands in the list. With "tblJOB" and "TBLJOB" present,
// "tbljob" matches both and gives nullptr. The pointer refers into tables_ and lives as long as
// this object.
const JetTable* JetDatabase::findTable(const QString& name) const {
  const JetTable* found = nullptr;
  int matches = 0;
  for (const JetTable& t : tables_) {
    if (t.name == name) return &t;
    if (t.name.compare(name, Qt::CaseInsensitive) == 0) {
      found = &t;
      ++matches;
    }
  }
  return matches == 1 ? found : nullptr;
}

QStringList JetDatabase::namesDifferingOnlyInCase() const {
  QStringList groups;
  QList<bool> grouped(tables_.size(), false);
  for (int i = 0; i < tables_.size(); ++i) {
    // A name already put in a group is passed over, or three spellings of one name would be listed
    // again as a pair.
    if (grouped[i]) continue;
    QStringList names{tables_[i].name};
    for (int j = i + 1; j < tables_.size(); ++j)
      if (tables_[j].name.compare(tables_[i].name, Qt::CaseInsensitive) == 0) {
        names << tables_[j].name;
        grouped[j] = true;
      }
    if (names.size() > 1) groups << names.join(QStringLiteral(", "));
  }
  return groups;
}

qint64 JetDatabase::readRows(const QString& name, const std::function<bool(const JetRow&)>& row) const {
  const JetTable* table = findTable(name);
  if (!table) throw JetError(QStringLiteral("%1 has no table %2.").arg(fileName(path_), name));
  return readRows(*table, row);
}

qint64 JetDatabase::readRows(const JetTable& t, const std::function<bool(const JetRow&)>& row) const {
  const JetTable* table = &t;
  MdbHandle* mdb = handle_->mdb;
  // By its own catalogue entry: two tables may share a name in another letter case.
  MdbCatalogEntry* entry = nullptr;
  // The position is checked against the catalogue and the name again, so a JetTable with no entry
  // (-1), or one that does not match this file, ends in the error below.
  if (t.entry >= 0 && static_cast<unsigned int>(t.entry) < mdb->num_catalog) {
    auto* e = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, t.entry));
    if (mdb_is_user_table(e) && QString::fromUtf8(e->object_name) == table->name) entry = e;
  }
  MdbTableDef* def = entry ? mdb_read_table(entry) : nullptr;
  if (!def || !mdb_read_columns(def)) {
    if (def) mdb_free_tabledef(def);
    throw JetError(QStringLiteral("%1 is damaged: table %2 cannot be read.").arg(fileName(path_), table->name));
  }
  // Frees the definition on every way out: the end, an early stop, a JetError or an exception from
  // the callback. The column pointers collected below belong to it.
  struct Free {
    MdbTableDef* d;
    ~Free() { mdb_free_tabledef(d); }
  } freeDef{def};

  const int columns = static_cast<int>(def->num_cols);
  std::vector<MdbColumn*> cols(columns);
  for (int c = 0; c < columns; ++c) cols[c] = static_cast<MdbColumn*>(g_ptr_array_index(def->columns, c));

  // Long values are read whole; OLE values need a buffer bound to their column.
  const bool jet3 = mdb->f->jet_version == MDB_VER_JET3;
  std::vector<std::vector<char>> oleBuffers;
  for (MdbColumn* col : cols)
    if (col->col_type == MDB_OLE) {
      // Adding further buffers moves the inner vectors but not their storage, so the pointers
      // already bound stay valid.
      oleBuffers.emplace_back(MDB_BIND_SIZE * 64 + kMemoOverhead);
      col->bind_ptr = oleBuffers.back().data();
    }

  mdb_rewind_table(def);
  qint64 count = 0;
  // One row object serves the whole read and is emptied for the next row, so a callback must copy
  // what it wants to keep.
  JetRow r;
  while (mdb_fetch_row(def)) {
    // A row beyond the count of the table's definition: the count or a data page is damaged,
    // and which of the rows belong to the table cannot be told.
    if (count >= table->rowCount)
      throw JetError(QStringLiteral("%1 is damaged: table %2 holds more rows than the %3 its definition counts.")
                         .arg(fileName(path_), table->name)
                         .arg(table->rowCount));
    ++count;
    r.values.clear();
    r.unreadable.clear();
    r.values.reserve(columns);
    for (int c = 0; c < columns; ++c) {
      MdbColumn* col = cols[c];
      const int start = col->cur_value_start;
      const int len = col->cur_value_len;
      // Stays null for a field of length 0 and for a value listed in unreadable.
      QVariant v;
      if (col->col_type == MDB_BOOL) {
        // libmdb keeps the bit (set for Yes) as "not null": cur_value_len is 1 when it is clear.
        v = len ? 0 : -1;
      } else if (len > 0) {
        switch (col->col_type) {
          case MDB_BYTE: v = static_cast<qint64>(mdb->pg_buf[start]); break;
          case MDB_INT: v = static_cast<qint64>(raw<qint16>(mdb, start)); break;
          case MDB_LONGINT: v = static_cast<qint64>(raw<qint32>(mdb, start)); break;
          // Currency is a whole number of ten-thousandths: 123456 is 12.3456.
          case MDB_MONEY: v = static_cast<double>(raw<qint64>(mdb, start)) / 10000.0; break;
          case MDB_FLOAT: v = singleToDouble(raw<float>(mdb, start)); break;
          case MDB_DOUBLE: v = raw<double>(mdb, start); break;
          case MDB_DATETIME: {
            bool ok = false;
            const QDateTime dt = JetDateToDateTime(raw<double>(mdb, start), &ok);
            if (ok) v = dt;
            else r.unreadable << c;
            break;
          }
          case MDB_TEXT: v = decodeText(mdb->pg_buf + start, len, jet3); break;
          case MDB_NUMERIC:
          case MDB_REPID: {
            char* text = col->col_type == MDB_NUMERIC ? mdb_numeric_to_string(mdb, start, col->col_scale, col->col_prec)
                                                      : mdb_col_to_string(mdb, mdb->pg_buf, start, col->col_type, len);
            const QString s = QString::fromUtf8(text ? text : "");
            g_free(text);
            if (col->col_type == MDB_NUMERIC) v = s.toDouble();
            else v = s;
            break;
          }
          case MDB_MEMO: {
            if (len < kMemoOverhead) {
              r.unreadable << c;
              break;
            }
            const quint32 head = raw<quint32>(mdb, start);
            // The low 30 bits hold the length and the top bit says that the text follows in the
            // row: 0x80000005 is a memo of length 5 kept in the row.
            const quint32 stored = head & 0x3fffffff;
            if (head & 0x80000000u) {
              v = decodeText(mdb->pg_buf + start + kMemoOverhead, len - kMemoOverhead, jet3);
              break;
            }
            const QString text = longMemo(mdb, col);
            // A memo that says it holds text yet gives none lost its long-value pages.
            if (text.isEmpty() && stored > 0) r.unreadable << c;
            else v = text;
            break;
          }
          case MDB_BINARY: v = QByteArray(reinterpret_cast<const char*>(mdb->pg_buf + start), len); break;
          case MDB_OLE: {
            size_t size = 0;
            void* data = mdb_ole_read_full(mdb, col, &size);
            if (data) {
              v = QByteArray(static_cast<const char*>(data), static_cast<qsizetype>(size));
              g_free(data);
            } else {
              r.unreadable << c;
            }
            break;
          }
          // A type not handled above is reported and not guessed at.
          default: r.unreadable << c;
        }
      }
      // Appended even when unreadable, so that positions in values keep matching the table's
      // columns.
      r.values.append(v);
    }
    // The row on which the callback stops is included in the number returned, and the check for
    // missing rows is skipped, as the rest was never read.
    if (!row(r)) return count;
  }
  // The fetch loop just ends when no further row comes, so the count is what tells a cut-off table
  // from a complete one. The callback has already had the rows read so far; a caller that stores
  // them must be ready to discard them.
  if (count < table->rowCount)
    throw JetError(QStringLiteral("%1 is damaged: table %2 ends after %3 of its %4 rows.")
                       .arg(fileName(path_), table->name)
                       .arg(count)
                       .arg(table->rowCount));
  return count;
}

}  // namespace kelvane::jet

/*
 * Writes small Jet 3 or Jet 4 database files from tables held in memory, so that tests have real
 * files to read. WriteJetFile first packs the rows into data pages, which also creates the pages
 * for long memos, then gives out page numbers, and only then writes the pages in that order. Page
 * numbers are positions in the file, so the planning and the writing must agree page for page.
 * Whatever cannot be laid out throws std::runtime_error. Offsets and sizes that differ between the
 * two versions come from Format or from its jet3 flag.
 */
#include "tests/support/JetWriter.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <cmath>
#include <cstring>
#include <functional>
#include <stdexcept>

namespace kelvane::test {
namespace {

struct Format {
  bool jet3;
  int page;          // bytes per page
  int rowCount;      // offset of the row count on a data page; the row offsets follow
  int columnEntry;   // bytes per column in a table definition
  int columnsStart;  // where the column entries start
};

// columnsStart follows from the definition's head: the second map pointer starts 19 bytes after
// the type byte and takes 4, so 20 + 23 = 43 for Jet 3 and 40 + 23 = 63 for Jet 4.
Format formatOf(JetVersion v) {
  return v == JetVersion::Jet3 ? Format{true, 2048, 0x08, 18, 43} : Format{false, 4096, 0x0c, 25, 63};
}

// The put functions overwrite bytes in a buffer that is already long enough, low byte first;
// append16 makes the buffer grow.
void put8(QByteArray& b, int at, quint32 v) { b[at] = char(v & 0xff); }
void put16(QByteArray& b, int at, quint32 v) {
  put8(b, at, v);
  put8(b, at + 1, v >> 8);
}
void put32(QByteArray& b, int at, quint32 v) {
  put16(b, at, v);
  put16(b, at + 2, v >> 16);
}
void append16(QByteArray& b, quint32 v) {
  b.append(char(v & 0xff));
  b.append(char((v >> 8) & 0xff));
}
template <typename T>
QByteArray bytesOf(T v) {
  // Copies the value in the machine's own byte order, so the result agrees with the put functions
  // on little-endian machines.
  return QByteArray(reinterpret_cast<const char*>(&v), sizeof v);
}

[[noreturn]] void fail(const QString& what) { throw std::runtime_error(what.toStdString()); }

// Jet 4 text is two bytes per UTF-16 unit, low byte first; Jet 3 text is one Windows-1252 byte per
// unit. The table holds the units for bytes 0x80 to 0x9f: the euro sign, 0x20AC, is entry 0 and
// becomes 0x80. A unit without a byte becomes '?', and a character outside the basic plane two of
// them, as it has two units.
QByteArray encodeText(const QString& s, bool jet3) {
  if (!jet3) {
    QByteArray b;
    for (QChar c : s) append16(b, c.unicode());
    return b;
  }
  static const char16_t cp1252[32] = {0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8D,   0x017D, 0x8F,
                                      0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};
  QByteArray b;
  for (QChar c : s) {
    const char16_t u = c.unicode();
    if (u < 0x80 || (u >= 0xa0 && u <= 0xff)) {
      b.append(char(u));
      continue;
    }
    int found = -1;
    for (int i = 0; i < 32; ++i)
      if (cp1252[i] == u) found = i;
    b.append(found >= 0 ? char(0x80 + found) : '?');
  }
  return b;
}

constexpr int kOle = int(JetColumnType::Ole);

// A fixed column uses fixedSize and fixedOffset, any other uses varIndex. `number` is the column's
// place in the table and serves both as index into a row's values and as its bit in the null mask.
struct Layout {
  QString name;
  int type = 0;
  int size = 0;  // characters (Text)
  bool fixed = false;
  int fixedSize = 0;
  int fixedOffset = 0;
  int varIndex = 0;
  int number = 0;
};

// 0 and -1 differ: a Boolean is a fixed column that takes no bytes in the row, while -1 marks a
// column of variable length.
int fixedSizeOf(int type) {
  switch (type) {
    case int(JetColumnType::Boolean): return 0;
    case int(JetColumnType::Byte): return 1;
    case int(JetColumnType::Integer): return 2;
    case int(JetColumnType::Long):
    case int(JetColumnType::Single): return 4;
    case int(JetColumnType::Currency):
    case int(JetColumnType::Double):
    case int(JetColumnType::DateTime): return 8;
    default: return -1;
  }
}

struct TableLayout {
  QString name;
  bool system = false;
  QList<Layout> columns;
  int fixedBytes = 0;
  int varColumns = 0;
};

// Fixed and variable columns are numbered apart, in table order. Long, Text, Integer, Memo gives
// fixed offsets 0 and 4, variable indexes 0 and 1, and 6 fixed bytes. The type is taken from
// `types` and not from the column itself, which lets the catalogue declare LvProp as Memo and
// store it as OLE.
TableLayout layoutOf(const QString& name, const QList<JetWriterColumn>& columns, const QList<int>& types, bool system) {
  TableLayout t;
  t.name = name;
  t.system = system;
  for (int i = 0; i < columns.size(); ++i) {
    Layout l;
    l.name = columns[i].name;
    l.type = types[i];
    l.size = columns[i].size;
    l.number = i;
    const int fixedSize = fixedSizeOf(l.type);
    l.fixed = fixedSize >= 0;
    if (l.fixed) {
      l.fixedSize = fixedSize;
      l.fixedOffset = t.fixedBytes;
      t.fixedBytes += fixedSize;
    } else {
      l.varIndex = t.varColumns++;
    }
    t.columns << l;
  }
  return t;
}

// Days since 30 December 1899 with the time as a fraction. Before that day the fraction is
// subtracted, because the time counts away from zero: noon on 29 December 1899 is -1.5, not -0.5.
// A double is passed through unchanged, so a test can store a raw value.
double jetDate(const QVariant& v) {
  if (v.typeId() == QMetaType::Double) return v.toDouble();
  const QDateTime dt = v.typeId() == QMetaType::QDate ? QDateTime(v.toDate(), QTime(0, 0)) : v.toDateTime();
  const qint64 days = QDate(1899, 12, 30).daysTo(dt.date());
  const double fraction = dt.time().msecsSinceStartOfDay() / 86400000.0;
  return days < 0 ? days - fraction : days + fraction;
}

QByteArray fixedBytes(const Layout& c, const QVariant& v) {
  switch (c.type) {
    case int(JetColumnType::Byte): return bytesOf<quint8>(quint8(v.toInt()));
    case int(JetColumnType::Integer): return bytesOf<qint16>(qint16(v.toInt()));
    case int(JetColumnType::Long): return bytesOf<qint32>(qint32(v.toLongLong()));
    // Currency is a whole number of ten-thousandths: 12.34 is stored as 123400. Rounding keeps a
    // product that falls just below the whole number from losing one.
    case int(JetColumnType::Currency): return bytesOf<qint64>(std::llround(v.toDouble() * 10000.0));
    case int(JetColumnType::Single): return bytesOf<float>(v.toFloat());
    case int(JetColumnType::Double): return bytesOf<double>(v.toDouble());
    case int(JetColumnType::DateTime): return bytesOf<double>(jetDate(v));
    default: return QByteArray();
  }
}

// Memos longer than this go to a long-value page of their own.
constexpr int kInlineMemo = 1024;
using LongValues = std::function<quint32(const QByteArray&)>;  // data to its page and row

// Called for values that are not null. The limit for Text counts characters, not encoded bytes,
// and a longer value is an error, not cut. A memo "abc" in Jet 3 takes 15 bytes: 0x80000003, eight
// zero bytes and the text.
QByteArray varBytes(const Layout& c, const QVariant& v, bool jet3, const LongValues& longValue) {
  const QByteArray text = encodeText(v.toString(), jet3);
  if (c.type == int(JetColumnType::Text)) {
    if (v.toString().size() > c.size) fail(QStringLiteral("%1 is longer than %2 characters").arg(c.name).arg(c.size));
    return text;
  }
  // A memo (or OLE) value: its length with the flag "in the row" followed by the data, or the
  // flag "on one long-value page" followed by that page and row.
  QByteArray b(12, '\0');
  // The limit counts encoded bytes, so a Jet 4 memo leaves the row after 512 characters and a Jet
  // 3 memo after 1024.
  if (text.size() > kInlineMemo) {
    put32(b, 0, quint32(text.size()) | 0x40000000u);
    put32(b, 4, longValue(text));
    return b;
  }
  put32(b, 0, quint32(text.size()) | 0x80000000u);
  return b + text;
}

// A set bit means that the column has a value. For a Boolean the bit is the value itself, so null
// and false look alike. Bits start at the lowest of each byte: column 9 is bit 1 of the second
// byte.
QByteArray nullMask(const TableLayout& t, const QVariantList& values) {
  QByteArray mask((t.columns.size() + 7) / 8, '\0');
  for (const Layout& c : t.columns) {
    const QVariant& v = values.value(c.number);
    const bool set = c.type == int(JetColumnType::Boolean) ? (!v.isNull() && v.toDouble() != 0) : !v.isNull();
    if (set) mask[c.number / 8] = char(mask[c.number / 8] | (1 << (c.number % 8)));
  }
  return mask;
}

// A row is the column count, the fixed values, the variable values, the table of their offsets and
// the null mask. Offsets count from the start of the row, including the column count. Missing
// trailing values read as null, because values.value() gives an invalid QVariant beyond the end.
QByteArray packRow(const TableLayout& t, const QVariantList& values, const Format& f,
                   const LongValues& longValue = {}) {
  const int countSize = f.jet3 ? 1 : 2;
  QByteArray row(countSize + t.fixedBytes, '\0');
  if (f.jet3) put8(row, 0, t.columns.size());
  else put16(row, 0, t.columns.size());
  for (const Layout& c : t.columns) {
    const QVariant& v = values.value(c.number);
    // The space of a null fixed value stays zero; only the null mask tells it from a stored 0.
    if (!c.fixed || v.isNull() || c.fixedSize == 0) continue;
    const QByteArray b = fixedBytes(c, v);
    std::memcpy(row.data() + countSize + c.fixedOffset, b.constData(), b.size());
  }
  const QByteArray mask = nullMask(t, values);
  // Without variable columns the row has no offset table at all, not an empty one.
  if (t.varColumns == 0) return row + mask;

  QList<int> offsets(t.varColumns + 1);
  for (const Layout& c : t.columns) {
    if (c.fixed) continue;
    // Noted for nulls as well: a null value starts where the next one starts and so has length 0.
    offsets[c.varIndex] = row.size();
    const QVariant& v = values.value(c.number);
    if (!v.isNull()) row += varBytes(c, v, f.jet3, longValue);
  }
  const int eod = row.size();
  offsets[t.varColumns] = eod;
  if (!f.jet3) {
    // The table runs backwards: the end of the data first, then the offsets from the last column
    // to the first, then their number.
    append16(row, eod);
    for (int i = t.varColumns - 1; i >= 0; --i) append16(row, offsets[i]);
    append16(row, t.varColumns);
    return row + mask;
  }
  // Jet 3 keeps one byte per offset; a jump table names the offsets that pass each 256.
  QList<int> jumps;
  // For each multiple of 256 up to the end of the data, notes the first offset that reaches it.
  // Offsets 5 and 300 with the end at 520 give 1 for 256 and 2 for 512. The inner loop always
  // stops, since the last entry is the end itself and is not below 256 * k.
  for (int k = 1; 256 * k <= eod; ++k) {
    int i = 0;
    while (offsets[i] < 256 * k) ++i;
    jumps << i;
  }
  // The row's length without the jump table. The number of jump entries must equal (row length -
  // 1) / 256. The bytes after the data can push the length over a multiple of 256 that the data
  // did not reach, and then one filler entry makes up the number. With 3 variable columns and a
  // one-byte mask, data ending at 251 gives 257 bytes: one entry is due, none exists, so the
  // filler is added.
  const int base = eod + 1 + t.varColumns + 1 + int(mask.size());
  bool dummy = false;
  if ((base + jumps.size() - 1) / 256 == jumps.size() + 1) dummy = true;
  if ((base + jumps.size() + (dummy ? 1 : 0) - 1) / 256 != jumps.size() + (dummy ? 1 : 0))
    fail(QStringLiteral("a row of %1 cannot be laid out").arg(t.name));
  row.append(char(eod & 0xff));
  for (int i = t.varColumns - 1; i >= 0; --i) row.append(char(offsets[i] & 0xff));
  if (dummy) row.append(char(0xff));
  for (int j = jumps.size() - 1; j >= 0; --j) row.append(char(jumps[j]));
  row.append(char(t.varColumns));
  return row + mask;
}

// Rows laid out on data pages of the table at `tdefPage` (page numbers filled in later).
QList<QByteArray> dataPages(const QList<QByteArray>& rows, const Format& f, const QString& table) {
  QList<QByteArray> pages;
  QByteArray page;
  int count = 0, end = 0;
  // Rows fill a page from its end downwards while their offsets grow upwards behind the row count;
  // `end` is where the row placed last begins.
  auto start = [&] {
    page = QByteArray(f.page, '\0');
    put8(page, 0, 0x01);
    put8(page, 1, 0x01);
    count = 0;
    end = f.page;
  };
  auto finish = [&] {
    put16(page, f.rowCount, count);
    // The free space left between the last row offset and the lowest row.
    put16(page, 2, end - (f.rowCount + 2 + 2 * count));
    pages << page;
  };
  start();
  for (const QByteArray& row : rows) {
    if (row.size() + 2 > f.page - f.rowCount - 2) fail(QStringLiteral("a row of %1 does not fit on a page").arg(table));
    // The new row needs its own bytes and two more for its offset, hence count + 1. The check
    // before it has made sure that the row fits on an empty page, so one new page is enough.
    if (end - row.size() < f.rowCount + 2 + 2 * (count + 1)) {
      finish();
      start();
    }
    end -= row.size();
    std::memcpy(page.data() + end, row.constData(), row.size());
    put16(page, f.rowCount + 2 + 2 * count, end);
    ++count;
  }
  // A table without rows still gets one empty data page, so its usage map has a page to name.
  if (count > 0 || pages.isEmpty()) finish();
  return pages;
}

// The table definition as one run of bytes from the page's start; split over pages later.
QByteArray tableDefinition(const TableLayout& t, qint64 rows, int mapPage, const Format& f) {
  QByteArray d(f.columnsStart, '\0');
  put8(d, 0, 0x02);
  put8(d, 1, 0x01);
  if (f.jet3) {
    d[2] = 'V';
    d[3] = 'C';
  }
  const int rowsAt = f.jet3 ? 12 : 16;
  const int typeAt = f.jet3 ? 20 : 40;
  put32(d, rowsAt, quint32(rows));
  put8(d, typeAt, t.system ? 0x53 : 0x4e);
  put16(d, typeAt + 1, t.columns.size());
  put16(d, typeAt + 3, t.varColumns);
  put16(d, typeAt + 5, t.columns.size());
  put32(d, typeAt + 7, 0);
  put32(d, typeAt + 11, 0);
  // A pointer holds the page number in its upper three bytes and the row in the lowest. With the
  // map on page 9 they are 0x900 and 0x901, the two rows that mapPage lays out.
  put32(d, typeAt + 15, quint32(mapPage) << 8);
  put32(d, typeAt + 19, (quint32(mapPage) << 8) | 1);
  for (const Layout& c : t.columns) {
    QByteArray e(f.columnEntry, '\0');
    put8(e, 0, c.type);
    const bool text = c.type == int(JetColumnType::Text) || c.type == int(JetColumnType::Memo);
    const int flags = (c.fixed ? 0x01 : 0) | 0x02;
    // In bytes, so a Jet 4 Text column of 255 characters is entered as 510. Memo and OLE columns
    // have no fixed size and give 0.
    const int length = c.type == int(JetColumnType::Text) ? c.size * (f.jet3 ? 1 : 2) : std::max(c.fixedSize, 0);
    if (f.jet3) {
      put16(e, 1, c.number);
      put16(e, 3, c.varIndex);
      put16(e, 5, c.number);
      if (text) {
        put16(e, 7, 0x409);
        put16(e, 9, 0x4e4);
      }
      put8(e, 13, flags);
      put16(e, 14, c.fixedOffset);
      put16(e, 16, c.fixed ? c.fixedSize : length);
    } else {
      put16(e, 5, c.number);
      put16(e, 7, c.varIndex);
      put16(e, 9, c.number);
      if (text) put16(e, 11, 0x409);
      put8(e, 15, flags);
      put16(e, 21, c.fixedOffset);
      put16(e, 23, c.fixed ? c.fixedSize : length);
    }
    d += e;
  }
  // The names follow in a second run after all the entries, in the same order, each with its
  // length in bytes before it.
  for (const Layout& c : t.columns) {
    const QByteArray name = encodeText(c.name, f.jet3);
    if (f.jet3) d.append(char(name.size()));
    else append16(d, name.size());
    d += name;
  }
  append16(d, 0xffff);
  // Set last, when the whole length is known; the first 8 bytes are not counted.
  put32(d, 8, quint32(d.size() - 8));
  return d;
}

// The first page takes its 8 header bytes from the definition itself; later pages get a header of
// their own and hold 8 bytes less. A Jet 3 definition of 5000 bytes becomes 2048, 2040 and 912
// bytes on three pages. The link to the next page is filled in on writing.
QList<QByteArray> splitDefinition(const QByteArray& d, const Format& f) {
  QList<QByteArray> pages;
  QByteArray first = d.left(f.page);
  first.resize(f.page, '\0');
  pages << first;
  for (int at = f.page; at < d.size(); at += f.page - 8) {
    QByteArray next(f.page, '\0');
    put8(next, 0, 0x02);
    put8(next, 1, 0x01);
    const QByteArray piece = d.mid(at, f.page - 8);
    std::memcpy(next.data() + 8, piece.constData(), piece.size());
    pages << next;
  }
  return pages;
}

// Holds two rows: row 0 marks the table's data pages, row 1 is an empty map. Bit p stands for page
// p of the file, after 5 leading bytes: page 4 alone sets the byte at 5 to 0x10. The map therefore
// grows with the highest page number, not with the number of pages.
QByteArray mapPage(const Format& f, int firstData, int lastData) {
  QByteArray page(f.page, '\0');
  put8(page, 0, 0x01);
  put8(page, 1, 0x01);
  QByteArray used(5 + lastData / 8 + 1, '\0');
  for (int p = firstData; p <= lastData; ++p) used[5 + p / 8] = char(used[5 + p / 8] | (1 << (p % 8)));
  if (used.size() + 4 > f.page - f.rowCount - 6) throw std::runtime_error("the file is too large for one usage map");
  const QByteArray freeMap(6, '\0');
  int end = f.page - used.size();
  std::memcpy(page.data() + end, used.constData(), used.size());
  put16(page, f.rowCount + 2, end);
  end -= freeMap.size();
  std::memcpy(page.data() + end, freeMap.constData(), freeMap.size());
  put16(page, f.rowCount + 4, end);
  put16(page, f.rowCount, 2);
  put16(page, 2, end - (f.rowCount + 6));
  return page;
}

QByteArray headerPage(const Format& f, const JetFileOptions& options) {
  QByteArray page(f.page, '\0');
  put8(page, 1, 0x01);
  std::memcpy(page.data() + 4, "Standard Jet DB", 15);
  put32(page, 0x14, f.jet3 ? 0 : 1);
  if (f.jet3) put16(page, 0x3a, 0x409);
  else put32(page, 0x6e, 0x409);
  put16(page, 0x3c, 0x4e4);
  put32(page, 0x3e, options.encryptionKey);
  QByteArray password = f.jet3 ? options.password : encodeText(QString::fromLatin1(options.password), false);
  // The password is cut to its field, 20 characters in both versions, as Jet 4 uses two bytes for
  // each.
  std::memcpy(page.data() + 0x42, password.constData(), std::min<qsizetype>(password.size(), f.jet3 ? 20 : 40));
  // Comes after the fields are filled in, since a value put into the masked range later would
  // stand there unmasked.
  jet::ToggleHeaderMask(reinterpret_cast<unsigned char*>(page.data()), f.jet3 ? 3 : 4);
  return page;
}

}  // namespace

void WriteJetFile(const QString& path, JetVersion version, const QList<JetWriterTable>& tables,
                  const JetFileOptions& options) {
  const Format f = formatOf(version);

  struct Planned {
    TableLayout layout;
    qint64 rows = 0;
    QList<QByteArray> data;
    int tdefPage = 0;
  };
  // Long memos first count the pages they take: those follow the catalogue.
  int longCount = 0;
  // The condition must match the one in varBytes that moves a memo out of the row; the two counts
  // are compared before page numbers are given out.
  for (const JetWriterTable& t : tables)
    for (const QVariantList& row : t.rows)
      for (int i = 0; i < t.columns.size(); ++i)
        if (t.columns[i].type == JetColumnType::Memo && !row.value(i).isNull() &&
            encodeText(row.value(i).toString(), f.jet3).size() > kInlineMemo)
          ++longCount;
  QList<QByteArray> longPages;
  // Builds a page with this one value as row 0 and returns its pointer: the first long memo is on
  // page 5 and gives 0x500, the next 0x600. This relies on the long pages being written straight
  // after page 4.
  const LongValues longValue = [&](const QByteArray& data) {
    if (data.size() > f.page - f.rowCount - 4) fail(QStringLiteral("a memo is too long for one page"));
    QByteArray page(f.page, '\0');
    put8(page, 0, 0x01);
    put8(page, 1, 0x01);
    std::memcpy(page.data() + 4, "LVAL", 4);
    const int start = f.page - int(data.size());
    std::memcpy(page.data() + start, data.constData(), data.size());
    put16(page, f.rowCount, 1);
    put16(page, f.rowCount + 2, start);
    put16(page, 2, start - (f.rowCount + 4));
    longPages << page;
    return quint32(5 + longPages.size() - 1) << 8;
  };

  QList<Planned> planned;
  for (const JetWriterTable& t : tables) {
    QList<int> types;
    for (const JetWriterColumn& c : t.columns) types << int(c.type);
    Planned p;
    p.layout = layoutOf(t.name, t.columns, types, false);
    // countedRows replaces only the count in the definition, not the rows stored, so a file can be
    // made whose count disagrees with its data.
    p.rows = t.countedRows >= 0 ? t.countedRows : t.rows.size();
    QList<QByteArray> rows;
    for (const QVariantList& values : t.rows) rows << packRow(p.layout, values, f, longValue);
    p.data = dataPages(rows, f, t.name);
    planned << p;
  }

  // Pages: 0 header, 1 spare, 2 the catalogue's definition, 3 its map, 4 its data, the long
  // memos, then per table its definition (one page or more), its map and its data.
  const QList<JetWriterColumn> catalogueColumns = {
      {QStringLiteral("Id"), JetColumnType::Long},        {QStringLiteral("ParentId"), JetColumnType::Long},
      {QStringLiteral("Name"), JetColumnType::Text, 255}, {QStringLiteral("Type"), JetColumnType::Integer},
      {QStringLiteral("Flags"), JetColumnType::Long},     {QStringLiteral("LvProp"), JetColumnType::Memo}};
  const TableLayout catalogue = layoutOf(QStringLiteral("MSysObjects"), catalogueColumns,
                                         {int(JetColumnType::Long), int(JetColumnType::Long), int(JetColumnType::Text),
                                          int(JetColumnType::Integer), int(JetColumnType::Long), kOle},
                                         true);
  if (longPages.size() != longCount) fail(QStringLiteral("long memos miscounted"));
  int next = 5 + longCount;
  for (Planned& p : planned) {
    // Without long memos, a first table with one definition page and one data page has them on
    // pages 5 and 7 with its map on 6, and the next table starts at 8.
    p.tdefPage = next;
    // The definition's size does not depend on page numbers: laid out once to count pages.
    const int defPages = splitDefinition(tableDefinition(p.layout, p.rows, 0, f), f).size();
    next += defPages + 1 + p.data.size();
  }
  QList<QByteArray> catalogueRows;
  // The catalogue lists itself first, at page 2. Elsewhere, too, the Id is the page of the table's
  // definition, which is why these rows are packed only after the planning.
  catalogueRows << packRow(catalogue, {2, 0, QStringLiteral("MSysObjects"), 1, qint64(0x80000002u), QVariant()}, f);
  for (const Planned& p : planned)
    catalogueRows << packRow(catalogue, {p.tdefPage, 0, p.layout.name, 1, 0, QVariant()}, f);
  const QList<QByteArray> catalogueData = dataPages(catalogueRows, f, catalogue.name);
  // Page 4 is the catalogue's only data page; a second one would move the pages already numbered.
  if (catalogueData.size() != 1) fail(QStringLiteral("too many tables for one catalogue page"));

  // Opened only now, so a row or memo that cannot be laid out throws before an existing file is
  // emptied.
  QFile out(path);
  if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) fail(QStringLiteral("cannot write %1").arg(path));
  // Bytes 4 to 7 hold the owning table on a data page and the next page on a definition page, with
  // 0 for the last. Pass -1 to leave them alone: the header has its text there and a long-value
  // page its "LVAL".
  auto write = [&](QByteArray page, int tdef) {
    if (tdef >= 0) put32(page, 4, quint32(tdef));
    out.write(page);
  };
  write(headerPage(f, options), -1);
  QByteArray spare(f.page, '\0');
  put8(spare, 0, 0x01);
  put8(spare, 1, 0x01);
  write(spare, -1);
  write(tableDefinition(catalogue, catalogueRows.size(), 3, f).leftJustified(f.page, '\0'), -1);
  write(mapPage(f, 4, 4), 0);
  write(catalogueData.first(), 2);
  for (const QByteArray& page : longPages) write(page, -1);
  for (const Planned& p : planned) {
    const QList<QByteArray> defPages = splitDefinition(tableDefinition(p.layout, p.rows, p.tdefPage + 0, f), f);
    const int map = p.tdefPage + defPages.size();
    // The map comes after the definition, so its page is known only once the definition's pages
    // are counted. Laying it out again with the real number changes no length, as the pointers
    // have a fixed width.
    const QList<QByteArray> withMap = splitDefinition(tableDefinition(p.layout, p.rows, map, f), f);
    for (int i = 0; i < withMap.size(); ++i) write(withMap[i], i + 1 < withMap.size() ? p.tdefPage + i + 1 : 0);
    const int firstData = map + 1;
    write(mapPage(f, firstData, firstData + int(p.data.size()) - 1), 0);
    for (const QByteArray& page : p.data) write(page, p.tdefPage);
  }
  if (out.error() != QFileDevice::NoError) fail(QStringLiteral("cannot write %1").arg(path));
}

}  // namespace kelvane::test

#pragma once
// How the report engine keeps what it holds out of QVariants and pages (a report's rows, the
// page spool), written and read by this program alone within one run: numbers as
// variable-length integers (signed ones zigzagged, so that small negatives stay short), reals
// as their bytes, texts as the count of their characters and the characters, a byte each where
// every one is of Latin-1 (the common case), else their UTF-16 units.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <algorithm>
#include <cstring>

namespace kelvane::reports {

class ByteWriter {
 public:
  explicit ByteWriter(QByteArray& out) : out_(out) {}
  void byte(quint8 v) { out_.append(char(v)); }
  void number(quint64 v) {
    while (v >= 0x80) {
      out_.append(char(v | 0x80));
      v >>= 7;
    }
    out_.append(char(v));
  }
  void integer(qint64 v) { number((quint64(v) << 1) ^ quint64(v >> 63)); }
  void raw(const void* bytes, qsizetype size) { out_.append(static_cast<const char*>(bytes), size); }
  void real(double v) { raw(&v, sizeof v); }
  void text(const QString& s) {
    const auto* units = reinterpret_cast<const char16_t*>(s.utf16());
    const bool latin1 = std::all_of(units, units + s.size(), [](char16_t c) { return c < 0x100; });
    number(quint64(s.size()) << 1 | (latin1 ? 0 : 1));
    if (!latin1) {
      raw(units, s.size() * qsizetype(sizeof(char16_t)));
      return;
    }
    const qsizetype at = out_.size();
    out_.resize(at + s.size());
    char* to = out_.data() + at;
    for (qsizetype i = 0; i < s.size(); ++i) to[i] = char(units[i]);
  }
  // The count of the bytes, then the bytes.
  void bytes(QByteArrayView b) {
    number(quint64(b.size()));
    raw(b.data(), b.size());
  }

 private:
  QByteArray& out_;
};

// Reads what a ByteWriter wrote. A read past the end gives 0 (or nothing) and leaves the reader
// failed for good, so that a damaged record is refused as a whole.
class ByteReader {
 public:
  ByteReader(const char* begin, const char* end) : p_(begin), end_(end) {}
  explicit ByteReader(const QByteArray& in) : ByteReader(in.constData(), in.constData() + in.size()) {}
  bool ok() const { return ok_; }
  bool atEnd() const { return p_ == end_; }
  quint8 byte() {
    if (p_ >= end_) return fail();
    return quint8(*p_++);
  }
  quint64 number() {
    quint64 v = 0;
    for (int shift = 0; shift < 64; shift += 7) {
      const quint8 b = byte();
      v |= quint64(b & 0x7f) << shift;
      if (!(b & 0x80)) return v;
    }
    return fail();
  }
  qint64 integer() {
    const quint64 v = number();
    return qint64(v >> 1) ^ -qint64(v & 1);
  }
  void raw(void* v, size_t n) {
    if (size_t(end_ - p_) < n) {
      fail();
      return;
    }
    std::memcpy(v, p_, n);
    p_ += n;
  }
  double real() {
    double v = 0;
    raw(&v, sizeof v);
    return v;
  }
  QString text() {
    const quint64 header = number();
    const quint64 n = header >> 1;
    if (!(header & 1)) {
      if (!ok_ || n > quint64(end_ - p_)) return fail(), QString();
      const QString s = QString::fromLatin1(p_, qsizetype(n));
      p_ += n;
      return s;
    }
    if (!ok_ || n > quint64(end_ - p_) / sizeof(char16_t)) return fail(), QString();
    QString s(qsizetype(n), Qt::Uninitialized);
    raw(s.data(), n * sizeof(char16_t));
    return s;
  }
  QByteArrayView bytes() {
    const quint64 n = number();
    if (!ok_ || n > quint64(end_ - p_)) return fail(), QByteArrayView();
    const QByteArrayView out(p_, qsizetype(n));
    p_ += n;
    return out;
  }
  // A count of things that take at least one byte each.
  qsizetype count() {
    const quint64 n = number();
    if (n > quint64(end_ - p_)) return fail();
    return qsizetype(n);
  }

 private:
  int fail() {
    ok_ = false;
    p_ = end_;
    return 0;
  }
  const char* p_;
  const char* end_;
  bool ok_ = true;
};

}  // namespace kelvane::reports

/*
 * Appends blocks to one growing temporary file and reads them back by offset. An append writes a
 * small header and the stored bytes at the end of the file and returns where the header begins; a
 * read takes that offset, checks it against the file's size and undoes the compression. Both move
 * the same file position, so each seeks first and they may alternate freely. A failed append stops
 * later appends only: blocks stored earlier can still be read.
 */
#include "ui/report/engine/SpillFile.h"

#include <QDir>
#include <QtEndian>
#include <limits>

namespace kelvane::reports {

namespace {

// Each block: the size of what is stored (4 bytes), how it is stored (a byte), then the stored
// bytes.
enum : quint8 { kAsItIs = 0, kCompressed = 1 };
constexpr qsizetype kHeader = 5;

}  // namespace

qint64 SpillFile::append(QByteArrayView block) {
  if (failed_) return -1;
  if (!opened_) {
    file_.setFileTemplate(QDir::tempPath() + QStringLiteral("/kelvane-%1-XXXXXX").arg(purpose_));
    opened_ = file_.open();
    failed_ = !opened_;
    if (failed_) return -1;
  }
  const QByteArray compressed = qCompress(reinterpret_cast<const uchar*>(block.data()), block.size(), 1);
  const bool smaller = !compressed.isEmpty() && compressed.size() < block.size();
  const QByteArrayView stored = smaller ? QByteArrayView(compressed) : block;
  char header[kHeader];
  qToLittleEndian(quint32(stored.size()), header);
  header[4] = char(smaller ? kCompressed : kAsItIs);
  // A block stored in 40 bytes takes 45 with its header, so after a first one at 0 the next goes
  // at 45.
  const qint64 at = file_.size();
  if (stored.size() > qsizetype(std::numeric_limits<quint32>::max()) || !file_.seek(at) ||
      file_.write(header, kHeader) != kHeader || file_.write(stored.data(), stored.size()) != stored.size()) {
    // Whatever part went is never read.
    failed_ = true;
    return -1;
  }
  return at;
}

bool SpillFile::read(qint64 at, QByteArray& into) {
  char header[kHeader];
  if (!opened_ || at < 0 || at + kHeader > file_.size() || !file_.seek(at) || file_.read(header, kHeader) != kHeader)
    return false;
  const qint64 size = qFromLittleEndian<quint32>(header);
  // Checked before the buffer is allocated, so a size running past the end of the file reserves no
  // memory.
  if (at + kHeader + size > file_.size()) return false;
  QByteArray stored(qsizetype(size), Qt::Uninitialized);
  if (file_.read(stored.data(), size) != size) return false;
  switch (quint8(header[4])) {
    case kAsItIs: into = std::move(stored); return true;
    // An empty block is stored as it is, since compression cannot make it smaller; an empty result
    // here therefore means the data did not unpack.
    case kCompressed: into = qUncompress(stored); return !into.isEmpty();
    default: return false;
  }
}

}  // namespace kelvane::reports

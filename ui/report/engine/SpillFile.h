#pragma once
// A temporary file of this program that keeps blocks of bytes out of memory (a report's pages,
// a report's rows): blocks go at its end and are read back by where they went. Each block is
// kept compressed (quickly, as zlib's fastest level does it) where that makes it smaller: the
// pages of a ten-year pack took four times the room of its PDF, on a temporary folder that
// may be held in memory. It is opened at the first block and removed with the object; once it
// fails to take a block (no temporary folder, a full disk) it takes no more, and the caller
// keeps its bytes in memory.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QTemporaryFile>

namespace kelvane::reports {

class SpillFile {
 public:
  // `purpose` names the file ("pages": kelvane-pages-XXXXXX in the temporary folder).
  explicit SpillFile(const QString& purpose) : purpose_(purpose) {}
  SpillFile(const SpillFile&) = delete;
  SpillFile& operator=(const SpillFile&) = delete;

  // Where the block went; -1 when the file cannot take it.
  qint64 append(QByteArrayView block);
  // The block that went at `at`, into `into`; false when it cannot be read back whole.
  bool read(qint64 at, QByteArray& into);
  bool opened() const { return opened_; }
  QString fileName() const { return file_.fileName(); }
  QString errorString() const { return file_.errorString(); }

 private:
  QString purpose_;
  QTemporaryFile file_;
  bool opened_ = false;
  bool failed_ = false;
};

}  // namespace kelvane::reports

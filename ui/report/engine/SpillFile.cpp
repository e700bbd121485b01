#include "ui/report/engine/SpillFile.h"

#include <QDir>

namespace kelvane::reports {

qint64 SpillFile::append(QByteArrayView block) {
  if (failed_) return -1;
  if (!opened_) {
    file_.setFileTemplate(QDir::tempPath() + QStringLiteral("/kelvane-%1-XXXXXX").arg(purpose_));
    opened_ = file_.open();
    failed_ = !opened_;
    if (failed_) return -1;
  }
  const qint64 at = file_.size();
  if (!file_.seek(at) || file_.write(block.data(), block.size()) != block.size()) {
    // Whatever part went is never read.
    failed_ = true;
    return -1;
  }
  return at;
}

bool SpillFile::read(qint64 at, qsizetype size, QByteArray& into) {
  if (!opened_ || at < 0 || size < 0 || at + size > file_.size()) return false;
  into.resize(size);
  return file_.seek(at) && file_.read(into.data(), size) == size;
}

}  // namespace kelvane::reports

#include "core/db/StateRecord.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <algorithm>

#include "core/db/ChangeStamp.h"
#include "core/db/Database.h"
#include "core/db/FileAccess.h"
#include "platform/Files.h"

namespace kelvane::db {

QString StateRecordPath(const QString& file, const QString& kind) {
  const QFileInfo info(file);
  return info.dir().filePath(QLatin1Char('.') + info.fileName() + QLatin1Char('.') + kind);
}

std::optional<QByteArray> ReadStateRecord(const QString& path, const QByteArray& heading, qint64 most) {
  const QFileInfo place(path);
  if (!place.exists() && !place.isSymLink()) return QByteArray();
  if (place.isSymLink() || !place.isFile() || HoldsFile(path)) return std::nullopt;
  // Read to its size, not to `most`: a buffer of that size would be set aside first.
  const QByteArray text = ReadFileStart(path, std::min(most, place.size()));
  // A record cut short in its heading is this program's too (the empty file of a write cut short).
  if (text.startsWith(heading) || (heading.startsWith(text) && text.size() == place.size())) return text;
  return std::nullopt;
}

bool WriteStateRecord(const QString& path, const QByteArray& heading, const QByteArray& text) {
  const std::optional<QByteArray> standing = ReadStateRecord(path, heading, text.size() + 1);
  if (!standing) return false;
  if (*standing == text) return true;
  const QString partial = platform::PartialFileName(path);
  QFile file(partial);
  bool written = file.open(QIODevice::WriteOnly | QIODevice::Truncate) && platform::WriteToDisk(file, text, nullptr);
  file.close();
  // Asked again at the rename: a database opened by the record's name meanwhile stays.
  written = written && HeldFileRefusal(path).isEmpty() && platform::ReplaceFile(partial, path);
  if (!written) QFile::remove(partial);
  return written;
}

void RemoveStateRecord(const QString& path, const QByteArray& heading) {
  if (const std::optional<QByteArray> standing = ReadStateRecord(path, heading, heading.size());
      standing && !standing->isEmpty())
    QFile::remove(path);
}

QByteArray SettledDatabaseFileStamp(const QSqlDatabase& db) {
  const QString path = FilePath(db);
  QElapsedTimer waited;
  waited.start();
  for (;;) {
    if (const QByteArray stamp = DatabaseFileStamp(db); !stamp.isEmpty()) return stamp;
    if (platform::FileStamp(path).isEmpty() || !platform::SettledFileStamp(path).isEmpty() || waited.elapsed() > 300)
      return {};
    QThread::msleep(10);
  }
}

}  // namespace kelvane::db

#include "platform/Folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace kelvane::platform {
namespace {

QString envPath(const char* name) {
  const QByteArray v = qgetenv(name);
  return v.isEmpty() ? QString() : QDir::cleanPath(QString::fromLocal8Bit(v));
}

QString homeRelative(const char* xdgVar, const char* fallback) {
  QString base = envPath(xdgVar);
  if (base.isEmpty()) base = QDir::homePath() + QLatin1Char('/') + QLatin1String(fallback);
  return QDir::cleanPath(base + QStringLiteral("/kelvane"));
}

}  // namespace

QString SettingsFolder() {
  const QString explicitDir = envPath("KELVANE_CONFIG_DIR");
  return explicitDir.isEmpty() ? homeRelative("XDG_CONFIG_HOME", ".config") : explicitDir;
}

QString ProgramFolder() {
  const QString explicitDir = envPath("KELVANE_PROGRAM_DIR");
  return explicitDir.isEmpty() ? homeRelative("XDG_DATA_HOME", ".local/share") : explicitDir;
}

QString StateFolder() { return homeRelative("XDG_STATE_HOME", ".local/state"); }

QString ProgramBinFolder() {
  const QString explicitDir = envPath("KELVANE_BIN_DIR");
  if (!explicitDir.isEmpty()) return explicitDir;
  if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
  return QDir::currentPath();
}

QString InstalledResourceFolder() {
  const QString explicitDir = envPath("KELVANE_SHARE_DIR");
  if (!explicitDir.isEmpty()) return explicitDir;
  return QDir::cleanPath(ProgramBinFolder() + QStringLiteral("/../share/kelvane"));
}

QString SiblingProgram(const QString& name) { return QDir::cleanPath(ProgramBinFolder() + QLatin1Char('/') + name); }

QString NormalizeSeparators(QString path) {
  path.replace(QLatin1Char('\\'), QLatin1Char('/'));
  return path;
}

bool CopyTree(const QString& from, const QString& to, QString* error) {
  QDir src(from);
  if (!src.exists()) {
    if (error) *error = QStringLiteral("Folder %1 does not exist.").arg(from);
    return false;
  }
  if (!QDir().mkpath(to)) {
    if (error) *error = QStringLiteral("Folder %1 cannot be created.").arg(to);
    return false;
  }
  QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    const QString target = to + QLatin1Char('/') + src.relativeFilePath(path);
    const QFileInfo info = it.fileInfo();
    if (info.isDir()) {
      if (!QDir().mkpath(target)) {
        if (error) *error = QStringLiteral("Folder %1 cannot be created.").arg(target);
        return false;
      }
    } else if (!QFile::exists(target)) {
      if (!QFile::copy(path, target)) {
        if (error) *error = QStringLiteral("File %1 cannot be copied to %2.").arg(path, target);
        return false;
      }
      // Installed resources are read-only; the copies in the program folder are the user's.
      QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::WriteOwner);
    }
  }
  return true;
}

bool EnsureFolders(QString* error) {
  const QString settings = SettingsFolder();
  if (!QDir().mkpath(settings)) {
    if (error) *error = QStringLiteral("The settings folder %1 cannot be created.").arg(settings);
    return false;
  }
  const QString resources = InstalledResourceFolder();
  // The installed settings files (the unit defaults among them) are given to a settings
  // folder that lacks them; the user's own files are never overwritten.
  const QString installedSettings = resources + QStringLiteral("/settings");
  if (QFileInfo(installedSettings).isDir() && !CopyTree(installedSettings, settings, error)) return false;
  const QString program = ProgramFolder();
  const QFileInfo existing(program);
  // A program folder made empty (by hand, or by an installer that only made the folder) is a
  // first start too; one that holds anything is the user's and is never filled again.
  const bool empty =
      existing.isDir() &&
      QDir(program).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System).isEmpty();
  if (existing.exists() && !empty) return true;
  if (QFileInfo(resources).isDir()) {
    // Build the copy beside the target and move it into place, so that a start that is
    // interrupted half-way never leaves a half-filled program folder behind.
    const QString staging = program + QStringLiteral(".partial");
    QDir(staging).removeRecursively();
    if (!CopyTree(resources, staging, error)) {
      QDir(staging).removeRecursively();
      return false;
    }
    QDir(staging + QStringLiteral("/settings")).removeRecursively();  // they belong to the settings folder
    // The empty folder gives way to the copy (rmdir fails should anything have arrived in it
    // meanwhile). A folder that cannot be removed (a link, a mount point) is filled entry by
    // entry, never over a file that is there.
    if (!empty || QDir().rmdir(program)) {
      if (QDir().rename(staging, program)) return true;
      if (empty) QDir().mkpath(program);
      else {
        QDir(staging).removeRecursively();
        if (error) *error = QStringLiteral("The program folder %1 cannot be created.").arg(program);
        return false;
      }
    }
    const bool filled = CopyTree(staging, program, error);
    QDir(staging).removeRecursively();
    return filled;
  }
  if (!QDir().mkpath(program)) {
    if (error) *error = QStringLiteral("The program folder %1 cannot be created.").arg(program);
    return false;
  }
  return true;
}

QString ResolveNoCase(const QString& base, const QString& relative) {
  const QStringList parts = NormalizeSeparators(relative).split(QLatin1Char('/'), Qt::SkipEmptyParts);
  QString current = base;
  while (current.size() > 1 && current.endsWith(QLatin1Char('/'))) current.chop(1);
  bool resolving = true;
  for (const QString& part : parts) {
    QString next = part;
    if (resolving) {
      const QString exact = current + QLatin1Char('/') + part;
      if (!QFileInfo::exists(exact)) {
        const QDir dir(current);
        bool found = false;
        if (dir.exists()) {
          const QStringList entries =
              dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
          for (const QString& entry : entries) {
            if (entry.compare(part, Qt::CaseInsensitive) == 0) {
              next = entry;
              found = true;
              break;
            }
          }
        }
        if (!found) resolving = false;
      }
    }
    current = (current == QLatin1String("/") ? QString() : current) + QLatin1Char('/') + next;
  }
  return current;
}

}  // namespace kelvane::platform

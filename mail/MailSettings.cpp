#include "mail/MailSettings.h"

#include <QFile>

#include "core/settings/Settings.h"

namespace kelvane::mail {

namespace {
constexpr QFileDevice::Permissions kPrivate = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
}

QString GetSetting(const QString& key) { return ReadINI(kPelloryFile, kPellorySection, key); }

void SaveSetting(const QString& key, const QString& value) {
  const QString path = IniFilePath(kPelloryFile);
  if (!QFile::exists(path)) {
    // Made private before anything is written into it.
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) file.close();
  }
  QFile::setPermissions(path, kPrivate);
  WriteINI(kPelloryFile, kPellorySection, key, value);
  QFile::setPermissions(path, kPrivate);
}

QString AddressBookLocation() {
  const QString section = QStringLiteral("INTDATABASE");
  const QString key = QStringLiteral("INTLOCATION");
  QString path = ReadINI(kSettingsFile, section, key);
  if (path.isEmpty()) {
    path = AppPathFile(QStringLiteral("INTAddrs.MDB"));
    WriteINI(kSettingsFile, section, key, path);
  }
  return path;
}

}  // namespace kelvane::mail

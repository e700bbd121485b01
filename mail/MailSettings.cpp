/*
 * Reads and writes the mail settings through the INI helpers and decides where the mailbox
 * password is kept. Loading asks the secret store first and falls back to the INI key; saving
 * tries the store first too, and blanks the INI key once the store has taken the password.
 * SaveSetting sets owner-only permissions both before and after its write.
 */
#include "mail/MailSettings.h"

#include <QFile>

#include "core/settings/Settings.h"
#include "mail/SecretStore.h"
#include "platform/Dialogs.h"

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

namespace {
const QString kPasswordKey = QStringLiteral("Password");
const QString kSecretKey = QStringLiteral("mailbox");
}  // namespace

QString LoadMailboxPassword(bool remembered) {
  // A stored secret wins even when remembered is false; the flag governs only the fallback to the
  // INI key.
  if (const std::optional<QString> secret = ReadSecret(kSecretKey)) return *secret;
  return remembered ? GetSetting(kPasswordKey) : QString();
}

void SaveMailboxPassword(const QString& password, bool remember) {
  if (WriteSecret(kSecretKey, password)) {
    SaveSetting(kPasswordKey, QString());
    return;
  }
  if (!remember || password.isEmpty()) {
    SaveSetting(kPasswordKey, QString());
    return;
  }
  // The key is still empty only before the first plain save, so later saves skip the notice.
  // Blanking the key brings it back.
  if (GetSetting(kPasswordKey).isEmpty())
    platform::MsgBox(QStringLiteral("No secret store runs on this desktop: the password is kept in %1, readable by "
                                    "you alone.")
                         .arg(IniFilePath(kPelloryFile)),
                     platform::Buttons::OK, platform::Icon::Information, QStringLiteral("Get Mail"));
  SaveSetting(kPasswordKey, password);
}

// Absent or non-numeric text converts to 0 and so counts as off; " 1 " counts as on after
// trimming.
bool PlainConnectionsAllowed() { return GetSetting(QStringLiteral("Plain Connections")).trimmed().toInt() != 0; }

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

#pragma once
// Pellory's own settings: the mail hosts, the sender and the mailbox login.
//
// They are kept in the settings folder's "Pellory.ini", section "Settings", under the keys
// "Mail Server", "Username", "Password", "Delete", "MailHost", "MyName" and "MyAddress".
// The file holds the mailbox password, so it is readable by its owner alone (mode 0600),
// as a per-user settings store is; the password is never logged or shown.

#include <QString>

namespace kelvane::mail {

inline const QString kPelloryFile = QStringLiteral("Pellory.ini");
inline const QString kPellorySection = QStringLiteral("Settings");

// The key's text; empty when absent.
QString GetSetting(const QString& key);
// Writes the key (the empty text removes it) and keeps the file private to its owner.
void SaveSetting(const QString& key, const QString& value);

// The address book's path: Torvish.ini section INTDATABASE key INTLOCATION, or, when that is
// empty, the program folder's INTAddrs.MDB, which is then written back to the key.
QString AddressBookLocation();

}  // namespace kelvane::mail

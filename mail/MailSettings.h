#pragma once
// Pellory's own settings: the mail hosts, the sender and the mailbox login.
//
// They are kept in the settings folder's "Pellory.ini", section "Settings", under the keys
// "Mail Server", "Username", "Remember Password", "Password", "Delete", "MailHost", "MyName",
// "MyAddress", "Plain Connections" and "Largest Message KB" (the largest message retrieved, in
// kilobytes; 25 MB when absent). The password goes to the desktop's secret store where
// one runs; the file holds it only when the user asks for it to be remembered without one, so
// the file is readable by its owner alone (mode 0600). The password is never logged or shown.

#include <QString>

namespace kelvane::mail {

inline const QString kPelloryFile = QStringLiteral("Pellory.ini");
inline const QString kPellorySection = QStringLiteral("Settings");

// The key's text; empty when absent.
QString GetSetting(const QString& key);
// Writes the key (the empty text removes it) and keeps the file private to its owner.
void SaveSetting(const QString& key, const QString& value);

// The mailbox password: from the desktop's secret store where one runs, else from the
// settings file when the user asked for it to be remembered; empty otherwise.
QString LoadMailboxPassword(bool remembered);
// Keeps the password in the secret store where one runs (the settings file then holds none);
// else in the settings file only when `remember` is set, with a one-line warning the first
// time; else removes it from the settings file.
void SaveMailboxPassword(const QString& password, bool remember);

// Whether the mail connections may go without TLS to a host that is not this machine (key
// "Plain Connections" set to 1 by the user; off by default).
bool PlainConnectionsAllowed();

// The address book's path: Torvish.ini section INTDATABASE key INTLOCATION, or, when that is
// empty, the program folder's INTAddrs.MDB, which is then written back to the key.
QString AddressBookLocation();

}  // namespace kelvane::mail

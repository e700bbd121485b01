#pragma once
// The FTP account a job is sent with: the office server, its folder and the login of the
// sending company. It comes from the office's account database (the table `customer`,
// reached through an ODBC data source named in the settings) or, where there is none, from a
// local account file in the settings folder that only its owner may read. The password goes
// to the FTP server only: it is never logged or shown.

#include <QString>
#include <optional>

namespace kelvane::upload {

// Settings of the upload, section "Upload" of Torvish.ini.
inline const QString kUploadSection = QStringLiteral("Upload");
inline const QString kAccountSourceKey = QStringLiteral("AccountSource");      // ODBC data source name
inline const QString kAccountFileKey = QStringLiteral("AccountFile");          // local account file
inline const QString kCertificateFileKey = QStringLiteral("CertificateFile");  // CA file the server is checked against
inline const QString kCompanyKey = QStringLiteral("Company");                  // sender when the job names none
inline const QString kPlainWarnedKey = QStringLiteral("PlainFTPWarned");       // servers warned about plain FTP
// The local account file's name in the settings folder when the settings name none.
inline const QString kDefaultAccountFile = QStringLiteral("UploadAccounts.ini");

struct UploadAccount {
  QString company;
  QString server;  // "host" or "host:port"
  QString folder;  // remote folder; one starting with "/" is taken from the server's root
  QString user;
  QString password;
  bool plain = false;  // plain FTP instead of FTP over TLS, only when the account says so
};

// The account of `company`. Nothing, with `error` saying why in words for the user, when
// the account source cannot be read, has no row for the company or the row names no server
// ("No upload account for company ...").
//
// With the data source set the row is read with a prepared query ("customer" table:
// company, FTPServer, FTPPath, FTPUsername, FTPPassword, and an optional FTPPlain); without
// it, the local account file holds one section per company with the keys FTPServer, FTPPath,
// FTPUsername, FTPPassword and PlainFTP, and a file that others may read is refused.
std::optional<UploadAccount> ReadUploadAccount(const QString& company, QString& error);

// The local account file's path.
QString AccountFilePath();

}  // namespace kelvane::upload

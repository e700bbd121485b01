/*
 * Finds the FTP login that a company's jobs are sent with. ReadUploadAccount picks one of two
 * sources: a data source name in the settings leads to the customer table over ODBC, a blank one
 * to the local ini file, and the source not picked is not tried as a fallback. Both readers keep
 * the same contract: error is filled when the source itself cannot be used, while nullopt with
 * error still empty means that nothing was found.
 */
#include "jobs/upload/UploadAccount.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>

#include "core/settings/Settings.h"

namespace kelvane::upload {
namespace {

QString noAccount(const QString& company) {
  return QStringLiteral("No upload account for company \"%1\".").arg(company);
}

// A missing column gives the same empty text as a blank one, so a table without the optional
// FTPPlain can still be read.
QString field(const QSqlQuery& q, const QString& name) {
  const int i = q.record().indexOf(name);
  return i < 0 ? QString() : q.value(i).toString().trimmed();
}

std::optional<UploadAccount> fromDataSource(const QString& dsn, const QString& company, QString& error) {
  if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QODBC"))) {
    error = QStringLiteral("The ODBC driver of Qt (QODBC) is not installed: the upload account cannot be read.");
    return std::nullopt;
  }
  // The name is new on each call because addDatabase replaces a connection that already has the
  // given name.
  const QString name = QStringLiteral("upload-account-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
  std::optional<UploadAccount> account;
  {
    // db and q live in this inner block so that both are gone before removeDatabase below, which
    // must not run while objects still use the connection.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), name);
    db.setDatabaseName(dsn);
    if (!db.open()) {
      error = QStringLiteral("The upload account database (data source \"%1\") could not be opened:\n%2")
                  .arg(dsn, db.lastError().text());
    } else {
      QSqlQuery q(db);
      q.setForwardOnly(true);
      if (!q.prepare(QStringLiteral("SELECT * FROM customer WHERE customer.company = ?"))) {
        error = QStringLiteral("The upload account database could not be read:\n%1").arg(q.lastError().text());
      } else {
        q.addBindValue(company);
        if (!q.exec()) {
          // Only the first row counts. The query sets no order, so with several rows for one
          // company the database decides which that is.
          error = QStringLiteral("The upload account database could not be read:\n%1").arg(q.lastError().text());
        } else if (q.next()) {
          UploadAccount a;
          a.company = company;
          a.server = field(q, QStringLiteral("FTPServer"));
          a.folder = field(q, QStringLiteral("FTPPath"));
          a.user = field(q, QStringLiteral("FTPUsername"));
          // Not trimmed, unlike the other fields, since a space may belong to the password.
          a.password = q.value(q.record().indexOf(QStringLiteral("FTPPassword"))).toString();
          const QString plain = field(q, QStringLiteral("FTPPlain"));
          // A missing, NULL or blank column and "0" all keep TLS; "1" selects plain FTP.
          a.plain = !plain.isEmpty() && plain != QLatin1String("0");
          account = a;
        }
      }
      q.finish();
      q = QSqlQuery();
      db.close();
    }
  }
  QSqlDatabase::removeDatabase(name);
  return account;
}

std::optional<UploadAccount> fromFile(const QString& company, QString& error) {
  const QString path = AccountFilePath();
  const QFileInfo info(path);
  if (!info.exists()) return std::nullopt;
  const QFile::Permissions others =
      QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;
  // Group or other access, to read or to write, is enough to refuse the file: mode 0640 fails on
  // ReadGroup, 0600 passes.
  if (QFile::permissions(path) & others) {
    error = QStringLiteral(
                "The upload account file %1 holds passwords and may be read by other users: it is not "
                "used until it is readable by its owner only (chmod 600).")
                .arg(path);
    return std::nullopt;
  }
  UploadAccount a;
  a.company = company;
  a.server = ReadINI(path, company, QStringLiteral("FTPServer")).trimmed();
  a.folder = ReadINI(path, company, QStringLiteral("FTPPath")).trimmed();
  a.user = ReadINI(path, company, QStringLiteral("FTPUsername")).trimmed();
  a.password = ReadINI(path, company, QStringLiteral("FTPPassword"));
  a.plain = ReadININumber(path, company, QStringLiteral("PlainFTP")) != 0;
  // Whether the company has a section is not checked here; ReadUploadAccount rejects an account
  // whose server is empty.
  return a;
}

}  // namespace

QString AccountFilePath() {
  const QString named = ReadINI(kSettingsFile, kUploadSection, kAccountFileKey).trimmed();
  return IniFilePath(named.isEmpty() ? kDefaultAccountFile : named);
}

std::optional<UploadAccount> ReadUploadAccount(const QString& company, QString& error) {
  error.clear();
  const QString dsn = ReadINI(kSettingsFile, kUploadSection, kAccountSourceKey).trimmed();
  std::optional<UploadAccount> account = dsn.isEmpty() ? fromFile(company, error) : fromDataSource(dsn, company, error);
  // Tested first so that the reader's specific reason is not replaced by the general no-account
  // text.
  if (!error.isEmpty()) return std::nullopt;
  if (!account || account->server.isEmpty()) {
    error = noAccount(company);
    return std::nullopt;
  }
  return account;
}

}  // namespace kelvane::upload

// Sending a job to a real FTP server: Debian's pyftpdlib started on 127.0.0.1 on a free port,
// with TLS (a certificate made by the test) and plain, and stopped by its process id. The
// file that arrives is compared byte for byte; refused logins, refused folders, a server
// that drops the connection in the middle and Cancel all end with nothing reported as sent.

#include <gtest/gtest.h>
#include <zip.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>

#include "core/settings/Settings.h"
#include "jobs/upload/JobUpload.h"
#include "jobs/upload/UploadAccount.h"
#include "jobs/upload/UploadWindow.h"
#include "tests/jobs/ExchangeFixture.h"
#include "tests/support/OwnFolder.h"

using namespace kelvane;
using namespace kelvane::upload;
using kelvane::test::LoopbackServer;
using kelvane::test::ReadAll;
using kelvane::test::WriteAll;

namespace {

const QString kPython = QStringLiteral("/usr/bin/python3");

// The server: one user whose home is `root`; TLS with `cert` when given (control and data
// channels must be encrypted); the data channel slowed to `rate` bytes a second when given.
// pyftpdlib 1.5.7 drops a TLS data connection whose handshake begins before the transfer
// command, as libcurl's (and most clients') does; its data handler is told to keep reading
// while the handshake is under way. Its TLS sends nothing after a handshake (TLS 1.2, no
// session ticket): the session tickets a TLS 1.3 server sends after it lie unread at the client,
// whose close of the data channel then resets the connection instead of ending it; a reset that
// arrives before the server has read all the data (a busy machine) throws the rest away, and
// pyftpdlib takes the reset for the end of the file and confirms a truncated one (226).
const char* kServerScript = R"PY(
import sys, logging
logging.basicConfig(level=logging.WARNING)
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler
from pyftpdlib.servers import FTPServer
port, root, user, password, cert, rate = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4], sys.argv[5], int(sys.argv[6])
authorizer = DummyAuthorizer()
authorizer.add_user(user, password, root, perm="elradfmwMT")
if cert:
    from OpenSSL import SSL
    from pyftpdlib.handlers import TLS_FTPHandler, TLS_DTPHandler
    class DataHandler(TLS_DTPHandler):
        def readable(self):
            return self._ssl_accepting or super().readable()
    handler = TLS_FTPHandler
    handler.dtp_handler = DataHandler
    handler.certfile = cert
    context = SSL.Context(SSL.TLS_SERVER_METHOD)
    context.use_certificate_chain_file(cert)
    context.use_privatekey_file(cert)
    context.set_max_proto_version(SSL.TLS1_2_VERSION)
    context.set_options(SSL.OP_NO_TICKET)
    handler.ssl_context = context
    handler.tls_control_required = True
    handler.tls_data_required = True
else:
    handler = FTPHandler
if rate > 0:
    ThrottledDTPHandler.read_limit = rate
    handler.dtp_handler = ThrottledDTPHandler
handler.authorizer = authorizer
handler.auth_failed_timeout = 0
FTPServer(("127.0.0.1", int(port)), handler).serve_forever()
)PY";

bool HaveFtpServer() {
  return QProcess::execute(kPython, {QStringLiteral("-c"), QStringLiteral("import pyftpdlib, OpenSSL")}) == 0;
}

QByteArray RandomBytes(int n) {
  QByteArray b(n, Qt::Uninitialized);
  for (int i = 0; i < n; ++i) b[i] = static_cast<char>(QRandomGenerator::global()->bounded(256));
  return b;
}

// The entries of a zip archive with their contents.
QMap<QString, QByteArray> ZipEntries(const QString& path) {
  QMap<QString, QByteArray> entries;
  int error = 0;
  zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
  if (!zip) return entries;
  for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) {
    zip_stat_t st;
    zip_stat_index(zip, i, 0, &st);
    QByteArray data(static_cast<qsizetype>(st.size), Qt::Uninitialized);
    zip_file_t* f = zip_fopen_index(zip, i, 0);
    zip_fread(f, data.data(), st.size);
    zip_fclose(f);
    entries.insert(QString::fromUtf8(st.name), data);
  }
  zip_close(zip);
  return entries;
}

class Upload : public test::ExchangeFixture {
 protected:
  void SetUp() override {
    ExchangeFixture::SetUp();
    if (!HaveFtpServer()) GTEST_SKIP() << "python3-pyftpdlib and python3-openssl are needed for the FTP server";
    home_ = server_.path() + QStringLiteral("/home");
    QDir().mkpath(home_ + QStringLiteral("/incoming"));
    // A self-signed certificate for 127.0.0.1, made for this run.
    static QTemporaryDir certDir;
    cert_ = certDir.path() + QStringLiteral("/server.pem");
    if (!QFile::exists(cert_)) {
      const QString key = certDir.path() + QStringLiteral("/key.pem"),
                    crt = certDir.path() + QStringLiteral("/crt.pem");
      QProcess openssl;
      openssl.setStandardOutputFile(QProcess::nullDevice());
      openssl.setStandardErrorFile(QProcess::nullDevice());
      openssl.start(QStringLiteral("openssl"),
                    {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", crt, "-days", "2",
                     "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1,DNS:localhost"});
      ASSERT_TRUE(openssl.waitForFinished(30000));
      ASSERT_EQ(openssl.exitCode(), 0);
      WriteAll(cert_, ReadAll(crt) + ReadAll(key));
      WriteAll(certDir.path() + QStringLiteral("/ca.pem"), ReadAll(crt));
    }
    ca_ = certDir.path() + QStringLiteral("/ca.pem");
    WriteINI(kSettingsFile, kUploadSection, kCertificateFileKey, ca_);
  }

  std::unique_ptr<LoopbackServer> StartServer(bool tls, int rate = 0) {
    const quint16 port = test::FreeLoopbackPort();
    auto server = std::make_unique<LoopbackServer>(
        kPython,
        QStringList{QStringLiteral("-c"), QString::fromLatin1(kServerScript), QString::number(port), home_,
                    QStringLiteral("sender"), QStringLiteral("s3cret pass"), tls ? cert_ : QString(),
                    QString::number(rate)},
        port);
    EXPECT_TRUE(server->ready());
    return server;
  }

  UploadAccount Account(const LoopbackServer& server, bool plain = false) {
    UploadAccount a;
    a.company = QStringLiteral("Acme Directional");
    a.server = QStringLiteral("127.0.0.1:%1").arg(server.port());
    a.folder = QStringLiteral("incoming");
    a.user = QStringLiteral("sender");
    a.password = QStringLiteral("s3cret pass");
    a.plain = plain;
    return a;
  }

  // The local account file, readable by its owner only.
  void WriteAccountFile(const QString& company, const LoopbackServer& server, bool plain = false,
                        const QString& folder = QStringLiteral("incoming")) {
    const QString path = AccountFilePath();
    WriteINI(path, company, QStringLiteral("FTPServer"), QStringLiteral("127.0.0.1:%1").arg(server.port()));
    WriteINI(path, company, QStringLiteral("FTPPath"), folder);
    WriteINI(path, company, QStringLiteral("FTPUsername"), QStringLiteral("sender"));
    WriteINI(path, company, QStringLiteral("FTPPassword"), QStringLiteral("s3cret pass"));
    WriteINI(path, company, QStringLiteral("PlainFTP"), plain ? QStringLiteral("1") : QString());
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  }

  QString LocalFile(const QByteArray& bytes, const QString& name = QStringLiteral("J-17.zip")) {
    const QString path = local_.path() + QLatin1Char('/') + name;
    WriteAll(path, bytes);
    return path;
  }

  QStringList Messages() const {
    QStringList texts;
    for (const auto& r : platform::Dialogs::history()) texts << r.text;
    return texts;
  }

  QTemporaryDir server_;
  QTemporaryDir local_;
  QString home_;
  QString cert_;
  QString ca_;
};

TEST(UploadNames, JobIdsThatCanNameAFile) {
  struct Case {
    const char* id;
    bool plain;
  } cases[] = {{"J-17", true}, {"Well 4 (ST1)", true}, {"A.B", true},  {"", false},     {"../J1", false},
               {"J/1", false}, {"J\\1", false},        {"..", false},  {"J..1", false}, {"J:1", false},
               {"J*", false},  {"J\n1", false},        {"J1.", false}, {" ", false}};
  for (const Case& c : cases) EXPECT_EQ(IsPlainFileName(QString::fromUtf8(c.id)), c.plain) << c.id;
}

TEST(UploadArchive, HoldsTheFileByteForByteAndLeavesNothingOnFailure) {
  QTemporaryDir dir;
  const QByteArray bytes = RandomBytes(70000);
  WriteAll(dir.filePath("J-17.mdb"), bytes);
  WriteAll(dir.filePath("J-17.zip"), "an archive of an earlier attempt");
  ASSERT_EQ(WriteArchive(dir.filePath("J-17.mdb"), dir.filePath("J-17.zip")), QString());
  const auto entries = ZipEntries(dir.filePath("J-17.zip"));
  ASSERT_EQ(entries.keys(), QStringList{"J-17.mdb"});
  EXPECT_EQ(entries.first(), bytes);

  // A file that cannot be read: the error says so and no archive is left, not even the old one.
  const QString error = WriteArchive(dir.filePath("missing.mdb"), dir.filePath("J-17.zip"));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_FALSE(QFile::exists(dir.filePath("J-17.zip")));
}

TEST_F(Upload, ArrivesByteForByteOverTlsAndPlain) {
  for (const bool tls : {true, false}) {
    SCOPED_TRACE(tls ? "TLS" : "plain");
    auto server = StartServer(tls);
    const QByteArray bytes = RandomBytes(300 * 1024 + 50);
    JobUpload upload;
    QList<qint64> progress;
    QObject::connect(&upload, &JobUpload::Progress, [&](qint64 sent, qint64 total) {
      EXPECT_EQ(total, bytes.size());
      progress << sent;
    });
    const TransferResult r = upload.Put(Account(*server, !tls), LocalFile(bytes));
    ASSERT_EQ(r.outcome, UploadOutcome::Sent) << r.error.toStdString() << r.reply.toStdString();
    EXPECT_EQ(r.sent, bytes.size());
    EXPECT_EQ(ReadAll(home_ + "/incoming/J-17.zip"), bytes);
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    QFile::remove(home_ + "/incoming/J-17.zip");
  }
}

TEST_F(Upload, TlsIsRequiredAndTheServerChecked) {
  // A server without TLS: an account that does not ask for plain FTP sends nothing.
  {
    auto server = StartServer(false);
    JobUpload upload;
    const TransferResult r = upload.Put(Account(*server), LocalFile("job"));
    EXPECT_EQ(r.outcome, UploadOutcome::ConnectFailed) << r.error.toStdString();
    EXPECT_FALSE(QFile::exists(home_ + "/incoming/J-17.zip"));
  }
  // A TLS server whose certificate is not trusted: refused, nothing sent.
  {
    auto server = StartServer(true);
    WriteINI(kSettingsFile, kUploadSection, kCertificateFileKey, QString());
    JobUpload upload;
    const TransferResult r = upload.Put(Account(*server), LocalFile("job"));
    EXPECT_EQ(r.outcome, UploadOutcome::ConnectFailed) << r.error.toStdString();
    EXPECT_FALSE(QFile::exists(home_ + "/incoming/J-17.zip"));
  }
}

TEST_F(Upload, RefusedLoginFolderAndServerDown) {
  auto server = StartServer(true);
  JobUpload upload;
  UploadAccount wrong = Account(*server);
  wrong.password = QStringLiteral("guess");
  EXPECT_EQ(upload.Put(wrong, LocalFile("job")).outcome, UploadOutcome::ConnectFailed);

  UploadAccount noFolder = Account(*server);
  noFolder.folder = QStringLiteral("/no/such/folder");
  const TransferResult refused = upload.Put(noFolder, LocalFile("job"));
  EXPECT_EQ(refused.outcome, UploadOutcome::Refused);
  EXPECT_TRUE(refused.reply.startsWith("550")) << refused.reply.toStdString();

  UploadAccount down = Account(*server);
  down.server = QStringLiteral("127.0.0.1:%1").arg(test::FreeLoopbackPort());
  EXPECT_EQ(upload.Put(down, LocalFile("job")).outcome, UploadOutcome::ConnectFailed);
  EXPECT_FALSE(QFile::exists(home_ + "/incoming/J-17.zip"));
}

TEST_F(Upload, ServerDroppingMidTransferOrCancelIsNeverSent) {
  const QByteArray bytes = RandomBytes(4 * 1024 * 1024);
  for (const bool cancel : {false, true}) {
    SCOPED_TRACE(cancel ? "cancel" : "drop");
    auto server = StartServer(false, 256 * 1024);
    JobUpload upload;
    bool acted = false;
    QObject::connect(&upload, &JobUpload::Progress, [&](qint64 sent, qint64) {
      if (sent <= 0 || acted) return;
      acted = true;
      if (cancel) upload.Cancel();
      else server->kill();
    });
    const TransferResult r = upload.Put(Account(*server, true), LocalFile(bytes));
    EXPECT_TRUE(acted);
    EXPECT_EQ(r.outcome, cancel ? UploadOutcome::Cancelled : UploadOutcome::Failed) << r.error.toStdString();
    EXPECT_EQ(r.sent, 0);
  }
}

// The job and company columns of the one job a job file holds.
QStringList JobRowOf(const QString& path) {
  QStringList row;
  const QString name = QUuid::createUuid().toString();
  {
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
    db.setDatabaseName(path);
    if (db.open()) {
      QSqlQuery q(db);
      if (q.exec("SELECT [Job ID], Company FROM tblJOB"))
        while (q.next()) row << q.value(0).toString() << q.value(1).toString();
    }
  }
  QSqlDatabase::removeDatabase(name);
  return row;
}

// The whole command: the job written, packed and sent, with its messages. The job file and its
// archive stay in the program folder, named from the job, and the next upload of the job puts
// its own in their place.
TEST_F(Upload, SendsTheCurrentJobAndKeepsItsFilesInTheProgramFolder) {
  AddJob(jobDb(), "J-17", 2, 2);
  db::Exec(jobDb(), "UPDATE tblJOB SET DDCompany = 'Acme Directional', Company = 'First Oil' WHERE [Job ID] = 'J-17'");
  session().context.CurrentJobID = "J-17";
  auto server = StartServer(true);
  WriteAccountFile("Acme Directional", *server);
  const QString keptFile = AppPathFile("UPLOAD_J-17.mdb"), keptArchive = AppPathFile("UPLOAD_J-17.zip");

  for (const char* company : {"First Oil", "Second Oil"}) {
    SCOPED_TRACE(company);
    db::Exec(jobDb(), "UPDATE tblJOB SET Company = ? WHERE [Job ID] = 'J-17'", {QString::fromLatin1(company)});
    platform::Dialogs::clearHistory();
    JobUpload upload;
    ASSERT_EQ(upload.Send(), UploadOutcome::Sent) << Messages().join("\n").toStdString();
    EXPECT_EQ(Messages(), QStringList{"File transfered!"});
    const QString received = home_ + "/incoming/UPLOAD_J-17.zip";
    const auto entries = ZipEntries(received);
    ASSERT_EQ(entries.keys(), QStringList{"UPLOAD_J-17.mdb"});
    const QString unpacked = local_.filePath("received.mdb");
    QFile::remove(unpacked);
    WriteAll(unpacked, entries.first());
    EXPECT_EQ(JobRowOf(unpacked), (QStringList{"J-17", company}));

    // Kept beside the program: the archive that was sent and the job file it holds.
    ASSERT_TRUE(QFile::exists(keptArchive));
    EXPECT_EQ(ReadAll(keptArchive), ReadAll(received));
    EXPECT_EQ(JobRowOf(keptFile), (QStringList{"J-17", company}));
  }
  // Nothing else is left in the program folder by the upload.
  const QStringList left =
      QDir(AppPathFile(QString())).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
  for (const QString& entry : left) EXPECT_FALSE(entry.startsWith("kelvane-upload-")) << entry.toStdString();
}

TEST_F(Upload, RefusesWhatCannotBeSent) {
  AddJob(jobDb(), "J-17", 1, 1);
  AddJob(jobDb(), "../J1", 1, 1);
  auto server = StartServer(true);
  struct Case {
    QString job;
    QString company;  // the settings' company (the fixture's jobs name none)
    UploadOutcome outcome;
    QString message;
  } cases[] = {
      {"", "Acme Directional", UploadOutcome::NoJob, " No Job has been selected"},
      {"../J1", "Acme Directional", UploadOutcome::BadJobId, "cannot name a file"},
      {"J-17", "Other Co", UploadOutcome::NoAccount, "No upload account for company \"Other Co\"."},
  };
  WriteAccountFile("Acme Directional", *server);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.job.toStdString());
    platform::Dialogs::clearHistory();
    session().context.CurrentJobID = c.job;
    WriteINI(kSettingsFile, kUploadSection, kCompanyKey, c.company);
    JobUpload upload;
    EXPECT_EQ(upload.Send(), c.outcome);
    ASSERT_EQ(Messages().size(), 1);
    EXPECT_TRUE(Messages()[0].contains(c.message)) << Messages()[0].toStdString();
  }
  EXPECT_TRUE(QDir(home_ + "/incoming").isEmpty());

  // An account file that others may read is not used.
  QFile::setPermissions(AccountFilePath(), QFile::permissions(AccountFilePath()) | QFileDevice::ReadOther);
  QString why;
  EXPECT_FALSE(ReadUploadAccount("Acme Directional", why));
  EXPECT_TRUE(why.contains("chmod 600")) << why.toStdString();
  EXPECT_FALSE(why.contains("s3cret"));
}

TEST_F(Upload, PlainFtpWarnsOnceAndFailuresSayNothingWasSent) {
  AddJob(jobDb(), "J-17", 1, 1);
  session().context.CurrentJobID = "J-17";
  WriteINI(kSettingsFile, kUploadSection, kCompanyKey, "Acme Directional");
  auto server = StartServer(false);
  WriteAccountFile("Acme Directional", *server, true);
  for (int i = 0; i < 2; ++i) {
    platform::Dialogs::clearHistory();
    JobUpload upload;
    EXPECT_EQ(upload.Send(), UploadOutcome::Sent);
    if (i == 0) {
      ASSERT_EQ(Messages().size(), 2);
      EXPECT_TRUE(Messages()[0].contains("plain FTP"));
    }
    EXPECT_EQ(Messages().last(), "File transfered!");
  }
  EXPECT_EQ(Messages().size(), 1);

  // A refused login: the connection message, never "File transfered!", and no password shown.
  WriteINI(AccountFilePath(), "Acme Directional", "FTPPassword", "wrong");
  platform::Dialogs::clearHistory();
  JobUpload upload;
  EXPECT_EQ(upload.Send(), UploadOutcome::ConnectFailed);
  EXPECT_TRUE(Messages().contains("Please check your connection to the internet, this program failed to connect"));
  EXPECT_FALSE(Messages().contains("File transfered!"));
  for (const QString& m : Messages()) EXPECT_FALSE(m.contains("wrong") || m.contains("s3cret"));
}

// The account database over ODBC (the SQLite ODBC driver stands in for the office's server):
// the company reaches the query as a bound value.
TEST_F(Upload, AccountFromTheAccountDatabase) {
  static QTemporaryDir odbc;
  const QString database = odbc.filePath("accounts.db");
  {
    const QString name = QUuid::createUuid().toString();
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
    db.setDatabaseName(database);
    ASSERT_TRUE(db.open());
    QSqlQuery q(db);
    q.exec("DROP TABLE IF EXISTS customer");
    ASSERT_TRUE(
        q.exec("CREATE TABLE customer (company TEXT, FTPServer TEXT, FTPPath TEXT, FTPUsername TEXT, "
               "FTPPassword TEXT)"));
    ASSERT_TRUE(
        q.exec("INSERT INTO customer VALUES ('O''Brien Drilling', 'ftp.example.com:2121', '/in', 'ob', 'pw'), "
               "('Empty Co', '', '', '', '')"));
  }
  WriteAll(odbc.filePath("odbcinst.ini"),
           "[SQLite3]\nDescription=SQLite3 ODBC Driver\nDriver=/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so\n");
  WriteAll(odbc.filePath("odbc.ini"),
           QStringLiteral("[Accounts]\nDriver=SQLite3\nDatabase=%1\n").arg(database).toUtf8());
  WriteAll(odbc.filePath("user-odbc.ini"), "");
  test::ScopedEnv sys("ODBCSYSINI", odbc.path());
  test::ScopedEnv user("ODBCINI", odbc.filePath("user-odbc.ini"));
  WriteINI(kSettingsFile, kUploadSection, kAccountSourceKey, "Accounts");

  QString why;
  const auto account = ReadUploadAccount("O'Brien Drilling", why);
  ASSERT_TRUE(account) << why.toStdString();
  EXPECT_EQ(account->server, "ftp.example.com:2121");
  EXPECT_EQ(account->folder, "/in");
  EXPECT_EQ(account->user, "ob");
  EXPECT_EQ(account->password, "pw");
  EXPECT_FALSE(account->plain);

  for (const char* company : {"Empty Co", "x' OR '1'='1"}) {
    EXPECT_FALSE(ReadUploadAccount(company, why));
    EXPECT_EQ(why, QStringLiteral("No upload account for company \"%1\".").arg(company));
  }
}

// The window as the user sees it: the job number, the red bar and the byte count moving
// while the job goes; Cancel while it runs; nothing else to press meanwhile.
TEST_F(Upload, WindowShowsProgressAndCancels) {
  AddJob(jobDb(), "J-17", 3, 40);
  session().context.CurrentJobID = "J-17";
  WriteINI(kSettingsFile, kUploadSection, kCompanyKey, "Acme Directional");
  auto server = StartServer(true);
  WriteAccountFile("Acme Directional", *server);

  UploadWindow window;
  EXPECT_EQ(window.jobLabel->text(), "J-17");
  EXPECT_TRUE(window.progressBar->isHidden());
  bool busySeen = false;
  QObject::connect(&window.upload(), &JobUpload::Progress, [&] {
    busySeen =
        busySeen || (!window.sendButton->isEnabled() && !window.butClose->isEnabled() && window.cmdCancel->isEnabled());
  });
  window.show();
  window.sendButton->click();
  EXPECT_EQ(window.outcome(), UploadOutcome::Sent) << Messages().join("\n").toStdString();
  EXPECT_TRUE(busySeen);
  EXPECT_TRUE(window.sendButton->isEnabled());
  EXPECT_FALSE(window.cmdCancel->isEnabled());
  const qint64 size = QFileInfo(home_ + "/incoming/UPLOAD_J-17.zip").size();
  EXPECT_EQ(window.bytesLabel->text(), QLocale::c().toString(size) + " bytes sent");
  EXPECT_EQ(window.progressBar->value(), window.progressBar->maximum());
  EXPECT_TRUE(window.grab().save(test::ShotPath("FrmFTP.png")));

  // Cancel pressed while the job goes: said so, nothing counts as sent.
  auto slow = StartServer(false, 2048);  // the small job file takes seconds: Cancel comes first
  WriteAccountFile("Acme Directional", *slow, true);
  QFile::remove(home_ + "/incoming/UPLOAD_J-17.zip");
  platform::Dialogs::clearHistory();
  QObject::connect(&window.upload(), &JobUpload::Progress, [&](qint64 sent) {
    if (sent > 0 && window.cmdCancel->isEnabled()) window.cmdCancel->click();
  });
  window.sendButton->click();
  EXPECT_EQ(window.outcome(), UploadOutcome::Cancelled);
  EXPECT_TRUE(Messages().contains("The upload was cancelled: the job file was not sent."));
  EXPECT_FALSE(Messages().contains("File transfered!"));
}

}  // namespace

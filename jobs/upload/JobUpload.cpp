/*
 * Sends the current job to an FTP server as a zip archive holding a database with that job's data.
 * Send goes step by step and stops at the first failure: check the job number, find the account,
 * copy the job, pack it, move the pair into the program folder and transfer the archive. Put runs
 * libcurl, whose callbacks supply the file's bytes, report progress and record the server's
 * dialogue. The outcome is worked out from libcurl's code together with the last FTP command sent,
 * and showFailure turns it into a message. The cancel flag and the progress counters belong to the
 * object, so it can carry one transfer at a time.
 */
#include "jobs/upload/JobUpload.h"

#include <curl/curl.h>
#include <zip.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "core/db/Database.h"
#include "core/db/FileAccess.h"
#include "core/settings/Settings.h"
#include "jobs/exchange/TransferFile.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "platform/Worker.h"

namespace kelvane::upload {

using platform::Buttons;
using platform::Icon;
using platform::MsgBox;

namespace {

const QString kTitle = QStringLiteral("Upload File");
const QString kErrorTitle = QStringLiteral("SimpleFtp");

// Seconds a connection attempt may take, and how long the server may stay silent or the
// transfer may stand still before it fails.
constexpr long kConnectTimeoutSeconds = 15;
constexpr long kStallSeconds = 60;

// The static local makes the call happen once per process, however many JobUpload objects are
// created. libcurl wants its global setup done before other threads use it, so the constructor
// triggers it.
void globalInit() {
  static const bool done = [] { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }();
  (void)done;
}

// The URL of the remote file: the server, each folder segment and the name percent-encoded.
// A folder starting with "/" is taken from the server's root ("%2F"), others from the login
// folder.
QByteArray remoteUrl(const QString& server, const QString& folder, const QString& name) {
  QString base = server.trimmed();
  // A server setting that names its own scheme keeps it.
  if (!base.contains(QLatin1String("://"))) base = QStringLiteral("ftp://") + base;
  while (base.endsWith(QLatin1Char('/'))) base.chop(1);
  QByteArray url = base.toUtf8() + '/';
  // Backslashes are accepted as separators and empty segments disappear. The folder "\in\new jobs"
  // becomes "%2Fin/new%20jobs/", while "in//new jobs" becomes "in/new%20jobs/" under the login
  // folder.
  const QString f = QString(folder).replace(QLatin1Char('\\'), QLatin1Char('/')).trimmed();
  if (f.startsWith(QLatin1Char('/'))) url += "%2F";
  for (const QString& segment : f.split(QLatin1Char('/'), Qt::SkipEmptyParts))
    url += QUrl::toPercentEncoding(segment) + '/';
  return url + QUrl::toPercentEncoding(name);
}

// What the debug channel tells: the server's reply lines and the first word of each command
// (never the rest of it: the PASS line carries the password). Nothing is written anywhere.
struct Dialogue {
  QString command;
  QStringList reply;
  // True means that the next line from the server starts a new reply. Each command sets it again,
  // so the lines of a multi-line reply collect until the next command goes out. It starts true
  // because the server's greeting arrives before any command.
  bool replyDone = true;
};

// libcurl passes the text without a terminating zero, so the size has to be used. Other kinds of
// debug data, such as the file's contents, are ignored. Put relies on the recorded command to tell
// a failed login from a refused file.
int dialogue(CURL*, curl_infotype type, char* data, size_t size, void* user) {
  auto* d = static_cast<Dialogue*>(user);
  if (type == CURLINFO_HEADER_OUT) {
    const QByteArray line(data, static_cast<qsizetype>(size));
    d->command = QString::fromLatin1(line.trimmed().split(' ').value(0)).toUpper();
    d->replyDone = true;
  } else if (type == CURLINFO_HEADER_IN) {
    if (d->replyDone) d->reply.clear();
    d->replyDone = false;
    d->reply << QString::fromUtf8(QByteArray(data, static_cast<qsizetype>(size)).trimmed());
  }
  return 0;
}

struct Source {
  QFile* file = nullptr;
};

size_t readArchive(char* buffer, size_t size, size_t count, void* user) {
  auto* source = static_cast<Source*>(user);
  const qint64 n = source->file->read(buffer, static_cast<qint64>(size * count));
  // A count of 0 tells libcurl that the file has ended, so a read error must not be returned as 0:
  // the abort code makes the transfer fail instead.
  return n < 0 ? CURL_READFUNC_ABORT : static_cast<size_t>(n);
}

// A rejected login and a failed TLS setup count as failures to connect, just like an unknown host,
// because no file transfer has begun at that point.
bool IsConnectCode(CURLcode code) {
  switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
    case CURLE_LOGIN_DENIED:
    case CURLE_USE_SSL_FAILED:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_FTP_WEIRD_SERVER_REPLY:
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL: return true;
    default: return false;
  }
}

// The commands of the login: a failure while one of them was the last sent is a failure to
// connect.
bool IsLoginCommand(const QString& command) {
  // The empty string stands for no command sent yet, so a connection lost before USER is also a
  // failure to connect.
  static const QStringList login = {QString(),
                                    QStringLiteral("USER"),
                                    QStringLiteral("PASS"),
                                    QStringLiteral("ACCT"),
                                    QStringLiteral("AUTH"),
                                    QStringLiteral("PBSZ"),
                                    QStringLiteral("PROT"),
                                    QStringLiteral("PWD")};
  return login.contains(command);
}

}  // namespace

QString UploadFileName(const QString& jobId) { return QStringLiteral("UPLOAD_") + jobId; }

// The job number becomes part of local and remote file names, so separators, wildcards and control
// characters are refused. Windows drops a dot or space at the end of a name, so such a number
// could end up naming another file. Spaces inside are allowed: "A 12" passes, "A/12" and "A 12 "
// do not.
bool IsPlainFileName(const QString& jobId) {
  if (jobId.trimmed().isEmpty() || jobId.contains(QLatin1String(".."))) return false;
  if (jobId.endsWith(QLatin1Char('.')) || jobId.endsWith(QLatin1Char(' '))) return false;
  for (const QChar c : jobId) {
    if (c.unicode() < 0x20 || c.unicode() == 0x7f) return false;
    if (QStringLiteral("/\\:*?\"<>|").contains(c)) return false;
  }
  return true;
}

// Returns empty text on success, otherwise the reason, and leaves no partial archive behind.
QString WriteArchive(const QString& file, const QString& archive) {
  QFile::remove(archive);
  int error = 0;
  const QByteArray archivePath = QFile::encodeName(archive);
  zip_t* zip = zip_open(archivePath.constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!zip) {
    // When opening fails there is no archive handle to ask, so the message is built from the error
    // code alone.
    zip_error_t e;
    zip_error_init_with_code(&e, error);
    const QString why = QString::fromLocal8Bit(zip_error_strerror(&e));
    zip_error_fini(&e);
    return QStringLiteral("The archive %1 could not be made: %2").arg(archive, why);
  }
  const QByteArray filePath = QFile::encodeName(file);
  // The entry is stored under the bare file name, so the archive does not carry the local folder
  // path.
  const QByteArray entry = QFileInfo(file).fileName().toUtf8();
  zip_source_t* source = zip_source_file(zip, filePath.constData(), 0, -1);
  QString why;
  if (!source) {
    why = QString::fromLocal8Bit(zip_strerror(zip));
  } else if (zip_file_add(zip, entry.constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
    why = QString::fromLocal8Bit(zip_strerror(zip));
    // libzip takes over the source only when adding succeeds; after a failure it still belongs to
    // the caller and has to be freed here.
    zip_source_free(source);
  }
  // libzip reads the input file and writes the archive during zip_close, so the job file must stay
  // in place until then. If closing fails the handle is still open, so its error text is fetched
  // first and the handle is then discarded.
  if (why.isEmpty() && zip_close(zip) != 0) {
    why = QString::fromLocal8Bit(zip_strerror(zip));
    zip_discard(zip);
  } else if (!why.isEmpty()) {
    zip_discard(zip);
  }
  if (why.isEmpty()) return {};
  QFile::remove(archive);
  return QStringLiteral("The archive %1 could not be made: %2").arg(archive, why);
}

// A nonzero return makes libcurl stop with CURLE_ABORTED_BY_CALLBACK, which is how a cancel takes
// effect. libcurl also calls this when nothing has moved, so a signal is posted only when the
// count has changed. Put starts the last count at -1, so even a first count of 0 is reported.
int uploadProgress(void* user, long long, long long, long long, long long ulnow) {
  auto* self = static_cast<JobUpload*>(user);
  if (self->cancel_.load()) return 1;
  if (ulnow != self->lastSent_.exchange(ulnow)) {
    const qint64 sent = ulnow, total = self->total_;
    // The call is queued to the object's own thread, so receivers are not run inside the libcurl
    // callback. The numbers are captured by value because later callbacks may change them before
    // the event is handled.
    QMetaObject::invokeMethod(
        self, [self, sent, total] { emit self->Progress(sent, total); }, Qt::QueuedConnection);
  }
  return 0;
}

JobUpload::JobUpload(QObject* parent) : QObject(parent) { globalInit(); }

// The company in the job row comes first. An empty field, a missing job or a database error falls
// back to the one in the settings, and the result is empty if that is blank too.
QString JobUpload::SendingCompany(const QString& databasePath, const QString& jobId) {
  QString company;
  try {
    QSqlQuery q = db::Exec(db::Open(databasePath),
                           QStringLiteral("SELECT [DDCompany] FROM [tblJOB] WHERE [Job ID] = ?"), {jobId});
    if (q.next()) company = q.value(0).toString().trimmed();
  } catch (const db::DbError&) {
    // The settings' company stands in.
  }
  if (company.isEmpty()) company = ReadINI(kSettingsFile, kUploadSection, kCompanyKey).trimmed();
  return company;
}

TransferResult JobUpload::Put(const UploadAccount& account, const QString& localFile) {
  TransferResult result;
  QFile file(localFile);
  if (!file.open(QIODevice::ReadOnly)) {
    result.error = QStringLiteral("%1 could not be read: %2").arg(localFile, file.errorString());
    return result;
  }
  // The size is announced to libcurl and compared with the bytes sent at the end.
  const qint64 total = file.size();
  total_ = total;
  CURL* curl = curl_easy_init();
  // libcurl keeps the addresses of this buffer, source and talk without copying them, so they must
  // outlive the transfer.
  char errorBuffer[CURL_ERROR_SIZE] = {};
  const QByteArray url = remoteUrl(account.server, account.folder, QFileInfo(localFile).fileName());
  const QByteArray user = account.user.toUtf8();
  const QByteArray password = account.password.toUtf8();
  const QByteArray caFile = QFile::encodeName(ReadINI(kSettingsFile, kUploadSection, kCertificateFileKey).trimmed());
  Source source{&file};
  Dialogue talk;
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
  curl_easy_setopt(curl, CURLOPT_URL, url.constData());
  curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
  curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
  // CURLUSESSL_ALL makes the transfer fail when the server offers no TLS, instead of carrying on
  // unencrypted. Only an account marked plain goes without it.
  curl_easy_setopt(curl, CURLOPT_USE_SSL, account.plain ? CURLUSESSL_NONE : CURLUSESSL_ALL);
  // Without this setting libcurl keeps its default certificates.
  if (!caFile.isEmpty()) curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.constData());
  curl_easy_setopt(curl, CURLOPT_FTPPORT, nullptr);  // passive
  curl_easy_setopt(curl, CURLOPT_TRANSFERTEXT, 0L);  // binary
  curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(total));
  curl_easy_setopt(curl, CURLOPT_READFUNCTION, readArchive);
  curl_easy_setopt(curl, CURLOPT_READDATA, &source);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
  curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, kStallSeconds);
  // Together with the next option this ends a transfer that averages under 1 byte a second for 60
  // seconds. There is no limit on the total time, so a large file on a slow line can finish.
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, kStallSeconds);
  // Keeps libcurl from using signals for its timeouts, which do not mix with threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  // libcurl leaves progress calls off by default; without this line neither progress nor a cancel
  // would get through.
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, uploadProgress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
  curl_easy_setopt(curl, CURLOPT_DEBUGFUNCTION, dialogue);
  curl_easy_setopt(curl, CURLOPT_DEBUGDATA, &talk);
  curl_easy_setopt(curl, CURLOPT_VERBOSE, 1L);  // feeds `dialogue` only

  // Both values are reset for each transfer: a cancel left from the previous one would abort this
  // one at its first progress call.
  cancel_ = false;
  lastSent_ = -1;
  busy_ = true;
  emit Busy(true);
  emit Progress(0, total);
  CURLcode code = CURLE_OK;
  platform::RunServingEvents([&] { code = curl_easy_perform(curl); });
  busy_ = false;
  emit Busy(false);

  // The reply code and byte count must be read before the cleanup below frees the handle.
  long reply = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply);
  curl_off_t uploaded = 0;
  curl_easy_getinfo(curl, CURLINFO_SIZE_UPLOAD_T, &uploaded);
  curl_easy_cleanup(curl);

  result.code = static_cast<int>(code);
  result.reply = talk.reply.join(QLatin1Char('\n'));
  result.command = talk.command;
  if (code == CURLE_OK) {
    // libcurl returns only after the server's reply to the end of the data; that reply must
    // say the file was stored, and every byte must have gone.
    if ((reply == 226 || reply == 250) && uploaded == total) {
      result.outcome = UploadOutcome::Sent;
      result.sent = total;
      return result;
    }
    result.error =
        QStringLiteral("The server did not confirm the whole file (%1 of %2 bytes).").arg(uploaded).arg(total);
    return result;
  }
  // The buffer stays empty when libcurl has no details, and its general text for the code is used
  // then.
  result.error = *errorBuffer ? QString::fromLocal8Bit(errorBuffer) : QString::fromLatin1(curl_easy_strerror(code));
  // The order matters. A cancel during login also has a login command as the last one sent, so it
  // is tested before the connection failures. After that, a failed CWD means the folder was
  // refused, and STOR with CURLE_UPLOAD_FAILED means the file was. A connection lost during STOR
  // has another code and counts as Failed.
  if (code == CURLE_ABORTED_BY_CALLBACK && cancel_) result.outcome = UploadOutcome::Cancelled;
  else if (IsConnectCode(code) || IsLoginCommand(talk.command)) result.outcome = UploadOutcome::ConnectFailed;
  else if (talk.command == QLatin1String("CWD") ||
           (talk.command == QLatin1String("STOR") && code == CURLE_UPLOAD_FAILED))
    result.outcome = UploadOutcome::Refused;
  else result.outcome = UploadOutcome::Failed;
  return result;
}

void JobUpload::showFailure(const TransferResult& r) {
  switch (r.outcome) {
    case UploadOutcome::ConnectFailed:
      MsgBox(QStringLiteral("InternetConnect error code: %1 Message: %2").arg(r.code).arg(r.error), Buttons::OK,
             Icon::None, kErrorTitle);
      MsgBox(QStringLiteral("Please check your connection to the internet, this program failed to connect"),
             Buttons::OK, Icon::Information);
      return;
    case UploadOutcome::Refused: {
      const QString text = r.reply.isEmpty() ? r.error : r.reply;
      if (ShowServerReply) ShowServerReply(text);
      else MsgBox(text, Buttons::OK, Icon::Exclamation, QStringLiteral("Extended Error Message"));
      return;
    }
    case UploadOutcome::Cancelled:
      MsgBox(QStringLiteral("The upload was cancelled: the job file was not sent."), Buttons::OK, Icon::Information,
             kTitle);
      return;
    default:
      MsgBox(QStringLiteral("InternetWriteFile error code: %1 Message: %2\n\nThe job file was not sent.")
                 .arg(r.code)
                 .arg(r.error),
             Buttons::OK, Icon::None, kErrorTitle);
      return;
  }
}

// The checks that need only the job number, the open files and the settings come before the
// copying, so a job that cannot be sent is refused before any file is made. Each early return has
// shown its message, either here or in the step that failed.
UploadOutcome JobUpload::Send(Session& s) {
  const QString jobId = s.context.CurrentJobID;
  if (jobId.isEmpty()) {
    MsgBox(QStringLiteral(" No Job has been selected"), Buttons::OK, Icon::Exclamation);
    return UploadOutcome::NoJob;
  }
  if (!IsPlainFileName(jobId)) {
    MsgBox(QStringLiteral("The job number \"%1\" cannot name a file: it may not hold \"/\", \"\\\", \"..\" or any of "
                          ": * ? \" < > |. The job was not sent.")
               .arg(jobId),
           Buttons::OK, Icon::Exclamation, kTitle);
    return UploadOutcome::BadJobId;
  }

  // The job file and its archive take the place of those of the last upload in the program
  // folder: never of a database this program has open there (a job database kept under that name).
  for (const QString& kept : {AppPathFile(UploadFileName(jobId) + QStringLiteral(".mdb")),
                              AppPathFile(UploadFileName(jobId) + QStringLiteral(".zip"))})
    if (const QString refusal = db::HeldFileRefusal(kept); !refusal.isEmpty()) {
      MsgBox(refusal + QStringLiteral("\nThe job was not sent."), Buttons::OK, Icon::Exclamation, kTitle);
      return UploadOutcome::NotWritten;
    }

  // The company decides which upload account is used.
  const QString company = SendingCompany(s.context.JobDatabasePath, jobId);
  QString why;
  const std::optional<UploadAccount> account = ReadUploadAccount(company, why);
  if (!account) {
    MsgBox(why, Buttons::OK, Icon::Exclamation, kTitle);
    return UploadOutcome::NoAccount;
  }
  if (account->plain) {
    // Said once per server: the user knows from then on.
    const QString server = account->server.toLower();
    QStringList warned =
        ReadINI(kSettingsFile, kUploadSection, kPlainWarnedKey).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (!warned.contains(server)) {
      MsgBox(QStringLiteral("The upload account of %1 uses plain FTP: the job file, the user name and the password "
                            "travel to %2 unencrypted.")
                 .arg(company, account->server),
             Buttons::OK, Icon::Exclamation, kTitle);
      warned << server;
      WriteINI(kSettingsFile, kUploadSection, kPlainWarnedKey, warned.join(QLatin1Char(';')));
    }
  }

  // The pair is made in a fresh folder beside the program folder's files, so that what an
  // earlier attempt left can never be sent and a failure leaves the last pair as it was; made
  // whole, it takes the place of the last pair there. The folder names this program, so the
  // next start removes it if the program is killed part-way.
  QTemporaryDir work(platform::OwnedTempFolderTemplate(QStringLiteral("upload"), AppPathFile(QString())));
  if (!work.isValid()) {
    MsgBox(QStringLiteral("No temporary folder could be made for the job file: %1").arg(work.errorString()),
           Buttons::OK, Icon::Exclamation, kTitle);
    return UploadOutcome::NotWritten;
  }
  const QString name = UploadFileName(jobId);
  const QString mdb = work.filePath(name + QStringLiteral(".mdb"));
  const QString zip = work.filePath(name + QStringLiteral(".zip"));
  const exchange::TransferResult written = exchange::CopyJobData(s.context.JobDatabasePath, mdb, true, s);
  // Closes the program's connection to the new database, so that the file is not held open while
  // it is packed and then moved.
  db::Close(mdb);
  if (!written.done) return UploadOutcome::NotWritten;  // the copy has said why
  // A copy can finish and still list failures; such a job is not sent, since the receiver could
  // not tell that data is absent.
  if (!written.failures.isEmpty()) {
    MsgBox(QStringLiteral("The job file is incomplete: the job was not sent."), Buttons::OK, Icon::Exclamation, kTitle);
    return UploadOutcome::NotWritten;
  }
  if (const QString error = WriteArchive(mdb, zip); !error.isEmpty()) {
    MsgBox(error + QStringLiteral("\nThe job was not sent."), Buttons::OK, Icon::Exclamation, kTitle);
    return UploadOutcome::NotWritten;
  }
  const QString keptMdb = AppPathFile(name + QStringLiteral(".mdb"));
  const QString keptZip = AppPathFile(name + QStringLiteral(".zip"));
  // The moves come after the archive is finished, because WriteArchive reads the database from the
  // temporary folder. Both must succeed before anything is sent.
  for (const auto& [made, kept] : {std::pair(mdb, keptMdb), std::pair(zip, keptZip)}) {
    // One rename puts the new file in the old one's place.
    QString failure;
    if (!db::ReplaceDatabaseFile(made, kept, &failure, db::CopyKind::Private)) {
      MsgBox(failure + QStringLiteral("\nThe job was not sent."), Buttons::OK, Icon::Exclamation, kTitle);
      return UploadOutcome::NotWritten;
    }
  }

  // The archive is sent from the program folder, as the one in the temporary folder has been
  // moved. Its name there, the upload name plus ".zip", is also the name on the server. A failed
  // transfer leaves both local files where they are.
  const TransferResult result = Put(*account, keptZip);
  if (result.outcome != UploadOutcome::Sent) {
    showFailure(result);
    return result.outcome;
  }
  MsgBox(QStringLiteral("File transfered!"), Buttons::OK, Icon::None, kTitle);
  return UploadOutcome::Sent;
}

}  // namespace kelvane::upload

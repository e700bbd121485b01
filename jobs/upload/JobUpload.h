#pragma once
// Sending the current job to the office's FTP server: the job is written as a job transfer
// file into a fresh temporary folder, packed there into a zip archive (in-process, never a
// shell command); the two then take the place of the last upload's in the program folder,
// where they stay, and the archive is uploaded with libcurl over FTP with TLS (plain FTP only when the account
// says so), in passive mode. The transfer runs on a worker thread while the window keeps
// serving its events (progress, byte count, Cancel). "File transfered!" is said only after
// the server has confirmed the stored file; a failure on the way sends nothing that was left
// from an earlier attempt.

#include <QObject>
#include <QString>
#include <atomic>
#include <functional>

#include "core/session/Session.h"
#include "jobs/upload/UploadAccount.h"

namespace kelvane::upload {

// Whether a job id can name a file as it stands: not empty, no folder separator, no "..",
// none of the characters a file name cannot hold on the office's systems.
bool IsPlainFileName(const QString& jobId);

// The name of a job's upload file and archive in the program folder, without extension: the
// job id after a fixed beginning, so that no job id names one of the program folder's own
// files (the job database, the mail's data pack).
QString UploadFileName(const QString& jobId);

// Packs `file` into a new zip archive at `archive` under its own file name. Returns an empty
// text, or why the archive could not be made (nothing is then left at `archive`).
QString WriteArchive(const QString& file, const QString& archive);

// How far an upload got.
enum class UploadOutcome {
  Sent,           // the server confirmed the stored file
  NoJob,          // no current job
  BadJobId,       // the job id cannot name a file
  NoAccount,      // no usable account for the sending company
  NotWritten,     // the job file or the archive could not be made
  ConnectFailed,  // server not reached, TLS refused or login refused
  Refused,        // the server refused the folder or the file
  Failed,         // the transfer broke off
  Cancelled,
};

// The result of one FTP transfer.
struct TransferResult {
  UploadOutcome outcome = UploadOutcome::Failed;
  int code = 0;     // libcurl's code
  QString error;    // libcurl's words
  QString reply;    // the server's last reply line(s)
  QString command;  // the last command sent (its first word only)
  qint64 sent = 0;  // bytes the server confirmed
};

class JobUpload : public QObject {
  Q_OBJECT

 public:
  explicit JobUpload(QObject* parent = nullptr);

  // The upload of the session's current job, with its messages to the user.
  UploadOutcome Send(Session& s = session());

  // Uploads `localFile` into the account's folder under its own file name.
  TransferResult Put(const UploadAccount& account, const QString& localFile);

  // Ends the transfer under way; it fails as cancelled and nothing counts as sent.
  void Cancel() { cancel_ = true; }
  bool busy() const { return busy_; }

  // Shows the server's reply to a refused command; a message box when not set.
  std::function<void(const QString& reply)> ShowServerReply;

  // The sending company of a job: its directional company, else the settings' company.
  static QString SendingCompany(const QString& databasePath, const QString& jobId);

 signals:
  // Bytes sent so far of `total`, from the start of the transfer to its end.
  void Progress(qint64 sent, qint64 total);
  void Busy(bool busy);

 private:
  friend int uploadProgress(void*, long long, long long, long long, long long);
  void showFailure(const TransferResult& r);
  std::atomic<bool> cancel_{false};
  std::atomic<long long> lastSent_{-1};
  qint64 total_ = 0;
  bool busy_ = false;
};

}  // namespace kelvane::upload

#pragma once
// The batch import: every job transfer file of one batch folder loaded into the job
// database, a chosen set of reports for each loaded job collected into one combined report,
// and the files then deleted, copied into a dated history folder or kept.

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "core/db/Database.h"
#include "core/session/Session.h"
#include "jobs/exchange/TransferFile.h"

namespace kelvane::exchange {

// One accepted file of the batch folder (a row of the batch list).
struct BatchRow {
  bool process = true;  // "Process?"
  QString fileName;     // "File Name", without folder
  QString jobNumber;    // "Job Number"
  QDate minDate;        // "Min Date"
  QDate maxDate;        // "Max Date"
  qint16 lastBha = 0;   // "Last BHA"
  QString repTime;      // "Rep Time"
  // Set by the processing: the file's job was loaded into the job database, and is in the file
  // the user will open (it is then safe to delete the file): the file as its name reaches it,
  // with its log, or the file alone once it moved under the program.
  bool loaded = false;
  // Set by the processing: the import stopped before the file's job was loaded (the job
  // database moved under the program); its reports are not made, and the file is kept.
  bool stopped = false;
  // The file's private copy made for the listing, which the load reads while the file stands
  // as it was copied (each file is copied once); dropped once the file is processed.
  std::shared_ptr<JobFileCopy> copy;
};

enum class AfterImport { DeleteFiles = 0, CopyToDatedFolder = 1, Nothing = 2 };

struct ReportChoice {
  bool daily = true;         // "Generate Daily Reports"
  bool detailedBha = false;  // "Generate Detail BHA Reports"
  bool graphicBha = true;    // "Generate Graphic BHA Report"
  bool invoice = false;      // "Generate Invoice Summaries"
};

// Said after the reports, followed by one line per job: "JOB (file): daily report, ...".
inline const QString kSkippedReportsMessage =
    QStringLiteral("These reports were not printed because their job has no report days:\n");

inline const QString kBatchFolderName = QStringLiteral("BatchInputFiles");
inline const QString kHistoryFolderName = QStringLiteral("HISTORY_MDBS");

// The batch folder: the setting BatchDirectory, or BatchInputFiles beside the program (then
// written back) when the setting is empty or names no folder. Created when missing.
QString BatchFolder();

// Stores a folder the user chose as the batch folder.
void SetBatchFolder(const QString& folder);

// "H_2014_03_07": the history subfolder of a report day.
QString HistoryFolderName(const QDate& day);

// The transfer files of the folder (names ending in MDB, any case), in name order. A file
// without a job is passed over; a file with several jobs, one that lacks a table or column that
// makes a job (as loading it would refuse it), or the job database itself under another name,
// is named in a message and passed over; a file that cannot be read (damaged) ends the listing
// with a message that names it and says that the files after it were not listed.
QList<BatchRow> ListBatchFolder(const QString& folder, const Session& s = session());

// Listings of batch folders that keep what they read of each file while the file stands as it
// was read (JobFileStamp): a listing again, after "Process List" (which keeps or copies the
// files) or of a folder chosen again, reads and copies only the files that are new or changed
// since. Each listing says what ListBatchFolder says, also of the files it does not read again.
class BatchFolderListing {
 public:
  // Reads at most `readers` files at once; 0 for one per processor this program may use.
  explicit BatchFolderListing(int readers = 0) : readers_(readers) {}
  QList<BatchRow> list(const QString& folder, const Session& s = session());
  // JobInformation of a file of the last listing, from what the listing read while the file
  // stands as it was read.
  QStringList jobInformation(const QString& path) const;

 private:
  struct Read {
    QByteArray stamp;
    TransferFileInfo info;
  };
  int readers_;
  QHash<QString, Read> read_;  // by the file's path, the files of the last listing
};

// The four lines of job information shown for a listed file (empty when it cannot be read).
QStringList JobInformation(const QString& path);

class BatchImport {
 public:
  // The report dispatcher (target, report number, report time); replaced by tests.
  std::function<bool(qint16 target, qint16 mode, QString& reportTime)> runReport;
  // Shows the combined report once it holds pages.
  std::function<void()> showCombinedReport;

  explicit BatchImport(Session& s = session());

  // "Process List": loads the rows to process, produces their reports and post-processes
  // every listed file. Nothing happens for an empty list. Returns the reports produced.
  int ProcessList(const QString& folder, QList<BatchRow>& rows, const ReportChoice& reports, AfterImport after);

  // The steps, one by one. Loading stops at the first file refused because the job database
  // moved, and says so once, with the files it leaves.
  void LoadFiles(const QString& folder, QList<BatchRow>& rows);
  int GenerateReports(const QList<BatchRow>& rows, const ReportChoice& reports);
  void PostProcessFiles(const QString& folder, QList<BatchRow>& rows, AfterImport after);

 private:
  // The rows loaded whose jobs the moved job database file lacks, no longer counted as loaded,
  // in words that name them with their files (empty when there are none).
  QString keepFilesOfJobsTheFileLacks(QList<BatchRow>& rows, const db::DatabaseName& moved) const;

  Session& s_;
  // Whether the user was told that the job database moved under the import.
  bool movedSaid_ = false;
};

}  // namespace kelvane::exchange

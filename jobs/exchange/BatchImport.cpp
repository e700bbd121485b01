#include "jobs/exchange/BatchImport.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <optional>
#include <utility>
#include <vector>

#include "core/activity/ActivityQueries.h"
#include "core/db/Database.h"
#include "core/db/ErrorMessage.h"
#include "core/db/FileAccess.h"
#include "core/jet/JetDatabase.h"
#include "core/settings/Settings.h"
#include "jobs/exchange/TransferFile.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "reports/dispatch/RunReport.h"
#include "ui/report/engine/Report.h"

namespace kelvane::exchange {
namespace {

using platform::Buttons;
using platform::Icon;
using platform::MsgBox;

const QString kSection = QStringLiteral("Database");
const QString kKey = QStringLiteral("BatchDirectory");

QString inFolder(const QString& folder, const QString& file) { return QDir(folder).filePath(file); }

// A row's job as the batch's messages name it: "J-01 (j1.mdb)".
QString jobWithFile(const BatchRow& row) {
  return row.jobNumber + QStringLiteral(" (") + row.fileName + QLatin1Char(')');
}

// Every step of a file's history copy; a failing one is said and the next one still runs.
void reportCopyError(const QFile& file, const QString& path) {
  if (file.error() == QFileDevice::PermissionsError) MsgBox(file.errorString() + QStringLiteral("- in moving ") + path);
  else MsgBox(file.errorString());
}

QStringList informationLines(const TransferFileInfo& info) {
  if (info.jobRows == 0) return {};
  return {QStringLiteral("JOB INFORMATION"), QStringLiteral("Company: ") + info.company,
          QStringLiteral("Location: ") + info.location, QStringLiteral("Rig:") + info.rigName};
}

// What is said of a file that cannot be read, which ends the listing: which file, why, and that
// the `after` files after it were not listed.
QString unreadableFileMessage(const QString& path, const QString& why, qsizetype after) {
  QString text = QStringLiteral("%1 could not be read as a job file:\n%2").arg(QDir::toNativeSeparators(path), why);
  if (after == 1) text += QStringLiteral("\nThe file after it in the batch folder was not listed.");
  else if (after > 1) text += QStringLiteral("\nThe %1 files after it in the batch folder were not listed.").arg(after);
  return text;
}

void makeWritable(const QString& path) {
  QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner | QFileDevice::WriteUser);
}

}  // namespace

QString BatchFolder() {
  QString folder = ReadINI(kSettingsFile, kSection, kKey);
  if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
    folder = AppPathFile(kBatchFolderName);
    WriteINI(kSettingsFile, kSection, kKey, folder);
  }
  QDir().mkpath(folder);
  return folder;
}

void SetBatchFolder(const QString& folder) { WriteINI(kSettingsFile, kSection, kKey, folder); }

QString HistoryFolderName(const QDate& day) {
  return QStringLiteral("H_%1_%2_%3")
      .arg(day.year(), 4, 10, QLatin1Char('0'))
      .arg(day.month(), 2, 10, QLatin1Char('0'))
      .arg(day.day(), 2, 10, QLatin1Char('0'));
}

QList<BatchRow> ListBatchFolder(const QString& folder, const Session& s) {
  return BatchFolderListing().list(folder, s);
}

namespace {

// A file of a listing that is read anew: its private copy and what was read of it, or why it
// could not be read.
struct FreshReading {
  QString path;
  std::shared_ptr<JobFileCopy> copy;
  TransferFileInfo info;
  std::optional<db::DbError> error;
};

void readFresh(FreshReading& r, const std::shared_ptr<QTemporaryDir>& copies) {
  try {
    r.copy = std::make_shared<JobFileCopy>(r.path, copies);
    r.info = ReadTransferFile(*r.copy);
  } catch (const db::DbError& e) {
    r.error = e;
  } catch (const std::exception& e) {
    r.error = db::DbError(QStringLiteral("%1 could not be read: %2").arg(r.path, QString::fromLocal8Bit(e.what())));
  }
}

// Reads the files side by side on the processors this program may use (at most `readers` at
// once, when given): each is copied and read on a connection of its own, and what is read of it
// does not depend on the others. A listing of fifty files spent most of its time waiting for one
// file at a time. Files of the earlier installation are converted one after another on this
// thread, as the conversion has always run.
//
// The names of one file (hard links, a folder reached through a bind mount) are read by one
// reader, one after another in the files' order, as a listing of one file at a time reads them:
// while a name is copied the program holds the file by that name and opens it by no other
// (db::HeldUnderAnotherName), so two names read side by side would refuse each other by chance.
void readAllFresh(std::vector<FreshReading>& readings, const std::shared_ptr<QTemporaryDir>& copies, int readers) {
  std::vector<std::vector<FreshReading*>> side;  // a file's names each
  QHash<QString, size_t> fileAt;                 // by the file's identity, its place in `side`
  for (FreshReading& r : readings) {
    if (jet::IsJetFile(r.path)) {
      readFresh(r, copies);
      continue;
    }
    const QString identity = platform::FileIdentity(r.path);
    if (const auto known = fileAt.constFind(identity); !identity.isEmpty() && known != fileAt.cend()) {
      side[*known].push_back(&r);
      continue;
    }
    if (!identity.isEmpty()) fileAt.insert(identity, side.size());
    side.push_back({&r});
  }
  std::atomic<size_t> next{0};
  const auto work = [&] {
    for (size_t i = next++; i < side.size(); i = next++)
      for (FreshReading* name : side[i]) readFresh(*name, copies);
  };
  QThreadPool helpers;
  const int others = std::min<int>(readers > 0 ? readers : QThread::idealThreadCount(), int(side.size())) - 1;
  helpers.setMaxThreadCount(std::max(others, 1));
  for (int i = 0; i < others; ++i) helpers.start(work);
  work();
  helpers.waitForDone();
}

}  // namespace

QList<BatchRow> BatchFolderListing::list(const QString& folder, const Session& s) {
  QList<BatchRow> rows;
  QStringList files;
  for (const QFileInfo& f : QDir(folder).entryInfoList(QDir::Files))
    if (f.fileName().right(3).toUpper() == QLatin1String("MDB")) files << f.fileName();
  QCollator order;
  order.setCaseSensitivity(Qt::CaseInsensitive);
  std::sort(files.begin(), files.end(), order);
  // Which files are the job database, which stand as the last listing read them, and which
  // are read anew (their place among `fresh`); what each says is said afterwards, in the
  // files' order.
  constexpr qsizetype kJobDatabase = -2, kKnown = -1;
  std::vector<qsizetype> reading;
  std::vector<FreshReading> fresh;
  for (const QString& name : files) {
    const QString path = inFolder(folder, name);
    // The job database under another name (a hard link, a folder reached through a bind mount)
    // is never read by that name, and holds no transfer file.
    if (platform::SameFile(path, s.context.JobDatabasePath)) {
      reading.push_back(kJobDatabase);
    } else if (const auto known = read_.constFind(path); known != read_.cend() && known->stamp == JobFileStamp(path)) {
      reading.push_back(kKnown);
    } else {
      reading.push_back(qsizetype(fresh.size()));
      fresh.push_back(FreshReading{path, nullptr, {}, std::nullopt});
    }
  }
  // The private copies of the files read, made once each for the listing and the load, in one
  // folder (made when the first is).
  if (!fresh.empty())
    readAllFresh(fresh, std::make_shared<QTemporaryDir>(platform::OwnedTempFolderTemplate(QStringLiteral("batch"))),
                 readers_);
  QHash<QString, Read> read;
  for (qsizetype i = 0; i < files.size(); ++i) {
    const QString& name = files[i];
    const QString path = inFolder(folder, name);
    std::shared_ptr<JobFileCopy> copy;
    if (reading[i] == kJobDatabase) {
      MsgBox(name + QStringLiteral(" is the job database itself."));
      continue;
    }
    if (reading[i] == kKnown) {
      read.insert(path, read_.value(path));
    } else {
      FreshReading& r = fresh[std::size_t(reading[i])];
      // A file that cannot be read ends the listing; the copies of the files after it go.
      if (r.error) {
        MsgBox(unreadableFileMessage(path, r.error->message(), files.size() - i - 1), Buttons::OK, Icon::Exclamation);
        break;
      }
      copy = std::move(r.copy);
      read.insert(path, {copy->stamp(), r.info});
    }
    const TransferFileInfo& info = read[path].info;
    if (!info.notAJobFile.isEmpty()) {
      MsgBox(QStringLiteral("%1 is not a job file: %2. It was not listed.").arg(name, info.notAJobFile));
      continue;
    }
    if (info.jobRows == 0) continue;
    if (info.jobRows > 1) {
      MsgBox(name + QStringLiteral(" is not a Kelvane2 transfer file"));
      continue;
    }
    BatchRow row;
    row.fileName = name;
    row.jobNumber = info.jobId;
    row.minDate = info.minDate;
    row.maxDate = info.maxDate;
    row.lastBha = info.lastBha;
    row.repTime = info.reportTime;
    row.copy = std::move(copy);
    rows << row;
  }
  read_ = std::move(read);
  return rows;
}

QStringList JobInformation(const QString& path) {
  try {
    return informationLines(ReadTransferFile(path));
  } catch (const db::DbError&) {
    return {};
  }
}

QStringList BatchFolderListing::jobInformation(const QString& path) const {
  const auto known = read_.constFind(path);
  if (known != read_.cend() && known->stamp == JobFileStamp(path)) return informationLines(known->info);
  return JobInformation(path);
}

BatchImport::BatchImport(Session& s) : s_(s) {
  runReport = [](qint16 target, qint16 mode, QString& reportTime) { return RunReport(target, mode, reportTime); };
  showCombinedReport = [] { ShowCombinedReport(QString()); };
}

QString BatchImport::keepFilesOfJobsTheFileLacks(QList<BatchRow>& rows, const db::DatabaseName& moved) const {
  QStringList jobs;
  for (BatchRow& row : rows) {
    if (!row.loaded || !moved.jobsTheFileLacks.contains(row.jobNumber, Qt::CaseInsensitive)) continue;
    row.loaded = false;
    jobs << jobWithFile(row);
  }
  if (jobs.isEmpty()) return QString();
  return QStringLiteral(
             "These jobs were loaded, but the database file does not hold them, so their files stay in "
             "the batch folder:\n%1")
      .arg(jobs.join(QLatin1Char('\n')));
}

int BatchImport::ProcessList(const QString& folder, QList<BatchRow>& rows, const ReportChoice& reports,
                             AfterImport after) {
  if (rows.isEmpty()) return 0;
  LoadFiles(folder, rows);
  const int produced = GenerateReports(rows, reports);
  PostProcessFiles(folder, rows, after);
  return produced;
}

void BatchImport::LoadFiles(const QString& folder, QList<BatchRow>& rows) {
  const QString& database = s_.context.JobDatabasePath;
  // Once the job database moved, nothing more is written to it: the import stops at the first
  // file it meets so, and says it once for the files it leaves.
  std::optional<db::DatabaseName> moved;
  QStringList left;
  {
    // Each file is loaded in a transaction of its own; the log is folded into the job database
    // once it has grown long, and after the last.
    const db::HeldCheckpoints held(database);
    for (BatchRow& row : rows) {
      const std::shared_ptr<JobFileCopy> copy = std::exchange(row.copy, nullptr);
      if (!row.process) continue;
      if (!moved)
        if (db::DatabaseName name = db::CheckDatabaseName(database); !name.reachesFile) moved = std::move(name);
      if (moved) {
        row.stopped = true;
        left << jobWithFile(row);
        continue;
      }
      const QString file = inFolder(folder, row.fileName);
      const TransferResult result = copy && copy->file() == file
                                        ? LoadJobFile(*copy, database, s_, MovedDatabase::LeftToCaller)
                                        : CopyJobData(file, database, false, s_, MovedDatabase::LeftToCaller);
      row.loaded = result.done;
      // The job as stored, which a file may spell in other letters.
      if (result.done && !result.jobId.isEmpty()) row.jobNumber = result.jobId;
      if (result.databaseMoved) {
        // The refusal's words say what became of the changes the file lacks.
        moved = db::CheckDatabaseName(database);
        moved->reachesFile = false;
        moved->words = result.error;
        row.stopped = true;
        left << jobWithFile(row);
      }
    }
  }
  if (!moved) return;
  QString words = moved->words;
  if (const QString kept = keepFilesOfJobsTheFileLacks(rows, *moved); !kept.isEmpty())
    words += QStringLiteral("\n\n") + kept;
  words += QStringLiteral(
               "\n\nThe batch import stopped there: the jobs of these files were not loaded, and the files "
               "stay in the batch folder:\n%1")
               .arg(left.join(QLatin1Char('\n')));
  MsgBox(words, Buttons::OK, Icon::Exclamation);
  movedSaid_ = true;
}

int BatchImport::GenerateReports(const QList<BatchRow>& rows, const ReportChoice& reports) {
  ChartsReport() = std::make_shared<reports::Report>(QStringLiteral("ARCUSTOM1"));
  int produced = 0;
  QSqlDatabase db;
  try {
    db = db::Open(s_.context.JobDatabasePath);
  } catch (const db::DbError& e) {
    db::ShowError(e);
    ChartsReport().reset();
    return 0;
  }
  auto run = [&](qint16 mode, QString& reportTime) {
    if (runReport(rptToCombined, mode, reportTime)) ++produced;
  };
  QStringList skipped;
  for (const BatchRow& row : rows) {
    if (!row.process || row.stopped) continue;
    s_.context.CurrentJobID = row.jobNumber;
    s_.context.CurrentReportDate = row.maxDate;
    s_.context.CurrentBHANumber = row.lastBha;
    QString reportTime = row.repTime;
    if (!row.maxDate.isValid()) {
      // A job without report days has no day to print and no activity behind its BHAs:
      // its daily and BHA pages would be blank. They are left out and named afterwards.
      QStringList left;
      if (reports.graphicBha) left << QStringLiteral("graphic BHA report");
      if (reports.detailedBha) left << QStringLiteral("detail BHA report");
      if (reports.daily) left << QStringLiteral("daily report");
      if (!left.isEmpty()) skipped << jobWithFile(row) + QStringLiteral(": ") + left.join(QStringLiteral(", "));
      if (reports.invoice) run(rptInvoiceSummary, reportTime);
      continue;
    }
    if (reports.graphicBha) {
      activity::QUERYBHA(db, s_, activity::EmptyNotice::Silent, activity::StatsVariant::BatchImport);
      run(rptGraphicBHA, reportTime);
    }
    if (reports.detailedBha) {
      activity::QUERYBHA(db, s_, activity::EmptyNotice::Silent, activity::StatsVariant::BatchImport);
      run(rptDetailedBHA, reportTime);
    }
    if (reports.invoice) run(rptInvoiceSummary, reportTime);
    if (reports.daily) {
      activity::queryDay(db, row.repTime, s_, activity::EmptyNotice::Silent, activity::StatsVariant::BatchImport);
      run(rptDaily, reportTime);
    }
  }
  if (produced > 0 && showCombinedReport) showCombinedReport();
  ChartsReport().reset();
  if (!skipped.isEmpty())
    MsgBox(kSkippedReportsMessage + skipped.join(QLatin1Char('\n')), Buttons::OK, Icon::Information);
  return produced;
}

void BatchImport::PostProcessFiles(const QString& folder, QList<BatchRow>& rows, AfterImport after) {
  if (after == AfterImport::Nothing) return;
  if (after == AfterImport::DeleteFiles) {
    // A job is deleted with its file only when it is in the file the user will open: the job
    // database as its name reaches it (the file with the log beside it), or, after the file
    // moved under the program, the file alone (with the log that went with it). A move met
    // after the loading is said here, before any file goes.
    if (const db::DatabaseName name = db::CheckDatabaseName(s_.context.JobDatabasePath); !name.reachesFile) {
      if (const QString kept = keepFilesOfJobsTheFileLacks(rows, name); !kept.isEmpty())
        MsgBox(name.words + QStringLiteral("\n\n") + kept, Buttons::OK, Icon::Exclamation);
      else if (!movedSaid_) MsgBox(name.words, Buttons::OK, Icon::Exclamation);
      movedSaid_ = true;
    }
  }
  for (const BatchRow& row : rows) {
    const QString path = inFolder(folder, row.fileName);
    if (after == AfterImport::DeleteFiles) {
      // A file whose job could not be loaded (or whose overwrite was declined) may be the
      // only copy of that job: it stays for another try.
      if (row.process && !row.loaded) continue;
      // Nor a database this program has open, by any of its names.
      if (const QString refusal = db::HeldFileRefusal(path); !refusal.isEmpty()) {
        MsgBox(refusal);
        continue;
      }
      makeWritable(path);
      QFile file(path);
      if (!file.remove()) reportCopyError(file, path);
      continue;
    }
    const QDate day = row.maxDate.isValid() ? row.maxDate : QDate::currentDate();
    const QString history = inFolder(folder, kHistoryFolderName);
    const QString dated = inFolder(history, HistoryFolderName(day));
    const QString target = inFolder(dated, row.fileName);
    // A database this program has open is never the copy's target, by any of its names.
    if (const QString refusal = db::HeldFileRefusal(target); !refusal.isEmpty()) {
      MsgBox(refusal);
      continue;
    }
    QDir().mkpath(dated);
    makeWritable(path);
    const QString partial = platform::PartialFileName(target);
    QFile::remove(partial);
    QFile file(path);
    if (!file.copy(partial)) {
      reportCopyError(file, path);
      continue;
    }
    QString why;
    if (!db::ReplaceDatabaseFile(partial, target, &why, db::CopyKind::Kept)) {
      QFile::remove(partial);
      MsgBox(why);
    }
  }
}

}  // namespace kelvane::exchange

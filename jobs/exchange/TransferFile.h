#pragma once
// The job transfer file: the rows of one job in the fifteen job tables that travel together,
// in a database file of their own, by which a job goes from one installation to another.
// The same copy over whole tables makes and restores the backup of the job database.
//
// Writing builds the file beside its target and renames it into place, so a failure never
// leaves half a file. Loading runs in one transaction on the job database: a failure leaves
// the job database as it was. A file that is not one of ours is refused and left untouched;
// loading only reads the transfer file.

#include <QDate>
#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

#include "core/session/Session.h"

namespace kelvane::exchange {

// One of the tables that travel, in the order in which they are written and loaded, with the
// lines the failure message gives it.
struct TravellingTable {
  QString name;         // as the schema registry spells it
  bool onlyListedJobs;  // loaded only with the rows whose job is in the source's tblJOB
  QString copyLabel;    // CopyJobData
  QString wholeLabel;   // TransferDatabase
  QString caption;      // what the table holds, in questions to the user
};
const QList<TravellingTable>& TransferTables();

// The five lines (and the empty one) the failure message starts with.
QString FailureMessageHead();

struct TransferResult {
  bool done = false;                    // the file was written, or the rows were loaded
  bool declined = false;                // the overwrite question was answered No
  QString jobId;                        // loading: the job of the file
  QStringList failures;                 // one line per table that failed (the others were copied)
  QList<QPair<QString, qint64>> added;  // appending a backup: rows added, by what the table holds
  QString error;                        // why nothing was done (already shown to the user)
  bool databaseMoved = false;           // refused because the job database moved (db::DbError::nameMoved)
};

// What a load does with a change refused because the job database moved under the program:
// says it as any refusal, or leaves it to the caller (TransferResult::error, databaseMoved), who
// goes no further and says it once for all the files it leaves.
enum class MovedDatabase { Said, LeftToCaller };

// Writes the current job (create) from the database at `source` into a new transfer file at
// `target`, or loads the job of the transfer file at `source` into the database at `target`.
// Messages go to the user; the result says what happened. Loading makes the file's job the
// current one (also when the user declines the overwrite).
TransferResult CopyJobData(const QString& source, const QString& target, bool create, Session& s = session(),
                           MovedDatabase moved = MovedDatabase::Said);

// The same over whole tables: every row of the fifteen tables of the database at `source`
// into a new file at `target` (create), or the rows of the file at `source` appended to the
// database at `target`, in one transaction. Appending keeps what is stored and adds the rows
// it lacks by their RestoreKey (a deleted BHA or day of a job that still has other rows comes
// back), so a restore repeated adds nothing.
TransferResult TransferDatabase(const QString& source, const QString& target, bool create);

// The columns by which appending a backup tells a stored row from a missing one: the table's
// unique key; for a table without one, the owner of its rows (the job and day of activity
// rows, the job and BHA of BHA items, the job and curve of survey stations). A backup row is
// added only when no stored row has the same values there, so nothing is ever doubled and a
// row edited since the backup does not come back beside its edited version.
QStringList RestoreKey(const QString& table);

// The name a transfer file is saved under: the chosen name with the extension MDB (a name
// that already ends in .mdb, in any case, is kept). The save-job and load-job commands, which
// ask for the file, are in FileCommands.h.
QString TransferFileName(const QString& chosen);

// The job of a transfer file as the batch import lists it; read without changing the file.
struct TransferFileInfo {
  // What the file lacks to hold a job, as a load that refuses it says after "... is not a job
  // file: " ("its day table has no Date column"); nothing else is read then. Empty when it
  // lacks nothing.
  QString notAJobFile;
  int jobRows = 0;     // rows of its tblJOB
  QString jobId;       // `Job ID` of the first row
  QString reportTime;  // its `REPORT TIME`, "2400" when empty
  QString company, location, rigName;
  QDate minDate, maxDate;  // of its tbljobdate (invalid when it has no day)
  qint16 lastBha = 0;      // highest BHA# among the activity rows of the last day
};
// A job file's private copy, which listings and loads read instead of the user's file (the
// user's file is only ever read). The batch import makes one per file as it lists the folder
// and loads the file from it, so that each file is copied once: as long as the file stands as
// it did when it was copied (the same file, size and times, and the same of its log and
// journal). A file changed since is copied anew for its load.
class JobFileCopy {
 public:
  // In a temporary folder of its own, or in `folder` (a batch's, shared by its files).
  explicit JobFileCopy(const QString& file, std::shared_ptr<QTemporaryDir> folder = nullptr);
  ~JobFileCopy();
  JobFileCopy(const JobFileCopy&) = delete;
  JobFileCopy& operator=(const JobFileCopy&) = delete;

  const QString& file() const;  // the user's file
  QString path() const;         // the copy (empty when none could be made)
  QString error() const;        // why no copy could be made, for the user
  QString unreadable() const;   // values of an earlier installation's file that could not be read
  // JobFileStamp of the user's file, taken before it was copied (a change while it was copied
  // shows as a change since).
  const QByteArray& stamp() const;
  // Whether the user's file still stands as it did when it was copied.
  bool current() const;

 private:
  friend TransferResult LoadJobFile(const JobFileCopy& copy, const QString& target, Session& s, MovedDatabase moved);
  friend TransferFileInfo ReadTransferFile(const JobFileCopy& copy);
  struct Private;
  std::unique_ptr<Private> d_;
};

// What tells whether a job file changed: which file it is (device and inode), its size and
// times, and the same of its log and journal beside it (platform::FileStamp).
QByteArray JobFileStamp(const QString& path);

// Loads the job of a transfer file from its private copy into the database at `target`, as
// CopyJobData does from the file; a copy the file no longer stands as is made anew.
TransferResult LoadJobFile(const JobFileCopy& copy, const QString& target, Session& s = session(),
                           MovedDatabase moved = MovedDatabase::Said);

// Throws db::DbError with a message for the user when the file cannot be read as a transfer file.
TransferFileInfo ReadTransferFile(const QString& path);
// The same from a private copy of the file.
TransferFileInfo ReadTransferFile(const JobFileCopy& copy);

}  // namespace kelvane::exchange

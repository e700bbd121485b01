#pragma once
// The commands that work on the job database as a whole: the backup of all job data into
// BACKUP.mdb beside the program, its restore and the replacement of the lookup tables from the
// fixes database. They need no window: a message stands over the window that gave the command,
// when one is named. The choice of another job database asks for a file (FileCommands.h).

#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include "core/schema/Template.h"
#include "core/session/Session.h"

class QObject;

namespace kelvane::exchange {

inline const QString& kBackupFile = schema::kBackupDatabase;
inline const QString& kPreviousBackupFile = schema::kPreviousBackupDatabase;
inline const QString kFixesFile = QStringLiteral("TBKFIXES.MDB");

// The program's folder, without the closing slash: where the backup and the master template lie.
QString InstallFolder();

// The backup. With keepPrevious (the start window) an existing backup is kept as Backup1.mdb
// once the user agrees to overwrite it (without asking when `ask` is false, as the job
// window does); without keepPrevious it is simply replaced. True when the backup was written.
// Neither file is written when either is a database the program has open (the job database
// kept under the backup's name or the previous backup's): the user is told which and why.
bool BackupJobDatabase(bool keepPrevious, QObject* owner = nullptr, Session& s = session(), bool ask = true);

// The restore from BACKUP.mdb into the job database: the rows the job database lacks, in one
// transaction, then what was restored is said. True when it ran (the job tree is then
// refilled); false when there is no backup.
bool RestoreJobDatabase(QObject* owner = nullptr, Session& s = session());
// What a restore says: the rows added per table, or that nothing was missing.
QString RestoreReport(const QString& backup, const QList<QPair<QString, qint64>>& added);

// The tables of a complete job database (the registry) that a database lacks; names
// beginning with MSYS or Q never count as missing.
QStringList MissingCriticalTables(const QStringList& tablesPresent);

// Replaces every table of the job database whose name begins with TBK by the table of that
// name in the fixes database, all in one transaction. False (said to the user) when the
// fixes database is missing or unusable, or the replacement failed; the job database is then
// as it was.
bool UpdateLookupTables(const QString& fixesPath, Session& s = session());

}  // namespace kelvane::exchange

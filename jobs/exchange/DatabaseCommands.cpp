#include "jobs/exchange/DatabaseCommands.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QVariant>

#include "core/db/Database.h"
#include "core/db/ErrorMessage.h"
#include "core/db/FileAccess.h"
#include "core/schema/Metrics.h"
#include "core/schema/Prepare.h"
#include "core/schema/Schema.h"
#include "core/settings/Settings.h"
#include "jobs/exchange/DatabaseLinks.h"
#include "jobs/exchange/TransferFile.h"
#include "platform/Files.h"
#include "platform/Messages.h"

namespace kelvane::exchange {
namespace {

using platform::Answer;
using platform::Buttons;
using platform::Icon;
using platform::MsgBox;

// A message over the window that gave the command (none: the window the user works in).
Answer MsgBox(const QString& text, Buttons buttons, Icon icon, const QString& title, int defaultButton,
              QObject* owner) {
  return platform::Dialogs::showMessage(text, buttons, icon, title, defaultButton, owner);
}

// Copies a file over another through a temporary file, so that the old copy stays whole
// until the new one is complete. A database of ours is copied through the engine, as it stands
// between another program's commits; any other file (a backup an earlier installation wrote
// in the Jet format, a damaged one) byte for byte, as it is.
bool copyReplacing(const QString& from, const QString& to, QString* why) {
  if (db::CheckDatabaseFile(from).isEmpty()) return db::CopyDatabaseFile(from, to, why);
  if (const QString refusal = db::HeldFileRefusal(to); !refusal.isEmpty()) {
    *why = refusal;
    return false;
  }
  const QString partial = platform::PartialFileName(to);
  QFile::remove(partial);
  QFile source(from);
  if (!source.copy(partial)) {
    *why = QStringLiteral("%1 could not be copied to %2: %3").arg(from, to, source.errorString());
    return false;
  }
  QFile::setPermissions(partial, QFile::permissions(partial) | QFileDevice::WriteOwner);
  if (!db::ReplaceDatabaseFile(partial, to, why, db::CopyKind::Kept)) {
    QFile::remove(partial);
    return false;
  }
  return true;
}

// Why the backup may not write `file`: it is the job database (which the program has open), or
// another database the program has open. Empty when it may.
QString backupRefusal(const QString& file, const Session& s, bool previous) {
  if (platform::SameFile(file, s.context.JobDatabasePath))
    return (previous ? QStringLiteral("%1 is the job database itself, and the backup keeps the previous backup under "
                                      "that name: the backup was not written. Move or rename %1, then back up again.")
                     : QStringLiteral(
                           "%1 is the job database itself: the backup was not written. Move or rename %1, then back "
                           "up again."))
        .arg(file);
  return db::HeldFileRefusal(file);
}

}  // namespace

QString InstallFolder() {
  QString folder = AppPathFile(QString());
  folder.chop(1);
  return folder;
}

bool BackupJobDatabase(bool keepPrevious, QObject* owner, Session& s, bool ask) {
  const QString backup = AppPathFile(kBackupFile);
  const QString previous = AppPathFile(kPreviousBackupFile);
  // Neither the backup nor the previous one it keeps replaces a database the program has open,
  // by any of its names: asked before anything is written, so that nothing is.
  QString refusal = backupRefusal(backup, s, false);
  if (refusal.isEmpty() && keepPrevious && QFileInfo::exists(backup)) refusal = backupRefusal(previous, s, true);
  if (!refusal.isEmpty()) {
    MsgBox(refusal, Buttons::OK, Icon::Exclamation, QString(), 1, owner);
    return false;
  }
  if (keepPrevious && QFileInfo::exists(backup)) {
    if (ask && MsgBox(QStringLiteral("You are about to overwrite your current Backup file, do you wish to proceed?"),
                      Buttons::YesNo, Icon::Exclamation, QString(), 2, owner) != Answer::Yes)
      return false;
    db::Close(backup);
    QString why;
    if (!copyReplacing(backup, previous, &why)) {
      // The old backup is the only copy of what it holds: it is not overwritten unkept.
      MsgBox(why, Buttons::OK, Icon::Exclamation, QString(), 1, owner);
      return false;
    }
  }
  if (!TransferDatabase(s.context.JobDatabasePath, backup, true).done) return false;
  MsgBox(QStringLiteral("All of your critical data has been backed up to a file named \n\n'") + backup +
             QStringLiteral("'\n\nYou may use the Explorer to move the file to another location if you desire."),
         Buttons::OK, Icon::Information, QString(), 1, owner);
  return true;
}

bool RestoreJobDatabase(QObject* owner, Session& s) {
  const QString backup = AppPathFile(kBackupFile);
  if (!QFileInfo::exists(backup)) {
    MsgBox(QStringLiteral("You must move the BACKUP.mdb file into the ") + InstallFolder() +
               QStringLiteral(" directory before RESTORING."),
           Buttons::OK, Icon::None, QString(), 1, owner);
    return false;
  }
  const TransferResult result = TransferDatabase(backup, s.context.JobDatabasePath, false);
  if (result.done) MsgBox(RestoreReport(backup, result.added), Buttons::OK, Icon::Information, QString(), 1, owner);
  return true;
}

QString RestoreReport(const QString& backup, const QList<QPair<QString, qint64>>& added) {
  if (added.isEmpty())
    return QStringLiteral("Nothing was restored: the job database already holds every row of %1.").arg(backup);
  QString text = QStringLiteral("Restored from %1:").arg(backup);
  for (const auto& [what, rows] : added)
    text += QStringLiteral("\n%1: %2 %3")
                .arg(what)
                .arg(rows)
                .arg(rows == 1 ? QStringLiteral("row") : QStringLiteral("rows"));
  return text;
}

QStringList MissingCriticalTables(const QStringList& tablesPresent) {
  QStringList missing;
  for (const schema::Table& t : schema::Tables()) {
    if (t.name.startsWith(QLatin1String("MSYS"), Qt::CaseInsensitive) ||
        t.name.startsWith(QLatin1Char('Q'), Qt::CaseInsensitive))
      continue;
    if (!tablesPresent.contains(t.name, Qt::CaseInsensitive)) missing << t.name;
  }
  return missing;
}

bool UpdateLookupTables(const QString& fixesPath, Session& s) {
  const QString problem = db::CheckDatabaseFile(fixesPath);
  if (!problem.isEmpty()) {
    MsgBox(problem, Buttons::OK, Icon::Exclamation);
    return false;
  }
  // The fixes database is the user's file: it is only read.
  QStringList unfilled;  // catalogues that arrive without their metric columns
  try {
    QSqlDatabase db = db::Open(s.context.JobDatabasePath);
    AttachedDatabase fixes(db, fixesPath);
    QStringList names;
    {
      QSqlQuery q =
          db::Exec(db, QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type = 'table'").arg(kAttachedAlias));
      while (q.next())
        if (q.value(0).toString().toUpper().startsWith(QLatin1String("TBK"))) names << q.value(0).toString();
    }
    {
      db::Transaction t(db);
      for (const QString& name : names) {
        const QString quoted = db::QuoteIdentifier(name);
        db::Exec(db, QStringLiteral("DROP TABLE IF EXISTS main.%1").arg(quoted));
        if (const schema::Table* known = schema::FindTable(name)) {
          // Made as the registry makes it, so that the columns read by position stay in place.
          db::Exec(db, schema::CreateTableSql(*known));
          for (const QString& index : schema::CreateIndexSql(*known)) db::Exec(db, index);
          const QStringList columns = SharedColumns(db, name);
          db::Exec(db, QStringLiteral("INSERT OR IGNORE INTO main.%1 (%2) SELECT %2 FROM %3.%1")
                           .arg(quoted, QuotedList(columns), kAttachedAlias));
          for (const QString& c : known->columnNames())
            if (c.endsWith(QLatin1Char('2')) && !columns.contains(c, Qt::CaseInsensitive)) {
              unfilled << known->name;
              break;
            }
        } else {
          db::Exec(db, QStringLiteral("CREATE TABLE main.%1 AS SELECT * FROM %2.%1").arg(quoted, kAttachedAlias));
        }
      }
      // The catalogues arrive with their metric columns filled, as a first fill does.
      if (!unfilled.isEmpty()) schema::FillMetricColumns(db, unfilled);
      t.commit();
    }
    fixes.detach();
  } catch (const db::DbError& e) {
    db::ShowError(e, platform::Icon::Exclamation, QString(),
                  QStringLiteral("The lookup tables could not be updated:\n%1"));
    return false;
  }
  return true;
}

}  // namespace kelvane::exchange

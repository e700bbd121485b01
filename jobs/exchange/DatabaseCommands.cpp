#include "jobs/exchange/DatabaseCommands.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QVariant>

#include "core/db/Database.h"
#include "core/db/ErrorMessage.h"
#include "core/jet/JetDatabase.h"
#include "core/schema/Metrics.h"
#include "core/schema/Prepare.h"
#include "core/schema/Schema.h"
#include "core/schema/Template.h"
#include "core/settings/Settings.h"
#include "jobs/exchange/DatabaseLinks.h"
#include "jobs/exchange/TransferFile.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "ui/window/JetConversion.h"

namespace kelvane::exchange {
namespace {

using platform::Answer;
using platform::Buttons;
using platform::Icon;
using platform::MsgBox;

QString programFolder() {
  QString folder = AppPathFile(QString());
  folder.chop(1);
  return folder;
}

// Copies a file over another through a temporary file, so that the old copy stays whole
// until the new one is complete.
bool copyReplacing(const QString& from, const QString& to, QString* why) {
  const QString partial = to + QStringLiteral(".partial");
  QFile::remove(partial);
  QFile source(from);
  if (!source.copy(partial)) {
    *why = QStringLiteral("%1 could not be copied to %2: %3").arg(from, to, source.errorString());
    return false;
  }
  QFile::setPermissions(partial, QFile::permissions(partial) | QFileDevice::WriteOwner);
  if (!platform::ReplaceFile(partial, to, why)) {
    QFile::remove(partial);
    return false;
  }
  return true;
}

bool isMasterTemplate(const QString& path) {
  const QFileInfo chosen(path);
  return chosen.fileName().compare(schema::kMasterBlankDatabase, Qt::CaseInsensitive) == 0 &&
         SameFile(chosen.absolutePath(), programFolder());
}

}  // namespace

bool BackupJobDatabase(bool keepPrevious, QWidget* parent, Session& s, bool ask) {
  const QString backup = AppPathFile(kBackupFile);
  if (keepPrevious && QFileInfo::exists(backup)) {
    if (ask && MsgBox(QStringLiteral("You are about to overwrite your current Backup file, do you wish to proceed?"),
                      Buttons::YesNo, Icon::Exclamation, QString(), 2, parent) != Answer::Yes)
      return false;
    db::Close(backup);
    QString why;
    if (!copyReplacing(backup, AppPathFile(kPreviousBackupFile), &why)) {
      // The old backup is the only copy of what it holds: it is not overwritten unkept.
      MsgBox(why, Buttons::OK, Icon::Exclamation, QString(), 1, parent);
      return false;
    }
  }
  if (!TransferDatabase(s.context.JobDatabasePath, backup, true).done) return false;
  MsgBox(QStringLiteral("All of your critical data has been backed up to a file named \n\n'") + backup +
             QStringLiteral("'\n\nYou may use the Explorer to move the file to another location if you desire."),
         Buttons::OK, Icon::Information, QString(), 1, parent);
  return true;
}

bool RestoreJobDatabase(QWidget* parent, Session& s) {
  const QString backup = AppPathFile(kBackupFile);
  if (!QFileInfo::exists(backup)) {
    MsgBox(QStringLiteral("You must move the BACKUP.mdb file into the ") + programFolder() +
               QStringLiteral(" directory before RESTORING."),
           Buttons::OK, Icon::None, QString(), 1, parent);
    return false;
  }
  const TransferResult result = TransferDatabase(backup, s.context.JobDatabasePath, false);
  if (result.done) MsgBox(RestoreReport(backup, result.added), Buttons::OK, Icon::Information, QString(), 1, parent);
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

namespace {

// Checks the chosen database's tables and, when the user agrees, makes it the job database.
bool acceptDatabase(const QString& chosen, QWidget* parent, Session& s) {
  QStringList present;
  QString problem;
  try {
    ReadOnlyConnection connection(chosen);
    QSqlQuery q = db::Exec(connection.db(), QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"));
    while (q.next()) present << q.value(0).toString();
  } catch (const db::DbError& e) {
    problem = e.message();
  }
  if (!problem.isEmpty()) {
    // Not a database of ours, or damaged: the database in use stays.
    MsgBox(problem, Buttons::OK, Icon::Exclamation, QString(), 1, parent);
    return false;
  }
  const QStringList missing = MissingCriticalTables(present);
  QString question = QStringLiteral("SELECTED DATABASE IS MISSING CRITICAL TABLES:");
  for (const QString& name : missing) question += QLatin1Char('\n') + name;
  question += QStringLiteral("\n\n. Do you want to continue?");
  if (!missing.isEmpty() && MsgBox(question, Buttons::YesNo, Icon::Information, QStringLiteral("Database Integity"), 2,
                                   parent) != Answer::Yes)
    return false;
  WriteINI(kSettingsFile, QStringLiteral("DATABASE"), QStringLiteral("LOCATION"), chosen);
  s.context.JobDatabasePath = chosen;
  return true;
}

}  // namespace

bool AssignDefaultDatabase(QWidget* parent, Session& s) {
  bool accepted = false;
  QString chosen = platform::GetOpenFileName(QStringLiteral("Assign Default Database"), programFolder(),
                                             QStringLiteral("Databases (*.MDB)|*.MDB"), parent);
  if (!chosen.isEmpty()) {
    if (isMasterTemplate(chosen)) {
      MsgBox(programFolder() + QLatin1Char('/') + schema::kMasterBlankDatabase +
                 QStringLiteral(" can not be used as a database because it is a master template.  To create a blank, "
                                "named database, use the other menu option,'Create Master Database'"),
             Buttons::OK, Icon::None, QString(), 1, parent);
    } else if (chosen.right(3).toUpper() != QLatin1String("MDB")) {
      platform::Beep();
      MsgBox(QStringLiteral(" WRONG FILE TYPE "), Buttons::OK, Icon::None, QString(), 1, parent);
    } else {
      // A job database of an earlier installation is converted into a new file beside it,
      // which is then checked and taken like any other; cancelled or not convertible (said
      // to the user), the database in use stays.
      if (jet::IsJetFile(chosen)) chosen = ConvertJetJobDatabase(chosen, parent);
      if (!chosen.isEmpty()) accepted = acceptDatabase(chosen, parent, s);
    }
  }
  schema::PrepareDatabase(s.context.JobDatabasePath);
  return accepted;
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

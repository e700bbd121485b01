#include "jobs/exchange/FileCommands.h"

#include <QFileInfo>
#include <QSqlQuery>
#include <QVariant>

#include "core/db/Database.h"
#include "core/jet/JetDatabase.h"
#include "core/schema/Prepare.h"
#include "core/schema/Template.h"
#include "core/settings/Settings.h"
#include "jobs/exchange/DatabaseCommands.h"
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

const QString kJobFilter = QStringLiteral("Job files (*.mdb)|*.mdb");

bool isMasterTemplate(const QString& path) {
  const QFileInfo chosen(path);
  return chosen.fileName().compare(schema::kMasterBlankDatabase, Qt::CaseInsensitive) == 0 &&
         platform::SameFile(chosen.absolutePath(), InstallFolder());
}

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

bool SaveJobFile(QWidget* parent, Session& s) {
  QString folder = SavePathFolder();
  if (folder.isEmpty()) folder = AppPathFile(QString());
  else if (!folder.endsWith(QLatin1Char('/')) && !folder.endsWith(QLatin1Char('\\'))) folder += QLatin1Char('/');
  if (s.context.CurrentJobID.isEmpty()) {
    MsgBox(QStringLiteral(" No Job has been selected"));
    return false;
  }
  const QString chosen =
      platform::GetSaveFileName(QStringLiteral("Save Current Job Data"),
                                folder + s.context.CurrentJobID + QStringLiteral(".mdb"), kJobFilter, parent);
  if (chosen.isEmpty()) return false;
  const QString name = TransferFileName(chosen);
  // Kept before the file is written: should the program be killed meanwhile, its next start
  // finds the half-written file there and removes it.
  WriteSavePathFolder(QFileInfo(name).absolutePath());
  return CopyJobData(s.context.JobDatabasePath, name, true, s).done;
}

bool GetJobFile(QWidget* parent, Session& s) {
  QString folder = SavePathFolder();
  if (folder.isEmpty()) folder = InstallFolder();
  const QString file = platform::GetOpenFileName(QStringLiteral("Get saved job"), folder, kJobFilter, parent);
  if (file.isEmpty()) return false;
  WriteSavePathFolder(QFileInfo(file).absolutePath());
  CopyJobData(file, s.context.JobDatabasePath, false, s);
  return true;
}

bool AssignDefaultDatabase(QWidget* parent, Session& s) {
  bool accepted = false;
  QString chosen = platform::GetOpenFileName(QStringLiteral("Assign Default Database"), InstallFolder(),
                                             QStringLiteral("Databases (*.MDB)|*.MDB"), parent);
  if (!chosen.isEmpty()) {
    if (isMasterTemplate(chosen)) {
      MsgBox(InstallFolder() + QLatin1Char('/') + schema::kMasterBlankDatabase +
                 QStringLiteral(" can not be used as a database because it is a master template.  To create a blank, "
                                "named database, use the other menu option,'Create Master Database'"),
             Buttons::OK, Icon::None, QString(), 1, parent);
    } else if (const QString copyName = schema::ProgramCopyName(chosen); !copyName.isEmpty()) {
      // The program writes over and deletes that file itself: a job database kept there would
      // be lost by the next backup or start.
      MsgBox(QStringLiteral("%1 can not be used as a database because the program keeps its own copies of the job "
                            "database under the name %2, and replaces or deletes that file. Copy it to a name of its "
                            "own and choose that copy.")
                 .arg(chosen, copyName),
             Buttons::OK, Icon::Exclamation, QString(), 1, parent);
    } else if (chosen.right(3).toUpper() != QLatin1String("MDB")) {
      platform::Beep();
      MsgBox(QStringLiteral(" WRONG FILE TYPE "), Buttons::OK, Icon::None, QString(), 1, parent);
    } else {
      // A job database of an earlier installation is converted into a new file beside it,
      // which is then checked and taken like any other; cancelled or not convertible (said
      // to the user), the database in use stays.
      if (jet::IsJetFile(chosen)) chosen = ConvertJetJobDatabase(chosen, parent);
      // The database in use chosen under another name (a hard link, a folder reached through a
      // bind mount) is chosen again under the name it is open by: the engine keeps its log
      // beside that name.
      if (!chosen.isEmpty() && platform::SameFile(chosen, s.context.JobDatabasePath))
        chosen = s.context.JobDatabasePath;
      if (!chosen.isEmpty()) accepted = acceptDatabase(chosen, parent, s);
    }
  }
  schema::PrepareDatabase(s.context.JobDatabasePath);
  return accepted;
}

}  // namespace kelvane::exchange

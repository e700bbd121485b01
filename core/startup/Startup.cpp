/*
 * Finds the job database at start and sets the system's short date format at the end, both from
 * keys of the shared settings file. LocateDatabase leaves its result in the session context, so it
 * must run before code that reads JobDatabasePath.
 */
#include "core/startup/Startup.h"

#include <QFileInfo>

#include "core/session/Session.h"
#include "core/settings/Settings.h"
#include "core/settings/ShortDate.h"
#include "platform/Folders.h"
#include "platform/Messages.h"

namespace kelvane {

QString VersionText() {
  return QStringLiteral("%1.%2.%3").arg(KELVANE_VERSION_MAJOR).arg(KELVANE_VERSION_MINOR).arg(KELVANE_VERSION_PATCH);
}

bool LocateDatabase() {
  // Read separately because JobDatabaseLocation fills in the default and so hides whether the key
  // was empty.
  const QString stored = ReadINI(kSettingsFile, QStringLiteral("DATABASE"), QStringLiteral("LOCATION"));
  const QString path = JobDatabaseLocation();
  if (stored.isEmpty()) WriteINI(kSettingsFile, QStringLiteral("DATABASE"), QStringLiteral("LOCATION"), path);
  // Set before the check, so the path stays in the context even when false is returned.
  session().context.JobDatabasePath = path;
  // The exact path, never a pattern: a name with wildcards must not match another file,
  // and a folder is no database.
  if (!QFileInfo(session().context.JobDatabasePath).isFile()) {
    platform::MsgBox(QStringLiteral("The (QZXMAST.MDB) was not located at ") + path +
                         QStringLiteral(". Please locate the database using the Windows EXPLORER. "
                                        "This program will terminate."),
                     platform::Buttons::OK);
    return false;
  }
  return true;
}

void SetShortDateFormat(int flag) {
  SetSystemShortDateFormat(flag != 0 ? QStringLiteral("MM/dd/yy") : QStringLiteral("dd/MM/yy"));
}

void ApplyShutdownDateFormat() {
  // A missing key reads as 0 and gives "dd/MM/yy"; "-1" gives "MM/dd/yy".
  const double style = ReadININumber(kSettingsFile, QStringLiteral("Database"), QStringLiteral("DateStyleFlag"));
  SetShortDateFormat(style != 0 ? 1 : 0);
}

}  // namespace kelvane

/*
 * Resolves where settings and program files lie and forwards key reads and writes to an IniFile
 * built for that one call. IniFilePath picks the file for reads and writes alike, so a value goes
 * back to the file it came from. The higher helpers rest on ReadINI and WriteINI with fixed
 * section and key names in kSettingsFile.
 */
#include "core/settings/Settings.h"

#include <QDir>

#include "core/settings/IniFile.h"
#include "platform/Folders.h"

namespace kelvane {

QString GetWinDir() {
  QString dir = platform::SettingsFolder();
  if (!dir.endsWith(QLatin1Char('/'))) dir += QLatin1Char('/');
  return dir;
}

QString AppPathFile(const QString& name) {
  QString folder = platform::ProgramFolder();
  if (name.isEmpty()) return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
  return platform::ResolveNoCase(folder, name);
}

QString IniFilePath(const QString& file) {
  // A name with a separator skips both the settings folder and the case-blind lookup, so a
  // relative path is not joined to that folder.
  if (file.contains(QLatin1Char('\\')) || file.contains(QLatin1Char('/'))) return platform::NormalizeSeparators(file);
  const QString name = file.isEmpty() ? QStringLiteral("WIN.INI") : file;
  return platform::ResolveNoCase(platform::SettingsFolder(), name);
}

QString ReadINI(const QString& file, const QString& section, const QString& key) {
  return IniFile(IniFilePath(file)).read(section, key);
}

bool WriteINI(const QString& file, const QString& section, const QString& key, const QString& value) {
  return IniFile(IniFilePath(file)).write(section, key, value);
}

// A sign counts only in first place, so "1-2" reads as 1 and "1e5" as 1. The scan lets several
// points through, but the conversion then fails as a whole: "1.2.3" gives 0, as does a lone "-".
double ReadININumber(const QString& file, const QString& section, const QString& key) {
  // Leading-number reading: "-1" -> -1, "12abc" -> 12, "" -> 0.
  const QString v = ReadINI(file, section, key).trimmed();
  int end = 0;
  while (end < v.size() && (v[end].isDigit() || v[end] == QLatin1Char('.') ||
                            (end == 0 && (v[end] == QLatin1Char('-') || v[end] == QLatin1Char('+')))))
    ++end;
  bool ok = false;
  const double d = v.left(end).toDouble(&ok);
  return ok ? d : 0.0;
}

QString JobDatabaseLocation() {
  const QString path = ReadINI(kSettingsFile, QStringLiteral("DATABASE"), QStringLiteral("LOCATION"));
  return path.isEmpty() ? AppPathFile(QStringLiteral("qzxmast.mdb")) : platform::NormalizeSeparators(path);
}

QString SavePathFolder() { return ReadINI(kSettingsFile, QStringLiteral("PathNames"), QStringLiteral("SavePath")); }

void WriteSavePathFolder(const QString& folder) {
  WriteINI(kSettingsFile, QStringLiteral("PathNames"), QStringLiteral("SavePath"), folder);
}

// Events are handled during the wait, so other code of the caller may run before this returns.
int ShellAndWait(const QString& program, const QStringList& arguments, platform::WindowStyle style) {
  platform::ChildProcess child;
  child.start(program, arguments, style);
  return child.waitWithEvents();
}

bool IsProcessRunning(qint64 processId) { return platform::IsProcessAlive(processId); }

}  // namespace kelvane

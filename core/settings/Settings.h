#pragma once
// The settings file routines, program paths and child processes shared by every program.

#include <QString>
#include <QStringList>

#include "platform/Process.h"

namespace kelvane {

inline const QString kSettingsFile = QStringLiteral("Torvish.ini");

// The settings folder (the system's Windows directory), always ending in '/'.
QString GetWinDir();

// The path of a file in the program's own folder: the folder, exactly one '/', the name.
// Existing files and folders are found without regard to letter case; '\' counts as '/'.
QString AppPathFile(const QString& name);

// The file a settings routine works on: a name holding a folder separator is used as it
// stands; a bare name lies in the settings folder (found there without regard to case);
// an empty name means WIN.INI.
QString IniFilePath(const QString& file);

// The value of a key; the empty text when file, section or key is missing.
QString ReadINI(const QString& file, const QString& section, const QString& key);
// Writes the value, or removes the key for the empty text. True when the write succeeded.
bool WriteINI(const QString& file, const QString& section, const QString& key, const QString& value);

// The value read as a number the way the programs read flags: "-1" is -1, an empty,
// missing or non-numeric value is 0.
double ReadININumber(const QString& file, const QString& section, const QString& key);

// Where the job database is: the settings key LOCATION of section DATABASE, or the program
// folder's qzxmast.mdb when the key is empty. Whether a file stands there is not checked.
QString JobDatabaseLocation();

// The folder of the job transfer file last saved or loaded (key SavePath of section PathNames);
// empty when none was.
QString SavePathFolder();
void WriteSavePathFolder(const QString& folder);

// Starts a program and returns when it has ended; the caller's windows stay responsive
// meanwhile. Throws platform::ProcessError when the program cannot be started.
int ShellAndWait(const QString& program, const QStringList& arguments,
                 platform::WindowStyle style = platform::WindowStyle::NormalFocus);

// True while the process exists and has not ended.
bool IsProcessRunning(qint64 processId);

}  // namespace kelvane

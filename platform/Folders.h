#pragma once
// Where the programs keep their settings and their data on Linux.
//
// The settings folder stands where the Windows-era programs had the Windows directory;
// the program folder stands where they had their own install folder (job database, logos,
// pictures, transfer files). Both can be moved with environment variables so that tests and
// several installations can live side by side.

#include <QString>

namespace kelvane::platform {

// $KELVANE_CONFIG_DIR, else $XDG_CONFIG_HOME/kelvane, else ~/.config/kelvane. No trailing '/'.
QString SettingsFolder();

// $KELVANE_PROGRAM_DIR, else $XDG_DATA_HOME/kelvane, else ~/.local/share/kelvane. No trailing '/'.
QString ProgramFolder();

// Where the programs keep what they write for themselves and nobody edits (debug logs):
// $XDG_STATE_HOME/kelvane, else ~/.local/state/kelvane. No trailing '/'. Not created here.
QString StateFolder();

// The installed, read-only resources: $KELVANE_SHARE_DIR, else share/kelvane beside the
// bin/ folder the running program lives in.
QString InstalledResourceFolder();

// The folder the programs of the system are installed in (bin/).
QString ProgramBinFolder();

// Full path of a sibling program of the system (Brindle, Wortlan, ...), whether or not it exists.
QString SiblingProgram(const QString& name);

// Creates the settings folder when missing and gives it the installed settings files it
// lacks (share/kelvane/settings), and on a first start (no program folder, or an empty one)
// makes the program folder a copy of the other installed resources. Returns false (with the reason) when either cannot be made.
bool EnsureFolders(QString* error = nullptr);

// Copies a folder tree; existing files are left alone. Returns false on the first failure.
bool CopyTree(const QString& from, const QString& to, QString* error = nullptr);

// Resolves `relative` (which may use '\' or '/') below `base`, matching each existing
// component without regard to letter case. Components that do not exist keep their spelling.
QString ResolveNoCase(const QString& base, const QString& relative);

// Turns the system's "\" separators into '/'.
QString NormalizeSeparators(QString path);

}  // namespace kelvane::platform

#include "editor/GridLayouts.h"

#include <QFile>
#include <QFileInfo>

#include "core/settings/Settings.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "ui/grid/GridLayoutFile.h"

namespace kelvane::editor {
namespace {

// A copy that either completes or leaves the target as it was.
bool copyOver(const QString& from, const QString& to) {
  const QString partial = platform::PartialFileName(to);
  QFile::remove(partial);
  if (!QFile::copy(from, partial)) return false;
  QFile::setPermissions(partial, QFile::permissions(partial) | QFileDevice::WriteOwner);
  if (QFileInfo::exists(to) && !QFile::remove(to)) {
    QFile::remove(partial);
    return false;
  }
  return QFile::rename(partial, to);
}

}  // namespace

bool LoadGridLayoutFile(grid::DataGrid& grid, const QString& name) {
  const QString path = AppPathFile(name);
  return QFileInfo(path).isFile() && grid::LoadLayout(grid, path);
}

bool SaveGridLayoutFile(const grid::DataGrid& grid, const QString& name) {
  return grid::SaveLayout(grid, AppPathFile(name));
}

void LoadActivityLayout(grid::DataGrid& grid) {
  LoadGridLayoutFile(grid, kActivityDesignLayoutFile);
  LoadGridLayoutFile(grid, kActivityLayoutFile);
}

bool ResetActivityLayout(grid::DataGrid& grid) {
  const QString working = AppPathFile(kActivityLayoutFile);
  const QString master = AppPathFile(kActivityMasterLayoutFile);
  if (!QFileInfo(master).isFile()) {
    // The master is made once: from the working layout, or from the one shipped with the
    // program when the program folder has none (a folder made before it was shipped).
    const QString shipped = platform::InstalledResourceFolder() + QLatin1Char('/') + kActivityLayoutFile;
    const QString from = QFileInfo(working).isFile() ? working : shipped;
    if (!QFileInfo(from).isFile()) {
      platform::MsgBox(QStringLiteral("Contact QZX to obtain a file called GROUPMWDCP.grd"));
      return false;
    }
    copyOver(from, master);
  }
  copyOver(master, working);
  return LoadGridLayoutFile(grid, kActivityLayoutFile);
}

}  // namespace kelvane::editor

#include "bench/support/BenchSupport.h"

#include <QDir>

#include "core/schema/Prepare.h"
#include "core/schema/Template.h"
#include "core/schema/ToolGroups.h"

namespace kelvane::bench {

QString MakeProgramFolders(const QString& root, bool toolPictures) {
  const QString config = root + QStringLiteral("/config");
  const QString program = root + QStringLiteral("/program");
  qputenv("KELVANE_CONFIG_DIR", config.toLocal8Bit());
  qputenv("KELVANE_PROGRAM_DIR", program.toLocal8Bit());
  QDir().mkpath(config);
  QDir().mkpath(program);
  const QString path = program + QStringLiteral("/qzxmast.mdb");
  schema::CreateBlankJobDatabase(path);
  if (toolPictures)
    for (const auto& row : schema::StandardToolGroups()) {
      schema::EnsureToolPictures(row.resource, row.upright);
      schema::EnsureToolPictures(row.resource + QStringLiteral("90"), row.turned);
    }
  return path;
}

}  // namespace kelvane::bench

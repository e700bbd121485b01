/*
 * Holds the set-up, failure tracking and counters that the benchmark programs share. A failed
 * Check stops its own benchmark and sets a flag for the whole process, which later successes do
 * not clear and which AnyFailed hands to main for the exit status. The folders are passed on
 * through environment variables, so they must be made before the work that looks them up.
 */
#include "bench/support/BenchSupport.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <algorithm>

#include "core/db/Database.h"
#include "core/kept/KeptCaches.h"
#include "core/schema/Prepare.h"
#include "core/schema/Template.h"
#include "core/schema/ToolGroups.h"

namespace kelvane::bench {

namespace {
bool failed = false;
}  // namespace

bool AnyFailed() { return failed; }

bool Check(benchmark::State& state, bool done, const std::string& why) {
  if (done) return true;
  failed = true;
  // Google Benchmark takes one error a run.
  if (!state.error_occurred()) state.SkipWithError(why.c_str());
  return false;
}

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
      // Each group gets two sets of pictures: the upright one under its resource name, the turned
      // one under the same name with "90" added.
      schema::EnsureToolPictures(row.resource, row.upright);
      schema::EnsureToolPictures(row.resource + QStringLiteral("90"), row.turned);
    }
  return path;
}

// With 10 iterations, 0.2 s and 0.6 s in total give 20 ms, 60 ms and a ratio of 3. Zero iterations
// or a zero shorter time give 0 instead of a division by zero.
void JobLengthCounters(benchmark::State& state, const std::string& prefix, double seconds30, double seconds3650) {
  const double n = double(state.iterations());
  state.counters[prefix + "ms_30"] = n > 0 ? seconds30 * 1e3 / n : 0;
  state.counters[prefix + "ms_3650"] = n > 0 ? seconds3650 * 1e3 / n : 0;
  state.counters[prefix + "ratio"] = seconds30 > 0 ? seconds3650 / seconds30 : 0;
}

void ColdStart() {
  db::CloseAll();
  kept::ForgetAll();
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
  // Adding and removing a font makes Qt drop its font database and every font engine it
  // built, as a fresh process starts without them.
  static const QByteArray font = [] {
    QFile file(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }();
  const int id = QFontDatabase::addApplicationFontFromData(font);
  // The id is -1 when the font could not be loaded, and then there is nothing to remove.
  if (id >= 0) QFontDatabase::removeApplicationFont(id);
}

double MinOf(const std::vector<double>& values) {
  // On an empty vector min_element returns end(), which must not be dereferenced.
  return values.empty() ? 0 : *std::min_element(values.begin(), values.end());
}

}  // namespace kelvane::bench

#pragma once
// What the benchmark programs do alike: their main, and a settings and program folder of
// their own with a blank job database.

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QString>

namespace kelvane::bench {

// The whole of a benchmark program's main: the benchmarks the command line names, run under
// a Qt application of type `App` (QCoreApplication, QGuiApplication or QApplication). Windows
// are drawn offscreen unless QT_QPA_PLATFORM names another platform.
template <typename App>
int RunBenchmarks(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  App app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

// A settings folder "config" and a program folder "program" below `root`, named by
// KELVANE_CONFIG_DIR and KELVANE_PROGRAM_DIR, with a blank job database "qzxmast.mdb" in the
// program folder and, when asked, the tool pictures the BHA drawings read. Returns the job
// database's path.
QString MakeProgramFolders(const QString& root, bool toolPictures = false);

}  // namespace kelvane::bench

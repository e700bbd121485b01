#pragma once
// What the benchmark programs do alike: their main, and a settings and program folder of
// their own with a blank job database.

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QString>
#include <chrono>
#include <string>
#include <vector>

namespace kelvane::bench {

// Whether a benchmark of this run has failed (Check): the program then ends with status 1.
bool AnyFailed();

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
  return AnyFailed() ? 1 : 0;
}

// Reports the running benchmark as failed with `why` unless `done`, and has the program end
// with status 1: a benchmark whose work did nothing, or went wrong, must never pass for a fast
// one. Every benchmark checks that it did its work. Returns `done`, so that a loop leaves at
// the first failure:
//   for (auto _ : state) { ...; if (!bench::Check(state, rows == kRows, "rows missing")) break; }
bool Check(benchmark::State& state, bool done, const std::string& why);

// A settings folder "config" and a program folder "program" below `root`, named by
// KELVANE_CONFIG_DIR and KELVANE_PROGRAM_DIR, with a blank job database "qzxmast.mdb" in the
// program folder and, when asked, the tool pictures the BHA drawings read. Returns the job
// database's path.
QString MakeProgramFolders(const QString& root, bool toolPictures = false);

// The counters of the same work on a 30-day and on a 3,650-day job: `prefix` + "ms_30" and
// "ms_3650" (the seconds each took over all the iterations, in milliseconds per iteration), and
// `prefix` + "ratio" (the longer job over the shorter).
void JobLengthCounters(benchmark::State& state, const std::string& prefix, double seconds30, double seconds3650);

// Makes the next piece of work run as the first one of a session does (the cold runs): every
// connection of the program is closed (its kept statements and kept tables go with it), every
// cache the program keeps for speed is emptied (fonts, measured and wrapped texts, tool
// pictures, drawable items, summary builds), and, under a Qt GUI application, Qt's own font
// database and font engines are dropped. Nothing may hold a connection or a query meanwhile.
void ColdStart();

// Times `work`; seconds.
template <class F>
double Seconds(F&& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The smallest figure of a benchmark's repetitions, for ComputeStatistics("min", MinOf) beside
// Google Benchmark's own mean and median.
double MinOf(const std::vector<double>& values);

}  // namespace kelvane::bench

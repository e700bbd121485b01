// The hydraulics window on a 40-item BHA in a hole with ten casing strings: opening it until
// the first calculation is shown, and one jet change until the grids are recalculated,
// against the engine's calculation alone on the same state. Goals: opening under 150 ms, a
// jet change under 20 ms.
//
//   bench_hydraulics_window --benchmark_filter=Open     opening to the first calculation
//   bench_hydraulics_window --benchmark_filter=Jet      one jet moved, grids refilled
//   bench_hydraulics_window --benchmark_filter=Engine   the calculation alone

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include "bench/support/BenchSupport.h"
#include "core/db/Database.h"
#include "core/hydraulics/Engine.h"
#include "core/hydraulics/Jets.h"
#include "core/hydraulics/Workspace.h"
#include "core/schema/Schema.h"
#include "core/session/Session.h"
#include "core/units/UnitSet.h"
#include "hydraulics/window/HydraulicsWindow.h"
#include "ui/grid/DataGrid.h"

namespace {

using namespace kelvane;

class BenchJob {
 public:
  BenchJob() {
    qputenv("KELVANE_PROGRAM_DIR", dir_.path().toUtf8());
    qputenv("KELVANE_CONFIG_DIR", dir_.path().toUtf8());
    const QString path = dir_.path() + QStringLiteral("/qzxmast.mdb");
    QSqlDatabase db = db::Create(path);
    db::Transaction t(db);
    for (const QString& sql : schema::JobDatabaseDdl()) db::Exec(db, sql);
    db::Exec(db, QStringLiteral("INSERT INTO [tblJOB] ([Job ID]) VALUES ('B1')"));
    db::Exec(db, QStringLiteral("INSERT INTO [tblBHAINFO] ([Job no ID],[BHA #],[NumJets],[Jet1],[Jet2],[Jet3]) "
                                "VALUES ('B1',1,3,12,12,12)"));
    // Ten strings, each deeper and narrower; the last a liner from 9000 to 9500 ft.
    for (int i = 0; i < 10; ++i)
      db::Exec(db,
               QStringLiteral("INSERT INTO [tblJobCasing] ([JOB ID],[Size],[OD],[ID],[Weight],[Top Depth],"
                              "[Set Depth]) VALUES ('B1',?,?,?,40,0,?)"),
               {QString::number(20 - i), 20.0 - i, 19.0 - i, 1000.0 + i * 950});
    // A bit, 38 collars and tools, drill pipe to the surface.
    const char* item =
        "INSERT INTO [tblBHAitems] ([Job no ID],[BHA #],[Item No],[Cost Group],[Description],"
        "[ODFrac],[IDFrac],[Length],[Dry Weight]) VALUES ('B1',1,?,?,?,?,?,?,?)";
    db::Exec(db, QString::fromUtf8(item), {1, "Bits", "Bit", "8 1/2", "", 1, 120});
    for (int k = 2; k <= 39; ++k)
      db::Exec(db, QString::fromUtf8(item),
               {k, "DC", QStringLiteral("Collar %1").arg(k), "6 1/2", "2 13/16", 30, 2700});
    db::Exec(db, QString::fromUtf8(item), {40, "Drill Pipe", "Drill pipe", "5", "4.276", 8000, 150000});
    db::Exec(db, QStringLiteral("INSERT INTO [tblbhahydinputs] ([JOB ID],[BHA #],[Flowrate],[PRESSURE],[Depth],"
                                "[HOLEDIAM],[Mud Weight],[PV],[YP],[SURFACETYPE],[Model]) "
                                "VALUES ('B1',1,400,3000,10000,8.5,10,20,10,'3','Bingham Plastic')"));
    t.commit();
    Session& s = session();
    s.context.JobDatabasePath = path;
    s.context.CurrentJobID = QStringLiteral("B1");
    s.context.CurrentBHANumber = 1;
    for (units::Quantity q : units::kAllQuantities) units::UnitSets()[1].SetFactor(q, 1);
    hydraulics::workspace().State.SolveMode = kSolvePressure;
  }

 private:
  QTemporaryDir dir_;
};

void OpenWindow(benchmark::State& st) {
  for (auto _ : st) {
    hydraulics::HydraulicsWindow w;
    if (!bench::Check(st, w.summaryGrid()->recordCount() > 0, "the first calculation was not shown")) break;
  }
}
BENCHMARK(OpenWindow)->Unit(benchmark::kMillisecond);

void JetChange(benchmark::State& st) {
  hydraulics::HydraulicsWindow w;
  int position = hydraulics::NozzleIndexForSize(12);
  QString jet = w.jetLabel(0);
  for (auto _ : st) {
    position = position == 4 ? 5 : 4;
    w.moveJet(0, position);
    const QString moved = w.jetLabel(0);
    if (!bench::Check(st, moved != jet && w.summaryGrid()->recordCount() > 0, "the jet did not change")) break;
    jet = moved;
  }
}
BENCHMARK(JetChange)->Unit(benchmark::kMillisecond);

void EngineCalculation(benchmark::State& st) {
  hydraulics::HydraulicsWindow w;  // leaves the session's state loaded
  for (auto _ : st) {
    hydraulics::HydraulicsEngine e(hydraulics::workspace().Inputs[1], hydraulics::workspace().Cases[1],
                                   hydraulics::workspace().State, units::UnitSets()[1], [] { return 0.3313; });
    if (!bench::Check(st, e.CalcHydraulics(), "the calculation failed")) break;
  }
}
BENCHMARK(EngineCalculation)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("KELVANE_MESSAGE_LOG", "/dev/null");
  QApplication app(argc, argv);
  BenchJob job;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return kelvane::bench::AnyFailed() ? 1 : 0;
}

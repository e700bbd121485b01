// One calculation of a BHA in a cased hole, the SOLVE FLOW search and the bit optimisation
// (31 flow searches): the window runs these on each click, so they must stay well below what
// a user notices.

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include "bench/support/BenchSupport.h"
#include "core/hydraulics/Engine.h"

namespace {

using namespace kelvane;

struct Well {
  units::UnitSet units;
  HydraulicsInput input;
  HydraulicsCase hcase;
  HydraulicsState state;

  Well() {
    // With each factor at 1, the figures below need no scaling for the unit set.
    for (units::Quantity q : units::kAllQuantities) units.SetFactor(q, 1);
    input.FlowRate = 400;
    input.Depth = 10000;
    input.HoleDiameter = 8.5;
    input.SurfaceCase = 3;
    input.MaxPressure = 3000;
    hcase.Mud = {10, 20, 10};
    hcase.CasingTable[0] = {QStringLiteral("13 3/8"), 13.375f, 12.415f, 68, 0, 2000, 0};
    hcase.CasingTable[1] = {QStringLiteral("9 5/8"), 9.625f, 8.835f, 40, 0, 6000, 0};
    // The lengths add up to 10000, the same as input.Depth, so a change to one item needs an
    // opposite change to another. The bit's 8.5 equals HoleDiameter and passes the 8.835 bore of
    // the inner casing.
    const struct {
      const char* od;
      const char* id;
      float length;
      qint16 type;
    } items[] = {{"8.5", "", 1, kHydBit},          {"6.75", "", 30, kHydMotor},  {"6.75", "3.25", 30, kHydMWD},
                 {"6.5", "2.8125", 270, kHydPipe}, {"6.5", "2.75", 32, kHydJar}, {"5", "3", 450, kHydPipe},
                 {"5", "4.276", 9187, kHydPipe}};
    HydraulicsItemTable& t = state.Items;
    t.reserveItems(7);
    // The item table is filled from index 1 while the array starts at 0, so item 1, the bit, comes
    // from items[0].
    for (int k = 1; k <= 7; ++k) {
      t.HydItemDescription[k] = QStringLiteral("Item %1").arg(k);
      t.HydItemOD[k] = QString::fromUtf8(items[k - 1].od);
      t.HydItemID[k] = QString::fromUtf8(items[k - 1].id);
      t.HydItemLength[k] = items[k - 1].length;
      t.HydItemType[k] = items[k - 1].type;
    }
    t.HydItemCount = 7;
  }
  hydraulics::HydraulicsEngine engine() {
    // The engine is built from this object's members, so the benchmarks declare the Well first and
    // keep it for the engine's whole life. The callback returns a constant, which gives every run
    // the same number.
    return hydraulics::HydraulicsEngine(input, hcase, state, units, [] { return 0.3313; });
  }
};

void BM_CalcHydraulics(benchmark::State& st) {
  Well w;
  auto e = w.engine();
  for (auto _ : st)
    if (!bench::Check(st, e.CalcHydraulics(), "the calculation failed")) break;
}
BENCHMARK(BM_CalcHydraulics);

void BM_SolveFlow(benchmark::State& st) {
  Well w;
  auto e = w.engine();
  for (auto _ : st)
    if (!bench::Check(st, e.SolveFlow(0.1, false), "the flow search failed")) break;
}
BENCHMARK(BM_SolveFlow);

void BM_OptimizeBit(benchmark::State& st) {
  Well w;
  auto e = w.engine();
  // Run once outside the timing, so that the optimisation starts from a calculated state.
  e.CalcHydraulics();
  for (auto _ : st)
    if (!bench::Check(st, e.OptimizeBit(), "the optimisation failed")) break;
}
BENCHMARK(BM_OptimizeBit)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return kelvane::bench::RunBenchmarks<QCoreApplication>(argc, argv); }

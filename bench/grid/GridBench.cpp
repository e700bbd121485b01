// The grid over a year of one job's activity log (20,000 rows of tbljobdateitems) against
// a plain QSqlQueryModel read of the same rows as the floor.
//
//   bench_grid --benchmark_filter=Read      reading the rows: QSqlQueryModel vs DataSource
//   bench_grid --benchmark_filter=Paint     reading and first paint: QTableView vs DataGrid
//   bench_grid --benchmark_filter=Scroll    moving to the last row and painting it
//   bench_grid --benchmark_filter=Commit    writing one edited cell of a shown row

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDate>
#include <QPixmap>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTemporaryDir>

#include "bench/support/BenchSupport.h"
#include "core/data/DataSource.h"
#include "core/db/Database.h"
#include "core/schema/Schema.h"
#include "ui/grid/DataGrid.h"

namespace {

using namespace kelvane;

// The checks compare row counts and the last row's position with this value, and both commit
// benchmarks address row 10000, so it must stay above 10000.
constexpr int kRows = 20000;
const QString kJob = QStringLiteral("Bench 1");
// Both readers run this same statement, so they differ only in what they do with the rows. The
// constructor inserts in date and time order with zero-padded times, so the sorted position of a
// row equals its loop index.
const QString kSelect =
    QStringLiteral("SELECT * FROM tbljobdateitems WHERE [JOB ID] = ? ORDER BY [DATE], [START TIME]");

class BenchJob {
 public:
  BenchJob() : path_(dir_.path() + "/qzxmast.mdb") {
    db_ = db::Create(path_);
    // One transaction holds the schema and all the inserts; without it each insert would be
    // committed on its own and the set-up would take far longer.
    db::Transaction t(db_);
    for (const QString& sql : schema::JobDatabaseDdl()) db::Exec(db_, sql);
    QSqlQuery q(db_);
    q.prepare(
        "INSERT INTO tbljobdateitems ([JOB ID], DATE, [START TIME], [END TIME], Code, Comment, [Start Depth], "
        "[End Depth], [BHA#], [MWD#], WOB, RPM, [Surface Torque], FLOWRATE, SPM, Inc, Azimuth, DLS, "
        "[Mud Wt], Viscosity, [Mud Type]) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    const char* const codes[] = {"Drilling", "Sliding", "Circulating", "MWD Survey", "Reaming"};
    const QDate first(2023, 1, 1);
    // Each date gets 48 half-hour rows. Row 100 has slot 4 and day offset 2, so it runs from 02:00
    // to 02:30 on 2023-01-03. The last row, 19999, falls on the 417th date.
    for (int i = 0; i < kRows; ++i) {
      const int slot = i % 48;
      // Slot 47 ends at time(48), which gives 24:00 and keeps the end time on the row's own date.
      const auto time = [](int s) {
        return QStringLiteral("%1:%2").arg(s / 2, 2, 10, QChar('0')).arg(s % 2 ? "30" : "00");
      };
      // The values bind by position, so their order must follow the column list of the INSERT
      // above. Depths join up: row 2 runs from 3.0 to 4.5 and row 3 starts at 4.5. Integer
      // division starts a new BHA every 400 rows and a new MWD run every 800, giving 50 and 25 of
      // them.
      const QVariantList values{kJob,
                                first.addDays(i / 48).toString(Qt::ISODate),
                                time(slot),
                                time(slot + 1),
                                QString::fromLatin1(codes[i % 5]),
                                QStringLiteral("Drilling ahead, row %1").arg(i),
                                i * 1.5,
                                i * 1.5 + 1.5,
                                1 + i / 400,
                                1 + i / 800,
                                10 + i % 20,
                                60 + i % 40,
                                8000 + i % 500,
                                450 + i % 50,
                                120,
                                (i % 900) / 10.0,
                                (i % 3600) / 10.0,
                                (i % 50) / 10.0,
                                9.6,
                                45,
                                QStringLiteral("WBM")};
      for (const QVariant& v : values) q.addBindValue(v);
      q.exec();
    }
    t.commit();
  }
  // A copied QSqlDatabase refers to the same connection, so every benchmark works on the one
  // opened in the constructor.
  QSqlDatabase db() const { return db_; }

 private:
  // Declared before path_, whose initializer reads it, and destroyed last, so the folder is
  // removed only after the members that refer to it are gone.
  QTemporaryDir dir_;
  QString path_;
  QSqlDatabase db_;
};

BenchJob& job() {
  static BenchJob j;
  return j;
}

// The floor: every row read into a plain query model.
void loadQueryModel(QSqlQueryModel& model) {
  QSqlQuery q(job().db());
  q.prepare(kSelect);
  q.addBindValue(kJob);
  q.exec();
  // The model takes its rows in batches when the driver can't report the result size, as with
  // SQLite. The loop below goes on until none are left; otherwise rowCount() would cover only the
  // first batch.
  model.setQuery(std::move(q));
  while (model.canFetchMore()) model.fetchMore();
}

void loadSource(data::DataSource& ds) {
  ds.setDatabase(job().db());
  ds.setRecordSource(kSelect, {kJob});
  ds.refresh();
}

void showTable(QTableView& view, QSqlQueryModel& model) {
  // The same size as in showGrid, so that both views paint an equal area.
  view.resize(1200, 600);
  view.setModel(&model);
  view.show();
}

// The grid as the activity log shows it: the first 8 columns frozen.
void showGrid(grid::DataGrid& grid, data::DataSource& ds) {
  grid.resize(1200, 600);
  grid.setDataSource(&ds);
  grid.setFrozenColumns(8);
  grid.show();
}

void paint(QWidget& w) {
  QPixmap canvas(w.size());
  // render() paints at once, without waiting for the event loop, so the cost of painting falls
  // inside the caller's timing.
  w.render(&canvas);
  benchmark::DoNotOptimize(canvas);
}

void ReadQueryModel(benchmark::State& state) {
  for (auto _ : state) {
    // Built and destroyed within the loop, so each iteration starts with no rows and its time
    // includes freeing them.
    QSqlQueryModel model;
    loadQueryModel(model);
    if (!bench::Check(state, model.rowCount() == kRows, "row count")) break;
  }
}
BENCHMARK(ReadQueryModel)->Unit(benchmark::kMillisecond);

void ReadDataSource(benchmark::State& state) {
  for (auto _ : state) {
    data::DataSource ds;
    loadSource(ds);
    if (!bench::Check(state, ds.recordCount() == kRows, "row count")) break;
  }
}
BENCHMARK(ReadDataSource)->Unit(benchmark::kMillisecond);

void PaintQueryModelTable(benchmark::State& state) {
  for (auto _ : state) {
    QSqlQueryModel model;
    loadQueryModel(model);
    QTableView view;
    showTable(view, model);
    paint(view);
    if (!bench::Check(state, model.rowCount() == kRows, "row count")) break;
  }
}
BENCHMARK(PaintQueryModelTable)->Unit(benchmark::kMillisecond);

void PaintDataGrid(benchmark::State& state) {
  for (auto _ : state) {
    // Declared before the grid, which holds a pointer to it, so that the grid is destroyed first.
    data::DataSource ds;
    loadSource(ds);
    grid::DataGrid grid;
    grid.setAllowAddNew(true);
    showGrid(grid, ds);
    // The formats are set inside the loop and before the paint, so their cost counts towards the
    // result.
    grid.column(QStringLiteral("DLS"))->setNumberFormat(QStringLiteral("0.00"));
    grid.column(QStringLiteral("Inc"))->setNumberFormat(QStringLiteral("0.00"));
    grid.column(QStringLiteral("Azimuth"))->setNumberFormat(QStringLiteral("0.00"));
    paint(grid);
    if (!bench::Check(state, ds.recordCount() == kRows, "row count")) break;
  }
}
BENCHMARK(PaintDataGrid)->Unit(benchmark::kMillisecond);

void ScrollQueryModelTableToEnd(benchmark::State& state) {
  QSqlQueryModel model;
  loadQueryModel(model);
  QTableView view;
  showTable(view, model);
  paint(view);
  for (auto _ : state) {
    // Making an index current also scrolls the table to it, so the paint that follows shows the
    // end of the rows.
    view.setCurrentIndex(model.index(kRows - 1, 0));
    paint(view);
    if (!bench::Check(state, view.currentIndex().row() == kRows - 1, "the last row was not reached")) break;
    // Without the return to the first row, later iterations would start at the last row and
    // measure no move. The way back is timed too, but not painted.
    view.setCurrentIndex(model.index(0, 0));
  }
}
BENCHMARK(ScrollQueryModelTableToEnd)->Unit(benchmark::kMillisecond);

void ScrollDataGridToEnd(benchmark::State& state) {
  data::DataSource ds;
  loadSource(ds);
  grid::DataGrid grid;
  showGrid(grid, ds);
  paint(grid);
  for (auto _ : state) {
    grid.setRow(kRows - 1);
    paint(grid);
    if (!bench::Check(state, grid.row() == kRows - 1, "the last row was not reached")) break;
    grid.setRow(0);
  }
}
BENCHMARK(ScrollDataGridToEnd)->Unit(benchmark::kMillisecond);

void CommitPlainUpdate(benchmark::State& state) {
  int i = 0;
  for (auto _ : state) {
    // Each iteration opens and commits its own transaction, so the time includes the commit, as a
    // floor for saving one grid row.
    db::Transaction t(job().db());
    const int written =
        db::Exec(job().db(), QStringLiteral("UPDATE tbljobdateitems SET WOB = ? WHERE rowid = ?"), {++i % 30, 10000})
            .numRowsAffected();
    t.commit();
    if (!bench::Check(state, written == 1, "the row was not written")) break;
  }
}
BENCHMARK(CommitPlainUpdate)->Unit(benchmark::kMicrosecond);

void CommitDataGridCell(benchmark::State& state) {
  data::DataSource ds;
  loadSource(ds);
  grid::DataGrid grid;
  showGrid(grid, ds);
  // Loading, showing and finding the column stay outside the loop, which leaves only the edit and
  // its commit to be timed.
  grid.setRow(10000);
  const int wob = grid.columnIndex(QStringLiteral("WOB"));
  int i = 0;
  for (auto _ : state) {
    // The value runs 1, 2, up to 29, then 0, so consecutive iterations never write the same one.
    // WOB is not a sort column, so the row keeps its place.
    grid.setCell(wob, ++i % 30);
    if (!bench::Check(state, grid.commitRow(), "commit")) break;
  }
}
BENCHMARK(CommitDataGridCell)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // Must come before QApplication, which picks its platform plugin when constructed. A platform
  // already set in the environment is kept.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // Fills the database now, so that the first benchmark to run does not have the inserts in its
  // time.
  job();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return kelvane::bench::AnyFailed() ? 1 : 0;
}

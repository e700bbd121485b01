// The master asset list on 5,000 tools: the list filtered by size and tool group as the
// window shows it (through its data source) against the bare query of the same rows, and a
// transfer of 200 selected tools to a job against bare inserts of the same copies.
//
//   bench_assets --benchmark_filter=Filter
//   bench_assets --benchmark_filter=Transfer

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include "assets/MasterInventory.h"
#include "bench/support/BenchSupport.h"
#include "core/data/DataSource.h"
#include "core/db/Database.h"
#include "core/schema/Template.h"

namespace {

using namespace kelvane;

constexpr int kTools = 5000;
constexpr int kSelected = 200;

// A job database with 5,000 master tools spread over the size categories and ten groups.
class BenchInventory {
 public:
  BenchInventory() {
    path_ = dir_.path() + "/qzxmast.mdb";
    schema::CreateBlankJobDatabase(path_);
    QSqlDatabase db = db::Open(path_);
    db::Transaction t(db);
    QSqlQuery q(db);
    q.prepare(
        "INSERT INTO TBLJOBINVENTORY (JOBID, [Tool Group], [Tool Type], [Serial Number], [Size Category], "
        "[ON SITE], Weight, Description) VALUES (?, ?, ?, ?, ?, -1, ?, ?)");
    const QStringList& sizes = assets::SizeCategories();
    for (int i = 0; i < kTools; ++i) {
      q.addBindValue(assets::kMasterInventory);
      q.addBindValue(QStringLiteral("Group %1").arg(i % 10));
      q.addBindValue(QStringLiteral("Type %1").arg(i % 7));
      q.addBindValue(QStringLiteral("SN-%1").arg(i, 5, 10, QChar('0')));
      q.addBindValue(sizes.at(1 + i % (sizes.size() - 1)));
      q.addBindValue(100.0 + i % 50);
      q.addBindValue(QStringLiteral("Tool number %1").arg(i));
      q.exec();
    }
    t.commit();
  }
  QString path() const { return path_; }
  QSqlDatabase db() const { return db::Open(path_); }
  // The rowids of `count` tools spread over the list.
  QList<qint64> selection(int count) const {
    QList<qint64> ids;
    QSqlQuery q =
        db::Exec(db(), "SELECT rowid FROM TBLJOBINVENTORY WHERE JOBID = ? ORDER BY rowid", {assets::kMasterInventory});
    int i = 0;
    while (q.next())
      if (i++ % (kTools / count) == 0 && ids.size() < count) ids << q.value(0).toLongLong();
    return ids;
  }

 private:
  QTemporaryDir dir_;
  QString path_;
};

BenchInventory& inventory() {
  static BenchInventory inv;
  return inv;
}

void BM_FilterMasterList(benchmark::State& state) {
  data::DataSource source;
  source.setDatabasePath(inventory().path());
  const assets::InventoryFilter f = assets::BuildInventoryFilter(assets::kMasterInventory, "5 inch", "Group 3");
  for (auto _ : state) {
    source.setRecordSource(f.query.sql, f.query.params);
    source.refresh();
    if (!bench::Check(state, source.recordCount() > 0, "the filter found no tools")) break;
  }
}
BENCHMARK(BM_FilterMasterList)->Unit(benchmark::kMillisecond);

void BM_FilterBareQuery(benchmark::State& state) {
  const QSqlDatabase db = inventory().db();
  const assets::InventoryFilter f = assets::BuildInventoryFilter(assets::kMasterInventory, "5 inch", "Group 3");
  for (auto _ : state) {
    QSqlQuery q = db::Exec(db, f.query.sql, f.query.params);
    int rows = 0;
    while (q.next()) {
      for (int c = 0; c < q.record().count(); ++c) benchmark::DoNotOptimize(q.value(c));
      ++rows;
    }
    if (!bench::Check(state, rows > 0, "the query found no tools")) break;
  }
}
BENCHMARK(BM_FilterBareQuery)->Unit(benchmark::kMillisecond);

// Each run transfers to a job of its own; the copies are removed outside the timing.
void removeCopies(const QSqlDatabase& db) {
  db::Exec(db, "DELETE FROM TBLJOBINVENTORY WHERE JOBID = 'BENCH-JOB'");
  db::Exec(db, "UPDATE TBLJOBINVENTORY SET [JOB NO] = NULL WHERE JOBID = ?", {assets::kMasterInventory});
}

void BM_Transfer200Tools(benchmark::State& state) {
  const QSqlDatabase db = inventory().db();
  const QList<qint64> ids = inventory().selection(kSelected);
  for (auto _ : state) {
    const assets::TransferResult r = assets::TransferTools(db, assets::kMasterInventory, "BENCH-JOB", ids);
    state.PauseTiming();
    removeCopies(db);
    state.ResumeTiming();
    if (!bench::Check(state, r.copied == kSelected, "not every tool was transferred")) break;
  }
}
BENCHMARK(BM_Transfer200Tools)->Unit(benchmark::kMillisecond);

// The same rows written by bare statements: the master rows' job and the copies, in one
// transaction.
void BM_BareInsert200Tools(benchmark::State& state) {
  const QSqlDatabase db = inventory().db();
  const QList<qint64> ids = inventory().selection(kSelected);
  QStringList columns;
  for (const QString& c : db::ColumnNames(db, "TBLJOBINVENTORY"))
    if (c != "JOBID" && c != "JOB NO" && c != "ON SITE") columns << db::QuoteIdentifier(c);
  const QString insert = QStringLiteral(
                             "INSERT INTO TBLJOBINVENTORY (JOBID, [JOB NO], [ON SITE], %1) "
                             "SELECT 'BENCH-JOB', '~MastInvent~', -1, %1 FROM TBLJOBINVENTORY WHERE rowid = ?")
                             .arg(columns.join(','));
  for (auto _ : state) {
    db::Transaction t(db);
    QSqlQuery update(db), copy(db);
    update.prepare("UPDATE TBLJOBINVENTORY SET [JOB NO] = 'BENCH-JOB' WHERE rowid = ?");
    copy.prepare(insert);
    int copied = 0;
    for (qint64 id : ids) {
      update.addBindValue(id);
      update.exec();
      copy.addBindValue(id);
      copied += copy.exec() ? copy.numRowsAffected() : 0;
    }
    t.commit();
    state.PauseTiming();
    removeCopies(db);
    state.ResumeTiming();
    if (!bench::Check(state, copied == kSelected, "not every copy was written")) break;
  }
}
BENCHMARK(BM_BareInsert200Tools)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return kelvane::bench::RunBenchmarks<QCoreApplication>(argc, argv); }

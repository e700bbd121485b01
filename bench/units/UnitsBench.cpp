// Converting every stored value of a year-long job when its units change, against a plain
// UPDATE of the same rows and fields as the floor (measured beside each conversion: counters
// floor_ms and ratio).
//
//   bench_units    20,000 activity rows, 60 BHAs of 15 items each, one transaction per change

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "bench/support/BenchSupport.h"
#include "core/db/Database.h"
#include "core/schema/Template.h"
#include "core/session/Session.h"
#include "core/units/Conversion.h"
#include "core/units/UnitSet.h"
#include "core/units/Units.h"

namespace {

using namespace kelvane;
using namespace kelvane::units;

const QString kJob = QStringLiteral("Bench 1");

class BenchJob {
 public:
  BenchJob() : path_(dir_.path() + "/qzxmast.mdb") {
    db_ = db::Create(path_);
    schema::CreateSchema(db_);
    schema::InsertStandardRows(db_);
    db::Transaction t(db_);
    QHash<QString, int> counter;
    const auto insert = [&](const ConvertedTable& table, const QVariantList& keys, const QStringList& keyFields) {
      QStringList columns = QStringList{table.jobKey} + keyFields;
      QVariantList values = QVariantList{kJob} + keys;
      for (const ConvertedField& f : ConvertedFields()) {
        if (qstrcmp(f.table, table.table) != 0) continue;
        const int n = ++counter[table.table];
        columns << f.field;
        // Sizes typed with fractions where users type them.
        values << (f.wholeSet == Reading::Fraction || f.wholeSet == Reading::FractionAsText3
                       ? QVariant(QStringLiteral("%1 1/2").arg(n % 17 + 1))
                       : QVariant(1.5 + n % 997));
      }
      QStringList quoted, marks;
      for (const QString& c : columns) quoted << db::QuoteIdentifier(c), marks << "?";
      db::Exec(db_,
               QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                   .arg(db::QuoteIdentifier(table.table), quoted.join(','), marks.join(',')),
               values);
    };
    for (const ConvertedTable& table : ConvertedTables()) {
      const QString name = table.table;
      if (name == "tbljobdateitems") {
        for (int i = 0; i < 20000; ++i)
          insert(table, {QDate(2023, 1, 1).addDays(i / 48).toString(Qt::ISODate), QString::number(i % 48 * 50)},
                 {"DATE", "START TIME"});
      } else if (name == "tblBHAitems") {
        for (int b = 1; b <= 60; ++b)
          for (int item = 1; item <= 15; ++item) insert(table, {b, item}, {"BHA #", "Item No"});
      } else if (name == "tblBHAINFO" || name == "tblbhahydinputs") {
        for (int b = 1; b <= 60; ++b) insert(table, {b}, {"BHA #"});
      } else if (name == "tblJobCasing") {
        for (int c = 0; c < 10; ++c) insert(table, {QString::number(20 - c)}, {"Size"});
      } else if (name == "TBLJOBINVENTORY") {
        for (int s = 0; s < 200; ++s) insert(table, {"Motors", QString::number(s)}, {"Tool Group", "Serial Number"});
      } else {
        insert(table, {}, {});
      }
    }
    t.commit();
    session().context.JobDatabasePath = path_;
    session().context.CurrentJobID = kJob;
    english_ = systemUnits("ENGLISH");
    metric_ = systemUnits("SII");
  }
  ~BenchJob() {
    db_ = QSqlDatabase();
    db::Close(path_);
  }
  const QSqlDatabase& db() const { return db_; }
  const UnitSet& english() const { return english_; }
  const UnitSet& metric() const { return metric_; }

 private:
  // A unit system of the blank database, loaded as a job's rows would be.
  UnitSet systemUnits(const QString& system) {
    QVector<JobUnitRow> rows;
    QSqlQuery q = db::Exec(db_,
                           "SELECT Measurement, Conversion, [Unit Description] FROM TBKMEASUREMENTUNITS "
                           "WHERE System = ?",
                           {system});
    while (q.next()) rows.push_back({q.value(0).toString(), q.value(1), q.value(2).toString()});
    units::UnitSets()[1] = UnitSet();
    LoadJobUnitRows(rows);
    return units::UnitSets()[1];
  }

  QTemporaryDir dir_;
  QString path_;
  QSqlDatabase db_;
  UnitSet english_, metric_;
};

const BenchJob& Job() {
  static BenchJob job;
  return job;
}

// Every converted field of the job's rows multiplied in SQL, in one transaction, by a factor
// and next time by its inverse. The values must change: SQLite leaves a page untouched when a
// row is written back as it was, and a floor that writes nothing is no floor. Returns the rows
// written.
int PlainUpdate(const BenchJob& job) {
  static bool forth = true;
  const double factor = forth ? 0.3048 : 1 / 0.3048;
  forth = !forth;
  db::Transaction t(job.db());
  int written = 0;
  for (const ConvertedTable& table : ConvertedTables()) {
    QStringList sets;
    QVariantList values;
    for (const ConvertedField& f : ConvertedFields())
      if (qstrcmp(f.table, table.table) == 0) {
        sets << QStringLiteral("%1 = %1 * ?").arg(db::QuoteIdentifier(f.field));
        values << factor;
      }
    values << kJob;
    written += db::Exec(job.db(),
                        QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                            .arg(db::QuoteIdentifier(table.table), sets.join(", "), db::QuoteIdentifier(table.jobKey)),
                        values)
                   .numRowsAffected();
  }
  t.commit();
  return written;
}

void BM_PlainUpdateOfTheSameFields(benchmark::State& state) {
  const BenchJob& job = Job();
  for (auto _ : state)
    if (!bench::Check(state, PlainUpdate(job) > 0, "the update wrote nothing")) break;
}

// The floor, run (untimed) beside each iteration of a benchmark so that both meet the same
// load on the machine: its mean in ms and the ratio of the benchmark's time to it.
double FloorSeconds(benchmark::State& state) {
  state.PauseTiming();
  QElapsedTimer t;
  t.start();
  PlainUpdate(Job());
  const double s = t.nsecsElapsed() / 1e9;
  state.ResumeTiming();
  return s;
}

void ReportFloor(benchmark::State& state, double seconds, double floor) {
  state.counters["floor_ms"] = state.iterations() ? floor * 1e3 / state.iterations() : 0;
  state.counters["ratio"] = floor > 0 ? seconds / floor : 0;
}

// A whole unit system applied: oilfield to metric and back, one conversion per iteration.
void BM_ConvertJobUnits(benchmark::State& state) {
  const BenchJob& job = Job();
  bool toMetric = true;
  int rows = 0;
  double seconds = 0, floor = 0;
  for (auto _ : state) {
    floor += FloorSeconds(state);
    units::UnitSets()[2] = toMetric ? job.english() : job.metric();
    units::UnitSets()[1] = toMetric ? job.metric() : job.english();
    QElapsedTimer t;
    t.start();
    const ConversionResult r = ConvertJobUnits();
    seconds += t.nsecsElapsed() / 1e9;
    if (!bench::Check(state, r.ok && r.rowsWritten > 0,
                      "the conversion failed or wrote nothing: " + r.error.toStdString()))
      break;
    rows = r.rowsWritten;
    toMetric = !toMetric;
  }
  state.counters["rows"] = rows;
  ReportFloor(state, seconds, floor);
}

// One quantity picked in the unit grid: lengths, the widest of them.
void BM_ConvertJobQuantityLength(benchmark::State& state) {
  const BenchJob& job = Job();
  bool toMetric = true;
  double seconds = 0, floor = 0;
  for (auto _ : state) {
    floor += FloorSeconds(state);
    QElapsedTimer t;
    t.start();
    units::UnitSets()[1] = job.english();
    units::UnitSets()[1].SetFactor(Quantity::LENGTH, toMetric ? 0.3048f : 1.0f);
    units::UnitSets()[2] = units::UnitSets()[1];
    units::UnitSets()[2].SetFactor(Quantity::LENGTH, toMetric ? 1.0f : 0.3048f);
    const ConversionResult r = ConvertJobQuantity("LENGTH");
    seconds += t.nsecsElapsed() / 1e9;
    if (!bench::Check(state, r.ok && r.rowsWritten > 0, "the conversion failed or wrote nothing")) break;
    toMetric = !toMetric;
  }
  ReportFloor(state, seconds, floor);
}

BENCHMARK(BM_PlainUpdateOfTheSameFields)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertJobUnits)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertJobQuantityLength)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("KELVANE_MESSAGE_LOG", "/dev/null");
  return kelvane::bench::RunBenchmarks<QCoreApplication>(argc, argv);
}

// Converting a Jet job database of 20,000 activity rows into SQLite, beside reading the same
// rows with mdbtools alone (every column bound as text, as mdb-export reads them). The
// conversion should take at most twice the plain read.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QTemporaryDir>

extern "C" {
#include <mdbtools.h>
}

#include "bench/support/BenchSupport.h"
#include "core/db/Database.h"
#include "core/jet/JetConvert.h"
#include "core/jet/JetDatabase.h"
#include "core/schema/Schema.h"
#include "tests/support/JetWriter.h"

using namespace kelvane;

namespace {

constexpr int kRows = 20000;

// Holds both the Jet source file and the converted copies, and is deleted with its contents at
// program exit.
QTemporaryDir& folder() {
  static QTemporaryDir dir;
  return dir;
}

// A job database with one job and 20,000 activity rows in the registry's columns.
const QString& jetDatabase() {
  // The lambda runs on the first call only; later calls return the stored path of the file already
  // written.
  static const QString path = [] {
    const schema::Table& t = schema::GetTable("tbljobdateitems");
    test::JetWriterTable items{t.name, {}, {}};
    // Taking the columns from the registry keeps the file in step with the schema. A column
    // without a positive size gets the default text size.
    for (const schema::Column& c : t.columns)
      items.columns << test::JetWriterColumn{c.name, test::JetColumnType(int(c.type)),
                                             c.size > 0 ? c.size : schema::kDefaultTextSize};
    for (int r = 0; r < kRows; ++r) {
      QVariantList row;
      for (int i = 0; i < t.columns.size(); ++i) {
        const schema::Column& c = t.columns[i];
        switch (c.type) {
          // There are 24 rows to a date, so row 100 falls on 2014-03-05.
          case schema::FieldType::Date: row << QDate(2014, 3, 1).addDays(r / 24); break;
          case schema::FieldType::Text:
            // A text in the first column is the job's name and equal in all rows. Other texts are
            // the row number modulo 1000, cut to the column's size so that they fit: row 1234
            // gives 234.
            row << (i == 0 ? QStringLiteral("J-BENCH")
                           : QStringLiteral("%1").arg(r % 1000).left(c.size > 0 ? c.size : 50));
            break;
          case schema::FieldType::Memo:
            // Every tenth row has a memo text and the others a null, so both cases are read.
            row << (r % 10 == 0 ? QStringLiteral("Drilled ahead, slid to hold angle") : QVariant());
            break;
          default: row << r * 0.5 + i;
        }
      }
      items.rows << row;
    }
    const QString file = folder().filePath("qzxmast.mdb");
    test::WriteJetFile(file, test::JetVersion::Jet4, {items});
    return file;
  }();
  return path;
}

void BM_ReadWithMdbtoolsAlone(benchmark::State& state) {
  // Fetching the path here writes the source file before the loop, and the array keeps the bytes
  // behind constData() alive.
  const QByteArray path = QFile::encodeName(jetDatabase());
  for (auto _ : state) {
    MdbHandle* mdb = mdb_open(path.constData(), MDB_NOFLAGS);
    // The catalog must be read before a table can be found by name, and the columns before
    // num_cols and the bindings are used.
    mdb_read_catalog(mdb, MDB_TABLE);
    MdbTableDef* table = mdb_read_table_by_name(mdb, const_cast<gchar*>("tbljobdateitems"), MDB_TABLE);
    mdb_read_columns(table);
    // One buffer per column, which mdb_fetch_row overwrites for each row, so they must outlive the
    // fetch loop. Bound columns are numbered from 1.
    std::vector<std::vector<char>> values(table->num_cols, std::vector<char>(MDB_BIND_SIZE));
    for (unsigned int c = 0; c < table->num_cols; ++c) mdb_bind_column(table, int(c) + 1, values[c].data(), nullptr);
    mdb_rewind_table(table);
    int rows = 0;
    while (mdb_fetch_row(table)) ++rows;
    mdb_free_tabledef(table);
    mdb_close(mdb);
    if (!bench::Check(state, rows == kRows, "rows missing")) break;
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_ReadWithMdbtoolsAlone)->Unit(benchmark::kMillisecond);

void BM_ConvertIntoSqlite(benchmark::State& state) {
  int n = 0;
  for (auto _ : state) {
    const QString target = folder().filePath(QStringLiteral("converted-%1.mdb").arg(n++));
    const jet::ConversionReport report = jet::ConvertJetFile(jetDatabase(), target, jet::ConversionKind::JobDatabase);
    // Closing and deleting the copy is not part of the conversion. The file has to go because n
    // restarts at 0 whenever the library calls this function again, and the same names come back.
    state.PauseTiming();
    db::Close(target);
    QFile::remove(target);
    state.ResumeTiming();
    if (!bench::Check(state, report.done && report.rows == kRows, "conversion failed")) break;
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_ConvertIntoSqlite)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return kelvane::bench::RunBenchmarks<QCoreApplication>(argc, argv); }

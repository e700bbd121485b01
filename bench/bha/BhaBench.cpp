// The BHA ITEMS tab redraws its picture on every change of the string, and every reload of the
// items runs the drill-pipe fill: both must stay well below what a user notices (30 ms). Each
// is measured against a floor: the same pictures blitted without the query and layout, and the
// same item rows read by a bare query.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <memory>

#include "bench/support/BenchSupport.h"
#include "core/db/Database.h"
#include "core/schema/Template.h"
#include "core/schema/ToolGroups.h"
#include "core/schema/ToolPictures.h"
#include "core/session/Session.h"
#include "core/settings/Settings.h"
#include "core/units/UnitSet.h"
#include "editor/bha/BhaPicture.h"
#include "editor/bha/ItemLookups.h"
#include "editor/bha/StringFigures.h"

namespace {

using namespace kelvane;

// A job database with a 40-part BHA (1) of drawable tools and a 60-item BHA (2) topped by
// drill pipe, the pictures in the program folder and a drill-pipe catalogue.
struct Job {
  QTemporaryDir dir;
  QString path;
  QSqlDatabase db;
  QStringList pictureFiles;

  Job() {
    qputenv("KELVANE_PROGRAM_DIR", dir.path().toUtf8());
    QDir().mkpath(dir.path() + QStringLiteral("/Bhastuff"));
    path = dir.path() + QStringLiteral("/qzxmast.mdb");
    db = db::Create(path);
    schema::CreateSchema(db);
    session().context.JobDatabasePath = path;
    session().context.CurrentJobID = QStringLiteral("J1");
    for (units::Quantity q : units::kAllQuantities) units::UnitSets()[1].SetFactor(q, 1);
    const auto& groups = schema::StandardToolGroups();
    db::Transaction t(db);
    for (const schema::ToolGroupRow& row : groups) {
      db::Exec(db,
               QStringLiteral("INSERT INTO TBKTBLTOOLGROUPS ([Tool Group], [Type], [Filename1], [Filename2]) "
                              "VALUES (?, ?, ?, ?)"),
               {row.group, row.type, row.upright, row.upright});
      const QString file = AppPathFile(QStringLiteral("Bhastuff/") + row.upright);
      if (!QFile::exists(file)) schema::SaveBmp(schema::ToolPicture(row.resource), file);
    }
    for (int i = 1; pictureFiles.size() < 40; ++i) {
      const schema::ToolGroupRow& row = groups[(i * 7) % groups.size()];
      if (row.group.startsWith(QStringLiteral("Drill Pipe")) || row.group.startsWith(QStringLiteral("HWDP"))) continue;
      db::Exec(db,
               QStringLiteral("INSERT INTO tblBHAitems ([Job no ID], [BHA #], [Item No], [Cost Group], [Tool Type]) "
                              "VALUES ('J1', 1, ?, ?, ?)"),
               {int(pictureFiles.size()) + 1, row.group, row.type});
      pictureFiles << AppPathFile(QStringLiteral("Bhastuff/") + row.upright);
    }
    for (int i = 1; i <= 60; ++i) {
      const bool pipe = i == 60 || i > 50;
      db::Exec(db,
               QStringLiteral(
                   "INSERT INTO tblBHAitems ([Job no ID], [BHA #], [Item No], [Cost Group], [ODFrac], "
                   "[IDFrac], [PerFT], [Length], [Description]) VALUES ('J1', 2, ?, ?, '6 1/2', '2 13/16', ?, 30, ?)"),
               {i, pipe ? QStringLiteral("Drill Pipe") : QStringLiteral("Collar"), pipe ? QVariant(19.5) : QVariant(),
                QStringLiteral("5 19.5")});
    }
    for (int i = 0; i < 40; ++i)
      db::Exec(db,
               QStringLiteral("INSERT INTO tbkDrillPipe ([Size], [Grade], [Actual Weight2], [Pipe ID2], [Min OD2]) "
                              "VALUES (?, 'G', 19.5, 4.276, 6.5)"),
               {QStringLiteral("5 %1").arg(19.5 + i)});
    db::Exec(db,
             QStringLiteral("INSERT INTO tbljobdateitems ([JOB ID], [DATE], [END TIME], [Code], [End Depth], [BHA#]) "
                            "VALUES ('J1', '2026-01-05', '1200', 'Drilling', 10000, 2)"));
    t.commit();
  }
};

Job& TheJob() {
  static Job job;
  return job;
}

void BM_PictureRedraw40(benchmark::State& st) {
  Job& job = TheJob();
  bha::BhaPicture picture;
  picture.resize(300, 900);
  QImage canvas(picture.size(), QImage::Format_ARGB32_Premultiplied);
  for (auto _ : st) {
    picture.load(job.db, QStringLiteral("J1"), 1);
    picture.render(&canvas);
    if (!bench::Check(st, picture.parts().size() == 40, "the picture lacks parts")) break;
  }
  st.counters["parts"] = double(picture.parts().size());
}
BENCHMARK(BM_PictureRedraw40)->Unit(benchmark::kMillisecond);

// Floor: the same pictures read and blitted one under the other, without query or layout.
void BM_PictureBlitFloor40(benchmark::State& st) {
  Job& job = TheJob();
  QImage canvas(300, 900, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : st) {
    QPainter painter(&canvas);
    int y = 0;
    for (const QString& file : job.pictureFiles) {
      const QImage image(file);
      painter.drawImage(QPoint(0, y % 900), image);
      y += image.height();
    }
    if (!bench::Check(st, y > 0, "no picture was read")) break;
  }
}
BENCHMARK(BM_PictureBlitFloor40)->Unit(benchmark::kMillisecond);

void BM_FillDrillPipe60(benchmark::State& st) {
  Job& job = TheJob();
  for (auto _ : st) {
    const bha::FillResult fill = bha::FillDrillPipe(job.db, QStringLiteral("J1"), 2, 10000);
    // The pipe items' catalogue rows, as the pipe-size choice reads them.
    bool found = true;
    for (int i = 51; i <= 60; ++i)
      found = found && !bha::PipeCatalogueRow(job.db, QStringLiteral("Drill Pipe"), QStringLiteral("5 19.5")).isEmpty();
    if (!bench::Check(st, fill.dryWeight > 0 && found, "the string was not weighed or a pipe size not found")) break;
  }
}
BENCHMARK(BM_FillDrillPipe60)->Unit(benchmark::kMillisecond);

// Floor: the same item rows read by a bare query.
void BM_ItemsBareQuery60(benchmark::State& st) {
  Job& job = TheJob();
  for (auto _ : st) {
    QSqlQuery q =
        db::Exec(job.db, QStringLiteral("SELECT * FROM tblBHAitems WHERE [Job no ID] = 'J1' AND [BHA #] = 2"));
    int n = 0;
    while (q.next()) n += q.value(0).isValid();
    if (!bench::Check(st, n == 60, "the items were not read")) break;
  }
}
BENCHMARK(BM_ItemsBareQuery60)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return kelvane::bench::RunBenchmarks<QApplication>(argc, argv); }

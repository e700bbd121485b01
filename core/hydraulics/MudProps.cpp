/*
 * Builds a small reference database from three constant arrays, one table per mud type.
 * CreateMudPropsDatabase opens the file and runs FillTable three times inside one transaction,
 * then closes the connection and removes write permission. The table names come from
 * MudPropsTables, whose order must match the array passed with each index.
 */
#include "core/hydraulics/MudProps.h"

#include <QFile>
#include <cmath>

#include "core/db/Database.h"

namespace kelvane::hydraulics {

const QStringList& MudPropsTables() {
  static const QStringList tables{QStringLiteral("Gel_watr"), QStringLiteral("Invert oil based"),
                                  QStringLiteral("oil based mud")};
  return tables;
}

namespace {

// Typical ranges by mud weight (ppg): plastic viscosity and yield point grow with the solids
// the weight needs; oil muds carry more viscosity and less yield than water muds.
struct MudLine {
  // Rows are brace-initialised by position, so the order of these fields fixes the meaning of
  // every number below. The first gel-water row reads: 9 ppg, PV 6 to 10, YP 4 to 8, gels 2 and 4,
  // solids 4.
  double weight;
  int pvLow, pvHigh, ypLow, ypHigh, gel10s, gel10m, solids;
};

const MudLine kGelWater[] = {{9, 6, 10, 4, 8, 2, 4, 4},       {10, 10, 14, 6, 10, 2, 5, 9},
                             {11, 13, 18, 8, 12, 3, 6, 14},   {12, 16, 22, 9, 13, 3, 7, 19},
                             {13, 19, 26, 10, 14, 4, 8, 23},  {14, 22, 30, 11, 15, 4, 9, 27},
                             {15, 26, 35, 12, 16, 5, 10, 31}, {16, 30, 40, 13, 18, 5, 11, 35},
                             {17, 34, 45, 14, 19, 6, 12, 39}, {18, 38, 50, 15, 20, 6, 13, 43}};
const MudLine kInvert[] = {{9, 12, 18, 6, 10, 4, 7, 6},     {10, 16, 22, 7, 11, 5, 8, 11},
                           {11, 20, 27, 8, 12, 5, 9, 15},   {12, 24, 32, 9, 13, 6, 10, 19},
                           {13, 28, 37, 10, 14, 6, 11, 23}, {14, 32, 42, 11, 15, 7, 12, 27},
                           {15, 36, 48, 12, 16, 7, 13, 31}, {16, 41, 54, 13, 17, 8, 14, 35},
                           {17, 46, 60, 14, 18, 8, 15, 39}, {18, 51, 66, 15, 19, 9, 16, 43}};
// These rows run from 8 to 17 ppg, while the two arrays above run from 9 to 18.
const MudLine kOil[] = {{8, 10, 15, 4, 8, 3, 6, 4},      {9, 14, 20, 5, 9, 3, 6, 8},
                        {10, 18, 25, 6, 10, 4, 7, 12},   {11, 22, 30, 7, 11, 4, 8, 16},
                        {12, 26, 35, 8, 12, 5, 9, 20},   {13, 30, 40, 9, 13, 5, 10, 24},
                        {14, 34, 46, 10, 14, 6, 11, 28}, {15, 38, 52, 11, 15, 6, 12, 32},
                        {16, 43, 58, 12, 16, 7, 13, 36}, {17, 48, 64, 13, 17, 7, 14, 40}};

template <std::size_t N>
void FillTable(const QSqlDatabase& db, const QString& table, const QString& type, const MudLine (&lines)[N]) {
  const QString t = db::QuoteIdentifier(table);
  db::Exec(db, QStringLiteral("CREATE TABLE %1 ([ID] INTEGER PRIMARY KEY, [Mud Type] TEXT, [Mud Weight] REAL, "
                              "[Density kg/m3] REAL, [PV Low] INTEGER, [PV High] INTEGER, [YP Low] INTEGER, "
                              "[YP High] INTEGER, [10 Sec Gel] INTEGER, [10 Min Gel] INTEGER, [Solids %] INTEGER)")
                   .arg(t));
  int id = 0;
  // The values carry no column names, so their order must follow the CREATE TABLE above. The
  // metric density is derived from the weight: 10 ppg gives 1198.26, stored as 1198. IDs count
  // from 1 in each table.
  for (const MudLine& l : lines)
    db::Exec(db, QStringLiteral("INSERT INTO %1 VALUES (?,?,?,?,?,?,?,?,?,?,?)").arg(t),
             {++id, type, l.weight, std::round(l.weight * 119.8264273), l.pvLow, l.pvHigh, l.ypLow, l.ypHigh, l.gel10s,
              l.gel10m, l.solids});
}

}  // namespace

void CreateMudPropsDatabase(const QString& path) {
  {
    // The inner block ends the lives of db and t before the connection is closed by path below.
    QSqlDatabase db = db::Create(path);
    db::Transaction t(db);
    FillTable(db, MudPropsTables()[0], QStringLiteral("Gel - Water"), kGelWater);
    FillTable(db, MudPropsTables()[1], QStringLiteral("Invert Oil Based"), kInvert);
    FillTable(db, MudPropsTables()[2], QStringLiteral("Oil-Based"), kOil);
    t.commit();
  }
  db::Close(path);
  // This comes last because the tables must be written while the file still accepts writes.
  QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
}

}  // namespace kelvane::hydraulics

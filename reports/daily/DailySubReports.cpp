/*
 * Prints four small sub-reports for the session's job: casing strings, the day's cost lines, the
 * tool list of one BHA, and totals for the BHAs of the report day. The casing report is fed by
 * hand: its start fills a shared casing table in the hydraulics workspace and FetchData then walks
 * that table row by row. The other three bind to the job database in Initialize and set their
 * record source at report start, followed by a requery. The assembly totals first rebuild a chain
 * of temporary tables, which needs QBHASUMMARY to exist already. The BHA in the hole comes from
 * the day's activity rows, read through the shared day-row helpers.
 */
#include "reports/daily/DailySubReports.h"

#include <QSqlQuery>

#include "core/activity/ActivityStats.h"
#include "core/activity/ReportDay.h"
#include "core/db/Database.h"
#include "core/format/Drilling.h"
#include "core/format/FieldValue.h"
#include "core/format/Format.h"
#include "core/format/Number.h"
#include "core/hydraulics/Workspace.h"
#include "core/session/Session.h"
#include "core/units/UnitSet.h"
#include "platform/Messages.h"
#include "reports/daily/ReportDayRows.h"

namespace kelvane::daily {

using namespace reports;
using units::Quantity;

// ---- casing ---------------------------------------------------------------------------

CasingReportDaily::CasingReportDaily() : CommonReport(QStringLiteral("CasingReportDaily")) {
  // There is no record source behind this report; FetchData supplies the field texts for each row.
  unbound = true;
  Section& d = addSection(SectionKind::Detail, QStringLiteral("Detail"), kRowHeight);
  for (const char* name : {"CasingSize", "CasingWeight", "CasingSetDepth"}) {
    Field* f = d.addField(QString::fromLatin1(name), QString(), 0, 0, 0, kRowHeight);
    f->font.size = 7;
  }
  setColumns(0, 1100, 1100, 1100, 2200, 1100);
}

// The gap is applied again after each change of geometry, so a carrier that moves the columns gets
// it for the new widths too. Depth is the last column and needs none.
void CasingReportDaily::setColumns(int sizeLeft, int sizeWidth, int weightLeft, int weightWidth, int depthLeft,
                                   int depthWidth) {
  Section& d = *detail();
  d.get<Field>(QStringLiteral("CasingSize")).setGeometry(sizeLeft, 0, sizeWidth, kRowHeight);
  d.get<Field>(QStringLiteral("CasingWeight")).setGeometry(weightLeft, 0, weightWidth, kRowHeight);
  d.get<Field>(QStringLiteral("CasingSetDepth")).setGeometry(depthLeft, 0, depthWidth, kRowHeight);
  // A size or weight that fills its column keeps a space before the next one.
  for (const char* name : {"CasingSize", "CasingWeight"}) KeepColumnGap(d.get<Field>(QLatin1String(name)));
}

// The cursor goes back to the first entry so that a second run of the same report object prints
// from the top.
void CasingReportDaily::ReportStart() {
  next_ = 0;
  LoadCasingTable(true);
}

// The result goes to the workspace shared with the hydraulics code, so a call replaces the casing
// that was there for case 1. Rows are taken in order of set depth until one belongs to a later BHA
// or the table is full.
int CasingReportDaily::LoadCasingTable(bool warn) {
  Session& s = session();
  auto& table = hydraulics::workspace().Cases[1].CasingTable;
  // An empty Size marks the end of the list for FetchData. Clearing it in every entry keeps
  // strings of an earlier, longer list from showing after the new ones; the numbers in unused
  // entries are left as they were.
  for (CasingPoint& point : table) point.Size.clear();
  QSqlQuery q =
      db::Exec(JobDatabase(), QStringLiteral("SELECT * FROM [tblJobCasing] WHERE [JOB ID] = ? ORDER BY [Set Depth]"),
               {s.context.CurrentJobID});
  int entry = 0;
  while (q.next()) {
    // A run number of 0 never stops the list. With BHA 3 current, a string run after BHA 2 is
    // taken and one run after BHA 3 ends the loop.
    const int runAfter = int(Val(GetFieldValue(q, QStringLiteral("Run_AFTER_BHA_no"))));
    // This string and the deeper ones went in after the BHA being reported.
    if (runAfter != 0 && runAfter >= s.context.CurrentBHANumber) break;
    // Tested before the entry is written, so the index stays inside the table. A list that fills
    // the table exactly gives no message; it takes one more eligible string to reach this branch.
    if (entry >= kCasingPoints) {
      if (warn) platform::MsgBox(QStringLiteral(" Report allows only 10 casing points"));
      break;
    }
    CasingPoint& p = table[entry++];
    p.RunAfterBHA = qint16(runAfter);
    p.Size = SizeText(GetFieldValue(q, QStringLiteral("Size")).toString());
    p.ID = float(Val(GetFieldValue(q, QStringLiteral("ID"))));
    p.OD = float(Val(GetFieldValue(q, QStringLiteral("OD"))));
    p.Weight = float(Val(GetFieldValue(q, QStringLiteral("Weight"))));
    p.TopDepth = float(Val(GetFieldValue(q, QStringLiteral("Top Depth"))));
    p.SetDepth = float(Val(GetFieldValue(q, QStringLiteral("Set Depth"))));
  }
  return entry;
}

// The bound is tested before the entry is read, because a full table has no empty Size to stop at.
// Returning false ends the report; otherwise the cursor moves on by one and the three texts are
// set for this row.
bool CasingReportDaily::FetchData() {
  const auto& table = hydraulics::workspace().Cases[1].CasingTable;
  if (next_ >= kCasingPoints || table[next_].Size.isEmpty()) return false;
  const CasingPoint& p = table[next_++];
  const units::UnitSet& u = units::UnitSets()[1];
  const double od = u.UnitFactor(Quantity::OD);
  QString size = p.Size;
  // The stored size stays in front and the converted one follows after a hyphen, only when the
  // unit set really converts. A size that reads as 9.625 with a factor of 25.4 gives 244.475,
  // appended as 244.5.
  if (od != 1.0) size += u'-' + Format(double(FractionToNumber(p.Size)) * od, QStringLiteral("#.0"));
  Section& d = *detail();
  d.get<Field>(QStringLiteral("CasingSize")).text = size;
  // Weight is per unit of length, so the length factor divides. With factors 0.4536 and 0.3048, a
  // weight of 40 becomes 18.144 / 0.3048 and prints as 59.53.
  d.get<Field>(QStringLiteral("CasingWeight")).text =
      Format(p.Weight * u.UnitFactor(Quantity::WEIGHT) / u.UnitFactor(Quantity::LENGTH), QStringLiteral("#.00"));
  d.get<Field>(QStringLiteral("CasingSetDepth")).text = Format(p.SetDepth, QStringLiteral(" #.00"));
  return true;
}

// ---- day cost lines -------------------------------------------------------------------

DailyCostReport::DailyCostReport() : CommonReport(QStringLiteral("DailyCostReport")) {
  Section& d = addSection(SectionKind::Detail, QStringLiteral("Detail"), 200);
  d.addField(QStringLiteral("ITEM IDENTIFIER"), QStringLiteral("ITEM IDENTIFIER"), 0, 0, 2200, 200)->font.size = 7;
  Field* price = d.addField(QStringLiteral("PRICE"), QStringLiteral("PRICE"), 2200, 0, 1100, 200);
  price->font.size = 7;
  price->outputFormat = QStringLiteral("#,##0.00");
  price->alignment = Qt::AlignRight;
  ShowLineCharge(*this, *price);
}

void DailyCostReport::Initialize() { UseJobDatabase(*this); }

// The values follow the order of the question marks, job first and then date. They have to be in
// place before requery runs the statement.
void DailyCostReport::ReportStart() {
  const SessionContext& c = session().context;
  dataControl.recordSource =
      QStringLiteral("SELECT * FROM [TblJobCost] WHERE [JOB ID] = ? AND [DATE] = ? ORDER BY [DATE], [Group]");
  dataControl.parameters = {c.CurrentJobID, activity::DateValue(c.CurrentReportDate)};
  requery();
}

// ---- tool list of the BHA in the hole -------------------------------------------------

BHADAILYITEMS::BHADAILYITEMS() : CommonReport(QStringLiteral("BHADAILYITEMS")) {
  Section& d = addSection(SectionKind::Detail, QStringLiteral("Detail"), 180);
  d.addField(QStringLiteral("Description"), QStringLiteral("Description"), 0, 0, 3000, 180)->font.size = 7;
}

void BHADAILYITEMS::Initialize() { UseJobDatabase(*this); }

// The BHA is taken from the latest activity row of the day that names one, not from the session's
// current BHA number. If no row names one, the query asks for BHA 0.
void BHADAILYITEMS::ReportStart() {
  const int bha = FindBhaInHole(ReadReportDayRows(JobDatabase()));
  dataControl.recordSource =
      QStringLiteral("SELECT * FROM [tblBHAitems] WHERE [Job no ID] = ? AND [BHA #] = ? ORDER BY [Item No]");
  dataControl.parameters = {session().context.CurrentJobID, bha};
  requery();
}

}  // namespace kelvane::daily

namespace kelvane::daily {

// ---- totals of the day's BHAs ---------------------------------------------------------

const std::array<AssemblyColumn, 10>& AssemblyColumns() {
  // Positions run without gaps: each x is the previous x plus its width, as 450 + 1300 = 1750, up
  // to a right edge of 8000. Changing one width means moving all the columns after it. A name
  // serves both as control name and, unless it starts with txt, as the data field.
  static const std::array<AssemblyColumn, 10> columns = {{{"BCNT_BHA#", 0, 450, ""},
                                                          {"txtMotorSerial", 450, 1300, ""},
                                                          {"TsLIDEdepth", 1750, 800, "#,##0.00"},
                                                          {"TSLIDETime", 2550, 780, "#,##0.00"},
                                                          {"tROTARYdEPTH", 3330, 800, "#,##0.00"},
                                                          {"TROTARYtime", 4130, 780, "#,##0.00"},
                                                          {"txtCircHours", 4910, 780, "#.00"},
                                                          {"TCIRCTIME", 5690, 780, "#,##0.00"},
                                                          {"TDDepth", 6470, 800, "#,##0.00"},
                                                          {"AVGROP", 7270, 730, "#,##0.00"}}};
  return columns;
}

SUBASSEMBLYREPORT::SUBASSEMBLYREPORT() : CommonReport(QStringLiteral("SUBASSEMBLYREPORT")) {
  Section& d = addSection(SectionKind::Detail, QStringLiteral("Detail"), 190);
  for (const AssemblyColumn& c : AssemblyColumns()) {
    const QString name = QString::fromLatin1(c.name);
    // The txt columns have no column in DAYBHASUMMARY; they stay unbound here and onFormat writes
    // their text for each row.
    const bool bound = !name.startsWith(QLatin1String("txt"));
    Field* f = d.addField(name, bound ? name : QString(), c.x, 0, c.w, 190);
    f->font.size = 7;
    f->outputFormat = QString::fromLatin1(c.format);
    f->alignment = Qt::AlignHCenter;
  }
  // Runs for each BHA row before it prints, with the bound fields standing on that row. The serial
  // is looked up in the temporary motor list that BuildDayTables made, so that must have run on
  // the same connection.
  d.onFormat = [this, &d] {
    const int bha = int(fieldNumber(QStringLiteral("BCNT_BHA#")));
    QString serial;
    try {
      serial = db::Scalar(JobDatabase(), QStringLiteral("SELECT [Serial Number] FROM [BHAMOTORLIST] WHERE [BHA#] = ?"),
                          {bha})
                   .toString();
    } catch (const db::DbError&) {
      // No motor list: no serial.
    }
    d.get<Field>(QStringLiteral("txtMotorSerial")).text = serial;
    // Circulating time left after sliding and rotating are taken out: 10 hours in total with 3
    // sliding and 5 rotating prints 2.00.
    d.get<Field>(QStringLiteral("txtCircHours")).text =
        Format(fieldNumber(QStringLiteral("TCIRCTIME")) - fieldNumber(QStringLiteral("TSLIDETIME")) -
                   fieldNumber(QStringLiteral("TROTARYTIME")),
               QStringLiteral("#.00"));
  };
}

void SUBASSEMBLYREPORT::Initialize() { UseJobDatabase(*this); }

// The order of steps matters: BCNT holds the day's BHA numbers and the other three tables are
// joined to it. Everything goes into the temp schema, so the job's own tables are only read.
void SUBASSEMBLYREPORT::BuildDayTables(const QSqlDatabase& db) {
  const SessionContext& c = session().context;
  auto q = [](const char* name) { return db::TempTable(QString::fromLatin1(name)); };
  db::Transaction transaction(db, db::Transaction::Scope::Temp);
  // CREATE TABLE fails on a name that exists, so tables from an earlier run are dropped first; IF
  // EXISTS covers the first run on a connection.
  for (const char* table : {"BCNT", "BTABLE", "DAYBHASUMMARY", "BHAMOTORLIST"})
    db::Exec(db, QStringLiteral("DROP TABLE IF EXISTS %1").arg(q(table)));

  const activity::SqlCondition inDay = activity::ReportDayCondition(
      activity::MakeReportDayWindow(c.CurrentReportDate, c.ReportTime), QStringLiteral("[tbljobdateitems]"));
  // The job number goes first because its question mark stands before those of the day condition.
  QVariantList values{c.CurrentJobID};
  values += inDay.values;
  // The day's rows are found first, by their dates: asked for distinct BHA numbers in order,
  // SQLite would rather walk the job's BHA index, every activity row of the job.
  db::Exec(db,
           QStringLiteral("CREATE TABLE temp.[BCNT] AS SELECT DISTINCT [BHA#] AS [BHA#] FROM [tbljobdateitems] WHERE "
                          "[BHA#] <> 0 AND rowid IN (SELECT rowid FROM [tbljobdateitems] WHERE [JOB ID] = ? AND ") +
               inDay.sql + QStringLiteral(") ORDER BY [BHA#]"),
           values);
  // The number of different BHAs on the report day, which later decides whether the day's own
  // figures are needed.
  const int used = db::Scalar(db, QStringLiteral("SELECT COUNT(*) FROM [BCNT]")).toInt();
  // One row per item in the Motors cost group. A BHA without such an item has no row here and so
  // prints no serial number.
  db::Exec(db,
           QStringLiteral(
               "CREATE TABLE temp.[BHAMOTORLIST] AS SELECT b.[BHA#] AS [BHA#], i.[Serial Number] AS [Serial Number] "
               "FROM [BCNT] b JOIN [tblBHAitems] i ON b.[BHA#] = i.[BHA #] WHERE i.[Job no ID] = ? AND "
               "i.[Cost Group] = 'Motors' ORDER BY b.[BHA#], i.[Item No]"),
           {c.CurrentJobID});

  // Each BHA's whole-run totals, its number once from each side of the join.
  QStringList list;
  // Columns are listed by name so that the summary's own BHA# can be renamed. The number from BCNT
  // becomes BCNT_BHA#, the name the layout binds to and the update below searches by.
  for (const QString& column : db::ColumnNames(db, QStringLiteral("QBHASUMMARY")))
    list << QStringLiteral("s.%1 AS %2")
                .arg(db::QuoteIdentifier(column),
                     db::QuoteIdentifier(column.compare(QLatin1String("BHA#"), Qt::CaseInsensitive) == 0
                                             ? QStringLiteral("QBHASUMMARY_BHA#")
                                             : column));
  list << QStringLiteral("b.[BHA#] AS [BCNT_BHA#]");
  const QString select = QStringLiteral("SELECT ") + list.join(QStringLiteral(", ")) +
                         QStringLiteral(" FROM [QBHASUMMARY] s JOIN [BCNT] b ON s.[BHA#] = b.[BHA#] ORDER BY b.[BHA#]");
  // Both tables start with the same rows. BTABLE keeps the whole-run totals, while DAYBHASUMMARY
  // may have one row overwritten below.
  db::Exec(db, QStringLiteral("CREATE TABLE temp.[BTABLE] AS ") + select);
  db::Exec(db, QStringLiteral("CREATE TABLE temp.[DAYBHASUMMARY] AS ") + select);

  const std::vector<QSqlRecord> rows = ReadReportDayRows(db);
  const int inHole = FindBhaInHole(rows);
  // With a single BHA on the day its whole-run totals stay. With several, only the row of the BHA
  // in the hole is replaced; the others keep their whole-run totals.
  if (inHole != 0 && used > 1) {
    // The day's figures of the BHA in the hole, computed without touching the activity rows.
    std::vector<activity::ActivityRow> dayRows = activity::ReadActivityRows(
        db, QStringLiteral("[JOB ID] = ? AND [BHA#] = ? AND ") + inDay.sql,
        QVariantList{c.CurrentJobID, inHole} + inDay.values,
        QStringLiteral("[DATE], ") + activity::StoredTimeSql(QStringLiteral("[START TIME]")));
    const BHASummary day = activity::ComputeActivityStats(dayRows);
    // Rate of penetration divides by drilling time only, rotary plus slide. 300 drilled in 6 + 1.5
    // hours gives 40; with no hours the column is set to null instead of dividing by 0.
    const double hours = double(day.RotaryHours) + day.SlideHours;
    db::Exec(db,
             QStringLiteral("UPDATE temp.[DAYBHASUMMARY] SET [TsLIDEdepth] = ?, [TSLIDETime] = ?, [tROTARYdEPTH] = ?, "
                            "[TROTARYtime] = ?, [TCIRCTIME] = ?, [TDDepth] = ?, [AVGROP] = ? WHERE [BCNT_BHA#] = ?"),
             {double(day.SlideDepthDrilled), double(day.SlideHours), double(day.RotaryDepthDrilled),
              double(day.RotaryHours), double(day.CirculatingHours), double(day.TotalDepthDrilled),
              hours == 0 ? QVariant() : QVariant(day.TotalDepthDrilled / hours), inHole});
  }
  transaction.commit();
}

// The tables are rebuilt at every start, before requery, since the record source is one of them
// and the session's report day may have changed.
void SUBASSEMBLYREPORT::ReportStart() {
  BuildDayTables(JobDatabase());
  dataControl.recordSource = QStringLiteral("DAYBHASUMMARY");
  requery();
}

}  // namespace kelvane::daily

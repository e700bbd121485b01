#include "hydraulics/mwd/MWDRun.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>

#include "core/data/Field.h"
#include "core/db/Database.h"
#include "core/format/Drilling.h"
#include "core/format/Number.h"
#include "core/format/OwnPrecision.h"
#include "core/session/SessionReset.h"

namespace kelvane::mwd {

using activity::ActivityClass;

namespace {

struct CodeClass {
  const char* code;
  ActivityClass cls;
};

// The MWD statistics' own code table (see ClassifyMWDActivity).
constexpr CodeClass kMWDCodes[] = {
    {"DRILLING", ActivityClass::RotaryDrilling},
    {"DRILL BOP", ActivityClass::RotaryDrilling},
    {"DRILLING CEMENT", ActivityClass::RotaryDrilling},
    {"JETTING", ActivityClass::RotaryDrilling},
    {"SLIDING", ActivityClass::SlideDrilling},
    {"REAMING", ActivityClass::Reaming},
    {"BACKREAMING", ActivityClass::Reaming},
    {"CHANGE MUD", ActivityClass::Circulating},
    {"RIG-SERVICE INHOLE", ActivityClass::Circulating},
    {"SURVEY", ActivityClass::Circulating},
    {"MWD SURVEY", ActivityClass::Circulating},
    {"CIRCULATING", ActivityClass::Circulating},
    {"STANDBY", ActivityClass::OutOfHole},
    {"TEST BOPS", ActivityClass::OutOfHole},
    {"L/D DP", ActivityClass::OutOfHole},
    {"P/U DP", ActivityClass::OutOfHole},
    {"N/U BOPS", ActivityClass::OutOfHole},
    {"N/D BOPS", ActivityClass::OutOfHole},
    {"CUT & SLIP LINE", ActivityClass::OutOfHole},
    {"RIG-SERVICE OUTHOLE", ActivityClass::OutOfHole},
};

bool IsMWDDrilling(ActivityClass c) { return c == ActivityClass::RotaryDrilling || c == ActivityClass::SlideDrilling; }

float ClockHours(const QString& time) {
  const QString t = time.trimmed();
  return static_cast<float>(Val(t.left(2)) + Val(t.right(2)) / 60.0);
}

float Number(const QVariant& v) { return static_cast<float>(Val(v)); }

const QString kRunKey = QStringLiteral("[Job no ID] = ? AND [MWDRun#] = ?");

}  // namespace

float Calchours(const QDate& dateIn, const QDate& dateOut, const QString& timeIn, const QString& timeOut) {
  const qint64 days = (dateIn.isValid() && dateOut.isValid()) ? dateIn.daysTo(dateOut) : 0;
  return static_cast<float>(days * 24) + ClockHours(timeOut) - ClockHours(timeIn);
}

ActivityClass ClassifyMWDActivity(const QString& code) {
  const QString upper = code.trimmed().toUpper();
  for (const CodeClass& c : kMWDCodes)
    if (upper == QLatin1String(c.code)) return c.cls;
  return ActivityClass::Other;
}

std::vector<MWDActivityRow> ReadRunActivity(const QSqlDatabase& db, const QString& jobId, int run) {
  QSqlQuery q = db::Exec(db,
                         QStringLiteral("SELECT * FROM [TBLJOBDATEITEMS] WHERE [JOB ID] = ? AND [MWD#] = ? "
                                        "ORDER BY [DATE], [START TIME]"),
                         {jobId, run});
  std::vector<MWDActivityRow> rows;
  while (q.next()) {
    const QSqlRecord rec = q.record();
    MWDActivityRow r;
    for (int i = 0; i < rec.count(); ++i) r.values.insert(rec.fieldName(i), rec.value(i));
    r.date = data::ReadDateText(rec.value(QStringLiteral("DATE")).toString());
    r.code = rec.value(QStringLiteral("Code")).toString();
    r.startTime = rec.value(QStringLiteral("START TIME")).toString();
    r.endTime = rec.value(QStringLiteral("END TIME")).toString();
    r.startDepth = Number(rec.value(QStringLiteral("Start Depth")));
    r.endDepth = Number(rec.value(QStringLiteral("End Depth")));
    r.bha = static_cast<int>(Val(rec.value(QStringLiteral("BHA#"))));
    r.mwd = static_cast<int>(Val(rec.value(QStringLiteral("MWD#"))));
    r.flowRate = Number(rec.value(QStringLiteral("FLOWRATE")));
    r.mudWeight = Number(rec.value(QStringLiteral("Mud Wt")));
    rows.push_back(std::move(r));
  }
  return rows;
}

float CalcRunStatistics(const std::vector<MWDActivityRow>& rows, RunStatistics& stats) {
  stats = RunStatistics();
  if (rows.empty()) return 0;
  bool hasDrilling = false;
  for (const MWDActivityRow& r : rows) hasDrilling = hasDrilling || IsMWDDrilling(ClassifyMWDActivity(r.code));

  // Summed in double and kept as floats at the end, so that a long run loses no hours.
  double rotFt = 0, slideFt = 0, rotHrs = 0, slideHrs = 0, reamHrs = 0, circHrs = 0, belowHrs = 0;
  for (const MWDActivityRow& r : rows) {
    if (r.mwd < 0) continue;
    const double footage = DifferenceAtOwnPrecision(r.endDepth, r.startDepth);
    const double hours = GetDeltaTime(r.startTime, r.endTime);
    const ActivityClass cls = ClassifyMWDActivity(r.code);
    const bool range = IsMWDDrilling(cls) || !hasDrilling;
    if (range) {
      stats.MinStartDepth = std::min(stats.MinStartDepth, r.startDepth);
      stats.MaxEndDepth = std::max(stats.MaxEndDepth, r.endDepth);
    }
    switch (cls) {
      case ActivityClass::RotaryDrilling:
        rotFt += footage;
        rotHrs += hours;
        circHrs += hours;
        belowHrs += hours;
        break;
      case ActivityClass::SlideDrilling:
        slideFt += footage;
        slideHrs += hours;
        circHrs += hours;
        belowHrs += hours;
        break;
      case ActivityClass::Reaming:
        reamHrs += hours;
        circHrs += hours;
        belowHrs += hours;
        break;
      case ActivityClass::Circulating:
        circHrs += hours;
        belowHrs += hours;
        break;
      case ActivityClass::OutOfHole: break;
      case ActivityClass::Other: belowHrs += hours; break;
    }
  }
  stats.RotaryFootage = static_cast<float>(rotFt);
  stats.SlideFootage = static_cast<float>(slideFt);
  stats.TotalFootage = static_cast<float>(rotFt + slideFt);
  stats.RotaryHours = static_cast<float>(rotHrs);
  stats.SlideHours = static_cast<float>(slideHrs);
  stats.DrillingHours = static_cast<float>(rotHrs + slideHrs);
  stats.ReamingHours = static_cast<float>(reamHrs);
  stats.CirculatingHours = static_cast<float>(circHrs);
  stats.BelowRotaryHours = static_cast<float>(belowHrs);
  return stats.CirculatingHours;
}

std::optional<RunHours> GatherRunHours(const QSqlDatabase& db, const QString& jobId, int run) {
  const std::vector<MWDActivityRow> rows = ReadRunActivity(db, jobId, run);
  if (rows.empty()) return std::nullopt;
  const MWDActivityRow& first = rows.front();
  const MWDActivityRow& last = rows.back();
  RunHours h;
  h.dateIn = first.date;
  h.timeIn = first.startTime;
  h.depthIn = first.startDepth;
  h.dateOut = last.date;
  h.timeOut = last.endTime;
  h.depthOut = last.endDepth;
  h.poppetDepth = last.endDepth;
  h.poppetFlowRate = last.flowRate;
  h.poppetMudWeight = last.mudWeight;
  // At the depths' own precision: a single-precision difference of metric depths is noise.
  h.totalDrilled = static_cast<float>(DifferenceAtOwnPrecision(h.depthOut, h.depthIn));
  h.bha = last.bha;
  auto blankTime = [](const QString& t) { return t.trimmed().isEmpty() || t == QLatin1String("__:__"); };
  if (h.dateIn.isValid() && h.dateOut.isValid() && !blankTime(h.timeIn) && !blankTime(h.timeOut))
    h.totalHours = Calchours(h.dateIn, h.dateOut, h.timeIn, h.timeOut);
  h.circHours = CalcRunStatistics(rows, h.stats);
  return h;
}

bool StoreRunHours(const QSqlDatabase& db, const QString& jobId, int run, const RunHours& h) {
  auto dateValue = [](const QDate& d) { return d.isValid() ? QVariant(d.toString(Qt::ISODate)) : QVariant(); };
  QSqlQuery q =
      db::Exec(db,
               QStringLiteral("UPDATE [tblBHAMWDRuns] SET [DateIn] = ?, [TimeIn] = ?, [DateOut] = ?, [TimeOut] = ?, "
                              "[DepthIn] = ?, [DepthOut] = ?, [Delta Depth] = ?, [Delta Time Hrs] = ?, [CircHrs] = ?, "
                              "[BHA#] = ?, [TotalDrilled] = ?, [BelowRotary] = ? WHERE ") +
                   kRunKey,
               {dateValue(h.dateIn), h.timeIn, dateValue(h.dateOut), h.timeOut, SingleToDouble(h.depthIn),
                SingleToDouble(h.depthOut), SingleToDouble(h.totalDrilled),
                h.totalHours ? QVariant(SingleToDouble(*h.totalHours)) : QVariant(), SingleToDouble(h.circHours), h.bha,
                SingleToDouble(h.stats.TotalFootage), SingleToDouble(h.stats.BelowRotaryHours), jobId, run});
  return q.numRowsAffected() > 0;
}

RunPosition AddMWDRecord(const QSqlDatabase& db, const QString& jobId, int run, int bha, int currentBHA) {
  const QVariant highest =
      db::Scalar(db, QStringLiteral("SELECT MAX([MWDRun#]) FROM [tblBHAMWDRuns] WHERE [Job no ID] = ?"), {jobId});
  RunPosition pos;
  if (highest.isNull() || !highest.isValid()) {
    pos = {1, currentBHA, true};
  } else if (run != 0) {
    const QVariant stored =
        db::Scalar(db, QStringLiteral("SELECT [BHA#] FROM [tblBHAMWDRuns] WHERE ") + kRunKey, {jobId, run});
    pos = {run, bha, !stored.isValid()};
  } else {
    pos = {highest.toInt() + 1, currentBHA, true};
  }
  if (pos.added)
    db::Exec(db, QStringLiteral("INSERT INTO [tblBHAMWDRuns] ([Job no ID], [BHA#], [MWDRun#]) VALUES (?, ?, ?)"),
             {jobId, pos.bha, pos.run});
  return pos;
}

PulserValues CalculatePoppet(float orificeId, float poppetOd, float flowRate, float mudWeight, float depth,
                             const units::UnitSet& units) {
  // The formula is in oilfield units: gpm, ppg, feet, psi.
  const float q = static_cast<float>(flowRate / units.UnitFactor(units::Quantity::FLOWRATE));
  const float w = static_cast<float>(mudWeight / units.UnitFactor(units::Quantity::DENSITY));
  const float d = static_cast<float>(depth / units.UnitFactor(units::Quantity::LENGTH));
  constexpr float pi = 3.14159265358979f;
  const float ao = pi * (orificeId / 2) * (orificeId / 2);
  const float ap = pi * (poppetOd / 2) * (poppetOd / 2);
  const float af = ao - ap;
  const float g = q * q * w / 10858.0f;
  const float p1 = std::fabs(af) > 0.02f ? g / (af * af) : 0.0f;
  const float p2 = std::fabs(af + ao) > 0.02f ? g / ((af + ao) * (af + ao)) : 0.0f;
  const float drop = p1 - p2;
  const float pulse = d > 0 ? (drop / (d / 2 / 1000)) / 2 * 0.85f : 0.0f;
  const float pressure = static_cast<float>(units.UnitFactor(units::Quantity::PRESSURE));
  return {drop * pressure, pulse * pressure};
}

PulserInputs& pulserInputs() { return SessionOwned<PulserInputs>(); }

float JetsTFA(const std::vector<float>& jets, double jetsFactor) {
  double sum = 0;
  const double factor = jetsFactor > 0 ? jetsFactor : 1.0;
  for (float j : jets) {
    const double inches = j / 32.0 / factor;
    sum += 0.785 * inches * inches;
  }
  return static_cast<float>(sum);
}

bool WriteBatteryAmpHours(const QSqlDatabase& db, const QString& jobId, const QString& serial,
                          const QString& ampHours) {
  const QVariant rowId =
      db::Scalar(db,
                 QStringLiteral("SELECT rowid FROM [TBLJOBINVENTORY] WHERE [JOBID] = ? AND "
                                "[Serial Number] = ? AND [Tool Type] = 'Battery' ORDER BY rowid LIMIT 1"),
                 {jobId, serial});
  if (!rowId.isValid()) return false;
  db::Exec(db, QStringLiteral("UPDATE [TBLJOBINVENTORY] SET [IDFrac] = ? WHERE rowid = ?"),
           {ampHours.isEmpty() ? QVariant() : QVariant(ampHours), rowId});
  return true;
}

const QStringList& RunCopyFields() {
  static const QStringList fields = {QStringLiteral("Lost Time (Hours)"),
                                     QStringLiteral("FLOWRATE"),
                                     QStringLiteral("Mud Wt"),
                                     QStringLiteral("Mud Type"),
                                     QStringLiteral("Plastic Viscosity"),
                                     QStringLiteral("Sand"),
                                     QStringLiteral("Solid"),
                                     QStringLiteral("Mud Additive Comment"),
                                     QStringLiteral("Bottom Hole Temperature"),
                                     QStringLiteral("BITPressureDrop"),
                                     QStringLiteral("MWDPressureDrop"),
                                     QStringLiteral("MainOrifce"),
                                     QStringLiteral("PoppetTip"),
                                     QStringLiteral("PulseSize"),
                                     QStringLiteral("Type Bit"),
                                     QStringLiteral("TypeEmitter"),
                                     QStringLiteral("TypeSensor"),
                                     QStringLiteral("Manufacturer"),
                                     QStringLiteral("Motor Description"),
                                     QStringLiteral("Motor Model"),
                                     QStringLiteral("Remote Terminal"),
                                     QStringLiteral("ElectronicsSerNo"),
                                     QStringLiteral("Gamma Serial No"),
                                     QStringLiteral("Pulser Serial No"),
                                     QStringLiteral("Power Supply Serial No"),
                                     QStringLiteral("UBHO Serial No"),
                                     QStringLiteral("Sensor_Serial_No"),
                                     QStringLiteral("ResistivitySerno"),
                                     QStringLiteral("PosositySerNumber"),
                                     QStringLiteral("PressureSerNumber"),
                                     QStringLiteral("Battery Serial No1"),
                                     QStringLiteral("Battery Serial No2"),
                                     QStringLiteral("Battery1 AmpHrs"),
                                     QStringLiteral("Battery2 AmpHrs"),
                                     QStringLiteral("Battery1 Load Volts"),
                                     QStringLiteral("Battery2 Load Volts"),
                                     QStringLiteral("Battery1 Unload Volts"),
                                     QStringLiteral("Battery2 Unload Volts"),
                                     QStringLiteral("Failure Mode"),
                                     QStringLiteral("ItemFailed"),
                                     QStringLiteral("Location Failed"),
                                     QStringLiteral("HowitFailed"),
                                     QStringLiteral("SolutionsTried"),
                                     QStringLiteral("OperatorComments"),
                                     QStringLiteral("ShipEvalutation"),
                                     QStringLiteral("RepairAction"),
                                     QStringLiteral("Comment"),
                                     QStringLiteral("Program Mode"),
                                     QStringLiteral("Failure"),
                                     QStringLiteral("NUMJETS"),
                                     QStringLiteral("JET1"),
                                     QStringLiteral("JET2"),
                                     QStringLiteral("JET3"),
                                     QStringLiteral("JET4"),
                                     QStringLiteral("JET5"),
                                     QStringLiteral("JET6"),
                                     QStringLiteral("JET7"),
                                     QStringLiteral("JET8"),
                                     QStringLiteral("JET9"),
                                     QStringLiteral("JET10"),
                                     QStringLiteral("TFA")};
  return fields;
}

QVariantMap CopyRun(const QSqlDatabase& db, const QString& jobId, int run) {
  QStringList cols;
  for (const QString& f : RunCopyFields()) cols << db::QuoteIdentifier(f);
  QSqlQuery q = db::Exec(db,
                         QStringLiteral("SELECT ") + cols.join(QStringLiteral(", ")) +
                             QStringLiteral(" FROM [tblBHAMWDRuns] WHERE ") + kRunKey,
                         {jobId, run});
  QVariantMap copied;
  if (!q.next()) return copied;
  for (int i = 0; i < RunCopyFields().size(); ++i) copied.insert(RunCopyFields()[i], q.value(i));
  return copied;
}

bool PasteRun(const QSqlDatabase& db, const QString& jobId, int run, const QVariantMap& copied) {
  QStringList sets;
  QVariantList values;
  for (const QString& f : RunCopyFields()) {
    if (!copied.contains(f)) continue;
    sets << db::QuoteIdentifier(f) + QStringLiteral(" = ?");
    values << copied.value(f);
  }
  if (sets.isEmpty()) return false;
  values << jobId << run;
  QSqlQuery q = db::Exec(db,
                         QStringLiteral("UPDATE [tblBHAMWDRuns] SET ") + sets.join(QStringLiteral(", ")) +
                             QStringLiteral(" WHERE ") + kRunKey,
                         values);
  return q.numRowsAffected() > 0;
}

const std::vector<UsageTool>& UsageTools() {
  static const std::vector<UsageTool> tools = {{"Pulser/Transmitter", "Pulser Serial No"},
                                               {"Battery", "Battery Serial No1"},
                                               {"Battery", "Battery Serial No2"},
                                               {"Gamma Module", "Gamma Serial No"},
                                               {"UBHO", "UBHO Serial No"},
                                               {"Directional Sensor", "Sensor_Serial_No"},
                                               {"Resistivity Module", "ResistivitySerno"},
                                               {"Porosity Module", "PosositySerNumber"},
                                               {"Pressure Module", "PressureSerNumber"},
                                               {"Electronics Module", "ElectronicsSerNo"}};
  return tools;
}

bool IsEmptySerial(const QVariant& serial) {
  if (!serial.isValid() || serial.isNull()) return true;
  const QString text = serial.toString().trimmed();
  return text.isEmpty() || text == QLatin1String("0");
}

void BuildMWDUsage(const QSqlDatabase& db, const QString& jobId) {
  const QString table = db::TempTable(QStringLiteral("MWDUsage"));
  db::Transaction tx(db, db::Transaction::Scope::Temp);
  db::Exec(db, QStringLiteral("DROP TABLE IF EXISTS %1").arg(table));
  db::Exec(db, QStringLiteral("CREATE TABLE %1 ([JobNumber] VARCHAR(25) COLLATE NOCASE, [MWDRun#] SMALLINT, "
                              "[ToolGroup] VARCHAR(25) COLLATE NOCASE, [SerialNo] VARCHAR(25) COLLATE NOCASE, "
                              "[Footage] REAL, [HoursBelowRotary] REAL, [TotalCirculating] REAL)")
                   .arg(table));
  QStringList cols = {QStringLiteral("[MWDRun#]"), QStringLiteral("[Delta Depth]"), QStringLiteral("[Delta Time Hrs]"),
                      QStringLiteral("[CircHrs]")};
  for (const UsageTool& t : UsageTools()) cols << db::QuoteIdentifier(QString::fromLatin1(t.serialField));
  QSqlQuery runs = db::Exec(db,
                            QStringLiteral("SELECT ") + cols.join(QStringLiteral(", ")) +
                                QStringLiteral(" FROM [tblBHAMWDRuns] WHERE [Job no ID] = ? ORDER BY [MWDRun#]"),
                            {jobId});
  QSqlQuery insert(db);
  if (!insert.prepare(QStringLiteral("INSERT INTO %1 ([JobNumber], [MWDRun#], [ToolGroup], [SerialNo], "
                                     "[Footage], [HoursBelowRotary], [TotalCirculating]) VALUES (?, ?, ?, ?, ?, ?, ?)")
                          .arg(table)))
    db::ThrowStatementError(insert, insert.lastQuery());
  while (runs.next()) {
    for (int i = 0; i < static_cast<int>(UsageTools().size()); ++i) {
      const QVariant serial = runs.value(4 + i);
      if (IsEmptySerial(serial)) continue;
      const QVariantList values = {jobId,
                                   runs.value(0),
                                   QString::fromLatin1(UsageTools()[i].group),
                                   serial.toString().left(25),
                                   runs.value(1),
                                   runs.value(2),
                                   runs.value(3)};
      for (int v = 0; v < values.size(); ++v) insert.bindValue(v, values[v]);
      if (!insert.exec()) db::ThrowStatementError(insert, insert.lastQuery());
    }
  }
  tx.commit();
}

RecordSource RunActivitySource(const QString& jobId, int run) {
  return {QStringLiteral("SELECT * FROM [tbljobdateitems] WHERE [JOB ID] = ? AND [MWD#] = ? "
                         "ORDER BY [DATE], [START TIME]"),
          {jobId, run}};
}

RecordSource UsageSource() {
  return {QStringLiteral("SELECT * FROM [MWDUsage] ORDER BY [ToolGroup], [SerialNo], [MWDRun#]"), {}};
}

RecordSource InventorySource(const QString& jobId) {
  return {
      QStringLiteral("SELECT * FROM [tblJobInventory] WHERE [JOBID] = ? AND ([TOOL GROUP] = 'MWD' OR "
                     "[TOOL GROUP] = 'iMWD') AND [ON SITE] <> 0 ORDER BY [TOOL GROUP], [TOOL TYPE], [SERIAL NUMBER]"),
      {jobId}};
}

RecordSource BatterySource(const QString& jobId) {
  return {QStringLiteral("SELECT * FROM [tblJobInventory] WHERE [JOBID] = ? AND [TOOL TYPE] = 'Battery' AND "
                         "[ON SITE] <> 0 ORDER BY CAST([IDFRAC] AS REAL), [IDFRAC], [SERIAL NUMBER]"),
          {jobId}};
}

QStringList OnSiteSerials(const QSqlDatabase& db, const QString& jobId, const QString& toolType) {
  QSqlQuery q = db::Exec(db,
                         QStringLiteral("SELECT [Serial Number] FROM [tbljobinventory] WHERE [JOBID] = ? AND "
                                        "[Tool TYPE] = ? AND [On Site] <> 0 ORDER BY [Serial Number]"),
                         {jobId, toolType});
  QStringList serials;
  while (q.next()) serials << q.value(0).toString();
  return serials;
}

QString PluralOf(const QString& name) {
  if (name.endsWith(QLatin1Char('y'))) return name.left(name.size() - 1) + QStringLiteral("ies");
  return name + QLatin1Char('s');
}

}  // namespace kelvane::mwd

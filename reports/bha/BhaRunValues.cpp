/*
 * Looks up the stored values of one BHA run and turns them into box texts for its reports. Records
 * found once are passed along: the row from BhaSummaryRow goes to FillInOutSurvey, the one from
 * LastActivityRow to FillMudAndSensors and TakeReportDate. TakeReportDate writes the session's
 * CurrentReportDate and FillDayCrew reads it, so the first has to run before the second.
 * FillInOutSurvey and ToolCirculatingHours absorb database errors, while MotorLossFraction, among
 * others, lets them reach the caller.
 */
#include "reports/bha/BhaRunValues.h"

#include <QRegularExpression>
#include <QSqlQuery>

#include "core/activity/ReportDay.h"
#include "core/db/Database.h"
#include "core/db/Statement.h"
#include "core/format/FieldValue.h"
#include "core/format/Format.h"
#include "core/format/Number.h"
#include "core/hydraulics/Formulas.h"
#include "core/session/Session.h"
#include "core/units/UnitSet.h"
#include "reports/daily/ReportDayRows.h"
#include "reports/summary/SummaryTables.h"
#include "ui/report/engine/Report.h"

namespace kelvane::bha {

using units::Quantity;

namespace {

// The header reads run at every report: through statements kept on the connection. The summary
// tables are this connection's TEMP tables (none before the first build).
bool TableExists(const QSqlDatabase& db, const QString& table) {
  // The lookup goes to the TEMP schema alone, so a table of the same name in the job file does not
  // count. NOCASE is needed because SQLite ignores case in table names but not in text comparison.
  return db::FirstRecord(
             db, QStringLiteral("SELECT 1 FROM temp.sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"),
             {table})
      .has_value();
}

}  // namespace

double MotorLossFraction(const QSqlDatabase& db, const QString& jobId, int bha) {
  QSqlQuery q = db::Exec(
      db, QStringLiteral("SELECT [OTHERDROP] FROM [TBLBHAHYDINPUTS] WHERE [BHA #] = ? AND [JOB ID] = ?"), {bha, jobId});
  // A percentage becomes a fraction: a stored 15 returns 0.15. StartRun catches a failed read and
  // falls back to 0 as well.
  return q.next() ? Val(GetFieldValue(q, 0)) * 0.01 : 0.0;
}

std::optional<QSqlRecord> BhaSummaryRow(const QSqlDatabase& db, int bha) {
  if (!TableExists(db, QStringLiteral("QBHASUMMARY"))) return std::nullopt;
  return db::FirstRecord(db, QStringLiteral("SELECT * FROM [QBHASUMMARY] WHERE [BHA#] = ?"), {bha});
}

std::optional<QSqlRecord> LastActivityRow(const QSqlDatabase& db, int bha) { return summary::LastDayRow(db, bha); }

QVariant RecordValue(const std::optional<QSqlRecord>& record, const QString& field) {
  // Without a record the result is an invalid QVariant, which lets TakeReportDate and
  // FillInOutSurvey go on without testing for the record first.
  return record ? GetFieldValue(*record, field) : QVariant();
}

void FillFromRecord(reports::Report& report, const std::optional<QSqlRecord>& record,
                    std::initializer_list<RecordBox> boxes) {
  if (!record) return;
  for (const RecordBox& b : boxes)
    if (auto* box = report.find<reports::TextControl>(QLatin1String(b.box)))
      box->text = FormatFilledField(*record, QLatin1String(b.field), QLatin1String(b.picture));
}

void FillMudAndSensors(reports::Report& report, const std::optional<QSqlRecord>& lastRow) {
  FillFromRecord(report, lastRow,
                 {{"lblTypeMud", "Mud Type"},
                  {"lblYP", "Yield Point"},
                  {"LblSOLID", "SOLID"},
                  {"lblPV", "Plastic VisCosity"},
                  {"lblclorides", "Clorides"},
                  {"lblSAND", "Sand"},
                  {"LBLWL", "Fluid Loss"},
                  {"lblOP", "OilPercent"},
                  {"lblPH", "PH"},
                  {"LBLGAS", "GAS"},
                  {"LblVis", "Viscosity"},
                  {"lblSensor", "Bit to Sensor"},
                  {"lblGamma", "Bit to Gamma"},
                  {"lblSonic", "Bit to Porosity"},
                  {"lblRestiv", "Bit to Resistivity"},
                  {"lblDNSC", "Othernum3"},
                  {"Label148", "Bit_to_Gyro"}});
}

void TakeReportDate(const std::optional<QSqlRecord>& lastRow) {
  const QDate day = DateTimeFromText(RecordValue(lastRow, QStringLiteral("Date")).toString()).date();
  if (day.isValid()) session().context.CurrentReportDate = day;
}

void FillDayCrew(reports::Report& report, const QSqlDatabase& db) {
  const SessionContext& c = session().context;
  QSqlQuery day = db::Exec(db,
                           QStringLiteral("SELECT [DD1], [Company Rep] FROM [tbljobdate] WHERE [Job ID] = ? AND "
                                          "[Date] = ? ORDER BY rowid"),
                           {c.CurrentJobID, activity::DateValue(c.CurrentReportDate)});
  while (day.next()) {
    report.get<reports::Label>(QStringLiteral("lblleaddd")).text = GetFieldValue(day, 0).toString();
    report.get<reports::Label>(QStringLiteral("lblcompanyman")).text = GetFieldValue(day, 1).toString();
  }
}

QString RangeText(const QVariant& low, const QVariant& high, const QString& separator, const QString& lowPicture,
                  const QString& highPicture) {
  return Format(low, lowPicture) + separator + Format(high, highPicture);
}

void FillInOutSurvey(reports::Report& report, const QSqlDatabase& db, const QString& jobId, int bha,
                     const std::optional<QSqlRecord>& summary) {
  struct Box {
    const char* name;
    const char* summaryField;
    bool first;  // the BHA's first day, else its last
    const char* dayField;
    const char* picture;
  };
  static const Box boxes[] = {{"INCIN", "INC IN", true, "Inc Inc", "0.0"},
                              {"INCOUT", "INC OUT", false, "Inc Out", "0.0"},
                              {"AZMIN", "AZM IN", true, "Azimuth In", "0.00"},
                              {"AZMOUT", "AZM OUT", false, "Azimuth Out", "0.00"}};
  std::optional<QSqlRecord> days[2];  // the first and the last day record of the BHA
  bool read = false;
  for (const Box& b : boxes) {
    QVariant v = RecordValue(summary, QLatin1String(b.summaryField));
    // Zero counts as not given. With INC OUT at 0 in the summary and 32.4 in the last day's
    // record, the box prints 32.4; if the day's value is 0 too, the summary value stays.
    if (Val(v) == 0) {
      if (!read) {
        // Set before the queries, so a failed read is not tried again for the remaining boxes.
        read = true;
        try {
          // "+[DATE]": the BHA's rows are found by their BHA number. Read down the job's rows in
          // date order instead, the last day of the first BHA of a long job was found only
          // after every later day had been passed over.
          for (int last = 0; last < 2; ++last)
            days[last] = db::FirstRecord(
                db,
                QStringLiteral("SELECT * FROM [tbljobdate] WHERE [Job ID] = ? AND [Date] = (SELECT %1(+[DATE]) FROM "
                               "[tbljobdateitems] WHERE [JOB ID] = ? AND [BHA#] = ?)")
                    .arg(last ? QStringLiteral("MAX") : QStringLiteral("MIN")),
                {jobId, jobId, bha});
        } catch (const db::DbError&) {
        }
      }
      const QVariant day = RecordValue(days[b.first ? 0 : 1], QLatin1String(b.dayField));
      if (Val(day) != 0) v = day;
    }
    if (auto* box = report.find<reports::TextControl>(QLatin1String(b.name)))
      box->text = Format(v, QString::fromLatin1(b.picture));
  }
}

QString TimeInOutText(const QVariant& stored) {
  // The date has a fixed width, so the time can follow it with no blank between. The dot also
  // matches line breaks, which keeps the rest of the text whole.
  static const QRegularExpression form(QStringLiteral("^(\\d{4})/(\\d{2})/(\\d{2})(.*)$"),
                                       QRegularExpression::DotMatchesEverythingOption);
  const QString text = stored.toString();
  const QRegularExpressionMatch m = form.match(text);
  if (!m.hasMatch()) return text;
  const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
  // The pattern checks digits only: 2026/13/05 matches but is no date, and such a text is returned
  // as stored.
  if (!date.isValid()) return text;
  // For example, "2026/12/0514:30" becomes "05-Dec-26", a line break and " @ 14:30".
  return Format(date, QStringLiteral("DD-MMM-YY")) + QStringLiteral("\r @ ") + m.captured(4);
}

double BitDropInJobUnits(double mudWeight, double flow, double tfa) {
  const units::UnitSet& u = units::UnitSets()[1];
  // A unit factor is the number of job units in one oilfield unit, so dividing converts back: a
  // flow of 1893 with a factor of 3.785 becomes about 500. A factor of 0 cannot be divided by, and
  // the value is then used as it is.
  auto oilfield = [&](double value, Quantity q) {
    const double f = u.UnitFactor(q);
    return f == 0 ? value : value / f;
  };
  return hydraulics::BitPressureDrop(oilfield(flow, Quantity::FLOWRATE), oilfield(mudWeight, Quantity::DENSITY), tfa) *
         u.UnitFactor(Quantity::PRESSURE);
}

QString BitDropText(double mudWeight, double flow, double tfa, bool blankBeforeUnit) {
  // Without a flow there is no drop to print ("0PSI @  GPM" says nothing).
  if (tfa == 0 || flow == 0) return QStringLiteral("N/A");
  const units::UnitSet& u = units::UnitSets()[1];
  // The flow is printed in the job's own unit, not the converted one: a drop of 850 at a flow of
  // 500 gives "850 PSI @ 500 GPM" with blankBeforeUnit and "850PSI @ 500 GPM" without it.
  return Format(BitDropInJobUnits(mudWeight, flow, tfa), QStringLiteral("0")) +
         (blankBeforeUnit ? QStringLiteral(" ") : QString()) + u.UnitName(Quantity::PRESSURE) + QStringLiteral(" @ ") +
         Format(flow, QStringLiteral("#")) + u' ' + u.UnitName(Quantity::FLOWRATE);
}

void FillRunStatistics(reports::Report& report, const BHASummary& summary) {
  // The texts come from the day statistics formatter; only the non-drilling circulation hours are
  // added here, after a slash. Label158 takes the slide share of the hours and Label160 the rotary
  // share, the reverse of the order used for PercentRotary and PercentSlide.
  const daily::DayStatisticsTexts t = daily::FormatDayStatistics(summary);
  auto set = [&report](const char* name, const QString& text) {
    if (auto* box = report.find<reports::TextControl>(QLatin1String(name))) box->text = text;
  };
  set("StartDepth", t.startDepth);
  set("EndDepth", t.endDepth);
  set("Circhours",
      t.circulatingHours + QStringLiteral(" / ") + Format(summary.NonDrillingCirculationHours, QStringLiteral("0.00")));
  set("drillhours", t.rotaryHours);
  set("BelowRotary", t.belowRotaryHours);
  set("Slidehours", t.slideHours);
  set("TotalDrilled", t.totalDrilled);
  set("TotalRotary", t.rotaryDrilled);
  set("TotalSlide", t.slideDrilled);
  set("TOTALROP", t.totalRop);
  set("ROTARYROP", t.rotaryRop);
  set("SLIDEROP", t.slideRop);
  set("PercentRotary", t.percentRotary);
  set("PercentSlide", t.percentSlide);
  set("Label158", t.percentSlideHours);
  set("Label160", t.percentRotaryHours);
}

std::optional<QString> FirstSerialOf(const QSqlDatabase& db, const QString& jobId, int bha, const QString& costGroup) {
  QSqlQuery q =
      db::Exec(db,
               QStringLiteral("SELECT [Serial Number] FROM [tblBHAitems] WHERE [Job no ID] = ? AND [BHA #] = ? "
                              "AND [Cost Group] = ? ORDER BY [Item No], rowid"),
               {jobId, bha, costGroup});
  // None means that the BHA has no item of this group; an item without a serial number still
  // returns a value. The item number decides which item is first, and rowid settles equal numbers.
  if (!q.next()) return std::nullopt;
  return GetFieldValue(q, 0).toString();
}

namespace {

// The BHA numbers of the job's items of a cost group and serial number (bound in that order,
// then the job).
const QString kToolBhas = QStringLiteral(
    "SELECT DISTINCT [BHA #] FROM [tblBHAitems] WHERE [Serial Number] = ? AND [Cost Group] = ? AND [Job no ID] = ?");

}  // namespace

std::optional<double> ToolCirculatingHours(const QSqlDatabase& db, const QString& jobId, const QString& costGroup,
                                           const QString& serial) {
  try {
    const QString table = db::TempTable(QStringLiteral("BCNT"));
    // Dropping, creating and filling BCNT are committed as one step, so the sum below never works
    // from a partly filled list.
    db::Transaction transaction(db, db::Transaction::Scope::Temp);
    db::Exec(db, QStringLiteral("DROP TABLE IF EXISTS %1").arg(table));
    db::Exec(db, QStringLiteral("CREATE TABLE %1 ([bha #] INTEGER)").arg(table));
    db::Exec(db, QStringLiteral("INSERT INTO %1 ").arg(table) + kToolBhas, {serial, costGroup, jobId});
    transaction.commit();
    // SQLite looks in the TEMP schema first for an unqualified name, so this reads the table just
    // built. An empty list ends here with none, since a sum over no BHA would look like a tool
    // without hours.
    QSqlQuery any = db::Exec(db, QStringLiteral("SELECT 1 FROM [BCNT]"));
    if (!any.next()) return std::nullopt;
    // The activities during which the tool circulates in the hole: the rows of those BHAs
    // alone, found by BHA (a join let the engine walk every row of the job, for every BHA's
    // report of a pack).
    QSqlQuery q =
        db::Exec(db,
                 QStringLiteral(
                     "SELECT SUM(i.[Delta Time]) FROM [tbljobdateitems] i WHERE i.[BHA#] IN (SELECT [bha #] FROM "
                     "[BCNT]) AND i.[Code] IN ('Drilling', 'Sliding', 'Reaming', 'Circulating', 'RIG-SERVICE INHOLE', "
                     "'Drill BOP', 'Change Mud', 'Survey', 'Backreaming', 'Jetting', 'MWD Survey', "
                     "'Drilling Cement') AND i.[JOB ID] = ?"),
                 {jobId});
    // SUM returns one row even when no activity matches, so a tool that was run without counted
    // activities gives a number, not none.
    if (!q.next()) return std::nullopt;
    return Val(GetFieldValue(q, 0));
  } catch (const db::DbError&) {
    return std::nullopt;
  }
}

QList<int> ToolBhas(const QSqlDatabase& db, const QString& jobId, const QString& costGroup, const QString& serial) {
  QList<int> bhas;
  // DISTINCT removes repeats when a BHA lists the tool twice, but the order of the numbers is not
  // defined.
  QSqlQuery q = db::Exec(db, kToolBhas, {serial, costGroup, jobId});
  while (q.next()) bhas << q.value(0).toInt();
  return bhas;
}

DrillingRanges ReadDrillingRanges(const QSqlDatabase& db, const QString& jobId, int bha, double revsPerVolume,
                                  const QString& numberPicture, const QString& motorPicture) {
  DrillingRanges r{QStringLiteral("N/A"), QStringLiteral("N/A"), QStringLiteral("N/A")};
  QSqlQuery rotary =
      db::Exec(db,
               QStringLiteral("SELECT MAX([Surface Torque]), MIN([Surface Torque]), MAX([RPM]), MIN([RPM]) "
                              "FROM [tbljobdateitems] WHERE [JOB ID] = ? AND [BHA#] = ? AND [Code] = 'Drilling'"),
               {jobId, bha});
  if (rotary.next()) {
    // The query returns each maximum before its minimum, so the indexes are swapped to print the
    // low value first: RPM from 80 to 120 gives "80 - 120" in picture "0".
    r.rpm = RangeText(rotary.value(3), rotary.value(2), QStringLiteral(" - "), numberPicture, numberPicture);
    r.torque = RangeText(rotary.value(1), rotary.value(0), QStringLiteral(" - "), numberPicture, numberPicture);
  }
  QSqlQuery sliding = db::Exec(db,
                               QStringLiteral("SELECT MAX([Flowrate]), MIN([Flowrate]) FROM [tbljobdateitems] WHERE "
                                              "[JOB ID] = ? AND [BHA#] = ? AND [Code] = 'Sliding'"),
                               {jobId, bha});
  if (sliding.next()) {
    const QVariant high = sliding.value(0);
    const QVariant low = sliding.value(1);
    // The order of the tests matters. Missing revolutions are reported even when there is no
    // sliding row, and the null test comes before the comparison, where two nulls would pass as
    // equal. With 0.5 revolutions per volume and picture "0", flows of 400 and 600 print "200 -
    // 300", and a steady 500 prints "250".
    if (revsPerVolume == 0) r.motorRpm = QStringLiteral("No Rev/Gal Input");
    else if (low.isNull() && high.isNull()) r.motorRpm = QStringLiteral(" - ");
    else if (Val(high) == Val(low)) r.motorRpm = Format(revsPerVolume * Val(low), motorPicture);
    else
      r.motorRpm = Format(revsPerVolume * Val(low), motorPicture) + QStringLiteral(" - ") +
                   Format(revsPerVolume * Val(high), motorPicture);
  }
  return r;
}

}  // namespace kelvane::bha

/*
 * Stores a curve set in the job database and stamps survey values onto the rows of the activity
 * log. SaveSurveysToJob replaces the job's stored records table by table. UpdateSlideSurveys
 * computes the chosen curve, copies it into curve 0, refreshes the bit-to-sensor distances and
 * then calls WriteActivitySurveys, which reads the rows into memory, works out their surveys there
 * and only then writes. Both saving paths run in one transaction, so a statement that throws ends
 * the work before the commit. The short overloads pass the session's database, job and curve set
 * to the full ones.
 */
#include "core/survey/SurveyJob.h"

#include <QSqlError>
#include <QSqlQuery>
#include <cmath>

#include "core/db/Database.h"
#include "core/format/FieldValue.h"
#include "core/format/Number.h"
#include "core/schema/Schema.h"
#include "core/session/Session.h"
#include "core/session/SessionReset.h"
#include "core/survey/SurveyData.h"
#include "platform/Messages.h"

namespace kelvane::survey {
namespace {

// One INSERT prepared once and run for many rows.
class RowInserter {
 public:
  // Builds the statement from the column names in the order given: two columns A and B give (A,B)
  // VALUES (?,?), with the names quoted. Preparing it throws when the database rejects the
  // statement.
  RowInserter(const QSqlDatabase& db, const QString& table, const QStringList& columns) : q_(db) {
    QStringList quoted, marks;
    for (const QString& c : columns) {
      quoted << db::QuoteIdentifier(c);
      marks << QStringLiteral("?");
    }
    sql_ = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
               .arg(db::QuoteIdentifier(table), quoted.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    if (!q_.prepare(sql_)) db::ThrowStatementError(q_, sql_);
  }

  // Binds by position, so the list needs one value for each column, in the order the constructor
  // was given. The length is not compared here.
  void insert(const QVariantList& values) {
    for (int i = 0; i < values.size(); ++i) q_.bindValue(i, values[i]);
    if (!q_.exec()) db::ThrowStatementError(q_, sql_);
  }

 private:
  QSqlQuery q_;
  QString sql_;
};

// Compares whole codes without regard to case: "sliding" matches "Sliding", but a code with a
// trailing blank does not.
bool IsOneOf(const QString& code, std::initializer_list<const char*> codes) {
  for (const char* c : codes)
    if (code.compare(QLatin1String(c), Qt::CaseInsensitive) == 0) return true;
  return false;
}

// One activity row as the update sees it.
struct ActivityRow {
  // The way back to the row: the updates run after all rows have been read and find each one by
  // this id.
  qint64 rowid = 0;
  QString code;
  double endDepth = 0;
  int bha = 0;
  // Set by either pass below; a row where it stays false is not written at all.
  bool changed = false;
  bool survey = false;  // a survey row: its comment and end depth are written too
  double survMD = 0, inc = 0, azm = 0, dls = 0;
  double storedSurvMD = 0;  // the row's CP_SurvMD as read
  QString comment;
};

// How far short of its end depth a row's own survey may lie and still be the row's.
constexpr double kNearSurvey = 30;

// A number as the field of that column holds it, and that field's value as general text.
bool IsSingleColumn(const QString& column) {
  // A column the schema lacks counts as not single, so its values keep double precision.
  const schema::Column* c = schema::GetTable(QStringLiteral("tbljobdateitems")).find(column);
  return c && c->type == schema::FieldType::Single;
}
// Going through float gives the value a single-precision field would return: 0.1 becomes about
// 0.100000001. Values and comment text are then built from the same number.
double Stored(double v, bool single) { return single ? static_cast<double>(static_cast<float>(v)) : v; }
QString StoredText(double v, bool single) { return single ? NumberText(static_cast<float>(v)) : NumberText(v); }

}  // namespace

// The type is matched without regard to case, but the text keeps its own spelling: "Circle" stays
// "Circle" in the result. For a circle TargetSideA is the diameter; only rectangles and ellipses
// use TargetSideB.
QString TargetDescription(const SurveyTarget& t) {
  const QString type = t.TargetType;
  const QString upper = type.toUpper();
  if (upper == QLatin1String("CIRCLE")) return type + QStringLiteral(",Diameter:") + Str(t.TargetSideA);
  if (upper == QLatin1String("SQUARE")) return type + QStringLiteral(",Side:") + Str(t.TargetSideA);
  if (upper == QLatin1String("RECTANGLE") || upper == QLatin1String("ELLIPSE"))
    return type + QStringLiteral(",Sided:") + Str(t.TargetSideA) + QStringLiteral(" X ") + Str(t.TargetSideB);
  if (upper == QLatin1String("POINT") || upper == QLatin1String("POLYGON")) return type;
  return {};
}

void SaveSurveysToJob(const SurveyCurveSet& set, const QString& databasePath, const QString& jobId) {
  if (jobId.isEmpty()) return;
  QSqlDatabase db = db::Open(databasePath);
  db::Transaction tx(db);
  // The old rows go first, inside the same transaction as the inserts, so saving twice does not
  // double them and a curve dropped from the set disappears from the job. The schema supplies the
  // name of each table's job column.
  for (const char* table : {"tbljobsurvinfo", "tbljobtargets", "tbljobsurveys"}) {
    const schema::Table& t = schema::GetTable(QLatin1String(table));
    db::Exec(
        db,
        QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(db::QuoteIdentifier(t.name), db::QuoteIdentifier(t.jobKey)),
        {jobId});
  }

  RowInserter header(
      db, QStringLiteral("tbljobsurvinfo"),
      {QStringLiteral("Jobid"), QStringLiteral("curveno"), QStringLiteral("Wellpath_name"), QStringLiteral("JobNo"),
       QStringLiteral("FEET/METERS"), QStringLiteral("tie_in_TVD"), QStringLiteral("tie_in_ew"),
       QStringLiteral("tie_in_ns"), QStringLiteral("Northing"), QStringLiteral("Easting"), QStringLiteral("Surveytype"),
       QStringLiteral("AutocadColor"), QStringLiteral("VSP"), QStringLiteral("Elevation")});
  RowInserter station(db, QStringLiteral("tbljobsurveys"),
                      {QStringLiteral("Jobid"), QStringLiteral("curveno"), QStringLiteral("MD"), QStringLiteral("INC"),
                       QStringLiteral("AZimuth"), QStringLiteral("Type"), QStringLiteral("COmment")});
  // The set may hold fewer curves than kCurveCount, so the smaller number bounds the loop.
  const int curves = std::min(kCurveCount, set.curveCount());
  for (int c = 0; c < curves; ++c) {
    const SurveyCurve& curve = set.Curves[c];
    if (!curve.present()) continue;
    // The values follow the column list of `header`. The job id fills both Jobid and JobNo, and
    // FEET/METERS takes -1 when DLSPer100 is set and 0 otherwise.
    header.insert({jobId, c, curve.CurveName, jobId, set.DLSPer100 ? -1 : 0, curve.CurveTieOn[kTieOnTVD],
                   curve.CurveTieOn[kTieOnEast], curve.CurveTieOn[kTieOnNorth], curve.CurveNorthing, curve.CurveEasting,
                   curve.CurveSurveyType, curve.CurveColor, curve.CurveVSDirection,
                   static_cast<double>(curve.CurveElevation)});
    // CurveLastStation is an index, not a count, so the loop includes it. The cap keeps it inside
    // the arrays: an index of 12 with a capacity of 10 stops at 9.
    const int last = std::min<int>(curve.CurveLastStation, curve.capacity() - 1);
    for (int s = 0; s <= last; ++s)
      station.insert(
          {jobId, c, curve.StationMD[s], curve.StationInc[s], curve.StationAzm[s], 0, curve.StationComment[s]});
  }

  // The target's index takes the table's second field.
  const schema::Table& targets = schema::GetTable(QStringLiteral("tbljobtargets"));
  // The first two column names are taken by position from the schema, so the job id and the target
  // index depend on the order of that table's first two fields.
  RowInserter target(
      db, targets.name,
      {targets.at(0).name, targets.at(1).name, QStringLiteral("TVD"), QStringLiteral("EW"), QStringLiteral("NS"),
       QStringLiteral("circle_diameter"), QStringLiteral("Side_a"), QStringLiteral("Side_b"), QStringLiteral("Shape"),
       QStringLiteral("TargetType"), QStringLiteral("inc"), QStringLiteral("azm"), QStringLiteral("Name")});
  const int count = std::min(kTargetCount, set.targetCount());
  for (int i = 0; i < count; ++i) {
    const SurveyTarget& t = set.SurveyTargets[i];
    // A skipped target leaves a gap in the numbering: if only targets 0 and 2 have a TVD, they are
    // stored under 0 and 2.
    if (t.TargetTVD == 0) continue;
    const QString name = t.TargetName.trimmed();
    // TargetSideA is stored twice, as the circle diameter and as side a, whatever the shape. A
    // name of blanks only counts as no name and is replaced by the description.
    target.insert({jobId, i, t.TargetTVD, t.TargetEW, t.TargetNS, t.TargetSideA, t.TargetSideA, t.TargetSideB,
                   t.TargetShape, t.TargetType, t.TargetInc, t.TargetAzm,
                   name.isEmpty() ? TargetDescription(t) : name});
  }
  tx.commit();
}

void SaveSurveysToJob(const QString& jobId) {
  SaveSurveysToJob(survey::Surveys(), session().context.JobDatabasePath, jobId);
}

// Entries are set row by row, so those read before an error stay in the map. If a BHA number
// occurs twice, the row read last wins.
void LoadBitToSensor(const QString& databasePath, const QString& jobId, QMap<int, double>& bhaBitToSensor) {
  try {
    QSqlDatabase db = db::Open(databasePath);
    QSqlQuery q =
        db::Exec(db, QStringLiteral("SELECT * FROM [tblBHAINFO] WHERE [Job no ID] = ? ORDER BY [BHA #]"), {jobId});
    while (q.next()) {
      const int bha = static_cast<int>(Val(GetFieldValue(q, QStringLiteral("BHA #"))));
      bhaBitToSensor[bha] = Val(GetFieldValue(q, QStringLiteral("Bit to Sensor")));
    }
  } catch (const db::DbError&) {
    // The distances are a help in placing survey rows; without them rows are placed by depth.
  }
}

void LoadBitToSensor() {
  const Session& s = session();
  LoadBitToSensor(s.context.JobDatabasePath, s.context.CurrentJobID, BitToSensorByBha());
}

// Hands out a reference to the session's one curve set, so a change made through it is seen by
// later callers.
SurveyCurveSet& Surveys() {
  struct Set {
    SurveyCurveSet set;
  };
  return SessionOwned<Set>().set;
}

QMap<int, double>& BitToSensorByBha() {
  // A type of its own, so that the table is this one state the session forgets.
  struct Table {
    QMap<int, double> byBha;
  };
  return SessionOwned<Table>().byBha;
}

// Works in three steps: read all rows, settle drilling and survey rows in two passes in memory,
// then write the changed ones. The curve must already be computed, since the station DLS values
// are used as they stand.
int WriteActivitySurveys(SurveyCurveSet& set, int curve, const QString& databasePath, const QString& jobId,
                         int bhaNumber, const QMap<int, double>& bhaBitToSensor, SurveyRowRule rule) {
  if (!set.hasCurve(curve)) return 0;
  const SurveyCurve& chosen = set.Curves[curve];
  const bool slideSheet = rule == SurveyRowRule::SlideSheet;

  QSqlDatabase db = db::Open(databasePath);
  QString sql = QStringLiteral(
      "SELECT rowid, [Code], [End Depth], [BHA#], [CP_SurvMD] FROM [tbljobdateitems] WHERE ([JOB ID] = ?)");
  QVariantList values{jobId};
  if (bhaNumber != 0) {
    sql += QStringLiteral(" AND ([BHA#] = ?)");
    values << bhaNumber;
  }
  // The order matters to both passes: interpolation carries values from row to row and may stop
  // early, and a survey row without an end depth borrows the one of the row before.
  sql += QStringLiteral(" ORDER BY [Date], [Start Time]");
  std::vector<ActivityRow> rows;
  {
    // The enclosing block ends this query before the update transaction begins.
    QSqlQuery q = db::Exec(db, sql, values);
    while (q.next()) {
      ActivityRow r;
      r.rowid = q.value(0).toLongLong();
      r.code = q.value(1).toString();
      r.endDepth = Val(q.value(2));
      r.bha = static_cast<int>(Val(q.value(3)));
      r.storedSurvMD = Val(q.value(4));
      rows.push_back(r);
    }
  }
  if (rows.empty()) return 0;

  const bool singleMD = IsSingleColumn(QStringLiteral("CP_SurvMD"));
  const bool singleInc = IsSingleColumn(QStringLiteral("INC"));
  const bool singleAzm = IsSingleColumn(QStringLiteral("Azimuth"));

  // Drilling rows: the survey interpolated at the row's end depth. Rows above the first
  // station keep the values of the row before; a row below the last station ends the pass.
  double inc = 0, azm = 0, dls = 0;
  for (ActivityRow& r : rows) {
    // Called before the code is tested, so a row of any kind refreshes the carried values, and any
    // row below the last station ends the pass for all rows after it, even shallower ones.
    if (set.GetSurveyAtMD(curve, r.endDepth, inc, azm, dls) == SurveyAtMD::Beyond) break;
    if (!IsOneOf(r.code, {"Drilling", "Sliding", "Jetting"})) continue;
    r.changed = true;
    r.survMD = Stored(r.endDepth, singleMD);
    r.inc = Stored(inc, singleInc);
    r.azm = Stored(azm, singleAzm);
    r.dls = dls;
  }

  // Survey rows: the station the survey was taken at, found from the sensor's depth.
  const int stations = std::min<int>(chosen.CurveLastStation, chosen.capacity() - 1);
  int placedBySensor = 0;
  for (size_t i = 0; i < rows.size(); ++i) {
    ActivityRow& r = rows[i];
    if (!IsOneOf(r.code, {"MWD Survey", "Survey & Conn.", "Wireline Survey"})) continue;
    // The row before may itself have been filled in by this loop, so a depth runs on through
    // several empty rows: 5000, 0, 0 becomes 5000, 5000, 5000. The first row has nothing to borrow
    // from.
    if (slideSheet && r.endDepth == 0 && i > 0) {
      r.endDepth = static_cast<float>(rows[i - 1].endDepth);
      r.changed = r.survey = true;
    }
    // A BHA missing from the map gives 0, the same as an empty distance, and the row is then
    // placed by depth.
    const double bitToSensor = bhaBitToSensor.value(r.bha, 0);
    int chosenStation = -1;
    if (bitToSensor != 0) {
      // The sensor sits above the bit. With an end depth of 5030 and a distance of 50 it is at
      // 4980, so of stations at 4950, 4985 and 5010 the one at 4985 wins, being 5 away. On a tie
      // the lower index stays, because the comparison is strict.
      const double sensorDepth = r.endDepth - bitToSensor;
      double best = 1000000;
      for (int s = 0; s <= stations; ++s) {
        const double d = std::fabs(chosen.StationMD[s] - sensorDepth);
        if (d < best) {
          best = d;
          chosenStation = s;
        }
      }
      if (chosenStation < 0) chosenStation = placedBySensor;
      placedBySensor = chosenStation;
    } else {
      // A survey already given no more than 30 short of the row's end depth is the one the
      // row was surveyed at: it stays.
      if (!slideSheet && r.storedSurvMD != 0 && r.endDepth - r.storedSurvMD <= kNearSurvey) continue;
      // Strictly above: for stations at 4900, 4950 and 5000 and an end depth of 5000 the result is
      // 4950. With no station above, the row gets no survey values.
      for (int s = 0; s <= stations; ++s)
        if (chosen.StationMD[s] < r.endDepth) chosenStation = s;
      if (chosenStation < 0) continue;
    }
    r.changed = true;
    // Under KeepNearSurvey this stays false, so the row is written by the same statement as a
    // drilling row and its comment and end depth are left alone.
    r.survey = slideSheet;
    r.survMD = Stored(chosen.StationMD[chosenStation], singleMD);
    r.inc = Stored(chosen.StationInc[chosenStation], singleInc);
    r.azm = Stored(chosen.StationAzm[chosenStation], singleAzm);
    r.dls = chosen.StationDLS[chosenStation];
    if (!slideSheet) continue;
    const QString degree(QChar(176));
    // Built from the narrowed values, so the text agrees with the columns, for example "MWD
    // Survey@4985' Inc 12.5° Azm 270°". The mark after the depth is ' when DLSPer100 is set and m
    // otherwise.
    r.comment = r.code + QLatin1Char('@') + StoredText(r.survMD, singleMD) +
                (set.DLSPer100 ? QStringLiteral("'") : QStringLiteral("m")) + QStringLiteral(" Inc ") +
                StoredText(r.inc, singleInc) + degree + QStringLiteral(" Azm ") + StoredText(r.azm, singleAzm) + degree;
  }

  db::Transaction tx(db);
  QSqlQuery drilling(db), survey(db), depthOnly(db);
  const QString setSurvey = QStringLiteral("[CP_SurvMD] = ?, [INC] = ?, [Azimuth] = ?, [DLS] = ?");
  // The value lists bound below must follow the order of the question marks in these three
  // statements.
  const QString sqls[3] = {
      QStringLiteral("UPDATE [tbljobdateitems] SET %1 WHERE rowid = ?").arg(setSurvey),
      QStringLiteral("UPDATE [tbljobdateitems] SET %1, [Comment] = ?, [End Depth] = ? WHERE rowid = ?").arg(setSurvey),
      QStringLiteral("UPDATE [tbljobdateitems] SET [End Depth] = ? WHERE rowid = ?"),
  };
  QSqlQuery* queries[3] = {&drilling, &survey, &depthOnly};
  for (int i = 0; i < 3; ++i)
    if (!queries[i]->prepare(sqls[i])) db::ThrowStatementError(*queries[i], sqls[i]);
  for (const ActivityRow& r : rows) {
    if (!r.changed) continue;
    QSqlQuery* q;
    QVariantList v;
    if (!r.survey) {
      q = &drilling;
      v = {r.survMD, r.inc, r.azm, r.dls, r.rowid};
    } else if (!r.comment.isEmpty()) {
      q = &survey;
      v = {r.survMD, r.inc, r.azm, r.dls, r.comment, r.endDepth, r.rowid};
    } else {
      // Reached by a slide sheet row that borrowed its end depth but found no station: only the
      // depth is written, and its stored survey and comment stay.
      q = &depthOnly;
      v = {r.endDepth, r.rowid};
    }
    for (int i = 0; i < v.size(); ++i) q->bindValue(i, v[i]);
    if (!q->exec()) db::ThrowStatementError(*q, q->lastQuery());
  }
  tx.commit();
  // Counts the rows read, not the rows changed, so the caller can tell an empty log from one where
  // nothing needed writing.
  return static_cast<int>(rows.size());
}

void UpdateSlideSurveys(SurveyCurveSet& set, const QString& databasePath, const QString& jobId, int bhaNumber,
                        int selectedCurve, QMap<int, double>& bhaBitToSensor) {
  const int b = selectedCurve;
  if (!set.hasCurve(b)) return;
  // The rows are later written from this curve, so its computed values must be current before
  // WriteActivitySurveys runs.
  set.CalcSurveyCurve(0, b, set.Curves[b].CurveLastStation);

  // Curve 0 becomes the job's working curve; it keeps its own name, type, origin and section.
  const SurveyCurve& chosen = set.Curves[b];
  SurveyCurve& work = set.Curves[0];
  // The smallest of the three limits keeps the copy inside both curves' arrays.
  const int last = std::min({static_cast<int>(chosen.CurveLastStation), chosen.capacity() - 1, work.capacity() - 1});
  if (b != 0) {
    for (int s = 0; s <= last; ++s) {
      work.StationMD[s] = chosen.StationMD[s];
      work.StationInc[s] = chosen.StationInc[s];
      work.StationAzm[s] = chosen.StationAzm[s];
    }
    work.CurveLastStation = static_cast<qint16>(std::max(last, 0));
  }
  // Only depth, inclination and azimuth were copied; the other station values of curve 0 are
  // worked out here from its own origin.
  set.CalcSurveyCurve(0, 0, work.CurveLastStation);

  // Must come before the rows are written, since the map decides which of them are placed by
  // sensor depth. A failed read does not stop the update.
  LoadBitToSensor(databasePath, jobId, bhaBitToSensor);
  if (WriteActivitySurveys(set, b, databasePath, jobId, bhaNumber, bhaBitToSensor, SurveyRowRule::SlideSheet) > 0)
    return;
  if (bhaNumber == 0) {
    platform::MsgBox(QStringLiteral("There are no Slide records for this JOB"), platform::Buttons::OK,
                     platform::Icon::Exclamation);
  } else {
    platform::MsgBox(QStringLiteral("There are no Slide records available for this BHA"), platform::Buttons::OK,
                     platform::Icon::Information);
  }
}

void UpdateSlideSurveys(int bhaNumber) {
  Session& s = session();
  UpdateSlideSurveys(survey::Surveys(), s.context.JobDatabasePath, s.context.CurrentJobID, bhaNumber,
                     s.SelectedSurveyCurve, BitToSensorByBha());
}

}  // namespace kelvane::survey

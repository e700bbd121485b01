/*
 * Reads the drilling rows of the activity log, works the survey stations into them and hands the
 * result on as a temporary table and as a survey curve. InterpolateSurveys runs three steps whose
 * order matters: SplitAtStations cuts rows and adds survey rows, WeightedInterpolation needs those
 * survey rows in depth order to close its intervals, and MarkRows classes the finished sequence.
 * The steps share one SlideTable, whose rows are value lists reached through column indexes.
 * SheetCurve relies on the markers, so it comes after MarkRows.
 */
#include "reports/slide/SlideSurveys.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <cmath>

#include "core/db/Database.h"
#include "core/format/FieldValue.h"
#include "core/format/Format.h"
#include "core/format/Number.h"
#include "core/survey/SurveyCalc.h"

namespace kelvane::slide {

namespace {

using C = SlideTable::Col;

// The position in this list is the Col value, so the order must follow the enum. The SlideTable
// constructor looks the names up in the log's columns, ignoring case only, so the spellings must
// stay as they are.
const char* const kColumnNames[SlideTable::kColumnCount] = {"JOB ID",     "DATE",
                                                            "Code",       "Start Depth",
                                                            "End Depth",  "Delta Depth",
                                                            "CP_SURVMD",  "Inc",
                                                            "Azimuth",    "DLS",
                                                            "BR",         "WR",
                                                            "TFA",        "TFO",
                                                            "Viscosity",  "Clorides",
                                                            "CP_DLSMot",  "CP_DLSOut",
                                                            "WOB",        "RPM",
                                                            "Analine Pt", "CP_Formation",
                                                            "CP_SPPOFF",  "SPM",
                                                            "ROP",        "Surface Torque",
                                                            "FLOWRATE",   "BHA#"};

// The values a split row hands on to its remainder row, read null-safe: an empty text column
// as "", an empty number as 0.
constexpr C kCarried[] = {C::WOB, C::RPM, C::AnalinePt,     C::Formation, C::SPPOff, C::SPM,
                          C::TFO, C::ROP, C::SurfaceTorque, C::Flowrate,  C::BHA};

bool IsTextColumn(C c) { return c == C::WOB || c == C::Formation; }

QVariant NullSafe(const QVariant& v, C c) {
  if (!v.isNull()) return v;
  return IsTextColumn(c) ? QVariant(QString()) : QVariant(0.0);
}

// The survey values of station j into a row.
void PutStation(const SlideTable& t, SlideRow& row, const Stations& st, int j) {
  // The curve pointer must be set and j must be one of its stations. TFO is not written here,
  // because log rows and survey rows treat it differently.
  const survey::SurveyCurve& c = *st.curve;
  t.set(row, C::Inc, c.StationInc[j]);
  t.set(row, C::Azimuth, c.StationAzm[j]);
  t.set(row, C::DLS, c.StationDLS[j]);
  t.set(row, C::BR, c.StationBuildRate[j]);
  t.set(row, C::WR, c.StationWalkRate[j]);
  t.set(row, C::TFA, c.StationToolFace[j]);
}

bool IsDrillingCode(const QString& code) { return code == kSliding || code == kDrilling || code == kJetting; }
bool ClosesInterval(const QString& code) { return code == kSurveyAndConn || code == kMwdSurvey || code == kSurvey; }

// A tool face that says nothing: empty, or the number 0.
bool NoToolFace(const QVariant& v) {
  // Text that is not a number counts as a tool face; only a plain zero is treated like an empty
  // value.
  if (v.isNull()) return true;
  const std::optional<double> n = StrictNumber(v.toString());
  return n && *n == 0;
}

void SortBySurveyDepth(SlideTable& t) {
  std::stable_sort(t.rows.begin(), t.rows.end(), [&t](const SlideRow& a, const SlideRow& b) {
    const bool an = t.isNull(a, C::SurvMD), bn = t.isNull(b, C::SurvMD);
    if (an != bn) return an;  // rows without a survey depth first
    if (!an) {
      const double da = t.number(a, C::SurvMD), db = t.number(b, C::SurvMD);
      if (da != db) return da < db;
    }
    // At equal depth the row created first stays first, so log order and the order of the newRow
    // calls decide.
    return a.created < b.created;
  });
}

}  // namespace

// Only the curve's address is kept, so the curve must outlive this object. The last index is held
// within the curve's arrays.
Stations::Stations(const survey::SurveyCurve& c, int lastStation)
    : curve(&c), last(std::min(lastStation, c.capacity() - 1)) {}

bool OnStation(double depth, double stationMD) { return std::fabs(depth - stationMD) <= kOnStationTolerance; }

int ClosingStation(const Stations& stations, double depth) {
  // Finds the first station at or below the depth. With stations at 1000 and 1090, a depth of 1050
  // gives 1, 1000 or less gives 0, and 1200 gives -1.
  for (int i = 0; i < stations.count(); ++i)
    if (stations.md(i) >= depth - kOnStationTolerance) return i;
  return -1;
}

double Fixazm(double azimuth) {
  // Corrects by one turn only: 365 becomes 5 and -10 becomes 350, but 725 would come out as 365.
  if (azimuth >= 360) return azimuth - 360;
  if (azimuth < 0) return azimuth + 360;
  return azimuth;
}

QString RowClass(const QString& code) {
  if (code == kSurveyAndConn || code == kMwdSurvey || code == kWirelineSurvey) return QStringLiteral("SC");
  if (code == kSliding) return QStringLiteral("S");
  if (code == kDrilling || code == kJetting) return QStringLiteral("D");
  if (code == kSurvey) return QStringLiteral("Surv");
  return QString();
}

// ---- SlideTable -------------------------------------------------------------------------

SlideTable::SlideTable(QStringList columns) : columns_(std::move(columns)) {
  for (int c = 0; c < kColumnCount; ++c) {
    const QString name = QString::fromLatin1(kColumnNames[c]);
    index_[c] = -1;
    for (int i = 0; i < columns_.size() && index_[c] < 0; ++i)
      if (columns_[i].compare(name, Qt::CaseInsensitive) == 0) index_[c] = i;
    // Throwing here means that every Col has a valid index once the table exists.
    if (index_[c] < 0) throw db::DbError(QStringLiteral("The activity log has no column %1.").arg(name));
  }
}

double SlideTable::number(const SlideRow& row, Col c) const { return Val(value(row, c)); }

SlideRow SlideTable::newRow() {
  SlideRow row;
  row.values = QVariantList(columns_.size());
  // The number is given at creation, not when the row is added to the table, and newRow does not
  // add it. Create rows in the order they should have at equal depth.
  row.created = nextCreated_++;
  return row;
}

void SlideTable::addLogRow(QVariantList values) {
  SlideRow row;
  row.values = std::move(values);
  // Pads or cuts the list to the column count, so that any Col index fits and the later insert has
  // a value for each mark.
  row.values.resize(columns_.size());
  row.created = nextCreated_++;
  rows.push_back(std::move(row));
}

// ---- the three steps ----------------------------------------------------------------------

void SplitAtStations(SlideTable& t, const Stations& st, QStringList& messages) {
  const double tol = kOnStationTolerance;
  // The count is fixed before the loop: rows added below go to the end and are not split again.
  const int logRows = int(t.rows.size());
  for (int r = logRows - 1; r >= 0; --r) {
    // A row without its depths cannot be placed against the stations: it stays as it is.
    if (t.isNull(t.rows[r], C::StartDepth) || t.isNull(t.rows[r], C::EndDepth)) continue;
    const double start = t.number(t.rows[r], C::StartDepth);
    const double end = t.number(t.rows[r], C::EndDepth);
    std::vector<int> inside;
    for (int j = 0; j < st.count(); ++j) {
      // A station at the row's start belongs to the row above, one at its end to this row. A row
      // from 1000 to 1100 with stations at 1000, 1050 and 1100 takes the last two.
      if (st.md(j) > start + tol && st.md(j) <= end + tol) inside.push_back(j);
      else if (!inside.empty()) break;
    }
    if (inside.empty()) continue;

    // This has to be a copy: the row is overwritten next, and push_back may move the vector's
    // storage.
    const SlideRow original = t.rows[r];
    const QString code = t.code(original);
    // The row is cut only at the deepest station inside it. A row from 1000 to 1200 with stations
    // at 1050 and 1150 becomes 1000 to 1150, gets survey rows at 1050 and 1150, and leaves a
    // remainder from 1150 to 1200. Their sort depths are 1149.9, 1050, 1150 and 1200, so the
    // survey at 1050 prints before the cut row.
    const int lastInside = inside.back();
    {
      SlideRow& row = t.rows[r];
      t.set(row, C::EndDepth, st.md(lastInside));
      t.set(row, C::SurvMD, st.md(lastInside) - 0.1);
      t.set(row, C::DeltaDepth, st.md(lastInside) - start);
      PutStation(t, row, st, lastInside);
      if (code == kDrilling) t.set(row, C::TFO, QVariant());
    }

    for (int j : inside) {
      const bool closing = j == lastInside;
      SlideRow survey = t.newRow();
      t.set(survey, C::Code, closing ? kSurveyAndConn : kSurvey);
      if (j == 0) t.set(survey, C::StartDepth, 0.0);
      // On survey rows the Viscosity column holds the station's index.
      t.set(survey, C::Viscosity, j);
      t.set(survey, C::SurvMD, st.md(j));
      PutStation(t, survey, st, j);
      t.set(survey, C::TFO, st.curve->StationToolFace[j]);
      // Station 0 has no station above it: no course length.
      t.set(survey, C::DeltaDepth, j > 0 ? st.md(j) - st.md(j - 1) : 0.0);
      // A station shallower than the one before it is only reported; its negative course length
      // stays in the row.
      if (j > 0 && st.md(j) < st.md(j - 1)) messages << Str(st.md(j)) + QStringLiteral("  ") + Str(st.md(j - 1));
      t.rows.push_back(std::move(survey));

      if (closing && end > st.md(j) + tol) {
        SlideRow rest = t.newRow();
        t.set(rest, C::Code, t.value(original, C::Code));
        t.set(rest, C::StartDepth, st.md(j));
        t.set(rest, C::EndDepth, end);
        t.set(rest, C::SurvMD, end);
        t.set(rest, C::DeltaDepth, end - st.md(j));
        // An empty survey value stays empty: the rest of the sheet does not depend on it.
        for (C c : {C::Inc, C::Azimuth, C::DLS}) t.set(rest, c, t.value(original, c));
        for (C c : kCarried) t.set(rest, c, NullSafe(t.value(original, c), c));
        t.set(rest, C::BR, st.curve->StationBuildRate[j]);
        t.set(rest, C::WR, st.curve->StationWalkRate[j]);
        t.set(rest, C::TFA, st.curve->StationToolFace[j]);
        // The carried TFO is replaced in two cases. Rotary drilling has none, and a slide logged
        // without one takes the closing station's, marked as calculated: 87.4 becomes "87~Cal".
        // Jetting keeps the carried value.
        if (code == kDrilling) {
          t.set(rest, C::TFO, QVariant());
        } else if (code == kSliding && NoToolFace(t.value(original, C::TFO))) {
          t.set(rest, C::TFO, Format(st.curve->StationToolFace[j], QStringLiteral("#")) + QStringLiteral("~Cal"));
        }
        t.rows.push_back(std::move(rest));
      }
    }
  }
  // The new rows stand at the end until now, and both later steps go by position.
  SortBySurveyDepth(t);
}

void WeightedInterpolation(SlideTable& t, const Stations& st, double rotaryShare, double slidingShare) {
  if (st.count() == 0) return;
  // Inclination and azimuth reached so far. Drilling rows wait until a survey row closes their
  // interval, because their shares depend on the footage of the rows that follow them.
  double runInc = 0, runAzm = 0;
  bool seeded = false;  // running values taken from a station yet
  std::vector<int> waiting;

  for (int k = 0; k < int(t.rows.size()); ++k) {
    SlideRow& row = t.rows[k];
    const QString code = t.code(row);
    if (IsDrillingCode(code)) {
      const double end = t.number(row, C::EndDepth);
      const int i = ClosingStation(st, end);
      if (i < 0) continue;  // below the last station: nothing to interpolate towards
      // Only rows with a station index of 1 or more go on to wait, so i - 1 below is always a
      // station.
      if (i == 0) {
        // At or above the first station there is no interval; a row ending on it takes it.
        if (OnStation(end, st.md(0))) {
          t.set(row, C::Inc, st.inc(0));
          t.set(row, C::Azimuth, st.azm(0));
        }
        continue;
      }
      waiting.push_back(k);
      continue;
    }
    if (!ClosesInterval(code)) continue;

    for (size_t w = 0; w < waiting.size(); ++w) {
      SlideRow& r = t.rows[waiting[w]];
      const double end = t.number(r, C::EndDepth);
      const int i = ClosingStation(st, end);
      if (!seeded) {
        // The first interval starts from the station above it.
        runInc = st.inc(i - 1);
        runAzm = st.azm(i - 1);
        seeded = true;
      }
      double inc, azm;
      // A row ending on a station takes the measured values, which also stops interpolation error
      // from being carried further.
      if (OnStation(end, st.md(i))) {
        inc = st.inc(i);
        azm = st.azm(i);
      } else {
        const bool sliding = t.code(r) == kSliding;
        double footage = 0;  // of this row's mode, from this row to the closing survey row
        for (size_t v = w; v < waiting.size(); ++v) {
          const SlideRow& o = t.rows[waiting[v]];
          if ((t.code(o) == kSliding) == sliding) footage += t.number(o, C::EndDepth) - t.number(o, C::StartDepth);
        }
        const double length = end - t.number(r, C::StartDepth);
        // The share is this row's part of what its mode gets of the change between the two
        // stations. With inclinations of 10 and 20, a single slide in the interval at a sliding
        // share of 0.9 ends at 10 + 0.9 × 10 = 19. Zero footage gives no change instead of a
        // division by zero.
        const double share = footage != 0 ? length * (sliding ? slidingShare : rotaryShare) / footage : 0.0;
        inc = runInc + share * (st.inc(i) - st.inc(i - 1));
        azm = Fixazm(runAzm + share * survey::FoldAzimuthChange(st.azm(i) - st.azm(i - 1)));
      }
      t.set(r, C::Inc, inc);
      t.set(r, C::Azimuth, azm);
      runInc = inc;
      runAzm = azm;
    }
    waiting.clear();
    // The next interval starts from the survey row's own values, not from the last interpolated
    // ones.
    runInc = t.number(row, C::Inc);
    runAzm = t.number(row, C::Azimuth);
    seeded = true;
  }
}

void MarkRows(SlideTable& t) {
  const int n = int(t.rows.size());
  std::vector<QString> cls(n);
  std::vector<int> marker(n, 0);
  for (int k = 0; k < n; ++k) cls[k] = RowClass(t.code(t.rows[k]));
  auto isSurvey = [&](int k) { return cls[k] == QLatin1String("SC") || cls[k] == QLatin1String("Surv"); };
  auto isMode = [&](int k) { return cls[k] == QLatin1String("S") || cls[k] == QLatin1String("D"); };

  // Uniform intervals: a survey row W opens one when every row between it and the next survey
  // row below has the same mode; W is marked 7 for the next pass.
  for (int k = n - 1; k >= 0;) {
    if (!isSurvey(k)) {
      --k;
      continue;
    }
    const int p = k - 1;
    if (p < 0) break;
    if (!isMode(p)) {
      k = p - 1;
      continue;
    }
    bool uniform = true;
    int q = p;
    for (; q >= 0 && !isSurvey(q); --q)
      if (cls[q] != cls[p]) uniform = false;
    // The rows above the topmost survey row have no survey to open their interval, so they are not
    // marked.
    if (q < 0) break;
    if (uniform) marker[q] = 7;
    k = q;
  }

  // Dogleg of the uniform intervals.
  for (int k = 0; k < n;) {
    if (marker[k] != 7) {
      ++k;
      continue;
    }
    if (k > 0 && (isMode(k - 1) || cls[k - 1] == QLatin1String("Surv"))) marker[k - 1] = 5;
    int q = k + 1;
    for (; q < n && !isSurvey(q); ++q) {
      // With one mode in the whole interval its dogleg can be put down to that mode: sliding rows
      // copy DLS to DLSMot, rotary rows to DLSOut.
      SlideRow& row = t.rows[q];
      if (cls[q] == QLatin1String("S")) {
        t.set(row, C::DLSMot, t.value(row, C::DLS));
        marker[q] = 4;
      } else if (cls[q] == QLatin1String("D")) {
        t.set(row, C::DLSOut, t.value(row, C::DLS));
        marker[q] = 4;
      }
    }
    k = q;
  }

  // Survey rows.
  for (int k = 0; k < n; ++k) {
    // This pass comes last because it overwrites: each 7 stands on a survey row and becomes 6 or 5
    // here. A closing survey, two slides and another closing survey end as 6, 4, 5, 6.
    if (cls[k] == QLatin1String("SC")) {
      marker[k] = 6;
      if (k > 0 && isMode(k - 1)) marker[k - 1] = 5;
    } else if (cls[k] == QLatin1String("Surv")) {
      marker[k] = 5;
    }
  }
  for (int k = 0; k < n; ++k) t.set(t.rows[k], C::Marker, marker[k]);
}

void InterpolateSurveys(SlideTable& table, const Stations& stations, QStringList& messages, bool straightLineRotary) {
  SplitAtStations(table, stations, messages);
  // With straight-line rotary the slides take the whole change in angle; otherwise rotary footage
  // gets a tenth of it.
  if (straightLineRotary) WeightedInterpolation(table, stations, 0.0, 1.0);
  else WeightedInterpolation(table, stations, 0.1, 0.9);
  MarkRows(table);
}

// ---- database -----------------------------------------------------------------------------

SlideTable ReadSlideRows(const QSqlDatabase& db, const QString& jobId, std::optional<int> bha) {
  QString sql = QStringLiteral("SELECT * FROM [tbljobdateitems] WHERE [JOB ID] = ?");
  QVariantList values{jobId};
  if (bha) {
    sql += QStringLiteral(" AND [BHA#] = ?");
    values << *bha;
  }
  sql += QStringLiteral(
      " AND ([Code] = 'Drilling' OR [Code] = 'SLIDING' OR [Code] = 'Jetting') ORDER BY [End Depth], [DATE], "
      "[START TIME], rowid");
  QSqlQuery q = db::Exec(db, sql, values);
  const QSqlRecord record = q.record();
  QStringList columns;
  for (int c = 0; c < record.count(); ++c) columns << record.fieldName(c);
  SlideTable table(columns);
  while (q.next()) {
    QVariantList row(columns.size());
    for (int c = 0; c < columns.size(); ++c) row[c] = q.value(c);
    table.addLogRow(std::move(row));
    SlideRow& added = table.rows.back();
    // A log row's place on the sheet is its end depth.
    table.set(added, C::SurvMD, table.value(added, C::EndDepth));
  }
  return table;
}

void WriteSlideReportTable(const QSqlDatabase& db, const SlideTable& table) {
  const QString name = db::TempTable(QStringLiteral("QSLIDEREPORT"));
  QStringList definitions, marks;
  {
    QSqlQuery info = db::Exec(db, QStringLiteral("PRAGMA table_info([tbljobdateitems])"));
    // The declared types are copied from the log table, found by upper-case name, so that the
    // temporary columns are declared alike.
    QHash<QString, QString> types;
    while (info.next()) types.insert(info.value(1).toString().toUpper(), info.value(2).toString());
    for (const QString& column : table.columns()) {
      const QString type = types.value(column.toUpper());
      QString d = db::QuoteIdentifier(column);
      if (!type.isEmpty()) d += u' ' + type;
      const FieldType kind = FieldTypeFromDeclared(type);
      if (kind == FieldType::Text || kind == FieldType::Memo) d += QStringLiteral(" COLLATE NOCASE");
      definitions << d;
      marks << QStringLiteral("?");
    }
  }
  db::Transaction transaction(db, db::Transaction::Scope::Temp);
  db::Exec(db, QStringLiteral("DROP TABLE IF EXISTS %1").arg(name));
  db::Exec(db, QStringLiteral("CREATE TABLE %1 (%2)").arg(name, definitions.join(QStringLiteral(", "))));
  QSqlQuery insert(db);
  if (!insert.prepare(QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(name, marks.join(u','))))
    db::ThrowStatementError(insert, insert.lastQuery());
  // Rows go in in sheet order, so rowid follows it and settles equal depths in the report's record
  // source.
  for (const SlideRow& row : table.rows) {
    for (int c = 0; c < row.values.size(); ++c) insert.bindValue(c, row.values[c]);
    if (!insert.exec()) db::ThrowStatementError(insert, insert.lastQuery());
  }
  insert.finish();
  transaction.commit();
}

survey::SurveyCurve SheetCurve(const SlideTable& t, double vsDirection, bool dlsPer100) {
  // A curve numbers its last station in 16 bits.
  constexpr size_t kMostStations = 32768;
  std::vector<const SlideRow*> taken;
  for (const SlideRow& row : t.rows) {
    if (taken.size() == kMostStations) break;
    // Closing survey rows are left out: the cut row just above carries the same station's angles
    // at a depth 0.1 less.
    if (t.number(row, C::Marker) == 6) continue;
    if (t.isNull(row, C::SurvMD) || t.isNull(row, C::Inc) || t.isNull(row, C::Azimuth)) continue;
    // Depths in the curve must rise strictly, so of two rows at one depth the first is kept.
    if (!taken.empty() && t.number(row, C::SurvMD) <= t.number(*taken.back(), C::SurvMD)) continue;
    taken.push_back(&row);
  }
  // With no usable rows the curve still has one station, and the calculation is skipped.
  survey::SurveyCurve curve(std::max<int>(int(taken.size()), 1));
  curve.CurveSurveyType = QStringLiteral("SURVEY");
  curve.CurveVSDirection = vsDirection;
  for (int j = 0; j < int(taken.size()); ++j) {
    curve.StationMD[j] = t.number(*taken[j], C::SurvMD);
    curve.StationInc[j] = t.number(*taken[j], C::Inc);
    curve.StationAzm[j] = t.number(*taken[j], C::Azimuth);
  }
  curve.CurveLastStation = static_cast<qint16>(std::max<int>(int(taken.size()) - 1, 0));
  if (!taken.empty()) survey::CalcSurveyCurve(curve, 0, curve.CurveLastStation, {dlsPer100, 0, 0});
  return curve;
}

}  // namespace kelvane::slide

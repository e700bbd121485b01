#pragma once
// The survey rows of the slide sheet with surveys: the drilling and sliding rows of the
// activity log split at every survey station inside them, one survey row per station, the
// inclination and azimuth of each station interval spread over its rows by drilling mode
// (sliding rows weighted 0.9, rotary rows 0.1), a marker per row and the motor or rotary
// dogleg of intervals drilled in one mode.
//
// The sheet is worked out in memory (SlideTable) and then written to the table QSLIDEREPORT, a
// TEMP table of the connection (db::TempTable), in its final order, in one transaction. The job
// database is only read.
//
// Depths: a depth equal to a station's MD belongs to the interval that ends there; a depth
// within kOnStationTolerance of a station's MD is on the station.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <array>
#include <optional>
#include <vector>

#include "core/survey/SurveyData.h"

namespace kelvane::slide {

inline constexpr double kOnStationTolerance = 1e-3;

// The activity codes the sheet tells apart; compared exactly as written.
inline const QString kSliding = QStringLiteral("Sliding");
inline const QString kDrilling = QStringLiteral("Drilling");
inline const QString kJetting = QStringLiteral("Jetting");
inline const QString kSurvey = QStringLiteral("Survey");
inline const QString kSurveyAndConn = QStringLiteral("Survey & Conn.");
inline const QString kMwdSurvey = QStringLiteral("MWD Survey");
inline const QString kWirelineSurvey = QStringLiteral("Wireline Survey");

// The stations of a survey curve that the sheet works along: 0 to `last` (none when -1).
struct Stations {
  const survey::SurveyCurve* curve = nullptr;
  int last = -1;

  Stations() = default;
  Stations(const survey::SurveyCurve& c, int lastStation);
  int count() const { return last + 1; }
  double md(int j) const { return curve->StationMD[j]; }
  double inc(int j) const { return curve->StationInc[j]; }
  double azm(int j) const { return curve->StationAzm[j]; }
};

bool OnStation(double depth, double stationMD);
// The station closing the interval a depth lies in: the first station whose MD is not above
// the depth (within the tolerance); -1 below the last station.
int ClosingStation(const Stations& stations, double depth);
// The azimuth brought into 0 … 360 (360 subtracted, or added, once).
double Fixazm(double azimuth);

// One row of the sheet: every column of the activity log, plus the order in which the row was
// made (the log's rows first, then the rows the split adds), which keeps rows of equal survey
// depth in a fixed order.
struct SlideRow {
  QVariantList values;
  int created = 0;
};

// The rows of the sheet with the columns of tbljobdateitems.
class SlideTable {
 public:
  // The columns the sheet works with, found by name in the log's columns.
  enum Col {
    JobId,
    Date,
    Code,
    StartDepth,
    EndDepth,
    DeltaDepth,
    SurvMD,
    Inc,
    Azimuth,
    DLS,
    BR,
    WR,
    TFA,
    TFO,
    Viscosity,
    Marker,
    DLSMot,
    DLSOut,
    WOB,
    RPM,
    AnalinePt,
    Formation,
    SPPOff,
    SPM,
    ROP,
    SurfaceTorque,
    Flowrate,
    BHA,
    kColumnCount
  };

  // Throws db::DbError when one of the columns above is missing.
  explicit SlideTable(QStringList columns);

  const QStringList& columns() const { return columns_; }
  std::vector<SlideRow> rows;

  const QVariant& value(const SlideRow& row, Col c) const { return row.values[index_[c]]; }
  void set(SlideRow& row, Col c, const QVariant& v) const { row.values[index_[c]] = v; }
  // The value as a number: 0 for an empty value or a text that is no number.
  double number(const SlideRow& row, Col c) const;
  bool isNull(const SlideRow& row, Col c) const { return value(row, c).isNull(); }
  QString code(const SlideRow& row) const { return value(row, Code).toString(); }

  // A row with every value empty, made after all others.
  SlideRow newRow();
  // Appends a log row (values in column order).
  void addLogRow(QVariantList values);

 private:
  QStringList columns_;
  std::array<int, kColumnCount> index_{};
  int nextCreated_ = 0;
};

// The class of a row: "SC" (Survey & Conn., MWD Survey, Wireline Survey), "S" (Sliding),
// "D" (Drilling, Jetting), "Surv" (Survey), "" any other code.
QString RowClass(const QString& code);

// Splits every row at the stations inside it (start < MD ≤ end): the row ends at the last of
// them, one survey row per station follows ("Survey", the last "Survey & Conn."), and a
// remainder row carries the row's values to its old end. Then puts the rows in survey-depth
// order. Messages for stations whose MD decreases go to `messages`.
void SplitAtStations(SlideTable& table, const Stations& stations, QStringList& messages);

// Spreads each station interval's inclination and azimuth change over the rows that end in
// it, each row moved from the row before by its footage × its mode's share ÷ the footage of
// its mode still to come before the closing survey row; a row ending on a station takes the
// station's values. Rows at or above the first station and below the last keep their values.
void WeightedInterpolation(SlideTable& table, const Stations& stations, double rotaryShare, double slidingShare);

// The markers (column Clorides): 6 on "Survey & Conn." rows, 5 on "Survey" rows and on the row
// before a closing survey row, 4 on the other rows of intervals drilled in one mode, whose DLS
// goes into CP_DLSMot (sliding) or CP_DLSOut (rotary); 0 elsewhere.
void MarkRows(SlideTable& table);

// All three steps, with the sheet's shares: a tenth of each survey's change to the rotary
// footage and nine tenths to the sliding, or, with `straightLineRotary`, none to the rotary
// footage (drawn as straight hole) and all to the sliding.
void InterpolateSurveys(SlideTable& table, const Stations& stations, QStringList& messages,
                        bool straightLineRotary = false);

// The activity rows of the sheet: the job's Drilling, Sliding and Jetting rows (codes without
// regard to case), of one BHA when `bha` is set, in depth order. Each row's survey depth is
// its end depth. Throws db::DbError.
SlideTable ReadSlideRows(const QSqlDatabase& db, const QString& jobId, std::optional<int> bha);

// Drops QSLIDEREPORT and writes it again with the table's rows in their order, in one
// transaction (on failure the database is left as it was). Throws db::DbError.
void WriteSlideReportTable(const QSqlDatabase& db, const SlideTable& table);

// The sheet's drilled path as a survey curve of its own (type "SURVEY", origin and tie-on 0,
// vertical-section direction `vsDirection`): one station per row that is not a "Survey &
// Conn." row and lies deeper than the station before, with the row's survey depth,
// inclination and azimuth; rows without them are passed over. Computed by minimum curvature.
survey::SurveyCurve SheetCurve(const SlideTable& table, double vsDirection, bool dlsPer100);

}  // namespace kelvane::slide

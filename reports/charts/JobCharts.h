#pragma once
// The tables behind the job charts: the statistics of every BHA the job really has, of every
// calendar day with activity, the hours per activity code and the job's totals, in the job's
// own length unit. Building them also stores the derived values (Delta Depth, Delta Time,
// ROP, CP_DeltaPress) of the job's activity rows, all in one transaction.

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QVector>

#include "core/activity/BHASummary.h"
#include "ui/report/engine/Chart.h"

namespace kelvane::charts {

// The job's LENGTH unit, read for the charts alone: the program's unit sets are left as
// they are, so a chart run never changes the units another window works in.
struct LengthUnit {
  QString label;
  double factor = 1.0;
  // Any factor but exactly 1 means metres.
  bool metric() const { return factor != 1.0; }
};

// The job's row of tbljobunits for Length; without one, the settings-file default (factor 1
// when it has none). Throws db::DbError.
LengthUnit JobLengthUnit(const QSqlDatabase& db, const QString& jobId);

struct BhaChartRow {
  int bha = 0;
  QString label;  // "BHA# " and the number with its leading blank
  BHASummary stats;
};

struct DayChartRow {
  QDate date;
  QString label;     // the row's number with its leading blank, "-", the date as text
  double depth = 0;  // deepest end depth of the day, gaps filled (not negated)
  BHASummary stats;  // the rows of the calendar day
};

struct CodeHours {
  QString code;
  double hours = 0;
};

struct JobChartTables {
  LengthUnit length;
  QVector<BhaChartRow> bhas;    // in BHA number order
  QVector<DayChartRow> days;    // in date order
  QVector<CodeHours> activity;  // codes with hours, fewest hours first
  double rotaryFootage = 0;     // summed over the BHAs charted
  double slideFootage = 0;
  double rotaryHours = 0;
  double slideHours = 0;
};

// Each day's deepest end depth with the gaps filled: a day without a depth (0 or below)
// takes the previous day's; the first day with one also stands for the days before it.
QVector<double> FillDepthGaps(const QVector<double>& depths);

// Writes back the derived values of every activity row of the job with a BHA number that
// changed, all or none. Throws db::DbError; the database is then as it was.
void DeriveJobRows(const QSqlDatabase& db, const QString& jobId);

// The tables of one job. The derived values of every activity row with a BHA number are
// written back in one transaction first. Throws db::DbError; the database is then as it was.
JobChartTables BuildJobChartTables(const QSqlDatabase& db, const QString& jobId);

// The ten charts of the report, in their order.
QVector<reports::ChartData> JobChartData(const JobChartTables& tables);

}  // namespace kelvane::charts

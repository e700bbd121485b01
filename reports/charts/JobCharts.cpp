#include "reports/charts/JobCharts.h"

#include <QSqlQuery>
#include <QVariantList>
#include <algorithm>
#include <set>
#include <unordered_map>
#include <vector>

#include "core/activity/ActivityStats.h"
#include "core/db/Database.h"
#include "core/db/Statement.h"
#include "core/format/Number.h"
#include "core/settings/Settings.h"
#include "core/settings/ShortDate.h"
#include "core/units/Units.h"

namespace kelvane::charts {

using activity::ActivityRow;
using reports::ChartData;
using reports::ChartType;

namespace {

const QString kJobRows = QStringLiteral("[JOB ID] = ? AND [BHA#] <> 0");
const QString kRowOrder = QStringLiteral("[DATE], [START TIME]");

QDate DateOf(const QVariant& value) { return QDate::fromString(value.toString().left(10), Qt::ISODate); }

// A start depth that no row reached charts as 0.
double StartDepth(const BHASummary& s) { return s.StartDepthSet ? double(s.MinStartDepth) : 0.0; }

double Ratio(double part, double whole) { return whole > 0 ? part / whole : 0.0; }

ChartData Chart(ChartType type, const QString& title, const QString& yTitle, const QStringList& rows) {
  ChartData c;
  c.type = type;
  c.title = title;
  c.yAxisTitle = yTitle;
  c.rowLabels = rows;
  return c;
}

void AddSeries(ChartData& c, const QString& name, const QVector<std::optional<double>>& values, const QString& format,
               bool labels = true, const QColor& color = QColor()) {
  reports::ChartSeries s;
  s.name = name;
  s.values = values;
  s.valueFormat = format;
  s.showValueLabels = labels;
  s.color = color;
  c.series.push_back(s);
}

}  // namespace

LengthUnit JobLengthUnit(const QSqlDatabase& db, const QString& jobId) {
  LengthUnit unit;
  QSqlQuery q = db::Exec(db,
                         QStringLiteral("SELECT [Unit Label], Conversion FROM tbljobunits WHERE [Job Id] = ? AND "
                                        "Measurement = 'Length' ORDER BY Measurement"),
                         {jobId});
  if (q.next()) {
    unit.label = q.value(0).toString();
    const float factor = float(Val(q.value(1).toString()));
    unit.factor = factor > 0 ? double(factor) : 1.0;
    return unit;
  }
  // "label,factor,name" in section BHA, as a new job would get it.
  const QStringList parts = ReadINI(kSettingsFile, QStringLiteral("BHA"), units::SettingsKey(units::Quantity::LENGTH))
                                .split(QLatin1Char(','));
  unit.label = parts.value(0).isEmpty() ? units::DefaultUnitName(units::Quantity::LENGTH) : parts.value(0);
  const float factor = float(Val(parts.value(1)));
  unit.factor = factor > 0 ? double(factor) : 1.0;
  return unit;
}

QVector<double> FillDepthGaps(const QVector<double>& depths) {
  QVector<double> out = depths;
  int firstUnfilled = 0;  // days before the first depth wait for it
  bool seen = false;
  for (int i = 0; i < out.size(); ++i) {
    if (out[i] > 0) {
      if (!seen)
        for (int k = firstUnfilled; k < i; ++k) out[k] = out[i];
      seen = true;
    } else if (seen) {
      out[i] = out[i - 1];
    } else {
      out[i] = 0;
    }
  }
  return out;
}

namespace {

QVector<CodeHours> HoursByCode(const QSqlDatabase& db, const QString& jobId) {
  // Grouped here rather than by SQLite, which sorted every row of the job by its code into a
  // temporary file first (4 MiB at ten years) for a few dozen codes. As the grouping did: codes
  // alike but for the letter case of A to Z are one (the first row's spelling names it), a row
  // without hours counts for none, a text for its leading number.
  struct Group {
    QByteArray key;
    CodeHours hours;
    bool counted = false;
  };
  std::vector<Group> groups;
  std::unordered_map<QByteArray, std::size_t> byCode;
  db::Statement rows(db, QStringLiteral("SELECT [CODE], CAST([DELTA TIME] AS REAL) FROM [tbljobdateitems] WHERE "
                                        "[JOB ID] = ?"));
  rows.bind(1, jobId);
  while (rows.step()) {
    const db::Statement::Stored code = rows.stored(0);
    // A null code is a group of its own, apart from an empty one.
    QByteArray key = code.kind == db::Statement::Kind::Null ? QByteArray() : '+' + code.utf8.toByteArray();
    for (char& c : key)
      if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    const auto [at, added] = byCode.try_emplace(key, groups.size());
    if (added) groups.push_back({key, {rows.text(0), 0}});
    if (rows.isNull(1)) continue;
    Group& group = groups[at->second];
    group.hours.hours += rows.real(1);
    group.counted = true;
  }
  std::erase_if(groups, [](const Group& g) { return !g.counted || !(g.hours.hours > 0); });
  std::sort(groups.begin(), groups.end(), [](const Group& a, const Group& b) {
    return a.hours.hours != b.hours.hours ? a.hours.hours < b.hours.hours : a.key < b.key;
  });
  QVector<CodeHours> hours;
  for (const Group& g : groups) hours.push_back(g.hours);
  return hours;
}

}  // namespace

void DeriveJobRows(const QSqlDatabase& db, const QString& jobId) {
  activity::DeriveActivityRows(db, kJobRows, {jobId}, kRowOrder);
}

JobChartTables BuildJobChartTables(const QSqlDatabase& db, const QString& jobId) {
  JobChartTables t;
  // Reads and the rewrite of the rows together: the charts show exactly what was stored.
  db::Transaction transaction(db);
  t.length = JobLengthUnit(db, jobId);

  // Every row with a BHA number gets its derived values, once, whichever sets it falls in. The
  // same pass over the rows, in the table's order, sums the rows of each BHA and of each day as
  // a read of that BHA's or that day's rows would (a BHA's rows are those whose number is that
  // whole number, a day's those whose date is that text): a job of years was read again BHA by
  // BHA and day by day, thousands of statements.
  // The rows are found by the job's index and read by row id in order: asked for in the table's
  // order straight, SQLite sorted every row of the job, each with all the columns read, into a
  // temporary file (21 MiB at ten years).
  std::unordered_map<qint64, activity::ActivityFigures> byBha;
  std::unordered_map<QString, activity::ActivityFigures> byDay;
  constexpr int kBhaKey = activity::kFirstExtraColumn, kDayKey = activity::kFirstExtraColumn + 1;
  activity::DeriveActivityRows(db,
                               QStringLiteral("rowid IN (SELECT rowid FROM [tbljobdateitems] WHERE ") + kJobRows + u')',
                               {jobId}, QStringLiteral("rowid"),
                               {QStringLiteral("CASE WHEN typeof([BHA#]) = 'integer' THEN [BHA#] END"),
                                QStringLiteral("CASE WHEN typeof([DATE]) = 'text' THEN [DATE] END")},
                               [&](const ActivityRow& r, const db::Statement& q) {
                                 if (!q.isNull(kBhaKey)) byBha.try_emplace(q.integer(kBhaKey)).first->second.take(r);
                                 if (!q.isNull(kDayKey)) byDay.try_emplace(q.text(kDayKey)).first->second.take(r);
                               });
  // The statistics of one BHA's or one day's rows; the preset summary for one without rows.
  const auto summaryOf = [](const auto& sets, const auto& key) {
    const auto set = sets.find(key);
    return set == sets.end() ? BHASummary() : set->second.summary();
  };

  // The BHAs the job has, by their own numbers (a job with BHAs 1, 2 and 4 charts those three).
  QSqlQuery bhas =
      db::Exec(db, QStringLiteral("SELECT [BHA #] FROM tblbhainfo WHERE [job no id] = ? ORDER BY [BHA #]"), {jobId});
  std::set<int> charted;
  while (bhas.next()) {
    const int number = bhas.value(0).toInt();
    if (!charted.insert(number).second) continue;
    BhaChartRow row;
    row.bha = number;
    row.label = QStringLiteral("BHA# ") + Str(number);
    row.stats = number == 0 ? BHASummary() : summaryOf(byBha, qint64(number));
    t.rotaryFootage += row.stats.RotaryDepthDrilled;
    t.slideFootage += row.stats.SlideDepthDrilled;
    t.rotaryHours += row.stats.RotaryHours;
    t.slideHours += row.stats.SlideHours;
    t.bhas.push_back(row);
  }

  t.activity = HoursByCode(db, jobId);

  // The calendar days with activity, their deepest end depth and their drilling.
  QSqlQuery days =
      db::Exec(db,
               QStringLiteral("SELECT [DATE], MAX([End Depth]) FROM tbljobdateitems WHERE [JOB ID] = ? AND "
                              "[DATE] IS NOT NULL GROUP BY [DATE] ORDER BY [DATE]"),
               {jobId});
  QVector<double> depths;
  while (days.next()) {
    DayChartRow row;
    row.date = DateOf(days.value(0));
    if (!row.date.isValid()) continue;
    depths.push_back(days.value(1).toDouble());
    t.days.push_back(row);
  }
  const QVector<double> filled = FillDepthGaps(depths);
  const QString picture = ShortDateFormat();  // a setting kept in a file: read once
  for (int i = 0; i < t.days.size(); ++i) {
    DayChartRow& row = t.days[i];
    row.label = Str(i + 1) + QStringLiteral("-") + FormatShortDate(row.date, picture);
    row.depth = filled[i];
    row.stats = summaryOf(byDay, row.date.toString(Qt::ISODate));
  }
  transaction.commit();
  return t;
}

QVector<ChartData> JobChartData(const JobChartTables& t) {
  const bool metric = t.length.metric();
  QVector<ChartData> charts;

  QStringList bhaLabels;
  QVector<std::optional<double>> rotary, slide, total, rotaryRop, slideRop, averageRop, depthOut, depthIn;
  for (const BhaChartRow& b : t.bhas) {
    const BHASummary& s = b.stats;
    bhaLabels << b.label;
    rotary << double(s.RotaryDepthDrilled);
    slide << double(s.SlideDepthDrilled);
    total << double(s.TotalDepthDrilled);
    rotaryRop << Ratio(s.RotaryDepthDrilled, s.RotaryHours);
    slideRop << Ratio(s.SlideDepthDrilled, s.SlideHours);
    averageRop << Ratio(double(s.RotaryDepthDrilled) + s.SlideDepthDrilled, double(s.RotaryHours) + s.SlideHours);
    depthOut << double(s.MaxEndDepth);
    depthIn << StartDepth(s);
  }
  const QString fmt = QStringLiteral("#");

  ChartData c1 = Chart(ChartType::Bar2D,
                       metric ? QStringLiteral("Meters Drilled with BHA") : QStringLiteral("Footage Drilled with BHA"),
                       metric ? QStringLiteral("Meters") : QStringLiteral("Footage"), bhaLabels);
  AddSeries(c1, QStringLiteral("Rotary Drilling"), rotary, fmt);
  AddSeries(c1, QStringLiteral("Sliding"), slide, fmt);
  AddSeries(c1, QStringLiteral("Total"), total, fmt);
  charts << c1;

  ChartData c2 = Chart(ChartType::Bar2D, QStringLiteral("ROP vs BHA "),
                       metric ? QStringLiteral("ROP m/Hr") : QStringLiteral("ROP (Ft/Hr)"), bhaLabels);
  AddSeries(c2, QStringLiteral("Rotary ROP"), rotaryRop, fmt);
  AddSeries(c2, QStringLiteral("Sliding ROP"), slideRop, fmt);
  AddSeries(c2, QStringLiteral("Average ROP"), averageRop, fmt);
  charts << c2;

  ChartData c3 = Chart(ChartType::Line2D, QStringLiteral("Depth vs BHA "),
                       metric ? QStringLiteral("Depth (m)") : QStringLiteral("Depth (Ft)"), bhaLabels);
  AddSeries(c3, QStringLiteral("Depth Drilled"), depthOut, QStringLiteral("0"));
  AddSeries(c3, QStringLiteral("Start Depth"), depthIn, QStringLiteral("0"), true, Qt::blue);
  charts << c3;

  QStringList codes;
  QVector<std::optional<double>> hours;
  for (const CodeHours& h : t.activity) {
    codes << h.code;
    hours << h.hours;
  }
  ChartData c4 = Chart(ChartType::Bar2D, QStringLiteral("Activity Histograph"), QStringLiteral("Hours"), codes);
  AddSeries(c4, QStringLiteral("Hours"), hours, QStringLiteral("0.00"));
  c4.showLegend = false;
  charts << c4;

  QStringList dayLabels;
  QVector<std::optional<double>> depth, dayRotary, daySlide;
  for (const DayChartRow& d : t.days) {
    dayLabels << d.label;
    depth << -d.depth;  // depth grows downwards
    dayRotary << double(d.stats.RotaryDepthDrilled);
    daySlide << double(d.stats.SlideDepthDrilled);
  }
  const reports::FontSpec tahoma{QStringLiteral("Tahoma"), 9.0, true};
  ChartData c5 = Chart(ChartType::Line2D, QStringLiteral("Measured Depth vs Days"),
                       metric ? QStringLiteral("Meters") : QStringLiteral("Feet"), dayLabels);
  c5.axisTitleFont = tahoma;
  AddSeries(c5, QStringLiteral("Measured Depth"), depth, QStringLiteral("0"), false, Qt::red);
  c5.showLegend = false;
  charts << c5;

  ChartData c6 = Chart(ChartType::Bar2D, metric ? QStringLiteral("Daily Meterage") : QStringLiteral("Daily Footage"),
                       metric ? QStringLiteral("Meters") : QStringLiteral("Feet"), dayLabels);
  c6.axisTitleFont = tahoma;
  AddSeries(c6, QStringLiteral("Rotary Drilling"), dayRotary, QStringLiteral("0"));
  AddSeries(c6, QStringLiteral("Sliding"), daySlide, QStringLiteral("0"), false, QColor(0xff, 0x80, 0x00));
  charts << c6;

  const double fr = t.rotaryFootage, fs = t.slideFootage, hr = t.rotaryHours, hs = t.slideHours;
  ChartData c7 = Chart(ChartType::Bar2D,
                       metric ? QStringLiteral("Meters Drilled Totals") : QStringLiteral("Footage Drilled Totals"),
                       metric ? QStringLiteral("Meters") : QStringLiteral("Footage"),
                       {QStringLiteral("Total"), QStringLiteral("Slide"), QStringLiteral("Rotary")});
  AddSeries(c7, metric ? QStringLiteral("Meters") : QStringLiteral("Footage"), {fr + fs, fs, fr}, QStringLiteral("0"));
  c7.showLegend = false;
  charts << c7;

  const double feet = fr + fs;
  ChartData c8 =
      Chart(ChartType::Bar2D, metric ? QStringLiteral("Meterage Percent") : QStringLiteral("Footage Percent"),
            QStringLiteral("Percent"), {QStringLiteral("Slide"), QStringLiteral("Rotary")});
  AddSeries(c8, QStringLiteral("Percent"), {Ratio(fs, feet) * 100, Ratio(fr, feet) * 100}, QStringLiteral("0.00"));
  c8.showLegend = false;
  charts << c8;

  ChartData c9 = Chart(ChartType::Bar2D, QStringLiteral("Rate of Penetration Totals"),
                       metric ? QStringLiteral("ROP m/Hour") : QStringLiteral("ROP Ft/Hour"),
                       {QStringLiteral("Average"), QStringLiteral("Slide"), QStringLiteral("Rotary")});
  QVector<std::optional<double>> rop{0.0, 0.0, 0.0};
  if (hr + hs > 0) {
    rop[0] = feet / (hr + hs);
    rop[1] = hs > 0 ? std::optional<double>(fs / hs) : std::nullopt;  // no rate without hours
    rop[2] = hr > 0 ? std::optional<double>(fr / hr) : std::nullopt;
  }
  AddSeries(c9, QStringLiteral("ROP"), rop, QStringLiteral("0.00"));
  c9.showLegend = false;
  charts << c9;

  ChartData c10 = Chart(ChartType::Bar2D, QStringLiteral("Time Percent"), QString(),
                        {QStringLiteral("Slide"), QStringLiteral("Rotary")});
  AddSeries(c10, QStringLiteral("Percent"), {Ratio(hs, hr + hs) * 100, Ratio(hr, hr + hs) * 100},
            QStringLiteral("0.00"));
  c10.showLegend = false;
  charts << c10;
  return charts;
}

}  // namespace kelvane::charts

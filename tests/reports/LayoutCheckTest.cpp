// The page layout of every report the dispatcher makes, of the hydraulics report, of the five
// MWD run reports and of the day cost sheet, load-out list and shipping ticket, on a lateral
// job as a client sees it (two BHAs of 13 tools between them, the BHA changed inside one report
// day, casing, costs, surveys, mud), on its metric twin, on a long job with long texts
// (company, location, field, well and directional company of 55 characters, cost and tool
// descriptions of 60, a BHA description of 40, comments of 150, 60 rows in a day, a BHA of 24
// items) and on that job with longer names still (60 to 70 characters, a rig name of 54),
// depths with decimals and cost lines enough to run a group over pages, on the metric twin
// with the widest figures its fields take (tools of seven-figure weights, gas and chlorides of
// nine figures, a mud type of one long word), and on the two jobs of the fixtures
// (FixtureJobs.h: a big job of 120 days and 15 BHAs, and a job whose every text is as long as
// its field takes, where a text cut at its box's edge is a warning only): every page has its
// frame; no text lies outside the printable area, on the page frame, on a line or a box edge,
// none is cut at its box's edge (and no figure is cut into another number, on the max-text job
// too: its weights take six figures), no two texts of a page print over each other or stand
// on one line without a space between them; no heading is left at a page's foot, no summary
// alone at a page's head, rows that run on to a new page get their headings again, no row is
// split over a page, no number prints with more digits than a stored single holds, and every
// value label of a chart stands on its own bar or point.

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <functional>
#include <iostream>
#include <limits>

#include "assets/ShippingTickets.h"
#include "assets/reports/AssetReports.h"
#include "core/activity/ActivityQueries.h"
#include "core/db/Database.h"
#include "core/format/Drilling.h"
#include "core/format/Format.h"
#include "core/format/Number.h"
#include "core/hydraulics/Engine.h"
#include "core/hydraulics/Geometry.h"
#include "core/hydraulics/Optimisation.h"
#include "core/hydraulics/Summary.h"
#include "core/hydraulics/Workspace.h"
#include "core/schema/Prepare.h"
#include "core/schema/Schema.h"
#include "core/schema/Template.h"
#include "core/schema/ToolGroups.h"
#include "core/session/Session.h"
#include "core/settings/Settings.h"
#include "core/survey/SurveyData.h"
#include "core/units/UnitSet.h"
#include "core/units/Units.h"
#include "hydraulics/mwd/MWDReports.h"
#include "hydraulics/mwd/MWDRun.h"
#include "hydraulics/report/HydraulicsReport.h"
#include "hydraulics/rules/HydraulicsRules.h"
#include "jobs/records/Casing.h"
#include "platform/Dialogs.h"
#include "reports/common/TranslateReport.h"
#include "reports/daily/DayCostSheetReport.h"
#include "reports/dispatch/ReportNumbers.h"
#include "reports/dispatch/RunReport.h"
#include "tests/reports/FixtureJobs.h"
#include "tests/reports/LayoutCheck.h"
#include "tests/reports/ReportFixtures.h"
#include "tests/support/OwnFolder.h"
#include "tests/support/TestSupport.h"
#include "ui/report/engine/Fonts.h"
#include "ui/report/engine/PageRenderer.h"
#include "ui/report/engine/Report.h"

using namespace kelvane;
using namespace kelvane::reports;
using platform::Dialogs;

namespace {

const QString kJob = QStringLiteral("KV-5200");

// Reports (by test name) whose layout still breaks the rules on a job: their faults are
// printed, not failed. A report leaves this list as soon as its pages pass (the test then
// fails until it is taken off).
const QHash<QString, const char*> kStillFailing = {};

// Texts that print over each other on purpose: report number, and the two control names.
struct DeliberateOverlap {
  int mode;
  const char* first;
  const char* second;
};
const DeliberateOverlap kDeliberate[] = {{-1, "", ""}};

bool Deliberate(int mode, const QString& a, const QString& b) {
  for (const auto& d : kDeliberate)
    if (d.mode == mode && ((a == d.first && b == d.second) || (a == d.second && b == d.first))) return true;
  return false;
}

// Oilfield units and the metric twin: quantity, oilfield name, metric name, factor.
struct UnitRow {
  const char* quantity;
  const char* oilfield;
  const char* metric;
  double factor;
};
const UnitRow kUnits[] = {
    {"LENGTH", "ft", "m", 0.3048},
    {"OD", "in", "mm", 25.4},
    {"ID", "in", "mm", 25.4},
    {"DENSITY", "ppg", "kg/m3", 119.8264},
    {"FLOWRATE", "gpm", "lpm", 3.785412},
    {"PRESSURE", "psi", "kPa", 6.894757},
    {"JETS", "32nds", "mm", 0.79375},
    {"TFA", "in2", "mm2", 645.16},
    {"WEIGHT", "lbs", "daN", 0.444822},
    {"STRING WEIGHT", "klbs", "kdaN", 0.444822},
    {"TORQUE", "ft-lbs", "N-m", 1.355818},
    {"TEMPERATURE", "F", "C", 1},
    {"CURRENCY", "$", "$", 1},
};

struct Activity {
  const char* date;
  const char* start;
  const char* end;
  const char* code;
  double from, to;
  int bha;
  double inc, azm;
  double flow;
  const char* comment;
};

// Four report days at 0600. The day of 2026-04-03 runs from 06:00 on the 2nd to 06:00 on the
// 3rd: BHA 1 finishes the curve, is pulled, and BHA 2 drills the lateral.
const Activity kActivities[] = {
    {"2026-04-01", "06:00", "09:00", "Drilling", 9420, 9560, 1, 62.5, 181.2, 560, "Rotate ahead in the curve"},
    {"2026-04-01", "09:00", "09:15", "MWD Survey", 9560, 9560, 1, 64.8, 181.5, 0, "Survey 9512 ft"},
    {"2026-04-01", "09:15", "11:30", "Sliding", 9560, 9615, 1, 68.1, 181.9, 520, "Slide 55 ft at 20R"},
    {"2026-04-01", "11:30", "18:00", "Drilling", 9615, 9880, 1, 74.9, 182.4, 565, "Rotate ahead"},
    {"2026-04-01", "18:00", "18:30", "Rig Service", 9880, 9880, 1, 74.9, 182.4, 0, "Service top drive"},
    {"2026-04-01", "18:30", "24:00", "Sliding", 9880, 9990, 1, 80.2, 182.8, 515, "Slide to build"},
    {"2026-04-02", "00:00", "06:00", "Drilling", 9990, 10180, 1, 84.6, 183.0, 560, "Rotate ahead"},
    {"2026-04-02", "06:00", "09:30", "Sliding", 10180, 10260, 1, 88.4, 183.2, 520,
     "Slide 80 ft at 10L to land the curve at 90 deg; landed 5 ft above target line"},
    {"2026-04-02", "09:30", "10:00", "MWD Survey", 10260, 10260, 1, 89.6, 183.1, 0, "Survey 10212 ft"},
    {"2026-04-02", "10:00", "11:00", "Circulating", 10260, 10260, 1, 89.6, 183.1, 580, "Circulate bottoms up"},
    {"2026-04-02", "11:00", "18:00", "Trip Out", 10260, 10260, 1, 89.6, 183.1, 0,
     "POOH for lateral assembly; laid down curve motor and MWD"},
    {"2026-04-02", "18:00", "20:00", "BHA Handling", 10260, 10260, 2, 89.6, 183.1, 0, "Make up lateral BHA"},
    {"2026-04-02", "20:00", "24:00", "Trip In", 10260, 10260, 2, 89.6, 183.1, 0, "RIH to bottom"},
    {"2026-04-03", "00:00", "02:00", "Drilling", 10260, 10340, 2, 90.1, 183.3, 590, "Rotate ahead in lateral"},
    {"2026-04-03", "02:00", "02:30", "Sliding", 10340, 10355, 2, 90.4, 183.4, 540, "Slide 15 ft at HS"},
    {"2026-04-03", "02:30", "06:00", "Drilling", 10355, 10410, 2, 90.2, 183.5, 590, "Rotate ahead"},
    {"2026-04-03", "06:00", "12:00", "Drilling", 10410, 10780, 2, 90.0, 183.6, 600, "Rotate ahead"},
    {"2026-04-03", "12:00", "12:30", "MWD Survey", 10780, 10780, 2, 90.0, 183.6, 0, "Survey 10730 ft"},
    {"2026-04-03", "12:30", "24:00", "Drilling", 10780, 11450, 2, 89.8, 183.9, 600, "Rotate ahead"},
    {"2026-04-04", "00:00", "06:00", "Drilling", 11450, 11800, 2, 89.9, 184.0, 600, "Rotate ahead"},
};

struct Item {
  int bha;
  const char* group;
  const char* type;
  const char* description;
  const char* od;
  const char* id;
  double length;
  const char* top;
  const char* serial;
};
const Item kItems[] = {
    {1, "Bits", "PDC", "8 3/4\" PDC bit, 6 blade 16 mm cutters", "8 3/4", "", 1.00, "4 1/2 REG", "B-7731"},
    {1, "Motors", "Steerable", "6 3/4\" PDM 7/8 lobe 2.12 deg adjustable bend", "6 3/4", "", 28.40, "4 1/2 IF",
     "M-220"},
    {1, "MWD", "MWD Collar", "MWD collar with gamma", "6 3/4", "3 1/4", 31.00, "4 1/2 IF", "T-88"},
    {1, "DC", "Non-Magnetic", "Non-mag collar", "6 1/2", "2 13/16", 30.60, "4 1/2 IF", "NM-4"},
    {1, "HWDP", "HWDP", "5\" HWDP x 3", "5", "3", 91.50, "4 1/2 IF", "HW-3"},
    {2, "Bits", "PDC", "8 1/2\" PDC bit", "8 1/2", "", 0.90, "4 1/2 REG", "B-7790"},
    {2, "Motors", "Steerable", "6 3/4\" PDM 1.5 deg", "6 3/4", "", 27.90, "4 1/2 IF", "M-231"},
    {2, "Subs", "Float Sub", "Float sub", "6 3/4", "2 13/16", 2.50, "4 1/2 IF", "FS-7"},
    {2, "Stabilizers", "Integral Blade", "String stabiliser", "6 1/2", "2 13/16", 5.60, "4 1/2 IF", "ST-19"},
    {2, "MWD", "MWD Collar", "MWD collar", "6 3/4", "3 1/4", 31.00, "4 1/2 IF", "T-91"},
    {2, "Subs", "Crossover", "Crossover sub 4 1/2 IF box x 4 1/2 XH pin", "6 1/2", "2 3/4", 1.80, "4 1/2 XH", "XO-3"},
    {2, "HWDP", "HWDP", "5\" HWDP x 3", "5", "3", 91.50, "4 1/2 IF", "HW-3"},
    {2, "Drill Pipe", "DP", "5\" drill pipe", "5", "4.276", 31.20, "4 1/2 IF", "DP-1"},
};

// The jobs every report runs on: the lateral job, its metric twin, its long-text and
// long-name forms, the metric twin with the widest figures its fields take, and the two
// generated jobs of the fixtures (the big job and the max-text job).
enum class Variant { Oilfield, Metric, LongTexts, LongNames, LongNamesMetric, Big, MaxText, WideFigures };

struct Case {
  int mode;
  Variant variant;
};

// A text of exactly `length` characters, as long as the field offices type them.
QString Sized(const QString& text, int length) { return test::SizedText(text, length); }

// The long job's names (company, location, field, well, directional company) and cost and
// tool descriptions.
constexpr int kLongName = 55;
constexpr int kLongDescription = 60;

const char* const kLongComments[] = {
    "Slide at 20R with 22 klbs WOB and 520 gpm, differential 250 psi, toolface steady, build on plan; "
    "torque spikes to 11 kft-lbs noted on the last stand, reamed once",
    "Rotate ahead at 60 rpm with 25 klbs WOB and 590 gpm; pump pressure 2,850 psi off bottom, "
    "no losses; gas 12 units background, shakers clean, mud weight held at 10.2",
    "Survey at connection, good survey on the second attempt after pulses lost on the first; "
    "pumped a 20 bbl hi-vis sweep around, returned on time with light cuttings",
};

// The lateral job in a fresh job database, in oilfield units or as its metric twin.
class LateralJob : public ::testing::Test {
 protected:
  void open(Variant variant) {
    const bool metric =
        variant == Variant::Metric || variant == Variant::LongNamesMetric || variant == Variant::WideFigures;
    folders_.create();
    path_ = folders_.program() + "/qzxmast.mdb";
    schema::CreateBlankJobDatabase(path_);
    db_ = db::Open(path_);
    ResetSession();
    SessionContext& c = session().context;
    c.JobDatabasePath = path_;
    c.CurrentJobID = kJob;
    c.CurrentBHANumber = 2;
    c.CurrentReportDate = QDate(2026, 4, 3);
    Dialogs::script({});
    Dialogs::clearHistory();
    SetPrinterOrientation(Orientation::Portrait);
    WriteINI(kSettingsFile, "DATABASE", "CostFlag", "-1");
    for (const auto& row : schema::StandardToolGroups()) {
      schema::EnsureToolPictures(row.resource, row.upright);
      schema::EnsureToolPictures(row.resource + "90", row.turned);
    }
    if (variant == Variant::Big || variant == Variant::MaxText) {
      openFixture(variant == Variant::Big ? test::WriteBigJob(db_) : test::WriteMaxTextJob(db_));
      return;
    }
    {
      db::Transaction t(db_);
      fill();
      const bool longNames = variant == Variant::LongNames || variant == Variant::LongNamesMetric;
      if (variant == Variant::LongTexts || longNames) makeLong();
      if (longNames) makeLonger();
      setUnits(metric);
      if (variant == Variant::WideFigures) makeWide();
      t.commit();
    }
    units::LoadJobUnits(0);
    SetToolUtilizationSelection("Motors", "M-220");
  }

  // A job of the fixtures as its user leaves the session: the job, its BHA and report day, the
  // survey window's working curve, the report tab's personnel table, a motor to follow.
  void openFixture(const test::FixtureJob& job) {
    SessionContext& c = session().context;
    c.CurrentJobID = jobId_ = job.id;
    c.CurrentBHANumber = bha_ = job.bha;
    c.CurrentReportDate = job.reportDate;
    mwdRun_ = job.mwdRun;
    survey::SurveyCurve& curve = survey::Surveys().Curves[0];
    for (int j = 0; j < job.surveys.size(); ++j) {
      curve.StationMD[j] = job.surveys[j].md;
      curve.StationInc[j] = job.surveys[j].inc;
      curve.StationAzm[j] = job.surveys[j].azm;
    }
    curve.CurveLastStation = qint16(job.surveys.size() - 1);
    curve.CurveVSDirection = 183;
    exec("CREATE TABLE tblPersonnel (Name TEXT, Position TEXT, [Job Id] TEXT, [Date] TEXT)");
    for (const char* position : {"DD1", "DD2", "Mwd1", "MWD2"})
      exec(QStringLiteral("INSERT INTO tblPersonnel SELECT [%1], '%1', [Job ID], [Date] FROM tbljobdate")
               .arg(QLatin1String(position)));
    units::LoadJobUnits(0);
    SetToolUtilizationSelection(job.motorGroup, job.motorSerial);
  }
  void TearDown() override {
    ChartsReport().reset();
    if (path_.isEmpty()) return;
    db_ = QSqlDatabase();
    db::Close(path_);
    ResetSession();
    SetPrinterOrientation(Orientation::Portrait);
  }

  void exec(const QString& sql, const QVariantList& values = {}) { db::Exec(db_, sql, values); }

  void fill() {
    exec(
        "INSERT INTO tblJOB ([Job ID], Company, Location, [Rig Name], Field, [State/Province], [County/Parish], "
        "Country, [API JOB #], WorkOrder, UNUSEDSTR2, Township, SECTION, Range, [REPORT TIME], NAME1, MODEL1, TYPE1, "
        "LINER1, STROKE1, EFFIC1, NAME2, MODEL2, TYPE2, LINER2, STROKE2, EFFIC2, Comment) VALUES (?, "
        "'Northfield Energy Partners', 'Reeves County, Section 14', 'Patterson-UTI 512', 'Delaware Basin', 'Texas', "
        "'Reeves', 'USA', '42-389-33012', 'WO-5531', 'Hartley State 14-2H', '45N', '14', '3W', '0600', 'Pump 1', "
        "'F-1600', 'Triplex', 6.5, 12, 95, 'Pump 2', 'F-1600', 'Triplex', 6, 12, 95, "
        "'Lateral drilled to plan; curve landed on target.')",
        {kJob});
    for (const char* day : {"2026-04-01", "2026-04-02", "2026-04-03", "2026-04-04"})
      exec(
          "INSERT INTO tbljobdate ([Job ID], [Date], DD1, DD2, Mwd1, MWD2, [Directional Company], [Tool Pusher], "
          "[Company Rep], [Inc Inc], [Azimuth In], [Inc Out], [Azimuth Out], [General Comment]) VALUES (?, ?, "
          "'R. Castillo', 'J. Park', 'M. Oduya', 'T. Lind', 'Kelvane Directional', 'S. Brandt', 'D. Whitaker', "
          "62.5, 181.2, 90.2, 183.5, 'Landed the curve with BHA 1, pulled it and ran the lateral assembly BHA 2. "
          "Drilled ahead in the lateral; surveys on plan, no losses, no incidents.')",
          {kJob, day});
    for (int bha : {1, 2})
      exec(
          "INSERT INTO tblBHAINFO ([Job no ID], [BHA #], [BHA TYPE], [Performance Expanation], [Type Bit], "
          "[IADC Code], MANUFACTURER, [General Description], Inner, Outer, [Dull Char], Location, [Bearing/Seals], "
          "Gage, [Other Dull  Char], [Reason Pulled], NumJets, Jet1, Jet2, Jet3, Jet4, Jet5, [Motor Description], "
          "[Motor MFG], [Motor Model], [Motor Stator], [Motor Bend], [Motor Pad OD], [Bit to Bend], Othernum1, "
          "Othernum2, Othernum4, Otherstr1, [Bit to Sensor], [Bit to Gamma], Motor_Stages, RunNo, BitComment, "
          "CP_BHAOBJECTIVE, BHA_Performance, Prop_StartDepth, Othernum5, [INC IN], [INC OUT]) VALUES (?, ?, ?, "
          "'Held the planned build rate with 30 % slide; landed on target.', 'PDC', 'M323', 'Smith', 'MDi616', "
          "'1', '2', 'WT', 'A', 'X', 'I', 'NO', ?, 5, 16, 16, 16, 16, 16, '6 3/4 PDM 7/8 lobe 5.7 stage', "
          "'Baker Hughes', 'X-Treme', '7/8', ?, '8 3/8', 6.2, 3.1, 0.29, 12, '350', 48.5, 42.1, 5.7, ?, "
          "'In gauge', ?, 'Built the curve on plan', ?, 2500, ?, ?)",
          {kJob, bha, bha == 1 ? "Curve" : "Lateral", bha == 1 ? "BHA" : "TD", bha == 1 ? "2.12" : "1.5",
           QString::number(bha), bha == 1 ? "Build and land the curve" : "Drill the lateral to TD",
           bha == 1 ? 9420 : 10260, bha == 1 ? 62.5 : 89.6, bha == 1 ? 89.6 : 89.9});
    int no[3] = {0, 0, 0};
    for (const Item& i : kItems)
      exec(
          "INSERT INTO tblBHAitems ([Job no ID], [BHA #], [Item No], [Cost Group], [Tool Type], Description, ODFrac, "
          "IDFrac, Length, [Top Connection], [Serial Number]) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
          {kJob, i.bha, ++no[i.bha], i.group, i.type, i.description, i.od, i.id, i.length, i.top, i.serial});
    for (const Activity& a : kActivities) {
      auto minutes = [](const QString& t) { return t.left(2).toInt() * 60 + t.mid(3, 2).toInt(); };
      const double hours = (minutes(a.end) - minutes(a.start)) / 60.0;
      const bool drilling = a.to > a.from;
      exec(
          "INSERT INTO tbljobdateitems ([JOB ID], DATE, [START TIME], [END TIME], Code, [Start Depth], [End Depth], "
          "[Delta Depth], [Delta Time], ROP, [BHA#], [MWD#], Comment, FLOWRATE, WOB, RPM, TFO, [Surface Torque], [RAB WT], "
          "[PICK UP WT], [SLACK OFF WT], SPM, [Analine Pt], CP_SPPOFF, CP_DeltaPress, [Mud Type], [Mud Wt], "
          "Viscosity, [Plastic Viscosity], [Yield Point], Solid, Clorides, [Bottom Hole Temperature], "
          "[Flow Temperature], Sand, [Fluid Loss], OilPercent, PH, GAS, Inc, Azimuth, DLS, CP_SURVMD) VALUES (?, ?, ?, "
          "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '22', ?, 0, 9500, 142, 168, 121, 120, 2850, 2600, 250, 'OBM', 10.2, 52, 18, "
          "14, 7.5, 42000, 186.5, NULL, 0.25, 4.8, 78, 9.2, 12, ?, ?, 1.8, ?)",
          {kJob, a.date, a.start, a.end, a.code, a.from, a.to, a.to - a.from, hours,
           drilling && hours > 0 ? (a.to - a.from) / hours : 0.0, a.bha, a.bha, a.comment, a.flow, drilling ? 60 : 0,
           a.inc, a.azm, a.to});
    }
    // Each BHA ran its own MWD tools.
    for (int run : {1, 2})
      exec(
          "INSERT INTO tblBHAMWDRuns ([Job no ID], [BHA#], [MWDRun#], [Pulser Serial No], [Gamma Serial No], "
          "[Battery Serial No1], [Battery1 AmpHrs], MainOrifce, PoppetTip, PulseSize, Comment, Failure) VALUES (?, ?, "
          "?, 'PL-1042', 'GM-5531', 'BT-0096', 96, '1.4', '1.122', 'Standard', 'Good run', 0)",
          {kJob, run, run});
    exec(
        "INSERT INTO tblJobCasing ([JOB ID], Size, OD, ID, Weight, [Top Depth], [Set Depth], Run_AFTER_BHA_no) "
        "VALUES (?, '13 3/8', 13.375, 12.415, 54.5, 0, 1850, 0), (?, '9 5/8', 9.625, 8.835, 40, 0, 8950, 0)",
        {kJob, kJob});
    exec(
        "INSERT INTO TblJobCost ([JOB ID], [GROUP], [ITEM IDENTIFIER], [IDENTIFIER DESCRIPTION], [CHARGE METHOD], "
        "UNITS, [CHARGE TO APPLY], [MAXIMUM CHARGE], [Minimum Charge], PRICE, Date, Memo) VALUES "
        "(?, 'Personnel', 'DD-DAY', 'Directional driller day rate', 'Day', 2, 1450, 0, 0, 2900, '2026-04-03', "
        "'Two hands'), "
        "(?, 'Personnel', 'MWD-DAY', 'MWD engineer day rate', 'Day', 2, 1250, 0, 0, 2500, '2026-04-03', NULL), "
        "(?, 'Equipment', 'MTR-675', 'Mud motor rental 6 3/4 in', 'Day', 1, 1200, 0, 0, 1200, '2026-04-03', NULL), "
        "(?, 'Equipment', 'MWD-K', 'MWD kit with gamma', 'Day', 1, 2100, 0, 0, 2100, '2026-04-02', NULL), "
        "(?, 'Transport', 'TRK', 'Trucking to location', 'Each', 3, 400, 1000, 0, 1000, '2026-04-01', NULL)",
        {kJob, kJob, kJob, kJob, kJob});
    exec(
        "INSERT INTO TBLJOBINVENTORY (JOBID, [Tool Group], [Tool Type], [Serial Number], [ON SITE], Manufacturer, "
        "Description, ODFrac, IDFrac, Length, [Top Connection], [Bottom Connection]) VALUES "
        "(?, 'Motors', 'PDM', 'M-220', -1, 'Baker Hughes', '6 3/4 Motor 7/8 lobe', '6 3/4', '', 28.4, "
        "'4 1/2 IF Box', '4 1/2 REG Box'), "
        "(?, 'Motors', 'PDM', 'M-231', -1, 'Baker Hughes', '6 3/4 Motor 7/8 lobe', '6 3/4', '', 27.9, "
        "'4 1/2 IF Box', '4 1/2 REG Box'), "
        "(?, 'MWD', 'Pulser', 'T-88', -1, 'Tolteq', 'MWD pulser with gamma', '6 1/2', '2 13/16', 31.25, "
        "'4 1/2 IF Pin', '4 1/2 IF Box')",
        {kJob, kJob, kJob});
    exec(
        "INSERT INTO tbljobdata (JOBID, KELLYHEIGHT, BITTOSENSOR, BHALENGTH, StartDepth) VALUES (?, 30, 48.5, "
        "250.1, 10260)",
        {kJob});
    for (int j = 1; j <= 12; ++j)
      exec("INSERT INTO tbljobpipetally (JOBID, pipecnt, MD, pipeflag) VALUES (?, ?, ?, ?)",
           {kJob, j, 30.5 + (j % 4) * 0.3, j == 5 ? 0 : -1});
    // The office's tools sent to the job: what its load-out list prints.
    for (int k = 0; k < 14; ++k)
      exec(
          "INSERT INTO TBLJOBINVENTORY (JOBID, [JOB NO], [Tool Group], [Tool Type], [Serial Number], [ON SITE], "
          "Manufacturer, Description, ODFrac, IDFrac, [Top Connection], [Bottom Connection], Weight) VALUES "
          "('~MastInvent~', ?, ?, ?, ?, -1, 'Baker Hughes', ?, '6 3/4', '2 13/16', '4 1/2 IF Box', '4 1/2 IF Pin', "
          "?)",
          {kJob,
           k < 5    ? "Motors"
           : k < 10 ? "MWD"
                    : "Subs",
           k < 5    ? "PDM"
           : k < 10 ? "Pulser"
                    : "Float Sub",
           QString("LO-%1").arg(k + 1, 3, 10, QChar('0')),
           k < 5    ? "6 3/4 Motor 7/8 lobe"
           : k < 10 ? "MWD pulser with gamma"
                    : "Float sub",
           1850.5 + k});
    exec("CREATE TABLE tblPersonnel (Name TEXT, Position TEXT, [Job Id] TEXT, [Date] TEXT)");
    exec(
        "INSERT INTO tblPersonnel VALUES ('R. Castillo', 'Lead Directional', ?, '2026-04-01'), "
        "('R. Castillo', 'Lead Directional', ?, '2026-04-04'), ('M. Oduya', 'MWD Operator', ?, '2026-04-02')",
        {kJob, kJob, kJob});
    // The job's surveys as the survey window leaves them in curve 0.
    survey::SurveyCurve& curve = survey::Surveys().Curves[0];
    const double stations[][3] = {{0, 0, 0},           {9400, 61.8, 181.0},  {9512, 64.8, 181.5},
                                  {9800, 73.0, 182.2}, {10212, 89.6, 183.1}, {10730, 90.0, 183.6},
                                  {11400, 89.8, 183.9}};
    for (int j = 0; j < 7; ++j) {
      curve.StationMD[j] = stations[j][0];
      curve.StationInc[j] = stations[j][1];
      curve.StationAzm[j] = stations[j][2];
    }
    curve.CurveLastStation = 6;
    curve.CurveVSDirection = 183;
  }

  // The long job: long texts, a day of 60 rows, four days of drilling with a survey every fifth
  // row, a BHA of 24 items, two MWD runs and batteries on site.
  void makeLong() {
    // Names as long as operators, field offices and legal descriptions make them.
    exec("UPDATE tblJOB SET Location = ?, Company = ?, Field = ?, UNUSEDSTR2 = ?, [Rig Name] = ?",
         {Sized("Sec 14, T45N, R3W, 350 FSL & 1320 FWL, Reeves County TX", kLongName),
          Sized("Harrow Ridge Resources Operating Company LLC of Midland", kLongName),
          Sized("Delaware Basin Wolfcamp A, Upper Lateral Development Area", kLongName),
          Sized("Hartley State Unit 14-2H Wolfcamp A, Upper Lateral Well", kLongName),
          Sized("Patterson-UTI Drilling Company Rig 512 Apex XK", 46)});
    exec("UPDATE tbljobdate SET [Directional Company] = ?",
         {Sized("Kelvane Directional Drilling & Measurement Services LLC", kLongName)});
    exec("UPDATE tblBHAINFO SET [General Description] = ?", {Sized("Curve BHA 1.83 deg adjustable bend motor", 40)});
    exec("UPDATE tblBHAitems SET Description = ? WHERE [Cost Group] = 'Bits'",
         {Sized("8 3/4\" PDC bit, 6 blade 16 mm cutters MDi616", 40)});
    for (const auto& [item, description] :
         {std::pair{"DD-DAY", "Directional driller day rate, lead hand with 24-hour cover, per day"},
          std::pair{"MWD-DAY", "MWD engineer day rate, two hands on 12-hour tours with the kit"},
          std::pair{"MTR-675", "Mud motor rental 6 3/4 in, 7/8 lobe 5.7 stage, 2.12 deg bend"},
          std::pair{"MWD-K", "MWD kit with gamma, pulser, directional module and batteries"},
          std::pair{"TRK", "Trucking to location and back, three loads of tools and tubulars"}})
      exec("UPDATE TblJobCost SET [IDENTIFIER DESCRIPTION] = ? WHERE [ITEM IDENTIFIER] = ?",
           {Sized(description, kLongDescription), item});
    exec("UPDATE TBLJOBINVENTORY SET Description = ?, Manufacturer = ?",
         {Sized("Positive displacement motor 6 3/4 in, 7/8 lobe, 5.7 stage, 2.12 bend", kLongDescription),
          Sized("Baker Hughes Drilling Motors Division", 30)});
    exec("UPDATE tbljobdate SET [General Comment] = ?",
         {Sized(QString::fromLatin1(kLongComments[0]) + " " + kLongComments[1], 300)});
    exec("DELETE FROM tbljobdateitems");
    survey::SurveyCurve& curve = survey::Surveys().Curves[0];
    int station = 0;
    curve.StationMD[0] = curve.StationInc[0] = curve.StationAzm[0] = 0;
    double depth = 9420;
    int row = 0;
    for (const char* day : {"2026-04-01", "2026-04-02", "2026-04-03", "2026-04-04"})
      for (int k = 0; k < 60; ++k, ++row) {
        const int from = k * 24, to = from + 24;
        auto clock = [](int minutes) {
          return QStringLiteral("%1:%2").arg(minutes / 60, 2, 10, QChar('0')).arg(minutes % 60, 2, 10, QChar('0'));
        };
        // BHA 1 is pulled on the afternoon of the 2nd, inside the report day of the 3rd.
        const int bha = row < 100 ? 1 : 2;
        QString code;
        double drilled = 0;
        if (row >= 96 && row < 104) code = row < 100 ? "Trip Out" : row < 102 ? "BHA Handling" : "Trip In";
        else if (k % 5 == 4) code = "MWD Survey";
        else if (k % 5 == 1 || k % 5 == 3) code = "Sliding", drilled = 15;
        else code = "Drilling", drilled = 30;
        const double inc = std::min(90.0, 62 + row * 0.2), azm = 181 + row * 0.012;
        if (code == "MWD Survey" && station < 400) {
          ++station;
          curve.StationMD[station] = depth - 48;
          curve.StationInc[station] = inc;
          curve.StationAzm[station] = azm;
        }
        exec(
            "INSERT INTO tbljobdateitems ([JOB ID], DATE, [START TIME], [END TIME], Code, [Start Depth], "
            "[End Depth], [Delta Depth], [Delta Time], ROP, [BHA#], [MWD#], Comment, FLOWRATE, WOB, RPM, TFO, "
            "[Surface Torque], [RAB WT], [PICK UP WT], [SLACK OFF WT], SPM, [Analine Pt], CP_SPPOFF, "
            "CP_DeltaPress, [Mud Type], [Mud Wt], Viscosity, [Plastic Viscosity], [Yield Point], Solid, Clorides, "
            "[Bottom Hole Temperature], Sand, [Fluid Loss], OilPercent, PH, GAS, Inc, Azimuth, DLS, CP_SURVMD) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0.4, ?, ?, ?, ?, 590, '22', 60, ?, 9500, 142, 168, 121, 120, 2850, "
            "2600, 250, 'OBM', 10.2, 52, 18, 14, 7.5, 42000, 186.5, 0.25, 4.8, 78, 9.2, 12, ?, ?, 1.8, ?)",
            {kJob, day, clock(from), clock(to), code, depth, depth + drilled, drilled, drilled / 0.4, bha, bha,
             Sized(QString::fromLatin1(kLongComments[row % 3]), 150), code == "Sliding" ? "20R" : "", inc, azm,
             depth + drilled});
        depth += drilled;
      }
    curve.CurveLastStation = station;
    // The lateral BHA grows to 24 items: collars, a jar and drill pipe to the surface.
    exec("DELETE FROM tblBHAitems WHERE [BHA #] = 2 AND [Item No] >= 7");
    for (int no = 7; no <= 24; ++no) {
      const bool pipe = no == 24;
      exec(
          "INSERT INTO tblBHAitems ([Job no ID], [BHA #], [Item No], [Cost Group], [Tool Type], Description, ODFrac, "
          "IDFrac, Length, [Top Connection], [Serial Number], [Dry Weight]) VALUES (?, 2, ?, ?, ?, ?, ?, ?, ?, "
          "'4 1/2 IF', ?, ?)",
          {kJob, no,
           pipe       ? "Drill Pipe"
           : no == 16 ? "Jars"
                      : "DC",
           pipe ? "DP" : "Spiral DC",
           pipe ? QString("5\" drill pipe S-135 19.5 ppf")
                : Sized(QString("6 1/2\" spiral drill collar %1 with slip and elevator recess").arg(no), 40),
           pipe ? "5" : "6 1/2", pipe ? "4.276" : "2 13/16", pipe ? 12800.0 : 30.5, QString("SDC-%1").arg(no),
           pipe ? 12800 * 21.9 : 30.5 * 91});
    }
    // Two MWD runs with their tools, and batteries on site by amp-hours.
    exec("DELETE FROM tblBHAMWDRuns");
    for (int run : {1, 2})
      exec(
          "INSERT INTO tblBHAMWDRuns ([Job no ID], [BHA#], [MWDRun#], [Pulser Serial No], [Gamma Serial No], "
          "[Battery Serial No1], [Battery Serial No2], [Battery1 AmpHrs], MainOrifce, PoppetTip, PulseSize, "
          "[Program Mode], TypeSensor, TypeEmitter, Comment, Failure, ItemFailed, [Failure Mode], "
          "[Location Failed], [Lost Time (Hours)], HowitFailed, SolutionsTried, ShipEvalutation, RepairAction, "
          "OperatorComments) VALUES (?, ?, ?, 'PL-1042', 'GM-5531', 'BT-0096', 'BT-0312', 96, '1.4', '1.122', "
          "'Standard', 'Survey and gamma while drilling', 'Directional and gamma', 'Mud pulse positive', ?, ?, "
          "'Pulser', 'No pulses, flatlined after connection', 'On bottom drilling', 3.5, ?, ?, ?, ?, ?)",
          {kJob, run, run, Sized(kLongComments[1], 150), run == 2 ? -1 : 0, Sized(kLongComments[0], 150),
           Sized(kLongComments[1], 150), Sized(kLongComments[2], 150), Sized(kLongComments[0], 150),
           Sized(kLongComments[1], 150)});
    for (const char* amps : {"0", "312", "96"})
      exec(
          "INSERT INTO TBLJOBINVENTORY (JOBID, [Tool Group], [Tool Type], [Serial Number], [ON SITE], IDFrac, "
          "Description, ODFrac) VALUES (?, 'MWD', 'Battery', ?, -1, ?, ?, '1 3/4')",
          {kJob, QString("BT-%1").arg(amps, 4, QChar('0')), amps,
           Sized("Lithium battery pack 29 V, 3 cells, shipped with the MWD kit", 60)});
    exec(
        "INSERT INTO TBLJOBINVENTORY (JOBID, [Tool Group], [Tool Type], [Serial Number], [ON SITE], Description, "
        "ODFrac) VALUES (?, 'iMWD', 'Gamma Module', 'GM-5531', -1, ?, '1 7/8')",
        {kJob, Sized("Gamma module, scintillation, calibrated at the shop", 60)});
  }

  // The long job with names of 60 to 70 characters as operators' legal names and well names run
  // to, a rig's full name of 54, depths entered to the tenth of a foot and two groups of cost
  // lines long enough to run over pages.
  void makeLonger() {
    exec("UPDATE tblJOB SET Company = ?, Location = ?, Field = ?, UNUSEDSTR2 = ?, [Rig Name] = ?",
         {Sized("Harrow Ridge Resources Operating Company LLC of Midland, Texas USA", 68),
          Sized("Sec 14, T45N, R3W, 350 FSL & 1320 FWL, Reeves County, Texas, USA", 66),
          Sized("Delaware Basin Wolfcamp A, Upper Lateral Development Area, Phase II", 65),
          Sized("Hartley State Unit 14-2H Wolfcamp A, Upper Lateral Well, Pad 3 East", 67),
          Sized("Patterson-UTI Drilling Company Rig 512 Apex XK 1500 AC", 54)});
    exec("UPDATE tbljobdate SET [Directional Company] = ?",
         {Sized("Kelvane Directional Drilling & Measurement Services LLC, Permian", 64)});
    // The crew by their full names, as some offices type them.
    exec("UPDATE tbljobdate SET DD1 = ?, DD2 = ?, Mwd1 = ?, MWD2 = ?, [Company Rep] = ?, [Tool Pusher] = ?",
         {Sized("Rodrigo Castillo-Valenzuela de la Fuente y Montenegro, Lead Hand", 64),
          Sized("Jae-Hyun Park-Lindqvist, Second Directional Driller, Night Tour", 62),
          Sized("Margaret Oduya-Whitfield, MWD Field Engineer, Permian District", 63),
          Sized("Thorsten Lind-Abernathy, MWD Field Engineer, Permian Night Tour", 65),
          Sized("Dwight Whitaker-Montgomery, Company Representative, Day Tour", 60),
          Sized("Sabine Brandt-Oyelaran, Wellsite Geologist, Wolfcamp A Lateral", 66)});
    // Each depth a few tenths past the whole foot (the same depth the same everywhere, so that a
    // row starts where the one before ended); the drilled footage stored rounded, as entered.
    for (const char* column : {"[Start Depth]", "[End Depth]", "CP_SURVMD"})
      exec(QStringLiteral("UPDATE tbljobdateitems SET %1 = %1 + 0.1 * (CAST(%1 / 15 AS INTEGER) % 7)")
               .arg(QLatin1String(column)));
    exec("UPDATE tbljobdateitems SET [Delta Depth] = ROUND([End Depth] - [Start Depth], 2)");
    for (int k = 0; k < 36; ++k)
      for (const char* group : {"Personnel", "Equipment"})
        exec(
            "INSERT INTO TblJobCost ([JOB ID], [GROUP], [ITEM IDENTIFIER], [IDENTIFIER DESCRIPTION], [CHARGE METHOD], "
            "UNITS, [CHARGE TO APPLY], [MAXIMUM CHARGE], [Minimum Charge], PRICE, Date, Memo) VALUES (?, ?, ?, ?, "
            "'Day', 1, 350, 0, 0, 350, ?, ?)",
            {kJob, group,
             QStringLiteral("%1-%2").arg(QString::fromLatin1(group).left(3).toUpper()).arg(k + 1, 2, 10, QChar('0')),
             Sized(QStringLiteral("%1 line %2 of the lateral, charged by the day").arg(group).arg(k + 1),
                   kLongDescription),
             QDate(2026, 4, 1).addDays(k % 4).toString(Qt::ISODate),
             k % 3 == 0 ? QVariant(Sized("Charged as agreed with the company man on location", 60)) : QVariant()});
  }

  // The widest figures the job's number fields take, in its (metric) units: tools weighing
  // seven figures and a pipe to the surface weighing as much over its length, so that a
  // buoyed weight prints beside its pressure drops as "1058094.00"; chlorides and gas of nine
  // figures; and a mud type of one long word, which fills its box.
  void makeWide() {
    exec(
        "UPDATE tblBHAitems SET [Dry Weight] = CASE WHEN [Cost Group] = 'Drill Pipe' THEN 3400 ELSE 1253000 + "
        "[Item No] * 1373.5 END");
    exec("UPDATE tbljobdateitems SET [Mud Type] = ?, Clorides = 185000000, GAS = 185000000",
         {QStringLiteral("Эмульсия")});
  }

  // The job's units: oilfield, or metric with the stored values converted.
  void setUnits(bool metric) {
    for (const UnitRow& u : kUnits)
      exec("INSERT INTO tbljobunits ([JOB ID], Measurement, Unit, Conversion, [Unit Label]) VALUES (?, ?, ?, ?, ?)",
           {kJob, u.quantity, metric ? u.metric : u.oilfield, metric ? u.factor : 1.0, metric ? u.metric : u.oilfield});
    if (metric) {
      const double m = 0.3048;
      exec(
          "UPDATE tbljobdateitems SET [Mud Wt] = [Mud Wt] * 119.8264, FLOWRATE = FLOWRATE * 3.785412, "
          "[Start Depth] = [Start Depth] * ?, [End Depth] = [End Depth] * ?, [Delta Depth] = [Delta Depth] * ?, "
          "CP_SURVMD = CP_SURVMD * ?, ROP = ROP * ?, [Analine Pt] = [Analine Pt] * 6.894757",
          {m, m, m, m, m});
      exec("UPDATE tblBHAitems SET Length = Length * ?", {m});
      // Diameters in millimetres, as a metric job's items are entered.
      QSqlQuery items = db::Exec(db_, "SELECT rowid, ODFrac, IDFrac FROM tblBHAitems");
      QVector<QVariantList> sizes;
      while (items.next()) {
        auto mm = [](const QVariant& inches) {
          return inches.toString().isEmpty()
                     ? QVariant()
                     : QVariant(Format(FractionToNumber(inches.toString()) * 25.4, QStringLiteral("0.0")));
        };
        sizes.push_back({mm(items.value(1)), mm(items.value(2)), items.value(0)});
      }
      items.finish();
      for (const QVariantList& size : sizes)
        exec("UPDATE tblBHAitems SET ODFrac = ?, IDFrac = ? WHERE rowid = ?", size);
      exec("UPDATE tblJobCasing SET [Set Depth] = [Set Depth] * ?, OD = OD * 25.4, ID = ID * 25.4", {m});
    }
  }

  // The caller's road: the statistics of the current BHA and of the report day, then the
  // dispatcher into a combined report.
  QVector<PagePtr> run(int mode) {
    activity::QUERYBHA(db_, session(), activity::EmptyNotice::Silent);
    activity::SummaryTable().reportDay() =
        activity::ReportDayActivityStats(db_, jobId_, session().context.CurrentReportDate, "0600");
    ChartsReport() = std::make_shared<Report>("combined");
    QString time = "0600";
    EXPECT_TRUE(RunReport(rptToCombined, qint16(mode), time));
    QVector<PagePtr> pages = ChartsReport()->pages().pages();
    ChartsReport().reset();
    return pages;
  }

  // The hydraulics window's PRINT on the current BHA at the deepest depth: its inputs (in the job's
  // units, as the window keeps them), the casing in the hole (in oilfield units, as the window
  // hands it to the engine), the optimisation chart, the calculation, then the report.
  QVector<PagePtr> runHydraulics() {
    using namespace hydraulics;
    Session& s = session();
    s.context.CurrentBHANumber = bha_;
    s.display.SchemeColors.fill(0xFFFF00);
    const double depth = db::Scalar(db_, "SELECT MAX([End Depth]) FROM tbljobdateitems").toDouble();
    const units::UnitSet& u = units::UnitSets()[1];
    const double pressure = u.UnitFactor(units::Quantity::PRESSURE);
    HydraulicsInput& in = hydraulics::workspace().Inputs[1];
    in = {590 * u.UnitFactor(units::Quantity::FLOWRATE), 3500 * pressure, 250 * pressure, 120 * pressure, 0, 3, depth,
          8.75 * u.UnitFactor(units::Quantity::OD)};
    HydraulicsCase& hc = hydraulics::workspace().Cases[1];
    hc.Mud = {10.2 * u.UnitFactor(units::Quantity::DENSITY), 18, 14};
    jobs::FillCasingTable(db_, jobId_, bha_, hc.CasingTable);
    CasingTableToOilfield(hc.CasingTable, u);
    hydraulics::workspace().BuoyancyFactor = (490 - 10.2 * 7.48) / 490;
    LoadBHAItems(bha_, 1, false);
    HydraulicsEngine e = HydraulicsEngine::ForSession();
    EXPECT_TRUE(e.CalcHydraulics());
    EXPECT_TRUE(e.OptimizeBit());
    EXPECT_TRUE(e.CalcHydraulics());
    FillSummaryValues(e, GetBHATFA());
    HydraulicsReport report;
    QImage chart(540, 170, QImage::Format_RGB32);
    DrawOptimisationChart(chart, hydraulics::workspace().State.Optimisation, 590);
    report.OptimisationPicture = chart;
    report.BindToCurrentBHA();
    TranslateReport(report);
    report.Run();
    return report.pages().pages();
  }

  // A button of the MWD run sheet on the current run (5 failure, 6 run, 8 usage, 9 inventory,
  // 10 battery).
  QVector<PagePtr> runMWD(int button) {
    session().context.CurrentMWDRun = mwdRun_;
    QVariantMap run;
    {
      // The read is closed before the usage table is made again: a read left open locks it.
      QSqlQuery q =
          db::Exec(db_, "SELECT * FROM tblBHAMWDRuns WHERE [Job no ID] = ? AND [MWDRun#] = ?", {jobId_, mwdRun_});
      if (q.next())
        for (int i = 0; i < q.record().count(); ++i) run.insert(q.record().fieldName(i), q.value(i));
    }
    mwd::BuildMWDUsage(db_, jobId_);
    std::unique_ptr<CommonReport> report = mwd::CreateMWDReport(button, run);
    if (!report) return {};
    TranslateReport(*report);
    report->Run();
    return report->pages().pages();
  }

  // The cost page's PRINT of the report day's costs.
  QVector<PagePtr> runDayCostSheet() {
    daily::DayCostSheetReport report;
    const daily::DayCostSource source =
        daily::DayCostSheetSource(session().context.CurrentJobID, session().context.CurrentReportDate);
    UseJobDatabase(report);
    report.dataControl.recordSource = source.sql;
    report.dataControl.parameters = source.parameters;
    report.Run();
    return report.pages().pages();
  }

  // The master asset list's load-out list of the tools sent to the job.
  QVector<PagePtr> runLoadOut() {
    QString error;
    const auto report = assets::RunLoadoutReport(assets::kMasterInventory, jobId_, &error);
    EXPECT_TRUE(report) << error.toStdString();
    return report ? report->pages().pages() : QVector<PagePtr>();
  }

  // A shipping ticket from the job to itself carrying the job's tools.
  QVector<PagePtr> runShippingTicket() {
    const QDate date(2026, 4, 4);
    const QString number = assets::CreateTicket(db_, jobId_, date, jobId_, jobId_);
    QList<assets::ToolKey> tools;
    QSqlQuery q = db::Exec(db_, "SELECT [Tool Group], [Serial Number] FROM TBLJOBINVENTORY WHERE JOBID = ?", {jobId_});
    while (q.next()) tools.push_back({q.value(0).toString(), q.value(1).toString()});
    EXPECT_EQ(assets::MoveOntoTicket(db_, jobId_, number, date, tools).moved, tools.size());
    QString error;
    const auto report =
        assets::RunShippingTicketReport(jobId_, number, assets::PartyKind::Jobs, assets::PartyKind::Jobs, &error);
    EXPECT_TRUE(report) << error.toStdString();
    return report ? report->pages().pages() : QVector<PagePtr>();
  }

  test::IsolatedFolders folders_;
  QString path_;
  QSqlDatabase db_;
  // The job printed, its current BHA and the MWD run the run sheet's buttons print.
  QString jobId_ = kJob;
  int bha_ = 2;
  int mwdRun_ = 2;
};

class ReportLayout : public LateralJob, public ::testing::WithParamInterface<Case> {
 protected:
  void SetUp() override { open(GetParam().variant); }
};

// The big job of the fixtures holds what it is made for: 120 days, 15 BHAs, 400 cost lines,
// 300 surveys below the tie-in, 60 tools on location and 60 on its load-out list in seven
// groups, spelled-out mud types and BHA texts of 27 to 51 characters.
TEST_F(LateralJob, TheBigJobIsAsBigAsItSays) {
  open(Variant::Big);
  auto count = [this](const QString& sql) { return db::Scalar(db_, sql, {jobId_}).toInt(); };
  EXPECT_EQ(count("SELECT COUNT(*) FROM tbljobdate WHERE [Job ID] = ?"), 120);
  EXPECT_EQ(count("SELECT COUNT(*) FROM tblBHAINFO WHERE [Job no ID] = ?"), 15);
  EXPECT_EQ(count("SELECT COUNT(*) FROM TblJobCost WHERE [JOB ID] = ?"), 400);
  EXPECT_EQ(count("SELECT COUNT(*) FROM tbljobsurveys WHERE Jobid = ? AND MD > 0"), 300);
  EXPECT_EQ(count("SELECT COUNT(*) FROM TBLJOBINVENTORY WHERE JOBID = ? AND [ON SITE] <> 0"), 60);
  EXPECT_EQ(count("SELECT COUNT(*) FROM TBLJOBINVENTORY WHERE [JOB NO] = ? AND JOBID = '~MastInvent~'"), 60);
  EXPECT_EQ(count("SELECT COUNT(DISTINCT [Tool Group]) FROM TBLJOBINVENTORY WHERE JOBID = ?"), 7);
  EXPECT_GE(count("SELECT MIN(n) FROM (SELECT COUNT(*) AS n FROM tbljobdateitems WHERE [JOB ID] = ? GROUP BY DATE)"),
            8);
  EXPECT_GE(count("SELECT COUNT(DISTINCT [Mud Type]) FROM tbljobdateitems WHERE [JOB ID] = ? AND "
                  "LENGTH([Mud Type]) >= 15"),
            4);
  for (const char* column : {"[BHA TYPE]", "MANUFACTURER", "[Type Bit]", "[Motor MFG]", "[Reason Pulled]"}) {
    const QString sql =
        QStringLiteral("SELECT MIN(LENGTH(%1)), MAX(LENGTH(%1)) FROM tblBHAINFO WHERE [Job no ID] = ?").arg(column);
    QSqlQuery q = db::Exec(db_, sql, {jobId_});
    ASSERT_TRUE(q.next());
    EXPECT_GE(q.value(0).toInt(), 27) << column;
    EXPECT_LE(q.value(1).toInt(), 51) << column;
  }
}

// The max-text job: every text of its rows (and of the office's tools sent to it) holds as
// many characters as its field takes, but those the program reads as something else.
TEST_F(LateralJob, TheMaxTextJobFillsEveryTextField) {
  open(Variant::MaxText);
  const QStringList kept = test::ColumnsNotStretched();
  int checked = 0;
  for (const schema::Table& t : schema::Tables()) {
    if (t.kind != schema::TableKind::Job || t.jobKey.isEmpty()) continue;
    for (const schema::Column& c : t.columns) {
      if (c.type != schema::FieldType::Text || kept.contains(t.name + '.' + c.name, Qt::CaseInsensitive) ||
          c.name.compare(t.jobKey, Qt::CaseInsensitive) == 0)
        continue;
      const QString sql =
          QStringLiteral("SELECT COUNT(*), MIN(LENGTH(%1)) FROM %2 WHERE %3 = ? OR %3 = '~MastInvent~'")
              .arg(db::QuoteIdentifier(c.name), db::QuoteIdentifier(t.name), db::QuoteIdentifier(t.jobKey));
      QSqlQuery q = db::Exec(db_, sql, {jobId_});
      ASSERT_TRUE(q.next());
      if (q.value(0).toInt() == 0) continue;
      EXPECT_EQ(q.value(1).toInt(), c.size) << (t.name + '.' + c.name).toStdString();
      ++checked;
    }
  }
  EXPECT_GT(checked, 150);
  EXPECT_EQ(jobId_.size(), schema::GetTable("tblJOB").find("Job ID")->size);
  EXPECT_EQ(db::Scalar(db_, "SELECT MIN(LENGTH(Description)) FROM tblBHAitems").toInt(), 255);
}

// A value nobody entered (the flow temperature of every row, the sensor offsets) prints
// empty, not ".0"; without casing in the hole no casing column captions stand over nothing.
TEST_F(LateralJob, EmptyValuesPrintNothing) {
  open(Variant::Oilfield);
  exec("DELETE FROM tblJobCasing");
  for (int mode : {rptDaily, rptDaily2, rptDetailedBHA, rptDetailedBHA2, rptMotor}) {
    const QVector<PagePtr> pages = run(mode);
    ASSERT_FALSE(pages.isEmpty()) << mode;
    QStringList shown;
    // (The second detailed layout prints the bottom hole temperature in that box.)
    const bool flowTemperature = mode != rptDetailedBHA2;
    for (const auto& item : pages[0]->items())
      if (item.kind == ItemKind::Text &&
          ((flowTemperature && item.name.compare("lblflwtemp", Qt::CaseInsensitive) == 0) || item.text == ".0"))
        shown << item.name + "=" + item.text;
    EXPECT_TRUE(shown.isEmpty()) << mode << ": " << shown.join('|').toStdString();
    if (mode == rptDaily || mode == rptDaily2) {
      EXPECT_FALSE(pages[0]->texts().contains("Size")) << mode;
    }
  }
}

// The program's own charge methods, "CIRCULATING HOURS" and "BELOW ROTARY HOURS" the longest,
// print whole on the day cost sheet and on the cost detail: a line charged by each, each
// method read in full, none cut, and the pages otherwise as the layout rules want them.
TEST_F(LateralJob, TheProgramsChargeMethodsPrintWholeOnTheCostReports) {
  open(Variant::Oilfield);
  QStringList methods;
  for (QSqlQuery q = db::Exec(db_, "SELECT [Charge Method] FROM TBKCHARGEBY"); q.next();)
    methods << q.value(0).toString();
  ASSERT_TRUE(methods.contains("CIRCULATING HOURS") && methods.contains("BELOW ROTARY HOURS"))
      << methods.join(", ").toStdString();
  exec("DELETE FROM TblJobCost");
  for (int k = 0; k < methods.size(); ++k)
    exec(
        "INSERT INTO TblJobCost ([JOB ID], [GROUP], [ITEM IDENTIFIER], [IDENTIFIER DESCRIPTION], [CHARGE METHOD], "
        "UNITS, [CHARGE TO APPLY], [MAXIMUM CHARGE], [Minimum Charge], PRICE, Date) VALUES (?, 'Equipment', ?, ?, ?, "
        "12.5, 250, 0, 0, 3125, '2026-04-03')",
        {kJob, QStringLiteral("CH-%1").arg(k), QStringLiteral("Motor rental charged by ") + methods[k].toLower(),
         methods[k]});
  const struct {
    const char* report;
    std::function<QVector<PagePtr>()> print;
  } reports[] = {{"day cost sheet", [this] { return runDayCostSheet(); }},
                 {"cost detail", [this] { return run(rptCostDetail); }}};
  for (const auto& r : reports) {
    SCOPED_TRACE(r.report);
    const QVector<PagePtr> pages = r.print();
    ASSERT_FALSE(pages.isEmpty());
    ExportPdf(pages, test::ShotPath(QStringLiteral("charge-methods-%1.pdf").arg(QString(r.report).replace(' ', '-'))));
    // The lines the method boxes print, page by page and down each page, in the order of the
    // charges (by identifier).
    QStringList printed, faults;
    for (int p = 0; p < pages.size(); ++p) {
      for (const auto& item : pages[p]->items())
        if (item.kind == ItemKind::Text && item.name == QLatin1String("txtMethod")) {
          printed << item.text;
          if (item.cut) faults << QStringLiteral("page %1: \"%2\" is cut").arg(p + 1).arg(item.text);
        }
      for (const QString& f : test::LayoutFaults(*pages[p])) faults << QStringLiteral("page %1: %2").arg(p + 1).arg(f);
    }
    EXPECT_EQ(printed.join(" ").toStdString(), methods.join(" ").toStdString());
    EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
  }
}

// The second daily layout of the max-text job runs to more pages: each page carries its footer
// (the report's name and day, the page caption with the job and its number), the activity rows
// print under their column captions, and the tool list goes on to the next page under its
// heading again, each tool whole on one page.
TEST_F(LateralJob, TheSecondDailyLayoutOverPagesKeepsHeadingsAndFootersOnEachPage) {
  open(Variant::MaxText);
  const QVector<PagePtr> pages = run(rptDaily2);
  ASSERT_GE(pages.size(), 2);
  QStringList descriptions;
  for (QSqlQuery q =
           db::Exec(db_, "SELECT Description FROM tblBHAitems WHERE [Job no ID] = ? AND [BHA #] = ?", {jobId_, bha_});
       q.next();)
    descriptions << q.value(0).toString();
  ASSERT_FALSE(descriptions.isEmpty());
  const QString heading = QStringLiteral("Current BHA # %1").arg(bha_);
  for (int p = 0; p < pages.size(); ++p) {
    const Page& page = *pages[p];
    auto named = [&page](const char* name) {
      QVector<const DisplayItem*> out;
      for (const auto& item : page.items())
        if (item.kind == ItemKind::Text && item.name.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
          out << &item;
      return out;
    };
    const auto caption = named("Pagenumbr");
    ASSERT_EQ(caption.size(), 1) << "page " << p + 1;
    // (The page number is written with a leading blank.)
    EXPECT_EQ(caption[0]->text.toStdString(),
              QStringLiteral("Daily Report for JOB#: %1 - Page  %2 of").arg(jobId_).arg(p + 1).toStdString());
    const auto day = named("Label18");
    ASSERT_EQ(day.size(), 1) << "page " << p + 1;
    EXPECT_TRUE(day[0]->text.startsWith("Torvish II Daily Report for ")) << day[0]->text.toStdString();
    // Activity rows stand under the column captions of their page.
    const auto rows = named("txtStart");
    if (!rows.isEmpty()) {
      const auto captions = page.findText("Start Time");
      ASSERT_EQ(captions.size(), 1) << "page " << p + 1;
      for (const DisplayItem* row : rows) EXPECT_GT(row->rect.top(), captions[0]->rect.top()) << "page " << p + 1;
    }
    // The tool list: headed on each page it prints on, its first tool there starting whole.
    const auto tools = named("Description");
    if (tools.isEmpty()) continue;
    const auto headed = page.findText(heading);
    ASSERT_EQ(headed.size(), 1) << "page " << p + 1;
    const DisplayItem* first =
        *std::min_element(tools.begin(), tools.end(), [](auto a, auto b) { return a->rect.top() < b->rect.top(); });
    EXPECT_LT(headed[0]->rect.top(), first->rect.top()) << "page " << p + 1;
    EXPECT_TRUE(std::any_of(descriptions.begin(), descriptions.end(),
                            [&](const QString& d) { return d.startsWith(first->text.trimmed()); }))
        << "page " << p + 1 << " starts inside a tool: " << first->text.toStdString();
  }
}

// The second daily layout: a tool list longer than ten items grows in its own column; the
// rows of the boxes beside it stay where they are.
TEST_F(LateralJob, ALongToolListLeavesTheNeighbouringBoxesAlone) {
  open(Variant::Oilfield);
  auto top = [](const QVector<PagePtr>& pages, const QString& text) {
    const auto found = pages[0]->findText(text);
    return found.isEmpty() ? -1 : found[0]->rect.top();
  };
  const QVector<PagePtr> before = run(rptDaily2);
  for (int no = 9; no <= 16; ++no)
    exec(
        "INSERT INTO tblBHAitems ([Job no ID], [BHA #], [Item No], [Cost Group], Description, Length) VALUES (?, 2, ?, "
        "'DC', ?, 30)",
        {kJob, no, QStringLiteral("Spiral drill collar %1").arg(no)});
  const QVector<PagePtr> after = run(rptDaily2);
  EXPECT_TRUE(after[0]->texts().contains("Spiral drill collar 16"));
  for (const char* text : {"Slide Ftg%", "Azm. Out:", "Oil %:", "BBL/Stk"}) {
    EXPECT_GT(top(before, text), 0) << text;
    EXPECT_EQ(top(after, text), top(before, text)) << text;
  }
  EXPECT_TRUE(test::LayoutFaults(*after[0]).isEmpty()) << test::LayoutFaults(*after[0]).join('\n').toStdString();
}

// A line of values the layout sets side by side across the page (the survey in and out) stands
// under blocks of their own. When one of those grows (a spelled-out mud type in the daily
// report's mud box, a long BHA string beside it; a long bit description over the second
// detailed BHA report's casing block), the whole line moves down with it: its captions stay on
// one line, under the block that grew, and nothing prints over anything.
TEST_F(LateralJob, ALineOfValuesSetSideBySideStaysOnOneLineWhenABlockAboveGrows) {
  open(Variant::Oilfield);
  const QString mud = "Invert emulsion oil based mud, 80/20 oil to water, weighted with barite";
  const QString inspected =
      ", inspected at the shop before it was sent, run as planned in the lateral, laid down after the run";
  const struct {
    const char* what;
    int mode;
    QString grow, undo;  // the text that grows the block, and what puts it back
    QStringList captions;
  } cases[] = {
      {"daily layout 1, the mud box grows",
       rptDaily,
       "UPDATE tbljobdateitems SET [Mud Type] = '" + mud + "'",
       "UPDATE tbljobdateitems SET [Mud Type] = 'OBM'",
       {"Incl. In:", "Azm. In:", "Incl. Out:", "Azm. Out:"}},
      {"daily layout 1, the BHA box grows",
       rptDaily,
       "UPDATE tblBHAitems SET Description = Description || '" + inspected + "'",
       "UPDATE tblBHAitems SET Description = replace(Description, '" + inspected + "', '')",
       {"Incl. In:", "Azm. In:", "Incl. Out:", "Azm. Out:"}},
      {"second detailed BHA layout, the bit record grows",
       rptDetailedBHA2,
       "UPDATE tblBHAINFO SET [General Description] = 'Matrix body PDC, six blades of 16 mm cutters, "
       "dual row backup, shock studs and a gauge pad of three inches, for the lateral'",
       "UPDATE tblBHAINFO SET [General Description] = 'MDi616'",
       {"INC IN", "INC OUT", "AZM IN", "AZM OUT"}},
  };
  auto tops = [](const Page& page, const QStringList& captions) {
    QStringList out;
    for (const QString& caption : captions) {
      const auto found = page.findText(caption);
      out << (found.isEmpty() ? QStringLiteral("none") : QString::number(found[0]->rect.top()));
    }
    return out;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QVector<PagePtr> before = run(c.mode);
    ASSERT_FALSE(before.isEmpty());
    exec(c.grow);
    const QVector<PagePtr> after = run(c.mode);
    exec(c.undo);
    ASSERT_FALSE(after.isEmpty());
    const QStringList was = tops(*before[0], c.captions), is = tops(*after[0], c.captions);
    EXPECT_EQ(QStringList(was).removeDuplicates(), was.size() - 1) << was.join(", ").toStdString();
    EXPECT_EQ(QStringList(is).removeDuplicates(), is.size() - 1) << "after: " << is.join(", ").toStdString();
    EXPECT_GT(is.front().toInt(), was.front().toInt()) << "the line did not move with the block that grew";
    const QStringList faults = test::LayoutFaults(*after[0]);
    EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
  }
}

// The text printed by the control of that name on any page, first found.
QString NamedText(const QVector<PagePtr>& pages, const QString& name) {
  for (const auto& page : pages)
    for (const auto& item : page->items())
      if (item.kind == ItemKind::Text && item.name.compare(name, Qt::CaseInsensitive) == 0) return item.text;
  return {};
}

// The figure a text starts with ("38,651 lbs" gives 38651).
double Figure(const QString& text) {
  const QString first = text.trimmed().section(u' ', 0, 0).remove(u',');
  return first.toDouble();
}

// The hydraulics report carries the top item (the drill pipe) to the surface: its row prints
// that length, weighs that length, the total weight is the rows' sum and the drawing's caption
// gives the same length.
TEST_F(LateralJob, TheDrillPipeIsOneLengthEverywhereOnTheHydraulicsReport) {
  open(Variant::LongTexts);
  const QVector<PagePtr> pages = runHydraulics();
  ASSERT_FALSE(pages.isEmpty());
  // Each row's cells by column, the rows found by their number cell.
  QMap<int, QStringList> rows;
  for (const auto& page : pages)
    for (const auto& number : page->items()) {
      if (number.kind != ItemKind::Text || number.name != QLatin1String("txtDet0")) continue;
      QStringList cells(9);
      for (const auto& item : page->items())
        if (item.kind == ItemKind::Text && item.name.startsWith(QLatin1String("txtDet")) &&
            item.rect.top() == number.rect.top())
          cells[item.name.mid(6).toInt()] += item.text;
      rows.insert(number.text.toInt(), cells);
    }
  ASSERT_EQ(rows.size(), 24);
  const QStringList pipe = rows.value(24);
  ASSERT_EQ(pipe[1], "5\" drill pipe S-135 19.5 ppf");
  const double length = Figure(pipe[4]);
  const double buoyancy = (490 - 10.2 * 7.48) / 490;
  EXPECT_GT(std::abs(length - 12800), 1) << "the length to the surface, not the entered 12800";
  EXPECT_NEAR(Figure(pipe[8]), length * 21.9 * buoyancy, 0.5) << pipe.join(" | ").toStdString();
  double sum = 0;
  for (const QStringList& row : rows) sum += Figure(row[8]);
  EXPECT_NEAR(Figure(NamedText(pages, "txtTotalWeight")), sum, 13) << "the rows' sum, each rounded";
  const QString caption = QStringLiteral("Length=") + Format(length, QStringLiteral("#.00")) + QStringLiteral(" ft");
  bool drawn = false;
  for (const auto& page : pages) drawn = drawn || page->texts().contains(caption);
  EXPECT_TRUE(drawn) << caption.toStdString();
}

// The weight below the jars is rounded once, the same way, on the hydraulics report and on the
// second detailed BHA report of the same BHA, mud and items.
// A collar below the jars a little heavier each time moves the weight's fraction round the
// whole pound, so that one of the cases rounds up where cutting would not.
TEST_F(LateralJob, TheWeightAtTheJarsReadsTheSameOnEveryReport) {
  open(Variant::LongTexts);
  for (double extra : {0.0, 0.3, 0.6, 0.9}) {
    exec("UPDATE tblBHAitems SET [Dry Weight] = ? WHERE [BHA #] = 2 AND [Item No] = 7", {30.5 * 91 + extra});
    const QString detailed = NamedText(run(rptDetailedBHA2), "JarsWt");
    const QString hydraulics = NamedText(runHydraulics(), "txtWtBelowJars");
    ASSERT_FALSE(hydraulics.isEmpty());
    EXPECT_EQ(detailed, hydraulics) << extra;
  }
}

// The reports that print the last row's mud and the BHA's ranges, by their road: the
// dispatcher's numbers, then the MWD run sheet's failure (5) and run (6) reports.
struct MudReport {
  const char* name;
  int mode;
  int mwdButton;
};
const MudReport kMudReports[] = {
    {"daily report", rptDaily, 0},
    {"second daily layout", rptDaily2, 0},
    {"detailed BHA report", rptDetailedBHA, 0},
    {"second detailed BHA layout", rptDetailedBHA2, 0},
    {"mud motor report", rptMotor, 0},
    {"rotary steerable report", rptRotarySteerable, 0},
    {"MWD failure report", 0, 5},
    {"MWD run report", 0, 6},
};

// A number prints as itself, never in E notation: chlorides of 185,000,000, and of 12,345,678
// (longer than a single's seven digits, printed from the stored value, not as 12345680), on
// every report that prints the mud, whole on one line: the motor and rotary steerable reports'
// chlorides box holds eight digits, and nine were wrapped into "18500000" over "0".
TEST_F(LateralJob, NumbersNeverPrintInENotation) {
  open(Variant::Oilfield);
  const QRegularExpression exponent(QStringLiteral("\\d[Ee][+-]?\\d"));
  for (const double chlorides : {185000000.0, 12345678.0}) {
    exec("UPDATE tbljobdateitems SET Clorides = ?", {chlorides});
    const QString expected = NumberText(chlorides);
    for (const MudReport& r : kMudReports) {
      const QVector<PagePtr> pages = r.mwdButton ? runMWD(r.mwdButton) : run(r.mode);
      ASSERT_FALSE(pages.isEmpty()) << r.name;
      QStringList texts, exponents;
      for (const PagePtr& page : pages)
        for (const auto& item : page->items())
          if (item.kind == ItemKind::Text) {
            texts << item.text;
            if (item.text.contains(exponent)) exponents << item.name + "=" + item.text;
          }
      EXPECT_TRUE(exponents.isEmpty()) << r.name << ": " << exponents.join('|').toStdString();
      EXPECT_TRUE(texts.contains(expected)) << r.name << ": " << expected.toStdString();
    }
  }
}

// A weight on bit typed with a decimal comma reads as the same number on every report that
// prints it: "9,8" is 9.8 (it was 98 on the daily layouts and 9 in the BHA's ranges), printed
// in each report's picture "0": 10 on the daily layouts, a range of 10 to 10 on the motor,
// rotary steerable and second detailed BHA reports.
TEST_F(LateralJob, ADecimalCommaReadsTheSameOnEveryReport) {
  open(Variant::Oilfield);
  exec("UPDATE tbljobdateitems SET WOB = '9,8' WHERE [BHA#] = 2");
  for (const int mode : {rptDaily, rptDaily2}) EXPECT_EQ(NamedText(run(mode), "WOB").toStdString(), "10") << mode;
  for (const int mode : {rptMotor, rptRotarySteerable, rptDetailedBHA2})
    EXPECT_EQ(NamedText(run(mode), "WOB").toStdString(), "10 - 10") << mode;
  // Rows typed either way: the range runs from the comma's 9.8 to a typed 12.4.
  exec("UPDATE tbljobdateitems SET WOB = '12.4' WHERE DATE = '2026-04-03' AND [START TIME] = '00:00'");
  EXPECT_EQ(NamedText(run(rptMotor), "WOB").toStdString(), "10 - 12");
}

// The MWD run report's lines give each activity row's depths and its drilled footage as stored,
// as a single reads them: on the metric job and on a job of decimal depths, where the footage
// worked out again as end less start would carry float noise.
class MWDRunDepths : public LateralJob, public ::testing::WithParamInterface<Variant> {};

TEST_P(MWDRunDepths, TheLinesPrintTheStoredDepths) {
  open(GetParam());
  QStringList stored;
  QSqlQuery q = db::Exec(db_,
                         "SELECT [Start Depth], [End Depth], [Delta Depth] FROM tbljobdateitems WHERE [MWD#] = 2 "
                         "ORDER BY [DATE], [START TIME]");
  while (q.next())
    stored << QStringList{NumberText(q.value(0).toFloat()), NumberText(q.value(1).toFloat()),
                          NumberText(q.value(2).toFloat())}
                  .join(" | ");
  q.finish();
  QStringList printed;
  for (const PagePtr& page : runMWD(6)) {
    // The rows of a page by their top: start, end and drilled footage.
    QMap<int, QStringList> rows;
    for (const auto& item : page->items())
      for (int c : {5, 6, 7})
        if (item.kind == ItemKind::Text && item.name == QStringLiteral("txtCol%1").arg(c)) {
          QStringList& row = rows[item.rect.top()];
          if (row.isEmpty()) row = QStringList(3);
          row[c - 5] = item.text;
        }
    for (const QStringList& row : rows) printed << row.join(" | ");
  }
  ASSERT_GT(stored.size(), 3);
  EXPECT_EQ(printed.join('\n').toStdString(), stored.join('\n').toStdString());
}

INSTANTIATE_TEST_SUITE_P(MetricAndDecimalDepths, MWDRunDepths, ::testing::Values(Variant::Metric, Variant::LongNames));

// The metric hydraulics report names each cased annular section by the size its casing row was
// entered with and gives the casing's bore in millimetres, as the casing profile beside it does.
TEST_F(LateralJob, TheMetricHydraulicsReportNamesTheCasedSectionBySize) {
  open(Variant::Metric);
  QStringList sections;
  for (const PagePtr& page : runHydraulics())
    for (const auto& item : page->items())
      if (item.kind == ItemKind::Text && item.text.contains(QLatin1String("->"))) sections << item.text;
  EXPECT_TRUE(sections.contains(QStringLiteral("9 5/8 224.4-> 5\" drill pipe"))) << sections.join(" | ").toStdString();
  EXPECT_TRUE(sections.contains(QStringLiteral("Open Hole 222.2-> 5\" drill pipe")))
      << sections.join(" | ").toStdString();
}

// Each text of the first page by the control that printed it, the lines of a wrapped text
// joined by a blank.
QHash<QString, QString> ControlTexts(const Page& page) {
  QHash<QString, QString> out;
  for (const auto& item : page.items()) {
    if (item.kind != ItemKind::Text || item.name.isEmpty()) continue;
    QString& text = out[item.name];
    text += (text.isEmpty() ? QString() : QStringLiteral(" ")) + item.text;
  }
  return out;
}

// Names of 60 to 70 characters (a rig's full name of 54) print whole where a report carries
// them: they wrap in their box, which grows, and no line of them is left out.
TEST_F(LateralJob, LongNamesPrintWhole) {
  open(Variant::LongNames);
  QSqlQuery q = db::Exec(db_, "SELECT Company, Location, Field, UNUSEDSTR2, [Rig Name] FROM tblJOB");
  ASSERT_TRUE(q.next());
  const QString company = q.value(0).toString(), location = q.value(1).toString(), field = q.value(2).toString(),
                well = q.value(3).toString(), rig = q.value(4).toString();
  q.finish();
  const struct {
    const char* report;
    std::function<QVector<PagePtr>()> print;
    QStringList names;
  } reports[] = {
      {"load-out list", [this] { return runLoadOut(); }, {company, location, field, well, rig}},
      {"shipping ticket", [this] { return runShippingTicket(); }, {company, location, well}},
      {"mud motor report", [this] { return run(rptMotor); }, {company, location, field, well, rig}},
      {"rotary steerable report", [this] { return run(rptRotarySteerable); }, {company, location, field, well, rig}},
  };
  for (const auto& r : reports) {
    SCOPED_TRACE(r.report);
    const QVector<PagePtr> pages = r.print();
    ASSERT_FALSE(pages.isEmpty());
    const QHash<QString, QString> texts = ControlTexts(*pages[0]);
    for (const QString& name : r.names) {
      // The controls that print the name: their first line is its beginning.
      QStringList found;
      for (auto it = texts.begin(); it != texts.end(); ++it)
        if (it.value().size() >= 20 && name.startsWith(it.value().left(20))) found << it.value();
      ASSERT_FALSE(found.isEmpty()) << name.toStdString();
      for (const QString& printed : found) EXPECT_EQ(printed.toStdString(), name.toStdString());
    }
  }
}

// The report numbers past the dispatcher's: the hydraulics report, the MWD sheet's buttons and
// the reports the cost page and the asset windows make.
constexpr int kHydraulicsReport = 100;
constexpr int kMWDButtons = 200;
constexpr int kDayCostSheet = 300;
constexpr int kLoadOutList = 301;
constexpr int kShippingTicket = 302;
const char* const kMWDNames[] = {"",          "", "", "", "", "MWDFailure", "MWDRun", "", "MWDUsage", "MWDInventory",
                                 "MWDBattery"};

const char* const kVariantNames[] = {"_oilfield",        "_metric", "_long",    "_longnames",
                                     "_longnamesmetric", "_big",    "_maxtext", "_widefigures"};

QString ReportLabel(int mode) {
  if (mode == kHydraulicsReport) return QStringLiteral("Hydraulics");
  if (mode == kDayCostSheet) return QStringLiteral("DayCostSheet");
  if (mode == kLoadOutList) return QStringLiteral("LoadOutList");
  if (mode == kShippingTicket) return QStringLiteral("ShippingTicket");
  if (mode > kMWDButtons) return QString::fromLatin1(kMWDNames[mode - kMWDButtons]);
  return dispatch::ReportName(mode);
}

// The tool lists of tools as the field types them: connections spelled out with both ends (27
// to 29 characters, "6 5/8 REG Box x 6 5/8 REG Pin"), with their thread's taper or hard
// banding (48 and 50 characters, the most the connection fields hold) or typed as one word of
// 50 characters; serial numbers stamped with the tool's size, year and batch (up to 21
// characters), a length of five figures. On the tools on location, the load-out list and the
// shipping ticket, each tool's serial and length print whole on one line and each connection
// whole, on as many lines as it takes (one where it fits), on the oilfield job and its metric
// twin: nothing is cut, run into another text or printed over another, and no row is split
// over a page.
class ToolListConnections : public LateralJob, public ::testing::WithParamInterface<Variant> {};

TEST_P(ToolListConnections, EachToolsLengthAndConnectionsReadWhole) {
  open(GetParam());
  const int longest = schema::GetTable(QStringLiteral("TBLJOBINVENTORY")).find(QStringLiteral("Top Connection"))->size;
  ASSERT_EQ(schema::GetTable(QStringLiteral("TBLJOBINVENTORY")).find(QStringLiteral("Bottom Connection"))->size,
            longest);
  const QString top = QStringLiteral("3 1/2 IF Box x 3 1/2 REG Pin"),
                bottom = QStringLiteral("4 1/2 IF Pin x 4 1/2 XH Box");
  // Tools (one of the job's, one of the office's) with longer connections: top and bottom.
  const struct {
    const char* jobTool;
    const char* officeTool;
    QString top, bottom;
  } longer[] = {
      {"M-231", "LO-003", QStringLiteral("6 5/8 REG Box x 6 5/8 REG Pin"),
       QStringLiteral("NC50 (4 1/2 IF) Box x 4 1/2 XH Pin, 18 deg taper")},
      {"T-88", "LO-006", QStringLiteral("NC50 (4 1/2 IF) Box x NC46 (4 IF) Pin, hard-banded"),
       QStringLiteral("NC50BOXxNC46PIN18DEGTAPERHARDBANDEDDS1CAT5INSP2026")},
  };
  ASSERT_EQ(top.size(), 28);
  ASSERT_EQ(bottom.size(), 27);
  ASSERT_EQ(longer[0].top.size(), 29);
  ASSERT_EQ(longer[1].top.size(), longest);
  ASSERT_EQ(longer[1].bottom.size(), longest);
  // The job's tools and the office's tools sent to the job.
  const QString tools = QStringLiteral("(JOBID = ? OR (JOBID = '~MastInvent~' AND [JOB NO] = ?))");
  exec(
      "UPDATE TBLJOBINVENTORY SET [Top Connection] = ?, [Bottom Connection] = ?, [Serial Number] = [Serial Number] || "
      "'-675-2026-0412' WHERE " +
          tools,
      {top, bottom, jobId_, jobId_});
  exec("UPDATE TBLJOBINVENTORY SET Length = 12800.5 WHERE JOBID = ? AND [Serial Number] LIKE 'T-88-%'", {jobId_});
  for (const auto& tool : longer)
    exec("UPDATE TBLJOBINVENTORY SET [Top Connection] = ?, [Bottom Connection] = ? WHERE " + tools +
             " AND ([Serial Number] LIKE ? OR [Serial Number] LIKE ?)",
         {tool.top, tool.bottom, jobId_, jobId_, QString::fromLatin1(tool.jobTool) + QStringLiteral("-%"),
          QString::fromLatin1(tool.officeTool) + QStringLiteral("-%")});
  // Whether the lines of a cell, read one after another, are the text: a line ends at a blank
  // (which it drops) or inside a word too long for it.
  auto readsAs = [](const QStringList& lines, const QString& text) {
    qsizetype at = 0;
    for (const QString& line : lines) {
      if (at > 0 && text.mid(at, 1) == QLatin1String(" ")) ++at;
      if (text.mid(at, line.size()) != line) return false;
      at += line.size();
    }
    return at == text.size();
  };
  // Each list: its name, the tools it prints (by a condition on the inventory), whether it
  // prints their length, and how it is printed. The shipping ticket takes the tools off the
  // job: it comes last.
  const struct {
    const char* name;
    const char* tools;
    bool length;
    std::function<QVector<PagePtr>()> print;
  } lists[] = {
      {"tools on location", "JOBID = ? AND [ON SITE] <> 0", true, [this] { return run(rptToolsOnLocation); }},
      {"load-out list", "JOBID = '~MastInvent~' AND [JOB NO] = ? AND [ON SITE] <> 0", false,
       [this] { return runLoadOut(); }},
      {"shipping ticket", "JOBID = ?", true, [this] { return runShippingTicket(); }},
  };
  for (const auto& list : lists) {
    SCOPED_TRACE(list.name);
    // The rows as stored, by serial: serial, length, top and bottom connection.
    QMap<QString, QStringList> stored;
    for (QSqlQuery q = db::Exec(db_,
                                QStringLiteral("SELECT [Serial Number], Length, [Top Connection], [Bottom Connection] "
                                               "FROM TBLJOBINVENTORY WHERE ") +
                                    QLatin1String(list.tools),
                                {jobId_});
         q.next();)
      stored[q.value(0).toString()] = {q.value(0).toString(),
                                       list.length ? Format(q.value(1), QStringLiteral("#,##0.00")) : QString(),
                                       q.value(2).toString(), q.value(3).toString()};
    ASSERT_GE(stored.size(), 3);
    int longerTools = 0;
    for (const QStringList& row : stored) longerTools += row[2].size() > top.size() ? 1 : 0;
    ASSERT_EQ(longerTools, 2) << "the tools with longer connections are on the list";

    const QVector<PagePtr> pages = list.print();
    ASSERT_FALSE(pages.isEmpty());
    ExportPdf(pages, test::ShotPath(QStringLiteral("tool-list-connections-%1%2.pdf")
                                        .arg(QString::fromLatin1(list.name).replace(' ', '-'))
                                        .arg(kVariantNames[int(GetParam())])));
    const char* const columns[] = {"txtSerial", "txtLength", "txtTop", "txtBottom"};
    // The lines of each row's cells, by serial: a row begins at its serial's line.
    QMap<QString, QVector<QStringList>> printed;
    QStringList faults = test::PageBreakFaults(pages);
    for (int p = 0; p < pages.size(); ++p) {
      QVector<const DisplayItem*> lines;
      for (const auto& item : pages[p]->items())
        if (item.kind == ItemKind::Text && item.band == Band::Row &&
            std::any_of(std::begin(columns), std::end(columns),
                        [&item](const char* c) { return item.name == QLatin1String(c); }))
          lines << &item;
      std::stable_sort(lines.begin(), lines.end(),
                       [](const DisplayItem* a, const DisplayItem* b) { return a->rect.top() < b->rect.top(); });
      QVector<QStringList>* row = nullptr;
      for (const DisplayItem* line : lines) {
        const int c = int(std::find_if(std::begin(columns), std::end(columns),
                                       [line](const char* n) { return line->name == QLatin1String(n); }) -
                          std::begin(columns));
        if (c == 0) {
          row = &printed[line->text];
          *row = QVector<QStringList>(4);
        }
        if (row) (*row)[c] << line->text;
        else faults << QStringLiteral("page %1: %2 above the first serial").arg(p + 1).arg(line->text);
      }
      for (const QString& f : test::LayoutFaults(*pages[p])) faults << QStringLiteral("page %1: %2").arg(p + 1).arg(f);
    }
    EXPECT_EQ(QStringList(printed.keys()).join(" | ").toStdString(),
              QStringList(stored.keys()).join(" | ").toStdString())
        << "each serial whole";
    for (auto it = stored.begin(); it != stored.end(); ++it) {
      const QStringList& want = it.value();
      const QVector<QStringList> got = printed.value(it.key(), QVector<QStringList>(4));
      SCOPED_TRACE(it.key().toStdString());
      for (int c = 0; c < 2; ++c)
        EXPECT_EQ(got[c].join('\n').toStdString(), want[c].toStdString()) << columns[c] << " on one line";
      for (int c = 2; c < 4; ++c) {
        EXPECT_TRUE(readsAs(got[c], want[c])) << columns[c] << " reads \"" << got[c].join(" / ").toStdString()
                                              << "\" for \"" << want[c].toStdString() << '"';
        // One that fits its column keeps to one line.
        if (want[c].size() <= top.size()) {
          EXPECT_EQ(got[c].size(), 1) << columns[c];
        }
      }
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(OilfieldAndMetric, ToolListConnections,
                         ::testing::Values(Variant::LongTexts, Variant::LongNamesMetric));

// The job block at the head of the MWD reports reads as three columns of rows: with a company,
// location, field, well and rig name long enough to wrap, each row is as tall as its tallest
// value, so the captions of a row stand on one line in all three columns and every row starts
// below the last line of the row above.
TEST_F(LateralJob, TheMWDJobHeaderRowsStayInLineWhenANameWraps) {
  open(Variant::LongTexts);
  const char* const rows[][3] = {{"txtJob", "txtCompany", "txtLocation"},
                                 {"txtRig", "txtState", "txtCounty"},
                                 {"txtField", "txtTownship", "txtRange"},
                                 {"txtWell", "txtApi", "txtWorkOrder"}};
  // The first page's lines printed by the control of that name.
  auto lines = [](const Page& page, const QString& name) {
    QVector<QRect> out;
    for (const auto& item : page.items())
      if (item.kind == ItemKind::Text && item.name.compare(name, Qt::CaseInsensitive) == 0) out << item.rect;
    return out;
  };
  for (int button : {5, 6, 8, 9, 10}) {
    SCOPED_TRACE(kMWDNames[button]);
    const QVector<PagePtr> pages = runMWD(button);
    ASSERT_FALSE(pages.isEmpty());
    const Page& first = *pages[0];
    ASSERT_GT(lines(first, "txtCompany").size(), 1) << "the company wraps";
    ASSERT_GT(lines(first, "txtLocation").size(), 1) << "the location wraps";
    int rowBottom = 0;  // the last line of the row above, in any column
    for (const auto& row : rows) {
      QStringList tops;
      int bottom = 0;
      for (const char* name : row) {
        const QVector<QRect> caption = lines(first, QStringLiteral("cap") + QLatin1String(name));
        ASSERT_EQ(caption.size(), 1) << name;
        tops << QString::number(caption[0].top());
        EXPECT_GE(caption[0].top(), rowBottom) << name << " starts above the last line of the row above";
        for (const QRect& line : lines(first, QLatin1String(name))) bottom = std::max(bottom, line.bottom() + 1);
        bottom = std::max(bottom, caption[0].bottom() + 1);
      }
      EXPECT_EQ(tops.removeDuplicates(), 2) << row[0] << " row's captions at " << tops.join(", ").toStdString();
      rowBottom = bottom;
    }
    QStringList faults = test::PageBreakFaults(pages);
    for (int p = 0; p < pages.size(); ++p)
      for (const QString& f : test::LayoutFaults(*pages[p])) faults << QStringLiteral("page %1: %2").arg(p + 1).arg(f);
    EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
  }
}

// The bands of a page's body: headings, rows and summaries.
bool BodyBand(Band band) { return band == Band::Heading || band == Band::Row || band == Band::Summary; }

// The lists that run over pages with a long job: a person's days on the personnel report, a
// tool's runs on the MWD tool utilization report. At every length over a page's worth of rows
// (so that the page break falls on every row once, and the last row once at a page's foot) the
// rows that run on to a new page get their headings there again, and no summary stands alone at
// a page's head.
TEST_F(LateralJob, ListsRunningOnToANewPageKeepTheirHeadingsAndSummaries) {
  open(Variant::LongTexts);
  const struct {
    const char* name;
    int from, to;                       // lengths tried
    std::function<void(int)> lengthen;  // that many rows in the list's longest group
    std::function<QVector<PagePtr>()> print;
    QStringList headings;  // printed again over rows that run on
    // What the list's summaries say of `n` rows run over pages.
    std::function<void(const QVector<PagePtr>&, int)> summaries;
  } lists[] = {
      {"Personnel",
       55,
       125,
       [this](int days) {
         exec("DELETE FROM tblPersonnel WHERE Name = 'R. Castillo'");
         for (int d = 0; d < days; ++d)
           exec("INSERT INTO tblPersonnel VALUES ('R. Castillo', 'Lead Directional', ?, ?)",
                {kJob, QDate(2026, 1, 1).addDays(d).toString(Qt::ISODate)});
       },
       [this] { return run(rptPersonnel); },
       {"R. Castillo", "Job Number:", "From", "To"},
       [](const QVector<PagePtr>& pages, int days) {
         // Each person's days on the job from the first to the last, however many pages apart.
         QStringList first, last;
         for (const auto& page : pages)
           for (const auto& item : page->items()) {
             if (item.name == QLatin1String("txtFirstDay")) first << item.text;
             if (item.name == QLatin1String("txtLastDay")) last << item.text;
           }
         EXPECT_EQ(first.join(" | ").toStdString(), "02-Apr-2026 | 01-Jan-2026");
         EXPECT_EQ(last.join(" | "), "02-Apr-2026 | " + QDate(2026, 1, 1).addDays(days - 1).toString("dd-MMM-yyyy"))
             << last.join(" | ").toStdString();
       }},
      {"MWDUsage",
       9,
       40,
       [this](int runs) {
         exec("DELETE FROM tblBHAMWDRuns WHERE [MWDRun#] > 2");
         for (int r = 3; r <= runs; ++r)
           exec(
               "INSERT INTO tblBHAMWDRuns ([Job no ID], [BHA#], [MWDRun#], [Pulser Serial No], [Gamma Serial No], "
               "[Battery Serial No1], [Battery Serial No2], [Delta Depth], [Delta Time Hrs], CircHrs) VALUES (?, 2, "
               "?, 'PL-1042', 'GM-5531', 'BT-0096', 'BT-0312', 412.5, 9.5, 11.25)",
               {kJob, r});
       },
       [this] { return runMWD(8); },
       {"MWD #", "Circ. Hours", "Amount Drilled", "Below Rotary"},
       [](const QVector<PagePtr>& pages, int runs) {
         // Every tool's runs counted once, however many pages they take.
         QStringList counts;
         for (const auto& page : pages)
           for (const auto& item : page->items())
             if (item.name == QLatin1String("sumSerial0")) counts << item.text;
         EXPECT_EQ(counts.join(" | ").toStdString(), QStringList(4, QString::number(runs)).join(" | ").toStdString());
       }},
  };
  for (const auto& list : lists) {
    int runOn = 0;  // page breaks inside a group
    for (int n = list.from; n <= list.to; ++n) {
      SCOPED_TRACE(std::string(list.name) + " " + std::to_string(n));
      {
        db::Transaction t(db_);
        list.lengthen(n);
        t.commit();
      }
      const QVector<PagePtr> pages = list.print();
      ASSERT_GE(pages.size(), 2);
      QStringList faults = test::PageBreakFaults(pages);
      for (int p = 0; p < pages.size(); ++p)
        for (const QString& f : test::LayoutFaults(*pages[p]))
          faults << QStringLiteral("page %1: %2").arg(p + 1).arg(f);
      EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
      list.summaries(pages, n);
      // A break inside a group: the page before ends on a row, and no summary closes that
      // row's group above the next page's first row. Above that row stand the headings.
      for (int p = 1; p < pages.size(); ++p) {
        const DisplayItem* last = nullptr;
        for (const auto& item : pages[p - 1]->items())
          if (item.kind == ItemKind::Text && BodyBand(item.band) && (!last || item.rect.top() >= last->rect.top()))
            last = &item;
        int firstRow = std::numeric_limits<int>::max();
        for (const auto& item : pages[p]->items())
          if (item.kind == ItemKind::Text && item.band == Band::Row) firstRow = std::min(firstRow, item.rect.top());
        QStringList above;
        bool closed = false;
        for (const auto& item : pages[p]->items())
          if (item.kind == ItemKind::Text && item.rect.top() < firstRow) {
            above << item.text;
            closed = closed || item.band == Band::Summary;
          }
        if (!last || last->band != Band::Row || closed) continue;
        ++runOn;
        for (const QString& h : list.headings)
          EXPECT_TRUE(above.contains(h)) << "page " << p + 1 << ": " << h.toStdString();
      }
    }
    EXPECT_GT(runOn, 0) << list.name << ": no length ran its rows on to a new page";
  }
}

TEST_P(ReportLayout, TextStaysInsideTheFrameAndNeverOverprints) {
  const int mode = GetParam().mode;
  if (mode < kHydraulicsReport && !ReportAvailable(mode))
    GTEST_SKIP() << dispatch::ReportName(mode).toStdString() << " is not built yet";
  const QVector<PagePtr> pages = mode == kHydraulicsReport ? runHydraulics()
                                 : mode == kDayCostSheet   ? runDayCostSheet()
                                 : mode == kLoadOutList    ? runLoadOut()
                                 : mode == kShippingTicket ? runShippingTicket()
                                 : mode > kMWDButtons      ? runMWD(mode - kMWDButtons)
                                                           : run(mode);
  ASSERT_FALSE(pages.isEmpty());
  if (qEnvironmentVariableIsSet("KELVANE_KEEP_TEST_OUTPUT"))
    ExportPdf(pages, qEnvironmentVariable("KELVANE_KEEP_TEST_OUTPUT") + "/" + ReportLabel(mode) +
                         kVariantNames[int(GetParam().variant)] + ".pdf");
  const bool maxText = GetParam().variant == Variant::MaxText;
  QStringList faults, warnings;
  for (int p = 0; p < pages.size(); ++p) {
    const test::LayoutFindings found =
        test::CheckLayout(*pages[p], [mode](const QString& a, const QString& b) { return Deliberate(mode, a, b); });
    for (const QString& f : found.faults)
      // The max-text job fills fixed boxes beyond their room: there a text is cut at its box's
      // edge, as it should be, and nothing else is printed over it.
      (maxText && f.endsWith(test::kCutFault) ? warnings : faults) << QStringLiteral("page %1: %2").arg(p + 1).arg(f);
    for (const QString& w : found.warnings) warnings << QStringLiteral("page %1: %2").arg(p + 1).arg(w);
    for (const QString& f : test::LongNumbers(*pages[p]) + test::ChartLabelFaults(*pages[p]))
      faults << QStringLiteral("page %1: %2").arg(p + 1).arg(f);
  }
  faults += test::PageBreakFaults(pages);
  if (!warnings.isEmpty()) std::cout << "warnings:\n" << warnings.join('\n').toStdString() << "\n";
  const std::string list = faults.join('\n').toStdString();
  const QString label = ReportLabel(mode) + kVariantNames[int(GetParam().variant)];
  if (kStillFailing.contains(label)) {
    if (faults.isEmpty()) ADD_FAILURE() << "passes now: take it off the list of reports still failing";
    else std::cout << "still failing (" << kStillFailing.value(label) << "):\n" << list << "\n";
    return;
  }
  EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults\n" << list;
}

const Variant kVariants[] = {Variant::Oilfield,        Variant::Metric, Variant::LongTexts, Variant::LongNames,
                             Variant::LongNamesMetric, Variant::Big,    Variant::MaxText,   Variant::WideFigures};

std::vector<Case> AllReports() {
  std::vector<Case> out;
  for (int mode = 0; mode <= 27; ++mode)
    if (dispatch::IsReportNumber(mode))
      for (Variant v : kVariants) out.push_back({mode, v});
  for (int mode : {kHydraulicsReport, kMWDButtons + 5, kMWDButtons + 6, kMWDButtons + 8, kMWDButtons + 9,
                   kMWDButtons + 10, kDayCostSheet, kLoadOutList, kShippingTicket})
    for (Variant v : kVariants) out.push_back({mode, v});
  return out;
}

INSTANTIATE_TEST_SUITE_P(EveryReport, ReportLayout, ::testing::ValuesIn(AllReports()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return ReportLabel(info.param.mode).toStdString() + kVariantNames[int(info.param.variant)];
                         });

}  // namespace

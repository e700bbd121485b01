/*
 * Fills a database with whole made-up drilling jobs and hands back, in a FixtureJob, the ids,
 * dates and stations by which a test finds the rows again. The public writers at the end choose a
 * Shape and give it to JobWriter, which inserts the job inside one transaction. Its activity pass
 * walks the days step by step and collects start depths, hours and survey stations, which the BHA,
 * MWD run and survey passes read afterwards, so it must come before them. The figures come from
 * fixed tables and formulas, not from chance or the clock. The max-text writer then lengthens the
 * stored texts, leaving out the columns that ColumnsNotStretched lists.
 */
#include "tests/reports/FixtureJobs.h"

#include <QSqlQuery>
#include <QStringList>
#include <algorithm>
#include <cmath>

#include "core/db/Database.h"
#include "core/schema/Schema.h"
#include "core/units/Conversion.h"
#include "core/units/Units.h"

namespace kelvane::test {

// Repeats the text, joined by "; ", until it is long enough, then cuts it to exactly the length
// asked for. "ab" at length 7 gives "ab; ab;". An empty text still ends the loop, because each
// turn adds the two characters of the separator. A text that is already longer is simply cut.
QString SizedText(const QString& text, int length) {
  QString out = text;
  while (out.size() < length) out += QStringLiteral("; ") + text;
  out.truncate(length);
  // The cut can fall just after a separator or between words. The last space is then replaced, not
  // removed, so the length stays exact: "ab" at length 8 gives "ab; ab;." and not seven
  // characters.
  if (out.endsWith(u' ')) out[length - 1] = u'.';
  return out;
}

namespace {

// How big a generated job is.
struct Shape {
  QString id;
  QDate firstDay;
  // The BHA count divides the days in daysPerBha, so a Shape needs at least one BHA although the
  // default here is 0.
  int days = 0;
  int bhas = 0;
  int costLines = 0;
  // This is an upper limit, not a promise: activity() adds a station for each survey step it meets
  // until the limit is reached. Four days with two BHAs hold 1 + 3 + 1 + 3 = 8 survey steps, so a
  // limit of 12 yields 8 stations.
  int surveys = 0;            // stations below the tie-in
  // The position in the list is the index into kToolGroups, so the list may be shorter than that
  // table but never longer, and both must keep the same order.
  QVector<int> toolsByGroup;  // tools of each of kToolGroups, on location and on the load-out list
  // It must lie between 1 and the BHA count, since the report date and the motor serial are worked
  // out from it.
  int reportBha = 0;          // the BHA run in on the report day
};

// The texts the field types, as long as they come: the BHA's type, the bit's maker and type,
// the motor and why the BHA was pulled (27 to 51 characters), the mud types (15 to 35).
const char* const kBhaTypes[] = {
    "Steerable motor vertical assembly with MWD",
    "Steerable motor tangent assembly, 1.5 deg bend",
    "Steerable motor curve assembly, 2.12 deg bend",
    "Rotary steerable lateral assembly with gamma",
    "Packed rotary assembly with two string stabilizers",
    "Steerable motor lateral assembly, 1.5 deg",
    "Pendulum assembly to drop angle",
};
// Bit makers and bit types are picked with the same running index and have equal lengths, so entry
// n of one always appears with entry n of the other. The motor tables below pair up in the same
// way.
const char* const kBitMakers[] = {"Smith Bits, a Schlumberger company", "Baker Hughes Hughes Christensen",
                                  "Ulterra Drilling Technologies", "NOV ReedHycalog Drill Bits Division",
                                  "Varel International Energy Services"};
const char* const kBitTypes[] = {"PDC 6 blade 16 mm cutters, matrix body", "PDC 5 blade 19 mm cutters, steel body",
                                 "Tricone TCI sealed journal bearing", "Hybrid PDC and roller cone, 4 blade",
                                 "Impregnated diamond for hard formation"};
const char* const kMotorMakers[] = {"Baker Hughes Drilling Motors Division", "Scientific Drilling International",
                                    "NOV Downhole Drilling Motors Group", "Abaco Drilling Technologies"};
// Indexed with the size of kMotorMakers, so this table needs at least as many entries as that one.
const char* const kMotorModels[] = {"Navi-Drill X-Treme Ultra 675 HF", "Mach 1C 6 3/4 high torque 7/8 lobe",
                                    "ERT 675 even wall, 5.7 stage", "Delta 675 XL power section"};
// The order matters: the fifth entry, the lost MWD pulses, falls on BHAs 5, 11, 17 and so on, the
// same ones whose run mwdRuns() marks as failed. Adding or moving an entry breaks that agreement.
const char* const kReasonsPulled[] = {
    "PR - Penetration Rate fell below 8 ft/hr",     "DMF - Downhole Motor Failure, stator chunked",
    "BHA - Change BHA to land the curve on target", "HR - Hours on Bit, 180 circulating hours",
    "DTF - Downhole Tool Failure, MWD lost pulses", "FM - Formation Change to the Wolfcamp shale",
};
// Given to the job's last BHA in place of the entry its number would pick.
const char* const kLastReasonPulled = "TD - Total Depth of the well reached";

struct Mud {
  double below;  // the mud from this depth on
  const char* type;
  double weight, viscosity, pv, yp, solids, chlorides, oil, ph;
};
// Must stay sorted by rising depth, because MudAt keeps the last entry that matches. The first
// entry starts at 0 and serves as the fallback.
const Mud kMuds[] = {
    {0, "Water Based Mud", 9.0, 38, 8, 10, 3.5, 1200, 0, 9.5},
    {3500, "Brine Water Based Polymer Mud", 9.8, 42, 12, 14, 5.0, 160000, 0, 10.0},
    {6500, "Invert Emulsion OBM", 10.4, 55, 19, 15, 9.0, 42000, 78, 0},
    {9000, "Oil Based Mud, Diesel Invert 80/20", 10.8, 58, 21, 16, 10.5, 45000, 80, 0},
};

// Goes through the whole table and keeps the deepest entry that starts at or above the given
// depth. 7,000 ft passes 0, 3,500 and 6,500 and fails 9,000, so it gets the third mud; exactly
// 6,500 ft gets the third one too.
const Mud& MudAt(double depth) {
  const Mud* mud = &kMuds[0];
  for (const Mud& m : kMuds)
    if (depth >= m.below) mud = &m;
  return *mud;
}

// The well's path: vertical to 6,000 ft, built to horizontal by 9,000 ft, then the lateral.
double InclinationAt(double md) {
  if (md < 6000) return 0.4 + 0.3 * std::sin(md / 700);
  // A straight line from 0.7 degrees at 6,000 ft towards 90 at 9,000 ft. Halfway, at 7,500 ft, it
  // gives 0.7 + 0.5 * 89.3 = 45.35. The sine terms of the other two branches only add a small
  // wobble, so that neighbouring stations differ.
  if (md < 9000) return 0.7 + (md - 6000) / 3000 * 89.3;
  return 90 + 0.6 * std::sin(md / 400);
}
// Swings up to 8 degrees around 175 in the vertical part and up to 1.5 degrees around 181.5 below
// 6,000 ft.
double AzimuthAt(double md) { return md < 6000 ? 175 + 8 * std::sin(md / 900) : 181.5 + 1.5 * std::sin(md / 1500); }

// Depths are stored in tenths. activity() carries the rounded value on, so rounding differences
// don't build up between one row's end and the next row's start.
double Tenths(double v) { return std::round(v * 10) / 10; }
double Hundredths(double v) { return std::round(v * 100) / 100; }

// Minutes from midnight as hh:mm with leading zeros: 165 gives "02:45". The end of a day, 1440,
// gives "24:00" and not "00:00", so a last row's end time stays later than its start.
QString Clock(int minutes) {
  return QStringLiteral("%1:%2").arg(minutes / 60, 2, 10, QChar('0')).arg(minutes % 60, 2, 10, QChar('0'));
}

// One activity row of a day's plan: minutes from midnight, the code, the share of the BHA's
// rate of penetration it drills at (0: no hole made), whether it runs the BHA being picked up.
struct Step {
  // Within a plan each row starts where the one before ended, from 0 to 1440, so a day's hours add
  // up to 24. Keep that when editing a plan, since the BHA hours are summed from these rows.
  int from, to;
  const char* code;
  double drills;
  // Read on change days alone. There, false charges the row to the BHA being pulled and true to
  // the one being run.
  bool next;
  const char* comment;
};

// A day of drilling: rotating and sliding between surveys, a connection, a rig service.
const Step kDrillingDay[] = {
    {0, 150, "Drilling", 1, false, "Rotate ahead at 60 rpm, 22 klbs WOB, 560 gpm"},
    {150, 165, "MWD Survey", 0, false, "Survey at the connection, good survey"},
    {165, 240, "Sliding", 0.6, false, "Slide at 20R to hold the plan"},
    {240, 390, "Drilling", 1, false, "Rotate ahead, torque 9 to 11 kft-lbs"},
    {390, 420, "Connection", 0, false, "Connection, back ream the stand once"},
    {420, 570, "Drilling", 1, false, "Rotate ahead, gas 12 units background"},
    {570, 585, "MWD Survey", 0, false, "Survey at the connection"},
    {585, 660, "Sliding", 0.6, false, "Slide at 10L, toolface steady"},
    {660, 690, "Rig-Service Inhole", 0, false, "Service the top drive and blocks"},
    {690, 900, "Drilling", 1, false, "Rotate ahead, shakers clean, no losses"},
    {900, 915, "MWD Survey", 0, false, "Survey, on plan"},
    {915, 990, "Sliding", 0.6, false, "Slide at HS to build"},
    {990, 1200, "Drilling", 1, false, "Rotate ahead at 65 rpm"},
    {1200, 1230, "Circulating", 0, false, "Circulate a 20 bbl hi-vis sweep around"},
    {1230, 1440, "Drilling", 1, false, "Rotate ahead, ROP steady"},
};

// The day a BHA is changed: the old one drills, is pulled and laid down, the new one is run.
const Step kChangeDay[] = {
    {0, 120, "Drilling", 1, false, "Rotate ahead to the planned change depth"},
    {120, 210, "Circulating", 0, false, "Circulate bottoms up before the trip"},
    {210, 600, "POOH", 0, false, "Pull out of hole, hole in good condition"},
    {600, 750, "Other - Out of Hole", 0, true, "Lay down the BHA, make up and test the new one"},
    {750, 1140, "TIH", 0, true, "Trip in hole, fill the pipe every 2,000 ft"},
    {1140, 1170, "Reaming", 0, true, "Wash and ream the last stand to bottom"},
    {1170, 1185, "MWD Survey", 0, true, "Check survey on bottom"},
    {1185, 1440, "Drilling", 1, true, "Rotate ahead with the new BHA"},
};

// The job's first day: the first BHA is made up, the shoe drilled out.
const Step kFirstDay[] = {
    {0, 240, "Other - Out of Hole", 0, false, "Make up and test BHA 1"},
    {240, 600, "TIH", 0, false, "Trip in hole to the float collar"},
    {600, 720, "Drilling Cement", 0, false, "Drill the shoe track and 10 ft of new hole"},
    {720, 900, "Drilling", 1, false, "Rotate ahead below the shoe"},
    {900, 915, "MWD Survey", 0, false, "First survey below the shoe"},
    {915, 990, "Sliding", 0.6, false, "Slide to kick off the nudge"},
    {990, 1200, "Drilling", 1, false, "Rotate ahead"},
    {1200, 1230, "Circulating", 0, false, "Circulate a sweep around"},
    {1230, 1440, "Drilling", 1, false, "Rotate ahead"},
};

// The tool groups of the office's tools and of the tools on location, with what each holds.
struct ToolKind {
  const char* group;
  const char* type;
  const char* prefix;
  const char* manufacturer;
  const char* description;
  const char* od;
  const char* id;
  double length, weight;
};
// The order is tied to Shape::toolsByGroup, which counts tools by position. A serial is the prefix
// and a two-digit number, so the motors run M-301, M-302 and on, the same form motorSerial() gives
// a BHA's motor.
const ToolKind kToolGroups[] = {
    {"Motors", "PDM", "M-3", "Baker Hughes", "6 3/4 motor 7/8 lobe 5.7 stage", "6 3/4", "", 28.4, 3650},
    {"MWD", "Pulser", "PL-1", "Tolteq", "MWD pulser with gamma module", "6 1/2", "2 13/16", 31.25, 2950},
    {"DC", "Non-Magnetic", "NM-", "Drilco", "6 1/2 non-magnetic drill collar", "6 1/2", "2 13/16", 30.6, 2780},
    {"Stabilizers", "Integral Blade", "ST-", "Drilco", "8 1/2 integral blade string stabilizer", "6 1/2", "2 13/16",
     5.6, 610},
    {"Subs", "Float Sub", "FS-", "Drilco", "Float sub with ported float valve", "6 3/4", "2 13/16", 2.5, 270},
    {"Jars", "Hydraulic", "JR-", "Dailey", "6 1/2 hydraulic drilling jar", "6 1/2", "2 3/4", 32.0, 2900},
    {"Bits", "PDC", "B-", "Smith", "8 3/4 PDC bit, spare", "8 3/4", "", 1.0, 120},
};

// The items of every BHA, bit first; the motor's serial follows the BHA.
struct ItemKind {
  // The group also decides the serial: bhas() tests it for "Motors" and takes the motor's serial
  // from motorSerial() instead of from the prefix below.
  const char* group;
  const char* type;
  const char* description;
  const char* od;
  const char* id;
  double length;
  // Written as both the top and the bottom connection of the item.
  const char* top;
  const char* serial;
  // Multiplied by the length for the dry weight: the motor comes to 28.4 * 95 = 2,698 pounds.
  double perFoot;  // pounds
};
// The order gives the item numbers, from 1 at the bit up to the drill pipe. The MWD collar's
// prefix matches the pulser serial that mwdRuns() writes, so BHA 8 carries PL-108 in both tables.
const ItemKind kItems[] = {
    {"Bits", "PDC", "8 3/4\" PDC bit, 6 blade 16 mm cutters", "8 3/4", "", 1.0, "4 1/2 REG", "B-", 100},
    {"Motors", "Steerable", "6 3/4\" PDM 7/8 lobe adjustable bend", "6 3/4", "", 28.4, "4 1/2 IF", "M-3", 95},
    {"Subs", "Float Sub", "Float sub with ported float valve", "6 3/4", "2 13/16", 2.5, "4 1/2 IF", "FS-", 90},
    {"Stabilizers", "Integral Blade", "8 1/2\" integral blade string stabilizer", "6 1/2", "2 13/16", 5.6, "4 1/2 IF",
     "ST-", 95},
    {"DC", "Non-Magnetic", "6 1/2\" non-magnetic drill collar", "6 1/2", "2 13/16", 30.6, "4 1/2 IF", "NM-", 91},
    {"MWD", "MWD Collar", "MWD collar with gamma and directional", "6 1/2", "3 1/4", 31.25, "4 1/2 IF", "PL-1", 85},
    {"MWD", "UBHO", "UBHO sub with muleshoe sleeve", "6 1/2", "2 13/16", 3.1, "4 1/2 IF", "UB-", 90},
    {"Subs", "Crossover", "Crossover sub 4 1/2 IF box x 4 1/2 XH pin", "6 1/2", "2 3/4", 1.8, "4 1/2 XH", "XO-", 90},
    {"HWDP", "HWDP", "5\" HWDP x 6 joints", "5", "3", 183.0, "4 1/2 IF", "HW-", 49.3},
    {"Jars", "Hydraulic", "6 1/2\" hydraulic drilling jar", "6 1/2", "2 3/4", 32.0, "4 1/2 IF", "JR-", 90},
    {"HWDP", "HWDP", "5\" HWDP x 15 joints", "5", "3", 457.5, "4 1/2 IF", "HW-", 49.3},
    {"Drill Pipe", "DP", "5\" drill pipe S-135 19.5 ppf", "5", "4.276", 12000, "4 1/2 IF", "DP-", 21.9},
};

class JobWriter {
 public:
  // Keeps its own copy of the shape, so a temporary such as the result of BigShape may be passed
  // in.
  JobWriter(const QSqlDatabase& db, const Shape& shape) : db_(db), s_(shape) {}

  // Use a JobWriter for one write() only: the depths, hours and stations gathered on the way stay
  // in the object, and a second call would add to them.
  FixtureJob write() {
    db::Transaction t(db_);
    job();
    // Must precede bhas(), mwdRuns() and surveys(). Without its results the BHAs would all start
    // at the fallback depth, the runs would have no length or hours, and the tie-in would be the
    // only station.
    activity();
    bhas();
    days();
    mwdRuns();
    costs();
    tools();
    surveys();
    others();
    units::AddJobUnitSet(db_, s_.id, QStringLiteral("ENGLISH"));
    t.commit();
    FixtureJob out;
    out.id = s_.id;
    out.bha = s_.reportBha;
    // mwdRuns() gives each run the number of its BHA, so one number serves for both.
    out.mwdRun = s_.reportBha;
    // The BHA comes in on the first day of its run; the report day (at 0600) after it holds
    // the afternoon of that day.
    out.reportDate = dayOf(firstDayOf(s_.reportBha)).addDays(1);
    out.motorGroup = QStringLiteral("Motors");
    out.motorSerial = motorSerial(s_.reportBha);
    // Read after surveys() has put the tie-in in front, so the list holds the same stations in the
    // same order as the table.
    out.surveys = stations_;
    return out;
  }

 private:
  void exec(const QString& sql, const QVariantList& values = {}) { db::Exec(db_, sql, values); }

  QDate dayOf(int day) const { return s_.firstDay.addDays(day); }
  // Whole days, at least one, so the divisions and remainders below never have a zero divisor. 730
  // days over 120 BHAs give 6 each; the 10 days left over go to the last BHA.
  int daysPerBha() const { return std::max(1, s_.days / s_.bhas); }
  // Days from 0: the day each BHA is run in (BHA 1 on the first day).
  int firstDayOf(int bha) const { return (bha - 1) * daysPerBha(); }
  // The upper bound keeps left-over days on the last BHA: with 6 days each and 120 BHAs, day 725
  // would otherwise ask for BHA 121.
  int bhaOnDay(int day) const { return std::min(s_.bhas, day / daysPerBha() + 1); }
  // Day 0 has its own plan and is no change. The last condition stops a change in the left-over
  // days: with 6 days each and 120 BHAs, day 714 brings in BHA 120, while day 720 is an ordinary
  // drilling day.
  bool changeDay(int day) const { return day > 0 && day % daysPerBha() == 0 && day / daysPerBha() < s_.bhas; }
  // Twelve motors take turns: BHA 12 has M-312 and BHA 13 has M-301 again. A shape with 12 motors
  // in its first tool group thus has each of these serials on location.
  QString motorSerial(int bha) const { return QStringLiteral("M-3%1").arg((bha - 1) % 12 + 1, 2, 10, QChar('0')); }
  // Feet per hour when rotating, in a cycle of four: BHAs 1 to 4 get 7, 9, 11 and 5.
  double rop(int bha) const { return 5 + (bha % 4) * 2; }

  // Only the id comes from the shape; the rest of the row is the same for every job. The report
  // time of 0600 is what the report date in write() is based on.
  void job() {
    exec(
        "INSERT INTO tblJOB ([Job ID], Company, Location, [Rig Name], Field, [State/Province], [County/Parish], "
        "Country, [API JOB #], WorkOrder, UNUSEDSTR2, Township, SECTION, Range, [REPORT TIME], NAME1, MODEL1, TYPE1, "
        "LINER1, STROKE1, EFFIC1, NAME2, MODEL2, TYPE2, LINER2, STROKE2, EFFIC2, [Job Type], [Job Status], RKB, "
        "[GL or MSL], Comment) VALUES (?, 'Northfield Energy Partners', 'Reeves County, Section 22', "
        "'Patterson-UTI 287', 'Delaware Basin', 'Texas', 'Reeves', 'USA', '42-389-34117', 'WO-6120', "
        "'Hartley State 22-4H', '45N', '22', '3W', '0600', 'Pump 1', 'F-1600', 'Triplex', 6.5, 12, 95, 'Pump 2', "
        "'F-1600', 'Triplex', 6, 12, 95, 'Horizontal', 'Active', '28', '2950', "
        "'Vertical, curve and lateral drilled with fifteen BHAs; landed on target.')",
        {s_.id});
  }

  // Each text table is run through with its own remainder. With lengths of 7, 5, 4 and 6 the same
  // combination returns only after 420 BHAs, so the BHAs of one job differ from each other.
  void bhas() {
    const int types = std::size(kBhaTypes), makers = std::size(kBitMakers), bits = std::size(kBitTypes),
              motors = std::size(kMotorMakers), reasons = std::size(kReasonsPulled);
    for (int b = 1; b <= s_.bhas; ++b) {
      const int i = b - 1;
      exec(
          "INSERT INTO tblBHAINFO ([Job no ID], [BHA #], [BHA TYPE], [General Description], [Performance Expanation], "
          "[Type Bit], [IADC Code], MANUFACTURER, Inner, Outer, [Dull Char], Location, [Bearing/Seals], Gage, "
          "[Other Dull  Char], [Reason Pulled], NumJets, Jet1, Jet2, Jet3, Jet4, Jet5, [Motor Description], "
          "[Motor MFG], [Motor Model], [Motor Stator], [Motor Bend], [Motor Pad OD], [Bit to Bend], [Bit to Sensor], "
          "[Bit to Gamma], Motor_Stages, RunNo, BitComment, CP_BHAOBJECTIVE, BHA_Performance, Prop_StartDepth, "
          "Othernum1, Othernum2, Othernum4, Otherstr1, Othernum5, HOLESIZE, Formation) VALUES (?, ?, ?, ?, ?, ?, "
          "'M323', ?, '1', '2', 'WT', 'A', 'X', 'I', 'NO', ?, 5, 16, 16, 16, 16, 16, "
          "'6 3/4 PDM 7/8 lobe 5.7 stage adjustable bend', ?, ?, '7/8', ?, '8 3/8', 6.2, 48.5, 42.1, 5.7, ?, "
          "'In gauge, two chipped cutters on the shoulder', ?, ?, ?, 3.1, 0.29, 12, '350', 2500, '8 3/4', "
          "'Wolfcamp A')",
          {s_.id, b, kBhaTypes[i % types],
           QStringLiteral("8 3/4\" PDC on a 6 3/4\" motor, MWD with gamma, BHA %1").arg(b),
           QStringLiteral("Held the planned rate with about 30 % slide; pulled at the planned depth."),
           kBitTypes[i % bits], kBitMakers[i % makers], b == s_.bhas ? kLastReasonPulled : kReasonsPulled[i % reasons],
           kMotorMakers[i % motors], kMotorModels[i % motors], b % 2 ? "1.83" : "1.5", QString::number(b),
           QStringLiteral("Drill ahead to the next section point with BHA %1").arg(b),
           QStringLiteral("ROP averaged %1 ft/hr rotating").arg(rop(b)), bhaStart_.value(b, 1250.0)});
      // Starts again for each BHA, so item numbers are unique within a BHA and not across the job.
      int no = 0;
      for (const ItemKind& k : kItems) {
        const QString group = QString::fromLatin1(k.group);
        const QString serial = group == QLatin1String("Motors")
                                   ? motorSerial(b)
                                   : QStringLiteral("%1%2").arg(QLatin1String(k.serial)).arg(b, 2, 10, QChar('0'));
        exec(
            "INSERT INTO tblBHAitems ([Job no ID], [BHA #], [Item No], [Cost Group], [Tool Type], Description, "
            "ODFrac, IDFrac, Length, [Top Connection], [Bottom Connection], [Serial Number], [Dry Weight], MFG) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'Drilco')",
            {s_.id, b, ++no, group, k.type, k.description, k.od, k.id, k.length, k.top, k.top, serial,
             k.length * k.perFoot});
      }
    }
  }

  // Writes the rows of each day's plan and moves the bit depth along with them. An ordinary day
  // has 18 hours of rotating and 3.75 of sliding at 0.6 of the rate, so it makes about 20.25 times
  // the BHA's rate: some 142 ft at 7 ft/hr.
  void activity() {
    // The depth drilling starts from, below the casing set at 1,200 ft. The same figure stands as
    // StartDepth in others() and as the fallback in bhas(), so change them together.
    double depth = 1250;
    int surveyRows = 0;
    for (int day = 0; day < s_.days; ++day) {
      const int bha = bhaOnDay(day);
      const bool change = changeDay(day);
      // Day 0 is tested first. The count on the next line must choose by the same conditions, or
      // the loop would run past the end of a shorter plan.
      const Step* steps = day == 0 ? kFirstDay : change ? kChangeDay : kDrillingDay;
      const int count = day == 0 ? std::size(kFirstDay) : change ? std::size(kChangeDay) : std::size(kDrillingDay);
      for (int k = 0; k < count; ++k) {
        const Step& step = steps[k];
        // bhaOnDay already names the new BHA for the whole change day, so the rows before the swap
        // are put back to the one before it.
        const int rowBha = change && !step.next ? bha - 1 : bha;
        // Only a BHA's first row sets its start. On a change day that is the lay-down row, after
        // the old BHA's last drilling, so the new start is also the old BHA's end depth.
        if (!bhaStart_.contains(rowBha)) bhaStart_[rowBha] = depth;
        const double hours = (step.to - step.from) / 60.0;
        // A step that doesn't drill has a factor of 0 and ends where it began. Three hours at 7
        // ft/hr take the first day's first drilling row from 1,250 to 1,271 ft.
        const double from = Tenths(depth), to = Tenths(depth + hours * rop(rowBha) * step.drills);
        const QString code = QString::fromLatin1(step.code);
        Hours& h = hours_[rowBha];
        // Time making up or laying down a BHA at surface doesn't count as below the rotary table;
        // tripping does.
        if (code != QLatin1String("Other - Out of Hole")) h.belowRotary += hours;
        const bool survey = code == QLatin1String("MWD Survey");
        // Rows that add no station show the path at the bit. This also holds for survey rows once
        // the limit is reached.
        double surveyDepth = to;
        if (survey && surveyRows < s_.surveys) {
          ++surveyRows;
          // The sensor sits 48.5 ft behind the bit, so the station lies that much shallower: with
          // the bit at 1,271 ft the first one is at 1,222.5 ft. bhas() and others() store the same
          // distance and must agree with it.
          surveyDepth = Tenths(to - 48.5);
          stations_ << FixtureStation{surveyDepth, Hundredths(InclinationAt(surveyDepth)),
                                      Hundredths(AzimuthAt(surveyDepth))};
        }
        const Mud& mud = MudAt(to);
        // Judged by the rounded depths, so a row counts as drilling only if its stored start and
        // end differ.
        const bool drilling = to > from;
        const bool pumping = drilling || code == QLatin1String("Circulating") || code == QLatin1String("Reaming");
        exec(
            "INSERT INTO tbljobdateitems ([JOB ID], DATE, [START TIME], [END TIME], Code, [Start Depth], "
            "[End Depth], [Delta Depth], [Delta Time], ROP, [BHA#], [MWD#], Comment, FLOWRATE, WOB, RPM, TFO, "
            "[Surface Torque], [RAB WT], [PICK UP WT], [SLACK OFF WT], SPM, [Analine Pt], CP_SPPOFF, "
            "CP_DeltaPress, [Mud Type], [Mud Wt], Viscosity, [Plastic Viscosity], [Yield Point], Solid, Clorides, "
            "[Bottom Hole Temperature], Sand, [Fluid Loss], OilPercent, PH, GAS, Inc, Azimuth, DLS, CP_SURVMD) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 9500, 142, 168, 121, 120, 2850, 2600, 250, "
            "?, ?, ?, ?, ?, ?, ?, ?, 0.25, 4.8, ?, ?, 12, ?, ?, 1.8, ?)",
            {s_.id,
             dayOf(day).toString(Qt::ISODate),
             Clock(step.from),
             Clock(step.to),
             code,
             from,
             to,
             Hundredths(to - from),
             hours,
             drilling && hours > 0 ? Tenths((to - from) / hours) : 0.0,
             rowBha,
             rowBha,
             step.comment,
             pumping ? 560.0 : 0.0,
             drilling ? QStringLiteral("22") : QString(),
             drilling ? 60 : 0,
             step.drills > 0 && step.drills < 1 ? QStringLiteral("20R") : QString(),
             mud.type,
             mud.weight,
             mud.viscosity,
             mud.pv,
             mud.yp,
             mud.solids,
             mud.chlorides,
             Tenths(120 + to / 100),
             mud.oil,
             mud.ph,
             Hundredths(InclinationAt(surveyDepth)),
             Hundredths(AzimuthAt(surveyDepth)),
             surveyDepth});
        if (drilling) h.drilling += hours;
        if (pumping) h.circulating += hours;
        // The next row starts from the rounded end just stored, which keeps the rows joined
        // without gaps, also across midnight.
        depth = to;
      }
    }
    // One entry past the last BHA, so that mwdRuns() can take every run's end depth from the start
    // of the next.
    bhaStart_[s_.bhas + 1] = depth;
  }

  // Inclination and azimuth assume an even 150 ft a day from 1,250 ft and not the depths
  // activity() reached. One day's outgoing values are the next day's incoming ones, since both are
  // taken at the same depth.
  void days() {
    const char* const crews[][4] = {{"R. Castillo", "J. Park", "M. Oduya", "T. Lind"},
                                    {"D. Ferreira", "K. Ibsen", "S. Mwangi", "L. Okafor"}};
    for (int day = 0; day < s_.days; ++day) {
      // The two crews swap every 14 days: days 0 to 13 have the first, days 14 to 27 the second.
      const auto& crew = crews[(day / 14) % 2];
      const int bha = bhaOnDay(day);
      exec(
          "INSERT INTO tbljobdate ([Job ID], [Date], DD1, DD2, Mwd1, MWD2, [Directional Company], [Tool Pusher], "
          "[Company Rep], [Mud Company], [Current Mud Data], [Inc Inc], [Azimuth In], [Inc Out], [Azimuth Out], "
          "[General Comment]) VALUES (?, ?, ?, ?, ?, ?, 'Kelvane Directional', 'S. Brandt', 'D. Whitaker', "
          "'Newpark Drilling Fluids', ?, ?, ?, ?, ?, ?)",
          {s_.id, dayOf(day).toString(Qt::ISODate), crew[0], crew[1], crew[2], crew[3],
           QStringLiteral("Mud as checked at 06:00 by the mud engineer"), Hundredths(InclinationAt(1250 + day * 150)),
           Hundredths(AzimuthAt(1250 + day * 150)), Hundredths(InclinationAt(1400 + day * 150)),
           Hundredths(AzimuthAt(1400 + day * 150)),
           changeDay(day) ? QStringLiteral("Pulled BHA %1 at the planned depth and ran BHA %2; drilled ahead on "
                                           "plan, no losses, no incidents.")
                                .arg(bha - 1)
                                .arg(bha)
                          : QStringLiteral("Drilled ahead with BHA %1, rotating and sliding to hold the plan; "
                                           "surveys on plan, no losses, no incidents.")
                                .arg(bha)});
    }
  }

  // One run per BHA under the same number. The two batteries take numbers 2b and 2b + 1, so no
  // battery serial occurs twice in a job. The run's comment uses %1 twice, and a single arg()
  // fills both places.
  void mwdRuns() {
    for (int b = 1; b <= s_.bhas; ++b) {
      // True for BHAs 5, 11, 17 and so on, in step with the "MWD lost pulses" entry of
      // kReasonsPulled. The failure texts are filled in for these runs and stay null for the
      // others.
      const bool failed = b % 6 == 5;
      // A BHA without a recorded successor gets its own start as end, which makes a run of zero
      // length and not a negative one.
      const double in = bhaStart_.value(b), out = bhaStart_.value(b + 1, in);
      const Mud& mud = MudAt(in);
      exec(
          "INSERT INTO tblBHAMWDRuns ([Job no ID], [BHA#], [MWDRun#], DepthIn, DepthOut, [Pulser Serial No], "
          "[Gamma Serial No], [Battery Serial No1], [Battery Serial No2], [Battery1 AmpHrs], MainOrifce, PoppetTip, "
          "PulseSize, [Program Mode], TypeSensor, TypeEmitter, Manufacturer, [Mud Type], [Mud Wt], "
          "[Plastic Viscosity], Comment, Failure, ItemFailed, [Failure Mode], [Location Failed], "
          "[Lost Time (Hours)], HowitFailed, SolutionsTried, ShipEvalutation, RepairAction, OperatorComments, "
          "DateIn, TimeIn, DateOut, TimeOut, [Delta Depth], [Delta Time Hrs], CircHrs, BelowRotary) VALUES (?, ?, ?, "
          "?, ?, ?, ?, ?, ?, 96, '1.4', '1.122', 'Standard', 'Survey and gamma while drilling', 'Directional and "
          "gamma', 'Mud pulse positive', 'Tolteq', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '12:30', ?, '10:00', "
          "?, ?, ?, ?)",
          {s_.id,
           b,
           b,
           in,
           out,
           QStringLiteral("PL-1%1").arg(b, 2, 10, QChar('0')),
           QStringLiteral("GM-55%1").arg(b, 2, 10, QChar('0')),
           QStringLiteral("BT-0%1").arg(2 * b, 3, 10, QChar('0')),
           QStringLiteral("BT-0%1").arg(2 * b + 1, 3, 10, QChar('0')),
           mud.type,
           mud.weight,
           mud.pv,
           QStringLiteral("Run %1 on BHA %1, pulsing clean throughout").arg(b),
           failed ? -1 : 0,
           failed ? QVariant("Pulser") : QVariant(),
           failed ? QVariant("No pulses after a connection") : QVariant(),
           failed ? QVariant("On bottom drilling") : QVariant(),
           failed ? 3.5 : 0.0,
           failed ? QVariant("Pulses lost after a connection; pressure steady") : QVariant(),
           failed ? QVariant("Cycled the pumps, changed the flow rate") : QVariant(),
           failed ? QVariant("Ship the pulser to the shop for teardown") : QVariant(),
           failed ? QVariant("Replace the pulser main valve") : QVariant(),
           failed ? QVariant("Tripped for the tool after two hours of trying") : QVariant(),
           dayOf(firstDayOf(b)).toString(Qt::ISODate),
           dayOf(std::min(s_.days - 1, firstDayOf(b + 1))).toString(Qt::ISODate),
           Tenths(out - in),
           hours_[b].drilling,
           hours_[b].circulating,
           hours_[b].belowRotary});
    }
  }

  void costs() {
    int written = 0;
    auto line = [&](int day, const char* group, const char* item, const QString& description, const char* method,
                    double units, double charge, double maximum, const QVariant& memo) {
      // A maximum of 0 means no cap. The three truck loads cost 3 * 400 = 1,200 and are held to
      // 1,000.
      const double price = maximum > 0 ? std::min(units * charge, maximum) : units * charge;
      exec(
          "INSERT INTO TblJobCost ([JOB ID], [GROUP], [ITEM IDENTIFIER], [IDENTIFIER DESCRIPTION], [CHARGE METHOD], "
          "UNITS, [CHARGE TO APPLY], [MAXIMUM CHARGE], [Minimum Charge], PRICE, Date, Memo) VALUES (?, ?, ?, ?, ?, ?, "
          "?, ?, 0, ?, ?, ?)",
          {s_.id, group, item, description, method, units, charge, maximum, price, dayOf(day).toString(Qt::ISODate),
           memo});
      ++written;
    };
    // Every day the crew and the motor; a new bit and a truck with each BHA.
    for (int day = 0; day < s_.days && written < s_.costLines; ++day) {
      line(day, "Personnel", "DD-DAY", "Directional driller day rate, lead and relief", "DAY", 2, 1450, 0,
           day % 7 == 0 ? QVariant("Two hands on location") : QVariant());
      line(day, "Personnel", "MWD-DAY", "MWD engineer day rate, two hands", "DAY", 2, 1250, 0, QVariant());
      line(day, "Motors", "MTR-675", "Mud motor rental 6 3/4 in, per day", "DAY", 1, 1200, 0, QVariant());
      if (changeDay(day) || day == 0) {
        line(day, "Bits", "BIT-PDC", "8 3/4 PDC bit, charged on the dull grade", "EACH", 1, 18500, 0, QVariant());
        line(day, "Transportation", "TRK", "Trucking of tools to and from location", "EACH", 3, 400, 1000,
             QVariant("Three loads, capped at the agreed maximum"));
      }
    }
    // The rest as rentals spread over the job.
    const int rest = s_.costLines - written;
    for (int k = 0; k < rest; ++k)
      line(k * s_.days / std::max(1, rest), "Rentals", "JAR-R", QStringLiteral("Hydraulic drilling jar rental"), "DAY",
           1, 275, 0, QVariant());
  }

  // Writes each tool twice under one serial: on the job's own list, with no job number, and on the
  // office's list under the key "~MastInvent~", where the job number tells which job it went to.
  // The weight grows by a pound per tool, so tools of a kind can be told apart.
  void tools() {
    for (int g = 0; g < s_.toolsByGroup.size(); ++g) {
      const ToolKind& k = kToolGroups[g];
      for (int n = 1; n <= s_.toolsByGroup[g]; ++n) {
        const QString serial = QStringLiteral("%1%2").arg(QLatin1String(k.prefix)).arg(n, 2, 10, QChar('0'));
        for (const bool office : {false, true})
          exec(
              "INSERT INTO TBLJOBINVENTORY (JOBID, [JOB NO], [Tool Group], [Tool Type], [Serial Number], [ON SITE], "
              "Manufacturer, Description, ODFrac, IDFrac, Length, [Top Connection], [Bottom Connection], Weight, "
              "Comment) VALUES (?, ?, ?, ?, ?, -1, ?, ?, ?, ?, ?, '4 1/2 IF Box', '4 1/2 IF Pin', ?, ?)",
              {office ? QStringLiteral("~MastInvent~") : s_.id, office ? QVariant(s_.id) : QVariant(), k.group, k.type,
               serial, k.manufacturer, k.description, k.od, k.id, k.length, k.weight + n,
               QStringLiteral("Inspected at the shop before shipping")});
      }
    }
  }

  // Puts the tie-in at depth 0 in front of the stations from activity(). Calling it twice would
  // add a second tie-in, both to the table and to the list returned.
  void surveys() {
    stations_.prepend(FixtureStation{0, 0, 0});
    exec(
        "INSERT INTO tbljobsurvinfo (Jobid, curveno, Wellpath_name, JobNo, [FEET/METERS], tie_in_TVD, tie_in_ns, "
        "tie_in_ew, VSP, Elevation) VALUES (?, 0, 'Hartley State 22-4H actual', ?, -1, 0, 0, 0, 183, 2950)",
        {s_.id, s_.id});
    for (const FixtureStation& st : stations_)
      exec("INSERT INTO tbljobsurveys (Jobid, curveno, MD, INC, AZimuth, Type, COmment) VALUES (?, 0, ?, ?, ?, 0, ?)",
           {s_.id, st.md, st.inc, st.azm, st.md > 0 ? QStringLiteral("MWD") : QStringLiteral("Tie-in")});
  }

  // Both casing strings are set above the starting depth and before BHA 1. Of the 40 tally rows
  // every ninth has the flag at 0, so both flag values occur; MD holds single values between 30.5
  // and 31.4, not a running depth.
  void others() {
    exec(
        "INSERT INTO tblJobCasing ([JOB ID], Size, OD, ID, Weight, [Top Depth], [Set Depth], Run_AFTER_BHA_no) "
        "VALUES (?, '20', 20, 19, 94, 0, 120, 0), (?, '13 3/8', 13.375, 12.415, 54.5, 0, 1200, 0)",
        {s_.id, s_.id});
    exec(
        "INSERT INTO tbljobdata (JOBID, KELLYHEIGHT, BITTOSENSOR, BHALENGTH, StartDepth) VALUES (?, 30, 48.5, "
        "790.8, 1250)",
        {s_.id});
    for (int j = 1; j <= 40; ++j)
      exec("INSERT INTO tbljobpipetally (JOBID, pipecnt, MD, pipeflag) VALUES (?, ?, ?, ?)",
           {s_.id, j, 30.5 + (j % 4) * 0.3, j % 9 == 0 ? 0 : -1});
  }

  QSqlDatabase db_;
  Shape s_;
  // Each BHA's hours of the activity rows: drilling, pumping, below the rotary table.
  struct Hours {
    double drilling = 0, circulating = 0, belowRotary = 0;
  };
  // Summed by activity() and not rounded; mwdRuns() stores the sums as they are.
  QMap<int, Hours> hours_;
  QMap<int, double> bhaStart_;  // the depth each BHA started at; the job's last depth after the last
  QVector<FixtureStation> stations_;
};

// Text columns the program reads as something else than text.
struct Kept {
  const char* table;
  const char* column;
};
// Entries are compared without regard to case, as "table.column". A column whose text is parsed or
// compared with fixed values belongs here, or the max-text job would replace its value with a long
// sentence.
const Kept kKept[] = {
    // Times of day, read by the clock.
    {"tbljobdateitems", "START TIME"},
    {"tbljobdateitems", "END TIME"},
    {"tblJOB", "REPORT TIME"},
    {"tblJOB", "CHARGE TIME"},
    {"tblBHAMWDRuns", "TimeIn"},
    {"tblBHAMWDRuns", "TimeOut"},
    // The activity code the statistics sort rows by.
    {"tbljobdateitems", "Code"},
    // The tool group and type that choose a tool's picture and its group.
    {"tblBHAitems", "Cost Group"},
    {"tblBHAitems", "Tool Type"},
    {"TBLJOBINVENTORY", "Tool Group"},
    {"TBLJOBINVENTORY", "Tool Type"},
    // The job a tool of the office was sent to.
    {"TBLJOBINVENTORY", "JOB NO"},
    // Files.
    {"tblJOB", "Logoname"},
    {"tblJOB", "TorvishFile"},
    // The job's units.
    {"tbljobunits", "Measurement"},
    {"tbljobunits", "Unit"},
    {"tbljobunits", "Conversion"},
    {"tbljobunits", "Unit Label"},
    // Codes of the survey program.
    {"tbljobsurvinfo", "Surveytype"},
};

// A memo holds what it is given: as long as the longest comments of the field (500).
constexpr int kMemoLength = 500;

// What a stretched field reads: its value (that links the rows), then words.
QString Stretched(const QString& value, const QString& column, int length) {
  const QString words = QStringLiteral("%1 as long as the field takes, typed in full by the office").arg(column);
  return SizedText(value.isEmpty() ? words : value + QStringLiteral(" ") + words, length);
}

// Every text of the job's rows (and of the office's tools) as long as its field takes.
void Stretch(const QSqlDatabase& db, const QString& jobId) {
  const QStringList kept = ColumnsNotStretched();
  for (const schema::Table& t : schema::Tables()) {
    if (t.kind != schema::TableKind::Job || t.jobKey.isEmpty()) continue;
    const QString table = db::QuoteIdentifier(t.name), key = db::QuoteIdentifier(t.jobKey);
    for (const schema::Column& c : t.columns) {
      if (c.type != schema::FieldType::Text && c.type != schema::FieldType::Memo) continue;
      // Lengthening the key would cut a row off from its job, and the queries here could no longer
      // find it.
      if (c.name.compare(t.jobKey, Qt::CaseInsensitive) == 0 ||
          kept.contains(t.name + QLatin1Char('.') + c.name, Qt::CaseInsensitive))
        continue;
      const int length = c.type == schema::FieldType::Memo ? kMemoLength : c.size;
      const QString column = db::QuoteIdentifier(c.name);
      QVector<QVariantList> rows;
      QSqlQuery q = db::Exec(
          db, QStringLiteral("SELECT rowid, %1 FROM %2 WHERE %3 = ? OR %3 = '~MastInvent~'").arg(column, table, key),
          {jobId});
      while (q.next()) rows.push_back({Stretched(q.value(1).toString(), c.name, length), q.value(0)});
      q.finish();
      for (const QVariantList& row : rows)
        db::Exec(db, QStringLiteral("UPDATE %1 SET %2 = ? WHERE rowid = ?").arg(table, column), row);
    }
  }
}

}  // namespace

// Joins the fixed list with the text columns that the unit conversion reads as numbers. The second
// part follows units::ConvertedFields(), so a newly converted text column is left out of the
// stretching without a change here.
QStringList ColumnsNotStretched() {
  QStringList out;
  for (const Kept& k : kKept) out << QStringLiteral("%1.%2").arg(QLatin1String(k.table), QLatin1String(k.column));
  // Numbers kept as text (sizes as fractions, weights on bit), which the unit conversion reads.
  for (const units::ConvertedField& f : units::ConvertedFields()) {
    const schema::Table* t = schema::FindTable(QLatin1String(f.table));
    const schema::Column* c = t ? t->find(QLatin1String(f.field)) : nullptr;
    // Fields missing from the schema are passed over, and so are numeric ones, which Stretch
    // doesn't touch anyway.
    if (c && c->type == schema::FieldType::Text) out << t->name + QLatin1Char('.') + c->name;
  }
  return out;
}

namespace {

// The big job's shape: its id, first day, days, BHAs, cost lines and report BHA given.
Shape BigShape(const QString& id, const QDate& firstDay, int days, int bhas, int costLines, int reportBha) {
  Shape shape;
  shape.id = id;
  shape.firstDay = firstDay;
  shape.days = days;
  shape.bhas = bhas;
  shape.costLines = costLines;
  // Fewer than the survey steps of both big jobs, so the limit is reached: 120 days with 15 BHAs
  // hold 105 * 3 + 14 + 1 = 330.
  shape.surveys = 300;
  // Sixty tools in all, so 120 inventory rows. The first figure matches the 12 motors that
  // motorSerial() goes through.
  shape.toolsByGroup = {12, 12, 10, 8, 12, 3, 3};
  shape.reportBha = reportBha;
  return shape;
}

}  // namespace

// Eight days for each BHA. BHA 8 is run in on day 56, 2 March 2026, so the report date is 3 March
// and the motor M-308.
FixtureJob WriteBigJob(const QSqlDatabase& db) {
  return JobWriter(db, BigShape(QStringLiteral("KV-7120"), QDate(2026, 1, 5), 120, 15, 400, 8)).write();
}

// Six days for each BHA, with the last one staying for 16. BHA 30 is run in on day 174, 30 June
// 2024, so the report date is 1 July.
FixtureJob WriteLongJob(const QSqlDatabase& db) {
  return JobWriter(db, BigShape(QStringLiteral("KV-7730"), QDate(2024, 1, 8), 730, 120, 2190, 30)).write();
}

FixtureJob WriteMaxTextJob(const QSqlDatabase& db) {
  // Taken from the schema, so the id fills its column exactly. It must be full from the start
  // because Stretch leaves key columns alone.
  const int idLength = schema::GetTable(QStringLiteral("tblJOB")).find(QStringLiteral("Job ID"))->size;
  Shape shape;
  shape.id = SizedText(QStringLiteral("KV-7255 Hartley State Unit 22-4H Wolfcamp A"), idLength);
  shape.firstDay = QDate(2026, 4, 1);
  // Two days for each BHA: BHA 2 is run in on day 2, and the report date is the job's last day, 4
  // April.
  shape.days = 4;
  shape.bhas = 2;
  shape.costLines = 24;
  shape.surveys = 12;
  shape.toolsByGroup = {2, 3, 2, 2, 3, 1, 1};
  shape.reportBha = 2;
  // This commits on its own before the stretching begins, so a failure further down leaves the job
  // stored with its ordinary texts. The returned values also date from before the stretching.
  FixtureJob job = JobWriter(db, shape).write();
  db::Transaction t(db);
  Stretch(db, job.id);
  // The string weights of six figures, the widest a weight entry takes, beside three-figure
  // ones: each BHA's pick-up range reads "747-999999".
  db::Exec(db,
           QStringLiteral("UPDATE tbljobdateitems SET [PICK UP WT] = CASE WHEN rowid % 2 = 0 THEN 747 ELSE 999999 END, "
                          "[SLACK OFF WT] = 999999, [RAB WT] = 999999 WHERE [JOB ID] = ?"),
           {job.id});
  t.commit();
  return job;
}

}  // namespace kelvane::test

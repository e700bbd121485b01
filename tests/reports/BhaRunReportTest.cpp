// The reports of one BHA run and of the whole job's BHAs: the detailed BHA report in both
// layouts, the proposal, the mud motor and rotary steerable reports, the job BHA summary and
// the invoice estimate, run through the dispatcher on a fixture job in oilfield and in metric
// units.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>

#include "core/activity/ActivityQueries.h"
#include "core/db/Database.h"
#include "core/schema/Prepare.h"
#include "core/schema/Template.h"
#include "core/schema/ToolGroups.h"
#include "core/session/Session.h"
#include "core/settings/Settings.h"
#include "core/units/UnitSet.h"
#include "core/units/Units.h"
#include "platform/Dialogs.h"
#include "reports/bha/BhaRunValues.h"
#include "reports/common/HeaderValues.h"
#include "reports/dispatch/RunReport.h"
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

// Oilfield units and their metric twins: quantity, oilfield label, metric label, factor.
struct UnitRow {
  const char* quantity;
  const char* oilfield;
  const char* metric;
  // Multiplies an oilfield value into its metric twin: 12 ppg x 119.8264 is 1437.9 kg/m3. A metric
  // job stores it as the unit's Conversion; an oilfield job stores 1.0 instead.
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
    {"TEMPERATURE", "F", "C", 1},
};

// Each test starts from a new folder and a new job database holding job KV-3001, whose BHA 3 has
// eight tools and five activity rows over two days. A test edits rows with exec or activity, calls
// run to get the report's pages, and reads them back by control name, as whole page text or as a
// PDF. The expected numbers in the tests are worked out from the rows SetUp writes.
class BhaRunReports : public ::testing::Test {
 protected:
  void SetUp() override {
    // The order matters: the folders give the database its path, the file has to exist before it
    // is opened, and the session is reset before the job and BHA numbers are put into it, or the
    // reset would undo them.
    folders_.create();
    path_ = folders_.program() + "/qzxmast.mdb";
    schema::CreateBlankJobDatabase(path_);
    db_ = db::Open(path_);
    ResetSession();
    SessionContext& c = session().context;
    c.JobDatabasePath = path_;
    c.CurrentJobID = "KV-3001";
    c.CurrentBHANumber = 3;
    session().display.SchemeColors = {0x800000, 0xFFFFFF, 0xC0C0C0, 0, 0xE0E0FF, 0, 0x404040, 0xFFFFFF, 0xF0F0F0};
    Dialogs::script({});
    // messages() returns the whole dialog history, and several tests expect exactly one message or
    // none, so anything left from an earlier test has to go first.
    Dialogs::clearHistory();
    SetPrinterOrientation(Orientation::Portrait);
    WriteINI(kSettingsFile, "DATABASE", "FAXFLAG", "1");  // headings on their colours
    writeToolPictures();
    exec(
        "INSERT INTO tblJOB ([Job ID], COMPANY, Location, [Rig Name], [State/Province], [County/Parish], Country, "
        "Township, SECTION, Range, UNUSEDSTR2, Field, NAME1, MODEL1, TYPE1, LINER1, STROKE1, EFFIC1, NAME2, MODEL2, "
        "TYPE2, LINER2, STROKE2, EFFIC2, Comment) VALUES ('KV-3001', 'Northfield Energy', 'Reeves County', "
        "'Patterson 512', 'Texas', 'Reeves', 'USA', '45N', '14', '3W', 'Hartley State 14-2H', 'Delaware Basin', "
        "'Pump 1', 'F-1600', 'Triplex', 6.5, 12, 95, 'Pump 2', 'F-1600', 'Triplex', 6, 12, 95, "
        "'Job drilled to plan.')");
    // The column names have to match the schema letter for letter, including "Performance
    // Expanation" and the two spaces in "Other Dull  Char". Later expectations rest on these
    // values: three jets of 12 for the flow area, Othernum2 of 0.29 revs per gallon for the motor
    // speed, and Prop_StartDepth 1000 with Othernum5 2500 for the proposal's rate.
    exec(
        "INSERT INTO tblBHAINFO ([Job no ID], [BHA #], [BHA TYPE], [Performance Expanation], [Type Bit], [IADC Code], "
        "MANUFACTURER, [General Description], Inner, Outer, [Dull Char], Location, [Bearing/Seals], Gage, [Other Dull  Char], "
        "[Reason Pulled], NumJets, Jet1, Jet2, Jet3, [Motor Description], [Motor MFG], [Motor Model], "
        "[Motor Stator], [Motor Bend], [Motor Pad OD], [Bit to Bend], Othernum1, Othernum2, Othernum4, Otherstr1, "
        "[Bit to Sensor], [Bit to Gamma], Motor_Stages, RunNo, BitComment, CP_BHAOBJECTIVE, BHA_Performance, "
        "Prop_StartDepth, Othernum5, [INC IN], [INC OUT]) VALUES ('KV-3001', 3, 'Steerable', "
        "'Build section: held 8 deg/100 ft with 30 % slide.', 'PDC', 'M323', 'Smith', 'MDi616', '1', '2', 'WT', "
        "'A', 'X', 'I', 'NO', 'TD', 3, 12, 12, 12, '6 3/4 PDM 7/8 lobe', 'Baker', 'X-Treme', '7/8', '1.5', "
        "'8 3/8', 6.2, 3.1, 0.29, 12, '350', 48.5, 42.1, 3.0, '2', 'In gauge', 'Build the curve', "
        "'Built the curve on plan', 1000, 2500, 2, 90)");
    // Cost group, tool type, description, OD, length, top connection and serial number, from the
    // bit upwards. The lengths add up to 251.30, which the detailed report must reach as its last
    // running length.
    const char* items[][7] = {
        {"Bits", "PDC", "8 3/4\" PDC bit", "8 3/4", "1.00", "4 1/2 REG", "B-7731"},
        {"Motors", "Steerable", "6 3/4\" PDM 1.5 deg", "6 3/4", "28.40", "4 1/2 IF", "M-220"},
        {"Stabilizers", "Integral Blade", "String stabiliser", "6 1/2", "5.60", "4 1/2 IF", "ST-19"},
        {"MWD", "MWD Collar", "MWD collar", "6 3/4", "31.00", "4 1/2 IF", "T-88"},
        {"DC", "Non-Magnetic", "Non-mag collar", "6 1/2", "30.60", "4 1/2 IF", "NM-4"},
        {"Jars", "Hydraulic", "Hydraulic jar", "6 1/2", "32.00", "4 1/2 IF", "J-512"},
        {"HWDP", "HWDP", "5\" HWDP x 3", "5", "91.50", "4 1/2 IF", "HW-3"},
        {"Drill Pipe", "DP", "5\" drill pipe", "5", "31.20", "4 1/2 IF", "DP-1"},
    };
    int no = 0;
    // Items are numbered from 1 in the order of the array. Tests address them by that number: 1 is
    // the bit, 2 the motor and 8 the drill pipe, so a new tool belongs at the end.
    for (const auto& i : items)
      exec(
          "INSERT INTO tblBHAitems ([Job no ID], [BHA #], [Item No], [Cost Group], [Tool Type], Description, ODFrac, "
          "IDFrac, Length, [Top Connection], [Serial Number]) VALUES ('KV-3001', 3, ?, ?, ?, ?, ?, '2 13/16', ?, ?, ?)",
          {++no, i[0], i[1], i[2], i[3], i[4], i[5], i[6]});
    exec(
        "INSERT INTO tbljobdate ([Job ID], Date, DD1, [Company Rep]) VALUES ('KV-3001', '2026-12-06', 'R. Castillo', "
        "'D. Whitaker')");
    // Drilling at 400 gpm in 12 ppg mud; the last row of the BHA on 2026-12-06.
    activity("2026-12-05", "14:30", "18:30", "Drilling", 8000, 8300, 400, 60);
    // Sliding rows have an RPM of 0 and lower flows than the drilling rows, which lets the tests
    // tell ranges over all rows from ranges over some of them. Together the five rows drill 300 +
    // 60 + 0 + 340 + 30 = 730 ft in 11.5 hours, half an hour of which is circulating.
    activity("2026-12-05", "18:30", "20:30", "Sliding", 8300, 8360, 380, 0);
    activity("2026-12-05", "20:30", "21:00", "Circulating", 8360, 8360, 400, 0);
    activity("2026-12-06", "00:00", "04:00", "Drilling", 8360, 8700, 400, 120);
    activity("2026-12-06", "04:00", "05:00", "Sliding", 8700, 8730, 390, 0);
    setUnits(false);
  }
  void TearDown() override {
    ChartsReport().reset();
    // Members are destroyed only after TearDown, so the database is closed here while its folder
    // still exists. The session and the printer orientation outlive the fixture object and are put
    // back for the next test.
    db::Close(path_);
    ResetSession();
    SetPrinterOrientation(Orientation::Portrait);
  }

  // The values are bound to the question marks in order, so a list must have as many entries as
  // its statement has marks.
  void exec(const QString& sql, const QVariantList& values = {}) { db::Exec(db_, sql, values); }
  // Adds one activity row for a BHA, by default BHA 3. Delta depth and hours are derived from the
  // arguments, so they cannot disagree with the depths and times. Everything else is the same in
  // each row, notably the mud weight of 12 that the bit drop and mud weight checks expect.
  void activity(const char* date, const char* start, const char* end, const char* code, double from, double to,
                double flow, double rpm, int bha = 3) {
    exec(
        "INSERT INTO tbljobdateitems ([JOB ID], DATE, [START TIME], [END TIME], Code, [Start Depth], [End Depth], "
        "[Delta Depth], [Delta Time], [BHA#], FLOWRATE, RPM, [Surface Torque], WOB, [PICK UP WT], [SLACK OFF WT], "
        "[RAB WT], [Analine Pt], [Mud Type], [Mud Wt], Viscosity, [Plastic Viscosity], [Yield Point], Solid, "
        "Clorides, [Flow Temperature], Sand, [Fluid Loss], OilPercent, PH, GAS, Inc, Azimuth) VALUES ('KV-3001', ?, "
        "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 9500, '20', 185, 150, 168, 2900, 'WBM', 12, 48, 16, 14, 6, 42000, 120, 0.25, "
        "6, 0, 9.5, 15, 45, 182.5)",
        {date, start, end, code, from, to, to - from, Hours(start, end), bha, flow, rpm});
  }
  // Takes times as "HH:MM" on the same day: 14:30 to 18:30 is (1110 - 870) / 60 = 4 hours. An
  // interval past midnight would come out negative, so such work has to be split into one row per
  // day.
  static double Hours(const QString& start, const QString& end) {
    auto minutes = [](const QString& t) { return t.left(2).toInt() * 60 + t.mid(3, 2).toInt(); };
    return (minutes(end) - minutes(start)) / 60.0;
  }
  // The job's units: oilfield, or metric with the stored values converted.
  void setUnits(bool metric) {
    // The old rows go first, so that a test can switch from the oilfield units of SetUp to metric
    // ones without leaving two rows for one quantity.
    exec("DELETE FROM tbljobunits");
    for (const UnitRow& u : kUnits)
      exec(
          "INSERT INTO tbljobunits ([JOB ID], Measurement, Unit, Conversion, [Unit Label]) VALUES ('KV-3001', ?, ?, "
          "?, ?)",
          {u.quantity, metric ? u.metric : u.oilfield, metric ? u.factor : 1.0, metric ? u.metric : u.oilfield});
    if (metric) {
      // Only mud weight and flow are converted, and in place: 400 gpm becomes 1514.2 lpm. Each
      // metric call multiplies again and an oilfield call does not convert back, so call this with
      // true at most once per test, after the activity rows it should convert are there.
      exec("UPDATE tbljobdateitems SET [Mud Wt] = [Mud Wt] * 119.8264, FLOWRATE = FLOWRATE * 3.785412");
    }
    // Loading comes last because the units in memory have to reflect the rows just written.
    units::LoadJobUnits(0);
  }
  // The installation's tool pictures, upright and quarter-turned.
  void writeToolPictures() {
    // Each group has an upright picture and a turned one, whose resource name is the upright one's
    // with "90" added. Besides SetUp, the test that deletes the picture folders calls this to put
    // the files back.
    for (const auto& row : schema::StandardToolGroups()) {
      schema::EnsureToolPictures(row.resource, row.upright);
      schema::EnsureToolPictures(row.resource + "90", row.turned);
    }
    for (const auto& [resource, file] : {std::pair{"DPBP90", "DP90bp.BMP"}, std::pair{"HWDPBP90", "HWDP90bp.BMP"}})
      schema::EnsureToolPictures(resource, file);
  }
  // The start window's road: the BHA's statistics, then the dispatcher into a combined report.
  QVector<PagePtr> run(int mode) {
    // The statistics have to be queried before the report is dispatched, for the BHA the session
    // holds at that moment. The notice is silent because some tests run a BHA without activity and
    // still expect no dialog.
    activity::QUERYBHA(db_, session(), activity::EmptyNotice::Silent);
    ChartsReport() = std::make_shared<Report>("Charts");
    QString time;
    // A failed run is reported together with the dialogs shown, but it does not stop the test, and
    // the page list may then be empty. Callers therefore assert the number of pages before they
    // index into them.
    EXPECT_TRUE(RunReport(rptToCombined, mode, time)) << messages().join("\n").toStdString();
    // The page list is copied out before the combined report is dropped, so the caller keeps the
    // pages and the next run starts with an empty report.
    QVector<PagePtr> pages = ChartsReport()->pages().pages();
    ChartsReport().reset();
    return pages;
  }
  // The texts of the dialogs shown since SetUp cleared the history, oldest run included. They add
  // up over several runs in one test, so an unchanged count after a further run means that run
  // showed nothing.
  QStringList messages() const {
    QStringList out;
    for (const auto& r : Dialogs::history()) out << r.text;
    return out;
  }
  // The PDF of the pages as text (pdftotext), and the pages rendered when asked to keep them.
  QString pdfText(const QVector<PagePtr>& pages, const QString& name) {
    const QString pdf = folders_.root() + "/" + name + ".pdf";
    EXPECT_TRUE(ExportPdf(pages, pdf));
    QProcess p;
    // The final "-" sends the text to standard output, where it is read below. If pdftotext is not
    // installed or does not finish within 20 seconds, the text is empty or incomplete and the
    // caption checks fail. Tests that ignore the returned text still check that the export
    // succeeds.
    p.start("pdftotext", {"-layout", pdf, "-"});
    p.waitForFinished(20000);
    if (qEnvironmentVariableIsSet("KELVANE_KEEP_TEST_OUTPUT")) {
      QFile::copy(pdf, kelvane::test::ShotPath(name + ".pdf"));
      QProcess::execute("pdftoppm", {"-png", "-r", "70", pdf, kelvane::test::ShotPath(name)});
    }
    return QString::fromUtf8(p.readAllStandardOutput());
  }
  static QString Text(const PagePtr& page) { return test::PageText(*page); }
  // Finds items by their control name, ignoring case, and joins the texts of several items of one
  // name with line breaks, as for a control repeated on each detail row. An empty result means
  // either that no such item is on the page or that its text is empty; the two cannot be told
  // apart here.
  static QString NamedText(const PagePtr& page, const QString& name) {
    QStringList out;
    for (const auto& i : page->items())
      if (i.kind == ItemKind::Text && i.name.compare(name, Qt::CaseInsensitive) == 0) out << i.text;
    return out.join("\n");
  }

  // Declared first and so destroyed last: the database handle and the path are gone before the
  // folders object is.
  test::IsolatedFolders folders_;
  QString path_;
  QSqlDatabase db_;
};

// Where the glyphs of a text item stand: its line box narrowed to the text's width by its
// alignment.
QRect Ink(const DisplayItem& item) {
  // The width comes from the text itself and not from the box, so a text too long for its box
  // sticks out and can be caught overlapping its neighbour.
  const int w = int(metrics::TextWidth(item.font, item.text));
  const int h = item.align & Qt::AlignHorizontal_Mask;
  int x = item.rect.left();
  if (h & Qt::AlignHCenter) x = item.rect.center().x() - w / 2;
  if (h & Qt::AlignRight) x = item.rect.right() - w;
  // The box is shrunk by 1 at each side and by 10 at top and bottom, so that lines set directly
  // under each other or boxes that merely touch do not count as overprint.
  return QRect(x, item.rect.top(), w, item.rect.height()).adjusted(1, 10, -1, -10);
}

// Pairs of texts of a page whose glyphs overlap (overprint), and texts that reach beyond the
// page's frame.
QStringList Overprints(const Page& page, int margin = 540, int topMargin = 540) {
  // Blank texts are left out because they put nothing visible on the paper, and their boxes may
  // lie over other texts.
  QVector<const DisplayItem*> texts;
  for (const auto& i : page.items())
    if (i.kind == ItemKind::Text && !i.text.trimmed().isEmpty()) texts << &i;
  QStringList out;
  // The margins are those of the report under test: callers pass 720 or 945 where a layout is
  // framed further in than the default 540. With one argument only the side margins change.
  const QRect frame(margin, topMargin, page.width() - 2 * margin, page.height() - 2 * topMargin);
  for (int a = 0; a < texts.size(); ++a) {
    // The whole ink box has to lie within the frame; touching its edge is allowed. The inner loop
    // starts after a, so that each pair is compared once and no text is compared with itself.
    if (!frame.contains(Ink(*texts[a]))) out << texts[a]->text + " crosses the frame";
    for (int b = a + 1; b < texts.size(); ++b)
      if (Ink(*texts[a]).intersects(Ink(*texts[b]))) out << texts[a]->text + " / " + texts[b]->text;
  }
  return out;
}

}  // namespace

TEST(BhaRunValues, BitDropConvertsTheJobUnitsFirst) {
  ResetSession();
  units::UnitSet& u = units::UnitSets()[1];
  // With each factor at 1, job units are oilfield units, so the first expectations can be written
  // in ppg, gpm and psi without conversion.
  for (units::Quantity q : units::kAllQuantities) u.SetFactor(q, 1);
  // 3 x 12/32 nozzles: TFA 0.3313 sq in; 12 ppg at 400 gpm.
  const double tfa = 3 * 12.0 * 12 / 1024 * 0.7853975;
  // By the usual nozzle formula, 12 x 400 x 400 / (10858 x 0.33134 x 0.33134) is about 1610.7 psi.
  EXPECT_NEAR(bha::BitDropInJobUnits(12, 400, tfa), 1610.7, 0.05);
  u.SetUnitName(units::Quantity::PRESSURE, "psi");
  u.SetUnitName(units::Quantity::FLOWRATE, "gpm");
  EXPECT_EQ(bha::BitDropText(12, 400, tfa, false), "1611psi @ 400 gpm");
  EXPECT_EQ(bha::BitDropText(12, 400, 0, true), "N/A");
  // The metric twin: kg/m3, lpm and kPa.
  u.SetFactor(units::Quantity::DENSITY, 119.8264);
  u.SetFactor(units::Quantity::FLOWRATE, 3.785412);
  u.SetFactor(units::Quantity::PRESSURE, 6.894757);
  // The inputs are now 1437.9 kg/m3 and 1514.2 lpm, and the same physical drop must come out in
  // kPa: 1610.7 x 6.894757 = 11105.4. The wider tolerance covers the rounding of 1610.7, which the
  // factor enlarges nearly sevenfold.
  EXPECT_NEAR(bha::BitDropInJobUnits(12 * 119.8264, 400 * 3.785412, tfa), 1610.7 * 6.894757, 0.5);
  // A flow area of zero gives a drop of 0 instead of a division by zero; as text the same case
  // reads "N/A".
  EXPECT_DOUBLE_EQ(bha::BitDropInJobUnits(12, 400, 0), 0);
}

TEST(BhaRunValues, TimeInAndOutFromTheStoredDateAndTime) {
  // Date and time are stored with nothing between them, as in "2026/12/0514:30"; the literal is
  // split only to make the two parts visible. The time is printed as it was stored, with or
  // without a colon. Text that is no date comes back unchanged, and a null value gives an empty
  // text.
  EXPECT_EQ(bha::TimeInOutText("2026/12/05"
                               "14:30"),
            "05-Dec-26\r @ 14:30");
  EXPECT_EQ(bha::TimeInOutText("2026/12/05"
                               "1430"),
            "05-Dec-26\r @ 1430");
  EXPECT_EQ(bha::TimeInOutText("not a date"), "not a date");
  EXPECT_EQ(bha::TimeInOutText(QVariant()), "");
}

// An inclination or azimuth the BHA's summary row does not give is its first day's (in) or its
// last day's (out): the days of that BHA's rows, whichever BHAs ran before and after it.
TEST(BhaRunValues, InAndOutSurveyFromTheBhasFirstAndLastDay) {
  QStringList statements{
      "CREATE TABLE tbljobdate ([Job ID] TEXT, [Date] DATETIME, [Inc Inc] REAL, [Inc Out] REAL, [Azimuth In] "
      "REAL, [Azimuth Out] REAL)",
      "CREATE UNIQUE INDEX tbljobdate_key ON tbljobdate ([Job ID], [Date])",
      "CREATE TABLE tbljobdateitems ([JOB ID] TEXT, [DATE] DATETIME, [START TIME] TEXT, [BHA#] INTEGER)",
      "CREATE INDEX tbljobdateitems_index1 ON tbljobdateitems ([JOB ID], [DATE], [START TIME])",
      "CREATE INDEX tbljobdateitems_index2 ON tbljobdateitems ([JOB ID], [BHA#])"};
  // BHA 1 on days 1 to 3, BHA 2 on days 3 to 6 (and a row of another job on day 7).
  for (int d = 1; d <= 7; ++d) {
    // The day is padded to two digits, so that the dates sort correctly as text. The quotes are
    // part of the string because it goes straight into the SQL.
    const QString day = QString("'2026-03-%1'").arg(d, 2, 10, QChar('0'));
    // Each day's values carry its number: day 3 has inclinations 3 and 3.5 and azimuths 103 and
    // 203. A wrong day in the result can therefore be recognised at once.
    statements << QString("INSERT INTO tbljobdate VALUES ('J', %1, %2, %3, %4, %5)")
                      .arg(day)
                      .arg(d)
                      .arg(d + 0.5)
                      .arg(100 + d)
                      .arg(200 + d);
    for (const int bha : {1, 2})
      if ((bha == 1 && d <= 3) || (bha == 2 && d >= 3 && d <= 6))
        statements << QString("INSERT INTO tbljobdateitems VALUES ('J', %1, '0600', %2)").arg(day).arg(bha);
  }
  // Day 7 exists for job J but has activity only for BHA 1 of job K. If the lookup ignored the
  // job, the last day of BHA 1 would be 7 and its outgoing inclination 7.5 instead of 3.5.
  statements << "INSERT INTO tbljobdateitems VALUES ('K', '2026-03-07', '0600', 1)";
  test::FixtureDatabase fixture(statements);
  const QSqlDatabase db = db::Open(fixture.path());
  Report report;
  // The survey values are written into controls found by name, so the report needs nothing more
  // than these four labels. The second call below writes over the results of the first.
  Section& header = report.addSection(SectionKind::ReportHeader, "ReportHeader", 600);
  for (const char* name : {"INCIN", "INCOUT", "AZMIN", "AZMOUT"}) header.add<Label>(name, 0, 0, 600, 240);
  const auto text = [&](const char* name) { return report.find<TextControl>(name)->text; };

  bha::FillInOutSurvey(report, db, "J", 1, std::nullopt);
  EXPECT_EQ(QStringList({text("INCIN"), text("INCOUT"), text("AZMIN"), text("AZMOUT")}),
            QStringList({"1.0", "3.5", "101.00", "203.00"}));
  // Day 3 belongs to both BHAs: it is the last day of BHA 1 and the first of BHA 2. BHA 2 thus
  // starts at 3.0 and 103.00 and ends on day 6 at 6.5 and 206.00.
  bha::FillInOutSurvey(report, db, "J", 2, std::nullopt);
  EXPECT_EQ(QStringList({text("INCIN"), text("INCOUT"), text("AZMIN"), text("AZMOUT")}),
            QStringList({"3.0", "6.5", "103.00", "206.00"}));
}

TEST_F(BhaRunReports, DetailedReportOnOnePageInOilfieldUnits) {
  const QVector<PagePtr> pages = run(rptDetailedBHA);
  ASSERT_EQ(pages.size(), 1);
  const PagePtr page = pages[0];
  // The drop is taken at 400 gpm although the BHA's last row, a sliding one, has only 390.
  EXPECT_EQ(NamedText(page, "bitdrop"), "1611psi @ 400 gpm");
  EXPECT_EQ(NamedText(page, "txtTFA"), "0.33 in2");
  // The time text has a carriage return between date and time; on the page it is found as a line
  // feed.
  EXPECT_EQ(NamedText(page, "START"), "05-Dec-26\n @ 14:30");
  EXPECT_EQ(NamedText(page, "FINISH"), "06-Dec-26\n @ 05:00");
  EXPECT_EQ(NamedText(page, "RPM"), "0 - 120");
  EXPECT_EQ(NamedText(page, "FLOW"), "380 - 400");
  EXPECT_EQ(NamedText(page, "LBLWT"), "12.0\nppg");
  EXPECT_EQ(NamedText(page, "lblleaddd"), "R. Castillo");
  EXPECT_EQ(NamedText(page, "TotalDrilled"), "730.00");
  EXPECT_EQ(NamedText(page, "Label108"), "Revs/Gal");
  EXPECT_EQ(NamedText(page, "txtJet3"), "12");
  EXPECT_EQ(NamedText(page, "txtJet4"), "") << "jets beyond the count are hidden";
  // The control is printed once for each tool, so its texts come back as lines and the last one is
  // the length of the whole assembly.
  EXPECT_EQ(NamedText(page, "Label19").split("\n").last(), "251.30") << "the running length ends at the sum";
  EXPECT_EQ(session().context.CurrentReportDate, QDate(2026, 12, 6)) << "the BHA's last activity day";
  EXPECT_TRUE(Overprints(*page).isEmpty()) << Overprints(*page).join("\n").toStdString();

  const QString text = pdfText(pages, "detailed-bha");
  for (const char* caption : {"Well Information", "BHA Summary Information", "Bit Data", "Motor Data", "Mud Data",
                              "PUMPS", "Sensor Offsets", "Comments", "BHA Detail"})
    EXPECT_TRUE(text.contains(caption)) << caption;
  for (const char* serial : {"B-7731", "M-220", "ST-19", "T-88", "NM-4", "J-512", "HW-3", "DP-1"})
    EXPECT_TRUE(text.contains(serial)) << serial;
}

TEST_F(BhaRunReports, DetailedReportInMetricUnitsConvertsTheBitDrop) {
  // This has to come before run, which prints with the units loaded at that time. The flow is then
  // already stored in lpm, while the jets are still stored as 12 and become 9.5 mm only when
  // printed.
  setUnits(true);
  const QVector<PagePtr> pages = run(rptDetailedBHA);
  ASSERT_EQ(pages.size(), 1);
  // 1610.7 psi in kPa, at the stored flow of 1514 lpm.
  EXPECT_EQ(NamedText(pages[0], "bitdrop"), "11105kPa @ 1514 lpm");
  EXPECT_EQ(NamedText(pages[0], "Label108"), "Revs/Liter");
  EXPECT_EQ(NamedText(pages[0], "txtJet1"), "9.5");
  EXPECT_EQ(NamedText(pages[0], "txtTFA"), "213.77 mm2");
  pdfText(pages, "detailed-bha-metric");
}

TEST_F(BhaRunReports, DetailedReportOfABhaWithoutActivityStillListsItsTools) {
  // The tool list comes from the BHA's items and does not need activity. The figures derived from
  // activity stay empty rather than showing zeros.
  exec("DELETE FROM tbljobdateitems");
  const QVector<PagePtr> pages = run(rptDetailedBHA);
  ASSERT_EQ(pages.size(), 1);
  const QString text = Text(pages[0]);
  EXPECT_TRUE(text.contains("B-7731")) << text.toStdString();
  EXPECT_EQ(NamedText(pages[0], "bitdrop"), "");
  EXPECT_EQ(NamedText(pages[0], "RPM"), "");
}

TEST_F(BhaRunReports, LongStringsAndLongCommentsFlowOntoMorePages) {
  // Adds 52 joints of drill pipe to the eight tools, numbered on from the last one, so that the
  // tool list cannot fit on one page. The 5000-character comment below makes a second text that
  // has to flow.
  for (int no = 9; no <= 60; ++no)
    exec(
        "INSERT INTO tblBHAitems ([Job no ID], [BHA #], [Item No], [Cost Group], [Tool Type], Description, ODFrac, "
        "Length, [Top Connection], [Serial Number]) VALUES ('KV-3001', 3, ?, 'Drill Pipe', 'DP', '5\" drill pipe', "
        "'5', 31, 'NC50', ?)",
        {no, QString("DP-%1").arg(no)});
  QString comment;
  while (comment.size() < 5000) comment += "Slid to hold the build rate; surveys on plan, no losses while drilling. ";
  exec("UPDATE tblBHAINFO SET [Performance Expanation] = ?", {comment.left(5000)});
  const QVector<PagePtr> pages = run(rptDetailedBHA);
  ASSERT_GE(pages.size(), 2);
  QString all;
  for (const auto& p : pages) {
    all += Text(p);
    EXPECT_TRUE(Overprints(*p).isEmpty()) << Overprints(*p).join("\n").toStdString();
  }
  EXPECT_TRUE(all.contains("DP-60"));
  for (const auto& p : pages) {
    int frames = 0;
    // Adds 1 for each item with the border's name, so a page without a frame and a page framed
    // twice both fail.
    for (const auto& i : p->items()) frames += i.name == "PageBorder";
    EXPECT_EQ(frames, 1) << "every page framed";
  }
  // The number printed on the last page has to equal the number of pages. The two spaces before it
  // are part of the printed text.
  EXPECT_TRUE(Text(pages.last()).contains(QString(" - Page  %1 of").arg(pages.size())));
  pdfText(pages, "detailed-bha-long");
}

TEST_F(BhaRunReports, SecondLayoutInOilfieldAndMetricUnits) {
  WriteINI(kSettingsFile, "Database", "Directional Company", "Kelvane Directional");
  // The fixture's tools have no weight; the string and jar weights checked below need one.
  exec("UPDATE tblBHAitems SET [Dry Weight] = 100");
  QVector<PagePtr> pages = run(rptDetailedBHA2);
  ASSERT_EQ(pages.size(), 1);
  EXPECT_EQ(NamedText(pages[0], "PageCaption"), "Kelvane Directional");
  EXPECT_EQ(NamedText(pages[0], "bitdrop"), "1611 psi @ 400 gpm");
  EXPECT_EQ(NamedText(pages[0], "lblJets"), "3-12");
  // Only the sliding rows count here: 0.29 x 380 = 110.2 and 0.29 x 390 = 113.1. With the drilling
  // rows at 400 gpm the upper end would be 116.
  EXPECT_EQ(NamedText(pages[0], "MOTORRPM"), "110 - 113") << "0.29 revs per gallon at 380 and 390 gpm";
  // This layout leaves out the zero RPM of the sliding rows, whereas the first layout prints "0 -
  // 120" for the same activity.
  EXPECT_EQ(NamedText(pages[0], "RPM"), "60 - 120");
  EXPECT_EQ(NamedText(pages[0], "Label108"), "Rev/Gal");
  EXPECT_TRUE(NamedText(pages[0], "StringWT").endsWith(" lbs")) << NamedText(pages[0], "StringWT").toStdString();
  EXPECT_TRUE(NamedText(pages[0], "JarsWt").endsWith(" lbs"));
  EXPECT_TRUE(Overprints(*pages[0]).isEmpty()) << Overprints(*pages[0]).join("\n").toStdString();
  QString text = pdfText(pages, "detailed-bha2");
  for (const char* caption :
       {"Time and Depths", "Motor Data", "Drilling Parameters", "Mud Data", "Bit Record", "MWD Spacing", "BHA Detail"})
    EXPECT_TRUE(text.contains(caption)) << caption;
  for (const char* serial : {"B-7731", "M-220", "ST-19", "T-88", "NM-4", "J-512", "HW-3", "DP-1"})
    EXPECT_TRUE(text.contains(serial)) << serial;

  // Only the units and the stored activity change between the two runs, so the second one must
  // show the same drop in kPa at the same flow in lpm.
  setUnits(true);
  pages = run(rptDetailedBHA2);
  ASSERT_EQ(pages.size(), 1);
  EXPECT_EQ(NamedText(pages[0], "bitdrop"), "11105 kPa @ 1514 lpm");
  EXPECT_EQ(NamedText(pages[0], "Label108"), "Rev/Liter");
  EXPECT_TRUE(Text(pages[0]).contains("I.D.\n(mm)") || Text(pages[0]).contains("|(mm)|"))
      << Text(pages[0]).toStdString();
  pdfText(pages, "detailed-bha2-metric");
}

TEST_F(BhaRunReports, JobSummaryGivesEachBhaItsPage) {
  // A second BHA with the same tools, run the day after.
  exec(
      "INSERT INTO tblBHAINFO ([Job no ID], [BHA #], CP_BHAOBJECTIVE, BHA_Performance) VALUES ('KV-3001', 4, "
      "'Hold the tangent', 'Held 45 deg')");
  exec(
      "INSERT INTO tblBHAitems ([Job no ID], [BHA #], [Item No], [Cost Group], [Tool Type], Description, ODFrac, "
      "Length, [Serial Number]) SELECT [Job no ID], 4, [Item No], [Cost Group], [Tool Type], Description, ODFrac, "
      "Length, [Serial Number] FROM tblBHAitems WHERE [BHA #] = 3");
  // 1000 ft in 10 hours, which gives the second page its average of 100.00.
  activity("2026-12-07", "06:00", "16:00", "Drilling", 8730, 9730, 420, 80, 4);
  QVector<PagePtr> pages = run(rptBHASummary);
  ASSERT_GE(pages.size(), 2);
  const QString first = Text(pages[0]);
  EXPECT_TRUE(first.contains("BHA SUMMARY FOR JOB #: KV-3001 - Page: 1 of |" + QString::number(pages.size())))
      << first.toStdString();
  EXPECT_EQ(NamedText(pages[0], "START"), "05-Dec-26\n @ 14:30");
  EXPECT_EQ(NamedText(pages[0], "RPM"), "0-120");
  // The half hour of circulating is left out: 730 / 11 = 66.36, where all 11.5 hours would give
  // 63.48.
  EXPECT_EQ(NamedText(pages[0], "txtCalcAVG"), "66.36") << "730 ft in 11 hours";
  EXPECT_EQ(NamedText(pages[0], "lbl_BHAObjective"), "Build the curve");
  EXPECT_EQ(NamedText(pages[1], "lbl_Performance"), "Held 45 deg");
  EXPECT_EQ(NamedText(pages[1], "txtCalcAVG"), "100.00");
  // The assembly across each page, captions without overprint.
  for (int p = 0; p < 2; ++p) {
    int pictures = 0;
    // The tool pictures are the images without a name, which keeps any named image of the layout
    // out of the count. Both BHAs have eight tools.
    for (const auto& i : pages[p]->items()) pictures += i.kind == ItemKind::Image && i.name.isEmpty();
    EXPECT_EQ(pictures, 8) << p;
    EXPECT_TRUE(Overprints(*pages[p], 945).isEmpty()) << Overprints(*pages[p], 945).join("\n").toStdString();
  }
  EXPECT_TRUE(messages().isEmpty()) << messages().join("\n").toStdString();
  pdfText(pages, "job-bha-summary");
}

TEST_F(BhaRunReports, JobSummaryTellsAllMissingPicturesInOneMessage) {
  // Both folders have to go for each of the eight pictures to be missing.
  QDir(folders_.program() + "/Bhastuff").removeRecursively();
  QDir(folders_.program() + "/BHASTANDARD").removeRecursively();
  const QVector<PagePtr> pages = run(rptBHASummary);
  ASSERT_FALSE(pages.isEmpty());
  const QStringList shown = messages();
  ASSERT_EQ(shown.size(), 1) << shown.join("\n").toStdString();
  for (int item = 1; item <= 8; ++item) EXPECT_TRUE(shown[0].contains(QString("-Item  %1 Filename").arg(item))) << item;
}

// Each page draws its own BHA's items, and a run after an edit draws the edit.
TEST_F(BhaRunReports, JobSummaryDrawsEachBhaAsItStandsAtTheRun) {
  exec("INSERT INTO tblBHAINFO ([Job no ID], [BHA #]) VALUES ('KV-3001', 4)");
  exec(
      "INSERT INTO tblBHAitems ([Job no ID], [BHA #], [Item No], [Cost Group], [Tool Type], Description, ODFrac, "
      "Length) SELECT [Job no ID], 4, [Item No], [Cost Group], [Tool Type], 'Second ' || Description, ODFrac, "
      "Length FROM tblBHAitems WHERE [BHA #] = 3 AND [Item No] <= 3");
  activity("2026-12-07", "06:00", "16:00", "Drilling", 8730, 9730, 420, 80, 4);
  // Counts a page's tool pictures and its captions beginning with "Second ". The first number
  // shows how many items were drawn, the second whose items they were.
  auto drawn = [](const Page& page) {
    int pictures = 0, second = 0;
    for (const auto& i : page.items()) {
      pictures += i.kind == ItemKind::Image && i.name.isEmpty();
      second += i.kind == ItemKind::Text && i.name.isEmpty() && i.text.startsWith("Second ");
    }
    return std::pair{pictures, second};
  };
  QVector<PagePtr> pages = run(rptBHASummary);
  ASSERT_GE(pages.size(), 2);
  EXPECT_EQ(drawn(*pages[0]), std::pair(8, 0));
  EXPECT_EQ(drawn(*pages[1]), std::pair(3, 3));
  // BHA 3 loses its drill pipe and its bit gets a caption that drawn counts, so the first page
  // goes from (8, 0) to (7, 1). The page of BHA 4 must stay at (3, 3).
  exec("DELETE FROM tblBHAitems WHERE [BHA #] = 3 AND [Item No] = 8");
  exec("UPDATE tblBHAitems SET Description = 'Second bit' WHERE [BHA #] = 3 AND [Item No] = 1");
  pages = run(rptBHASummary);
  ASSERT_GE(pages.size(), 2);
  EXPECT_EQ(drawn(*pages[0]), std::pair(7, 1));
  EXPECT_EQ(drawn(*pages[1]), std::pair(3, 3));
}

// A run remembers which pictures it found; the next run looks again.
TEST_F(BhaRunReports, JobSummaryFindsPicturesPutBackBeforeTheNextRun) {
  auto pictures = [](const QVector<PagePtr>& pages) {
    int n = 0;
    for (const auto& i : pages.value(0)->items()) n += i.kind == ItemKind::Image && i.name.isEmpty();
    return n;
  };
  EXPECT_EQ(pictures(run(rptBHASummary)), 8);
  QDir(folders_.program() + "/Bhastuff").removeRecursively();
  QDir(folders_.program() + "/BHASTANDARD").removeRecursively();
  EXPECT_EQ(pictures(run(rptBHASummary)), 0);
  EXPECT_EQ(messages().size(), 1);
  writeToolPictures();
  // The history is not cleared between runs, so the count of one checked next shows that this
  // third run found its pictures without a further message.
  EXPECT_EQ(pictures(run(rptBHASummary)), 8);
  EXPECT_EQ(messages().size(), 1) << messages().join("\n").toStdString();
}

TEST_F(BhaRunReports, MotorHoursOverEveryBhaThatRanTheMotor) {
  // Yes/no columns hold -1 for yes and 0 for no. The 3000 characters without a space test that a
  // text with no place to break still prints without running over its neighbours.
  exec("UPDATE tblBHAINFO SET Motor_Failure = -1, Extended = 0, Motor_Stages = 5.7, MoreComment = ?",
       {QString(3000, 'x')});
  // The same motor in BHA 5; each of the twelve codes counts, another code does not.
  exec("INSERT INTO tblBHAINFO ([Job no ID], [BHA #]) VALUES ('KV-3001', 5)");
  // The serial number ties the two BHAs together: the report's second hour figure adds up the BHAs
  // that list M-220.
  exec(
      "INSERT INTO tblBHAitems ([Job no ID], [BHA #], [Item No], [Cost Group], [Tool Type], [Serial Number]) VALUES "
      "('KV-3001', 5, 1, 'Motors', 'Steerable', 'M-220')");
  const char* codes[] = {
      "Drilling", "Sliding",     "Reaming", "Circulating", "RIG-SERVICE INHOLE", "Drill BOP",          "Change Mud",
      "Survey",   "Backreaming", "Jetting", "MWD Survey",  "Drilling Cement",    "OTHER - CIRCULATING"};
  int hour = 0;
  for (const char* code : codes) {
    // Each code gets one hour, one after the other from 00:00, so the motor's total rises by the
    // number of codes that count. Depths, flow and RPM are 0 because only the hours matter here.
    activity("2026-12-09", QString("%1:00").arg(hour, 2, 10, QChar('0')).toLatin1().constData(),
             QString("%1:00").arg(hour + 1, 2, 10, QChar('0')).toLatin1().constData(), code, 0, 0, 0, 0, 5);
    ++hour;
  }
  QVector<PagePtr> pages = run(rptMotor);
  ASSERT_GE(pages.size(), 1);
  // This BHA circulated 11.5 hours; the motor 11.5 + 12 over both BHAs.
  EXPECT_EQ(NamedText(pages[0], "lblTotalHrs"), "11.50 / 23.50");
  EXPECT_EQ(NamedText(pages[0], "lblMotorSN"), "M-220");
  EXPECT_EQ(NamedText(pages[0], "lblMotorFail"), "YES");
  EXPECT_EQ(NamedText(pages[0], "lblExtended"), "NO");
  EXPECT_EQ(NamedText(pages[0], "lblLobeStage"), "7/8 / 5.7");
  EXPECT_EQ(NamedText(pages[0], "MOTORRPM"), "110.2 - 113.1");
  EXPECT_EQ(NamedText(pages[0], "bitdrop"), "1611psi @ 400 gpm");
  // The mud weight and its unit read apart ("1174.3 kg/m3", not "1174.3kg/m3").
  EXPECT_EQ(NamedText(pages[0], "LBLWT"), "12.0 ppg");
  EXPECT_EQ(NamedText(pages[0], "PageCaption"), "Mud Motor Report");
  for (const auto& p : pages)
    EXPECT_TRUE(Overprints(*p, 720).isEmpty()) << Overprints(*p, 720).join("\n").toStdString();
  pdfText(pages, "mud-motor");

  // A BHA without a motor item: no hours of other BHAs' unnamed motors.
  exec("DELETE FROM tblBHAitems WHERE [Cost Group] = 'Motors'");
  exec(
      "INSERT INTO tblBHAitems ([Job no ID], [BHA #], [Item No], [Cost Group], [Tool Type], [Serial Number]) VALUES "
      "('KV-3001', 5, 1, 'Motors', 'Steerable', '')");
  pages = run(rptMotor);
  EXPECT_EQ(NamedText(pages[0], "lblTotalHrs"), "N/A");
  EXPECT_EQ(NamedText(pages[0], "lblMotorSN"), "");
}

TEST_F(BhaRunReports, RotarySteerableReport) {
  // Turns the motor, item 2, into the rotary steerable tool. No other BHA lists RS-9, so the hours
  // of this BHA and of the tool are both 11.50.
  exec("UPDATE tblBHAitems SET [Cost Group] = 'Rotary Steerable', [Serial Number] = 'RS-9' WHERE [Item No] = 2");
  exec("UPDATE tblBHAINFO SET Rotary_Failure = 0, Motor_Used = -1, TFA = 0.3313, RS_Description = 'Point-the-bit RSS'");
  QVector<PagePtr> pages = run(rptRotarySteerable);
  ASSERT_GE(pages.size(), 1);
  EXPECT_EQ(NamedText(pages[0], "PageCaption"), "Rotary Steerable Report");
  EXPECT_EQ(NamedText(pages[0], "lblMotorSN"), "RS-9");
  EXPECT_EQ(NamedText(pages[0], "lblExtended"), "YES");
  EXPECT_EQ(NamedText(pages[0], "lblTotalHrs"), "11.50 / 11.50");
  EXPECT_EQ(NamedText(pages[0], "txtTFA"), ".33 in2");
  EXPECT_EQ(NamedText(pages[0], "bitdrop"), "1611psi @ 400 gpm");
  EXPECT_EQ(NamedText(pages[0], "LBLWT"), "12");
  for (const auto& p : pages)
    EXPECT_TRUE(Overprints(*p, 720).isEmpty()) << Overprints(*p, 720).join("\n").toStdString();
  pdfText(pages, "rotary-steerable");
  // The three jets of 12 are still stored, so a report that worked the area out from them would go
  // on printing a pressure drop.
  exec("UPDATE tblBHAINFO SET TFA = 0");
  pages = run(rptRotarySteerable);
  EXPECT_EQ(NamedText(pages[0], "bitdrop"), "N/A") << "the stored TFA decides";
}

TEST_F(BhaRunReports, ProposalOfABhaNotYetRun) {
  exec("DELETE FROM tbljobdateitems");
  // 1000 to 2500 in 10 hours; the motor's rotor jet (Othernum4, 12) is no part of it.
  exec("UPDATE tblBHAINFO SET Prop_HoursDrilling = 10");
  QVector<PagePtr> pages = run(rptBHAProposal);
  ASSERT_EQ(pages.size(), 1);
  // (2500 - 1000) / 10 hours = 150.0 ft/hr.
  EXPECT_EQ(NamedText(pages[0], "TOTALROP"), "150.0ft/hr");
  EXPECT_EQ(NamedText(pages[0], "lblWell"), "BHA PROPOSAL");
  EXPECT_EQ(NamedText(pages[0], "txtJet3"), "12");
  EXPECT_EQ(NamedText(pages[0], "txtJet4"), "");
  EXPECT_TRUE(Text(pages[0]).contains("|DP-1|")) << Text(pages[0]).toStdString();
  EXPECT_TRUE(Overprints(*pages[0]).isEmpty()) << Overprints(*pages[0]).join("\n").toStdString();
  pdfText(pages, "bha-proposal");

  setUnits(true);
  // Without planned hours there is no rate to divide out, and the report prints dashes instead.
  exec("UPDATE tblBHAINFO SET Prop_HoursDrilling = 0");
  pages = run(rptBHAProposal);
  EXPECT_EQ(NamedText(pages[0], "TOTALROP"), " --- ");
  EXPECT_EQ(NamedText(pages[0], "txtJet1"), "9.5");
}

namespace {

// Cents of a money text ("$1,234.50").
qint64 Cents(QString text) {
  // Amounts are compared as whole cents, so sums over many rows carry no rounding error of their
  // own. Text that is not a number, an empty one included, counts as 0.
  text.remove('$').remove(',');
  return qint64(std::llround(text.toDouble() * 100));
}

}  // namespace

TEST_F(BhaRunReports, InvoicePageTotalsFollowTheRealPageBreaks) {
  exec("UPDATE tblJOB SET OilAddr = 'Northfield Energy\n500 Main St', DDADDR = 'Kelvane Directional'");
  // The fixture's only day is 6 December; this second one gives the invoice its date range up to 9
  // December.
  exec("INSERT INTO tbljobdate ([Job ID], Date) VALUES ('KV-3001', '2026-12-09')");
  // Two lines of one item and price: one row; the same item at another price: a row of its own.
  const QString insert =
      "INSERT INTO TblJobCost ([JOB ID], [ITEM IDENTIFIER], [IDENTIFIER DESCRIPTION], UNITS, "
      "[CHARGE TO APPLY], [Minimum Charge], Date) VALUES ('KV-3001', ?, ?, ?, ?, ?, ?)";
  // Merged with the next line: 1 + 2 units at 1450.10 are 4,350.30, dated from the first line's
  // day to the second's.
  exec(insert, {"DD-DAY", "Directional driller day rate", 1, 1450.10, 0, "2026-12-05"});
  exec(insert, {"DD-DAY", "Directional driller day rate", 2, 1450.10, 0, "2026-12-07"});
  // One unit at 1500 lies below the minimum charge of 5000, so the row is charged at 5,000.00.
  exec(insert, {"DD-DAY", "Directional driller day rate", 1, 1500, 5000, "2026-12-08"});
  exec(insert, {"BAD", "Units typed as text", "abc", 10, 0, "2026-12-08"});
  // A hundred different items give a hundred rows, enough to fill three pages. Their prices run
  // from 0.11 to 1.10, so pages of equal length still have different totals.
  for (int n = 1; n <= 100; ++n)
    exec(insert, {QString("ITEM-%1").arg(n, 3, 10, QChar('0')), "Rental item", 3, 0.1 + n * 0.01, 0, "2026-12-06"});
  QVector<PagePtr> pages = run(rptInvoiceSummary);
  ASSERT_EQ(pages.size(), 3);
  const QString first = Text(pages[0]);
  EXPECT_TRUE(first.contains("|4,350.30|") || first.contains("$4,350.30")) << "3 x 1450.10 in one row";
  EXPECT_TRUE(first.contains("12/05/26|12/07/26")) << first.toStdString();
  EXPECT_TRUE(first.contains("$5,000.00")) << "the line's minimum charge, as the cost detail has it";
  EXPECT_TRUE(first.contains("Dec 06 2026 to Dec 09 2026"));
  EXPECT_TRUE(first.contains("BILLING ADDRESS:"));
  EXPECT_TRUE(first.contains("THIS IS NOT AN INVOICE, FIELD ESTIMATE ONLY"));
  // Each page's total is the sum of the amounts printed on it; the first page's table lists them.
  qint64 running = 0;
  // Adds up the amounts actually printed on the page and compares them with the page's own total,
  // with the running subtotal so far and with this page's entry in the table on the first page.
  // The check that the sum is above zero keeps a page without amounts from passing as 0 = 0.
  for (int p = 0; p < 3; ++p) {
    qint64 sum = 0;
    for (const auto& i : pages[p]->items())
      if (i.name == "txtLabel108") sum += Cents(i.text);
    running += sum;
    EXPECT_GT(sum, 0) << p;
    EXPECT_EQ(Cents(NamedText(pages[p], "txtPageTotal")), sum) << p;
    EXPECT_EQ(Cents(NamedText(pages[p], "txtSubTotal")), running) << p;
    EXPECT_EQ(Cents(NamedText(pages[0], QString("TXTPAGE%1").arg(p + 1))), sum) << p;
    EXPECT_TRUE(
        Text(pages[p]).contains(QString("Invoice Estimate Summary for JOB#: KV-3001 - Page  %1 of |3").arg(p + 1)));
    EXPECT_TRUE(Overprints(*pages[p], 720, 720).isEmpty()) << Overprints(*pages[p], 720, 720).join("\n").toStdString();
  }
  EXPECT_EQ(NamedText(pages[0], "TXTPAGE4").trimmed(), "") << "no fourth page";
  EXPECT_FALSE(Text(pages[1]).contains("THIS IS NOT AN INVOICE")) << "the form is on the first page only";
  pdfText(pages, "invoice-summary");
}

// One job's money on two reports: the invoice estimate charges each line under its maximum and
// minimum as the cost detail does, so that both give the same total; and each page's count
// stands beside its "Page N of", clear of "Page Total:".
TEST_F(BhaRunReports, TheInvoiceEstimateAndTheCostDetailAgreeOnACappedJob) {
  // PRICE is the charge already worked out for the line, and it is stored next to the units, price
  // and limits it came from.
  const QString insert =
      "INSERT INTO TblJobCost ([JOB ID], [GROUP], [ITEM IDENTIFIER], [IDENTIFIER DESCRIPTION], "
      "[CHARGE METHOD], UNITS, [CHARGE TO APPLY], [MAXIMUM CHARGE], [Minimum Charge], PRICE, Date) "
      "VALUES ('KV-3001', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
  const struct {
    const char* group;
    const char* item;
    const char* method;
    double units, price, maximum, minimum;
    const char* date;
  } lines[] = {
      {"Personnel", "DD-DAY", "Day", 2, 1450, 0, 0, "2026-12-05"},
      {"Personnel", "DD-DAY", "Day", 2, 1450, 0, 0, "2026-12-06"},
      // Trucking capped at $1,000 a day: 3 x 400 would be $1,200.
      {"Transport", "TRK", "Each", 3, 400, 1000, 0, "2026-12-05"},
      {"Transport", "TRK", "Each", 3, 400, 1000, 0, "2026-12-06"},
      // A minimum charge above units x price, and a minimum charged on top.
      {"Equipment", "INSP", "Each", 1, 150, 0, 500, "2026-12-06"},
      {"Equipment", "MOB", "MINIMUM+", 2, 100, 0, 300, "2026-12-06"},
  };
  // ApplyChargeLimits fills PRICE from each line's own values: 3 x 400 capped at 1000 gives 1000,
  // 1 x 150 under a minimum of 500 gives 500, and "MINIMUM+" gives 300 + 2 x 100 = 500.
  for (const auto& l : lines)
    exec(insert,
         {l.group, l.item, QString("%1 charge").arg(l.item), l.method, l.units, l.price, l.maximum, l.minimum,
          ApplyChargeLimits(float(l.units), float(l.price), float(l.maximum), float(l.minimum), l.method), l.date});
  // 2 x 2900 + 2 x 1000 + 500 + (300 + 200).
  const qint64 expected = 5800'00 + 2000'00 + 500'00 + 500'00;

  const QVector<PagePtr> detail = run(rptCostDetail);
  ASSERT_FALSE(detail.isEmpty());
  EXPECT_EQ(Cents(NamedText(detail.back(), "txtTotal")), expected);
  const QVector<PagePtr> invoice = run(rptInvoiceSummary);
  ASSERT_FALSE(invoice.isEmpty());
  EXPECT_EQ(Cents(NamedText(invoice.back(), "txtSubTotal")), expected);
  EXPECT_EQ(Cents(NamedText(invoice[0], "TXTPAGE1")), expected);
  // The cap applies to each line before the two are merged into one row. Capping the merged row, 6
  // x 400 = 2400, would leave only 1,000.00.
  EXPECT_TRUE(Text(invoice[0]).contains("$2,000.00")) << "the two trucking lines at their cap";

  for (const PagePtr& page : invoice) {
    // The text asks for page 1 on each page, which holds because these few lines fit on one page,
    // as the first page's total above already shows.
    const auto text = page->findText(QString("Invoice Estimate Summary for JOB#: KV-3001 - Page  1 of "));
    const auto count = page->findText("1");
    const auto total = page->findText("Page Total:");
    ASSERT_EQ(text.size(), 1);
    ASSERT_EQ(total.size(), 1);
    const DisplayItem* of = text[0];
    // The end of the printed words, not of their box: right-aligned text ends at the box's right
    // edge, other text at its left edge plus the text width.
    const int ofEnd =
        of->align & Qt::AlignRight ? of->rect.right() : of->rect.left() + int(metrics::TextWidth(of->font, of->text));
    const DisplayItem* number = nullptr;
    // Other texts on the page may also read "1", so the page count is picked out by its control
    // name.
    for (const DisplayItem* c : count)
      if (c->name == "Field19") number = c;
    ASSERT_NE(number, nullptr);
    EXPECT_LE(number->rect.left() - ofEnd, 120) << "the count beside \"of\"";
    EXPECT_LT(number->rect.left() + int(metrics::TextWidth(number->font, number->text)), total[0]->rect.left());
  }
}

TEST_F(BhaRunReports, EmptyBhaJobAndCostsPrintTheirFramesAlone) {
  // Only the tools go at first; the BHA's record and its activity stay until the single-BHA
  // reports have run.
  exec("DELETE FROM tblBHAitems");
  for (int mode :
       {int(rptDetailedBHA), int(rptDetailedBHA2), int(rptBHAProposal), int(rptMotor), int(rptRotarySteerable)}) {
    const QVector<PagePtr> pages = run(mode);
    ASSERT_EQ(pages.size(), 1) << mode;
    EXPECT_TRUE(Overprints(*pages[0], mode == rptMotor || mode == rptRotarySteerable ? 720 : 540).isEmpty()) << mode;
  }
  exec("DELETE FROM tbljobdateitems");
  QVector<PagePtr> pages = run(rptBHASummary);
  ASSERT_EQ(pages.size(), 1) << "no BHA with activity: the header and the comment alone";
  EXPECT_TRUE(Text(pages[0]).contains("Job drilled to plan."));
  pages = run(rptInvoiceSummary);
  ASSERT_EQ(pages.size(), 1);
  EXPECT_EQ(NamedText(pages[0], "txtPageTotal"), "$0.00");
  // No cost line exists, and the job's single day serves as both the start and the end of the
  // range.
  EXPECT_EQ(NamedText(pages[0], "lbldate"), "Dec 06 2026 to Dec 06 2026");
  // Covers all the runs above: empty data must not bring up a dialog in any of them.
  EXPECT_TRUE(messages().isEmpty()) << messages().join("\n").toStdString();
}

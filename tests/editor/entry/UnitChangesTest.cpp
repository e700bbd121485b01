// A change of the job's length unit made on the MEASUREMENT UNITS page of the job window, with
// its own controls (a unit picked from the Unit cell's list, a row typed and "Update Tables"):
// every stored length of the job follows at once, rates of penetration and the BHA's sensor
// offsets included, on the day the activity grid shows and on every other day; and a typed
// row is saved with its conversion or not at all.

#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>

#include "core/units/UnitSet.h"
#include "editor/JobWindowRules.h"
#include "editor/daylog/ActivityLogPage.h"
#include "editor/daylog/ActivityRules.h"
#include "tests/editor/entry/EntryFixture.h"
#include "tests/support/PastedNumbers.h"

using namespace kelvane;
using namespace kelvane::test;
using editor::JobWindow;

namespace {

// A job in feet: three drilling rows on the day the grid shows (ROP 33.33, 20 and 37.5 ft/h),
// a drilling and a circulating row on the day after, and a BHA with its sensor offsets.
const char* kFeetJob = R"sql(
INSERT INTO tblJOB ([Job ID], Company, Country, [REPORT TIME]) VALUES ('M-1', 'Acme', 'USA', '2400');
INSERT INTO TBKMEASUREMENTUNITS (Measurement, Unit, Conversion, [Unit Description], System) VALUES ('LENGTH', 'Feet', '1', 'Ft', 'ENGLISH');
INSERT INTO TBKMEASUREMENTUNITS (Measurement, Unit, Conversion, [Unit Description], System) VALUES ('LENGTH', 'Meters', '0.3048', 'M', 'SII');
INSERT INTO tbljobunits ([JOB ID], Measurement, Unit, Conversion, [Unit Label]) VALUES ('M-1', 'LENGTH', 'Feet', '1', 'Ft');
INSERT INTO tblBHAINFO ([Job no ID], [BHA #], [General Description], [Bit to Sensor], [Bit to Gamma], [Bit to Bend]) VALUES ('M-1', 1, 'Motor', 52.3, 48, 10);
INSERT INTO tbljobdate ([Job ID], [Date]) VALUES ('M-1', '2026-04-01');
INSERT INTO tbljobdate ([Job ID], [Date]) VALUES ('M-1', '2026-04-02');
INSERT INTO tbljobdateitems ([JOB ID], [DATE], [START TIME], [END TIME], [BHA#], Code, [Start Depth], [End Depth], ROP) VALUES ('M-1', '2026-04-01', '06:00', '09:00', 1, 'Drilling', 1000, 1100, 33.3333);
INSERT INTO tbljobdateitems ([JOB ID], [DATE], [START TIME], [END TIME], [BHA#], Code, [Start Depth], [End Depth], ROP) VALUES ('M-1', '2026-04-01', '09:00', '12:00', 1, 'Sliding', 1100, 1160, 20);
INSERT INTO tbljobdateitems ([JOB ID], [DATE], [START TIME], [END TIME], [BHA#], Code, [Start Depth], [End Depth], ROP) VALUES ('M-1', '2026-04-01', '12:00', '14:00', 1, 'Drilling', 1160, 1235, 37.5);
INSERT INTO tbljobdateitems ([JOB ID], [DATE], [START TIME], [END TIME], [BHA#], Code, [Start Depth], [End Depth], ROP) VALUES ('M-1', '2026-04-02', '06:00', '10:00', 1, 'Drilling', 1235, 1335, 25);
INSERT INTO tbljobdateitems ([JOB ID], [DATE], [START TIME], [END TIME], [BHA#], Code, [Start Depth], [End Depth], ROP) VALUES ('M-1', '2026-04-02', '10:00', '12:00', 1, 'Circulating', 1335, 1335, 0)
)sql";

constexpr double kMetre = 0.3048;
const QDate kShownDay(2026, 4, 1);

class UnitChangesTest : public EntryTest {
 protected:
  void SetUp() override {
    EntryTest::SetUp();
    makeFeetJob();
  }
  // The job as kFeetJob makes it, whatever was done to it before.
  void makeFeetJob() {
    for (const char* table : {"tblJOB", "tbljobunits", "tbljobdate", "tbljobdateitems"})
      db::Exec(db(), QStringLiteral("DELETE FROM [%1] WHERE [Job ID] = 'M-1'").arg(QLatin1String(table)));
    db::Exec(db(), "DELETE FROM tblBHAINFO WHERE [Job no ID] = 'M-1'");
    db::Exec(db(), "DELETE FROM TBKMEASUREMENTUNITS WHERE Measurement = 'LENGTH'");
    for (const QString& s : QString::fromUtf8(kFeetJob).split(QStringLiteral(";\n")))
      if (!s.trimmed().isEmpty()) db::Exec(db(), s);
  }

  // The job window on the shown day with its activity grid loaded, then on the MEASUREMENT
  // UNITS page, each turned to with a click on its tab.
  JobWindow* openOnUnits() {
    session().context.CurrentReportDate = kShownDay;
    JobWindow* w = openActive(QStringLiteral("M-1"));
    if (!w) return nullptr;
    clickTab(w, JobWindow::MainTabs, JobWindow::DailyItems);
    clickTab(w, JobWindow::MainTabs, JobWindow::JobInfo);
    clickTab(w, JobWindow::JobTabs, 2);
    return w;
  }
  static void clickTab(JobWindow* w, int tabControl, int page) {
    QTabBar* bar = w->tabs(tabControl)->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(page).center());
    settle();
  }
  static grid::DataGrid* unitGrid(JobWindow* w) { return w->findChild<grid::DataGrid*>("SSDBGrid4(2)"); }
  static grid::DataGrid* activityGrid(JobWindow* w) { return w->findChild<daylog::ActivityLogPage*>()->grid(); }
  static void clickUpdateTables(JobWindow* w) {
    auto* button = w->findChild<QPushButton*>("Command6(0)");
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    settle();
  }
  // The LENGTH row's conversion and label typed over, left pending in the grid.
  static void typeIntoTheRow(grid::DataGrid& g, const QString& conversion, const QString& label) {
    clickCell(g, 0, 3);
    press(Qt::Key_F2);
    press(Qt::Key_End);
    for (int i = 0; i < 8; ++i) press(Qt::Key_Backspace);
    type(conversion);
    press(Qt::Key_Tab);
    press(Qt::Key_F2);
    press(Qt::Key_End);
    for (int i = 0; i < 8; ++i) press(Qt::Key_Backspace);
    type(label);
    press(Qt::Key_Tab);
  }
  static void typeMetresIntoTheRow(grid::DataGrid& g) { typeIntoTheRow(g, "0.3048", "M"); }

  // Every row's ROP of the job, by day and start time.
  QList<double> storedRops() const {
    QList<double> rops;
    QSqlQuery q = db::Exec(db(), "SELECT ROP FROM tbljobdateitems WHERE [JOB ID] = 'M-1' ORDER BY DATE, [START TIME]");
    while (q.next()) rops << q.value(0).toDouble();
    return rops;
  }
  QVariant bhaValue(const char* field) const {
    return value(QStringLiteral("SELECT [%1] FROM tblBHAINFO WHERE [Job no ID] = 'M-1'").arg(QLatin1String(field)));
  }
  QString storedUnit() const { return value("SELECT Conversion FROM tbljobunits WHERE [JOB ID] = 'M-1'").toString(); }
};

// The two controls that change a unit: a unit picked from the row's list, and a row typed over
// followed by "Update Tables".
struct Change {
  const char* name;
  void (*make)(JobWindow*, grid::DataGrid&);
};

TEST_F(UnitChangesTest, EveryLengthOfTheJobFollowsAChangeToMetresAtOnce) {
  const Change changes[] = {
      {"a unit picked from the list",
       [](JobWindow*, grid::DataGrid& g) { ASSERT_TRUE(pick(g, 0, 1, QStringLiteral("Meters"))); }},
      {"a typed row and Update Tables",
       [](JobWindow* w, grid::DataGrid& g) {
         typeMetresIntoTheRow(g);
         clickUpdateTables(w);
       }},
  };
  const QList<double> feet{100.0 / 3, 20, 37.5, 25, 0};
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    makeFeetJob();
    platform::Dialogs::clearHistory();
    JobWindow* w = openOnUnits();
    ASSERT_NE(w, nullptr) << messages().join("\n").toStdString();
    grid::DataGrid* units = unitGrid(w);
    ASSERT_NE(units, nullptr);
    ASSERT_EQ(units->recordCount(), 1);

    change.make(w, *units);

    EXPECT_EQ(storedUnit(), "0.3048");
    const QList<double> rops = storedRops();
    ASSERT_EQ(rops.size(), feet.size());
    for (int i = 0; i < feet.size(); ++i) EXPECT_NEAR(rops[i], feet[i] * kMetre, 0.005) << "stored ROP of row " << i;
    // The day the grid shows, as the driller sees it when he turns back to it.
    grid::DataGrid* log = activityGrid(w);
    ASSERT_EQ(log->recordCount(), 3);
    for (int r = 0; r < 3; ++r)
      EXPECT_NEAR(log->cellAt(r, daylog::kColRop).toDouble(), feet[r] * kMetre, 0.005) << "ROP in the grid, row " << r;
    // The BHA's offsets, "Bit to Sensor" with the others.
    EXPECT_NEAR(bhaValue("Bit to Sensor").toDouble(), 52.3 * kMetre, 1e-9);
    EXPECT_NEAR(bhaValue("Bit to Gamma").toDouble(), 48 * kMetre, 1e-9);
    EXPECT_NEAR(bhaValue("Bit to Bend").toDouble(), 10 * kMetre, 1e-9);
    clickTab(w, JobWindow::MainTabs, JobWindow::BhaInfo);
    auto* sensor = w->findChild<QLineEdit*>("Vtext3(20)");
    ASSERT_NE(sensor, nullptr);
    EXPECT_NEAR(sensor->text().toDouble(), 52.3 * kMetre, 0.01) << sensor->text().toStdString();
    auto* gamma = w->findChild<QLineEdit*>("Vtext3(21)");
    ASSERT_NE(gamma, nullptr);
    EXPECT_NEAR(gamma->text().toDouble(), 48 * kMetre, 0.01) << gamma->text().toStdString();
    EXPECT_EQ(messages(), QStringList()) << "no message for a conversion that went through";
  }
}

// A row typed over on the Units page and "Update Tables": the row and the conversion of the
// stored values are saved together or not at all.
TEST_F(UnitChangesTest, UpdateTablesSavesATypedRowWithItsConversionOrNeither) {
  JobWindow* w = openOnUnits();
  ASSERT_NE(w, nullptr) << messages().join("\n").toStdString();
  grid::DataGrid* units = unitGrid(w);
  ASSERT_NE(units, nullptr);
  db::Exec(db(),
           "CREATE TRIGGER values_refused BEFORE UPDATE OF [Start Depth] ON tbljobdateitems "
           "BEGIN SELECT RAISE(ABORT, 'the activity rows are locked'); END");
  typeMetresIntoTheRow(*units);
  clickUpdateTables(w);
  EXPECT_EQ(storedUnit(), "1") << "the typed row was saved without its conversion";
  EXPECT_EQ(value("SELECT [Start Depth] FROM tbljobdateitems WHERE [START TIME] = '06:00' AND DATE = '2026-04-01'")
                .toDouble(),
            1000);
  EXPECT_EQ(units::UnitSets()[1].UnitFactor(units::Quantity::LENGTH), 1.0);
  ASSERT_FALSE(messages().isEmpty());
  EXPECT_TRUE(messages().last().contains("the activity rows are locked")) << messages().last().toStdString();
  EXPECT_TRUE(messages().last().endsWith("Nothing was changed.")) << messages().last().toStdString();
  EXPECT_EQ(units->cellAt(0, 3).toString(), "1") << "the grid shows the row as it is stored";

  // Allowed, the row and the values change together.
  db::Exec(db(), "DROP TRIGGER values_refused");
  typeMetresIntoTheRow(*units);
  clickUpdateTables(w);
  EXPECT_EQ(storedUnit(), "0.3048");
  EXPECT_NEAR(value("SELECT [Start Depth] FROM tbljobdateitems WHERE [START TIME] = '06:00' AND DATE = '2026-04-01'")
                  .toDouble(),
              1000 * kMetre, 1e-9);
}

// A conversion pasted into the row is stored as the number the cell reads ("0,3048" is 0.3048)
// and the job's lengths follow it; a text that is no number is refused with a word, the row's
// conversion kept. Never a factor read from its leading digits ("0,3048" would give 0, and so 1).
TEST_F(UnitChangesTest, APastedConversionIsStoredAsTheNumberReadOrRefused) {
  struct Case {
    const char* pasted;
    const char* stored;
    double factor;
  };
  const Case cases[] = {{"0,3048", "0.3048", kMetre}, {"abc", "1", 1.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pasted);
    makeFeetJob();
    JobWindow* w = openOnUnits();
    ASSERT_NE(w, nullptr) << messages().join("\n").toStdString();
    grid::DataGrid* units = unitGrid(w);
    ASSERT_NE(units, nullptr);
    const qsizetype said = messages().size();
    clickCell(*units, 0, 3);
    press(Qt::Key_F2);
    QWidget* editor = units->cellEditor();
    ASSERT_NE(editor, nullptr);
    PasteOverAll(editor, QString::fromLatin1(c.pasted));
    press(Qt::Key_Tab);
    if (units->isEditing()) press(Qt::Key_Escape);
    clickUpdateTables(w);
    EXPECT_EQ(storedUnit(), QString::fromLatin1(c.stored));
    EXPECT_NEAR(units::UnitSets()[1].UnitFactor(units::Quantity::LENGTH), c.factor, 1e-6);
    EXPECT_NEAR(value("SELECT [Start Depth] FROM tbljobdateitems WHERE [START TIME] = '06:00' AND DATE = '2026-04-01'")
                    .toDouble(),
                1000 * c.factor, 1e-6);
    if (c.factor == 1.0) {
      ASSERT_GT(messages().size(), said) << "refused without a word";
      EXPECT_TRUE(messages().mid(said).join("\n").contains("abc")) << messages().join("\n").toStdString();
    }
  }
}

// A row whose conversion and label are typed over keeps no unit name of another factor: the
// name of the unit systems' unit of that conversion, or the typed label where they have none.
// The list of units, a system saved from the job and the grid all read that name.
TEST_F(UnitChangesTest, UpdateTablesStoresAUnitNameThatSaysTheTypedConversion) {
  struct Case {
    const char* conversion;
    const char* label;
    const char* unit;
  };
  const Case cases[] = {{"0.3048", "M", "Meters"}, {"0.9144", "yd", "yd"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    makeFeetJob();
    JobWindow* w = openOnUnits();
    ASSERT_NE(w, nullptr) << messages().join("\n").toStdString();
    grid::DataGrid* units = unitGrid(w);
    ASSERT_NE(units, nullptr);
    typeIntoTheRow(*units, c.conversion, c.label);
    clickUpdateTables(w);
    EXPECT_EQ(storedUnit(), c.conversion);
    EXPECT_EQ(value("SELECT Unit FROM tbljobunits WHERE [JOB ID] = 'M-1'").toString(), c.unit);
    EXPECT_EQ(units->cellAt(0, 1).toString(), c.unit) << "the Unit cell";
    EXPECT_EQ(units::UnitSets()[1].UnitLabel(units::Quantity::LENGTH), c.label);
  }
  // A unit picked from the list keeps the name it was picked by.
  makeFeetJob();
  JobWindow* w = openOnUnits();
  ASSERT_NE(w, nullptr);
  grid::DataGrid* units = unitGrid(w);
  ASSERT_TRUE(pick(*units, 0, 1, QStringLiteral("Meters")));
  EXPECT_EQ(value("SELECT Unit FROM tbljobunits WHERE [JOB ID] = 'M-1'").toString(), "Meters");
}

// A change of the weight unit shows in the weight panel of the status bar at once, from any
// page: its weights in the new unit with its label, without turning to BHA ITEMS first.
TEST_F(UnitChangesTest, TheWeightPanelFollowsAWeightUnitChangeAtOnce) {
  db::Exec(db(),
           "INSERT INTO TBKMEASUREMENTUNITS (Measurement, Unit, Conversion, [Unit Description], System) VALUES "
           "('WEIGHT', 'Pounds', '1', 'lbf', 'ENGLISH'), ('WEIGHT', 'Kilograms', '0.4536', 'kg', 'SII')");
  db::Exec(db(),
           "INSERT INTO tbljobunits ([JOB ID], Measurement, Unit, Conversion, [Unit Label]) VALUES "
           "('M-1', 'WEIGHT', 'Pounds', '1', 'lbf')");
  db::Exec(db(),
           "INSERT INTO tblBHAitems ([Job no ID], [BHA #], [Item No], [Cost Group], [Tool Type], ODFrac, IDFrac, "
           "Length, [Dry Weight]) VALUES ('M-1', 1, 1, 'Motors', 'PDM', '6 3/4', '', 30, 4000)");
  JobWindow* w = openOnUnits();
  ASSERT_NE(w, nullptr) << messages().join("\n").toStdString();
  auto* panel = w->findChild<QLabel*>("StatusBar1Panel4");
  ASSERT_NE(panel, nullptr);
  // The dry weight the panel gives, and the unit and tons it says.
  static const QRegularExpression shown(
      QStringLiteral("^Dry Wt / Wet Wt: (\\d+) / \\d+ (\\S+) -> [\\d.]+ / [\\d.]+ (.*) w/ "));
  const auto dryWeight = [&] { return shown.match(panel->text()).captured(1).toDouble(); };
  const auto unit = [&] { return shown.match(panel->text()).captured(2); };
  const auto tons = [&] { return shown.match(panel->text()).captured(3); };
  const auto stored = [this] {
    return value("SELECT [Dry Weight] FROM tblBHAitems WHERE [Job no ID] = 'M-1'").toDouble();
  };
  const double pounds = stored();
  ASSERT_GT(pounds, 0);
  EXPECT_NEAR(dryWeight(), pounds, 1) << panel->text().toStdString();
  EXPECT_EQ(unit(), "lbf") << panel->text().toStdString();
  EXPECT_EQ(tons(), "Tons") << panel->text().toStdString();
  grid::DataGrid* units = unitGrid(w);
  ASSERT_NE(units, nullptr);
  int weightRow = -1;
  for (int r = 0; r < units->recordCount(); ++r)
    if (units->cellAt(r, 0).toString().compare("WEIGHT", Qt::CaseInsensitive) == 0) weightRow = r;
  ASSERT_GE(weightRow, 0);

  ASSERT_TRUE(pick(*units, weightRow, 1, QStringLiteral("Kilograms")));

  EXPECT_NEAR(stored(), pounds * 0.4536, 0.01) << "the stored weight follows";
  EXPECT_NEAR(dryWeight(), pounds * 0.4536, 1) << panel->text().toStdString();
  EXPECT_EQ(unit(), "kg") << panel->text().toStdString();
  EXPECT_EQ(tons(), "Metric Tons") << panel->text().toStdString();
  EXPECT_EQ(w->tabs(JobWindow::MainTabs)->currentIndex(), int(JobWindow::JobInfo)) << "still on the units page";
}

}  // namespace

// A job with fewer unit rows than the system "ENGLISH" gets the rows it lacks by its country
// when its window shows it; the units are then assumed, and the next load of the job window
// that finds no job asks, once, for their review.
TEST_F(UnitChangesTest, UnitsCompletedByTheCountryAreToldOnceAtTheNextFailedLoad) {
  const QString review = QStringLiteral(
      "Please check your UnitMeasurements, some changes have been made and your review is necessary.  If the "
      "assumptions were incorrect, please adjust the units.");
  const auto reviews = [&] { return messages().count(review); };

  // A complete job: nothing is assumed, nothing is told.
  ASSERT_NE(openActive(QStringLiteral("M-1")), nullptr) << messages().join("\n").toStdString();
  EXPECT_EQ(open(QStringLiteral("NO-SUCH")), nullptr);
  EXPECT_EQ(reviews(), 0);

  // The system "ENGLISH" has a weight unit that job R-1 lacks.
  db::Exec(db(),
           "INSERT INTO TBKMEASUREMENTUNITS (Measurement, Unit, Conversion, [Unit Description], System) VALUES "
           "('Weight', 'Pound', '1', 'lbf', 'ENGLISH')");
  db::Exec(db(), "INSERT INTO tblJOB ([Job ID], Company, Country) VALUES ('R-1', 'Acme', 'USA')");
  db::Exec(db(),
           "INSERT INTO tbljobunits ([JOB ID], Measurement, Unit, Conversion, [Unit Label]) VALUES "
           "('R-1', 'LENGTH', 'Feet', '1', 'Ft')");
  ASSERT_NE(openActive(QStringLiteral("R-1")), nullptr) << messages().join("\n").toStdString();
  EXPECT_GT(value("SELECT count(*) FROM tbljobunits WHERE [JOB ID] = 'R-1'").toInt(), 1) << "rows were added";
  EXPECT_EQ(reviews(), 0) << "told at the next load that finds no job, not now";

  platform::Dialogs::clearHistory();
  EXPECT_EQ(open(QStringLiteral("NO-SUCH")), nullptr);
  ASSERT_EQ(messages().size(), 2) << messages().join("\n").toStdString();
  EXPECT_EQ(messages()[0], editor::JobNotFoundMessage(QStringLiteral("NO-SUCH")));
  EXPECT_EQ(messages()[1], review);

  EXPECT_EQ(open(QStringLiteral("NO-SUCH")), nullptr);
  EXPECT_EQ(reviews(), 1) << "told once";
}

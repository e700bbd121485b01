// The hydraulics report run on the state of a real calculation of a BHA from a fixture job.

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <memory>

#include "core/db/Database.h"
#include "core/format/Format.h"
#include "core/hydraulics/Engine.h"
#include "core/hydraulics/Geometry.h"
#include "core/hydraulics/Optimisation.h"
#include "core/hydraulics/Summary.h"
#include "core/hydraulics/Workspace.h"
#include "core/schema/Template.h"
#include "core/session/Session.h"
#include "core/units/UnitSet.h"
#include "hydraulics/report/HydraulicsReport.h"
#include "platform/Dialogs.h"
#include "tests/hydraulics/JobFixture.h"
#include "tests/reports/LayoutCheck.h"
#include "ui/report/engine/Fonts.h"
#include "ui/report/engine/PageRenderer.h"

namespace kelvane::hydraulics {
namespace {

using units::Quantity;

// Prints the hydraulics report from a small job and reads the finished pages back as texts, lines
// and pictures. SetUp stores job J1 with one BHA and one casing string, fills the workspace, loads
// the items and runs the engine, leaving its results in the workspace for the report to show. A
// test may then change rows, inputs or results; after a change to the string or the inputs,
// calculateAndPrint() loads and calculates again before printing. Sub-reports are also run alone,
// straight from the workspace or the casing table.
class HydraulicsReportTest : public test::HydraulicsJobTest {
 protected:
  void SetUp() override {
    HydraulicsJobTest::SetUp();
    Session& s = session();
    s.context.CurrentBHANumber = 1;
    units::UnitSet& u = units::UnitSets()[1];
    s.display.SchemeColors.fill(0xFFFF00);
    for (Quantity q : units::kAllQuantities) {
      u.SetFactor(q, 1);
      // Each unit is named after its quantity, so a printed text such as "6.500 od" or "7643
      // weight" also proves that the right quantity's unit was used.
      u.SetUnitName(q, units::QuantityName(q).toLower());
      u.SetUnitLabel(q, units::QuantityName(q).toLower());
    }
    exec(
        QStringLiteral("INSERT INTO [tblJOB] ([Job ID],[Company],[Location],[Country],[Township],[SECTION],[Range],"
                       "[UNUSEDSTR2]) VALUES ('J1','Acme Oil','Pad 4','USA','12N','7','3W','Well 4-7')"));
    exec(
        QStringLiteral("INSERT INTO [tblBHAINFO] ([Job no ID],[BHA #],[NumJets],[Jet1],[Jet2],[Jet3],[Location]) "
                       "VALUES ('J1',1,3,12,12,12,'C')"));
    const char* item =
        "INSERT INTO [tblBHAitems] ([Job no ID],[BHA #],[Item No],[Cost Group],[Description],[ODFrac],[IDFrac],"
        "[Length],[Dry Weight]) VALUES ('J1',1,?,?,?,?,?,?,?)";
    // The lengths add up to the depth of the hole: 1 + 90 + 32 + 9877 = 10000 ft. Sizes are stored
    // as text, fractions or decimals, and the bit has no bore.
    exec(QString::fromUtf8(item),
         {1, QStringLiteral("Bits"), QStringLiteral("PDC bit"), QStringLiteral("8 1/2"), QString(), 1, 120});
    exec(QString::fromUtf8(item), {2, QStringLiteral("DC"), QStringLiteral("Drill collar"), QStringLiteral("6 1/2"),
                                   QStringLiteral("2 13/16"), 90, 8900});
    exec(QString::fromUtf8(item), {3, QStringLiteral("Jars"), QStringLiteral("Jar"), QStringLiteral("6 1/2"),
                                   QStringLiteral("2 3/4"), 32, 3000});
    exec(QString::fromUtf8(item), {4, QStringLiteral("Drill Pipe"), QStringLiteral("Drill pipe"), QStringLiteral("5"),
                                   QStringLiteral("4.276"), 9877, 190000});
    exec(
        QStringLiteral("INSERT INTO [tblJobCasing] ([JOB ID],[Size],[OD],[ID],[Weight],[Top Depth],[Set Depth]) "
                       "VALUES ('J1','9 5/8',9.625,8.835,40,0,5000)"));

    HydraulicsInput& in = hydraulics::workspace().Inputs[1];
    in = {400, 3000, 0, 0, 0, 3, 10000, 8.5};
    HydraulicsCase& hc = hydraulics::workspace().Cases[1];
    hc.Mud = {10, 20, 10};
    // The same string as in tblJobCasing above. The calculation works from this copy, while the
    // casing sub-report reads the table, so a change to one doesn't reach the other.
    hc.CasingTable[0] = {QStringLiteral("9 5/8"), 9.625f, 8.835f, 40, 0, 5000, 0};
    // About 0.8473. The weight below the jar expected by the first test depends on it.
    hydraulics::workspace().BuoyancyFactor = (490 - 10 * 7.48) / 490;
    // Comes after the unit factors and the item rows, which it reads, and before the engine, which
    // works on the loaded items.
    LoadBHAItems(1, 1, true);
    // As the window prints: the optimisation first, then the calculation the report shows.
    HydraulicsEngine e = HydraulicsEngine::ForSession();
    // A failed ASSERT in SetUp keeps the test's body from running, so no test prints a state that
    // was only partly calculated.
    ASSERT_TRUE(e.CalcHydraulics());
    ASSERT_TRUE(e.OptimizeBit());
    ASSERT_TRUE(e.CalcHydraulics());
    FillSummaryValues(e, GetBHATFA());
  }
  void exec(const QString& statement, const QVariantList& values = {}) { sql(statement, values); }

  // The window's PRINT after a calculation of BHA 1 as it stands.
  std::unique_ptr<HydraulicsReport> calculateAndPrint() {
    // Loads the items again, since a test may have replaced the rows after SetUp loaded them.
    LoadBHAItems(1, 1, true);
    HydraulicsEngine e = HydraulicsEngine::ForSession();
    // ASSERT can't be used in a function that returns a value, so a failed calculation is recorded
    // here and printing goes on.
    EXPECT_TRUE(e.CalcHydraulics());
    FillSummaryValues(e, GetBHATFA());
    auto report = std::make_unique<HydraulicsReport>();
    report->BindToCurrentBHA();
    report->Run();
    return report;
  }

  struct ItemSpec {
    const char* group;
    const char* description;
    const char* od;
    const char* id;
    double length;
  };
  // BHA 1 made of these items, bottom up, of the tool type given, weighing 90 lb/ft.
  void replaceItems(std::initializer_list<ItemSpec> items, const QString& toolType = {}) {
    // Removes the items SetUp stored, so that numbering can start again from 1. The workspace
    // keeps the old items until LoadBHAItems runs.
    exec(QStringLiteral("DELETE FROM tblBHAitems"));
    int no = 0;
    // Values in braces are evaluated from left to right, and ++no gives the first item number 1.
    // An empty tool type is stored as null, not as empty text.
    for (const auto& i : items)
      exec(QStringLiteral("INSERT INTO [tblBHAitems] ([Job no ID],[BHA #],[Item No],[Cost Group],[Tool Type],"
                          "[Description],[ODFrac],[IDFrac],[Length],[Dry Weight]) VALUES ('J1',1,?,?,?,?,?,?,?,?)"),
           {++no, QString::fromUtf8(i.group), toolType.isEmpty() ? QVariant() : QVariant(toolType),
            QString::fromUtf8(i.description), QString::fromUtf8(i.od), QString::fromUtf8(i.id), i.length,
            i.length * 90});
  }
};

TEST_F(HydraulicsReportTest, PrintsSummaryGeometryCasingAndItems) {
  HydraulicsReport report;
  QImage chart(540, 170, QImage::Format_RGB32);
  DrawOptimisationChart(chart, hydraulics::workspace().State.Optimisation, 400);
  // The picture has to be handed over before Run(), which lays out the pages.
  report.OptimisationPicture = chart;
  report.BindToCurrentBHA();
  report.Run();
  ASSERT_GE(report.pageCount(), 1);
  const QStringList texts = report.pages().page(0)->texts();
  // texts.contains() matches a whole printed text; the joined string serves the checks that look
  // for a part of one.
  const QString all = texts.join(QLatin1Char('|'));
  EXPECT_TRUE(texts.contains(QStringLiteral("Hydraulics Report")));
  EXPECT_TRUE(texts.contains(QStringLiteral("Acme Oil")));
  EXPECT_TRUE(texts.contains(QStringLiteral("Bingham Plastic")));
  EXPECT_TRUE(texts.contains(QStringLiteral("12N-7-3W")));
  EXPECT_TRUE(texts.contains(QStringLiteral("400")));      // flow rate
  EXPECT_TRUE(texts.contains(QStringLiteral(".33 tfa")));  // TFA of three 12s
  // One row per item, the bit with its drop; annular rows; the casing string.
  EXPECT_TRUE(texts.contains(QStringLiteral("PDC bit")));
  EXPECT_TRUE(texts.contains(QStringLiteral("Drill pipe")));
  EXPECT_TRUE(all.contains(QStringLiteral("Open Hole 8.500-> Drill collar")));
  EXPECT_TRUE(all.contains(QStringLiteral("9 5/8 8.835-> Drill pipe")));
  EXPECT_TRUE(texts.contains(QStringLiteral("9 5/8")));
  EXPECT_TRUE(all.contains(QStringLiteral("MAX. HHP :")));
  // Weight below the jar: bit and collars, (120 + 8900) x (490 - 74.8) / 490.
  EXPECT_TRUE(texts.contains(QStringLiteral("7643 weight")));
  // A complete BHA with one casing string must print without a single message.
  EXPECT_TRUE(platform::Dialogs::history().isEmpty());
  if (qEnvironmentVariableIsSet("KELVANE_SAVE_REPORT"))
    reports::RenderPageImage(*report.pages().page(0), 80).save(qEnvironmentVariable("KELVANE_SAVE_REPORT"));
}

}  // namespace
}  // namespace kelvane::hydraulics

namespace kelvane::hydraulics {
namespace {

TEST_F(HydraulicsReportTest, AnnularPiecesOf15FtOrLessAreLeftOut) {
  // Works on the rows directly, replacing those SetUp calculated; the sub-report reads them from
  // the workspace when it runs.
  HydraulicsState& st = hydraulics::workspace().State;
  st.AnnularSections.resize(4);
  st.AnnularSections[0] = {QStringLiteral("exactly 15"), 9000, 8985, 1, 100, 0};
  // 8985 - 8969.9 = 15.1 ft, just over the limit, while the row before is exactly 15 and drops
  // out. The -1 in the last field is what prints as "Turb".
  st.AnnularSections[1] = {QStringLiteral("fifteen point one"), 8985, 8969.9, 1, 100, -1};
  // Too short to print, but its top at 0 still ends the list: the 5000 ft row after it stays out
  // although it is long enough and within the count.
  st.AnnularSections[2] = {QStringLiteral("short at the surface"), 10, 0, 1, 100, 0};
  st.AnnularSections[3] = {QStringLiteral("after the end"), 5000, 0, 1, 100, 0};
  st.AnnularSectionCount = 4;
  AnnularSubReport sub;
  sub.Run();
  const QStringList texts = sub.pages().page(0)->texts();
  EXPECT_FALSE(texts.contains(QStringLiteral("exactly 15")));
  EXPECT_TRUE(texts.contains(QStringLiteral("fifteen point one")));
  EXPECT_TRUE(texts.contains(QStringLiteral("Turb")));
  EXPECT_FALSE(texts.contains(QStringLiteral("after the end")));
}

// An annular section's name takes the room of its first 34 characters: a longer one (a collar
// described in full, in open hole and in the casing) shows its beginning and the mark that
// tells it is cut, as a text cut at its box's edge does on every report; a short one prints
// whole.
TEST_F(HydraulicsReportTest, AnAnnularSectionNameCutShortEndsWithTheCutMark) {
  // The collar runs from 9999 up to 3999 ft and so crosses the casing shoe at 5000. That gives two
  // long pieces with the same long description, one in open hole and one in casing; both names
  // have to be cut.
  replaceItems({{"Bits", "PDC bit", "8 1/2", "", 1},
                {"DC", "6 1/2\" spiral drill collar with slip and elevator recess", "6 1/2", "2 13/16", 6000},
                {"Drill Pipe", "Drill pipe", "5", "4.276", 3999}});
  const std::unique_ptr<HydraulicsReport> report = calculateAndPrint();
  QStringList names;
  const HydraulicsState& st = hydraulics::workspace().State;
  // Applies the sub-report's own 15 ft rule, so that names and printed rows pair up one to one.
  // The 1 ft bit drops out here as it does in print.
  for (int r = 0; r < st.AnnularSectionCount; ++r)
    if (st.AnnularSections[r].BottomDepth - st.AnnularSections[r].TopDepth > 15)
      names << st.AnnularSections[r].Description;
  // Gathers the name column over all pages in printing order, with its font, which is needed below
  // to measure widths.
  QStringList printed;
  reports::FontSpec font;
  for (int p = 0; p < report->pageCount(); ++p)
    for (const auto& item : report->pages().page(p)->items())
      if (item.kind == reports::ItemKind::Text && item.name == QLatin1String("txtAnn0")) {
        printed << item.text;
        font = item.font;
      }
  // The loop below uses one index for both lists, so a difference in length has to stop the test
  // here.
  ASSERT_EQ(printed.size(), names.size()) << printed.join(QLatin1String(" | ")).toStdString();
  int cut = 0;
  for (int r = 0; r < names.size(); ++r) {
    SCOPED_TRACE(names[r].toStdString());
    if (names[r].size() <= 34) {
      EXPECT_EQ(printed[r], names[r]);
      continue;
    }
    ++cut;
    ASSERT_TRUE(printed[r].endsWith(reports::metrics::kCutMark)) << printed[r].toStdString();
    // Without the mark, which is one character, what remains must be the beginning of the full
    // name.
    const QString shown = printed[r].chopped(1);
    EXPECT_TRUE(names[r].startsWith(shown)) << printed[r].toStdString();
    // Guards against a cut that leaves too little to recognise; an empty beginning would pass the
    // check above.
    EXPECT_GT(shown.size(), 25) << printed[r].toStdString();
    // The room is a width, not a count of characters: the text with its mark must be no wider than
    // the first 34 characters of the name.
    EXPECT_LE(reports::metrics::TextWidth(font, printed[r]), reports::metrics::TextWidth(font, names[r].left(34)))
        << printed[r].toStdString();
  }
  EXPECT_GE(cut, 2) << "the collar in open hole and in the casing: " << names.join(QLatin1String(" | ")).toStdString();
  for (int p = 0; p < report->pageCount(); ++p) {
    const QStringList faults = test::LayoutFaults(*report->pages().page(p));
    EXPECT_TRUE(faults.isEmpty()) << "page " << p + 1 << ":\n" << faults.join(QLatin1Char('\n')).toStdString();
  }
}

TEST_F(HydraulicsReportTest, ElevenCasingStringsPrintTenWithOneMessage) {
  // With the string from SetUp the table holds twelve, two more than the report takes. Still, one
  // message is expected, not one for each string left out.
  for (int i = 0; i < 11; ++i)
    exec(QStringLiteral("INSERT INTO [tblJobCasing] ([JOB ID],[Size],[OD],[ID],[Weight],[Top Depth],[Set Depth]) "
                        "VALUES ('J1',?,9.625,8.835,40,0,?)"),
         {QStringLiteral("C%1").arg(i), 6000 + i * 100});
  // Only messages raised by the sub-report itself are to be counted below.
  platform::Dialogs::clearHistory();
  CasingSubreport sub;
  sub.Run();
  const QStringList texts = sub.pages().page(0)->texts();
  EXPECT_TRUE(texts.contains(QStringLiteral("C8")));
  EXPECT_FALSE(texts.contains(QStringLiteral("C9")));  // the first ten: 9 5/8 and C0 to C8
  ASSERT_EQ(platform::Dialogs::history().size(), 1);
  EXPECT_EQ(platform::Dialogs::history()[0].text, QStringLiteral(" Report allows only 10 casing points"));
}

}  // namespace
}  // namespace kelvane::hydraulics

namespace kelvane::hydraulics {
namespace {

TEST_F(HydraulicsReportTest, CanadianJobEndsWithItsLegalLocationAndTheBhaDrawing) {
  exec(
      QStringLiteral("UPDATE tblJOB SET Country = 'Canada', CA_TYPE = 0, CA_Surface = '1', CA_LSD = '4', "
                     "[SECTION] = '7', Township = '52', Range = '3', CA_MER = 'W5', CA_ESC = '0'"));
  // Every item drawable, each with a picture of its own group.
  QDir().mkpath(folders_->program() + QStringLiteral("/Bhastuff"));
  // The file name is the group without spaces, as in DrillPipebp.bmp. Each group is registered
  // with type 'T', which the items are given further down so that they find their pictures.
  for (const char* group : {"Bits", "DC", "Jars", "Drill Pipe"}) {
    const QString file = QString::fromUtf8(group).remove(QLatin1Char(' ')) + QStringLiteral("bp.bmp");
    QImage picture(48, 240, QImage::Format_RGB32);
    picture.fill(Qt::darkGray);
    ASSERT_TRUE(picture.save(folders_->program() + QStringLiteral("/Bhastuff/") + file));
    exec(QStringLiteral("INSERT INTO TBKTBLTOOLGROUPS ([Tool Group], Type, Filename1, Filename2, X1offset, X2offset) "
                        "VALUES (?, 'T', ?, ?, 0, 0)"),
         {QString::fromUtf8(group), file, file});
  }
  // Drill pipe always takes its own picture.
  QImage pipe(48, 240, QImage::Format_RGB32);
  pipe.fill(Qt::gray);
  ASSERT_TRUE(pipe.save(folders_->program() + QStringLiteral("/Bhastuff/DPbp.BMP")));
  // The fishing neck goes to the collar alone and is looked for on the drawing as "FN=1.50
  // length".
  exec(QStringLiteral("UPDATE tblBHAitems SET [Tool Type] = 'T', [Fishing Neck] = 1.5 WHERE [Item No] = 2"));
  exec(QStringLiteral("UPDATE tblBHAitems SET [Tool Type] = 'T' WHERE [Item No] <> 2"));

  HydraulicsReport report;
  report.BindToCurrentBHA();
  report.Run();
  ASSERT_GE(report.pageCount(), 1);
  const QStringList first = report.pages().page(0)->texts();
  EXPECT_TRUE(first.contains(QStringLiteral("LE - LSD - SEC - TWP - RNG - MER - ESC")));
  // The parts are padded with zeros to fixed widths: LSD 4 becomes 04, section 7 becomes 07,
  // township 52 becomes 052, range 3 becomes 03 and the last part 0 becomes 00. The leading 1 and
  // the meridian stay as entered.
  EXPECT_TRUE(first.contains(QStringLiteral("1 - 04 - 07 - 052 - 03 - W5 - 00")));
  EXPECT_FALSE(first.contains(QStringLiteral("Township-Section-Range")));

  // The drawing comes at the end of the report, so it is looked for on the last page, whatever the
  // number of pages before it.
  const reports::Page& last = *report.pages().page(report.pageCount() - 1);
  int pictures = 0;
  bool leftRule = false;
  for (const auto& i : last.items()) {
    // The drawing's pictures carry no name, which sets them apart from named images on the page.
    // Four are expected, one for each item.
    if (i.kind == reports::ItemKind::Image && i.name.isEmpty()) ++pictures;
    // The single rule of this report's drawing runs down the page frame's left line (60 twips
    // outside the left margin, clear of the texts) to the bottom margin.
    if (i.kind == reports::ItemKind::Line && i.p1.x() == 660 && i.p2.x() == 660 && i.p2.y() == last.height() - 720)
      leftRule = true;
  }
  EXPECT_EQ(pictures, 4);
  EXPECT_TRUE(leftRule);
  const QStringList texts = last.texts();
  EXPECT_TRUE(texts.contains(QStringLiteral("Drill collar")));
  EXPECT_TRUE(texts.contains(QStringLiteral("O.D.=6.500 od")));
  EXPECT_TRUE(texts.contains(QStringLiteral("Length=90.00 length")));
  EXPECT_TRUE(texts.contains(QStringLiteral("FN=1.50 length")));
  if (qEnvironmentVariableIsSet("KELVANE_SAVE_REPORT")) {
    ASSERT_TRUE(reports::ExportPdf(report.pages().pages(), qEnvironmentVariable("KELVANE_SAVE_REPORT")));
  }
}

TEST_F(HydraulicsReportTest, ALateralStringKeepsEveryTextInsideTheFrameAndClearOfTheDrawing) {
  // Thirteen items, each drawable, short subs among them; long descriptions.
  QDir().mkpath(folders_->program() + QStringLiteral("/Bhastuff"));
  // Adds a picture for the Subs group, which the string below uses six times; a group without one
  // would leave items undrawn and the layout less crowded.
  for (const char* group : {"Bits", "DC", "Jars", "Drill Pipe", "Subs"}) {
    const QString file = QString::fromUtf8(group).remove(QLatin1Char(' ')) + QStringLiteral("bp.bmp");
    QImage picture(48, 240, QImage::Format_RGB32);
    picture.fill(Qt::darkGray);
    ASSERT_TRUE(picture.save(folders_->program() + QStringLiteral("/Bhastuff/") + file));
    exec(QStringLiteral("INSERT INTO TBKTBLTOOLGROUPS ([Tool Group], Type, Filename1, Filename2, X1offset, X2offset) "
                        "VALUES (?, 'T', ?, ?, 0, 0)"),
         {QString::fromUtf8(group), file, file});
  }
  // Items of 0.9 to 2.5 ft next to one of 10500 ft, with long descriptions, are what makes texts
  // crowd each other beside the drawing. Each gets type 'T' to match the pictures registered
  // above.
  replaceItems({{"Bits", "8 1/2 PDC bit, 6 blade 16 mm cutters", "8 1/2", "", 0.9},
                {"Subs", "Near-bit float sub with ported float valve", "6 3/4", "2 13/16", 2.5},
                {"DC", "6 3/4 PDM 1.5 deg adjustable bend", "6 3/4", "", 27.9},
                {"Subs", "String stabiliser", "6 1/2", "2 13/16", 5.6},
                {"DC", "MWD collar with gamma", "6 3/4", "3 1/4", 31},
                {"Subs", "Crossover sub 4 1/2 IF box x 4 1/2 XH pin", "6 1/2", "2 3/4", 1.8},
                {"DC", "Non-mag collar", "6 1/2", "2 13/16", 30.6},
                {"DC", "Non-mag collar", "6 1/2", "2 13/16", 30.4},
                {"Subs", "Crossover sub", "6 1/2", "2 3/4", 2.1},
                {"Jars", "Hydraulic jar", "6 1/2", "2 3/4", 32},
                {"DC", "5 HWDP x 3", "5", "3", 91.5},
                {"Subs", "Saver sub", "6 1/2", "2 13/16", 1.5},
                {"Drill Pipe", "5 drill pipe", "5", "4.276", 10500}},
               QStringLiteral("T"));
  // The string is 10757.8 ft long and wouldn't fit the 10000 ft hole from SetUp. The depth has to
  // change before the calculation, which reads it.
  hydraulics::workspace().Inputs[1].Depth = 12000;
  const std::unique_ptr<HydraulicsReport> printed = calculateAndPrint();
  const HydraulicsReport& report = *printed;
  ASSERT_GE(report.pageCount(), 1);
  // Every page is checked, not just the drawing's, and an empty list of faults means that the page
  // is in order.
  for (int p = 0; p < report.pageCount(); ++p) {
    const QStringList faults = test::LayoutFaults(*report.pages().page(p));
    EXPECT_TRUE(faults.isEmpty()) << "page " << p + 1 << ":\n" << faults.join(QLatin1Char('\n')).toStdString();
  }
  // Saving the pages is for looking at them by eye and happens only when the variable is set; a
  // failed export then fails the test.
  if (qEnvironmentVariableIsSet("KELVANE_SAVE_REPORT")) {
    ASSERT_TRUE(reports::ExportPdf(report.pages().pages(), qEnvironmentVariable("KELVANE_SAVE_REPORT")));
  }
}

}  // namespace
}  // namespace kelvane::hydraulics

namespace kelvane::hydraulics {
namespace {

// A string with a motor and an MWD tool (each with a drop of its own and a bore), crossing the
// casing shoe, whose drill pipe as entered stops short of the surface: the BHA detail's total
// drops and the surface loss add up to the summary's pressure drop, and the drill pipe's length
// is the one the annular table carries to the surface.
TEST_F(HydraulicsReportTest, TheTablesAgreeOnTheTotalPressureAndTheDrillPipe) {
  // The items add up to 8777.9 ft in a hole of 9028.7 ft, so the string as entered ends 250.8 ft
  // below the surface.
  replaceItems({{"Bits", "PDC bit", "8 1/2", "", 1},
                {"Motors", "Mud motor", "6 3/4", "2", 27.9},
                {"MWD", "MWD collar", "6 3/4", "3 1/4", 31},
                {"DC", "Drill collar", "6 1/2", "2 13/16", 186},
                {"Jars", "Jar", "6 1/2", "2 3/4", 32},
                {"Drill Pipe", "Drill pipe", "5", "4.276", 8500}});
  hydraulics::workspace().Inputs[1] = {450, 3500, 250, 120, 0, 3, 9028.7, 8.5};
  const std::unique_ptr<HydraulicsReport> printed = calculateAndPrint();
  const HydraulicsReport& report = *printed;
  auto number = [](QString text) { return text.remove(QLatin1Char(',')).trimmed().toDouble(); };
  // The -1 stands for "not found": if a field is missing from the pages, the assertions below fail
  // instead of comparing zeros.
  double itemised = 0, surface = -1, summary = -1, pipeLength = -1;
  double pipeBottom = -1, pipeTop = 1e9;
  for (int p = 0; p < report.pageCount(); ++p)
    for (const auto& i : report.pages().page(p)->items()) {
      if (i.kind != reports::ItemKind::Text) continue;
      // Adds up the drop column over all rows of the BHA detail, on whatever page they stand.
      if (i.name == QLatin1String("txtDet7")) itemised += number(i.text);
      if (i.name == QLatin1String("lblSurfPress")) surface = number(i.text);
      if (i.name == QLatin1String("txtSumPressure")) summary = number(i.text);
      if (i.name == QLatin1String("txtDet4")) pipeLength = number(i.text);  // the last row's
    }
  // The drill pipe's pieces in the annular table, from the rows the calculation made.
  const HydraulicsState& st = hydraulics::workspace().State;
  // The drill pipe has one row in open hole and one in casing, split at the shoe. The lowest
  // bottom and the highest top give its whole span.
  for (int r = 0; r < st.AnnularSectionCount; ++r)
    if (st.AnnularSections[r].Description.endsWith(QStringLiteral("Drill pipe"))) {
      pipeBottom = std::max(pipeBottom, st.AnnularSections[r].BottomDepth);
      pipeTop = std::min(pipeTop, st.AnnularSections[r].TopDepth);
    }
  ASSERT_GT(surface, 0);
  ASSERT_GT(summary, 0);
  // Both sides are read back from printed text, so the tolerance of 1.0 has to absorb the rounding
  // of each figure.
  EXPECT_NEAR(itemised + surface, summary, 1.0) << itemised << " + " << surface;
  EXPECT_DOUBLE_EQ(pipeTop, 0);
  EXPECT_NEAR(pipeLength, pipeBottom - pipeTop, 0.01);
  // The pipe takes what the other items leave of the hole: 9028.7 - 277.9 = 8750.8 ft, not the
  // 8500 ft entered.
  EXPECT_NEAR(pipeLength, 9028.7 - 1 - 27.9 - 31 - 186 - 32, 0.01);
}

TEST_F(HydraulicsReportTest, ImpactForceInTheJobsUnitAsTheSummaryAndTheOptimisationShowIt) {
  // Set after SetUp has calculated, so the results in the workspace are still in oilfield units
  // and the conversion is left to the printing.
  units::UnitSets()[1].SetFactor(Quantity::IMPACT, 0.444822162f);  // daN
  HydraulicsReport report;
  report.BindToCurrentBHA();
  report.Run();
  ASSERT_GE(report.pageCount(), 1);
  const QStringList texts = report.pages().page(0)->texts();
  const double daN = hydraulics::workspace().State.SummaryImpactForce * 0.444822162;
  // Near 0, multiplying and dividing by the factor would print the same text, and the two checks
  // below couldn't tell them apart.
  ASSERT_GT(daN, 100);
  EXPECT_TRUE(texts.contains(Format(daN, QStringLiteral("0"))));
  // Catches a conversion the wrong way round: 1000 in oilfield units must print as 445, not as
  // 2248.
  EXPECT_FALSE(
      texts.contains(Format(hydraulics::workspace().State.SummaryImpactForce / 0.444822162, QStringLiteral("0"))));
  const QString all = texts.join(QLatin1Char('|'));
  // The optimisation's maximum goes through the same factor, so both parts of the report show
  // impact in one unit.
  EXPECT_TRUE(all.contains(
      QStringLiteral("MAX. IMPACT :") +
      Format(ToJobUnits(hydraulics::workspace().State.Optimisation.MaxImpact, units::UnitSets()[1], Quantity::IMPACT),
             QStringLiteral("#."))));
}

}  // namespace
}  // namespace kelvane::hydraulics

/*
 * Drives the BHA info page through its public calls and controls, then checks the result in the
 * database, in the page's labels and in the recorded dialogs. Dialog answers are scripted before
 * the call that asks, and the history is cleared first where a test looks at its first entry. The
 * tests go from a job without a BHA, through jets, grades, dull codes and deletion, to a page that
 * works on data sources and areas owned by its caller.
 */
#include <QComboBox>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>

#include "components/vtext/VText.h"
#include "core/units/UnitSet.h"
#include "editor/bha/BhaInfoPage.h"
#include "editor/bha/BitRules.h"
#include "editor/bha/DullDialog.h"
#include "tests/editor/bha/BhaFixture.h"
#include "ui/grid/DataGrid.h"

using namespace kelvane;
using namespace kelvane::bha;
using kelvane::test::BhaJobTest;

namespace {

class BhaInfoPageTest : public BhaJobTest {};

// Counts pixels darker than mid grey on a grid of every fourth column and row, about one pixel in
// sixteen. It tells a drawn page from a blank one without comparing images.
int CountDark(const QImage& shot) {
  int dark = 0;
  for (int y = 0; y < shot.height(); y += 4)
    for (int x = 0; x < shot.width(); x += 4) dark += qGray(shot.pixel(x, y)) < 128;
  return dark;
}

}  // namespace

TEST_F(BhaInfoPageTest, WithoutABHATheFieldsAreDisabledAndAddNothing) {
  BhaInfoPage page;
  page.setContext(path_, "J1");
  EXPECT_FALSE(page.detailPage(1)->isEnabled());
  page.control("TDBNumber1(0)")->setFocus();
  // The text goes into a box of a disabled page, and no row may appear for it.
  static_cast<QLineEdit*>(page.control("TDBNumber1(0)"))->setText("517");
  EXPECT_EQ(scalar("SELECT count(*) FROM tblBHAINFO").toInt(), 0);

  platform::Dialogs::script({});
  // 199 and 0 are refused as BHA numbers. The accepted 1 becomes the current BHA, enables the
  // fields and brings its first item, the bit, along.
  EXPECT_FALSE(page.addBHA(199));
  EXPECT_FALSE(page.addBHA(0));
  ASSERT_TRUE(page.addBHA(1, "Rotary"));
  EXPECT_TRUE(page.detailPage(1)->isEnabled());
  EXPECT_EQ(page.bha(), 1);
  EXPECT_EQ(items(1), QStringList{"1:Bit#1"});
  EXPECT_EQ(static_cast<QLabel*>(page.control("Label6(0)"))->text(), "Bit#1");
}

TEST_F(BhaInfoPageTest, JetsTFAGradesDullCodesAndTheCascadeDelete) {
  // Entry 1 is switched before the page is built, so the jet and TFA texts below come out in
  // millimetres and square millimetres.
  units::UnitSets()[1] = test::MetricUnits();
  sql("INSERT INTO tblBHAINFO ([Job no ID], [BHA #], [Type Bit], [Jet1], [Jet2], [Jet3]) VALUES ('J1', 3, 'PDC', 12, 12, 12)");
  // One row in each table that hangs on the BHA, so that the delete at the end has something to
  // remove from all four.
  sql("INSERT INTO tblBHAitems ([Job no ID], [BHA #], [Item No], [Cost Group], [Serial Number]) VALUES ('J1', 3, 1, 'Bits', 'PX1')");
  sql("INSERT INTO tblbhahydinputs ([JOB ID], [BHA #]) VALUES ('J1', 3)");
  sql("INSERT INTO tblBHAMWDRuns ([Job no ID], [BHA#], [MWDRun#]) VALUES ('J1', 3, 1)");
  BhaInfoPage page;
  page.resize(1100, 650);
  page.setContext(path_, "J1", 3);
  page.details()->setCurrentIndex(1);
  page.show();

  platform::Dialogs::script({});
  platform::Dialogs::clearHistory();
  page.setJetCount("11");
  ASSERT_EQ(platform::Dialogs::history().size(), 1);
  EXPECT_TRUE(platform::Dialogs::history()[0].text.startsWith(" YOU CAN HAVE A MAXIMUM OF 10 JETS"));
  // The refused count must not reach the row; an unset NumJets also reads as 0 through toInt().
  EXPECT_EQ(scalar("SELECT [NumJets] FROM tblBHAINFO").toInt(), 0);
  page.setJetCount("3");
  EXPECT_EQ(page.jetLabel(1), "9.5");  // 12/32 in mm
  EXPECT_EQ(page.jetLabel(4), "");
  // Three jets of 12/32 in: 3 * pi / 4 * 0.375^2 = 0.3313 in2, times 645.16 gives 213.77 mm2.
  EXPECT_EQ(page.tfaText(), "213.77");
  EXPECT_EQ(static_cast<QLabel*>(page.control("lblTFAtag"))->text(), "TFA");

  // Index 13 is the Inner grade here, while setDullCode(13, ...) further down writes Dull Char and
  // Location: the two calls map the same index to different columns.
  EXPECT_FALSE(page.setGrade(13, "9"));
  EXPECT_EQ(scalar("SELECT [Inner] FROM tblBHAINFO").toString(), "0");
  EXPECT_TRUE(page.setGrade(14, "4"));
  EXPECT_EQ(scalar("SELECT [Outer] FROM tblBHAINFO").toString(), "4");

  // The dull dialog on a PDC bit: cone codes unavailable, "LC" with cone 13 gives location C13.
  DullDialog dialog("", "PDC");
  EXPECT_FALSE(dialog.codeOptions[DullCharacteristicIndex("CC")]->isEnabled());
  EXPECT_TRUE(dialog.codeOptions[DullCharacteristicIndex("BT")]->isEnabled());
  DullDialog rock("BT", "Mill Tooth");
  EXPECT_TRUE(rock.codeOptions[DullCharacteristicIndex("BT")]->isChecked());
  rock.choose(DullCharacteristicIndex("LC"));
  EXPECT_EQ(rock.codeLabel->text(), "LC");
  // The test never shows the dialog, so isVisible() would be false in any case; isHidden() tells
  // whether the panel itself was hidden.
  EXPECT_FALSE(rock.conePanel->isHidden());
  rock.coneBox->setText("13");
  rock.done();
  EXPECT_EQ(rock.code(), "LC");
  EXPECT_EQ(rock.location(), "C13");
  // The dialog's results reach the row through this call, which stores code and location together.
  page.setDullCode(13, rock.code(), rock.location());
  EXPECT_EQ(scalar("SELECT [Dull Char] FROM tblBHAINFO").toString(), "LC");
  EXPECT_EQ(scalar("SELECT [Location] FROM tblBHAINFO").toString(), "C13");
  EXPECT_EQ(static_cast<QLabel*>(page.control("Label7(13)"))->text(), "LC");

  const QImage shot = page.grab().toImage();
  // The picture is saved only when the variable names a folder; the check below works without it.
  if (const QString out = qEnvironmentVariable("KELVANE_SCREENSHOT_DIR"); !out.isEmpty())
    shot.save(out + "/bha_info.png");
  EXPECT_GT(CountDark(shot), 50);

  // Delete: No keeps everything, Yes takes the BHA with its items, inputs and runs.
  platform::Dialogs::script({"No"});
  page.deleteCurrentBHA();
  EXPECT_EQ(scalar("SELECT count(*) FROM tblBHAINFO").toInt(), 1);
  platform::Dialogs::script({"Yes"});
  // Clears the question answered with No, so that entry 0 below belongs to this second delete.
  platform::Dialogs::clearHistory();
  page.deleteCurrentBHA();
  ASSERT_FALSE(platform::Dialogs::history().isEmpty());
  EXPECT_EQ(platform::Dialogs::history()[0].title, "Warning...");
  for (const char* t : {"tblBHAINFO", "tblBHAitems", "tblbhahydinputs", "tblBHAMWDRuns"})
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM %1").arg(t)).toInt(), 0) << t;
  EXPECT_FALSE(page.detailPage(1)->isEnabled());
}

TEST_F(BhaInfoPageTest, ThePagesWorkOnTheWindowsSharedSources) {
  sql("INSERT INTO tblBHAINFO ([Job no ID], [BHA #], [RunNo]) VALUES ('J1', 1, 'R1'), ('J1', 2, 'R2')");
  sql("INSERT INTO tbljobdateitems ([JOB ID], [DATE], [BHA#]) VALUES ('J1', '2026-01-04', 2), ('J1', '2026-01-05', 2)");
  // Declared before the page, so the sources are destroyed after it and the page never holds
  // pointers to dead ones.
  data::DataSource list(QStringLiteral("Test.Data2(5)"));
  data::DataSource days(QStringLiteral("Test.Data2(50)"));
  BhaInfoPage page;
  page.useSources(&list, &days);
  QWidget listArea, bitArea;
  // The second area takes detail page 1; the null entries name no area for the other three.
  page.embed(&listArea, {nullptr, &bitArea, nullptr, nullptr});
  page.setContext(path_, "J1");
  EXPECT_EQ(list.recordCount(), 2);
  // With no BHA number given, the page opens on BHA 2, the last one, and the day list holds that
  // BHA's two dates.
  EXPECT_EQ(page.bha(), 2);
  EXPECT_EQ(days.recordCount(), 2);
  EXPECT_EQ(page.detailPage(1)->parentWidget(), &bitArea);
  EXPECT_EQ(static_cast<QLineEdit*>(page.control("Text6"))->text(), "R2");
  // Moving the shared list is enough to change the page: it follows to BHA 1, which has no dates,
  // so the day list empties.
  list.moveFirst();
  EXPECT_EQ(page.bha(), 1);
  EXPECT_EQ(static_cast<QLineEdit*>(page.control("Text6"))->text(), "R1");
  EXPECT_EQ(days.recordCount(), 0);
}

// The BHA tabs inside the job window: a job opened as the start window opens it, a new BHA added
// in the BHA list with the grid, four more items typed into the items grid (five with the bit),
// both tabs looked at, and the graphic BHA report of that BHA exported as PDF with the same items.

#include <QFile>
#include <QImage>
#include <QSet>

#include "core/schema/Prepare.h"
#include "core/schema/ToolGroups.h"
#include "editor/GridLayouts.h"
#include "editor/bha/BhaItemsPage.h"
#include "editor/bha/BhaPicture.h"
#include "platform/Dialogs.h"
#include "reports/dispatch/RunReport.h"
#include "tests/editor/bha/GraphicCheck.h"
#include "tests/editor/frame/EditorFixture.h"
#include "ui/grid/DataGrid.h"
#include "ui/report/engine/PageRenderer.h"
#include "ui/report/engine/Report.h"

using namespace kelvane;
using namespace kelvane::test;
using editor::JobWindow;

namespace {

class JobWindowBhaTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    InsertToolGroups(db());
  }
  static int Colours(const QImage& image) {
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 5)
      for (int x = 0; x < image.width(); x += 5) colours.insert(image.pixel(x, y));
    return int(colours.size());
  }
};

}  // namespace

TEST_F(JobWindowBhaTest, ABHAOfFiveItemsBuiltInTheWindowPrintsTheSameItems) {
  JobWindow* w = open("A-100");
  ASSERT_NE(w, nullptr) << messages().join("\n").toStdString();
  w->resize(1280, 800);
  w->turnTo(JobWindow::MainTabs, JobWindow::BhaInfo);
  auto* list = w->findChild<grid::DataGrid*>("SSDBGrid4(5)");
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->recordCount(), 2);
  EXPECT_EQ(list->dataSource(), w->data().source(editor::JobSource::BhaList));

  // A new BHA typed into the list; a taken number is refused first.
  platform::Dialogs::script({});
  ASSERT_TRUE(list->setRow(list->recordCount()));
  list->setCell("BHA #", 2);
  EXPECT_FALSE(list->commitRow());
  list->setCell("BHA #", 3);
  list->setCell("General Description", "Build section");
  ASSERT_TRUE(list->commitRow()) << list->lastError().toStdString();
  EXPECT_EQ(count("SELECT count(*) FROM tblBHAINFO WHERE [Job no ID] = 'A-100'"), 3);
  EXPECT_EQ(count("SELECT count(*) FROM tblBHAitems WHERE [Job no ID] = 'A-100' AND [BHA #] = 3"), 1);

  // Deleting BHA 1 is answered No: nothing goes.
  platform::Dialogs::script({"No"});
  list->setRow(0);
  list->deleteSelectedRows();
  EXPECT_EQ(count("SELECT count(*) FROM tblBHAINFO WHERE [Job no ID] = 'A-100'"), 3);
  list->setRow(2);
  EXPECT_EQ(session().context.CurrentBHANumber, 3);

  w->turnTo(JobWindow::MainTabs, JobWindow::BhaItems);
  auto* items = w->findChild<grid::DataGrid*>("SSDBGrid4(6)");
  ASSERT_NE(items, nullptr);
  EXPECT_EQ(items->dataSource(), w->data().source(editor::JobSource::BhaItems));
  ASSERT_EQ(items->recordCount(), 1);
  TypeFourItems(*items);
  w->turnTo(JobWindow::MainTabs, JobWindow::BhaInfo);
  w->turnTo(JobWindow::MainTabs, JobWindow::BhaItems);
  EXPECT_EQ(items->recordCount(), 5);
  auto* picture = w->findChild<bha::BhaPicture*>("picture1");
  ASSERT_NE(picture, nullptr);
  const int drawn = int(picture->parts().size());
  EXPECT_GE(drawn, 4);
  EXPECT_TRUE(w->findChild<QLabel*>("BhaStatus")->text().startsWith("BHA #  3 of 3"))
      << w->findChild<QLabel*>("BhaStatus")->text().toStdString();

  const QImage itemsShot = w->grab().toImage();
  itemsShot.save(screenshotFolder() + "/jobwindow-bha-items.png");
  EXPECT_GT(Colours(itemsShot), 20);
  w->turnTo(JobWindow::MainTabs, JobWindow::BhaInfo);
  w->tabs(JobWindow::BhaTabs)->setCurrentIndex(1);
  const QImage infoShot = w->grab().toImage();
  infoShot.save(screenshotFolder() + "/jobwindow-bha-info.png");
  EXPECT_GT(Colours(infoShot), 5);

  // The graphic BHA report of that BHA.
  auto report = CreateReportObject(rptGraphicBHA);
  ASSERT_TRUE(report);
  const ReportRecordSource source = RecordSourceFor(rptGraphicBHA);
  report->dataControl.databaseName = dbPath;
  report->dataControl.recordSource = source.source;
  report->dataControl.parameters = source.parameters;
  report->Run();
  ExpectReportDraws(*report, drawn);
  const QString pdf = screenshotFolder() + "/jobwindow-graphic-bha.pdf";
  ASSERT_TRUE(reports::ExportPdf(report->pages().pages(), pdf));
  EXPECT_GT(QFile(pdf).size(), 1000);
}

TEST_F(JobWindowBhaTest, TheItemsGridOpensInItsSavedLayout) {
  {
    bha::BhaItemsPage page;
    page.grid()->column("Description")->setVisible(false);
    page.grid()->column("Length")->setWidthTwips(2000);
    ASSERT_TRUE(editor::SaveGridLayoutFile(*page.grid(), editor::kBhaItemsLayoutFile));
  }
  JobWindow* w = open("A-100");
  ASSERT_NE(w, nullptr);
  auto* items = w->findChild<grid::DataGrid*>("SSDBGrid4(6)");
  ASSERT_NE(items, nullptr);
  EXPECT_FALSE(items->column("Description")->visible());
  EXPECT_EQ(items->column("Length")->widthTwips(), 2000);
}

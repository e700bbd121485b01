// A BHA built on the two BHA tabs as a user builds it (a new BHA, four more items typed into the
// items grid) and the graphic BHA report of it, exported as PDF: the report draws the same
// items the tab's picture shows.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>

#include "core/db/Database.h"
#include "core/schema/Prepare.h"
#include "core/schema/Template.h"
#include "core/schema/ToolGroups.h"
#include "core/session/Session.h"
#include "core/units/Units.h"
#include "editor/bha/BhaInfoPage.h"
#include "editor/bha/BhaItemsPage.h"
#include "editor/bha/BhaPicture.h"
#include "platform/Dialogs.h"
#include "reports/bha/GraphicBhaReport.h"
#include "tests/editor/bha/GraphicCheck.h"
#include "tests/support/TestSupport.h"
#include "ui/grid/DataGrid.h"
#include "ui/report/engine/PageRenderer.h"

using namespace kelvane;

TEST(BhaTabsAndTheGraphicReport, TheReportDrawsTheItemsTheTabsBuilt) {
  test::IsolatedFolders folders;
  folders.create();
  const QString path = folders.program() + "/qzxmast.mdb";
  schema::CreateBlankJobDatabase(path);
  for (const auto& row : schema::StandardToolGroups()) schema::EnsureToolPictures(row.resource, row.upright);
  QSqlDatabase db = db::Open(path);
  ResetSession();
  platform::Dialogs::script({});
  // Both pages and the report work on this job, so the session has to name it before they are
  // built.
  session().context.JobDatabasePath = path;
  session().context.CurrentJobID = "J-1";
  db::Exec(db, "INSERT INTO tblJOB ([Job ID], COMPANY, Location, [Rig Name]) VALUES ('J-1', 'Acme', 'North', 'Rig 7')");
  units::LoadJobUnits(0);

  bha::BhaInfoPage info;
  info.resize(1100, 650);
  info.setContext(path, "J-1");
  // The BHA must exist before the items page is pointed at number 4. Adding it also creates the
  // bit.
  ASSERT_TRUE(info.addBHA(4, "Build"));
  bha::BhaItemsPage items;
  items.resize(1200, 700);
  items.setContext(path, "J-1", 4);
  grid::DataGrid* grid = items.grid();
  test::TypeFourItems(*grid);
  // Reading the grid again from the database shows that the typed rows were stored: the bit and
  // four items make five.
  items.reload();
  ASSERT_EQ(items.items()->recordCount(), 5);
  // The number of parts the tab draws becomes the number of pictures expected on the report.
  const int drawn = int(items.picture()->parts().size());
  EXPECT_GE(drawn, 4);

  // The session's current BHA and the report's parameters must name the same BHA, so both are set
  // to 4 before Run.
  session().context.CurrentBHANumber = 4;
  auto report = std::make_shared<bha::GraphicBhaReport>();
  report->dataControl.databaseName = path;
  report->dataControl.recordSource = "SELECT * FROM tblBHAINFO WHERE [Job no ID] = ? AND [BHA #] = ?";
  report->dataControl.parameters = {"J-1", 4};
  report->Run();
  test::ExpectReportDraws(*report, drawn);

  const QString pdf = folders.root() + "/graphic.pdf";
  ASSERT_TRUE(reports::ExportPdf(report->pages().pages(), pdf));
  EXPECT_GT(QFile(pdf).size(), 1000);
  // The PDF and the pictures of the two tabs are kept only when this variable names a folder.
  if (const QString out = qEnvironmentVariable("KELVANE_SCREENSHOT_DIR"); !out.isEmpty()) {
    QFile::copy(pdf, out + "/graphic.pdf");
    info.grab().save(out + "/tab_info.png");
    items.grab().save(out + "/tab_items.png");
  }
  // The local handle is dropped before the connection is closed, because Qt warns when a
  // connection is removed while a handle to it still exists.
  db = QSqlDatabase();
  db::Close(path);
  ResetSession();
}

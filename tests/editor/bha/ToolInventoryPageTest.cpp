/*
 * Drives the tool inventory page over a job database and checks both what its grid shows and what
 * it saves. Tools go straight into tblJOBINVENTORY before setContext points the page at the
 * database and a job. The first test then switches the group and on-site filters and compares
 * serials, captions and row highlighting, while the second picks a drill pipe size for the current
 * row, commits it and reads the saved fields back by SQL.
 */
#include <QImage>

#include "editor/inventory/ToolInventoryPage.h"
#include "tests/editor/bha/BhaFixture.h"
#include "ui/grid/DataGrid.h"

using namespace kelvane;
using namespace kelvane::inventory;
using kelvane::test::BhaJobTest;

namespace {
class ToolInventoryPageTest : public BhaJobTest {
 protected:
  void tool(const char* group, const char* serial, bool onSite, const char* job = "J1") {
    sql("INSERT INTO tblJOBINVENTORY ([JOBID], [Tool Group], [Tool Type], [Serial Number], [ON SITE]) "
        "VALUES (?, ?, 'T', ?, ?)",
        {job, group, serial, onSite ? -1 : 0});
  }
  // Reads by position, so the serial number has to stay in column 2 of the grid; the order is the
  // grid's own.
  QStringList serials(const ToolInventoryPage& page) {
    QStringList out;
    for (int r = 0; r < page.tools()->recordCount(); ++r) out << page.grid()->cellAt(r, 2).toString();
    return out;
  }
};
}  // namespace

TEST_F(ToolInventoryPageTest, ViewsByPlaceAndGroupWithTheirCaptions) {
  tool("Motors", "M2", true);
  tool("Motors", "M1", false);
  tool("Jars", "J1", true);
  tool("Motors", "MX", true, "OTHER");
  tool("Motors", "M'3", true);
  ToolInventoryPage page;
  page.resize(1200, 500);
  page.setContext(path_, "J1");
  // The insert order does not matter: the apostrophe sorts before the digits, which puts M'3 ahead
  // of M1. MX belongs to another job and stays out.
  EXPECT_EQ(serials(page), (QStringList{"J1", "M'3", "M1", "M2"}));
  EXPECT_EQ(page.grid()->caption(), "ALL TOOLS IN JOB INVENTORY LIST");

  page.setGroup("Motors");
  page.setOnSiteOnly(true);
  EXPECT_EQ(serials(page), (QStringList{"M'3", "M2"}));
  EXPECT_EQ(page.grid()->caption(), "ALL Motors THAT HAVE BEEN RECEIVED ON SITE");
  page.setOnSiteOnly(false);
  EXPECT_EQ(page.grid()->caption(), "All Motors IN LOCAL MASTER TOOL CATALOG");
  page.setGroup("ALL");
  EXPECT_EQ(serials(page).size(), 4);

  // Tools on site are highlighted while all tools are shown.
  grid::RowStyle style;
  // Row 3 is M2, which is on site; row 2, loaded below, is M1, which is not.
  page.grid()->events.rowLoaded(3, style);
  EXPECT_TRUE(style.row.background.isValid());
  grid::RowStyle plain;
  page.grid()->events.rowLoaded(2, plain);
  EXPECT_FALSE(plain.row.background.isValid());

  page.show();
  const QImage shot = page.grab().toImage();
  if (const QString out = qEnvironmentVariable("KELVANE_SCREENSHOT_DIR"); !out.isEmpty())
    shot.save(out + "/tool_list.png");
}

TEST_F(ToolInventoryPageTest, ADrillPipeSizeFillsTheTool) {
  sql("INSERT INTO tbkDrillPipe ([Size], [Grade], [Actual Weight], [Pipe ID], [Min OD]) VALUES ('5 19.5', 'G', 22.6, 4.276, 6.5)");
  sql("UPDATE tbkDrillPipe SET [Actual Weight2] = 22.6, [Pipe ID2] = 4.276, [Min OD2] = 6.5");
  tool("Drill Pipe", "X", false);
  ToolInventoryPage page;
  page.setContext(path_, "J1");
  page.grid()->setRow(0);
  page.pickPipeSize("5 19.5", "G");
  ASSERT_TRUE(page.grid()->commitRow());
  // The serial X is replaced by one built from the pipe ID 4.276 and the grade G.
  EXPECT_EQ(scalar("SELECT [Serial Number] FROM tblJOBINVENTORY").toString(), "DP-4.276-G");
  EXPECT_EQ(scalar("SELECT [Manufacturer] FROM tblJOBINVENTORY").toString(), "N/A");
  EXPECT_EQ(scalar("SELECT [Material] FROM tblJOBINVENTORY").toString(), "Grade G");
}

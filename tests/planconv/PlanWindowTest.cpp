// The conversion window on a fixture planning database.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "planconv/TestTreeWindow.h"
#include "ui/grid/DataGrid.h"
#include "tests/planconv/PlanFixture.h"

using namespace kelvane;
using namespace kelvane::planconv;

class PlanWindowTest : public kelvane::test::PlanDatabaseFixture {};

TEST_F(PlanWindowTest, BrowsingShowsTheStationsAndAMenuCommandEnablesTheExports) {
  fTestTree w;
  w.show();
  EXPECT_EQ(w.windowTitle(), QStringLiteral("CompassDB->Torvish1 File Converter"));
  EXPECT_EQ(w.Combo1()->currentText(), kelvane::test::kPlanDsn);
  EXPECT_FALSE(w.Command1(3)->isEnabled());
  EXPECT_FALSE(w.Command1(4)->isEnabled());

  // The wells box holds at most 19.
  w.Text2(1)->setText(QStringLiteral("25"));
  EXPECT_EQ(w.Text2(1)->text(), QStringLiteral("19"));
  w.Text2(1)->setText(QStringLiteral("19"));
  EXPECT_EQ(w.Text2(1)->text(), QStringLiteral("19"));

  cTreeView tree;
  tree.HookCtrl(w.tvwDialog());
  for (const char* key : {"N7", "P3", "S5", "W12", "T3W12"}) tree.find(QString::fromLatin1(key))->setExpanded(true);
  w.NodeClick(tree.find(QStringLiteral("F3,12")));
  EXPECT_EQ(w.TDBGrid1()->recordCount(), 3);
  EXPECT_EQ(w.TDBGrid1()->column(1)->caption(), QStringLiteral("INC"));
  EXPECT_EQ(w.Label1(0)->text(), QStringLiteral(".50"));
  EXPECT_EQ(w.lblDetails(0)->text(), QStringLiteral("Definitive 3 Surveys"));

  w.MenuCommand(QStringLiteral("mnuMakeDefProposal"));
  EXPECT_EQ(w.Text1(4)->text(), QStringLiteral("Definitive:A Plan"));
  EXPECT_FALSE(w.Text1(4)->isEnabled());
  EXPECT_TRUE(w.Command1(3)->isEnabled());
  EXPECT_TRUE(w.Command1(4)->isEnabled());

  // "NEW" and "SCAN" do nothing.
  w.Command1Click(1);
  w.Command1Click(2);
  EXPECT_TRUE(platform::Dialogs::history().isEmpty());

  const QString shots = QString::fromLocal8Bit(qgetenv("KELVANE_SCREENSHOTS"));
  if (!shots.isEmpty()) w.grab().save(shots + QStringLiteral("/tessik-window.png"));
}

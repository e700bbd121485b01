// The conversion window on a real X server (tests/support/RealDisplay.h): the data-source list
// has the focus when the user switches to another program and back, or is opened with a click
// in a fresh window. Neither is a change of data source: the planning tree stays as the user
// opened it, with its selection.

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QTreeWidget>

#include "planconv/PlanConversionWindow.h"
#include "tests/planconv/PlanFixture.h"
#include "tests/support/RealDisplay.h"

using namespace kelvane;
using namespace kelvane::planconv;
using namespace kelvane::test;

namespace {

class PlanWindowOnRealDisplay : public PlanDatabaseFixture {
 protected:
  void SetUp() override {
    KELVANE_REQUIRE_REAL_DISPLAY();
    PlanDatabaseFixture::SetUp();
  }

  // The data-source list given the focus from the tree, with Tab.
  static bool focusDataSourceList(PlanConversionWindow& w) {
    QComboBox* list = w.Combo1();
    return x::Click(w.tvwDialog()->viewport(), QPoint(2, w.tvwDialog()->viewport()->height() - 2)) &&
           x::KeyClick(Qt::Key_Tab) && x::WaitFor([list] { return list->hasFocus(); });
  }
};

}  // namespace

TEST_F(PlanWindowOnRealDisplay, ASwitchFromTheDataSourceListKeepsTheTreeAndItsSelection) {
  PlanConversionWindow w;
  w.move(0, 0);
  w.show();
  ASSERT_TRUE(x::Activate(&w));
  cTreeView tree;
  tree.HookCtrl(w.tvwDialog());
  for (const char* key : {"N7", "P3", "S5", "W12", "T3W12"}) {
    TreeNode* node = tree.find(QString::fromLatin1(key));
    ASSERT_NE(node, nullptr) << key;
    node->setExpanded(true);
  }
  TreeNode* survey = tree.find(QStringLiteral("F3,12"));
  ASSERT_NE(survey, nullptr);
  QTreeWidget* view = w.tvwDialog();
  view->scrollToItem(survey);
  ASSERT_TRUE(x::Click(view->viewport(), view->visualItemRect(survey).center()));
  ASSERT_EQ(view->currentItem(), survey);
  const QString selection = w.lblDetails(0)->text();
  const QString path = w.lblDetails(1)->text();
  ASSERT_FALSE(selection.isEmpty());
  const int shown = view->topLevelItem(0)->childCount();

  // The tree as the user left it: the well open, the survey chosen in it (the nodes of a tree
  // read again are closed, and their children not there).
  const auto keptAsOpened = [&tree, view] {
    TreeNode* well = tree.find(QStringLiteral("W12"));
    TreeNode* chosen = tree.find(QStringLiteral("F3,12"));
    return well && well->isExpanded() && chosen && view->currentItem() == chosen;
  };
  ASSERT_TRUE(focusDataSourceList(w));
  ASSERT_TRUE(keptAsOpened()) << "giving the list the focus read the tree again";
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(x::SwitchAwayAndBack(&w, w.lblDetails(0)));
    EXPECT_TRUE(w.Combo1()->hasFocus());
    EXPECT_TRUE(keptAsOpened()) << "the tree was read again";
    EXPECT_EQ(view->topLevelItem(0)->childCount(), shown);
    EXPECT_EQ(w.lblDetails(0)->text(), selection);
    EXPECT_EQ(w.lblDetails(1)->text(), path);
  }
  EXPECT_TRUE(platform::Dialogs::history().isEmpty());

  // Leaving the list for another control of the window is the change of data source: the tree
  // is read again from the source chosen.
  ASSERT_TRUE(x::KeyClick(Qt::Key_Tab));
  ASSERT_TRUE(x::WaitFor([&w] { return !w.Combo1()->hasFocus(); }));
  EXPECT_FALSE(keptAsOpened());
}

// A fresh window: the user opens a company and a field of the tree by mouse, then opens the
// data-source list with a click. The list opens over the tree as the user left it, and closes
// again (Escape) without touching it: the first opening of the list is no change of data source.
TEST_F(PlanWindowOnRealDisplay, TheFirstOpeningOfTheDataSourceListByMouseKeepsTheTree) {
  PlanConversionWindow w;
  w.move(0, 0);
  w.show();
  ASSERT_TRUE(x::Activate(&w));
  cTreeView tree;
  tree.HookCtrl(w.tvwDialog());
  QTreeWidget* view = w.tvwDialog();
  // A node opened with a click on its expand mark, then one chosen with a click on its text.
  const auto expand = [view, &tree](const char* key) {
    TreeNode* node = tree.find(QString::fromLatin1(key));
    if (!node) return false;
    const QRect r = view->visualItemRect(node);
    return x::Click(view->viewport(), QPoint(r.left() - view->indentation() / 2, r.center().y())) &&
           x::WaitFor([node] { return node->isExpanded(); });
  };
  const auto choose = [view, &tree](const char* key) {
    TreeNode* node = tree.find(QString::fromLatin1(key));
    return node && x::Click(view->viewport(), view->visualItemRect(node).center()) &&
           x::WaitFor([view, node] { return view->currentItem() == node; });
  };
  ASSERT_TRUE(expand("N7"));
  ASSERT_TRUE(choose("P3"));
  ASSERT_TRUE(expand("P3"));
  const QString selection = w.lblDetails(0)->text();
  const QString path = w.lblDetails(1)->text();
  ASSERT_EQ(selection, QStringLiteral("North Field"));

  const auto keptAsOpened = [&tree, view] {
    TreeNode* company = tree.find(QStringLiteral("N7"));
    TreeNode* field = tree.find(QStringLiteral("P3"));
    return company && company->isExpanded() && field && field->isExpanded() && view->currentItem() == field &&
           tree.find(QStringLiteral("S5")) != nullptr;
  };
  QComboBox* list = w.Combo1();
  ASSERT_TRUE(x::Click(list));
  ASSERT_TRUE(x::WaitFor([list] { return list->view()->isVisible(); })) << "the list did not open";
  EXPECT_TRUE(keptAsOpened()) << "opening the list read the tree again";
  EXPECT_EQ(w.lblDetails(0)->text(), selection);
  EXPECT_EQ(w.lblDetails(1)->text(), path);
  ASSERT_TRUE(x::KeyClick(Qt::Key_Escape));
  ASSERT_TRUE(x::WaitFor([list] { return !list->view()->isVisible(); }));
  EXPECT_TRUE(list->hasFocus());
  EXPECT_TRUE(keptAsOpened()) << "closing the list read the tree again";
  EXPECT_TRUE(platform::Dialogs::history().isEmpty());
}

// A data source without the planning tables is said when the window opens, and not again at
// every switch to another program.
TEST_F(PlanWindowOnRealDisplay, ADataSourceWithoutPlanningTablesIsNotSaidAgainAtASwitch) {
  QFile::remove(database_);
  BuildDatabase(QStringLiteral("CREATE TABLE notes (line TEXT)"));
  PlanConversionWindow w;
  w.move(0, 0);
  w.show();
  ASSERT_TRUE(x::Activate(&w));
  ASSERT_EQ(platform::Dialogs::history().size(), 1);
  ASSERT_TRUE(focusDataSourceList(w));
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(x::SwitchAwayAndBack(&w, w.lblDetails(0)));
    EXPECT_EQ(platform::Dialogs::history().size(), 1);
  }
}

// The tree class on a tree widget of its own: adding, moving, copying, renaming, finding,
// deleting, scrolling by rows and pages, and dragging a node onto another.

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

#include "planconv/TreeView.h"

using namespace kelvane::planconv;

namespace {

// Gives each test its own small widget and a tree class hooked to it. Tests build nodes with
// add(), check the structure through the widget's items, and refer to nodes by pointer, because
// several share a text.
class TreeViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    widget_.setHeaderHidden(true);
    widget_.resize(240, 200);
    tree_.HookCtrl(&widget_);
  }
  TreeNode* add(TreeNode* parent, const char* key, const char* text) {
    return tree_.NodeAdd(parent, QString::fromLatin1(key), QString::fromLatin1(text));
  }
  static QStringList childTexts(const TreeNode* node) {
    QStringList texts;
    for (int i = 0; i < node->childCount(); ++i) texts << node->child(i)->text(0);
    return texts;
  }
  // A copy handler as the window has: each copy gets a fresh key.
  void copyByHandler() {
    // The tree class only announces a copy; the slot makes it, adding a node with the source's
    // text under the given destination. Keys run C1, C2 and so on, so they cannot clash with the N
    // and P keys of the tests.
    QObject::connect(&tree_, &cTreeView::CopyNode, [this](TreeNode* dest, TreeNode* src) {
      tree_.NodeAdd(dest, QStringLiteral("C%1").arg(++copies_), src->text(0));
    });
  }

  // Declared before tree_, so it is destroyed after it and the tree class does not outlive the
  // widget it is hooked to.
  QTreeWidget widget_;
  cTreeView tree_;
  int copies_ = 0;
};

TEST_F(TreeViewTest, AddPlacesNodesByRelationAndRefusesAKeyTwice) {
  TreeNode* a = add(nullptr, "N1", "Alpha");
  TreeNode* b = add(nullptr, "N2", "Beta");
  NodeProps props;
  props.image = 3;
  props.expandedImage = 4;
  props.bold = true;
  props.selected = true;
  props.foreColor = QColor(0x80, 0, 0x80);
  // Relations place the node next to the given one: First goes to the front of Beta's level,
  // Previous just before Beta. Starting from Alpha, Beta the roots become First, Alpha, Beta and
  // then First, Alpha, BeforeBeta, Beta.
  TreeNode* first = tree_.NodeAdd(b, Relation::First, QStringLiteral("N3"), QStringLiteral("First"), props);
  TreeNode* prev = tree_.NodeAdd(b, Relation::Previous, QStringLiteral("N4"), QStringLiteral("BeforeBeta"), {});
  TreeNode* child = tree_.NodeAdd(a, Relation::Child, QStringLiteral("P5"), QStringLiteral("Leaf"), {});
  TreeNode* next = tree_.NodeAdd(child, Relation::Next, QStringLiteral("P6"), QStringLiteral("Leaf2"), {});
  ASSERT_TRUE(first && prev && child && next);
  QStringList roots;
  for (int i = 0; i < widget_.topLevelItemCount(); ++i) roots << widget_.topLevelItem(i)->text(0);
  EXPECT_EQ(roots, (QStringList{"First", "Alpha", "BeforeBeta", "Beta"}));
  EXPECT_EQ(childTexts(a), (QStringList{"Leaf", "Leaf2"}));
  EXPECT_TRUE(first->font(0).bold());
  EXPECT_TRUE(first->isSelected());
  EXPECT_EQ(first->foreground(0).color(), QColor(0x80, 0, 0x80));
  // N2 already belongs to Beta, so nothing is added and null comes back. A different text does not
  // help: keys are unique in the whole tree, texts are not.
  EXPECT_EQ(tree_.NodeAdd(nullptr, QStringLiteral("N2"), QStringLiteral("Again")), nullptr);
  EXPECT_EQ(tree_.find(QStringLiteral("P6")), next);
  EXPECT_EQ(cTreeView::index(next), 6);
}

TEST_F(TreeViewTest, TenThousandNodesAreAddedFoundAndMoved) {
  tree_.Redraw(false);
  TreeNode* top = add(nullptr, "N0", "Top");
  for (int i = 1; i <= 10000; ++i)
    ASSERT_TRUE(tree_.NodeAdd(top, QStringLiteral("P%1").arg(i), QStringLiteral("Item %1").arg(i)));
  tree_.Redraw(true);
  TreeNode* found = nullptr;
  ASSERT_TRUE(tree_.NodeFind(found, QStringLiteral("ITEM 9999")));
  EXPECT_EQ(cTreeView::key(found), QStringLiteral("P9999"));
  TreeNode* other = add(nullptr, "N1", "Other");
  // The same pointer must be found under its key after the move, so a move rehangs the node
  // instead of replacing it; Top keeps 10000 - 1 = 9999 children.
  EXPECT_TRUE(tree_.NodeMove(other, found));
  EXPECT_EQ(tree_.find(QStringLiteral("P9999")), found);
  EXPECT_EQ(top->childCount(), 9999);
}

TEST_F(TreeViewTest, MoveTakesTheBranchAndRefusesItselfAndItsDescendants) {
  TreeNode* a = add(nullptr, "N1", "Group");
  TreeNode* b = add(nullptr, "N2", "Group");  // a namesake
  TreeNode* a1 = add(a, "N3", "Sub");
  TreeNode* a11 = add(a1, "P4", "Pump");
  // Namesakes are different nodes: the move goes ahead.
  EXPECT_TRUE(tree_.NodeMove(b, a, true));
  EXPECT_EQ(a->parent(), b);
  EXPECT_EQ(a11->parent(), a1);
  EXPECT_TRUE(widget_.currentItem() == a);

  // The branch now runs b, a, a1, a11. The pairs ask for a under itself, under its child and under
  // its grandchild, and for b under a11, three levels down; each would close a loop.
  const struct {
    TreeNode* parent;
    TreeNode* child;
  } refused[] = {{a, a}, {a1, a}, {a11, a}, {a11, b}};
  for (const auto& r : refused) {
    EXPECT_FALSE(tree_.NodeMove(r.parent, r.child)) << r.parent->text(0).toStdString();
    EXPECT_EQ(a->parent(), b);
    EXPECT_EQ(a1->parent(), a);
    EXPECT_EQ(a11->parent(), a1);
    EXPECT_EQ(b->parent(), nullptr);
  }
}

TEST_F(TreeViewTest, CopyCopiesTheWholeBranchAmongNamesakes) {
  copyByHandler();
  TreeNode* src = add(nullptr, "N1", "Kit");
  add(src, "P2", "Bit");
  // The middle one of three equal texts carries the Nozzle. A copy that located its new parents by
  // text would hang it under the first Bit, which the check of child(1) below would catch.
  TreeNode* sub = add(src, "N3", "Bit");
  add(sub, "P4", "Nozzle");
  add(src, "P5", "Bit");
  TreeNode* dest = add(nullptr, "N6", "Store");

  ASSERT_TRUE(tree_.NodeCopy(dest, src, true));
  ASSERT_EQ(dest->childCount(), 1);
  TreeNode* copy = dest->child(0);
  EXPECT_EQ(copy->text(0), QStringLiteral("Kit"));
  EXPECT_EQ(childTexts(copy), (QStringList{"Bit", "Bit", "Bit"}));
  EXPECT_EQ(childTexts(copy->child(1)), (QStringList{"Nozzle"}));
  EXPECT_EQ(childTexts(src), (QStringList{"Bit", "Bit", "Bit"}));  // the source is unchanged

  // Without children only the node itself.
  ASSERT_TRUE(tree_.NodeCopy(dest, sub, false));
  EXPECT_EQ(dest->child(1)->childCount(), 0);
}

TEST_F(TreeViewTest, CopyStopsWhereItMust) {
  copyByHandler();
  TreeNode* src = add(nullptr, "N1", "Kit");
  add(src, "P2", "One");
  add(src, "P3", "Two");
  add(src, "P4", "Three");
  TreeNode* dest = add(nullptr, "N5", "Kit");  // same text, another node

  // Onto itself, or with children into its own branch: refused without an event.
  QSignalSpy events(&tree_, &cTreeView::CopyNode);
  EXPECT_FALSE(tree_.NodeCopy(src, src, true));
  // The destination lies inside the branch to be copied, so a copy with children would keep
  // meeting the nodes it has just added.
  EXPECT_FALSE(tree_.NodeCopy(src->child(0), src, true));
  EXPECT_EQ(events.count(), 0);

  // A refused copy does not spoil the next one.
  EXPECT_TRUE(tree_.NodeCopy(dest, src, false));
  EXPECT_EQ(events.count(), 1);

  // The handler cancels at the second child: the rest is not copied and the copy fails.
  auto cancel = QObject::connect(&tree_, &cTreeView::CopyNode, [this](TreeNode*, TreeNode* s) {
    // Qt calls slots in the order they were connected, so the copying handler has already added
    // Two when the cancel arrives. That is why the result holds One and Two but not Three.
    if (s->text(0) == QLatin1String("Two")) tree_.CancelCopy(true);
  });
  TreeNode* dest2 = add(nullptr, "N6", "Other");
  EXPECT_FALSE(tree_.NodeCopy(dest2, src, true));
  EXPECT_EQ(childTexts(dest2->child(0)), (QStringList{"One", "Two"}));
  QObject::disconnect(cancel);

  // And the cancel of the last copy is not carried into the next.
  TreeNode* dest3 = add(nullptr, "N7", "Third");
  EXPECT_TRUE(tree_.NodeCopy(dest3, src, true));
  EXPECT_EQ(childTexts(dest3->child(0)), (QStringList{"One", "Two", "Three"}));
}

TEST_F(TreeViewTest, RenameFindAndDelete) {
  TreeNode* root = add(nullptr, "N1", "Motors");
  TreeNode* child = add(root, "P2", "mud motor");
  TreeNode* other = add(root, "P3", "Mud Motor");

  EXPECT_FALSE(tree_.NodeRename(child, QString()));
  EXPECT_EQ(child->text(0), QStringLiteral("mud motor"));
  EXPECT_TRUE(tree_.NodeRename(root, QStringLiteral("Drives"), true));
  EXPECT_FALSE(root->isSelected());                                         // a root is not selected by a rename
  EXPECT_TRUE(tree_.NodeRename(child, QStringLiteral("Mud Motor"), true));  // a namesake is allowed
  EXPECT_TRUE(child->isSelected());

  TreeNode* found = nullptr;
  // Case is ignored, so both children match; the one that comes first in the tree wins.
  EXPECT_TRUE(tree_.NodeFind(found, QStringLiteral("MUD MOTOR")));
  EXPECT_EQ(found, child);
  // A key narrows the search, again ignoring case: P3 is the second namesake. The last argument
  // makes the found node current.
  EXPECT_TRUE(tree_.NodeFind(found, QStringLiteral("mud motor"), QStringLiteral("p3"), true));
  EXPECT_EQ(found, other);
  EXPECT_EQ(widget_.currentItem(), other);
  // A key of blanks counts as no key; otherwise no node could match.
  EXPECT_TRUE(tree_.NodeFind(found, QStringLiteral("drives"), QStringLiteral("   ")));
  EXPECT_EQ(found, root);
  found = nullptr;
  EXPECT_FALSE(tree_.NodeFind(found, QStringLiteral("Mud Motor"), QStringLiteral("P9")));
  EXPECT_EQ(found, nullptr);

  // Starts with the root unselected, so that a selection after the delete could come only from
  // NodeDelete, which is called here with false.
  root->setSelected(false);
  EXPECT_TRUE(tree_.NodeDelete(child, false));
  EXPECT_FALSE(root->isSelected());
  EXPECT_EQ(tree_.find(QStringLiteral("P2")), nullptr);
  // Deleting the root takes its remaining child along, and that child's key must leave the lookup
  // too; an entry left behind would point to a destroyed item.
  EXPECT_TRUE(tree_.NodeDelete(root));
  EXPECT_EQ(tree_.count(), 0);
  EXPECT_EQ(tree_.find(QStringLiteral("P3")), nullptr);
}

TEST_F(TreeViewTest, BranchesExpandAndCollapseAndNodesKnowTheirRelations) {
  TreeNode* root = add(nullptr, "N1", "Field");
  TreeNode* site = add(root, "N2", "Site");
  TreeNode* well = add(site, "N3", "Well");
  TreeNode* other = add(nullptr, "N4", "Other");
  TreeNode* leaf = add(other, "N5", "Leaf");

  tree_.ExpandChildNodes(root);  // the node and its whole branch, nothing else
  EXPECT_TRUE(root->isExpanded());
  EXPECT_TRUE(site->isExpanded());
  EXPECT_FALSE(other->isExpanded());
  tree_.CollapseChildNodes(site);
  EXPECT_TRUE(root->isExpanded());
  EXPECT_FALSE(site->isExpanded());
  tree_.ExpandAll();
  EXPECT_TRUE(root->isExpanded() && site->isExpanded() && other->isExpanded());
  tree_.CollapseAll();
  EXPECT_FALSE(root->isExpanded() || site->isExpanded() || other->isExpanded());
  tree_.ExpandChildNodes(nullptr);  // no node: nothing happens
  EXPECT_FALSE(root->isExpanded());

  EXPECT_TRUE(cTreeView::IsChildNode(site, root));
  EXPECT_FALSE(cTreeView::IsChildNode(well, root));  // depth 0: direct children only
  // The depth says how many levels may lie between the two: Site needs 0, Well needs 1. Leaf hangs
  // in the other branch, so a greater depth does not help it.
  EXPECT_TRUE(cTreeView::IsChildNode(well, root, 1));
  EXPECT_FALSE(cTreeView::IsChildNode(leaf, root, 1));
  EXPECT_FALSE(cTreeView::IsChildNode(nullptr, root));
  EXPECT_EQ(cTreeView::ParentNodeText(well), QStringLiteral("Site"));
  EXPECT_EQ(cTreeView::ParentNodeText(root), QString());
  EXPECT_EQ(cTreeView::ParentNodeText(nullptr), QString());
}

TEST_F(TreeViewTest, ScrollingGoesByRowsAndPages) {
  for (int i = 0; i < 40; ++i) add(nullptr, QStringLiteral("N%1").arg(i).toLatin1().constData(), "row");
  // Row 39 gets a child, so the tree's last row, the 41st, is not a top-level one and the scroll
  // to the end has to count it.
  TreeNode* parent = widget_.topLevelItem(39);
  add(parent, "P1", "last child");
  parent->setExpanded(true);
  widget_.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget_));
  const int v = tree_.VisibleCount();
  ASSERT_GT(v, 2);
  auto firstRow = [&] { return widget_.indexOfTopLevelItem(tree_.NodeFirstViewable()); };

  // With v = 8, say, the first row goes 0, 7 (page down), 8 (line down), 7 (line up), 0 (page up):
  // a page moves v - 1 rows, so that one row stays in view.
  EXPECT_EQ(firstRow(), 0);
  EXPECT_EQ(tree_.NodeLastViewable(), widget_.topLevelItem(v - 1));
  tree_.ScrollView(4);  // page down: the last whole row becomes the first
  EXPECT_EQ(firstRow(), v - 1);
  tree_.ScrollView(3);
  EXPECT_EQ(firstRow(), v);
  tree_.ScrollView(2);
  EXPECT_EQ(firstRow(), v - 1);
  tree_.ScrollView(1);
  EXPECT_EQ(firstRow(), 0);
  tree_.ScrollView(5);
  EXPECT_EQ(tree_.NodeLastViewable(), parent->child(0));
  // Directions run from 0 (top) to 5 (end); 7 is outside and must leave the view alone.
  tree_.ScrollView(7);  // nothing
  EXPECT_EQ(tree_.NodeLastViewable(), parent->child(0));
  tree_.ScrollView(0);
  EXPECT_EQ(firstRow(), 0);
}

TEST_F(TreeViewTest, ATreeShowingNoWholeRowIsHookedAndScrolledSafely) {
  QTreeWidget flat;
  // Three pixels cannot hold a row, so VisibleCount and RowHeight are 0 and scrolling by pages
  // must cope with a page of no rows.
  flat.resize(200, 3);
  cTreeView tree;
  flat.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&flat));
  tree.HookCtrl(&flat);
  EXPECT_EQ(tree.VisibleCount(), 0);
  EXPECT_EQ(tree.RowHeight(), 0);
  tree.NodeAdd(nullptr, QStringLiteral("N1"), QStringLiteral("one"));
  tree.NodeAdd(nullptr, QStringLiteral("N2"), QStringLiteral("two"));
  for (int dir = 0; dir <= 5; ++dir) tree.ScrollView(dir);
  SUCCEED();
}

TEST_F(TreeViewTest, DraggingANodeOntoAnotherRaisesTheDrop) {
  TreeNode* a = add(nullptr, "N1", "Alpha");
  // Same text as the dragged node: a check for dropping onto itself that compared texts would lose
  // this drop.
  TreeNode* b = add(nullptr, "N2", "Alpha");
  add(nullptr, "N3", "Gamma");
  widget_.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget_));
  QWidget* vp = widget_.viewport();
  const QPoint pa = widget_.visualItemRect(a).center();
  const QPoint pb = widget_.visualItemRect(b).center();
  QSignalSpy started(&tree_, &cTreeView::StartDrag);
  QSignalSpy dropped(&tree_, &cTreeView::Dropped);

  auto drag = [&](QPoint from, QPoint to) {
    QTest::mousePress(vp, Qt::LeftButton, {}, from);
    // The first move leaves the press point by eight pixels, the second goes to the target. Both
    // are sent synchronously with the left button held, so the tree has handled them before the
    // release.
    QMouseEvent move1(QEvent::MouseMove, QPointF(from + QPoint(0, 8)), vp->mapToGlobal(QPointF(from)), Qt::NoButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(vp, &move1);
    QMouseEvent move2(QEvent::MouseMove, QPointF(to), vp->mapToGlobal(QPointF(to)), Qt::NoButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(vp, &move2);
    QTest::mouseRelease(vp, Qt::LeftButton, {}, to);
  };

  drag(pa, pb);  // dragging is off
  EXPECT_EQ(started.count(), 0);
  EXPECT_EQ(dropped.count(), 0);

  tree_.setDragEnabled(true);
  drag(pa, pb);  // onto a namesake: a drop all the same
  ASSERT_EQ(dropped.count(), 1);
  EXPECT_EQ(dropped.at(0).at(0).value<TreeNode*>(), a);
  EXPECT_EQ(dropped.at(0).at(1).value<TreeNode*>(), b);
  EXPECT_EQ(started.count(), 1);
  EXPECT_FALSE(tree_.InDrag());
  EXPECT_EQ(tree_.DropHighlight(), nullptr);

  drag(pa, pa + QPoint(0, 1));  // onto itself: no drop
  EXPECT_EQ(dropped.count(), 1);
}

TEST_F(TreeViewTest, TheContextMenuFollowsItsMode) {
  TreeNode* a = add(nullptr, "N1", "Alpha");
  widget_.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget_));
  const QPoint pa = widget_.visualItemRect(a).center();
  QSignalSpy menu(&tree_, &cTreeView::ContextMenu);
  // The press alone raises nothing; the menu request comes with the release. In mode 2 the same
  // two events raise none.
  QTest::mousePress(widget_.viewport(), Qt::RightButton, {}, pa);
  EXPECT_EQ(menu.count(), 0);
  QTest::mouseRelease(widget_.viewport(), Qt::RightButton, {}, pa);
  ASSERT_EQ(menu.count(), 1);
  EXPECT_EQ(menu.at(0).at(0).value<TreeNode*>(), a);
  tree_.setContextMenuMode(2);
  QTest::mousePress(widget_.viewport(), Qt::RightButton, {}, pa);
  QTest::mouseRelease(widget_.viewport(), Qt::RightButton, {}, pa);
  EXPECT_EQ(menu.count(), 1);
}

}  // namespace

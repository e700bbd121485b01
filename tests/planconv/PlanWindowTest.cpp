// The conversion window on a fixture planning database.

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

#include "planconv/PlanConversionWindow.h"
#include "tests/planconv/PlanFixture.h"
#include "tests/support/OwnFolder.h"
#include "ui/grid/DataGrid.h"

using namespace kelvane;
using namespace kelvane::planconv;

// Drives the conversion window through its controls and reads the outcome from labels, grid, tree
// and recorded dialogs. The window connects and fills its tree while it is constructed, so the
// database has to be in place before that. Expanding nodes loads the levels below, a click on a
// survey fills the grid, and a menu command then works on that choice. Groups and products added
// by the user share the tree with the planning nodes but are kept in an ItemStore, which is why
// one test checks both the store and the planning file after edits and drags.
class PlanWindowTest : public kelvane::test::PlanDatabaseFixture {};

TEST_F(PlanWindowTest, BrowsingShowsTheStationsAndAMenuCommandEnablesTheExports) {
  PlanConversionWindow w;
  w.show();
  EXPECT_EQ(w.windowTitle(), QStringLiteral("CompassDB->Torvish1 File Converter"));
  EXPECT_EQ(w.Combo1()->currentText(), kelvane::test::kPlanDsn);
  EXPECT_FALSE(w.Command1(3)->isEnabled());
  EXPECT_FALSE(w.Command1(4)->isEnabled());

  // The wells box holds at most 19.
  w.Text2(1)->setText(QStringLiteral("25"));
  EXPECT_EQ(w.Text2(1)->text(), QStringLiteral("19"));
  // 19 itself is within the limit and has to stay as typed.
  w.Text2(1)->setText(QStringLiteral("19"));
  EXPECT_EQ(w.Text2(1)->text(), QStringLiteral("19"));

  // A second cTreeView on the window's own widget, used here to find nodes by key.
  cTreeView tree;
  tree.HookCtrl(w.tvwDialog());
  // The keys go from the top down: each expansion makes the window load the level in which the
  // next key is found.
  for (const char* key : {"N7", "P3", "S5", "W12", "T3W12"}) tree.find(QString::fromLatin1(key))->setExpanded(true);
  w.NodeClick(tree.find(QStringLiteral("F3,12")));
  EXPECT_EQ(w.TDBGrid1()->recordCount(), 3);
  EXPECT_EQ(w.TDBGrid1()->column(1)->caption(), QStringLiteral("INC"));
  EXPECT_EQ(w.Label1(0)->text(), QStringLiteral(".50"));
  EXPECT_EQ(w.lblDetails(0)->text(), QStringLiteral("Definitive 3 Surveys"));

  w.MenuCommand(QStringLiteral("mnuMakeDefProposal"));
  // The name is built from the caption of the sidetrack above the clicked survey, "A Plan", and
  // the box is locked so that it stays tied to that choice.
  EXPECT_EQ(w.Text1(4)->text(), QStringLiteral("Definitive:A Plan"));
  EXPECT_FALSE(w.Text1(4)->isEnabled());
  EXPECT_TRUE(w.Command1(3)->isEnabled());
  EXPECT_TRUE(w.Command1(4)->isEnabled());

  // "NEW" and "SCAN" do nothing.
  w.runCommand(1);
  w.runCommand(2);
  EXPECT_TRUE(platform::Dialogs::history().isEmpty());

  const QString shots = QString::fromLocal8Bit(qgetenv("KELVANE_SCREENSHOTS"));
  if (!shots.isEmpty()) w.grab().save(shots + QStringLiteral("/tessik-window.png"));
}

// The help under the least-distance filter reads from its first line to its last inside its
// box and its frame, whatever the screen's font needs.
TEST_F(PlanWindowTest, TheLeastDistanceHelpIsShownWhole) {
  PlanConversionWindow w;
  w.show();
  auto* help = w.findChild<QLabel*>(QStringLiteral("Label7"));
  auto* frame = w.findChild<QWidget*>(QStringLiteral("Frame3"));
  ASSERT_TRUE(help && frame);
  EXPECT_TRUE(help->text().startsWith(QStringLiteral("The least distance scan will select")));
  // heightForWidth gives the height the wrapped text needs at the present width, so the check
  // holds for whatever font the screen uses.
  EXPECT_GE(help->height(), help->heightForWidth(help->width()));
  EXPECT_TRUE(help->alignment() & Qt::AlignTop);
  // geometry() is in the coordinates of the label's parent, so this comparison needs the label to
  // be a direct child of the frame.
  EXPECT_TRUE(frame->contentsRect().contains(help->geometry())) << "the help runs out of its frame";
  w.grab().save(kelvane::test::ShotPath(QStringLiteral("tessik-window.png")));
}

// A data source that connects but holds no planning tables is said, not shown as an empty
// tree; the data source that holds them fills the tree again.
TEST_F(PlanWindowTest, ADataSourceWithoutThePlanningTablesIsSaid) {
  // BuildDatabase runs its statements on the file that is there, so the file is removed first;
  // otherwise the planning tables would still exist beside the new one.
  QFile::remove(database_);
  BuildDatabase(QStringLiteral("CREATE TABLE notes (line TEXT)"));
  {
    PlanConversionWindow w;
    w.show();
    EXPECT_EQ(w.tvwDialog()->topLevelItemCount(), 0);
    ASSERT_EQ(platform::Dialogs::history().size(), 1);
    const QString said = platform::Dialogs::history()[0].text;
    // The start, the missing table and the end of the message are checked separately, which leaves
    // the wording between them open.
    EXPECT_TRUE(said.startsWith(QStringLiteral("The data source \"Compass Test\" holds no planning data (")))
        << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("CUSTOMER"))) << said.toStdString();
    EXPECT_TRUE(said.endsWith(QStringLiteral("Repair Connection, or Select another connection"))) << said.toStdString();
    w.grab().save(kelvane::test::ShotPath(QStringLiteral("tessik-no-planning-tables.png")));
  }
  QFile::remove(database_);
  BuildDatabase(QString::fromLatin1(kelvane::test::kPlanSql));
  // The first window's message is dropped so that the final check speaks for the second window
  // alone.
  platform::Dialogs::clearHistory();
  PlanConversionWindow w;
  // The tree is filled although show() was not called: construction is enough.
  EXPECT_EQ(w.tvwDialog()->topLevelItemCount(), 2);
  EXPECT_TRUE(platform::Dialogs::history().isEmpty());
}

TEST_F(PlanWindowTest, TheTreeviewMenuRenamesAndMovesOnlyTessiksOwnNodesAndNeverWritesThePlanningDatabase) {
  // The hash covers the bytes of the whole file, so even a write that leaves the rows equal would
  // be noticed if it changed the file.
  const QByteArray before = QCryptographicHash::hash(kelvane::test::ReadAll(database_), QCryptographicHash::Sha256);
  PlanConversionWindow w;
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));

  EXPECT_EQ(w.mnuPopTree()->title(), QStringLiteral("&Treeview"));
  QStringList captions;
  // Separators are counted as entries. The one at index 6 is why dragging, label editing and hot
  // tracking are mnuTree 7, 8 and 9.
  for (QAction* a : w.mnuPopTree()->actions()) captions << (a->isSeparator() ? QStringLiteral("-") : a->text());
  EXPECT_EQ(captions, (QStringList{"&Home", "&Page Up", "&Up", "&Down", "P&age Down", "&End", "-", "All&ow Drag'n'Drop",
                                   "Allow &Label Edit", "&Hot Tracking Cursor"}));
  // At start: no dragging, no editing in place, hot tracking on.
  EXPECT_FALSE(w.mnuTree(7)->isChecked());
  EXPECT_FALSE(w.mnuTree(8)->isChecked());
  EXPECT_TRUE(w.mnuTree(9)->isChecked());
  EXPECT_EQ(w.tvwDialog()->editTriggers(), QAbstractItemView::NoEditTriggers);
  w.mnuTree(7)->trigger();
  EXPECT_TRUE(w.tree().DragEnabled());
  EXPECT_TRUE(w.mnuTree(7)->isChecked());
  // Each trigger flips the setting. After these two it is off again, and the trigger before the
  // drags below turns it on.
  w.mnuTree(7)->trigger();
  EXPECT_FALSE(w.tree().DragEnabled());
  EXPECT_FALSE(w.mnuTree(7)->isChecked());
  w.mnuTree(5)->trigger();
  EXPECT_EQ(w.lblEvent(1)->text(), QStringLiteral("*Move: End*"));
  EXPECT_TRUE(w.lblEvent(3)->text().endsWith(QStringLiteral("     ")));

  // Editing in place: a planning node keeps the planning database's name.
  w.mnuTree(8)->trigger();
  TreeNode* acme = w.tree().find(QStringLiteral("N7"));
  ASSERT_TRUE(acme);
  // Edits a node through the tree's real in-place editor, so the same commit path runs as when a
  // user types a name and presses Return.
  auto editTo = [&](TreeNode* node, const QString& text) {
    w.tvwDialog()->setCurrentItem(node);
    w.tvwDialog()->editItem(node);
    auto* editor = w.tvwDialog()->viewport()->findChild<QLineEdit*>();
    // A failed ASSERT inside a lambda leaves just the lambda; the test itself goes on with the
    // next line.
    ASSERT_TRUE(editor);
    editor->setText(text);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();  // the editor commits on the next turn of the event loop
    // Closed editors are deleted later by Qt. Flushing those deletions keeps findChild in the next
    // call from picking up the old line edit.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  };
  const auto lastMessage = [] {
    const auto& h = platform::Dialogs::history();
    return h.isEmpty() ? QString() : h.last().title + QStringLiteral(" | ") + h.last().text;
  };
  editTo(acme, QStringLiteral("Acme Drilling"));
  EXPECT_EQ(acme->text(0), QStringLiteral("Acme"));
  EXPECT_EQ(w.lblEvent(1)->text(), QStringLiteral("*Rename*"));
  EXPECT_EQ(lastMessage(), QStringLiteral("Rename Node | Unable to rename the selected node."));
  // Both refusals give the same text, so the history is cleared to prove that the empty name
  // raises a message of its own.
  platform::Dialogs::clearHistory();
  editTo(acme, QString());
  EXPECT_EQ(acme->text(0), QStringLiteral("Acme"));
  EXPECT_EQ(lastMessage(), QStringLiteral("Rename Node | Unable to rename the selected node."));

  // Dragging: the definitive survey of sidetrack "A ST1" of well A dropped onto sidetrack
  // "C Main" of well C stays where it is and still shows its own two stations.
  w.mnuTree(7)->trigger();
  for (const char* key : {"N7", "P3", "S5", "W12", "T4W12", "W14", "T6W14"})
    w.tree().find(QString::fromLatin1(key))->setExpanded(true);
  TreeNode* survey = w.tree().find(QStringLiteral("F4,12"));
  TreeNode* otherWell = w.tree().find(QStringLiteral("T6W14"));
  ASSERT_TRUE(survey && otherWell);
  // The parent is remembered before the drag, to show afterwards that the survey was not moved.
  TreeNode* sidetrack = survey->parent();
  QWidget* vp = w.tvwDialog()->viewport();
  auto drag = [&](TreeNode* source, TreeNode* target) {
    // Scrolling shifts the item rectangles, so both positions are read after it.
    w.tvwDialog()->scrollToItem(source);
    const QPoint from = w.tvwDialog()->visualItemRect(source).center();
    const QPoint to = w.tvwDialog()->visualItemRect(target).center();
    QTest::mousePress(vp, Qt::LeftButton, {}, from);
    // The first step is 12 pixels towards the target, beyond Qt's usual start distance of 10, so
    // the drag is under way before the pointer reaches the target.
    for (const QPoint p : {from + QPoint(0, to.y() < from.y() ? -12 : 12), to}) {
      // A move with the button held has no causing button but lists the left one as pressed;
      // without that the view would not see a drag.
      QMouseEvent move(QEvent::MouseMove, QPointF(p), vp->mapToGlobal(QPointF(p)), Qt::NoButton, Qt::LeftButton,
                       Qt::NoModifier);
      QApplication::sendEvent(vp, &move);
    }
    QTest::mouseRelease(vp, Qt::LeftButton, {}, to);
  };
  platform::Dialogs::clearHistory();
  drag(survey, otherWell);
  EXPECT_EQ(w.lblEvent(1)->text(), QStringLiteral("Dropped"));
  EXPECT_EQ(lastMessage(), w.windowTitle() + QStringLiteral(" | Unable to move the selected node."));
  EXPECT_EQ(survey->parent(), sidetrack);
  // The other sidetrack still has its one definitive node, so nothing was copied there either.
  EXPECT_EQ(otherWell->childCount(), 1);
  QTest::mouseClick(vp, Qt::LeftButton, {}, w.tvwDialog()->visualItemRect(survey).center());
  ASSERT_EQ(w.TDBGrid1()->recordCount(), 2);
  EXPECT_EQ(w.TDBGrid1()->cellAt(1, 0).toDouble(), 50);  // not well C's 80
  EXPECT_TRUE(w.lblDetails(7)->text().contains(QStringLiteral("A ST1"))) << w.lblDetails(7)->text().toStdString();

  // Tessik's own groups and products are renamed in place and moved by dragging.
  w.DialogButton(0);
  w.txtDialog(0)->setText(QStringLiteral("Spares"));
  w.DialogButton(5);
  // Added groups use the letter N just like the planning companies, so the letter alone does not
  // tell the two sorts of node apart.
  TreeNode* spares = w.tree().find(QStringLiteral("N1"));
  ASSERT_TRUE(spares);
  w.DialogButton(0);
  w.txtDialog(0)->setText(QStringLiteral("Bits"));
  w.DialogButton(5);
  TreeNode* bits = w.tree().find(QStringLiteral("N2"));
  ASSERT_TRUE(bits);
  editTo(bits, QStringLiteral("Bits 8-1/2"));
  EXPECT_EQ(bits->text(0), QStringLiteral("Bits 8-1/2"));
  drag(bits, spares);
  EXPECT_EQ(bits->parent(), spares);
  EXPECT_EQ(w.lblEvent(1)->text(), QStringLiteral("Dropped"));
  {
    // A store opened afresh on the same path shows what was saved, not just what the tree
    // displays. GroupID 1 is the id of the group the node was dropped on.
    ItemStore store(ItemStore::DefaultPath());
    const auto moved = store.Item(ItemKind::Group, 2);
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->Desc, QStringLiteral("Bits 8-1/2"));
    EXPECT_EQ(moved->GroupID, 1);
  }

  const QString shots = QString::fromLocal8Bit(qgetenv("KELVANE_SCREENSHOTS"));
  if (!shots.isEmpty()) w.grab().save(shots + QStringLiteral("/tessik-tree-editing.png"));
  // The window is closed before the file is hashed again, so anything it does on closing is
  // covered too.
  w.close();
  EXPECT_EQ(QCryptographicHash::hash(kelvane::test::ReadAll(database_), QCryptographicHash::Sha256), before);
}

TEST_F(PlanWindowTest, TheHiddenNodeEditorFillsItsEntriesFromNodeClicksAndAddsToTheItemStore) {
  PlanConversionWindow w;
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  // A group at the top level.
  w.DialogButton(0);
  w.txtDialog(0)->setText(QStringLiteral("Spares"));
  w.DialogButton(5);
  TreeNode* spares = w.tree().find(QStringLiteral("N1"));
  ASSERT_TRUE(spares);
  EXPECT_EQ(spares->text(0), QStringLiteral("Spares"));
  EXPECT_EQ(w.lblEvent(1)->text(), QStringLiteral("[Added]"));

  // A product under it: the parent is picked by clicking its node while the second box is in use.
  w.DialogButton(0);
  w.txtDialog(0)->setText(QStringLiteral("Bit 8-1/2"));
  QFocusEvent focusIn(QEvent::FocusIn, Qt::MouseFocusReason);
  // The focus event is sent straight to the box, so it arrives even where the box cannot take the
  // real focus. It makes this box the one that the next node click fills.
  QApplication::sendEvent(w.txtDialog(1), &focusIn);
  emit w.tree().Selected(spares);
  EXPECT_EQ(w.txtDialog(1)->text(), QStringLiteral("Spares"));
  // This box makes the entry a product, which gives the key the letter P.
  w.chkDialog(3)->setChecked(true);
  w.DialogButton(5);
  ASSERT_EQ(spares->childCount(), 1);
  // The number is 2 and not 1, because groups and products draw their ids from one sequence and
  // the group above took 1.
  EXPECT_EQ(cTreeView::key(spares->child(0)), QStringLiteral("P2"));

  // Once "Go" has had the focus, clicks change no box.
  QFocusEvent buttonFocus(QEvent::FocusIn, Qt::TabFocusReason);
  // The button is found by its caption, and its focus event ends the filling of boxes by node
  // clicks.
  for (QPushButton* b : w.findChildren<QPushButton*>())
    if (b->text() == QLatin1String("Go")) QApplication::sendEvent(b, &buttonFocus);
  emit w.tree().Selected(w.tree().find(QStringLiteral("N7")));  // "Acme"
  EXPECT_EQ(w.txtDialog(1)->text(), QStringLiteral("Spares"));

  // The search finds the product in the store again.
  w.txtFind()->setText(QStringLiteral("8-1/2"));
  // The kind is set before the search so that products are looked through; the text matches as a
  // part of "Bit 8-1/2".
  w.items().FindKind = ItemKind::Product;
  w.FindButton(0);
  EXPECT_EQ(w.tvwDialog()->currentItem(), spares->child(0));
  // Button 1 continues after the last hit. With a single match it has nowhere to go and says so.
  w.FindButton(1);
  EXPECT_EQ(platform::Dialogs::history().last().text, QStringLiteral("No further records found."));
}

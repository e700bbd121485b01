// The group and product operations and the node editor, on an item store of their own and
// a tree widget: the store takes each change first, the tree follows.

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>
#include <QTreeWidget>

#include "core/db/Database.h"
#include "planconv/ItemOperations.h"
#include "planconv/NodeActions.h"
#include "platform/Dialogs.h"
#include "tests/support/TestSupport.h"

using namespace kelvane;
using namespace kelvane::planconv;

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stand in the namespace of
// QString, which these macros open if Qt was built with one. With it a failed comparison prints
// the readable text.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace {

// Fixture with an empty item store in a folder of its own, a tree widget, and the operations and
// the engine that act on both. Groups and products draw their ids from one sequence, so the tests
// can name keys such as N1 or P2 in order of creation.
class ItemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folders_.create();
    path_ = ItemStore::DefaultPath();
    ItemStore::CreateIfMissing(path_);
    widget_.setHeaderHidden(true);
    widget_.resize(300, 400);
    // The tree wrapper is tied to the widget before a test adds a node, since the nodes it makes
    // are items of that widget.
    tree_.HookCtrl(&widget_);
    platform::Dialogs::script({});
    platform::Dialogs::clearHistory();
  }
  // The database is closed here because the members, among them the folders that hold its file,
  // are destroyed only after TearDown.
  void TearDown() override { db::Close(path_); }

  // Hands out callbacks that collect the reported texts and times in events_ and times_. They hold
  // `this`, so they are valid as long as the fixture is.
  EventLines lines() {
    return {[this](const QString& t) { events_ << t; }, [this](double s) { times_ << s; }};
  }
  // Runs a dialog action: set up, fill the entries, press "Go".
  void run(int mode, const QString& first, const QString& second = QString(), bool checked = false) {
    // The set-up has to come before the entries are filled, since it lays the dialog out for the
    // mode. Modes 0 to 4 are add, rename, move, copy and delete, and 5 carries out the one set up.
    // The check means "product" for add and "with children" for copy.
    engine_.RunNodeAction(mode);
    engine_.Dialog.Text0 = first;
    engine_.Dialog.Text1 = second;
    engine_.Dialog.Checked = checked;
    engine_.RunNodeAction(5);
  }
  // Follows the order of the operations: the record first, then a node with the record's id. An id
  // of 0 means the store refused, and then no node is made.
  TreeNode* addGroup(const QString& text, TreeNode* parent = nullptr) {
    const qint32 id = ops_.AddItemRecord(ItemKind::Group, parent, text);
    return id ? ops_.AddItemNode(ItemKind::Group, text, id, parent) : nullptr;
  }
  TreeNode* addProduct(const QString& text, TreeNode* parent) {
    const qint32 id = ops_.AddItemRecord(ItemKind::Product, parent, text);
    return id ? ops_.AddItemNode(ItemKind::Product, text, id, parent) : nullptr;
  }
  QString lastMessage() const {
    const auto& h = platform::Dialogs::history();
    return h.isEmpty() ? QString() : h.last().title + QStringLiteral(" | ") + h.last().text;
  }
  // A key is N for a group or P for a product, followed by the record's id, so these lists show
  // both kind and order.
  static QStringList childKeys(const TreeNode* node) {
    QStringList keys;
    for (int i = 0; i < node->childCount(); ++i) keys << cTreeView::key(node->child(i));
    return keys;
  }
  QStringList storeChildren(qint32 group) const {
    QStringList out;
    for (const ItemRecord& r : store_.Children(group)) out << QStringLiteral("%1:%2").arg(r.PkID).arg(r.Desc);
    return out;
  }

  // Members are built in this order and destroyed in reverse. The operations and the engine are
  // given the tree and the store, so they have to be declared after them.
  test::IsolatedFolders folders_;
  QString path_;
  QTreeWidget widget_;
  cTreeView tree_;
  ItemStore store_{ItemStore::DefaultPath()};
  QStringList events_;
  QVector<double> times_;
  ItemOperations ops_{tree_, store_, lines()};
  NodeActionEngine engine_{tree_, ops_, lines()};
};

TEST_F(ItemTest, AddGivesNewIdsAndNodesOfTheirKind) {
  run(0, QStringLiteral("Motors"));
  TreeNode* motors = tree_.find(QStringLiteral("N1"));
  ASSERT_TRUE(motors);
  EXPECT_EQ(motors->text(0), QStringLiteral("Motors"));
  EXPECT_TRUE(motors->font(0).bold());
  EXPECT_TRUE(motors->isSelected());
  EXPECT_EQ(events_.last(), QStringLiteral("[Added]"));
  EXPECT_EQ(engine_.Dialog.FocusTo, NodeDialog::Focus::Tree);

  // The picked node is the parent of the new item; the entry repeats its text.
  engine_.setPickedNode(motors);
  run(0, QStringLiteral("PDM 6-3/4"), QStringLiteral("Motors"), true);
  // The product gets id 2 although it is the first product, because the group before it took 1.
  TreeNode* pdm = tree_.find(QStringLiteral("P2"));
  ASSERT_TRUE(pdm);
  EXPECT_EQ(pdm->parent(), motors);
  EXPECT_EQ(pdm->foreground(0).color(), QColor(0x80, 0, 0x80));
  const auto record = store_.Item(ItemKind::Product, 2);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->GroupID, 1);
  EXPECT_EQ(record->Desc, QStringLiteral("PDM 6-3/4"));
  EXPECT_TRUE(record->Active);
  EXPECT_TRUE(platform::Dialogs::history().isEmpty());
}

TEST_F(ItemTest, AnItemWhoseKeyAPlanningNodeHoldsIsTakenBack) {
  // A company of the planning tree holds the key the new group would get.
  tree_.NodeAdd(nullptr, QStringLiteral("N1"), QStringLiteral("Acme"));
  // The store gives the new group id 1, hence the key N1, which the planning node already holds.
  // The node cannot be added, so the record just written has to be removed again; otherwise the
  // store would keep a group that the tree never shows.
  run(0, QStringLiteral("Motors"));
  EXPECT_EQ(lastMessage(), QStringLiteral("Add Node | Error adding node."));
  EXPECT_EQ(engine_.Dialog.FocusTo, NodeDialog::Focus::FirstEntry);
  EXPECT_TRUE(store_.Groups().empty());
  EXPECT_EQ(tree_.find(QStringLiteral("N1"))->text(0), QStringLiteral("Acme"));
}

TEST_F(ItemTest, PlanningNodesAreNeitherRenamedMovedNorDeleted) {
  // Two companies of the planning tree with a field each, and a group of the store.
  TreeNode* acme = tree_.NodeAdd(nullptr, QStringLiteral("N7"), QStringLiteral("Acme"));
  TreeNode* bare = tree_.NodeAdd(nullptr, QStringLiteral("N8"), QStringLiteral("Bare Co"));
  TreeNode* north = tree_.NodeAdd(acme, Relation::Child, QStringLiteral("P3"), QStringLiteral("North Field"), {});
  tree_.NodeAdd(bare, Relation::Child, QStringLiteral("P4"), QStringLiteral("South Field"), {});
  TreeNode* spares = addGroup(QStringLiteral("Spares"));
  TreeNode* bits = addGroup(QStringLiteral("Bits"), spares);
  ASSERT_TRUE(spares && bits);

  EXPECT_FALSE(ops_.RenameItem(north, QStringLiteral("Renamed")));
  // The moves cover three crossings: within the planning tree, from it into a group, and from a
  // group into it. Each has to be refused with both parents unchanged.
  TreeNode* dest = bare;
  EXPECT_FALSE(ops_.MoveItem(north, dest));
  dest = spares;
  EXPECT_FALSE(ops_.MoveItem(north, dest));  // a planning node into an item group
  dest = acme;
  EXPECT_FALSE(ops_.MoveItem(bits, dest));  // an item into the planning tree
  EXPECT_FALSE(ops_.DeleteItem(north));
  EXPECT_EQ(north->text(0), QStringLiteral("North Field"));
  EXPECT_EQ(north->parent(), acme);
  EXPECT_EQ(bits->parent(), spares);
  EXPECT_EQ(childKeys(bare), QStringList{QStringLiteral("P4")});

  // The store's own nodes still are.
  EXPECT_TRUE(ops_.RenameItem(bits, QStringLiteral("Bits 8-1/2")));
  EXPECT_EQ(store_.Item(ItemKind::Group, ItemOperations::IdOf(bits))->Desc, QStringLiteral("Bits 8-1/2"));
  TreeNode* tools = addGroup(QStringLiteral("Tools"));
  dest = tools;
  EXPECT_TRUE(ops_.MoveItem(bits, dest));
  EXPECT_EQ(bits->parent(), tools);
}

TEST_F(ItemTest, TheEngineSaysWhatIsMissingInEachAction) {
  // With this one group in place, "motors" counts as a duplicate, so the comparison ignores case.
  // No node is picked in this test, which is why the product "Loose" finds no parent.
  addGroup(QStringLiteral("Motors"));
  const struct {
    int mode;
    const char* first;
    const char* second;
    bool checked;
    const char* expected;
    NodeDialog::Focus focus;
  } cases[] = {
      {0, "", "", false, "Add Node | No new text entered.", NodeDialog::Focus::FirstEntry},
      {0, "motors", "", false, "Add Node | Node already exists.", NodeDialog::Focus::Tree},
      {0, "Loose", "", true, "Add Node | Product requires a Parent Node.", NodeDialog::Focus::Tree},
      {1, "", "x", false, "Rename Node | No node to be renamed was selected.", NodeDialog::Focus::FirstEntry},
      {1, "x", "", false, "Rename Node | No new text entered.", NodeDialog::Focus::SecondEntry},
      {2, "", "x", false, "Move Node | No Source node selected.", NodeDialog::Focus::FirstEntry},
      {2, "x", "", false, "Move Node | No Destination node selected.", NodeDialog::Focus::SecondEntry},
      {3, "", "x", false, "Copy Node | No Source node selected.", NodeDialog::Focus::FirstEntry},
      {3, "x", "", false, "Copy Node | No Destination node selected.", NodeDialog::Focus::SecondEntry},
      {4, "", "", false, "Delete Node | No Source node selected.", NodeDialog::Focus::FirstEntry},
  };
  for (const auto& c : cases) {
    platform::Dialogs::clearHistory();
    run(c.mode, QString::fromLatin1(c.first), QString::fromLatin1(c.second), c.checked);
    EXPECT_EQ(lastMessage(), QString::fromLatin1(c.expected)) << c.mode;
    EXPECT_EQ(engine_.Dialog.FocusTo, c.focus) << c.expected;
  }
  // None of the refused actions may leave a trace: the store and the tree both still hold the
  // single group made at the start.
  EXPECT_EQ(store_.Groups().size(), 1u);  // nothing was added
  EXPECT_EQ(tree_.count(), 1);

  // Each set-up lays the dialog out for its action.
  engine_.RunNodeAction(4);
  EXPECT_EQ(engine_.Dialog.FrameCaption, QStringLiteral("Delete Node:"));
  EXPECT_FALSE(engine_.Dialog.SecondVisible);
  engine_.RunNodeAction(3);
  EXPECT_EQ(engine_.Dialog.Label1, QStringLiteral("To Node: "));
  EXPECT_EQ(engine_.Dialog.CheckCaption, QStringLiteral("Children?"));
  EXPECT_TRUE(engine_.Dialog.CheckVisible);
}

TEST_F(ItemTest, DeleteMovesTheChildrenUpInTheirOrder) {
  TreeNode* top = addGroup(QStringLiteral("Top"));
  TreeNode* kit = addGroup(QStringLiteral("Kit"), top);
  addGroup(QStringLiteral("Sub"), kit);
  addProduct(QStringLiteral("Bit"), kit);
  addProduct(QStringLiteral("Bit"), kit);
  // The ids follow the order of creation: Top 1, Kit 2, Sub 3 and the two Bits 4 and 5. Equal
  // names are allowed, so the keys are what tells the Bits apart.
  ASSERT_EQ(childKeys(kit), (QStringList{"N3", "P4", "P5"}));

  platform::Dialogs::script({QStringLiteral("No")});
  engine_.setPickedNode(kit);
  run(4, QStringLiteral("Kit"));
  EXPECT_EQ(platform::Dialogs::history().last().title, QStringLiteral("Delete Node: Kit"));
  EXPECT_EQ(platform::Dialogs::history().last().text, QStringLiteral("Are you sure?"));
  EXPECT_TRUE(tree_.find(QStringLiteral("N2")));
  EXPECT_TRUE(events_.isEmpty());

  platform::Dialogs::script({QStringLiteral("Yes")});
  // Kit is not picked again: the declined delete left the picked node in place, so the second
  // attempt finds it.
  run(4, QStringLiteral("Kit"));
  EXPECT_EQ(events_.last(), QStringLiteral("[Deleted]"));
  EXPECT_EQ(tree_.find(QStringLiteral("N2")), nullptr);
  EXPECT_EQ(childKeys(top), (QStringList{"N3", "P4", "P5"}));
  // The store has to agree with the tree: the children now belong to group 1 in their old order,
  // and group 2 is gone.
  EXPECT_EQ(storeChildren(1), (QStringList{"3:Sub", "4:Bit", "5:Bit"}));
  EXPECT_FALSE(store_.Item(ItemKind::Group, 2));

  // A top-level node is never deleted.
  platform::Dialogs::script({QStringLiteral("Yes")});
  engine_.setPickedNode(top);
  run(4, QStringLiteral("Top"));
  EXPECT_EQ(lastMessage(), QStringLiteral("Delete Node | Unable to delete the selected node."));
  EXPECT_TRUE(store_.Item(ItemKind::Group, 1));
}

TEST_F(ItemTest, MoveGoesToTheGroupOfAProductAndNeverIntoItsOwnBranch) {
  TreeNode* a = addGroup(QStringLiteral("Tools"));
  // Two groups are named "Tools", so a lookup by text could hit the wrong one; the engine has to
  // go by the nodes set as picked and target.
  TreeNode* b = addGroup(QStringLiteral("Tools"), a);  // a namesake below
  TreeNode* c = addGroup(QStringLiteral("Jars"), a);
  TreeNode* p = addProduct(QStringLiteral("Jar"), c);
  TreeNode* q = addProduct(QStringLiteral("Shock sub"), b);

  engine_.setPickedNode(q);
  // The target is a product, which cannot hold children, so the move goes to its group Jars with
  // id 3. The engine's target node then points to that group as well.
  engine_.setTargetNode(p);
  run(2, QStringLiteral("Shock sub"), QStringLiteral("Jar"));
  EXPECT_EQ(events_.last(), QStringLiteral("[Moved]"));
  EXPECT_EQ(q->parent(), c);
  EXPECT_EQ(store_.Item(ItemKind::Product, 5)->GroupID, 3);
  EXPECT_EQ(engine_.TargetNode(), c);

  // Into its own branch: refused, in the store and in the tree.
  TreeNode* dest = c;
  // Jars lies below the upper Tools, so this move would cut the branch off from the tree as a loop
  // of its own. Moving a group onto itself, tried next, is refused for the same reason.
  EXPECT_FALSE(ops_.MoveItem(a, dest));
  engine_.setPickedNode(b);
  engine_.setTargetNode(b);
  run(2, QStringLiteral("Tools"), QStringLiteral("Tools"));
  EXPECT_EQ(lastMessage(), QStringLiteral("Move Node | Unable to move the selected node."));
  EXPECT_EQ(a->parent(), nullptr);
  EXPECT_EQ(store_.Item(ItemKind::Group, 1)->GroupID, 0);

  // The store refuses (the record went behind the tree's back): the tree stays as it was.
  db::Exec(db::Open(path_), QStringLiteral("DELETE FROM [tblItems] WHERE [PkID] = 3"));
  dest = b;
  EXPECT_FALSE(ops_.MoveItem(c, dest));
  EXPECT_EQ(c->parent(), a);
  EXPECT_EQ(platform::Dialogs::history().last().text, QStringLiteral("The group 3 is not in the item store."));
}

TEST_F(ItemTest, RenameStoresTheTextAsTypedOrChangesNothing) {
  TreeNode* top = addGroup(QStringLiteral("Top"));
  TreeNode* g = addGroup(QStringLiteral("Old"), top);
  // Quote, percent sign, underscore and semicolon all mean something in SQL. The text must come
  // back unchanged, with both groups still there.
  const QString odd = QStringLiteral("O'Brien's 100%_kit; DROP");
  engine_.setPickedNode(g);
  run(1, QStringLiteral("Old"), odd);
  EXPECT_EQ(events_.last(), QStringLiteral("[Renamed]"));
  EXPECT_EQ(g->text(0), odd);
  EXPECT_EQ(store_.Item(ItemKind::Group, 2)->Desc, odd);
  EXPECT_EQ(store_.Groups().size(), 2u);

  // A text of 31 characters is refused, and neither the store nor the node may take any part of
  // it.
  const QString tooLong(31, QLatin1Char('x'));
  run(1, odd, tooLong);
  EXPECT_EQ(lastMessage(), QStringLiteral("Rename Node | Unable to rename the selected node."));
  EXPECT_EQ(g->text(0), odd);
  EXPECT_EQ(store_.Item(ItemKind::Group, 2)->Desc, odd);

  // The empty text is refused by the operation too, not just by the engine's check of the entries.
  EXPECT_FALSE(ops_.RenameItem(g, QString()));
  EXPECT_EQ(g->text(0), odd);
}

TEST_F(ItemTest, CopyWithChildrenMakesNewRecordsAndShowsTheCopy) {
  TreeNode* top = addGroup(QStringLiteral("Top"));
  TreeNode* kit = addGroup(QStringLiteral("Kit"), top);
  addProduct(QStringLiteral("Bit"), kit);
  addProduct(QStringLiteral("Bit"), kit);
  TreeNode* store = addGroup(QStringLiteral("Store"), top);

  engine_.setPickedNode(kit);
  engine_.setTargetNode(store);
  run(3, QStringLiteral("Kit"), QStringLiteral("Store"), true);
  EXPECT_EQ(events_.last(), QStringLiteral("[Copied]"));
  ASSERT_EQ(store->childCount(), 1);
  TreeNode* copy = store->child(0);
  // Ids 1 to 5 are taken by the nodes above, so the copied group gets 6 and its products 7 and 8:
  // copies are new records and share none with their source.
  EXPECT_EQ(cTreeView::key(copy), QStringLiteral("N6"));
  EXPECT_EQ(childKeys(copy), (QStringList{"P7", "P8"}));
  EXPECT_TRUE(copy->isExpanded());
  EXPECT_EQ(widget_.currentItem(), copy);
  EXPECT_FALSE(kit->isExpanded());
  EXPECT_EQ(storeChildren(6), (QStringList{"7:Bit", "8:Bit"}));
  // The key of the copy's root is held only while the copy is made. It has to be empty again
  // afterwards, and also after the refused copy at the end.
  EXPECT_TRUE(engine_.CopyRootKey.isEmpty());
  EXPECT_EQ(times_.size(), 1);

  // Onto a product: into that product's group.
  TreeNode* bit = kit->child(0);
  engine_.setPickedNode(bit);
  // The target is product P8, so the copy lands beside it in the group N6 and takes the next id,
  // 9.
  engine_.setTargetNode(copy->child(1));
  run(3, QStringLiteral("Bit"), QStringLiteral("Bit"), false);
  EXPECT_EQ(childKeys(copy), (QStringList{"P7", "P8", "P9"}));

  engine_.setPickedNode(kit);
  // A group copied with its children into itself would keep finding its own new copies, so it is
  // refused, and the tree must be left shown.
  engine_.setTargetNode(kit);
  run(3, QStringLiteral("Kit"), QStringLiteral("Kit"), true);
  EXPECT_EQ(lastMessage(), QStringLiteral("Copy Node | Unable to copy the selected node."));
  EXPECT_FALSE(widget_.isHidden());
  EXPECT_TRUE(engine_.CopyRootKey.isEmpty());
}

TEST_F(ItemTest, FindTakesTheTextLiterallyAndBuildsThePathToAHit) {
  // The records go straight into the store and the tree stays empty, so the search has to add the
  // groups on the way to a hit itself.
  const qint32 top = store_.Insert(ItemKind::Group, QStringLiteral("Fluids"), 0);
  const qint32 sub = store_.Insert(ItemKind::Group, QStringLiteral("Mud"), top);
  const char* names[] = {"50% Mud", "Mud_Pump", "O'Neil mud", "MudXPump", "Mud pump"};
  for (const char* n : names) store_.Insert(ItemKind::Product, QString::fromLatin1(n), sub);
  ops_.FindKind = ItemKind::Product;

  // In an SQL LIKE pattern "%" matches any text and "_" any one character. Taken literally, "_"
  // finds Mud_Pump but not MudXPump. Letter case is ignored, and the hits come in order of
  // insertion.
  const struct {
    const char* text;
    QStringList hits;
  } cases[] = {
      {"%", {"50% Mud"}},    {"_", {"Mud_Pump"}},
      {"'", {"O'Neil mud"}}, {"MUD", {"50% Mud", "Mud_Pump", "O'Neil mud", "MudXPump", "Mud pump"}},
      {"nothing", {}},
  };
  for (const auto& c : cases) {
    QStringList found;
    for (const ItemRecord& r : store_.Search(ItemKind::Product, QString::fromLatin1(c.text))) found << r.Desc;
    EXPECT_EQ(found, c.hits) << c.text;
  }

  // The tree is empty: "First" adds the groups down to the hit and selects it.
  ops_.FindText = QStringLiteral("pump");
  ASSERT_TRUE(ops_.FindFirstItem());
  EXPECT_EQ(widget_.currentItem()->text(0), QStringLiteral("Mud_Pump"));
  EXPECT_EQ(cTreeView::fullPath(widget_.currentItem()), QStringLiteral("Fluids\\Mud\\Mud_Pump"));
  EXPECT_TRUE(ops_.FindStarted);
  EXPECT_EQ(events_.last(), QStringLiteral("*Find First*"));
  ASSERT_TRUE(ops_.FindNextItem());
  EXPECT_EQ(widget_.currentItem()->text(0), QStringLiteral("MudXPump"));
  ASSERT_TRUE(ops_.FindNextItem());
  EXPECT_EQ(widget_.currentItem()->text(0), QStringLiteral("Mud pump"));
  EXPECT_FALSE(ops_.FindNextItem());  // after the last: stays on it
  EXPECT_EQ(widget_.currentItem()->text(0), QStringLiteral("Mud pump"));
  ASSERT_TRUE(ops_.FindPreviousItem());
  EXPECT_EQ(widget_.currentItem()->text(0), QStringLiteral("MudXPump"));
  // "First" again starts over at the first hit.
  ASSERT_TRUE(ops_.FindFirstItem());
  EXPECT_EQ(widget_.currentItem()->text(0), QStringLiteral("Mud_Pump"));

  // FindStarted is still true from the search before, so a search without a hit has to reset it.
  ops_.FindText = QStringLiteral("zzz");
  EXPECT_FALSE(ops_.FindFirstItem());
  EXPECT_FALSE(ops_.FindStarted);
}

TEST(ItemStoreFiles, AMissingDamagedOrForeignStoreIsToldAndLeftAlone) {
  test::IsolatedFolders folders;
  folders.create();
  const QString missing = folders.program() + QStringLiteral("/none.mdb");
  const QString damaged = folders.program() + QStringLiteral("/damaged.mdb");
  // The file begins like an SQLite database but goes on with bytes that make no valid one, so it
  // has to be reported as damaged, not as foreign.
  test::WriteAll(damaged, QByteArray("SQLite format 3") + QByteArray(200, '\x07'));
  const QString foreign = folders.program() + QStringLiteral("/foreign.mdb");
  {
    // A sound database without the item table. It is closed again so that the store opens it anew.
    db::Exec(db::Create(foreign), QStringLiteral("CREATE TABLE other (a TEXT)"));
    db::Close(foreign);
  }
  const struct {
    QString path;
    const char* words;
  } cases[] = {{missing, "does not exist"}, {damaged, "damaged"}, {foreign, "holds no item table"}};
  for (const auto& c : cases) {
    // The content is kept for comparison after the failed insert; for the missing file it is
    // empty.
    const QByteArray before = QFileInfo::exists(c.path) ? test::ReadAll(c.path) : QByteArray();
    ItemStore store(c.path);
    QTreeWidget widget;
    cTreeView tree;
    tree.HookCtrl(&widget);
    ItemOperations ops(tree, store);
    platform::Dialogs::script({});
    platform::Dialogs::clearHistory();
    // The store is opened by path without an error so far; the trouble shows in the first
    // operation, which returns 0 and tells the user once.
    EXPECT_EQ(ops.AddItemRecord(ItemKind::Group, nullptr, QStringLiteral("Motors")), 0);
    ASSERT_EQ(platform::Dialogs::history().size(), 1);
    EXPECT_TRUE(platform::Dialogs::history().last().text.contains(QString::fromLatin1(c.words)))
        << platform::Dialogs::history().last().text.toStdString();
    EXPECT_EQ(tree.count(), 0);
    EXPECT_EQ(QFileInfo::exists(c.path) ? test::ReadAll(c.path) : QByteArray(), before);
    db::Close(c.path);
  }
}

TEST(ItemStoreFiles, AReadOnlyStoreRefusesChangesWithAMessage) {
  test::IsolatedFolders folders;
  folders.create();
  const QString path = folders.program() + QStringLiteral("/ro.mdb");
  ItemStore::CreateIfMissing(path);
  ItemStore store(path);
  const qint32 id = store.Insert(ItemKind::Group, QStringLiteral("Motors"), 0);
  // The connection opened for the insert is closed before the rights change, so that the next
  // access has to open the file as read-only.
  db::Close(path);
  QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
  // With rights that ignore file permissions, the file is made unchangeable instead.
  struct Undo {
    QString path;
    bool immutable = false;
    ~Undo() {
      if (immutable) QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), path});
      QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
  } undo{path};
  // A process running as root can write in spite of the permissions, so isWritable() is still true
  // there. If chattr does not help either, the test is skipped.
  if (QFileInfo(path).isWritable())
    undo.immutable = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), path}) == 0;
  if (QFileInfo(path).isWritable()) GTEST_SKIP() << "the file cannot be made read-only here";
  const QByteArray before = test::ReadAll(path);
  QTreeWidget widget;
  cTreeView tree;
  tree.HookCtrl(&widget);
  ItemOperations ops(tree, store);
  // The node is added without a new record, since its record was inserted while the file could
  // still be written.
  TreeNode* top = ops.AddItemNode(ItemKind::Group, QStringLiteral("Motors"), id, nullptr);
  platform::Dialogs::script({});
  platform::Dialogs::clearHistory();
  EXPECT_FALSE(ops.RenameItem(top, QStringLiteral("Drives")));
  EXPECT_EQ(top->text(0), QStringLiteral("Motors"));
  EXPECT_TRUE(platform::Dialogs::history().last().text.contains(QStringLiteral("read-only")));
  db::Close(path);
  // The connection is closed before the comparison, and the file must be the same byte for byte.
  EXPECT_EQ(test::ReadAll(path), before);
}

}  // namespace

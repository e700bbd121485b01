/*
 * Keeps the item tree and the item store in step: a change goes to the store first, and the tree
 * follows only when the store accepted it. Children are read from the store when a group is first
 * needed, so part of the store may have no nodes yet. The search therefore works on records, not
 * nodes: FindFirstItem takes a snapshot of the hits and of the groups, and ShowGroupPath uses the
 * groups to build the missing branch down to a hit. Changes made by delete, move and rename end a
 * running search.
 */
#include "planconv/ItemOperations.h"

#include "core/db/Database.h"
#include "core/db/ErrorMessage.h"
#include "platform/Dialogs.h"

namespace kelvane::planconv {

namespace {

// The tag also records loading: "Item" is a node whose children have not been read, "Item loaded"
// a group whose children have. Both begin with "Item", which is what IsItemNode tests.
const QString kItemTag = QStringLiteral("Item");
const QString kItemLoadedTag = QStringLiteral("Item loaded");
const QColor kButtonText(0, 0, 0);
const QColor kPurple(0x80, 0x00, 0x80);

// Group 12 becomes "N12" and product 12 "P12"; KindOf and IdOf take the key apart again.
QString KeyOf(ItemKind kind, qint32 id) {
  return (kind == ItemKind::Group ? QStringLiteral("N") : QStringLiteral("P")) + QString::number(id);
}

}  // namespace

ItemOperations::ItemOperations(cTreeView& tree, ItemStore& store, EventLines lines)
    : tree_(tree), store_(store), lines_(std::move(lines)) {}

bool ItemOperations::IsItemNode(const TreeNode* node) { return cTreeView::tag(node).startsWith(kItemTag); }

// Looks at the key alone, so it also answers for planning nodes; callers must test IsItemNode
// before trusting the result as an item.
std::optional<ItemKind> ItemOperations::KindOf(const TreeNode* node) {
  const QString key = cTreeView::key(node);
  if (key.startsWith(QLatin1Char('N'))) return ItemKind::Group;
  if (key.startsWith(QLatin1Char('P'))) return ItemKind::Product;
  return std::nullopt;
}

qint32 ItemOperations::IdOf(const TreeNode* node) { return cTreeView::key(node).mid(1).toInt(); }

// Runs one store call and turns a database error into a message and false. Other exceptions pass
// through.
bool ItemOperations::storeStep(const std::function<void()>& change) {
  try {
    change();
    return true;
  } catch (const db::DbError& e) {
    db::ShowError(e, platform::Icon::Exclamation, QStringLiteral("Item Store"));
    return false;
  }
}

TreeNode* ItemOperations::groupNodeOf(TreeNode* node) const {
  if (node && KindOf(node) == ItemKind::Product) return node->parent();
  return node;
}

void ItemOperations::LoadChildren(TreeNode* node) {
  if (!node || cTreeView::tag(node) != kItemTag || KindOf(node) != ItemKind::Group) return;
  std::vector<ItemRecord> children;
  // On an error the tag stays "Item", so a later call tries again.
  if (!storeStep([&] { children = store_.Children(IdOf(node)); })) return;
  // Marked before the nodes are added, so a nested call for this group returns at once.
  cTreeView::setTag(node, kItemLoadedTag);
  for (const ItemRecord& r : children)
    if (!tree_.find(KeyOf(r.Kind, r.PkID))) AddItemNode(r.Kind, r.Desc, r.PkID, node);
}

qint32 ItemOperations::AddItemRecord(ItemKind kind, TreeNode* parent, const QString& text) {
  parent = groupNodeOf(parent);
  if (parent && !IsItemNode(parent)) return 0;
  // Must come before the insert. Loaded afterwards, the group would already bring in the new
  // record's node, and the caller's AddItemNode would meet its own key in the tree.
  LoadChildren(parent);
  if (kind == ItemKind::Product && !parent) return 0;
  qint32 id = 0;
  storeStep([&] { id = store_.Insert(kind, text, parent ? IdOf(parent) : 0); });
  return id;
}

TreeNode* ItemOperations::AddItemNode(ItemKind kind, const QString& text, qint32 id, TreeNode* parent) {
  parent = groupNodeOf(parent);
  NodeProps props;
  // A new group starts as not loaded, so its stored children are still fetched when needed.
  props.tag = kItemTag;
  if (parent) {
    parent->setExpanded(true);
    const bool group = kind == ItemKind::Group;
    props.image = props.selectedImage = group ? 3 : 6;
    // The expanded picture follows the normal one: 3 and 4 for a group, 6 and 7 for a product.
    props.expandedImage = props.image + 1;
    props.bold = group;
    props.foreColor = group ? kButtonText : kPurple;
    props.ensureVisible = true;
    props.expanded = true;
    return tree_.NodeAdd(parent, Relation::Child, KeyOf(kind, id), text, props);
  }
  // A product cannot stand at the top level.
  if (kind != ItemKind::Group) return nullptr;
  props.image = props.selectedImage = 1;
  props.expandedImage = 2;
  props.bold = true;
  props.foreColor = kButtonText;
  props.expanded = true;
  props.selected = true;
  return tree_.NodeAdd(nullptr, Relation::Last, KeyOf(kind, id), text, props);
}

void ItemOperations::RemoveRecord(ItemKind kind, qint32 id) {
  // New group 0 is enough here, since a record just inserted has no children to pass on.
  storeStep([&] { store_.Delete(kind, id, 0); });
}

bool ItemOperations::DeleteItem(TreeNode* node) {
  if (!IsItemNode(node) || cTreeView::IsRootNode(node)) return false;
  TreeNode* parent = node->parent();
  LoadChildren(node);  // the children that move up must be in the tree
  const auto kind = KindOf(node);
  // The store gives the children to the parent and deletes the record in one step; the tree then
  // repeats this below.
  if (!kind || !storeStep([&] { store_.Delete(*kind, IdOf(node), IdOf(parent)); })) return false;
  // Each move takes the first child away, so the loop below keeps asking for child 0 until none is
  // left.
  tree_.Redraw(false);
  while (node->childCount() > 0) tree_.NodeMove(parent, node->child(0));
  const bool deleted = tree_.NodeDelete(node, true);
  tree_.Redraw(true);
  ResetFind();
  return deleted;
}

bool ItemOperations::MoveItem(TreeNode* node, TreeNode*& dest) {
  // Dropping P7 on P9, which lies in N3, moves P7 into group 3 and leaves `dest` at N3 for the
  // caller.
  if (IsItemNode(dest) && KindOf(dest) == ItemKind::Product) dest = dest->parent();
  if (!node || !dest || node == dest || cTreeView::IsParentNode(dest, node)) return false;
  // An item goes only into an item group; the planning tree mirrors the planning database,
  // which is never written, so its nodes stay where the database has them.
  if (!IsItemNode(node) || !IsItemNode(dest)) return false;
  const auto kind = KindOf(node);
  LoadChildren(dest);
  if (!kind || !storeStep([&] { store_.Move(*kind, IdOf(node), IdOf(dest)); })) return false;
  const bool moved = tree_.NodeMove(dest, node, true);
  ResetFind();
  return moved;
}

bool ItemOperations::RenameItem(TreeNode* node, const QString& text) {
  // A planning node shows the planning database's own name, which is never written.
  if (!IsItemNode(node) || text.isEmpty()) return false;
  const auto kind = KindOf(node);
  if (!kind || !storeStep([&] { store_.Rename(*kind, IdOf(node), text); })) return false;
  const bool renamed = tree_.NodeRename(node, text, true);
  ResetFind();
  return renamed;
}

void ItemOperations::ResetFind() {
  FindStarted = false;
  // At -1 both Next and Previous find no current hit, so the old hit list needs no clearing.
  findPos_ = -1;
  if (FindButtonsEnabled) FindButtonsEnabled(false);
}

bool ItemOperations::FindFirstItem() {
  // "First" always starts from the first hit.
  ResetFind();
  cBenchmark watch;
  watch.Start();
  bool result = false;
  findRecords_.clear();
  if (storeStep([&] {
        // The groups are read along with the hits, because ShowGroupPath looks up parents in this
        // list and not in the store.
        findRecords_ = store_.Search(FindKind, FindText);
        groupRecords_ = store_.Groups();
      }) &&
      !findRecords_.empty()) {
    findPos_ = 0;
    // FindStarted is still false here, so this call shows hit 0 without stepping forward.
    result = FindNextItem();
  }
  watch.Finish();
  lines_.elapsed(watch.ElapsedTime());
  lines_.log(QStringLiteral("*Find First*"));
  return result;
}

bool ItemOperations::showRecord(const ItemRecord& r) {
  TreeNode* found = nullptr;
  const QString key = KeyOf(r.Kind, r.PkID);
  if (tree_.NodeFind(found, r.Desc, key, true)) return true;
  // The node may be missing only because its group was never loaded; building the path loads it,
  // and the second look can then succeed.
  if (ShowGroupPath(r.GroupID) && tree_.NodeFind(found, r.Desc, key, true)) return true;
  return false;
}

// Serves both the first hit and the later ones. With 3 hits, the first call shows index 0 and the
// next two show 1 and 2; a further call finds 2 + 1 >= 3 and returns false with the position still
// at 2.
bool ItemOperations::FindNextItem() {
  const bool started = FindStarted;
  cBenchmark watch;
  if (started) {
    watch.Start();
    if (findPos_ + 1 >= static_cast<int>(findRecords_.size())) {
      watch.Finish();
      return false;  // stays on the last hit
    }
    ++findPos_;
  }
  if (findPos_ < 0 || findPos_ >= static_cast<int>(findRecords_.size())) return false;
  const bool result = showRecord(findRecords_[findPos_]);
  if (started) {
    watch.Finish();
    lines_.elapsed(watch.ElapsedTime());
    lines_.log(QStringLiteral("*Find Next*"));
  } else if (result) {
    FindStarted = true;
    if (FindButtonsEnabled) FindButtonsEnabled(true);
  }
  return result;
}

bool ItemOperations::FindPreviousItem() {
  cBenchmark watch;
  watch.Start();
  bool result = false;
  if (findPos_ > 0 && findPos_ < static_cast<int>(findRecords_.size())) {
    --findPos_;
    TreeNode* found = nullptr;
    const ItemRecord& r = findRecords_[findPos_];
    // Looks only among the nodes already in the tree and builds no path.
    result = tree_.NodeFind(found, r.Desc, KeyOf(r.Kind, r.PkID), true);
  }
  watch.Finish();
  lines_.elapsed(watch.ElapsedTime());
  lines_.log(QStringLiteral("*Find Previous*"));
  return result;
}

// Works upwards by recursion, then loads downwards. For group 8 in 5 in top-level 2, with none of
// them shown, it adds N2, whose loading brings N5, whose loading brings N8. False means that the
// group or one of its ancestors is not in the snapshot or got no node.
bool ItemOperations::ShowGroupPath(qint32 groupId) {
  const ItemRecord* group = nullptr;
  for (const ItemRecord& r : groupRecords_)
    if (r.PkID == groupId) group = &r;
  if (!group) return false;
  const QString key = KeyOf(ItemKind::Group, group->PkID);
  TreeNode* node = nullptr;
  if (!tree_.NodeFind(node, group->Desc, key, false)) {
    if (group->GroupID == 0) {
      // A top-level group not shown yet is added at the top level.
      node = AddItemNode(ItemKind::Group, group->Desc, group->PkID, nullptr);
    } else if (ShowGroupPath(group->GroupID)) {
      tree_.NodeFind(node, group->Desc, key, false);
    }
  }
  if (!node) return false;
  // This makes the next level down findable for the caller, be it a subgroup or the hit itself.
  LoadChildren(node);
  return true;
}

}  // namespace kelvane::planconv

#pragma once
// The group and product operations of the tree-editing window: each changes one group or
// product in Tessik's item store and then its node in the tree, and the search over the
// store brings a found record's node into view.
//
// Item nodes carry the keys "N" + id (group) and "P" + id (product) and are marked as items,
// so that the planning tree's own nodes (whose "N" and "P" are companies and fields) are
// never taken for records of the store. The planning tree shows the planning database, which
// Tessik never writes: a rename, move or delete of one of its nodes is refused (false) and
// the tree stays as it was.

#include <QString>
#include <optional>
#include <vector>

#include "planconv/ItemStore.h"
#include "planconv/Stopwatch.h"
#include "planconv/TreeView.h"

namespace kelvane::planconv {

class ItemOperations {
 public:
  ItemOperations(cTreeView& tree, ItemStore& store, EventLines lines = {});

  static bool IsItemNode(const TreeNode* node);
  static std::optional<ItemKind> KindOf(const TreeNode* node);
  static qint32 IdOf(const TreeNode* node);

  // The new record's id, 0 when nothing was inserted (a product without a group, a
  // refused text, a store that cannot be written: its message is shown).
  qint32 AddItemRecord(ItemKind kind, TreeNode* parent, const QString& text);
  TreeNode* AddItemNode(ItemKind kind, const QString& text, qint32 id, TreeNode* parent);
  // Takes back a record just inserted whose node could not be added (its key was taken by
  // a node of the planning tree), so that store and tree stay alike.
  void RemoveRecord(ItemKind kind, qint32 id);
  // An item node only; a top-level node is never deleted; the node's children go to its
  // parent first.
  bool DeleteItem(TreeNode* node);
  // An item node into an item group only; a product destination is replaced by its group
  // (in `dest` too).
  bool MoveItem(TreeNode* node, TreeNode*& dest);
  // An item node only.
  bool RenameItem(TreeNode* node, const QString& text);
  // Fills an item group's children from the store, once.
  void LoadChildren(TreeNode* node);

  bool FindFirstItem();
  bool FindNextItem();
  bool FindPreviousItem();
  bool ShowGroupPath(qint32 groupId);
  void ResetFind();

  // The search's state and inputs (the window's option buttons and text box).
  bool FindStarted = false;
  ItemKind FindKind = ItemKind::Group;
  QString FindText;
  // Told when "Next" and "Prev" become usable or not.
  std::function<void(bool)> FindButtonsEnabled;

 private:
  bool storeStep(const std::function<void()>& change);
  TreeNode* groupNodeOf(TreeNode* node) const;
  bool showRecord(const ItemRecord& r);

  cTreeView& tree_;
  ItemStore& store_;
  EventLines lines_;
  std::vector<ItemRecord> findRecords_;
  int findPos_ = -1;
  std::vector<ItemRecord> groupRecords_;
};

}  // namespace kelvane::planconv

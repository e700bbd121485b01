#pragma once
// The node editor of the tree-editing window: the buttons "Add", "Rename", "Move", "Copy"
// and "Delete" set the node dialog up for their action, and "Go" checks the dialog's
// entries and carries the action out through the group and product operations.
//
// The dialog is kept here as plain state (captions, texts, what shows, where the focus goes);
// the window mirrors it onto its controls.

#include <QString>
#include <functional>

#include "planconv/ItemOperations.h"
#include "planconv/Stopwatch.h"
#include "planconv/TreeView.h"

namespace kelvane::planconv {

struct NodeDialog {
  enum class Focus { None, FirstEntry, SecondEntry, Tree };
  QString FrameCaption;
  QString Label0;
  QString Label1;
  bool SecondVisible = true;  // the second label and entry
  QString Text0;              // the first entry
  QString Text1;              // the second entry
  QString CheckCaption;
  bool CheckVisible = false;
  bool Checked = false;  // "Is Product?" for Add, "Children?" for Copy
  Focus FocusTo = Focus::None;
};

class NodeActionEngine {
 public:
  // Handles the tree's copy events while it lives.
  NodeActionEngine(cTreeView& tree, ItemOperations& operations, EventLines lines = {});
  ~NodeActionEngine();
  NodeActionEngine(const NodeActionEngine&) = delete;
  NodeActionEngine& operator=(const NodeActionEngine&) = delete;

  // 0 to 4 set the dialog up for Add, Rename, Move, Copy, Delete; 5 ("Go") runs the action
  // the dialog is set up for. Other indexes do nothing.
  void RunNodeAction(int index);

  // The tree's copy event: adds the record and the node of one copied node.
  void CopyNode(TreeNode* dest, TreeNode* src);

  // The nodes picked in the tree for the dialog (kept by key, so that a node removed since
  // is no longer used).
  void setPickedNode(TreeNode* node) { pickedKey_ = cTreeView::key(node); }
  void setTargetNode(TreeNode* node) { targetKey_ = cTreeView::key(node); }
  TreeNode* PickedNode() const { return tree_.find(pickedKey_); }
  TreeNode* TargetNode() const { return tree_.find(targetKey_); }

  int DialogMode = 0;
  NodeDialog Dialog;
  QString CopyRootKey;

 private:
  void setUp(int mode);
  void add();
  void rename();
  void move();
  void copy();
  void remove();
  void message(const QString& text, const QString& title, NodeDialog::Focus focus);

  cTreeView& tree_;
  ItemOperations& ops_;
  EventLines lines_;
  QString pickedKey_;
  QString targetKey_;
  QMetaObject::Connection copyEvents_;
};

}  // namespace kelvane::planconv

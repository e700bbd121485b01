/*
 * Turns the node dialog's state into changes of the tree and its item records. Indexes 0 to 4 lay
 * the dialog out and set DialogMode, and index 5 runs the action of that mode. An action checks
 * the entries, finds its nodes again by key, calls the operations and leaves the next focus in
 * Dialog.FocusTo. A copy takes a longer way: the tree's NodeCopy raises an event that comes back
 * to CopyNode, and CopyRootKey hands the first new node's key back to copy().
 */
#include "planconv/NodeActions.h"

#include "platform/Dialogs.h"
#include "platform/WaitCursor.h"

namespace kelvane::planconv {

using Focus = NodeDialog::Focus;

NodeActionEngine::NodeActionEngine(cTreeView& tree, ItemOperations& operations, EventLines lines)
    : tree_(tree), ops_(operations), lines_(std::move(lines)) {
  copyEvents_ = QObject::connect(&tree_, &cTreeView::CopyNode, &tree_,
                                 [this](TreeNode* dest, TreeNode* src) { CopyNode(dest, src); });
}

// The connection's context is the tree, which can outlive this engine. Without the disconnect a
// later copy event would call into a destroyed object.
NodeActionEngine::~NodeActionEngine() { QObject::disconnect(copyEvents_); }

// Sets the focus once the box is closed. It returns void, so that the actions can refuse and leave
// in one `return message(...)`.
void NodeActionEngine::message(const QString& text, const QString& title, Focus focus) {
  platform::MsgBox(text, platform::Buttons::OK, platform::Icon::Exclamation, title);
  Dialog.FocusTo = focus;
}

void NodeActionEngine::RunNodeAction(int index) {
  if (index >= 0 && index <= 4) {
    setUp(index);
    return;
  }
  if (index != 5) return;
  switch (DialogMode) {
    case 0: add(); break;
    case 1: rename(); break;
    case 2: move(); break;
    case 3: copy(); break;
    case 4: remove(); break;
    default: break;
  }
}

// The rows of kLayouts are indexed by mode, so their order has to match the cases in
// RunNodeAction.
void NodeActionEngine::setUp(int mode) {
  static const struct {
    const char* frame;
    const char* label0;
    const char* label1;  // null: the second entry is hidden
    const char* check;   // null: the check box is hidden
  } kLayouts[] = {
      {"Add Node:", "Node Text: ", "Parent Node: ", "Is Product?"},
      {"Rename Node:", "Old Node Text: ", "New Node Text: ", nullptr},
      {"Move Node:", "From Node: ", "To Node: ", nullptr},
      {"Copy Node:", "From Node: ", "To Node: ", "Children?"},
      {"Delete Node:", "Node: ", nullptr, nullptr},
  };
  const auto& l = kLayouts[mode];
  DialogMode = mode;
  Dialog.FrameCaption = QString::fromLatin1(l.frame);
  Dialog.Label0 = QString::fromLatin1(l.label0);
  Dialog.SecondVisible = l.label1 != nullptr;
  if (l.label1) {
    Dialog.Label1 = QString::fromLatin1(l.label1);
    Dialog.Text1.clear();
  }
  Dialog.CheckVisible = l.check != nullptr;
  Dialog.CheckCaption = l.check ? QString::fromLatin1(l.check) : QString();
  Dialog.Text0.clear();
  Dialog.FocusTo = Focus::FirstEntry;
}

// Text0 is the new node's text. Text1 only tells whether a parent was picked; the parent itself is
// found by the picked key.
void NodeActionEngine::add() {
  const QString title = QStringLiteral("Add Node");
  if (Dialog.Text0.isEmpty()) return message(QStringLiteral("No new text entered."), title, Focus::FirstEntry);
  const ItemKind kind = Dialog.Checked ? ItemKind::Product : ItemKind::Group;
  const QString text = Dialog.Text0;
  bool failed = false;
  TreeNode* added = nullptr;
  if (!Dialog.Text1.isEmpty()) {
    TreeNode* parent = PickedNode();
    if (!parent) {
      failed = true;  // the parent picked is gone
    } else if (const qint32 id = ops_.AddItemRecord(kind, parent, text)) {
      // The record comes first because the node needs its id. An id of 0 sets neither `added` nor
      // `failed`, so the error message below stays away and nothing is logged.
      added = ops_.AddItemNode(kind, text, id, parent);
      if (!added) {
        // Takes the record back when its node could not be made, so that the records and the tree
        // stay in step.
        ops_.RemoveRecord(kind, id);
        failed = true;
      }
    }
  } else {
    // Without a parent the text must be new among the top-level nodes, whatever they stand for:
    // "pumps" is refused when "Pumps" is there. This test comes before the product test, so a
    // product with a taken text gets this message.
    bool duplicate = false;
    if (QTreeWidget* w = tree_.Ctrl())
      for (int i = 0; i < w->topLevelItemCount() && !duplicate; ++i)
        duplicate = w->topLevelItem(i)->text(0).compare(text, Qt::CaseInsensitive) == 0;
    if (duplicate) return message(QStringLiteral("Node already exists."), title, Focus::Tree);
    if (kind == ItemKind::Product)
      return message(QStringLiteral("Product requires a Parent Node."), title, Focus::Tree);
    if (const qint32 id = ops_.AddItemRecord(ItemKind::Group, nullptr, text)) {
      added = ops_.AddItemNode(ItemKind::Group, text, id, nullptr);
      if (!added) {
        ops_.RemoveRecord(ItemKind::Group, id);
        failed = true;
      }
    }
  }
  if (failed) {
    message(QStringLiteral("Error adding node."), title, Focus::FirstEntry);
    // Forgets the parent, so that the next "Go" cannot use it again unless it is picked anew.
    pickedKey_.clear();
    Dialog.Text1.clear();
    return;
  }
  Dialog.FocusTo = Focus::Tree;
  if (added) lines_.log(QStringLiteral("[Added]"));
}

// Text0 only shows that a node was picked. The node itself comes from its key and is null when it
// has been removed since.
void NodeActionEngine::rename() {
  const QString title = QStringLiteral("Rename Node");
  if (Dialog.Text0.isEmpty())
    return message(QStringLiteral("No node to be renamed was selected."), title, Focus::FirstEntry);
  if (Dialog.Text1.isEmpty()) return message(QStringLiteral("No new text entered."), title, Focus::SecondEntry);
  if (!ops_.RenameItem(PickedNode(), Dialog.Text1))
    return message(QStringLiteral("Unable to rename the selected node."), title, Focus::SecondEntry);
  lines_.log(QStringLiteral("[Renamed]"));
  Dialog.FocusTo = Focus::Tree;
}

void NodeActionEngine::move() {
  const QString title = QStringLiteral("Move Node");
  if (Dialog.Text0.isEmpty()) return message(QStringLiteral("No Source node selected."), title, Focus::FirstEntry);
  if (Dialog.Text1.isEmpty())
    return message(QStringLiteral("No Destination node selected."), title, Focus::SecondEntry);
  TreeNode* target = TargetNode();
  const bool moved = ops_.MoveItem(PickedNode(), target);
  // Reads the target's key afresh from the node after the operation, whether the move succeeded or
  // not.
  if (target) setTargetNode(target);
  if (!moved) return message(QStringLiteral("Unable to move the selected node."), title, Focus::FirstEntry);
  lines_.log(QStringLiteral("[Moved]"));
  Dialog.FocusTo = Focus::Tree;
}

void NodeActionEngine::copy() {
  const QString title = QStringLiteral("Copy Node");
  platform::WaitCursor busy;
  if (Dialog.Text0.isEmpty()) return message(QStringLiteral("No Source node selected."), title, Focus::FirstEntry);
  if (Dialog.Text1.isEmpty())
    return message(QStringLiteral("No Destination node selected."), title, Focus::SecondEntry);
  QTreeWidget* w = tree_.Ctrl();
  // Both outcomes below show the tree again; a return added in between would leave it hidden.
  if (w) w->setVisible(false);  // many nodes may be made: drawn once at the end
  const bool children = Dialog.Checked;
  cBenchmark watch;
  watch.Start();
  TreeNode* source = PickedNode();
  TreeNode* target = TargetNode();
  // A product destination stands for its group, which takes the copy.
  if (target && ItemOperations::IsItemNode(target) && ItemOperations::KindOf(target) == ItemKind::Product)
    target = target->parent();
  const bool copied = source && target && tree_.NodeCopy(target, source, children);
  if (!copied) {
    message(QStringLiteral("Unable to copy the selected node."), title, Focus::FirstEntry);
    if (w) w->setVisible(true);
  } else {
    source->setExpanded(false);
    // CopyNode has overwritten this entry with the text of each node it was given, so the source's
    // text is put back.
    Dialog.Text0 = source->text(0);
    if (TreeNode* root = tree_.find(CopyRootKey)) {
      // Only groups, whose keys begin with "N", are folded or unfolded. Closing first makes the
      // opening a real change of state, even for a node that was open.
      if (CopyRootKey.startsWith(QLatin1Char('N'))) {
        root->setExpanded(false);
        if (children) root->setExpanded(true);
      }
      tree_.EnsureVisible(root);
      if (w) w->setCurrentItem(root);
      root->setSelected(true);
    }
    lines_.log(QStringLiteral("[Copied]"));
    if (w) w->setVisible(true);
    Dialog.FocusTo = Focus::Tree;
  }
  watch.Finish();
  lines_.elapsed(watch.ElapsedTime());
  // CopyNode fills this key only while it is empty. Left set, it would make the next copy select
  // the old root.
  CopyRootKey.clear();
}

// Runs inside NodeCopy, once for each copy event. A source that is no item node gets no record, so
// `node` stays null and the copy is cancelled.
void NodeActionEngine::CopyNode(TreeNode* dest, TreeNode* src) {
  Dialog.Text0 = src->text(0);
  TreeNode* node = nullptr;
  if (const auto kind = ItemOperations::KindOf(src); kind && ItemOperations::IsItemNode(src)) {
    if (const qint32 id = ops_.AddItemRecord(*kind, dest, src->text(0))) {
      node = ops_.AddItemNode(*kind, src->text(0), id, dest);
      if (!node) ops_.RemoveRecord(*kind, id);
    }
  }
  if (!node) {
    tree_.CancelCopy(true);
    return;
  }
  if (CopyRootKey.isEmpty()) CopyRootKey = cTreeView::key(node);
}

// A picked node that has gone since still gets a question, with the entry's text in the caption.
// Any answer but Yes leaves without a change.
void NodeActionEngine::remove() {
  const QString title = QStringLiteral("Delete Node");
  if (Dialog.Text0.isEmpty()) return message(QStringLiteral("No Source node selected."), title, Focus::FirstEntry);
  TreeNode* node = PickedNode();
  const QString caption = QStringLiteral("Delete Node: ") + (node ? node->text(0) : Dialog.Text0);
  if (platform::MsgBox(QStringLiteral("Are you sure?"), platform::Buttons::YesNo, platform::Icon::Question, caption,
                       2) != platform::Answer::Yes)
    return;
  if (!ops_.DeleteItem(node))
    return message(QStringLiteral("Unable to delete the selected node."), title, Focus::FirstEntry);
  lines_.log(QStringLiteral("[Deleted]"));
  Dialog.FocusTo = Focus::Tree;
}

}  // namespace kelvane::planconv

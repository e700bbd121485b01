#pragma once
// The companion object of a tree control: adds nodes with all their properties in one call,
// finds them by their unique key or by text, keeps the order in which they were added,
// copies, moves, renames and deletes nodes and branches, scrolls by rows and pages, and runs
// the drag of a node from one place of the tree onto another.
//
// Nodes are told apart by identity (and so by their unique key), never by their text: a
// tree may hold many nodes of one text.

#include <QColor>
#include <QHash>
#include <QIcon>
#include <QObject>
#include <QPixmap>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <QTreeWidget>
#include <QVector>

namespace kelvane::planconv {

using TreeNode = QTreeWidgetItem;

// The pictures of the tree's image list, by number.
QIcon TreeImage(int image);

// Where NodeAdd puts a node, relative to another node (the tree's relation codes).
enum class Relation { First = 0, Last = 1, Next = 2, Previous = 3, Child = 4 };

// The properties of a node added in one call.
struct NodeProps {
  int image = 0;
  int selectedImage = 0;
  int expandedImage = 0;  // 0: the picture stays the same when expanded
  QString tag;
  bool bold = false;
  bool checked = false;
  bool ensureVisible = false;
  bool expanded = false;
  bool selected = false;
  QColor foreColor;  // not valid: the default colours
  QColor backColor;
};

class cTreeView : public QObject {
  Q_OBJECT

 public:
  explicit cTreeView(QObject* parent = nullptr);
  ~cTreeView() override;

  // Takes over the control's mouse and click notifications until UnHookCtrl.
  void HookCtrl(QTreeWidget* tree);
  void UnHookCtrl();
  QTreeWidget* Ctrl() const { return tree_; }

  // Adds a node as the last child of `parent` (a root node for null). The key must be new
  // in the tree; a key already present raises no node and gives null. A colour that is not
  // valid leaves the default.
  TreeNode* NodeAdd(TreeNode* parent, const QString& key, const QString& text, int image = 0, bool bold = false,
                    const QColor& foreColor = QColor(), bool checked = false);
  // Adds a node placed relative to `relative` (null: among the roots). Null when the key is
  // already present.
  TreeNode* NodeAdd(TreeNode* relative, Relation relation, const QString& key, const QString& text,
                    const NodeProps& props);
  void ClearTreeView();
  void Redraw(bool enabled);
  void CollapseAll();
  void ExpandAll();
  void CollapseChildNodes(TreeNode* node);
  void ExpandChildNodes(TreeNode* node);

  // Removes the node and its branch. A child node's parent is brought into view and gets
  // the selected state `select`.
  bool NodeDelete(TreeNode* node, bool select = false);

  // The first node in the order of addition whose text (and, when `key` is not blank,
  // whose key) equals the given one without regard to case.
  bool NodeFind(TreeNode*& result, const QString& text, const QString& key = QString(), bool select = false);
  // Moves `child` with its branch under `parent`. Refused (false, nothing changes) when the
  // two are the same node or `parent` lies in `child`'s branch.
  bool NodeMove(TreeNode* parent, TreeNode* child, bool select = false);
  // Refused for an empty text.
  bool NodeRename(TreeNode* node, const QString& text, bool select = false);

  // Copies `src` (and its branch when `includeChildren`) under `dest`: raises CopyNode for
  // each node, whose handler adds the copy as the last child of the destination given, and
  // may stop the copy with CancelCopy(true). Each copy starts uncancelled. Refused when
  // `dest` is `src` or, with children, lies in `src`'s branch (the copy would never end).
  bool NodeCopy(TreeNode* dest, TreeNode* src, bool includeChildren = false);
  void CancelCopy(bool cancelled) { copyCancelled_ = cancelled; }
  bool CopyCancelled() const { return copyCancelled_; }

  static bool IsRootNode(const TreeNode* node);
  // Whether `child` lies anywhere in the branch below `parent`.
  static bool IsParentNode(const TreeNode* child, const TreeNode* parent);
  // depth 0: `test` is a direct child of `parent`; otherwise anywhere below it.
  static bool IsChildNode(const TreeNode* test, const TreeNode* parent, int depth = 0);
  // The parent's text; empty for a root.
  static QString ParentNodeText(const TreeNode* node);

  // Shows the selected node's picture dimmed (a node cut for a later paste) or plain.
  void CutIconState(bool set);

  // 0 home, 1 page up, 2 up, 3 down, 4 page down, 5 end; other values do nothing.
  void ScrollView(int dir);
  TreeNode* NodeFirstViewable() const;
  TreeNode* NodeLastViewable() const;
  // Rows that show completely in the control (0 when the control shows no whole row).
  int VisibleCount() const;
  int RowHeight() const { return rowHeight_; }
  // Expands the node's ancestors and scrolls it into view.
  void EnsureVisible(TreeNode* node);

  // When the context menu is raised: 0 on the right-button press, 1 on its release.
  int ContextMenuMode() const { return contextMenuMode_; }
  void setContextMenuMode(int mode) { contextMenuMode_ = mode; }
  bool DragEnabled() const { return dragEnabled_; }
  void setDragEnabled(bool enabled) { dragEnabled_ = enabled; }
  // The pointer shown while a node is dragged.
  void setDragPicture(const QPixmap& picture);
  TreeNode* DropHighlight() const { return dropHighlight_; }
  bool InDrag() const { return inDrag_; }

  // ---- the node properties the tree control keeps
  static QString key(const TreeNode* node);
  static QString tag(const TreeNode* node);
  static void setTag(TreeNode* node, const QString& tag);
  static bool checked(const TreeNode* node);
  static void setChecked(TreeNode* node, bool checked);
  // The texts from the root down to the node, joined by the path separator.
  static QString fullPath(const TreeNode* node);
  static inline const QString kPathSeparator = QStringLiteral("\\");

  TreeNode* find(const QString& key) const;
  // Every node, in the order in which it was added.
  QVector<TreeNode*> nodes() const;
  int count() const;
  // The running index of a node: its place in the order of addition (from 1).
  static qint64 index(const TreeNode* node);

 signals:
  void CopyNode(TreeNode* destNode, TreeNode* srcNode);
  void ContextMenu(TreeNode* node, QPointF pos);
  void StartDrag(TreeNode* sourceNode);
  void Dragging(TreeNode* sourceNode, TreeNode* targetParent);
  void Dropped(TreeNode* sourceNode, TreeNode* targetParent);
  void Selected(TreeNode* node);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool copyBranch(TreeNode* dest, TreeNode* src, bool includeChildren);
  void setAllExpanded(bool expanded);
  void setBranchExpanded(TreeNode* node, bool expanded);
  TreeNode* NodeRowsBelow(int k) const;
  TreeNode* NodeRowsAbove(int k) const;
  void setDropHighlight(TreeNode* node);
  void endDrag();
  void applyIcon(TreeNode* node) const;
  void cacheKey(TreeNode* node);

  QPointer<QTreeWidget> tree_;
  QVector<QMetaObject::Connection> connections_;
  int contextMenuMode_ = 1;
  bool dragEnabled_ = false;
  TreeNode* dragNode_ = nullptr;
  TreeNode* dropHighlight_ = nullptr;
  bool dragStarted_ = false;
  bool inDrag_ = false;
  int rowHeight_ = 0;
  bool copyCancelled_ = false;
  QPixmap dragPicture_;
  QPoint dragOrigin_;
  qint64 nextIndex_ = 0;
  // key -> node; rebuilt after any change of the tree that NodeAdd did not make itself
  mutable QHash<QString, TreeNode*> byKey_;
  mutable bool keysStale_ = false;
  bool adding_ = false;
};

}  // namespace kelvane::planconv

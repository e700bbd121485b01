#pragma once
// The companion object of a tree control: adds nodes with all their properties in one call,
// finds them by their unique key, keeps the order in which they were added, and switches
// drawing off while many nodes are added.

#include <QColor>
#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVector>

#include <QTreeWidget>

namespace kelvane::planconv {

using TreeNode = QTreeWidgetItem;

// The pictures of the tree's image list, by number.
QIcon TreeImage(int image);

class cTreeView : public QObject {
  Q_OBJECT

 public:
  explicit cTreeView(QObject* parent = nullptr);
  ~cTreeView() override;

  void HookCtrl(QTreeWidget* tree);
  void UnHookCtrl();
  QTreeWidget* Ctrl() const { return tree_; }

  // Adds a node as the last child of `parent` (a root node for null). The key must be new
  // in the tree; a key already present raises no node and gives null. A colour that is not
  // valid leaves the default.
  TreeNode* NodeAdd(TreeNode* parent, const QString& key, const QString& text, int image = 0,
                    bool bold = false, const QColor& foreColor = QColor(), bool checked = false);
  void ClearTreeView();
  void Redraw(bool enabled);
  // Removes the node and its branch.
  void NodeDelete(TreeNode* node);

  // When the context menu is raised: 0 on the right-button press, 1 on its release.
  int ContextMenuMode() const { return contextMenuMode_; }
  void setContextMenuMode(int mode) { contextMenuMode_ = mode; }
  bool DragEnabled() const { return dragEnabled_; }
  void setDragEnabled(bool enabled) { dragEnabled_ = enabled; }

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

 private:
  QPointer<QTreeWidget> tree_;
  int contextMenuMode_ = 1;
  bool dragEnabled_ = false;
  qint64 nextIndex_ = 0;
};

}  // namespace kelvane::planconv

/*
 * Gives a QTreeWidget keyed nodes, icons for their states, searching, moving, copying, row-wise
 * scrolling and mouse dragging. HookCtrl comes first: it installs the viewport's event filter and
 * connects the model signals that mark the key index stale. find rebuilds that index when it is
 * next asked, while NodeAdd keeps it up to date through cacheKey. A node's key, tag, creation
 * number and images live in the item's own data, so they travel with it. Mouse events become
 * StartDrag, Dragging and Dropped, and copies become CopyNode; the listener does the real work,
 * for instance by calling NodeMove or NodeAdd.
 */
#include "planconv/TreeView.h"

#include <QApplication>
#include <QHash>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <algorithm>

namespace kelvane::planconv {

namespace {

enum Role { KeyRole = Qt::UserRole + 1, TagRole, IndexRole, ImageRole, SelectedImageRole, ExpandedImageRole, CutRole };

}  // namespace

// Draws an icon the first time its number is asked for and keeps it for the rest of the run. Zero
// and below give an empty icon, which applyIcon tests for; an unknown number gives a grey square.
QIcon TreeImage(int image) {
  static QHash<int, QIcon> cache;
  if (image <= 0) return QIcon();
  auto it = cache.find(image);
  if (it != cache.end()) return *it;
  // Simple drawings of our own: a shape and a colour per kind of planning object.
  QPixmap pm(16, 16);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(40, 40, 40), 1));
  switch (image) {
    case 16:  // company: a building
      p.setBrush(QColor(70, 110, 170));
      p.drawRect(3, 2, 10, 13);
      p.setBrush(Qt::white);
      for (int y = 4; y < 13; y += 4) p.drawRect(5, y, 2, 2), p.drawRect(9, y, 2, 2);
      break;
    case 14:  // field: a green area
      p.setBrush(QColor(110, 170, 80));
      p.drawEllipse(1, 4, 14, 9);
      break;
    case 1:  // structure: a platform
      p.setBrush(QColor(150, 150, 150));
      p.drawRect(2, 8, 12, 3);
      p.drawLine(4, 11, 3, 15);
      p.drawLine(12, 11, 13, 15);
      p.drawLine(8, 8, 8, 1);
      break;
    case 12:  // slot: a wellhead
      p.setBrush(QColor(60, 60, 200));
      p.drawRect(6, 2, 4, 12);
      p.drawRect(3, 5, 10, 3);
      break;
    case 19:  // sidetrack: a curving path
      p.setBrush(Qt::NoBrush);
      p.setPen(QPen(QColor(160, 80, 20), 2));
      // Qt counts arcs in sixteenths of a degree: a quarter circle round (4, 4) with radius 10,
      // from (4, 14) at the bottom to (14, 4) at the right.
      p.drawArc(-6, -6, 20, 20, 270 * 16, 90 * 16);
      break;
    case 15:  // definitive survey: stations
      p.setBrush(QColor(200, 60, 60));
      for (int i = 0; i < 4; ++i) p.drawEllipse(2 + i * 3, 2 + i * 3, 4, 4);
      break;
    case 2:  // open top-level group, and groups (3 closed, 4 open): folders
    case 3:
    case 4:
      p.setBrush(image == 3 ? QColor(230, 190, 80) : QColor(250, 215, 110));
      p.drawRect(1, 4, 14, 10);
      p.drawRect(1, 2, 6, 2);
      if (image != 3) p.drawLine(3, 8, 15, 8);
      break;
    case 5:  // a group being dragged
      p.setBrush(QColor(230, 190, 80, 160));
      p.drawRect(1, 4, 14, 10);
      break;
    case 6:  // products (7 with its group open, 8 being dragged): a box
    case 7:
    case 8:
      p.setBrush(image == 8 ? QColor(128, 0, 128, 140) : QColor(170, 90, 170));
      p.drawRect(3, 5, 10, 9);
      p.drawLine(3, 5, 6, 2);
      p.drawLine(13, 5, 10, 2);
      break;
    default: p.setBrush(QColor(200, 200, 200)); p.drawRect(3, 3, 10, 10);
  }
  p.end();
  return *cache.insert(image, QIcon(pm));
}

namespace {

// The position of a node among its siblings (the roots for a root).
int RowOf(const TreeNode* node) {
  if (TreeNode* parent = node->parent()) return parent->indexOfChild(const_cast<TreeNode*>(node));
  return node->treeWidget() ? node->treeWidget()->indexOfTopLevelItem(const_cast<TreeNode*>(node)) : -1;
}

TreeNode* TakeNode(TreeNode* node) {
  if (TreeNode* parent = node->parent()) return parent->takeChild(parent->indexOfChild(node));
  return node->treeWidget()->takeTopLevelItem(node->treeWidget()->indexOfTopLevelItem(node));
}

// The expanded nodes of a branch, so that a move keeps how the branch was opened.
void CollectExpanded(TreeNode* node, QVector<TreeNode*>& out) {
  if (node->isExpanded()) out << node;
  for (int i = 0; i < node->childCount(); ++i) CollectExpanded(node->child(i), out);
}

}  // namespace

cTreeView::cTreeView(QObject* parent) : QObject(parent) {}
cTreeView::~cTreeView() { UnHookCtrl(); }

void cTreeView::HookCtrl(QTreeWidget* tree) {
  // Hooking a second tree, or the same one again, must not leave the old filter and connections
  // behind. A null tree just unhooks.
  UnHookCtrl();
  tree_ = tree;
  if (!tree) return;
  // Rows, not pixels, are the steps of scrolling and of a page.
  tree->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  tree->viewport()->installEventFilter(this);
  QAbstractItemModel* model = tree->model();
  auto stale = [this] { keysStale_ = true; };
  // Rows that others insert may carry unknown keys. NodeAdd sets adding_ and enters its key
  // itself, which spares a full rebuild.
  connections_ << connect(model, &QAbstractItemModel::rowsInserted, this, [this] {
    if (!adding_) keysStale_ = true;
  });
  // The index would otherwise keep pointers to deleted nodes, and so would a drag: forgetting both
  // nodes here cancels it.
  connections_ << connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this, [this] {
    keysStale_ = true;
    // A node of a running drag may be about to go.
    dragNode_ = nullptr;
    dropHighlight_ = nullptr;
    inDrag_ = dragStarted_ = false;
  });
  connections_ << connect(model, &QAbstractItemModel::modelReset, this, stale);
  connections_ << connect(tree, &QTreeWidget::itemExpanded, this, [this](TreeNode* n) { applyIcon(n); });
  connections_ << connect(tree, &QTreeWidget::itemCollapsed, this, [this](TreeNode* n) { applyIcon(n); });
  connections_ << connect(tree, &QTreeWidget::itemClicked, this, [this](TreeNode* node) {
    inDrag_ = dragStarted_ = false;
    setDropHighlight(nullptr);
    emit Selected(node);
  });
  const int v = VisibleCount();
  rowHeight_ = v > 0 ? tree->height() / v : 0;
  keysStale_ = true;
}

void cTreeView::UnHookCtrl() {
  for (const auto& c : connections_) disconnect(c);
  connections_.clear();
  if (tree_) tree_->viewport()->removeEventFilter(this);
  tree_ = nullptr;
  dragNode_ = dropHighlight_ = nullptr;
  inDrag_ = dragStarted_ = false;
  byKey_.clear();
}

TreeNode* cTreeView::NodeAdd(TreeNode* parent, const QString& key, const QString& text, int image, bool bold,
                             const QColor& foreColor, bool checked) {
  NodeProps props;
  props.image = props.selectedImage = image;
  props.bold = bold;
  props.foreColor = foreColor;
  props.checked = checked;
  return NodeAdd(parent, parent ? Relation::Child : Relation::Last, key, text, props);
}

TreeNode* cTreeView::NodeAdd(TreeNode* relative, Relation relation, const QString& key, const QString& text,
                             const NodeProps& props) {
  // Keys are unique and compared exactly: a second node with the same key is refused with null, so
  // callers have to check the result. Empty keys are not compared and may repeat.
  if (!tree_ || (!key.isEmpty() && find(key))) return nullptr;
  auto* node = new QTreeWidgetItem;
  node->setText(0, text);
  node->setData(0, KeyRole, key);
  // The creation number: it grows with each added node and stays when the node moves; nodes sorts
  // by it.
  node->setData(0, IndexRole, ++nextIndex_);
  node->setData(0, ImageRole, props.image);
  node->setData(0, SelectedImageRole, props.selectedImage);
  node->setData(0, ExpandedImageRole, props.expandedImage);
  if (!props.tag.isEmpty()) node->setData(0, TagRole, props.tag);
  if (props.bold) {
    QFont f = node->font(0);
    f.setBold(true);
    node->setFont(0, f);
  }
  if (props.foreColor.isValid()) node->setForeground(0, props.foreColor);
  if (props.backColor.isValid()) node->setBackground(0, props.backColor);
  node->setFlags(node->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsEditable);
  node->setCheckState(0, props.checked ? Qt::Checked : Qt::Unchecked);
  applyIcon(node);

  // Keeps the rowsInserted handler from marking the index stale; the key goes in by cacheKey once
  // the node is placed.
  adding_ = true;
  TreeNode* parent = relative ? relative->parent() : nullptr;
  int row = relative ? RowOf(relative) : -1;
  auto insertAt = [&](TreeNode* p, int at) {
    if (p) p->insertChild(at, node);
    else tree_->insertTopLevelItem(at, node);
  };
  if (!relative) {
    tree_->addTopLevelItem(node);
  } else {
    // With the relative at row 2, Next inserts at 3 and Previous at 2, which pushes the relative
    // down to 3. First and Last refer to the relative's siblings, Child to its own children.
    switch (relation) {
      case Relation::First: insertAt(parent, 0); break;
      case Relation::Last: insertAt(parent, parent ? parent->childCount() : tree_->topLevelItemCount()); break;
      case Relation::Next: insertAt(parent, row + 1); break;
      case Relation::Previous: insertAt(parent, row); break;
      case Relation::Child: relative->addChild(node); break;
    }
  }
  adding_ = false;
  cacheKey(node);
  if (props.ensureVisible) EnsureVisible(node);
  node->setExpanded(props.expanded);
  node->setSelected(props.selected);
  if (props.selected) tree_->setCurrentItem(node);
  return node;
}

void cTreeView::cacheKey(TreeNode* node) {
  const QString k = key(node);
  if (!k.isEmpty() && !keysStale_) byKey_.insert(k, node);
}

// Works out the picture from the node's stored numbers in a fixed order: the open picture replaces
// the normal one, a different selected picture is added, and a cut node is greyed last.
void cTreeView::applyIcon(TreeNode* node) const {
  if (!node) return;
  int image = node->data(0, ImageRole).toInt();
  const int expanded = node->data(0, ExpandedImageRole).toInt();
  if (expanded > 0 && node->treeWidget() && node->isExpanded()) image = expanded;
  QIcon icon = TreeImage(image);
  const int selected = node->data(0, SelectedImageRole).toInt();
  if (selected > 0 && selected != image && !icon.isNull()) {
    QIcon both;
    both.addPixmap(icon.pixmap(16), QIcon::Normal);
    both.addPixmap(TreeImage(selected).pixmap(16), QIcon::Selected);
    icon = both;
  }
  if (node->data(0, CutRole).toBool() && !icon.isNull()) icon = QIcon(icon.pixmap(16, QIcon::Disabled));
  node->setIcon(0, icon);
}

void cTreeView::ClearTreeView() {
  Redraw(false);
  if (tree_) tree_->clear();
  // Emptying the tree marked the index stale; an empty index matches an empty tree, so it can
  // count as current again.
  byKey_.clear();
  keysStale_ = false;
  Redraw(true);
}

void cTreeView::Redraw(bool enabled) {
  if (tree_) tree_->setUpdatesEnabled(enabled);
}

void cTreeView::CollapseAll() { setAllExpanded(false); }
void cTreeView::ExpandAll() { setAllExpanded(true); }

void cTreeView::setAllExpanded(bool expanded) {
  Redraw(false);
  // nodes returns a list made beforehand, so children that a listener loads on expansion are not
  // opened in turn.
  for (TreeNode* n : nodes())
    if (n->childCount() > 0) n->setExpanded(expanded);
  Redraw(true);
}

void cTreeView::CollapseChildNodes(TreeNode* node) { setBranchExpanded(node, false); }
void cTreeView::ExpandChildNodes(TreeNode* node) { setBranchExpanded(node, true); }

void cTreeView::setBranchExpanded(TreeNode* node, bool expanded) {
  if (!node) return;
  Redraw(false);
  node->setExpanded(expanded);
  // childCount is read after the node was opened and again on each round, so children loaded by
  // that opening are covered too.
  for (int i = 0; i < node->childCount(); ++i) setBranchExpanded(node->child(i), expanded);
  Redraw(true);
}

bool cTreeView::NodeDelete(TreeNode* node, bool select) {
  if (!node) return false;
  if (TreeNode* parent = node->parent()) {
    EnsureVisible(parent);
    parent->setSelected(select);
    if (select && tree_) tree_->setCurrentItem(parent);
  }
  delete node;
  return true;
}

// Compares without regard to case, and the key counts when it is not blank. The first match in
// creation order wins; without a match result keeps its old value.
bool cTreeView::NodeFind(TreeNode*& result, const QString& text, const QString& key, bool select) {
  const bool byKey = !key.trimmed().isEmpty();
  for (TreeNode* n : nodes()) {
    if (n->text(0).compare(text, Qt::CaseInsensitive) != 0) continue;
    if (byKey && cTreeView::key(n).compare(key, Qt::CaseInsensitive) != 0) continue;
    if (select) {
      if (tree_) tree_->setCurrentItem(n);
      n->setSelected(true);
      EnsureVisible(n);
    }
    result = n;
    return true;
  }
  return false;
}

bool cTreeView::NodeMove(TreeNode* parent, TreeNode* child, bool select) {
  // A node cannot go under itself or under one of its own descendants, which would cut the branch
  // off from the tree.
  if (!tree_ || !parent || !child || parent == child || IsParentNode(parent, child)) return false;
  if (child->parent() == parent) {
    // Already there: nothing to change but the selection.
  } else {
    QVector<TreeNode*> expanded;
    // The widget forgets which nodes are open when they are taken out, so they are listed first
    // and opened again after the insertion.
    CollectExpanded(child, expanded);
    adding_ = true;  // the node keeps its key: the key index stays right
    TakeNode(child);
    parent->setExpanded(true);
    parent->addChild(child);
    adding_ = false;
    for (TreeNode* n : expanded) n->setExpanded(true);
  }
  parent->setExpanded(true);
  if (select) {
    EnsureVisible(child);
    tree_->setCurrentItem(child);
    child->setSelected(true);
  }
  return true;
}

bool cTreeView::NodeRename(TreeNode* node, const QString& text, bool select) {
  if (!node || text.isEmpty()) return false;
  node->setText(0, text);
  if (!IsRootNode(node)) {
    EnsureVisible(node);
    node->setSelected(select);
    if (select && tree_) tree_->setCurrentItem(node);
  }
  return true;
}

// copyCancelled_ starts false and also reports a refusal. A branch cannot be copied into itself,
// but a single node may go under its own descendant, as no recursion follows.
bool cTreeView::NodeCopy(TreeNode* dest, TreeNode* src, bool includeChildren) {
  copyCancelled_ = false;
  if (!dest || !src || dest == src || (includeChildren && IsParentNode(dest, src))) {
    copyCancelled_ = true;
    return false;
  }
  return copyBranch(dest, src, includeChildren) && !copyCancelled_;
}

bool cTreeView::copyBranch(TreeNode* dest, TreeNode* src, bool includeChildren) {
  dest->setExpanded(true);
  // Opening the source first lets a listener load its children before they are gathered.
  src->setExpanded(true);
  // Taken before the handler adds anything, so that only the source's own children are copied.
  QVector<TreeNode*> children;
  for (int i = 0; i < src->childCount(); ++i) children << src->child(i);
  const int before = dest->childCount();
  // The listener makes the copy, and it must be done when emit returns, since the next lines look
  // at the result. For A with children B and C the signals are (dest, A), (copy of A, B) and (copy
  // of A, C).
  emit CopyNode(dest, src);
  if (copyCancelled_) return false;
  if (!includeChildren || children.isEmpty()) return true;
  // The handler adds the copy as the destination's last child.
  if (dest->childCount() <= before) {
    copyCancelled_ = true;
    return false;
  }
  TreeNode* copy = dest->child(dest->childCount() - 1);
  for (TreeNode* c : children)
    if (!copyBranch(copy, c, includeChildren)) return false;
  return true;
}

bool cTreeView::IsRootNode(const TreeNode* node) { return node && !node->parent(); }

bool cTreeView::IsParentNode(const TreeNode* child, const TreeNode* parent) {
  if (!child || !parent) return false;
  for (const TreeNode* n = child->parent(); n; n = n->parent())
    if (n == parent) return true;
  return false;
}

// Depth 0 asks for a direct child, any other value for a descendant at any level.
bool cTreeView::IsChildNode(const TreeNode* test, const TreeNode* parent, int depth) {
  if (depth != 0) return IsParentNode(test, parent);
  return test && parent && test->parent() == parent;
}

QString cTreeView::ParentNodeText(const TreeNode* node) {
  return node && node->parent() ? node->parent()->text(0) : QString();
}

void cTreeView::CutIconState(bool set) {
  if (!tree_) return;
  TreeNode* node = tree_->currentItem();
  if (!node) node = tree_->topLevelItem(0);
  if (!node) return;
  node->setData(0, CutRole, set);
  applyIcon(node);
}

// Counts whole rows, taking the first row's height for all: 205 pixels at 20 a row make 10. An
// empty tree falls back on the font height plus 2.
int cTreeView::VisibleCount() const {
  if (!tree_) return 0;
  int row = tree_->topLevelItemCount() > 0 ? tree_->sizeHintForRow(0) : 0;
  if (row <= 0) row = QFontMetrics(tree_->font()).height() + 2;
  return tree_->viewport()->height() / row;
}

void cTreeView::EnsureVisible(TreeNode* node) {
  if (!node || !tree_) return;
  for (TreeNode* p = node->parent(); p; p = p->parent()) p->setExpanded(true);
  tree_->scrollToItem(node, QAbstractItemView::EnsureVisible);
}

TreeNode* cTreeView::NodeFirstViewable() const {
  if (!tree_) return nullptr;
  const int width = tree_->viewport()->width();
  for (int x = 1;; x += 100) {
    if (TreeNode* n = tree_->itemAt(QPoint(x, 1))) return n;
    if (x > width) return nullptr;
  }
}

TreeNode* cTreeView::NodeRowsBelow(int k) const {
  TreeNode* n = NodeFirstViewable();
  if (!n) return nullptr;
  // With 10 rows visible, k of 0 takes 9 steps to the last visible row, and 1 takes 10 to the row
  // just below it. The end of the tree stops the walk early.
  for (int step = 1; step < VisibleCount() + k; ++step) {
    TreeNode* below = tree_->itemBelow(n);
    if (!below) break;
    n = below;
  }
  return n;
}

TreeNode* cTreeView::NodeRowsAbove(int k) const {
  TreeNode* n = NodeFirstViewable();
  if (!n) return nullptr;
  // k of 0 means no limit and walks to the top of the tree.
  for (int step = 0; k == 0 || step < k; ++step) {
    TreeNode* above = tree_->itemAbove(n);
    if (!above) break;
    n = above;
  }
  return n;
}

TreeNode* cTreeView::NodeLastViewable() const { return NodeRowsBelow(0); }

void cTreeView::ScrollView(int dir) {
  if (!tree_ || tree_->topLevelItemCount() == 0) return;
  // One row less than fits, so a row stays in view from page to page: with 10 visible, Page Down
  // aims at the nineteenth row, and the old last row becomes the first.
  const int page = VisibleCount() - 1;
  TreeNode* target = nullptr;
  switch (dir) {
    case 0: target = tree_->topLevelItem(0); break;
    case 1: target = NodeRowsAbove(page); break;
    case 2: target = NodeRowsAbove(1); break;
    case 3: target = NodeRowsBelow(1); break;
    case 4: target = NodeRowsBelow(page); break;
    case 5:
      target = tree_->topLevelItem(tree_->topLevelItemCount() - 1);
      while (target->isExpanded() && target->childCount() > 0) target = target->child(target->childCount() - 1);
      break;
    default: return;
  }
  EnsureVisible(target);
}

void cTreeView::setDragPicture(const QPixmap& picture) {
  dragPicture_ = picture;
  if (inDrag_ && tree_ && !picture.isNull()) tree_->viewport()->setCursor(QCursor(picture));
}

void cTreeView::setDropHighlight(TreeNode* node) {
  if (node == dropHighlight_) return;
  if (dropHighlight_) dropHighlight_->setData(0, Qt::BackgroundRole, QVariant());
  dropHighlight_ = node;
  if (node && tree_) node->setBackground(0, tree_->palette().color(QPalette::Highlight).lighter(150));
}

void cTreeView::endDrag() {
  setDropHighlight(nullptr);
  dragNode_ = nullptr;
  inDrag_ = dragStarted_ = false;
  if (tree_) tree_->viewport()->unsetCursor();
}

// True keeps the event from the tree, which happens from the start of a drag to its release.
// Presses go through, so ordinary selecting still works.
bool cTreeView::eventFilter(QObject* watched, QEvent* event) {
  if (!tree_ || watched != tree_->viewport()) return QObject::eventFilter(watched, event);
  const QEvent::Type type = event->type();
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseMove) return false;
  auto* mouse = static_cast<QMouseEvent*>(event);
  const QPoint pos = mouse->position().toPoint();

  if (mouse->button() == Qt::RightButton) {
    // Mode 0 opens the menu on the press, 1 on the release. The node becomes current first, so
    // listeners that ask for the current node get the clicked one.
    if ((type == QEvent::MouseButtonPress && contextMenuMode_ == 0) ||
        (type == QEvent::MouseButtonRelease && contextMenuMode_ == 1)) {
      TreeNode* node = tree_->itemAt(pos);
      tree_->setCurrentItem(node);
      emit ContextMenu(node, mouse->position());
    }
    return false;
  }
  if (!dragEnabled_) return false;

  if (type == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) {
    dragNode_ = tree_->itemAt(pos);
    dragOrigin_ = pos;
    return false;
  }
  if (type == QEvent::MouseMove && (mouse->buttons() & Qt::LeftButton)) {
    if (!inDrag_) {
      // The distance is the sum of both directions: 6 right and 5 down count as 11. Smaller moves
      // stay an ordinary click.
      if (!dragNode_ || !tree_->itemAt(pos) ||
          (pos - dragOrigin_).manhattanLength() < QApplication::startDragDistance())
        return false;
      // The drag's row steps follow the control's present height.
      const int v = VisibleCount();
      rowHeight_ = v > 0 ? tree_->viewport()->height() / v : 0;
      inDrag_ = true;
      emit StartDrag(dragNode_);
      // Read again after the signal: a listener that removed nodes has cleared both through
      // rowsAboutToBeRemoved, and the drag must not go on.
      dragStarted_ = inDrag_ && dragNode_;
      if (!dragStarted_) return true;
      if (!dragPicture_.isNull()) tree_->viewport()->setCursor(QCursor(dragPicture_));
    }
    if (!dragStarted_) return true;
    setDropHighlight(tree_->itemAt(pos));
    const int v = VisibleCount();
    // Two rows at either edge scroll instead of reporting a target. With 10 rows of 20 pixels, a y
    // over 160 moves down a row, a y under 40 moves up, and between them Dragging is sent.
    if (rowHeight_ > 0 && pos.y() > (v - 2) * rowHeight_) {
      EnsureVisible(NodeRowsBelow(1));
    } else if (rowHeight_ <= 0 || pos.y() >= 2 * rowHeight_) {
      if (dropHighlight_) emit Dragging(dragNode_, dropHighlight_);
    } else {
      EnsureVisible(NodeRowsAbove(1));
    }
    return true;
  }
  if (type == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton && inDrag_) {
    // Copied before endDrag clears them. Dropped is sent after the drag is over, so the listener
    // may move or delete nodes; a drop on empty space or on the source sends nothing.
    TreeNode* source = dragNode_;
    TreeNode* target = dropHighlight_;
    const bool started = dragStarted_;
    endDrag();
    if (started && source && target && target != source) emit Dropped(source, target);
    return true;
  }
  return false;
}

QString cTreeView::key(const TreeNode* node) { return node ? node->data(0, KeyRole).toString() : QString(); }
QString cTreeView::tag(const TreeNode* node) { return node ? node->data(0, TagRole).toString() : QString(); }
void cTreeView::setTag(TreeNode* node, const QString& tag) {
  if (node) node->setData(0, TagRole, tag);
}
bool cTreeView::checked(const TreeNode* node) { return node && node->checkState(0) == Qt::Checked; }
void cTreeView::setChecked(TreeNode* node, bool on) {
  if (node) node->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
}

QString cTreeView::fullPath(const TreeNode* node) {
  QStringList parts;
  for (const TreeNode* n = node; n; n = n->parent()) parts.prepend(n->text(0));
  return parts.join(kPathSeparator);
}

TreeNode* cTreeView::find(const QString& key) const {
  if (!tree_ || key.isEmpty()) return nullptr;
  // The rebuild waits until a key is asked for, so a run of removals costs one pass, not many.
  // Nodes without a key are left out.
  if (keysStale_) {
    byKey_.clear();
    for (QTreeWidgetItemIterator it(tree_); *it; ++it) {
      const QString k = (*it)->data(0, KeyRole).toString();
      if (!k.isEmpty()) byKey_.insert(k, *it);
    }
    keysStale_ = false;
  }
  return byKey_.value(key, nullptr);
}

QVector<TreeNode*> cTreeView::nodes() const {
  QVector<TreeNode*> all;
  if (!tree_) return all;
  for (QTreeWidgetItemIterator it(tree_); *it; ++it) all << *it;
  // Creation order, not the order on screen. Nodes that NodeAdd did not make have no number and
  // count as 0.
  std::stable_sort(all.begin(), all.end(), [](const TreeNode* a, const TreeNode* b) {
    return a->data(0, IndexRole).toLongLong() < b->data(0, IndexRole).toLongLong();
  });
  return all;
}

qint64 cTreeView::index(const TreeNode* node) { return node ? node->data(0, IndexRole).toLongLong() : 0; }

int cTreeView::count() const {
  int n = 0;
  if (tree_)
    for (QTreeWidgetItemIterator it(tree_); *it; ++it) ++n;
  return n;
}

}  // namespace kelvane::planconv

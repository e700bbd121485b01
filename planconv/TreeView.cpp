#include "planconv/TreeView.h"

#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <algorithm>

namespace kelvane::planconv {

namespace {

enum Role { KeyRole = Qt::UserRole + 1, TagRole, IndexRole };

}  // namespace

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
      p.drawArc(-6, -6, 20, 20, 270 * 16, 90 * 16);
      break;
    case 15:  // definitive survey: stations
      p.setBrush(QColor(200, 60, 60));
      for (int i = 0; i < 4; ++i) p.drawEllipse(2 + i * 3, 2 + i * 3, 4, 4);
      break;
    default:
      p.setBrush(QColor(200, 200, 200));
      p.drawRect(3, 3, 10, 10);
  }
  p.end();
  return *cache.insert(image, QIcon(pm));
}

cTreeView::cTreeView(QObject* parent) : QObject(parent) {}
cTreeView::~cTreeView() = default;

void cTreeView::HookCtrl(QTreeWidget* tree) { tree_ = tree; }
void cTreeView::UnHookCtrl() { tree_ = nullptr; }

TreeNode* cTreeView::NodeAdd(TreeNode* parent, const QString& key, const QString& text, int image, bool bold,
                             const QColor& foreColor, bool checked) {
  if (!tree_ || (!key.isEmpty() && find(key))) return nullptr;
  auto* node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree_);
  node->setText(0, text);
  node->setData(0, KeyRole, key);
  node->setData(0, IndexRole, ++nextIndex_);
  node->setIcon(0, TreeImage(image));
  if (bold) {
    QFont f = node->font(0);
    f.setBold(true);
    node->setFont(0, f);
  }
  if (foreColor.isValid()) node->setForeground(0, foreColor);
  node->setFlags(node->flags() | Qt::ItemIsUserCheckable);
  node->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
  return node;
}

void cTreeView::ClearTreeView() {
  if (tree_) tree_->clear();
}

void cTreeView::Redraw(bool enabled) {
  if (tree_) tree_->setUpdatesEnabled(enabled);
}

void cTreeView::NodeDelete(TreeNode* node) { delete node; }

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
  if (!tree_) return nullptr;
  for (QTreeWidgetItemIterator it(tree_); *it; ++it)
    if ((*it)->data(0, KeyRole).toString() == key) return *it;
  return nullptr;
}

QVector<TreeNode*> cTreeView::nodes() const {
  QVector<TreeNode*> all;
  if (!tree_) return all;
  for (QTreeWidgetItemIterator it(tree_); *it; ++it) all << *it;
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

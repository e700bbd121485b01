/*
 * Reads and writes the tags of tree nodes, carries their values into the session's context and
 * keeps track of one highlighted node. SetContextFromParents climbs from a node, splits each
 * parent's tag with GetNodeKind and hands the parts to SetNodeContext. The highlight is one mark
 * shared by all trees of the program, so marking a node in one tree unmarks the node marked in
 * another.
 */
#include "ui/window/JobTree.h"

#include <QPersistentModelIndex>
#include <QPointer>
#include <QTreeWidget>
#include <cmath>

#include "core/format/Number.h"
#include "core/session/Session.h"

namespace kelvane {
namespace {

const QString kHeader = QStringLiteral("Header");

struct Marked {
  // Both members drop out by themselves: the pointer turns null when the tree is destroyed, the
  // index turns invalid when its row is removed. No item pointer is kept that could dangle.
  QPointer<QTreeWidget> tree;
  QPersistentModelIndex index;
};

Marked& marked() {
  static Marked m;
  return m;
}

void setMarked(QTreeWidgetItem* node, bool on) {
  for (int c = 0; c < qMax(1, node->columnCount()); ++c) {
    node->setBackground(c, on ? QBrush(QColor(0xE0, 0xE0, 0xE0)) : QBrush(Qt::white));
    QFont f = node->font(c);
    f.setBold(on);
    node->setFont(c, f);
  }
}

}  // namespace

QString NodeDateText(const QDate& date) { return date.toString(Qt::ISODate); }

QDate NodeDate(const QString& text) { return QDate::fromString(text.trimmed(), Qt::ISODate); }

QString NodeTag(const QTreeWidgetItem* node) { return node ? node->data(0, kNodeTagRole).toString() : QString(); }

void SetNodeTag(QTreeWidgetItem* node, const QString& tag) {
  if (node) node->setData(0, kNodeTagRole, tag);
}

void SetNodeTag(QTreeWidgetItem* node, const QString& kind, const QString& value) {
  SetNodeTag(node, kind + QLatin1Char(',') + value);
}

QString GetNodeKind(const QTreeWidgetItem* node, QString* value) {
  if (!node) return QString();
  const QString tag = NodeTag(node);
  const qsizetype comma = tag.indexOf(QLatin1Char(','));
  if (comma < 0) {
    if (value) value->clear();
    return tag;
  }
  // Splits at the first comma only, so a value may hold commas itself: "Company,A, B" gives the
  // kind "Company" and the value "A, B".
  if (value) *value = tag.mid(comma + 1);
  return tag.left(comma);
}

QString GetNodeValue(QString* kind, const QTreeWidgetItem* node) {
  if (!node) return QStringLiteral("0");
  const QString tag = NodeTag(node);
  if (tag.isEmpty()) return QString();
  const qsizetype comma = tag.indexOf(QLatin1Char(','));
  if (comma < 0) {
    if (kind) *kind = kHeader;
    return QStringLiteral("False");
  }
  if (kind) *kind = tag.left(comma);
  return tag.mid(comma + 1);
}

void SetNodeContext(const QString& value, const QString& kind) {
  SessionContext& c = session().context;
  if (kind == QLatin1String("Job")) {
    c.CurrentJobID = value;
  } else if (kind == QLatin1String("BHA")) {
    const std::optional<double> n = StrictNumber(value);
    // The bound keeps the rounded number within qint16. "12.6" becomes 13; 40000 leaves the
    // current BHA as it was.
    if (n && std::fabs(*n) <= 32767) c.CurrentBHANumber = qint16(std::lround(*n));
  } else if (kind == QLatin1String("Daily")) {
    const QDate day = NodeDate(value);
    if (day.isValid()) c.CurrentReportDate = day;
  }
}

QTreeWidgetItem* HighlightedNode() {
  const Marked& m = marked();
  if (!m.tree || !m.index.isValid()) return nullptr;
  return m.tree->itemFromIndex(m.index);
}

void HighlightNode(QTreeWidgetItem* node) {
  if (QTreeWidgetItem* previous = HighlightedNode()) setMarked(previous, false);
  marked() = Marked();
  if (!node) return;
  setMarked(node, true);
  if (QTreeWidget* tree = node->treeWidget()) marked() = Marked{tree, QPersistentModelIndex(tree->indexFromItem(node))};
}

void SetContextFromParents(const QTreeWidgetItem* node) {
  // Reads the parent's tag on each turn, so the starting node's own tag is not applied here. The
  // climb ends at a company, at a top-level node or at a node without text.
  for (const QTreeWidgetItem* n = node; n && !n->text(0).isEmpty() && n->parent(); n = n->parent()) {
    QString value;
    const QString kind = GetNodeKind(n->parent(), &value);
    SetNodeContext(value, kind);
    if (kind == QLatin1String("Company")) break;
  }
}

}  // namespace kelvane

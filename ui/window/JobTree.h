#pragma once
// The tags of the job tree's nodes and the helpers that read them, mark the chosen node and
// set the current job, BHA and day from it.
//
// A node's tag is its kind, a comma and its value: "Company,<name>", "Job,<job id>",
// "BHA,<number>", "Daily,<date as yyyy-MM-dd>"; header nodes carry a tag without a comma
// ("Header"). The tag is kept in the item's data of role kNodeTagRole, column 0.

#include <QDate>
#include <QString>
#include <Qt>

class QTreeWidgetItem;

namespace kelvane {

inline constexpr int kNodeTagRole = Qt::UserRole;

// The date of a day node's tag is written and read in one fixed form, whatever the locale
// and the system's short date format.
QString NodeDateText(const QDate& date);
QDate NodeDate(const QString& text);

QString NodeTag(const QTreeWidgetItem* node);
void SetNodeTag(QTreeWidgetItem* node, const QString& tag);
void SetNodeTag(QTreeWidgetItem* node, const QString& kind, const QString& value);

// The kind of a node ("" for no node); *value receives the text after the comma ("" for a
// tag without one).
QString GetNodeKind(const QTreeWidgetItem* node, QString* value = nullptr);
// The value of a node: "0" for no node, "" for an empty tag, "False" (kind "Header") for a
// tag without a comma; *kind receives the kind.
QString GetNodeValue(QString* kind, const QTreeWidgetItem* node);

// Sets the session's current job ("Job"), BHA ("BHA") or report day ("Daily") from a node's
// value; other kinds change nothing, nor does a value that cannot be read.
void SetNodeContext(const QString& value, const QString& kind);

// Marks the node (light grey, bold) and unmarks the one marked before (white, normal).
void HighlightNode(QTreeWidgetItem* node);
// The node marked last, or nullptr (also when its tree has been cleared).
QTreeWidgetItem* HighlightedNode();

// Sets the context from the node's parents up to its company: a day node sets the day, its
// BHA or job, and the job. Nothing for a node without text.
void SetContextFromParents(const QTreeWidgetItem* node);

}  // namespace kelvane

#pragma once
// The company/job/BHA/day tree of the start window, driven on a QTreeWidget that the window
// (or a test) owns.
//
// Companies are listed at once; each carries a placeholder child until it is first expanded,
// when its jobs are added, each with its tool inventory, its BHAs and its report days.
// Nodes carry the tags of the shared tree-node helpers (ui/window/JobTree.h), which read
// them, mark the chosen node and set the current job, BHA and day. Clicking a node makes its
// job, BHA or day the current one; double-clicking a job or BHA
// asks for the tree menu, double-clicking a day for that day's daily report (through the
// hooks, which the start window sets).
//
// Companies are grouped without regard to letter case and surrounding blanks, and a
// company's jobs are selected by the same rule, so no job falls between two spellings. Every
// value reaches SQL bound, so ids holding quotes work like any other.

#include <QPair>
#include <QSqlDatabase>
#include <QString>
#include <functional>

#include "ui/window/JobTree.h"

class QColor;
class QTreeWidget;
class QTreeWidgetItem;

namespace kelvane {
struct Session;
}

namespace kelvane::jobs {

// The key under which a company node keeps its grouping (the tag is the shared helpers').
inline constexpr int kCompanyKeyRole = kNodeTagRole + 1;

// The text of the placeholder child of a company not yet expanded.
inline const QString kPlaceholderText = QStringLiteral("Dummy");

// Jobs and BHAs ticked in the tree.
struct JobMarks {
  QStringList jobs;
  QList<QPair<QString, int>> bhas;  // job id, BHA number
  bool isEmpty() const { return jobs.isEmpty() && bhas.isEmpty(); }
};

// What a double-click asks for.
enum class TreeRequest { None, JobMenu, BHAMenu, DailyReport };

class JobTree {
 public:
  // Connects itself to the view's click, expand and double-click signals.
  JobTree(QTreeWidget* view, Session& session);
  JobTree(const JobTree&) = delete;
  JobTree& operator=(const JobTree&) = delete;

  // The start window's connection to the job database; nothing is read without one.
  void setDatabase(const QSqlDatabase& db) { db_ = db; }

  // ---- hooks of the start window (each may be empty) ----
  // An inventory node was clicked: show that job's tool inventory.
  std::function<void(const QString& jobId)> showJobInventory;
  // A job node was clicked (the window enables "Go to Selected Job", refreshes its days grid).
  std::function<void()> jobClicked;
  // The count label's new text.
  std::function<void(const QString& text)> countsChanged;
  // A double-click asked for the tree menu or a daily report.
  std::function<void(TreeRequest request)> requested;

  // Rebuilds the tree and reopens the company of the current job.
  void FILLTREE();
  // Adds the job nodes of one company (the company as its node's tag holds it).
  void GetJobs(const QString& company, QTreeWidgetItem* parent);
  void makeBHAS(const QString& jobId, QTreeWidgetItem* parent);
  void makedailys(const QString& jobId, QTreeWidgetItem* parent);
  // Marks and opens every node of the job; the current selection stays as it is.
  void SelectJobNode(const QString& jobId);
  // Refreshes the count label when another job has become current.
  void Updatenumbers();

  void NodeClick(QTreeWidgetItem* node);
  void Expand(QTreeWidgetItem* node);
  // What a double-click on the node last clicked or expanded asks for; also tells `requested`.
  TreeRequest DblClick();
  // Expands every node there is, or collapses all but the root, in turn.
  void ExpandAll();

  // The tick boxes with which jobs and BHAs are marked for deletion.
  void setCheckBoxes(bool on);
  bool checkBoxes() const { return checkBoxes_; }
  // What is ticked: the jobs, and the BHAs on view (every node above them expanded) whose
  // job is not ticked itself, each with its job.
  JobMarks markedForDeletion() const;

  // Forgets every node reference and removes the nodes (the window unloads).
  void clear();

  QTreeWidget* view() const { return view_; }
  QTreeWidgetItem* root() const;
  QTreeWidgetItem* expandedNode() const { return expanded_; }
  int expandAllState() const { return expandAllState_; }
  const QString& countText() const { return countText_; }
  const QString& shownCountsJob() const { return shownCountsJob_; }

 private:
  QTreeWidgetItem* addNode(QTreeWidgetItem* parent, const QString& text, const QString& tag, const QString& image,
                           const QColor& color, bool bold);
  // A node not yet in the tree (a long list is added to its parent at once).
  QTreeWidgetItem* makeNode(const QString& text, const QString& tag, const QString& image, const QColor& color,
                            bool bold) const;
  void fillCompany(QTreeWidgetItem* company);
  bool hasPlaceholder(const QTreeWidgetItem* node) const;

  QTreeWidget* view_;
  Session& session_;
  QSqlDatabase db_;
  QTreeWidgetItem* expanded_ = nullptr;
  int expandAllState_ = 0;
  bool checkBoxes_ = false;
  QString countText_;
  QString shownCountsJob_;
};

}  // namespace kelvane::jobs

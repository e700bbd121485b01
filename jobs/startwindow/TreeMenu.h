#pragma once
// The tree menu of the start window (band "Band1"): the job and BHA reports, the hydraulics
// window, editing, saving and sending the job, and the copy and paste of BHAs and tool lists;
// also the utilization report buttons of the inventory view.
//
// Every report request has one shape: the activity query the report needs (the statistics go
// into the activity summary table), the viewer placed, and the dispatcher called with
// target 2 and the report number. The window supplies what it does through the hooks.

#include <QSqlDatabase>
#include <QString>
#include <QVector>
#include <functional>
#include <utility>

class QAction;
class QMenu;

namespace kelvane {
struct Session;
}

namespace kelvane::jobs {

// The activity query a report needs first.
enum class TreeQuery { None, BHA, Job };

struct TreeMenuItem {
  TreeMenuItem(QString caption, QString key, QString category, int report = -1, TreeQuery query = TreeQuery::None,
               QString description = {})
      : caption(std::move(caption)),
        key(std::move(key)),
        category(std::move(category)),
        report(report),
        query(query),
        description(std::move(description)) {}
  QString caption;
  QString key;
  QString category;  // "JOB" or "BHA"
  int report = -1;   // the report number, -1 for the items that produce none
  TreeQuery query = TreeQuery::None;
  QString description;  // where the item's description differs from its caption
};

// The items in the band's order.
const QVector<TreeMenuItem>& TreeMenuItems();

// The report number an item asks for with the session's settings ("Detailed BHA Report" follows
// NEWBHAFLAG), or -1.
int TreeMenuReport(const QString& key, const Session& s);

class TreeMenu {
 public:
  // Fills the band with the items; the paste items start disabled.
  TreeMenu(QMenu* band, Session& session);
  TreeMenu(const TreeMenu&) = delete;
  TreeMenu& operator=(const TreeMenu&) = delete;

  void setDatabase(const QSqlDatabase& db) { db_ = db; }

  // ---- hooks of the start window ----
  std::function<void()> editJob;
  std::function<void()> saveJob;
  std::function<void()> sendJob;
  std::function<void()> hydraulics;
  // Shows the viewer and places it: from the top (tree menu) or beside the tab only (the
  // utilization buttons, which stay visible above it).
  std::function<void(bool top)> showViewer;
  // Hands the request to the dispatcher with target 2.
  std::function<void(int reportNumber)> runReport;
  // Whether the dispatcher can make the report; one it cannot is handed over at once (to say
  // so) without the activity queries and their messages first.
  std::function<bool(int reportNumber)> reportAvailable;
  // Asks the BHA number a copy is stored under; 0 or less (or cancelled) copies nothing.
  std::function<int()> askBHANumber;
  // Rebuilds the tree and selects the current job.
  std::function<void()> refillTree;
  // Shows the inventory grid as it stands.
  std::function<void()> showInventory;
  // The utilization buttons: hide the viewer and show the inventory grid again.
  std::function<void()> returnToInventory;
  // Before reports 16 and 17: the inventory grid's current row selects their tools.
  std::function<void()> selectUtilizationRow;

  QMenu* band() const { return band_; }
  QAction* item(const QString& key) const;

  // Shows the items whose category begins with the text ("JOB" or "BHA"), hides the others.
  void ShowTreeMenuItems(const QString& category);
  // The action of the item with that key.
  void ItemClick(const QString& key);
  // A utilization button of the inventory view (0 selected tool, 1 selected group, 2 all
  // tools, 3 back to the inventory).
  void UtilizationClick(int index);
  // The report request itself: query, viewer, dispatcher.
  void RequestReport(int reportNumber, TreeQuery query, bool top = true);

  // ---- the copy state (kept while the start window is loaded) ----
  const QString& CopySourceJob() const { return copySourceJob_; }
  qint16 CopiedBHANumber() const { return copiedBHANumber_; }
  bool BHACopyPending() const { return bhaCopyPending_; }
  bool ToolCopyPending() const { return toolCopyPending_; }

 private:
  void copyBHA();
  void pasteBHA();
  void copyTools();
  void pasteTools();
  void enablePaste(const QStringList& keys, bool on);

  QMenu* band_;
  Session& session_;
  QSqlDatabase db_;
  QString copySourceJob_;
  qint16 copiedBHANumber_ = 0;
  bool bhaCopyPending_ = false;
  bool toolCopyPending_ = false;
};

}  // namespace kelvane::jobs

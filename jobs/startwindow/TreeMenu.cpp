/*
 * Fills a menu from one table of entries and carries out the clicks on them. A click is looked up
 * by key: an entry with a report number goes through RequestReport, which runs the entry's query
 * before the viewer and the report, and the others go to a callback or to the copy and paste
 * methods. Copying remembers where to copy from and enables the matching paste entries; pasting
 * does the database work and disables them again. Callbacks that are not set are skipped, and
 * database work is left out while the database is closed.
 */
#include "jobs/startwindow/TreeMenu.h"

#include <QAction>
#include <QMenu>

#include "core/activity/ActivityQueries.h"
#include "core/session/Session.h"
#include "jobs/startwindow/BHACopy.h"

namespace kelvane::jobs {

// The order here is the order in the menu. Keys must be unique, because lookups stop at the first
// match; captions need not be, as the two "Paste BHA" entries show. An entry with a number of 0 or
// more is run as a report, and one without needs its own branch in ItemClick.
const QVector<TreeMenuItem>& TreeMenuItems() {
  using Q = TreeQuery;
  static const QVector<TreeMenuItem> items = {
      {QStringLiteral("Edit Job"), QStringLiteral("mnuEditJob"), QStringLiteral("JOB")},
      {QStringLiteral("Save this Job to Drive "), QStringLiteral("mnuSaveJob"), QStringLiteral("JOB")},
      {QStringLiteral("Send Job to Internet"), QStringLiteral("mnuSendInternet"), QStringLiteral("JOB")},
      {QStringLiteral("Detailed BHA Report"), QStringLiteral("mnuDetBHA"), QStringLiteral("BHA"), 4, Q::BHA},
      {QStringLiteral("BHA Detail Option 2"), QStringLiteral("mnuGraphBHA2"), QStringLiteral("BHA"), 20, Q::BHA},
      {QStringLiteral("Graphic BHA Report"), QStringLiteral("mnuGraphBHA"), QStringLiteral("BHA"), 5},
      {QStringLiteral("Pre-BHA Report"), QStringLiteral("mnuPreBHA"), QStringLiteral("BHA"), 13},
      {QStringLiteral("Tool Utilization"), QStringLiteral("mnuToolutil"), QStringLiteral("JOB"), 8},
      {QStringLiteral("Detailed Invoice"), QStringLiteral("mnuInvoice"), QStringLiteral("JOB"), 11, Q::None,
       QStringLiteral("Detaiiled Field Invoice")},
      {QStringLiteral("BHA Slide Sheet"), QStringLiteral("mnuSlideBHA"), QStringLiteral("BHA"), 2, Q::BHA},
      {QStringLiteral("Job Slide Sheet"), QStringLiteral("mnuSlideJob"), QStringLiteral("JOB"), 3, Q::Job},
      {QStringLiteral("Job BHA summary"), QStringLiteral("mnuJobBHA"), QStringLiteral("JOB"), 1, Q::Job},
      {QStringLiteral("BHA Hydraulics Report"), QStringLiteral("mnuHydrBHA"), QStringLiteral("BHA")},
      {QStringLiteral("Tool List"), QStringLiteral("mnuTOOLLIST"), QStringLiteral("JOB"), 7},
      {QStringLiteral("Job Performance Charts"), QStringLiteral("mnuJobCharts"), QStringLiteral("JOB"), 14, Q::Job},
      {QStringLiteral("Summary Invoice"), QStringLiteral("mnuInvoice2"), QStringLiteral("JOB"), 15, Q::None,
       QStringLiteral("Cost Summary Invoice")},
      {QStringLiteral("Copy this BHA"), QStringLiteral("mnuCopyBHA"), QStringLiteral("BHA")},
      {QStringLiteral("Paste BHA"), QStringLiteral("mnuPasteBHA"), QStringLiteral("BHA")},
      {QStringLiteral("Paste BHA"), QStringLiteral("mnuPasteBHAJOB"), QStringLiteral("JOB")},
      {QStringLiteral("Copy Tool List"), QStringLiteral("mnuCopyTools"), QStringLiteral("JOB")},
      {QStringLiteral("Paste Tool List"), QStringLiteral("mnuPasteTools"), QStringLiteral("JOB")},
      {QStringLiteral("PROPOSAL BHA"), QStringLiteral("mnuPropBHA"), QStringLiteral("BHA"), 19},
      {QStringLiteral("Motor Report"), QStringLiteral("mnuMotorReport"), QStringLiteral("BHA"), 22, Q::BHA},
      {QStringLiteral("Rotary Steerable Report"), QStringLiteral("mnuRotarySteerable"), QStringLiteral("BHA"), 23,
       Q::BHA},
  };
  return items;
}

namespace {

// The pointer stays valid, since it points into the static table, which never changes.
const TreeMenuItem* FindItem(const QString& key) {
  for (const TreeMenuItem& i : TreeMenuItems())
    if (i.key == key) return &i;
  return nullptr;
}

// Pasting a BHA is offered under both categories, so the two entries are enabled and disabled
// together and lead to the same action.
const QStringList kPasteBHAKeys = {QStringLiteral("mnuPasteBHA"), QStringLiteral("mnuPasteBHAJOB")};
const QStringList kPasteToolKeys = {QStringLiteral("mnuPasteTools")};

}  // namespace

int TreeMenuReport(const QString& key, const Session& s) {
  const TreeMenuItem* i = FindItem(key);
  if (!i) return -1;
  // The session's layout option overrides the table's number for this entry: 0 gives report 4, any
  // other value 20, the number mnuGraphBHA2 also has.
  if (key == QLatin1String("mnuDetBHA")) return s.reportOptions.DetailedBHALayout != 0 ? 20 : 4;
  return i->report;
}

// The object name and the "category" property set here are what item and ShowTreeMenuItems later
// search by. The connections last as long as the menu and hold this object's address, so it must
// stay in place while the menu can still be clicked.
TreeMenu::TreeMenu(QMenu* band, Session& session) : band_(band), session_(session) {
  for (const TreeMenuItem& i : TreeMenuItems()) {
    QAction* act = band_->addAction(i.caption);
    act->setObjectName(i.key);
    act->setProperty("category", i.category);
    if (!i.description.isEmpty()) act->setStatusTip(i.description);
    const QString key = i.key;
    QObject::connect(act, &QAction::triggered, band_, [this, key] { ItemClick(key); });
  }
  // Must follow the loop, as enablePaste finds the actions by name. Nothing has been copied yet,
  // so there is nothing to paste.
  enablePaste(kPasteBHAKeys + kPasteToolKeys, false);
}

QAction* TreeMenu::item(const QString& key) const {
  for (QAction* act : band_->actions())
    if (act->objectName() == key) return act;
  return nullptr;
}

void TreeMenu::ShowTreeMenuItems(const QString& category) {
  // The comparison is exact and case-sensitive against the first three characters, so the caller
  // passes "BHA" or "JOB"; a longer text would hide every entry. Only visibility changes: a paste
  // entry keeps its enabled state while hidden.
  for (QAction* act : band_->actions()) act->setVisible(act->property("category").toString().left(3) == category);
}

void TreeMenu::enablePaste(const QStringList& keys, bool on) {
  for (const QString& key : keys)
    if (QAction* act = item(key)) act->setEnabled(on);
  band_->update();
}

// A report that reportAvailable turns down still reaches runReport, but without a query or the
// viewer. Otherwise the query comes first, so that the session's selection is made before the
// report runs. With the database closed only the query is skipped.
void TreeMenu::RequestReport(int reportNumber, TreeQuery query, bool top) {
  if (reportAvailable && !reportAvailable(reportNumber)) {
    if (runReport) runReport(reportNumber);
    return;
  }
  if (db_.isOpen()) {
    // An empty selection says so and the report is still produced.
    if (query == TreeQuery::BHA) activity::QUERYBHA(db_, session_);
    else if (query == TreeQuery::Job) activity::QUERYjobs(db_, session_);
  }
  if (showViewer) showViewer(top);
  if (runReport) runReport(reportNumber);
}

void TreeMenu::ItemClick(const QString& key) {
  const TreeMenuItem* i = FindItem(key);
  if (!i) return;
  const int report = TreeMenuReport(key, session_);
  // Report entries are done here, so the chain below sees only entries without a number. A key
  // that matches none of its branches does nothing.
  if (report >= 0) {
    RequestReport(report, i->query);
    return;
  }
  if (key == QLatin1String("mnuEditJob")) {
    if (editJob) editJob();
  } else if (key == QLatin1String("mnuSaveJob")) {
    if (saveJob) saveJob();
  } else if (key == QLatin1String("mnuSendInternet")) {
    if (sendJob) sendJob();
  } else if (key == QLatin1String("mnuHydrBHA")) {
    if (hydraulics) hydraulics();
  } else if (key == QLatin1String("mnuCopyBHA")) {
    copyBHA();
  } else if (kPasteBHAKeys.contains(key)) {
    pasteBHA();
  } else if (key == QLatin1String("mnuCopyTools")) {
    copyTools();
  } else if (key == QLatin1String("mnuPasteTools")) {
    pasteTools();
  }
}

// Only the job and the BHA number are remembered; the database is not touched until the paste.
void TreeMenu::copyBHA() {
  copiedBHANumber_ = session_.context.CurrentBHANumber;
  copySourceJob_ = session_.context.CurrentJobID;
  bhaCopyPending_ = true;
  enablePaste(kPasteBHAKeys, true);
}

void TreeMenu::pasteBHA() {
  // Without the callback the number passed on is 0.
  const int number = askBHANumber ? askBHANumber() : 0;
  // The target is the job current at the time of pasting, which may differ from the one current
  // when the BHA was copied.
  if (db_.isOpen()) CopyBHA(db_, copySourceJob_, copiedBHANumber_, session_.context.CurrentJobID, number);
  // The pending copy is used up even when the database was closed, so another paste needs a new
  // copy first.
  bhaCopyPending_ = false;
  enablePaste(kPasteBHAKeys, false);
  if (refillTree) refillTree();
}

void TreeMenu::copyTools() {
  if (showInventory) showInventory();
  copySourceJob_ = session_.context.CurrentJobID;
  toolCopyPending_ = true;
  enablePaste(kPasteToolKeys, true);
}

// As with a BHA, one copy allows one paste, into the job that is current by then. The tree and the
// inventory are refreshed only after the copying.
void TreeMenu::pasteTools() {
  if (db_.isOpen()) CopyTools(db_, copySourceJob_, session_.context.CurrentJobID);
  toolCopyPending_ = false;
  enablePaste(kPasteToolKeys, false);
  if (refillTree) refillTree();
  if (showInventory) showInventory();
}

// Index 0 gives report 17, 1 gives 16 and 2 gives 8, the number of the "Tool Utilization" entry; 3
// goes back to the inventory, and other values are ignored before they can index the array. Only 0
// and 1 have a row selected first, and this must precede the request, which runs the report at
// once.
void TreeMenu::UtilizationClick(int index) {
  static const int reports[3] = {17, 16, 8};
  if (index == 3) {
    if (returnToInventory) returnToInventory();
    return;
  }
  if (index < 0 || index > 2) return;
  if (index < 2 && selectUtilizationRow) selectUtilizationRow();
  RequestReport(reports[index], TreeQuery::None, false);
}

}  // namespace kelvane::jobs

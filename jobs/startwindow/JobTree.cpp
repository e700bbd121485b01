/*
 * Lists the companies of the job table in a tree and reads a company's jobs, with their BHAs and
 * days, when it is first opened. FILLTREE gives each company a placeholder child; Expand and
 * NodeClick swap it for the jobs through fillCompany. What a node stands for is read back from its
 * tag, and a click turns it into the session's current job, for which Updatenumbers then counts.
 * expanded_ remembers the node last clicked or filled, because DblClick works from it, and clear()
 * has to drop it before the nodes are deleted.
 */
#include "jobs/startwindow/JobTree.h"

#include <QFont>
#include <QGuiApplication>
#include <QObject>
#include <QSqlQuery>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVector>

#include "core/db/Database.h"
#include "core/db/ErrorMessage.h"
#include "core/db/Statement.h"
#include "core/format/Format.h"
#include "core/format/Number.h"
#include "core/session/Session.h"
#include "jobs/startwindow/TreeImages.h"
#include "platform/Dialogs.h"
#include "ui/window/JobTree.h"

namespace kelvane::jobs {
namespace {

const QColor kBlue(0, 0, 255);
const QColor kRed(255, 0, 0);
const QColor kMagenta(255, 0, 255);
const QColor kBlack(0, 0, 0);

// This tag has no comma, so NodeClick stops before it takes any context from the parents of a
// group heading.
const QString kHeader = QStringLiteral("Header");

// The grouping of companies: without regard to letter case and surrounding blanks. The
// grouping and the selection of a company's jobs both use this one SQL expression, so
// they can never disagree about which jobs belong to a company node.
const QString kCompanyKey = QStringLiteral("upper(trim([Company]))");

void setBold(QTreeWidgetItem* node, bool bold) {
  QFont f = node->font(0);
  f.setBold(bold);
  node->setFont(0, f);
}

}  // namespace

// The view is the context object of the connections, so they end with it; the lambdas hold this,
// so the JobTree must live as long as the view can still signal.
JobTree::JobTree(QTreeWidget* view, Session& session) : view_(view), session_(session) {
  view_->setHeaderHidden(true);
  view_->setColumnCount(1);
  QObject::connect(view_, &QTreeWidget::itemClicked, view_, [this](QTreeWidgetItem* node) { NodeClick(node); });
  // Moving through the tree with the keyboard chooses nodes as clicks do (a mouse press also
  // moves the current node; its click is handled above).
  QObject::connect(view_, &QTreeWidget::currentItemChanged, view_, [this](QTreeWidgetItem* node) {
    if (node && view_->hasFocus() && QGuiApplication::mouseButtons() == Qt::NoButton) NodeClick(node);
  });
  // Fires for setExpanded in code too, which is how FILLTREE loads the current job's company.
  QObject::connect(view_, &QTreeWidget::itemExpanded, view_, [this](QTreeWidgetItem* node) { Expand(node); });
  // The first click of the pair has already put the node into expanded_, so it is not passed on.
  QObject::connect(view_, &QTreeWidget::itemDoubleClicked, view_, [this](QTreeWidgetItem*) { DblClick(); });
}

QTreeWidgetItem* JobTree::root() const { return view_->topLevelItem(0); }

QTreeWidgetItem* JobTree::addNode(QTreeWidgetItem* parent, const QString& text, const QString& tag,
                                  const QString& image, const QColor& color, bool bold) {
  QTreeWidgetItem* node = makeNode(text, tag, image, color, bold);
  if (parent) parent->addChild(node);
  else view_->addTopLevelItem(node);
  return node;
}

QTreeWidgetItem* JobTree::makeNode(const QString& text, const QString& tag, const QString& image, const QColor& color,
                                   bool bold) const {
  auto* node = new QTreeWidgetItem;
  node->setText(0, text);
  if (!tag.isEmpty()) SetNodeTag(node, tag);
  if (!image.isEmpty()) node->setIcon(0, TreeImage(image));
  // An invalid colour, QColor(), leaves the view's own text colour.
  if (color.isValid()) node->setForeground(0, color);
  if (bold) setBold(node, true);
  // setCheckBoxes reaches the nodes already in the tree; those loaded later get their box here.
  if (checkBoxes_) node->setCheckState(0, Qt::Unchecked);
  return node;
}

void JobTree::clear() {
  // view_->clear() deletes the nodes, so the mark and expanded_ are let go first.
  HighlightNode(nullptr);
  expanded_ = nullptr;
  view_->clear();
}

void JobTree::FILLTREE() {
  clear();
  if (!db_.isOpen()) return;
  try {
    // Sorting by the key puts equal companies next to each other, so one look back at the previous
    // key is enough to group them. With "Acme" on job 1 and " ACME " on job 2 both keys are
    // "ACME": the first row makes the node, the second is skipped.
    QSqlQuery rows =
        db::Exec(db_, QStringLiteral("SELECT [Company], %1 FROM [tblJOB] ORDER BY %1, [Job ID]").arg(kCompanyKey));
    if (!rows.next()) {
      platform::Beep();
      return;
    }
    QTreeWidgetItem* top =
        addNode(nullptr, QStringLiteral("COMPANIES"), QStringLiteral("Heading"), QString(), kBlue, true);
    // previous starts empty, and so is the key of a blank company; without this flag a blank
    // company in the first row would be taken for a repeat and get no node.
    bool first = true;
    QString previous;
    do {
      const QVariant company = rows.value(0);
      // A job whose company is NULL gets no place in the tree; an empty company text does get a
      // node.
      if (company.isNull()) continue;
      const QString key = rows.value(1).toString();
      if (!first && key == previous) continue;
      first = false;
      previous = key;
      // Text and tag keep the first row's spelling; the key groups the others with it.
      QTreeWidgetItem* node = addNode(top, company.toString(), QStringLiteral("Company,") + company.toString(),
                                      QStringLiteral("Comp"), kRed, true);
      node->setData(0, kCompanyKeyRole, key);
      // Gives the unread company something to expand; the empty tag tells it from a real node.
      addNode(node, kPlaceholderText, QString(), QStringLiteral("Job"), QColor(), false);
    } while (rows.next());
    top->setExpanded(true);

    const QString job = session_.context.CurrentJobID;
    if (job.isEmpty()) return;
    QSqlQuery current =
        db::Exec(db_, QStringLiteral("SELECT [Company], %1 FROM [tblJOB] WHERE [Job ID] = ?").arg(kCompanyKey), {job});
    if (!current.next() || current.value(0).isNull()) return;
    const QString key = current.value(1).toString();
    // The current job's own company node, never another whose text merely begins the same.
    for (int i = 0; i < top->childCount(); ++i) {
      QTreeWidgetItem* node = top->child(i);
      if (node->data(0, kCompanyKeyRole).toString() != key) continue;
      view_->scrollToItem(node);
      // The expansion signal loads the jobs here, so NodeClick no longer finds the placeholder and
      // does not load them twice.
      node->setExpanded(true);
      NodeClick(node);
      break;
    }
  } catch (const db::DbError& e) {
    db::ShowError(e);
  }
}

namespace {

// Kept prepared: a batch import fills the tree with fifty new jobs at once.
const QString kBhaRows =
    QStringLiteral("SELECT [BHA #], [General Description] FROM [tblBHAINFO] WHERE [Job no ID] = ? ORDER BY [BHA #]");
const QString kDayRows = QStringLiteral("SELECT [Date] FROM [tbljobdate] WHERE [Job ID] = ? ORDER BY [Date]");

}  // namespace

// The company is folded in SQL just as the column is, so jobs under its other spellings come too.
// When fillCompany calls, the placeholder is already gone, so after a failed read the company
// stays empty until FILLTREE runs again.
void JobTree::GetJobs(const QString& company, QTreeWidgetItem* parent) {
  if (!db_.isOpen() || !parent) return;
  QSqlQuery jobs;
  try {
    jobs = db::Exec(
        db_,
        QStringLiteral("SELECT [Job ID], [UNUSEDSTR2] FROM [tblJOB] WHERE %1 = upper(trim(?)) ORDER BY [Job ID]")
            .arg(kCompanyKey),
        {company});
  } catch (const db::DbError&) {
    return;
  }
  while (jobs.next()) {
    // The text shows more than the id, but the tag carries the id alone: job "J1" with "East"
    // reads "J1,East" and is tagged "Job,J1".
    const QString id = jobs.value(0).toString();
    QTreeWidgetItem* job = addNode(parent, id + QLatin1Char(',') + jobs.value(1).toString(),
                                   QStringLiteral("Job,") + id, QStringLiteral("Job"), kMagenta, false);
    addNode(job, QStringLiteral("Job Tool Inventory"), QStringLiteral("Inventory,") + id, QStringLiteral("Calender"),
            kBlue, true);
    QTreeWidgetItem* bhas =
        addNode(job, QStringLiteral("Bottom Hole Assemblies"), kHeader, QStringLiteral("down"), kBlue, true);
    makeBHAS(id, bhas);
    QTreeWidgetItem* days = addNode(job, QStringLiteral("Daily Reports"), kHeader, QStringLiteral("down"), kBlue, true);
    makedailys(id, days);
  }
}

void JobTree::makeBHAS(const QString& jobId, QTreeWidgetItem* parent) {
  if (!db_.isOpen() || !parent) return;
  try {
    db::CachedStatement q(db_, kBhaRows);
    q->bind(1, jobId);
    while (q->step()) {
      // The tag holds just the number, "BHA,3" for BHA 3; the job it belongs to has to be found
      // through the parents.
      const QString number = Format(q->value(0));
      addNode(parent, QStringLiteral("BHA# ") + number + QStringLiteral("->") + q->value(1).toString(),
              QStringLiteral("BHA,") + number, QStringLiteral("BHA"), kBlack, false);
    }
  } catch (const db::DbError&) {
    // A level that cannot be read stays empty.
  }
}

void JobTree::makedailys(const QString& jobId, QTreeWidgetItem* parent) {
  if (!db_.isOpen() || !parent) return;
  QList<QTreeWidgetItem*> days;
  try {
    db::CachedStatement q(db_, kDayRows);
    q->bind(1, jobId);
    while (q->step()) {
      const QVariant stored = q->value(0);
      // The stored value may arrive as a date or as text. A text that is no date is shown and
      // tagged as stored, so the day stays visible.
      const QDate day = stored.typeId() == QMetaType::QDate ? stored.toDate() : DateFromText(stored.toString());
      const QString text = day.isValid() ? Format(day, QStringLiteral("DD-MMM-YYYY")) : stored.toString();
      const QString tagValue = day.isValid() ? NodeDateText(day) : stored.toString();
      days << makeNode(text, QStringLiteral("Daily,") + tagValue, QStringLiteral("Calender"), kBlack, false);
    }
  } catch (const db::DbError&) {
    // A level that cannot be read stays empty (or keeps the days read before the fault).
  }
  // Stands after the try block so that days read before an error get a parent too; until here no
  // node owns them.
  parent->addChildren(days);
}

// The text alone would not do: a company named "Dummy" has the tag "Company,Dummy" and must not
// pass for a placeholder under the root.
bool JobTree::hasPlaceholder(const QTreeWidgetItem* node) const {
  if (!node || node->childCount() == 0) return false;
  const QTreeWidgetItem* first = node->child(0);
  return first->text(0) == kPlaceholderText && NodeTag(first).isEmpty();
}

// Call it only when hasPlaceholder is true: it deletes the first child unseen, which would
// otherwise be a job.
void JobTree::fillCompany(QTreeWidgetItem* company) {
  delete company->takeChild(0);
  QString name;
  GetNodeKind(company, &name);
  GetJobs(name, company);
}

// Acts on the first opening alone; later ones return at once and leave expanded_ as it is.
void JobTree::Expand(QTreeWidgetItem* node) {
  if (!hasPlaceholder(node)) return;
  expanded_ = node;
  fillCompany(node);
  node->setExpanded(true);
}

void JobTree::NodeClick(QTreeWidgetItem* node) {
  if (!node) return;
  expanded_ = node;
  QString v;
  const QString k = GetNodeKind(node, &v);
  if (k == QLatin1String("Inventory")) {
    if (showJobInventory) showJobInventory(v);
  } else if (k == QLatin1String("Job")) {
    // Set before the hook runs, so the window already sees the new job.
    session_.context.CurrentJobID = v;
    if (jobClicked) jobClicked();
    Updatenumbers();
  }
  // The BHA and the day (and the job once more) are taken from the tag here.
  HighlightNode(node);
  SetNodeContext(v, k);
  if (!NodeTag(node).contains(QLatin1Char(','))) return;
  if (k != QLatin1String("Company")) {
    SetContextFromParents(node);
  } else if (hasPlaceholder(node)) {
    fillCompany(node);
    // Must follow the filling: the other way round the expansion signal would fill the company
    // through Expand, and fillCompany would then delete its first job.
    node->setExpanded(true);
  }
  // A BHA or day can belong to another job than the one counted last, so the count is brought up
  // to date once the context is settled.
  if (!session_.context.CurrentJobID.isEmpty()) Updatenumbers();
}

TreeRequest JobTree::DblClick() {
  // Companies, headings and inventory nodes give None, and the hook is not called.
  const QString k = GetNodeKind(expanded_);
  TreeRequest request = TreeRequest::None;
  if (k == QLatin1String("Job")) request = TreeRequest::JobMenu;
  else if (k == QLatin1String("BHA")) request = TreeRequest::BHAMenu;
  else if (k == QLatin1String("Daily")) request = TreeRequest::DailyReport;
  if (request != TreeRequest::None && requested) requested(request);
  return request;
}

// Jobs of companies not yet opened have no node and are not found.
void JobTree::SelectJobNode(const QString& jobId) {
  QVector<QTreeWidgetItem*> jobs;
  for (QTreeWidgetItemIterator it(view_); *it; ++it) {
    QString id;
    if (GetNodeKind(*it, &id) == QLatin1String("Job") && id.compare(jobId, Qt::CaseInsensitive) == 0) jobs << *it;
  }
  for (QTreeWidgetItem* job : jobs) {
    HighlightNode(job);
    view_->scrollToItem(job);
    job->setExpanded(true);
    if (job->childCount() > 0) job->child(0)->setExpanded(true);
  }
}

void JobTree::Updatenumbers() {
  const QString job = session_.context.CurrentJobID;
  // Clicks within one job return here and cost no query.
  if (job == shownCountsJob_ || !db_.isOpen()) return;
  try {
    const qint64 jobs = db::Scalar(db_, QStringLiteral("SELECT count(*) FROM [tblJOB]")).toLongLong();
    const qint64 bhas =
        db::Scalar(db_, QStringLiteral("SELECT count(*) FROM [tblBHAINFO] WHERE [Job no ID] = ?"), {job}).toLongLong();
    const qint64 days =
        db::Scalar(db_, QStringLiteral("SELECT count(*) FROM [tbljobdate] WHERE [Job ID] = ?"), {job}).toLongLong();
    countText_ = QStringLiteral("For Job:") + job + QStringLiteral(" of ") + Format(jobs, QStringLiteral("#")) +
                 QStringLiteral("\n BHA Count = ") + QString::number(bhas) + QStringLiteral("\n Day Count = ") +
                 QString::number(days);
  } catch (const db::DbError&) {
    return;
  }
  // Set after a successful count alone, so a failed one is tried again at the next click.
  shownCountsJob_ = job;
  if (countsChanged) countsChanged(countText_);
}

void JobTree::ExpandAll() {
  // Alternates between two states: from 0 it gives |0| - 1 = -1, expand; from -1 it gives 1 - 1 =
  // 0, collapse.
  expandAllState_ = std::abs(expandAllState_) - 1;
  const bool expand = expandAllState_ != 0;
  view_->setUpdatesEnabled(false);
  QVector<QTreeWidgetItem*> nodes;
  for (QTreeWidgetItemIterator it(view_); *it; ++it) nodes << *it;
  // From the last node back: a company's placeholder comes after the company, so it has been
  // passed before expanding the company removes it. Nodes added meanwhile stay collapsed.
  for (qsizetype i = nodes.size() - 1; i >= 0; --i) nodes[i]->setExpanded(expand);
  if (QTreeWidgetItem* top = root()) {
    if (!expand) top->setExpanded(true);
    view_->scrollToItem(top);
  }
  view_->setUpdatesEnabled(true);
}

JobMarks JobTree::markedForDeletion() const {
  JobMarks marks;
  if (!checkBoxes_) return marks;
  const auto ticked = [](const QTreeWidgetItem* n) { return n->data(0, Qt::CheckStateRole).toInt() == Qt::Checked; };
  // The jobs are gathered in a pass of their own, because a BHA is dropped below when its job is
  // in the list.
  for (QTreeWidgetItemIterator it(view_); *it; ++it) {
    QString value;
    if (GetNodeKind(*it, &value).compare(QLatin1String("Job"), Qt::CaseInsensitive) == 0 && ticked(*it))
      marks.jobs << value;
  }
  for (QTreeWidgetItemIterator it(view_); *it; ++it) {
    QString number;
    if (GetNodeKind(*it, &number).compare(QLatin1String("BHA"), Qt::CaseInsensitive) != 0 || !ticked(*it)) continue;
    // A tick the user cannot see (under a collapsed node) deletes nothing.
    bool onView = true;
    // The climb takes the nearest job above and asks that every ancestor be open. BHA 2 of J1,
    // ticked under a collapsed "Bottom Hole Assemblies", is left out.
    QString job;
    for (const QTreeWidgetItem* up = (*it)->parent(); up; up = up->parent()) {
      onView = onView && up->isExpanded();
      QString value;
      if (job.isEmpty() && GetNodeKind(up, &value).compare(QLatin1String("Job"), Qt::CaseInsensitive) == 0) job = value;
    }
    if (onView && !job.isEmpty() && !marks.jobs.contains(job)) marks.bhas << qMakePair(job, number.toInt());
  }
  return marks;
}

// Switching on clears earlier ticks. Switching off removes the role altogether, since even a
// stored Unchecked state would still draw a box.
void JobTree::setCheckBoxes(bool on) {
  checkBoxes_ = on;
  for (QTreeWidgetItemIterator it(view_); *it; ++it) {
    if (on) (*it)->setCheckState(0, Qt::Unchecked);
    else (*it)->setData(0, Qt::CheckStateRole, QVariant());
  }
}

}  // namespace kelvane::jobs

/*
 * Lists one scope's summary and recalculates it on demand. A button click first lets the window
 * store pending edits, then a single pass works out the results, this panel lists its own share
 * and passDone hands the same result on. A pass may leave the job's figures owed; the job panel
 * then works them out at once if it is visible, otherwise when it is next shown.
 */
#include "editor/daylog/SummaryPanel.h"

#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/db/Database.h"
#include "core/db/ErrorMessage.h"
#include "core/session/Session.h"
#include "editor/daylog/DayLog.h"
#include "platform/Dialogs.h"
#include "platform/WaitCursor.h"

namespace kelvane::daylog {

namespace {

// Each scope's list and CALCULATE button (SSCommand3 1 to 3) and the panel's name.
struct ScopeNames {
  const char* panel;
  const char* list;
  const char* button;
};
ScopeNames NamesOf(SummaryPanel::Scope scope) {
  switch (scope) {
    case SummaryPanel::Scope::ReportDay: return {"DaySummaryPanel", "DAYSUMMARY(0)", "SSCommand3(1)"};
    case SummaryPanel::Scope::Bha: return {"BhaSummaryPanel", "DAYSUMMARY(1)", "SSCommand3(2)"};
    case SummaryPanel::Scope::Job: break;
  }
  return {"JobSummaryPanel", "DAYSUMMARY(2)", "SSCommand3(3)"};
}

}  // namespace

SummaryPanel::SummaryPanel(Scope scope, QWidget* parent) : QWidget(parent), scope_(scope) {
  const ScopeNames names = NamesOf(scope);
  setObjectName(QString::fromLatin1(names.panel));
  auto* layout = new QVBoxLayout(this);
  list_ = new QListWidget(this);
  list_->setObjectName(QString::fromLatin1(names.list));
  layout->addWidget(list_, 1);
  calculate_ = new QPushButton(QStringLiteral("CALCULATE"), this);
  calculate_->setObjectName(QString::fromLatin1(names.button));
  calculate_->setToolTip(QStringLiteral("Calculates Summaries"));
  layout->addWidget(calculate_, 0, Qt::AlignLeft);
  // An unset endPageEdits counts as consent. The edits are stored here and not in calculate(), so
  // a direct call of calculate() does not run that step.
  connect(calculate_, &QPushButton::clicked, this, [this] {
    if (!endPageEdits || endPageEdits()) calculate();
  });
}

void SummaryPanel::show(const Summaries& s) {
  if (scope_ == Scope::Job) {
    // Each pass overwrites the debt, so a later pass that brings the job's lines itself cancels
    // one still owed.
    jobOwed_ = s.jobDeferred;
    if (jobOwed_) {
      if (isVisible()) listJob();
      return;
    }
  }
  const SummaryList& mine = scope_ == Scope::ReportDay ? s.day : scope_ == Scope::Bha ? s.bha : s.job;
  if (!mine.hadRows) return;
  list_->clear();
  list_->addItems(mine.lines);
}

void SummaryPanel::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (jobOwed_) listJob();
}

void SummaryPanel::listJob() {
  // Cleared before the work, so a failure shows its message once and not at every show; the next
  // deferred pass sets it again.
  jobOwed_ = false;
  platform::WaitCursor wait;
  const Session& s = session();
  try {
    const SummaryList job = JobSummaryList(db::Open(s.context.JobDatabasePath), s);
    if (!job.hadRows) return;
    list_->clear();
    list_->addItems(job.lines);
  } catch (const db::DbError& e) {
    db::ShowError(e, platform::Icon::Exclamation, QString(),
                  QStringLiteral("The summaries could not be calculated:\n%1"));
  }
}

void SummaryPanel::calculate() {
  platform::WaitCursor wait;
  Session& s = session();
  try {
    const Summaries result = RunSummaries(db::Open(s.context.JobDatabasePath), s,
                                          reportTimeText ? reportTimeText() : QString(), JobFigures::WhenRead);
    // In the job panel this may run listJob, which catches its own DbError, so passDone still runs
    // after such a failure.
    show(result);
    if (passDone) passDone(result);
  } catch (const db::DbError& e) {
    db::ShowError(e, platform::Icon::Exclamation, QString(),
                  QStringLiteral("The summaries could not be calculated:\n%1"));
  }
}

}  // namespace kelvane::daylog

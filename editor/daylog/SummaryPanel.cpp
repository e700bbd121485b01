#include "editor/daylog/SummaryPanel.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/db/Database.h"
#include "core/session/Session.h"
#include "editor/daylog/DayLog.h"
#include "platform/Dialogs.h"

namespace kelvane::daylog {

SummaryPanel::SummaryPanel(Scope scope, QWidget* parent) : QWidget(parent), scope_(scope) {
  const bool day = scope == Scope::ReportDay;
  setObjectName(day ? QStringLiteral("DaySummaryPanel") : QStringLiteral("JobSummaryPanel"));
  auto* layout = new QVBoxLayout(this);
  list_ = new QListWidget(this);
  list_->setObjectName(day ? QStringLiteral("DAYSUMMARY(0)") : QStringLiteral("DAYSUMMARY(2)"));
  layout->addWidget(list_, 1);
  calculate_ = new QPushButton(QStringLiteral("CALCULATE"), this);
  calculate_->setObjectName(day ? QStringLiteral("SSCommand3(1)") : QStringLiteral("SSCommand3(3)"));
  calculate_->setToolTip(QStringLiteral("Calculates Summaries"));
  layout->addWidget(calculate_, 0, Qt::AlignLeft);
  connect(calculate_, &QPushButton::clicked, this, [this] { calculate(); });
  if (!day) return;

  auto* table = new QGridLayout;
  const char* const heads[] = {"Circulating Hours", "Below Rotary Hours", "Drilling Hours"};
  for (int c = 0; c < 3; ++c) {
    auto* h = new QLabel(QString::fromLatin1(heads[c]), this);
    h->setObjectName(QStringLiteral("Label10(%1)").arg(c));
    table->addWidget(h, 0, c + 1);
  }
  for (int r = 0; r < 3; ++r) {
    rowCaptions_[size_t(r)] = new QLabel(this);
    rowCaptions_[size_t(r)]->setObjectName(QStringLiteral("Label10(%1)").arg(r + 3));
    table->addWidget(rowCaptions_[size_t(r)], r + 1, 0);
    for (int c = 0; c < 3; ++c) {
      const int i = r * 3 + c;
      values_[size_t(i)] = new QLabel(this);
      values_[size_t(i)]->setObjectName(QStringLiteral("Label11(%1)").arg(i));
      values_[size_t(i)]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
      table->addWidget(values_[size_t(i)], r + 1, c + 1);
    }
  }
  layout->addLayout(table);
  hours_ = new QPushButton(QStringLiteral("GET &HOURS"), this);
  hours_->setObjectName(QStringLiteral("SSCommand5"));
  hours_->setToolTip(QStringLiteral("Press here to calculate HOURS, it can take a few seconds."));
  layout->addWidget(hours_, 0, Qt::AlignLeft);
  connect(hours_, &QPushButton::clicked, this, [this] { getHours(); });
}

void SummaryPanel::show(const Summaries& s) {
  const SummaryList& mine = scope_ == Scope::ReportDay ? s.day : s.job;
  if (!mine.hadRows) return;
  list_->clear();
  list_->addItems(mine.lines);
}

void SummaryPanel::calculate() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  Session& s = session();
  try {
    const Summaries result = RunSummaries(db::Open(s.context.JobDatabasePath), s,
                                          reportTimeText ? reportTimeText() : QString());
    show(result);
    if (passDone) passDone(result);
  } catch (const db::DbError& e) {
    platform::MsgBox(QStringLiteral("The summaries could not be calculated:\n") + e.message(), platform::Buttons::OK,
                     platform::Icon::Exclamation);
  }
  QApplication::restoreOverrideCursor();
}

void SummaryPanel::getHours() {
  if (scope_ != Scope::ReportDay) return;
  Session& s = session();
  try {
    const HoursTable t =
        GetHours(db::Open(s.context.JobDatabasePath), s, reportTimeText ? reportTimeText() : QString());
    rowCaptions_[0]->setText(t.jobCaption);
    rowCaptions_[1]->setText(t.bhaCaption);
    rowCaptions_[2]->setText(t.dayCaption);
    for (size_t i = 0; i < 9; ++i) values_[i]->setText(t.values[i]);
    show(t.summaries);
  } catch (const db::DbError& e) {
    platform::MsgBox(QStringLiteral("The hours could not be calculated:\n") + e.message(), platform::Buttons::OK,
                     platform::Icon::Exclamation);
  }
}

QString SummaryPanel::hoursText(int i) const { return i >= 0 && i < 9 && values_[size_t(i)] ? values_[size_t(i)]->text() : QString(); }
QString SummaryPanel::hoursCaption(int row) const {
  return row >= 0 && row < 3 && rowCaptions_[size_t(row)] ? rowCaptions_[size_t(row)]->text() : QString();
}

}  // namespace kelvane::daylog

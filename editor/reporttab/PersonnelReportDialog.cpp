/*
 * Asks which records and dates the personnel report covers, then builds its table. The constructor
 * lays out three scope buttons and two date fields, starting at the current job and the month of
 * the given day. The OK button only closes the dialog; the caller then runs the two-argument
 * accept, which reads the controls and hands their values to BuildPersonnelTable.
 */
#include "editor/reporttab/PersonnelReportDialog.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/db/Database.h"
#include "core/db/ErrorMessage.h"
#include "editor/reporttab/ReportList.h"
#include "platform/Dialogs.h"

namespace kelvane::reporttab {

PersonnelReportDialog::PersonnelReportDialog(QWidget* parent, const QDate& today) : QDialog(parent) {
  setObjectName(QStringLiteral("frmPersonnelReport"));
  setWindowTitle(QStringLiteral("Personnel Activity"));
  auto* layout = new QVBoxLayout(this);
  auto* scopeBox = new QGroupBox(QStringLiteral("Job Scope"), this);
  auto* scopeLayout = new QVBoxLayout(scopeBox);
  const char* const captions[] = {"Current Job", "Current Job between dates", "All Jobs between dates"};
  // A button's position plus one is its scope number, so the captions must stay in PersonnelScope
  // order. Sharing scopeBox as parent makes the three buttons exclusive.
  for (int i = 0; i < 3; ++i) {
    scope_[i] = new QRadioButton(QString::fromLatin1(captions[i]), scopeBox);
    scope_[i]->setObjectName(QStringLiteral("Option1(%1)").arg(i));
    scopeLayout->addWidget(scope_[i]);
  }
  scope_[0]->setChecked(true);
  layout->addWidget(scopeBox);

  auto* dates = new QGroupBox(QStringLiteral("Date Range"), this);
  auto* dateLayout = new QHBoxLayout(dates);
  from_ = new QDateEdit(PersonnelDefaultFrom(today), dates);
  from_->setObjectName(QStringLiteral("FromDate"));
  to_ = new QDateEdit(PersonnelDefaultTo(today), dates);
  to_->setObjectName(QStringLiteral("ToDate"));
  for (QDateEdit* e : {from_, to_}) {
    e->setCalendarPopup(true);
    e->setDisplayFormat(QStringLiteral("dd-MMM-yyyy"));
  }
  dateLayout->addWidget(new QLabel(QStringLiteral("From Date"), dates));
  dateLayout->addWidget(from_);
  dateLayout->addWidget(new QLabel(QStringLiteral("To Date"), dates));
  dateLayout->addWidget(to_);
  layout->addWidget(dates);

  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("OKButton"));
  ok->setDefault(true);
  layout->addWidget(ok, 0, Qt::AlignRight);
  // Names the base accept explicitly because the class's own accept takes arguments and hides it.
  connect(ok, &QPushButton::clicked, this, [this] { QDialog::accept(); });
  setFixedSize(sizeHint());
}

int PersonnelReportDialog::scope() const {
  for (int i = 0; i < 3; ++i)
    if (scope_[i]->isChecked()) return i + 1;
  return 1;
}

void PersonnelReportDialog::setScope(int scope) {
  // Numbers outside 1 to 3 leave the choice as it was.
  if (scope >= 1 && scope <= 3) scope_[scope - 1]->setChecked(true);
}

QDate PersonnelReportDialog::fromDate() const { return from_->date(); }
QDate PersonnelReportDialog::toDate() const { return to_->date(); }

void PersonnelReportDialog::setDates(const QDate& from, const QDate& to) {
  from_->setDate(from);
  to_->setDate(to);
}

bool PersonnelReportDialog::accept(const QString& databasePath, const QString& jobId) {
  // The -1 survives when opening the database throws, so the result is false. A table with no rows
  // still counts as built, since 0 passes the test.
  int rows = -1;
  try {
    rows = BuildPersonnelTable(db::Open(databasePath), PersonnelScope(scope()), jobId, fromDate(), toDate());
  } catch (const db::DbError& e) {
    db::ShowError(e);
  }
  QDialog::accept();
  return rows >= 0;
}

}  // namespace kelvane::reporttab

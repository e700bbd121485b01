/*
 * Runs the date repair on one job database from a small window and reports how it went. The
 * constructor only builds the controls; Form_Load has to follow, as it checks the file and points
 * the two data sources at the day tables. A click on CHANGE DATES leads to changeDates, which
 * checks the file again, hands the writing to RepairDates and refreshes both sources. The sources
 * themselves are read-only and just let the user step through the rows.
 */
#include "utilities/datefix/DateRepairWindow.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/db/Database.h"
#include "core/settings/ShortDate.h"
#include "platform/Dialogs.h"
#include "platform/WaitCursor.h"
#include "ui/grid/RecordNavigator.h"

namespace kelvane::datefix {
namespace {

const QString kTitle = QStringLiteral("Dunmore");
// How many unreadable dates the message names; the rest are counted.
constexpr int kNamedProblems = 10;

}  // namespace

DateRepairWindow::DateRepairWindow(const QString& databasePath, QWidget* parent)
    : QWidget(parent), path_(databasePath) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("Form1"));
  resize(8295 / 15, 3555 / 15);

  label1_ = new QLabel(QStringLiteral("Waiting to Convert..."), this);
  label1_->setObjectName(QStringLiteral("Label1"));
  label1_->setAlignment(Qt::AlignCenter);
  QFont big(QStringLiteral("MS Sans Serif"));
  big.setPointSize(24);
  big.setBold(true);
  label1_->setFont(big);
  changeButton_ = new QPushButton(QStringLiteral("CHANGE DATES"), this);
  changeButton_->setObjectName(QStringLiteral("Command1(0)"));
  doneButton_ = new QPushButton(QStringLiteral("DONE"), this);
  doneButton_->setObjectName(QStringLiteral("Command1(1)"));
  // Made before the navigators below, which are handed the bare pointers while the window keeps
  // ownership.
  items_ = std::make_unique<data::DataSource>();
  days_ = std::make_unique<data::DataSource>();

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(changeButton_);
  buttons->addStretch(1);
  buttons->addWidget(doneButton_);
  auto* sources = new QHBoxLayout;
  sources->addWidget(navigator(QStringLiteral("DAILY ITEMS"), items_.get()));
  sources->addWidget(navigator(QStringLiteral("DAILY"), days_.get()));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label1_, 1);
  layout->addLayout(sources);
  layout->addLayout(buttons);

  connect(changeButton_, &QPushButton::clicked, this, [this] { changeDates(); });
  connect(doneButton_, &QPushButton::clicked, this, [this] { close(); });
}

DateRepairWindow::~DateRepairWindow() = default;

// A data source as the user sees it: its caption between the row-moving arrows.
QWidget* DateRepairWindow::navigator(const QString& caption, data::DataSource* source) {
  auto* bar = new grid::RecordNavigator(caption, source, this);
  // The object name hangs on the caption, so rewording "DAILY" would give both bars the name
  // Data1(0).
  bar->setObjectName(caption == QLatin1String("DAILY") ? QStringLiteral("Data1(1)") : QStringLiteral("Data1(0)"));
  return bar;
}

bool DateRepairWindow::Form_Load() {
  const QString problem = CheckJobDatabase(path_);
  if (!problem.isEmpty()) {
    // The window stays usable after a failed check, but only DONE can be clicked, and the data
    // sources are left without a database.
    changeButton_->setEnabled(false);
    label1_->setText(QStringLiteral("Nothing to Convert."));
    platform::MsgBox(problem + QStringLiteral("\nNo date has been changed."), platform::Buttons::OK,
                     platform::Icon::Critical, kTitle, 1, this);
    return false;
  }
  items_->setDatabasePath(path_);
  items_->setRecordSource(kDayTables.at(0));
  items_->setReadOnly(true);
  // Comes after path, table and read-only mode are set, so that the refresh works with all three.
  items_->refresh();
  days_->setDatabasePath(path_);
  days_->setRecordSource(kDayTables.at(1));
  days_->setReadOnly(true);
  days_->refresh();
  return true;
}

bool DateRepairWindow::changeDates() {
  DateRepairResult result;
  QString failure;
  {
    // Lives only as long as this block, so it is gone before a message box opens.
    platform::WaitCursor wait;
    label1_->setText(QStringLiteral("Converting Dates...."));
    // The repair runs in the window's own thread, so without painting now the new text would not
    // show until the work was over.
    label1_->repaint();
    QApplication::processEvents();

    // Checked afresh, since the file may have been moved or locked since Form_Load.
    failure = CheckJobDatabase(path_);
    if (failure.isEmpty()) {
      try {
        result = RepairDates(db::Open(path_), ShortDateFormat());
      } catch (const db::DbError& e) {
        failure = e.message();
      }
    }
    // Done after a failure too, so that the navigators follow what the file holds now.
    items_->refresh();
    days_->refresh();
  }

  if (!failure.isEmpty()) {
    label1_->setText(QStringLiteral("Dates Not Converted."));
    platform::MsgBox(
        QStringLiteral("The dates could not be converted: %1\nThe database was left as it was.").arg(failure),
        platform::Buttons::OK, platform::Icon::Critical, kTitle, 1, this);
    return false;
  }
  label1_->setText(QStringLiteral("Finished Converting Dates!"));
  // Unreadable dates don't make the run a failure: the method still returns true. When there are
  // none, the label alone reports the result, and empty dates are not mentioned in either case.
  if (!result.unreadable.isEmpty()) {
    // With 13 unreadable dates the first ten are listed, followed by "... and 3 more."
    QStringList named = result.unreadable.mid(0, kNamedProblems);
    if (result.unreadable.size() > kNamedProblems)
      named << QStringLiteral("... and %1 more.").arg(result.unreadable.size() - kNamedProblems);
    // Counted in words that fit the number: one date, or several.
    const QString converted =
        result.rowsRead == 1
            ? QStringLiteral("%1 of 1 date was converted.").arg(result.rowsChanged)
            : QStringLiteral("%1 of %2 dates were converted.").arg(result.rowsChanged).arg(result.rowsRead);
    const QString unreadable =
        result.unreadable.size() == 1
            ? QStringLiteral("This one holds no date that could be read and was left as it was:")
            : QStringLiteral("These %1 hold no date that could be read and were left as they were:")
                  .arg(result.unreadable.size());
    platform::MsgBox(converted + QLatin1Char(' ') + unreadable + QLatin1Char('\n') + named.join(QLatin1Char('\n')),
                     platform::Buttons::OK, platform::Icon::Exclamation, kTitle, 1, this);
  }
  return true;
}

}  // namespace kelvane::datefix

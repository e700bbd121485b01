/*
 * Builds the page of a day's cost lines and the page of the whole job's lines with its
 * cross-table, and keeps their prices and totals in step with what is typed. Both grids work on
 * sources held by JobData, bound to the session's current job and report date by the two UPDATE
 * methods, which therefore have to run again when job or day changes. An edit of a pricing field
 * is priced by PriceLine, committed and then added into the total. Hours can also reach a day line
 * by dragging a label of the hours table. The buttons first let the owner store pending page edits
 * through endPageEdits.
 */
#include "editor/costs/CostPages.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "core/data/RecordSet.h"
#include "core/db/ChangeStamp.h"
#include "core/db/Database.h"
#include "core/db/ErrorMessage.h"
#include "core/format/Number.h"
#include "core/session/Session.h"
#include "core/settings/Settings.h"
#include "core/translate/Translation.h"
#include "editor/JobData.h"
#include "editor/costs/CostRules.h"
#include "editor/daylog/DayLog.h"
#include "platform/Dialogs.h"
#include "reports/common/HeaderValues.h"
#include "reports/daily/DayCostSheetReport.h"
#include "ui/grid/DataGrid.h"
#include "ui/grid/DropDown.h"
#include "ui/grid/GridLayoutFile.h"
#include "ui/grid/GridPrinter.h"
#include "ui/openers/Openers.h"
#include "ui/report/CustomPreviewWindow.h"
#include "ui/report/ReportViewer.h"
#include "ui/window/ClickAction.h"

namespace kelvane::editor {
namespace {

// These captions are also state: crossTabShown compares the button's text with the second one, so
// the two must stay different and the button must not be given another text.
const QString kCrossSummary = QStringLiteral("Cross Query Summary");
const QString kViewDetails = QStringLiteral("View Details");

// The locale is fixed, so amounts read the same whatever the regional settings of the machine:
// 1234.5 gives "$1,234.50".
QString currency(double value) { return QLocale(QLocale::English, QLocale::UnitedStates).toCurrencyString(value); }

QLabel* label(const QString& name, const QString& text, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(name);
  return l;
}

// Tells whether a change of this field calls for a new price. GROUP is not in the list because
// just one of its values affects the price; afterDayColumn handles that case itself.
bool isPricingField(const QString& field) {
  for (const char* f : {"UNITS", "CHARGE TO APPLY", "MAXIMUM CHARGE", "Minimum Charge"})
    if (field.compare(QLatin1String(f), Qt::CaseInsensitive) == 0) return true;
  return false;
}

}  // namespace

// Both areas must already have a layout, since the finished pages are added to it without a check.
// That also hands the widgets to the areas as their Qt parents. The grids are set up before the
// buttons are connected, so no command can meet a grid without columns.
CostPages::CostPages(JobData& data, QWidget* dayArea, QWidget* jobArea, QObject* parent)
    : QObject(parent), data_(data) {
  // The day's costs.
  auto* day = new QWidget;
  day->setObjectName(QStringLiteral("DayCosts"));
  auto* d = new QVBoxLayout(day);
  dayGrid_ = new grid::DataGrid(day);
  dayGrid_->setObjectName(ControlArrayName(QStringLiteral("SSDBGrid4"), 7));
  d->addWidget(dayGrid_, 1);
  auto* dayBar = new QHBoxLayout;
  auto* copy = new QPushButton(QStringLiteral("Copy Previous Day's Costs"), day);
  copy->setObjectName(QStringLiteral("Command4"));
  auto* print = new QPushButton(QStringLiteral("Print Day's Costs"), day);
  print->setObjectName(QStringLiteral("Command17"));
  QLabel* label22 = label(ControlArrayName(QStringLiteral("Label1"), 22), QStringLiteral("TOTAL DAY COST"), day);
  dayTotalLabel_ = label(ControlArrayName(QStringLiteral("Label1"), 21), QString(), day);
  dayTotalLabel_->setMinimumWidth(120);
  // The hours table: GET HOURS fills it, and its hours are dragged onto a cost line.
  auto* hours = new QGridLayout;
  const char* kinds[] = {"Circulating Hours", "Below Rotary Hours", "Drilling Hours"};
  const char* scopes[] = {"Job", "BHA", "Day"};
  // Label10 numbers run on through the table: 0 to 2 are the column headings, 3 to 5 the row
  // captions that getHours later replaces.
  for (int k = 0; k < 3; ++k)
    hours->addWidget(label(ControlArrayName(QStringLiteral("Label10"), k), QString::fromLatin1(kinds[k]), day), 0,
                     k + 1);
  for (int sc = 0; sc < 3; ++sc) {
    label10_[sc] = label(ControlArrayName(QStringLiteral("Label10"), sc + 3), QString::fromLatin1(scopes[sc]), day);
    label10_[sc]->setMinimumWidth(150);
    hours->addWidget(label10_[sc], sc + 1, 0);
    for (int k = 0; k < 3; ++k) {
      QLabel* l = label(ControlArrayName(QStringLiteral("Label11"), sc * 3 + k), QString(), day);
      l->setFrameShape(QFrame::Panel);
      l->setFrameShadow(QFrame::Sunken);
      l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
      l->setMinimumWidth(90);
      l->setToolTip(QStringLiteral("Drag the hours onto a cost line"));
      // The labels have no drag support of their own; the filter lets eventFilter see their mouse
      // presses and releases.
      l->installEventFilter(this);
      // The index is row times 3 plus column: the BHA's drilling hours are 1 x 3 + 2 = 5.
      // getHours, eventFilter and dropHours rely on the same numbering, so a change here has to be
      // made there too.
      hourLabels_[sc * 3 + k] = l;
      hours->addWidget(l, sc + 1, k + 1);
    }
  }
  ssCommand5_ = new QPushButton(QStringLiteral("GET &HOURS"), day);
  ssCommand5_->setObjectName(QStringLiteral("SSCommand5"));
  ssCommand5_->setToolTip(QStringLiteral("Press here to calculate HOURS, it can take a few seconds."));
  hours->addWidget(ssCommand5_, 1, 4, 3, 1, Qt::AlignLeft | Qt::AlignVCenter);
  hours->setColumnStretch(5, 1);
  d->addLayout(hours);
  dayBar->addWidget(copy);
  dayBar->addWidget(print);
  dayBar->addStretch(1);
  dayBar->addWidget(label22);
  dayBar->addWidget(dayTotalLabel_);
  d->addLayout(dayBar);
  dayArea->layout()->addWidget(day);

  // The job's costs and their cross-table.
  auto* job = new QWidget;
  job->setObjectName(QStringLiteral("JobCosts"));
  auto* j = new QVBoxLayout(job);
  QLabel* label9 =
      label(QStringLiteral("Label9"),
            QStringLiteral("ENTRY OF DAILY ITEM CHARGES IS DONE UNDER THE COSTING IN DAILY. CLICK HERE TO GET "
                           "THERE."),
            job);
  label9->setWordWrap(true);
  j->addWidget(label9);
  jobGrid_ = new grid::DataGrid(job);
  jobGrid_->setObjectName(ControlArrayName(QStringLiteral("SSDBGrid4"), 9));
  crossTabGrid_ = new grid::DataGrid(job);
  crossTabGrid_->setObjectName(ControlArrayName(QStringLiteral("SSDBGrid4"), 0));
  crossTabGrid_->hide();
  j->addWidget(jobGrid_, 1);
  j->addWidget(crossTabGrid_, 1);
  auto* jobBar = new QHBoxLayout;
  crossTabButton_ = new QPushButton(kCrossSummary, job);
  crossTabButton_->setObjectName(QStringLiteral("ssCommand6"));
  auto* printJob = new QPushButton(QStringLiteral("Print Report"), job);
  printJob->setObjectName(ControlArrayName(QStringLiteral("Command2"), 0));
  QLabel* label10 = label(ControlArrayName(QStringLiteral("Label1"), 10), QStringLiteral("TOTAL COST"), job);
  jobTotalLabel_ = label(ControlArrayName(QStringLiteral("Label1"), 14), QString(), job);
  jobTotalLabel_->setMinimumWidth(120);
  jobBar->addWidget(crossTabButton_);
  jobBar->addWidget(printJob);
  jobBar->addStretch(1);
  jobBar->addWidget(label10);
  jobBar->addWidget(jobTotalLabel_);
  j->addLayout(jobBar);
  jobArea->layout()->addWidget(job);

  setUpDayGrid();
  setUpJobGrid();

  // The commands that read the job's rows run on what the pages show.
  const auto pagesStored = [this] { return !endPageEdits || endPageEdits(); };
  // When endPageEdits is not set the command simply runs; when it returns false the command is
  // dropped, so nothing is calculated from rows that lag behind the screen.
  connect(ssCommand5_, &QPushButton::clicked, this, [this, pagesStored] {
    if (pagesStored()) getHours();
  });
  connect(copy, &QPushButton::clicked, this, [this, pagesStored] {
    if (pagesStored()) copyPreviousDay();
  });
  connect(print, &QPushButton::clicked, this, [this, pagesStored] {
    if (pagesStored()) printDayCosts();
  });
  connect(crossTabButton_, &QPushButton::clicked, this, [this, pagesStored] {
    if (pagesStored()) toggleCrossTab();
  });
  connect(printJob, &QPushButton::clicked, this, [this, pagesStored] {
    if (!pagesStored()) return;
    const QString path =
        platform::GetSaveFileName(QStringLiteral("Print Report"), AppPathFile(QStringLiteral("jobcosts.pdf")),
                                  QStringLiteral("PDF files (*.pdf)|*.pdf"));
    // An empty path means that no file was chosen, which is not an error and shows no message.
    if (path.isEmpty()) return;
    QString why;
    if (!printJobCosts(path, &why))
      platform::MsgBox(QStringLiteral("A printing error occurred. ") + why, platform::Buttons::OK,
                       platform::Icon::Exclamation, QStringLiteral("Error!"));
  });
  OnClick(label9, [this] {
    if (showDayCosts) showDayCosts();
  });
  // The caption and the figure both act as a button that adds the total up again.
  for (QLabel* total : {label10, jobTotalLabel_})
    OnClick(total, [this, pagesStored] {
      if (pagesStored()) jobTotal();
    });
  for (QLabel* total : {label22, dayTotalLabel_})
    OnClick(total, [this, pagesStored] {
      if (pagesStored()) dayTotal();
    });
}

// Captions, formats, groups and drop-downs below address columns by their position in setColumns.
// Inserting or moving a field there shifts all these numbers, and they have to be changed along
// with it.
void CostPages::setUpDayGrid() {
  dayGrid_->setDataSource(data_.source(JobSource::DayCosts));
  dayGrid_->setColumns({QStringLiteral("JOB ID"), QStringLiteral("GROUP"), QStringLiteral("ITEM IDENTIFIER"),
                        QStringLiteral("IDENTIFIER DESCRIPTION"), QStringLiteral("CHARGE METHOD"),
                        QStringLiteral("UNITS"), QStringLiteral("CHARGE TO APPLY"), QStringLiteral("MAXIMUM CHARGE"),
                        QStringLiteral("Minimum Charge"), QStringLiteral("PRICE"), QStringLiteral("Date"),
                        QStringLiteral("Memo")});
  const char* captions[] = {"JOB ID",
                            "GROUP",
                            "ITEM IDENTIFIER",
                            "IDENTIFIER DESCRIPTION",
                            "CHARGE METHOD",
                            "QTY. Units",
                            "Price/Unit",
                            "MAXIMUM CHARGE",
                            "MINIMUM",
                            "PRICE",
                            "Date",
                            "Memo"};
  // The bound of 12 is the length of both the field list and the caption array; they must grow
  // together.
  for (int i = 0; i < 12; ++i) dayGrid_->column(i)->setCaption(QString::fromLatin1(captions[i]));
  for (int i : {6, 7, 8, 9}) dayGrid_->column(i)->setNumberFormat(QStringLiteral("Currency"));
  for (const char* wide : {"ITEM IDENTIFIER", "IDENTIFIER DESCRIPTION", "CHARGE METHOD", "MAXIMUM CHARGE", "Memo"})
    dayGrid_->column(QString::fromLatin1(wide))->setWidthTwips(1900);
  dayGrid_->setHeaderLines(2);
  // Job and date are hidden because the user does not type them: StampDayLine puts the session's
  // values into the line.
  dayGrid_->column(0)->setVisible(false);
  dayGrid_->column(10)->setVisible(false);
  // The price is the outcome of the pricing fields, so it is not open to typing; afterDayColumn
  // has it worked out again when one of them changes.
  dayGrid_->column(9)->setLocked(true);
  dayGrid_->addGroup(QStringLiteral("GROUP DESCRIPTION"), {0, 1, 2, 3});
  dayGrid_->addGroup(QStringLiteral("CHARGE STRATEGY"), {4, 5, 6});
  dayGrid_->addGroup(QStringLiteral("PRICE STRUCTURE"), {7, 8, 9});
  dayGrid_->addGroup(QStringLiteral("DATE"), {10});
  dayGrid_->addGroup(QStringLiteral("NOTES"), {11});
  for (const char* name : {"GROUP", "ITEM IDENTIFIER"}) {
    dayGrid_->column(QString::fromLatin1(name))->setForeColor(QColor(255, 255, 255));
    dayGrid_->column(QString::fromLatin1(name))->setBackColor(QColor(255, 0, 0));
  }
  dayGrid_->setCaption(QStringLiteral("Daily Cost Itemization"));
  dayGrid_->setFontSize(11);
  dayGrid_->setAllowAddNew(true);
  dayGrid_->setAllowDelete(true);
  groups_ = new grid::DropDown(data_.source(JobSource::CostGroups), this);
  groups_->setDataField(QStringLiteral("COST GROUP"));
  methods_ = new grid::DropDown(data_.source(JobSource::ChargeMethods), this);
  methods_->setDataField(QStringLiteral("Charge Method"));
  dayGrid_->column(1)->setDropDown(groups_);
  dayGrid_->column(4)->setDropDown(methods_);
  // The saved layout goes over the defaults set above, so it must be loaded after them. It also
  // comes before layoutChanged is assigned, so loading cannot set off a save.
  grid::LoadLayout(*dayGrid_, AppPathFile(kCostLayoutFile));
  // A double click opens an editor on two fields alone; the column may be missing, hence the check
  // for null.
  dayGrid_->events.dblClick = [this](int column) {
    const grid::Column* c = dayGrid_->column(column);
    if (!c) return;
    if (c->field().compare(QLatin1String("GROUP"), Qt::CaseInsensitive) == 0) editCostGroups();
    if (c->field().compare(QLatin1String("Memo"), Qt::CaseInsensitive) == 0) editNote();
  };

  dayGrid_->events.beforeColUpdate = [this](int, const QVariant&, bool&) {
    // A new line is stamped when it begins (below); the source still stands on a stored line.
    if (dayGrid_->isAddRow()) return;
    const Session& s = session();
    StampDayLine(*data_.source(JobSource::DayCosts), s.context.CurrentJobID, s.context.CurrentReportDate);
  };
  // A new line gets its job and date as soon as it begins, before any column is stored, so it
  // belongs to the day shown.
  dayGrid_->events.onAddNew = [this] {
    const Session& s = session();
    StampDayLine(*data_.source(JobSource::DayCosts), s.context.CurrentJobID, s.context.CurrentReportDate);
  };
  dayGrid_->events.afterColUpdate = [this](int column) { afterDayColumn(column); };
  // The grid's caption doubles as a hint: it mentions the double click while the cursor is in
  // GROUP and goes back to the normal title elsewhere.
  dayGrid_->events.rowColChange = [this](int, int) {
    const grid::Column* c = dayGrid_->column(dayGrid_->col());
    const bool group = c && c->field().compare(QLatin1String("GROUP"), Qt::CaseInsensitive) == 0;
    dayGrid_->setCaption(group ? QStringLiteral("DOUBLE CLICK to Modify Cost Categories")
                               : QStringLiteral("Daily Cost Itemization"));
  };
  // The row is committed before the job's lines are queried again; in the other order the job page
  // would be read without the line just typed.
  dayGrid_->events.lostFocus = [this] {
    dayGrid_->commitRow();
    data_.source(JobSource::JobCosts)->requery();
  };
  // Row height is left out of what is remembered; a change of that kind does not touch the layout
  // file.
  dayGrid_->events.layoutChanged = [this](grid::LayoutChange change) {
    if (change != grid::LayoutChange::RowHeight) saveLayout(dayGrid_);
  };
}

// The positions here differ from the day grid's: the date stands second and PRICE is column 10,
// not 9. Numbers cannot be copied from one set-up to the other.
void CostPages::setUpJobGrid() {
  jobGrid_->setDataSource(data_.source(JobSource::JobCosts));
  jobGrid_->setColumns({QStringLiteral("JOB ID"), QStringLiteral("Date"), QStringLiteral("ITEM IDENTIFIER"),
                        QStringLiteral("GROUP"), QStringLiteral("IDENTIFIER DESCRIPTION"),
                        QStringLiteral("CHARGE METHOD"), QStringLiteral("UNITS"), QStringLiteral("CHARGE TO APPLY"),
                        QStringLiteral("MAXIMUM CHARGE"), QStringLiteral("Minimum Charge"), QStringLiteral("PRICE"),
                        QStringLiteral("Auto Update"), QStringLiteral("Memo")});
  jobGrid_->column(1)->setNumberFormat(QStringLiteral("DD-MMM-YYYY"));
  jobGrid_->column(11)->setCaption(QStringLiteral("Don't Update"));
  jobGrid_->column(4)->setWidthTwips(1900);
  jobGrid_->setHeaderLines(2);
  for (int i : {7, 8, 9, 10}) jobGrid_->column(i)->setNumberFormat(QStringLiteral("Currency"));
  jobGrid_->column(10)->setLocked(true);
  jobGrid_->addGroup(QStringLiteral("GROUP DESCRIPTION"), {0, 1, 2, 3, 4});
  jobGrid_->addGroup(QStringLiteral("CHARGE STRATEGY"), {5, 6, 7});
  jobGrid_->addGroup(QStringLiteral("PRICE STRUCTURE"), {8, 9, 10});
  jobGrid_->addGroup(QStringLiteral("NOTES"), {11, 12});
  jobGrid_->setCaption(QStringLiteral("JOB COSTING SETUP SHEET"));
  jobGrid_->setFontSize(10);
  // Both grids keep their layout in the same file, so a change to how it is named or written
  // concerns the two of them.
  grid::LoadLayout(*jobGrid_, AppPathFile(kCostLayoutFile));
  jobGrid_->events.afterColUpdate = [this](int column) { afterJobColumn(column); };
  // Lines that read themselves again (another program changed them under the pages shown): the
  // total follows them, once their source has read them (queued after it, in the same order).
  connect(
      data_.source(JobSource::JobCosts)->recordSet().get(), &data::RecordSet::outdated, this, [this] { jobTotal(); },
      Qt::QueuedConnection);
  // While the cross-table is up the job grid is hidden, and layout changes it reports then are not
  // the user's, so they are not saved.
  jobGrid_->events.layoutChanged = [this](grid::LayoutChange change) {
    if (change != grid::LayoutChange::RowHeight && !crossTabShown()) saveLayout(jobGrid_);
  };
  // The cross-table holds sums built by FillPivotSource, not stored lines, so it takes no edits.
  crossTabGrid_->setDataSource(data_.source(JobSource::CostCrossTab));
  crossTabGrid_->setAllowUpdate(false);
}

// Carries a drag from press to release. dragged_ holds the index of the label being dragged and is
// -1 otherwise; events that are neither part of this go on to the base class.
bool CostPages::eventFilter(QObject* watched, QEvent* event) {
  // An hours label is dragged with the mouse button held down on it and dropped by letting go
  // of the button over a line of the day's costs (the label keeps the mouse till then).
  for (int i = 0; i < 9; ++i) {
    if (watched != hourLabels_[i]) continue;
    if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
      // Only the quantity matters at this point, so an empty date will do; dropHours builds the
      // drag again with the report date. The press is swallowed without a drag when there are no
      // hours.
      if (HoursDragOf(i, hourLabels_[i]->text(), QDate()).quantity <= 0) return true;  // no hours to drag
      dragged_ = i;
      QApplication::setOverrideCursor(Qt::DragCopyCursor);
      return true;
    }
    // Checking dragged_ keeps a release without a started drag from restoring a cursor that was
    // never overridden. Qt stacks override cursors, so each set needs exactly one restore.
    if (event->type() == QEvent::MouseButtonRelease && dragged_ == i) {
      dragged_ = -1;
      QApplication::restoreOverrideCursor();
      QWidget* target = dayGrid_->view()->viewport();
      // The mouse position is relative to the label, while indexAt expects coordinates of the
      // grid's viewport, so it goes through global coordinates.
      const QPoint at =
          target->mapFromGlobal(hourLabels_[i]->mapToGlobal(static_cast<QMouseEvent*>(event)->position().toPoint()));
      const QModelIndex line =
          dayGrid_->isVisible() && target->rect().contains(at) ? dayGrid_->view()->indexAt(at) : QModelIndex();
      // A release outside the lines, or with the day grid hidden, gives an invalid index and the
      // drag ends without a change.
      if (line.isValid()) dropHours(i, line.row());
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}

// Fills the captions and the nine figures in one go from a finished table. If GetHours throws, no
// label has been touched yet, so the earlier figures stay on show under the error message.
void CostPages::getHours() {
  Session& s = session();
  try {
    const daylog::HoursTable t = daylog::GetHours(data_.database(), s, reportTimeText ? reportTimeText() : QString());
    label10_[0]->setText(t.jobCaption);
    label10_[1]->setText(t.bhaCaption);
    label10_[2]->setText(t.dayCaption);
    for (int i = 0; i < 9; ++i) hourLabels_[i]->setText(t.values[size_t(i)]);
    if (hoursDone) hoursDone(t.summaries);
  } catch (const db::DbError& e) {
    db::ShowError(e, platform::Icon::Exclamation, QString(), QStringLiteral("The hours could not be calculated:\n%1"));
  }
}

// Puts the hours of one label onto the grid line `row` and returns true only when the line was
// also committed. A label outside 0 to 8, no hours, or a row the grid cannot move to ends it
// quietly with false.
bool CostPages::dropHours(int label, int row) {
  if (label < 0 || label > 8) return false;
  const HoursDrag hours = HoursDragOf(label, hourLabels_[label]->text(), session().context.CurrentReportDate);
  // setRow has to succeed before the source is written to, because DropHours works on the source's
  // current line and would otherwise change a different one.
  if (hours.quantity <= 0 || !dayGrid_->setRow(row)) return false;
  data::DataSource* line = data_.source(JobSource::DayCosts);
  // On the empty line at the end of the grid the job and date are stamped first, so that the hours
  // do not start a line without them.
  if (dayGrid_->isAddRow()) StampDayLine(*line, session().context.CurrentJobID, session().context.CurrentReportDate);
  // A failed commit counts like a failed drop: the source's error is shown and the total stays as
  // it was.
  if (!DropHours(*line, hours) || !dayGrid_->commitRow()) {
    platform::MsgBox(line->lastError());
    return false;
  }
  dayTotal();
  return true;
}

void CostPages::editCostGroups() {
  openers::LookupEditorRequest r;
  r.formCaption = QStringLiteral("Updating Lookup Table for Cost Groups");
  r.gridCaption = QStringLiteral("Cost Groups");
  r.sql = QStringLiteral("Select * from tbkcostgroup ORDER BY [COST GROUP]");
  r.caller = dayGrid_->window();
  r.callerKind = openers::LookupEditorRequest::Caller::JobWindow;
  openers::lookupEditor(dayGrid_->window(), r);
  // The drop-down keeps the rows it has read, so groups added or renamed in the editor are fetched
  // once it returns.
  data_.source(JobSource::CostGroups)->refresh();
}

// Edits the memo of the current day line. It returns true only after the row is committed; a
// missing line, a cancelled box or a failed write gives false.
bool CostPages::editNote() {
  data::DataSource* line = data_.source(JobSource::DayCosts);
  if (!line->hasCurrent()) {
    platform::MsgBox(QStringLiteral("You should click on a record to initialize it in the database"),
                     platform::Buttons::OK, platform::Icon::Information);
    return false;
  }
  bool cancelled = false;
  const QString note =
      platform::InputBox(QStringLiteral("Type in any specific commentary regarding current charge"),
                         QStringLiteral("Memo"), line->value(QStringLiteral("Memo")).toString(), &cancelled);
  // The flag decides, not the text, so a memo can be cleared by confirming an empty box.
  if (cancelled) return false;
  if (!line->setValue(QStringLiteral("Memo"), note) || !dayGrid_->commitRow()) {
    platform::MsgBox(line->lastError());
    return false;
  }
  return true;
}

void CostPages::saveLayout(grid::DataGrid* grid) { grid::SaveLayout(*grid, AppPathFile(kCostLayoutFile)); }

// Runs after a day column has taken its new value. Choosing the group DAY RATE first applies the
// day rate and then prices the line; another group ends here, since GROUP is no pricing field. The
// group's value must match in exact case, unlike the field names.
void CostPages::afterDayColumn(int column) {
  data::DataSource* line = data_.source(JobSource::DayCosts);
  const grid::Column* c = dayGrid_->column(column);
  if (!c) return;
  const QString field = c->field();
  if (field.compare(QLatin1String("GROUP"), Qt::CaseInsensitive) == 0 &&
      line->value(QStringLiteral("GROUP")).toString() == QLatin1String("DAY RATE"))
    ApplyDayRate(*line, session().context.CurrentReportDate);
  else if (!isPricingField(field)) return;
  if (!PriceLine(*line)) {
    platform::MsgBox(line->lastError());
    return;
  }
  // Without a committed row the total is left alone, so it does not count a line that was refused.
  if (!dayGrid_->commitRow()) return;
  dayTotal();
}

// The job page's counterpart of afterDayColumn: it prices on the same fields but applies no day
// rate when GROUP changes.
void CostPages::afterJobColumn(int column) {
  data::DataSource* line = data_.source(JobSource::JobCosts);
  const grid::Column* c = jobGrid_->column(column);
  if (!c || !isPricingField(c->field())) return;
  if (!PriceLine(*line)) {
    platform::MsgBox(line->lastError());
    return;
  }
  jobGrid_->commitRow();
  jobTotal();
}

// The source is bound first because dayTotal adds up the lines it holds; the other way round the
// label would show the previous day's total.
void CostPages::UPDATEDAYCOSTS() {
  const Session& s = session();
  data_.bindDayCosts(s.context.CurrentJobID, s.context.CurrentReportDate);
  dayTotal();
}

void CostPages::UPDATEJOBCOSTS() {
  const QString job = session().context.CurrentJobID;
  // A long job has thousands of lines: they are read again (and added up) only when they may
  // have changed since they were read, here or by another program, or the page is to show
  // another job's.
  const QSqlDatabase db = data_.database();
  // The stamp is taken before the lines are read. A write that slips in during the read then shows
  // as a different stamp at the end, which is cleared so that the next call reads again.
  const QByteArray stamp = db::ChangeStamp(db, {QStringLiteral("TblJobCost")});
  // The database path is part of the key because the same job ID can occur in two files. The null
  // character keeps the two parts from running together.
  const QString of = job + QChar(0) + db::FilePath(db);
  // Reading is skipped only when all of this holds; an empty stamp proves nothing, and a line
  // being added or edited rules the shortcut out. The total on the label then stays valid as well.
  if (!stamp.isEmpty() && stamp == jobCostsStamp_ && of == jobCostsOf_ && data_.jobCostsBound(job) &&
      data_.source(JobSource::JobCosts)->editMode() == data::EditMode::None)
    return;
  // Cleared before binding, so a failed read leaves no stamp behind and the next call tries again.
  jobCostsStamp_.clear();
  jobCostsRead_ = data_.bindJobCosts(job);
  if (jobCostsRead_) {
    jobCostsStamp_ = stamp;
    jobCostsOf_ = of;
  }
  jobTotal();
  // The lines and their total are of one state of the table, or read again at the next turn.
  if (db::ChangeStamp(db, {QStringLiteral("TblJobCost")}) != stamp) jobCostsStamp_.clear();
}

// Adds up the lines in the source itself, so the figure goes with the rows shown and needs no
// query of its own.
double CostPages::dayTotal() {
  const double total = ChargesTotal(*data_.source(JobSource::DayCosts));
  dayTotalLabel_->setText(currency(total));
  return total;
}

// Takes the total from the database when the lines are read for the current job, and otherwise
// from the source's own rows. Both ways end in the same label.
double CostPages::jobTotal() {
  const data::DataSource& lines = *data_.source(JobSource::JobCosts);
  double total = 0;
  // The job's lines as read are added up inside the database (a long job's lines are read into
  // the grid only as they are shown); a line being edited counts as it is shown.
  const QString job = session().context.CurrentJobID;
  // A line being added is not in the table yet, so a sum made in the database would miss it.
  if (jobCostsRead_ && data_.jobCostsBound(job) && lines.editMode() != data::EditMode::Add) {
    try {
      // Whole cents are summed as integers, which keeps rounding errors from building up over
      // thousands of lines.
      qint64 cents = JobChargesCents(data_.database(), job);
      if (lines.editMode() == data::EditMode::Edit && lines.hasCurrent()) {
        const int row = lines.position();
        // The database still counts the stored version of the line under edit, so the difference
        // is added. With a sum of 10000 cents, a stored charge of 2500 and 3000 on screen, the
        // result is 10000 + 3000 - 2500 = 10500.
        cents += LineChargeCents([&lines](const QString& field) { return lines.value(field); }) -
                 LineChargeCents([&lines, row](const QString& field) {
                   // The record set gives the stored value for this row, whereas lines.value above
                   // gives the one being edited.
                   return lines.recordSet()->value(row, lines.fieldIndex(field));
                 });
      }
      total = AmountOfCents(cents);
    } catch (const db::DbError&) {
      // If the query fails the total is still shown, added up from the source's rows.
      total = ChargesTotal(lines);
    }
  } else {
    total = ChargesTotal(lines);
  }
  jobTotalLabel_->setText(currency(total));
  return total;
}

// Copies the earlier costs to the report date and returns how many lines were copied. The open row
// is committed first, so that the refresh below does not meet a half-typed line.
int CostPages::copyPreviousDay() {
  const Session& s = session();
  dayGrid_->commitRow();
  const int copied = CopyPreviousCosts(data_.database(), s.context.CurrentJobID, s.context.CurrentReportDate);
  // With nothing copied the lines are not read again and the cursor stays where it was; the total
  // is worked out either way.
  if (copied > 0) {
    data_.source(JobSource::DayCosts)->refresh();
    data_.source(JobSource::DayCosts)->moveFirst();
  }
  dayTotal();
  return copied;
}

bool CostPages::crossTabShown() const { return crossTabButton_->text() == kViewDetails; }

// Switches between the job's lines and the cross-table in the same place on the page, so one grid
// is hidden before the other is shown.
void CostPages::toggleCrossTab() {
  if (crossTabShown()) {
    crossTabGrid_->hide();
    jobGrid_->show();
    // The lines may have changed while the cross-table was up. The caption changes back only
    // afterwards, so layout changes reported during the read are not saved.
    UPDATEJOBCOSTS();
    crossTabButton_->setText(kCrossSummary);
    return;
  }
  jobGrid_->hide();
  crossTabGrid_->show();
  crossTabButton_->setText(kViewDetails);
  const QString job = session().context.CurrentJobID;
  // The cross-table is built anew each time it is opened. Its columns come from the data, so the
  // source is filled before rebuildColumns, and widths and formats are set after it, on the new
  // columns.
  FillPivotSource(*data_.source(JobSource::CostCrossTab), BuildCostPivot(data_.database(), job));
  crossTabGrid_->rebuildColumns();
  for (grid::Column* c : crossTabGrid_->columns()) {
    c->setWidthTwips(1200);
    c->setAlignment(Qt::AlignCenter);
    c->setCaptionAlignment(Qt::AlignCenter);
    // Column 0 holds the dates and the rest hold amounts.
    if (c->index() > 0) c->setNumberFormat(QStringLiteral("Currency"));
  }
  // A pivot may come out without columns, and then there is no first column to format.
  if (crossTabGrid_->columnCount() > 0) {
    crossTabGrid_->column(0)->setNumberFormat(QStringLiteral("dd-MMM-yyyy"));
    crossTabGrid_->column(0)->setWidthTwips(1700);
  }
  crossTabGrid_->setCaption(QStringLiteral("Cost Summary Sheet for Job ") + job);
  crossTabGrid_->setHeaderLines(3);
}

// Prints whichever of the two grids is on show, so the PDF matches the page. On failure it returns
// false and the reason is passed back in `error`.
bool CostPages::printJobCosts(const QString& pdfPath, QString* error) {
  grid::GridPrintOptions options;
  options.heading = CostPrintTitle(session().context.CurrentJobID);
  // Half an inch on each side, given in millimetres.
  options.marginsMm = QMarginsF(12.7, 12.7, 12.7, 12.7);
  options.landscape = true;
  options.pageFooter = QStringLiteral("Page %1");
  return grid::PrintGridToPdf(crossTabShown() ? *crossTabGrid_ : *jobGrid_, pdfPath, options, error);
}

void CostPages::printDayCosts() {
  Session& s = session();
  daily::DayCostSheetReport report;
  const daily::DayCostSource source = daily::DayCostSheetSource(s.context.CurrentJobID, s.context.CurrentReportDate);
  // The database, statement and parameters must all be in place before Run, and the report must
  // have run before its pages are handed to the preview.
  UseJobDatabase(report);
  report.dataControl.recordSource = source.sql;
  report.dataControl.parameters = source.parameters;
  report.Run();
  CustomPreviewWindow* preview = CustomPreviewWindow::Instance();
  preview->setCaller(QStringLiteral("Form1"));
  preview->showReportPages(report);
  // In headless mode the modal window is skipped, since nobody could close it, but the pages are
  // still produced. Release follows in both cases, so the shared preview window is given back.
  if (!platform::Dialogs::headless()) preview->exec();
  CustomPreviewWindow::Release();
}

}  // namespace kelvane::editor

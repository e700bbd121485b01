/*
 * Shows and edits the activity log of one report day in a grid, with a combo of the job's days and
 * buttons for calculating, resetting and opening related sheets. Job, day and database path come
 * from the shared session, so LoadDayItems must run after these are set. Edits arrive through grid
 * events: onBeforeColUpdate checks and normalises a cell before it is stored, and onRowColChange
 * rewrites generated comments and fills a new row's defaults. The page's own cursor moves would
 * fire the same events, so defaulting_ mutes onRowColChange meanwhile. Commands that work on
 * stored rows first call pagesStored and stop when it returns false.
 */
#include "editor/daylog/ActivityLogPage.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSqlQuery>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "core/data/Field.h"
#include "core/db/ChangeStamp.h"
#include "core/db/Database.h"
#include "core/db/ErrorMessage.h"
#include "core/format/Drilling.h"
#include "core/format/Format.h"
#include "core/format/Number.h"
#include "core/session/Session.h"
#include "core/settings/ShortDate.h"
#include "core/units/UnitSet.h"
#include "core/units/Units.h"
#include "editor/GridLayouts.h"
#include "editor/daylog/ActivityRules.h"
#include "editor/daylog/DayLog.h"
#include "platform/Dialogs.h"
#include "ui/grid/DataGrid.h"
#include "ui/grid/DropDown.h"
#include "ui/window/ClickAction.h"

namespace kelvane::daylog {
namespace {

// How far a survey row scrolls past the drilling figures: its survey columns come into sight.
constexpr int kSurveyColumnsShift = 14;
// The first eight columns (job, date, BHA, MWD run, times, code, comment) stay in sight.
constexpr int kFixedColumns = 8;

// The columns whose captions carry a unit: the column (by field or name), the title of its
// caption and the quantity whose label follows it.
struct UnitColumn {
  const char* column;
  const char* title;
  units::Quantity quantity;
};
// The first text is the lookup key and the second is what the user reads. They may differ widely,
// as with "Analine Pt", which is shown as "SPP On Bottom", so a new caption needs a change to the
// second text alone.
constexpr UnitColumn kUnitColumns[] = {
    {"Mud Wt", "Mud Wt", units::Quantity::DENSITY},
    {"WOB", "WOB", units::Quantity::STRING_WEIGHT},
    {"Slack off Wt", "SLACK OFF WT", units::Quantity::STRING_WEIGHT},
    {"Pick up Wt", "PICK UP WT", units::Quantity::STRING_WEIGHT},
    {"RAB Wt", "RAB WT", units::Quantity::STRING_WEIGHT},
    {"Start Depth", "Start Depth", units::Quantity::LENGTH},
    {"End Depth", "End Depth", units::Quantity::LENGTH},
    {"FlowRate", "Flow Rate", units::Quantity::FLOWRATE},
    {"Analine Pt", "SPP On Bottom", units::Quantity::PRESSURE},
    {"CP_SPPOFF", "SPP Off Bottom", units::Quantity::PRESSURE},
    {"CP_Deltapress", "Delta Pressure", units::Quantity::PRESSURE},
    {"Max Motor Diff", "Max Motor Diff", units::Quantity::PRESSURE},
    {"CP_SurvMD", "Survey MD", units::Quantity::LENGTH},
    {"DLS", "DLS", units::Quantity::DLS},
    {"Motor DLS", "Motor DLS", units::Quantity::DLS},
    {"Slide out DLS", "Slide Out DLS", units::Quantity::DLS},
    {"Viscosity", "Viscosity", units::Quantity::VISCOSITY},
    {"Yield Point", "YP", units::Quantity::YIELDPT},
    {"Flow Temperature", "Flow Temp", units::Quantity::TEMPERATURE},
    {"Bottom Hole Temperature", "Bottom Hole Temp", units::Quantity::TEMPERATURE},
};

// The columns of the day records the date combo lists, with their headings.
constexpr const char* kDayListColumns[][2] = {
    {"Date", "Date"},
    {"DD1", "Lead Directional"},
    {"DD2", "2nd Directional"},
    {"Company Rep", "Company Rep"},
    {"Mud Company", "Mud Company"},
    {"Mwd1", "MWD Engineer 1"},
    {"MWD2", "MWD Engineer 2"},
    {"Inc Inc", "Inc In"},
    {"Inc Out", "Inc Out"},
    {"Azimuth In", "Azimuth In"},
    {"Azimuth Out", "Azimuth Out"},
};

QString Text(const QVariant& v) { return v.isNull() || !v.isValid() ? QString() : v.toString(); }

// The list under the date combo: a row of texts per stored day, the day itself the first
// column's data (Qt::UserRole). Plain texts: a ten-year job lists 3,650 days of 11 columns.
class DayListModel : public QAbstractTableModel {
 public:
  struct Day {
    QDate date;
    QStringList texts;  // one per column
  };

  explicit DayListModel(QObject* parent) : QAbstractTableModel(parent) {}

  int rowCount(const QModelIndex& parent = QModelIndex()) const override {
    return parent.isValid() ? 0 : int(days_.size());
  }
  // The width follows kDayListColumns, from which fillDateCombo also builds its SELECT, so a new
  // entry reaches the query, the headings and the texts together. The date must stay the first
  // entry, because the first result column is parsed as the day.
  int columnCount(const QModelIndex& parent = QModelIndex()) const override {
    return parent.isValid() ? 0 : int(std::size(kDayListColumns));
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || index.row() >= int(days_.size())) return QVariant();
    const Day& day = days_[std::size_t(index.row())];
    if (role == Qt::DisplayRole || role == Qt::EditRole) return day.texts.value(index.column());
    // QComboBox::itemData asks for this role in the combo's model column, here 0, and that is how
    // the activated handler gets a real date instead of parsing the displayed text.
    if (role == Qt::UserRole && index.column() == 0) return day.date;
    return QVariant();
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < columnCount())
      return QString::fromLatin1(kDayListColumns[section][1]);
    return QAbstractTableModel::headerData(section, orientation, role);
  }
  // The query sorts by the date as stored, which need not be the order of the days. The order is
  // therefore tested once here, and rowOf relies on the result to choose between a binary and a
  // linear search.
  void setDays(std::vector<Day> days) {
    beginResetModel();
    days_ = std::move(days);
    sorted_ = std::is_sorted(days_.begin(), days_.end(), [](const Day& a, const Day& b) { return a.date < b.date; });
    endResetModel();
  }
  // The row of `date`, -1 when it is not listed.
  int rowOf(const QDate& date) const {
    if (sorted_) {
      // lower_bound gives the first day not before `date`, so equality must still be tested: among
      // the 1st, 3rd and 5th, a search for the 4th lands on the 5th and returns -1.
      const auto at = std::lower_bound(days_.begin(), days_.end(), date,
                                       [](const Day& day, const QDate& d) { return day.date < d; });
      return at != days_.end() && at->date == date ? int(at - days_.begin()) : -1;
    }
    for (std::size_t i = 0; i < days_.size(); ++i)
      if (days_[i].date == date) return int(i);
    return -1;
  }

 private:
  std::vector<Day> days_;
  bool sorted_ = true;
};

// The list under the date combo: its columns fit their texts when it opens (and are not
// resized by hand). Sized to their contents at all times, they measured a thousand rows of a
// long job's days after every fill, shown or not.
class DayListView : public QTableView {
 public:
  using QTableView::QTableView;

 protected:
  void showEvent(QShowEvent* event) override {
    QTableView::showEvent(event);
    resizeColumnsToContents();
  }
};

// The grid's current row as the defaults see it.
class GridCells : public RowCells {
 public:
  // Keeps a reference, so the object must not outlive the grid; applyDefaults makes it as a local.
  explicit GridCells(grid::DataGrid& g) : g_(g) {}
  QVariant cell(int column) const override { return g_.cell(column); }
  void setCell(int column, const QVariant& value) override { g_.setCell(column, value); }
  // Returns false whenever nothing was written: for a negative column, a cell that already has
  // content, or an empty value. A default thus never replaces an entry, and the caller can tell
  // whether it took effect.
  bool writeIfEmpty(int column, const QVariant& value) override {
    if (column < 0 || !g_.isCellEmpty(column)) return false;
    if (value.isNull() || !value.isValid() || value.toString().isEmpty()) return false;
    return g_.setCell(column, value);
  }

 private:
  grid::DataGrid& g_;
};

}  // namespace

ActivityLogPage::ActivityLogPage(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("ActivityLogPage"));
  // The page's own source must exist before buildGrid, which binds the grid to items_. It serves
  // until setDayItemsSource puts another in its place.
  own_ = std::make_unique<data::DataSource>(QStringLiteral("Data2(16)"));
  items_ = own_.get();

  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  dateLabel_ = new QLabel(this);
  dateLabel_->setObjectName(QStringLiteral("Label3(21)"));
  dateLabel_->setCursor(Qt::PointingHandCursor);
  OnClick(dateLabel_, [this] {
    // The page's callbacks may be unset, and calling an empty std::function throws, hence the test
    // before each call.
    if (showDayPage) showDayPage();
  });
  // The job's days: a day chosen here becomes the report day.
  dateCombo_ = new QComboBox(this);
  dateCombo_->setObjectName(QStringLiteral("SSDBCombo4"));
  auto* days = new DayListView(dateCombo_);
  days->verticalHeader()->hide();
  days->setSelectionBehavior(QAbstractItemView::SelectRows);
  days->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  days->setMinimumWidth(900);
  dateCombo_->setModel(new DayListModel(dateCombo_));
  dateCombo_->setView(days);
  // Wide enough for a date: sized to its contents, the combo measured every day of a long job
  // when the page was first shown.
  dateCombo_->setMinimumContentsLength(10);
  dateCombo_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  addDay_ = new QPushButton(QStringLiteral("Add New Day"), this);
  addDay_->setObjectName(QStringLiteral("SSCommand3(9)"));
  reset_ = new QPushButton(QStringLiteral("RESET GRID"), this);
  reset_->setObjectName(QStringLiteral("ResetDaily"));
  calculate_ = new QPushButton(QStringLiteral("CALCULATE"), this);
  calculate_->setObjectName(QStringLiteral("SSCommand3(0)"));
  calculate_->setToolTip(QStringLiteral("Recalculates ROP for days"));
  mwdRun_ = new QPushButton(QStringLiteral("Add/Edit MWD Run"), this);
  mwdRun_->setObjectName(QStringLiteral("SSCommand7(0)"));
  top->addWidget(dateLabel_);
  top->addWidget(dateCombo_);
  top->addWidget(addDay_);
  top->addStretch(1);
  top->addWidget(reset_);
  top->addWidget(mwdRun_);
  top->addWidget(calculate_);
  layout->addLayout(top);

  grid_ = new grid::DataGrid(this);
  grid_->setObjectName(QStringLiteral("SSDBGrid4(8)"));
  layout->addWidget(grid_, 1);
  buildGrid();

  connect(calculate_, &QPushButton::clicked, this, [this] {
    if (pagesStored()) CalcROPSforScreen();
  });
  connect(mwdRun_, &QPushButton::clicked, this, &ActivityLogPage::openLastMWDRun);
  connect(reset_, &QPushButton::clicked, this, [this] { resetDailyGrid(); });
  connect(addDay_, &QPushButton::clicked, this, [this] {
    // Storing comes first, so a refused value stops the command before a new day is begun.
    if (pagesStored() && addNewDay) addNewDay();
  });
  // Only a pick by the user chooses a day; filling the list does not.
  connect(dateCombo_, &QComboBox::activated, this, [this](int index) {
    const QDate day = dateCombo_->itemData(index).toDate();
    if (day.isValid() && dayChosen) dayChosen(day);
  });
}

void ActivityLogPage::fillDateCombo() {
  const Session& s = session();
  auto* model = static_cast<DayListModel*>(dateCombo_->model());
  // Silences the combo's own signals until the function returns, on the early way out too. The
  // model's signals are not blocked, so the list still follows the reset in setDays.
  QSignalBlocker quiet(dateCombo_);
  // The list is read again only when the day records may have changed (written here or by
  // another program), or the job or the date setting did: a job of years lists thousands.
  const QSqlDatabase db = database();
  const QString picture = ShortDateFormat();
  // The zero characters keep the parts apart. Without them, job "12" with a path starting "3"
  // would give the same key as job "1" with a path starting "23".
  const QString listed = s.context.CurrentJobID + QChar(0) + db::FilePath(db) + QChar(0) + picture;
  // The stamp is taken before the rows are read. A change made during the reading then leaves an
  // outdated stamp behind, and the next fill reads again; taken afterwards, it would hide that
  // change.
  const QByteArray stamp = db::ChangeStamp(db, {QStringLiteral("tbljobdate")});
  // An empty stamp proves nothing about the table, so it never counts as a match and the list is
  // read again.
  if (!stamp.isEmpty() && stamp == daysStamp_ && listed == daysListed_) {
    dateCombo_->setCurrentIndex(model->rowOf(s.context.CurrentReportDate));
    return;
  }
  // Cleared before the reading and set again after the last row, so a reading that fails midway is
  // not taken for a complete list next time.
  daysStamp_.clear();
  const int columns = int(std::size(kDayListColumns));
  QStringList fields;
  for (const auto& c : kDayListColumns) fields << QStringLiteral("[%1]").arg(QString::fromLatin1(c[0]));
  std::vector<DayListModel::Day> days;
  try {
    QSqlQuery q = db::ExecForward(db,
                                  QStringLiteral("SELECT %1 FROM [tbljobdate] WHERE [Job ID] = ? ORDER BY [Date]")
                                      .arg(fields.join(QStringLiteral(", "))),
                                  {s.context.CurrentJobID});
    // One reading of the setting for the whole list; the next fill reads it again.
    while (q.next()) {
      const QDate day = data::ReadDateText(q.value(0).toString());
      // A day without a valid date could neither be chosen nor found by rowOf, so it is left out.
      if (!day.isValid()) continue;
      DayListModel::Day row{day, {FormatShortDate(day, picture)}};
      row.texts.reserve(columns);
      for (int c = 1; c < columns; ++c) row.texts << Text(q.value(c));
      days.push_back(std::move(row));
    }
    daysStamp_ = stamp;
    daysListed_ = listed;
  } catch (const db::DbError& e) {
    db::ShowError(e);
  }
  // After an error this shows the days read until then. The current day may be missing from them,
  // in which case rowOf gives -1 and the combo shows no selection.
  model->setDays(std::move(days));
  dateCombo_->setCurrentIndex(model->rowOf(s.context.CurrentReportDate));
}

void ActivityLogPage::LoadLayouts() {
  editor::LoadActivityLayout(*grid_);
  // Must follow the loading of the layout, because the number of frozen columns is counted from
  // the column order and visibility in force at that moment.
  applyUnitColumns();
}

void ActivityLogPage::resetDailyGrid() {
  // The grid stays hidden until the layout, captions and code list are all in place again, so the
  // steps between are not seen.
  grid_->setVisible(false);
  editor::ResetActivityLayout(*grid_);
  grid_->setHeaderLines(3);
  applyUnitColumns();
  const Session& s = session();
  // Without a job database there is nothing to read the codes from, so the list keeps what it
  // holds.
  if (!s.context.JobDatabasePath.isEmpty()) {
    codes_->setDatabasePath(s.context.JobDatabasePath);
    codes_->setRecordSource(QStringLiteral("SELECT * FROM [tbkactivitycode] ORDER BY [ID]"));
    codes_->refresh();
  }
  codeList_->setRowsShown(15);
  grid_->column(kColCode)->setDropDown(codeList_);
  applyUnitColumns();
  grid_->column(kColCode)->setListOnly(true);
  grid_->setVisible(true);
}

void ActivityLogPage::applyUnitColumns() {
  // A name the grid does not have yields null, and both users of this lookup pass over it, so a
  // column missing from the grid does no harm.
  const auto column = [this](const char* name) { return grid_->column(ActivityColumnOf(QString::fromLatin1(name))); };
  const auto format = [&](std::initializer_list<const char*> names, const QString& picture) {
    for (const char* name : names)
      if (grid::Column* c = column(name)) c->setNumberFormat(picture);
  };
  for (const UnitColumn& c : kUnitColumns)
    if (grid::Column* col = column(c.column))
      col->setCaption(units::UnitCaption(QString::fromLatin1(c.title), c.quantity));
  // A length factor of exactly 1.0 is taken to mean feet, and depths are then shown without
  // decimals. Any other factor gives them one decimal.
  const bool feet = units::UnitSets()[1].UnitFactor(units::Quantity::LENGTH) == 1.0;
  format({"Start Depth", "End Depth"}, feet ? QStringLiteral("#") : QStringLiteral("0.0"));
  format({"WOB", "Slack off Wt", "Pick up Wt", "RAB Wt"}, QStringLiteral("0.0"));
  format({"FlowRate", "Flow Temperature", "Bottom Hole Temperature"}, QStringLiteral("#.0"));
  format({"DLS", "Inc", "Azimuth"}, QStringLiteral("0.00"));
  for (grid::Column* c : grid_->columns()) c->setCaptionAlignment(Qt::AlignCenter);
  // The split counts the columns in sight; the job and date columns are hidden.
  int shown = 0;
  // Counts visible columns by their present position, since the user can move them. In the
  // standard order the first eight include the hidden job and date, so six are frozen; freezing
  // eight would hold two drilling columns in place as well.
  const QVector<int> order = grid_->columnOrder();
  for (int i = 0; i < kFixedColumns && i < order.size(); ++i)
    if (grid_->column(order[i])->visible()) ++shown;
  grid_->setFrozenColumns(shown);
}

// With the callback set, the window stores what its pages show; without it, just this grid's row
// is committed. False means a value was refused, and the caller must not go on.
bool ActivityLogPage::pagesStored() { return endPageEdits ? endPageEdits() : grid_->commitRow(); }

void ActivityLogPage::openLastMWDRun() {
  // The run of the log's last row, which is where the driller has just entered it; the sheet
  // reads the rows as the grid shows them.
  if (!pagesStored()) return;
  if (grid_->recordCount() > 0) grid_->setRow(grid_->recordCount() - 1);
  Session& s = session();
  // With an empty log the session keeps its BHA and run numbers, and the sheet opens on those.
  // Otherwise the last row's numbers go into the session too, so the rest of the program sees the
  // same run as the sheet.
  if (grid_->recordCount() > 0) {
    s.context.CurrentBHANumber = static_cast<qint16>(Val(Text(grid_->cell(kColBha))));
    s.context.CurrentMWDRun = static_cast<qint16>(Val(Text(grid_->cell(kColMwd))));
  }
  if (openMWDRun) openMWDRun(s.context.CurrentBHANumber, s.context.CurrentMWDRun);
}

ActivityLogPage::~ActivityLogPage() = default;

// Null brings back the page's own source. A source passed in is not owned and must live as long as
// it is in use here. items_ and the grid must change together, because CalcROPSforScreen and
// applyDefaults use items_ while the event handlers go through the grid.
void ActivityLogPage::setDayItemsSource(data::DataSource* source) {
  items_ = source ? source : own_.get();
  grid_->setDataSource(items_);
}

// The path is taken from the session at each call, so a change of job takes effect without this
// page being told.
QSqlDatabase ActivityLogPage::database() const { return db::Open(session().context.JobDatabasePath); }

QString ActivityLogPage::reportTime() const {
  // A missing callback and an empty field are treated alike: both fall back to "2400".
  const QString t = reportTimeText ? reportTimeText() : QString();
  return ReportDayTime(t.isEmpty() ? QStringLiteral("2400") : t);
}

QString ActivityLogPage::dateText() const { return dateLabel_->text(); }

void ActivityLogPage::buildGrid() {
  const QVector<ActivityColumnSpec>& specs = ActivityColumns();
  QStringList fields;
  for (const ActivityColumnSpec& s : specs) fields << s.field;
  grid_->setDataSource(items_);
  grid_->setColumns(fields);
  grid_->setCaption(kActivityGridCaption);
  grid_->setAllowAddNew(true);
  grid_->setAllowDelete(true);
  grid_->setEnterAsTab(true);
  // The grid was given its fields in the order of `specs`, so index i means the same column in
  // both. The kCol constants used as indexes depend on that order as well; a spec inserted in the
  // middle shifts the later ones.
  for (int i = 0; i < specs.size(); ++i) {
    grid::Column* c = grid_->column(i);
    c->setCaption(specs[i].heading);
    if (!specs[i].name.isEmpty()) c->setKey(specs[i].name);
    if (!specs[i].format.isEmpty()) c->setNumberFormat(specs[i].format);
    c->setWidthTwips(i == kColComment ? 3600 : 1100);
    switch (specs[i].keys) {
      case CellKeys::Numeric: {
        grid::KeyFilter f;
        f.filter = [](int& k) { ActivityNumericKey(k); };
        f.message = kNumericMessage;
        c->setKeyFilter(f);
        break;
      }
      case CellKeys::ToolFace: {
        grid::KeyFilter f;
        f.filter = [](int& k) { ToolFaceKey(k); };
        f.message = kToolFaceMessage;
        c->setKeyFilter(f);
        c->setUpperCase(true);
        break;
      }
      case CellKeys::Time: c->setEditMask(QStringLiteral("##:##")); break;
      default: break;
    }
  }
  // Job and date are hidden but must stay in the grid, because the event handlers write them
  // through these columns.
  grid_->column(kColJobId)->setVisible(false);
  grid_->column(kColDate)->setVisible(false);
  grid_->setHeaderLines(3);
  // Moving or widening a column keeps the working layout (the split is never part of it).
  grid_->events.layoutChanged = [this](grid::LayoutChange change) {
    if (change == grid::LayoutChange::ColumnResized || change == grid::LayoutChange::ColumnMoved)
      editor::SaveGridLayoutFile(*grid_, editor::kActivityLayoutFile);
  };

  // The code list has neither a database nor a query yet; LoadDayItems supplies both. The source
  // is made first because the drop-down is built on a pointer to it.
  codes_ = std::make_unique<data::DataSource>(QStringLiteral("Data2(17)"));
  codeList_ = new grid::DropDown(codes_.get(), this);
  codeList_->setObjectName(QStringLiteral("SSDBDropDown2"));
  codeList_->setDataField(QStringLiteral("Activity Code"));
  codeList_->setListField(QStringLiteral("Activity Code"));
  codeList_->setRowsShown(20);
  grid_->column(kColCode)->setDropDown(codeList_);

  grid_->events.rowColChange = [this](int r, int c) { onRowColChange(r, c); };
  grid_->events.beforeColUpdate = [this](int c, const QVariant& old, bool& cancel) {
    onBeforeColUpdate(c, old, cancel);
  };
  grid_->events.keyPress = [this](int& k) { onKeyPress(k); };
  grid_->events.keyDown = [this](int& k, Qt::KeyboardModifiers m) { onKeyDown(k, m); };
  grid_->events.buttonClick = [this](int c) {
    // Opens the mud editor; onRowColChange gives this column its button on stored rows and takes
    // it away on the new row.
    if (c == kColStartDepth) openMudCheck();
  };
  grid_->events.beforeUpdate = [this](bool& cancel) {
    Q_UNUSED(cancel);
    // Every row carries the job and the day it belongs to.
    const Session& s = session();
    // Fills in what is missing and leaves existing values alone, so a row that already names its
    // job and day is not moved to the current ones.
    if (grid_->isCellEmpty(kColJobId)) grid_->setCell(kColJobId, s.context.CurrentJobID);
    if (grid_->isCellEmpty(kColDate)) grid_->setCell(kColDate, s.context.CurrentReportDate);
  };
}

void ActivityLogPage::LoadDayItems() {
  const Session& s = session();
  // Without a valid report day the page keeps showing what it had, label and combo included.
  if (!s.context.CurrentReportDate.isValid()) return;
  const SqlSource src = DayItemsSource(s.context.CurrentJobID, s.context.CurrentReportDate);
  items_->setDatabasePath(s.context.JobDatabasePath);
  items_->setRecordSource(src.sql, src.params);
  grid_->setVisible(false);
  items_->refresh();  // a failing refresh shows what the source holds
  // Read again with every load, because the database path, and with it the code table, changes
  // with the job.
  codes_->setDatabasePath(s.context.JobDatabasePath);
  codes_->setRecordSource(QStringLiteral("SELECT * FROM [tbkactivitycode] ORDER BY [ID]"));
  codes_->refresh();
  grid_->setCaption(kActivityGridCaption);
  grid_->setVisible(true);
  const QString format =
      s.display.DateDisplayFormat.isEmpty() ? QStringLiteral("dd-MMM-yyyy") : s.display.DateDisplayFormat;
  dateLabel_->setText(Format(s.context.CurrentReportDate, format));
  // Comes after the rows and the label, and selects the current report day in the combo.
  fillDateCombo();
}

void ActivityLogPage::showDayAgain() {
  const data::Bookmark mark = grid_->bookmark();
  // Noted before the reload, which replaces the rows. If the bookmark is no longer found, the old
  // position is used, held to the last row: position 7 in a log now five rows long becomes 4.
  const int row = grid_->row(), column = grid_->col();
  // LoadDayItems hides the grid, and a hidden widget loses the keyboard focus. Whether the grid
  // had it must therefore be asked beforehand, so that it can be given back below.
  const bool keyboard = grid_->isAncestorOf(QApplication::focusWidget());
  LoadDayItems();
  // The row by its identity; a row gone since stands on its place.
  if (!mark.isValid() || !grid_->setBookmark(mark)) grid_->setRow(qMin(row, grid_->recordCount() - 1));
  grid_->setCol(column);
  if (keyboard) grid_->view()->setFocus(Qt::OtherFocusReason);
}

void ActivityLogPage::CalcROPSforScreen() {
  const data::Bookmark mark = grid_->bookmark();
  // Commits the row being edited first, so that the loop works with its latest depths and times.
  grid_->commitRow();
  // Redrawing is off while the loop makes one row after another current, and the bookmark is
  // restored before it is turned on again, so the user does not see the cursor run through the
  // log.
  grid_->setRedraw(false);
  const int rows = items_->recordCount();
  const int start = items_->fieldIndex(QStringLiteral("Start Depth"));
  const int end = items_->fieldIndex(QStringLiteral("End Depth"));
  const int from = items_->fieldIndex(QStringLiteral("Start Time"));
  const int to = items_->fieldIndex(QStringLiteral("End Time"));
  for (int r = 0; r < rows; ++r) {
    if (!items_->moveTo(r)) break;
    const QVariant rop = CalcROP(Text(items_->value(start)), Text(items_->value(end)), Text(items_->value(from)),
                                 Text(items_->value(to)));
    items_->setValue(QStringLiteral("ROP"), rop);
    // Stores this row's ROP before moveTo goes on to the next.
    items_->update();
  }
  if (mark.isValid()) grid_->setBookmark(mark);
  grid_->setRedraw(true);
}

void ActivityLogPage::reloadDay() {
  // A day that was never shown has nothing to read again.
  if (items_->recordSource().isEmpty()) return;
  items_->requery();
}

void ActivityLogPage::onRowColChange(int previousRow, int previousColumn) {
  // The page is moving the cursor or filling cells itself. Without this return, setCol would come
  // back in here and start the defaults a second time.
  if (defaulting_) return;
  const int c = grid_->col();
  const int L = previousColumn;
  // The cells read below belong to the row now current. After a change of row, the column just
  // left lies in another row, and rebuilding the comment would alter a row the user did not edit.
  const bool sameRow = previousRow == grid_->row();
  const QString comment = Text(grid_->cell(kColComment));
  const QString code = Text(grid_->cell(kColCode));

  if (sameRow && (L == kColWob || L == kColTfo || L == kColRpm || L == kColFlowRate)) {
    const QString label = units::UnitLabel(units::Quantity::FLOWRATE);
    // The beginning of the comment decides whether it is still the generated one. Once the user
    // has replaced it with text that begins differently, changes to weight or flow rate leave it
    // alone.
    if (comment.startsWith(QLatin1String("Drilling")))
      grid_->setCell(kColComment, DrillingComment(Val(grid_->cell(kColWob)), label, Val(grid_->cell(kColFlowRate)),
                                                  Val(grid_->cell(kColRpm))));
    else if (comment.startsWith(QLatin1String("Sliding")))
      grid_->setCell(kColComment, SlidingComment(Val(grid_->cell(kColWob)), label, Text(grid_->cell(kColFlowRate)),
                                                 Text(grid_->cell(kColTfo))));
  }
  if (sameRow && (L == kColSurveyMd || L == kColInc || L == kColAzimuth) && IsSurveyCode(code))
    grid_->setCell(kColComment, SurveyComment(code, Text(grid_->cell(kColSurveyMd)), Text(grid_->cell(kColInc)),
                                              Text(grid_->cell(kColAzimuth))));
  // Entering one of the first ten columns brings Start Depth, End Depth and ROP back beside
  // the fixed columns; a survey row shows its survey columns instead (unless a depth cell is
  // the one being entered, which stays in sight).
  if (c <= kColEndDepth) {
    // Scrolls back by as many columns as the grid stands scrolled, which brings the first movable
    // column beside the frozen ones: a left column of 5 gives a scroll of -5. The shift for a
    // survey row must follow, since it counts from there.
    grid_->scrollColumns(-grid_->leftColumn());
    if (IsSurveyCode(code) && c < kColStartDepth) grid_->scrollColumns(kSurveyColumnsShift);
  }
  // On a survey row, the step from End Depth to its neighbour goes on to Survey MD and passes over
  // the drilling figures. A move to any other column is taken as deliberate and left as it is.
  if (sameRow && L == kColEndDepth && IsSurveyCode(code) && c == kColEndDepth + 1) {
    defaulting_ = true;
    grid_->setCol(kColSurveyMd);
    defaulting_ = false;
  }

  // The edit style belongs to the whole column, not to a cell, so it is set anew as the cursor
  // changes between stored rows and the new row. The new row gets no button, but has its defaults
  // filled in instead.
  if (c == kColBha || L == kColCode || L == kColComment) {
    grid_->column(kColStartDepth)
        ->setStyle(grid_->isAddRow() ? grid::ColumnStyle::Edit : grid::ColumnStyle::EditButton);
    if (grid_->isAddRow()) applyDefaults(L);
  }
}

// No value means that the reading failed and the user has been told, so callers just stop. An
// empty vector is a valid answer: the job has no log rows yet.
std::optional<std::vector<LogRow>> ActivityLogPage::readLogRows() {
  try {
    return ReadJobLogRows(database(), session().context.CurrentJobID);
  } catch (const db::DbError& e) {
    db::ShowError(e);
    return std::nullopt;
  }
}

void ActivityLogPage::applyDefaults(int previousColumn) {
  const Session& s = session();
  const std::optional<std::vector<LogRow>> read = readLogRows();
  if (!read) return;
  const std::vector<LogRow>& rows = *read;
  NewRowContext ctx;
  ctx.jobId = s.context.CurrentJobID;
  ctx.reportDate = s.context.CurrentReportDate;
  ctx.previousColumn = previousColumn;
  ctx.gridHasOtherRows = items_->recordCount() > 0;
  ctx.firstLine = items_->recordCount() == 0;
  ctx.flowRateLabel = units::UnitLabel(units::Quantity::FLOWRATE);
  GridCells cells(*grid_);
  // Set before the first default is written and cleared on both ways out. If it stayed set,
  // onRowColChange would do nothing from then on, and neither comments nor defaults would be
  // filled in.
  defaulting_ = true;
  // What the new row takes from the row before makes no row of it: only what the user enters does.
  const data::DataSource::Defaults defaults(*items_);
  const NewRowOutcome out = ApplyNewRowDefaults(cells, rows, ctx, newRow_);
  // A full day takes no further row, so the new one is given up. The flag is cleared before
  // showDayPage because that callback runs code outside this function, which may move the grid's
  // cursor.
  if (out.kind == NewRowOutcome::Kind::DayIsFull) {
    grid_->cancelRow();
    defaulting_ = false;
    if (showDayPage) showDayPage();
    return;
  }
  // A negative column means that the cursor stays where the user put it.
  if (out.focusColumn >= 0) {
    grid_->setFocus();
    grid_->setCol(out.focusColumn);
  }
  defaulting_ = false;
}

void ActivityLogPage::refuse(const QString& message, bool restoreOld, bool& cancel) {
  platform::Beep();
  platform::MsgBox(message, platform::Buttons::OK, platform::Icon::Exclamation, QString(), 1, this);
  cancel = true;
  // With restoreOld the cell goes back to its former value. Otherwise the typed text stays, so
  // that the user can correct it instead of typing it all again.
  if (!restoreOld) grid_->keepTypedText();
}

// Runs while a cell's new value is still pending and the grid holds the old one, so the changed
// cell's value is passed in. If End Depth goes from 1100 to 1200, the grid still answers 1100, but
// the ROP is worked out with 1200.
void ActivityLogPage::recomputeRop(int changed, const QVariant& value) {
  const auto text = [&](int c) { return c == changed ? Text(value) : Text(grid_->cell(c)); };
  grid_->setCell(kColRop, CalcROP(text(kColStartDepth), text(kColEndDepth), text(kColFromTime), text(kColEndTime)));
}

void ActivityLogPage::onBeforeColUpdate(int column, const QVariant& oldValue, bool& cancel) {
  Q_UNUSED(oldValue);
  const Session& s = session();
  const QString text = Text(grid_->pendingValue());
  if (column == kColFromTime || column == kColEndTime) {
    grid_->setCell(kColJobId, s.context.CurrentJobID);
    grid_->setCell(kColDate, s.context.CurrentReportDate);
    // A time is checked together with the other time of its row, so the same entry can be accepted
    // in one row and refused in another.
    const int other = column == kColFromTime ? kColEndTime : kColFromTime;
    if (const auto refusal = CheckTimeCell(column, text, Text(grid_->cell(other)))) {
      refuse(refusal->message, refusal->restoreOld, cancel);
      return;
    }
    const QString stored = NormalizeTime(text);
    grid_->setPendingValue(stored);
    // A start time alone gives no duration, so the ROP waits until an end time is there. Entering
    // the end time always recalculates it, with the normalised text and not the typed one.
    if (column == kColEndTime || !Text(grid_->cell(kColEndTime)).isEmpty()) recomputeRop(column, stored);
    return;
  }
  QString stored;
  // CheckCellText either refuses the text or puts the form to be kept into `stored`. Everything
  // below works with that form, so the derived cells agree with what the cell will hold.
  if (const auto refusal = CheckCellText(column, text, &stored)) {
    refuse(refusal->message, refusal->restoreOld, cancel);
    return;
  }
  if (stored != text) grid_->setPendingValue(stored);
  if (column == kColStartDepth || column == kColEndDepth) recomputeRop(column, stored);
  if (column == kColSppOn || column == kColSppOff) {
    // The cell being changed supplies its pending text and the other one its stored text, for the
    // same reason as in recomputeRop. CalcPressDiff takes the off-bottom pressure first; swapping
    // the arguments would change the result.
    const QString on = column == kColSppOn ? stored : Text(grid_->cell(kColSppOn));
    const QString off = column == kColSppOff ? stored : Text(grid_->cell(kColSppOff));
    grid_->setCell(kColDeltaPress, CalcPressDiff(off, on));
  }
}

void ActivityLogPage::onKeyPress(int& keyAscii) {
  // A digit chooses its code and goes on to the comment; letters are typed into the cell, whose
  // list shows the first code they begin.
  if (grid_->col() != kColCode || keyAscii < 32) return;
  const QString code = ActivityCodeForKey(keyAscii);
  // The key stands for no code, so it is left unchanged and goes into the cell as ordinary typing.
  if (code.isEmpty()) return;
  // Zero swallows the key, so the digit itself is not typed into the cell. The open list and the
  // unfinished cell edit are then dropped before the code is written, so that neither can
  // overwrite it.
  keyAscii = 0;
  grid_->closeDropDown();
  grid_->cancelCell();
  grid_->setCell(kColCode, code);
  // Leaving the code column this way runs onRowColChange, which fills in the defaults when this is
  // the new row.
  grid_->setCol(kColComment);
}

void ActivityLogPage::onKeyDown(int& key, Qt::KeyboardModifiers modifiers) {
  Q_UNUSED(modifiers);
  if (key != Qt::Key_Insert) return;
  // Swallows the Insert key, so the grid does not act on it as well.
  key = 0;
  splitCurrentRow();
}

void ActivityLogPage::splitCurrentRow() {
  if (grid_->isAddRow() || grid_->row() < 0) return;
  // The split works on the database, so pending edits must be stored first. A refused row ends the
  // command with nothing split.
  if (!grid_->commitRow()) return;
  const data::Bookmark mark = grid_->bookmark();
  // The first value of the bookmark's key is the row ID by which SplitActivityRow finds the row.
  const qint64 rowId = mark.key.value(0).toLongLong();
  const Session& s = session();
  const SplitResult r =
      SplitActivityRow(database(), s.context.CurrentJobID, s.context.CurrentReportDate, rowId, reportTime());
  if (!r.ok) {
    platform::MsgBox(QStringLiteral("The row could not be split:\n") + r.error, platform::Buttons::OK,
                     platform::Icon::Exclamation);
    return;
  }
  // The split changed the table behind the grid's back, so the rows are read again and the cursor
  // returns to the row that was split. The notice follows, when the user can already see the
  // result.
  grid_->refresh();
  grid_->setBookmark(mark);
  if (r.notice)
    platform::MsgBox(kSplitNoticeText, platform::Buttons::OK, platform::Icon::Information, kSplitNoticeTitle);
}

void ActivityLogPage::openMudCheck() {
  const Session& s = session();
  // The editor starts from the rows as the grid shows them.
  if (!pagesStored()) return;
  MudCheckRow row;
  // Read after pagesStored, so these are the normalised times that were stored, not half-typed
  // ones.
  row.fromTime = Text(grid_->cell(kColFromTime));
  row.endTime = Text(grid_->cell(kColEndTime));
  const std::optional<std::vector<LogRow>> read = readLogRows();
  if (!read) return;
  const std::vector<LogRow>& rows = *read;
  const MudHandOver h = PrepareMudHandOver(rows, s.context.CurrentReportDate, row.fromTime);
  // An empty message means there is nothing to tell, and the command ends quietly. On both of
  // these ways out newRow_ keeps its former content.
  if (!h.ok) {
    if (!h.message.isEmpty()) platform::MsgBox(h.message, platform::Buttons::OK);
    return;
  }
  row.before = h.item;
  // The row handed over is also the template the next new row starts from.
  newRow_ = h.item;
  if (openMudEditor) openMudEditor(row);
}

}  // namespace kelvane::daylog

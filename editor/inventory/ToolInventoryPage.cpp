/*
 * Shows and edits one job's tools in a grid whose query is rebuilt whenever the view, the group or
 * the job changes. The option buttons and the group combo hold the choice, and refreshToolView
 * reads them, gets the statement from ToolListFor and loads it into tools_. That source is either
 * the page's own or one lent through useSource. setContext must supply a database path before
 * anything is listed, since an empty path_ makes a refresh return at once. Grid events stamp the
 * job number on rows, colour tools on site and open the lookup editors.
 */
#include "editor/inventory/ToolInventoryPage.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QVBoxLayout>

#include "assets/MasterInventory.h"
#include "assets/RigInventory.h"
#include "core/db/Database.h"
#include "core/format/Number.h"
#include "core/session/Session.h"
#include "core/units/UnitSet.h"
#include "core/units/Units.h"
#include "editor/bha/ItemLookups.h"
#include "platform/Dialogs.h"
#include "ui/grid/DataGrid.h"
#include "ui/grid/DropDown.h"
#include "ui/openers/Openers.h"

namespace kelvane::inventory {

namespace {

struct ToolColumn {
  const char* field;
  const char* caption;
};
// The order here fixes the column numbers used by buildGrid, attachLists and the event handlers: 0
// is the tool group, 4 the manufacturer, 10 and 12 the connections, 14 the on-site check.
// Inserting or moving an entry shifts those numbers, and they must be changed along with it.
constexpr ToolColumn kColumns[] = {
    {"Tool Group", "Tool Group"},
    {"Tool Type", "Tool Type"},
    {"Serial Number", "Serial Number"},
    {"Description", "Description"},
    {"Manufacturer", "Manufacturer"},
    {"JOBID", "JOBID"},
    {"IDFrac", "ID [Fract. OK]"},
    {"ODFrac", "OD [Fract. OK]"},
    {"Length", "Length"},
    {"Fishing Neck", "Fishing Neck"},
    {"Top Connection", "Top Connection"},
    {"Pin TOP", "P\\B"},
    {"Bottom Connection", "Bottom Connection"},
    {"Pin Bottom", "P\\B"},
    {"ON SITE", "ON SITE"},
    {"JOB NO", "JOB NO"},
    {"Stab Center Point", "Stab Center Point"},
    {"Stab ODFrace", "Stab. BLADE  OD"},
    {"Weight", "Weight"},
    {"Material", "Material"},
    {"Size Category", "Size Category"},
};
// Colours single rows while all tools are listed; kOnSiteView instead tints the whole grid when
// only tools on site are listed.
const QColor kOnSite(192, 255, 255);  // "onsitecolor"
const QColor kAllTools(255, 255, 255);
const QColor kOnSiteView(224, 255, 224);

}  // namespace

// Builds the statement in pieces: the base condition, an optional group condition, then the sort
// order, which has to come last. Values are appended to params in the order of their question
// marks. For job "A-100", on site only and group "MWD", the params are "A-100", "MWD" and the
// caption reads "ALL MWD THAT HAVE BEEN RECEIVED ON SITE". A blank group, or "ALL" in upper or
// lower case, adds no condition.
ToolListQuery ToolListFor(const QString& jobId, bool onSiteOnly, const QString& group) {
  const QString order = QStringLiteral(" ORDER BY [Tool Group], [Tool Type], [Serial Number]");
  const bool oneGroup = !group.trimmed().isEmpty() && group.compare(QLatin1String("ALL"), Qt::CaseInsensitive) != 0;
  ToolListQuery q;
  if (onSiteOnly) {
    q.sql = QStringLiteral("SELECT * FROM tblJobINVENTORY WHERE [ON SITE] <> 0 AND [jobid] = ?");
    q.params = {jobId};
    q.caption = QStringLiteral("ALL TOOLS THAT HAVE BEEN RECEIVED ON SITE");
    if (oneGroup) {
      q.sql += QStringLiteral(" AND [TOOL GROUP] = ?");
      q.params << group;
      q.caption = QStringLiteral("ALL ") + group.trimmed() + QStringLiteral(" THAT HAVE BEEN RECEIVED ON SITE");
    }
  } else {
    q.sql = QStringLiteral("SELECT * FROM tbljobinventory WHERE [jobid] = ?");
    q.params = {jobId};
    q.caption = QStringLiteral("ALL TOOLS IN JOB INVENTORY LIST");
    if (oneGroup) {
      q.sql += QStringLiteral(" AND [TOOL GROUP] = ?");
      q.params << group;
      q.caption = QStringLiteral("All ") + group.trimmed() + QStringLiteral(" IN LOCAL MASTER TOOL CATALOG");
    }
  }
  q.sql += order;
  return q;
}

ToolInventoryPage::ToolInventoryPage(QWidget* parent)
    : QWidget(parent), ownTools_(std::make_unique<data::DataSource>()), tools_(ownTools_.get()) {
  setObjectName(QStringLiteral("ToolListPanel"));
  auto* layout = new QVBoxLayout(this);
  auto* bar = new QHBoxLayout;
  layout->addLayout(bar);
  // Radio buttons exclude each other among siblings of one parent, so each pair gets its own group
  // box. In a common parent, choosing a group option would clear the view option.
  auto* view = new QGroupBox(QStringLiteral("VIEW OPTIONS"), this);
  view->setObjectName(QStringLiteral("SSFrame1"));
  auto* viewLayout = new QHBoxLayout(view);
  allTools_ = new QRadioButton(QStringLiteral("ALL TOOLS"), view);
  allTools_->setObjectName(QStringLiteral("SSOption1(0)"));
  onSite_ = new QRadioButton(QStringLiteral("TOOLS on SITE"), view);
  onSite_->setObjectName(QStringLiteral("SSOption1(2)"));
  viewLayout->addWidget(allTools_);
  viewLayout->addWidget(onSite_);
  // Checked before the signals are connected, so building the page starts no refresh. The same
  // holds for everyGroup_ below.
  allTools_->setChecked(true);
  bar->addWidget(view);
  auto* groupBox = new QGroupBox(QStringLiteral("Tool Group"), this);
  auto* groupLayout = new QHBoxLayout(groupBox);
  everyGroup_ = new QRadioButton(QStringLiteral("All Tools"), groupBox);
  everyGroup_->setObjectName(QStringLiteral("SSOption2(0)"));
  oneGroup_ = new QRadioButton(QStringLiteral("Select Tool"), groupBox);
  oneGroup_->setObjectName(QStringLiteral("SSOption2(1)"));
  groups_ = new QComboBox(groupBox);
  groups_->setObjectName(QStringLiteral("SSDBCombo1"));
  groups_->setMinimumWidth(180);
  groups_->setEditable(true);
  groups_->hide();
  everyGroup_->setChecked(true);
  groupLayout->addWidget(everyGroup_);
  groupLayout->addWidget(oneGroup_);
  groupLayout->addWidget(groups_);
  bar->addWidget(groupBox);
  bar->addStretch(1);
  auto* shipping = new QPushButton(QStringLiteral("SHIPPING"), this);
  shipping->setObjectName(QStringLiteral("SSCommand4(0)"));
  bar->addWidget(shipping);

  grid_ = new grid::DataGrid(this);
  grid_->setObjectName(QStringLiteral("SSDBGrid4(4)"));
  grid_->setCaption(QStringLiteral("ALL TOOLS INCLUDING TOOLS NOT ON JOB"));
  grid_->setDataSource(tools_);
  grid_->setAllowAddNew(true);
  grid_->setAllowDelete(true);
  layout->addWidget(grid_, 1);
  buildGrid();

  // Switching the view toggles two buttons, one off and one on. Acting only on the one that goes
  // on gives a single refresh.
  connect(allTools_, &QRadioButton::toggled, this, [this](bool on) {
    if (on) refreshToolView();
  });
  connect(onSite_, &QRadioButton::toggled, this, [this](bool on) {
    if (on) refreshToolView();
  });
  // Setting the combo's text from code does not emit activated, so the refresh is called here
  // explicitly.
  connect(everyGroup_, &QRadioButton::toggled, this, [this](bool on) {
    if (!on) return;
    groups_->hide();
    groups_->setCurrentText(QStringLiteral("ALL"));
    refreshToolView();
  });
  connect(oneGroup_, &QRadioButton::toggled, this, [this](bool on) {
    if (!on) return;
    groups_->show();
    refreshToolView();
  });
  connect(groups_, &QComboBox::activated, this, [this] { refreshToolView(); });
  connect(shipping, &QPushButton::clicked, this, [this] { openShipping(); });
}

// Members such as ownTools_ and lists_ are destroyed before QWidget deletes its children. Deleting
// the grid here removes it while the data source and drop-downs it points to still exist.
ToolInventoryPage::~ToolInventoryPage() {
  delete grid_;
  grid_ = nullptr;
}

void ToolInventoryPage::buildGrid() {
  QStringList fields;
  for (const ToolColumn& c : kColumns) fields << QString::fromLatin1(c.field);
  grid_->setColumns(fields);
  // Captions are taken from kColumns by position, which works because setColumns was given the
  // fields in that same order.
  for (int i = 0; i < grid_->columnCount(); ++i) grid_->column(i)->setCaption(QString::fromLatin1(kColumns[i].caption));
  grid_->setHeaderLines(2);
  grid_->addGroup(QStringLiteral("Tool Description"), {0, 1, 2, 3, 4, 5});
  grid_->addGroup(QStringLiteral("Tool Body Dimensions"), {6, 7, 8, 9});
  grid_->addGroup(QStringLiteral("CONNECTIONS  (Use check  for PIN)"), {10, 11, 12, 13});
  grid_->addGroup(QStringLiteral("LOCATION"), {14, 15});
  grid_->addGroup(QStringLiteral("Stabilizer Blade Dimensions"), {16, 17});
  grid_->addGroup(QStringLiteral("Materials"), {18, 19});
  grid_->addGroup(QStringLiteral("Category"), {20});
  for (int c : {11, 13, 14}) {
    grid_->column(c)->setStyle(grid::ColumnStyle::CheckBox);
    grid_->column(c)->setAlignment(Qt::AlignCenter);
  }
  grid_->column(16)->setNumberFormat(QStringLiteral("0.00"));
  // The inner and outer diameters and the blade diameter are typed as fractions; the length,
  // stabilizer centre point and weight take plain numbers.
  for (int c : {6, 7, 17}) grid_->column(c)->setKeyFilter(grid::KeyFilter::Fraction());
  for (int c : {8, 16, 18}) grid_->column(c)->setKeyFilter(grid::KeyFilter::Numeric());

  // The list is filtered by job number, so a row without it would vanish from the page at the next
  // refresh. It is set when a row is begun and again before each save, which also overrides a
  // number typed into the column.
  grid_->events.onAddNew = [this] { grid_->setCell(QStringLiteral("JOBID"), job_); };
  grid_->events.beforeUpdate = [this](bool&) { grid_->setCell(QStringLiteral("JOBID"), job_); };
  // With only tools on site listed every row would qualify, so the highlight is left to the full
  // list.
  grid_->events.rowLoaded = [this](int row, grid::RowStyle& style) {
    if (!onSiteOnly() && Val(grid_->cellAt(row, 14)) != 0) style.row.background = kOnSite;
  };
  // Row colours depend on the on-site check, so a change to it restyles the rows at once instead
  // of waiting for a refresh.
  grid_->events.afterColUpdate = [this](int column) {
    if (column == 14) grid_->restyleRows();
  };
  // The caption doubles as a hint for the cell the user is in. It replaces the list caption set by
  // refreshToolView until the next refresh.
  grid_->events.rowColChange = [this](int, int) {
    const int col = grid_->col();
    QString caption = QStringLiteral("Tool Inventory");
    if (col == 4) caption = QStringLiteral("Tool Inventory - DOUBLE CLICK to add modify manufacturers");
    else if (col == 10 || col == 12)
      caption = QStringLiteral("Tool Inventory-DOUBLE CLICK to modify connections lookup table");
    grid_->setCaption(caption);
  };
  // The manufacturers editor is also given the tool group of the current row; the connections
  // editor needs none. Other columns return early, so a double-click there causes no refresh.
  grid_->events.dblClick = [this](int column) {
    openers::LookupEditorRequest r;
    if (column == 4) {
      r.group = grid_->cell(0).toString();
      r.table = openers::LookupEditorRequest::Table::Manufacturers;
    } else if (column == 10 || column == 12) {
      r.table = openers::LookupEditorRequest::Table::Connections;
    } else {
      return;
    }
    openers::lookupEditor(window(), r);
    refreshToolView();
  };
}

// The drop-downs are made for one database path, so setContext calls this again when the path
// changes. The closedUp connection belongs to the new types list and has to be made each time.
void ToolInventoryPage::attachLists() {
  lists_ = bha::MakeToolDropDowns(path_, 0);
  connect(lists_.types.get(), &grid::DropDown::closedUp, this, [this](bool chosen) {
    // Closing the list without a choice changes nothing, and neither does a choice for a tool
    // group that is not a kind of pipe.
    if (chosen && assets::PipeKindOf(grid_->cell(0).toString()) != assets::PipeKind::None)
      pickPipeSize(lists_.types->value(QStringLiteral("SIZE")).toString(),
                   lists_.types->value(QStringLiteral("Grade")).toString());
  });
  grid_->column(0)->setDropDown(lists_.groups.get());
  grid_->column(1)->setDropDown(lists_.types.get());
  grid_->column(4)->setDropDown(lists_.makers.get());
  // Top and bottom connections share one drop-down.
  grid_->column(10)->setDropDown(lists_.connections.get());
  grid_->column(12)->setDropDown(lists_.connections.get());
}

// A pending row belongs to the old source, so it is committed before the switch. Clearing path_
// stops refreshes until the next setContext, which then takes its new-database branch even for the
// same path.
void ToolInventoryPage::useSource(data::DataSource* tools) {
  if (grid_->hasPendingRow()) grid_->commitRow();
  tools_ = tools ? tools : ownTools_.get();
  grid_->setDataSource(tools_);
  path_.clear();
}

void ToolInventoryPage::setContext(const QString& databasePath, const QString& jobId) {
  if (databasePath != path_) {
    path_ = databasePath;
    // A shared source may already be on this database; its path is then left alone rather than set
    // again.
    if (tools_->databasePath() != path_ && !tools_->setDatabasePath(path_)) {
      platform::MsgBox(tools_->lastError(), platform::Buttons::OK, platform::Icon::Exclamation, QString(), 1, this);
      return;
    }
    attachLists();
    QStringList names{QStringLiteral("ALL")};
    try {
      // The catalogue's groups and any other group the job's tools carry.
      QSqlQuery q = db::Exec(tools_->database(),
                             QStringLiteral("SELECT [TOOL GROUP] FROM tbktbltoolgroups UNION "
                                            "SELECT [Tool Group] FROM TBLJOBINVENTORY WHERE [JOBID] = ? ORDER BY 1"),
                             {jobId});
      while (q.next())
        if (!q.value(0).toString().isEmpty()) names << q.value(0).toString();
    } catch (const db::DbError&) {
    }
    // Refilling an emptied combo makes its first entry current, so the group text goes back to
    // "ALL" with a new database.
    groups_->clear();
    groups_->addItems(names);
  }
  job_ = jobId;
  refreshToolView();
}

bool ToolInventoryPage::onSiteOnly() const { return onSite_->isChecked(); }

QString ToolInventoryPage::chosenGroup() const { return oneGroup_->isChecked() ? groups_->currentText() : QString(); }

// Checking the button fires its toggled handler, which does the refresh. If it is already checked,
// no signal comes and the list stays as it is.
void ToolInventoryPage::setOnSiteOnly(bool onSite) { (onSite ? onSite_ : allTools_)->setChecked(true); }

// The text is set before the button is checked, because the toggled handler reads it through
// chosenGroup(). When the button is already checked no signal follows, so the refresh is called
// directly.
void ToolInventoryPage::setGroup(const QString& group) {
  const bool one = !group.isEmpty() && group.compare(QLatin1String("ALL"), Qt::CaseInsensitive) != 0;
  if (one) {
    groups_->setCurrentText(group);
    if (oneGroup_->isChecked()) refreshToolView();
    else oneGroup_->setChecked(true);
  } else {
    everyGroup_->setChecked(true);
  }
}

// Commits the pending row before the record source is replaced, as the edit belongs to the rows
// about to be reloaded. Redrawing is off from the new query to the new palette, so the grid does
// not show half-changed states. Each return must therefore stay ahead of setRedraw(false), or the
// grid would be left without redrawing.
void ToolInventoryPage::refreshToolView() {
  if (path_.isEmpty()) return;
  if (grid_->hasPendingRow()) grid_->commitRow();
  const QString group = chosenGroup();
  // A group chosen but left empty keeps the list as it was.
  if (oneGroup_->isChecked() && group.trimmed().isEmpty()) return;
  const ToolListQuery q = ToolListFor(job_, onSiteOnly(), group);
  grid_->setRedraw(false);
  tools_->setRecordSource(q.sql, q.params);
  tools_->refresh();
  SetToolListColumns();
  grid_->setCaption(q.caption);
  QPalette p = grid_->palette();
  p.setColor(QPalette::Base, onSiteOnly() ? kOnSiteView : kAllTools);
  grid_->setPalette(p);
  grid_->setRedraw(true);
}

void ToolInventoryPage::openShipping() {
  if (path_.isEmpty() || job_.isEmpty()) return;
  // A row the database refuses stays in the grid with its reason; no ticket is opened over it.
  if (grid_->hasPendingRow() && !grid_->commitRow()) return;
  openers::jobShippingTickets(window(), job_);
  // Tickets can change which tools are on site, so the rows and their colours are read anew.
  refreshToolView();
}

void ToolInventoryPage::SetToolListColumns() {
  const units::UnitSet& u = units::UnitSets()[1];
  // The quantity chooses the unit shown in the caption and also decides on the number format: the
  // two LENGTH rows get only a caption, while ID and OD get a format too. With a factor of 1.0 the
  // format is empty and text such as a fraction stays as typed; any other factor gives "0.0".
  const struct {
    const char* field;
    const char* title;
    units::Quantity quantity;
  } sizes[] = {{"IDFrac", "ID", units::Quantity::ID},
               {"ODFrac", "OD", units::Quantity::OD},
               {"Length", "Length", units::Quantity::LENGTH},
               {"Fishing Neck", "FN Length", units::Quantity::LENGTH}};
  for (const auto& c : sizes) {
    grid::Column* column = grid_->column(QString::fromLatin1(c.field));
    // A field the grid has no column for is skipped.
    if (!column) continue;
    column->setCaption(units::UnitCaption(QString::fromLatin1(c.title), c.quantity));
    column->setCaptionAlignment(Qt::AlignCenter);
    // Diameters in the job's other units show one decimal; in inches as typed (fractions).
    if (c.quantity != units::Quantity::LENGTH)
      column->setNumberFormat(u.UnitFactor(c.quantity) == 1.0 ? QString() : QStringLiteral("0.0"));
  }
}

// Works on the grid's current row, whose tool group selects the catalogue to search. If the lookup
// throws, row stays empty and PipeInventoryFields alone decides what is written; no message is
// shown.
void ToolInventoryPage::pickPipeSize(const QString& size, const QString& grade) {
  const QString group = grid_->cell(0).toString();
  QVariantMap row;
  try {
    row = bha::PipeCatalogueRow(tools_->database(), group, size, grade);
  } catch (const db::DbError&) {
  }
  for (const auto& [field, value] : bha::PipeInventoryFields(group, row)) grid_->setCell(field, value);
}

}  // namespace kelvane::inventory

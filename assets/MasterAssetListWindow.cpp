/*
 * Shows the master inventory in an editable grid, filters it by size category and tool group,
 * sends selected tools to a job and brings a job's tools home. load opens the job database, fills
 * the boxes and shows the unfiltered list; later views are queries passed to showRows. jobView_
 * tells whether the master list or one job's tools are shown, and the enabled controls follow it.
 * Transfer, bring home, report, ticket and closing first commit the row being typed and stop if
 * that fails. RegisterOpeners makes this window and its relatives available through the openers.
 */
#include "assets/MasterAssetListWindow.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "assets/AddressBookWindow.h"
#include "assets/LookupManagerWindow.h"
#include "assets/MasterInventory.h"
#include "assets/RigInventory.h"
#include "assets/RigInventoryWindow.h"
#include "assets/ShippingTicketWindow.h"
#include "assets/TableEditor.h"
#include "assets/reports/AssetReports.h"
#include "core/db/Database.h"
#include "core/session/Session.h"
#include "core/settings/Settings.h"
#include "platform/Dialogs.h"
#include "ui/grid/DropDown.h"
#include "ui/grid/GridLayoutFile.h"
#include "ui/openers/Openers.h"
#include "ui/report/engine/Report.h"
#include "ui/translate/TranslateForm.h"
#include "ui/window/Colors.h"
#include "ui/window/DatabaseError.h"
#include "ui/window/Placement.h"

namespace kelvane::assets {

namespace {

// Written when the user changes the layout and read back by load.
const QString kLayoutFile = QStringLiteral("Gridinvent.grd");
// The button names the view it leads to, not the one on show.
const QString kViewJobCaption = QStringLiteral("<< View Job Inventory");
const QString kViewMasterCaption = QStringLiteral("View Master Inventory");

// Columns are recognised by caption, not by field. The captions come from RigInventoryColumns, so
// a new wording there would switch off the double click and the type-ahead here.
bool isConnection(const QString& caption) {
  return caption.compare(QLatin1String("Top Connection"), Qt::CaseInsensitive) == 0 ||
         caption.compare(QLatin1String("Bottom Connection"), Qt::CaseInsensitive) == 0;
}

bool isManufacturer(const QString& caption) {
  return caption.compare(QLatin1String("Manufacturer"), Qt::CaseInsensitive) == 0;
}

// The grid's columns in this window's order: the rig inventory's columns (with their
// captions) without the fishing neck, the location after the stabiliser blade.
QList<InventoryColumn> masterColumns() {
  // These are field names and must match RigInventoryColumns letter for letter. Their positions, 0
  // to 20, are used as numbers by the column groups in buildGrid.
  static const char* const order[] = {"Tool Group",
                                      "Tool Type",
                                      "Serial Number",
                                      "Description",
                                      "Manufacturer",
                                      "JOBID",
                                      "IDFrac",
                                      "ODFrac",
                                      "Length",
                                      "Top Connection",
                                      "Pin TOP",
                                      "Bottom Connection",
                                      "Pin Bottom",
                                      "Stab Center Point",
                                      "Stab ODFrace",
                                      "ON SITE",
                                      "JOB NO",
                                      "Weight",
                                      "EI",
                                      "Material",
                                      "Size Category"};
  QList<InventoryColumn> columns;
  // The outer loop gives this window's order. A name without a match adds nothing, and the columns
  // after it would move one position down, out of step with the groups.
  for (const char* field : order)
    for (const InventoryColumn& c : RigInventoryColumns())
      if (c.field == QLatin1String(field)) columns << c;
  return columns;
}

}  // namespace

MasterAssetListWindow::MasterAssetListWindow(QWidget* parent)
    : QDialog(parent), source_(std::make_unique<data::DataSource>()) {
  setObjectName(QStringLiteral("Form12"));
  setWindowTitle(QStringLiteral("Master Assets List"));
  // buildControls creates grid_, so it has to come before buildGrid.
  buildControls();
  buildGrid();
  resize(grid::TwipsToPixels(14000, this), grid::TwipsToPixels(8000, this));
}

MasterAssetListWindow::~MasterAssetListWindow() {
  // The grid uses source_ and the drop-down lists, which are members and would be destroyed before
  // Qt deletes the child widgets. It therefore goes first.
  delete grid_;
  grid_ = nullptr;
}

void MasterAssetListWindow::buildControls() {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  auto* menus = new QMenuBar(this);
  QMenu* reporting = menus->addMenu(QStringLiteral("Reporting"));
  reporting->setObjectName(QStringLiteral("mnuReporting"));
  loadout_ = reporting->addAction(QStringLiteral("Loadout List"));
  loadout_->setObjectName(QStringLiteral("mnuLoadout"));
  ticketMenu_ = reporting->addAction(QStringLiteral("Shipping Ticket"));
  ticketMenu_->setObjectName(QStringLiteral("mnuShippingTicket"));
  layout->setMenuBar(menus);

  auto* frame = new QGroupBox(this);
  frame->setObjectName(QStringLiteral("Frame1"));
  auto* top = new QGridLayout(frame);
  auto label = [frame](const QString& name, const QString& text) {
    auto* l = new QLabel(text, frame);
    l->setObjectName(name);
    return l;
  };
  sizes_ = new QComboBox(frame);
  sizes_->setObjectName(QStringLiteral("Combo1_0"));
  groups_ = new QComboBox(frame);
  groups_->setObjectName(QStringLiteral("Combo1_1"));
  jobs_ = new QComboBox(frame);
  jobs_->setObjectName(QStringLiteral("SSDBCombo1"));
  // The user may type a job number that is not in the list. pickedJob reads the text, and NoInsert
  // keeps typed numbers from being added as entries.
  jobs_->setEditable(true);
  jobs_->setInsertPolicy(QComboBox::NoInsert);
  jobs_->setMinimumContentsLength(16);
  top->addWidget(label(QStringLiteral("Label1_0"), QStringLiteral("Size Category")), 0, 0);
  top->addWidget(sizes_, 1, 0);
  top->addWidget(label(QStringLiteral("Label1_1"), QStringLiteral("Tool Types")), 0, 1);
  top->addWidget(groups_, 1, 1);
  top->addWidget(label(QStringLiteral("Label2"), QStringLiteral("Job #")), 0, 2);
  top->addWidget(jobs_, 1, 2);
  auto button = [frame](const QString& name, const QString& caption, const QString& tip) {
    auto* b = new QPushButton(caption, frame);
    b->setObjectName(name);
    b->setToolTip(tip);
    return b;
  };
  transfer_ = button(QStringLiteral("SSCommand1_0"), QStringLiteral("TRANSFER"),
                     QStringLiteral("Transfers selected tools to specified job number and marks them."));
  view_ = button(QStringLiteral("SSCommand1_1"), kViewJobCaption,
                 QStringLiteral("Presents view of tools in Master Inventory based upon current settings."));
  bringHome_ = button(QStringLiteral("SSCommand1_2"), QStringLiteral("Bring Home"),
                      QStringLiteral("Registers all tools as ON SITE in the Master Inventory List"));
  ticket_ = button(QStringLiteral("SSCommand1_3"), QStringLiteral("SHIPPING TICKET"),
                   QStringLiteral("Registers all tools as ON SITE in the Master Inventory List"));
  // The window opens on the master list; toggleJobView enables this button when a job's tools are
  // shown.
  bringHome_->setEnabled(false);
  top->addWidget(transfer_, 1, 3);
  top->addWidget(view_, 1, 4);
  top->addWidget(bringHome_, 1, 5);
  top->addWidget(ticket_, 1, 6);
  top->setColumnStretch(2, 1);
  layout->addWidget(frame);

  grid_ = new grid::DataGrid(this);
  grid_->setObjectName(QStringLiteral("SSDBGrid4_4"));
  grid_->setDataSource(source_.get());
  layout->addWidget(grid_, 1);

  auto* nav = new QHBoxLayout;
  refresh_ = new QPushButton(QStringLiteral("Refresh"), this);
  refresh_->setObjectName(QStringLiteral("SSDBData1Refresh"));
  navigator_ = new QLabel(kAllToolsStatus, this);
  navigator_->setObjectName(QStringLiteral("SSDBData1"));
  navigator_->setFrameShape(QFrame::Panel);
  navigator_->setFrameShadow(QFrame::Sunken);
  navigator_->setAlignment(Qt::AlignCenter);
  nav->addWidget(navigator_, 1);
  nav->addWidget(refresh_);
  layout->addLayout(nav);

  // activated fires for a choice by the user and not for changes made by code, so filling the
  // boxes in load does not run the filter.
  connect(sizes_, &QComboBox::activated, this, [this] { BuildInventoryFilter(); });
  connect(groups_, &QComboBox::activated, this, [this] { BuildInventoryFilter(); });
  connect(jobs_, &QComboBox::activated, this, [this] { pickJob(jobs_->currentText()); });
  connect(transfer_, &QPushButton::clicked, this, [this] { transferSelected(); });
  connect(view_, &QPushButton::clicked, this, [this] { toggleJobView(); });
  connect(bringHome_, &QPushButton::clicked, this, [this] { bringJobHome(); });
  connect(ticket_, &QPushButton::clicked, this, [this] { ShippingTicket(); });
  connect(loadout_, &QAction::triggered, this, [this] { LoadoutList(); });
  connect(ticketMenu_, &QAction::triggered, this, [this] { ShippingTicket(); });
  connect(refresh_, &QPushButton::clicked, this, [this] {
    // requery runs the query already set, so the current filter or job view stays.
    if (!source_->requery())
      platform::MsgBox(source_->lastError(), platform::Buttons::OK, platform::Icon::Exclamation, windowTitle(), 1,
                       this);
  });
}

void MasterAssetListWindow::buildGrid() {
  const QList<InventoryColumn> columns = masterColumns();
  QStringList fields;
  for (const InventoryColumn& c : columns) fields << c.field;
  grid_->setColumns(fields);
  for (int i = 0; i < columns.size(); ++i) grid_->column(i)->setCaption(columns[i].caption);
  grid_->setHeaderLines(2);
  // The numbers are positions in masterColumns: {6, 7, 8} are IDFrac, ODFrac and Length. A column
  // added or moved there means renumbering the groups.
  grid_->addGroup(QStringLiteral("Tool Description"), {0, 1, 2, 3, 4, 5});
  grid_->addGroup(QStringLiteral("Tool Body Dimensions"), {6, 7, 8});
  grid_->addGroup(QStringLiteral("CONNECTIONS "), {9, 10, 11, 12});
  grid_->addGroup(QStringLiteral("Stabilizer Blade Dimensions"), {13, 14});
  grid_->addGroup(QStringLiteral("LOCATION"), {15, 16});
  grid_->addGroup(QStringLiteral("Materials"), {17, 18, 19});
  grid_->addGroup(QStringLiteral("Category"), {20});
  // Styles and key filters go on existing columns, so this follows setColumns.
  SetUpInventoryColumns(*grid_);
  grid_->setAllowAddNew(true);
  grid_->setAllowDelete(true);

  // The queries of this list are built for owner_, so a new tool is given that JOBID from the
  // start.
  grid_->events.onAddNew = [this] { grid_->setCell(QStringLiteral("JOBID"), owner_); };
  grid_->events.beforeUpdate = [this](bool&) {
    // Fills JOBID again if the user emptied it in a new row. Rows being edited are left alone, so
    // their JOBID is not changed behind the user's back.
    if (source_->editMode() == data::EditMode::Add) grid_->writeIfEmpty(QStringLiteral("JOBID"), owner_);
  };
  grid_->events.rowColChange = [this](int, int) {
    const int col = grid_->col();
    if (col < 0) return;
    const QString caption = grid_->column(col)->caption();
    const QString field = grid_->column(col)->field();
    // The hint is added to title_, which holds the plain title, so moving between such columns
    // does not pile up hints.
    if (isManufacturer(caption))
      grid_->setCaption(title_ + QStringLiteral("  - DOUBLE CLICK to alter Manufacturers lookup table"));
    else if (isConnection(caption))
      grid_->setCaption(title_ + QStringLiteral("  - DOUBLE CLICK to alter Connections lookup table"));
    else if (field != QLatin1String("Tool Group") && field != QLatin1String("Tool Type")) grid_->setCaption(title_);
  };
  grid_->events.dblClick = [this](int column) { editColumnLookup(column); };
  grid_->events.keyPress = [this](int& key) { connectionTypeAhead(key); };
  grid_->events.layoutChanged = [this](grid::LayoutChange) {
    // load itself changes the layout when it applies the file; loading_ keeps those changes from
    // being written back over it.
    if (!loading_) grid::SaveLayout(*grid_, AppPathFile(kLayoutFile));
  };
}

void MasterAssetListWindow::attachLists() {
  const QString path = session().context.JobDatabasePath;
  lists_.attach(*grid_, path);
  sizeList_ = std::make_unique<grid::DropDown>();
  sizeList_->setRows(path, QStringLiteral("Select * from tbkcategorysizes"));
  sizeList_->setDataField(QStringLiteral("nominal size"));
  // Reading the list again lets it show size categories added to the table since it was filled.
  sizeList_->setRequery([](grid::DropDown& list, grid::DataGrid&) { list.refresh(); });

  grid_->column(QStringLiteral("Size Category"))->setDropDown(sizeList_.get());
}

// Narrows the connections list while the user types in either connection column. It reads the key
// but does not change it, so the cell still receives the character.
void MasterAssetListWindow::connectionTypeAhead(int& key) {
  const int col = grid_->col();
  // The connections list does not exist until attachLists has run.
  if (col < 0 || !isConnection(grid_->column(col)->caption()) || !lists_.connections) return;
  QString typed;
  // With an open editor its text counts, since the cell does not have the typed characters yet;
  // otherwise the cell's text is the start.
  if (auto* editor = qobject_cast<QLineEdit*>(grid_->cellEditor())) typed = editor->text();
  else typed = grid_->cellText(col);
  // The pressed key is not in the text yet, so it is appended: "NC" and the key 5 (code 53) give
  // "NC5". Control keys such as Backspace, code 8, add nothing.
  if (key >= 32 && key <= 128) typed += QChar(key);
  const Query q = ConnectionTypeAhead(typed);
  lists_.connections->setRows(session().context.JobDatabasePath, q.sql, q.params);
}

void MasterAssetListWindow::load() {
  // Stays set until the end or a failure, so that layout changes made meanwhile are not saved.
  loading_ = true;
  TranslateForm(this);
  // The list is always of the master inventory; the job windows keep their own.
  owner_ = kMasterInventory;
  Session& s = session();
  setTitle(kMasterListTitle);
  CentreOnScreen(this);
  // A failure shows its reason and ends the loading state. load returns nothing, so
  // ShowMasterAssetList still opens the window, with whatever was filled by then.
  auto fail = [this](const QString& why) {
    platform::MsgBox(why, platform::Buttons::OK, platform::Icon::Exclamation, windowTitle(), 1, this);
    loading_ = false;
  };
  if (!source_->setDatabasePath(s.context.JobDatabasePath)) return fail(source_->lastError());
  const QSqlDatabase db = source_->database();

  // The current job is read anew from the settings file and stored in the session, where other
  // windows see it too.
  s.context.CurrentJobID = ReadINI(kSettingsFile, QStringLiteral("Database"), QStringLiteral("JOBID"));
  try {
    // The master inventory has a row of its own in tblJOB; it is left out because it is no job to
    // send tools to.
    QSqlQuery q =
        db::Exec(db, QStringLiteral("SELECT [Job ID] FROM [tblJOB] WHERE [Job ID] <> ? ORDER BY [Job ID]"), {owner_});
    while (q.next()) jobs_->addItem(q.value(0).toString());
    // Index -1 clears the edit text, so the current job is written after it. If the current job is
    // the master inventory, the box stays empty.
    jobs_->setCurrentIndex(-1);
    jobs_->setEditText(s.context.CurrentJobID != owner_ ? s.context.CurrentJobID : QString());
    // Runs before the rows are shown, so the inventory's job row exists by then; the user is told
    // if it had to be created.
    if (EnsureInventoryJob(db, owner_))
      platform::MsgBox(InventoryCreatedMessage(owner_), platform::Buttons::OK, platform::Icon::Information,
                       windowTitle(), 1, this);
    sizes_->addItems(SizeCategories());
    // Added before the groups of the table, so the box starts on the entry that does not filter.
    groups_->addItem(kAll);
    QSqlQuery g = db::Exec(db, QStringLiteral("Select DISTINCT [TOOL GROUP] from tbktbltoolgroups"));
    while (g.next()) groups_->addItem(g.value(0).toString());
  } catch (const db::DbError& e) {
    return fail(e.message());
  }
  // The lists need the database path, so they are attached here and not in buildGrid.
  attachLists();
  grid::LoadLayout(*grid_, AppPathFile(kLayoutFile));
  // The qualifier is needed: inside the class the plain name finds the member function, which
  // hides the free one.
  const InventoryFilter all = assets::BuildInventoryFilter(owner_, kAll, kAll);
  showRows(all.query.sql, all.query.params);
  setStatus(all.status);
  loading_ = false;
}

// The trimmed text of the box, typed or chosen; an empty string means no job.
QString MasterAssetListWindow::pickedJob() const { return jobs_->currentText().trimmed(); }

QString MasterAssetListWindow::status() const { return navigator_->text(); }

void MasterAssetListWindow::setTitle(const QString& title) {
  title_ = title;
  grid_->setCaption(title);
}

void MasterAssetListWindow::setStatus(const QString& status) { navigator_->setText(status); }

void MasterAssetListWindow::showRows(const QString& sql, const QVariantList& params) {
  // The old query and its parameters are kept, so that a refused query can be taken back.
  const QString oldSql = source_->recordSource();
  const QVariantList oldParams = source_->parameters();
  source_->setRecordSource(sql, params);
  if (!source_->refresh()) {
    // The rows shown before stay.
    const QString why = source_->lastError();
    source_->setRecordSource(oldSql, oldParams);
    source_->refresh();
    platform::MsgBox(why, platform::Buttons::OK, platform::Icon::Exclamation, windowTitle(), 1, this);
  }
}

void MasterAssetListWindow::BuildInventoryFilter() {
  // Both boxes are read whichever one changed, so size category and tool group narrow the list
  // together.
  const InventoryFilter f = assets::BuildInventoryFilter(owner_, sizes_->currentText(), groups_->currentText());
  showRows(f.query.sql, f.query.params);
  setStatus(f.status);
}

void MasterAssetListWindow::pickJob(const QString& job) {
  // showJobView reads the box, so the number goes there first, also when the caller did not take
  // it from the box.
  jobs_->setEditText(job);
  // In the master view a picked job is just the target for a transfer, and the rows stay as they
  // are.
  if (!jobView_ || job.trimmed().isEmpty()) return;
  shippingHandOver().TransferJobNo = job.trimmed();
  showJobView();
}

void MasterAssetListWindow::showJobView() {
  // Query, title and status come from one call, so they describe the same job.
  const JobView v = JobInventoryView(owner_, jobs_->currentText());
  showRows(v.query.sql, v.query.params);
  setTitle(v.title);
  setStatus(v.status);
}

void MasterAssetListWindow::showMasterView() {
  // Cleared before the filter runs. The two filter boxes kept their choices while disabled, so
  // BuildInventoryFilter brings back the list the user left.
  jobView_ = false;
  BuildInventoryFilter();
  view_->setText(kViewJobCaption);
  view_->setToolTip(QStringLiteral("Presents view of all tools in selected JOB #."));
  bringHome_->setEnabled(false);
  transfer_->setEnabled(true);
  sizes_->setEnabled(true);
  groups_->setEnabled(true);
  setTitle(kMasterListTitle);
}

void MasterAssetListWindow::toggleJobView() {
  if (jobView_) {
    showMasterView();
    return;
  }
  // Tested before anything changes, so without a job number the master view stays complete.
  if (pickedJob().isEmpty()) {
    platform::Beep();
    platform::MsgBox(kPickJobFirst, platform::Buttons::OK, platform::Icon::Information, windowTitle(), 1, this);
    return;
  }
  // A refused row keeps the master view; the flag and the buttons change after this point.
  if (!grid_->commitRow()) return;
  jobView_ = true;
  view_->setText(kViewMasterCaption);
  view_->setToolTip(QStringLiteral("Presents view of tools in Master Inventory based upon current settings."));
  bringHome_->setEnabled(true);
  // In the job view tools can be brought home but not transferred. The filter boxes are off
  // because choosing in them would replace the job's rows by master rows while jobView_ is still
  // set.
  transfer_->setEnabled(false);
  sizes_->setEnabled(false);
  groups_->setEnabled(false);
  showJobView();
}

void MasterAssetListWindow::transferSelected() {
  // The job number, the selection and the user's consent are checked in this order, and each
  // missing one ends the action with its own message.
  const QString job = pickedJob();
  if (job.isEmpty()) {
    platform::Beep();
    platform::MsgBox(kPickJobFirst, platform::Buttons::OK, platform::Icon::Information, windowTitle(), 1, this);
    return;
  }
  if (SelectedGridRows(*grid_).isEmpty()) {
    platform::Beep();
    platform::MsgBox(kSelectToolsFirst, platform::Buttons::OK, platform::Icon::Information, windowTitle(), 1, this);
    return;
  }
  // Any answer but Yes, closing the box included, counts as cancelled.
  if (platform::MsgBox(TransferQuestion(jobs_->currentText()), platform::Buttons::YesNo, platform::Icon::Exclamation,
                       QStringLiteral("WARNING"), 2, this) != platform::Answer::Yes) {
    platform::MsgBox(kTransferCancelled, platform::Buttons::OK, platform::Icon::None, windowTitle(), 1, this);
    return;
  }
  Transfer(job);
}

void MasterAssetListWindow::Transfer(const QString& job) {
  // The row being typed goes first, so that its copy is what the user sees.
  const QVector<int> rows = SelectedGridRows(*grid_);
  if (!grid_->commitRow()) return;
  // TransferTools is given row ids, not grid positions, which a requery may change.
  QList<qint64> ids;
  const auto& rs = source_->recordSet();
  for (int r : rows) {
    const data::Bookmark b = rs->bookmark(r);
    // A row counts if the record set is keyed by row id and its bookmark is valid; others are
    // passed over without a message.
    if (rs->keyKind() == data::RecordSet::KeyKind::RowId && b.isValid()) ids << b.key.first().toLongLong();
  }
  TransferResult result;
  try {
    result = TransferTools(source_->database(), owner_, job.trimmed(), ids);
  } catch (const db::DbError& e) {
    ShowDatabaseError(this, e, platform::Icon::Exclamation, windowTitle());
    return;
  }
  // The rows are read again before the messages, so the list behind them already shows the result.
  source_->requery();
  // A refused tool does not hide the rest: the errors are shown one by one, then the number of
  // tools that were already registered for the job.
  for (const QString& why : result.errors)
    platform::MsgBox(why, platform::Buttons::OK, platform::Icon::Exclamation, windowTitle(), 1, this);
  if (result.alreadyRegistered > 0)
    platform::MsgBox(AlreadyRegisteredMessage(result.alreadyRegistered, job), platform::Buttons::OK,
                     platform::Icon::None, windowTitle(), 1, this);
}

void MasterAssetListWindow::bringJobHome() {
  // The button is disabled in the master view, but the method can also be called directly, so the
  // view is tested here too.
  if (!jobView_) return;
  if (!grid_->commitRow()) return;
  try {
    BringHome(source_->database(), owner_, pickedJob());
  } catch (const db::DbError& e) {
    ShowDatabaseError(this, e, platform::Icon::Exclamation, windowTitle());
  }
  // Runs after an error as well, so the grid shows what the database really holds.
  source_->requery();
}

void MasterAssetListWindow::LoadoutList() {
  shippingHandOver().TransferJobNo = pickedJob();
  // The report reads the database, so a row still being typed would be missing from it.
  if (!grid_->commitRow()) return;
  QString error;
  const auto report = RunLoadoutReport(owner_, pickedJob(), &error);
  // No report means failure, with the reason in error.
  if (!report) {
    platform::MsgBox(error, platform::Buttons::OK, platform::Icon::Exclamation, windowTitle(), 1, this);
    return;
  }
  ShowInCustomPreview(report, QStringLiteral("FORM12"));
}

void MasterAssetListWindow::ShippingTicket() {
  if (!grid_->commitRow()) return;
  ShowShippingTicketFromAssetList(this, owner_, pickedJob());
  // The rows are read again so that changes made while the ticket window was open appear in the
  // grid.
  if (!source_->requery())
    platform::MsgBox(source_->lastError(), platform::Buttons::OK, platform::Icon::Exclamation, windowTitle(), 1, this);
}

void MasterAssetListWindow::editColumnLookup(int column) {
  // The index comes from a mouse event, so it is checked before column() is asked for it.
  if (column < 0 || column >= grid_->columnCount()) return;
  const QString caption = grid_->column(column)->caption();
  // The tool group of the current row goes along, so that the editor opens on that group's
  // manufacturers.
  if (isManufacturer(caption)) ADDTOMANUFACTURERS(grid_->cell(QStringLiteral("Tool Group")).toString());
  else if (isConnection(caption)) ADDTOCONNECTIONS();
}

void MasterAssetListWindow::ADDTOMANUFACTURERS(const QString& toolGroup) {
  TableEditor editor(EditorKind::Manufacturers, nullptr);
  // The group is set before load, so that it is known when the rows are read.
  editor.setLookupGroup(toolGroup);
  editor.load();
  editor.setLookupCaller(this, CallerKind::AssetList);
  ShowLookupEditor(editor);
}

void MasterAssetListWindow::ADDTOCONNECTIONS() {
  TableEditor editor(EditorKind::Connections, nullptr);
  editor.load();
  editor.setLookupCaller(this, CallerKind::AssetList);
  // The editor is a local object passed by reference, so the call has to last until the editor is
  // closed.
  ShowLookupEditor(editor);
}

void MasterAssetListWindow::done(int result) {
  // Returning without QDialog::done keeps exec running and the typed row in the grid, so the user
  // can correct it or drop it with Esc.
  if (!grid_->commitRow()) {
    platform::MsgBox(grid_->lastError() + QStringLiteral("\n\nThe window stays open: correct the row, or press Esc "
                                                         "to drop the change, then close the window again."),
                     platform::Buttons::OK, platform::Icon::Exclamation, windowTitle(), 1, this);
    return;
  }
  QDialog::done(result);
}

void ShowMasterAssetList(QWidget* startWindow) {
  LoadScreenColors();
  // The start window takes no input while the list is open. The inner block destroys the list,
  // with its grid and data source, before the start window is enabled again.
  if (startWindow) startWindow->setEnabled(false);
  {
    MasterAssetListWindow window(nullptr);
    window.load();
    window.setWindowModality(Qt::ApplicationModal);
    window.exec();
  }
  if (startWindow) startWindow->setEnabled(true);
}

// Has to run before anything is opened through the openers, which hold these functions.
void RegisterOpeners() {
  openers::addressPicker.set(PickAddress);
  openers::lookupManager.set(ShowLookupManager);
  openers::masterAssetList.set(ShowMasterAssetList);
  openers::addToInventory.set(ADDTOINVENTORY);
  openers::jobShippingTickets.set(ShowJobShippingTickets);
  openers::lookupEditor.set([](QWidget* parent, const openers::LookupEditorRequest& r) {
    using Table = openers::LookupEditorRequest::Table;
    using Caller = openers::LookupEditorRequest::Caller;
    std::unique_ptr<TableEditor> editor;
    // Each table kind creates its own editor and there is no default case. A new kind needs a case
    // here, or editor stays null and is used below.
    switch (r.table) {
      case Table::Generic: editor = CreateLookupEditor(parent); break;
      case Table::Manufacturers: editor = CreateManufacturersEditor(parent, r.group); break;
      case Table::Connections: editor = CreateConnectionsEditor(parent, r.group); break;
      case Table::DrillPipe: editor = CreateDrillPipeEditor(parent); break;
      case Table::HWDP: editor = CreateHwdpEditor(parent); break;
    }
    // Empty texts and zero widths in the request mean that the editor keeps its own values.
    if (!r.formCaption.isEmpty()) editor->setFormCaption(r.formCaption);
    if (!r.gridCaption.isEmpty()) editor->setGridCaption(r.gridCaption);
    if (!r.sql.isEmpty()) editor->setSQLStatement(r.sql);
    if (r.widthTwips) editor->setWidthTwips(r.widthTwips);
    if (r.gridWidthTwips) editor->setGridWidthTwips(r.gridWidthTwips);
    // The caller is optional. Job window and start window are passed on as such; other kinds
    // become CallerKind::Other.
    if (r.caller)
      editor->setLookupCaller(r.caller, r.callerKind == Caller::JobWindow     ? CallerKind::JobWindow
                                        : r.callerKind == Caller::StartWindow ? CallerKind::StartWindow
                                                                              : CallerKind::Other);
    // Centring follows the width settings because the position depends on the final size.
    if (r.centreOnScreen) CentreOnScreen(editor.get());
    ShowLookupEditor(*editor);
  });
}

}  // namespace kelvane::assets

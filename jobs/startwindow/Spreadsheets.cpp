/*
 * Chooses what the start window's three grids show and handles the edits, deletions and keys made
 * in them. The free functions turn a scope, job or heading into a SheetSource, SQL with its bound
 * values and a caption, and bindView puts that on a grid. grids_ and data1_ share one index: 0 for
 * jobs or BHAs, 1 for days, 2 for inventory; bhaView_ tells which kind grid 0 holds. Moving to
 * another row of grid 0 or 1 makes its job the session's current one, which the next view narrowed
 * to a job then uses. setDatabase has to be called before a view is opened.
 */
#include "jobs/startwindow/Spreadsheets.h"

#include <QColor>
#include <QLineEdit>

#include "core/data/DataSource.h"
#include "core/db/Database.h"
#include "core/session/Session.h"
#include "jobs/deletion/JobDeletion.h"
#include "platform/Dialogs.h"
#include "ui/grid/DataGrid.h"
#include "ui/grid/DropDown.h"
#include "ui/window/KeyFilters.h"

namespace kelvane::jobs {
namespace {

// Starts with a blank because it is appended straight to a table name or a question mark.
const QString kJobOrder = QStringLiteral(" ORDER BY [COMPANY],[JOB ID]");
// The hexadecimal notes run blue, green, red, so &HFF0000 is blue and &HFF is red.
const QColor kLookupCaption(0, 0, 255);  // &HFF0000
const QColor kPlainCaption(255, 0, 0);   // &HFF

// Inventory columns with a lookup.
enum InventoryColumn {
  // Positions in InventoryColumns(), counted from 0: "Tool Group" is the third name, hence 2, and
  // "Size Category" the twenty-eighth, hence 27. A name added or moved in that list shifts these
  // numbers.
  ColGroup = 2,
  ColType = 3,
  ColSerial = 4,
  ColMfg = 6,
  ColTopConn = 11,
  ColBottomConn = 13,
  ColSize = 27
};

}  // namespace

// Job and company travel as bound values, so quotes in them need no escaping. The company is
// compared as stored, without the folding the tree uses: "Acme" does not bring rows stored as "
// Acme".
SheetSource JobViewSource(SheetScope scope, const QString& currentJob, const QString& company,
                          const QString& databasePath) {
  const QString caption = QStringLiteral("List of all jobs in ") + databasePath;
  switch (scope) {
    case SheetScope::CurrentJob:
      return {QStringLiteral("SELECT * FROM TBLJOB WHERE [JOB ID]=?") + kJobOrder, {currentJob}, caption};
    case SheetScope::Company:
      return {QStringLiteral("SELECT * FROM TBLJOB WHERE [COMPANY]=?") + kJobOrder, {company}, caption};
    case SheetScope::All: break;
  }
  return {QStringLiteral("SELECT * FROM TBLJOB") + kJobOrder, {}, caption};
}

// Days have no company filter: SheetScope::Company gives every day here, as All does.
SheetSource DayViewSource(SheetScope scope, const QString& currentJob, const QString& databasePath) {
  if (scope == SheetScope::CurrentJob)
    return {QStringLiteral("SELECT * FROM TBLJOBDATE WHERE [JOB ID]=? ORDER BY [JOB ID],[DATE]"),
            {currentJob},
            QStringLiteral("List of all Job->Dates in :") + currentJob};
  return {QStringLiteral("Select * FROM TBLJOBDATE ORDER BY [JOB ID],[DATE]"),
          {},
          QStringLiteral("List of all Job->Dates in :") + databasePath};
}

// One job's BHAs sort by number alone; the full list sorts by job first, because two jobs may use
// the same number.
SheetSource BHAViewSource(SheetScope scope, const QString& currentJob, const QString& databasePath) {
  if (scope == SheetScope::CurrentJob)
    return {QStringLiteral("Select * from TBLBHAINFO where [job no id] = ? ORDER BY [BHA #]"),
            {currentJob},
            QStringLiteral("List of all BHAS for Job: ") + currentJob};
  return {QStringLiteral("SELECT * FROM TBLBHAINFO ORDER BY [job no id],[BHA #]"),
          {},
          QStringLiteral("List of all BHAS in ") + databasePath};
}

SheetSource InventorySource(const QString& jobId) {
  return {QStringLiteral("Select * from tbljobinventory where [JOBID]= ? ORDER BY [Tool Group],[Serial Number]"),
          {jobId},
          QStringLiteral("List of Inventory for JOB ") + jobId};
}

// A column name cannot be bound as a value, so the heading is looked up among the real columns of
// the table and that name is quoted. A heading that is no column gives an empty sql, which
// SortJobs takes as nothing to sort. The query has no WHERE: sorting lists all jobs whatever the
// scope.
SheetSource JobSortSource(const QSqlDatabase& db, const QString& heading) {
  for (const QString& field : db::ColumnNames(db, QStringLiteral("tblJOB")))
    if (field.compare(heading, Qt::CaseInsensitive) == 0)
      return {QStringLiteral("SELECT * FROM TBLJOB ORDER BY ") + db::QuoteIdentifier(field), {}, QString()};
  return {};
}

// Built once at the first call, so the reference stays valid. "Job ID" has to stay first, because
// the row change handler reads the job from cell 0.
const QStringList& DayColumns() {
  static const QStringList columns = {"Job ID",
                                      "Date",
                                      "DD1",
                                      "DD2",
                                      "Company Rep",
                                      "Mud Company",
                                      "Current Mud Data",
                                      "General Comment",
                                      "Mwd1",
                                      "MWD2",
                                      "Tool Pusher",
                                      "Directional Company",
                                      "Inc Inc",
                                      "Azimuth In",
                                      "Inc Out",
                                      "Azimuth Out",
                                      "Daily Cost"};
  return columns;
}

// The order is tied to InventoryColumn and the spellings to lookups by name: the constructor asks
// for "Stab ODFrace" just as it is written here.
const QStringList& InventoryColumns() {
  static const QStringList columns = {"JOBID",
                                      "JOB NO",
                                      "Tool Group",
                                      "Tool Type",
                                      "Serial Number",
                                      "ON SITE",
                                      "Manufacturer",
                                      "Description",
                                      "ODFrac",
                                      "IDFrac",
                                      "Length",
                                      "Top Connection",
                                      "Pin TOP",
                                      "Bottom Connection",
                                      "Pin Bottom",
                                      "Weight",
                                      "Fishing Neck",
                                      "Stab ODFrace",
                                      "Comment",
                                      "OD",
                                      "ID",
                                      "Stab OD",
                                      "Stab Center Point",
                                      "Stabilzer Type",
                                      "Maximum Torque",
                                      "EI",
                                      "Material",
                                      "Size Category"};
  return columns;
}

// Tries the plain text, then adds -1, -2 and so on until a query finds no such serial in this job
// and tool group. If the plain text and -1 are taken, the answer ends in -2. Nothing is reserved:
// the number is free until a row is stored with it.
QString FreeSerialNumber(const QSqlDatabase& db, const QString& jobId, const QString& toolGroup) {
  auto taken = [&](const QString& serial) {
    return db::Scalar(db,
                      QStringLiteral("Select count(*) from tbljobinventory where [JOBID] = ? AND [SERIAL NUMBER] = ? "
                                     "AND [TOOL GROUP] = ?"),
                      {jobId, serial, toolGroup})
               .toInt() > 0;
  };
  QString candidate = kNewSerial;
  for (int n = 1; taken(candidate); ++n) candidate = kNewSerial + QLatin1Char('-') + QString::number(n);
  return candidate;
}

// A new row starts with these two texts, and it may not be stored while either is left in it.
bool InventoryRowComplete(const QString& toolGroup, const QString& toolType) {
  return toolGroup != kNewGroup && toolType != kNewType;
}

// Tool group and type have drop-down lists but nothing to open by double-click, so they take the
// plain caption like the rest.
InventoryCaption InventoryCaptionFor(int column, const QString& inventoryCaption) {
  switch (column) {
    case ColMfg: return {QStringLiteral("Tool Inventory - DOUBLE CLICK to Add / Modify manufacturers"), true};
    case ColTopConn:
    case ColBottomConn: return {QStringLiteral("Double-click to Add / Modify Connection's Lookup"), true};
    case ColSize: return {QStringLiteral("Double-click to Add / Modify Size Category Lookup"), true};
    default: return {inventoryCaption, false};
  }
}

// A key of 0 swallows the stroke. The apostrophe is tested first and so is dropped whatever the
// column; a double quote in a text column becomes words, so 5" turns into "5 inch ". In a fraction
// column the quote goes to the column's number filter instead.
KeyOutcome InventoryKey(int keyAscii, bool fractionColumn, bool textField) {
  KeyOutcome out{keyAscii, QString()};
  if (keyAscii == '\'') {
    out.key = 0;
  } else if (fractionColumn) {
    if (textField) FractionKeyPress(out.key);
    else NumericKeyPress(out.key);
  } else if (keyAscii == '"' && textField) {
    out.key = 0;
    out.append = QStringLiteral(" inch ");
  }
  return out;
}

// ---- the views ---------------------------------------------------------------------------

Spreadsheets::Spreadsheets(grid::DataGrid* jobs, grid::DataGrid* days, grid::DataGrid* inventory, Session& session)
    : grids_{jobs, days, inventory}, session_(session) {
  // In the order of grids_, since one index picks name, source and grid.
  const char* names[3] = {"SpreadJobs", "JobDate", "Inventory"};
  for (int i = 0; i < 3; ++i) {
    data1_[i] = std::make_unique<data::DataSource>(QString::fromLatin1(names[i]));
    grids_[i]->setDataSource(data1_[i].get());
  }
  // The lists must exist before connectInventory hangs them on columns.
  for (auto& list : lists_) list = std::make_unique<grid::DropDown>();
  // Days and inventory have fixed columns; the jobs grid gets none here, as bindView rebuilds its
  // columns.
  days->setColumns(DayColumns());
  inventory->setColumns(InventoryColumns());
  inventory->column(ColMfg)->setKey(QStringLiteral("MFG"));
  inventory->column(ColMfg)->setCaption(QStringLiteral("Manufacturer"));
  // The size cells read what is typed or pasted as every size box does.
  for (const char* size : {"ODFrac", "IDFrac", "Stab ODFrace"})
    if (grid::Column* c = inventory->column(QString::fromLatin1(size))) c->setKeyFilter(grid::KeyFilter::Fraction());
  connectJobGrids();
  connectInventory();
}

Spreadsheets::~Spreadsheets() {
  // The sources die with this object while the grids are not owned here, so the grids let go of
  // them first.
  for (grid::DataGrid* g : grids_) g->setDataSource(nullptr);
}

// The Sheet value is used as the index, so its numbers must follow the order of grids_.
data::DataSource* Spreadsheets::source(Sheet sheet) const { return data1_[static_cast<int>(sheet)].get(); }
grid::DropDown* Spreadsheets::dropDown(int index) const { return lists_[index].get(); }

void Spreadsheets::setDatabase(const QSqlDatabase& db) {
  db_ = db;
  for (auto& s : data1_) s->setDatabase(db);
  for (auto& l : lists_) l->dataSource()->setDatabase(db);
}

// The source gets its SQL and is read before the grid is brought up to date. A failed read is
// reported, and the grid is redrawn all the same.
void Spreadsheets::bindView(int index, const SheetSource& source) {
  grid::DataGrid* g = grids_[index];
  g->setCaption(source.caption);
  data1_[index]->setRecordSource(source.sql, source.params);
  if (!data1_[index]->refresh() && !data1_[index]->lastError().isEmpty())
    platform::MsgBox(data1_[index]->lastError(), platform::Buttons::OK, platform::Icon::Exclamation);
  // Grid 0 changes between job and BHA fields, so its columns are made anew; the other two keep
  // their fixed set.
  if (index == 0) g->rebuildColumns();
  else g->refresh();
}

void Spreadsheets::mnuJobView() {
  // The grid's handlers consult this flag to know whether the rows are jobs or BHAs, so it is set
  // before the rows change.
  bhaView_ = false;
  if (setScopeCaptions) setScopeCaptions(QStringLiteral("View all JOBS"), QStringLiteral("View Current JOB"));
  if (companyOption) companyOption(true, true);
  if (layoutGrids) layoutGrids(0);
  grids_[0]->setAllowAddNew(true);
  grids_[0]->setAllowUpdate(true);
  grids_[0]->setAllowDelete(true);
  // The company scope takes the company of the row current in the jobs grid.
  QString company;
  // Has to be read before bindView replaces the rows. With no current row or no such field it
  // stays empty, and the company scope then asks for jobs with an empty company.
  if (data1_[0]->hasCurrent() && data1_[0]->fieldIndex(QStringLiteral("Company")) >= 0)
    company = data1_[0]->value(QStringLiteral("Company")).toString();
  const SheetScope chosen = scope ? scope() : SheetScope::All;
  bindView(0, JobViewSource(chosen, session_.context.CurrentJobID, company, session_.context.JobDatabasePath));
}

// False in the BHA view, and also when the job is not among the rows loaded, as can happen under a
// narrower scope. The match ignores letter case.
bool Spreadsheets::selectJob(const QString& jobId) {
  if (bhaView_) return false;
  data::DataSource* jobs = data1_[0].get();
  if (!jobs->findFirst([&jobId](const data::RowView& r) {
        return r.value(QStringLiteral("Job ID")).toString().compare(jobId, Qt::CaseInsensitive) == 0;
      }))
    return false;
  // The find moved the data source; the grid is taken to the same position.
  return grids_[0]->setRow(jobs->position());
}

void Spreadsheets::ShowDateDataGRid() {
  if (companyOption) companyOption(true, false);
  if (layoutGrids) layoutGrids(1);
  grids_[1]->setAllowAddNew(false);
  grids_[1]->setAllowUpdate(true);
  grids_[1]->setAllowDelete(true);
  const SheetScope chosen = scope ? scope() : SheetScope::All;
  // With the company option chosen earlier the days keep the rows they show.
  if (chosen == SheetScope::Company && !data1_[1]->recordSource().isEmpty()) {
    grids_[1]->refresh();
    return;
  }
  bindView(1, DayViewSource(chosen, session_.context.CurrentJobID, session_.context.JobDatabasePath));
}

void Spreadsheets::mnuBHAInfo() {
  bhaView_ = true;
  if (setScopeCaptions) setScopeCaptions(QStringLiteral("View all BHAS"), QStringLiteral("View Current JOB BHAS"));
  if (companyOption) companyOption(false, false);
  if (layoutGrids) layoutGrids(0);
  grids_[0]->setAllowAddNew(true);
  grids_[0]->setAllowUpdate(true);
  grids_[0]->setAllowDelete(true);
  // BHAs have no company view, so a company scope counts as All.
  const SheetScope chosen = scope && scope() == SheetScope::CurrentJob ? SheetScope::CurrentJob : SheetScope::All;
  bindView(0, BHAViewSource(chosen, session_.context.CurrentJobID, session_.context.JobDatabasePath));
}

void Spreadsheets::applyScope() {
  // With grid 0 hidden the days are opened. isHidden asks for the grid's own flag, so a window not
  // yet shown does not change the answer.
  if (grids_[0]->isHidden()) ShowDateDataGRid();
  else if (bhaView_) mnuBHAInfo();
  else mnuJobView();
}

// Ignored in the BHA view and for a column outside the grid. It does not go through bindView, so
// caption and columns stay as they are.
void Spreadsheets::SortJobs(int column) {
  if (bhaView_ || column < 0 || column >= grids_[0]->columnCount()) return;
  const SheetSource sorted = JobSortSource(db_, grids_[0]->column(column)->field());
  if (sorted.sql.isEmpty()) return;
  data1_[0]->setRecordSource(sorted.sql, sorted.params);
  data1_[0]->refresh();
  grids_[0]->refresh();
}

void Spreadsheets::connectJobGrids() {
  for (int i = 0; i < 2; ++i) {
    grid::DataGrid* g = grids_[i];
    g->events.rowColChange = [this, g](int, int) {
      // A row past the stored ones, such as one for a new entry, names no job yet.
      if (g->row() < 0 || g->row() >= g->recordCount() || g->columnCount() == 0) return;
      const QString job = g->cell(0).toString();
      // jobChanged runs on a real change alone; moving among the days of one job stops here.
      if (job.isEmpty() || job == session_.context.CurrentJobID) return;
      session_.context.CurrentJobID = job;
      if (jobChanged) jobChanged();
    };
    g->events.keyPress = [](int& key) {
      // Setting the key to 0 drops it, so quotes cannot be typed into these two grids.
      if (key == '"' || key == '\'') key = 0;
    };
    g->events.lostFocus = [this] {
      if (refillTree) refillTree();
    };
  }
  grid::DataGrid* jobs = grids_[0];
  jobs->events.dblClick = [this](int column) { SortJobs(column); };
  jobs->events.beforeDelete = [this, jobs](bool& cancel, bool& showPrompt) {
    showPrompt = false;
    // The rows go through the deletion of whole jobs and BHAs, not the grid's own row delete.
    cancel = true;
    if (bhaView_) {
      deleteSelectedBHAs();
      return;
    }
    const platform::Answer a =
        platform::MsgBox(QStringLiteral("You are about to delete %1 JOB").arg(jobs->selectedRowCount()),
                         platform::Buttons::YesNo, platform::Icon::Exclamation, QString(), 2);
    if (a == platform::Answer::Yes) deleteSelectedJobs();
  };
  jobs->events.afterUpdate = [this] {
    // A changed company or job id alters the tree; a BHA edited in the same grid does not refill
    // it.
    if (!bhaView_ && refillTree) refillTree();
  };
  // cancel is left alone, so days go through the grid's own delete, without its prompt.
  grids_[1]->events.beforeDelete = [](bool&, bool& showPrompt) { showPrompt = false; };
}

void Spreadsheets::deleteSelectedJobs() {
  grid::DataGrid* g = grids_[0];
  // A negative index, for a column not found, becomes 0, the first column.
  const int key = qMax(0, g->columnIndex(QStringLiteral("Job ID")));
  QStringList ids;
  for (int row : g->selectedRows()) ids << g->cellAt(row, key).toString();
  try {
    // The ids were collected beforehand, while the rows still exist. An error returns before
    // context, grid and tree are touched.
    DeleteJobs(db_, ids);
  } catch (const db::DbError& e) {
    platform::MsgBox(DeletionFailedMessage(ids.size() == 1 ? QStringLiteral("The job ") + ids.first()
                                                           : QStringLiteral("The %1 jobs").arg(ids.size()),
                                           e.message()),
                     platform::Buttons::OK, platform::Icon::Exclamation);
    return;
  }
  // Cleared before the grid and the tree are refreshed, so neither starts from a deleted job.
  if (ids.contains(session_.context.CurrentJobID, Qt::CaseInsensitive)) session_.context.CurrentJobID.clear();
  g->refresh();
  if (refillTree) refillTree();
}

void Spreadsheets::deleteSelectedBHAs() {
  grid::DataGrid* g = grids_[0];
  const int job = qMax(0, g->columnIndex(QStringLiteral("Job no ID")));
  const int bha = g->columnIndex(QStringLiteral("BHA #"));
  if (bha < 0) return;
  const QVector<int> rows = g->selectedRows();
  try {
    // One transaction covers the whole selection: an error on the third row leaves before the
    // first two are committed. A BHA is named by job and number together.
    db::Transaction t(db_);
    for (int row : rows) DeleteBHA(db_, g->cellAt(row, job).toString(), g->cellAt(row, bha).toInt());
    t.commit();
  } catch (const db::DbError& e) {
    platform::MsgBox(DeletionFailedMessage(QStringLiteral("The BHA"), e.message()), platform::Buttons::OK,
                     platform::Icon::Exclamation);
    return;
  }
  g->refresh();
}

// ---- the inventory -------------------------------------------------------------------------

void Spreadsheets::ShowJobInventory(const QString& jobId) {
  if (layoutGrids) layoutGrids(2);
  // New rows take their JOBID from the session, so the job must be current before one is added.
  session_.context.CurrentJobID = jobId;
  inventoryJob_ = jobId;
  const SheetSource s = InventorySource(jobId);
  // Kept because lookup columns replace the caption; inventoryColumnEntered puts this one back.
  inventoryCaption_ = s.caption;
  grid::DataGrid* g = grids_[2];
  g->setAllowAddNew(true);
  g->setAllowUpdate(true);
  g->setAllowDelete(true);
  g->setCaptionColors(kPlainCaption);
  bindView(2, s);
  g->show();
  if (buildSummaryTables) buildSummaryTables(jobId);
}

void Spreadsheets::connectInventory() {
  grid::DataGrid* g = grids_[2];
  // TDBDropDown1 sizes, 2 connections, 3 tool groups, 4 tool types, 5 manufacturers.
  auto attach = [g](grid::DropDown* list, std::initializer_list<int> columns, const char* dataField) {
    list->setDataField(QString::fromLatin1(dataField));
    list->setListField(QString::fromLatin1(dataField));
    // One list can serve several columns, as the connections do for top and bottom.
    for (int c : columns) g->column(c)->setDropDown(list);
  };
  attach(lists_[0].get(), {ColSize}, "Nominal Size");
  attach(lists_[1].get(), {ColTopConn, ColBottomConn}, "Connection");
  attach(lists_[2].get(), {ColGroup}, "TOOL GROUP");
  attach(lists_[3].get(), {ColType}, "TYPE");
  attach(lists_[4].get(), {ColMfg}, "MFG");
  auto rows = [this](grid::DropDown& list, const QString& sql, const QVariantList& params) {
    // Set at each requery, so the list reads through the connection in use at that time.
    list.dataSource()->setDatabase(db_);
    list.dataSource()->setRecordSource(sql, params);
    list.refresh();
  };
  // rows is captured by value, because the local lambda is gone by the time a list is requeried.
  lists_[0]->setRequery([rows](grid::DropDown& l, grid::DataGrid&) {
    rows(l, QStringLiteral("Select * from tbkcategorysizes order by [nominal size]"), {});
  });
  lists_[1]->setRequery([rows](grid::DropDown& l, grid::DataGrid&) {
    rows(l, QStringLiteral("Select * from tbkconn order by [connection]"), {});
  });
  lists_[2]->setRequery([rows](grid::DropDown& l, grid::DataGrid&) {
    rows(l, QStringLiteral("Select DISTINCT [TOOL GROUP] from tbktbltoolgroups order by [tool group]"), {});
  });
  // The types depend on the tool group in the current row, so that cell is read anew at each
  // requery.
  lists_[3]->setRequery([rows](grid::DropDown& l, grid::DataGrid& grid) {
    rows(l, QStringLiteral("Select [TYPE] from tbktbltoolgroups where ([Tool Group] = ?)"),
         {grid.cell(ColGroup).toString()});
  });
  lists_[4]->setRequery([rows](grid::DropDown& l, grid::DataGrid& grid) {
    rows(l, QStringLiteral("Select MFG From TBKGROUPMFGLOOKUP Where [TOOL GROUP] = ? Order By MFG"),
         {grid.cell(ColGroup).toString().trimmed()});
  });

  g->events.rowColChange = [this](int, int) { inventoryColumnEntered(); };
  g->events.dblClick = [this](int column) { inventoryDblClick(column); };
  g->events.onAddNew = [this, g] {
    // The group and type texts mark the row as unfinished; beforeUpdate refuses it until both are
    // replaced.
    g->setCell(QStringLiteral("JOBID"), session_.context.CurrentJobID);
    g->setCell(QStringLiteral("Serial Number"), kNewSerial);
    g->setCell(QStringLiteral("Tool Group"), kNewGroup);
    g->setCell(QStringLiteral("Tool Type"), kNewType);
  };
  g->events.beforeUpdate = [g](bool& cancel) {
    if (InventoryRowComplete(g->cell(ColGroup).toString(), g->cell(ColType).toString())) return;
    cancel = true;
    platform::MsgBox(kIncompleteRow, platform::Buttons::OK, platform::Icon::Information);
    // The grid goes back to the stored rows.
    g->cancelRow();
    if (g->recordCount() > 0) g->refresh();
  };
  g->events.keyPress = [this](int& key) { inventoryKey(key); };
}

void Spreadsheets::inventoryColumnEntered() {
  const InventoryCaption c = InventoryCaptionFor(grids_[2]->col(), inventoryCaption_);
  grids_[2]->setCaption(c.text);
  // Blue tells the user that a double-click opens a lookup for this column.
  grids_[2]->setCaptionColors(c.lookup ? kLookupCaption : kPlainCaption);
}

void Spreadsheets::inventoryDblClick(int column) {
  grid::DataGrid* g = grids_[2];
  switch (column) {
    case ColMfg:
      // Manufacturers are listed by tool group, so the row's group goes with the request; the
      // connection and size lookups need none.
      if (openManufacturers) openManufacturers(g->cell(ColGroup).toString());
      break;
    case ColTopConn:
    case ColBottomConn:
      if (openLookup)
        openLookup(QStringLiteral("Updating Lookup Table for Connections"), QStringLiteral("Connections"),
                   QStringLiteral("Select * from tbkconn order by [connection]"));
      break;
    case ColSize:
      if (openLookup)
        openLookup(QStringLiteral("Updating Lookup Table for Nominal Sizes"), QStringLiteral("Nominal Sizes"),
                   QStringLiteral("Select * from tbkCategorysizes order by ftormeters,[nominal size]"));
      break;
    default: break;
  }
}

void Spreadsheets::inventoryKey(int& key) {
  if (key == 1) {
    // Tested before the control keys below, which would let 1 pass as a shortcut. The zero keeps
    // the stroke from reaching the cell.
    key = 0;
    CopyInventoryRow();
    return;
  }
  if (key < 32 && key != 8 && key != 9 && key != 13) return;  // shortcuts (Ctrl+V ...) are editing, not typing
  grid::DataGrid* g = grids_[2];
  const grid::Column* column = g->column(g->col());
  const QString field = column ? column->field() : QString();
  // The size cells are those given the size filter above.
  const bool fraction = column && column->keyFilter().reading == KeyFilterKind::Fraction;
  // A field not found in the source counts as not text, so a double quote is not turned into words
  // there.
  const int f = data1_[2]->fieldIndex(field);
  const bool text = f >= 0 && data1_[2]->fields().at(f).isText();
  const KeyOutcome out = InventoryKey(key, fraction, text);
  key = out.key;
  if (!out.append.isEmpty()) {
    // Goes in at the cursor in place of the quote; without an open line editor the quote is just
    // dropped.
    if (auto* edit = qobject_cast<QLineEdit*>(g->cellEditor())) edit->insert(out.append);
  }
}

// Copies a row under a free serial number. On the row for new entries the values of the last
// stored row are put into the cells, without storing them here; on a stored row the copy is
// written through the source at once. An empty inventory has nothing to copy.
void Spreadsheets::CopyInventoryRow() {
  grid::DataGrid* g = grids_[2];
  data::DataSource* s = data1_[2].get();
  if (s->recordCount() == 0) return;
  // Both branches read the job id from the source's first field.
  const int jobField = 0;
  if (g->isAddRow()) {
    // The new row takes the values of the last stored row.
    const int last = s->recordCount() - 1;
    for (int c = 0; c < g->columnCount(); ++c) {
      // Matched by field name, since grid columns and table fields need not be in the same order.
      const int f = s->fieldIndex(g->column(c)->field());
      if (f >= 0) g->setCell(c, s->valueAt(last, f));
    }
    // Must follow the loop, which has just copied the old serial into this cell.
    g->setCell(ColSerial, FreeSerialNumber(db_, s->valueAt(last, jobField).toString(),
                                           s->valueAt(last, s->fieldIndex(QStringLiteral("Tool Group"))).toString()));
    g->setCol(ColSerial);
    return;
  }
  // Pending edits are stored first so that the copy includes them; a row that cannot be stored is
  // not copied.
  if (!g->commitRow()) return;
  const int row = g->row();
  if (row < 0 || row >= s->recordCount()) return;
  QVariantList values;
  // Taken before addNew, so the values come from the old row.
  for (int f = 0; f < s->fieldCount(); ++f) values << s->valueAt(row, f);
  const int groupField = s->fieldIndex(QStringLiteral("Tool Group"));
  const int serialField = s->fieldIndex(QStringLiteral("Serial Number"));
  const QString serial = FreeSerialNumber(db_, values.value(jobField).toString(), values.value(groupField).toString());
  if (!s->addNew()) return;
  for (int f = 0; f < values.size(); ++f) s->setValue(f, values.at(f));
  // Replaces the old serial that the loop has just set.
  s->setValue(serialField, serial);
  // A failed write is tried once more. After a second failure the error is shown first, then the
  // pending row is dropped.
  if (!s->update() && !s->update()) {
    platform::MsgBox(s->lastError(), platform::Buttons::OK, platform::Icon::Exclamation);
    s->cancelUpdate();
    return;
  }
  // Taken before the refresh: the rows are sorted by group and serial, so the copy may land
  // anywhere and is found again by its bookmark.
  const data::Bookmark added = s->lastModified();
  g->refresh();
  g->setBookmark(added);
  g->setCol(ColSerial);
}

}  // namespace kelvane::jobs

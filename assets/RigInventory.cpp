#include "assets/RigInventory.h"
#include "ui/window/Placement.h"

#include <QVBoxLayout>

#include "assets/TableEditor.h"
#include "core/session/Session.h"
#include "core/translate/Translation.h"
#include "ui/translate/TranslateForm.h"
#include "ui/window/Texture.h"
#include "platform/Dialogs.h"
#include "ui/grid/DropDown.h"
#include "ui/grid/RecordNavigator.h"

namespace kelvane::assets {
namespace {

const QString kInventoryCaption = QStringLiteral("Rig Inventory");

bool isConnection(const QString& caption) {
  return caption.compare(QLatin1String("Top Connection"), Qt::CaseInsensitive) == 0 ||
         caption.compare(QLatin1String("Bottom Connection"), Qt::CaseInsensitive) == 0;
}

bool isManufacturer(const QString& caption) {
  return caption.compare(QLatin1String("Manufacturer"), Qt::CaseInsensitive) == 0;
}

}  // namespace

const QList<InventoryColumn>& RigInventoryColumns() {
  static const QList<InventoryColumn> columns = [] {
    QList<InventoryColumn> l;
    auto add = [&l](const char* field, const char* caption = nullptr) {
      l << InventoryColumn{QString::fromUtf8(field), QString::fromUtf8(caption ? caption : field)};
    };
    add("Tool Group"); add("Tool Type"); add("Serial Number"); add("Description"); add("Manufacturer"); add("JOBID");
    add("IDFrac", "ID [Fract. OK]"); add("ODFrac", "OD [Fract. OK]"); add("Length"); add("Fishing Neck");
    add("Top Connection"); add("Pin TOP"); add("Bottom Connection"); add("Pin Bottom");
    add("ON SITE"); add("JOB NO");
    add("Stab Center Point"); add("Stab ODFrace", "Stab. BLADE  OD");
    add("Weight"); add("EI"); add("Material");
    add("Size Category");
    return l;
  }();
  return columns;
}

PipeKind PipeKindOf(const QString& toolGroup) {
  const QString g = toolGroup.trimmed().toUpper();
  if (g == QLatin1String("DRILL PIPE") || g == QLatin1String("DRILL PIPE - PIN UP")) return PipeKind::DrillPipe;
  if (g == QLatin1String("HWDP") || g == QLatin1String("HWDP - PIN UP")) return PipeKind::HWDP;
  return PipeKind::None;
}

ToolTypeRows ToolTypeRowsFor(const QString& toolGroup) {
  switch (PipeKindOf(toolGroup)) {
    case PipeKind::DrillPipe:
      return {QStringLiteral("Select * From TbkDrillpipe ORDER BY [SIZE],[ACTUAL WEIGHT2]"), {}, QStringLiteral("SIZE")};
    case PipeKind::HWDP:
      return {QStringLiteral("Select * From TbkHWDP ORDER BY [SIZE],[ACTUAL WEIGHT2]"), {}, QStringLiteral("SIZE")};
    case PipeKind::None:
      break;
  }
  return {QStringLiteral("Select [TYPE] from tbktbltoolgroups where ([Tool Group] = ?)"), {toolGroup},
          QStringLiteral("TYPE")};
}

void SetUpInventoryColumns(grid::DataGrid& grid) {
  for (const char* f : {"Pin TOP", "Pin Bottom", "ON SITE"}) {
    grid::Column* c = grid.column(QString::fromLatin1(f));
    c->setStyle(grid::ColumnStyle::CheckBox);
    c->setAlignment(Qt::AlignCenter);
  }
  grid.column(QStringLiteral("Stab Center Point"))->setNumberFormat(QStringLiteral("0.00"));
  for (const char* f : {"IDFrac", "ODFrac", "Stab ODFrace"})
    grid.column(QString::fromLatin1(f))->setKeyFilter(grid::KeyFilter::Fraction());
  for (const char* f : {"Length", "Stab Center Point", "Weight", "EI"})
    grid.column(QString::fromLatin1(f))->setKeyFilter(grid::KeyFilter::Numeric());
}

void SetupDropdown(const QString& toolGroup, grid::DropDown& list) {
  for (int i = 0; i < list.columnCount(); ++i) list.column(i)->setCaptionAlignment(Qt::AlignCenter);
  list.setHeaderLines(3);
  const PipeKind kind = PipeKindOf(toolGroup);
  if (kind == PipeKind::None) return;
  // The catalogue's own size columns and its columns in the job's units, by name.
  list.hideAllColumns();
  for (const char* f : {"Size", "Grade", "Nominal Weight", "Nominal Weight2", "Actual Weight2", "TJ OD2", "Pipe ID2",
                        "Min OD2"})
    if (grid::Column* c = list.column(QString::fromLatin1(f))) c->setVisible(true);
  const units::UnitSet& units = session().UnitSets[1];
  const QString weight = units.UnitLabel(units::Quantity::WEIGHT);
  const QString length = units.UnitLabel(units::Quantity::LENGTH);
  const QString od = units.UnitLabel(units::Quantity::OD);
  const QString id = units.UnitLabel(units::Quantity::ID);
  const QString cr = QStringLiteral("\r");
  struct Heading {
    const char* field;
    QString caption;
    bool twoDecimals;
  } headings[] = {
      {"Nominal Weight2", QStringLiteral("Nominal Wt") + cr + weight + QLatin1Char('/') + length, true},
      {"Actual Weight2", QStringLiteral("Actual Wt") + cr + weight + QLatin1Char('/') + length, true},
      {"TJ OD2", QStringLiteral("TJ OD") + cr + od, false},
      {"Pipe ID2", QStringLiteral("Pipe ID") + cr + id, false},
      {"Min OD2", QStringLiteral("Min OD") + cr + od, false},
  };
  for (const Heading& h : headings) {
    grid::Column* c = list.column(QString::fromLatin1(h.field));
    if (!c) continue;
    c->setCaption(h.caption);
    if (h.twoDecimals) c->setNumberFormat(QStringLiteral("#.00"));
  }
  if (kind != PipeKind::HWDP) return;
  const auto diameter = [&](const char* field, units::Quantity q) {
    if (grid::Column* c = list.column(QString::fromLatin1(field)))
      c->setNumberFormat(units.UnitFactor(q) == 1.0 ? QStringLiteral("0.000") : QStringLiteral("0.0"));
  };
  diameter("TJ OD2", units::Quantity::OD);
  diameter("Min OD2", units::Quantity::OD);
  diameter("Pipe ID2", units::Quantity::ID);
}

InventoryLists::~InventoryLists() = default;

void InventoryLists::attach(grid::DataGrid& grid, const QString& path,
                            std::function<void(const QString& toolGroup, grid::DropDown& list)> formatToolTypes) {
  toolGroups = std::make_unique<grid::DropDown>();
  toolGroups->setRows(path, QStringLiteral("Select DISTINCT [TOOL GROUP] from tbktbltoolgroups"));
  toolGroups->setDataField(QStringLiteral("TOOL GROUP"));
  toolGroups->setRequery([](grid::DropDown& list, grid::DataGrid&) { list.refresh(); });

  toolTypes = std::make_unique<grid::DropDown>();
  toolTypes->setRequery([path, formatToolTypes](grid::DropDown& list, grid::DataGrid& g) {
    const QString group = g.cell(QStringLiteral("Tool Group")).toString();
    const ToolTypeRows rows = ToolTypeRowsFor(group);
    list.setRows(path, rows.sql, rows.params);
    list.setDataField(rows.dataField);
    if (formatToolTypes) formatToolTypes(group, list);
  });

  manufacturers = std::make_unique<grid::DropDown>();
  manufacturers->setDataField(QStringLiteral("MFG"));
  manufacturers->setRequery([path](grid::DropDown& list, grid::DataGrid& g) {
    list.setRows(path,
                 QStringLiteral("Select TBKGROUPMFGLOOKUP.MFG From TBKGROUPMFGLOOKUP Where "
                                "(TBKGROUPMFGLOOKUP.[TOOL GROUP] = ?) Order By TBKGROUPMFGLOOKUP.MFG"),
                 {g.cell(QStringLiteral("Tool Group")).toString().trimmed()});
  });

  connections = std::make_unique<grid::DropDown>();
  connections->setRows(path, QStringLiteral("Select * FROM tbkconn order by [Connection]"));
  connections->setDataField(QStringLiteral("Connection"));
  connections->setRequery([path](grid::DropDown& list, grid::DataGrid&) {
    list.setRows(path, QStringLiteral("Select * FROM tbkconn order by [Connection]"));
  });

  grid.column(QStringLiteral("Tool Group"))->setDropDown(toolGroups.get());
  grid.column(QStringLiteral("Tool Type"))->setDropDown(toolTypes.get());
  grid.column(QStringLiteral("Manufacturer"))->setDropDown(manufacturers.get());
  grid.column(QStringLiteral("Top Connection"))->setDropDown(connections.get());
  grid.column(QStringLiteral("Bottom Connection"))->setDropDown(connections.get());
}

Form15::Form15(QWidget* parent) : QDialog(parent), source_(std::make_unique<data::DataSource>()) {
  setObjectName(QStringLiteral("Form15"));
  setWindowTitle(QStringLiteral("Adding an Item to the Rig Inventory"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(12, 12, 12, 12);
  grid_ = new grid::DataGrid(this);
  grid_->setObjectName(QStringLiteral("TDBGrid1"));
  layout->addWidget(grid_, 1);
  grid_->setDataSource(source_.get());
  grid_->setAllowAddNew(true);
  grid_->setAllowDelete(true);
  // The record navigator directly under the grid, as wide as it (its name does not begin
  // with "Data": the translation of the window hides data controls).
  navigator_ = new grid::RecordNavigator(kInventoryCaption, source_.get(), this);
  navigator_->setObjectName(QStringLiteral("RigInventoryNavigator"));
  layout->setSpacing(0);
  layout->addWidget(navigator_);
  buildGrid();
  resize(grid::TwipsToPixels(12000, this), grid::TwipsToPixels(6000, this));
}

Form15::~Form15() {
  // The grid goes before the data source and the lists it shows.
  delete grid_;
  grid_ = nullptr;
}

void Form15::buildGrid() {
  QStringList fields;
  for (const InventoryColumn& c : RigInventoryColumns()) fields << c.field;
  grid_->setColumns(fields);
  for (int i = 0; i < RigInventoryColumns().size(); ++i) grid_->column(i)->setCaption(RigInventoryColumns()[i].caption);
  grid_->setHeaderLines(2);
  grid_->addGroup(QStringLiteral("Tool Description"), {0, 1, 2, 3, 4, 5});
  grid_->addGroup(QStringLiteral("Tool Body Dimensions"), {6, 7, 8, 9});
  grid_->addGroup(QStringLiteral("CONNECTIONS  (Use check  for PIN)"), {10, 11, 12, 13});
  grid_->addGroup(QStringLiteral("LOCATION"), {14, 15});
  grid_->addGroup(QStringLiteral("Stabilizer Blade Dimensions"), {16, 17});
  grid_->addGroup(QStringLiteral("Materials"), {18, 19, 20});
  grid_->addGroup(QStringLiteral("Catagory"), {21});
  SetUpInventoryColumns(*grid_);

  // A new tool belongs to the job, and to the group shown unless the user picks another.
  grid_->events.onAddNew = [this] {
    grid_->setCell(QStringLiteral("JOBID"), job_);
    grid_->writeIfEmpty(QStringLiteral("Tool Group"), group_);
  };
  grid_->events.beforeUpdate = [this](bool&) {
    if (source_->editMode() == data::EditMode::Add) grid_->writeIfEmpty(QStringLiteral("JOBID"), job_);
  };
  grid_->events.rowColChange = [this](int, int) {
    const int col = grid_->col();
    if (col < 0) return;
    const QString caption = grid_->column(col)->caption();
    if (isManufacturer(caption))
      grid_->setCaption(QStringLiteral("Tool Inventory - DOUBLE CLICK to add modify Manufacturers"));
    else if (isConnection(caption))
      grid_->setCaption(QStringLiteral("Tool Inventory-DOUBLE CLICK to modify connections lookup table"));
  };
  grid_->events.dblClick = [this](int column) { TDBGrid1_DblClick(column); };
  grid_->events.error = [this](grid::GridError, const QString&, bool& show) {
    if (closing_) show = false;  // the close tells it itself
  };
}

void Form15::load() {
  TranslateForm(this);
  group_ = session().LookupGroup;
  job_ = session().context.CurrentJobID;
  CentreOnScreen(this);
  setWindowTitle(QStringLiteral("Adding to the Inventory of ") + group_ + QStringLiteral(" on rigsite"));
  grid_->setCaption(QStringLiteral("Inventory of ") + group_);
  if (!source_->setDatabasePath(session().context.JobDatabasePath)) {
    platform::MsgBox(source_->lastError(), platform::Buttons::OK, platform::Icon::Exclamation, windowTitle(), 1, this);
    return;
  }
  source_->setRecordSource(
      QStringLiteral("Select * from tblJOBINVENTORY where [TOOL GROUP] = ? AND [JOBID] = ?"), {group_, job_});
  if (!source_->refresh())
    platform::MsgBox(source_->lastError(), platform::Buttons::OK, platform::Icon::Exclamation, windowTitle(), 1, this);
  lists_.attach(*grid_, session().context.JobDatabasePath,
                [this](const QString& group, grid::DropDown& list) { SetupDropdown(group, list); });
}

void Form15::SetupDropdown(const QString& toolGroup, grid::DropDown& list) { assets::SetupDropdown(toolGroup, list); }

void Form15::rememberCell(int column) {
  Session& s = session();
  s.LookupGridBookmark = grid_->bookmark().key;
  s.LookupGridPos = column;
  s.LookupGridIndex = 4;
}

void Form15::TDBGrid1_DblClick(int column) {
  rememberCell(column);
  if (column < 0 || column >= grid_->columnCount()) return;
  const QString caption = grid_->column(column)->caption();
  if (isManufacturer(caption)) ADDTOMANUFACTURERS(grid_->cell(QStringLiteral("Tool Group")).toString());
  else if (isConnection(caption)) ADDTOCONNECTIONS();
}

void Form15::ADDTOMANUFACTURERS(const QString& toolGroup) {
  Session& s = session();
  s.LookupGroup = toolGroup;
  TableEditor editor(EditorKind::Manufacturers, nullptr);
  editor.setLookupGroup(toolGroup);
  editor.load();
  editor.setLookupCaller(this, CallerKind::RigInventory);
  ShowLookupEditor(editor);
}

void Form15::ADDTOCONNECTIONS() {
  TableEditor editor(EditorKind::Connections, nullptr);
  editor.load();
  editor.setLookupCaller(this, CallerKind::RigInventory);
  ShowLookupEditor(editor);
}

void Form15::done(int result) {
  // The row being typed is saved before the window goes; a row the database refuses keeps
  // the window open with the reason.
  closing_ = true;
  const bool saved = grid_->commitRow();
  closing_ = false;
  if (!saved) {
    platform::MsgBox(grid_->lastError() + QStringLiteral("\n\nThe window stays open: correct the row, or press Esc "
                                                         "to drop the change, then close the window again."),
                     platform::Buttons::OK, platform::Icon::Exclamation, windowTitle(), 1, this);
    return;
  }
  QDialog::done(result);
  if (jobWindow_) jobWindow_->setEnabled(true);
}

void Form15::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  if (!textured_) textured_ = SetupTexture(this, kStoneTexture);
}

void ADDTOINVENTORY(QWidget* jobWindow, const QString& toolGroup) {
  Session& s = session();
  s.LookupReturnPending = -1;
  s.LookupGroup = toolGroup;
  // Not a child of the job window: disabling the job window would disable it as well.
  Form15 window(nullptr);
  window.setJobWindow(jobWindow);
  if (jobWindow) jobWindow->setEnabled(false);
  window.load();
  window.setWindowModality(Qt::ApplicationModal);
  window.exec();
}

}  // namespace kelvane::assets

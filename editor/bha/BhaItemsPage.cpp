/*
 * Edits the items of one BHA in a grid beside a picture of the string, and reports the string's
 * weight as text. setContext() picks the database, job and BHA, and reload() then fills the drill
 * pipe, reads the rows, draws the picture and renews the captions. Inserting, deleting, moving and
 * picking from a list write to the database first and end in reload(), so grid, picture and weight
 * start again from stored rows. Commands that leave the BHA or open a window on its data ask
 * pagesStored() first and stop when it refuses. The buoyancy factor worked out for the weight text
 * is also left in the hydraulics workspace, which other code shares.
 */
#include "editor/bha/BhaItemsPage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QToolButton>
#include <QVBoxLayout>

#include "assets/MasterInventory.h"
#include "assets/RigInventory.h"
#include "core/db/Database.h"
#include "core/format/Drilling.h"
#include "core/format/Format.h"
#include "core/format/Number.h"
#include "core/hydraulics/Workspace.h"
#include "core/session/Session.h"
#include "core/units/UnitSet.h"
#include "core/units/Units.h"
#include "editor/bha/BhaPicture.h"
#include "editor/bha/BhaRules.h"
#include "editor/bha/ItemLookups.h"
#include "editor/bha/ToolDropDowns.h"
#include "platform/Dialogs.h"
#include "ui/companions/CompanionWindows.h"
#include "ui/grid/DataGrid.h"
#include "ui/grid/DropDown.h"
#include "ui/openers/Openers.h"
#include "ui/window/Colors.h"

namespace kelvane::bha {

using units::Quantity;

namespace {

// Item lengths with two decimals and the zero before the point: a 0.32 m sub reads "0.32".
const QString kLengthFormat = QStringLiteral("0.00");

// The items grid's columns by index, as the handlers address them.
struct ItemColumn {
  // The column name in the items table; the grid is bound by it, so it must match the table even
  // where the caption differs ("Cost Group" is shown as "Tool Group").
  const char* field;
  const char* caption;
};
// The order here must stay that of enum Col below: the grid's columns are created from this list,
// and the handlers then address them by number. A column added or moved in one place only would
// send key filters, drop-downs and weights to the wrong cells.
constexpr ItemColumn kColumns[] = {
    {"Job no ID", "Job no ID"},
    {"BHA #", "BHA #"},
    {"Item No", "Item No"},
    {"Cost Group", "Tool Group"},
    {"Tool Type", "Tool Type"},
    {"Serial Number", "Serial Number"},
    {"Description", "Description"},
    {"ODFrac", "O.D."},
    {"IDFrac", "I.D."},
    {"Length", "Length"},
    {"Top Connection", "Top Connection"},
    {"Bottom Connection", "Bottom Connection"},
    {"Stab ODFrace", "Stab O.D."},
    {"Fishing Neck", "Fishing Neck"},
    {"Dry Weight", "Dry Weight"},
    {"PerFT", "PerFT"},
    {"WetWt", "WetWt"},
    {"MFG", "MFG."},
};
// Positions in kColumns. kJob and kBHA stay in the grid although hidden, because new and changed
// rows are given their job and BHA number through them.
enum Col {
  kJob = 0,
  kBHA,
  kItemNo,
  kGroup,
  kType,
  kSerial,
  kDescription,
  kOD,
  kID,
  kLength,
  kTop,
  kBottom,
  kStab,
  kNeck,
  kDryWeight,
  kPerFT,
  kWetWt,
  kMFG
};

const QColor kOnSite(192, 255, 255);  // "onsitecolor"

}  // namespace

// The page starts on a data source of its own, which useSource() can exchange. No rows are read
// here: path_ is still empty, and the drop-downs are made once setContext() names a database.
BhaItemsPage::BhaItemsPage(QWidget* parent)
    : QWidget(parent), ownItems_(std::make_unique<data::DataSource>()), items_(ownItems_.get()) {
  setObjectName(QStringLiteral("BhaItemsPanel"));
  auto* outer = new QHBoxLayout(this);
  auto* left = new QVBoxLayout;
  outer->addLayout(left, 3);

  auto* top = new QHBoxLayout;
  bhaLabel_ = new QLabel(this);
  bhaLabel_->setObjectName(QStringLiteral("Label8(0)"));
  QFont bold = bhaLabel_->font();
  bold.setBold(true);
  bhaLabel_->setFont(bold);
  descriptionLabel_ = new QLabel(this);
  descriptionLabel_->setObjectName(QStringLiteral("Label8(1)"));
  spinUp_ = new QToolButton(this);
  spinUp_->setObjectName(QStringLiteral("SpinButton1Up"));
  spinUp_->setArrowType(Qt::UpArrow);
  spinUp_->setToolTip(QStringLiteral("Advances BHA #"));
  spinDown_ = new QToolButton(this);
  spinDown_->setObjectName(QStringLiteral("SpinButton1Down"));
  spinDown_->setArrowType(Qt::DownArrow);
  spinDown_->setToolTip(QStringLiteral("Advances BHA #"));
  copyButton_ = new QPushButton(QStringLiteral("COPY BHA"), this);
  copyButton_->setObjectName(QStringLiteral("SSCommand1(0)"));
  auto* hydraulics = new QPushButton(QStringLiteral("H&YDRAULICS"), this);
  hydraulics->setObjectName(QStringLiteral("Command3(1)"));
  top->addWidget(spinUp_);
  top->addWidget(spinDown_);
  top->addWidget(bhaLabel_);
  top->addWidget(descriptionLabel_, 1);
  top->addWidget(hydraulics);
  top->addWidget(copyButton_);
  left->addLayout(top);

  grid_ = new grid::DataGrid(this);
  grid_->setObjectName(QStringLiteral("SSDBGrid4(6)"));
  grid_->setCaption(QStringLiteral("BHA ITEMS"));
  grid_->setDataSource(items_);
  grid_->setAllowAddNew(true);
  grid_->setAllowDelete(true);
  grid_->setFontSize(10);
  left->addWidget(grid_, 1);

  picture_ = new BhaPicture(this);
  picture_->setMinimumWidth(160);
  outer->addWidget(picture_, 1);

  buildGrid();
  connect(spinUp_, &QToolButton::clicked, this, [this] { stepBHA(+1); });
  connect(spinDown_, &QToolButton::clicked, this, [this] { stepBHA(-1); });
  // The new number is asked only once the items shown are stored.
  connect(copyButton_, &QPushButton::clicked, this, [this] {
    if (pagesStored()) copyBHA(openers::bhaNumber(this));
  });
  // The items are stored before the hydraulics window opens, so that it does not work from rows
  // that exist only in the grid. The reload afterwards picks up whatever was changed there.
  connect(hydraulics, &QPushButton::clicked, this, [this] {
    if (!pagesStored()) return;
    openers::hydraulicsWindow(window(), job_, bha_, false);
    reload();
  });
  connect(picture_, &BhaPicture::moveRequested, this, [this](int from, int to) { moveItem(from, to); });
  // Only the number is kept here; restyling the rows runs rowLoaded for them, which colours the
  // one whose Item No equals hover_.
  connect(picture_, &BhaPicture::hoverChanged, this, [this](int item) {
    hover_ = item;
    grid_->restyleRows();
  });
  connect(picture_, &BhaPicture::editPictureRequested, this, [this](const QString& file) {
    // The window stays disabled while Brindle runs; the colours and pictures it may have
    // changed are read again afterwards.
    RunBrindle(window(), BrindlePage::BHAGraphics, file);
    LoadScreenColors();
    picture_->load(database(), job_, bha_);
  });
}

// The grid is a child widget, so left alone it would be destroyed by the QWidget base, after this
// class's own members. It holds plain pointers to the drop-downs and the data source, which are
// among those members, so it has to go while they still exist.
BhaItemsPage::~BhaItemsPage() {
  delete grid_;
  grid_ = nullptr;
}

// A pending row is written first, while the grid is still on the source it belongs to. Null
// returns to the page's own source. Clearing path_ makes the next setContext() count as a new
// database, so the source's path is checked and the lists are attached again; until then reload()
// does nothing.
void BhaItemsPage::useSource(data::DataSource* items) {
  if (grid_->hasPendingRow()) grid_->commitRow();
  items_ = items ? items : ownItems_.get();
  grid_->setDataSource(items_);
  path_.clear();
}

QSqlDatabase BhaItemsPage::database() const { return items_->database(); }

void BhaItemsPage::showError(const QString& text) {
  platform::MsgBox(text, platform::Buttons::OK, platform::Icon::Exclamation, QString(), 1, this);
}

// Runs once, from the constructor. The handlers read job_, bha_ and path_ when they fire, so they
// follow later calls of setContext() without being set again. The captions given here are plain;
// SetBHAITEMCOLUMNS() puts the units into them at each reload.
void BhaItemsPage::buildGrid() {
  QStringList fields;
  for (const ItemColumn& c : kColumns) fields << QString::fromLatin1(c.field);
  grid_->setColumns(fields);
  for (int i = 0; i < grid_->columnCount(); ++i) grid_->column(i)->setCaption(QString::fromLatin1(kColumns[i].caption));
  grid_->column(kJob)->setVisible(false);
  grid_->column(kBHA)->setVisible(false);
  for (int c : {kOD, kID, kStab}) grid_->column(c)->setKeyFilter(grid::KeyFilter::Fraction());
  for (int c : {kLength, kDryWeight}) grid_->column(c)->setKeyFilter(grid::KeyFilter::Numeric());
  grid_->column(kDescription)->setKeyFilter(grid::KeyFilter::Refusing(QStringLiteral("\"")));
  grid_->column(kLength)->setNumberFormat(kLengthFormat);

  // A new row is proposed as the last item: with 7 records it gets Item No 8, unless a number is
  // already there.
  grid_->events.onAddNew = [this] {
    grid_->setCell(kJob, job_);
    grid_->setCell(kBHA, bha_);
    grid_->writeIfEmpty(QStringLiteral("Item No"), items_->recordCount() + 1);
  };
  // A row without an Item No is refused, since the number is what orders the string and what the
  // picture, insert and move go by. Job and BHA are set again on every accepted row, so an edited
  // row is stored under the BHA on show.
  grid_->events.beforeUpdate = [this](bool& cancel) {
    if (grid_->isCellEmpty(kItemNo)) {
      cancel = true;
      return;
    }
    grid_->setCell(kJob, job_);
    grid_->setCell(kBHA, bha_);
  };
  // Insert puts an item into the string instead of acting on the cell; the key is zeroed to mark
  // it as used.
  grid_->events.keyDown = [this](int& key, Qt::KeyboardModifiers) {
    if (key != Qt::Key_Insert) return;
    key = 0;
    insertAboveCurrent();
  };
  // Narrows the open list while the user types. The key is not in the editor yet, so a printable
  // one is appended to the text first: with "NC5" in the cell and "0" pressed, the connections are
  // looked up for "NC50". Serial numbers are searched within the row's tool group.
  grid_->events.keyPress = [this](int& keyAscii) {
    const int col = grid_->col();
    if (col != kSerial && col != kTop && col != kBottom) return;
    QString text = grid_->cellText(col);
    if (auto* editor = qobject_cast<QLineEdit*>(grid_->cellEditor())) text = editor->text();
    if (keyAscii >= 32 && keyAscii <= 128) text += QChar(keyAscii);
    if (col == kSerial && serials_) {
      const assets::Query q = InventoryOfGroup(job_, grid_->cell(kGroup).toString(), text);
      serials_->setRows(path_, q.sql, q.params);
    } else if (lists_.connections) {
      const assets::Query q = assets::ConnectionTypeAhead(text);
      lists_.connections->setRows(path_, q.sql, q.params);
    }
  };
  // A saved item changes the string's weight: the summary follows at once, from the stored
  // items (the fill itself is written at the next reload).
  grid_->events.afterUpdate = [this] { refreshWeight(); };
  // O.D., I.D. and length are the typed values the weight depends on. The new weight goes into the
  // same pending row and is stored with it.
  grid_->events.afterColUpdate = [this](int column) {
    if (column == kOD || column == kID || column == kLength) recomputeWeight();
  };
  // The row keys are collected before anything is deleted, as the grid's row numbers mean nothing
  // once the items are renumbered. The reload runs after a failure too, and the result tells the
  // grid whether the rows went.
  grid_->events.deleteRows = [this](const QVector<int>& rows) {
    // The items go and the rest are numbered again in one change: refused, nothing changed.
    QVector<qint64> ids;
    for (int r : rows) ids << items_->recordSet()->bookmark(r).key.value(0).toLongLong();
    bool deleted = true;
    try {
      DeleteItemRows(database(), job_, bha_, ids);
    } catch (const db::DbError& e) {
      deleted = false;
      showError((rows.size() == 1 ? QStringLiteral("The item was not deleted: ")
                                  : QStringLiteral("The items were not deleted: ")) +
                e.message());
    }
    reload();
    return deleted;
  };
  // The grid's caption doubles as a hint for what a double-click does in the current column, so
  // these cases have to agree with the branches of dblClick below. Tool Type has a hint only for
  // drill pipe and HWDP.
  grid_->events.rowColChange = [this](int, int) {
    const int col = grid_->col();
    QString caption = QStringLiteral("BHA ITEMS");
    if (col == kSerial) caption = QStringLiteral("DOUBLE CLICK to add new item to Inventory");
    else if (col == kTop || col == kBottom) caption = QStringLiteral("DOUBLE CLICK to modify connections lookup table");
    else if (col == kMFG) caption = QStringLiteral("Note: DOUBLE CLICK to add/modify manufacturers");
    else if (col == kType) {
      const assets::PipeKind kind = assets::PipeKindOf(grid_->cell(kGroup).toString());
      if (kind == assets::PipeKind::DrillPipe) caption = QStringLiteral("Double-Click to ADD other Pipe Sizes");
      else if (kind == assets::PipeKind::HWDP) caption = QStringLiteral("Double-Click to ADD other HWDP Sizes");
    }
    grid_->setCaption(caption);
  };
  grid_->events.rowLoaded = [this](int row, grid::RowStyle& style) {
    if (hover_ > 0 && int(Val(grid_->cellAt(row, kItemNo))) == hover_) style.row.background = kOnSite;
  };
  // The column, and for some columns the tool group, decides what opens. Tool Group opens a data
  // sheet, Serial Number of an item that is not pipe opens the inventory entry, and both return
  // early. The other accepted columns only choose a lookup table in r and share the editor call at
  // the end, followed by a reload.
  grid_->events.dblClick = [this](int column) {
    Session& s = session();
    if (column < 0) return;
    const QString group = grid_->cell(kGroup).toString();
    const assets::PipeKind kind = assets::PipeKindOf(group);
    openers::LookupEditorRequest r;
    if (column == kGroup) {
      // A motor or rotary-steerable item opens its data sheet of this BHA.
      const bool motor = group.compare(QLatin1String("Motors"), Qt::CaseInsensitive) == 0;
      if (!motor && group.compare(QLatin1String("Rotary Steerable"), Qt::CaseInsensitive) != 0) return;
      if (!pagesStored()) return;
      // The data sheets are passed nothing but the parent window, so the job and BHA they are to
      // show go into the session context before the call.
      s.context.CurrentJobID = job_;
      s.context.CurrentBHANumber = qint16(bha_);
      if (motor) openers::motorData(window());
      else openers::rotarySteerableData(window());
      return;
    }
    if (column == kMFG) {
      r.group = group;
      r.table = openers::LookupEditorRequest::Table::Manufacturers;
    } else if (column == kTop || column == kBottom) {
      // One connections table serves both ends of the tool.
      r.table = openers::LookupEditorRequest::Table::Connections;
    } else if ((column == kType || column == kSerial) && kind != assets::PipeKind::None) {
      // Pipe has its sizes in catalogue tables, so type and serial number lead to the same editor:
      // HWDP to its own table, any other pipe kind to the drill pipe table.
      r.table = kind == assets::PipeKind::HWDP ? openers::LookupEditorRequest::Table::HWDP
                                               : openers::LookupEditorRequest::Table::DrillPipe;
    } else if (column == kSerial) {
      openers::addToInventory(window(), group);
      return;
    } else {
      return;
    }
    openers::lookupEditor(window(), r);
    reload();
  };
}

// Called for each new database. Replacing lists_ and serials_ destroys the earlier drop-downs and
// with them their signal connections, so nothing fires twice.
void BhaItemsPage::attachLists() {
  lists_ = MakeToolDropDowns(path_, kGroup);
  // For pipe the list offers sizes and grades, and the choice fills several fields from the
  // catalogue. For other groups the chosen type is all there is to store. A list closed without a
  // choice leaves the row untouched.
  connect(lists_.types.get(), &grid::DropDown::closedUp, this, [this](bool chosen) {
    if (!chosen) return;
    const QString group = grid_->cell(kGroup).toString();
    if (assets::PipeKindOf(group) != assets::PipeKind::None) {
      pickPipeSize(lists_.types->value(QStringLiteral("SIZE")).toString(),
                   lists_.types->value(QStringLiteral("Grade")).toString());
      return;
    }
    grid_->commitRow();
    reload();
  });

  serials_ = std::make_unique<grid::DropDown>();
  serials_->setDataField(QStringLiteral("Serial Number"));
  // The list depends on the current row's tool group, so it is queried again for that row and not
  // filled once for the page.
  serials_->setRequery([this](grid::DropDown& list, grid::DataGrid& grid) {
    const assets::Query q = InventoryOfGroup(job_, grid.cell(kGroup).toString());
    list.setRows(path_, q.sql, q.params);
  });
  connect(serials_.get(), &grid::DropDown::closedUp, this, [this](bool chosen) {
    if (chosen) pickSerial(serials_->value(QStringLiteral("Serial Number")).toString());
  });

  // The columns hold bare pointers, so they must be pointed at the new drop-downs each time the
  // lists are rebuilt. Both connection columns share one list.
  grid_->column(kGroup)->setDropDown(lists_.groups.get());
  grid_->column(kType)->setDropDown(lists_.types.get());
  grid_->column(kSerial)->setDropDown(serials_.get());
  grid_->column(kTop)->setDropDown(lists_.connections.get());
  grid_->column(kBottom)->setDropDown(lists_.connections.get());
  grid_->column(kMFG)->setDropDown(lists_.makers.get());
}

// The source's path is set only if it differs, so a shared source already on this database is not
// opened again. If it cannot be opened, the error is shown and neither the lists nor the rows are
// loaded. hover_ is cleared because an item number of the previous BHA would colour an unrelated
// row.
void BhaItemsPage::setContext(const QString& databasePath, const QString& jobId, int bha) {
  const bool newDatabase = databasePath != path_;
  path_ = databasePath;
  job_ = jobId;
  bha_ = bha;
  hover_ = 0;
  if (newDatabase) {
    if (items_->databasePath() != path_ && !items_->setDatabasePath(path_)) {
      showError(items_->lastError());
      return;
    }
    attachLists();
  }
  reload();
}

// The order matters: the drill pipe fill changes stored items, so it comes before the rows are
// read, and the captions come last because the weight text uses fill_ and drilling_. A database
// error in the first step empties the fill but the items are still listed.
void BhaItemsPage::reload() {
  if (path_.isEmpty()) return;
  const QSqlDatabase db = database();
  try {
    // The fill goes to the BHA's last drilled depth; a BHA that has not drilled yet is filled
    // to the depth last worked with.
    if (const auto state = LastDrillingRowOfBHA(db, job_, bha_)) drilling_ = *state;
    fill_ = FillDrillPipe(db, job_, bha_, drilling_.depth);
    // Only ever raised here, so a bad diameter found once stays noted through later reloads.
    if (fill_.badDiameter) badDiameter_ = true;
  } catch (const db::DbError&) {
    fill_ = FillResult();
  }
  items_->setRecordSource(QStringLiteral("SELECT * FROM tblBHAitems WHERE [Job no ID] = ? AND [BHA #] = ? "
                                         "ORDER BY [BHA #], [Item No]"),
                          {job_, bha_});
  items_->refresh();
  SetBHAITEMCOLUMNS();
  picture_->load(db, job_, bha_);
  updateCaptions();
}

// Puts the current units into the captions and sets the number formats. It runs at each reload, so
// changed units show without rebuilding the grid.
void BhaItemsPage::SetBHAITEMCOLUMNS() {
  const units::UnitSet& u = units::UnitSets()[1];
  const auto label = [&](Quantity q) { return QLatin1Char('(') + u.UnitLabel(q) + QLatin1Char(')'); };
  // The unit's name where it has one (O.D. "(Inches)"), else its label.
  const auto name = [&](Quantity q) {
    return QLatin1Char('(') + (u.UnitName(q).isEmpty() ? u.UnitLabel(q) : u.UnitName(q)) + QLatin1Char(')');
  };
  const QString crlf = QStringLiteral("\r\n"), cr = QStringLiteral("\r");
  // With a factor of 1 the diameters get no number format and appear as entered, fractions
  // included; converted units get one decimal.
  const QString idFormat = u.UnitFactor(Quantity::ID) == 1.0 ? QString() : QStringLiteral("#.0");
  grid_->setHeaderLines(3);
  for (int c = 1; c <= kPerFT; ++c) grid_->column(c)->setCaptionAlignment(Qt::AlignCenter);
  grid_->column(kJob)->setVisible(false);
  grid_->column(kBHA)->setVisible(false);
  grid::Column* od = grid_->column(kOD);
  od->setCaption(QStringLiteral("O.D. ") + crlf + name(Quantity::OD));
  od->setNumberFormat(QString());
  grid::Column* stab = grid_->column(kStab);
  stab->setCaption(QStringLiteral("Stab O.D.") + cr + label(Quantity::OD));
  stab->setNumberFormat(u.UnitFactor(Quantity::OD) == 1.0 ? QString() : QStringLiteral("#.0"));
  grid::Column* id = grid_->column(kID);
  id->setCaption(QStringLiteral("I.D.") + crlf + name(Quantity::ID));
  id->setNumberFormat(idFormat);
  grid::Column* neck = grid_->column(kNeck);
  neck->setCaption(QStringLiteral("Fishing Neck") + cr + label(Quantity::LENGTH));
  neck->setNumberFormat(idFormat);
  neck->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  grid::Column* length = grid_->column(kLength);
  length->setCaption(QStringLiteral("Length") + crlf + name(Quantity::LENGTH));
  length->setNumberFormat(kLengthFormat);
  grid_->column(kDryWeight)->setCaption(QStringLiteral("Weight") + crlf + label(Quantity::WEIGHT));
  const QString weight = u.UnitLabel(Quantity::WEIGHT), feet = u.UnitLabel(Quantity::LENGTH);
  grid::Column* perFt = grid_->column(kPerFT);
  perFt->setKey(QStringLiteral("PerFt"));
  perFt->setCaption(QStringLiteral("Weight /  ") + feet + cr + QLatin1Char('(') + weight + QStringLiteral("/ ") + feet +
                    QLatin1Char(')'));
  perFt->setNumberFormat(QStringLiteral("#.00"));
  grid::Column* wet = grid_->column(kWetWt);
  wet->setKey(QStringLiteral("WetWT"));
  wet->setCaption(QStringLiteral("Wet Weight") + crlf + label(Quantity::WEIGHT));
  grid_->column(kMFG)->setKey(QStringLiteral("MFG"));
  grid_->column(kMFG)->setCaption(QStringLiteral("MFG."));
  for (int c : {kPerFT, kWetWt, kMFG}) {
    grid_->column(c)->setCaptionAlignment(Qt::AlignCenter);
    grid_->column(c)->setVisible(true);
  }
  // Weight per foot and wet weight are shown but cannot be typed over.
  grid_->column(kPerFT)->setLocked(true);
  grid_->column(kWetWt)->setLocked(true);
}

// The count is the number of BHAs in the job, not the highest number: with BHAs 1, 2 and 5, the
// last one reads "5 of 3". If the query fails the description is left blank and the weight text is
// still renewed.
void BhaItemsPage::updateCaptions() {
  QVector<int> numbers;
  QString description;
  try {
    QSqlQuery q = db::Exec(database(),
                           QStringLiteral("SELECT [BHA #], [General Description] FROM tblBHAINFO WHERE [Job no ID] = ? "
                                          "ORDER BY [BHA #]"),
                           {job_});
    while (q.next()) {
      numbers << q.value(0).toInt();
      if (q.value(0).toInt() == bha_) description = q.value(1).toString();
    }
  } catch (const db::DbError&) {
  }
  bhaLabel_->setText(QStringLiteral("BHA #: ") + Str(bha_) + QStringLiteral(" of ") + QString::number(numbers.size()));
  descriptionLabel_->setText(description);
  updateWeightText();
}

// The light counterpart of reload(), used after a row is saved: only the dry weight is worked out
// again, and the rows are not read, so the user's place in the grid is kept. On a database error
// the previous text stands.
void BhaItemsPage::refreshWeight() {
  if (path_.isEmpty()) return;
  try {
    const QSqlDatabase db = database();
    if (const auto state = LastDrillingRowOfBHA(db, job_, bha_)) drilling_ = *state;
    fill_.dryWeight = FillFigures(db, job_, bha_, drilling_.depth).dryWeight;
  } catch (const db::DbError&) {
    return;
  }
  updateWeightText();
}

void BhaItemsPage::updateWeightText() {
  weightText_ = weightSummary();
  emit weightChanged(weightText_);
}

// Although const, this writes the workspace's buoyancy factor through the reference, so asking for
// the text also updates the value that hydraulics works with.
QString BhaItemsPage::weightSummary() const {
  const units::UnitSet& units = units::UnitSets()[1];
  const double density = units.UnitFactor(Quantity::DENSITY);
  const double mud = MudWeightOrWater(drilling_.mudWeight, density);
  double& buoyancy = hydraulics::workspace().BuoyancyFactor;
  buoyancy = BuoyancyFactor(mud, density);
  return WeightSummaryText(fill_.dryWeight, buoyancy, mud, units);
}

// A pending row is stored first, and a refused one stops the insert. On item 3 the new item is
// asked for at 3; on the empty add row, or with no current row, at one past the last record.
void BhaItemsPage::insertAboveCurrent() {
  if (grid_->hasPendingRow() && !grid_->commitRow()) return;
  const int at = grid_->row() >= 0 && !grid_->isAddRow() ? int(Val(grid_->cell(kItemNo))) : items_->recordCount() + 1;
  int inserted = 0;
  try {
    inserted = InsertItemAt(database(), job_, bha_, at);
  } catch (const db::DbError& e) {
    showError(e.message());
    return;
  }
  reload();
  // The reload loses the current row, so the new item is found by its number and the cursor put on
  // its tool group, the field that decides what the other lists offer.
  for (int r = 0; r < grid_->recordCount(); ++r)
    if (int(Val(grid_->cellAt(r, kItemNo))) == inserted) {
      grid_->setRow(r);
      grid_->setCol(kGroup);
      break;
    }
}

// The reload runs whether or not the move succeeded, so the grid and the picture both show the
// stored order. The result is false when the pending row was refused or nothing was moved.
bool BhaItemsPage::moveItem(int from, int to) {
  if (grid_->hasPendingRow() && !grid_->commitRow()) return false;
  bool moved = false;
  try {
    moved = MoveItem(database(), job_, bha_, from, to);
  } catch (const db::DbError& e) {
    showError(e.message());
  }
  reload();
  return moved;
}

// Inside a window that sets endPageEdits, the other pages' edits are stored as well; alone, the
// page has only its grid row to write. False means the calling command must stop.
bool BhaItemsPage::pagesStored() { return endPageEdits ? endPageEdits() : grid_->commitRow(); }

// A refusal is shown and changes nothing here. When the BHA was copied but had no items, only the
// captions are renewed, as the job now has one BHA more. Otherwise the page moves to the copy and
// announces it after loading it.
void BhaItemsPage::copyBHA(int newNumber) {
  if (!pagesStored()) return;
  const BHACopyOutcome out = CopyBHAWithinJob(database(), job_, bha_, newNumber);
  if (!out.refusal.isEmpty()) {
    showError(out.refusal);
    return;
  }
  if (!out.copied) return;
  // A copy without items leaves the window on the BHA it was on.
  if (out.items == 0) {
    updateCaptions();
    return;
  }
  bha_ = newNumber;
  reload();
  emit bhaChanged(bha_);
}

// Steps through the numbers that exist, so gaps are skipped: with BHAs 1, 2 and 4, up from 2 gives
// 4. A step past either end, or from a BHA no longer in the list, lands on the last one, so down
// from 1 also gives 4. With no numbers read, the page stays where it is.
void BhaItemsPage::stepBHA(int direction) {
  if (!pagesStored()) return;
  QVector<int> numbers;
  try {
    QSqlQuery q = db::Exec(
        database(), QStringLiteral("SELECT [BHA #] FROM tblBHAINFO WHERE [Job no ID] = ? ORDER BY [BHA #]"), {job_});
    while (q.next()) numbers << q.value(0).toInt();
  } catch (const db::DbError&) {
  }
  if (numbers.isEmpty()) return;
  const int i = int(numbers.indexOf(bha_));
  const int next = i + direction;
  bha_ = (i < 0 || next < 0 || next >= numbers.size()) ? numbers.last() : numbers[next];
  reload();
  emit bhaChanged(bha_);
}

// Fills cells of the current row only; the caller commits them, so that all the values are stored
// as one change.
void BhaItemsPage::applyFields(const QVector<QPair<QString, QVariant>>& values) {
  for (const auto& [field, value] : values) grid_->setCell(field, value);
}

// The serial number is kept even if the inventory lookup fails; then no other fields are filled
// in. The row is committed before the reload, which would otherwise read the list without the
// choice.
void BhaItemsPage::pickSerial(const QString& serial) {
  const QString group = grid_->cell(kGroup).toString();
  FieldValues fields;
  try {
    fields = InventoryItemFields(database(), job_, group, serial);
  } catch (const db::DbError&) {
  }
  grid_->setCell(kSerial, serial);
  applyFields(fields);
  grid_->commitRow();
  reload();
}

// The length already in the row is passed along with the catalogue row when the item's fields are
// worked out. If no catalogue row is found, the fields keep their values and the row is still
// committed and read again.
void BhaItemsPage::pickPipeSize(const QString& size, const QString& grade) {
  const QString group = grid_->cell(kGroup).toString();
  QVariantMap row;
  try {
    row = PipeCatalogueRow(database(), group, size, grade);
  } catch (const db::DbError&) {
  }
  if (!row.isEmpty()) applyFields(PipeItemFields(group, row, grid_->cellText(kLength)));
  grid_->commitRow();
  reload();
}

// A result of "-1" means no weight could be worked out, and the weight in the row is left alone.
// Otherwise it is rounded to one decimal and stored as a number: "1234.56" becomes 1234.6.
void BhaItemsPage::recomputeWeight() {
  const QString weight =
      units::CalcItemWeight(grid_->cell(kGroup).toString(), grid_->cell(kID).toString(), grid_->cell(kOD).toString(),
                            grid_->cell(kPerFT).toString(), grid_->cell(kLength).toString(), &badDiameter_);
  if (weight == QLatin1String("-1")) return;
  grid_->setCell(kDryWeight, Val(Format(Val(weight), QStringLiteral("#.0"))));
}

}  // namespace kelvane::bha

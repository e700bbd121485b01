#include "editor/jobinfo/UnitsPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/db/Database.h"
#include "core/session/Session.h"
#include "core/settings/Settings.h"
#include "editor/jobinfo/UnitSystems.h"
#include "platform/Dialogs.h"
#include "ui/grid/DataGrid.h"
#include "ui/grid/DropDown.h"

namespace kelvane::jobinfo {
namespace {

QString Text(const QVariant& v) { return v.isNull() || !v.isValid() ? QString() : v.toString(); }

}  // namespace

UnitsPage::UnitsPage(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("UnitsPage"));
  own_ = std::make_unique<data::DataSource>(QStringLiteral("Data2(45)"));
  units_ = own_.get();
  unitChoices_ = std::make_unique<data::DataSource>(QStringLiteral("Data2(44)"));

  auto* layout = new QHBoxLayout(this);
  grid_ = new grid::DataGrid(this);
  grid_->setObjectName(QStringLiteral("SSDBGrid4(2)"));
  grid_->setCaption(QStringLiteral("Measurement units used on Current Job"));
  grid_->setDataSource(units_);
  grid_->setColumns({QStringLiteral("Measurement"), QStringLiteral("Unit"), QStringLiteral("JOB ID"),
                     QStringLiteral("Conversion"), QStringLiteral("Unit Label")});
  grid_->column(2)->setVisible(false);
  grid_->column(0)->setLocked(true);
  grid_->column(0)->setWidthTwips(2000);
  // The factor is kept as text, and read back by its leading number: a "0,3048" kept as typed
  // would read as 0, a factor of 1. The cell reads what is typed or pasted as a number box does.
  grid_->column(3)->setKeyFilter(grid::KeyFilter::Numeric());
  unitList_ = new grid::DropDown(unitChoices_.get(), this);
  unitList_->setObjectName(QStringLiteral("SSDBDropDown1(11)"));
  unitList_->setDataField(QStringLiteral("Unit"));
  unitList_->setListField(QStringLiteral("Unit"));
  grid_->column(1)->setDropDown(unitList_);
  layout->addWidget(grid_, 1);

  auto* side = new QVBoxLayout;
  side->addWidget(new QLabel(QStringLiteral("Unit Systems"), this));
  systems_ = new QComboBox(this);
  systems_->setObjectName(QStringLiteral("Combo2"));
  side->addWidget(systems_);
  side->addWidget(new QLabel(QStringLiteral("Current System"), this));
  newName_ = new QLineEdit(kNewNameHere, this);
  newName_->setObjectName(QStringLiteral("Text7"));
  newName_->setEnabled(false);
  side->addWidget(newName_);
  create_ = new QPushButton(QStringLiteral("Create System"), this);
  create_->setObjectName(QStringLiteral("Command15"));
  create_->setToolTip(QStringLiteral("Create a named system from the current table"));
  side->addWidget(create_);
  autoConvert_ = new QCheckBox(QStringLiteral("Don't Auto Convert Data"), this);
  autoConvert_->setObjectName(QStringLiteral("chkAutoConvert"));
  autoConvert_->setToolTip(QStringLiteral("Check this to prevent the auto-conversion of data. "));
  side->addWidget(autoConvert_);
  update_ = new QPushButton(QStringLiteral("Update Tables"), this);
  update_->setObjectName(QStringLiteral("Command6(0)"));
  update_->setToolTip(QStringLiteral("Updates the Casing, Pipe and HWDP look up tables to reflect your changes here."));
  side->addWidget(update_);
  backup_ = new QPushButton(QStringLiteral("#1 - BACKUP!"), this);
  backup_->setObjectName(QStringLiteral("Command6(1)"));
  backup_->setToolTip(QStringLiteral("It is a good idea to backup your data before changing units."));
  side->addWidget(backup_);
  side->addStretch(1);
  layout->addLayout(side);

  connect(create_, &QPushButton::clicked, this, [this] { createSystem(); });
  connect(update_, &QPushButton::clicked, this, [this] { updateTables(); });
  connect(backup_, &QPushButton::clicked, this, [this] {
    if (backup) backup();
  });
  // Only a pick by the user switches the system; filling the list does not.
  connect(systems_, &QComboBox::activated, this, [this](int i) { chooseSystem(systems_->itemText(i)); });

  grid_->events.beforeUpdate = [this](bool& cancel) {
    Q_UNUSED(cancel);
    grid_->setCell(2, session().context.CurrentJobID);
    // A conversion typed over takes a unit name that says the same unit.
    try {
      const QString unit = Text(grid_->cell(1));
      const QString agreeing =
          AgreeingUnitName(database(), Text(grid_->cell(0)), unit, grid_->cell(3), Text(grid_->cell(4)));
      if (agreeing != unit) grid_->setCell(1, agreeing);
    } catch (const db::DbError&) {
      // The row is saved as typed; the database refusal, if any, is the save's to tell.
    }
  };
  grid_->events.rowColChange = [this](int, int) {
    if (grid_->col() != 1 || grid_->isAddRow()) return;
    unitChoices_->setDatabasePath(session().context.JobDatabasePath);
    unitChoices_->setRecordSource(
        QStringLiteral("SELECT [Unit], [Unit Description], [Conversion] FROM [TBKMEASUREMENTUNITS] WHERE "
                       "[MEASUREMENT] = ?"),
        {Text(grid_->cell(0))});
    unitChoices_->refresh();
    PrepareUnitEdit(Text(grid_->cell(0)), Text(grid_->cell(4)), grid_->cell(3));
  };
  connect(unitList_, &grid::DropDown::closedUp, this, [this](bool chosen) {
    if (chosen)
      pickUnit(Text(unitList_->value(QStringLiteral("Unit Description"))),
               unitList_->value(QStringLiteral("Conversion")));
  });
}

UnitsPage::~UnitsPage() = default;

QSqlDatabase UnitsPage::database() const { return db::Open(session().context.JobDatabasePath); }

void UnitsPage::setUnitSource(data::DataSource* source) {
  units_ = source ? source : own_.get();
  grid_->setDataSource(units_);
}

void UnitsPage::refreshSystems() {
  filling_ = true;
  const QString shown = systems_->currentText();
  systems_->clear();
  try {
    systems_->addItems(SavedSystemNames(database()));
  } catch (const db::DbError&) {
  }
  systems_->setCurrentIndex(systems_->findText(shown));
  filling_ = false;
}

void UnitsPage::load() {
  const Session& s = session();
  const QSqlDatabase db = database();
  UPDATEUNITS(db, s.context.CurrentJobID, ReadINI(kSettingsFile, QStringLiteral("BHA"), QStringLiteral("UnitSystem")),
              false);
  refreshSystems();
  if (units_ == own_.get()) {
    units_->setDatabasePath(s.context.JobDatabasePath);
    units_->setRecordSource(QStringLiteral("SELECT * FROM [TBLJOBUNITS] WHERE [JOB ID] = ?"), {s.context.CurrentJobID});
  }
  units_->refresh();
}

void UnitsPage::createSystem() {
  if (newName_->text() == kNewNameHere) {
    newName_->setEnabled(true);
    newName_->clear();
    newName_->setFocus();
    platform::MsgBox(kCreateSystemHint, platform::Buttons::OK, platform::Icon::Information);
    return;
  }
  const QString name = newName_->text();
  const bool yes = platform::MsgBox(CreateSystemQuestion(name), platform::Buttons::YesNo, platform::Icon::Question,
                                    QString(), 2) == platform::Answer::Yes;
  if (yes) {
    grid_->commitRow();
    QString error;
    if (!SAVENEWUNITSYSTEM(database(), session().context.CurrentJobID, name, &error) && !error.isEmpty())
      platform::MsgBox(error, platform::Buttons::OK, platform::Icon::Exclamation);
    refreshSystems();
    systems_->setCurrentIndex(systems_->findText(QStringLiteral("~") + name));
    units_->refresh();
  }
  newName_->setEnabled(false);
  newName_->setText(kNewNameHere);
}

void UnitsPage::chooseSystem(const QString& system) {
  if (filling_ || system.isEmpty()) return;
  const QSqlDatabase db = database();
  const QString job = session().context.CurrentJobID;
  // A row in edit is saved first, as any move away from it would; refused, it stays in edit.
  if (!grid_->commitRow()) return;
  ChooseUnitSystem(db, job, system, autoConvert_->isChecked());
  units_->refresh();
  if (unitsChanged) unitsChanged();
}

bool UnitsPage::updateTables() {
  // The row as typed is saved with the conversion of the stored values, or not at all.
  bool rowRefused = false;
  const bool ok = UpdatealltheData(database(), session().context.CurrentJobID, autoConvert_->isChecked(), [&] {
    rowRefused = !grid_->commitRow();
    return !rowRefused;
  });
  // Refused by the grid's own rules, the typed row stays for the user to put right (the grid
  // has said why).
  if (rowRefused) return false;
  // Failed, the row shows what is stored: the typed units are dropped, never saved later
  // without their conversion.
  if (ok) units_->refresh();
  else grid_->refresh();
  if (unitsChanged) unitsChanged();
  return ok;
}

bool UnitsPage::pickUnit(const QString& unitDescription, const QVariant& conversion) {
  if (grid_->row() < 0 || grid_->isAddRow()) return false;
  const QString measurement = Text(grid_->cell(0));
  grid_->setCell(3, conversion);
  grid_->setCell(4, unitDescription);
  const bool ok = ApplyPickedUnit(database(), measurement, unitDescription, conversion, autoConvert_->isChecked(),
                                  [this] { return grid_->commitRow(); });
  // Refused, the row shows the unit it still has: the pick is dropped, never saved later
  // without its conversion.
  if (!ok) grid_->refresh();
  if (unitsChanged) unitsChanged();
  return ok;
}

}  // namespace kelvane::jobinfo

#include "assets/LookupManager.h"
#include "ui/window/Placement.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVBoxLayout>

#include "core/db/Database.h"
#include "core/schema/LookupDatabase.h"
#include "core/session/Session.h"
#include "core/settings/Settings.h"
#include "platform/Dialogs.h"
#include "ui/grid/DataGrid.h"

namespace kelvane::assets {

QString LookupsDatabasePath() { return AppPathFile(QStringLiteral("QZXLookups.mdb")); }

// ---- LookupManager ------------------------------------------------------------------------

void LookupManager::open(const QString& lookupsPath, const QString& jobDatabasePath, QString* error) {
  QStringList problems;
  try {
    lookups_ = db::Open(lookupsPath);
  } catch (const db::DbError& e) {
    lookups_ = QSqlDatabase();
    problems << e.message();
  }
  try {
    job_ = db::Open(jobDatabasePath);
  } catch (const db::DbError& e) {
    job_ = QSqlDatabase();
    problems << e.message();
  }
  if (error) *error = problems.join(QLatin1Char('\n'));
}

QStringList LookupManager::lookupTables() const {
  QStringList tables;
  if (!hasLookups()) return tables;
  try {
    QSqlQuery q = db::Exec(lookups_, QStringLiteral("SELECT [name] FROM [sqlite_master] WHERE [type] = 'table' "
                                                    "ORDER BY [rowid]"));
    while (q.next()) {
      const QString name = q.value(0).toString();
      if (schema::IsLookupTableName(name)) tables << name;
    }
  } catch (const db::DbError&) {
    // A damaged database lists what it can.
  }
  return tables;
}

std::optional<TableEditorRow> LookupManager::editorRow(const QString& table) const {
  if (!hasLookups() || !db::TableExists(lookups_, schema::kTableEditorTable)) return std::nullopt;
  try {
    QSqlQuery q = db::Exec(lookups_, QStringLiteral("SELECT * FROM [TABLEEDITOR] WHERE [TABLENAME] = ? COLLATE NOCASE "
                                                    "ORDER BY [rowid] LIMIT 1"),
                           {table});
    if (!q.next()) return std::nullopt;
    const QSqlRecord r = q.record();
    TableEditorRow row;
    row.table = q.value(QStringLiteral("TABLENAME")).toString();
    const QVariant canEdit = q.value(QStringLiteral("CANEDIT"));
    row.canEdit = !canEdit.isNull() && canEdit.toDouble() != 0;
    row.comments = q.value(QStringLiteral("COMMENTS")).toString();
    for (int f = schema::kFirstColumnWidthField; f < r.count(); ++f) row.widthsTwips << qRound(q.value(f).toDouble());
    return row;
  } catch (const db::DbError&) {
    return std::nullopt;
  }
}

bool LookupManager::saveColumnWidth(const QString& table, int column, int widthTwips, QString* error) {
  if (!hasLookups() || column < 0) return false;
  try {
    const QStringList fields = db::ColumnNames(lookups_, schema::kTableEditorTable);
    const int f = schema::kFirstColumnWidthField + column;
    if (f >= fields.size()) return false;
    QSqlQuery q = db::Exec(lookups_,
                           QStringLiteral("UPDATE [TABLEEDITOR] SET %1 = ? WHERE [TABLENAME] = ? COLLATE NOCASE")
                               .arg(db::QuoteIdentifier(fields[f])),
                           {widthTwips, table});
    return q.numRowsAffected() > 0;
  } catch (const db::DbError& e) {
    if (error) *error = e.message();
    return false;
  }
}

bool LookupManager::CopyLookupTable(const QString& table, QString* error) {
  auto fail = [error](const QString& why) {
    if (error) *error = why;
    return false;
  };
  if (!hasLookups()) return fail(QStringLiteral("The lookup database is not open."));
  if (!hasJobDatabase()) return fail(QStringLiteral("The job database is not open."));
  try {
    if (!db::TableExists(lookups_, table))
      return fail(QStringLiteral("The table %1 is not in the lookup database.").arg(table));
    if (!db::TableExists(job_, table))
      return fail(QStringLiteral("The table %1 is not in the job database.").arg(table));
    const QStringList columns = db::ColumnNames(lookups_, table);
    const QStringList jobColumns = db::ColumnNames(job_, table);
    for (const QString& c : columns)
      if (!jobColumns.contains(c, Qt::CaseInsensitive))
        return fail(QStringLiteral("The table %1 of the job database has no column %2; it was left as it was.")
                        .arg(table, c));
    QStringList quoted;
    for (const QString& c : columns) quoted << db::QuoteIdentifier(c);
    const QString list = quoted.join(QStringLiteral(", "));
    const QString name = db::QuoteIdentifier(table);

    // All master rows are read before the job table is touched.
    QList<QVariantList> rows;
    QSqlQuery read = db::Exec(lookups_, QStringLiteral("SELECT %1 FROM %2 ORDER BY [rowid]").arg(list, name));
    while (read.next()) {
      QVariantList values;
      for (int i = 0; i < columns.size(); ++i) values << read.value(i);
      rows << values;
    }
    read.finish();

    QStringList marks;
    for (int i = 0; i < columns.size(); ++i) marks << QStringLiteral("?");
    const QString insert =
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(name, list, marks.join(QStringLiteral(", ")));
    db::Transaction tx(job_);
    db::Exec(job_, QStringLiteral("DELETE FROM %1").arg(name));
    for (const QVariantList& values : rows) db::Exec(job_, insert, values);
    tx.commit();
    return true;
  } catch (const db::DbError& e) {
    return fail(QStringLiteral("The table %1 could not be copied; the job database was left as it was.\n%2")
                    .arg(table, e.message()));
  }
}

int LookupManager::TransferAll(QStringList* failures) {
  if (!hasLookups() || !db::TableExists(lookups_, schema::kTableEditorTable)) return 0;
  QStringList tables;
  try {
    QSqlQuery q = db::Exec(lookups_, QStringLiteral("SELECT [TABLENAME], [CANEDIT] FROM [TABLEEDITOR] ORDER BY [rowid]"));
    while (q.next())
      if (!q.value(1).isNull() && q.value(1).toDouble() != 0) tables << q.value(0).toString();
  } catch (const db::DbError& e) {
    if (failures) *failures << e.message();
    return 0;
  }
  // All tables or none: a job database with half its lookup lists from the master and half
  // old would be harder to put right than one left as it was.
  int copied = 0;
  QStringList failed;
  try {
    db::Transaction tx(job_);
    for (const QString& t : tables) {
      QString why;
      if (CopyLookupTable(t, &why)) ++copied;
      else failed << why;
    }
    if (!failed.isEmpty()) {
      tx.rollback();
      copied = 0;
    } else {
      tx.commit();
    }
  } catch (const db::DbError& e) {
    failed << e.message();
    copied = 0;
  }
  if (failures) *failures << failed;
  return copied;
}

// ---- frmLookupManager ---------------------------------------------------------------------

namespace {

// Positions of the columns shown as check boxes, by table.
QVector<int> checkBoxColumns(const QString& table) {
  if (table.compare(QLatin1String("tbkactivitycode"), Qt::CaseInsensitive) == 0) return {2, 3, 4, 5, 6, 7, 8, 9};
  if (table.compare(QLatin1String("tbkCategorysizes"), Qt::CaseInsensitive) == 0) return {1};
  return {};
}

class WaitCursor {
 public:
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

frmLookupManager::frmLookupManager(QWidget* parent)
    : QDialog(parent), source_(std::make_unique<data::DataSource>()) {
  setObjectName(QStringLiteral("frmLookupManager"));
  setWindowTitle(QStringLiteral("LookUp Manager"));
  auto* outer = new QVBoxLayout(this);

  auto* top = new QHBoxLayout;
  auto* pick = new QVBoxLayout;
  auto* label = new QLabel(QStringLiteral("Select Lookup from List Below"), this);
  label->setObjectName(QStringLiteral("Label1"));
  pick->addWidget(label);
  Combo1 = new QComboBox(this);
  Combo1->setObjectName(QStringLiteral("Combo1"));
  Combo1->setMinimumWidth(grid::TwipsToPixels(3200, this));
  pick->addWidget(Combo1);
  pick->addStretch(1);
  top->addLayout(pick);

  Text1 = new QPlainTextEdit(this);
  Text1->setObjectName(QStringLiteral("Text1"));
  Text1->setReadOnly(true);  // the comment box accepts no keys
  Text1->setFixedHeight(grid::TwipsToPixels(1100, this));
  top->addWidget(Text1, 1);

  auto* buttons = new QVBoxLayout;
  Command1 = new QPushButton(QStringLiteral("Transfer Lookup Table"), this);
  Command1->setObjectName(QStringLiteral("Command1"));
  Command1->setToolTip(QStringLiteral("Transfers current lookup table to the primary database."));
  Command2 = new QPushButton(QStringLiteral("Transfer ALL Lookup Tables"), this);
  Command2->setObjectName(QStringLiteral("Command2"));
  Command2->setToolTip(QStringLiteral("Transfers ALL lookup tables to the primary database."));
  for (QPushButton* b : {Command1, Command2}) {
    b->setAutoDefault(false);
    buttons->addWidget(b);
  }
  buttons->addStretch(1);
  top->addLayout(buttons);
  outer->addLayout(top);

  grid_ = new grid::DataGrid(this);
  grid_->setObjectName(QStringLiteral("TDBGrid1"));
  grid_->setDataSource(source_.get());
  grid_->setCaptionVisible(false);
  outer->addWidget(grid_, 1);

  connect(Combo1, &QComboBox::currentIndexChanged, this, [this](int index) { chooseTable(index); });
  connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
  connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
  grid_->events.layoutChanged = [this](grid::LayoutChange change) {
    if (change == grid::LayoutChange::ColumnResized) rememberWidths();
  };
  resize(grid::TwipsToPixels(11000, this), grid::TwipsToPixels(7200, this));
}

frmLookupManager::~frmLookupManager() {
  // The grid goes before the data source it shows.
  delete grid_;
  grid_ = nullptr;
}

void frmLookupManager::load(const QString& lookupsPath) {
  CentreOnScreen(this);
  // Opening failures leave the list empty; the window still opens.
  manager_.open(lookupsPath.isEmpty() ? LookupsDatabasePath() : lookupsPath, session().context.JobDatabasePath);
  if (manager_.hasLookups()) source_->setDatabase(manager_.lookups());
  const QSignalBlocker quiet(Combo1);
  Combo1->clear();
  Combo1->addItems(manager_.lookupTables());
  Combo1->setCurrentIndex(-1);
}

void frmLookupManager::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The list opens on its second table. Only at the first activation: a message box closing
  // over the window must not take the user's table away.
  if (activated_ || event->spontaneous()) return;
  activated_ = true;
  if (Combo1->count() > 1) Combo1->setCurrentIndex(1);
  else if (Combo1->count() == 1) Combo1->setCurrentIndex(0);
}

bool frmLookupManager::commitGrid() {
  if (!grid_->hasPendingRow()) return true;
  if (grid_->commitRow()) return true;
  platform::MsgBox(grid_->lastError(), platform::Buttons::OK, platform::Icon::Exclamation, windowTitle(), 1, this);
  return false;
}

void frmLookupManager::chooseTable(int index) {
  const QString table = index >= 0 ? Combo1->itemText(index) : QString();
  if (table == table_ && !table.isEmpty()) return;
  if (!commitGrid()) {
    // The row the user is typing stays; so does the table it belongs to.
    const QSignalBlocker quiet(Combo1);
    Combo1->setCurrentIndex(Combo1->findText(table_));
    return;
  }
  table_ = table;
  const std::optional<TableEditorRow> row = manager_.editorRow(table);
  // A table that TABLEEDITOR does not describe is shown, not edited.
  canEdit_ = row && row->canEdit;
  Text1->setPlainText(row ? row->comments : QString());
  QPalette p = Text1->palette();
  p.setColor(QPalette::Base, canEdit_ ? QColor(Qt::yellow) : QColor(Qt::red));
  p.setColor(QPalette::Text, canEdit_ ? QColor(Qt::black) : QColor(Qt::white));
  Text1->setPalette(p);
  grid_->setAllowAddNew(canEdit_);
  grid_->setAllowUpdate(canEdit_);
  grid_->setAllowDelete(canEdit_);

  source_->setReadOnly(!canEdit_);
  if (table.isEmpty() || !manager_.hasLookups()) {
    source_->setMemoryTable(QStringList());
  } else {
    // A name from the lookup database, blanks and all: given as a quoted name, never as SQL.
    QString quoted;
    try {
      quoted = db::QuoteIdentifier(table);
    } catch (const db::DbError& e) {
      platform::MsgBox(e.message(), platform::Buttons::OK, platform::Icon::Exclamation, windowTitle(), 1, this);
    }
    source_->setRecordSource(quoted);
    if (!source_->refresh())
      platform::MsgBox(source_->lastError(), platform::Buttons::OK, platform::Icon::Exclamation, windowTitle(), 1,
                       this);
  }
  grid_->rebuildColumns();
  setUpColumns();
}

void frmLookupManager::setUpColumns() {
  const std::optional<TableEditorRow> row = manager_.editorRow(table_);
  const QVector<int> checks = checkBoxColumns(table_);
  shownWidths_.clear();
  for (grid::Column* c : grid_->columns()) {
    const int i = c->index();
    if (checks.contains(i)) {
      c->setStyle(grid::ColumnStyle::CheckBox);
      c->setAlignment(Qt::AlignCenter);
    }
    // Keys: numbers only in a column that holds no text.
    const int f = source_->fieldIndex(c->field());
    if (f >= 0 && source_->fields()[f].isNumeric() && !checks.contains(i)) c->setKeyFilter(grid::KeyFilter::Numeric());
    if (row && i < row->widthsTwips.size() && row->widthsTwips[i] > 0) c->setWidthTwips(row->widthsTwips[i]);
    shownWidths_ << c->widthTwips();
  }
}

void frmLookupManager::rememberWidths() {
  // Each column the user resized is written at once, so that the table opens at that width
  // next time.
  for (grid::Column* c : grid_->columns()) {
    const int i = c->index();
    if (i >= shownWidths_.size() || shownWidths_[i] == c->widthTwips()) continue;
    shownWidths_[i] = c->widthTwips();
    manager_.saveColumnWidth(table_, i, c->widthTwips());
  }
}

void frmLookupManager::Command1_Click() {
  if (table_.isEmpty() || !commitGrid()) return;
  QString error;
  bool ok;
  {
    WaitCursor wait;
    ok = manager_.CopyLookupTable(table_, &error);
  }
  if (!ok) platform::MsgBox(error, platform::Buttons::OK, platform::Icon::Exclamation, windowTitle(), 1, this);
}

void frmLookupManager::Command2_Click() {
  if (!commitGrid()) return;
  QStringList failures;
  {
    WaitCursor wait;
    manager_.TransferAll(&failures);
  }
  if (!failures.isEmpty())
    platform::MsgBox(QStringLiteral("No lookup table was transferred; the job database was left as it was.\n") +
                         failures.join(QLatin1Char('\n')),
                     platform::Buttons::OK, platform::Icon::Exclamation, windowTitle(), 1, this);
}

void frmLookupManager::done(int result) {
  // The row being typed goes into the master table before the window closes.
  if (!commitGrid()) return;
  QDialog::done(result);
}

void ShowLookupManager(QWidget* owner) {
  frmLookupManager manager(owner);
  manager.load();
  manager.setWindowModality(Qt::ApplicationModal);
  manager.exec();
}

}  // namespace kelvane::assets

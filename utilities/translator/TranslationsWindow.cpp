/*
 * Edits the translated words of one language at a time, with that language's font and key map.
 * Form_Load must succeed first: it opens the database, creates data1_ for the LANGUAGE rows and
 * data2_ for the Words rows, binds the grid and selects the start language. selectLanguage then
 * drives the rest, moving data1_ to the language's row, requerying data2_ and loading font and key
 * map around currentLanguage_. Focusing a search box sorts the words by its column, which the
 * search while typing relies on. Closing the window and opening the keyboard map both save pending
 * edits first.
 */
#include "utilities/translator/TranslationsWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "core/db/Database.h"
#include "core/translate/Translation.h"
#include "platform/Dialogs.h"
#include "ui/window/Placement.h"
#include "utilities/translator/KeyboardMap.h"

namespace kelvane::translator {
namespace {

const QString kTitle = QStringLiteral("QZX Translator");
// Must stay the position of TRANSLATION in setUpGrid's columns: the key map, the caption and the
// language font are applied by this number.
constexpr int kTranslationColumn = 2;
// Takes the language as its one bound value; showWords may append an ORDER BY to it.
const QString kWordsOfLanguage = QStringLiteral("SELECT * FROM [Words] WHERE [LANGUAGE] = ?");

}  // namespace

// Makes the controls but opens no database. Until Form_Load has run, the data sources are null and
// the grid is unbound. Closing hides the window without deleting it, so its owner keeps a valid
// pointer.
TranslationsWindow::TranslationsWindow(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("frmTranslations"));
  setWindowTitle(kTitle);
  setAttribute(Qt::WA_DeleteOnClose, false);
  buildControls();
  resize(900, 640);
}

TranslationsWindow::~TranslationsWindow() {
  // The data sources go with the members, before QWidget's destructor deletes the child grid, so
  // the grid is detached while they still exist.
  if (grid_) grid_->setDataSource(nullptr);
}

void TranslationsWindow::buildControls() {
  auto* top = new QGridLayout;
  auto* label0 = new QLabel(QStringLiteral("LANGUAGE"), this);
  label0->setObjectName(QStringLiteral("Label1(0)"));
  combo1_ = new QComboBox(this);
  combo1_->setObjectName(QStringLiteral("Combo1"));
  // Editable so that it can show a language that has no row in the list, such as a start language
  // from the settings; the font box likewise shows fonts that are not installed.
  combo1_->setEditable(true);
  combo1_->setMinimumWidth(180);
  auto* label1 = new QLabel(QStringLiteral("Fonts"), this);
  label1->setObjectName(QStringLiteral("Label1(1)"));
  combo2_ = new QComboBox(this);
  combo2_->setObjectName(QStringLiteral("Combo2"));
  combo2_->setEditable(true);
  combo2_->setMinimumWidth(200);
  text1_ = new QLineEdit(this);
  text1_->setObjectName(QStringLiteral("Text1"));
  addButton_ = new QPushButton(QStringLiteral("Add Language"), this);
  addButton_->setObjectName(QStringLiteral("Command1(0)"));
  mapButton_ = new QPushButton(QStringLiteral("Map KeyBoard"), this);
  mapButton_->setObjectName(QStringLiteral("Command2"));
  keywordBox_ = new QLineEdit(this);
  keywordBox_->setObjectName(QStringLiteral("Text2(0)"));
  translationBox_ = new QLineEdit(this);
  translationBox_->setObjectName(QStringLiteral("Text2(1)"));
  // The searches run as the boxes are typed in; these buttons only stand beside them.
  auto* searchKeyword = new QPushButton(QStringLiteral("Search Keyword"), this);
  searchKeyword->setObjectName(QStringLiteral("Command1(1)"));
  auto* searchTranslation = new QPushButton(QStringLiteral("Search Translation"), this);
  searchTranslation->setObjectName(QStringLiteral("Command1(2)"));

  top->addWidget(label0, 0, 0);
  top->addWidget(combo1_, 0, 1);
  top->addWidget(label1, 0, 2);
  top->addWidget(combo2_, 0, 3);
  top->addWidget(mapButton_, 0, 4);
  top->addWidget(text1_, 1, 1);
  top->addWidget(addButton_, 1, 2);
  top->addWidget(keywordBox_, 2, 1);
  top->addWidget(searchKeyword, 2, 2);
  top->addWidget(translationBox_, 2, 3);
  top->addWidget(searchTranslation, 2, 4);
  top->setColumnStretch(5, 1);

  grid_ = new grid::DataGrid(this);
  grid_->setObjectName(QStringLiteral("TDBGrid1"));
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(grid_, 1);

  // activated and textEdited report what the user does, not setEditText or setText, so the code
  // can fill the boxes without starting another selection or search.
  connect(combo1_, &QComboBox::activated, this, [this](int index) { chooseLanguage(combo1_->itemText(index)); });
  connect(combo2_, &QComboBox::activated, this, [this](int index) { chooseFont(combo2_->itemText(index)); });
  connect(addButton_, &QPushButton::clicked, this, [this] { addLanguage(); });
  connect(mapButton_, &QPushButton::clicked, this, [this] { mapKeyboard(true); });
  connect(keywordBox_, &QLineEdit::textEdited, this, [this](const QString& t) { keywordSearchChanged(t); });
  connect(translationBox_, &QLineEdit::textEdited, this, [this](const QString& t) { translationSearchChanged(t); });
  // eventFilter needs the focus events of these two boxes to sort the words before typing starts.
  keywordBox_->installEventFilter(this);
  translationBox_->installEventFilter(this);
}

// Needs data2_ to exist. Fields, captions and widths go by position and must keep the same order;
// selectLanguage later puts the language's name into the translation caption.
void TranslationsWindow::setUpGrid() {
  grid_->setDataSource(data2_.get());
  grid_->setColumns({QStringLiteral("LANGUAGE"), QStringLiteral("Keyword"), QStringLiteral("TRANSLATION"),
                     QStringLiteral("SHOWFLAG")});
  const QStringList captions{QStringLiteral("LANGUAGE"), QStringLiteral("KEYWORD"), QStringLiteral("TRANSLATION"),
                             QStringLiteral("SHOW")};
  const int widths[] = {2000, 4200, 4200, 1200};
  for (int i = 0; i < grid_->columnCount(); ++i) {
    grid::Column* c = grid_->column(i);
    c->setCaption(captions[i]);
    c->setCaptionAlignment(Qt::AlignCenter);
    c->setWidthTwips(widths[i]);
    c->setForeColor(QColor(0, 0, 255));
    c->setBackColor(QColor(255, 255, 255));
  }
  grid_->column(3)->setNumberFormat(QStringLiteral("Yes/No"));
  grid_->setHeaderLines(2);
  grid_->setAllowAddNew(true);
  grid_->setAllowDelete(false);
  QFont heading = grid_->font();
  heading.setPointSizeF(14);
  grid_->view()->horizontalHeader()->setFont(heading);

  // The key is passed by reference, so the returned code replaces it and 0 drops it. Language, map
  // and column are read at each key press, so a change of language needs no new handler.
  grid_->events.keyPress = [this](int& keyAscii) {
    keyAscii = MapTypedKey(keyMap_, currentLanguage_, grid_->col() == kTranslationColumn, keyAscii);
  };
  // Every row the grid saves belongs to the language being edited.
  grid_->events.beforeUpdate = [this](bool&) { grid_->setCell(QStringLiteral("LANGUAGE"), currentLanguage_); };
}

// Returns false in all cases, so that a failing step can report and leave with one return
// statement.
bool TranslationsWindow::databaseError(const QString& message) {
  platform::MsgBox(message, platform::Buttons::OK, platform::Icon::Critical, kTitle, 1, this);
  return false;
}

// The order matters: the tables are checked before the data sources use them, both sources are
// filled before the grid is bound, and the language list is filled before the start language is
// selected. A failure returns false and leaves the later steps undone.
bool TranslationsWindow::Form_Load() {
  CentreOnScreen(this);
  const QString start = StartLanguage();

  filling_ = true;
  combo2_->addItems(QFontDatabase::families());
  filling_ = false;

  databasePath_ = translator::TranslationDatabasePath();
  try {
    db_ = db::Open(databasePath_);
    // A file that opens but lacks one of the tables is thrown as a database error, so it is
    // reported by the same handler as one that does not open.
    if (!db::TableExists(db_, QStringLiteral("LANGUAGE")) || !db::TableExists(db_, QStringLiteral("Words")) ||
        !db::TableExists(db_, QStringLiteral("KEYBOARDS")))
      throw db::DbError(QStringLiteral("%1 is not a translation database: it lacks the tables LANGUAGE, Words "
                                       "and KEYBOARDS.")
                            .arg(databasePath_));
  } catch (const db::DbError& e) {
    return databaseError(e.message());
  }
  data1_ = std::make_unique<data::DataSource>(QStringLiteral("Data1"));
  data1_->setDatabase(db_);
  data1_->setRecordSource(QStringLiteral("SELECT * FROM [LANGUAGE]"));
  data2_ = std::make_unique<data::DataSource>(QStringLiteral("Data2"));
  data2_->setDatabase(db_);
  // This first query gives setUpGrid a filled source to bind; selectLanguage(start) replaces it at
  // the end of loading.
  data2_->setRecordSource(kWordsOfLanguage + QStringLiteral(" ORDER BY [Keyword]"), {kDefaultLanguage});
  if (!data1_->refresh()) return databaseError(data1_->lastError());
  if (!data2_->refresh()) return databaseError(data2_->lastError());
  setUpGrid();

  SetupScreen(start);
  selectLanguage(start);
  return true;
}

// Filling an empty combo box makes its first item current, so the wanted language is written into
// the box after the loop. It need not be among the items.
void TranslationsWindow::SetupScreen(const QString& language) {
  filling_ = true;
  combo1_->clear();
  for (int r = 0; r < data1_->recordCount(); ++r) combo1_->addItem(data1_->recordSet()->value(r, 0).toString());
  filling_ = false;
  combo1_->setEditText(language);
  currentLanguage_ = language;
}

void TranslationsWindow::showLanguageFont() {
  // The font list shows the font of the language's row; none for a language not listed.
  const int font = data1_->fieldIndex(QStringLiteral("Font"));
  // The cursor may stand on another language's row when the search found nothing; comparing the
  // names keeps that row's font from being shown here.
  const bool onRow =
      data1_->hasCurrent() && data1_->value(0).toString().compare(currentLanguage_, Qt::CaseInsensitive) == 0;
  combo2_->setEditText(onRow ? data1_->value(font).toString() : QString());
}

void TranslationsWindow::chooseLanguage(const QString& language) {
  if (filling_) return;
  selectLanguage(language);
}

void TranslationsWindow::selectLanguage(const QString& language) {
  // The search uses the first field of the LANGUAGE rows, the one SetupScreen fills the list from,
  // and the fixed name when no fields are known.
  const QString field = data1_->fields().isEmpty() ? QStringLiteral("LANGUAGE") : data1_->fields().first().name;
  // A failed search is no error by itself, since the language may simply have no row. With an edit
  // still pending it means the old row could not be saved, and that is reported.
  if (!data1_->findFirst(data::Cursor::FieldEquals(field, language)) && data1_->editMode() != data::EditMode::None)
    databaseError(data1_->lastError());
  // Set before the calls below, because the font, the word query and the caption all read it.
  // showLanguageFont must also come before applyFont, which takes the font from the box.
  currentLanguage_ = language;
  combo1_->setEditText(language);
  showLanguageFont();
  grid_->column(kTranslationColumn)->setCaption(currentLanguage_ + QStringLiteral(" TRANSLATION"));
  showWords(QString());
  applyFont();
  GetKeyMap(currentLanguage_);
}

void TranslationsWindow::showWords(const QString& orderBy) {
  // A refused row stops here, so the grid keeps its rows and order rather than losing the edit to
  // the new query.
  if (!grid_->commitRow()) return;
  // The column name goes into the SQL as text, so callers pass bracketed names such as
  // "[Keyword]"; the language is bound as a value. An empty orderBy leaves the rows unsorted.
  const QString sql = orderBy.isEmpty() ? kWordsOfLanguage : kWordsOfLanguage + QStringLiteral(" ORDER BY ") + orderBy;
  data2_->setRecordSource(sql, {currentLanguage_});
  if (!data2_->refresh()) databaseError(data2_->lastError());
  grid_->setRow(0);
}

void TranslationsWindow::applyFont() {
  // Russian captions are typed through the key map into Cyrillic characters, which every
  // Unicode font holds; there is no character set to choose.
  if (combo2_->currentText().isEmpty()) combo2_->setEditText(kDefaultLanguageFont);
  QFont font(combo2_->currentText());
  font.setBold(true);
  font.setItalic(false);
  grid_->column(kTranslationColumn)->setFont(font);
}

// The grid changes at once, even for a language without a row; the choice is stored only when the
// current LANGUAGE row is that of the language being edited.
void TranslationsWindow::chooseFont(const QString& font) {
  if (filling_) return;
  combo2_->setEditText(font);
  applyFont();
  // The font belongs to the language's row; it is written when another language row
  // becomes current or the window closes.
  if (data1_->hasCurrent() && data1_->value(0).toString().compare(currentLanguage_, Qt::CaseInsensitive) == 0)
    data1_->setValue(QStringLiteral("Font"), combo2_->currentText());
}

void TranslationsWindow::GetKeyMap(const QString& language) {
  try {
    // Loading writes over the entries already there, so a language without key rows keeps the
    // previous ones; MapTypedKey applies them for "RUSSIAN" alone.
    keyMap_.load(db_, language);
    // Reached only when loading succeeded, so the keyboard window marks the keys of the last
    // language whose rows could be read.
    keyRowsLanguage_ = language;
  } catch (const db::DbError& e) {
    databaseError(e.message());
  }
}

void TranslationsWindow::addLanguage() {
  const QString name = text1_->text();
  if (name.isEmpty()) {
    platform::MsgBox(QStringLiteral(" You must first input the name of the language you want to use"),
                     platform::Buttons::OK, platform::Icon::None, kTitle, 1, this);
    text1_->setFocus();
    return;
  }
  // A pending font edit of a language row is saved first, so that the new rows and it do
  // not wait on each other.
  if (data1_->editMode() != data::EditMode::None && !data1_->update()) {
    databaseError(data1_->lastError());
    return;
  }
  try {
    AddLanguage(db_, name);
  } catch (const db::DbError& e) {
    databaseError(e.message());
  }
  // The language list offers the new language from the next start on.
}

// Run when a search box gets the focus. Each sorts by the column its search reads, since FindFrom
// takes the first match and needs ascending rows.
void TranslationsWindow::keywordSearchEntered() { showWords(QStringLiteral("[Keyword]")); }
void TranslationsWindow::translationSearchEntered() { showWords(QStringLiteral("[TRANSLATION]")); }

namespace {
// The first row whose field equals or follows the text (texts compare without regard to
// case, as the rows were sorted); the grid stays where it is when none does.
void FindFrom(data::DataSource& rows, grid::DataGrid& grid, const QString& field, const QString& text) {
  // With rows "Add", "Delete" and "Print", typing "de" stops at "Delete", "e" goes on to "Print"
  // and "z" finds nothing. Cleared text matches the first row.
  const bool found = rows.findFirst(
      [&](const data::RowView& row) { return row.value(field).toString().compare(text, Qt::CaseInsensitive) >= 0; });
  if (found) grid.setRow(rows.position());
}
}  // namespace

void TranslationsWindow::keywordSearchChanged(const QString& text) {
  FindFrom(*data2_, *grid_, QStringLiteral("Keyword"), text.toUpper());
}

void TranslationsWindow::translationSearchChanged(const QString& text) {
  FindFrom(*data2_, *grid_, QStringLiteral("TRANSLATION"), text);
}

// With modal true it runs the window to its end and returns null. With false it returns the window
// unshown and unbuilt, as a child of this one, for the caller to build or show. Null also means
// that pending edits could not be saved.
KeyboardMap* TranslationsWindow::mapKeyboard(bool modal) {
  if (!savePending()) return nullptr;
  auto* form = new KeyboardMap(this);
  form->setAlienKey(combo2_->currentText());
  form->setUSkey(kDefaultLanguageFont);
  // Fonts and key rows must be set before the window is shown, because the first show builds the
  // keys and opens the database from them.
  form->setKeyRows(databasePath_, keyRowsLanguage_);
  if (!modal) return form;
  // The dialog is deleted once exec() ends, so form must not be used after that call.
  form->setAttribute(Qt::WA_DeleteOnClose);
  form->exec();
  show();
  return nullptr;
}

// Saves the word row first, then a pending font edit in the LANGUAGE row, and stops at the first
// refusal. The null tests let the window close even when loading failed before the sources
// existed.
bool TranslationsWindow::savePending() {
  if (grid_ && data2_ && !grid_->commitRow()) return false;
  if (data1_ && data1_->editMode() != data::EditMode::None && !data1_->update())
    return databaseError(data1_->lastError());
  return true;
}

void TranslationsWindow::closeEvent(QCloseEvent* event) {
  // What was typed is saved as the window closes; a row the database refuses keeps the
  // window open, so that nothing is lost unseen.
  if (!savePending()) {
    event->ignore();
    return;
  }
  event->accept();
}

bool TranslationsWindow::eventFilter(QObject* watched, QEvent* event) {
  // Focus also returns to a box when the window is activated again, and the words are then sorted
  // anew and shown from the top. Without data2_ there is nothing to sort.
  if (event->type() == QEvent::FocusIn && data2_) {
    if (watched == keywordBox_) keywordSearchEntered();
    else if (watched == translationBox_) translationSearchEntered();
  }
  // The event is passed on after sorting, so the box still takes the focus normally.
  return QWidget::eventFilter(watched, event);
}

}  // namespace kelvane::translator

/*
 * Shows the KEYBOARDS table in an editable grid and lays out character codes 32 to 255 as two
 * keyboards below it. The constructor makes the controls that need no font or database; the opener
 * then sets fonts and key rows, and the first show runs build(), which binds the grid and creates
 * the keys once. Grid events keep a character cell and its code cell in step and fill in language
 * and key style before a save. Marking finds buttons by index, so key k must stand for code k + 32
 * throughout. Closing goes through done(), which commits the edited row first.
 */
#include "utilities/translator/KeyboardMap.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

#include "core/db/Database.h"
#include "platform/Dialogs.h"
#include "ui/window/DatabaseError.h"
#include "utilities/translator/TranslationTables.h"

namespace kelvane::translator {
namespace {

// At 96 dots per inch a pixel is 1440 / 96 = 15 twips. Px drops the remainder, so a key 413 twips
// wide becomes 27 pixels.
constexpr int kTwipsPerPixel = 15;
int Px(int twips) { return twips / kTwipsPerPixel; }

// The values are grid positions: they must follow the order of the fields given to setColumns in
// setUpGrid, and of the captions and widths there.
enum GridColumn { ColLanguage, ColKeyStyle, ColUSKey, ColAlienKey, ColUSAscii, ColAlienAscii };

// The fixed picture beside the grid: a keyboard in outline.
QPixmap KeyboardPicture() {
  QPixmap picture(471, 161);
  picture.fill(QColor(0xC0, 0xC0, 0xC0));
  QPainter p(&picture);
  p.setPen(QColor(0x40, 0x40, 0x40));
  p.setBrush(QColor(0xF0, 0xF0, 0xF0));
  // Keys per row. A row starts 12 pixels further right than the one above; the second reaches
  // furthest, 24 + 12 * 34 + 30 = 462, inside the picture's 471.
  const int rows[] = {13, 13, 12, 11};
  for (int r = 0; r < 4; ++r)
    for (int k = 0; k < rows[r]; ++k) p.drawRoundedRect(12 + r * 12 + k * 34, 10 + r * 34, 30, 30, 4, 4);
  p.drawRoundedRect(110, 146 - 10, 250, 18, 4, 4);
  return picture;
}

}  // namespace

// The fixed size follows from the lower keyboard: 32 keys of 413 twips from 100 end at 13316, and
// seven rows of 255 + 413 from 7770 end at 12446. That gives 887 + 16 by 829 + 12 pixels.
KeyboardMap::KeyboardMap(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("KEYBOARD MAP"));
  setModal(true);
  // The keyboards end at 12446 twips down and 13316 across.
  setFixedSize(Px(13316) + 16, Px(12446) + 12);

  grid_ = new grid::DataGrid(this);
  grid_->setObjectName(QStringLiteral("TDBGrid1"));
  grid_->setGeometry(6, 4, 400, 176);
  picture1_ = new QLabel(this);
  picture1_->setObjectName(QStringLiteral("Picture1"));
  picture1_->setPixmap(KeyboardPicture());
  picture1_->setGeometry(412, 4, 471, 161);
  auto* label1 = new QLabel(QStringLiteral("Type Key Board"), this);
  label1->setObjectName(QStringLiteral("Label1"));
  text1_ = new QLineEdit(QStringLiteral("Russian1"), this);
  text1_->setObjectName(QStringLiteral("Text1"));
  command3_ = new QPushButton(QStringLiteral("SHOW MAPPED KEYS"), this);
  command3_->setObjectName(QStringLiteral("Command3"));
  // The layout box and the button stand over the picture's lower edge.
  label1->setGeometry(420, 150, 100, 24);
  text1_->setGeometry(520, 150, 120, 24);
  command3_->setGeometry(660, 148, 200, 28);
  connect(command3_, &QPushButton::clicked, this, [this] { HIGHLIGHTMAPPEDKEYS(); });
}

KeyboardMap::~KeyboardMap() {
  // data1_ is destroyed with the members, before QWidget's destructor deletes the child grid, so
  // the grid must let go of it here.
  if (grid_) grid_->setDataSource(nullptr);
}

// Must run before build(), which binds the grid to this path once. The language is read again at
// each marking.
void KeyboardMap::setKeyRows(const QString& databasePath, const QString& language) {
  databasePath_ = databasePath;
  keyLanguage_ = language;
}

void KeyboardMap::showEvent(QShowEvent* event) {
  build();
  QDialog::showEvent(event);
}

// Fills an in-memory list of one column in which row r holds the character of code r + 32, so row
// 33 is "A" in either character set. The font affects the display, not the stored character.
grid::DropDown* KeyboardMap::characterList(const QString& font, bool cyrillic) {
  auto* list = new grid::DropDown(this);
  data::DataSource* rows = list->dataSource();
  rows->setMemoryTable(QStringList{QStringLiteral("Character")});
  rows->resizeMemoryTable(kKeyCount);
  for (int r = 0; r < kKeyCount; ++r) rows->setMemoryValue(r, 0, CharacterOfCode(r + kFirstKeyCode, cyrillic));
  list->refresh();
  list->setDataField(QStringLiteral("Character"));
  list->setListField(QStringLiteral("Character"));
  if (grid::Column* c = list->column(0)) {
    c->setWidthTwips(770);
    c->setFont(QFont(font));
  }
  return list;
}

void KeyboardMap::setUpGrid() {
  data1_ = std::make_unique<data::DataSource>(QStringLiteral("Data1"));
  // Without a usable path the grid gets no data source, columns or events, and done() then has
  // nothing to commit. A failed refresh further down is reported, but the grid is still set up.
  if (!data1_->setDatabasePath(databasePath_)) {
    platform::MsgBox(data1_->lastError(), platform::Buttons::OK, platform::Icon::Critical, windowTitle(), 1, this);
    return;
  }
  data1_->setRecordSource(QStringLiteral("KEYBOARDS"));
  if (!data1_->refresh())
    platform::MsgBox(data1_->lastError(), platform::Buttons::OK, platform::Icon::Critical, windowTitle(), 1, this);
  grid_->setDataSource(data1_.get());
  grid_->setCaption(QStringLiteral("Key Board Map"));
  grid_->setColumns({QStringLiteral("LANGUAGE"), QStringLiteral("KeyStyle"), QStringLiteral("USkey"),
                     QStringLiteral("Alienkey"), QStringLiteral("USAscii"), QStringLiteral("AlienAscii")});
  const QStringList captions{QStringLiteral("LANGUAGE"),   QStringLiteral("KeyStyle"),  QStringLiteral("US\nKey"),
                             QStringLiteral("Alien\nKey"), QStringLiteral("US\nASCII"), QStringLiteral("Alien\nASCII")};
  const int widths[] = {1200, 1000, 700, 700, 800, 800};
  for (int i = 0; i < grid_->columnCount(); ++i) {
    grid_->column(i)->setCaption(captions[i]);
    grid_->column(i)->setWidthTwips(widths[i]);
  }
  grid_->setHeaderLines(2);
  grid_->setAllowAddNew(true);
  grid_->setAllowDelete(true);
  grid_->column(ColUSKey)->setFont(QFont(usFont_));
  grid_->column(ColAlienKey)->setFont(QFont(alienFont_));
  usList_ = characterList(usFont_, false);
  alienList_ = characterList(alienFont_, true);
  grid_->column(ColUSKey)->setDropDown(usList_);
  grid_->column(ColAlienKey)->setDropDown(alienList_);

  // A character picked or typed brings its code along.
  grid_->events.afterColUpdate = [this](int column) {
    // "A" in the US column puts 65 beside it, and U+0410 in the alien column puts 192. Text that
    // is not exactly one character of the set leaves the code as it was.
    if (column != ColUSKey && column != ColAlienKey) return;
    const bool alien = column == ColAlienKey;
    if (const std::optional<int> code = CodeOfCharacter(grid_->cell(column).toString(), alien))
      grid_->setCell(alien ? ColAlienAscii : ColUSAscii, *code);
  };
  // Stepping into a code cell shows that code's character beside it; an empty code or one
  // that is no character code changes nothing.
  grid_->events.rowColChange = [this](int, int) {
    const int column = grid_->col();
    if (column != ColUSAscii && column != ColAlienAscii) return;
    const bool alien = column == ColAlienAscii;
    // The character is written only when it differs, so stepping through a row whose cells already
    // agree does not assign to it.
    if (const std::optional<QString> ch = CharacterOfCell(grid_->cell(column), alien))
      if (grid_->cell(alien ? ColAlienKey : ColUSKey).toString() != *ch)
        grid_->setCell(alien ? ColAlienKey : ColUSKey, *ch);
  };
  // Both cells are overwritten at save time, whatever was typed in them; the key style is what the
  // text box holds at that moment.
  grid_->events.beforeUpdate = [this](bool&) {
    grid_->setCell(ColLanguage, kRussian);
    grid_->setCell(ColKeyStyle, text1_->text());
  };
}

void KeyboardMap::build() {
  if (built_) return;
  // A second run would append another 224 keys to the vectors and stack widgets over the first
  // ones, so the flag lets later shows pass.
  built_ = true;
  setUpdatesEnabled(false);
  setUpGrid();
  // The upper keyboard ends at 2820 + 7 * (250 + 413) = 7461 twips, which leaves a gap before the
  // lower one starts at 7770.
  buildKeyboard(alienButtons_, alienLabels_, 100, 2820, 250, alienFont_, QColor(0xFF, 0xFF, 0xC0),
                QColor(0xFF, 0xFF, 0xC0), true);
  buildKeyboard(usButtons_, usLabels_, 100, 7770, 255, usFont_, QColor(0x80, 0xFF, 0x80), QColor(0xC0, 0xFF, 0xC0),
                false);
  setUpdatesEnabled(true);
}

void KeyboardMap::buildKeyboard(QVector<QPushButton*>& buttons, QVector<QLabel*>& labels, int left, int top,
                                int labelHeight, const QString& font, const QColor& buttonColour,
                                const QColor& labelColour, bool cyrillic) {
  QFont type(font);
  type.setBold(true);
  type.setPointSizeF(14.25);
  QFont small = this->font();
  small.setPointSizeF(7);
  for (int k = 0; k < kKeyCount; ++k) {
    // Key 33 is code 65, row 1, column 1. On the upper keyboard its label stands at 513, 3483
    // twips (pixel 34, 232) and its button 250 twips lower, at pixel 248.
    const KeyPlace place = PlaceOfKey(k, left, top, labelHeight);
    auto* label = new QLabel(QString::number(k + kFirstKeyCode), this);
    label->setObjectName(
        QStringLiteral("%1(%2)").arg(cyrillic ? QStringLiteral("Label2") : QStringLiteral("LabeL3")).arg(k));
    label->setAlignment(Qt::AlignCenter);
    label->setFont(small);
    label->setAutoFillBackground(true);
    label->setStyleSheet(QStringLiteral("background-color: %1;").arg(labelColour.name()));
    label->setGeometry(Px(place.labelLeft), Px(place.labelTop), Px(kKeyWidth), Px(labelHeight));
    auto* button = new QPushButton(CharacterOfCode(k + kFirstKeyCode, cyrillic), this);
    button->setObjectName(
        QStringLiteral("%1(%2)").arg(cyrillic ? QStringLiteral("Command1") : QStringLiteral("Command2")).arg(k));
    button->setFont(type);
    button->setStyleSheet(QStringLiteral("background-color: %1; padding: 0px;").arg(buttonColour.name()));
    button->setGeometry(Px(place.buttonLeft), Px(place.buttonTop), Px(kKeyWidth), Px(kKeyWidth));
    // Clicking a key leaves the keyboard focus where it was, for instance in the grid.
    button->setFocusPolicy(Qt::NoFocus);
    // Children created once the window is visible stay hidden until shown, and build() normally
    // runs inside the show event.
    label->show();
    button->show();
    labels.append(label);
    buttons.append(button);
  }
}

void KeyboardMap::HIGHLIGHTMAPPEDKEYS() {
  // The button vectors are empty until build() has run, and the loops below index them directly
  // with key numbers 0 to 223.
  if (!built_) build();
  MappedKeys keys;
  try {
    keys = MappedKeysOf(db::Open(databasePath_), keyLanguage_);
  } catch (const db::DbError& e) {
    ShowDatabaseError(this, e, platform::Icon::Critical, windowTitle());
    return;
  }
  // A new style sheet replaces the whole old one, so the padding set in buildKeyboard is repeated
  // with the colour.
  for (const int k : keys.alien)
    alienButtons_[k]->setStyleSheet(QStringLiteral("background-color: #ff0000; padding: 0px;"));
  for (const int k : keys.us) usButtons_[k]->setStyleSheet(QStringLiteral("background-color: #ffffff; padding: 0px;"));
}

// Accepting, Escape and the close box all end here in QDialog, so one check serves them; returning
// without the base call leaves the dialog open.
void KeyboardMap::done(int result) {
  // What was typed in the grid is saved as the window closes; a refused row keeps it open.
  if (grid_->dataSource() && !grid_->commitRow()) return;
  QDialog::done(result);
}

}  // namespace kelvane::translator

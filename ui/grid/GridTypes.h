#pragma once
// Small types shared by the grid, its columns and its drop-downs.

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace kelvane {
enum class KeyFilterKind;  // ui/window/KeyFilters.h
}

namespace kelvane::grid {

// Lengths are given in twips, as the windows were designed: 1440 to the inch.
int TwipsToPixels(int twips, const QWidget* widget = nullptr);
int PixelsToTwips(int pixels, const QWidget* widget = nullptr);

// Captions carry their line breaks as the system wrote them ("\r", "\r\n" or "\n").
QString CaptionForDisplay(const QString& caption);
// A caption as a heading of `lines` lines shows it in `width` pixels of `metrics`: its own
// lines kept, and a line too wide for the heading broken between its words into the lines
// left over. A single word wider than the heading stays whole.
QString WrapCaption(const QString& caption, const QFontMetrics& metrics, int width, int lines);

enum class ColumnStyle {
  Edit,        // a text cell
  EditButton,  // a text cell with a button at its right (buttonClick event)
  CheckBox,    // a centred check box; non-zero is ticked, ticking stores -1
};

// What a key filter does with one typed character (Basic's KeyAscii: 8 Backspace, 9 Tab,
// 13 Enter, 1..26 Ctrl+letter, else the character's code). Set the code to 0 to drop the
// key, or change it (upper-casing, Enter to Tab).
using KeyAsciiFilter = std::function<void(int& keyAscii)>;

// A column's key filter: the routine, and what the user hears and reads when a key is
// dropped. Navigation and editing keys (arrows, Home, End, Delete, F-keys) never reach it.
struct KeyFilter {
  KeyAsciiFilter filter;
  QString message;  // shown once per dropped key when not empty
  QString messageTitle;
  bool beep = true;
  // The numeric and size filters: the cell reads what is typed or pasted into it as their
  // boxes do (ReadFilteredText of ui/window/KeyFilters.h), once for its check and for what it
  // writes, and a comma they drop is explained.
  std::optional<KeyFilterKind> reading;
  bool isSet() const { return static_cast<bool>(filter); }
  // Keeps the keys for which `keep` is true (and Backspace and Tab), drops the others.
  static KeyFilter Keeping(std::function<bool(int keyAscii)> keep, const QString& message = QString());
  // The system's numeric and size (fraction) filters, with a beep and the message given.
  static KeyFilter Numeric(const QString& message = QString());
  static KeyFilter Fraction(const QString& message = QString());
  // The numeric filter of a column that holds sizes as numbers (KeyFilterKind::NumericSize).
  static KeyFilter NumericSize(const QString& message = QString());
  // Refuses the listed characters (the " and ' of the job and day grids).
  static KeyFilter Refusing(const QString& characters, const QString& message = QString());
};

// Colours and type of a row or of one cell, set by the row-loaded event.
struct CellStyle {
  QColor background;
  QColor foreground;
  bool bold = false;
  bool isSet() const { return background.isValid() || foreground.isValid() || bold; }
};

struct RowStyle {
  CellStyle row;                // every cell of the row
  QHash<int, CellStyle> cells;  // by column index, over the row's style
};

// Why the grid reports a data error.
enum class GridError {
  InvalidValue = 1,  // the value cannot be stored in the field (text in a number ...)
  NotInList = 2,     // a list-only drop-down column was given a value not in its list
  SaveFailed = 3,    // the database refused the row
  DeleteFailed = 4,
  ReadOnly = 5,
};

}  // namespace kelvane::grid

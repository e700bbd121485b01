/*
 * Wraps a QLineEdit in a widget that filters characters as they come in and checks the whole entry
 * when focus leaves. Typed keys, pastes and input-method text go through filterKey, one code point
 * at a time, and a host connected to its signals can rewrite the key by reference. Text set by
 * program (setText, setSelText, loadProperties) skips that filter. On focus loss the inner box
 * calls leaving(), which runs the checks that are switched on. Property setters finish in
 * announce(), which loading_ mutes while saved settings are restored.
 */
#include "components/vtext/VText.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QRegularExpression>
#include <cmath>
#include <optional>

#include "components/TextBlanks.h"
#include "core/format/Number.h"
#include "ui/window/FieldFocus.h"

namespace kelvane::components {
namespace {

constexpr int kBackspace = 8;
const QString kDigitSet = QStringLiteral("0123456789");
const QString kNumericSet = QStringLiteral("0123456789+-.");

// A new control measures 1200 by 300 twips.
constexpr int kDefaultWidthTwips = 1200;
constexpr int kDefaultHeightTwips = 300;
constexpr int kTwipsPerInch = 1440;

const QString kDefaultFontName = QStringLiteral("Arial");
constexpr double kDefaultFontSize = 10;

// Backspace passes whatever the set is, so a host may swap a rejected key for it. The upper limit
// comes before QChar(key) because a QChar holds a single UTF-16 unit and cannot represent a larger
// code. Key 0 belongs to no set.
bool inKeySet(int key, const QString& set) {
  return key == kBackspace || (key > 0 && key <= 0xFFFF && set.contains(QChar(key)));
}

// A number held in the variant, or a text that reads strictly as one.
std::optional<double> numberOf(const QVariant& value) {
  if (IsNumber(value)) return value.toDouble();
  switch (value.typeId()) {
    case QMetaType::QString:
    case QMetaType::QByteArray: return StrictNumber(value.toString());
    default: return std::nullopt;
  }
}

// The nearest whole number, halves to the even one, as a 16-bit integer.
std::optional<qint16> wholeNumberOf(const QVariant& value) {
  const std::optional<double> v = numberOf(value);
  if (!v) return std::nullopt;
  double r = std::round(*v);
  // std::round takes halves away from zero, so exact halves are redone on half the value: 2.5
  // gives 2 * round(1.25) = 2, and 3.5 gives 2 * round(1.75) = 4.
  if (std::fabs(*v - std::trunc(*v)) == 0.5) r = 2 * std::round(*v / 2);
  // The range is tested after rounding: 32767.4 becomes 32767 and is taken, while 32767.5 goes to
  // the even 32768 and is refused.
  if (r < -32768 || r > 32767) return std::nullopt;
  return static_cast<qint16>(r);
}

// Reads a saved flag leniently: a real bool as it is, a number as true unless it is 0 (so -1 is
// true), and otherwise only the words "true" and "yes" in any case. A missing entry is false.
bool readFlag(const QVariant& value) {
  if (!value.isValid()) return false;
  if (value.typeId() == QMetaType::Bool) return value.toBool();
  if (const std::optional<double> n = numberOf(value)) return *n != 0;
  const QString text = value.toString().trimmed().toLower();
  return text == QLatin1String("true") || text == QLatin1String("yes");
}

// Counts a surrogate pair as one character, so "a" followed by an emoji outside the 16-bit range
// has size 3 but counts 2. A low surrogate without its high partner still counts as one.
qsizetype characterCount(const QString& text) {
  qsizetype n = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (!(text.at(i).isLowSurrogate() && i > 0 && text.at(i - 1).isHighSurrogate())) ++n;
  }
  return n;
}

}  // namespace

// The inner text box. Everything that puts characters into it passes the owner's key
// filter: typed keys, input-method text and pasted text, one character at a time.
class VTextEdit : public QLineEdit {
 public:
  explicit VTextEdit(VText* owner) : QLineEdit(owner), owner_(owner) {
    // Dropped text would bypass the filter; the box takes text by keyboard and paste.
    setAcceptDrops(false);
  }

  void pasteFiltered(QClipboard::Mode mode) {
    // insert() is a program call and works on a read-only box too, so the check has to be made
    // here.
    if (isReadOnly()) return;
    QString text = QGuiApplication::clipboard()->text(mode);
    // A line box takes the first line of a multi-line clipboard.
    const qsizetype lineEnd = text.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
    if (lineEnd >= 0) text.truncate(lineEnd);
    const QString accepted = owner_->filterText(text);
    // insert() replaces the selection. Calling it with an empty string when text is selected
    // therefore deletes that text, even if the filter dropped every pasted character.
    if (!accepted.isEmpty() || hasSelectedText()) insert(accepted);
  }

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    // The paste shortcut is caught first, since QLineEdit's own handling would call paste() and
    // put the clipboard in unfiltered.
    if (event->matches(QKeySequence::Paste)) {
      pasteFiltered(QClipboard::Clipboard);
      event->accept();
      return;
    }
    const QString typed = event->text();
    // Editing and navigation keys, Enter and Ctrl or Meta combinations are not characters: they go
    // straight to QLineEdit and the host never sees them in a filter signal. That includes a typed
    // Backspace.
    const bool isCharacter =
        !typed.isEmpty() && typed.at(0).isPrint() && !(event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier));
    if (!isCharacter) {
      QLineEdit::keyPressEvent(event);
      return;
    }
    const QList<uint> codes = typed.toUcs4();
    if (codes.size() == 1) {
      const int key = owner_->filterKey(static_cast<int>(codes.first()));
      // Marked as handled before the outcome is known, so that a key the host drops does not
      // travel on to the parent widget.
      event->accept();
      // An unchanged key is left to QLineEdit, while a changed one must be carried out by hand
      // because the event still holds the old text. With UpperCase on, "a" (97) comes back as 65
      // and "A" is inserted. Backspace deletes, and other results below 32, such as 0, do nothing.
      if (key == static_cast<int>(codes.first())) {
        QLineEdit::keyPressEvent(event);
      } else if (key == kBackspace) {
        if (!isReadOnly()) backspace();
      } else if (key >= 32 && !isReadOnly()) {
        const char32_t c = static_cast<char32_t>(key);
        insert(QString::fromUcs4(&c, 1));
      }
      return;
    }
    // One key event can deliver several code points; they are filtered like a paste. Unlike a
    // paste, a fully rejected text leaves the selection alone.
    const QString accepted = owner_->filterText(typed);
    event->accept();
    if (!accepted.isEmpty() && !isReadOnly()) insert(accepted);
  }

  void inputMethodEvent(QInputMethodEvent* event) override {
    // Without a commit string the event only updates the composition in progress, which is not
    // part of the text yet, so there is nothing to filter.
    if (event->commitString().isEmpty()) {
      QLineEdit::inputMethodEvent(event);
      return;
    }
    // The event is rebuilt with the same preedit text, attributes and replacement range. It is
    // passed on even if the filter leaves nothing to commit, so QLineEdit still finishes the
    // composition.
    QInputMethodEvent filtered(event->preeditString(), event->attributes());
    filtered.setCommitString(owner_->filterText(event->commitString()), event->replacementStart(),
                             event->replacementLength());
    QLineEdit::inputMethodEvent(&filtered);
  }

  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
      // Drops the selection first, because insert() would otherwise replace it instead of adding
      // the pasted text at the caret.
      deselect();
      pasteFiltered(QClipboard::Selection);
      event->accept();
      return;
    }
    QLineEdit::mouseReleaseEvent(event);
  }

  void contextMenuEvent(QContextMenuEvent* event) override {
    QMenu* menu = createStandardContextMenu();
    // popup() returns at once, so the menu cannot be deleted here; it frees itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The menu's paste is the action wired to QLineEdit::paste: rewire it to the filter.
    for (QAction* action : menu->actions()) {
      // disconnect() returns true only if it removed a connection, which picks out the paste
      // action without relying on its translated label. Both the SIGNAL/SLOT form and the member
      // pointer form are tried, as the menu may have been wired either way.
      const bool wasPaste = disconnect(action, SIGNAL(triggered()), this, SLOT(paste())) ||
                            disconnect(action, &QAction::triggered, this, &QLineEdit::paste);
      if (wasPaste) {
        connect(action, &QAction::triggered, this, [this] { pasteFiltered(QClipboard::Clipboard); });
      }
    }
    menu->popup(event->globalPos());
  }

  void focusOutEvent(QFocusEvent* event) override {
    QLineEdit::focusOutEvent(event);
    // Switching to another program or opening the box's own menu is not leaving the box.
    if (LeavesField(this, event)) owner_->leaving();
  }

 private:
  // The Qt parent of this box, not owned here.
  VText* owner_;
};

VText::VText(QWidget* parent) : QWidget(parent), text1_(new VTextEdit(this)) {
  text1_->setObjectName(QStringLiteral("Text1"));
  QFont font = text1_->font();
  font.setFamily(kDefaultFontName);
  font.setPointSizeF(kDefaultFontSize);
  text1_->setFont(font);
  // Focus given to the control lands in the inner box, so hosts can treat the widget as one field
  // in the tab order.
  setFocusProxy(text1_);
  // Covers every change of the text, typed or set by program, so the code that changes it need not
  // announce it again.
  connect(text1_, &QLineEdit::textChanged, this, [this] { announce("Text"); });
  resize(sizeHint());
}

VText::~VText() = default;

QLineEdit* VText::textBox() const { return text1_; }

// Multiplies before dividing, since 1200 / 1440 alone would be 0 in integers. At 96 dpi the result
// is 80 by 20 pixels.
QSize VText::sizeHint() const {
  return {kDefaultWidthTwips * logicalDpiX() / kTwipsPerInch, kDefaultHeightTwips * logicalDpiY() / kTwipsPerInch};
}

void VText::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  text1_->setGeometry(0, 0, width(), height());
}

void VText::announce(const char* name) {
  if (!loading_) emit propertyChanged(QString::fromLatin1(name));
}

// Announces even when the flag already had this value.
void VText::setFlag(bool& member, bool on, const char* name) {
  member = on;
  announce(name);
}

int VText::setBound(QVariant& member, const QVariant& value, const char* name) {
  const std::optional<double> v = numberOf(value);
  if (!v) return kInvalidPropertyValue;
  // A QString is stored as the number it reads as; other accepted types are kept as given, so a
  // 16-bit integer stays one.
  member = value.typeId() == QMetaType::QString ? QVariant(*v) : value;
  announce(name);
  return 0;
}

int VText::setLowValue(const QVariant& value) { return setBound(lowValue_, value, "LowValue"); }
int VText::setHighValue(const QVariant& value) { return setBound(highValue_, value, "HighValue"); }

// Both bounds are inclusive: with 1 and 10, "10" passes and "11" is raised with its text. A text
// that is no number raises the signal with an invalid QVariant, which lets the host tell the two
// cases apart. CheckRange is tested in leaving(), not here, so a direct call always checks.
void VText::InRangeValidate() {
  const QString text = Text();
  const std::optional<double> v = numberOf(text);
  if (v) {
    const double low = numberOf(lowValue_).value_or(0);
    const double high = numberOf(highValue_).value_or(0);
    if (*v >= low && *v <= high) return;
    QVariant value(text);
    emit InRangeError(value);
    return;
  }
  QVariant empty;
  emit InRangeError(empty);
}

// The filter flags act on characters entered from now on; text already in the box is not filtered
// again.
void VText::setUpperCase(bool on) { setFlag(upperCase_, on, "UpperCase"); }
void VText::setDigits(bool on) { setFlag(digits_, on, "Digits"); }
void VText::setNumeric(bool on) { setFlag(numeric_, on, "Numeric"); }
void VText::setCheckRange(bool on) { setFlag(checkRange_, on, "CheckRange"); }
void VText::setCheckSize(bool on) { setFlag(checkSize_, on, "CheckSize"); }
void VText::setRequired(bool on) { setFlag(required_, on, "Required"); }
void VText::setCheckConditional(bool on) { setFlag(checkConditional_, on, "CheckConditional"); }

double VText::Fontsize() const { return text1_->font().pointSizeF(); }

void VText::setFontsize(double size) {
  // Written as a negation so that NaN is turned away along with zero and negative sizes.
  if (!(size > 0)) return;
  QFont font = text1_->font();
  font.setPointSizeF(size);
  text1_->setFont(font);
}

QString VText::Fontname() const { return text1_->font().family(); }

void VText::setFontname(const QString& name) {
  QFont font = text1_->font();
  font.setFamily(name);
  text1_->setFont(font);
}

QString VText::SelText() const { return text1_->selectedText(); }

// Replaces the selection, or inserts at the caret if there is none. Neither the key filter nor
// canPropertyChange is consulted.
void VText::setSelText(const QString& text) { text1_->insert(text); }

// Counts UTF-16 units, as the selection setters do, whereas CheckSizeValidate counts whole
// characters.
qint32 VText::SelLength() const { return static_cast<qint32>(text1_->selectedText().size()); }

void VText::setSelLength(qint32 length) {
  const qint32 start = SelStart();
  const qint32 room = static_cast<qint32>(text1_->text().size()) - start;
  // Limits the length to what follows the start: in a text of 5 with start 3, a length of 10
  // becomes 2 and a negative one 0.
  text1_->setSelection(start, qBound(0, length, room));
}

qint32 VText::SelStart() const {
  // With a selection the caret may sit at either end, so the start is taken from the selection
  // itself.
  return text1_->hasSelectedText() ? text1_->selectionStart() : text1_->cursorPosition();
}

// Moving the caret clears any selection, so a caller who wants one sets SelStart first and
// SelLength after it.
void VText::setSelStart(qint32 start) {
  text1_->setCursorPosition(qBound(0, start, static_cast<qint32>(text1_->text().size())));
}

QString VText::Text() const { return text1_->text(); }

void VText::setText(const QVariant& text) {
  bool allow = true;
  // The answer comes back through the reference, so the host must be connected directly; with no
  // host connected, allow stays true.
  emit canPropertyChange(QStringLiteral("Text"), allow);
  if (!allow) return;
  const QString value = text.toString();
  if (value == text1_->text()) {
    // QLineEdit emits textChanged only when the text differs, so assigning the same text is
    // announced by hand.
    announce("Text");
  } else {
    text1_->setText(value);  // announced by the change itself
  }
}

int VText::setLength(qint16& member, const QVariant& value, const char* name) {
  const std::optional<qint16> n = wholeNumberOf(value);
  if (!n) return kInvalidPropertyValue;
  member = *n;
  announce(name);
  return 0;
}

int VText::setMinLength(const QVariant& value) { return setLength(minLength_, value, "MinLength"); }
int VText::setMaxLength(const QVariant& value) { return setLength(maxLength_, value, "MaxLength"); }

// Both limits are inclusive. MaxLength 0 is a real limit and not "unlimited": with the default
// bounds any non-empty text raises the signal.
void VText::CheckSizeValidate() {
  const qsizetype n = characterCount(Text());
  if (n < minLength_ || n > maxLength_) {
    QVariant length(static_cast<int>(n));
    emit CheckSizeError(length);
  }
}

// Tests the flag itself, so unlike the range and size checks a direct call stays quiet while
// Required is off.
void VText::CheckRequired() {
  if (required_ && TrimBlanks(Text()).isEmpty()) emit RequiredError();
}

QString VText::ConditionalMessage(const QString& MasterName, const QString& ChildName) {
  return QStringLiteral("The [") + MasterName + QStringLiteral("] field contains data, ") + QStringLiteral(" the [") +
         ChildName + QStringLiteral("] field must also contain valid data");
}

// Looks at the child value only. The caller decides that the master field holds data; its name
// serves just the message, and CheckConditional is not consulted.
void VText::ConditionalValidate(const QString& MasterName, const QString& ChildName, const QVariant& ChildValue) {
  QString message = ConditionalMessage(MasterName, ChildName);
  if (TrimBlanks(ChildValue.toString()).isEmpty()) emit ConditionalError(message);
}

// Each step works on the key the previous one left: upper-casing first, then the digit check, then
// the numeric check on whatever the DigitsError handler put in the key. With no handler changing
// it, a rejected key is returned as it is and gets inserted.
int VText::filterKey(int keyAscii) {
  if (upperCase_ && keyAscii > 0) keyAscii = static_cast<int>(QChar::toUpper(static_cast<char32_t>(keyAscii)));
  if (digits_ && !inKeySet(keyAscii, kDigitSet)) emit DigitsError(keyAscii);
  if (numeric_ && !inKeySet(keyAscii, kNumericSet)) emit NumericError(keyAscii);
  return keyAscii;
}

// Raises the filter signals once per offending character. With Digits on and a host that sets the
// key to 0, "a1b" raises DigitsError twice and yields "1".
QString VText::filterText(const QString& text) {
  QString accepted;
  for (const uint code : text.toUcs4()) {
    const int key = filterKey(static_cast<int>(code));
    if (key < 32) continue;  // dropped by the host, or a control key that pastes as nothing
    const char32_t c = static_cast<char32_t>(key);
    accepted += QString::fromUcs4(&c, 1);
  }
  return accepted;
}

// The checks are independent, so leaving once can raise several signals for the same text.
void VText::leaving() {
  if (checkRange_) InRangeValidate();
  if (checkSize_) CheckSizeValidate();
  if (required_) CheckRequired();
}

VText::PropertyList VText::saveProperties() const {
  PropertyList bag;
  // The defaults left out here must match those loadProperties fills in, or a setting would change
  // over a save and load.
  const auto put = [&bag](const char* name, const QVariant& value, bool isDefault) {
    if (!isDefault) bag.append({QString::fromLatin1(name), value});
  };
  put("UpperCase", upperCase_, !upperCase_);
  put("Digits", digits_, !digits_);
  put("Numeric", numeric_, !numeric_);
  put("CheckRange", checkRange_, !checkRange_);
  // Compared as a number, so a zero bound is left out whatever type it is stored in.
  put("LowValue", lowValue_, numberOf(lowValue_).value_or(0) == 0);
  put("HighValue", highValue_, numberOf(highValue_).value_or(0) == 0);
  put("CheckSize", checkSize_, !checkSize_);
  put("MinLength", minLength_, minLength_ == 0);
  put("MaxLength", maxLength_, maxLength_ == 0);
  put("Required", required_, !required_);
  put("CheckConditional", checkConditional_, !checkConditional_);
  // The text is kept whatever it holds, the empty text included.
  put("Text", Text(), false);
  put("SelText", SelText(), SelText().isEmpty());
  // 1 is left out because loadProperties assumes it for a missing entry.
  put("SelStart", SelStart(), SelStart() == 1);
  put("SelLength", SelLength(), SelLength() == SelText().size());
  put("Fontname", Fontname(), Fontname() == kDefaultFontName);
  put("Fontsize", Fontsize(), Fontsize() == kDefaultFontSize);
  return bag;
}

void VText::loadProperties(const PropertyList& bag) {
  QVariantMap map;
  // Insertion replaces an existing key, so the last of two entries with the same name wins. The
  // order of the list does not matter otherwise, as entries are looked up by name.
  for (const auto& [name, value] : bag) map.insert(name, value);
  loadProperties(map);
}

void VText::loadProperties(const QVariantMap& bag) {
  // Mutes announce() until the end, so restoring does not make the host mark its window as
  // changed.
  loading_ = true;
  upperCase_ = readFlag(bag.value(QStringLiteral("UpperCase")));
  digits_ = readFlag(bag.value(QStringLiteral("Digits")));
  numeric_ = readFlag(bag.value(QStringLiteral("Numeric")));
  checkRange_ = readFlag(bag.value(QStringLiteral("CheckRange")));
  // A refused value leaves the old bound in place, so it is reset here; otherwise the bound from
  // before the load would survive.
  if (setLowValue(bag.value(QStringLiteral("LowValue"))) != 0) lowValue_ = qint16(0);
  if (setHighValue(bag.value(QStringLiteral("HighValue"))) != 0) highValue_ = qint16(0);
  checkSize_ = readFlag(bag.value(QStringLiteral("CheckSize")));
  minLength_ = wholeNumberOf(bag.value(QStringLiteral("MinLength"))).value_or(0);
  maxLength_ = wholeNumberOf(bag.value(QStringLiteral("MaxLength"))).value_or(0);
  required_ = readFlag(bag.value(QStringLiteral("Required")));
  checkConditional_ = readFlag(bag.value(QStringLiteral("CheckConditional")));

  // A control saved without its text shows its own name, as a freshly placed one would.
  const QString ownName = objectName().isEmpty() ? QStringLiteral("VText") : objectName();
  text1_->setText(bag.value(QStringLiteral("Text"), ownName).toString());

  // A saved selection text is not put back: the text above already holds it, and inserting
  // it at the caret would write it a second time.
  const QString text = text1_->text();
  const std::optional<double> selLength = numberOf(bag.value(QStringLiteral("SelLength")));
  const std::optional<double> selStart = numberOf(bag.value(QStringLiteral("SelStart")));
  // setText leaves the caret at the end, where no room for a selection remains; the length is
  // applied from the start of the text.
  text1_->setCursorPosition(0);
  // Bounded while still a double, because casting a stored number beyond the 32-bit range would be
  // undefined.
  setSelLength(selLength ? static_cast<qint32>(qBound<double>(0, *selLength, text.size()))
                         : static_cast<qint32>(text.size()));
  setSelStart(selStart ? static_cast<qint32>(qBound<double>(0, *selStart, text.size())) : 1);

  const QString fontName = bag.value(QStringLiteral("Fontname")).toString().trimmed();
  setFontname(fontName.isEmpty() ? kDefaultFontName : fontName);
  const std::optional<double> size = numberOf(bag.value(QStringLiteral("Fontsize")));
  // setFontsize ignores sizes that are not positive, so the default is put in here instead of
  // keeping the previous size.
  setFontsize(size && *size > 0 ? *size : kDefaultFontSize);
  loading_ = false;
}

}  // namespace kelvane::components

// The validated text box, driven offscreen as a host would drive it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include "components/vtext/VText.h"
#include "tests/components/QtPrinting.h"

using kelvane::components::VText;

namespace {

// Records every event of the control as a short text, in the order raised.
struct Recorder {
  // Joined with "; " in the tests, so one comparison checks the events, their values and their
  // order.
  QStringList events;
  // What the key handlers do with the key: -1 leaves it, anything else replaces it.
  int digitsAnswer = -1;
  // Both answers apply to every key of the box until changed; 0 makes the box drop the key.
  int numericAnswer = -1;

  // The lambdas keep a pointer to this Recorder, so it must stay in place while the box can raise
  // events. Events raised before it is built are not recorded, which lets a test set up its box
  // first.
  explicit Recorder(VText& box) {
    // The key comes by reference. It is noted before the answer replaces it, so the text shows the
    // code the filter saw: 97 for 'a', or 65 when upper-casing came first.
    QObject::connect(&box, &VText::DigitsError, [this](int& key) {
      events << QStringLiteral("Digits %1").arg(key);
      if (digitsAnswer >= 0) key = digitsAnswer;
    });
    QObject::connect(&box, &VText::NumericError, [this](int& key) {
      events << QStringLiteral("Numeric %1").arg(key);
      if (numericAnswer >= 0) key = numericAnswer;
    });
    // An invalid value stands for a text that is no number, and gets its own wording to tell it
    // from a number outside the range.
    QObject::connect(&box, &VText::InRangeError, [this](QVariant& v) {
      events << (v.isValid() ? QStringLiteral("Range '%1'").arg(v.toString()) : QStringLiteral("Range empty"));
    });
    QObject::connect(&box, &VText::CheckSizeError,
                     [this](QVariant& v) { events << QStringLiteral("Size %1").arg(v.toInt()); });
    QObject::connect(&box, &VText::RequiredError, [this] { events << QStringLiteral("Required"); });
    QObject::connect(&box, &VText::ConditionalError, [this](QString& m) { events << m; });
  }
};

// Sends the focus event straight to the inner text box, so the tests need neither a visible window
// nor a second control. The reason matters, since the box ignores some of them.
void leave(VText& box, Qt::FocusReason reason = Qt::TabFocusReason) {
  QFocusEvent out(QEvent::FocusOut, reason);
  QApplication::sendEvent(box.textBox(), &out);
}

// One row of the key table: the filters switched on, the key typed, the host's answers, and the
// events and text expected.
struct KeyCase {
  const char* name;
  bool upper, digits, numeric;
  char typed;
  int digitsAnswer, numericAnswer;
  const char* events;  // joined by "; "
  const char* text;
};

// The order is upper case, then digits, then numeric, and each step gets what the one before left.
// In the last row 'a' raises Digits 97, the host answers 0, and the numeric filter still runs and
// raises Numeric 0. Raising an event does not refuse the key: with no answer the letter goes in.
TEST(VTextTest, KeyFiltersRunInOrderAndTheHostDecides) {
  const KeyCase cases[] = {
      {"no filter", false, false, false, 'a', -1, -1, "", "a"},
      {"digit passes", false, true, false, '5', -1, -1, "", "5"},
      {"letter raised, host leaves it", false, true, false, 'a', -1, -1, "Digits 97", "a"},
      {"letter raised, host drops it", false, true, false, 'a', 0, -1, "Digits 97", ""},
      {"host replaces the key", false, true, false, 'a', '1', -1, "Digits 97", "1"},
      {"upper case first", true, true, false, 'a', -1, -1, "Digits 65", "A"},
      {"upper case alone", true, false, false, 'b', -1, -1, "", "B"},
      {"numeric takes a point", false, false, true, '.', -1, -1, "", "."},
      {"numeric takes a sign", false, false, true, '-', -1, -1, "", "-"},
      {"numeric refuses a letter", false, false, true, 'x', -1, 0, "Numeric 120", ""},
      {"both: digits first", false, true, true, 'a', -1, -1, "Digits 97; Numeric 97", "a"},
      {"both: a sign is only no digit", false, true, true, '+', -1, -1, "Digits 43", "+"},
      {"both: numeric sees the dropped key", false, true, true, 'a', 0, -1, "Digits 97; Numeric 0", ""},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new box for each row, so that no text, filter or connection carries over from the row
    // before.
    VText box;
    box.setUpperCase(c.upper);
    box.setDigits(c.digits);
    box.setNumeric(c.numeric);
    Recorder rec(box);
    rec.digitsAnswer = c.digitsAnswer;
    rec.numericAnswer = c.numericAnswer;
    QTest::keyClick(box.textBox(), c.typed);
    EXPECT_EQ(rec.events.join(QStringLiteral("; ")), QString::fromLatin1(c.events));
    EXPECT_EQ(box.Text(), QString::fromLatin1(c.text));
  }
}

// Both filters are on and no answer is set, so an unwanted event would show in the list even where
// the text came out right.
TEST(VTextTest, BackspaceAndEditingKeysAreNotFiltered) {
  VText box;
  box.setDigits(true);
  box.setNumeric(true);
  Recorder rec(box);
  box.setText(QStringLiteral("123"));
  // Moves the caret behind the 3 without selecting, so that Backspace removes that one digit and
  // leaves "12".
  box.textBox()->end(false);
  QTest::keyClick(box.textBox(), Qt::Key_Backspace);
  QTest::keyClick(box.textBox(), Qt::Key_Left);
  QTest::keyClick(box.textBox(), Qt::Key_A, Qt::ControlModifier);
  EXPECT_TRUE(rec.events.isEmpty()) << rec.events.join(QStringLiteral("; ")).toStdString();
  EXPECT_EQ(box.Text(), QStringLiteral("12"));
}

TEST(VTextTest, PastedTextPassesTheFilterCharacterByCharacter) {
  VText box;
  box.setDigits(true);
  Recorder rec(box);
  // Drops each character the filter reports, so the text left is what passed by itself.
  rec.digitsAnswer = 0;
  // Of "12ab3" the letters a and b are reported and dropped, which leaves 123. The second line is
  // not taken at all: its letters would have raised further Digits events.
  QGuiApplication::clipboard()->setText(QStringLiteral("12ab3\nsecond line"));
  QTest::keySequence(box.textBox(), QKeySequence::Paste);
  EXPECT_EQ(box.Text(), QStringLiteral("123"));
  EXPECT_EQ(rec.events, QStringList({QStringLiteral("Digits 97"), QStringLiteral("Digits 98")}));

  // The paste of the box's own menu goes the same way.
  box.setText(QString());
  rec.events.clear();
  QGuiApplication::clipboard()->setText(QStringLiteral("x9"));
  // The event goes to the inner text box directly, and the menu it opens is then looked up among
  // that box's children.
  QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(2, 2), box.textBox()->mapToGlobal(QPoint(2, 2)));
  QApplication::sendEvent(box.textBox(), &menuEvent);
  QMenu* menu = box.textBox()->findChild<QMenu*>();
  ASSERT_NE(menu, nullptr);
  QAction* paste = nullptr;
  // The action is found by part of its text, because Qt puts a mnemonic sign and a shortcut around
  // the word.
  for (QAction* action : menu->actions()) {
    if (action->text().contains(QStringLiteral("Paste"))) paste = action;
  }
  ASSERT_NE(paste, nullptr);
  // The recorder still answers 0, so of "x9" the x (120) is reported and dropped and the 9 stays.
  paste->trigger();
  menu->close();
  EXPECT_EQ(box.Text(), QStringLiteral("9"));
  EXPECT_EQ(rec.events, QStringList{QStringLiteral("Digits 120")});

  // A host that lets letters through gets them, upper-cased when asked.
  VText loose;
  loose.setUpperCase(true);
  QGuiApplication::clipboard()->setText(QStringLiteral("ab1"));
  QTest::keySequence(loose.textBox(), QKeySequence::Paste);
  EXPECT_EQ(loose.Text(), QStringLiteral("AB1"));
}

// The range check reads the text as a number and allows blanks around it, while the size check
// counts the blanks too. So " 8 " is 8 with length 3 and passes both. Three blanks have an allowed
// length but are no number and count as empty for Required. "0.5" is long enough and fails on the
// low bound alone.
TEST(VTextTest, ChecksOnLeaving) {
  struct Case {
    const char* text;
    const char* events;
  };
  // Range 1..8, length 2..4, required: each check reports through its own event, in order.
  const Case cases[] = {
      {"5", "Size 1"},
      {"9", "Range '9'; Size 1"},
      {"x", "Range empty; Size 1"},
      {"", "Range empty; Size 0; Required"},
      {"   ", "Range empty; Required"},
      {" 8 ", ""},
      {"1", "Size 1"},
      {"0.5", "Range '0.5'"},
      {"12345", "Range '12345'; Size 5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    VText box;
    box.setCheckRange(true);
    // The setters answer 0 when they take a value. The bounds may come as number or text: the high
    // one is given as "8" and still compared as a number, since "12345" lies above it.
    ASSERT_EQ(box.setLowValue(1), 0);
    ASSERT_EQ(box.setHighValue(QStringLiteral("8")), 0);
    box.setCheckSize(true);
    ASSERT_EQ(box.setMinLength(2), 0);
    ASSERT_EQ(box.setMaxLength(4), 0);
    box.setRequired(true);
    box.setText(QString::fromLatin1(c.text));
    // Attached after the text is set, so the list holds only what leaving the box raises.
    Recorder rec(box);
    leave(box);
    EXPECT_EQ(rec.events.join(QStringLiteral("; ")), QString::fromLatin1(c.events));
  }
}

// A new box raises nothing when left. With Required set, losing the focus to another window or to
// a popup still raises nothing, since the user has not moved on to another field; a mouse click
// elsewhere does.
TEST(VTextTest, ChecksAreOffUntilAskedAndSwitchingWindowsIsNotLeaving) {
  VText box;
  Recorder rec(box);
  leave(box);
  EXPECT_TRUE(rec.events.isEmpty());

  box.setRequired(true);
  leave(box, Qt::ActiveWindowFocusReason);
  leave(box, Qt::PopupFocusReason);
  EXPECT_TRUE(rec.events.isEmpty());
  leave(box, Qt::MouseFocusReason);
  EXPECT_EQ(rec.events, QStringList{QStringLiteral("Required")});
}

// Both lengths start at 0, so the empty text fits and "a" with length 1 is already too long.
// CheckSizeValidate acts here although CheckSize was never set, unlike CheckRequired, which looks
// at its own switch.
TEST(VTextTest, DefaultLengthsRefuseAnyText) {
  VText box;
  Recorder rec(box);
  box.CheckSizeValidate();
  EXPECT_TRUE(rec.events.isEmpty());
  box.setText(QStringLiteral("a"));
  box.CheckSizeValidate();
  EXPECT_EQ(rec.events, QStringList{QStringLiteral("Size 1")});
  // The required check by itself only acts when Required is set.
  box.setText(QString());
  box.CheckRequired();
  EXPECT_EQ(rec.events.size(), 1);
}

TEST(VTextTest, ConditionalMessage) {
  VText box;
  Recorder rec(box);
  // Only this call raises the message, because a value of blanks counts as no data. The text "12"
  // and the number 12 both count as data. CheckConditional is not set, so a direct call does not
  // depend on it.
  box.ConditionalValidate(QStringLiteral("Bit"), QStringLiteral("Jets"), QStringLiteral("  "));
  box.ConditionalValidate(QStringLiteral("Bit"), QStringLiteral("Jets"), QStringLiteral("12"));
  box.ConditionalValidate(QStringLiteral("Bit"), QStringLiteral("Jets"), 12);
  ASSERT_EQ(rec.events.size(), 1);
  EXPECT_EQ(rec.events.first(),
            QStringLiteral("The [Bit] field contains data,  the [Jets] field must also contain valid data"));
}

// Halves round to the even number, so 2.5 gives 2 and 3.5 gives 4. A text that is no number, an
// empty value, and 70000, which is beyond the 32767 a qint16 can hold, are refused with error 380.
TEST(VTextTest, NumericPropertiesRefuseWhatIsNoNumber) {
  struct Case {
    QVariant value;
    int error;
    qint16 stored;
  };
  const Case cases[] = {
      {QStringLiteral("2.5"), 0, 2}, {QStringLiteral("3.5"), 0, 4},     {2.4, 0, 2},
      {QStringLiteral(" 7 "), 0, 7}, {QStringLiteral("abc"), 380, 9},   {QString(), 380, 9},
      {QVariant(), 380, 9},          {QStringLiteral("70000"), 380, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value.toString().toStdString());
    VText box;
    // Starts from 9 rather than the default 0, so a refused value shows as the old one kept and
    // not as a reset.
    ASSERT_EQ(box.setMinLength(9), 0);
    ASSERT_EQ(box.setMaxLength(9), 0);
    EXPECT_EQ(box.setMinLength(c.value), c.error);
    EXPECT_EQ(box.MinLength(), c.stored);
    EXPECT_EQ(box.setMaxLength(c.value), c.error);
    EXPECT_EQ(box.MaxLength(), c.stored);
  }
  VText box;
  // A refused bound leaves the default 0. The exponent form is accepted: 1.5e2 is stored as 150.
  EXPECT_EQ(box.setLowValue(QStringLiteral("abc")), VText::kInvalidPropertyValue);
  EXPECT_EQ(box.LowValue().toDouble(), 0);
  EXPECT_EQ(box.setHighValue(QStringLiteral("1.5e2")), 0);
  EXPECT_EQ(box.HighValue().toDouble(), 150);
}

// Announced are the filter switch, the length and the typed text, by property name and in order.
// Setting the font name or the caret is not announced.
TEST(VTextTest, ChangesAreAnnouncedAndTheHostMayRefuseAText) {
  VText box;
  QStringList announced;
  QObject::connect(&box, &VText::propertyChanged, [&](const QString& name) { announced << name; });
  box.setUpperCase(true);
  box.setMinLength(3);
  box.setFontname(QStringLiteral("Tahoma"));
  box.setSelStart(0);
  QTest::keyClick(box.textBox(), 'q');
  EXPECT_EQ(announced, QStringList({QStringLiteral("UpperCase"), QStringLiteral("MinLength"), QStringLiteral("Text")}));

  bool allow = false;
  // The host is asked before the change and answers through the reference. With false the old "Q"
  // stays in the box and setText has no effect.
  QObject::connect(&box, &VText::canPropertyChange, [&](const QString&, bool& ok) { ok = allow; });
  box.setText(QStringLiteral("refused"));
  EXPECT_EQ(box.Text(), QStringLiteral("Q"));
  allow = true;
  box.setText(42);
  EXPECT_EQ(box.Text(), QStringLiteral("42"));
}

TEST(VTextTest, SelectedTextIsReadAndReplaced) {
  VText box;
  box.setMaxLength(20);
  box.setText(QStringLiteral("mud motor"));
  // Positions count from 0: start 4 and length 5 cover "motor" in "mud motor". Replacing it with
  // the four letters of "pump" puts the caret at 4 + 4 = 8.
  box.setSelStart(4);
  box.setSelLength(5);
  EXPECT_EQ(box.SelText(), QStringLiteral("motor"));
  box.setSelText(QStringLiteral("pump"));  // replaces the selection, the caret after it
  EXPECT_EQ(box.Text(), QStringLiteral("mud pump"));
  EXPECT_EQ(box.SelText(), QString());
  EXPECT_EQ(box.SelStart(), 8);
  box.setSelStart(0);
  box.setSelText(QStringLiteral("a "));  // an empty selection: inserted at the caret
  EXPECT_EQ(box.Text(), QStringLiteral("a mud pump"));
}

// For looking up a value by name. The map sorts its keys, so it cannot show the order in which the
// properties were saved; namesOf is used for that.
QVariantMap toMap(const VText::PropertyList& list) {
  QVariantMap map;
  for (const auto& [name, value] : list) map.insert(name, value);
  return map;
}

QStringList namesOf(const VText::PropertyList& list) {
  QStringList names;
  for (const auto& entry : list) names << entry.first;
  return names;
}

// Only values that differ from the default are saved, apart from the text, so MinLength at 0 and
// the font name Arial are missing from the list and must come back as defaults on loading.
TEST(VTextTest, PropertiesRoundTripWithDefaultsLeftOut) {
  VText fresh;
  // A new control keeps its text, which is stored whatever it holds, and its caret, which
  // stands before the default position 1.
  EXPECT_EQ(namesOf(fresh.saveProperties()), QStringList({"Text", "SelStart"}));

  VText box;
  box.setDigits(true);
  box.setCheckRange(true);
  box.setLowValue(1);
  box.setHighValue(8);
  box.setMaxLength(4);
  box.setRequired(true);
  box.setCheckConditional(true);
  box.setFontsize(12);
  box.setText(QStringLiteral("hello"));
  // Selects "ell" with the caret position at 1. As 1 is the default position, SelStart is left out
  // of the list while SelText is in it.
  box.textBox()->setSelection(1, 3);
  const VText::PropertyList saved = box.saveProperties();
  EXPECT_EQ(namesOf(saved), QStringList({"Digits", "CheckRange", "LowValue", "HighValue", "MaxLength", "Required",
                                         "CheckConditional", "Text", "SelText", "Fontsize"}));

  VText back;
  QStringList announced;
  // Connected before loading, to show that loadProperties sets the values without announcing any
  // of them.
  QObject::connect(&back, &VText::propertyChanged, [&](const QString& name) { announced << name; });
  back.loadProperties(saved);
  EXPECT_TRUE(announced.isEmpty());
  EXPECT_TRUE(back.Digits());
  EXPECT_FALSE(back.Numeric());
  EXPECT_TRUE(back.CheckRange());
  EXPECT_EQ(back.LowValue().toInt(), 1);
  EXPECT_EQ(back.HighValue().toInt(), 8);
  EXPECT_EQ(back.MinLength(), 0);
  EXPECT_EQ(back.MaxLength(), 4);
  EXPECT_TRUE(back.Required());
  EXPECT_TRUE(back.CheckConditional());
  EXPECT_EQ(back.Fontname(), QStringLiteral("Arial"));
  EXPECT_EQ(back.Fontsize(), 12);
  // The saved selection text is not written into the text a second time.
  EXPECT_EQ(back.Text(), QStringLiteral("hello"));
  // The position comes back from the default 1. The selection itself is not restored, so the
  // length is 0.
  EXPECT_EQ(back.SelStart(), 1);
  EXPECT_EQ(back.SelLength(), 0);
  EXPECT_EQ(toMap(back.saveProperties()).value(QStringLiteral("Text")), QStringLiteral("hello"));
}

// Values may arrive as text, with both "-1" and "True" meaning true. A property that is absent or
// unreadable goes to its default and does not keep the box's present value: Numeric was true and
// becomes false, MinLength was 5 and becomes 0.
TEST(VTextTest, PropertiesFromAnOlderVersionLoadWithDefaults) {
  VText box;
  // Must be set before loading, because the name stands in for the text that the map lacks.
  box.setObjectName(QStringLiteral("VText1"));
  box.setNumeric(true);
  box.setMinLength(5);
  box.loadProperties(QVariantMap{{QStringLiteral("Digits"), QStringLiteral("-1")},
                                 {QStringLiteral("Required"), QStringLiteral("True")},
                                 {QStringLiteral("MinLength"), QStringLiteral("abc")},
                                 {QStringLiteral("MaxLength"), QStringLiteral("6")},
                                 {QStringLiteral("LowValue"), QStringLiteral("low")},
                                 {QStringLiteral("SelStart"), QStringLiteral("99")},
                                 {QStringLiteral("Fontsize"), QStringLiteral("big")},
                                 {QStringLiteral("Fontname"), QString()}});
  EXPECT_TRUE(box.Digits());
  EXPECT_TRUE(box.Required());
  EXPECT_FALSE(box.Numeric());
  EXPECT_EQ(box.MinLength(), 0);
  EXPECT_EQ(box.MaxLength(), 6);
  EXPECT_EQ(box.LowValue().toInt(), 0);
  EXPECT_EQ(box.Fontsize(), 10);
  EXPECT_EQ(box.Fontname(), QStringLiteral("Arial"));
  // Saved without a text, the control shows its own name, the caret within it.
  EXPECT_EQ(box.Text(), QStringLiteral("VText1"));
  // The saved position 99 is cut to the length of "VText1", which is 6.
  EXPECT_EQ(box.SelStart(), 6);
}

TEST(VTextTest, LooksLikeATextBox) {
  QWidget form;
  form.resize(200, 60);
  // Declared after its parent form, so it is destroyed first and has left the form by the time the
  // form deletes its children.
  VText box(&form);
  box.move(10, 10);
  box.setText(QStringLiteral("12"));
  form.show();
  // The box takes its own preferred size, not that of the form, and the inner text box fills it
  // from corner to corner, before and after a resize.
  EXPECT_EQ(box.size(), box.sizeHint());
  EXPECT_EQ(box.textBox()->geometry(), QRect(QPoint(0, 0), box.size()));
  // Without the variable the path is empty and no picture is saved; the checks are the same either
  // way.
  const QString shots = QString::fromLocal8Bit(qgetenv("KELVANE_SCREENSHOTS"));
  if (!shots.isEmpty()) form.grab().save(shots + QStringLiteral("/vtext-default.png"));
  box.resize(150, 30);
  EXPECT_EQ(box.textBox()->geometry(), QRect(0, 0, 150, 30));
}

}  // namespace

#pragma once
// The texts a user pastes into a number box, with what each box must make of them, shared by
// the tables of number boxes of every window: a box reads the whole text as one number ("6,5"
// is 6.5, "1,250" is 1250), or, where its values are sizes and never run into the thousands,
// as a number whose comma is the decimal comma ("8,375" is 8.375), or as a size kept as text
// (such a number, written with the decimal point, or a whole number and a fraction as typed,
// "12 1/2"); anything else is refused, in words naming the box as the user reads it, and the
// stored value kept.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QStringList>
#include <QTabWidget>
#include <QTest>
#include <QVariant>
#include <QWidget>
#include <cctype>
#include <cmath>
#include <optional>
#include <string>

#include "core/format/Drilling.h"
#include "core/format/Number.h"
#include "platform/Messages.h"

namespace kelvane::test {

// How a box reads what it is given.
enum class Reading {
  Number,      // the whole text is one number
  NumberSize,  // the whole text is one number, a size: a comma is the decimal comma
  Size,        // a size number or a whole number and a fraction ("12 1/2"), kept as typed
};

struct Pasted {
  const char* text;
  std::optional<double> number;      // what a number box stores; empty: refused
  std::optional<double> size;        // the same for a box that takes sizes
  std::optional<double> numberSize;  // the same for a number box that holds sizes
  const char* sizeText = nullptr;    // the text a size kept as text is stored as
};

// An emptied box stores its blank value; both readings take it.
inline constexpr double kBlank = -12345;

inline const Pasted kPasted[] = {
    {"6,5", 6.5, 6.5, 6.5, "6.5"},
    {"1,250", 1250, 1.25, 1.25, "1.250"},
    {"8,375", 8375, 8.375, 8.375, "8.375"},
    {"0,125", 0.125, 0.125, 0.125, "0.125"},
    {"9,8 t", std::nullopt, std::nullopt, std::nullopt},
    {"12 1/2", std::nullopt, 12.5, std::nullopt, "12 1/2"},
    {" 7 ", 7, 7, 7, "7"},
    {"", kBlank, kBlank, kBlank},
    {"1e3", 1000, 1000, 1000, "1e3"},
    {"abc", std::nullopt, std::nullopt, std::nullopt},
};

// What the box stored of the pasted text (`after`, with `before` as it was), against what it
// must: the number read; a size kept as text in its one form (a decimal comma written as the
// point, a fraction as typed) that reads back as the number it was checked as; nothing for an
// emptied box (or `blank`, where the value is always a number); or, refused, the value as it
// was and a message naming the box as the user reads it (`label`). A number size kept in a
// text field is kept in that one form too.
inline void ExpectStoredAsCheckedOrRefused(Reading reading, const Pasted& pasted, const QString& label,
                                           const QVariant& before, const QVariant& after, const QVariant& blank = {}) {
  QStringList said;
  for (const platform::DialogRecord& r : platform::Dialogs::history())
    if (r.kind == QLatin1String("MsgBox")) said << r.text;
  const std::optional<double> expected = reading == Reading::Size         ? pasted.size
                                         : reading == Reading::NumberSize ? pasted.numberSize
                                                                          : pasted.number;
  const std::string context = "stored " + after.toString().toStdString() + "; said: " + said.join(" | ").toStdString();
  if (!expected) {
    EXPECT_EQ(after.toString(), before.toString()) << context;
    bool told = false;
    for (const QString& s : said) told = told || s.contains(label);
    EXPECT_TRUE(told) << "refused without a word naming \"" << label.toStdString() << "\"; " << context;
  } else if (*expected == kBlank) {
    if (blank.isValid()) {
      EXPECT_EQ(after.toDouble(), blank.toDouble()) << context;
    } else {
      EXPECT_TRUE(after.isNull() || after.toString().isEmpty()) << context;
    }
  } else if (reading == Reading::Size) {
    EXPECT_EQ(after.toString().trimmed(), QString::fromLatin1(pasted.sizeText)) << context;
    EXPECT_FLOAT_EQ(FractionToNumber(after.toString()), static_cast<float>(*expected)) << context;
  } else if (reading == Reading::NumberSize && after.typeId() == QMetaType::QString) {
    EXPECT_EQ(after.toString().trimmed(), QString::fromLatin1(pasted.sizeText)) << context;
    const std::optional<double> v = StrictNumber(after.toString(), Thousands::Never);
    ASSERT_TRUE(v.has_value()) << context;
    EXPECT_NEAR(*v, *expected, std::abs(*expected) * 1e-6) << context;
  } else {
    bool number = false;
    const double v = after.toDouble(&number);
    EXPECT_TRUE(number) << context;
    EXPECT_NEAR(v, *expected, std::abs(*expected) * 1e-6) << context;
  }
}

// A test name of letters and digits for a box and the text pasted into it.
inline std::string PastedCaseName(const char* box, const char* text) {
  std::string name = std::string(box) + " " + text;
  if (QString::fromLatin1(text).trimmed().isEmpty()) name += *text ? "blank" : "empty";
  std::string out;
  for (char c : name) {
    if (std::isalnum(static_cast<unsigned char>(c))) out += c;
    else if (c == ',') out += "comma";
    else if (c == '/') out += "over";
    else out += '_';
  }
  return out;
}

// The clipboard's text given to the control with the focus, over all it holds (Ctrl+A, Ctrl+V).
inline void PasteOverAll(QWidget* target, const QString& text) {
  QGuiApplication::clipboard()->setText(text);
  QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
}

// Brings the page that holds `control` to the front, in every tab control above it.
inline void BringIntoView(QWidget* control) {
  for (QWidget* w = control; w && !w->isWindow(); w = w->parentWidget())
    if (auto* tabs = qobject_cast<QTabWidget*>(w->parentWidget() ? w->parentWidget()->parentWidget() : nullptr)) {
      const int i = tabs->indexOf(w);
      if (i >= 0) tabs->setCurrentIndex(i);
    }
}

}  // namespace kelvane::test

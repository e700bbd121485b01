// The real-display harness itself: windows on the X server the test main started, the
// activation the server gives them, and clicks and keys that come through the server.

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "tests/support/RealDisplay.h"

namespace kelvane::test {
namespace {

class RealDisplayHarness : public x::RealDisplayTest {};

// A top-level window with a line edit and a button, at a place of its own on the screen.
struct Form {
  QWidget window;
  QLineEdit* edit = new QLineEdit(&window);
  QPushButton* button = new QPushButton(QStringLiteral("Go"), &window);
  int clicks = 0;
  Form(const char* name, QPoint at) {
    window.setObjectName(QLatin1String(name));
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(edit);
    layout->addWidget(button);
    QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
    window.setGeometry(QRect(at, QSize(300, 120)));
    window.show();
  }
};

TEST_F(RealDisplayHarness, RunsOnTheXServerItStarted) {
  EXPECT_EQ(QGuiApplication::platformName(), "xcb");
  EXPECT_EQ(qEnvironmentVariable("DISPLAY"), x::DisplayName());
}

TEST_F(RealDisplayHarness, ActivationComesFromTheServerAndGoesToAnotherClient) {
  Form first("first", {20, 20});
  Form second("second", {400, 20});
  ASSERT_TRUE(x::Activate(&first.window));
  ASSERT_TRUE(x::Activate(&second.window));
  EXPECT_FALSE(first.window.isActiveWindow());

  x::OtherClientWindow other;
  ASSERT_TRUE(other.takeFocus());
  EXPECT_EQ(QApplication::activeWindow(), nullptr);
  // A click on a window of this program brings the activation back to it.
  ASSERT_TRUE(x::Click(first.button));
  EXPECT_EQ(first.clicks, 1);
  EXPECT_TRUE(x::WaitActive(&first.window));
}

TEST_F(RealDisplayHarness, KeysGoWhereTheFocusIsAndClicksStaySeparate) {
  Form form("form", {20, 200});
  ASSERT_TRUE(x::Activate(&form.window));
  ASSERT_TRUE(x::Click(form.edit));
  ASSERT_TRUE(x::TypeText(QStringLiteral("Ab 1.5/x")));
  EXPECT_EQ(form.edit->text(), "Ab 1.5/x");
  ASSERT_TRUE(x::KeyClick(Qt::Key_Backspace));
  ASSERT_TRUE(x::KeyClick(Qt::Key_A, Qt::ShiftModifier));
  EXPECT_EQ(form.edit->text(), "Ab 1.5/A");
  // Two clicks in a row on one spot are two clicks, never a double click.
  ASSERT_TRUE(x::Click(form.button));
  ASSERT_TRUE(x::Click(form.button));
  EXPECT_EQ(form.clicks, 2);
}

TEST_F(RealDisplayHarness, AClickOnACoveredPointFailsInsteadOfLandingElsewhere) {
  Form below("below", {700, 200});
  Form above("above", {700, 200});
  ASSERT_TRUE(x::Activate(&above.window));
  bool landed = true;
  EXPECT_NONFATAL_FAILURE(landed = x::Click(below.button), "another window covers it");
  EXPECT_FALSE(landed);
  EXPECT_EQ(below.clicks, 0);
}

TEST_F(RealDisplayHarness, AModalDialogTakesTheFocusAndAClickBringsItBack) {
  Form form("owner", {20, 400});
  ASSERT_TRUE(x::Activate(&form.window));
  QDialog dialog(&form.window);
  dialog.setObjectName(QStringLiteral("dialog"));
  auto* answer = new QLineEdit(&dialog);
  auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(answer);
  layout->addWidget(ok);
  QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
  dialog.setGeometry(60, 440, 200, 100);
  QString typed;
  // The dialog runs its own loop; the steps run from inside it, as a user's would. A step that
  // fails closes the dialog, so that the test ends.
  QMetaObject::invokeMethod(
      &dialog,
      [&] {
        if (!x::WaitActive(&dialog) || !x::Click(answer) || !x::TypeText(QStringLiteral("42"))) return dialog.reject();
        typed = answer->text();
        if (!x::Click(ok)) dialog.reject();
      },
      Qt::QueuedConnection);
  EXPECT_EQ(dialog.exec(), QDialog::Accepted);
  EXPECT_EQ(typed, "42");
  // No window manager runs: nothing hands the focus back to the owner; a click does.
  ASSERT_TRUE(x::Click(form.button));
  EXPECT_EQ(form.clicks, 1);
  EXPECT_TRUE(x::WaitActive(&form.window));
}

TEST_F(RealDisplayHarness, AListPickedByMouseThenTyping) {
  Form form("picker", {20, 600});
  auto* combo = new QComboBox(&form.window);
  combo->addItems({QStringLiteral("Casing"), QStringLiteral("Liner"), QStringLiteral("Open hole")});
  form.window.layout()->addWidget(combo);
  form.window.resize(300, 200);
  ASSERT_TRUE(x::Activate(&form.window));
  ASSERT_TRUE(x::WaitFor([&] { return combo->isVisible() && combo->height() > 0; }));
  ASSERT_TRUE(x::Click(combo));
  ASSERT_TRUE(x::WaitFor([combo] { return combo->view()->isVisible(); }));
  QAbstractItemView* list = combo->view();
  ASSERT_TRUE(x::Click(list->viewport(), list->visualRect(combo->model()->index(1, 0)).center()));
  ASSERT_TRUE(x::WaitFor([combo] { return !combo->view()->isVisible(); }));
  EXPECT_EQ(combo->currentText(), "Liner");
  // The focus is back on the form: a Tab leads to the next box, and typing goes there.
  ASSERT_TRUE(x::Click(form.edit));
  ASSERT_TRUE(x::TypeText(QStringLiteral("1500")));
  EXPECT_EQ(form.edit->text(), "1500");
}

}  // namespace
}  // namespace kelvane::test

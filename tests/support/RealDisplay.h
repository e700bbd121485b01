#pragma once
// Window tests on a real X server. A test program declared with kelvane_xvfb_test
// (cmake/Kelvane.cmake) starts an X server of its own (Xvfb, on a display number the server
// finds free) before its QApplication and runs its windows on it (QT_QPA_PLATFORM=xcb), so
// that activation, focus, modality and input arrive the way they do on a user's display:
// from the X server, at the moment it sends them, not synchronously as on the offscreen
// platform. Programs a test starts inherit DISPLAY and run on the same server.
//
// Mouse and keyboard go through the X server (its XTEST extension): the server delivers them
// to the window under the pointer or with the input focus, as it does a user's. Each of them
// returns once this program has received the last of its events; what the program did with
// them is then done (a button's click, a typed character), or still under way when the
// program itself waits for something, which the test then waits for with WaitFor.
//
// Nothing here waits for a fixed time: every wait is for a condition, bounded generously
// (kWaitMs) so that a machine with one slow core passes, and a condition that never comes
// fails the test instead of hanging it.

#include <gtest/gtest.h>

#include <QPoint>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <functional>

namespace kelvane::test::x {

// Whether this program runs on the X server its main started; when not, why.
bool Available();
QString Problem();
// The server's display name (":3"); DISPLAY holds it too.
QString DisplayName();

// The fixture of a test that needs the X server: it skips, saying why, where none could
// start (no Xvfb installed, a server that would not come up).
class RealDisplayTest : public ::testing::Test {
 protected:
  void SetUp() override;
};

// The same for a fixture that derives from another one: first in its SetUp (and its TearDown
// then tears down only what SetUp made).
#define KELVANE_REQUIRE_REAL_DISPLAY()                                                                           \
  do {                                                                                                           \
    if (!::kelvane::test::x::Available())                                                                        \
      GTEST_SKIP() << "No X server for this real-display test: " << ::kelvane::test::x::Problem().toStdString(); \
  } while (0)

// The bound of every wait.
constexpr int kWaitMs = 60000;

// Runs the program's events until `condition` holds; false when it did not within the bound.
bool WaitFor(const std::function<bool()>& condition, int timeoutMs = kWaitMs);

// --- Input through the X server ---------------------------------------------------------

// A click (press and release) at `at` of `widget` (its centre by default). Fails the test,
// and returns false, when another window covers that point, or the program never received
// the click.
bool Click(QWidget* widget, QPoint at, Qt::MouseButton button = Qt::LeftButton);
bool Click(QWidget* widget, Qt::MouseButton button = Qt::LeftButton);
bool DoubleClick(QWidget* widget, QPoint at);

// A key pressed and released with modifiers held (Qt::Key_A .. Key_Z, digits, Return, Tab,
// Escape, the arrows, F1 .. F12, the menu key …), to whatever window has the X input focus.
bool KeyClick(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Text typed character by character (printable ASCII).
bool TypeText(const QString& text);

// The close box (or Alt+F4) of `window`, as a window manager hands it on: the server sends
// the window the WM_DELETE_WINDOW message. Returns once the program has received it; what the
// window did with it (closed, asked, stayed) is then done, or under way in a question it asks.
bool CloseBox(QWidget* window);

// --- Activation -------------------------------------------------------------------------

// Gives `window` (a shown top-level window) the X input focus, as a window manager or a
// click does, and waits until the program has made it its active window.
bool Activate(QWidget* window);
// Waits until `window` is the program's active window.
bool WaitActive(QWidget* window);

// A window of another X client, as a second program's window is to this program: it takes
// the input focus away from every window of this program, and gives it to none when it goes.
// It sits in the bottom right corner of the screen (kOtherClientSize square).
class OtherClientWindow {
 public:
  static constexpr int kOtherClientSize = 80;
  OtherClientWindow();
  ~OtherClientWindow();
  OtherClientWindow(const OtherClientWindow&) = delete;
  OtherClientWindow& operator=(const OtherClientWindow&) = delete;
  // Takes the focus and waits until no window of this program is active.
  bool takeFocus();

 private:
  std::uint32_t window_ = 0;
};

// A switch to another program and back: another client takes the focus and goes, then the user
// clicks on `clickBack` (a part of `window` that takes no focus of its own, a label), and
// `window` is the program's active window again.
bool SwitchAwayAndBack(QWidget* window, QWidget* clickBack);

// Message boxes as a user meets them, instead of the headless answers of the test main: each
// box that shows is read and its default button clicked through the server, also inside the
// command that showed it. While the object lives.
class ShownMessageBoxes {
 public:
  ShownMessageBoxes();
  ~ShownMessageBoxes();
  ShownMessageBoxes(const ShownMessageBoxes&) = delete;
  ShownMessageBoxes& operator=(const ShownMessageBoxes&) = delete;
  // The texts of the boxes answered, in order.
  QStringList texts;

 private:
  QTimer* timer_ = nullptr;
  bool answering_ = false;
};

// The whole screen as a PNG at `path` (for a person to look at).
bool SaveScreen(const QString& path);

// --- For the test main ------------------------------------------------------------------

// Starts the X server and points DISPLAY and QT_QPA_PLATFORM at it; where it cannot start,
// the program runs offscreen and every RealDisplayTest skips with the reason.
void StartServerForThisProgram();
// Stops the server (after the QApplication is gone: Qt ends a program whose X server went).
void StopServer();

}  // namespace kelvane::test::x

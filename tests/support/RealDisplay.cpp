/*
 * Runs an Xvfb server for the test program and plays the user on it through a second X connection,
 * apart from Qt's. StartServerForThisProgram sets the environment Qt reads, so it belongs before
 * the application object is made. Input goes out as XTEST requests, passes through the server and
 * comes back to Qt as real events. Receipts counts what arrives, and each helper notes the count,
 * sends, then waits for it to rise. Failures are reported to the running test and returned as
 * false. StopServer comes last, as the connection is not made a second time.
 */
#include "tests/support/RealDisplay.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QStyleHints>
#include <QTest>
#include <QWindow>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/Dialogs.h"

namespace kelvane::test::x {
namespace {

// --- The server -------------------------------------------------------------------------

struct Server {
  // Zero unless this program started the server itself; StopServer then has nothing to end.
  pid_t pid = 0;
  QString display;
  QString problem = QStringLiteral("this test program was not started on an X server of its own");
};

Server& server() {
  static Server s;
  return s;
}

// The process id in the name keeps test programs that run side by side from overwriting each
// other's log.
QString LogPath() {
  const QByteArray own = qgetenv("KELVANE_TEST_FOLDER");
  return QString::fromLocal8Bit(own.isEmpty() ? QByteArray("/tmp") : own) +
         QStringLiteral("/xvfb-%1.log").arg(getpid());
}

// Waits for the child to end, at most `ms`; true when it did (and was reaped).
bool Reaped(pid_t pid, int ms) {
  QElapsedTimer clock;
  clock.start();
  for (;;) {
    // WNOHANG returns 0 while the child still runs. ECHILD means there is no such child left to
    // wait for, which counts as ended too.
    const pid_t r = waitpid(pid, nullptr, WNOHANG);
    if (r == pid || (r < 0 && errno == ECHILD)) return true;
    if (clock.elapsed() > ms) return false;
    const timespec step{0, 5'000'000};
    nanosleep(&step, nullptr);
  }
}

// Asks first and forces only after 20 seconds, so that the server can normally remove its own lock
// and socket files. Either way the child is reaped and leaves no zombie.
void EndServer(pid_t pid) {
  kill(pid, SIGTERM);
  if (!Reaped(pid, 20000)) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
}

// Xvfb picks a free display number itself (-displayfd) and writes it to the pipe once it
// accepts connections: no number is guessed, no start-up time assumed.
void Start() {
  Server& s = server();
  const QString program = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
  if (program.isEmpty()) {
    s.problem = QStringLiteral("Xvfb is not installed (Debian package xvfb, see scripts/install-deps.sh)");
    return;
  }
  int fds[2];
  // Close-on-exec keeps both pipe ends out of programs started later. The server itself must get
  // the write end, so the child makes an exception for descriptor 3.
  if (pipe2(fds, O_CLOEXEC) != 0) {
    s.problem = QStringLiteral("no pipe for Xvfb's display number");
    return;
  }
  // Both names are encoded before the fork, so the child only needs their ready-made bytes.
  const QByteArray log = QFile::encodeName(LogPath());
  const QByteArray path = QFile::encodeName(program);
  const pid_t pid = fork();
  if (pid < 0) {
    close(fds[0]);
    close(fds[1]);
    s.problem = QStringLiteral("Xvfb could not be started (fork failed)");
    return;
  }
  if (pid == 0) {
    // The server goes with this program however it ends (a crash, a ctest timeout).
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // dup2 gives a copy without the close-on-exec flag, but does nothing when both numbers are
    // equal. A write end that already is 3 would keep the flag and be closed by execv, so the flag
    // is cleared by hand.
    if (fds[1] == 3) fcntl(3, F_SETFD, 0);
    else dup2(fds[1], 3);
    const int out = open(log.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out >= 0) {
      dup2(out, 1);
      dup2(out, 2);
    }
    const char* argv[] = {path.constData(), "-displayfd", "3",         "-screen", "0",    "1600x1200x24",
                          "-dpi",           "96",         "-nolisten", "tcp",     nullptr};
    execv(path.constData(), const_cast<char* const*>(argv));
    _exit(127);
  }
  // With this copy closed, the server holds the only write end, and the read below gets end of
  // file if the server dies early.
  close(fds[1]);
  QByteArray number;
  QElapsedTimer clock;
  clock.start();
  bool ended = false;
  // The number counts only once its newline is there: a read may return "1" first and "07\n" next,
  // and stopping early would give display 1 instead of 107. Polling in steps of one second lets
  // the time limit be checked while nothing arrives.
  while (!number.endsWith('\n') && !ended && clock.elapsed() < kWaitMs) {
    pollfd p{fds[0], POLLIN, 0};
    if (poll(&p, 1, 1000) <= 0) continue;
    char buffer[16];
    const ssize_t n = read(fds[0], buffer, sizeof buffer);
    if (n > 0) number.append(buffer, n);
    else if (n == 0 || errno != EINTR) ended = true;
  }
  close(fds[0]);
  bool ok = false;
  const int display = number.trimmed().toInt(&ok);
  // Reached after an early exit, a timeout or an unreadable number. The server is ended before its
  // log is read, so that the log holds all it had to say.
  if (!number.endsWith('\n') || !ok) {
    EndServer(pid);
    QFile f(QString::fromLocal8Bit(log));
    const QString said = f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()).trimmed() : QString();
    s.problem = QStringLiteral("Xvfb did not come up") + (said.isEmpty() ? QString() : QStringLiteral(": ") + said);
    return;
  }
  s.pid = pid;
  s.display = QStringLiteral(":%1").arg(display);
  s.problem.clear();
}

// --- This program's view of its input -----------------------------------------------------

// Counts the releases of buttons that reach a window of this program, and of keys that reach
// this program, from the window system: a click or key has been received once its release has.
// Keys are counted as the server sends them, before a window is looked for: a key whose press
// closes the popup that had the keyboard has its release sent to the popup's window, which is
// gone by the time the release is handled.
class Receipts : public QObject, public QAbstractNativeEventFilter {
 public:
  int mouseReleases = 0;
  int keyReleases = 0;
  int closes = 0;  // close requests (the close box) that reached a window

  static Receipts& instance() {
    // Installed at the first use, which needs qApp to exist. Input that arrives earlier is not
    // counted, so senders fetch the instance before they send. It is never deleted, and its counts
    // only rise.
    static Receipts* r = [] {
      auto* made = new Receipts;
      qApp->installEventFilter(made);
      qApp->installNativeEventFilter(made);
      return made;
    }();
    return *r;
  }

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
    // The top bit of response_type marks events sent by another client with SendEvent; masking it
    // off compares the bare type. Returning false hands the event on to Qt.
    if (eventType == "xcb_generic_event_t" &&
        (static_cast<xcb_generic_event_t*>(message)->response_type & 0x7f) == XCB_KEY_RELEASE)
      ++keyReleases;
    return false;
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Qt delivers a mouse event to the QWindow and then to widgets; looking at windows alone
    // counts it once. Events the program sends itself are not spontaneous and are left out.
    if (!watched->isWindowType() || !event->spontaneous()) return false;
    if (event->type() == QEvent::MouseButtonRelease) ++mouseReleases;
    if (event->type() == QEvent::Close) ++closes;
    return false;
  }
};

// --- The test's own connection to the server ------------------------------------------------

struct Connection {
  xcb_connection_t* c = nullptr;
  xcb_screen_t* screen = nullptr;
  xcb_keycode_t minKeycode = 0;
  int perKeycode = 0;
  std::vector<xcb_keysym_t> keysyms;
  QElapsedTimer sinceLastPress;
};

// Kept apart from connection() so that StopServer can see whether a connection exists without
// opening one.
Connection*& made() {
  static Connection* conn = nullptr;
  return conn;
}

// Made at the first use; null (the test failed, saying why) when the server cannot be used.
Connection* connection() {
  static bool tried = false;
  if (tried) return made();
  // Set before the attempt, so a failure is reported once and later calls just return null. It
  // also stays set after StopServer, so no new connection follows.
  tried = true;
  made() = []() -> Connection* {
    if (!Available()) return nullptr;
    auto* conn = new Connection;
    conn->c = xcb_connect(DisplayName().toLocal8Bit().constData(), nullptr);
    if (!conn->c || xcb_connection_has_error(conn->c)) {
      ADD_FAILURE() << "no connection to the X server " << DisplayName().toStdString();
      return nullptr;
    }
    const xcb_query_extension_reply_t* xtest = xcb_get_extension_data(conn->c, &xcb_test_id);
    if (!xtest || !xtest->present) {
      ADD_FAILURE() << "the X server has no XTEST extension";
      return nullptr;
    }
    const xcb_setup_t* setup = xcb_get_setup(conn->c);
    conn->screen = xcb_setup_roots_iterator(setup).data;
    conn->minKeycode = setup->min_keycode;
    // Both ends of the range count: keycodes 8 to 255 make 248.
    const int count = setup->max_keycode - setup->min_keycode + 1;
    xcb_get_keyboard_mapping_reply_t* map = xcb_get_keyboard_mapping_reply(
        conn->c, xcb_get_keyboard_mapping(conn->c, setup->min_keycode, static_cast<uint8_t>(count)), nullptr);
    if (map) {
      conn->perKeycode = map->keysyms_per_keycode;
      const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map);
      // Copied, because the symbols lie inside the reply that is freed next.
      conn->keysyms.assign(syms, syms + xcb_get_keyboard_mapping_keysyms_length(map));
      free(map);
    }
    return conn;
  }();
  return made();
}

// Every request sent so far has been carried out by the server.
void RoundTrip(Connection* conn) { free(xcb_get_input_focus_reply(conn->c, xcb_get_input_focus(conn->c), nullptr)); }

// A code of 0 stands for a key that was not found; X keycodes start at 8.
struct Key {
  xcb_keycode_t code = 0;
  bool shift = false;
};

// The table holds perKeycode symbols for each keycode, the plain one first and the shifted one
// second. With 7 per keycode and a lowest keycode of 8, a match at index 211 is k = 30, column 1:
// keycode 38 with Shift. The whole plain column is searched first, so a key that needs no Shift
// wins.
Key KeyFor(Connection* conn, xcb_keysym_t sym) {
  if (conn->perKeycode <= 0) return {};
  const int count = static_cast<int>(conn->keysyms.size()) / conn->perKeycode;
  for (int column = 0; column < std::min(conn->perKeycode, 2); ++column)
    for (int k = 0; k < count; ++k)
      if (conn->keysyms[k * conn->perKeycode + column] == sym)
        return {static_cast<xcb_keycode_t>(conn->minKeycode + k), column == 1};
  return {};
}

constexpr xcb_keysym_t kShift = 0xffe1, kControl = 0xffe3, kAlt = 0xffe9;

// Letters come before the ASCII range because Qt's key codes for them are the capitals: Key_C
// (0x43) would otherwise ask for "C", where the plain key gives "c". Printable ASCII has keysyms
// equal to its codes, and F5 gives 0xffbe + 4 = 0xffc2.
xcb_keysym_t KeysymOf(Qt::Key key) {
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return 'a' + (key - Qt::Key_A);
  if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return 0xffbe + (key - Qt::Key_F1);
  if (key >= 0x20 && key <= 0x7e) return static_cast<xcb_keysym_t>(key);
  switch (key) {
    case Qt::Key_Return: return 0xff0d;
    case Qt::Key_Enter: return 0xff8d;
    case Qt::Key_Tab: return 0xff09;
    case Qt::Key_Backtab: return 0xff09;  // with Shift
    case Qt::Key_Escape: return 0xff1b;
    case Qt::Key_Backspace: return 0xff08;
    case Qt::Key_Delete: return 0xffff;
    case Qt::Key_Insert: return 0xff63;
    case Qt::Key_Home: return 0xff50;
    case Qt::Key_End: return 0xff57;
    case Qt::Key_Left: return 0xff51;
    case Qt::Key_Up: return 0xff52;
    case Qt::Key_Right: return 0xff53;
    case Qt::Key_Down: return 0xff54;
    case Qt::Key_PageUp: return 0xff55;
    case Qt::Key_PageDown: return 0xff56;
    case Qt::Key_Menu: return 0xff67;
    default: return 0;
  }
}

// Only queues the request; the caller flushes or asks for a reply. The server waits delayMs before
// it carries the event out, and XCB_CURRENT_TIME is 0, so the default is no wait. For motion, x
// and y are screen positions, since the root window is named; other types ignore them.
void Fake(Connection* conn, uint8_t type, uint8_t detail, uint32_t delayMs = XCB_CURRENT_TIME, int16_t x = 0,
          int16_t y = 0) {
  xcb_test_fake_input(conn->c, type, detail, delayMs, type == XCB_MOTION_NOTIFY ? conn->screen->root : XCB_NONE, x, y,
                      0);
}

// Sends the keys (each pressed in order, then released in reverse order, as fingers do) and
// waits until the program has received the last release.
bool SendChord(Connection* conn, const std::vector<Key>& keys, const QString& what) {
  // The whole chord is checked before anything is sent, so a missing key cannot leave a modifier
  // pressed on the server.
  for (const Key& k : keys)
    if (k.code == 0) {
      ADD_FAILURE() << "no key of the X server's keyboard gives " << what.toStdString();
      return false;
    }
  Receipts& receipts = Receipts::instance();
  const int before = receipts.keyReleases;
  for (const Key& k : keys) Fake(conn, XCB_KEY_PRESS, k.code);
  for (auto k = keys.rbegin(); k != keys.rend(); ++k) Fake(conn, XCB_KEY_RELEASE, k->code);
  xcb_flush(conn->c);
  // Modifiers count as well: Ctrl+Shift+A brings three releases.
  const int expected = before + static_cast<int>(keys.size());
  if (WaitFor([&] { return receipts.keyReleases >= expected; })) {
    QApplication::processEvents();  // the keys as the windows receive them
    return true;
  }
  ADD_FAILURE() << "the program did not receive the key " << what.toStdString()
                << " (does a window of it have the X input focus?)";
  return false;
}

// Moves the pointer, checks what lies under it, presses and releases, then waits until all the
// releases have come back. The point is in the widget's own coordinates.
bool SendClicks(QWidget* widget, QPoint at, Qt::MouseButton button, int clicks) {
  Connection* conn = connection();
  if (!conn || !widget) return false;
  if (!widget->isVisible()) {
    ADD_FAILURE() << "clicked on " << widget->objectName().toStdString() << ", which is not shown";
    return false;
  }
  // X numbers the buttons 1 left, 2 middle, 3 right.
  const uint8_t detail = button == Qt::RightButton ? 3 : button == Qt::MiddleButton ? 2 : 1;
  const QPoint global = widget->mapToGlobal(at);
  Fake(conn, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, static_cast<int16_t>(global.x()),
       static_cast<int16_t>(global.y()));
  // The point must lie on the widget's own window, as a user sees it: not under another.
  xcb_query_pointer_reply_t* pointer =
      xcb_query_pointer_reply(conn->c, xcb_query_pointer(conn->c, conn->screen->root), nullptr);
  // The query follows the motion on the same connection, so it sees the pointer already moved. The
  // child of the root under the pointer is compared with the widget's top-level window, which
  // works while no window manager puts frames around windows. Without a reply it is XCB_NONE and
  // the click is refused.
  const xcb_window_t under = pointer ? pointer->child : XCB_NONE;
  free(pointer);
  const xcb_window_t own = static_cast<xcb_window_t>(widget->window()->winId());
  if (under != own) {
    ADD_FAILURE() << "the point (" << global.x() << ", " << global.y() << ") of " << widget->objectName().toStdString()
                  << " lies on X window 0x" << std::hex << under << ", not on its own window 0x" << own
                  << " (another window covers it)";
    return false;
  }
  Receipts& receipts = Receipts::instance();
  const int expected = receipts.mouseReleases + clicks;
  // A click that follows the harness's last one on the same spot within the double-click
  // interval would be read as a double click: the server holds it back until the interval
  // is over, so that separate clicks always arrive as separate clicks.
  uint32_t delay = XCB_CURRENT_TIME;
  // With an interval of 400 ms the limit is 450; a click 120 ms after the last one is held back
  // 330 ms. The time is measured wherever the last click was, not only on the same spot.
  const qint64 interval = QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50;
  if (conn->sinceLastPress.isValid() && conn->sinceLastPress.elapsed() < interval)
    delay = static_cast<uint32_t>(interval - conn->sinceLastPress.elapsed());
  // Only the first press carries the delay. The server takes the requests in order, so the rest
  // wait behind it, and the second press of a double click follows at once.
  for (int i = 0; i < clicks; ++i) {
    Fake(conn, XCB_BUTTON_PRESS, detail, i == 0 ? delay : XCB_CURRENT_TIME);
    Fake(conn, XCB_BUTTON_RELEASE, detail);
  }
  xcb_flush(conn->c);
  // Returns only after a held-back press has been carried out. Otherwise the clock would start
  // when the click was sent, and the next click would be let through too early.
  RoundTrip(conn);
  conn->sinceLastPress.start();
  if (WaitFor([&] { return receipts.mouseReleases >= expected; })) return true;
  ADD_FAILURE() << "the program did not receive the click on " << widget->objectName().toStdString()
                << " (is its window blocked by a modal one?)";
  return false;
}

}  // namespace

// Also true on a server inherited from the starting program, where no pid is known.
bool Available() { return !server().display.isEmpty(); }
QString Problem() { return server().problem; }
QString DisplayName() { return server().display; }

void RealDisplayTest::SetUp() { KELVANE_REQUIRE_REAL_DISPLAY(); }

// qWaitFor runs the event loop while it waits. The Receipts filters depend on that: a plain sleep
// would never see the input arrive.
bool WaitFor(const std::function<bool()>& condition, int timeoutMs) { return QTest::qWaitFor(condition, timeoutMs); }

bool Click(QWidget* widget, QPoint at, Qt::MouseButton button) { return SendClicks(widget, at, button, 1); }
// The null check comes first because the centre is read from the widget before SendClicks can test
// it.
bool Click(QWidget* widget, Qt::MouseButton button) {
  return widget && SendClicks(widget, widget->rect().center(), button, 1);
}
bool DoubleClick(QWidget* widget, QPoint at) { return SendClicks(widget, at, Qt::LeftButton, 2); }

// Modifiers go first in the list, so SendChord holds them down around the key itself. Backtab
// shares Tab's keysym and gets its Shift here, once, even if the caller names Shift too.
bool KeyClick(Qt::Key key, Qt::KeyboardModifiers modifiers) {
  Connection* conn = connection();
  if (!conn) return false;
  std::vector<Key> keys;
  if (modifiers & Qt::ControlModifier) keys.push_back(KeyFor(conn, kControl));
  if (modifiers & Qt::AltModifier) keys.push_back(KeyFor(conn, kAlt));
  if ((modifiers & Qt::ShiftModifier) || key == Qt::Key_Backtab) keys.push_back(KeyFor(conn, kShift));
  keys.push_back(KeyFor(conn, KeysymOf(key)));
  return SendChord(conn, keys, QKeySequence(key | modifiers).toString());
}

// Each character is a chord of its own, received before the next is sent: "a" is one key, "A" is
// Shift and a key. On a character outside the range, those before it have already been typed.
bool TypeText(const QString& text) {
  Connection* conn = connection();
  if (!conn) return false;
  for (const QChar c : text) {
    if (c.unicode() < 0x20 || c.unicode() > 0x7e) {
      ADD_FAILURE() << "TypeText types printable ASCII only";
      return false;
    }
    const Key k = KeyFor(conn, c.unicode());
    std::vector<Key> keys;
    if (k.shift) keys.push_back(KeyFor(conn, kShift));
    keys.push_back(k);
    if (!SendChord(conn, keys, QString(c))) return false;
  }
  return true;
}

namespace {
// The 0 lets the server create the atom if the name is not known yet; without a reply the result
// is XCB_ATOM_NONE.
xcb_atom_t Atom(Connection* conn, const char* name) {
  xcb_intern_atom_reply_t* reply =
      xcb_intern_atom_reply(conn->c, xcb_intern_atom(conn->c, 0, static_cast<uint16_t>(strlen(name)), name), nullptr);
  xcb_atom_t atom = XCB_ATOM_NONE;
  if (reply) atom = reply->atom;
  free(reply);
  return atom;
}
}  // namespace

// Sends the message a window manager sends when the user presses the close box. Success means the
// request reached the window, not that it closed: the window may still refuse.
bool CloseBox(QWidget* window) {
  Connection* conn = connection();
  if (!conn || !window) return false;
  if (!window->isVisible()) {
    ADD_FAILURE() << window->objectName().toStdString() << " is not shown and has no close box";
    return false;
  }
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = static_cast<xcb_window_t>(window->window()->winId());
  message.type = Atom(conn, "WM_PROTOCOLS");
  message.data.data32[0] = Atom(conn, "WM_DELETE_WINDOW");
  message.data.data32[1] = XCB_CURRENT_TIME;
  Receipts& receipts = Receipts::instance();
  const int expected = receipts.closes + 1;
  // With an empty event mask the server delivers the message to the client that created the
  // window, which here is Qt's connection.
  xcb_send_event(conn->c, 0, message.window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
  xcb_flush(conn->c);
  if (WaitFor([&] { return receipts.closes >= expected; })) return true;
  ADD_FAILURE() << "the program did not receive the close of " << window->objectName().toStdString();
  return false;
}

// The argument must be a top-level window, as activeWindow() never returns a child widget.
bool WaitActive(QWidget* window) {
  if (WaitFor([window] { return QApplication::activeWindow() == window; })) return true;
  ADD_FAILURE() << window->objectName().toStdString() << " did not become the active window";
  return false;
}

bool Activate(QWidget* window) {
  Connection* conn = connection();
  if (!conn || !window) return false;
  if (!window->isVisible()) {
    ADD_FAILURE() << window->objectName().toStdString() << " is not shown and cannot take the focus";
    return false;
  }
  const auto id = static_cast<xcb_window_t>(window->window()->winId());
  // The focus is set directly, without a window manager. The checked form waits for the server's
  // verdict, since X refuses the focus to a window that is not viewable.
  xcb_generic_error_t* error =
      xcb_request_check(conn->c, xcb_set_input_focus_checked(conn->c, XCB_INPUT_FOCUS_NONE, id, XCB_CURRENT_TIME));
  if (error) {
    ADD_FAILURE() << "the X server refused the focus to " << window->objectName().toStdString() << " (error "
                  << int(error->error_code) << ")";
    free(error);
    return false;
  }
  return WaitActive(window);
}

// The window is made on the test's own connection, so Qt knows nothing of it and takes it for
// another program's. It sits in the bottom right corner, and the round trip ensures it is mapped
// before takeFocus() is called.
OtherClientWindow::OtherClientWindow() {
  Connection* conn = connection();
  if (!conn) return;
  window_ = xcb_generate_id(conn->c);
  const int16_t x = static_cast<int16_t>(conn->screen->width_in_pixels - kOtherClientSize);
  const int16_t y = static_cast<int16_t>(conn->screen->height_in_pixels - kOtherClientSize);
  const uint32_t background = conn->screen->black_pixel;
  xcb_create_window(conn->c, XCB_COPY_FROM_PARENT, window_, conn->screen->root, x, y, kOtherClientSize,
                    kOtherClientSize, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, conn->screen->root_visual, XCB_CW_BACK_PIXEL,
                    &background);
  xcb_map_window(conn->c, window_);
  RoundTrip(conn);
}

OtherClientWindow::~OtherClientWindow() {
  Connection* conn = connection();
  if (!conn || !window_) return;
  xcb_destroy_window(conn->c, window_);
  RoundTrip(conn);
}

bool OtherClientWindow::takeFocus() {
  Connection* conn = connection();
  if (!conn || !window_) return false;
  xcb_generic_error_t* error =
      xcb_request_check(conn->c, xcb_set_input_focus_checked(conn->c, XCB_INPUT_FOCUS_NONE, window_, XCB_CURRENT_TIME));
  if (error) {
    ADD_FAILURE() << "the X server refused the focus to the other client's window";
    free(error);
    return false;
  }
  // The server has moved the focus by now, but Qt learns of it from an event, so this waits until
  // Qt sees no focused window of its own.
  if (WaitFor([] { return QGuiApplication::focusWindow() == nullptr; })) return true;
  ADD_FAILURE() << "a window of this program stayed active after another client took the focus";
  return false;
}

// The inner block destroys the other window before the click, so it cannot cover clickBack.
// Nothing here hands the focus back: the click itself must make the window active, so clickBack
// should lie in that window.
bool SwitchAwayAndBack(QWidget* window, QWidget* clickBack) {
  {
    OtherClientWindow other;
    if (!other.takeFocus()) return false;
  }
  return Click(clickBack) && WaitActive(window);
}

ShownMessageBoxes::ShownMessageBoxes() : timer_(new QTimer) {
  qunsetenv("KELVANE_MESSAGE_LOG");
  platform::Dialogs::resetFromEnvironment();
  // Looks for a box that has come up; a box's own event loop keeps this running.
  timer_->setInterval(20);
  QObject::connect(timer_, &QTimer::timeout, [this] {
    // Click runs the event loop while it waits, so this timer fires again inside it. Without the
    // flag the same box would be recorded and clicked twice.
    if (answering_) return;
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* box = qobject_cast<QMessageBox*>(w);
      // A box without a default button is passed over and stays up until something else answers
      // it.
      if (!box || !box->isVisible() || !box->defaultButton()) continue;
      answering_ = true;
      // Read before the click, after which the box may be gone. For the same reason the loop is
      // left after one box: the list of widgets may be out of date, and the next tick takes the
      // next box.
      texts << box->text();
      Click(box->defaultButton());
      answering_ = false;
      return;
    }
  });
  timer_->start();
}

ShownMessageBoxes::~ShownMessageBoxes() {
  // Goes first, so that the callback cannot run on an object being destroyed.
  delete timer_;
  // Left at this value whatever the variable held before the object was made.
  qputenv("KELVANE_MESSAGE_LOG", "/dev/null");
  platform::Dialogs::resetFromEnvironment();
}

// Window 0 stands for the whole screen, so other clients' windows are in the picture too. False
// when there is no screen or the file cannot be written.
bool SaveScreen(const QString& path) {
  QScreen* screen = QGuiApplication::primaryScreen();
  return screen && screen->grabWindow(0).save(path, "PNG");
}

void StartServerForThisProgram() {
  // A test program started by a test (a second program) runs on its starter's server.
  if (const QByteArray inherited = qgetenv("KELVANE_TEST_X_DISPLAY"); !inherited.isEmpty()) {
    // The pid stays 0 here, so StopServer leaves the starter's server running.
    server().display = QString::fromLocal8Bit(inherited);
    server().problem.clear();
  } else {
    Start();
  }
  if (Available()) {
    qputenv("DISPLAY", DisplayName().toLocal8Bit());
    // Inherited by programs the tests start, which then take the branch above instead of starting
    // a server.
    qputenv("KELVANE_TEST_X_DISPLAY", DisplayName().toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "xcb");
    qunsetenv("WAYLAND_DISPLAY");
  } else {
    // Without a server Qt can still start, and tests that need no real display can run.
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
}

void StopServer() {
  Server& s = server();
  if (!s.pid) return;
  // Closed while the server still runs; made() is emptied so that later calls to connection() get
  // null and not a deleted object.
  if (Connection* conn = made()) {
    xcb_disconnect(conn->c);
    delete conn;
    made() = nullptr;
  }
  EndServer(s.pid);
  s.pid = 0;
}

}  // namespace kelvane::test::x

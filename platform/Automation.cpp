#include "platform/Automation.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHeaderView>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPointer>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

namespace kelvane::platform {
namespace {

// How long a click waits for its control when KELVANE_CLICK_WAIT_MS does not say.
constexpr int kClickWaitMs = 10000;

// The main window on screen: the watched one while it is shown, else another shown one.
QWidget* shownWindow(QWidget* watched) {
  if (watched && watched->isVisible()) return watched;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && qobject_cast<QMainWindow*>(w)) return w;
  return nullptr;
}

// The left mouse button pressed, moved with or let go at a point of a widget (a point that may
// lie outside it: the widget pressed keeps the mouse until the button is let go).
void mouse(QWidget* target, QEvent::Type type, const QPoint& at) {
  QMouseEvent event(type, QPointF(at), target->mapToGlobal(QPointF(at)),
                    type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                    type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &event);
}

// A left click at a point of a widget, as the mouse gives it.
void clickAt(QWidget* target, const QPoint& at) {
  mouse(target, QEvent::MouseButtonPress, at);
  mouse(target, QEvent::MouseButtonRelease, at);
}

QWidget* findWidget(const QString& name) {
  for (QWidget* top : QApplication::topLevelWidgets())
    if (top->isVisible())
      if (auto* w = top->findChild<QWidget*>(name)) return w;
  return nullptr;
}

// "FROM>TO": the button pressed on the widget FROM and let go over TO, over its first row
// when TO is (or holds) a list or table, as a drag with the mouse does.
bool drag(const QString& from, const QString& to) {
  QWidget* source = findWidget(from);
  QWidget* target = findWidget(to);
  if (!source || !target) return false;
  QWidget* over = target;
  QPoint at = target->rect().center();
  auto* view = qobject_cast<QAbstractItemView*>(target);
  if (!view) view = target->findChild<QAbstractItemView*>();
  if (view && view->model() && view->model()->rowCount() > 0) {
    int column = 0;
    if (auto* table = qobject_cast<QTableView*>(view))
      while (column + 1 < view->model()->columnCount() && table->isColumnHidden(column)) ++column;
    over = view->viewport();
    at = view->visualRect(view->model()->index(0, column)).center();
  }
  const QPoint there = source->mapFromGlobal(over->mapToGlobal(at));
  mouse(source, QEvent::MouseButtonPress, source->rect().center());
  mouse(source, QEvent::MouseMove, there);
  mouse(source, QEvent::MouseButtonRelease, there);
  return true;
}

// "NAME#N" (N counted from 1): the tab N of the tab control NAME, or the record selector of
// row N of the table NAME (or of the table inside the widget of that name), which selects the
// whole row; clicked as a user clicks them.
bool clickNumbered(const QString& name, int n) {
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (!top->isVisible()) continue;
    QWidget* named = top->findChild<QWidget*>(name);
    if (!named) continue;
    if (auto* tabs = qobject_cast<QTabWidget*>(named)) {
      QTabBar* bar = tabs->tabBar();
      if (!tabs->isEnabled() || n < 1 || n > bar->count()) return false;
      clickAt(bar, bar->tabRect(n - 1).center());
      return true;
    }
    auto* view = qobject_cast<QTableView*>(named);
    if (!view) view = named->findChild<QTableView*>();
    if (!view || !view->isEnabled() || n < 1 || n > view->model()->rowCount()) return false;
    QHeaderView* selectors = view->verticalHeader();
    clickAt(selectors->viewport(), QPoint(selectors->width() / 2, selectors->sectionViewportPosition(n - 1) +
                                                                      selectors->sectionSize(n - 1) / 2));
    return true;
  }
  return false;
}

// A click in a window makes it the active one, as the window system does.
void activate(QWidget* top) {
  if (QApplication::activeWindow() == top) return;
  top->activateWindow();
  QApplication::processEvents();
}

bool click(const QString& name) {
  if (const int arrow = name.indexOf(QLatin1Char('>')); arrow > 0)
    return drag(name.left(arrow).trimmed(), name.mid(arrow + 1).trimmed());
  if (const int hash = name.lastIndexOf(QLatin1Char('#')); hash > 0) {
    bool number = false;
    const int n = name.mid(hash + 1).toInt(&number);
    if (number) return clickNumbered(name.left(hash), n);
  }
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (!top->isVisible()) continue;
    if (auto* b = top->findChild<QAbstractButton*>(name); b && b->isEnabled()) {
      activate(top);
      b->click();
      return true;
    }
    if (auto* a = top->findChild<QAction*>(name); a && a->isEnabled()) {
      activate(top);
      a->trigger();
      return true;
    }
  }
  return false;
}

QString nextShot(const QString& shot, int n) {
  const QFileInfo f(shot);
  return f.path() + QLatin1Char('/') + f.completeBaseName() + QStringLiteral(".%1.").arg(n) + f.suffix();
}

// Closes the window on screen; when another comes back in its place, saves and closes that.
// Modal dialogs opened over it go first, each saved before it closes, so that no dialog's
// own event loop keeps the program alive.
void closeShown(QWidget* watched, const QString& shot, int round) {
  QWidget* modal = QApplication::activeModalWidget();
  QWidget* w = modal ? modal : shownWindow(watched);
  if (!w || round > 8) return;
  if ((round > 1 || modal) && !shot.isEmpty()) w->grab().save(nextShot(shot, round), "PNG");
  w->close();
  QTimer::singleShot(200, qApp, [shot, round] { closeShown(nullptr, shot, round + 1); });
}

}  // namespace

void WatchMainWindow(QWidget* window) {
  if (!window) return;
  QPointer<QWidget> w(window);
  const QString shot = QString::fromLocal8Bit(qgetenv("KELVANE_SCREENSHOT"));
  bool ok = false;
  const int quitAfter = qEnvironmentVariableIntValue("KELVANE_QUIT_AFTER_MS", &ok);
  const QStringList clicks =
      QString::fromLocal8Bit(qgetenv("KELVANE_CLICK")).split(QLatin1Char(';'), Qt::SkipEmptyParts);
  bool clickOk = false;
  const int clickAfter = qEnvironmentVariableIntValue("KELVANE_CLICK_AFTER_MS", &clickOk);
  const int interval = clickOk ? std::max(1, clickAfter) : 300;
  bool waitOk = false;
  const int waitLimit = qEnvironmentVariableIntValue("KELVANE_CLICK_WAIT_MS", &waitOk);
  const int patience = waitOk ? std::max(0, waitLimit) : kClickWaitMs;
  // The clicks in their order, one each interval. A command that lets events run while it
  // works (a window loading, a report) is finished before the next click, unless it waits in
  // a dialog it opened, which the next clicks then act in. A control that is not there yet (a preview a
  // long command opens later, a button still disabled) is looked for again each interval, up
  // to `patience`; then the click is logged as lost and the walk goes on.
  struct Walk {
    QStringList steps;
    int next = 0;
    // The modal dialog on screen when each click still running was made, the innermost last.
    std::vector<QPointer<QWidget>> modalAtClick;
    QElapsedTimer waiting;  // since the control of the next step was first looked for
    bool started() const { return next >= steps.size(); }
    // The click running innermost waits in a dialog it opened itself. One that works inside a
    // dialog an earlier click opened is still busy, however many events its work lets run.
    bool waitingInDialog() const {
      QWidget* modal = QApplication::activeModalWidget();
      return modal && (modalAtClick.empty() || modal != modalAtClick.back());
    }
    // Every click made and returned (or waiting in a dialog it opened).
    bool done() const { return started() && (modalAtClick.empty() || waitingInDialog()); }
  };
  auto walk = std::make_shared<Walk>();
  for (const QString& c : clicks) walk->steps << c.trimmed();
  // Each step on a timer of its own: a step waiting in a dialog's event loop lets the next
  // one run there (a timer never fires again inside its own handler).
  auto step = std::make_shared<std::function<void()>>();
  *step = [walk, interval, patience, weak = std::weak_ptr<std::function<void()>>(step)] {
    auto self = weak.lock();
    if (!self || walk->started()) return;
    const auto again = [self, interval] { QTimer::singleShot(interval, qApp, [self] { (*self)(); }); };
    if (!walk->modalAtClick.empty() && !walk->waitingInDialog()) {
      again();
      return;
    }
    const QString name = walk->steps[walk->next++];
    if (!walk->waiting.isValid()) walk->waiting.start();
    again();
    walk->modalAtClick.emplace_back(QApplication::activeModalWidget());
    const bool clicked = click(name);
    walk->modalAtClick.pop_back();
    if (clicked) {
      walk->waiting.invalidate();
      return;
    }
    // Nothing was clicked, and so no event ran meanwhile: the same step is tried again on the
    // timer just set, until its time is up.
    if (walk->waiting.elapsed() < patience) {
      --walk->next;
      return;
    }
    walk->waiting.invalidate();
    qWarning().noquote() << QStringLiteral("KELVANE_CLICK: no control \"%1\" to click after %2 ms; the click is lost")
                                .arg(name)
                                .arg(patience);
  };
  if (!walk->steps.isEmpty()) QTimer::singleShot(interval, qApp, [step] { (*step)(); });
  // The screenshot waits for the last click to have been made, the close for the screenshot.
  auto shotTaken = std::make_shared<bool>(shot.isEmpty());
  const auto whenWalked = [walk, interval, shotTaken](int delay, bool afterShot, std::function<void()> then) {
    auto wait = std::make_shared<std::function<void()>>();
    *wait = [walk, interval, shotTaken, afterShot, then, weak = std::weak_ptr<std::function<void()>>(wait)] {
      if (walk->done() && (!afterShot || *shotTaken)) {
        QTimer::singleShot(walk->steps.isEmpty() ? 0 : interval, qApp, then);
      } else if (auto again = weak.lock()) {
        QTimer::singleShot(interval, qApp, [again] { (*again)(); });
      }
    };
    QTimer::singleShot(delay, qApp, [wait] { (*wait)(); });
  };
  if (!shot.isEmpty()) {
    whenWalked(ok ? std::max(0, quitAfter / 2) : 200, false, [w, shot, shotTaken] {
      if (QWidget* shown = shownWindow(w)) shown->grab().save(shot, "PNG");
      *shotTaken = true;
    });
  }
  if (ok) {
    whenWalked(std::max(0, quitAfter), true, [w, shot] { closeShown(w, shot, 1); });
  }
}

}  // namespace kelvane::platform

#include "platform/Automation.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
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

namespace kelvane::platform {
namespace {

// The main window on screen: the watched one while it is shown, else another shown one.
QWidget* shownWindow(QWidget* watched) {
  if (watched && watched->isVisible()) return watched;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && qobject_cast<QMainWindow*>(w)) return w;
  return nullptr;
}

// A left click at a point of a widget, as the mouse gives it.
void clickAt(QWidget* target, const QPoint& at) {
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent event(type, QPointF(at), target->mapToGlobal(QPointF(at)), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
  }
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
    clickAt(selectors->viewport(),
            QPoint(selectors->width() / 2, selectors->sectionViewportPosition(n - 1) + selectors->sectionSize(n - 1) / 2));
    return true;
  }
  return false;
}

bool click(const QString& name) {
  if (const int hash = name.lastIndexOf(QLatin1Char('#')); hash > 0) {
    bool number = false;
    const int n = name.mid(hash + 1).toInt(&number);
    if (number) return clickNumbered(name.left(hash), n);
  }
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (!top->isVisible()) continue;
    if (auto* b = top->findChild<QAbstractButton*>(name); b && b->isEnabled()) {
      b->click();
      return true;
    }
    if (auto* a = top->findChild<QAction*>(name); a && a->isEnabled()) {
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
  for (int i = 0; i < clicks.size(); ++i) {
    const QString name = clicks[i].trimmed();
    QTimer::singleShot((clickOk ? clickAfter : 300) * (i + 1), qApp, [name] { click(name); });
  }
  if (!shot.isEmpty()) {
    QTimer::singleShot(ok ? std::max(0, quitAfter / 2) : 200, qApp, [w, shot] {
      if (QWidget* shown = shownWindow(w)) shown->grab().save(shot, "PNG");
    });
  }
  if (ok) {
    QTimer::singleShot(std::max(0, quitAfter), qApp, [w, shot] { closeShown(w, shot, 1); });
  }
}

}  // namespace kelvane::platform

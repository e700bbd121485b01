#pragma once
// The job window driven as a driller drives it: mouse clicks on cells and on the buttons of
// their lists, a choice clicked in the list that drops down, keys sent to whatever has the
// focus. Warnings of the item views are collected, so that a test can say none was given.

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QStyleOptionComboBox>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <functional>

#include "editor/JobWindowRules.h"
#include "platform/Dialogs.h"
#include "tests/editor/frame/EditorFixture.h"
#include "ui/grid/DataGrid.h"
#include "ui/report/ReportViewer.h"

namespace kelvane::test {

// Message boxes shown as a user sees them, not answered from a script: each is read and its
// default button clicked a moment after it opened.
class ShownMessages {
 public:
  ShownMessages() {
    qunsetenv("KELVANE_MESSAGE_LOG");
    platform::Dialogs::resetFromEnvironment();
    timer_.setInterval(30);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      QMessageBox* box = nullptr;
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* b = qobject_cast<QMessageBox*>(w); b && b->isVisible() && b->defaultButton()) box = b;
      if (!box) return;
      texts << box->text();
      QTest::mouseClick(box->defaultButton(), Qt::LeftButton);
    });
    timer_.start();
  }
  ~ShownMessages() {
    qputenv("KELVANE_MESSAGE_LOG", "/dev/null");
    platform::Dialogs::script({});
  }
  QStringList texts;

 private:
  QTimer timer_;
};

inline QStringList& CollectedWarnings() {
  static QStringList warnings;
  return warnings;
}

inline void CollectWarning(QtMsgType type, const QMessageLogContext&, const QString& text) {
  if (type == QtWarningMsg || type == QtCriticalMsg) CollectedWarnings() << text;
}

// The tab control a main page of the job window holds, null for a page that holds none.
inline QTabWidget* InnerTabs(editor::JobWindow* w, int main) {
  switch (main) {
    case editor::JobWindow::JobInfo: return w->tabs(editor::JobWindow::JobTabs);
    case editor::JobWindow::BhaInfo: return w->tabs(editor::JobWindow::BhaTabs);
    case editor::JobWindow::Daily: return w->tabs(editor::JobWindow::DailyTabs);
    default: return nullptr;
  }
}

// The page the job window shows: its main page and the page of the tab control that holds.
inline editor::PagePosition ShownPage(editor::JobWindow* w) {
  const int main = w->tabs(editor::JobWindow::MainTabs)->currentIndex();
  QTabWidget* inner = InnerTabs(w, main);
  return {main, inner ? inner->currentIndex() : -1};
}

inline std::string PageText(editor::PagePosition p) { return std::to_string(p.main) + "/" + std::to_string(p.inner); }

class EntryTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    InsertToolGroups(db());
    CollectedWarnings().clear();
    previous_ = qInstallMessageHandler(CollectWarning);
  }
  void TearDown() override {
    qInstallMessageHandler(previous_);
    EditorTest::TearDown();
  }

  // The job window, active, as the start window opens it.
  editor::JobWindow* openActive(const QString& job) {
    editor::JobWindow* w = open(job);
    if (!w) return nullptr;
    w->resize(1400, 900);
    QApplication::setActiveWindow(w);
    if (!QTest::qWaitForWindowActive(w)) return nullptr;
    settle();
    return w;
  }

  // Job A-100's window, active, turned to a main page; its grid of that name, or null.
  grid::DataGrid* openOnGrid(editor::JobWindow::MainPage page, const char* gridName,
                             editor::JobWindow** window = nullptr) {
    editor::JobWindow* w = openActive(QStringLiteral("A-100"));
    if (window) *window = w;
    if (!w) return nullptr;
    w->turnTo(editor::JobWindow::MainTabs, page);
    settle();
    return w->findChild<grid::DataGrid*>(QLatin1String(gridName));
  }

  // The job window's REPORTS tab as a user reaches it: its list of reports and its viewer
  // (null when the window has none); choose() clicks an entry of the list.
  struct ReportsTab {
    QListWidget* list = nullptr;
    reports::ReportViewer* viewer = nullptr;
    void choose(const QString& entry) const {
      const QList<QListWidgetItem*> found = list->findItems(entry, Qt::MatchExactly);
      ASSERT_EQ(found.size(), 1) << entry.toStdString();
      list->scrollToItem(found.first());
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
      settle();
    }
  };
  static ReportsTab turnToReports(editor::JobWindow& w) {
    w.turnTo(editor::JobWindow::MainTabs, editor::JobWindow::Reports);
    settle();
    return {w.findChild<QListWidget*>(QStringLiteral("lstReports")),
            w.findChild<reports::ReportViewer*>(QStringLiteral("arviewer1"))};
  }

  // What the program's event loop does between two things a user does, including deleting a
  // window that closed itself (a test's processEvents alone leaves that to chance: it happens
  // only when some handler on the way runs an event loop of its own).
  static void settle() {
    for (int i = 0; i < 3; ++i) {
      QApplication::processEvents();
      QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }

  static QWidget* focus() { return QApplication::focusWidget(); }

  // Runs `inside` on the modal window once it is shown (a click that opens it is waiting).
  template <typename Window>
  static void whenShown(std::function<void(Window&)> inside) {
    auto* poll = new QTimer;
    poll->setInterval(20);
    QObject::connect(poll, &QTimer::timeout, [poll, inside] {
      auto* w = qobject_cast<Window*>(QApplication::activeModalWidget());
      if (!w || !w->isVisible()) return;
      poll->stop();
      poll->deleteLater();
      inside(*w);
    });
    poll->start();
  }

  // A key pressed on the keyboard: it goes to the widget with the focus.
  static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    if (QWidget* f = focus()) QTest::keyClick(f, key, modifiers);
    settle();
  }
  // Text typed character by character, each to whatever has the focus by then.
  static void type(const QString& text) {
    for (QChar c : text) {
      if (QWidget* f = focus()) QTest::keyClicks(f, QString(c));
      settle();
    }
  }

  static QRect cellRect(grid::DataGrid& g, int row, int column) {
    QTableView* v = g.view();
    const QModelIndex i = v->model()->index(row, column);
    v->scrollTo(i);
    settle();
    return v->visualRect(i);
  }
  // A click at a point of a widget lands on the innermost child there (a cell's open editor,
  // the button inside it), as the mouse's does.
  static void clickAt(QWidget* widget, QPoint at) {
    while (QWidget* child = widget->childAt(at)) {
      at = child->mapFrom(widget, at);
      widget = child;
    }
    QTest::mouseClick(widget, Qt::LeftButton, {}, at);
    settle();
  }
  static void clickCell(grid::DataGrid& g, int row, int column) {
    clickAt(g.view()->viewport(), cellRect(g, row, column).center());
  }
  // A click on the list button at the right end of a cell.
  static void clickListButton(grid::DataGrid& g, int row, int column) {
    const QRect r = cellRect(g, row, column);
    clickAt(g.view()->viewport(), QPoint(r.right() - 5, r.center().y()));
  }
  // The entry clicked in the list that is dropped down; false when no list is open or it
  // has no such entry.
  static bool chooseInList(const QString& entry) {
    QWidget* popup = QApplication::activePopupWidget();
    if (!popup) return false;
    auto* list = popup->findChild<QTableView*>();
    if (!list) return false;
    const QAbstractItemModel* m = list->model();
    for (int r = 0; r < m->rowCount(); ++r)
      for (int c = 0; c < m->columnCount(); ++c) {
        if (list->isColumnHidden(c) || m->index(r, c).data().toString() != entry) continue;
        list->scrollTo(m->index(r, c));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(m->index(r, c)).center());
        settle();
        return true;
      }
    return false;
  }
  // A cell's list opened with its button and an entry chosen from it.
  static bool pick(grid::DataGrid& g, int row, int column, const QString& entry) {
    clickListButton(g, row, column);
    return chooseInList(entry);
  }

  // An entry of a combo box's list chosen with the mouse: its arrow, then the entry.
  static bool chooseInCombo(QComboBox* combo, const QString& entry) {
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = combo->isEditable();
    const QRect arrow = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, combo);
    QTest::mouseClick(combo, Qt::LeftButton, {}, arrow.center());
    settle();
    QAbstractItemView* list = combo->view();
    if (!list->isVisible()) return false;
    // The list takes no click in its first moments (a double click on the arrow is no choice).
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    // That blocking ends with a timer of the list's own, and qWait returns without a last look
    // at the events when its final sleep overran (a busy machine): deliver the timer that is
    // due by now, or the click below is taken as the end of the first one and ignored.
    settle();
    const int row = combo->findText(entry);
    if (row < 0) return false;
    const QModelIndex index = combo->model()->index(row, combo->modelColumn());
    list->scrollTo(index);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
    settle();
    return true;
  }

  // A command of the window's menu bar chosen with the mouse: the menu, then the item.
  static bool chooseMenu(QMainWindow& window, const QString& menuObject, const QString& itemObject) {
    QMenuBar* bar = window.menuBar();
    QAction* menu = nullptr;
    for (QAction* a : bar->actions())
      if (a->objectName() == menuObject) menu = a;
    if (!menu) return false;
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu).center());
    settle();
    auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!popup) return false;
    for (QAction* a : popup->actions())
      if (a->objectName() == itemObject) {
        QTest::mouseClick(popup, Qt::LeftButton, {}, popup->actionGeometry(a).center());
        settle();
        return true;
      }
    return false;
  }

  static bool warnedAbout(const QString& text) {
    for (const QString& w : CollectedWarnings())
      if (w.contains(text)) return true;
    return false;
  }

  QVariant value(const QString& sql, const QVariantList& values = {}) const { return db::Scalar(db(), sql, values); }

 private:
  QtMessageHandler previous_ = nullptr;
};

}  // namespace kelvane::test

// The custom preview window on a real X server (tests/support/RealDisplay.h): it opens with its
// pages fitted to its width; the zoom the user then sets stays through a switch to another
// program and back, and the zoom box reads it. The pages keep the scroll keys whatever toolbar
// button was clicked.

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolBar>

#include "tests/support/RealDisplay.h"
#include "ui/report/CustomPreviewWindow.h"
#include "ui/report/ReportViewer.h"
#include "ui/report/engine/DisplayList.h"

using namespace kelvane;
using namespace kelvane::reports;
using namespace kelvane::test;

namespace {

class PreviewOnRealDisplay : public x::RealDisplayTest {
 protected:
  void TearDown() override { CustomPreviewWindow::Release(); }

  // The preview as an opener fills it: two letter pages.
  static CustomPreviewWindow* open() {
    CustomPreviewWindow* preview = CustomPreviewWindow::Instance();
    preview->setWindowState(Qt::WindowNoState);
    for (int i = 0; i < 2; ++i) preview->arvPreview()->pages().append(std::make_shared<Page>());
    preview->arvPreview()->pages().commit();
    preview->show();
    return preview;
  }
  static QWidget* toolButton(ReportViewer* viewer, const QString& text) {
    auto* bar = viewer->findChild<QToolBar*>();
    for (QAction* a : bar ? bar->actions() : QList<QAction*>())
      if (a->text() == text) return bar->widgetForAction(a);
    return nullptr;
  }
};

}  // namespace

TEST_F(PreviewOnRealDisplay, AReturnFromAnotherProgramKeepsTheZoomTheUserSet) {
  CustomPreviewWindow* preview = open();
  ASSERT_TRUE(x::Activate(preview));
  ReportViewer* viewer = preview->arvPreview();
  EXPECT_EQ(viewer->zoom(), ReportViewer::kFitWidth);
  auto* box = viewer->findChild<QComboBox*>();
  ASSERT_NE(box, nullptr);
  QWidget* zoomIn = toolButton(viewer, QStringLiteral("Zoom In"));
  ASSERT_NE(zoomIn, nullptr);
  ASSERT_TRUE(x::Click(zoomIn));
  ASSERT_TRUE(x::WaitFor([viewer] { return viewer->zoom() != ReportViewer::kFitWidth; }));
  const int zoom = viewer->zoom();

  // The page counter is a label: a click on it brings the window back without taking the focus.
  auto* counter = viewer->findChild<QLabel*>();
  ASSERT_NE(counter, nullptr);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(x::SwitchAwayAndBack(preview, counter));
    EXPECT_EQ(viewer->zoom(), zoom) << "the return fitted the pages to the width again";
    EXPECT_EQ(box->currentText().toStdString(), std::to_string(zoom) + "%");
  }
}

// A click on the toolbar (a page button, the zoom, the contents) leaves the scroll keys with the
// pages: PageDown and PageUp scroll them after it, as before it.
TEST_F(PreviewOnRealDisplay, ThePagesKeepTheScrollKeysAfterAToolbarClick) {
  CustomPreviewWindow* preview = CustomPreviewWindow::Instance();
  preview->setWindowState(Qt::WindowNoState);
  for (int i = 0; i < 6; ++i) preview->arvPreview()->pages().append(std::make_shared<Page>());
  preview->arvPreview()->pages().commit();
  preview->show();
  ASSERT_TRUE(x::Activate(preview));
  ReportViewer* viewer = preview->arvPreview();
  QScrollBar* bar = viewer->findChild<QScrollArea*>()->verticalScrollBar();
  const auto scrolls = [bar](const char* when) {
    SCOPED_TRACE(when);
    const int before = bar->value();
    const bool down = before < bar->maximum();
    if (!x::KeyClick(down ? Qt::Key_PageDown : Qt::Key_PageUp)) return false;
    const int after = bar->value();
    EXPECT_TRUE(down ? after > before : after < before)
        << (down ? "PageDown" : "PageUp") << " left the pages at " << before;
    return true;
  };
  ASSERT_TRUE(scrolls("before any click"));
  for (const char* button : {"Next", "Zoom In", "Previous", "Last", "First", "Zoom Out", "Contents"}) {
    SCOPED_TRACE(button);
    QWidget* tool = toolButton(viewer, QString::fromLatin1(button));
    ASSERT_NE(tool, nullptr);
    ASSERT_TRUE(x::Click(tool));
    ASSERT_TRUE(scrolls("after the click"));
  }
  // The zoom box: its list opened with a click and closed again.
  auto* box = viewer->findChild<QComboBox*>();
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(x::Click(box));
  ASSERT_TRUE(x::WaitFor([] { return QApplication::activePopupWidget() != nullptr; }));
  ASSERT_TRUE(x::KeyClick(Qt::Key_Escape));
  ASSERT_TRUE(x::WaitFor([] { return QApplication::activePopupWidget() == nullptr; }));
  ASSERT_TRUE(scrolls("after the zoom box"));
}

// The preview opened over a window (modal, as every opener shows it) and closed by its close
// box or its File › Close: the keyboard is that window's again, in the box it was typing in.
TEST_F(PreviewOnRealDisplay, AfterThePreviewClosesTheKeysGoToTheWindowThatOpenedIt) {
  QWidget opener;
  opener.setObjectName(QStringLiteral("opener"));
  auto* box = new QLineEdit(&opener);
  box->setObjectName(QStringLiteral("box"));
  opener.setGeometry(40, 40, 300, 80);
  opener.show();
  ASSERT_TRUE(x::Activate(&opener));
  ASSERT_TRUE(x::Click(box));
  for (const bool closeBox : {true, false}) {
    SCOPED_TRACE(closeBox ? "close box" : "File > Close");
    box->clear();
    ASSERT_TRUE(x::TypeText(QStringLiteral("ab")));
    bool closed = false;
    QTimer::singleShot(0, [&] {
      CustomPreviewWindow* preview = CustomPreviewWindow::Instance();
      if (!x::WaitActive(preview)) return;
      if (closeBox) closed = x::CloseBox(preview);
      else {
        preview->miFClose();
        closed = true;
      }
    });
    CustomPreviewWindow* preview = CustomPreviewWindow::Instance();
    preview->setWindowState(Qt::WindowNoState);
    preview->arvPreview()->pages().append(std::make_shared<Page>());
    preview->arvPreview()->pages().commit();
    preview->setCaller(QStringLiteral("Form9"));
    preview->exec();
    CustomPreviewWindow::Release();
    ASSERT_TRUE(closed);
    ASSERT_TRUE(x::WaitActive(&opener)) << "the keyboard went nowhere";
    ASSERT_TRUE(x::TypeText(QStringLiteral("cd")));
    EXPECT_EQ(box->text(), QStringLiteral("abcd"));
  }
}

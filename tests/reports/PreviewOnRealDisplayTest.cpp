// The custom preview window on a real X server (tests/support/RealDisplay.h): it opens with its
// pages fitted to its width; the zoom the user then sets stays through a switch to another
// program and back, and the zoom box reads it.

#include <QComboBox>
#include <QLabel>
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

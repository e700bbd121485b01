// The bitmap editor's window driven as a user would, and both programs started headless
// with a screenshot of their window.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

#include "core/settings/Settings.h"
#include "platform/Dialogs.h"
#include "tests/support/TestSupport.h"
#include "ui/window/Colors.h"
#include "utilities/bitedit/BrindleWindow.h"
#include "utilities/thumbnail/Thumbnail.h"

using namespace kelvane;
using namespace kelvane::bitedit;
using namespace kelvane::test;
using platform::Dialogs;

namespace {

// Screenshots go to this test run's own temporary folder, never into the build tree.
QString screenshot(const QString& name) {
  static QTemporaryDir folder;
  return QDir::cleanPath(folder.path() + "/" + name);
}

QImage part(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(Qt::white);
  for (int x = 4; x < w - 4; ++x)
    for (int y = 0; y < h; ++y) image.setPixel(x, y, qRgb(128, 128, 128));
  return image;
}

class BrindleWindowTest : public ::testing::Test {
 protected:
  IsolatedFolders folders;
  void SetUp() override {
    folders.create();
    QDir().mkpath(folders.program() + "/Bhastuff");
    QDir().mkpath(folders.program() + "/BHASTANDARD");
    for (const char* name : {"DCbp.bmp", "MWDbp.bmp"}) {
      part(30, 120).save(folders.program() + "/Bhastuff/" + name, "BMP");
      part(30, 120).save(folders.program() + "/BHASTANDARD/" + name, "BMP");
    }
    Dialogs::script({});
    Dialogs::clearHistory();
  }
};

}  // namespace

TEST_F(BrindleWindowTest, TintFillAndZoomOnTheWindow) {
  WriteINI(kSettingsFile, "Database", "Propertypage", "0");
  BrindleWindow form;
  form.Form_Load();
  EXPECT_EQ(form.tabs()->currentIndex(), 0);
  // "RESET ALL" brings back a standard picture missing from the user's folder into the list.
  QFile::remove(folders.program() + "/Bhastuff/DCbp.bmp");
  form.Form_Load();
  ASSERT_EQ(form.partList()->count(), 1);
  form.command4(2)->click();
  ASSERT_EQ(form.partList()->count(), 2);
  form.partList()->setCurrentRow(1);
  EXPECT_EQ(form.state().CurrentPartFile, folders.program() + "/Bhastuff/MWDbp.bmp");

  form.slider(2)->setValue(255);
  EXPECT_TRUE(form.state().UnsavedChanges);
  EXPECT_EQ(QColor(form.picture2()->pixmap().toImage().pixel(10, 10)), QColor(128, 128, 255));
  // A release on the converted picture fills the body with the fill colour (white at start).
  QTest::mouseRelease(form.picture2(), Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_EQ(QColor(form.state().converted().pixel(10, 10)), QColor(Qt::white));

  // The enlarged view shows the last conversion; a click at view pixel (33, 33) fills from (10, 10).
  form.convertPicture();
  form.zoomCheck()->click();
  EXPECT_TRUE(form.image1()->isVisibleTo(&form));
  EXPECT_FALSE(form.picture2()->isVisibleTo(&form));
  form.convertPicture();
  EXPECT_EQ(form.image1()->size(), QSize(90, 360));
  form.state().PartFillColor = 0x00FF00;
  form.fillZoomed(QPoint(33, 33));
  EXPECT_EQ(QColor(form.state().converted().pixel(10, 10)), QColor(0, 255, 0));
  EXPECT_EQ(QColor(form.image1()->pixmap().toImage().pixel(10, 10)), QColor(0, 255, 0));
  form.zoomCheck()->click();
  EXPECT_TRUE(form.picture2()->isVisibleTo(&form));
  form.grab().save(screenshot("brindle-tinted.png"));

  // "E X I T" with the pending colour change asks first; Cancel keeps the window.
  form.show();
  Dialogs::script({"Cancel"});
  form.command4(0)->click();
  EXPECT_TRUE(form.isVisible());
  Dialogs::script({"No"});
  form.command4(0)->click();
  EXPECT_FALSE(form.isVisible());
}

TEST_F(BrindleWindowTest, ReportGraphicsShowsTheSchemeAndTheLogo) {
  WriteINI(kSettingsFile, "Database", "Propertypage", "1");
  WriteINI(kSettingsFile, "DATABASE", "BG0", " 8404992");  // &H804000
  WriteINI(kSettingsFile, "DATABASE", "FG0", " 16777215");
  const QString logo = folders.root() + "/logo.bmp";
  QImage wide(200, 50, QImage::Format_RGB32);
  wide.fill(Qt::darkBlue);
  wide.save(logo, "BMP");
  WriteINI(kSettingsFile, "Torvish", "Logoname", logo);
  BrindleWindow form;
  form.Form_Load();
  EXPECT_EQ(form.tabs()->currentIndex(), 1);
  EXPECT_TRUE(form.headingLine(0)->styleSheet().contains(BasicColor(0x804000).name()));
  EXPECT_TRUE(form.headingLine(1)->styleSheet().contains(BasicColor(0xFFFF00).name()));
  // The logo is fitted into its 81 x 65 box: a 4:1 picture becomes 81 x 20, centred.
  EXPECT_EQ(form.logo()->width(), 81);
  EXPECT_EQ(form.logo()->height(), 20);

  Dialogs::script({"#00ff00"});
  form.applyToAllCheck()->setChecked(true);
  form.chooseSwatch(8);
  EXPECT_EQ(ReadINI(kSettingsFile, "DATABASE", "BG4"), "65280");
  EXPECT_TRUE(form.band(1)->styleSheet().contains("#00ff00"));
  form.grab().save(screenshot("brindle-report-graphics.png"));
}

TEST_F(BrindleWindowTest, ThumbnailWindowChoosesNoLogo) {
  const auto window = thumbnail::CreateThumbnailWindow();
  window->setFolder(folders.program() + "/Bhastuff");
  EXPECT_EQ(window->files(), QStringList({"DCbp.bmp", "MWDbp.bmp"}));
  window->clickFile("MWDbp.bmp");
  EXPECT_EQ(window->pathLabel(), folders.program() + "/Bhastuff/MWDbp.bmp");
  window->ok();
  EXPECT_TRUE(ReadINI(kSettingsFile, "Torvish", "Logoname").isEmpty());
}

TEST_F(BrindleWindowTest, ProgramsStartHeadless) {
  // A fresh machine: Brindle installs the program folder and lists the shipped parts.
  QDir(folders.program()).removeRecursively();
  for (const QString& program : {QStringLiteral("Brindle"), QStringLiteral("thumbnail")}) {
    const QString shot = screenshot(program + "-start.png");
    QFile::remove(shot);
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("KELVANE_MESSAGE_LOG", folders.root() + "/messages.log");
    env.insert("KELVANE_SCREENSHOT", shot);
    env.insert("KELVANE_QUIT_AFTER_MS", "1200");
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(folders.root());
    p.start(BuiltProgram(program), {});
    ASSERT_TRUE(p.waitForFinished(60000)) << qPrintable(program);
    EXPECT_EQ(p.exitCode(), 0) << qPrintable(program);
    const QImage image(shot);
    ASSERT_FALSE(image.isNull()) << qPrintable(program);
    EXPECT_GT(image.width(), 400);
    std::printf("%s: %s\n", qPrintable(program), qPrintable(shot));
  }
  EXPECT_TRUE(QFileInfo(folders.program() + "/Bhastuff").isDir());
  EXPECT_FALSE(QFileInfo::exists(folders.root() + "/messages.log"));
}

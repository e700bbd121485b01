// Logos: the fitting arithmetic, the loaders, the logo window and the logo selector offscreen.

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFileSystemModel>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeView>

#include "core/db/Database.h"
#include "core/session/Session.h"
#include "core/settings/Settings.h"
#include "platform/Dialogs.h"
#include "tests/reports/ReportFixtures.h"
#include "tests/support/OwnFolder.h"
#include "tests/support/TestSupport.h"
#include "ui/report/LogoSelectorWindow.h"
#include "ui/report/LogoWindow.h"
#include "ui/report/Logos.h"
#include "ui/report/engine/Controls.h"

using namespace kelvane;
using kelvane::test::FixtureDatabase;

// The scale is the smaller of box width over picture width and box height over picture height, so
// the picture touches two opposite sides of the box and the spare length on the other axis is
// split evenly. For 400 x 100 in 3600 x 2400 the ratios are 9 and 24: 9 gives 3600 x 900, and half
// of the 1500 left over moves it down 750.
TEST(Logos, FitKeepsTheAspectRatioAndCentresInTheBox) {
  // The rectangles are x, y, width and height, not two corners: the third box runs from 90 to 2880
  // across, and its square picture leaves 540 spare, hence the 270 added to the left edge.
  struct Case {
    QRectF box;
    QSizeF picture;
    QRectF expected;
  };
  const Case cases[] = {
      {{0, 0, 3600, 2400}, {400, 100}, {0, 750, 3600, 900}},           // wide: full width, moved down
      {{0, 0, 3600, 2400}, {100, 400}, {1500, 0, 600, 2400}},          // tall: full height, moved right
      {{90, 90, 2790, 2250}, {100, 100}, {90 + 270, 90, 2250, 2250}},  // square into a wide box
      {{0, 0, 1000, 200}, {300, 200}, {350, 0, 300, 200}},             // wide picture, shallow box
      {{0, 0, 200, 1000}, {200, 300}, {0, 350, 200, 300}},             // tall picture, narrow box
  };
  for (const auto& c : cases) EXPECT_EQ(FitLogo(c.box, c.picture), c.expected) << c.picture.width();
}

TEST(Logos, LoadersFitPicturesAndLeaveControlsAloneWithoutOne) {
  kelvane::test::IsolatedFolders folders;
  folders.create();
  const QString logo = folders.program() + "/logos/company.png";
  QDir().mkpath(folders.program() + "/logos");
  kelvane::test::WritePicture(logo, 400, 100);

  reports::Image image("Image2");
  image.setGeometry(0, 0, 3600, 2400);
  // The settings name no logo yet, so the loader must return false and leave the control's
  // rectangle as it was.
  EXPECT_FALSE(LoadReportLogo(image)) << "no Logoname: no logo";
  EXPECT_EQ(image.rect(), QRect(0, 0, 3600, 2400));
  WriteINI(kSettingsFile, "Torvish", "Logoname", logo);
  ASSERT_TRUE(LoadReportLogo(image));
  EXPECT_EQ(image.rect(), QRect(0, 750, 3600, 900));
  EXPECT_EQ(image.picture.size(), QSize(400, 100));
  // A second call fits into the box the first one left.
  ASSERT_TRUE(LoadReportLogo(image));
  // The box is now 3600 x 900, already in the picture's 4 to 1 shape, so both ratios are 9 and
  // nothing moves. Repeated loading must not shrink or shift the control.
  EXPECT_EQ(image.rect(), QRect(0, 750, 3600, 900));

  // Two ways to fail are tried in turn: a path with no file behind it, then a file whose bytes
  // don't decode as a picture. Neither may touch the control's rectangle or leave a picture in it.
  session().reportOptions.LogoPath = folders.program() + "/logos/none.bmp";
  reports::Image oil("Image3");
  oil.setGeometry(0, 0, 1000, 1000);
  EXPECT_FALSE(LoadOilCompanyLogo(oil));
  kelvane::test::WriteAll(session().reportOptions.LogoPath, "not a picture");
  EXPECT_FALSE(LoadOilCompanyLogo(oil));
  EXPECT_EQ(oil.rect(), QRect(0, 0, 1000, 1000));
  EXPECT_TRUE(oil.picture.isNull());

  QLabel label;
  label.setGeometry(10, 10, 240, 160);
  ASSERT_TRUE(LoadLogo(&label, logo));
  // The width decides: 240 / 400 is 0.6, giving a height of 60, and half of the remaining 100 is
  // added to the label's own top of 10.
  EXPECT_EQ(label.geometry(), QRect(10, 10 + 50, 240, 60));
  // The path is held in session(), which outlives this test, so it is emptied for the tests that
  // follow.
  session().reportOptions.LogoPath.clear();
}

namespace {

struct SelectorFixture {
  kelvane::test::IsolatedFolders folders;
  QString pictures;
  SelectorFixture() {
    folders.create();
    pictures = folders.root() + "/pictures";
    QDir().mkpath(pictures);
    // The numbers are padded to two digits so that name order is also number order; the thumbnail
    // checks count on pic05 being fifth. Each bitmap has its own width, 41 to 60.
    for (int i = 1; i <= 20; ++i)
      kelvane::test::WritePicture(QString("%1/pic%2.bmp").arg(pictures).arg(i, 2, 10, QChar('0')), 40 + i, 30);
    kelvane::test::WriteAll(pictures + "/notes.txt", "not shown");
    // The upper-case extension checks that the file filter ignores letter case, and the leading z
    // sorts this file after the bitmaps.
    kelvane::test::WritePicture(pictures + "/zphoto.JPG", 50, 50);
  }
};

}  // namespace

TEST(LogoSelector, ShowsSixteenThumbnailsAndScrollsByFour) {
  SelectorFixture f;
  platform::Dialogs::script({});
  LogoWindow window;
  LogoSelectorWindow selector(&window);
  selector.setFolder(f.pictures);
  ASSERT_EQ(selector.files().size(), 21);  // 20 bitmaps and the JPG, not the text file
  // The scroll value is the 1-based position of the picture in the first thumbnail, so the range
  // is 1 to the number of files.
  EXPECT_EQ(selector.scrollBar()->minimum(), 1);
  EXPECT_EQ(selector.scrollBar()->maximum(), 21);
  EXPECT_TRUE(selector.thumbnailPath(0).endsWith("pic01.bmp"));
  EXPECT_TRUE(selector.thumbnailPath(15).endsWith("pic16.bmp"));
  selector.scrollBar()->triggerAction(QScrollBar::SliderSingleStepAdd);
  // One step adds 4 to the starting value of 1. Thumbnail 0 then shows picture 5 and thumbnail 15
  // shows picture 5 + 15 = 20.
  EXPECT_EQ(selector.scrollBar()->value(), 5);
  EXPECT_TRUE(selector.thumbnailPath(0).endsWith("pic05.bmp"));
  EXPECT_TRUE(selector.thumbnailPath(15).endsWith("pic20.bmp"));

  // An empty folder.
  QDir().mkpath(f.pictures + "/empty");
  selector.setFolder(f.pictures + "/empty");
  // With no files there is no first picture to point at, so the range drops to 0 instead of
  // starting at 1.
  EXPECT_EQ(selector.scrollBar()->minimum(), 0);
  EXPECT_EQ(selector.scrollBar()->value(), 0);
}

TEST(LogoSelector, EditorExplainsOtherFormatsAndOkWritesTheChoice) {
  SelectorFixture f;
  FixtureDatabase db(
      {"CREATE TABLE tblJOB ([Job ID] TEXT, Unusedstr1 TEXT)", "INSERT INTO tblJOB VALUES ('J''1', '')"});
  session().context.JobDatabasePath = db.path();
  // The quote in the job ID would end a string literal if the ID were pasted into the SQL that
  // stores the logo; the record must still be found and updated.
  session().context.CurrentJobID = "J'1";
  platform::Dialogs::script({});
  LogoWindow window;
  LogoSelectorWindow selector(&window);
  selector.setFolder(f.pictures);
  EXPECT_FALSE(selector.editorButton()->isEnabled());

  // OK with no picture chosen changes nothing.
  selector.ok();
  EXPECT_EQ(ReadINI(kSettingsFile, "Torvish", "Logoname"), "");

  selector.clickFile("zphoto.JPG");
  EXPECT_TRUE(selector.pathLabel().endsWith("zphoto.JPG"));
  // Emptying the history first makes the count below cover the editor's message alone.
  platform::Dialogs::clearHistory();
  selector.editor();
  ASSERT_EQ(platform::Dialogs::history().size(), 1);
  EXPECT_EQ(platform::Dialogs::history()[0].title, "GRAPHIC EDITOR INFORMATION BOX");
  EXPECT_TRUE(
      platform::Dialogs::history()[0].text.startsWith("There is no standard Windows editor for the '.JPG' graphic"));

  // Viewing unscaled and scaled again.
  selector.toggleScaled();
  EXPECT_EQ(selector.viewButton()->text(), "&View Scaled");
  // Unscaled, the preview takes the picture's own size, the 50 x 50 the fixture wrote.
  EXPECT_EQ(selector.preview()->size(), QSize(50, 50));
  selector.toggleScaled();
  EXPECT_EQ(selector.viewButton()->text(), "&View Unscaled");

  // A thumbnail chosen for the oil company goes into the job record and LogoPath.
  window.selectDirectional(false);
  selector.hoverThumbnail(2);
  selector.clickThumbnail(2);
  EXPECT_FALSE(selector.scrollBar()->isEnabled());
  selector.ok();
  // Index 2 counts from 0 with the scroll bar at its start, hence the third bitmap.
  EXPECT_TRUE(session().reportOptions.LogoPath.endsWith("pic03.bmp"));
  EXPECT_EQ(db::Scalar(db::Open(db.path()), "SELECT Unusedstr1 FROM tblJOB").toString(),
            session().reportOptions.LogoPath);

  // And one for the directional company into the settings file; OK hands it back.
  LogoSelectorWindow again(&window);
  again.setFolder(f.pictures);
  window.selectDirectional(true);
  again.clickFile("pic07.bmp");
  again.ok();
  EXPECT_TRUE(ReadINI(kSettingsFile, "Torvish", "Logoname").endsWith("pic07.bmp"));
  window.ok();
  // The session's file name is compared only after the logo window's own OK, which follows the
  // selector's.
  EXPECT_EQ(session().reportOptions.LogoFileName, ReadINI(kSettingsFile, "Torvish", "Logoname"));
  if (qEnvironmentVariableIsSet("KELVANE_KEEP_TEST_OUTPUT")) {
    window.grab().save(kelvane::test::ShotPath("form7.png"));
    again.setFolder(f.pictures);
    again.grab().save(kelvane::test::ShotPath("form10.png"));
  }
  // The job path, job ID and logo names set above would otherwise carry over into later tests.
  ResetSession();
}

TEST(LogoSelector, OpensOnTheLogosFolderScrolledToIt) {
  kelvane::test::IsolatedFolders folders;
  folders.create();
  const QString logos = folders.program() + "/Logos";  // any letter case
  QDir().mkpath(logos);
  kelvane::test::WritePicture(logos + "/company.bmp", 40, 30);
  platform::Dialogs::script({});
  const QString wasCurrent = QDir::currentPath();
  // With the current directory elsewhere, a relative lookup of the logos folder would fail; it has
  // to be found from the program's folder.
  QDir::setCurrent("/");  // as a program started from the desktop
  LogoWindow window;
  LogoSelectorWindow selector(&window);
  selector.show();
  // No setFolder call comes before this, so the selector picked the folder by itself.
  EXPECT_EQ(QDir::cleanPath(selector.folder()), QDir::cleanPath(logos));
  EXPECT_EQ(selector.files(), QStringList{"company.bmp"});
  // The folder tree shows the logos folder once it has been read, not the top of the disk.
  auto* tree = selector.findChild<QTreeView*>("Dir1");
  ASSERT_NE(tree, nullptr);
  QElapsedTimer clock;
  clock.start();
  // QFileSystemModel reads directories on another thread and reports back through the event loop,
  // so the row can't be in view straight after show(). Events are pumped until it is, for at most
  // 5 seconds; the checks below then decide the result.
  while (clock.elapsed() < 5000 && !tree->visualRect(tree->currentIndex()).intersects(tree->viewport()->rect()))
    QApplication::processEvents(QEventLoop::AllEvents, 50);
  EXPECT_TRUE(tree->currentIndex().isValid());
  EXPECT_TRUE(tree->visualRect(tree->currentIndex()).intersects(tree->viewport()->rect()));
  // The cast holds only while the tree uses the file system model directly; a proxy model in
  // between would need its indexes mapped first.
  EXPECT_EQ(static_cast<QFileSystemModel*>(tree->model())->filePath(tree->currentIndex()), QDir::cleanPath(logos));
  QDir::setCurrent(wasCurrent);
}

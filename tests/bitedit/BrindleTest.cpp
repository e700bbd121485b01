// The bitmap editor's commands on a program folder of its own: hand-over, the part library,
// leaving, the heading colours and the outside editor.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include "core/session/Session.h"
#include "core/settings/Settings.h"
#include "platform/Dialogs.h"
#include "tests/support/TestSupport.h"
#include "ui/window/Colors.h"
#include "utilities/bitedit/Brindle.h"

using namespace kelvane;
using namespace kelvane::bitedit;
using namespace kelvane::test;
using platform::Dialogs;

namespace {

QImage greyPart(int shade, int w = 10, int h = 16) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(Qt::white);
  for (int x = 3; x < w - 3; ++x)
    for (int y = 0; y < h; ++y) image.setPixel(x, y, qRgb(shade, shade, shade));
  return image;
}

QImage readBack(const QString& path) { return QImage(path).convertToFormat(QImage::Format_RGB32); }

class BrindleTest : public ::testing::Test {
 protected:
  IsolatedFolders folders;
  QString user, standard;

  void SetUp() override {
    folders.create();
    user = folders.program() + "/Bhastuff";
    standard = folders.program() + "/BHASTANDARD";
    QDir().mkpath(user);
    QDir().mkpath(standard);
    for (const auto& [name, shade] : {std::pair{"DCbp.bmp", 120}, {"MWDbp.BMP", 140}, {"XObp.bmp", 160}}) {
      ASSERT_TRUE(greyPart(shade).save(standard + "/" + name, "BMP"));
      ASSERT_TRUE(greyPart(shade).save(user + "/" + name, "BMP"));
    }
    Dialogs::script({});
    Dialogs::clearHistory();
  }

  QStringList messages() const {
    QStringList out;
    for (const auto& r : Dialogs::history())
      if (r.kind == "MsgBox") out << r.text;
    return out;
  }
  QString ini(const QString& section, const QString& key) const { return ReadINI(kSettingsFile, section, key); }
  // A colour key's value as it stands in the file (a reader gets it without its leading blank).
  QString stored(const QString& key) const {
    for (const QString& line : QString::fromUtf8(ReadAll(folders.settings() + "/Torvish.ini")).split('\n'))
      if (line.startsWith(key + "=")) return line.mid(key.size() + 1).remove(QChar('\r'));
    return QString();
  }
};

}  // namespace

TEST_F(BrindleTest, StartPageFromPropertypage) {
  const struct {
    const char* value;
    BrindlePage page;
  } cases[] = {
      {"1", BrindlePage::ReportGraphics}, {" 1", BrindlePage::ReportGraphics}, {"0.6", BrindlePage::ReportGraphics},
      {"0", BrindlePage::BHAGraphics},    {"", BrindlePage::BHAGraphics},      {"2", BrindlePage::BHAGraphics},
      {"-1", BrindlePage::BHAGraphics},   {"abc", BrindlePage::BHAGraphics},   {"0.5", BrindlePage::BHAGraphics}};
  for (const auto& c : cases) {
    WriteINI(kSettingsFile, "Database", "Propertypage", c.value);
    EXPECT_EQ(StartPage(), c.page) << c.value;
  }
}

TEST_F(BrindleTest, HandOverPicture) {
  Brindle missing;
  const QImage design = missing.source();
  WriteINI(kSettingsFile, "TEMPORARYSTUFF", "Imagename", folders.root() + "/nowhere.bmp");
  missing.loadHandover();
  EXPECT_TRUE(missing.CurrentPartFile.isEmpty());
  EXPECT_EQ(missing.source(), design);
  EXPECT_FALSE(design.isNull());

  // A damaged file is reported and not taken: nothing could later be saved over it.
  WriteAll(folders.root() + "/damaged.bmp", "BM not really a bitmap");
  WriteINI(kSettingsFile, "TEMPORARYSTUFF", "Imagename", folders.root() + "/damaged.bmp");
  Brindle damaged;
  damaged.loadHandover();
  EXPECT_TRUE(damaged.CurrentPartFile.isEmpty());
  ASSERT_EQ(messages().size(), 1);
  EXPECT_TRUE(messages()[0].contains("damaged.bmp"));

  // A picture outside the user folder is taken as it is.
  const QString outside = folders.root() + "/job part.bmp";
  greyPart(90).save(outside, "BMP");
  WriteINI(kSettingsFile, "TEMPORARYSTUFF", "Imagename", outside);
  Brindle handed;
  handed.loadHandover();
  EXPECT_EQ(handed.CurrentPartFile, outside);
  EXPECT_EQ(handed.source(), greyPart(90));
  EXPECT_EQ(handed.converted(), greyPart(90));
}

TEST_F(BrindleTest, SelectingAPartDropsThePendingChangeAndShowsItConverted) {
  Brindle b;
  EXPECT_EQ(b.partFiles(), QStringList({"DCbp.bmp", "MWDbp.BMP", "XObp.bmp"}));
  b.setSliders(255, 0, 0);
  EXPECT_TRUE(b.UnsavedChanges);
  EXPECT_EQ(b.ConvertColor, 0xFFu);
  ASSERT_TRUE(b.selectPart("MWDbp.BMP"));
  EXPECT_FALSE(b.UnsavedChanges);
  EXPECT_EQ(b.CurrentPartFile, user + "/MWDbp.BMP");
  EXPECT_EQ(QColor(b.converted().pixel(4, 4)), QColor(255, 140, 140));
  // A damaged part is reported and the current part stays.
  WriteAll(user + "/Broken.bmp", "junk");
  EXPECT_FALSE(b.selectPart("Broken.bmp"));
  EXPECT_EQ(b.CurrentPartFile, user + "/MWDbp.BMP");
}

TEST_F(BrindleTest, CopyItemWithEorSavesOnceAndShowsTwice) {
  Brindle b;
  ASSERT_TRUE(b.selectPart("DCbp.bmp"));
  b.setOperation(ConvertOperation::Eor);
  b.setSliders(0, 0x40, 0);
  const QImage once = b.converted();
  ASSERT_EQ(b.copyItem(), SaveOutcome::Saved);
  EXPECT_FALSE(b.UnsavedChanges);
  EXPECT_EQ(readBack(user + "/DCbp.bmp"), once);
  EXPECT_EQ(b.source(), once);
  EXPECT_EQ(b.converted(), greyPart(120));  // EOR twice: the previous source on screen
}

TEST_F(BrindleTest, CopyAndResetItemWithoutACurrentPart) {
  Brindle b;
  EXPECT_EQ(b.copyItem(), SaveOutcome::NoFile);
  EXPECT_FALSE(b.resetItem());
  ASSERT_EQ(Dialogs::history().size(), 2);
  for (const auto& r : Dialogs::history()) {
    EXPECT_EQ(r.text, " You have not selected a file to reset");
    EXPECT_EQ(r.title, "Reset");
  }
}

TEST_F(BrindleTest, ResetItemOfAPartOutsideTheUserFolder) {
  const QString outside = folders.root() + "/XObp.bmp";
  greyPart(30).save(outside, "BMP");
  greyPart(200).save(user + "/XObp.bmp", "BMP");
  const QByteArray outsideBytes = ReadAll(outside);
  WriteINI(kSettingsFile, "TEMPORARYSTUFF", "Imagename", outside);
  Brindle b;
  b.loadHandover();
  b.setSliders(0, 0, 255);
  const QImage shown = b.converted();
  ASSERT_TRUE(b.resetItem());
  EXPECT_EQ(ReadAll(user + "/XObp.bmp"), ReadAll(standard + "/XObp.bmp"));
  EXPECT_EQ(ReadAll(outside), outsideBytes);
  EXPECT_EQ(b.source(), greyPart(160));
  EXPECT_EQ(b.converted(), shown);  // no conversion
  EXPECT_EQ(b.CurrentPartFile, outside);
  EXPECT_TRUE(b.UnsavedChanges);

  // No standard picture of that name: a message, and both folders as they were.
  const QString lone = user + "/Lone.bmp";
  greyPart(10).save(lone, "BMP");
  const QByteArray loneBytes = ReadAll(lone);
  ASSERT_TRUE(b.selectPart("Lone.bmp"));
  EXPECT_FALSE(b.resetItem());
  EXPECT_EQ(ReadAll(lone), loneBytes);
  EXPECT_TRUE(messages().last().startsWith("There is no standard picture Lone.bmp"));
}

TEST_F(BrindleTest, ConvertAllAndResetAll) {
  Brindle b;
  b.setSliders(0, 0, 255);
  WriteAll(user + "/Broken.bmp", "junk");
  EXPECT_EQ(b.convertAll(), 3);
  EXPECT_FALSE(b.UnsavedChanges);
  EXPECT_EQ(b.CurrentPartFile, user + "/XObp.bmp");
  EXPECT_EQ(QColor(readBack(user + "/MWDbp.BMP").pixel(4, 4)), QColor(140, 140, 255));
  // The damaged file is named and left byte for byte as it was, not overwritten by another part.
  EXPECT_EQ(ReadAll(user + "/Broken.bmp"), QByteArray("junk"));
  ASSERT_EQ(messages().size(), 1);
  EXPECT_TRUE(messages()[0].contains("Broken.bmp"));

  const QImage shown = b.converted();
  ASSERT_TRUE(b.resetAll());
  for (const char* name : {"DCbp.bmp", "MWDbp.BMP", "XObp.bmp"})
    EXPECT_EQ(ReadAll(user + "/" + name), ReadAll(standard + "/" + name)) << name;
  EXPECT_EQ(b.converted(), shown);  // the screen is not reloaded
  EXPECT_EQ(b.CurrentPartFile, user + "/XObp.bmp");
  ASSERT_TRUE(b.selectPart("XObp.bmp"));
  b.setSliders(0, 0, 0);
  EXPECT_EQ(b.converted(), greyPart(160));

  // An empty user folder: nothing to do, the pending change is cleared.
  QDir(user).removeRecursively();
  QDir().mkpath(user);
  b.setSliders(1, 2, 3);
  EXPECT_EQ(b.convertAll(), 0);
  EXPECT_FALSE(b.UnsavedChanges);

  // No standard pictures: said so, the user's folder untouched.
  QDir(standard).removeRecursively();
  greyPart(5).save(user + "/Mine.bmp", "BMP");
  const QByteArray mine = ReadAll(user + "/Mine.bmp");
  EXPECT_FALSE(b.resetAll());
  EXPECT_EQ(ReadAll(user + "/Mine.bmp"), mine);
}

TEST_F(BrindleTest, Leaving) {
  Brindle clean;
  EXPECT_TRUE(clean.confirmLeave());
  EXPECT_TRUE(Dialogs::history().isEmpty());

  Brindle b;
  ASSERT_TRUE(b.selectPart("DCbp.bmp"));
  b.setSliders(10, 20, 30);
  const QByteArray before = ReadAll(user + "/DCbp.bmp");
  Dialogs::script({"Cancel"});
  EXPECT_FALSE(b.confirmLeave());
  EXPECT_TRUE(b.UnsavedChanges);
  EXPECT_EQ(b.ConvertColor, 10u + 256u * 20u + 65536u * 30u);
  EXPECT_EQ(ReadAll(user + "/DCbp.bmp"), before);
  const auto& question = Dialogs::history().last();
  EXPECT_EQ(question.title, "BHA PICTURE MANAGER");
  EXPECT_EQ(question.buttons, "YesNoCancel");
  EXPECT_EQ(Dialogs::history()[Dialogs::history().size() - 2].kind, "Beep");

  Dialogs::script({"No"});
  EXPECT_TRUE(b.confirmLeave());
  EXPECT_EQ(ReadAll(user + "/DCbp.bmp"), before);

  Dialogs::script({"Yes"});
  EXPECT_TRUE(b.confirmLeave());
  EXPECT_EQ(readBack(user + "/DCbp.bmp"), ConvertPart(greyPart(120), b.ConvertColor, ConvertOperation::Or));

  // Yes with nothing selected: the "Copy Item" message, nothing saved, and the program ends.
  Brindle none;
  none.setSliders(1, 0, 0);
  Dialogs::script({"Yes"});
  Dialogs::clearHistory();
  EXPECT_TRUE(none.confirmLeave());
  EXPECT_EQ(messages().last(), " You have not selected a file to reset");

  // Yes when the picture cannot be written: said so, and the window stays with the work.
  Brindle stuck;
  ASSERT_TRUE(stuck.selectPart("MWDbp.BMP"));
  stuck.setSliders(0, 99, 0);
  stuck.CurrentPartFile = folders.root() + "/no such folder/MWDbp.BMP";
  Dialogs::script({"Yes"});
  EXPECT_FALSE(stuck.confirmLeave());
  EXPECT_TRUE(stuck.UnsavedChanges);
}

TEST_F(BrindleTest, HeadingColours) {
  Brindle b;
  b.getALLHEADINGS();
  for (quint32 c : b.headings()) EXPECT_EQ(c, 0xFFFF00u);

  Dialogs::script({"#ff0000"});
  ASSERT_TRUE(b.chooseHeadingColor(8, false));
  EXPECT_EQ(stored("BG4"), " 255");
  EXPECT_EQ(b.headings()[8], 0xFFu);
  EXPECT_EQ(b.headings()[0], 0xFFFF00u);

  WriteINI(kSettingsFile, "DATABASE", "BG0", "255");
  WriteINI(kSettingsFile, "DATABASE", "FG0", "");
  b.CHANGEALLHEADINGS();
  for (const char* key : {"BG1", "BG2", "BG3"}) EXPECT_EQ(stored(key), " 255") << key;
  for (const char* key : {"FG1", "FG2", "FG3"}) EXPECT_EQ(stored(key), " 0") << key;
  EXPECT_EQ(stored("BG4"), " 255");
  EXPECT_EQ(b.headings()[7], 0u);

  // With "Apply to all headings" ticked the chosen FG1 is at once overwritten by FG0.
  WriteINI(kSettingsFile, "DATABASE", "FG0", " 65280");
  Dialogs::script({"#0000ff"});
  ASSERT_TRUE(b.chooseHeadingColor(3, true));
  EXPECT_EQ(stored("FG1"), " 65280");
  EXPECT_EQ(b.headings()[3], 0x00FF00u);

  // Cancelling leaves the settings, but the stored colour became the fill colour.
  WriteINI(kSettingsFile, "DATABASE", "BG2", " 4210816");
  const QString before = ReadAll(folders.settings() + "/Torvish.ini");
  Dialogs::script({"Cancel"});
  Dialogs::clearHistory();
  EXPECT_FALSE(b.chooseHeadingColor(4, false));
  EXPECT_EQ(ReadAll(folders.settings() + "/Torvish.ini"), before);
  EXPECT_EQ(b.PartFillColor, 4210816u);
  ASSERT_EQ(Dialogs::history().size(), 1);
  EXPECT_EQ(Dialogs::history()[0].kind, "Color");

  // The main program reads back what Brindle wrote.
  LoadScreenColors();
  EXPECT_EQ(session().display.SchemeColors[8], 0xFFu);
  EXPECT_EQ(session().display.SchemeColors[3], 0x00FF00u);
}

TEST_F(BrindleTest, OutsideEditor) {
  // A stand-in editor that draws a new picture over the file it is given.
  const QString bin = folders.root() + "/bin";
  QDir().mkpath(bin);
  const QString edited = folders.root() + "/edited.bmp";
  greyPart(7, 10, 16).save(edited, "BMP");
  const QString editor = bin + "/kolourpaint";
  WriteAll(editor, QStringLiteral("#!/bin/sh\necho \"$#\" > '%1/args'\n[ $# -eq 0 ] || /bin/cp '%2' \"$1\"\n")
                       .arg(folders.root(), edited)
                       .toUtf8());
  QFile::setPermissions(editor, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  ScopedEnv path("PATH", bin);

  // First use: the key gets the editor found, the part file (blanks and all) is one argument,
  // and afterwards both pictures show the file as the editor left it.
  const QString part = user + "/odd name.bmp";
  greyPart(50).save(part, "BMP");
  Brindle b;
  ASSERT_TRUE(b.selectPart("odd name.bmp"));
  b.setSliders(0, 0, 200);
  ASSERT_TRUE(b.runBitEditor());
  EXPECT_EQ(ini("BRINDLE", "Bit Editor"), editor);
  EXPECT_EQ(ReadAll(folders.root() + "/args").trimmed(), "1");
  EXPECT_EQ(b.source(), greyPart(7));
  EXPECT_EQ(b.converted(), greyPart(7));
  EXPECT_TRUE(b.UnsavedChanges);

  // Without a current part the editor starts without a file and both pictures are empty.
  Brindle empty;
  ASSERT_TRUE(empty.runBitEditor());
  EXPECT_EQ(ReadAll(folders.root() + "/args").trimmed(), "0");
  EXPECT_TRUE(empty.source().isNull());
  EXPECT_TRUE(empty.converted().isNull());

  // Choosing a program in the menu does not change the part that "Copy Item" saves.
  const QString other = bin + "/other-editor";
  QFile::copy(editor, other);
  Dialogs::script({}, {other});
  ASSERT_TRUE(b.chooseBitEditor());
  EXPECT_EQ(ini("BRINDLE", "Bit Editor"), other);
  EXPECT_EQ(b.CurrentPartFile, part);

  // A stored editor that is gone: the message every time, nothing started.
  QFile::remove(other);
  QFile::remove(folders.root() + "/args");
  Dialogs::clearHistory();
  for (int i = 0; i < 2; ++i) EXPECT_FALSE(b.runBitEditor());
  EXPECT_FALSE(QFileInfo::exists(folders.root() + "/args"));
  ASSERT_EQ(messages().size(), 2);
  EXPECT_TRUE(messages()[0].startsWith("The Bit Editor you have selected is not in the assigned directory"));

  // No editor stored and none on this computer: said plainly, nothing stored.
  WriteINI(kSettingsFile, "BRINDLE", "Bit Editor", "");
  QFile::remove(editor);
  Dialogs::clearHistory();
  EXPECT_FALSE(b.runBitEditor());
  EXPECT_TRUE(ini("BRINDLE", "Bit Editor").isEmpty());
  ASSERT_EQ(messages().size(), 1);
  EXPECT_TRUE(messages()[0].startsWith("No bitmap editor was found on this computer"));
}

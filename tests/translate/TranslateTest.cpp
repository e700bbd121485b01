/*
 * Builds small translation databases in a scratch folder, loads a language from them and checks
 * what single lookups and whole windows then show. LoadLanguage fills the shared Translations()
 * table and the session's language name and font, and TranslateText and TranslateForm read these,
 * so a test loads a language before it translates. Lookups take the designed caption and an
 * upper-case keyword, and without a matching row the designed caption comes back. The session, the
 * table and the dialog history outlive a test, which is why SetUp resets them and messages() can
 * count from zero.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/db/Database.h"
#include "core/session/Session.h"
#include "core/startup/Startup.h"
#include "core/translate/Translation.h"
#include "platform/Dialogs.h"
#include "tests/support/TestSupport.h"
#include "ui/startup/AboutWindow.h"
#include "ui/startup/SplashWindow.h"
#include "ui/translate/TranslateForm.h"

using namespace kelvane;

namespace {

// One row of the Words table for GERMAN. The show value goes in as it stands: -1 leaves the
// control shown, 0 hides it.
struct Word {
  const char* keyword;
  const char* translation;
  int show;
};

class TranslateTest : public ::testing::Test {
 protected:
  // The session, the translations and the recorded dialogs are global, so words or messages left
  // by one test would change the results of the next.
  void SetUp() override {
    folders_.create();
    ResetSession();
    Translations().clear();
    platform::Dialogs::script({});
    platform::Dialogs::clearHistory();
  }
  // Runs before folders_ is destroyed, so the connection to the file is closed while its folder
  // object still exists.
  void TearDown() override { db::Close(path()); }

  QString path() const { return folders_.program() + QStringLiteral("/Wortlan/translations.mdb"); }

  // A translation database with one GERMAN language (font "DejaVu Sans") and these rows.
  void makeDatabase(std::initializer_list<Word> words) {
    // The Wortlan folder has to exist before the database file can be created in it.
    QDir().mkpath(folders_.program() + QStringLiteral("/Wortlan"));
    const QSqlDatabase d = db::Create(path());
    CreateTranslationTables(d);
    // ENGLISH gets an empty font on purpose: loading it later must fall back to Arial, while
    // GERMAN brings its own font.
    db::Exec(d, QStringLiteral("INSERT INTO [LANGUAGE] VALUES ('ENGLISH', ''), ('GERMAN', 'DejaVu Sans')"));
    for (const Word& w : words)
      db::Exec(d, QStringLiteral("INSERT INTO [Words] VALUES ('GERMAN', ?, ?, ?)"),
               {QString::fromUtf8(w.keyword), QString::fromUtf8(w.translation), w.show});
  }

  // Counts the message boxes recorded since SetUp and passes over other kinds of dialog. The
  // number is a running total, so a second check of 1 means that no further box appeared.
  int messages() const {
    int n = 0;
    for (const auto& r : platform::Dialogs::history()) n += r.kind == QLatin1String("MsgBox");
    return n;
  }

  test::IsolatedFolders folders_;
};

// A small window with one control of each kind.
struct SmallWindow {
  // Declared first and held by value. The widgets start without a parent; addWidget in the
  // constructor hands them to this window, which then deletes them.
  QWidget window;
  QLabel* name = new QLabel(QStringLiteral("Name"));
  QLabel* hiddenLabel = new QLabel(QStringLiteral("Hidden label"));
  QLabel* kept = new QLabel(QStringLiteral("Kept"));
  QLabel* quoted = new QLabel(QStringLiteral("Operator's rep"));
  QLabel* optional = new QLabel(QStringLiteral("Optional"));
  // A label without text, so TranslateForm also meets a control that has no caption to look up.
  QLabel* picture = new QLabel;
  QPushButton* ok = new QPushButton(QStringLiteral("&OK"));
  QCheckBox* check = new QCheckBox(QStringLiteral("On site"));
  QRadioButton* option = new QRadioButton(QStringLiteral("FAX Ready"));
  QGroupBox* group = new QGroupBox(QStringLiteral("Options"));
  // Has the same text as name, and a row for NAME exists. If it stays untranslated, it was skipped
  // for its object name and not for want of a row.
  QLabel* data = new QLabel(QStringLiteral("Name"));
  QTabWidget* tabs = new QTabWidget;
  QMenuBar* bar = new QMenuBar;
  QMenu* menu = nullptr;
  QAction* exit = nullptr;

  SmallWindow() {
    // The name matters: in a window called Form1 some keywords act on the surrounding frame
    // instead of the label, as the job window test shows.
    window.setObjectName(QStringLiteral("Form2"));
    window.setWindowTitle(QStringLiteral("Job Record"));
    data->setObjectName(QStringLiteral("Data1"));
    kept->setProperty(kTagProperty, kKeepCaptionTag);
    tabs->addTab(new QWidget, QStringLiteral("Job Info"));
    tabs->addTab(new QWidget, QStringLiteral("Costs"));
    menu = bar->addMenu(QStringLiteral("&File"));
    exit = menu->addAction(QStringLiteral("E&xit"));
    // A separator is an action without text, so the walk through the menu has to cope with one.
    menu->addSeparator();
    auto* layout = new QVBoxLayout(&window);
    layout->setMenuBar(bar);
    for (QWidget* w : std::initializer_list<QWidget*>{name, hiddenLabel, kept, quoted, optional, picture, ok, check,
                                                      option, group, data, tabs})
      layout->addWidget(w);
    // An explicit hide, which isHidden() reports even while the window itself has not been shown.
    // The other controls report false at that point.
    hiddenLabel->hide();
  }
};

}  // namespace

TEST_F(TranslateTest, TextLookUpByValueWithoutRegardToCase) {
  EXPECT_EQ(TranslateText(QStringLiteral("Name"), QStringLiteral("NAME")), "Name");  // nothing loaded yet
  // The first two keywords differ only in case. The earlier row must win, and the two show flags
  // differ, so the flag also tells which row was used.
  makeDatabase({{"NAME", "Bezeichnung", -1},
                {"name", "zweite Zeile", 0},
                {"OPERATOR'S REP", "Vertreter", -1},
                {" FROM ", " von ", -1},
                {"GONE", "Weg", 0}});
  // The name matches the GERMAN row without regard to case, but the session keeps the spelling
  // that was asked for.
  ASSERT_TRUE(LoadLanguage(QStringLiteral("german")));
  EXPECT_EQ(session().display.LanguageName, "german");
  EXPECT_EQ(session().display.LanguageFont, "DejaVu Sans");
  // Starts as the opposite of the expected value, so the check proves that the lookup wrote the
  // flag.
  bool show = false;
  EXPECT_EQ(TranslateText(QStringLiteral("Name"), QStringLiteral("name"), &show), "Bezeichnung");  // first row
  EXPECT_TRUE(show);
  EXPECT_EQ(TranslateText(QStringLiteral("Operator's rep"), QStringLiteral("OPERATOR'S REP")), "Vertreter");
  // Blanks belong to the keyword and to the translation: " FROM " is found with both of its
  // blanks, and " von " comes back untrimmed.
  EXPECT_EQ(TranslateText(QStringLiteral("From "), QStringLiteral(" FROM ")), " von ");
  show = true;
  EXPECT_EQ(TranslateText(QStringLiteral("Gone"), QStringLiteral("GONE"), &show), "Weg");
  EXPECT_FALSE(show);
  show = false;
  EXPECT_EQ(TranslateText(QStringLiteral("Other"), QStringLiteral("OTHER"), &show), "Other");
  EXPECT_FALSE(show);  // unchanged without a row
  // The list comes from the LANGUAGE table, so ENGLISH is in it although it has no words here.
  EXPECT_EQ(LanguageNames(), (QStringList{QStringLiteral("ENGLISH"), QStringLiteral("GERMAN")}));

  // A language without a font gets Arial; one without rows leaves every caption alone.
  ASSERT_TRUE(LoadLanguage(QString()));
  EXPECT_EQ(session().display.LanguageName, "ENGLISH");
  EXPECT_EQ(session().display.LanguageFont, "Arial");
  // Loading replaces the earlier words. Had the German rows stayed, this would still give
  // "Bezeichnung".
  EXPECT_EQ(TranslateText(QStringLiteral("Name"), QStringLiteral("NAME")), "Name");
  EXPECT_EQ(messages(), 0);
}

// Puts one window through TranslateForm with a row for nearly every caption. The keywords are the
// captions in upper case with their ampersands kept, so "E&xit" is looked up as "E&XIT".
TEST_F(TranslateTest, FormCaptionsVisibilityTagsAndDataControls) {
  // HIDDEN LABEL and KEPT have rows although their controls must not change. KEPT also has show
  // flag 0, so ignoring its row means ignoring both the text and the hiding.
  makeDatabase({{"NAME", "Bezeichnung", -1},
                {"HIDDEN LABEL", "Versteckt", -1},
                {"KEPT", "Behalten", 0},
                {"OPERATOR'S REP", "Vertreter des Betreibers", -1},
                {"OPTIONAL", "Wahlweise", 0},
                {"&OK", "&Gut", -1},
                {"ON SITE", "Vor Ort", -1},
                {"FAX READY", "Faxfertig", -1},
                {"OPTIONS", "Optionen", -1},
                {"JOB INFO", "Auftrag", -1},
                {"COSTS", "Kosten", 0},
                {"&FILE", "&Datei", -1},
                {"E&XIT", "&Beenden", -1},
                {"JOB RECORD", "Auftragsdaten", -1}});
  ASSERT_TRUE(LoadLanguage(QStringLiteral("GERMAN")));
  SmallWindow w;
  TranslateForm(&w.window);

  EXPECT_EQ(w.window.windowTitle(), "Auftragsdaten");
  EXPECT_EQ(w.name->text(), "Bezeichnung");
  EXPECT_EQ(w.hiddenLabel->text(), "Hidden label");  // hidden controls are not looked up
  EXPECT_TRUE(w.hiddenLabel->isHidden());
  EXPECT_EQ(w.kept->text(), "Kept");  // "-99" keeps caption and visibility
  EXPECT_FALSE(w.kept->isHidden());
  EXPECT_EQ(w.quoted->text(), "Vertreter des Betreibers");
  EXPECT_EQ(w.optional->text(), "Wahlweise");
  EXPECT_TRUE(w.optional->isHidden());  // its row's show flag is 0
  EXPECT_EQ(w.ok->text(), "&Gut");
  EXPECT_EQ(w.check->text(), "Vor Ort");
  EXPECT_EQ(w.option->text(), "Faxfertig");
  EXPECT_EQ(w.group->title(), "Optionen");
  EXPECT_EQ(w.data->text(), "Name");  // data controls are hidden, never translated
  EXPECT_TRUE(w.data->isHidden());
  EXPECT_EQ(w.tabs->tabText(0), "Auftrag");
  EXPECT_EQ(w.tabs->tabText(1), "Kosten");
  // A tab page is hidden through its tab, not through the page widget, and its text is translated
  // all the same.
  EXPECT_FALSE(w.tabs->isTabVisible(1));
  EXPECT_EQ(w.menu->title(), "&Datei");
  EXPECT_EQ(w.exit->text(), "&Beenden");
  // Every control takes the language's font.
  EXPECT_EQ(w.name->font().family(), "DejaVu Sans");
  EXPECT_EQ(w.kept->font().family(), "DejaVu Sans");
  EXPECT_EQ(w.exit->font().family(), "DejaVu Sans");

  // Until now the window was not shown, so isVisible() would have been false for every control.
  // Showing it proves that the optional label stays hidden when its parent appears.
  w.window.show();
  EXPECT_TRUE(w.name->isVisible());
  EXPECT_FALSE(w.optional->isVisible());
  EXPECT_EQ(messages(), 0);
}

// In Form1 the visibility worked out for certain labels goes to the frame around them. The cases
// cover a row that hides, a row that shows, no row at all, and the same label in another window.
TEST_F(TranslateTest, JobWindowKeywordsShowOrHideTheirFrames) {
  makeDatabase({{"RKB", "RKB", 0}, {"COUNTRY", "Land", -1}});
  ASSERT_TRUE(LoadLanguage(QStringLiteral("GERMAN")));
  // Puts a label inside a named frame and returns both. The window owns them through its layouts,
  // so the pointers hold until the window's block ends.
  auto build = [](QWidget& window, const QString& frameName, const QString& caption, bool frameHidden) {
    window.setObjectName(QStringLiteral("Form1"));
    auto* layout = new QVBoxLayout(&window);
    auto* frame = new QGroupBox;
    frame->setObjectName(frameName);
    auto* inner = new QVBoxLayout(frame);
    auto* label = new QLabel(caption);
    inner->addWidget(label);
    layout->addWidget(frame);
    frame->setHidden(frameHidden);
    return std::pair{frame, label};
  };
  {
    QWidget window;
    auto [frame, label] = build(window, ControlArrayName(QStringLiteral("Frame1"), 1), QStringLiteral("RKB"), false);
    TranslateForm(&window);
    // RKB has show flag 0. It hides the frame, and the label itself is not marked hidden.
    EXPECT_TRUE(frame->isHidden());
    EXPECT_FALSE(label->isHidden());
  }
  {
    // The frame takes the label's visibility, a found row or not.
    QWidget window;
    auto [frame, label] = build(window, QStringLiteral("Frame1(6)"), QStringLiteral("Country"), true);
    TranslateForm(&window);
    EXPECT_FALSE(frame->isHidden());
    EXPECT_EQ(label->text(), "Land");
  }
  {
    QWidget window;
    // There is no row for SECTION. A label without a row counts as shown, so the frame that starts
    // hidden is opened.
    auto [frame, label] = build(window, QStringLiteral("Frame1(16)"), QStringLiteral("Section"), true);
    TranslateForm(&window);
    EXPECT_FALSE(frame->isHidden());
  }
  {
    // Elsewhere the same keyword hides the label itself.
    QWidget window;
    auto [frame, label] = build(window, QStringLiteral("Frame1(1)"), QStringLiteral("RKB"), false);
    // Replaces the Form1 name set by build, and must come before TranslateForm, which goes by it.
    window.setObjectName(QStringLiteral("Form2"));
    TranslateForm(&window);
    EXPECT_FALSE(frame->isHidden());
    EXPECT_TRUE(label->isHidden());
  }
}

TEST_F(TranslateTest, MissingOrDamagedDatabaseKeepsDesignedCaptionsAndSaysSoOnce) {
  // No database was made in this test, so the file is absent and the load fails with one message
  // box.
  ASSERT_FALSE(LoadLanguage(QStringLiteral("GERMAN")));
  EXPECT_EQ(messages(), 1);
  EXPECT_TRUE(platform::Dialogs::history().back().text.contains(QStringLiteral("translations.mdb")));
  SmallWindow w;
  TranslateForm(&w.window);
  EXPECT_EQ(w.name->text(), "Name");
  EXPECT_EQ(w.window.windowTitle(), "Job Record");
  EXPECT_TRUE(LanguageNames().isEmpty());

  QDir().mkpath(folders_.program() + QStringLiteral("/Wortlan"));
  // The length is given because the text holds a zero byte: 15 characters, the zero and 7 more
  // make 23. Without it the array would end at the zero, after 15 bytes.
  test::WriteAll(path(), QByteArray("Standard Jet DB\0garbage", 23));
  EXPECT_FALSE(LoadLanguage(QStringLiteral("GERMAN")));
  EXPECT_EQ(test::ReadAll(path()), QByteArray("Standard Jet DB\0garbage", 23));  // left untouched
  EXPECT_EQ(messages(), 1);                                                      // once per run

  // Ours but without the tables.
  QFile::remove(path());
  db::Create(path());
  // Closes the connection left by Create, so LoadLanguage has to open the file itself and then
  // finds no tables in it.
  db::Close(path());
  EXPECT_FALSE(LoadLanguage(QStringLiteral("GERMAN")));
  EXPECT_EQ(TranslateText(QStringLiteral("Name"), QStringLiteral("NAME")), "Name");
  EXPECT_EQ(messages(), 1);
}

TEST_F(TranslateTest, InstalledDatabaseCarriesTheEnglishCaptions) {
  QDir().mkpath(folders_.program() + QStringLiteral("/Wortlan"));
  // Fills the file with the program's own English captions instead of rows made up by the test, so
  // a caption missing from that list shows up below.
  BuildTranslationDatabase(path());
  ASSERT_TRUE(LoadLanguage(QStringLiteral("ENGLISH")));
  EXPECT_EQ(Translations().size(), EnglishCaptions().size());
  // Every caption of the windows built so far has its row, and English changes none of them.
  SplashWindow splash;
  AboutWindow about;
  // The casts give both pointers one type, which a braced list in a range loop needs.
  for (QWidget* window : {static_cast<QWidget*>(&splash), static_cast<QWidget*>(&about)}) {
    const QStringList before = FormCaptions(window);
    // Without this check a window that yields no captions would pass the loop below with nothing
    // tested.
    EXPECT_FALSE(before.isEmpty());
    for (const QString& caption : before) {
      if (caption == QStringLiteral("Version ") + VersionText()) continue;  // set after translation
      EXPECT_TRUE(EnglishCaptions().contains(caption)) << caption.toStdString();
    }
    TranslateForm(window);
    EXPECT_EQ(FormCaptions(window), before);
    EXPECT_EQ(window->font().family(), "Arial");
  }
}

/*
 * Drives the translator's main window and its keyboard map through their public methods and grid
 * events, then checks both the widgets and the rows stored in the database. A test usually calls
 * load, which prepares database and settings and loads the window; the keyboard map is then made
 * from that window and must be built before its keys are read. The last test starts the finished
 * program as a separate process. Grid columns count from 0: in the main window 1 is the keyword, 2
 * the translation and 3 the show flag.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>

#include "tests/translator/TranslatorFixture.h"
#include "ui/grid/GridTypes.h"
#include "utilities/translator/KeyboardMap.h"
#include "utilities/translator/TranslationsWindow.h"

using namespace kelvane;
using namespace kelvane::translator;
using kelvane::test::kTranslatorRows;

namespace {

class TranslatorWindow : public ::testing::Test, public test::TranslatorFixture {
 protected:
  // The database and the settings must be in place before Form_Load, which reads both. An empty
  // language makes the window start in English.
  std::unique_ptr<TranslationsWindow> load(const QString& language = QString()) {
    create(kTranslatorRows);
    pointSettingsAtJobFolder(language);
    auto w = std::make_unique<TranslationsWindow>();
    // EXPECT and not ASSERT, because an ASSERT returns without a value and cannot stand in a
    // function that returns the window.
    EXPECT_TRUE(w->Form_Load());
    return w;
  }
  // The folder for screenshots, taken from the environment. It is empty when the variable is not
  // set, and the tests then save no pictures.
  static QString shots() { return QString::fromLocal8Bit(qgetenv("KELVANE_SCREENSHOTS")); }
};

TEST_F(TranslatorWindow, StartsInEnglishWithItsRowsAndFont) {
  auto w = load();
  EXPECT_EQ(w->windowTitle(), QStringLiteral("QZX Translator"));
  EXPECT_EQ(w->CurrentLanguage(), QStringLiteral("ENGLISH"));
  EXPECT_EQ(w->TranslationDatabasePath(), path());
  EXPECT_EQ(w->languageList()->count(), 3);
  EXPECT_EQ(w->fontList()->currentText(), QStringLiteral("Arial"));
  EXPECT_EQ(w->grid()->column(2)->caption(), QStringLiteral("ENGLISH TRANSLATION"));
  EXPECT_EQ(w->grid()->recordCount(), 4);
  EXPECT_EQ(w->grid()->column(2)->font().family(), QStringLiteral("Arial"));
  EXPECT_TRUE(w->grid()->column(2)->font().bold());
  // SHOWFLAG reads Yes / No.
  QStringList shown;
  for (int r = 0; r < w->grid()->recordCount(); ++r) shown << w->grid()->cellTextAt(r, 3);
  // ACME has flag 0 and the other English rows have -1, so both words must occur.
  EXPECT_TRUE(shown.contains(QStringLiteral("Yes")) && shown.contains(QStringLiteral("No")));
  if (!shots().isEmpty()) {
    w->show();
    w->grab().save(shots() + QStringLiteral("/wortlan.png"));
  }
}

// KLINGON is in neither table. It still becomes the current language, with an empty grid and with
// Arial for the font it does not have.
TEST_F(TranslatorWindow, AStartLanguageTheTableLacksStillBecomesCurrent) {
  auto w = load(QStringLiteral("KLINGON"));
  EXPECT_EQ(w->CurrentLanguage(), QStringLiteral("KLINGON"));
  EXPECT_EQ(w->grid()->recordCount(), 0);
  EXPECT_EQ(w->fontList()->currentText(), QStringLiteral("Arial"));
}

TEST_F(TranslatorWindow, AMissingDatabaseIsReported) {
  // Only the settings are written. create is not called, so the path they lead to has no database.
  pointSettingsAtJobFolder();
  TranslationsWindow w;
  EXPECT_FALSE(w.Form_Load());
  ASSERT_EQ(platform::Dialogs::history().size(), 1);
  EXPECT_TRUE(platform::Dialogs::history().first().text.contains(QStringLiteral("translations.mdb")));
}

TEST_F(TranslatorWindow, RowsAreSavedUnderTheLanguageBeingEdited) {
  auto w = load();
  w->chooseLanguage(QStringLiteral("SPANISH"));
  EXPECT_EQ(w->grid()->column(2)->caption(), QStringLiteral("SPANISH TRANSLATION"));
  ASSERT_EQ(w->grid()->recordCount(), 1);
  // Puts a wrong language into the row on purpose. Saving must overwrite it with SPANISH, the
  // language being edited.
  ASSERT_TRUE(w->grid()->setCell(QStringLiteral("LANGUAGE"), QStringLiteral("ENGLISH")));
  ASSERT_TRUE(w->grid()->setCell(QStringLiteral("TRANSLATION"), QStringLiteral("Barrena")));
  ASSERT_TRUE(w->grid()->commitRow());
  // A new row too.
  ASSERT_TRUE(w->grid()->setRow(w->grid()->recordCount()));
  // The row after the last one is the new row. No language is entered here, so the window has to
  // supply it on saving.
  ASSERT_TRUE(w->grid()->setCell(QStringLiteral("Keyword"), QStringLiteral("MOTOR")));
  ASSERT_TRUE(w->grid()->commitRow());
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM [Words] WHERE [LANGUAGE] = 'SPANISH' AND "
                                 "[TRANSLATION] = 'Barrena' AND [Keyword] = 'BIT'")),
            1);
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM [Words] WHERE [LANGUAGE] = 'SPANISH' AND [Keyword] = 'MOTOR'")),
            1);
  // Still four: neither the edited row nor the new one ended up among the English words.
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM [Words] WHERE [LANGUAGE] = 'ENGLISH'")), 4);
}

TEST_F(TranslatorWindow, AChosenFontIsKeptForItsLanguage) {
  auto w = load();
  w->chooseLanguage(QStringLiteral("SPANISH"));
  EXPECT_EQ(w->fontList()->currentText(), QStringLiteral("Arial"));  // empty shows Arial
  w->chooseFont(QStringLiteral("DejaVu Serif"));
  EXPECT_EQ(w->grid()->column(2)->font().family(), QStringLiteral("DejaVu Serif"));
  // Moves to a language with another font, so the check that follows shows that the Spanish choice
  // was stored and not carried over.
  w->chooseLanguage(QStringLiteral("RUSSIAN"));
  EXPECT_EQ(w->fontList()->currentText(), QStringLiteral("DejaVu Sans"));
  EXPECT_EQ(
      count(QStringLiteral("SELECT COUNT(*) FROM [LANGUAGE] WHERE [LANGUAGE] = 'SPANISH' AND [Font] = 'DejaVu Serif'")),
      1);
  // Only a chosen font is written: showing Arial for an empty font writes nothing.
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM [LANGUAGE] WHERE [Font] = 'Arial'")), 1);
}

TEST_F(TranslatorWindow, RussianTranslationsAreTypedThroughTheKeyMap) {
  auto w = load();
  w->chooseLanguage(QStringLiteral("RUSSIAN"));
  EXPECT_EQ(w->keyMap().at(97), 224);
  w->grid()->setCol(2);
  int key = 'a';
  // The handler takes the key by reference and changes it in place, so the test reads the result
  // from its own variable.
  w->grid()->events.keyPress(key);
  EXPECT_EQ(key, 0x0430);
  w->grid()->setCol(1);
  key = 'a';
  w->grid()->events.keyPress(key);
  EXPECT_EQ(key, 'a');
  // A language without key rows keeps the map it had.
  w->chooseLanguage(QStringLiteral("ENGLISH"));
  EXPECT_EQ(w->keyMap().at(97), 224);
  w->grid()->setCol(2);
  key = 'a';
  w->grid()->events.keyPress(key);
  // The map still holds 224 for this key, but the current language is ENGLISH, so the key passes
  // unchanged.
  EXPECT_EQ(key, 'a');
}

// The search sorts by the column searched and moves to the first row that is not below the text,
// ignoring case. The keywords stand as ABOVE, ACME, BIT, RKB, so "acz" goes past ACME to BIT.
TEST_F(TranslatorWindow, SearchBoxesSortAndMoveTheGrid) {
  auto w = load();
  w->keywordSearchEntered();
  w->keywordSearchChanged(QStringLiteral("ab"));
  EXPECT_EQ(w->grid()->cell(QStringLiteral("Keyword")).toString(), QStringLiteral("ABOVE"));
  w->keywordSearchChanged(QStringLiteral("acz"));
  EXPECT_EQ(w->grid()->cell(QStringLiteral("Keyword")).toString(), QStringLiteral("BIT"));
  // Nothing follows: the grid stays.
  w->keywordSearchChanged(QStringLiteral("zz"));
  EXPECT_EQ(w->grid()->cell(QStringLiteral("Keyword")).toString(), QStringLiteral("BIT"));

  w->translationSearchEntered();
  EXPECT_EQ(w->grid()->cell(QStringLiteral("TRANSLATION")).toString(), QStringLiteral("Above"));
  w->translationSearchChanged(QStringLiteral("b"));
  EXPECT_EQ(w->grid()->cell(QStringLiteral("TRANSLATION")).toString(), QStringLiteral("Bit"));
  // Sorts after "Bit" and before "RKB", so the grid lands on RKB.
  w->translationSearchChanged(QStringLiteral("it's"));  // a quote is only a character
  EXPECT_EQ(w->grid()->cell(QStringLiteral("TRANSLATION")).toString(), QStringLiteral("RKB"));
}

TEST_F(TranslatorWindow, AddLanguageNeedsANameAndDoesNotRefreshTheList) {
  auto w = load();
  w->addLanguage();
  ASSERT_EQ(platform::Dialogs::history().size(), 1);
  EXPECT_EQ(platform::Dialogs::history().first().text,
            QStringLiteral(" You must first input the name of the language you want to use"));
  EXPECT_EQ(platform::Dialogs::history().first().title, QStringLiteral("QZX Translator"));

  w->newLanguageBox()->setText(QStringLiteral("German"));
  w->addLanguage();
  // The German words are stored, but the list keeps its three languages until it is filled again.
  EXPECT_EQ(w->languageList()->count(), 3);
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM [Words] WHERE [LANGUAGE] = 'German'")), 4);
}

TEST_F(TranslatorWindow, TheKeyboardMapDrawsBothKeyboards) {
  auto w = load();
  w->chooseFont(QStringLiteral("DejaVu Serif"));
  // The caller owns the returned form, so it goes into a unique_ptr. The form takes over the fonts
  // at this point, which is why the font is chosen first.
  std::unique_ptr<KeyboardMap> form(w->mapKeyboard(false));
  ASSERT_TRUE(form);
  EXPECT_EQ(form->AlienKey(), QStringLiteral("DejaVu Serif"));
  EXPECT_EQ(form->USkey(), QStringLiteral("Arial"));
  form->build();
  EXPECT_EQ(form->windowTitle(), QStringLiteral("KEYBOARD MAP"));
  EXPECT_EQ(form->alienButton(0)->text(), QStringLiteral(" "));
  EXPECT_EQ(form->alienLabel(0)->text(), QStringLiteral("32"));
  EXPECT_EQ(form->usButton(33)->text(), QStringLiteral("A"));
  EXPECT_EQ(form->usLabel(33)->text(), QStringLiteral("65"));
  EXPECT_EQ(form->alienLabel(223)->text(), QStringLiteral("255"));
  // Index 192 is code 224. The two keyboards read it in different character sets: a Cyrillic
  // letter on the alien side, an accented Latin one on the US side.
  EXPECT_EQ(form->alienButton(192)->text(), QString(QChar(0x0430)));
  EXPECT_EQ(form->usButton(192)->text(), QString(QChar(0x00E0)));
  EXPECT_EQ(form->alienButton(1)->font().family(), QStringLiteral("DejaVu Serif"));
  EXPECT_EQ(form->usButton(1)->font().family(), QStringLiteral("Arial"));
  // Key 33 stands in the second row and second column, key 223 in the last row and column.
  EXPECT_EQ(form->usButton(33)->x(), form->usButton(1)->x());
  EXPECT_GT(form->usButton(33)->y(), form->usButton(1)->y());
  // Index 223 is 6 * 32 + 31 and 192 is 6 * 32, so they share a row. Index 31 ends the first row
  // and shares the column with 223.
  EXPECT_EQ(form->usButton(223)->y(), form->usButton(192)->y());
  EXPECT_EQ(form->usButton(223)->x(), form->usButton(31)->x());
  EXPECT_EQ(form->grid()->recordCount(), 5);  // every language's rows
  EXPECT_EQ(form->keyStyleBox()->text(), QStringLiteral("Russian1"));
}

TEST_F(TranslatorWindow, KeyRowsAreSavedAsRussianWithTheirCodes) {
  auto w = load();
  std::unique_ptr<KeyboardMap> form(w->mapKeyboard(false));
  form->build();
  // An emptied style box is saved as NULL in KeyStyle, which the query below looks for.
  form->keyStyleBox()->clear();
  grid::DataGrid* g = form->grid();
  ASSERT_TRUE(g->setRow(g->recordCount()));
  // Another language is entered on purpose; the saved row must say RUSSIAN.
  ASSERT_TRUE(g->setCell(0, QStringLiteral("ENGLISH")));
  // A character picked in a list brings its code.
  ASSERT_TRUE(g->setCell(2, QStringLiteral("A")));
  // setCell only fills the cell, so the test raises the event that a pick from the list would
  // raise. Column 2 sets the code in column 4, and column 3 the code in column 5.
  g->events.afterColUpdate(2);
  ASSERT_TRUE(g->setCell(3, QString(QChar(0x044F))));
  g->events.afterColUpdate(3);
  EXPECT_EQ(g->cell(4).toInt(), 65);
  // 0x044F is the last letter of the Cyrillic set, code 255.
  EXPECT_EQ(g->cell(5).toInt(), 255);
  ASSERT_TRUE(g->commitRow());
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM [KEYBOARDS] WHERE [LANGUAGE] = 'RUSSIAN' AND [KeyStyle] IS NULL "
                                 "AND [USAscii] = 65 AND [AlienAscii] = 255 AND [USkey] = 'A'")),
            1);

  // Stepping into a code cell shows its character; an empty or wrong code changes nothing.
  ASSERT_TRUE(g->setRow(0));
  // Starts in another column, so that the later move to column 4 is a real change of cell.
  g->setCol(1);
  ASSERT_TRUE(g->setCell(4, 66));
  g->setCol(4);
  EXPECT_EQ(g->cell(2).toString(), QStringLiteral("B"));
  ASSERT_TRUE(g->setCell(5, QVariant()));
  g->setCol(5);
  EXPECT_EQ(g->cell(3).toString(), QStringLiteral("x"));
  // Drops the changes made to row 0, which were needed for the checks alone.
  g->cancelRow();
}

TEST_F(TranslatorWindow, ShowMappedKeysMarksTheKeysOfTheLoadedLanguage) {
  auto w = load();
  w->chooseLanguage(QStringLiteral("RUSSIAN"));
  std::unique_ptr<KeyboardMap> form(w->mapKeyboard(false));
  form->build();
  // Kept for comparison: index 0 is code 32, which no key row names, so marking must leave its
  // style alone.
  const QString before = form->alienButton(0)->styleSheet();
  form->HIGHLIGHTMAPPEDKEYS();
  // Code 225 is marked although its row names key 300, which is out of range. The two sides of a
  // row are marked independently.
  for (const int k : {224 - 32, 225 - 32})
    EXPECT_TRUE(form->alienButton(k)->styleSheet().contains(QStringLiteral("#ff0000"))) << k;
  for (const int k : {97 - 32, 98 - 32})
    EXPECT_TRUE(form->usButton(k)->styleSheet().contains(QStringLiteral("#ffffff"))) << k;
  EXPECT_EQ(form->alienButton(0)->styleSheet(), before);
  EXPECT_FALSE(form->usButton(99 - 32)->styleSheet().contains(QStringLiteral("#ffffff")));  // a Spanish row
  if (!shots().isEmpty()) {
    form->show();
    form->grab().save(shots() + QStringLiteral("/keyboardmap.png"));
  }
}

}  // namespace

namespace {

TEST_F(TranslatorWindow, WortlanRunsFromAShellAndEndsWhenItHasNoDatabase) {
  // Runs the program with its own environment and returns its exit code. The wait is limited to 20
  // seconds, so a program that hangs fails the check.
  auto run = [&](const QString& log) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the program open windows on a machine without a display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("KELVANE_QUIT_AFTER_MS"), QStringLiteral("300"));
    env.insert(QStringLiteral("KELVANE_MESSAGE_LOG"), log);
    p.setProcessEnvironment(env);
    p.start(test::BuiltProgram(QStringLiteral("Wortlan")), {});
    EXPECT_TRUE(p.waitForFinished(20000));
    return p.exitCode();
  };
  pointSettingsAtJobFolder();
  const QString log = jobFolder() + QStringLiteral("-messages.log");
  // The settings point at a folder without a database, so the program must end with 1 and name the
  // file in its log.
  EXPECT_EQ(run(log), 1);
  EXPECT_TRUE(test::ReadAll(log).contains("translations.mdb"));
  // The log of the first run has to go, because the second run is judged by there being no log.
  QFile::remove(log);

  create(kTranslatorRows);
  // Closes this process's connection before the program opens the same file.
  db::Close(path());
  EXPECT_EQ(run(log), 0);
  EXPECT_FALSE(QFile::exists(log));
}

}  // namespace

/*
 * Checks the functions beneath the translator's windows: finding the database and start language,
 * turning character codes into characters and back, mapping typed keys, placing keys on a drawn
 * keyboard and adding a language. The path tests work through the settings file, the table tests
 * through a database built from kTranslatorRows, and the rest on plain values. Key codes run from
 * 32 to 255, while key indexes start at 0, so an index is its code less 32.
 */
#include <gtest/gtest.h>

#include "tests/translator/TranslatorFixture.h"
#include "utilities/translator/TranslationTables.h"

using namespace kelvane;
using namespace kelvane::translator;
using kelvane::test::kTranslatorRows;

namespace {

// The folder setup and the closing of the database come from the second base's constructor and
// destructor, so no SetUp or TearDown is needed.
class TranslationTables : public ::testing::Test, public test::TranslatorFixture {};

TEST_F(TranslationTables, TheDatabaseIsFoundBesideTheJobDatabase) {
  EXPECT_EQ(TranslationDatabaseBeside(QStringLiteral("/nowhere/Jobs/qzxmast.mdb")),
            QStringLiteral("/nowhere/Jobs/Wortlan/translations.mdb"));
  // Backslashes in the setting are turned into slashes. No such folder exists, so the usual
  // spelling of the Wortlan path is returned.
  EXPECT_EQ(TranslationDatabaseBeside(QStringLiteral("\\nowhere\\Jobs\\qzxmast.mdb")),
            QStringLiteral("/nowhere/Jobs/Wortlan/translations.mdb"));

  // An existing file is found whatever its spelling.
  QDir().mkpath(jobFolder() + QStringLiteral("/WORTLAN"));
  // One letter is enough content, because the search asks whether the file exists and does not
  // open it as a database.
  test::WriteAll(jobFolder() + QStringLiteral("/WORTLAN/TRANSLATIONS.MDB"), "x");
  pointSettingsAtJobFolder();
  EXPECT_EQ(TranslationDatabasePath(), jobFolder() + QStringLiteral("/WORTLAN/TRANSLATIONS.MDB"));

  // No LOCATION: the job database of the program folder, so its Wortlan folder.
  WriteINI(kSettingsFile, QStringLiteral("DATABASE"), QStringLiteral("LOCATION"), QString());
  EXPECT_EQ(TranslationDatabasePath(), AppPathFile(QStringLiteral("Wortlan/translations.mdb")));
}

// The first call writes an empty LANGUAGE entry, which gives ENGLISH. A name that is present comes
// back in its own spelling, not in upper case.
TEST_F(TranslationTables, TheStartLanguageIsEnglishUnlessTheSettingsNameOne) {
  pointSettingsAtJobFolder();
  EXPECT_EQ(StartLanguage(), QStringLiteral("ENGLISH"));
  pointSettingsAtJobFolder(QStringLiteral("Russian"));
  EXPECT_EQ(StartLanguage(), QStringLiteral("Russian"));
}

TEST_F(TranslationTables, CharacterCodesFollowTheLanguagesCharacterSet) {
  // Every code must survive the way to a character and back in both character sets, so no two
  // codes of a set may share a character.
  for (const bool cyrillic : {false, true})
    for (int code = kFirstKeyCode; code <= kLastKeyCode; ++code) {
      const QString ch = CharacterOfCode(code, cyrillic);
      ASSERT_EQ(ch.size(), 1) << code;
      EXPECT_EQ(CodeOfCharacter(ch, cyrillic), code) << code << cyrillic;
    }
  EXPECT_EQ(CharacterOfCode(65, true), QStringLiteral("A"));
  EXPECT_EQ(CharacterOfCode(224, false), QString(QChar(0x00E0)));  // à
  EXPECT_EQ(CharacterOfCode(224, true), QString(QChar(0x0430)));   // а
  EXPECT_EQ(CharacterOfCode(168, true), QString(QChar(0x0401)));   // Ё
  // 31 and 256 lie just outside the range at either end and give an empty string.
  EXPECT_TRUE(CharacterOfCode(31, false).isEmpty());
  EXPECT_TRUE(CharacterOfCode(256, false).isEmpty());
  EXPECT_FALSE(CodeOfCharacter(QStringLiteral("ab"), false));
  // The Cyrillic letter has a code in the Cyrillic set but none in the other, so the result is
  // empty and not some replacement code.
  EXPECT_FALSE(CodeOfCharacter(QString(QChar(0x0430)), false));

  EXPECT_EQ(CharacterOfCell(QStringLiteral("65"), false), QStringLiteral("A"));
  EXPECT_EQ(CharacterOfCell(66, false), QStringLiteral("B"));
  // Cells that give no character: null, empty, not a number, above 255, not whole, and below 32.
  for (const QVariant& none : {QVariant(), QVariant(QString()), QVariant(QStringLiteral("x")), QVariant(300),
                               QVariant(QStringLiteral("65.5")), QVariant(10)})
    EXPECT_FALSE(CharacterOfCell(none, false)) << none.toString().toStdString();
}

TEST_F(TranslationTables, TheKeyMapTakesTheRowsOfOneLanguageOverWhatItHad) {
  const QSqlDatabase d = create(kTranslatorRows);
  KeyMap map;
  // Two entries from before the load. RUSSIAN has a row for 98 but none for 99; the row for 99 is
  // SPANISH and must not reach the map.
  map.set(99, 77);
  map.set(98, 55);
  // The count covers the language's four rows, including those for key 300 and for a null key,
  // which leave no entry in the map.
  EXPECT_EQ(map.load(d, QStringLiteral("RUSSIAN")), 4);
  EXPECT_EQ(map.at(97), 224);
  EXPECT_EQ(map.at(98), 0);   // the row says 0
  EXPECT_EQ(map.at(99), 77);  // no row: kept
  EXPECT_EQ(map.at(300), 0);  // no entry there

  // A language without key rows leaves the map as it was.
  EXPECT_EQ(map.load(d, QStringLiteral("GERMAN")), 0);
  EXPECT_EQ(map.at(97), 224);
  EXPECT_EQ(map.at(99), 77);
}

TEST_F(TranslationTables, OnlyRussianTranslationsAreTypedThroughTheKeyMap) {
  KeyMap map;
  map.set(97, 224);
  map.set(65, 192);
  map.set(126, 255);
  const QString russian = QStringLiteral("RUSSIAN");
  struct Case {
    QString language;
    bool translationCell;
    int key;
    // The code after mapping. It equals key where the map does not apply, and 0 means the key is
    // dropped.
    int typed;
  } cases[] = {
      {russian, true, 97, 0x0430},                // a -> а
      {russian, true, 65, 0x0410},                // A -> А
      {russian, true, 126, 0x044F},               // the last key the map serves
      {russian, true, 98, 0},                     // entry 0 swallows the key
      {russian, true, 32, 32},                    // the blank is never mapped
      {russian, true, 0x00E9, 0x00E9},            // nor codes of 128 and above
      {russian, true, 8, 8},                      // nor Backspace
      {russian, false, 97, 97},                   // the keyword column
      {QStringLiteral("Russian"), true, 97, 97},  // only the upper-case name
      {QStringLiteral("SPANISH"), true, 97, 97},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MapTypedKey(map, c.language, c.translationCell, c.key), c.typed)
        << c.language.toStdString() << ' ' << c.key;
}

TEST_F(TranslationTables, MappedKeysAreThoseTheRowsNameInRange) {
  const QSqlDatabase d = create(kTranslatorRows);
  const MappedKeys keys = MappedKeysOf(d, QStringLiteral("RUSSIAN"));
  // (97, 224), (98, 0), (300, 225), (NULL, 226)
  EXPECT_EQ(keys.alien, (QSet<int>{224 - 32, 225 - 32, 226 - 32}));
  EXPECT_EQ(keys.us, (QSet<int>{97 - 32, 98 - 32}));
}

TEST_F(TranslationTables, KeysStandInSevenRowsOfThirtyTwo) {
  const KeyPlace first = PlaceOfKey(0, 100, 2820, 250);
  EXPECT_EQ(first.labelLeft, 100);
  EXPECT_EQ(first.labelTop, 2820);
  EXPECT_EQ(first.buttonTop, 2820 + 250);
  // Index 33 is 1 * 32 + 1. Columns stand 413 apart and rows 250 + 413 = 663 apart, so the label
  // is at 513 across and 3483 down.
  const KeyPlace a = PlaceOfKey(33, 100, 2820, 250);  // code 65, row 2, column 2
  EXPECT_EQ(a.labelLeft, 100 + 413);
  EXPECT_EQ(a.labelTop, 2820 + 250 + 413);
  // Index 223 is 6 * 32 + 31, the last column of the last row. With a label height of 255 the rows
  // stand 668 apart, which gives 7770 + 4008 = 11778.
  const KeyPlace last = PlaceOfKey(223, 100, 7770, 255);
  EXPECT_EQ(last.labelLeft, 100 + 31 * 413);
  EXPECT_EQ(last.labelTop, 7770 + 6 * (255 + 413));
}

TEST_F(TranslationTables, ANewLanguageStartsWithTheEnglishTextsAllShown) {
  QSqlDatabase d = create(kTranslatorRows);
  const AddedLanguage added = AddLanguage(d, QStringLiteral("German"));
  EXPECT_TRUE(added.languageAdded);
  // All four English keywords are copied. ACME is hidden in English with flag 0, yet the new
  // language gets it with -1.
  EXPECT_EQ(added.wordsAdded, 4);
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM [LANGUAGE] WHERE [LANGUAGE] = 'German' AND [Font] IS NULL")), 1);
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM [Words] w JOIN [Words] e ON e.[Keyword] = w.[Keyword] "
                                 "AND e.[LANGUAGE] = 'ENGLISH' WHERE w.[LANGUAGE] = 'German' "
                                 "AND w.[TRANSLATION] = e.[TRANSLATION] AND w.[SHOWFLAG] = -1")),
            4);

  // Again, in another case: no second language row and no keyword twice.
  const AddedLanguage again = AddLanguage(d, QStringLiteral("GERMAN"));
  EXPECT_FALSE(again.languageAdded);
  EXPECT_EQ(again.wordsAdded, 0);
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM [Words] WHERE [LANGUAGE] = 'german'")), 4);

  // A listed language with some rows gains only the keywords it lacks; its own stay.
  const AddedLanguage spanish = AddLanguage(d, QStringLiteral("Spanish"));
  EXPECT_FALSE(spanish.languageAdded);
  // SPANISH is matched without regard to case and already has BIT, so three of the four keywords
  // are added and "Broca" is not overwritten.
  EXPECT_EQ(spanish.wordsAdded, 3);
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM [Words] WHERE [LANGUAGE] = 'SPANISH' AND [Keyword] = 'BIT' "
                                 "AND [TRANSLATION] = 'Broca'")),
            1);
  // A name with a quote is only a name.
  EXPECT_TRUE(AddLanguage(d, QStringLiteral("O'Brien")).languageAdded);
}

}  // namespace

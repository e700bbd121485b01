#pragma once
// What Wortlan does to the translation database, apart from its windows: where the file is,
// the key map applied while Russian translations are typed, adding a language, the
// character codes of the on-screen keyboards and the keys the key rows use.

#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <array>
#include <optional>

namespace kelvane::translator {

inline const QString kRussian = QStringLiteral("RUSSIAN");

// The translation database Wortlan edits: Wortlan/translations.mdb in the folder of the job
// database (the settings key LOCATION; the program folder when the key is empty). Existing
// folders and files are found without regard to letter case.
QString TranslationDatabasePath();
QString TranslationDatabaseBeside(const QString& jobDatabasePath);

// The language to start with: the settings key LANGUAGE, "ENGLISH" when empty. Never written.
QString StartLanguage();

// The on-screen keyboards have one key per character code from 32 to 255.
inline constexpr int kFirstKeyCode = 32;
inline constexpr int kKeyCount = 224;
inline constexpr int kLastKeyCode = kFirstKeyCode + kKeyCount - 1;

// Character codes 128 to 255 are those of the language's 8-bit character set: Cyrillic
// (Windows-1251) for Russian, Western (Windows-1252) otherwise. Codes outside 32..255 have no
// character.
QString CharacterOfCode(int code, bool cyrillic);
// The code of a one-character text in that character set; nothing for any other text.
std::optional<int> CodeOfCharacter(const QString& text, bool cyrillic);
// A code cell's value ("65", 65) as a character; nothing when it is empty or no code.
std::optional<QString> CharacterOfCell(const QVariant& code, bool cyrillic);

// The characters typed instead of the US keys, indexed by the US character code; codes
// above 223 have no entry. Entries start at 0, which swallows the key.
class KeyMap {
 public:
  static constexpr int kSize = 224;
  KeyMap() { codes_.fill(0); }
  int at(int usCode) const { return usCode >= 0 && usCode < kSize ? codes_[usCode] : 0; }
  void set(int usCode, int code) {
    if (usCode >= 0 && usCode < kSize) codes_[usCode] = code;
  }
  // Loads the KEYBOARDS rows of a language over the entries it has: entries that no row
  // names keep their values, and a language without rows leaves the map as it was. Rows
  // whose US code is empty or outside the map are passed over. Returns the number of rows.
  int load(const QSqlDatabase& db, const QString& language);

 private:
  std::array<int, kSize> codes_;
};

// The key a grid cell receives: while the language is exactly "RUSSIAN" and the cell is a
// translation cell, a code from 33 to 127 is replaced by the key map's character (as a
// Unicode code point; 0 drops the key). Every other key is returned unchanged.
int MapTypedKey(const KeyMap& map, const QString& language, bool translationCell, int keyAscii);

// The keys the key rows of a language use: the alien keys by AlienAscii, the US keys by
// USAscii, as key numbers 0 to 223. Codes that are empty or outside 32..255 mark nothing.
struct MappedKeys {
  QSet<int> alien;
  QSet<int> us;
};
MappedKeys MappedKeysOf(const QSqlDatabase& db, const QString& language);

// Where key k (0..223) of an on-screen keyboard stands, in twips: seven rows of 32 keys,
// each a label with the code over a button with the character.
struct KeyPlace {
  int labelLeft, labelTop, buttonLeft, buttonTop;
};
inline constexpr int kKeyWidth = 413;  // button and label width, and button height
inline KeyPlace PlaceOfKey(int k, int left, int top, int labelHeight) {
  const int labelTop = top + (k / 32) * (labelHeight + kKeyWidth);
  const int labelLeft = left + (k % 32) * kKeyWidth;
  return {labelLeft, labelTop, labelLeft, labelTop + labelHeight};
}

// Adds a language: a LANGUAGE row (unless one of that name, in any case, exists; its font
// stays empty) and, for every ENGLISH row of Words whose keyword the language does not
// have yet, a row with the English keyword, the English text as its translation and the
// show flag set. One transaction: on failure nothing is added (throws db::DbError).
struct AddedLanguage {
  bool languageAdded = false;
  int wordsAdded = 0;
};
AddedLanguage AddLanguage(const QSqlDatabase& db, const QString& name);

}  // namespace kelvane::translator

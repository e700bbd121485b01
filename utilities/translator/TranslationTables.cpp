/*
 * Turns 8-bit character codes into Unicode and back, and reads and writes the translation database
 * for the translator's windows. Cell values pass through CodeValue and then a range check, so
 * empty or odd cells drop out before a table is indexed. KeyMap::load and MappedKeysOf read the
 * same KEYBOARDS rows by field position, one to replace typed keys and the other to mark them.
 * AddLanguage makes its changes in one transaction.
 */
#include "utilities/translator/TranslationTables.h"

#include <QFileInfo>

#include "core/db/Database.h"
#include "core/settings/Settings.h"
#include "core/translate/Translation.h"
#include "platform/Folders.h"

namespace kelvane::translator {
namespace {

// Windows-1251 codes 128..191; 192..255 are U+0410..U+044F in order. 152 has no character
// in the code page and keeps its own value.
constexpr char16_t kCyrillicHigh[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A,
    0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0098, 0x2122,
    0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6,
    0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456,
    0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457};

// Windows-1252 codes 128..159; 160..255 are those of Latin-1. Codes the code page leaves
// unused keep their own value.
constexpr char16_t kWesternHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                       0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                       0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                       0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Expects a code from 32 to 255, which its callers ensure; a larger one would index past the
// Western rule or leave the Cyrillic range. In the Cyrillic set 192 gives U+0410 and 255 gives
// U+044F; below 128 both sets agree.
char16_t UnicodeOf(int code, bool cyrillic) {
  if (code < 128) return char16_t(code);
  if (!cyrillic) return code < 160 ? kWesternHigh[code - 128] : char16_t(code);
  if (code >= 192) return char16_t(0x0410 + code - 192);
  return kCyrillicHigh[code - 128];
}

// Reads through text, so numeric and text cells are treated alike: 65, " 65 " and "65.0" give 65,
// while "65.5", "A" and an empty cell give nothing.
std::optional<int> CodeValue(const QVariant& value) {
  if (value.isNull() || !value.isValid()) return std::nullopt;
  bool ok = false;
  const double d = value.toString().trimmed().toDouble(&ok);
  if (!ok || d != double(int(d))) return std::nullopt;
  return int(d);
}

}  // namespace

QString TranslationDatabaseBeside(const QString& jobDatabasePath) {
  // Separators are normalized first so that QFileInfo can split off the folder; the job database's
  // own file name is not used.
  const QString folder = QFileInfo(platform::NormalizeSeparators(jobDatabasePath)).absolutePath();
  return platform::ResolveNoCase(folder, kTranslationDatabase);
}

QString TranslationDatabasePath() { return TranslationDatabaseBeside(JobDatabaseLocation()); }

QString StartLanguage() {
  const QString language = ReadINI(kSettingsFile, QStringLiteral("DATABASE"), QStringLiteral("LANGUAGE"));
  return language.isEmpty() ? kDefaultLanguage : language;
}

QString CharacterOfCode(int code, bool cyrillic) {
  // Keeps UnicodeOf within its tables; callers recognise a code without a character by the empty
  // string.
  if (code < kFirstKeyCode || code > kLastKeyCode) return QString();
  return QString(QChar(UnicodeOf(code, cyrillic)));
}

// Reverses CharacterOfCode by trying the codes in turn. U+0410 gives 192 in the Cyrillic set and
// nothing in the Western one. A character outside the basic plane takes two QChars and is refused
// by the size test.
std::optional<int> CodeOfCharacter(const QString& text, bool cyrillic) {
  if (text.size() != 1) return std::nullopt;
  for (int code = kFirstKeyCode; code <= kLastKeyCode; ++code)
    if (text.at(0).unicode() == UnicodeOf(code, cyrillic)) return code;
  return std::nullopt;
}

// "65" gives "A"; "31" is a whole number but lies below the first key, so it gives nothing, as
// does text that is no number.
std::optional<QString> CharacterOfCell(const QVariant& code, bool cyrillic) {
  const std::optional<int> c = CodeValue(code);
  if (!c) return std::nullopt;
  const QString ch = CharacterOfCode(*c, cyrillic);
  if (ch.isEmpty()) return std::nullopt;
  return ch;
}

int KeyMap::load(const QSqlDatabase& db, const QString& language) {
  // The US code is the third field and the code typed instead the sixth, by position.
  QSqlQuery rows = db::Exec(db, QStringLiteral("SELECT * FROM [KEYBOARDS] WHERE [LANGUAGE] = ?"), {language});
  int count = 0;
  while (rows.next()) {
    // Counted before the checks, so the result includes rows that are passed over. An empty alien
    // code is stored as 0, and of two rows with the same US code the one read later wins.
    ++count;
    const std::optional<int> us = CodeValue(rows.value(2));
    if (!us || *us < 0 || *us >= kSize) continue;
    set(*us, CodeValue(rows.value(5)).value_or(0));
  }
  return count;
}

int MapTypedKey(const KeyMap& map, const QString& language, bool translationCell, int keyAscii) {
  // Control keys such as Backspace (8) and the space (32) pass through unmapped.
  if (!translationCell || language != kRussian || keyAscii <= 32 || keyAscii >= 128) return keyAscii;
  // If the map holds 192 for key 65, typing "A" yields 0x0410, which is 1040. An entry of 0 has no
  // character and so becomes 0.
  const QString ch = CharacterOfCode(map.at(keyAscii), true);
  return ch.isEmpty() ? 0 : ch.at(0).unicode();
}

MappedKeys MappedKeysOf(const QSqlDatabase& db, const QString& language) {
  MappedKeys keys;
  QSqlQuery rows = db::Exec(db, QStringLiteral("SELECT * FROM [KEYBOARDS] WHERE [LANGUAGE] = ?"), {language});
  // Turns a code into a key number: 65 becomes key 33 and 192 becomes key 160. The two fields are
  // tested separately, so a row with one bad code still marks its other key, and repeated codes
  // collapse in the sets.
  auto key = [](const QVariant& v) -> std::optional<int> {
    const std::optional<int> code = CodeValue(v);
    if (!code || *code < kFirstKeyCode || *code > kLastKeyCode) return std::nullopt;
    return *code - kFirstKeyCode;
  };
  while (rows.next()) {
    if (const auto k = key(rows.value(5))) keys.alien.insert(*k);
    if (const auto k = key(rows.value(2))) keys.us.insert(*k);
  }
  return keys;
}

AddedLanguage AddLanguage(const QSqlDatabase& db, const QString& name) {
  AddedLanguage added;
  // Both inserts depend on the commit() at the end; an exception from either leaves the function
  // before it is reached.
  db::Transaction transaction(db);
  // Names compare without regard to case (the columns are NOCASE).
  if (!db::Scalar(db, QStringLiteral("SELECT 1 FROM [LANGUAGE] WHERE [LANGUAGE] = ?"), {name}).isValid()) {
    db::Exec(db, QStringLiteral("INSERT INTO [LANGUAGE] ([LANGUAGE]) VALUES (?)"), {name});
    added.languageAdded = true;
  }
  // A language added a second time gains only the English keywords it lacks, so that no
  // keyword is ever held twice for one language.
  added.wordsAdded = db::Exec(db,
                              QStringLiteral("INSERT INTO [Words] ([LANGUAGE], [Keyword], [TRANSLATION], [SHOWFLAG]) "
                                             "SELECT ?, e.[Keyword], e.[TRANSLATION], -1 FROM [Words] e "
                                             "WHERE e.[LANGUAGE] = ? AND NOT EXISTS (SELECT 1 FROM [Words] w "
                                             "WHERE w.[LANGUAGE] = ? AND w.[Keyword] = e.[Keyword]) "
                                             "ORDER BY e.rowid"),
                              {name, kDefaultLanguage, name})
                         .numRowsAffected();
  transaction.commit();
  return added;
}

}  // namespace kelvane::translator

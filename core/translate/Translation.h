#pragma once
// Translation of windows and reports: every caption is looked up, at load, in the rows of
// the chosen language in the translation database (Wortlan/translations.mdb below the
// program folder, edited by Wortlan). A row may also hide the control it translates.
//
// Until the database has been opened (the splash, the start window's first activation), and
// whenever it is missing or damaged, every caption stays as designed.

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

namespace kelvane {

inline const QString kTranslationDatabase = QStringLiteral("Wortlan/translations.mdb");
inline const QString kDefaultLanguage = QStringLiteral("ENGLISH");
inline const QString kDefaultLanguageFont = QStringLiteral("Arial");

// A control whose "Tag" property holds "-99" keeps its caption and its visibility.
inline constexpr const char* kTagProperty = "Tag";
inline const QString kKeepCaptionTag = QStringLiteral("-99");

// The object name of element `index` of a numbered group of controls, as translation rows and
// saved names spell it: "Frame1(20)".
QString ControlArrayName(const QString& name, int index);

// The rows of table Words for one language.
class TranslationTable {
 public:
  struct Entry {
    QString translation;
    bool show = true;
  };
  void clear() { entries_.clear(); }
  bool isEmpty() const { return entries_.isEmpty(); }
  int size() const { return int(entries_.size()); }
  // The first row of a keyword counts; keywords compare without regard to case.
  void add(const QString& keyword, const QString& translation, bool show);
  std::optional<Entry> find(const QString& keyword) const;
  // Reads the rows of `language` from an open translation database; throws db::DbError.
  void load(const QSqlDatabase& db, const QString& language);

 private:
  QHash<QString, Entry> entries_;
};

// The program's rows of the chosen language (what the start window loads).
TranslationTable& Translations();

// Opens the translation database of the program folder and loads `language` ("ENGLISH" when
// empty): sets LanguageName, LanguageFont (the font of the language's LANGUAGE row, "Arial"
// when empty) and the rows. The start window calls it at each activation and when the user
// picks a language. When the database is missing or damaged the rows are emptied (captions
// stay as designed) and the user is told once per run. Returns false then.
bool LoadLanguage(const QString& language);

// The names of the languages of the translation database, in table order; empty when it
// cannot be read.
QStringList LanguageNames();

// The translation of the keyword, or the default text. When a row is found, *show receives
// its show flag; otherwise *show is left as it was.
QString TranslateText(const QString& defaultText, const QString& keyword, bool* show = nullptr);

// ---- the translation database ------------------------------------------------------------

// Creates the tables LANGUAGE, Words and KEYBOARDS in an empty database.
void CreateTranslationTables(const QSqlDatabase& db);

// The English captions of the windows built so far, as they are designed: the rows the
// installed translation database carries for "ENGLISH" (keyword = caption in upper case).
const QStringList& EnglishCaptions();

// Creates a translation database file with its tables, the ENGLISH language and its rows
// (the installer's copy); throws db::DbError.
void BuildTranslationDatabase(const QString& path);

}  // namespace kelvane

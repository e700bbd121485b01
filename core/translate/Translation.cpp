/*
 * Keeps the captions of one language in memory and looks them up by keyword. LoadLanguage records
 * the chosen language in the session, fills the shared table from the translation database and
 * sets the font; TranslateText then answers from that table alone. When the database cannot be
 * read the table is emptied, so lookups fall back to the default texts.
 */
#include "core/translate/Translation.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include "core/db/Database.h"
#include "core/format/FieldValue.h"
#include "core/format/Number.h"
#include "core/session/Session.h"
#include "core/settings/Settings.h"
#include "platform/Messages.h"

namespace kelvane {
namespace {

// Nothing here sets it back, so the message appears at most once in a run, however often loading
// fails.
bool toldOnce = false;

void tellOnce(const QString& path, const QString& reason) {
  if (toldOnce) return;
  toldOnce = true;
  platform::MsgBox(QStringLiteral("The translation database %1 cannot be read (%2). Windows and reports keep their "
                                  "designed captions.")
                       .arg(path, reason),
                   platform::Buttons::OK, platform::Icon::Exclamation);
}

}  // namespace

QString ControlArrayName(const QString& name, int index) { return QStringLiteral("%1(%2)").arg(name).arg(index); }

// Keywords are stored in upper case and the first entry for a keyword wins; later duplicates are
// ignored.
void TranslationTable::add(const QString& keyword, const QString& translation, bool show) {
  const QString key = keyword.toUpper();
  if (!entries_.contains(key)) entries_.insert(key, Entry{translation, show});
}

std::optional<TranslationTable::Entry> TranslationTable::find(const QString& keyword) const {
  const auto it = entries_.constFind(keyword.toUpper());
  if (it == entries_.constEnd()) return std::nullopt;
  return it.value();
}

void TranslationTable::load(const QSqlDatabase& db, const QString& language) {
  QSqlQuery q = db::Exec(db,
                         QStringLiteral("SELECT [Keyword], [TRANSLATION], [SHOWFLAG] FROM [Words] "
                                        "WHERE [LANGUAGE] = ? COLLATE NOCASE ORDER BY rowid"),
                         {language});
  // Cleared only after the query has succeeded. Since the rows come in rowid order and add keeps
  // the first, the lowest rowid decides between duplicates.
  clear();
  while (q.next()) {
    const QVariant flag = q.value(2);
    // A row without a show flag translates and hides nothing.
    const bool show = flag.isNull() || Val(flag) != 0;
    const QVariant translation = q.value(1);
    add(q.value(0).toString(), translation.isNull() ? QString() : translation.toString(), show);
  }
}

TranslationTable& Translations() {
  static TranslationTable table;
  return table;
}

bool LoadLanguage(const QString& language) {
  Session& s = session();
  // Set before anything is read, so the name stays as chosen even if loading fails; the font
  // changes only on success.
  s.display.LanguageName = language.isEmpty() ? kDefaultLanguage : language;
  const QString path = AppPathFile(kTranslationDatabase);
  try {
    const QString problem = db::CheckDatabaseFile(path);
    // Thrown to the handler below, so an unusable file and a failing query end the same way.
    if (!problem.isEmpty()) throw db::DbError(problem);
    const QSqlDatabase db = db::Open(path);
    QString font;
    QSqlQuery languages = db::Exec(db, QStringLiteral("SELECT * FROM [LANGUAGE]"));
    while (languages.next()) {
      if (languages.value(0).toString().compare(s.display.LanguageName, Qt::CaseInsensitive) != 0) continue;
      // The font is the second field; a table with a single field leaves it empty and the default
      // font is used.
      if (languages.record().count() > 1) font = GetFieldValue(languages, 1).toString();
      break;
    }
    Translations().load(db, s.display.LanguageName);
    s.display.LanguageFont = font.isEmpty() ? kDefaultLanguageFont : font;
    return true;
  } catch (const db::DbError& e) {
    Translations().clear();
    tellOnce(path, e.message());
    return false;
  }
}

// Returns an empty list on any database error, without a message.
QStringList LanguageNames() {
  QStringList names;
  const QString path = AppPathFile(kTranslationDatabase);
  if (!db::CheckDatabaseFile(path).isEmpty()) return names;
  try {
    QSqlQuery q = db::Exec(db::Open(path), QStringLiteral("SELECT * FROM [LANGUAGE] ORDER BY rowid"));
    while (q.next()) names << q.value(0).toString();
  } catch (const db::DbError&) {
    names.clear();
  }
  return names;
}

// `show` is written only when an entry is found, so the caller must set it beforehand. An entry
// with an empty translation returns empty text, not the default.
QString TranslateText(const QString& defaultText, const QString& keyword, bool* show) {
  const TranslationTable& table = Translations();
  if (table.isEmpty()) return defaultText;
  const std::optional<TranslationTable::Entry> entry = table.find(keyword);
  if (!entry) return defaultText;
  if (show) *show = entry->show;
  return entry->translation;
}

}  // namespace kelvane

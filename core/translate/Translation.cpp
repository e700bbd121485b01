#include "core/translate/Translation.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabWidget>
#include <QWidget>
#include <functional>

#include "core/db/Database.h"
#include "core/format/FieldValue.h"
#include "core/format/Number.h"
#include "core/session/Session.h"
#include "core/settings/Settings.h"
#include "platform/Dialogs.h"

namespace kelvane {
namespace {

// On the job window these keywords show or hide the frame holding their field of the job
// information tab instead of the label itself.
const QHash<QString, int>& jobWindowFrames() {
  static const QHash<QString, int> frames{
      {QStringLiteral("JOBOPTION3"), 20},   {QStringLiteral("JOBOPTION2"), 19},
      {QStringLiteral("JOBOPTION1"), 7},    {QStringLiteral("JOBOPTION#1"), 21},
      {QStringLiteral("JOBOPTION#2"), 22},  {QStringLiteral("TOWNSHIP:"), 14},
      {QStringLiteral("TOWNSHIP"), 14},     {QStringLiteral("COUNTY\\PARISH"), 5},
      {QStringLiteral("STATE\\PROVINCE"), 4}, {QStringLiteral("COUNTRY"), 6},
      {QStringLiteral("RKB"), 1},           {QStringLiteral("SECTION"), 16},
      {QStringLiteral("RANGE"), 15},
  };
  return frames;
}

const QString kJobWindow = QStringLiteral("Form1");

bool keepsCaption(const QObject* o) { return o->property(kTagProperty).toString() == kKeepCaptionTag; }

void setFontFamily(QWidget* w, const QString& family) {
  if (w->font().family() == family) return;
  QFont f = w->font();
  f.setFamily(family);
  w->setFont(f);
}

// A caption TranslateForm looks up: the text as loaded, how to change it, and how to hide
// its control (empty for the window title, which is never hidden).
struct CaptionSlot {
  QString text;
  std::function<void(const QString&)> setText;
  std::function<void(bool)> setVisible;
};

// Every caption of the window's shown controls that is not kept by the "-99" tag; data
// controls (names beginning "Data") and Qt's own inner widgets have none.
void forEachCaption(QWidget* window, const std::function<void(const CaptionSlot&)>& visit) {
  if (!window->windowTitle().isEmpty() && !keepsCaption(window))
    visit({window->windowTitle(), [window](const QString& t) { window->setWindowTitle(t); }, {}});
  for (QWidget* w : window->findChildren<QWidget*>()) {
    const QString name = w->objectName();
    if (w->isHidden() || keepsCaption(w) || name.startsWith(QLatin1String("Data")) ||
        name.startsWith(QLatin1String("qt_")))
      continue;
    auto hide = [w](bool v) { w->setVisible(v); };
    if (auto* label = qobject_cast<QLabel*>(w); label && !label->text().isEmpty()) {
      visit({label->text(), [label](const QString& t) { label->setText(t); }, hide});
    } else if (auto* button = qobject_cast<QAbstractButton*>(w); button && !button->text().isEmpty()) {
      visit({button->text(), [button](const QString& t) { button->setText(t); }, hide});
    } else if (auto* group = qobject_cast<QGroupBox*>(w); group && !group->title().isEmpty()) {
      visit({group->title(), [group](const QString& t) { group->setTitle(t); }, hide});
    } else if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
      for (int i = 0; i < tabs->count(); ++i) {
        if (tabs->tabText(i).isEmpty() || !tabs->isTabVisible(i) || keepsCaption(tabs->widget(i))) continue;
        visit({tabs->tabText(i), [tabs, i](const QString& t) { tabs->setTabText(i, t); },
               [tabs, i](bool v) { tabs->setTabVisible(i, v); }});
      }
    }
  }
  // Menu commands (a menu's own title is its menu action).
  for (QAction* a : window->findChildren<QAction*>()) {
    if (a->isSeparator() || a->text().isEmpty() || !a->isVisible() || keepsCaption(a)) continue;
    visit({a->text(), [a](const QString& t) { a->setText(t); }, [a](bool v) { a->setVisible(v); }});
  }
}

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
  s.LanguageName = language.isEmpty() ? kDefaultLanguage : language;
  const QString path = AppPathFile(kTranslationDatabase);
  try {
    const QString problem = db::CheckDatabaseFile(path);
    if (!problem.isEmpty()) throw db::DbError(problem);
    const QSqlDatabase db = db::Open(path);
    QString font;
    QSqlQuery languages = db::Exec(db, QStringLiteral("SELECT * FROM [LANGUAGE]"));
    while (languages.next()) {
      if (languages.value(0).toString().compare(s.LanguageName, Qt::CaseInsensitive) != 0) continue;
      if (languages.record().count() > 1) font = GetFieldValue(languages, 1).toString();
      break;
    }
    Translations().load(db, s.LanguageName);
    s.LanguageFont = font.isEmpty() ? kDefaultLanguageFont : font;
    return true;
  } catch (const db::DbError& e) {
    Translations().clear();
    tellOnce(path, e.message());
    return false;
  }
}

bool LoadLanguageFromSettings() {
  return LoadLanguage(ReadINI(kSettingsFile, QStringLiteral("DATABASE"), QStringLiteral("LANGUAGE")));
}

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

QString TranslateText(const QString& defaultText, const QString& keyword, bool* show) {
  const TranslationTable& table = Translations();
  if (table.isEmpty()) return defaultText;
  const std::optional<TranslationTable::Entry> entry = table.find(keyword);
  if (!entry) return defaultText;
  if (show) *show = entry->show;
  return entry->translation;
}

void TranslateForm(QWidget* window) {
  if (!window) return;
  for (QWidget* w : window->findChildren<QWidget*>())
    if (w->objectName().startsWith(QLatin1String("Data"))) w->hide();

  forEachCaption(window, [window](const CaptionSlot& slot) {
    bool show = true;
    const QString keyword = slot.text.toUpper();
    const QString text = TranslateText(slot.text, keyword, &show);
    if (text != slot.text) slot.setText(text);
    if (!slot.setVisible) return;
    if (window->objectName() == kJobWindow) {
      const auto frame = jobWindowFrames().constFind(keyword);
      if (frame != jobWindowFrames().constEnd()) {
        if (QWidget* f = window->findChild<QWidget*>(ControlArrayName(QStringLiteral("Frame1"), frame.value())))
          f->setVisible(show);
        return;
      }
    }
    if (!show) slot.setVisible(false);
  });

  const QString font = session().LanguageFont;
  if (font.isEmpty()) return;
  setFontFamily(window, font);
  for (QWidget* w : window->findChildren<QWidget*>()) setFontFamily(w, font);
  for (QAction* a : window->findChildren<QAction*>()) {
    if (a->font().family() == font) continue;
    QFont f = a->font();
    f.setFamily(font);
    a->setFont(f);
  }
}

QStringList FormCaptions(QWidget* window) {
  QStringList captions;
  if (window) forEachCaption(window, [&captions](const CaptionSlot& slot) { captions << slot.text; });
  return captions;
}

}  // namespace kelvane

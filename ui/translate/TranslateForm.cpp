/*
 * Walks a window's controls and menu actions, offers each caption to a callback as a CaptionSlot,
 * and uses that walk both to translate the window and to list its captions. TranslateForm looks up
 * each text, writes back the result and applies the show flag to the control or, on the job
 * window, to a frame. It works on the captions as they stand, so a second call looks up text that
 * is already translated. Fonts come last, in a separate pass over every child widget and action.
 */
#include "ui/translate/TranslateForm.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QTabWidget>
#include <QWidget>
#include <functional>

#include "core/session/Session.h"
#include "core/translate/Translation.h"

namespace kelvane {
namespace {

const QString kJobWindow = QStringLiteral("Form1");

bool keepsCaption(const QObject* o) { return o->property(kTagProperty).toString() == kKeepCaptionTag; }

// Changes the family alone, so each widget keeps its own size, weight and slant. A widget that
// already has the family is left untouched, which saves a needless font change.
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
    // isHidden is true only for a control hidden itself, not for one whose window has yet to be
    // shown. This lets the walk work on a window still being built, where isVisible would be false
    // throughout.
    if (w->isHidden() || keepsCaption(w) || name.startsWith(QLatin1String("Data")) ||
        name.startsWith(QLatin1String("qt_")))
      continue;
    auto hide = [w](bool v) { w->setVisible(v); };
    // A control gives its caption through the first class that fits. QAbstractButton covers push
    // buttons, check boxes and option buttons alike; a label with only a picture has empty text
    // and gives none.
    if (auto* label = qobject_cast<QLabel*>(w); label && !label->text().isEmpty()) {
      visit({label->text(), [label](const QString& t) { label->setText(t); }, hide});
    } else if (auto* button = qobject_cast<QAbstractButton*>(w); button && !button->text().isEmpty()) {
      visit({button->text(), [button](const QString& t) { button->setText(t); }, hide});
    } else if (auto* group = qobject_cast<QGroupBox*>(w); group && !group->title().isEmpty()) {
      visit({group->title(), [group](const QString& t) { group->setTitle(t); }, hide});
    } else if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
      for (int i = 0; i < tabs->count(); ++i) {
        // The tag that keeps a tab's text is read from its page, since a tab is no widget of its
        // own.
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

}  // namespace

// The keys are matched exactly against the upper-cased caption, so they must be in capitals and
// each spelling needs its own entry, as TOWNSHIP with and without the colon.
const QHash<QString, int>& JobWindowFrames() {
  static const QHash<QString, int> frames{
      {QStringLiteral("JOBOPTION3"), 20},
      {QStringLiteral("JOBOPTION2"), 19},
      {QStringLiteral("JOBOPTION1"), 7},
      {QStringLiteral("JOBOPTION#1"), 21},
      {QStringLiteral("JOBOPTION#2"), 22},
      {QStringLiteral("TOWNSHIP:"), 14},
      {QStringLiteral("TOWNSHIP"), 14},
      {QStringLiteral("COUNTY\\PARISH"), 5},
      {QStringLiteral("STATE\\PROVINCE"), 4},
      {QStringLiteral("COUNTRY"), 6},
      {QStringLiteral("RKB"), 1},
      {QStringLiteral("SECTION"), 16},
      {QStringLiteral("RANGE"), 15},
  };
  return frames;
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
    // The window title has no setVisible, and calling an empty std::function would throw.
    if (!slot.setVisible) return;
    if (window->objectName() == kJobWindow) {
      // On the job window "Township:" becomes the key "TOWNSHIP:", which gives 14, so Frame1(14)
      // follows the flag both ways. The return leaves the caption's own visibility alone, even if
      // no such frame is found.
      const auto frame = JobWindowFrames().constFind(keyword);
      if (frame != JobWindowFrames().constEnd()) {
        if (QWidget* f = window->findChild<QWidget*>(ControlArrayName(QStringLiteral("Frame1"), frame.value())))
          f->setVisible(show);
        return;
      }
    }
    // Outside those frames the flag can only hide.
    if (!show) slot.setVisible(false);
  });

  const QString font = session().display.LanguageFont;
  if (font.isEmpty()) return;
  setFontFamily(window, font);
  // This pass ignores the "-99" tag and the "Data" names, so controls whose captions were skipped
  // get the font too.
  for (QWidget* w : window->findChildren<QWidget*>()) setFontFamily(w, font);
  for (QAction* a : window->findChildren<QAction*>()) {
    if (a->font().family() == font) continue;
    QFont f = a->font();
    f.setFamily(font);
    a->setFont(f);
  }
}

// Sharing the walk with TranslateForm keeps the two in step on which captions count. Repeated
// captions are kept, and a null window gives an empty list.
QStringList FormCaptions(QWidget* window) {
  QStringList captions;
  if (window) forEachCaption(window, [&captions](const CaptionSlot& slot) { captions << slot.text; });
  return captions;
}

}  // namespace kelvane

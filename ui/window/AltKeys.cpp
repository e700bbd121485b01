/*
 * Filters shortcut events for the whole application and turns an Alt key aimed at one window's
 * menu bar, or at an ambiguous button, into a click on the one shown button that carries it. With
 * no such button, or with two, the event goes on to Qt unchanged.
 */
#include "ui/window/AltKeys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QKeySequence>
#include <QMenuBar>
#include <QPointer>
#include <QShortcutEvent>

namespace kelvane {
namespace {

class AltKeys : public QObject {
 public:
  // The window owns the filter, so both go together.
  explicit AltKeys(QWidget* window) : QObject(window), window_(window) { qApp->installEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Shortcut || !watched->isWidgetType()) return false;
    auto* to = static_cast<QWidget*>(watched);
    if (to->window() != window_) return false;
    const auto* shortcut = static_cast<QShortcutEvent*>(event);
    // The menu bar's Alt key, or a button's that is shared (ambiguous).
    const bool menuBar = qobject_cast<QMenuBar*>(to) != nullptr;
    if (!menuBar && !(qobject_cast<QAbstractButton*>(to) && shortcut->isAmbiguous())) return false;
    QAbstractButton* shown = nullptr;
    for (QAbstractButton* b : window_->findChildren<QAbstractButton*>()) {
      // A button without a mnemonic yields an empty key sequence, which matches no shortcut.
      if (!b->isVisible() || !b->isEnabled() || QKeySequence::mnemonic(b->text()) != shortcut->key()) continue;
      if (shown) return false;  // two buttons of the page: Qt's own rule
      shown = b;
    }
    if (!shown) return false;
    shown->click();
    // Consuming the event keeps the menu from opening as well.
    return true;
  }

 private:
  QPointer<QWidget> window_;
};

}  // namespace

void LetShownButtonsTakeTheirAltKeys(QWidget* window) {
  if (window) new AltKeys(window);
}

}  // namespace kelvane

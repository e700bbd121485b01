/*
 * Puts message, input, colour and file dialogs on screen as Qt widgets or, when headless, takes
 * their outcome from answers supplied beforehand. Input, colour and file dialogs share one path:
 * either branch settles the result, which is then passed to Dialogs::record, so both kinds of run
 * are logged. Message boxes go through Dialogs::showMessage instead, and reach Qt by the presenter
 * that InstallWidgetDialogs registers, so that call must come before the first box. The dialogs
 * built here are given an owner window by parentOr and centred over it by an event filter.
 */
#include "platform/Dialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>

namespace kelvane::platform {
namespace {

// None becomes NoButton, which is zero and so adds no button when or-ed into a set.
QMessageBox::StandardButton toStandard(Answer a) {
  switch (a) {
    case Answer::OK: return QMessageBox::Ok;
    case Answer::Cancel: return QMessageBox::Cancel;
    case Answer::Abort: return QMessageBox::Abort;
    case Answer::Retry: return QMessageBox::Retry;
    case Answer::Ignore: return QMessageBox::Ignore;
    case Answer::Yes: return QMessageBox::Yes;
    case Answer::No: return QMessageBox::No;
    case Answer::None: break;
  }
  return QMessageBox::NoButton;
}

// The window a dialog belongs to: the window of the widget given, else the dialog or window
// the user works in, else the program's visible window. A box raised while no window has the
// focus (during a load, from a background step) still stands over the program's window.
QWidget* parentOr(QWidget* parent) {
  if (parent) return parent->window();
  // Asked before the active window, because a modal dialog blocks the windows behind it and a new
  // box has to stand over it.
  if (QWidget* w = QApplication::activeModalWidget()) return w;
  if (QWidget* w = QApplication::activeWindow()) return w;
  QWidget* found = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    const Qt::WindowType type = w->windowType();
    // Menus, tooltips and splash screens are top-level widgets too, so the window type is checked
    // as well as visibility. The largest area wins: 800x600 (480000) beats 400x300 (120000), and
    // on a tie the first found stays. With no candidate the result is null and the dialog has no
    // owner.
    if (!w->isVisible() || w->isMinimized() || (type != Qt::Window && type != Qt::Dialog)) continue;
    if (!found || w->width() * w->height() > found->width() * found->height()) found = w;
  }
  return found;
}

// Centres a dialog over its owner window as it is shown (when its size is final), kept on
// the owner's screen.
class CentreOverOwner : public QObject {
 public:
  // Being a child of the dialog, the filter is deleted along with it, which is why callers create
  // it with new and keep no pointer.
  CentreOverOwner(QWidget* dialog, QWidget* owner) : QObject(dialog), owner_(owner) {
    dialog->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show) {
      auto* dialog = static_cast<QWidget*>(watched);
      if (owner_) {
        QRect box(QPoint(0, 0), dialog->frameGeometry().size());
        box.moveCenter(owner_->frameGeometry().center());
        if (const QScreen* screen = owner_->screen()) {
          const QRect area = screen->availableGeometry();
          // QRect::right() is left + width - 1, hence the + 1. On an area from 0 to 1919, a box
          // 400 wide may start at 1520 at most, so 1700 becomes 1520. The inner qMax keeps the
          // upper bound from falling below the lower: a box 2000 wide starts at 0, leaving its
          // title and left edge in view.
          box.moveLeft(qBound(area.left(), box.left(), qMax(area.left(), area.right() + 1 - box.width())));
          box.moveTop(qBound(area.top(), box.top(), qMax(area.top(), area.bottom() + 1 - box.height())));
        }
        dialog->move(box.topLeft());
      }
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  // Turns null if the owner is destroyed first; the dialog is then left where Qt places it.
  QPointer<QWidget> owner_;
};

// The Qt message box, over its owner window.
class WidgetMessages : public MessagePresenter {
 public:
  Answer show(const QString& text, Buttons buttons, Icon icon, const QString& caption, int defaultButton,
              QObject* owner) override {
    const QVector<Answer> choices = ButtonAnswers(buttons);
    // defaultButton counts from 1 and must not exceed the number of choices: with Yes and No, 2
    // picks No.
    const Answer byDefault = choices[defaultButton - 1];
    // An owner that is not a widget casts to null, and parentOr then looks for a window itself.
    QWidget* window = parentOr(qobject_cast<QWidget*>(owner));
    QMessageBox box(window);
    new CentreOverOwner(&box, window);
    box.setWindowTitle(caption);
    box.setText(text);
    switch (icon) {
      case Icon::Critical: box.setIcon(QMessageBox::Critical); break;
      case Icon::Question: box.setIcon(QMessageBox::Question); break;
      case Icon::Exclamation: box.setIcon(QMessageBox::Warning); break;
      case Icon::Information: box.setIcon(QMessageBox::Information); break;
      case Icon::None: break;
    }
    QMessageBox::StandardButtons set;
    for (Answer a : choices) set |= toStandard(a);
    box.setStandardButtons(set);
    box.setDefaultButton(toStandard(byDefault));
    const int result = box.exec();
    // The answer when the result matches none of the choices: Cancel if it is the last choice,
    // else the default button's.
    Answer answer = choices.last() == Answer::Cancel ? Answer::Cancel : byDefault;
    for (Answer a : choices)
      if (result == toStandard(a)) answer = a;
    return answer;
  }

  void beep() override {
    // QApplication::beep needs a widget application; under a plain QCoreApplication, or with no
    // application object, this stays silent.
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) QApplication::beep();
  }
};

}  // namespace

void InstallWidgetDialogs() { InstallMessagePresenter(std::make_unique<WidgetMessages>()); }

Answer MsgBox(const QString& text, Buttons buttons, Icon icon, const QString& title, int defaultButton,
              QWidget* parent) {
  return Dialogs::showMessage(text, buttons, icon, title, defaultButton, parent);
}

QString InputBox(const QString& prompt, const QString& title, const QString& defaultText, bool* cancelled,
                 QWidget* parent) {
  const QString caption = Dialogs::caption(title);
  QString result;
  bool wasCancelled = false;
  if (Dialogs::headless()) {
    // With no answer left, the default text is accepted. "Cancel" in any case cancels with an
    // empty result; other text is returned untrimmed, so " cancel" counts as typed text.
    const std::optional<QString> next = Dialogs::takeAnswer();
    if (!next) {
      result = defaultText;
    } else {
      const QString a = *next;
      if (a.compare(QLatin1String("Cancel"), Qt::CaseInsensitive) == 0) {
        wasCancelled = true;
      } else {
        result = a;
      }
    }
  } else {
    QWidget* owner = parentOr(parent);
    QInputDialog dialog(owner);
    new CentreOverOwner(&dialog, owner);
    dialog.setWindowTitle(caption);
    dialog.setLabelText(prompt);
    dialog.setTextValue(defaultText);
    const bool ok = dialog.exec() == QDialog::Accepted;
    result = ok ? dialog.textValue() : QString();
    wasCancelled = !ok;
  }
  if (cancelled) *cancelled = wasCancelled;
  // A cancel is logged as "Cancel" although the caller gets an empty string.
  Dialogs::record(
      {QStringLiteral("InputBox"), caption, prompt, QString(), wasCancelled ? QStringLiteral("Cancel") : result});
  return result;
}

std::optional<QColor> GetColor(const QColor& initial, const QString& title, QWidget* parent) {
  const QString caption = Dialogs::caption(title);
  std::optional<QColor> result = initial;
  if (Dialogs::headless()) {
    if (const std::optional<QString> next = Dialogs::takeAnswer()) {
      const QString a = next->trimmed();
      const QColor c = QColor::fromString(a);
      // Text that names no colour counts as a cancel, not as the initial colour: " red " is
      // trimmed and accepted, "reddish" gives an empty result.
      if (a.compare(QLatin1String("Cancel"), Qt::CaseInsensitive) == 0 || !c.isValid()) result.reset();
      else result = c;
    }
  } else {
    const QColor c = QColorDialog::getColor(initial, parentOr(parent), caption);
    // QColorDialog reports a cancel as an invalid colour.
    if (c.isValid()) result = c;
    else result.reset();
  }
  Dialogs::record(
      {QStringLiteral("Color"), caption, QString(), QString(), result ? result->name() : QStringLiteral("Cancel")});
  return result;
}

QString ToQtFilter(const QString& filter) {
  // Without a bar the filter is taken to be in Qt's form already.
  if (!filter.contains(QLatin1Char('|'))) return filter;
  const QStringList parts = filter.split(QLatin1Char('|'));
  QStringList out;
  // Parts are read in pairs, description then patterns; a last description with no patterns is
  // left out. "Reports (*.rdf)|*.rdf;*.RDF" becomes "Reports (*.rdf *.RDF)".
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QString patterns = parts[i + 1];
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    QString description = parts[i];
    // The description often repeats the pattern in brackets; Qt reads the last brackets.
    description.remove(QRegularExpression(QStringLiteral("\\s*\\([^)]*\\)\\s*$")));
    // Both places are filled in one arg() call, so a "%2" inside a description stays text.
    // simplified() closes the double space that "*.a; *.b" leaves.
    out << QStringLiteral("%1 (%2)").arg(description, patterns.simplified());
  }
  return out.join(QStringLiteral(";;"));
}

namespace {
// kind both selects the dialog's mode and names the log entry; a value other than OpenFile or
// SaveFile gives a folder chooser.
QString fileDialog(const QString& kind, const QString& title, const QString& folder, const QString& filter,
                   QWidget* parent) {
  QString result;
  if (Dialogs::headless()) {
    result = Dialogs::takeFileAnswer();
  } else {
    QFileDialog dlg(parentOr(parent), title, folder, ToQtFilter(filter));
    // Qt's own dialog: the desktop's native one matches patterns with regard to case, and the
    // system's files come in any case ("*.RDF" must show "report.rdf").
    dlg.setOption(QFileDialog::DontUseNativeDialog, true);
    if (kind == QLatin1String("OpenFile")) {
      dlg.setFileMode(QFileDialog::ExistingFile);
      dlg.setAcceptMode(QFileDialog::AcceptOpen);
    } else if (kind == QLatin1String("SaveFile")) {
      dlg.setFileMode(QFileDialog::AnyFile);
      dlg.setAcceptMode(QFileDialog::AcceptSave);
      // The programs ask themselves before replacing a file.
      dlg.setOption(QFileDialog::DontConfirmOverwrite, true);
    } else {
      dlg.setFileMode(QFileDialog::Directory);
      dlg.setOption(QFileDialog::ShowDirsOnly, true);
    }
    // Clears the case flag alone, keeping the filter bits already in force, such as those for
    // showing folders only.
    dlg.setFilter(dlg.filter() & ~QDir::CaseSensitive);
    dlg.setOption(QFileDialog::HideNameFilterDetails, false);
    if (dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty()) result = dlg.selectedFiles().constFirst();
  }
  // Here a cancel is logged as an empty result, not as "Cancel", and the title and filter are
  // logged as the caller gave them.
  Dialogs::record({kind, title, filter, QString(), result});
  return result;
}
}  // namespace

QString GetOpenFileName(const QString& title, const QString& folder, const QString& filter, QWidget* parent) {
  return fileDialog(QStringLiteral("OpenFile"), title, folder, filter, parent);
}

QString GetSaveFileName(const QString& title, const QString& pathOrFolder, const QString& filter, QWidget* parent) {
  return fileDialog(QStringLiteral("SaveFile"), title, pathOrFolder, filter, parent);
}

}  // namespace kelvane::platform

#include "editor/OpenJob.h"

#include <QPointer>

#include "editor/JobWindow.h"
#include "ui/openers/Openers.h"

namespace kelvane::editor {
namespace {

QPointer<JobWindow>& current() {
  static QPointer<JobWindow> w;
  return w;
}

}  // namespace

void RegisterOpeners() {
  openers::jobWindow.set([](QWidget* start) { return OpenJobWindow(start); });
}

bool OpenJobWindow(QWidget* start) {
  // A window of an earlier job that was only hidden ("&Select or Add JOB") goes first.
  if (current()) delete current().data();
  auto* window = new JobWindow;
  window->setAttribute(Qt::WA_DeleteOnClose);
  QPointer<QWidget> back(start);
  window->showStartWindow = [back] { openers::startWindow(back.data()); };
  if (!window->Form_Load()) {
    delete window;
    return false;
  }
  current() = window;
  window->show();
  // The start window the user clicked in goes away: the job window takes over the activation,
  // and the keys typed next go into its first field.
  window->raise();
  window->activateWindow();
  window->focusFirstField();
  return true;
}

JobWindow* CurrentJobWindow() { return current().data(); }

}  // namespace kelvane::editor

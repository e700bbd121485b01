#include "editor/OpenJob.h"

#include <QPointer>

#include "core/session/Session.h"
#include "editor/JobWindow.h"
#include "jobs/startwindow/StartWindow.h"

namespace kelvane::editor {
namespace {

QPointer<JobWindow>& current() {
  static QPointer<JobWindow> w;
  return w;
}

void showStart(QPointer<jobs::StartWindow> start) {
  jobs::StartWindow* window = start.data();
  if (!window) {
    window = new jobs::StartWindow(nullptr, false);
    window->setAttribute(Qt::WA_DeleteOnClose);
  }
  if (!window->Form_Load()) return;
  window->setEnabled(true);
  window->show();
}

}  // namespace

void InstallJobWindow() {
  jobs::SetJobWindowOpener([](jobs::StartWindow& start) { return OpenJobWindow(&start); });
}

bool OpenJobWindow(jobs::StartWindow* start) {
  Session& s = session();
  // A window of an earlier job that was only hidden ("&Select or Add JOB") goes first.
  if (current()) delete current().data();
  s.JobLoadFailed = false;
  auto* window = new JobWindow;
  window->setAttribute(Qt::WA_DeleteOnClose);
  QPointer<jobs::StartWindow> back(start);
  window->showStartWindow = [back] { showStart(back); };
  if (!window->Form_Load()) {
    s.JobLoadFailed = true;
    delete window;
    return false;
  }
  current() = window;
  window->show();
  return true;
}

JobWindow* CurrentJobWindow() { return current().data(); }

}  // namespace kelvane::editor

/*
 * Runs the work on a second thread; its queued quit still reaches the loop when work ends before
 * exec starts.
 */
#include "platform/Worker.h"

#include <QEventLoop>
#include <QMetaObject>
#include <thread>

namespace kelvane::platform {

void RunServingEvents(const std::function<void()>& work) {
  QEventLoop loop;
  std::thread worker([&] {
    work();
    QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
  });
  loop.exec();
  worker.join();
}

}  // namespace kelvane::platform

/*
 * Holds one process-wide list of plain functions, guarded by a mutex and without duplicates, and
 * calls them in the order they were registered.
 */
#include "core/kept/KeptCaches.h"

#include <QMutex>
#include <vector>

namespace kelvane::kept {
namespace {

struct Registry {
  QMutex lock;
  std::vector<void (*)()> forget;
};

Registry& registry() {
  static Registry r;
  return r;
}

}  // namespace

void OnForget(void (*forget)()) {
  Registry& r = registry();
  QMutexLocker locker(&r.lock);
  for (auto f : r.forget)
    if (f == forget) return;
  r.forget.push_back(forget);
}

void ForgetAll() {
  Registry& r = registry();
  std::vector<void (*)()> all;
  {
    QMutexLocker locker(&r.lock);
    // Copied so that the routines run unlocked: QMutex is not recursive, and one that called
    // OnForget would deadlock.
    all = r.forget;
  }
  for (auto f : all) f();
}

}  // namespace kelvane::kept

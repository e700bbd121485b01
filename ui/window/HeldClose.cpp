/*
 * Counts the running commands and, when the last one ends, calls the held close after emptying its
 * slot.
 */
#include "ui/window/HeldClose.h"

#include <utility>

namespace kelvane {

HeldClose::Command::~Command() {
  if (--held_.running_ > 0 || !held_.held_) return;
  const std::function<void()> close = std::exchange(held_.held_, nullptr);
  close();
}

bool HeldClose::hold(std::function<void()> close) {
  if (running_ == 0) return false;
  held_ = std::move(close);
  return true;
}

}  // namespace kelvane

// The busy pointer guard: the pointer comes back however the guarded work ends.

#include <gtest/gtest.h>

#include <QCursor>
#include <QGuiApplication>
#include <stdexcept>

#include "platform/WaitCursor.h"

using kelvane::platform::WaitCursor;

TEST(WaitCursor, ThePointerComesBackWhenTheWorkThrowsOrReturnsEarly) {
  // Qt keeps override cursors on a stack for the whole application. One left by an earlier test
  // would make the null checks below fail without the guard being at fault.
  ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_THROW(
      {
        WaitCursor wait;
        ASSERT_TRUE(QGuiApplication::overrideCursor());
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        throw std::runtime_error("failed half-way");
      },
      std::runtime_error);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

  // Leaves the guard's scope by a return, where the first part left it by an exception.
  const auto work = [](bool stopEarly) {
    WaitCursor wait;
    if (stopEarly) return 1;
    return 2;
  };
  EXPECT_EQ(work(true), 1);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

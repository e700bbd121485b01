// The stopwatch's rounding, the time line's format and the nesting of the busy pointer.

#include <gtest/gtest.h>

#include <QCursor>
#include <QGuiApplication>
#include <memory>

#include "planconv/Stopwatch.h"
#include "platform/WaitCursor.h"

using namespace kelvane::planconv;

TEST(Stopwatch, ElapsedTimeKeepsSevenDecimalsAndSurvivesTheClockWrapping) {
  // 2/3 is rounded up at the seventh decimal, and EXPECT_EQ compares doubles exactly, so a result
  // that is merely close fails.
  EXPECT_EQ(cBenchmark::ElapsedSeconds(2, 3), 0.6666667);
  EXPECT_EQ(cBenchmark::ElapsedSeconds(1500, 1000), 1.5);
  // 256 ms remain before the 32-bit counter wraps and 256 follow, which makes 512; a signed or
  // wider difference would be negative.
  EXPECT_EQ(cBenchmark::WrappedMilliseconds(0xFFFFFF00u, 0x100u), 512u);
  cBenchmark watch;
  watch.Start();
  watch.Finish();
  EXPECT_GE(watch.ElapsedTime(), 0.0);
  EXPECT_LT(watch.ElapsedTime(), 1.0);
}

TEST(Stopwatch, TheTimeLineShowsFiveDecimalsAndFiveBlanks) {
  EXPECT_EQ(FormatElapsed(1234.5).toStdString(), "1,234.50000     ");
  EXPECT_EQ(FormatElapsed(0.00123).toStdString(), "0.00123     ");
}

TEST(Hourglass, NestedHourglassesLeaveThePointerAsItWasInEitherOrder) {
  for (bool lastFirst : {true, false}) {
    ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
    auto first = std::make_unique<kelvane::platform::WaitCursor>();
    auto second = std::make_unique<kelvane::platform::WaitCursor>();
    ASSERT_TRUE(QGuiApplication::overrideCursor());
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    // Dropping the older one first is the harder order: the pointer must stay busy for the newer
    // one and still be restored at the end.
    if (lastFirst) second.reset();
    else first.reset();
    ASSERT_TRUE(QGuiApplication::overrideCursor());
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    // Resetting the pointer already emptied above does nothing.
    first.reset();
    second.reset();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  }
}

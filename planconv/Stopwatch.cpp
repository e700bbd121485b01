/*
 * Measures a span of work with QElapsedTimer in nanoseconds and gives it out as rounded seconds.
 */
#include "planconv/Stopwatch.h"

#include <cmath>

#include "core/format/Format.h"

namespace kelvane::planconv {

void cBenchmark::Start() {
  timer_.start();
  elapsedNs_ = 0;
}

// Without a Start before it, the span is 0.
void cBenchmark::Finish() { elapsedNs_ = timer_.isValid() ? timer_.nsecsElapsed() : 0; }

double cBenchmark::ElapsedTime() const { return ElapsedSeconds(elapsedNs_, 1000000000); }

double cBenchmark::ElapsedSeconds(qint64 ticks, qint64 frequency) {
  // Keeps a zero frequency out of the division.
  if (frequency <= 0) return 0;
  return std::round(static_cast<double>(ticks) / static_cast<double>(frequency) * 1e7) / 1e7;
}

QString FormatElapsed(double seconds) {
  return Format(seconds, QStringLiteral("#,##0.00000")) + QStringLiteral("     ");
}

}  // namespace kelvane::planconv

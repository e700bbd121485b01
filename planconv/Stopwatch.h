#pragma once
// The helpers the tree-editing operations use around their work: a stopwatch, and the event
// and time lines of the window (the hourglass is platform::WaitCursor).

#include <QElapsedTimer>
#include <QString>
#include <functional>

namespace kelvane::planconv {

class cBenchmark {
 public:
  void Start();
  void Finish();
  // Seconds between Start and Finish, to 7 decimal places.
  double ElapsedTime() const;

  // ticks / frequency, to 7 decimal places (2 ticks at 3 a second give 0.6666667).
  static double ElapsedSeconds(qint64 ticks, qint64 frequency);
  // Milliseconds between two readings of a millisecond clock that wraps at 2^32.
  static quint32 WrappedMilliseconds(quint32 start, quint32 finish) { return finish - start; }

 private:
  QElapsedTimer timer_;
  qint64 elapsedNs_ = 0;
};

// "1,234.50000     ": grouped thousands, five decimals and five trailing blanks.
QString FormatElapsed(double seconds);

// Where the operations write their last event and their last measured time.
struct EventLines {
  std::function<void(const QString&)> LogEvent;
  std::function<void(double)> ShowElapsed;
  void log(const QString& text) const {
    if (LogEvent) LogEvent(text);
  }
  void elapsed(double seconds) const {
    if (ShowElapsed) ShowElapsed(seconds);
  }
};

}  // namespace kelvane::planconv

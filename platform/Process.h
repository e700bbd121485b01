#pragma once
// Starting the system's other programs and waiting for them.
//
// A program is always started from its path and an argument list, never from a shell
// string. A wait keeps the caller's windows alive: events are delivered while the child
// runs, and the wait sleeps on the child's exit instead of testing it in a loop.

#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <stdexcept>

class QProcess;

namespace kelvane::platform {

// The window styles of the Windows-era program start. A child started by us sees the
// style in KELVANE_WINDOW_STYLE, for a program of its own to read.
enum class WindowStyle {
  Hidden = 0,
  NormalFocus = 1,
  MinimizedFocus = 2,
  MaximizedFocus = 3,
  NormalNoFocus = 4,
  MinimizedNoFocus = 6
};

class ProcessError : public std::runtime_error {
 public:
  explicit ProcessError(const QString& what) : std::runtime_error(what.toStdString()) {}
  QString message() const { return QString::fromStdString(what()); }
};

// A child program of ours. Destroying a running child leaves it running.
class ChildProcess : public QObject {
  Q_OBJECT
 public:
  explicit ChildProcess(QObject* parent = nullptr);
  ~ChildProcess() override;

  // Throws ProcessError when the program cannot be started.
  void start(const QString& program, const QStringList& arguments = {}, WindowStyle style = WindowStyle::NormalFocus,
             const QString& workingFolder = {});
  qint64 processId() const;
  bool running() const;
  // Returns when the child has ended; the caller's events are served meanwhile.
  int waitWithEvents();
  int exitCode() const;

 signals:
  void finished(int exitCode);

 private:
  std::unique_ptr<QProcess> process_;
  int exitCode_ = 0;
};

// Starts a program without keeping hold of it. Returns the process id; throws ProcessError.
qint64 StartDetached(const QString& program, const QStringList& arguments = {},
                     WindowStyle style = WindowStyle::NormalFocus, const QString& workingFolder = {});

// True while the process exists and has not ended (a zombie has ended).
bool IsProcessAlive(qint64 pid);

// When the process started, in clock ticks after the machine started: with its process id it
// names one process, as a process that takes over the id of an ended one starts later. 0 when
// it cannot be told (no such process, no /proc).
quint64 ProcessStartTime(qint64 pid);

// Whether the process `pid` that started at `startTime` (ProcessStartTime) still runs. False
// once it has ended, also when another process has taken over its id since. True while it
// cannot be told otherwise (a live process whose start time cannot be read).
bool IsProcessRunning(qint64 pid, quint64 startTime);

// The process namespace this program runs in, as twelve hexadecimal digits: only within it do a
// process id and a start time name one process. Another machine (on a shared folder) and a
// container on this one count ids of their own, and an id of theirs says nothing of the process
// that has it here. Drawn from the kernel's boot id (new at every start of a machine, shared by
// the containers on it) and the program's pid and time namespaces (a time namespace shifts the
// start times it shows). Empty when they cannot be read (no /proc).
QString ProcessNamespaceTag();

}  // namespace kelvane::platform

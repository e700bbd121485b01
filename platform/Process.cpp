/*
 * Starts programs and tells whether a process is still there. ChildProcess follows its child
 * through a QProcess and its events, while StartDetached hands back only a pid. Both pass the
 * window style in the child's environment and throw ProcessError when the start fails. The
 * remaining functions work from a bare pid, using the kernel's /proc files to tell a process from
 * a later one with the same number.
 */
#include "platform/Process.h"

#include <sys/stat.h>
#include <sys/types.h>

#include <QCryptographicHash>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <cerrno>
#include <csignal>

namespace kelvane::platform {
namespace {

QProcessEnvironment childEnvironment(WindowStyle style) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("KELVANE_WINDOW_STYLE"), QString::number(static_cast<int>(style)));
  return env;
}

QString startFailure(const QString& program, const QString& reason) {
  return QStringLiteral("%1 cannot be started: %2").arg(program, reason);
}

void checkProgram(const QString& program) {
  if (program.trimmed().isEmpty()) throw ProcessError(startFailure(program, QStringLiteral("no program named")));
}

}  // namespace

ChildProcess::ChildProcess(QObject* parent) : QObject(parent) {}

ChildProcess::~ChildProcess() {
  if (process_ && process_->state() != QProcess::NotRunning) {
    // Let the child outlive us instead of killing it with the QProcess.
    process_->setParent(nullptr);
    QProcess* orphan = process_.release();
    // With no owner left, the object deletes itself once the child ends.
    QObject::connect(orphan, &QProcess::finished, orphan, &QObject::deleteLater);
  }
}

void ChildProcess::start(const QString& program, const QStringList& arguments, WindowStyle style,
                         const QString& workingFolder) {
  checkProgram(program);
  process_ = std::make_unique<QProcess>();
  process_->setProgram(program);
  process_->setArguments(arguments);
  process_->setProcessEnvironment(childEnvironment(style));
  if (!workingFolder.isEmpty()) process_->setWorkingDirectory(workingFolder);
  process_->setInputChannelMode(QProcess::ForwardedInputChannel);
  process_->setProcessChannelMode(QProcess::ForwardedChannels);
  // Connected before the start, so that a child that ends at once is not missed, and ahead of the
  // connection in waitWithEvents, so that exitCode_ is set before that loop quits. A crashed child
  // counts as -1.
  QObject::connect(process_.get(), &QProcess::finished, this, [this](int code, QProcess::ExitStatus status) {
    exitCode_ = status == QProcess::NormalExit ? code : -1;
    emit finished(exitCode_);
  });
  process_->start();
  // Waiting without a time limit turns a failed start into an exception here. The reason is copied
  // before reset() destroys the object that holds it.
  if (!process_->waitForStarted(-1)) {
    const QString reason = process_->errorString();
    process_.reset();
    throw ProcessError(startFailure(program, reason));
  }
}

qint64 ChildProcess::processId() const { return process_ ? process_->processId() : 0; }

bool ChildProcess::running() const { return process_ && process_->state() != QProcess::NotRunning; }

int ChildProcess::waitWithEvents() {
  if (!running()) return exitCode_;
  QEventLoop loop;
  QObject::connect(process_.get(), &QProcess::finished, &loop, &QEventLoop::quit);
  // Entered only while the child runs: once finished has been emitted, nothing would end the loop.
  if (running()) loop.exec(QEventLoop::AllEvents);
  return exitCode_;
}

int ChildProcess::exitCode() const { return exitCode_; }

qint64 StartDetached(const QString& program, const QStringList& arguments, WindowStyle style,
                     const QString& workingFolder) {
  checkProgram(program);
  QProcess p;
  p.setProgram(program);
  p.setArguments(arguments);
  p.setProcessEnvironment(childEnvironment(style));
  if (!workingFolder.isEmpty()) p.setWorkingDirectory(workingFolder);
  qint64 pid = 0;
  if (!p.startDetached(&pid)) {
    QString reason = p.errorString();
    if (!QFileInfo::exists(program)) reason = QStringLiteral("file not found");
    throw ProcessError(startFailure(program, reason));
  }
  return pid;
}

namespace {

// The fields of /proc/<pid>/stat after the program's name (which may hold blanks and
// parentheses itself): the process's state first. Empty when it cannot be read.
QList<QByteArray> statFields(qint64 pid) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return {};
  const QByteArray line = stat.readAll();
  // The last ')' ends the name even if the name holds one: "42 (a) b) S 1" leaves "S 1", so the
  // state is always field 0.
  const int close = line.lastIndexOf(')');
  if (close < 0 || close + 2 >= line.size()) return {};
  return line.mid(close + 2).trimmed().split(' ');
}

}  // namespace

bool IsProcessAlive(qint64 pid) {
  // kill() takes zero and negative numbers as process groups, so they must not reach it.
  if (pid <= 0) return false;
  // Signal 0 sends nothing and only tests for the process; EPERM means that it exists but belongs
  // to another user.
  if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno != EPERM) return false;
  const QList<QByteArray> fields = statFields(pid);
  if (fields.isEmpty()) return true;  // no /proc: the signal test stands
  const QByteArray& state = fields.first();
  // A zombie (Z) has ended but still passes the signal test until its parent collects it, so the
  // state decides.
  return state != "Z" && state != "X";
}

quint64 ProcessStartTime(qint64 pid) {
  if (pid <= 0) return 0;
  // Field 22 of the line, the 20th after the name.
  constexpr int kStartTime = 19;
  const QList<QByteArray> fields = statFields(pid);
  // Index 19 needs at least 20 fields; a shorter or unreadable line gives 0, meaning unknown.
  if (fields.size() <= kStartTime) return 0;
  bool ok = false;
  const quint64 ticks = fields.at(kStartTime).toULongLong(&ok);
  return ok ? ticks : 0;
}

bool IsProcessRunning(qint64 pid, quint64 startTime) {
  if (!IsProcessAlive(pid)) return false;
  const quint64 now = ProcessStartTime(pid);
  // Pids are used again, so the start time must match too: with 5000 stored, a process that
  // started at 9000 is another one. An unknown time leaves the pid test to decide.
  return now == 0 || now == startTime;
}

QString ProcessNamespaceTag() {
  // Worked out once per process, and an empty result is kept as well. Pids and start times mean
  // the same thing only within one boot and one namespace, which this tag stands for.
  static const QString tag = [] {
    QFile boot(QStringLiteral("/proc/sys/kernel/random/boot_id"));
    if (!boot.open(QIODevice::ReadOnly)) return QString();
    const QByteArray bootId = boot.readAll().trimmed();
    struct stat pidSpace {};
    if (bootId.isEmpty() || ::stat("/proc/self/ns/pid", &pidSpace) != 0) return QString();
    // The inode number of the namespace file tells one pid namespace from another within a boot.
    QByteArray named = bootId + '/' + QByteArray::number(quint64(pidSpace.st_ino));
    // A kernel without time namespaces (before Linux 5.6) shows every start time alike.
    struct stat timeSpace {};
    if (::stat("/proc/self/ns/time", &timeSpace) == 0) named += '/' + QByteArray::number(quint64(timeSpace.st_ino));
    return QString::fromLatin1(QCryptographicHash::hash(named, QCryptographicHash::Sha256).toHex().left(12));
  }();
  return tag;
}

}  // namespace kelvane::platform

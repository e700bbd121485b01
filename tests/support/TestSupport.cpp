/*
 * Gives tests control over what surrounds them: environment variables, folders, child server
 * processes, the file size limit and whole-file access. ScopedEnv and FileSizeLimit save
 * process-wide state when built and put it back when destroyed, so overlapping ones must go in
 * reverse order of creation. IsolatedFolders holds two ScopedEnv objects that point into its
 * temporary folder. The folder functions read the environment at each call, so a change takes
 * effect at the next one.
 */
#include "tests/support/TestSupport.h"

#include <sys/resource.h>

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <csignal>

#include "tests/support/OwnFolder.h"

namespace kelvane::test {

// The old value is saved before the body overwrites it. had_ is kept apart because qgetenv gives
// an empty array both for an unset variable and for one set to nothing.
ScopedEnv::ScopedEnv(const char* name, const QString& value)
    : name_(name), old_(qgetenv(name)), had_(qEnvironmentVariableIsSet(name)) {
  qputenv(name, value.toLocal8Bit());
}

ScopedEnv::~ScopedEnv() {
  if (had_) qputenv(name_.constData(), old_);
  else qunsetenv(name_.constData());
}

IsolatedFolders::IsolatedFolders() {
  config_ = std::make_unique<ScopedEnv>("KELVANE_CONFIG_DIR", settings());
  program_ = std::make_unique<ScopedEnv>("KELVANE_PROGRAM_DIR", program());
}

void IsolatedFolders::create() const {
  QDir().mkpath(settings());
  QDir().mkpath(program());
}

QString OwnFolder() {
  const QString own = qEnvironmentVariable("KELVANE_TEST_FOLDER");
  return own.isEmpty() ? QDir::tempPath() : own;
}

QString ShotFolder() {
  QString folder = qEnvironmentVariable("KELVANE_SCREENSHOTS");
  if (folder.isEmpty()) folder = OwnFolder() + QStringLiteral("/screenshots");
  QDir().mkpath(folder);
  return folder;
}

QString ShotPath(const QString& name) { return ShotFolder() + QLatin1Char('/') + name; }

QString BuiltProgram(const QString& name) {
  return QString::fromLocal8Bit(qgetenv("KELVANE_BIN_DIR")) + QLatin1Char('/') + name;
}

QString SourceDir() { return QString::fromLocal8Bit(qgetenv("KELVANE_SOURCE_DIR")); }

quint16 FreeLoopbackPort() {
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost, 0);
  // Read before close(), as a server that no longer listens reports port 0.
  const quint16 port = probe.serverPort();
  probe.close();
  return port;
}

LoopbackServer::LoopbackServer(const QString& program, const QStringList& arguments, quint16 port) : port_(port) {
  process_.setProgram(program);
  process_.setArguments(arguments);
  process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process_.setStandardOutputFile(QProcess::nullDevice());
  process_.start();
  if (!process_.waitForStarted(30000)) return;
  // A server that ends fails at once; one that starts is waited for generously: a Python
  // server's start took 5-7 s with six at once on a busy machine, and more than the 10 s once
  // waited here under heavier load.
  QElapsedTimer clock;
  clock.start();
  while (!ready_ && clock.elapsed() < 120000) {
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, port_);
    // A refused connection fails at once, so the sleep below paces the retries. If the process has
    // ended, the wait stops with ready_ still false.
    if (s.waitForConnected(100)) ready_ = true;
    else if (process_.state() == QProcess::NotRunning) return;
    else QThread::msleep(50);
  }
}

LoopbackServer::~LoopbackServer() {
  // The id must be above 0: ::kill with 0 would signal the whole process group, the tests
  // included.
  if (process_.state() != QProcess::NotRunning && process_.processId() > 0)
    ::kill(static_cast<pid_t>(process_.processId()), SIGTERM);
  process_.waitForFinished(5000);
}

void LoopbackServer::kill() {
  if (process_.state() != QProcess::NotRunning && process_.processId() > 0)
    ::kill(static_cast<pid_t>(process_.processId()), SIGKILL);
  process_.waitForFinished(5000);
}

FileSizeLimit::FileSizeLimit(qint64 bytes) {
  rlimit limit{};
  ::getrlimit(RLIMIT_FSIZE, &limit);
  current_ = qint64(limit.rlim_cur);
  maximum_ = qint64(limit.rlim_max);
  // The signal the system sends for such a write would end the process.
  signal_ = std::signal(SIGXFSZ, SIG_IGN);
  // Only the soft limit is lowered; with the hard limit left alone, the destructor may raise it
  // again without privileges.
  limit.rlim_cur = rlim_t(bytes);
  ::setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit() {
  // The limit goes back before the signal handler, so no write meets the default action while the
  // low limit still holds.
  const rlimit limit{rlim_t(current_), rlim_t(maximum_)};
  ::setrlimit(RLIMIT_FSIZE, &limit);
  std::signal(SIGXFSZ, signal_);
}

QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString FileSha256(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return QString();
  QCryptographicHash hash(QCryptographicHash::Sha256);
  hash.addData(&f);
  return QString::fromLatin1(hash.result().toHex());
}

void WriteAll(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(bytes);
}

}  // namespace kelvane::test

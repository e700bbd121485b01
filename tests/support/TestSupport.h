#pragma once
// Helpers shared by the test suites.

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace kelvane::test {

// Sets an environment variable for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const QString& value);
  ~ScopedEnv();

 private:
  QByteArray name_;
  QByteArray old_;
  bool had_;
};

// A fresh settings folder and program folder for one test: KELVANE_CONFIG_DIR and
// KELVANE_PROGRAM_DIR point into a temporary folder that is removed afterwards.
class IsolatedFolders {
 public:
  IsolatedFolders();
  QString root() const { return dir_.path(); }
  QString settings() const { return dir_.path() + QStringLiteral("/config"); }
  QString program() const { return dir_.path() + QStringLiteral("/program"); }
  // Creates the settings and program folders (a fresh install creates them on first start).
  void create() const;

 private:
  QTemporaryDir dir_;
  std::unique_ptr<ScopedEnv> config_;
  std::unique_ptr<ScopedEnv> program_;
};

// Path of a built program (bin/NAME) and of the source tree.
QString BuiltProgram(const QString& name);
QString SourceDir();

// A TCP port on 127.0.0.1 that nothing listens on at the moment.
quint16 FreeLoopbackPort();

// A server program (a real one from Debian) listening on 127.0.0.1:port: started with an
// argument list, ready once the port accepts a connection, stopped by its process id when
// the object goes.
class LoopbackServer {
 public:
  LoopbackServer(const QString& program, const QStringList& arguments, quint16 port);
  ~LoopbackServer();
  bool ready() const { return ready_; }
  quint16 port() const { return port_; }
  qint64 processId() const { return process_.processId(); }
  // Ends the server at once, as a crash or a pulled cable would (SIGKILL).
  void kill();

 private:
  QProcess process_;
  quint16 port_;
  bool ready_ = false;
};

// While it lives, no file of this process may grow beyond `bytes`: a write past it stops
// part-way and fails as on a full disk, the system giving "File too large" for the cause.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(qint64 bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  qint64 current_ = 0, maximum_ = 0;
  void (*signal_)(int) = nullptr;
};

QByteArray ReadAll(const QString& path);
void WriteAll(const QString& path, const QByteArray& bytes);
// The SHA-256 of a file's bytes, in hex (empty when it cannot be read): short in a failure.
QString FileSha256(const QString& path);

}  // namespace kelvane::test

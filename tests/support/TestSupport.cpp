#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>

namespace kelvane::test {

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

QString BuiltProgram(const QString& name) {
  return QString::fromLocal8Bit(qgetenv("KELVANE_BIN_DIR")) + QLatin1Char('/') + name;
}

QString SourceDir() { return QString::fromLocal8Bit(qgetenv("KELVANE_SOURCE_DIR")); }

QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteAll(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(bytes);
}

}  // namespace kelvane::test

// The entry points libFuzzer calls (and the replay driver calls the same way): one offscreen
// application, folders of its own for settings and program files, and headless dialogs that
// take their default answer.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>

#include "platform/Dialogs.h"
#include "tests/fuzz/FuzzTarget.h"

namespace kelvane::fuzz {

QString Scratch() {
  static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/kelvane-fuzz-XXXXXX"));
  return dir.path();
}

void WriteFileBytes(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
    Fail(__FILE__, __LINE__, "a file of the fuzz target could not be written", path);
}

void WriteSeed(const QString& dir, const QString& name, const QByteArray& bytes) {
  QDir().mkpath(dir);
  WriteFileBytes(dir + QLatin1Char('/') + name, bytes);
}

QByteArray ReadFileBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace kelvane::fuzz

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  using namespace kelvane;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("KELVANE_MESSAGE_LOG", "/dev/null");  // every message box takes its default answer
  qputenv("KELVANE_CONFIG_DIR", QFile::encodeName(fuzz::Scratch() + QStringLiteral("/config")));
  qputenv("KELVANE_PROGRAM_DIR", QFile::encodeName(fuzz::Scratch() + QStringLiteral("/program")));
  QDir().mkpath(fuzz::Scratch() + QStringLiteral("/config"));
  QDir().mkpath(fuzz::Scratch() + QStringLiteral("/program"));
  static int qtArgc = 1;
  static char* qtArgv[] = {argc && *argc > 0 ? (*argv)[0] : const_cast<char*>("fuzz"), nullptr};
  // Never destroyed: its clean-up at exit would run after Qt's own statics are gone.
  new QApplication(qtArgc, qtArgv);
  platform::Dialogs::resetFromEnvironment();
  fuzz::Prepare();
  const QString seeds = qEnvironmentVariable("KELVANE_FUZZ_SEEDS");
  if (!seeds.isEmpty()) {
    fuzz::MakeSeeds(seeds);
    const auto made = QDir(seeds).entryList(QDir::Files).size();
    std::printf("%lld seed files in %s\n", static_cast<long long>(made), QFile::encodeName(seeds).constData());
    std::fflush(stdout);
    // _Exit runs no destructor: the scratch folder goes first.
    QDir(fuzz::Scratch()).removeRecursively();
    std::_Exit(made > 0 ? 0 : 1);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kelvane::fuzz::FuzzOne(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
  return 0;
}

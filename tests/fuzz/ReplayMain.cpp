// For builds without libFuzzer: reads every file named on the command line (a folder: every
// file in it) and hands each to the target once, as libFuzzer would. Exits non-zero when a
// promise is broken (the target aborts) or nothing was replayed.

#include <QByteArray>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv) {
  LLVMFuzzerInitialize(&argc, &argv);
  long long replayed = 0;
  auto replay = [&](const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return;
    const QByteArray bytes = f.readAll();
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.constData()), static_cast<size_t>(bytes.size()));
    ++replayed;
  };
  for (int i = 1; i < argc; ++i) {
    const QString arg = QFile::decodeName(argv[i]);
    if (arg.startsWith(QLatin1Char('-'))) continue;  // libFuzzer's options mean nothing here
    if (QFileInfo(arg).isDir()) {
      QDirIterator it(arg, QDir::Files, QDirIterator::Subdirectories);
      while (it.hasNext()) replay(it.next());
    } else {
      replay(arg);
    }
  }
  std::printf("replayed %lld inputs\n", replayed);
  return replayed > 0 ? 0 : 1;
}

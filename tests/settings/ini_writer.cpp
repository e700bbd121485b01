// Writes COUNT keys "PREFIXn" into one section of an INI file, as fast as it can: the
// concurrent-writer test runs two of these against the same file.
#include <QCoreApplication>
#include <cstdio>

#include "core/settings/IniFile.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc < 4) return 2;
  const kelvane::IniFile ini(QString::fromLocal8Bit(argv[1]));
  const QString prefix = QString::fromLocal8Bit(argv[2]);
  const int count = QString::fromLocal8Bit(argv[3]).toInt();
  int failures = 0;
  for (int i = 0; i < count; ++i) {
    if (!ini.write(QStringLiteral("Shared"), prefix + QString::number(i), QString::number(i * 7))) ++failures;
  }
  std::printf("%d\n", failures);
  return failures == 0 ? 0 : 1;
}

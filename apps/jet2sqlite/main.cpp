// jet2sqlite IN.mdb OUT.mdb: converts a job database of an earlier installation (Jet format)
// into a new job database of this system, for office staff moving many files. IN is only
// read; OUT must not exist yet and is written whole or not at all.

#include <QCoreApplication>
#include <QFileInfo>
#include <cstdio>

#include "core/jet/JetConvert.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments().mid(1);
  if (args.size() != 2) {
    std::fprintf(stderr, "usage: jet2sqlite IN.mdb OUT.mdb\n");
    return 2;
  }
  const QString in = args[0], out = args[1];
  if (!QFileInfo(in).isFile()) {
    std::fprintf(stderr, "%s was not found.\n", qPrintable(in));
    return 1;
  }
  if (QFileInfo::exists(out)) {
    std::fprintf(stderr, "%s exists already; it is not overwritten.\n", qPrintable(out));
    return 1;
  }
  int shown = -1;
  const kelvane::jet::ConversionReport report =
      kelvane::jet::ConvertJetFile(in, out, kelvane::jet::ConversionKind::JobDatabase, [&](qint64 done, qint64 total) {
        const int percent = total > 0 ? int(done * 100 / total) : 100;
        if (percent / 10 != shown / 10) {
          shown = percent;
          std::fprintf(stderr, "%s: %d%%\n", qPrintable(QFileInfo(in).fileName()), percent);
        }
        return true;
      });
  if (!report.done) {
    std::fprintf(stderr, "%s\n", qPrintable(report.error));
    return 1;
  }
  std::printf("%s converted into %s (%lld rows).\n", qPrintable(in), qPrintable(out),
              static_cast<long long>(report.rows));
  const QString unreadable = kelvane::jet::UnreadableValuesMessage(in, report);
  if (!unreadable.isEmpty()) std::printf("%s\n", qPrintable(unreadable));
  return 0;
}

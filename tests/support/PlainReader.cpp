#include "tests/support/PlainReader.h"

#include <QStandardPaths>

namespace kelvane::test {

PlainReader::PlainReader(const QString& path, const QString& table) {
  const QString program = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
  if (program.isEmpty()) return;
  shell_.start(program, {QStringLiteral("-batch"), QStringLiteral("-bail"), QStringLiteral("-cmd"),
                         QStringLiteral(".timeout 5000"), path});
  if (!shell_.waitForStarted()) return;
  shell_.write(QStringLiteral("BEGIN; SELECT count(*) FROM \"%1\";\n").arg(table).toUtf8());
  // The answer comes once the read has begun; the shell stops on an error.
  while (!shell_.canReadLine() && shell_.state() == QProcess::Running) shell_.waitForReadyRead(30000);
  bool ok = false;
  const qint64 rows = shell_.readLine().trimmed().toLongLong(&ok);
  if (ok) rows_ = rows;
}

PlainReader::~PlainReader() { end(); }

void PlainReader::end() {
  if (shell_.state() == QProcess::NotRunning) return;
  shell_.write("COMMIT;\n.quit\n");
  shell_.closeWriteChannel();
  if (!shell_.waitForFinished(30000)) {
    shell_.kill();
    shell_.waitForFinished();
  }
}

}  // namespace kelvane::test

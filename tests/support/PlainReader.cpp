/*
 * Drives the sqlite3 shell as a child process: PlainReader keeps one shell open inside a
 * transaction and writes commands to its input, while PlainAnswer runs a shell for a single query
 * and lets it exit.
 */
#include "tests/support/PlainReader.h"

#include <QStandardPaths>

namespace kelvane::test {

PlainReader::PlainReader(const QString& path, const QString& table) {
  const QString program = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
  if (program.isEmpty()) return;
  shell_.start(program, {QStringLiteral("-batch"), QStringLiteral("-bail"), QStringLiteral("-cmd"),
                         QStringLiteral(".timeout 5000"), path});
  if (!shell_.waitForStarted()) return;
  // BEGIN alone takes no snapshot; the SELECT starts the read, and with no COMMIT sent the
  // transaction stays open.
  shell_.write(QStringLiteral("BEGIN; SELECT count(*) FROM \"%1\";\n").arg(table).toUtf8());
  // The answer comes once the read has begun; the shell stops on an error.
  while (!shell_.canReadLine() && shell_.state() == QProcess::Running) shell_.waitForReadyRead(30000);
  bool ok = false;
  // A line that is no number leaves ok false and rows_ at -1.
  const qint64 rows = shell_.readLine().trimmed().toLongLong(&ok);
  if (ok) rows_ = rows;
}

PlainReader::~PlainReader() { end(); }

QString PlainAnswer(const QString& path, const QString& sql) {
  const QString program = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
  if (program.isEmpty()) return QString();
  QProcess shell;
  shell.start(program, {QStringLiteral("-batch"), QStringLiteral("-bail"), QStringLiteral("-cmd"),
                        QStringLiteral(".timeout 5000"), path, sql});
  if (!shell.waitForFinished(-1) || shell.exitCode() != 0) return QString();
  return QString::fromUtf8(shell.readAllStandardOutput()).section(QLatin1Char('\n'), 0, 0).trimmed();
}

void PlainReader::end() {
  // The destructor comes here again after an explicit end() and finds nothing left to do.
  if (shell_.state() == QProcess::NotRunning) return;
  shell_.write("COMMIT;\n.quit\n");
  shell_.closeWriteChannel();
  if (!shell_.waitForFinished(30000)) {
    shell_.kill();
    shell_.waitForFinished();
  }
}

}  // namespace kelvane::test

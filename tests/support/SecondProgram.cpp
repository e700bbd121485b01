/*
 * Runs the test binary a second time as a child process that plays a named role, and carries the
 * talk between the two. Roles enter a table during static initialization; the child's main finds
 * its role there by the name on the command line and returns the role's result as exit code.
 * SecondProgram is the parent's end: it writes to the child's standard input and gathers its
 * output in a buffer that waitFor consumes line by line.
 */
#include "tests/support/SecondProgram.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <cstdio>
#include <iostream>
#include <string>

namespace kelvane::test {
namespace {

// Built on first use, since roles register from static initializers of other source files, whose
// order relative to this one is not fixed.
QHash<QString, SecondProgramRole>& roles() {
  static QHash<QString, SecondProgramRole> r;
  return r;
}

const char kSwitch[] = "--second-program";

}  // namespace

bool RegisterSecondProgramRole(const char* name, SecondProgramRole role) {
  roles().insert(QString::fromLatin1(name), role);
  return true;
}

void SecondProgramSays(const QByteArray& line) {
  std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
  std::fputc('\n', stdout);
  // Standard output is a pipe here and so fully buffered: without the flush the line would stay in
  // the child while the test waits for it.
  std::fflush(stdout);
}

bool SecondProgramWaitsFor(const QByteArray& line) {
  // Lines that do not match are dropped; the loop ends when the test closes its end of the pipe.
  for (std::string got; std::getline(std::cin, got);)
    if (QByteArray::fromStdString(got).trimmed() == line) return true;
  return false;
}

std::optional<int> RunSecondProgramRole(int argc, char** argv) {
  if (argc < 3 || qstrcmp(argv[1], kSwitch) != 0) return std::nullopt;
  const QString name = QString::fromLocal8Bit(argv[2]);
  const SecondProgramRole role = roles().value(name);
  if (!role) {
    std::fprintf(stderr, "no second-program role %s in this test binary\n", argv[2]);
    return 2;
  }
  QStringList arguments;
  for (int i = 3; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  return role(arguments);
}

// Another program in the middle of a long save: it holds the file's write lock (after running
// the statement given, if any) from "holding" until the test says "release".
KELVANE_SECOND_PROGRAM_ROLE(HoldsTheWriteLock) {
  // The inner block destroys the query and the database handle before removeDatabase, which needs
  // the connection to be out of use.
  int code = 0;
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("holder"));
    db.setDatabaseName(arguments.value(0));
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    QSqlQuery q(db);
    // IMMEDIATE takes the write lock at once, not at the first write, so "holding" is true even
    // without a statement.
    if (!db.open() || !q.exec(QStringLiteral("BEGIN IMMEDIATE")) || (arguments.size() > 1 && !q.exec(arguments[1]))) {
      std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text() + db.lastError().text()));
      code = 1;
    } else {
      SecondProgramSays("holding");
      SecondProgramWaitsFor("release");
      if (!q.exec(QStringLiteral("COMMIT"))) code = 1;
      SecondProgramSays("released");
    }
    q = QSqlQuery();
    db.close();
  }
  QSqlDatabase::removeDatabase(QStringLiteral("holder"));
  return code;
}

SecondProgram::SecondProgram(const QString& role, const QStringList& arguments, const QStringList& launcher) {
  const QStringList command =
      launcher + QStringList{QCoreApplication::applicationFilePath(), QString::fromLatin1(kSwitch), role} + arguments;
  process_.setProgram(command.first());
  process_.setArguments(command.mid(1));
  process_.start();
  process_.waitForStarted();
}

void SecondProgram::kill() {
  if (process_.state() == QProcess::NotRunning) return;
  process_.kill();
  process_.waitForFinished(-1);
}

SecondProgram::~SecondProgram() {
  if (process_.state() == QProcess::NotRunning) return;
  process_.kill();
  process_.waitForFinished(10000);
}

bool SecondProgram::waitFor(const QByteArray& line, int ms) {
  QElapsedTimer clock;
  clock.start();
  for (;;) {
    // Lines read are used up: with "a\nb\n" buffered, waiting for "b" discards "a", and a later
    // wait for "a" cannot find it.
    for (qsizetype end = said_.indexOf('\n'); end >= 0; end = said_.indexOf('\n')) {
      const QByteArray got = said_.left(end).trimmed();
      said_.remove(0, end + 1);
      if (got == line) return true;
    }
    const qint64 left = ms - clock.elapsed();
    if (left <= 0) return false;
    // A role may speak and exit at once, so its remaining output is searched before giving up.
    if (process_.state() == QProcess::NotRunning) {
      said_ += process_.readAllStandardOutput();
      if (!said_.contains('\n')) return false;
      continue;
    }
    process_.waitForReadyRead(int(qMin<qint64>(left, 100)));
    said_ += process_.readAllStandardOutput();
  }
}

void SecondProgram::tell(const QByteArray& line) {
  process_.write(line + '\n');
  process_.waitForBytesWritten(5000);
}

int SecondProgram::finish(int ms) {
  // End of input releases a role still blocked in SecondProgramWaitsFor, which then returns false.
  process_.closeWriteChannel();
  if (!process_.waitForFinished(ms)) return -1;
  if (process_.exitStatus() != QProcess::NormalExit) return -1;
  return process_.exitCode();
}

QString SecondProgram::errors() {
  errors_ += process_.readAllStandardError();
  return QString::fromLocal8Bit(errors_);
}

}  // namespace kelvane::test

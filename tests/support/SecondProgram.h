#pragma once
// Two programs on one database file: the test starts its own binary again as the second
// program, in a role registered by name, which does its part on the file (through the
// project's own code, like another user's copy of the program would) and exits.
//
// The two talk in lines: the role writes a line to its standard output when it reaches a point
// the test waits for (SecondProgramSays) and reads lines from its standard input where it
// waits for the test (SecondProgramWaitsFor).
//
//   KELVANE_SECOND_PROGRAM_ROLE(HoldsAReport) {           // in the test's .cpp
//     ... arguments[0] ...; SecondProgramSays("built"); return 0;
//   }
//   SecondProgram other("HoldsAReport", {path});          // in the test
//   ASSERT_TRUE(other.waitFor("built"));
//   EXPECT_EQ(other.finish(), 0);

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <optional>

namespace kelvane::test {

using SecondProgramRole = int (*)(const QStringList& arguments);

// Registers a role under `name` (at start-up, see KELVANE_SECOND_PROGRAM_ROLE).
bool RegisterSecondProgramRole(const char* name, SecondProgramRole role);

#define KELVANE_SECOND_PROGRAM_ROLE(name)                                           \
  static int SecondProgramRole_##name(const QStringList& arguments);                \
  [[maybe_unused]] static const bool kSecondProgramRole_##name =                    \
      ::kelvane::test::RegisterSecondProgramRole(#name, &SecondProgramRole_##name); \
  static int SecondProgramRole_##name([[maybe_unused]] const QStringList& arguments)

// The role's side: a line to the test, and waiting for one from it (false when the test has gone).
void SecondProgramSays(const QByteArray& line);
bool SecondProgramWaitsFor(const QByteArray& line);

// Run by the test binary's main(): the exit code of the role its arguments name
// ("--second-program NAME ARGS..."), or nothing when it runs as the test binary.
std::optional<int> RunSecondProgramRole(int argc, char** argv);

// The test's side: the second program, started at once; killed by its process when the
// object goes while it still runs. A `launcher` (a program and its arguments) starts it when
// given, as `unshare … ` starts a program in namespaces of its own; the process is then the
// launcher's.
class SecondProgram {
 public:
  SecondProgram(const QString& role, const QStringList& arguments, const QStringList& launcher = {});
  ~SecondProgram();
  SecondProgram(const SecondProgram&) = delete;
  SecondProgram& operator=(const SecondProgram&) = delete;

  // Waits for the role to say `line` (false after `ms`, or when it ended without saying it).
  bool waitFor(const QByteArray& line, int ms = 30000);
  // Sends a line to the role.
  void tell(const QByteArray& line);
  // Waits for the role to end: its exit code, or -1 when it did not end within `ms` or crashed.
  int finish(int ms = 60000);
  // What the role wrote to its standard error (its messages and failures).
  QString errors();
  // The role's process id (0 when it is not running).
  qint64 processId() const { return process_.processId(); }
  // Kills the role (SIGKILL, as a crash or a kill -9 ends a program) and waits until it has ended.
  void kill();

 private:
  QProcess process_;
  QByteArray said_;
  QByteArray errors_;
};

}  // namespace kelvane::test

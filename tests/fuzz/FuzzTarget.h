#pragma once
// A fuzz target for one reader of outside files. Each target defines the three functions
// below; FuzzMain.cpp turns them into a libFuzzer target (clang) or a program that replays
// files (ReplayMain.cpp, any compiler).
//
// A target checks what its reader promises, not only that it does not crash: a file that is
// refused leaves what it was read into as it was, a file name taken from the input stays in
// its folder. A broken promise aborts with a line that says which (FUZZ_CHECK), and the
// fuzzer keeps the input that broke it.
//
// With KELVANE_FUZZ_SEEDS=DIR a target writes its seed corpus into DIR with the project's own
// writers and exits.

#include <QByteArray>
#include <QString>
#include <cstdio>
#include <cstdlib>

namespace kelvane::fuzz {

// Once, before any input: folders, files and the state the inputs are read against.
void Prepare();
// Writes a few small valid files of this reader's kind into `dir`.
void MakeSeeds(const QString& dir);
// Reads one input and checks the reader's promises.
void FuzzOne(const QByteArray& data);

// A scratch folder of this process (removed at exit).
QString Scratch();
// Writes `bytes` to `dir`/`name`; aborts when it cannot (a seed that is not written is a fault).
void WriteSeed(const QString& dir, const QString& name, const QByteArray& bytes);
QByteArray ReadFileBytes(const QString& path);
// Writes `bytes` to `path` (replacing it); aborts when it cannot.
void WriteFileBytes(const QString& path, const QByteArray& bytes);

[[noreturn]] inline void Fail(const char* file, int line, const char* what, const QString& detail) {
  std::fprintf(stderr, "\nFUZZ INVARIANT BROKEN at %s:%d: %s\n%s\n", file, line, what,
               detail.toLocal8Bit().constData());
  std::fflush(stderr);
  std::abort();
}

}  // namespace kelvane::fuzz

#define FUZZ_CHECK(condition, detail)                                                         \
  do {                                                                                        \
    if (!(condition)) ::kelvane::fuzz::Fail(__FILE__, __LINE__, #condition, QString(detail)); \
  } while (0)

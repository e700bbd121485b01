/*
 * A forked child asks about the lock and sends the answer back through a pipe. A process's own
 * record locks never conflict with its own requests, so asking from this process would report
 * none.
 */
#include "tests/support/LockWitness.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>

namespace kelvane::test {

long long SharedLockHolder(const QString& path) {
  const QByteArray name = QFile::encodeName(path);
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return -1;
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
    return -1;
  }
  if (child == 0) {
    // Only calls a forked child of a threaded program may make: open, fcntl, write, _exit.
    long long holder = -1;
    // Opened in the child alone: closing a descriptor of the file in this process would drop the
    // record locks SQLite holds on it.
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
      struct flock ask {};
      ask.l_type = F_WRLCK;
      ask.l_whence = SEEK_SET;
      ask.l_start = kSharedFirst;
      ask.l_len = kSharedSize;
      if (::fcntl(fd, F_GETLK, &ask) == 0) holder = ask.l_type == F_UNLCK ? 0 : ask.l_pid;
    }
    [[maybe_unused]] const ssize_t written = ::write(pipeFds[1], &holder, sizeof holder);
    ::_exit(0);
  }
  ::close(pipeFds[1]);
  // Stays -1 when the child ends without writing, as the read then gets end of file.
  long long holder = -1;
  ssize_t got = 0;
  do got = ::read(pipeFds[0], &holder, sizeof holder);
  while (got < 0 && errno == EINTR);
  ::close(pipeFds[0]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return got == sizeof holder ? holder : -1;
}

}  // namespace kelvane::test

#pragma once
// What another program sees of this program's hold on a database file: a child process asks
// the system (F_GETLK) whether a write lock over SQLite's shared-lock range would be refused,
// and by which process. Every connection of SQLite holds a read lock there while it has the
// file open in WAL mode; a program that holds none is taken by another for gone, which then
// deletes the log when it closes its own connection.

#include <QString>

namespace kelvane::test {

// The byte range of SQLite's shared locks (SHARED_FIRST, SHARED_SIZE of its unix layer).
constexpr long long kSharedFirst = 1073741826;  // 0x40000002
constexpr long long kSharedSize = 510;

// The process that holds a lock over that range of `path`, as a child process sees it; 0 when
// none does, -1 when the child could not tell.
long long SharedLockHolder(const QString& path);

}  // namespace kelvane::test

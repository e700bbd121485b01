#pragma once
// Reaching a database file by path beside the engine: reading its header before a connection
// opens it, and copying it through the engine.
//
// While a connection of this program holds a database file, nothing else in the program
// opens the file or its -wal/-shm by path: on Linux, closing any descriptor of a file drops
// every lock the process holds on it, and another program then takes itself for the file's
// last user and deletes its log under the open connection. Header facts of a held file come
// through the engine; copies are made by the engine.

#include <QByteArray>
#include <QSqlDatabase>
#include <QString>

namespace kelvane::db {

// The first `size` bytes of a file (fewer when it is shorter), for the facts of its header
// before a connection of this program opens it. Empty, without touching the file, while one
// holds it (in any thread), and for anything but a plain file (a pipe would never answer).
QByteArray ReadFileStart(const QString& path, qint64 size);

// Whether a connection of this program (any thread, any kind) holds the file.
bool HoldsFile(const QString& path);

// The name under which a connection of this program holds the file `path` names, when `path`
// is another name of it (a hard link, a folder reached through a bind mount); empty otherwise.
// The engine keeps a file's log and shared memory beside the name it was opened by: a second
// connection under another name would read the file without the log that holds its latest
// pages, and leave a log of its own beside that name. Open(), CopyDatabaseFile() and the
// connections of FileHold's users refuse such a name.
QString HeldUnderAnotherName(const QString& path);
// The words for that refusal.
QString AnotherNameMessage(const QString& path, const QString& heldName);

// Why a command may not write, rename over or delete the file `path`: a connection of this
// program holds it, under this name or another (a hard link, a bind mount), or another program
// has it open ("… is open in another program", as the system's locks on the engine's lock bytes
// show; another program under any name of the file). Empty when none does. A command that
// writes a database file by name asks before it changes anything, and the replacement and
// deletion below ask again at the moment they act.
QString HeldFileRefusal(const QString& path);

// A Kept file is on the disk before it takes its name (a backup, the copy before an upgrade).
// A Private one, which nothing needs after a crash (a copy read once within one command, in a
// temporary folder of its own; the start window's fresh copy of the job database), is made
// without the engine's journal and without waiting for the disk.
enum class CopyKind { Kept, Private };

// Puts the complete file `complete` in the place of `target` in one rename, refused (with the
// words of HeldFileRefusal, `complete` left for the caller) when a connection of this program
// or another program holds `target`. The log, shared memory and journal left beside an older file of that name go
// first: the engine would read them into the new one.
bool ReplaceDatabaseFile(const QString& complete, const QString& target, QString* why, CopyKind kind);

// Deletes a database file with the log, shared memory and journal beside it; refused (false,
// *why) when a connection of this program or another program holds it. A file that is not there
// is no failure.
bool RemoveDatabaseFile(const QString& path, QString* why = nullptr);

// Why a database file may not be opened for writing: it has more than one name that another
// program could open it by (a hard link, or `path` mounted over by another file). The engine
// keeps a database's log and shared memory beside the name it was opened by, so two programs
// on two names would each keep a log of their own and damage the file. Empty when it may.
QString MoreThanOneNameRefusal(const QString& path);

// Marks a file as held by a connection that Open() did not make (a file attached to a
// connection, a private read-only one) while it lives, so that nothing reads it by path
// meanwhile. Made before the connection opens the file, ended after it closed.
class FileHold {
 public:
  explicit FileHold(const QString& path);
  ~FileHold();
  FileHold(const FileHold&) = delete;
  FileHold& operator=(const FileHold&) = delete;

 private:
  QString identity_, path_;
};

// The one way a database is copied: by the engine's connection, so that the copy is the
// committed state of one moment, the log's pages included, and the file is never opened
// beside the engine's locks. Where the connection can vouch that the file alone holds every
// commit and stays so while it is read (a checkpoint carried the log into it, a read
// transaction keeps it), the file's bytes are copied as they are, read through the engine's
// own descriptor; otherwise SQLite's online backup copies it page by page in one read
// transaction. The copy is written beside `target` and takes its name, replacing a file of that
// name, only once it is complete: a failure leaves `target` as it was and no half-written file.
// Returns false with *why naming the cause (the system's words for a failed write: "No space
// left on device"; the other program when the file is being written and stays so for the busy
// time).
//
// A Kept copy is on the disk before it takes its name; a Private one is made without the
// engine's journal and without waiting for the disk (see CopyKind).
bool CopyDatabase(const QSqlDatabase& source, const QString& target, QString* why = nullptr,
                  CopyKind kind = CopyKind::Kept);
// The same from a file by path, read on a read-only connection of its own that is closed when
// the copy is made (the file is never changed).
bool CopyDatabaseFile(const QString& source, const QString& target, QString* why = nullptr,
                      CopyKind kind = CopyKind::Kept);

}  // namespace kelvane::db

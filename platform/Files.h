#pragma once
// Replacing a file by a new one without a moment in which neither is whole, writing a file's
// bytes to the disk with the system's own words for a failure, and opening a file the user
// named only when it is a file.

#include <QByteArray>
#include <QString>
#include <functional>

class QFile;
class QFileDevice;

namespace kelvane::platform {

// Puts the complete file `from` in the place of `to` in one rename over it: until the rename
// `to` is the old file, whole; afterwards it is the new one, whole. The new file is flushed to
// disk first. Both must be in the same folder (or at least on one file system). On failure
// `from` is left where it was for the caller to remove, `to` is unchanged, and *why says why.
bool ReplaceFile(const QString& from, const QString& to, QString* why = nullptr);

// Writes all of `bytes` to `file` (open for writing) through its descriptor and flushes them
// to the disk. On failure *why is the system's cause ("No space left on device"): Qt's own
// writing reports a write that stopped part-way as "Unknown error".
bool WriteToDisk(QFileDevice& file, const QByteArray& bytes, QString* why);

// What a path names when it is not a regular file: "a folder", "a named pipe", "a device" or
// "a socket"; empty for a regular file (or a link to one) and for a path that names nothing.
QString SpecialFileKind(const QString& path);

// Which file a path names, as the system knows it: its device and inode, from stat(), which
// opens no descriptor of it. Every name of one file gives the same (a hard link, a folder
// reached through a bind mount or a symbolic link); empty when the path names nothing.
QString FileIdentity(const QString& path);

// Whether two paths name one file (or folder): by identity where both exist, else by their
// cleaned absolute paths.
bool SameFile(const QString& a, const QString& b);

// Whether another program could reach the file `path` names by a name of its own beside this
// one: "a hard link" when the file has more than one link, "a bind mount" when `path` is itself
// where another file is mounted; empty otherwise (and when the path names nothing). Read with
// statx(), which opens no descriptor of the file.
QString OtherNameKind(const QString& path);

// What tells whether a file was written or replaced since: its identity, size and times of last
// modification and change, from stat(), which opens no descriptor of it. Equal stamps of one
// path mean the same file as it was; empty when the path names nothing.
QByteArray FileStamp(const QString& path);

// FileStamp of a file whose times any later write is sure to change, and FileIdentity of the
// same look at it (into `identity`, when given). A file system sets a written file's times from
// the clock in steps of its own: where it keeps fractions of a second, steps of some
// milliseconds at most; where it keeps whole seconds (every fraction zero), up to two (FAT).
// A write within the step of the last one can leave the times as they were, so two equal
// stamps would not tell the two writes apart. Empty when the path names nothing, and when the
// file was written or changed less than such a step before the look.
QByteArray SettledFileStamp(const QString& path, QString* identity = nullptr);

// Opens `path` for reading only when it is a regular file (or a link to one). A named pipe, a
// device or a socket is refused without waiting on it: opening a pipe waits for a writer, and
// reading a device may never end. On failure *why says why: "/x.mdb is a named pipe, not a
// file.", or the system's cause when the file cannot be opened ("Permission denied").
bool OpenRegularFile(QFile& file, const QString& path, QString* why = nullptr);

// A folder for work that must not outlive the program (a private copy of a file it reads):
// the template of a QTemporaryDir in `parent` (the system's temporary folder when empty) that
// names the process making it, "kelvane-<purpose>-<process id>-<start time>-<namespace>-XXXXXX"
// (the namespace: ProcessNamespaceTag), so that a later start can tell the folder of a program
// of this machine that was killed from one of a program still running. Work whose result is
// renamed into a folder is made in that folder (rename does not cross file systems).
QString OwnedTempFolderTemplate(const QString& purpose, const QString& parent = QString());

// Removes the folders named by OwnedTempFolderTemplate in `parent` (the system's temporary
// folder when empty) whose program of this process namespace no longer runs (it was killed
// before it could remove its own). A folder of a running program stays, and so does a folder
// of another namespace (another machine sharing the folder, a container), whose process ids
// say nothing here, and whatever is not such a folder of this user's own (another user's, a
// link, a name of an earlier version without the namespace). Returns the folders removed.
QStringList RemoveAbandonedTempFolders(const QString& parent = QString());

// The file beside `target` that a copy or a save is written to before it takes the target's
// place (ReplaceFile): the target's name followed by
// ".<process id>-<start time>-<namespace>.partial" (the namespace: ProcessNamespaceTag), so that
// a later start can tell the file of a program of this machine that was killed while writing it
// from one a program still writes (RemoveAbandonedPartialFiles).
QString PartialFileName(const QString& target);

// Removes from `folder` the files named by PartialFileName, and the journal the database engine
// keeps beside such a file ("-journal" appended), whose program of this process namespace no
// longer runs. A file of a running program stays, and so does a file of another namespace
// (another machine writing to a shared folder, a container), whose process ids say nothing
// here, and whatever is not such a file of this user's own (another user's, a link, a folder,
// a file of the user's named alike, "plan.2024-05.partial", or of an earlier version, whose name
// does not tell the machine). Returns the files removed.
QStringList RemoveAbandonedPartialFiles(const QString& folder);

// Tests: called between the two steps of every replacement (the new file complete beside the
// old one; the rename). Returning false stops the replacement there, as a kill would.
using ReplaceStop = std::function<bool(const QString& from, const QString& to)>;
void SetReplaceStopForTesting(ReplaceStop stop);

}  // namespace kelvane::platform

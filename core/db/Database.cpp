#include "core/db/Database.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QRecursiveMutex>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <QThread>
#include <QUrl>
#include <QtEndian>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <thread>
#include <vector>

#include "core/db/FileAccess.h"
#include "core/db/Statement.h"
#include "platform/Files.h"

namespace kelvane::db {
namespace {

using Clock = std::chrono::steady_clock;

// Per connection: transactions in progress, and whether an inner one ended without commit.
struct TransactionState {
  int depth = 0;
  bool doomed = false;
  bool tempOnly = false;  // the outermost one writes only TEMP tables
  // The run of write transactions that followed one another without a turn for others.
  Clock::time_point began;      // the current one's start
  Clock::time_point lastEnd;    // the end of the last one
  Clock::duration heldInRun{};  // how long the run has held the write lock
};

// A long series of short writes (a batch import, the repair of a whole job's dates) leaves
// the file free for a moment after each stretch of kLongestRun: another program's save,
// which looks for its turn every millisecond (see WaitForTheFile), gets through instead of
// being refused after waiting its whole time.
constexpr auto kLongestRun = std::chrono::milliseconds(100);
constexpr auto kTurn = std::chrono::milliseconds(10);

// Waits for another program's lock, looking every millisecond until `timeoutMs` has passed.
// SQLite's own wait sleeps ever longer between looks (up to 100 ms), and so seldom looks in
// the moments when a series of another program's transactions leaves the file free.
int WaitForTheFile(void* timeoutMs, int attempt) {
  thread_local Clock::time_point since;
  const Clock::time_point now = Clock::now();
  if (attempt == 0) since = now;
  if (now - since >= std::chrono::milliseconds(reinterpret_cast<std::intptr_t>(timeoutMs))) return 0;
  std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return 1;
}

// Each thread keeps its own: a connection belongs to the thread that opened it (its name
// says which), and two threads saving at once must not change one table under each other.
QHash<QString, TransactionState>& transactions() {
  thread_local QHash<QString, TransactionState> t;
  return t;
}

QString canonical(const QString& path) {
  const QFileInfo info(path);
  const QString c = info.canonicalFilePath();
  return c.isEmpty() ? info.absoluteFilePath() : c;
}

// A file as a connection holds it: by its identity (device and inode), which every name of
// the file shares (a hard link, a folder reached through a bind mount), and by the canonical
// path it was reached by (all a file about to be made has; the engine keeps the file's log and
// shared memory beside that name).
struct HeldFile {
  QString identity;
  QString path;
  bool operator==(const HeldFile&) const = default;
};

HeldFile heldFile(const QString& path) { return HeldFile{platform::FileIdentity(path), canonical(path)}; }

// The files connections of this program hold, one entry per hold; and the file of each shared
// connection. Whoever reads a file by path, or opens a connection to one, holds the gate
// meanwhile: no connection can open between the look at the list and the end of the read,
// whose closing of its descriptor would drop the new connection's locks.
QRecursiveMutex& fileGate() {
  static QRecursiveMutex gate;
  return gate;
}

QList<HeldFile>& heldFiles() {
  static QList<HeldFile> files;
  return files;
}

QHash<QString, HeldFile>& fileOfConnection() {
  static QHash<QString, HeldFile> files;
  return files;
}

void hold(const HeldFile& file) { heldFiles() << file; }

void release(const HeldFile& file) {
  const qsizetype at = heldFiles().indexOf(file);
  if (at >= 0) heldFiles().remove(at);
}

// Whether a connection holds the file `path` names, under whichever name.
bool held(const QString& path) {
  if (heldFiles().isEmpty()) return false;
  const HeldFile file = heldFile(path);
  return std::any_of(heldFiles().cbegin(), heldFiles().cend(), [&file](const HeldFile& h) {
    return (!file.identity.isEmpty() && h.identity == file.identity) || h.path == file.path;
  });
}

// The name a connection holds the file `path` names by, when that is not `path`.
QString heldUnderAnotherName(const QString& path) {
  if (heldFiles().isEmpty()) return QString();
  const HeldFile file = heldFile(path);
  if (file.identity.isEmpty()) return QString();
  for (const HeldFile& h : heldFiles())
    if (h.identity == file.identity && h.path == file.path) return QString();
  for (const HeldFile& h : heldFiles())
    if (h.identity == file.identity) return h.path;
  return QString();
}

// A shared connection closed: its file is no longer held by it.
void releaseConnection(const QString& name) {
  const QMutexLocker lock(&fileGate());
  const auto it = fileOfConnection().find(name);
  if (it == fileOfConnection().end()) return;
  release(*it);
  fileOfConnection().erase(it);
}

// Drops a connection that failed half-way through opening.
void discard(QSqlDatabase& db, const QString& name) {
  db.close();
  db = QSqlDatabase();
  QSqlDatabase::removeDatabase(name);
}

int& busyTimeout() {
  static int ms = kBusyTimeoutMs;
  return ms;
}

// Whether the folder of the file may be written (where SQLite puts its journal and log).
bool folderWritable(const QString& path) { return QFileInfo(QFileInfo(path).absolutePath()).isWritable(); }

bool writable(const QString& path) {
  // SQLite writes its journal beside the file: both must be writable.
  return QFileInfo(path).isWritable() && folderWritable(path);
}

// The connections are closed when the application object ends (once registered).
void closeOnExit() {
  static bool registered = false;
  if (registered || !QCoreApplication::instance()) return;
  registered = true;
  qAddPostRoutine(&CloseAll);
}

const QString kConnectionPrefix = QStringLiteral("kelvane:");

// The give-way scopes open on each connection, and whether a write was refused in them.
struct GiveWayState {
  int open = 0;
  bool refused = false;
};

QHash<QString, GiveWayState>& giveWay() {
  static QHash<QString, GiveWayState> scopes;
  return scopes;
}

GiveWayState* openGiveWay(const QSqlDatabase& db) {
  const auto it = giveWay().find(db.connectionName());
  return it != giveWay().end() && it->open > 0 ? &*it : nullptr;
}

// A write that failed: a busy file ends the writes of an open give-way scope.
void noteFailedWrite(const QSqlDatabase& db, const QString& error) {
  if (GiveWayState* g = openGiveWay(db); g && IsBusyError(error)) g->refused = true;
}

// The first 100 bytes of a file (fewer when it is shorter, cannot be read or is held).
QByteArray fileHeader(const QString& path) { return ReadFileStart(path, 100); }

bool newerVersionHeader(const QByteArray& header) {
  return header.size() >= 100 &&
         qFromBigEndian<quint32>(header.constData() + 68) == static_cast<quint32>(kApplicationId) &&
         qFromBigEndian<qint32>(header.constData() + 60) > kFileVersion;
}

// How a connection reads its file.
enum class Access {
  Write,
  ReadOnly,
  // Read-only without locks or the write-ahead log: for a file in WAL mode in a folder where
  // the log's shared-memory file cannot be made. Only for a file no program has a log of.
  Immutable,
};

// Opens the connection `name` to the file and reads its schema (a file with a valid header
// can still be damaged or locked). Returns the engine's error, the connection dropped; with
// `notOpened` set when the engine did not open the file at all.
QString connectTo(QSqlDatabase& db, const QString& name, const QString& path, Access access,
                  bool* notOpened = nullptr) {
  db = QSqlDatabase::contains(name) ? QSqlDatabase::database(name, false)
                                    : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
  // The file exists (checked by the caller), so opening never creates one.
  if (access == Access::Immutable) {
    QUrl uri = QUrl::fromLocalFile(canonical(path));
    uri.setQuery(QStringLiteral("immutable=1"));
    db.setDatabaseName(uri.toString(QUrl::FullyEncoded));
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI"));
  } else {
    db.setDatabaseName(canonical(path));
    db.setConnectOptions(access == Access::ReadOnly ? QStringLiteral("QSQLITE_OPEN_READONLY") : QString());
  }
  if (notOpened) *notOpened = false;
  if (!db.open()) {
    const QString err = db.lastError().text();
    discard(db, name);
    if (notOpened) *notOpened = true;
    return err.isEmpty() ? QStringLiteral("unable to open database file") : err;
  }
  SetBusyTimeout(db, busyTimeout());
  QString err;
  {
    QSqlQuery probe(db);
    if (!probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) err = probe.lastError().text();
  }
  if (!err.isEmpty()) discard(db, name);
  return err;
}

// Whether the file's header says it is in WAL mode (bytes 18 and 19).
bool inWalMode(const QByteArray& header) { return header.size() >= 100 && header[18] == 2 && header[19] == 2; }

// The files in WAL mode that a connection opened read-only while no log and no shared memory
// lay beside them, by connection. Read-only, the engine makes both and cannot remove them when
// it closes (that takes the write access with which the last connection folds the log back):
// they would stay beside a file this program never changed.
QHash<QString, QString>& leftLogs() {
  static QHash<QString, QString> files;
  return files;
}

// After a connection of leftLogs() closed: the log it left is empty, so a connection that may
// write, opened and closed at once, folds nothing into the file and removes both, as the last
// connection does. Another program that has the file open keeps them (the engine then leaves
// them where they are).
void removeLogLeftBeside(const QString& path) {
  if (path.isEmpty() || !QFileInfo::exists(path + QStringLiteral("-wal"))) return;
  if (QFileInfo(path + QStringLiteral("-wal")).size() != 0 || !QFileInfo(path).isWritable()) return;
  sqlite3* handle = nullptr;
  if (sqlite3_open_v2(QFile::encodeName(path).constData(), &handle, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK)
    sqlite3_exec(handle, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
  sqlite3_close_v2(handle);
}

void removeLeftLog(const QString& name) { removeLogLeftBeside(leftLogs().take(name)); }

// A file in WAL mode (header bytes 18 and 19) whose folder the program may not write, with no
// log beside it that holds changes: it can be read as it stands, and only so.
bool readableOnlyAsImmutable(const QString& path) {
  const QByteArray header = fileHeader(path);
  if (!inWalMode(header)) return false;
  if (folderWritable(path)) return false;
  return QFileInfo(path + QStringLiteral("-wal")).size() == 0;
}

}  // namespace

void SetBusyTimeout(int milliseconds) { busyTimeout() = milliseconds; }

void SetBusyTimeout(const QSqlDatabase& db, int milliseconds) {
  if (sqlite3* handle = NativeHandle(db))
    sqlite3_busy_handler(handle, &WaitForTheFile, reinterpret_cast<void*>(std::intptr_t(milliseconds)));
}

QString ConnectionName(const QString& path) {
  return kConnectionPrefix +
         QStringLiteral("%1:%2").arg(reinterpret_cast<quintptr>(QThread::currentThread())).arg(canonical(path));
}

bool IsSharedConnection(const QString& connectionName) { return connectionName.startsWith(kConnectionPrefix); }

QByteArray ReadFileStart(const QString& path, qint64 size) {
  const QMutexLocker lock(&fileGate());
  // Only a plain file: opening a pipe would wait for a writer that never comes.
  if (held(path)) return QByteArray();
  QFile f;
  return platform::OpenRegularFile(f, path) ? f.read(size) : QByteArray();
}

bool HoldsFile(const QString& path) {
  const QMutexLocker lock(&fileGate());
  return held(path);
}

QString HeldUnderAnotherName(const QString& path) {
  const QMutexLocker lock(&fileGate());
  return heldUnderAnotherName(path);
}

QString AnotherNameMessage(const QString& path, const QString& heldName) {
  return QStringLiteral("%1 is another name of %2, which this program has open; it was not opened under this name.")
      .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(heldName));
}

FileHold::FileHold(const QString& path) {
  const QMutexLocker lock(&fileGate());
  const HeldFile file = heldFile(path);
  identity_ = file.identity;
  path_ = file.path;
  hold(file);
}

FileHold::~FileHold() {
  const QMutexLocker lock(&fileGate());
  release(HeldFile{identity_, path_});
}

QString CheckDatabaseFile(const QString& path) {
  const QFileInfo info(path);
  if (!info.exists()) return QStringLiteral("The database %1 does not exist.").arg(path);
  if (info.isDir()) return QStringLiteral("%1 is a folder, not a database.").arg(path);
  // A named pipe or a device is refused before it is opened: it could keep the program waiting.
  if (const QString kind = platform::SpecialFileKind(path); !kind.isEmpty())
    return QStringLiteral("%1 is %2, not a database.").arg(path, kind);
  const QMutexLocker lock(&fileGate());
  // A connection of this program holds it: it was checked when that one opened it.
  if (held(path)) return QString();
  QFile f;
  QString why;
  if (!platform::OpenRegularFile(f, path, &why))
    return QStringLiteral("The database %1 cannot be read: %2").arg(path, why);
  const QByteArray header = f.read(100);
  const QString notOurs = QStringLiteral("%1 is not a database of this system (or it is damaged).").arg(path);
  if (header.size() < 100 || !header.startsWith(QByteArrayLiteral("SQLite format 3\0"))) return notOurs;
  // Page size: a power of two from 512 to 65536 (1 stands for 65536).
  quint32 pageSize = qFromBigEndian<quint16>(header.constData() + 16);
  if (pageSize == 1) pageSize = 65536;
  if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0) return notOurs;
  // A file cut short in copying or transfer no longer fills whole pages.
  if (info.size() % pageSize != 0)
    return QStringLiteral("The database %1 is damaged (the file is incomplete).").arg(path);
  const quint32 appId = qFromBigEndian<quint32>(header.constData() + 68);
  if (appId != 0 && appId != static_cast<quint32>(kApplicationId)) return notOurs;
  return QString();
}

QSqlDatabase Open(const QString& path) {
  const QString name = ConnectionName(path);
  if (QSqlDatabase::contains(name)) {
    QSqlDatabase db = QSqlDatabase::database(name, false);
    if (db.isOpen()) return db;
  }
  // From the look at the file to the connection holding it, nothing else of this program reads
  // the file by path (see ReadFileStart). A further connection to a file already held (another
  // thread's) learns what the header would say from the engine.
  const QMutexLocker lock(&fileGate());
  if (const QString other = heldUnderAnotherName(path); !other.isEmpty())
    throw DbError(AnotherNameMessage(path, other));
  const QString problem = CheckDatabaseFile(path);
  if (!problem.isEmpty()) throw DbError(problem);
  const HeldFile file = heldFile(path);

  bool readOnly = !writable(path) || (!held(path) && FileOfNewerVersion(path));
  const bool nothingBeside =
      !QFileInfo::exists(path + QStringLiteral("-wal")) && !QFileInfo::exists(path + QStringLiteral("-shm"));
  QSqlDatabase db;
  bool notOpened = false;
  QString err = connectTo(db, name, path, readOnly ? Access::ReadOnly : Access::Write, &notOpened);
  // The header of a file in WAL mode can be older than its log: ask the engine too.
  if (err.isEmpty() && !readOnly && MadeByNewerVersion(db)) {
    discard(db, name);
    readOnly = true;
    err = connectTo(db, name, path, Access::ReadOnly, &notOpened);
  }
  // In a read-only folder the engine cannot make the shared-memory file that WAL mode reads
  // through, and refuses as if it were asked to write.
  if (!err.isEmpty() && readOnly && !IsBusyError(err)) {
    if (readableOnlyAsImmutable(path)) {
      if (connectTo(db, name, path, Access::Immutable).isEmpty()) err.clear();
    } else if (!folderWritable(path) && QFileInfo(path + QStringLiteral("-wal")).size() > 0) {
      throw DbError(QStringLiteral("The database %1 cannot be read here: its folder is read-only, and the last "
                                   "changes saved to it are still in %1-wal. Open it once where its folder can be "
                                   "written.")
                        .arg(path));
    }
  }
  if (err.isEmpty() && readOnly && nothingBeside && inWalMode(fileHeader(path)) &&
      !db.connectOptions().contains(QStringLiteral("QSQLITE_OPEN_URI")))
    leftLogs().insert(name, canonical(path));
  if (!err.isEmpty() && notOpened) throw DbError(QStringLiteral("The database %1 cannot be opened: %2").arg(path, err));
  if (!err.isEmpty())
    throw DbError(IsBusyError(err)
                      ? QStringLiteral("%1\n\n%2").arg(DescribeSqlError(err), path)
                      : QStringLiteral("The database %1 cannot be read (it may be damaged): %2").arg(path, err));
  releaseConnection(name);  // one closed without Close()
  hold(file);
  fileOfConnection().insert(name, file);
  // Files of ours share well between programs in WAL mode. A file made before the mark
  // existed is not changed by merely opening it; MarkAsOurs converts it once it is known.
  if (!readOnly) {
    QSqlQuery q(db);
    if (q.exec(QStringLiteral("PRAGMA application_id")) && q.next() && q.value(0).toInt() == kApplicationId)
      q.exec(QStringLiteral("PRAGMA journal_mode = WAL"));
    // Each commit is copied into the database file at once (when no other program still
    // reads an older state), so that the file alone is complete whenever the program is idle.
    q.exec(QStringLiteral("PRAGMA wal_autocheckpoint = 1"));
  }
  closeOnExit();
  return db;
}

bool FileOfNewerVersion(const QString& path) {
  const QMutexLocker lock(&fileGate());
  if (!held(path)) return newerVersionHeader(fileHeader(path));
  // Held: asked of the engine on a read-only connection of its own, which shares the
  // program's locks on the file instead of dropping them when it closes, under the name the
  // file is held by (beside which its log lies).
  const QString other = heldUnderAnotherName(path);
  const QString name = other.isEmpty() ? path : other;
  sqlite3* handle = nullptr;
  bool newer = false;
  if (sqlite3_open_v2(QFile::encodeName(name).constData(), &handle, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_busy_handler(handle, &WaitForTheFile, reinterpret_cast<void*>(std::intptr_t(busyTimeout())));
    const auto pragma = [handle](const char* sql) {
      sqlite3_stmt* stmt = nullptr;
      qint64 value = 0;
      if (sqlite3_prepare_v2(handle, sql, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
        value = sqlite3_column_int64(stmt, 0);
      sqlite3_finalize(stmt);
      return value;
    };
    newer = quint32(pragma("PRAGMA application_id")) == quint32(kApplicationId) &&
            pragma("PRAGMA user_version") > kFileVersion;
  }
  sqlite3_close_v2(handle);
  return newer;
}

bool MadeByNewerVersion(const QSqlDatabase& db) {
  QSqlQuery q(db);
  return q.exec(QStringLiteral("PRAGMA application_id")) && q.next() && q.value(0).toInt() == kApplicationId &&
         q.exec(QStringLiteral("PRAGMA user_version")) && q.next() && q.value(0).toInt() > kFileVersion;
}

void MarkAsOurs(const QSqlDatabase& db) {
  if (Scalar(db, QStringLiteral("PRAGMA application_id")).toInt() != kApplicationId)
    Exec(db, QStringLiteral("PRAGMA application_id = %1").arg(kApplicationId));
  if (Scalar(db, QStringLiteral("PRAGMA journal_mode")).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) !=
      0)
    Scalar(db, QStringLiteral("PRAGMA journal_mode = WAL"));
}

QSqlDatabase Create(const QString& path) {
  if (QFileInfo::exists(path)) throw DbError(QStringLiteral("The file %1 exists already.").arg(path));
  const QString name = ConnectionName(path) + QStringLiteral(":create");
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(path);
    if (!db.open()) {
      const QString err = db.lastError().text();
      discard(db, name);
      throw DbError(QStringLiteral("The database %1 cannot be created: %2").arg(path, err));
    }
    QSqlQuery q(db);
    const bool ok = q.exec(QStringLiteral("PRAGMA application_id = %1").arg(kApplicationId)) &&
                    q.exec(QStringLiteral("PRAGMA user_version = 0")) &&
                    q.exec(QStringLiteral("PRAGMA journal_mode = WAL"));
    const QString err = q.lastError().text();
    q = QSqlQuery();
    db.close();
    if (!ok) {
      db = QSqlDatabase();
      QSqlDatabase::removeDatabase(name);
      QFile::remove(path);
      throw DbError(QStringLiteral("The database %1 cannot be created: %2").arg(path, err));
    }
  }
  QSqlDatabase::removeDatabase(name);
  return Open(path);
}

void Close(const QString& path) {
  const QString name = ConnectionName(path);
  if (!QSqlDatabase::contains(name)) return;
  DropCachedStatements(name);
  {
    QSqlDatabase db = QSqlDatabase::database(name, false);
    db.close();
  }
  QSqlDatabase::removeDatabase(name);
  transactions().remove(name);
  releaseConnection(name);
  removeLeftLog(name);
}

void CloseAll() {
  for (const QString& name : QSqlDatabase::connectionNames()) {
    if (!name.startsWith(kConnectionPrefix)) continue;
    DropCachedStatements(name);
    // Closing finishes every statement still open on it; the last connection to a file
    // folds the log back into the file and removes it.
    QSqlDatabase::database(name, false).close();
    transactions().remove(name);
    releaseConnection(name);
    removeLeftLog(name);
  }
}

QString BusyMessage() { return QStringLiteral("The database is in use by another program; try again in a moment."); }

bool IsBusyError(const QString& error) {
  return error.contains(QLatin1String("locked"), Qt::CaseInsensitive) ||
         error.contains(QLatin1String("busy"), Qt::CaseInsensitive) ||
         error.contains(QLatin1String("in use by another program"), Qt::CaseInsensitive);
}

sqlite3* NativeHandle(const QSqlDatabase& db) {
  if (!db.isOpen() || !db.driver()) return nullptr;
  const QVariant handle = db.driver()->handle();
  if (qstrcmp(handle.typeName(), "sqlite3*") != 0) return nullptr;
  return *static_cast<sqlite3* const*>(handle.constData());
}

bool IsReadOnly(const QSqlDatabase& db) {
  return db.connectOptions().contains(QStringLiteral("QSQLITE_OPEN_READONLY"));
}

ReadOnlyReason WhyReadOnly(const QSqlDatabase& db) {
  if (!IsReadOnly(db)) return ReadOnlyReason::None;
  if (MadeByNewerVersion(db)) return ReadOnlyReason::NewerVersion;
  if (!folderWritable(FilePath(db))) return ReadOnlyReason::Folder;
  return ReadOnlyReason::File;
}

QString ReadOnlyReasonText(ReadOnlyReason reason) {
  switch (reason) {
    case ReadOnlyReason::None: break;
    case ReadOnlyReason::NewerVersion: return QStringLiteral("a newer version of the program made it");
    case ReadOnlyReason::Folder: return QStringLiteral("its folder is read-only");
    case ReadOnlyReason::File: return QStringLiteral("the file is read-only");
  }
  return QString();
}

QString FilePath(const QSqlDatabase& db) {
  // A file read as it stands is named by a URI.
  if (db.connectOptions().contains(QStringLiteral("QSQLITE_OPEN_URI"))) return QUrl(db.databaseName()).toLocalFile();
  return db.databaseName();
}

QString QuoteIdentifier(const QString& name) {
  if (name.isEmpty() || name.contains(QLatin1Char(']')) || name.contains(QChar(0)))
    throw DbError(QStringLiteral("\"%1\" is not a valid table or field name.").arg(name));
  return QLatin1Char('[') + name + QLatin1Char(']');
}

void ThrowStatementError(const QSqlQuery& q, const QString& sql) {
  const QString driver = q.lastError().text();
  qWarning().noquote() << "SQL failed:" << driver << "| statement:" << sql;
  throw DbError(DescribeSqlError(driver), sql);
}

namespace {

// The engine's own words of a driver's error text, without the Qt driver's tail ("Unable to
// fetch row", "Unable to execute statement"), which says nothing of what happened.
QString engineWords(const QString& driverText) {
  QString text = driverText.trimmed();
  for (const char* tail :
       {"Unable to fetch row", "Unable to execute statement", "Unable to execute multiple statements"})
    if (text.endsWith(QLatin1String(tail))) text = text.left(text.size() - qsizetype(strlen(tail))).trimmed();
  return text;
}

// The key of a unique refusal, "UNIQUE constraint failed: tbljobdate.Job ID, tbljobdate.Date":
// its table and its columns in the key's order; nothing for any other text.
bool uniqueKey(const QString& words, QString* table, QStringList* columns) {
  static const QRegularExpression unique(QStringLiteral("UNIQUE constraint failed: (.+)$"));
  const auto m = unique.match(words);
  if (!m.hasMatch()) return false;
  table->clear();
  columns->clear();
  for (const QString& part : m.captured(1).split(QStringLiteral(", "))) {
    const QString where = part.trimmed();
    const qsizetype dot = where.indexOf(QLatin1Char('.'));
    if (dot <= 0) return false;
    if (table->isEmpty()) *table = where.left(dot);
    *columns << where.mid(dot + 1);
  }
  return !columns->isEmpty();
}

// "Job ID", "Job ID and Date", "Job ID, Date and START TIME".
QString spokenList(const QStringList& words) {
  if (words.size() < 2) return words.join(QString());
  return QStringList(words.mid(0, words.size() - 1)).join(QStringLiteral(", ")) + QStringLiteral(" and ") +
         words.last();
}

}  // namespace

QString DescribeSqlError(const QString& driverText) {
  const QString text = engineWords(driverText);
  static const QRegularExpression notNull(QStringLiteral("NOT NULL constraint failed: (.+)$"));
  QString table;
  QStringList columns;
  if (uniqueKey(text, &table, &columns))
    return QStringLiteral("Another row of %1 has this %2 already.").arg(table, spokenList(columns));
  if (const auto m = notNull.match(text); m.hasMatch())
    return QStringLiteral("%1 must not be empty.").arg(m.captured(1).section(QLatin1Char('.'), 1));
  if (text.contains(QLatin1String("database is locked")) || text.contains(QLatin1String("database table is locked")))
    return BusyMessage();
  if (text.contains(QLatin1String("readonly database")) || text.contains(QLatin1String("read-only")))
    return QStringLiteral("The database is read-only: changes cannot be saved.");
  if (text.contains(QLatin1String("disk is full")) || text.contains(QLatin1String("database or disk is full")))
    return QStringLiteral("The disk is full: the change was not saved.");
  if (text.contains(QLatin1String("malformed")) || text.contains(QLatin1String("not a database")))
    return QStringLiteral("The database file is damaged.");
  static const QRegularExpression noTable(QStringLiteral("no such table: (\\S+)"));
  static const QRegularExpression noColumn(QStringLiteral("no such column: (\\S+)"));
  if (const auto m = noTable.match(text); m.hasMatch())
    return QStringLiteral("The table %1 is missing from the database.").arg(m.captured(1));
  if (const auto m = noColumn.match(text); m.hasMatch())
    return QStringLiteral("The field %1 is missing from the database.").arg(m.captured(1));
  return text;
}

QString DbError::uniqueConstraint() const {
  static const QRegularExpression words(QStringLiteral("^Another row of (.+) has this (.+) already\\.$"));
  const auto m = words.match(message());
  return m.hasMatch() ? m.captured(1) + QLatin1Char('.') + m.captured(2) : QString();
}

namespace {

QSqlQuery Run(const QSqlDatabase& db, const QString& sql, const QVariantList& values, bool forwardOnly) {
  QSqlQuery q(db);
  q.setForwardOnly(forwardOnly);
  if (!q.prepare(sql)) ThrowStatementError(q, sql);
  for (const QVariant& v : values) q.addBindValue(v);
  if (!q.exec()) {
    noteFailedWrite(db, q.lastError().text());
    ThrowStatementError(q, sql);
  }
  return q;
}

}  // namespace

QSqlQuery Exec(const QSqlDatabase& db, const QString& sql, const QVariantList& values) {
  return Run(db, sql, values, false);
}

QSqlQuery ExecForward(const QSqlDatabase& db, const QString& sql, const QVariantList& values) {
  return Run(db, sql, values, true);
}

void ReleaseCacheMemory(const QSqlDatabase& db) {
  Exec(db, QStringLiteral("PRAGMA temp.cache_size = -2000"));
  Exec(db, QStringLiteral("PRAGMA shrink_memory"));
}

void WriteOutChangedPages(const QSqlDatabase& db) {
  if (sqlite3* handle = NativeHandle(db)) sqlite3_db_cacheflush(handle);
}

QVariant Scalar(const QSqlDatabase& db, const QString& sql, const QVariantList& values) {
  QSqlQuery q = Exec(db, sql, values);
  return q.next() ? q.value(0) : QVariant();
}

bool TableExists(const QSqlDatabase& db, const QString& table) {
  return Scalar(db,
                QStringLiteral("SELECT count(*) FROM (SELECT type, name FROM temp.sqlite_master UNION ALL "
                               "SELECT type, name FROM main.sqlite_master) WHERE type IN ('table','view') "
                               "AND name = ? COLLATE NOCASE"),
                {table})
             .toInt() > 0;
}

QString TempTable(const QString& name) { return QStringLiteral("temp.") + QuoteIdentifier(name); }

QStringList ColumnNames(const QSqlDatabase& db, const QString& table) {
  // Asked of the same few tables at every report: kept prepared, read straight from SQLite.
  QStringList names;
  CachedStatement q(db, QStringLiteral("SELECT name FROM pragma_table_info(?)"));
  q->bind(1, table);
  while (q->step()) names << q->text(0);
  return names;
}

namespace {

bool failed(QString* why, const QString& reason) {
  if (why) *why = reason;
  return false;
}

// The program that holds a write lock on the file, as "daily, process 1234", from the
// system's list of locks (the file is not opened for it); empty when none can be told.
QString writerOf(const QString& path) {
  struct stat st {};
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) return QString();
  QFile locks(QStringLiteral("/proc/locks"));
  if (!locks.open(QIODevice::ReadOnly | QIODevice::Text)) return QString();
  // "1: POSIX  ADVISORY  WRITE 1234 08:01:5678 1073741824 1073741824": the engine's lock
  // bytes lie from 0x40000000 (pending) to the end of its shared range.
  const QString device = QStringLiteral("%1:%2:%3")
                             .arg(major(st.st_dev), 2, 16, QLatin1Char('0'))
                             .arg(minor(st.st_dev), 2, 16, QLatin1Char('0'))
                             .arg(quint64(st.st_ino));
  constexpr qint64 kFirst = 0x40000000, kLast = kFirst + 2 + 510;
  const qint64 self = QCoreApplication::applicationPid();
  for (const QByteArray& line : locks.readAll().split('\n')) {
    const QList<QByteArray> f = line.simplified().split(' ');
    if (f.size() < 8 || f[3] != "WRITE" || QString::fromLatin1(f[5]) != device) continue;
    const qint64 pid = f[4].toLongLong(), start = f[6].toLongLong();
    const qint64 end = f[7] == "EOF" ? std::numeric_limits<qint64>::max() : f[7].toLongLong();
    if (pid <= 0 || pid == self || end < kFirst || start > kLast) continue;
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    const QString program =
        comm.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(comm.readAll()).trimmed() : QString();
    return program.isEmpty() ? QStringLiteral("process %1").arg(pid)
                             : QStringLiteral("%1, process %2").arg(program, QString::number(pid));
  }
  return QString();
}

// Why a copy stopped, in the system's words where it gave any ("No space left on device").
QString copyFailure(sqlite3* from, sqlite3* to, int rc, const QString& source) {
  if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
    const char* name = from ? sqlite3_db_filename(from, "main") : nullptr;
    const QString file = name && *name ? QFile::decodeName(name) : source;
    const QString writer = writerOf(file);
    return writer.isEmpty() ? QStringLiteral(
                                  "%1 is being written by another program; it was not read. Try again when that "
                                  "program has finished writing.")
                                  .arg(file)
                            : QStringLiteral(
                                  "%1 is being written by another program (%2); it was not read. Try again when "
                                  "that program has finished writing.")
                                  .arg(file, writer);
  }
  for (sqlite3* handle : {to, from})
    if (const int number = handle ? sqlite3_system_errno(handle) : 0; number != 0)
      return QString::fromLocal8Bit(std::strerror(number));
  return QString::fromUtf8(sqlite3_errstr(rc));
}

// Whether a HeldCheckpoints of this thread keeps the connection's commits in its log.
bool checkpointsHeld(sqlite3* handle);

// PRAGMA data_version of the main database (it moves when another connection commits); -1
// when it cannot be read.
sqlite3_int64 dataVersion(sqlite3* db) {
  sqlite3_stmt* stmt = nullptr;
  sqlite3_int64 version = -1;
  if (sqlite3_prepare_v2(db, "PRAGMA main.data_version", -1, &stmt, nullptr) == SQLITE_OK &&
      sqlite3_step(stmt) == SQLITE_ROW)
    version = sqlite3_column_int64(stmt, 0);
  sqlite3_finalize(stmt);
  return version;
}

enum class WholeCopy { Made, Failed, NotVouched };

// The database file behind `from` copied byte for byte into `partial`, when the file alone is
// the whole committed database and stays so while it is read: far cheaper than page by page
// through the engine. The bytes are read through the engine's own descriptor of the file (no
// descriptor of it is opened or closed here: closing one would drop the connection's locks).
//
// A passive checkpoint that carries every page of the log into the file makes the file the
// whole database. A read transaction begun after it, with no commit of another connection in
// between (the data version unchanged), reads the file alone and keeps it as it is until it
// ends: the engine writes a database file only in a checkpoint, which waits for such a reader
// (and in rollback mode only under a lock that a reader's excludes). NotVouched, with nothing
// made, when any of that cannot be said (the connection's own transaction open, a reader of
// another program holding the log, a commit meanwhile): the caller copies through the engine.
//
// A read-only connection (a file copied by path) cannot carry a log into the file: its file is
// copied so only when its header, read in that read transaction, says it keeps no log (rollback
// mode, in which the reader's shared lock keeps every writer out of the file, and a journal
// left by a writer that died is rolled back before anything is read, or the read fails).
WholeCopy copyWholeFile(sqlite3* from, const QString& partial, QString* failure) {
  if (checkpointsHeld(from)) return WholeCopy::NotVouched;  // its holder folds the log in once, at its end
  const char* name = sqlite3_db_filename(from, "main");
  const int readOnly = sqlite3_db_readonly(from, "main");
  if (!name || !*name || !sqlite3_get_autocommit(from) || readOnly < 0) return WholeCopy::NotVouched;
  sqlite3_file* file = nullptr;
  if (sqlite3_file_control(from, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file || !file->pMethods)
    return WholeCopy::NotVouched;
  const sqlite3_int64 before = dataVersion(from);
  if (before < 0) {
    // Another program writing the file has been waited for already: the copy page by page
    // would only wait as long again for the same answer.
    if (const int code = sqlite3_errcode(from); code == SQLITE_BUSY || code == SQLITE_LOCKED) {
      *failure = copyFailure(from, nullptr, code, QFile::decodeName(name));
      return WholeCopy::Failed;
    }
    return WholeCopy::NotVouched;
  }
  int logFrames = 0, copiedFrames = 0;
  if (!readOnly &&
      (sqlite3_wal_checkpoint_v2(from, "main", SQLITE_CHECKPOINT_PASSIVE, &logFrames, &copiedFrames) != SQLITE_OK ||
       logFrames != copiedFrames))
    return WholeCopy::NotVouched;
  if (sqlite3_exec(from, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) return WholeCopy::NotVouched;
  struct ReadEnds {
    sqlite3* db;
    ~ReadEnds() { sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr); }
  } readEnds{from};
  sqlite3_int64 size = 0;
  if (dataVersion(from) != before || file->pMethods->xFileSize(file, &size) != SQLITE_OK || size < 100)
    return WholeCopy::NotVouched;
  if (readOnly) {
    QByteArray header(100, '\0');
    if (file->pMethods->xRead(file, header.data(), int(header.size()), 0) != SQLITE_OK || header[18] != 1 ||
        header[19] != 1)
      return WholeCopy::NotVouched;
  }

  const int out = ::open(QFile::encodeName(partial).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (out < 0) {
    *failure = QString::fromLocal8Bit(std::strerror(errno));
    return WholeCopy::Failed;
  }
  std::vector<char> buffer(std::size_t(std::min<sqlite3_int64>(size, 1 << 20)));
  WholeCopy result = WholeCopy::Made;
  for (sqlite3_int64 at = 0; at < size && result == WholeCopy::Made;) {
    const int length = int(std::min<sqlite3_int64>(sqlite3_int64(buffer.size()), size - at));
    if (file->pMethods->xRead(file, buffer.data(), length, at) != SQLITE_OK) {
      result = WholeCopy::NotVouched;  // the engine says why, if it fails too
      break;
    }
    for (int written = 0; written < length;) {
      const ssize_t n = ::write(out, buffer.data() + written, std::size_t(length - written));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        *failure = QString::fromLocal8Bit(std::strerror(n < 0 ? errno : ENOSPC));
        result = WholeCopy::Failed;
        break;
      }
      written += int(n);
    }
    at += length;
  }
  if (::close(out) != 0 && result == WholeCopy::Made) {
    *failure = QString::fromLocal8Bit(std::strerror(errno));
    result = WholeCopy::Failed;
  }
  if (result != WholeCopy::Made) QFile::remove(partial);
  return result;
}

// The copy of the database through the engine, page by page, into `partial`.
QString backupPages(sqlite3* from, const QString& source, const QString& partial, CopyKind kind) {
  sqlite3* to = nullptr;
  int rc =
      sqlite3_open_v2(QFile::encodeName(partial).constData(), &to, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  QString failure;
  if (rc != SQLITE_OK) {
    failure = copyFailure(nullptr, to, rc, source);
  } else if (kind != CopyKind::Kept && sqlite3_exec(to, "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF", nullptr,
                                                    nullptr, nullptr) != SQLITE_OK) {
    failure = copyFailure(from, to, sqlite3_errcode(to), source);
  } else if (sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main"); !backup) {
    failure = copyFailure(from, to, sqlite3_errcode(to), source);
  } else {
    // One step copies every page in one read transaction; another program's write lock is
    // waited for by the source connection's busy handler.
    rc = sqlite3_backup_step(backup, -1);
    const int finished = sqlite3_backup_finish(backup);
    if (rc == SQLITE_DONE && finished != SQLITE_OK) rc = finished;
    if (rc != SQLITE_DONE) failure = copyFailure(from, to, rc, source);
  }
  if (sqlite3_close(to) != SQLITE_OK && failure.isEmpty()) failure = copyFailure(from, to, SQLITE_IOERR, source);
  return failure;
}

// The copy of the database behind `from` into `target`, through a file beside it.
bool backupInto(sqlite3* from, const QString& source, const QString& target, QString* why, CopyKind kind) {
  const QString partial = target + QStringLiteral(".partial");
  for (const char* suffix : {"", "-journal"}) QFile::remove(partial + QLatin1String(suffix));
  QString failure;
  if (copyWholeFile(from, partial, &failure) == WholeCopy::NotVouched)
    failure = backupPages(from, source, partial, kind);
  if (failure.isEmpty() && kind != CopyKind::Kept) {
    if (std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(target).constData()) == 0) return true;
    failure = QString::fromLocal8Bit(std::strerror(errno));
  } else if (failure.isEmpty()) {
    QString replaceError;
    if (platform::ReplaceFile(partial, target, &replaceError)) return true;
    failure = replaceError;
  }
  for (const char* suffix : {"", "-journal"}) QFile::remove(partial + QLatin1String(suffix));
  return failed(why, failure.startsWith(source)
                         ? failure
                         : QStringLiteral("%1 could not be copied to %2: %3")
                               .arg(QDir::toNativeSeparators(source), QDir::toNativeSeparators(target), failure));
}

}  // namespace

bool CopyDatabase(const QSqlDatabase& source, const QString& target, QString* why, CopyKind kind) {
  sqlite3* from = NativeHandle(source);
  if (!from) return failed(why, QStringLiteral("The database is not open: %1 was not written.").arg(target));
  return backupInto(from, FilePath(source), target, why, kind);
}

bool CopyDatabaseFile(const QString& source, const QString& target, QString* why, CopyKind kind) {
  if (!QFileInfo(source).isFile()) return failed(why, QStringLiteral("%1 does not exist.").arg(source));
  if (const QString other = HeldUnderAnotherName(source); !other.isEmpty())
    return failed(why, AnotherNameMessage(source, other));
  const FileHold holding(source);
  // What a read-only connection leaves beside a file in WAL mode is removed after it (see Open).
  const bool nothingBeside =
      !QFileInfo::exists(source + QStringLiteral("-wal")) && !QFileInfo::exists(source + QStringLiteral("-shm"));
  sqlite3* from = nullptr;
  const int rc = sqlite3_open_v2(QFile::encodeName(source).constData(), &from, SQLITE_OPEN_READONLY, nullptr);
  bool copied = false;
  if (rc != SQLITE_OK) {
    failed(why,
           QStringLiteral("%1 cannot be opened: %2")
               .arg(source, from ? QString::fromUtf8(sqlite3_errmsg(from)) : QString::fromUtf8(sqlite3_errstr(rc))));
  } else {
    sqlite3_busy_handler(from, &WaitForTheFile, reinterpret_cast<void*>(std::intptr_t(busyTimeout())));
    copied = backupInto(from, source, target, why, kind);
  }
  sqlite3_close_v2(from);
  if (nothingBeside) removeLogLeftBeside(source);
  return copied;
}

namespace {

QHash<QString, int>& heldCheckpoints() {
  thread_local QHash<QString, int> held;  // per connection of this thread: how many holders
  return held;
}

bool checkpointsHeld(sqlite3* handle) {
  for (auto it = heldCheckpoints().cbegin(); it != heldCheckpoints().cend(); ++it)
    if (it.value() > 0 && QSqlDatabase::contains(it.key()) &&
        NativeHandle(QSqlDatabase::database(it.key(), false)) == handle)
      return true;
  return false;
}

}  // namespace

HeldCheckpoints::HeldCheckpoints(const QString& path) {
  try {
    const QSqlDatabase db = Open(path);
    if (IsReadOnly(db)) return;
    connection_ = db.connectionName();
    if (heldCheckpoints()[connection_]++ == 0) {
      QSqlQuery q(db);
      q.exec(QStringLiteral("PRAGMA wal_autocheckpoint = 0"));
    }
  } catch (const DbError&) {
    connection_.clear();
  }
}

HeldCheckpoints::~HeldCheckpoints() {
  if (connection_.isEmpty()) return;
  if (--heldCheckpoints()[connection_] > 0) return;
  heldCheckpoints().remove(connection_);
  if (!QSqlDatabase::contains(connection_)) return;  // closed meanwhile: closing folded the log in
  const QSqlDatabase db = QSqlDatabase::database(connection_, false);
  if (!db.isOpen()) return;
  QSqlQuery q(db);
  q.exec(QStringLiteral("PRAGMA wal_autocheckpoint = 1"));
  q.exec(QStringLiteral("PRAGMA wal_checkpoint"));
}

Transaction::Transaction(QSqlDatabase db, Scope scope) : db_(std::move(db)) {
  TransactionState& state = transactions()[db_.connectionName()];
  nested_ = state.depth > 0;
  if (nested_ && state.tempOnly && scope == Scope::File)
    throw DbError(QStringLiteral("A change of the database cannot be made while a report builds its tables."));
  if (!nested_) {
    QSqlQuery q(db_);
    // A TEMP table is this connection's alone: writing it needs no lock on the file.
    const bool writes = !IsReadOnly(db_) && scope == Scope::File;
    if (writes) {
      const Clock::time_point now = Clock::now();
      if (now - state.lastEnd >= kTurn) {
        state.heldInRun = {};
      } else if (state.heldInRun >= kLongestRun) {
        std::this_thread::sleep_for(kTurn - (now - state.lastEnd));
        state.heldInRun = {};
      }
    }
    const QString begin = writes ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN");
    // Another program's lock refused an earlier write of this work: this one gives way at once.
    if (const GiveWayState* g = openGiveWay(db_); writes && g && g->refused) throw DbError(BusyMessage(), begin);
    // The file refused the change before it began (busy, read-only): said in the user's words alone.
    if (!q.exec(begin)) {
      noteFailedWrite(db_, q.lastError().text());
      ThrowStatementError(q, begin);
    }
    state.doomed = false;
    state.tempOnly = scope == Scope::Temp;
    state.began = Clock::now();
  }
  ++state.depth;
  active_ = true;
}

Transaction::~Transaction() {
  if (!active_) return;
  try {
    finish(false);
  } catch (...) {
    // A destructor must not throw; the rollback has been attempted.
  }
}

void Transaction::rollback() {
  if (active_) finish(false);
}

void Transaction::commit() {
  if (!active_) throw DbError(QStringLiteral("The transaction has already ended."));
  finish(true);
}

void Transaction::finish(bool save) {
  active_ = false;
  TransactionState& state = transactions()[db_.connectionName()];
  --state.depth;
  if (nested_) {
    if (!save) state.doomed = true;
    return;
  }
  QSqlQuery q(db_);
  if (save && state.doomed) {
    state.doomed = false;
    q.exec(QStringLiteral("ROLLBACK"));
    throw DbError(QStringLiteral("The changes cannot be saved: part of them failed, so none were kept."));
  }
  state.doomed = false;
  // How long the write lock was held, for the next transaction's turn (see kLongestRun).
  const auto ended = [&state] {
    if (state.tempOnly) return;
    state.lastEnd = Clock::now();
    state.heldInRun += state.lastEnd - state.began;
  };
  if (!save) {
    q.exec(QStringLiteral("ROLLBACK"));
    ended();
    return;
  }
  const bool committed = q.exec(QStringLiteral("COMMIT"));
  ended();
  if (!committed) {
    const QString err = q.lastError().text();
    QSqlQuery r(db_);
    r.exec(QStringLiteral("ROLLBACK"));
    qWarning().noquote() << "SQL failed:" << err << "| statement: COMMIT";
    // A busy file is said in the one sentence every save uses, without a lead-in.
    const QString words = DescribeSqlError(err);
    throw DbError(IsBusyError(err) ? words : QStringLiteral("The changes cannot be saved: %1").arg(words),
                  QStringLiteral("COMMIT"));
  }
}

GiveWayWhenBusy::GiveWayWhenBusy(const QSqlDatabase& db) : connection_(db.connectionName()) {
  ++giveWay()[connection_].open;
}

GiveWayWhenBusy::~GiveWayWhenBusy() {
  const auto it = giveWay().find(connection_);
  if (it != giveWay().end() && --it->open <= 0) giveWay().erase(it);
}

bool GiveWayWhenBusy::refused() const {
  const auto it = giveWay().find(connection_);
  return it != giveWay().end() && it->refused;
}

bool GiveWayWhenBusy::IsOpen(const QSqlDatabase& db) { return openGiveWay(db) != nullptr; }

Savepoint::Savepoint(QSqlDatabase db) : db_(std::move(db)) {
  static std::atomic<int> counter{0};
  name_ = QStringLiteral("part%1").arg(++counter);
  Exec(db_, QStringLiteral("SAVEPOINT ") + name_);
  active_ = true;
}

Savepoint::~Savepoint() {
  if (!active_) return;
  QSqlQuery q(db_);
  q.exec(QStringLiteral("ROLLBACK TO ") + name_);
  q.exec(QStringLiteral("RELEASE ") + name_);
}

void Savepoint::release() {
  if (!active_) return;
  active_ = false;
  Exec(db_, QStringLiteral("RELEASE ") + name_);
}

}  // namespace kelvane::db

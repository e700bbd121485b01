#include "core/db/Database.h"

#include <sqlite3.h>

#include <QCoreApplication>
#include <QDebug>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPointer>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QThread>
#include <QUrl>
#include <QtEndian>
#include <chrono>
#include <cstdint>
#include <thread>

#include "core/db/FileAccess.h"
#include "core/db/Internals.h"
#include "core/db/Statement.h"
#include "platform/Files.h"

namespace kelvane::db {

using namespace detail;

namespace {

using Clock = std::chrono::steady_clock;

}  // namespace

// Waits for another program's lock, looking every millisecond until `timeoutMs` has passed.
// SQLite's own wait sleeps ever longer between looks (up to 100 ms), and so seldom looks in
// the moments when a series of another program's transactions leaves the file free.
int detail::WaitForTheFile(void* timeoutMs, int attempt) {
  thread_local Clock::time_point since;
  const Clock::time_point now = Clock::now();
  if (attempt == 0) since = now;
  if (now - since >= std::chrono::milliseconds(reinterpret_cast<std::intptr_t>(timeoutMs))) return 0;
  std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return 1;
}

QString detail::canonical(const QString& path) {
  const QFileInfo info(path);
  const QString c = info.canonicalFilePath();
  return c.isEmpty() ? info.absoluteFilePath() : c;
}

// After a connection of leftLogs() closed: the log it left is empty, so a connection that may
// write, opened and closed at once, folds nothing into the file and removes both, as the last
// connection does. Another program that has the file open keeps them (the engine then leaves
// them where they are).
void detail::removeLogLeftBeside(const QString& path) {
  if (path.isEmpty() || !QFileInfo::exists(path + QStringLiteral("-wal"))) return;
  if (QFileInfo(path + QStringLiteral("-wal")).size() != 0 || !QFileInfo(path).isWritable()) return;
  sqlite3* handle = nullptr;
  if (sqlite3_open_v2(QFile::encodeName(path).constData(), &handle, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK)
    sqlite3_exec(handle, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
  sqlite3_close_v2(handle);
}

int& detail::busyTimeout() {
  static int ms = kBusyTimeoutMs;
  return ms;
}

namespace {

// Drops a connection that failed half-way through opening.
void discard(QSqlDatabase& db, const QString& name) {
  db.close();
  db = QSqlDatabase();
  QSqlDatabase::removeDatabase(name);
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

// The user's next use of the program after a pause: a key, a click, a window activated. The
// connections catch up once the event has done its work: a command it starts may meet the
// move first and say it in its own refusal.
class NextUse : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::KeyPress:
      case QEvent::MouseButtonPress:
      case QEvent::WindowActivate:
        if (!due_) {
          due_ = true;
          QMetaObject::invokeMethod(
              this,
              [this] {
                due_ = false;
                CatchUpConnections();
              },
              Qt::QueuedConnection);
        }
        break;
      default: break;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  bool due_ = false;
};

// Connections that may write catch up at the program's next use (on the application's thread,
// whose connections its windows use).
void catchUpAtNextUse() {
  QCoreApplication* app = QCoreApplication::instance();
  static QPointer<QCoreApplication> watched;
  if (!app || watched == app || QThread::currentThread() != app->thread()) return;
  watched = app;
  app->installEventFilter(new NextUse(app));
}

const QString kConnectionPrefix = QStringLiteral("kelvane:");

// The first 100 bytes of a file (fewer when it is shorter, cannot be read or is held).
QByteArray fileHeader(const QString& path) { return ReadFileStart(path, 100); }

bool newerVersionHeader(const QByteArray& header) {
  return header.size() >= 100 &&
         qFromBigEndian<quint32>(header.constData() + 68) == static_cast<quint32>(kApplicationId) &&
         qFromBigEndian<qint32>(header.constData() + 60) > kFileVersion;
}

// The last commit refused by refuseUnsafeCommit on this thread (a connection belongs to the
// thread that opened it), for DescribeSqlError: the engine says only "constraint failed". A
// refusal because the name moved is put in words once the connection has left the name
// (leaveMovedName), which follows the refusal: the words say what became of the log.
struct RefusedCommit {
  QString words;
  sqlite3* moved = nullptr;
  QString path;
  bool nameMoved = false;  // `words` say that the name moved
};
RefusedCommit& refusedCommit() {
  thread_local RefusedCommit refused;
  return refused;
}

// A commit hook: a change of the file is not committed once the name the connection opened it
// by no longer reaches it, nor while the file has more than one name. Either way the log the
// change would go to lies beside a name another program does not open the file by.
int refuseUnsafeCommit(void* handle) {
  auto* db = static_cast<sqlite3*>(handle);
  if (sqlite3_txn_state(db, "main") != SQLITE_TXN_WRITE) return 0;  // a TEMP table's, an attached file's
  const char* name = sqlite3_db_filename(db, "main");
  if (!name || !*name) return 0;
  const QString path = QFile::decodeName(name);
  if (nameMoved(db)) {
    refusedCommit() = {QString(), db, path};
    return 1;
  }
  QString refusal = MoreThanOneNameRefusal(path);
  if (refusal.isEmpty()) return 0;
  refusedCommit() = {std::move(refusal), nullptr, QString()};
  return 1;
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

// Under the gate, as in Open: the connections of the batch listing's threads close side by side.
void removeLeftLog(const QString& name) {
  const QMutexLocker lock(&fileGate());
  removeLogLeftBeside(leftLogs().take(name));
}

// Before a connection that Open() made closes: a connection whose name no longer reaches its
// file leaves that name as leaveMovedName says, the statements still open on it ended first (a
// reading one would keep its log from being emptied; closing ends them all the same).
void beforeClosing(const QSqlDatabase& db) {
  sqlite3* handle = NativeHandle(db);
  if (!handle || !nameMoved(handle)) return;
  for (sqlite3_stmt* stmt = sqlite3_next_stmt(handle, nullptr); stmt; stmt = sqlite3_next_stmt(handle, stmt))
    sqlite3_reset(stmt);
  if (!sqlite3_get_autocommit(handle)) sqlite3_exec(handle, "ROLLBACK", nullptr, nullptr, nullptr);
  leaveMovedName(handle);
  tellMovedName(handle);
}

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

void StopCountingEngineMemory() { sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0); }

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
  const QByteArray header = readStart(f, 100);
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
  // Two programs on two names of one file would each keep a log of their own beside its name.
  if (!readOnly)
    if (const QString refusal = MoreThanOneNameRefusal(path); !refusal.isEmpty()) throw DbError(refusal);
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
  releaseConnection(name);            // one closed without Close()
  forgetMovedName(NativeHandle(db));  // a new connection, whatever handle an earlier one had
  forgetCommits(NativeHandle(db));
  hold(file);
  fileOfConnection().insert(name, file);
  // Files of ours share well between programs in WAL mode. A file made before the mark
  // existed is not changed by merely opening it; MarkAsOurs converts it once it is known.
  if (!readOnly) {
    QSqlQuery q(db);
    if (q.exec(QStringLiteral("PRAGMA application_id")) && q.next() && q.value(0).toInt() == kApplicationId)
      q.exec(QStringLiteral("PRAGMA journal_mode = WAL"));
    if (sqlite3* handle = NativeHandle(db)) {
      // Each commit is copied into the database file at once (when no other program still
      // reads an older state), so that the file alone is complete whenever the program is idle;
      // what the file may lack meanwhile is kept by job and day.
      watchCommits(handle);
      // A name given to the file while it is open (a hard link made meanwhile), or the name
      // taken from it (the file renamed, moved, deleted or replaced), stops its writes.
      sqlite3_commit_hook(handle, &refuseUnsafeCommit, handle);
    }
    catchUpAtNextUse();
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
    sqlite3* handle = NativeHandle(db);
    beforeClosing(db);
    db.close();
    forgetMovedName(handle);
    forgetCommits(handle);
  }
  QSqlDatabase::removeDatabase(name);
  forgetTransactions(name);
  releaseConnection(name);
  removeLeftLog(name);
}

void CloseAll() {
  for (const QString& name : QSqlDatabase::connectionNames()) {
    if (!name.startsWith(kConnectionPrefix)) continue;
    DropCachedStatements(name);
    // Closing finishes every statement still open on it; the last connection to a file
    // folds the log back into the file and removes it.
    QSqlDatabase db = QSqlDatabase::database(name, false);
    sqlite3* handle = NativeHandle(db);
    beforeClosing(db);
    db.close();
    forgetMovedName(handle);
    forgetCommits(handle);
    forgetTransactions(name);
    releaseConnection(name);
    removeLeftLog(name);
  }
}

DatabaseName CheckDatabaseName(const QString& path) {
  DatabaseName answer;
  const QString name = ConnectionName(path);
  if (!QSqlDatabase::contains(name)) return answer;
  sqlite3* handle = NativeHandle(QSqlDatabase::database(name, false));
  if (!handle || !nameMoved(handle)) return answer;
  answer.reachesFile = false;
  if (sqlite3_get_autocommit(handle)) leaveMovedName(handle);
  answer.jobsTheFileLacks = movedJobs(handle);
  answer.words = movedNotice(handle);
  return answer;
}

void CatchUpConnections() {
  const QString mine =
      kConnectionPrefix + QString::number(reinterpret_cast<quintptr>(QThread::currentThread())) + QLatin1Char(':');
  for (const QString& name : QSqlDatabase::connectionNames()) {
    if (!name.startsWith(mine)) continue;
    const QSqlDatabase db = QSqlDatabase::database(name, false);
    sqlite3* handle = NativeHandle(db);
    if (!handle || IsReadOnly(db) || !sqlite3_get_autocommit(handle)) continue;
    if (!nameMoved(handle)) {
      foldWhatWasKeptOut(handle);
      continue;
    }
    leaveMovedName(handle);
    tellMovedName(handle);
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
  throw errorOf(driver, sql);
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
  if (text == QLatin1String("constraint failed")) {
    RefusedCommit& refused = refusedCommit();
    if (refused.moved) refused = {movedRefusal(refused.moved, refused.path), nullptr, QString(), true};
    if (!refused.words.isEmpty()) return refused.words;
  }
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

DbError detail::errorOf(const QString& driverText, const QString& statement) {
  const QString words = DescribeSqlError(driverText);
  return DbError(words, statement,
                 engineWords(driverText) == QLatin1String("constraint failed") && refusedCommit().nameMoved);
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

}  // namespace kelvane::db

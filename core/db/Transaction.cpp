// Transactions, savepoints, the scopes that give way to another program's lock, and the
// checkpoints held back over a series of commits.

#include <sqlite3.h>

#include <QDebug>
#include <QHash>
#include <QSqlError>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

#include "core/db/Database.h"
#include "core/db/Internals.h"

namespace kelvane::db {

using namespace detail;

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

// Each thread keeps its own: a connection belongs to the thread that opened it (its name
// says which), and two threads saving at once must not change one table under each other.
QHash<QString, TransactionState>& transactions() {
  thread_local QHash<QString, TransactionState> t;
  return t;
}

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

// After a change that was refused or failed: when the file's name moved, the connection's log
// leaves that name at once, not only when the program closes the connection (it may never get
// there).
void leaveIfMoved(const QSqlDatabase& db) {
  if (sqlite3* handle = NativeHandle(db); handle && sqlite3_get_autocommit(handle) && nameMoved(handle))
    leaveMovedName(handle);
}

}  // namespace

void detail::noteFailedWrite(const QSqlDatabase& db, const QString& error) {
  if (GiveWayState* g = openGiveWay(db); g && IsBusyError(error)) g->refused = true;
  leaveIfMoved(db);
}

void detail::forgetTransactions(const QString& connection) { transactions().remove(connection); }

namespace {

QHash<QString, int>& heldCheckpoints() {
  thread_local QHash<QString, int> held;  // per connection of this thread: how many holders
  return held;
}

}  // namespace

bool detail::checkpointsHeld(sqlite3* handle) {
  for (auto it = heldCheckpoints().cbegin(); it != heldCheckpoints().cend(); ++it)
    if (it.value() > 0 && QSqlDatabase::contains(it.key()) &&
        NativeHandle(QSqlDatabase::database(it.key(), false)) == handle)
      return true;
  return false;
}

HeldCheckpoints::HeldCheckpoints(const QString& path) {
  try {
    const QSqlDatabase db = Open(path);
    if (IsReadOnly(db)) return;
    connection_ = db.connectionName();
    ++heldCheckpoints()[connection_];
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
  sqlite3* handle = NativeHandle(db);
  if (!handle) return;
  // The file's name moved meanwhile: the commits held back never go into the file (another
  // program may be writing it by its new name); their log leaves the old name, and the holder's
  // command or the connection's close tells the user which they were.
  if (nameMoved(handle) && sqlite3_get_autocommit(handle)) {
    leaveMovedName(handle);
    return;
  }
  foldLog(handle);
}

void FoldAndEmptyLog(const QSqlDatabase& db) {
  sqlite3* handle = NativeHandle(db);
  if (!handle || !sqlite3_get_autocommit(handle) || checkpointsHeld(handle) || !foldLog(handle)) return;
  emptyFoldedLog(handle);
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
    if (writes) beforeWrite(NativeHandle(db_));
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
    leaveIfMoved(db_);
    qWarning().noquote() << "SQL failed:" << err << "| statement: COMMIT";
    // A busy file is said in the one sentence every save uses, and a database that moved in the
    // words of its own, without a lead-in.
    const DbError error = errorOf(err, QStringLiteral("COMMIT"));
    if (IsBusyError(err) || error.nameMoved()) throw error;
    throw DbError(QStringLiteral("The changes cannot be saved: %1").arg(error.message()), QStringLiteral("COMMIT"));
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

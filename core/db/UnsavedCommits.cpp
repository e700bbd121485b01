// What the database file may still lack of a connection's commits: every commit lies in the
// write-ahead log until a checkpoint folds it into the file, and a reader of another program, or
// a HeldCheckpoints, can keep it there. The jobs and days those commits wrote are kept until the
// file holds them, so that the user can be told by name what did not reach it when the file's
// name moves first.

// The engine declares its pre-update report only where it is built in (Debian's is).
#define SQLITE_ENABLE_PREUPDATE_HOOK 1
#include <sqlite3.h>

#include <QMutex>
#include <QMutexLocker>
#include <QSqlDatabase>
#include <QStringList>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/db/Database.h"
#include "core/db/Internals.h"

namespace kelvane::db::detail {
namespace {

// While checkpoints are held, the log is still folded in once it holds this many pages (the
// engine's own default): a long series of commits leaves no more than that outside the file.
constexpr int kHeldLogPages = 1000;

std::string lower(const char* text) {
  std::string s = text ? text : "";
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return s;
}

// Where a table keeps the job and the day of a row (-1: it has no such column). The system
// spells the job's column several ways.
struct Columns {
  int job = -1;
  int date = -1;
};

// The job and day of a row written ("" for a row of no day), or the table of a row of no job.
using Written = std::pair<std::string, std::string>;

struct Commits {
  std::unordered_map<std::string, Columns> columns;  // by table, lower case
  bool remap = true;                                 // a table was written that the map lacks
  // The table written last (rows come in runs of one table; the name is the engine's copy).
  const char* lastName = nullptr;
  std::string lastTable;
  const Columns* lastColumns = nullptr;
  Written last;
  const char* lastNamed = nullptr;  // the table last named by itself
  // Written by the transaction in progress, and committed since the file last held the log.
  std::set<Written> pending, committed;
  std::set<std::string> pendingTables, committedTables;
  // Whether a commit since the file last held the whole log may lie outside it, and the salt of
  // the log that commit went into (unknown when the log's index could not be read then).
  bool inLog = false;
  bool saltKnown = false;
  std::uint64_t salt = 0;

  void folded() {
    committed.clear();
    committedTables.clear();
    inLog = false;
  }

  // Rows come in runs of one job and day: only a row of another one is copied and kept.
  void record(std::string_view job, std::string_view day) {
    if (job == last.first && day == last.second) return;
    last = {std::string(job), std::string(day)};
    pending.insert(last);
  }
  void name(const char* table) {
    if (table == lastNamed) return;
    lastNamed = table;
    pendingTables.insert(table);
  }
};

QMutex& registryLock() {
  static QMutex lock;
  return lock;
}

std::unordered_map<const sqlite3*, std::unique_ptr<Commits>>& registry() {
  static std::unordered_map<const sqlite3*, std::unique_ptr<Commits>> commits;
  return commits;
}

Commits* commitsOf(const sqlite3* handle) {
  const QMutexLocker lock(&registryLock());
  const auto it = registry().find(handle);
  return it == registry().end() ? nullptr : it->second.get();
}

// The text of a value as the engine holds it, valid while the engine's report of the row lasts.
std::string_view text(sqlite3_value* value) {
  const unsigned char* t = value ? sqlite3_value_text(value) : nullptr;
  return t ? std::string_view(reinterpret_cast<const char*>(t), std::size_t(sqlite3_value_bytes(value)))
           : std::string_view();
}

// Asked outside the engine's reports: which tables keep a job and a day, by their column order.
void mapColumns(sqlite3* handle, Commits& c) {
  c.columns.clear();
  c.lastName = nullptr;
  c.lastColumns = nullptr;
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(handle,
                         "SELECT m.name, p.cid, lower(p.name) FROM main.sqlite_master m "
                         "LEFT JOIN pragma_table_info(m.name) p "
                         "ON lower(p.name) IN ('job id', 'job  id', 'jobid', 'job no id', 'date') "
                         "WHERE m.type = 'table'",
                         -1, &stmt, nullptr) == SQLITE_OK) {
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      Columns& columns = c.columns[lower(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)))];
      if (sqlite3_column_type(stmt, 1) == SQLITE_NULL) continue;
      const char* column = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2));
      (std::strcmp(column, "date") == 0 ? columns.date : columns.job) = sqlite3_column_int(stmt, 1);
    }
  }
  sqlite3_finalize(stmt);
  c.remap = false;
}

void rowWritten(void* arg, sqlite3* handle, int op, const char* database, const char* table, sqlite3_int64,
                sqlite3_int64) {
  if (std::strcmp(database, "main") != 0 || std::strncmp(table, "sqlite_", 7) == 0) return;
  auto* c = static_cast<Commits*>(arg);
  if (table != c->lastName || !c->lastColumns || c->lastTable != table) {
    const auto it = c->columns.find(lower(table));
    if (it == c->columns.end()) {
      // A table made since the map was read: named by itself; the next write transaction maps it.
      c->remap = true;
      c->name(table);
      c->lastName = nullptr;
      return;
    }
    c->lastName = table;
    c->lastTable = table;
    c->lastColumns = &it->second;
  }
  const Columns& columns = *c->lastColumns;
  if (columns.job < 0) {
    c->name(table);
    return;
  }
  // The row as it is after the write, and as it was before an update or a deletion.
  const auto value = [&](bool old, int column) {
    sqlite3_value* v = nullptr;
    if (column < 0) return std::string_view();
    if ((old ? sqlite3_preupdate_old(handle, column, &v) : sqlite3_preupdate_new(handle, column, &v)) != SQLITE_OK)
      return std::string_view();
    return text(v);
  };
  for (const bool old : {false, true}) {
    if ((old && op == SQLITE_INSERT) || (!old && op == SQLITE_DELETE)) continue;
    const std::string_view job = value(old, columns.job);
    if (job.empty()) {
      c->name(table);
      continue;
    }
    c->record(job, value(old, columns.date));
  }
}

void rolledBack(void* arg) {
  auto* c = static_cast<Commits*>(arg);
  c->pending.clear();
  c->pendingTables.clear();
  c->last = {};
  c->lastNamed = nullptr;
}

// After each commit: what it wrote joins what the file may lack, and the log is folded in
// (the engine's own checkpoint after a commit, which this report replaces).
int committed(void* arg, sqlite3* handle, const char* database, int pages) {
  if (std::strcmp(database, "main") != 0) {
    if (!checkpointsHeld(handle)) foldWholeLog(handle, database, true);
    return SQLITE_OK;
  }
  auto* c = static_cast<Commits*>(arg);
  c->committed.insert(c->pending.begin(), c->pending.end());
  c->committedTables.insert(c->pendingTables.begin(), c->pendingTables.end());
  rolledBack(c);
  LogIndex index;
  c->inLog = true;
  c->saltKnown = readLogIndex(handle, index, true) && index.lastFrame >= std::uint32_t(pages);
  c->salt = index.salt;
  if (!checkpointsHeld(handle) || pages >= kHeldLogPages) foldLog(handle, true);
  return SQLITE_OK;
}

}  // namespace

void watchCommits(sqlite3* handle) {
  if (!handle) return;
  Commits* c = nullptr;
  {
    const QMutexLocker lock(&registryLock());
    std::unique_ptr<Commits>& slot = registry()[handle];
    slot = std::make_unique<Commits>();
    c = slot.get();
  }
  mapColumns(handle, *c);
  sqlite3_preupdate_hook(handle, &rowWritten, c);
  sqlite3_rollback_hook(handle, &rolledBack, c);
  sqlite3_wal_hook(handle, &committed, c);
}

void forgetCommits(sqlite3* handle) {
  const QMutexLocker lock(&registryLock());
  registry().erase(handle);
}

void foldWhatWasKeptOut(sqlite3* handle) {
  const Commits* c = commitsOf(handle);
  if (c && (!c->committed.empty() || !c->committedTables.empty()) && !checkpointsHeld(handle)) foldLog(handle);
}

void beforeWrite(sqlite3* handle) {
  Commits* c = commitsOf(handle);
  if (!c) return;
  if (c->remap) mapColumns(handle, *c);
  // A reader that kept earlier commits from the file may have ended since.
  foldWhatWasKeptOut(handle);
}

bool foldLog(sqlite3* handle, bool walKnown) {
  if (!handle || nameMoved(handle)) return false;
  if (!foldWholeLog(handle, "main", walKnown)) {
    ownCommitsInTheFile(handle);
    return false;
  }
  if (Commits* c = commitsOf(handle)) c->folded();
  return true;
}

// A checkpoint folds a page in only at its last version in the log, so a commit counts as
// folded not when the fold has passed its frame (a later commit of another program may hold
// the same page back) but when the whole log has been: now, or before the log started over.
bool ownCommitsInTheFile(sqlite3* handle) {
  Commits* c = commitsOf(handle);
  if (!c || !c->inLog) return true;
  LogIndex index;
  if (!readLogIndex(handle, index, true)) return false;
  if ((c->saltKnown && index.salt != c->salt) || index.folded == index.lastFrame) {
    c->folded();
    return true;
  }
  return false;
}

QStringList unsavedJobs(sqlite3* handle) {
  const Commits* c = commitsOf(handle);
  std::set<std::string> jobs;
  if (c)
    for (const Written& w : c->committed) jobs.insert(w.first);
  QStringList list;
  for (const std::string& job : jobs) list << QString::fromStdString(job);
  return list;
}

QString unsavedCommits(sqlite3* handle) {
  const Commits* c = commitsOf(handle);
  if (!c) return QString();
  // The days of each job in date order (ISO text sorts so).
  std::map<std::string, std::set<std::string>> jobs;
  for (const Written& w : c->committed) {
    std::set<std::string>& days = jobs[w.first];
    if (!w.second.empty()) days.insert(w.second);
  }
  QStringList parts;
  constexpr std::size_t kDaysNamed = 8;
  for (const auto& [job, days] : jobs) {
    const QString name = QStringLiteral("job ") + QString::fromStdString(job);
    QStringList named;
    for (const std::string& day : days) named << QString::fromStdString(day).left(10);
    if (named.isEmpty()) parts << name;
    else if (named.size() <= qsizetype(kDaysNamed))
      parts << QStringLiteral("%1 (%2 %3)")
                   .arg(name, named.size() == 1 ? QStringLiteral("day") : QStringLiteral("days"),
                        named.join(QStringLiteral(", ")));
    else parts << QStringLiteral("%1 (%2 days, %3 to %4)").arg(name).arg(named.size()).arg(named.first(), named.last());
  }
  QStringList tables;
  for (const std::string& t : c->committedTables) tables << QString::fromStdString(t);
  if (!tables.isEmpty()) parts << QStringLiteral("rows of ") + tables.join(QStringLiteral(", "));
  return parts.join(QStringLiteral("; "));
}

}  // namespace kelvane::db::detail

#pragma once
// The job figures kept beyond the run. The next session on the same job database finds the
// kept runs in a record beside the database (db::StateRecordPath ".<name>.figures"), with the
// state of the database file they stand for (db::DatabaseFileStamp): written only when the
// runs stand for the rows as they are, the file alone holds every commit and nothing was
// committed since the runs were brought up to date; taken at the first figures of a job in a
// session only when the file is exactly in that state. A record that is damaged, cut short, of
// another form or another file is not taken (the rows are read as they would be without it),
// and the next record written replaces it.

#include <QByteArray>
#include <QSqlDatabase>
#include <optional>
#include <vector>

#include "core/activity/Internals.h"

namespace kelvane::activity {

// The form of the record: raised whenever the figures' rules or the record's bytes change, so
// that a record an earlier version left is not taken.
extern const QByteArray kFiguresForm;
// Far more rows than a job of decades holds: a record that counts more is not taken.
constexpr quint64 kMostFiguresRows = quint64(1) << 24;

// What a record holds: the state of the database file its runs stand for, and the runs (with
// neither connection nor stamps: those of the session that takes them).
struct FiguresRecord {
  QByteArray file;
  std::vector<KeptJobRun> runs;
};

// The record of `runs` standing for the database file in state `file`.
QByteArray FiguresRecordText(const QByteArray& file, const std::vector<const KeptJobRun*>& runs);
// The record `text` holds; nothing when it is not exactly such a record of this form, whole.
// Throws std::bad_alloc for a record counting more than there is room for.
std::optional<FiguresRecord> ReadFiguresRecord(const QByteArray& text);

// Takes the runs of the record beside the database when the file is exactly in the state it
// names and the rows are as they were when that was seen (`before`, their stamp on entry).
void TakeFiguresRecord(const QSqlDatabase& db, const QByteArray& before);
// Writes the record of the connection's runs that stand for the rows as they are, when the
// file's state can be named (`settled`: waiting for a write a moment ago to settle).
void WriteFiguresRecord(const QSqlDatabase& db, bool settled);

}  // namespace kelvane::activity

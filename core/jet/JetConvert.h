#pragma once
// Conversion of a Jet database of an earlier installation into a new SQLite database of
// ours, the way every other part of the system reads it. The Jet file is only read.
//
// Every table of the Jet file is taken: a table the schema registry knows gets the registry's
// columns (a job database also its indexes and every other table of the registry), and the
// columns the Jet file has beyond them are appended, as the schema upgrade appends fields;
// any other table is copied with its own columns and types. Values that cannot be read are
// listed (table, key, field), never dropped silently. The new file is built beside its
// target and renamed into place when complete: a failure or a cancel leaves no file.

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace kelvane::jet {

enum class ConversionKind {
  JobDatabase,   // a whole job database (qzxmast.mdb): the registry's complete schema
  TransferFile,  // a job transfer file or backup: only the tables the Jet file holds, no keys
};

struct ConversionProblem {
  QString table;
  QString key;    // the row's key values ("Job ID=J-1, BHA #=2"), or its position
  QString field;  // the field, or why the whole row could not be copied
};

struct ConversionReport {
  bool done = false;       // the new file stands complete at its target
  bool cancelled = false;  // the user stopped it; no file was left
  QString error;           // why nothing was written (a message for the user)
  QList<ConversionProblem> unreadable;
  qint64 rows = 0;  // rows copied
};

// Called now and then with the rows copied and the rows in all; false cancels.
using ConversionProgress = std::function<bool(qint64 done, qint64 total)>;

// Converts the Jet file at `jetPath` into a new database at `target` (which must not exist).
// Never throws; the report says what happened.
ConversionReport ConvertJetFile(const QString& jetPath, const QString& target, ConversionKind kind,
                                const ConversionProgress& progress = {});

// The one message that lists the values that could not be read; empty when there are none.
QString UnreadableValuesMessage(const QString& jetPath, const ConversionReport& report);

// The name of the new job database made from a Jet one: "qzxmast.converted.mdb" beside it,
// "qzxmast.converted-2.mdb" ... when that is taken.
QString ConvertedDatabaseName(const QString& jetPath);

}  // namespace kelvane::jet

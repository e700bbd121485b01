/*
 * Holds one job's pipe joints in a memory table and works out the running depths from their
 * lengths and the job's header record. Opening sets the connection and job that the other calls
 * rely on, then loads and computes the rows. The header is read from the database again at each
 * computation, so a header change must be stored before recomputing. The number, flag and length
 * of a joint are stored; the four depth columns are derived again at load.
 */
#include "jobs/records/PipeTally.h"

#include <QSqlQuery>

#include "core/db/Database.h"
#include "core/format/FieldValue.h"
#include "core/format/Number.h"
#include "core/schema/Schema.h"

namespace kelvane::jobs {

bool IsUsed(const QVariant& value) { return Val(value) != 0; }

PipeTally::PipeTally() {
  auto field = [](const char* name, data::FieldKind kind) {
    data::Field f;
    f.name = QString::fromLatin1(name);
    f.kind = kind;
    f.writable = true;
    return f;
  };
  using K = data::FieldKind;
  // The order must match the Column enum, because the rest of the class reaches these fields by
  // index.
  table_.setMemoryTable(QVector<data::Field>{field("pipecnt", K::Integer), field("pipeflag", K::Boolean),
                                             field("MD", K::Real), field("Total Pipe Length", K::Real),
                                             field("BHA Depth", K::Real), field("Kelly Down Depth", K::Real),
                                             field("Sensor Depth", K::Real)});
}

void PipeTally::open(const QSqlDatabase& db, const QString& jobId) {
  db_ = db;
  jobId_ = jobId;
  // The query gives a valid value only if the job has a row. setHeaderValue is a plain UPDATE and
  // would change nothing without one.
  if (!db::Scalar(db_, QStringLiteral("SELECT 1 FROM [tbljobdata] WHERE [JOBID] = ?"), {jobId_}).isValid())
    db::Exec(db_, QStringLiteral("INSERT INTO [tbljobdata] ([JOBID]) VALUES (?)"), {jobId_});
  LoadTally();
}

QVariant PipeTally::headerValue(const QString& field) const {
  // Column names cannot be bound as SQL parameters, so the name is looked up in the schema and the
  // schema's own spelling is quoted into the statement. An unknown field yields an invalid
  // QVariant.
  const schema::Column* column = schema::GetTable(QStringLiteral("tbljobdata")).find(field);
  if (!column) return QVariant();
  return db::Scalar(
      db_, QStringLiteral("SELECT %1 FROM [tbljobdata] WHERE [JOBID] = ?").arg(db::QuoteIdentifier(column->name)),
      {jobId_});
}

void PipeTally::setHeaderValue(const QString& field, const QVariant& value) {
  const schema::Column* column = schema::GetTable(QStringLiteral("tbljobdata")).find(field);
  if (!column) return;
  db::Exec(db_,
           QStringLiteral("UPDATE [tbljobdata] SET %1 = ? WHERE [JOBID] = ?").arg(db::QuoteIdentifier(column->name)),
           {value, jobId_});
}

PipeTally::Header PipeTally::readHeader() const {
  Header h;
  if (!db_.isOpen()) return h;
  QSqlQuery q = db::Exec(db_, QStringLiteral("SELECT * FROM [tbljobdata] WHERE [JOBID] = ?"), {jobId_});
  if (!q.next()) return h;
  h.bhaLength = Val(GetFieldValue(q, QStringLiteral("BHALENGTH")));
  h.kellyHeight = Val(GetFieldValue(q, QStringLiteral("KELLYHEIGHT")));
  h.bitToSensor = Val(GetFieldValue(q, QStringLiteral("BITTOSENSOR")));
  h.startDepth = Val(GetFieldValue(q, QStringLiteral("StartDepth")));
  return h;
}

int PipeTally::rowsShown() const {
  // The new row being typed counts as the last row.
  return table_.recordCount() + (table_.editMode() == data::EditMode::Add ? 1 : 0);
}

QVariant PipeTally::cell(int row, int column) const { return table_.valueAt(row, column); }

// A row being edited takes the value through its open edit; other rows are written directly in the
// memory table.
void PipeTally::setComputed(int row, int column, double value) {
  if (table_.isEditingRow(row)) table_.setValue(column, value);
  else table_.setMemoryValue(row, column, value);
}

void PipeTally::LoadTally() {
  // Drops an edit in progress before its row is removed.
  table_.cancelUpdate();
  table_.resizeMemoryTable(0);
  QSqlQuery q = db::Exec(db_,
                         QStringLiteral("SELECT [pipecnt], [pipeflag], [MD] FROM [tbljobpipetally] "
                                        "WHERE [JOBID] = ? ORDER BY [pipecnt]"),
                         {jobId_});
  QVector<QVariantList> rows;
  while (q.next()) rows << QVariantList{q.value(0), q.value(1), q.value(2)};
  table_.resizeMemoryTable(rows.isEmpty() ? 1 : static_cast<int>(rows.size()));
  for (int r = 0; r < rows.size(); ++r) {
    table_.setMemoryValue(r, Joint, rows[r][0]);
    // Any non-zero flag becomes -1, so a stored 1 loads as -1. NULL stays NULL and is kept apart
    // from 0.
    table_.setMemoryValue(r, Used, rows[r][1].isNull() ? QVariant() : QVariant(IsUsed(rows[r][1]) ? -1 : 0));
    table_.setMemoryValue(r, Length, rows[r][2]);
  }
  ComputeTally();
  table_.moveFirst();
}

// Makes one pass with a running total. With BHA length 100, kelly height 40, bit to sensor 15,
// start depth 500 and used joints of 30 and 31, the second row gets total 61, BHA depth 661, kelly
// down depth 701 and sensor depth 686.
void PipeTally::ComputeTally() {
  const Header h = readHeader();
  double total = 0;
  for (int r = 0; r < rowsShown(); ++r) {
    // An unused row shows zeros and adds nothing; the next used row carries on from the total
    // before it.
    if (!IsUsed(cell(r, Used))) {
      for (int c = TotalLength; c <= SensorDepth; ++c) setComputed(r, c, 0);
      continue;
    }
    total += Val(cell(r, Length));
    setComputed(r, TotalLength, total);
    setComputed(r, BHADepth, total + h.bhaLength + h.startDepth);
    setComputed(r, KellyDownDepth, total + h.bhaLength + h.kellyHeight + h.startDepth);
    setComputed(r, SensorDepth, total + h.bhaLength + h.kellyHeight - h.bitToSensor + h.startDepth);
  }
}

void PipeTally::Renumber(const QVariant& firstJoint) {
  const double first = Val(firstJoint);
  // Row 0 is the source and is not written. A first joint of 12 numbers the following rows 13, 14
  // and so on; a fraction is cut off after the addition.
  for (int r = 1; r < rowsShown(); ++r) {
    const QVariant joint = static_cast<qint64>(first + r);
    if (table_.isEditingRow(r)) table_.setValue(Joint, joint);
    else table_.setMemoryValue(r, Joint, joint);
  }
}

QVariant PipeTally::NextJoint() const {
  // recordCount leaves out a new row still being typed, so this reads the last finished row. A
  // last joint of 17 gives 18, and an empty table gives 1.
  const int last = table_.recordCount() - 1;
  return static_cast<qint64>((last >= 0 ? Val(table_.valueAt(last, Joint)) : 0) + 1);
}

void PipeTally::WRitetoDB() {
  db::Transaction t(db_);
  db::Exec(db_, QStringLiteral("DELETE FROM [tbljobpipetally] WHERE [JOBID] = ?"), {jobId_});
  for (int r = 0; r < rowsShown(); ++r) {
    // The savepoint confines a refused insert to its own row. The DELETE and the commit stand
    // outside the try, so their errors reach the caller.
    db::Savepoint row(db_);
    try {
      const QVariant used = cell(r, Used);
      db::Exec(
          db_,
          QStringLiteral("INSERT INTO [tbljobpipetally] ([JOBID], [pipecnt], [pipeflag], [MD]) VALUES (?, ?, ?, ?)"),
          {jobId_, cell(r, Joint), used.isNull() ? QVariant() : QVariant(IsUsed(used) ? -1 : 0), cell(r, Length)});
      row.release();
    } catch (const db::DbError&) {
      // A row the table refuses is passed over; the others are stored.
    }
  }
  t.commit();
}

}  // namespace kelvane::jobs

// Jet files of earlier installations: read through mdbtools and converted into a file of ours.
// Reading never changes the file; a file that cannot be converted leaves no file behind; rows
// read are the rows the catalogue counts (or the table is refused as damaged).

#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QFile>

#include "core/db/Database.h"
#include "core/jet/JetConvert.h"
#include "core/jet/JetDatabase.h"
#include "tests/fuzz/FuzzTarget.h"
#include "tests/support/JetWriter.h"

namespace kelvane::fuzz {
namespace {

using test::JetColumnType;
using test::JetVersion;
using test::JetWriterTable;

// Three small tables that between them use ten column types, with each row's values in the order
// of its columns. Text columns carry a size, the others none. J-1 in tbljobdate repeats the Job ID
// of tblJOB.
QList<JetWriterTable> sampleTables() {
  JetWriterTable job{QStringLiteral("tblJOB"),
                     {{QStringLiteral("Job ID"), JetColumnType::Text, 25},
                      {QStringLiteral("Company"), JetColumnType::Text, 50},
                      {QStringLiteral("Comment"), JetColumnType::Memo}},
                     {{QStringLiteral("J-1"), QStringLiteral("Acme"), QStringLiteral("from 1998")}}};
  // The first row has a Currency amount with four decimals and the second leaves it null, so one
  // column holds both a filled and an empty value.
  JetWriterTable days{QStringLiteral("tbljobdate"),
                      {{QStringLiteral("Job ID"), JetColumnType::Text, 25},
                       {QStringLiteral("Date"), JetColumnType::DateTime},
                       {QStringLiteral("Daily Cost"), JetColumnType::Currency},
                       {QStringLiteral("Inc In"), JetColumnType::Double}},
                      {{QStringLiteral("J-1"), QDate(2001, 5, 6), 1234.5678, 12.5},
                       {QStringLiteral("J-1"), QDate(2001, 5, 7), QVariant(), 13.0}}};
  // The Boolean is given as -1, and 70000 is too large for 16 bits, so Id needs the Long column.
  JetWriterTable notes{QStringLiteral("Rig Notes"),
                       {{QStringLiteral("Rig"), JetColumnType::Text, 20},
                        {QStringLiteral("Checked"), JetColumnType::Boolean},
                        {QStringLiteral("Count"), JetColumnType::Integer},
                        {QStringLiteral("Code"), JetColumnType::Byte},
                        {QStringLiteral("Id"), JetColumnType::Long},
                        {QStringLiteral("Rate"), JetColumnType::Single}},
                       {{QStringLiteral("Rig 7"), -1, 3, 7, 70000, 1.5f}}};
  // tblJOB stays first, since MakeSeeds takes first() for the seed with a single table.
  return {job, days, notes};
}

}  // namespace

void Prepare() {}

void MakeSeeds(const QString& dir) {
  QDir().mkpath(dir);
  test::WriteJetFile(dir + QStringLiteral("/jet3.mdb"), JetVersion::Jet3, sampleTables());
  test::WriteJetFile(dir + QStringLiteral("/jet4.mdb"), JetVersion::Jet4, sampleTables());
  test::WriteJetFile(dir + QStringLiteral("/jet4-job-only.mdb"), JetVersion::Jet4, {sampleTables().first()});
}

void FuzzOne(const QByteArray& data) {
  const QString path = Scratch() + QStringLiteral("/input.mdb");
  WriteFileBytes(path, data);
  // Compared at the end with a hash of the file as it then stands, after both the reading and the
  // conversion.
  const QByteArray before = QCryptographicHash::hash(data, QCryptographicHash::Sha1);
  try {
    const jet::JetDatabase db(path);
    for (const jet::JetTable& t : db.tables()) {
      // Caught per table: a refusal ends the reading of that table, and the loop goes on to the
      // next.
      try {
        const qint64 rows = db.readRows(t, [&](const jet::JetRow& row) {
          FUZZ_CHECK(row.values.size() == t.columns.size(),
                     QStringLiteral("a row of %1 with another number of values").arg(t.name));
          // The range is tested before row.values[i] is evaluated, so a bad index fails the check
          // instead of reading outside the list. The column count can serve as the bound because
          // the check above compares it with the number of values.
          for (int i : row.unreadable)
            FUZZ_CHECK(i >= 0 && i < t.columns.size() && row.values[i].isNull(),
                       "an unreadable value is named and left empty");
          return true;
        });
        // Reached only when readRows returns; a table refused with a JetError skips the count.
        FUZZ_CHECK(rows == t.rowCount,
                   QStringLiteral("%1: %2 rows read, %3 counted").arg(t.name).arg(rows).arg(t.rowCount));
      } catch (const jet::JetError& e) {
        FUZZ_CHECK(!e.message().isEmpty(), "a refusal says why");
      }
    }
  } catch (const jet::JetError& e) {
    FUZZ_CHECK(!e.message().isEmpty(), "a refusal says why");
  }
  const QString target = Scratch() + QStringLiteral("/converted.mdb");
  // A file left from an earlier input would make exists() true even after a failed conversion.
  QFile::remove(target);
  // Runs whether or not the reading above succeeded, so a file that JetDatabase refuses is put
  // through the conversion too.
  const jet::ConversionReport report = jet::ConvertJetFile(path, target, jet::ConversionKind::TransferFile);
  FUZZ_CHECK(report.done == QFile::exists(target),
             report.done ? "no file after a conversion that says done" : "a file left by a conversion that failed");
  // A cancelled conversion may come without an error text; any other failure needs one.
  FUZZ_CHECK(report.done || !report.error.isEmpty() || report.cancelled, "a failed conversion says why");
  FUZZ_CHECK(QCryptographicHash::hash(ReadFileBytes(path), QCryptographicHash::Sha1) == before,
             "reading changed the Jet file");
  if (report.done) {
    kelvane::db::Close(target);
    QFile::remove(target);
  }
}

}  // namespace kelvane::fuzz

/*
 * Copies a Jet database, table by table, into a new SQLite file. ConvertJetFile opens the source,
 * refuses clashing table names, then lets BuildDatabaseFile run fill on the new database. For each
 * table, fill makes or extends the target table, prepares one insert and streams the rows through
 * stored and bind within a single transaction. Problems with single values or duplicate rows are
 * collected in the report, whereas other errors and a cancel leave fill as exceptions, which
 * ConvertJetFile turns into report fields.
 */
#include "core/jet/JetConvert.h"

#include <sqlite3.h>

#include <QDateTime>
#include <QFileInfo>
#include <QSqlDatabase>

#include "core/db/Database.h"
#include "core/jet/JetDatabase.h"
#include "core/schema/Prepare.h"
#include "core/schema/Schema.h"
#include "core/schema/Template.h"

namespace kelvane::jet {
namespace {

using schema::FieldType;

// Thrown by fill when the progress callback returns false. It unwinds through the transaction and
// the file building, and ConvertJetFile catches it apart from real errors.
struct Cancelled {};

// The type a Jet column gets when the registry does not know it.
QString declaredType(const JetColumn& c, bool jet3) {
  // A temporary registry column is filled in so that ColumnDefinition spells the SQL type the same
  // way as for registered columns.
  schema::Column column;
  column.name = c.name;
  switch (c.type) {
    case int(JetType::Boolean): column.type = FieldType::YesNo; break;
    case int(JetType::Byte): column.type = FieldType::Byte; break;
    case int(JetType::Integer): column.type = FieldType::Integer; break;
    case int(JetType::Long): column.type = FieldType::Long; break;
    case int(JetType::Currency): column.type = FieldType::Currency; break;
    case int(JetType::Single): column.type = FieldType::Single; break;
    case int(JetType::Double):
    case int(JetType::Numeric): column.type = FieldType::Double; break;
    case int(JetType::DateTime): column.type = FieldType::Date; break;
    case int(JetType::Text):
      column.type = FieldType::Text;
      // Jet 3 stores one byte per character, later formats two, and the column size is in bytes:
      // 100 bytes mean 100 characters in Jet 3 and 50 otherwise.
      column.size = jet3 ? c.size : c.size / 2;
      break;
    case int(JetType::Memo): column.type = FieldType::Memo; break;
    case int(JetType::Guid):
      column.type = FieldType::Text;
      // A GUID written in braces takes 38 characters: 32 hex digits, 4 hyphens and 2 braces.
      column.size = 38;
      break;
    default: return db::QuoteIdentifier(c.name) + QStringLiteral(" BLOB");
  }
  return schema::ColumnDefinition(column);
}

// How a value is written into its column: dates as ISO text (the time only when there is one).
QVariant stored(const QVariant& v) {
  if (v.typeId() == QMetaType::QDateTime) {
    const QDateTime dt = v.toDateTime();
    return dt.time() == QTime(0, 0) ? dt.date().toString(Qt::ISODate)
                                    : dt.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
  }
  return v;
}

// Binds one value by its QVariant type; i counts from 1, as SQLite parameters do. An invalid
// variant becomes NULL, and types without a case of their own go in as UTF-8 text.
void bind(sqlite3_stmt* st, int i, const QVariant& v) {
  switch (v.typeId()) {
    case QMetaType::UnknownType: sqlite3_bind_null(st, i); return;
    case QMetaType::Int:
    case QMetaType::LongLong: sqlite3_bind_int64(st, i, v.toLongLong()); return;
    case QMetaType::Double: sqlite3_bind_double(st, i, v.toDouble()); return;
    case QMetaType::QByteArray: {
      const QByteArray b = v.toByteArray();
      // SQLITE_TRANSIENT makes SQLite copy the bytes at once. The local array is gone before the
      // statement is stepped, so a plain pointer would dangle; the text case below needs the same.
      sqlite3_bind_blob(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
      return;
    }
    default: {
      const QByteArray text = v.toString().toUtf8();
      sqlite3_bind_text(st, i, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    }
  }
}

// The columns of a table as the new file has them.
QStringList columnsOf(const QSqlDatabase& db, const QString& table) { return db::ColumnNames(db, table); }

// The row's key for the list of problems: the registry's key columns, else the job id, else
// its position in the table.
QString keyOf(const JetTable& t, const schema::Table* known, const JetRow& row, qint64 position) {
  QStringList key;
  QStringList columns;
  if (known)
    columns = known->uniqueKey.isEmpty() && !known->jobKey.isEmpty() ? QStringList{known->jobKey} : known->uniqueKey;
  for (const QString& c : columns) {
    // A key column that the Jet table lacks is skipped. If none is present, the row position
    // stands in.
    const int at = t.indexOf(c);
    if (at >= 0) key << t.columns[at].name + QLatin1Char('=') + stored(row.values[at]).toString();
  }
  if (key.isEmpty()) return QStringLiteral("row %1").arg(position);
  return key.join(QStringLiteral(", "));
}

void fill(const QSqlDatabase& db, const JetDatabase& jet, ConversionKind kind, const ConversionProgress& progress,
          ConversionReport& report) {
  const bool jet3 = jet.version() == 3;
  db::Transaction t(db);
  // With the schema made first, registered tables already exist in the loop below and are only
  // extended. A transfer file starts empty, so its tables are created there from the Jet columns.
  if (kind == ConversionKind::JobDatabase) schema::CreateSchema(db);

  qint64 total = 0;
  for (const JetTable& table : jet.tables()) total += table.rowCount;
  if (progress && !progress(0, total)) throw Cancelled{};

  // The inserts use SQLite directly, on the same connection as db, so they belong to the
  // transaction t.
  sqlite3* handle = db::NativeHandle(db);
  if (!handle) throw db::DbError(QStringLiteral("The new database cannot be written."));

  for (const JetTable& table : jet.tables()) {
    // A table named like one of this system's stored queries cannot take that name: it is
    // listed, not merged into the query.
    if (schema::FindView(table.name)) {
      report.unreadable << ConversionProblem{
          table.name, QStringLiteral("all %1 rows").arg(table.rowCount),
          QStringLiteral("the whole table (a stored query of this system has its name)")};
      // The rows skipped here are still part of total, so the running count can end below it.
      continue;
    }
    const schema::Table* known = schema::FindTable(table.name);
    const QString name = known ? known->name : table.name;
    const QString quoted = db::QuoteIdentifier(name);

    // The table: the registry's columns first (in a job database already made), then those
    // only the Jet file has; a table of its own keeps its columns as they were.
    if (!db::TableExists(db, name)) {
      QStringList definitions;
      for (const JetColumn& c : table.columns) {
        const schema::Column* registered = known ? known->find(c.name) : nullptr;
        if (registered) {
          schema::Column spelled = *registered;
          spelled.name = c.name;
          // The copied rows bring their own numbers, so the column is declared without automatic
          // numbering.
          spelled.autoNumber = false;
          definitions << schema::ColumnDefinition(spelled);
        } else {
          definitions << declaredType(c, jet3);
        }
      }
      db::Exec(db, QStringLiteral("CREATE TABLE %1 (%2)").arg(quoted, definitions.join(QStringLiteral(", "))));
    } else {
      // Compared without regard to case, because SQLite treats column names that way and would
      // refuse to add a second spelling.
      const QStringList present = columnsOf(db, name);
      for (const JetColumn& c : table.columns)
        if (!present.contains(c.name, Qt::CaseInsensitive))
          db::Exec(db, QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(quoted, declaredType(c, jet3)));
    }

    // Names and marks follow the order of table.columns, which is what lets value i of a row be
    // bound to parameter i + 1.
    QStringList names, marks;
    for (const JetColumn& c : table.columns) {
      names << db::QuoteIdentifier(c.name);
      marks << QStringLiteral("?");
    }
    const QByteArray sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                               .arg(quoted, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")))
                               .toUtf8();
    sqlite3_stmt* st = nullptr;
    // Prepared once per table, after its columns are complete, and reused for every row.
    if (sqlite3_prepare_v2(handle, sql.constData(), int(sql.size()), &st, nullptr) != SQLITE_OK)
      throw db::DbError(
          QStringLiteral("The table %1 cannot be written: %2").arg(name, QString::fromUtf8(sqlite3_errmsg(handle))));
    // Frees the statement at the end of each table, also when the row callback throws.
    struct Finalize {
      sqlite3_stmt* s;
      ~Finalize() { sqlite3_finalize(s); }
    } finalize{st};

    qint64 position = 0;
    jet.readRows(table, [&](const JetRow& row) {
      ++position;
      for (int i = 0; i < row.values.size(); ++i) bind(st, i + 1, stored(row.values[i]));
      // Noted before the insert is tried, so a row that is then refused for its key appears in the
      // list for both reasons.
      for (int i : row.unreadable)
        report.unreadable << ConversionProblem{name, keyOf(table, known, row, position), table.columns[i].name};
      const int rc = sqlite3_step(st);
      // The reset readies the statement for the next row. The result code is saved beforehand
      // because the branches below depend on it.
      sqlite3_reset(st);
      if (rc == SQLITE_DONE) {
        ++report.rows;
      } else if ((rc & 0xff) == SQLITE_CONSTRAINT) {
        report.unreadable << ConversionProblem{name, keyOf(table, known, row, position),
                                               QStringLiteral("the whole row (another row has the same key)")};
      } else {
        throw db::DbError(
            QStringLiteral("The table %1 cannot be written: %2").arg(name, QString::fromUtf8(sqlite3_errmsg(handle))));
      }
      // Reports whenever the count of copied rows is a multiple of 256. Refused rows do not
      // advance the count, so the same figure may be reported again.
      if (progress && ((report.rows & 0xff) == 0) && !progress(report.rows, total)) throw Cancelled{};
      return true;
    });
  }
  // Brings the progress to its full total, whatever was skipped or refused, and gives a last
  // chance to cancel before the commit.
  if (progress && !progress(total, total)) throw Cancelled{};
  t.commit();
}

}  // namespace

ConversionReport ConvertJetFile(const QString& jetPath, const QString& target, ConversionKind kind,
                                const ConversionProgress& progress) {
  ConversionReport report;
  try {
    const JetDatabase jet(jetPath);
    // Such tables would become one table of the new file, holding the rows of both.
    const QStringList clashes = jet.namesDifferingOnlyInCase();
    // Checked before BuildDatabaseFile is called, so a clash ends the conversion with no target
    // begun.
    if (!clashes.isEmpty())
      throw JetError(QStringLiteral("%1 cannot be converted: it holds tables whose names differ only in letter case "
                                    "(%2), which this system keeps as one name. Rename one of them with Access first. "
                                    "Nothing was written.")
                         .arg(QFileInfo(jetPath).fileName(), clashes.join(QStringLiteral("; "))));
    schema::BuildDatabaseFile(target, [&](const QSqlDatabase& db) { fill(db, jet, kind, progress, report); });
    // Reached only when BuildDatabaseFile has returned without throwing.
    report.done = true;
  } catch (const Cancelled&) {
    report.cancelled = true;
  } catch (const JetError& e) {
    report.error = e.message();
  } catch (const db::DbError& e) {
    report.error = QStringLiteral("%1 could not be converted: %2").arg(QFileInfo(jetPath).fileName(), e.message());
  }
  // After a failure or a cancel, the rows and problems gathered so far describe a file that was
  // not completed, so they are cleared. The error text and the cancelled flag stay.
  if (!report.done) {
    report.unreadable.clear();
    report.rows = 0;
  }
  return report;
}

QString UnreadableValuesMessage(const QString& jetPath, const ConversionReport& report) {
  if (report.unreadable.isEmpty()) return QString();
  QString text = QStringLiteral("These values of %1 could not be read (they were left empty) or copied:\n")
                     .arg(QFileInfo(jetPath).fileName());
  for (const ConversionProblem& p : report.unreadable)
    text += QStringLiteral("\n%1, %2, %3").arg(p.table, p.key, p.field);
  return text;
}

QString ConvertedDatabaseName(const QString& jetPath) {
  return schema::FreeNameBeside(jetPath, QStringLiteral("converted"));
}

}  // namespace kelvane::jet

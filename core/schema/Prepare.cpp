#include "core/schema/Prepare.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <functional>
#include <memory>

#include "core/db/Database.h"
#include "core/db/FileAccess.h"
#include "core/schema/Metrics.h"
#include "core/schema/StoredTime.h"
#include "core/schema/ToolPictures.h"
#include "platform/Folders.h"
#include "platform/Messages.h"

namespace kelvane::schema {
namespace {

// A failure that means another program holds the file: the remaining steps would only wait.
bool isBusy(const db::DbError& e) { return db::IsBusyError(e.message()); }

struct Busy {};

// Runs one step; its failure is skipped (its transaction has rolled it back), except that a
// busy database ends the preparation.
template <typename F>
void step(F&& f) {
  try {
    f();
  } catch (const db::DbError& e) {
    if (isBusy(e)) throw Busy{};
  } catch (const std::exception&) {
  }
}

void note(QStringList* changes, const QString& line) {
  if (changes) *changes << line;
}

// Fields that older databases made as numbers and the registry keeps as text: the tool face
// of an activity row takes side letters ("L45", "R", "M", "G").
const struct {
  const char* table;
  const char* field;
} kFieldsNowText[] = {{"tbljobdateitems", "TFO"}};

bool isTextType(const QString& declared) {
  const QString t = declared.toUpper();
  return t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("TEXT")) || t.contains(QLatin1String("CLOB")) ||
         t.startsWith(QLatin1String("MEMO"));
}

// Rebuilds a table whose field is still a number with the field as text, in one
// transaction: the rows, the other fields, the column order and the indexes stay, and each
// stored number is written as it reads ("45", "12.5"). Views name the table and keep working.
// Reads first: a table already holding the field as text (or without it) is not written.
bool StoreFieldAsText(const QSqlDatabase& db, const QString& tableName, const QString& fieldName) {
  QString table, createSql;
  {
    QSqlQuery q = db::Exec(db,
                           QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'table' AND name = ? "
                                          "COLLATE NOCASE"),
                           {tableName});
    if (!q.next()) return false;
    table = q.value(0).toString();
    createSql = q.value(1).toString();
  }
  QStringList columns;
  QString field;
  {
    QSqlQuery q = db::Exec(db, QStringLiteral("PRAGMA table_info(%1)").arg(db::QuoteIdentifier(table)));
    while (q.next()) {
      const QString name = q.value(1).toString();
      columns << name;
      if (name.compare(fieldName, Qt::CaseInsensitive) != 0) continue;
      if (isTextType(q.value(2).toString())) return false;
      field = name;
    }
  }
  if (field.isEmpty()) return false;
  const Column* registry = GetTable(tableName).find(fieldName);
  if (!registry) return false;
  // The field's definition in the table's own statement, whichever way its name is quoted.
  const QRegularExpression definition(
      QStringLiteral("(^|[(,])(\\s*)(\\[%1\\]|\"%1\"|`%1`|%1)\\s+\\w+(\\s*\\([^)]*\\))?")
          .arg(QRegularExpression::escape(field)),
      QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch m = definition.match(createSql, createSql.indexOf(QLatin1Char('(')));
  if (!m.hasMatch()) return false;
  const QString newCreate = createSql.left(m.capturedStart()) + m.captured(1) + m.captured(2) +
                            ColumnDefinition(*registry) + createSql.mid(m.capturedEnd());
  QStringList indexSql;
  {
    QSqlQuery q = db::Exec(db,
                           QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'index' AND tbl_name = ? "
                                          "AND sql IS NOT NULL"),
                           {table});
    while (q.next()) indexSql << q.value(0).toString();
  }
  QStringList selected;
  for (const QString& c : columns) {
    const QString quoted = db::QuoteIdentifier(c);
    selected << (c == field ? StoredAsTextSql(quoted) : quoted);
  }
  const QString quotedTable = db::QuoteIdentifier(table);
  const QString aside = db::QuoteIdentifier(table + QStringLiteral("__before_retype"));
  db::Transaction t(db);
  db::Exec(db, QStringLiteral("DROP TABLE IF EXISTS %1").arg(aside));
  db::Exec(db, QStringLiteral("CREATE TABLE %1 AS SELECT * FROM %2").arg(aside, quotedTable));
  db::Exec(db, QStringLiteral("DROP TABLE %1").arg(quotedTable));
  db::Exec(db, newCreate);
  db::Exec(
      db,
      QStringLiteral("INSERT INTO %1 SELECT %2 FROM %3").arg(quotedTable, selected.join(QStringLiteral(", ")), aside));
  db::Exec(db, QStringLiteral("DROP TABLE %1").arg(aside));
  for (const QString& sql : indexSql) db::Exec(db, sql);
  t.commit();
  return true;
}

QString folderBelowProgram(const QString& name) {
  const QString folder = platform::ResolveNoCase(platform::ProgramFolder(), name);
  QDir().mkpath(folder);
  return folder;
}

// The tables and views the database has, by upper-case name.
QHash<QString, QString> existingObjects(const QSqlDatabase& db, const QString& type) {
  QHash<QString, QString> names;
  QSqlQuery q = db::Exec(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = ?"), {type});
  while (q.next()) names.insert(q.value(0).toString().toUpper(), q.value(0).toString());
  return names;
}

// Earlier versions built the reports' work tables in the file itself; each program now builds
// them as TEMP tables of its own connection. Those left in the file hold some job's figures
// that a plain name would find before this program's first build: they go, and the day
// summary's stand-in under the views is emptied. True when something was removed.
bool RemoveLeftReportTables(const QSqlDatabase& db) {
  const QHash<QString, QString> tables = existingObjects(db, QStringLiteral("table"));
  QStringList dropped, emptied;
  for (const QString& name : TemporaryTables()) {
    const QString stored = tables.value(name.toUpper());
    if (stored.isEmpty()) continue;
    bool standIn = false;
    for (const ViewBaseTable& t : ViewBaseTables()) standIn = standIn || t.name.compare(name, Qt::CaseInsensitive) == 0;
    if (!standIn) dropped << stored;
    else if (db::Scalar(db, QStringLiteral("SELECT EXISTS (SELECT 1 FROM main.%1)").arg(db::QuoteIdentifier(stored)))
                 .toBool())
      emptied << stored;
  }
  if (dropped.isEmpty() && emptied.isEmpty()) return false;
  db::Transaction tx(db);
  for (const QString& t : dropped) db::Exec(db, QStringLiteral("DROP TABLE main.%1").arg(db::QuoteIdentifier(t)));
  for (const QString& t : emptied) db::Exec(db, QStringLiteral("DELETE FROM main.%1").arg(db::QuoteIdentifier(t)));
  tx.commit();
  return true;
}

QString columnAt(const QSqlDatabase& db, const QString& table, int index) {
  const QStringList columns = db::ColumnNames(db, table);
  if (index < 0 || index >= columns.size())
    throw db::DbError(QStringLiteral("%1 has no field number %2.").arg(table).arg(index));
  return columns[index];
}

// Checks a table name given by code against the registry before it reaches SQL text.
QString knownTable(const QString& table) {
  const Table* t = FindTable(table);
  if (!t) throw db::DbError(QStringLiteral("\"%1\" is not a table of the job database.").arg(table));
  return t->name;
}

bool hasRow(const QSqlDatabase& db, const QString& table, const QString& field, const QString& value) {
  return db::Scalar(db,
                    QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1 WHERE %2 = ? COLLATE NOCASE)")
                        .arg(db::QuoteIdentifier(table), db::QuoteIdentifier(field)),
                    {value})
      .toBool();
}

// Inserts values by field position; a failing insert is ignored (the seeds' rule), except
// that a busy file ends the seeding (db::DbError), which runs again at the next start.
void insertByPosition(const QSqlDatabase& db, const QString& table, const QList<std::pair<int, QString>>& values) {
  try {
    QStringList cols, marks;
    QVariantList binds;
    for (const auto& [index, value] : values) {
      cols << db::QuoteIdentifier(columnAt(db, table, index));
      marks << QStringLiteral("?");
      binds << value;
    }
    db::Transaction tx(db);
    db::Exec(db,
             QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                 .arg(db::QuoteIdentifier(table), cols.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
             binds);
    tx.commit();
  } catch (const db::DbError& e) {
    if (isBusy(e)) throw;
  }
}

// Whether a tool-group row is to be added or retyped; found by reading only.
bool toolRowsNeeded(const QSqlDatabase& db) {
  QSet<QString> files;
  bool holeOpener = false;
  QString oldOtherType;
  bool oldOtherSeen = false;
  QSqlQuery q =
      db::Exec(db, QStringLiteral("SELECT [Filename1], [Tool Group], [Type] FROM [TBKTBLTOOLGROUPS] ORDER BY rowid"));
  while (q.next()) {
    const QString file = q.value(0).toString().toLower();
    files.insert(file);
    if (q.value(1).toString().compare(QLatin1String("Hole Opener"), Qt::CaseInsensitive) == 0) holeOpener = true;
    if (!oldOtherSeen && file == QLatin1String("other.bmp")) {
      oldOtherSeen = true;
      oldOtherType = q.value(2).toString();
    }
  }
  if (!holeOpener || oldOtherType.compare(QLatin1String("Double Box"), Qt::CaseInsensitive) == 0) return true;
  for (const ToolGroupRow& row : PreparedToolGroups())
    if (!files.contains(row.upright.toLower())) return true;
  return false;
}

// A tool group's pictures: both written again when either is missing in the picture folder.
void ensureGroupPictures(const ToolGroupRow& row, QStringList* changes) {
  const QString stuff = PictureFolder();
  if (!QFileInfo::exists(stuff + QLatin1Char('/') + row.upright) ||
      !QFileInfo::exists(stuff + QLatin1Char('/') + row.turned)) {
    const QImage upright = ToolPicture(row.resource);
    const QImage turned = ToolPicture(row.resource + QStringLiteral("90"));
    for (const QString& folder : {StandardPictureFolder(), stuff}) {
      if (SaveBmp(upright, folder + QLatin1Char('/') + row.upright))
        note(changes, QStringLiteral("wrote ") + row.upright);
      if (SaveBmp(turned, folder + QLatin1Char('/') + row.turned)) note(changes, QStringLiteral("wrote ") + row.turned);
    }
  }
}

void writePictures(const ToolGroupRow& row, QStringList* changes) {
  for (const QString& f : EnsureToolPictures(row.resource, row.upright)) note(changes, QStringLiteral("wrote ") + f);
  for (const QString& f : EnsureToolPictures(row.resource + QStringLiteral("90"), row.turned))
    note(changes, QStringLiteral("wrote ") + f);
}

void ensureToolGroups(const QSqlDatabase& db, bool writeRows, QStringList* changes) {
  const ToolGroupRow holeOpener = StandardHoleOpener();
  bool haveHoleOpener = true;
  bool rowsNeeded = false;
  if (writeRows) {
    step([&] {
      haveHoleOpener = hasRow(db, QStringLiteral("TBKTBLTOOLGROUPS"), QStringLiteral("Tool Group"), holeOpener.group);
      rowsNeeded = toolRowsNeeded(db);
    });
  }
  // All rows in one transaction, each in a savepoint; a current database is not written.
  std::unique_ptr<db::Transaction> tx;
  if (rowsNeeded) step([&] { tx = std::make_unique<db::Transaction>(db); });
  if (!haveHoleOpener) {
    step([&] {
      db::Savepoint sp(db);
      db::Exec(db,
               QStringLiteral("INSERT INTO [TBKTBLTOOLGROUPS] ([Tool Group], [Type], [Filename1], [Filename1-90]) "
                              "VALUES (?, ?, ?, ?)"),
               {holeOpener.group, holeOpener.type, holeOpener.upright, holeOpener.turned});
      sp.release();
      note(changes, QStringLiteral("added tool group Hole Opener/Standard"));
    });
    for (const QString& folder : {StandardPictureFolder(), PictureFolder()}) {
      if (SaveBmp(ToolPicture(holeOpener.resource), folder + QLatin1Char('/') + holeOpener.upright))
        note(changes, QStringLiteral("wrote %1").arg(holeOpener.upright));
      if (SaveBmp(ToolPicture(holeOpener.resource + QStringLiteral("90")),
                  folder + QLatin1Char('/') + holeOpener.turned))
        note(changes, QStringLiteral("wrote %1").arg(holeOpener.turned));
    }
  } else {
    // The quarter-turned picture under the name the row gives it (HO90b.bmp).
    writePictures(holeOpener, changes);
  }
  for (const ToolGroupRow& row : PreparedToolGroups()) {
    if (tx) step([&] { EnsureToolGroup(db, row, changes); });
    else ensureGroupPictures(row, changes);
  }
  if (tx) step([&] { tx->commit(); });
}

}  // namespace

QString StandardPictureFolder() { return folderBelowProgram(QStringLiteral("BHASTANDARD")); }
QString PictureFolder() { return folderBelowProgram(QStringLiteral("Bhastuff")); }

bool IsFieldNowText(const QString& table, const QString& field) {
  for (const auto& f : kFieldsNowText)
    if (table.compare(QLatin1String(f.table), Qt::CaseInsensitive) == 0 &&
        field.compare(QLatin1String(f.field), Qt::CaseInsensitive) == 0)
      return true;
  return false;
}

QString StoredAsTextSql(const QString& column) {
  return QStringLiteral(
             "CASE WHEN typeof(%1) IN ('integer', 'real') AND %1 = CAST(%1 AS INTEGER) "
             "THEN CAST(CAST(%1 AS INTEGER) AS TEXT) ELSE %1 END")
      .arg(column);
}

QString CopiedFieldSql(const QString& table, const QString& field, const QString& prefix) {
  const QString column = prefix + db::QuoteIdentifier(field);
  return IsFieldNowText(table, field) ? StoredAsTextSql(column) : column;
}

static_assert(kSchemaVersion == db::kFileVersion, "the database layer knows the files of this schema version");

void UpgradeSchema(const QSqlDatabase& db, QStringList* changes) {
  // A newer version's tables are not this version's to add, drop, retype or fill: one of its
  // tables may share the name of a report table earlier versions left in the file.
  if (db::MadeByNewerVersion(db)) return;
  const QHash<QString, QString> tables = existingObjects(db, QStringLiteral("table"));
  const QHash<QString, QString> views = existingObjects(db, QStringLiteral("view"));

  // What is missing, found by reading only: a current database is never written.
  QList<const Table*> newTables;
  for (const Table& t : Tables())
    if (!tables.contains(t.name.toUpper())) newTables << &t;
  QList<const ViewBaseTable*> newBaseTables;
  for (const ViewBaseTable& t : ViewBaseTables())
    if (!tables.contains(t.name.toUpper())) newBaseTables << &t;
  QList<const View*> newViews;
  for (const View& v : Views())
    if (!views.contains(v.name.toUpper()) && !tables.contains(v.name.toUpper())) newViews << &v;
  // The upgrade list in its order; a missing table skips its fields (it is created whole).
  QList<UpgradeField> newFields;
  QHash<QString, QStringList> columns;
  for (const UpgradeField& f : UpgradeList()) {
    const QString key = f.table.toUpper();
    if (!tables.contains(key)) continue;
    if (!columns.contains(key)) columns.insert(key, db::ColumnNames(db, tables[key]));
    QStringList& have = columns[key];
    if (have.contains(f.field, Qt::CaseInsensitive)) continue;
    have << f.field;
    newFields << UpgradeField{tables[key], f.field, f.type, f.size, f.startsAs};
  }

  if (!newTables.isEmpty() || !newBaseTables.isEmpty() || !newViews.isEmpty() || !newFields.isEmpty()) {
    // One transaction, each table, view or field in a savepoint of its own: what cannot be
    // added is skipped and the rest is kept.
    QStringList done;
    db::Transaction tx(db);
    auto part = [&](const QString& line, const std::function<void()>& f) {
      try {
        db::Savepoint sp(db);
        f();
        sp.release();
        done << line;
      } catch (const db::DbError&) {
      }
    };
    for (const Table* t : newTables)
      part(QStringLiteral("created table ") + t->name, [&] {
        db::Exec(db, CreateTableSql(*t));
        for (const QString& sql : CreateIndexSql(*t)) db::Exec(db, sql);
      });
    for (const ViewBaseTable* t : newBaseTables)
      part(QStringLiteral("created table ") + t->name, [&] { db::Exec(db, t->sql); });
    for (const View* v : newViews)
      part(QStringLiteral("created view ") + v->name, [&] { db::Exec(db, CreateViewSql(*v)); });
    for (const UpgradeField& f : newFields)
      part(QStringLiteral("added field %1.%2").arg(f.table, f.field), [&] {
        db::Exec(db, AddColumnSql(f.table, ColumnOf(f)));
        if (!f.startsAs.isEmpty() && columns[f.table.toUpper()].contains(f.startsAs, Qt::CaseInsensitive))
          db::Exec(db, QStringLiteral("UPDATE %1 SET %2 = %3")
                           .arg(db::QuoteIdentifier(f.table), db::QuoteIdentifier(f.field),
                                db::QuoteIdentifier(f.startsAs)));
      });
    tx.commit();
    if (changes) *changes << done;
  }

  if (RemoveLeftReportTables(db)) note(changes, QStringLiteral("removed the report tables of earlier versions"));
  if (AddMetricColumns(db)) note(changes, QStringLiteral("added the metric columns of the catalogues"));
  if (StoreActivityTimes(db)) note(changes, QStringLiteral("wrote the activity times as hh:mm"));
  for (const auto& f : kFieldsNowText)
    if (StoreFieldAsText(db, QString::fromLatin1(f.table), QString::fromLatin1(f.field)))
      note(changes,
           QStringLiteral("stored %1.%2 as text").arg(QString::fromLatin1(f.table), QString::fromLatin1(f.field)));
}

QStringList EnsureToolPictures(const QString& resource, const QString& file) {
  QStringList written;
  const QString standard = StandardPictureFolder() + QLatin1Char('/') + file;
  const QString stuff = PictureFolder() + QLatin1Char('/') + file;
  if (QFileInfo::exists(standard) && QFileInfo::exists(stuff)) return written;
  const QImage picture = ToolPicture(resource);
  if (picture.isNull()) return written;
  for (const QString& path : {standard, stuff})
    if (SaveBmp(picture, path)) written << QDir(platform::ProgramFolder()).relativeFilePath(path);
  return written;
}

void EnsureToolGroup(const QSqlDatabase& db, const ToolGroupRow& row, QStringList* changes) {
  ensureGroupPictures(row, changes);

  db::Savepoint sp(db);
  bool changed = false;
  if (row.group == QLatin1String("Other") && row.type == QLatin1String("Double Box")) {
    // The old single "Other" picture gives way to the four typed ones.
    QSqlQuery old =
        db::Exec(db, QStringLiteral("SELECT rowid, [Type] FROM [TBKTBLTOOLGROUPS] "
                                    "WHERE [FILENAME1] = 'Other.bmp' COLLATE NOCASE ORDER BY rowid LIMIT 1"));
    if (old.next() && old.value(1).toString().compare(QLatin1String("Double Box"), Qt::CaseInsensitive) == 0) {
      db::Exec(db, QStringLiteral("UPDATE [TBKTBLTOOLGROUPS] SET [Type] = 'BB Long' WHERE rowid = ?"), {old.value(0)});
      note(changes, QStringLiteral("retyped tool group Other.bmp to BB Long"));
      changed = true;
    }
  }
  if (!hasRow(db, QStringLiteral("TBKTBLTOOLGROUPS"), QStringLiteral("FILENAME1"), row.upright)) {
    db::Exec(db,
             QStringLiteral("INSERT INTO [TBKTBLTOOLGROUPS] ([Tool Group], [Type], [Filename1], [Filename1-90]) "
                            "VALUES (?, ?, ?, ?)"),
             {row.group, row.type, row.upright, row.turned});
    note(changes, QStringLiteral("added tool group %1/%2").arg(row.group, row.type));
    changed = true;
  }
  if (changed) sp.release();
}

QString FreeNameBeside(const QString& path, const QString& tag) {
  const QFileInfo info(path);
  const QString stem = info.absolutePath() + QLatin1Char('/') + info.completeBaseName() + QLatin1Char('.') + tag;
  const QString suffix = QLatin1Char('.') + (info.suffix().isEmpty() ? QStringLiteral("mdb") : info.suffix());
  QString name = stem + suffix;
  for (int n = 2; QFileInfo::exists(name); ++n) name = stem + QStringLiteral("-%1").arg(n) + suffix;
  return name;
}

// An earlier copy is another original: it is never overwritten.
QString BeforeUpgradeCopyName(const QString& path) { return FreeNameBeside(path, QStringLiteral("before-upgrade")); }

namespace {

// The whole database, as it is, beside it, through the connection that holds it (the log's
// pages included). Throws db::DbError.
void copyAside(const QSqlDatabase& db, const QString& copy) {
  QString why;
  if (!db::CopyDatabase(db, copy, &why)) throw db::DbError(why);
}

}  // namespace

QString NewerVersionNotice(const QString& path) {
  return QStringLiteral(
             "This job database was made by a newer version of the program: it is opened read-only, and changes "
             "cannot be saved.\n\n%1")
      .arg(path);
}

bool AskToUpgrade(const QString& question) {
  return platform::MsgBox(question, platform::Buttons::YesNo, platform::Icon::Question, QStringLiteral("Job database"),
                          1) == platform::Answer::Yes;
}

PrepareReport PrepareDatabase(const QString& path, const std::function<bool(const QString& question)>& agreeToUpgrade) {
  PrepareReport report;
  QSqlDatabase db;
  try {
    db = db::Open(path);
  } catch (const db::DbError& e) {
    report.problem = e.message();
    return report;
  }
  bool ours = false;
  try {
    ours = db::Scalar(db, QStringLiteral("PRAGMA application_id")).toInt() == db::kApplicationId;
    if (!ours && !db::TableExists(db, QStringLiteral("tblJOB"))) {
      report.problem = QStringLiteral("%1 is not a job database of this system.").arg(path);
      return report;
    }
    // A job table without the fields by which jobs are listed is some other program's table
    // of that name: the upgrade would not add them, and the start window could not list it.
    if (!ours) {
      QStringList lacking;
      const QStringList have = db::ColumnNames(db, QStringLiteral("tblJOB"));
      for (const QString& field : {QStringLiteral("Job ID"), QStringLiteral("Company")})
        if (!have.contains(field, Qt::CaseInsensitive)) lacking << field;
      if (!lacking.isEmpty()) {
        report.problem = QStringLiteral(
                             "%1 is not a job database of this system: its job table has no field %2. It was "
                             "left unchanged.")
                             .arg(path, lacking.join(QStringLiteral(" and no field ")));
        return report;
      }
    }
  } catch (const db::DbError& e) {
    report.problem = QStringLiteral("The database %1 cannot be read (it may be damaged): %2")
                         .arg(path, e.message().section(QLatin1Char('\n'), 0, 0));
    return report;
  }
  if (db::MadeByNewerVersion(db)) {
    // Opened read-only (db::Open): no step of this version runs on it.
    report.problem = NewerVersionNotice(path);
    return report;
  }
  const bool readOnly = db::IsReadOnly(db);
  if (readOnly) {
    report.problem = ours ? QStringLiteral("The database %1 is read-only: it was not brought up to date.").arg(path)
                          : QStringLiteral(
                                "%1 is not marked as a job database of this system and is read-only: it was "
                                "left unchanged.")
                                .arg(path);
    if (ours) ensureToolGroups(db, false, &report.changes);
    return report;
  }
  if (!ours) {
    // A file this system did not mark (another program's, or one from before the mark) is
    // changed only when the user agrees, and only after a copy of it has been kept.
    const QString copy = BeforeUpgradeCopyName(path);
    const QString question =
        QStringLiteral(
            "%1 is not marked as a job database of this system. It has a job table, so it can be brought up "
            "to date and used as the job database; a copy of it as it is now is kept first as %2.\n\n"
            "Bring it up to date now?")
            .arg(path, copy);
    if (!agreeToUpgrade(question)) {
      report.declined = true;
      report.problem =
          QStringLiteral("%1 is not marked as a job database of this system: it was left unchanged.").arg(path);
      return report;
    }
    try {
      copyAside(db, copy);
    } catch (const db::DbError& e) {
      report.problem =
          QStringLiteral("%1 was left unchanged: no copy of it could be kept (%2).").arg(path, e.message());
      return report;
    }
    report.changes << QStringLiteral("kept a copy as ") + copy;
  }
  try {
    step([&] {
      if (!ours) {
        db::MarkAsOurs(db);
        report.changes << QStringLiteral("marked as a job database of this system");
      }
    });
    step([&] { UpgradeSchema(db, &report.changes); });
    ensureToolGroups(db, true, &report.changes);
  } catch (const Busy&) {
    report.problem =
        QStringLiteral("The database %1 is in use by another program: it was not brought up to date.").arg(path);
  }
  return report;
}

void AddLookupValue(const QSqlDatabase& db, const QString& value, const QString& table, int fieldIndex) {
  const QString t = knownTable(table);
  const QString field = columnAt(db, t, fieldIndex);
  if (hasRow(db, t, field, value)) return;
  insertByPosition(db, t, {{fieldIndex, value}});
}

void AddLookupPair(const QSqlDatabase& db, const QString& valueA, const QString& valueB, const QString& table,
                   int fieldIndexA, int fieldIndexB) {
  const QString t = knownTable(table);
  const QString fieldB = columnAt(db, t, fieldIndexB);
  if (hasRow(db, t, fieldB, valueB)) return;
  insertByPosition(db, t, {{fieldIndexA, valueA}, {fieldIndexB, valueB}});
}

void AddFlowUnit(const QSqlDatabase& db, const QString& value, const QString& table, int fieldIndex) {
  const QString t = knownTable(table);
  const QString field = columnAt(db, t, fieldIndex);
  if (hasRow(db, t, field, value)) return;
  insertByPosition(db, t,
                   {{1, QStringLiteral("Flowrate")},
                    {2, QStringLiteral("Cubic Meters/Min")},
                    {3, QStringLiteral(".003785411")},
                    {4, QStringLiteral("m\u00B3/Min")},
                    {5, QStringLiteral("SII")}});
}

void SeedFlowUnit(const QSqlDatabase& db) {
  AddFlowUnit(db, QStringLiteral("Cubic Meters/Min"), QStringLiteral("TBKMEASUREMENTUNITS"), 2);
}

void SeedLookupTables(const QSqlDatabase& db) {
  // Each row stands alone, written only when it is missing: a table an older database lacks
  // stops only its own rows. A busy file stops them all (db::DbError): each would only wait
  // its whole time for the same lock, and the next start adds them.
  const auto alone = [](const std::function<void()>& seed) {
    try {
      seed();
    } catch (const db::DbError& e) {
      if (isBusy(e)) throw;
    } catch (const std::exception&) {
    }
  };
  alone([&] { AddLookupValue(db, QStringLiteral("MINIMUM+"), QStringLiteral("tbkchargeby"), 0); });
  for (const char* code : {"N/U BOPS", "N/D BOPS", "P/U BOPS", "L/D DP", "P/U DP", "Test BOPS", "MWDRun"})
    alone([&] { AddLookupValue(db, QString::fromLatin1(code), QStringLiteral("TBKACTIVITYCODE"), 1); });
  alone([&] { AddLookupValue(db, QStringLiteral("Rotary Steerable"), QStringLiteral("TBKBHATYPE"), 0); });
  for (const char* code : {"Connection", "Other - Out of Hole", "Other - Circulating", "Other - No Circ"})
    alone([&] { AddLookupValue(db, QString::fromLatin1(code), QStringLiteral("TBKACTIVITYCODE"), 1); });
  for (const char* type : {"RTD", "Sensor Module", "Elec. Module", "Gamma Module", "Pulser or EM", "Power Supply",
                           "UBHO", "Battery", "Resistivity", "Porosity", "Pressure"})
    alone([&] {
      AddLookupPair(db, QStringLiteral("iMWD"), QString::fromLatin1(type), QStringLiteral("tbktbltoolgroups"), 0, 1);
    });
}

}  // namespace kelvane::schema

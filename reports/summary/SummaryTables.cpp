#include "reports/summary/SummaryTables.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QUtf8StringView>
#include <cstring>
#include <optional>

#include "core/activity/ActivityStats.h"
#include "core/activity/ReportDay.h"
#include "core/db/ChangeStamp.h"
#include "core/db/Database.h"
#include "core/db/ErrorMessage.h"
#include "core/db/Statement.h"
#include "core/kept/KeptCaches.h"
#include "core/schema/Schema.h"
#include "core/session/Session.h"
#include "platform/Messages.h"

namespace kelvane::summary {
namespace {

using activity::StoredTimeSql;

QString Q(const QString& name) { return db::QuoteIdentifier(name); }

// The columns of a table of the database as it is (the upgrade may have added some).
QStringList TableColumns(const QSqlDatabase& db, const QString& table) {
  const QStringList columns = db::ColumnNames(db, table);
  if (columns.isEmpty()) throw db::DbError(QStringLiteral("The table %1 is missing from the database.").arg(table));
  return columns;
}

struct Source {
  QString table;        // as it appears in FROM, and the prefix of its shared columns
  QStringList columns;  // the columns taken, in order
};

// One column of a select list: the expression and the name it is given.
struct SelectItem {
  QString expression;
  QString name;
};

QString SelectList(const QList<SelectItem>& items) {
  QStringList list;
  for (const SelectItem& i : items) list << i.expression + QStringLiteral(" AS ") + Q(i.name);
  return list.join(QStringLiteral(", "));
}

// The columns of joined sources: each under its own name, or, when another source has a
// column of the same name, as source + "_" + column.
QList<SelectItem> JoinedColumns(const QList<Source>& sources) {
  QHash<QString, int> count;
  for (const Source& s : sources)
    for (const QString& c : s.columns) ++count[c.toLower()];
  QList<SelectItem> items;
  for (const Source& s : sources)
    for (const QString& c : s.columns)
      items << SelectItem{Q(s.table) + u'.' + Q(c), count.value(c.toLower()) > 1 ? s.table + u'_' + c : c};
  return items;
}

QString JoinedSelectList(const QList<Source>& sources) { return SelectList(JoinedColumns(sources)); }

// A date column followed directly by a time, as text in time order: "yyyy/MM/dd" + "hh:mm".
QString DateAndTime(const QString& date, const QString& time) {
  return QStringLiteral("replace(%1, '-', '/') || %2").arg(date, StoredTimeSql(time));
}

// `num` / `den` computed in reals; a zero or empty divisor gives an empty value.
QString Ratio(const QString& num, const QString& den) {
  return QStringLiteral("CAST(%1 AS REAL) / NULLIF(%2, 0)").arg(num, den);
}

// A column that may hold a number as text (WOB), compared as the number the statistics read
// in it (the function is registered by RunBuild).
QString AsNumber(const QString& column) { return activity::TypedNumberSql(column); }

// The condition on the activity code of qdaysum0, compared without regard to case.
QString CodeIn(const QStringList& codes) {
  QStringList quoted;
  for (const QString& c : codes) quoted << u'\'' + c + u'\'';
  return QStringLiteral("[ACTIVITY code] COLLATE NOCASE IN (%1)").arg(quoted.join(QStringLiteral(", ")));
}

const QString kDaySummary = QStringLiteral("QDAYSUMMARY");

// Every table a build makes is a TEMP table of this connection (see db::TempTable); the day
// summary is a TEMP view.
void Drop(const QSqlDatabase& db, const QString& table) {
  const bool view = table.compare(kDaySummary, Qt::CaseInsensitive) == 0;
  db::RunOnce(db, QStringLiteral("DROP %1 IF EXISTS %2")
                      .arg(view ? QStringLiteral("VIEW") : QStringLiteral("TABLE"), db::TempTable(table)));
}

// The columns of `select` and their declared types, as CREATE TABLE ... AS SELECT gives them:
// the name of each column's affinity (INT, TEXT, REAL, NUM, or nothing for an expression).
// None when that cannot be told without making the table: a column may end in a CAST (whose
// affinity is the type it names), or two columns share a name (the table renames one).
struct CopiedColumns {
  QStringList names, types;
};

std::optional<CopiedColumns> ColumnsOfSelect(const QSqlDatabase& db, const QString& select) {
  static const QRegularExpression castLast(QStringLiteral("\\bAS\\s+[A-Za-z_]+\\)+\\s+AS\\s+[\\[\"`A-Za-z_]"),
                                           QRegularExpression::CaseInsensitiveOption);
  if (select.contains(castLast)) return std::nullopt;
  const db::Statement statement(db, select);
  CopiedColumns columns;
  QSet<QString> seen;
  for (int i = 0; i < statement.columnCount(); ++i) {
    const QString name = statement.columnName(i);
    if (seen.contains(name.toLower())) return std::nullopt;
    seen << name.toLower();
    columns.names << name;
    columns.types << db::AffinityName(statement.declaredType(i));
  }
  return columns;
}

// Drops `table` and creates it again, empty, with the columns CreateFromSelect below gives it.
void CreateLikeSelect(const QSqlDatabase& db, const QString& table, const QString& select,
                      const QVariantList& values = {}, const QString& rowid = {}) {
  const QString target = db::TempTable(table);
  Drop(db, table);
  std::optional<CopiedColumns> columns = ColumnsOfSelect(db, select);
  if (!columns) {
    columns.emplace();
    db::Exec(db, QStringLiteral("CREATE TABLE %1 AS SELECT * FROM (%2) WHERE 0").arg(target, select), values);
    QSqlQuery info = db::Exec(db, QStringLiteral("PRAGMA temp.table_info(%1)").arg(Q(table)));
    while (info.next()) columns->names << info.value(1).toString(), columns->types << info.value(2).toString();
    Drop(db, table);
  }
  QStringList definitions;
  for (int i = 0; i < columns->names.size(); ++i) {
    const QString& type = columns->types[i];
    QString d = Q(columns->names[i]);
    if (!rowid.isEmpty() && columns->names[i].compare(rowid, Qt::CaseInsensitive) == 0) {
      definitions << d + QStringLiteral(" INTEGER PRIMARY KEY");
      continue;
    }
    if (!type.isEmpty()) d += u' ' + type;
    if (type.compare(QLatin1String("TEXT"), Qt::CaseInsensitive) == 0) d += QStringLiteral(" COLLATE NOCASE");
    definitions << d;
  }
  db::RunOnce(db, QStringLiteral("CREATE TABLE %1 (%2)").arg(target, definitions.join(QStringLiteral(", "))));
}

// Drops `table` and creates it again with the rows of `select`. The columns are those of the
// select; text columns compare without regard to case, like every text column of the job
// database.
// `insert`, when given, receives the statement that filled the table (to fill it again); the
// column `rowid`, when given, is the table's rowid (an integer, once in the table).
void CreateFromSelect(const QSqlDatabase& db, const QString& table, const QString& select,
                      const QVariantList& values = {}, QString* insert = nullptr, const QString& rowid = {}) {
  CreateLikeSelect(db, table, select, values, rowid);
  const QString fill = QStringLiteral("INSERT INTO %1 %2").arg(db::TempTable(table), select);
  db::RunOnce(db, fill, values);
  if (insert) *insert = fill;
}

// The views of the job database over the day summary: qdaysum0 and the two cross-tabulations
// over it.
const QStringList kDayViews = {QStringLiteral("qdaysum0"), QStringLiteral("SUMDEPTH1"), QStringLiteral("SUMTIME1")};

// A view of the file reads the file's tables only, never this connection's day summary: each
// view over it gets a TEMP twin of the same text, which reads the connection's own tables and
// which a plain name finds first. A view the database lacks has no twin (a build reading it
// then says it is missing).
void TwinDayViews(const QSqlDatabase& db) {
  static const QRegularExpression head(QStringLiteral("^\\s*CREATE\\s+VIEW\\s+"),
                                       QRegularExpression::CaseInsensitiveOption);
  for (const QString& name : kDayViews) {
    const QString select = QStringLiteral(
        "SELECT name, sql FROM %1.sqlite_master WHERE type = 'view' AND name = ? "
        "COLLATE NOCASE");
    QSqlQuery file = db::Exec(db, select.arg(QStringLiteral("main")), {name});
    const QString stored = file.next() ? file.value(1).toString() : QString();
    QSqlQuery twin = db::Exec(db, select.arg(QStringLiteral("temp")), {name});
    if (twin.next()) {
      if (twin.value(1).toString() == stored) continue;
      db::Exec(db, QStringLiteral("DROP VIEW %1").arg(db::TempTable(twin.value(0).toString())));
    }
    const QRegularExpressionMatch m = head.match(stored);
    if (m.hasMatch()) db::Exec(db, QStringLiteral("CREATE TEMP VIEW ") + stored.mid(m.capturedLength()));
  }
}

// Runs one build in one transaction. On failure the build's tables are dropped, so that no
// report reads figures of an earlier build (perhaps of another job), and the error is passed on.
// `build` gives false when it found it cannot do its work (nothing is then saved); without
// `dropFirst` it drops the tables it builds anew itself.
//
// The transaction writes only this connection's TEMP tables: other programs go on saving
// meanwhile, and the build reads the job as it was when it began.
//
// The tables live in the connection's temporary database, whose page cache SQLite keeps at
// 2 MB: the order and the narrow copy of a year's rows (some 3 MiB) are larger, and every
// statement after them read their pages back from the temporary file. The cache may grow to
// 4 MiB, taken only as the pages are; the tables of a longer job go on to the temporary file
// (ten years' are some 35 MiB). SQLite writes a TEMP table's pages out only when its cache is
// full, so after a build of the whole job (`giveBack`) that outgrew the cache, the pages still
// in it are written out and its memory given back: the report laid out next, and every report
// after it, would otherwise carry them. A build that fits keeps its pages for the reports after
// it, at no cost of writing.
constexpr int kBuildCacheKiB = 4096;

template <typename Build>
bool RunBuild(const QSqlDatabase& db, const QStringList& tables, Build build, bool dropFirst = true,
              bool giveBack = false) {
  try {
    db::RunOnce(db, QStringLiteral("PRAGMA temp.cache_size = -%1").arg(kBuildCacheKiB));
    activity::RegisterTypedNumber(db);
    db::Transaction transaction(db, db::Transaction::Scope::Temp);
    TwinDayViews(db);
    if (dropFirst)
      for (const QString& t : tables) Drop(db, t);
    if constexpr (std::is_void_v<decltype(build())>) {
      build();
    } else {
      if (!build()) return false;
    }
    const bool outgrown =
        giveBack && db::Scalar(db, QStringLiteral("SELECT page_count * page_size FROM pragma_page_count('temp'), "
                                                  "pragma_page_size('temp')"))
                            .toLongLong() > qint64(kBuildCacheKiB) * 1024;
    if (outgrown) db::WriteOutChangedPages(db);
    transaction.commit();
    if (outgrown) db::ReleaseCacheMemory(db);
    return true;
  } catch (const db::DbError&) {
    try {
      db::Transaction cleanup(db, db::Transaction::Scope::Temp);
      for (const QString& t : tables) Drop(db, t);
      cleanup.commit();
    } catch (const db::DbError&) {
      // The database refuses changes altogether; the error below says why.
    }
    throw;
  }
}

// ---- The statements ----------------------------------------------------------------------

// The job fields that the dispatcher's QDAYSUMMARY carries.
const QStringList kDispatcherJobFields = {
    "Job ID",  "Company",   "Location",   "API JOB #",  "Rig Name",   "State/Province", "County/Parish", "Country",
    "RKB",     "Field",     "Township",   "Range",      "SECTION",    "REPORT TIME",    "LINER1",        "LINER2",
    "STROKE1", "STROKE2",   "MODEL1",     "MODEL2",     "TYPE1",      "TYPE2",          "NAME1",         "NAME2",
    "EFFIC1",  "EFFIC2",    "UNUSEDSTR1", "UNUSEDSTR2", "UNUSEDSTR3", "UNUSEDSTR4",     "UNUSED STR5",   "UNUSED1",
    "UNUSED2", "WorkOrder", "Contractno", "Customerno", "Logoname",   "TorvishFile",    "DDCompany",     "DDAddr",
    "OilAddr", "SURVCURVE", "TypeImport", "CP_Version", "CP_TypeRig", "CA_QTR",         "CA_Unit",       "CA_BLK",
    "CA_PQ",   "CA_LQ",     "CA_MAP",     "CA_Surface", "CA_LE",      "CA_LSD",         "CA_MER",        "CA_ESC"};

// The order of the day summary's rows: by these keys, then in the order the rows were entered.
// The dispatcher's is the log's order (day and start time); the inventory's is by BHA, as its
// join has always given them.
struct DayOrder {
  QStringList keys;
};
const DayOrder& DispatcherOrder() {
  static const DayOrder o{{"[tbljobdateitems].[DATE]", StoredTimeSql("[tbljobdateitems].[START TIME]")}};
  return o;
}
const DayOrder& InventoryOrder() {
  static const DayOrder o{{"[tblBHAINFO].[BHA #]"}};
  return o;
}

// The order of the last build's day summary, kept while the build is: [seq] is the row's
// rowid in QDAYSUMMARY (its place, 1, 2, 3 ...), [rid] the activity row's, [k0], [k1], ... its
// keys.
const QString kDayOrder = QStringLiteral("DaySummaryOrder");

// Makes the order's table, empty, for `keyCount` keys.
void MakeOrderTable(const QSqlDatabase& db, qsizetype keyCount) {
  QStringList columns;
  for (qsizetype i = 0; i < keyCount; ++i) columns << QStringLiteral("[k%1]").arg(i);
  Drop(db, kDayOrder);
  db::Exec(db, QStringLiteral("CREATE TABLE %1 ([seq] INTEGER PRIMARY KEY, [rid] INTEGER, %2)")
                   .arg(db::TempTable(kDayOrder), columns.join(QStringLiteral(", "))));
}

// The statement of QDAYSUMMARY: every activity row of the job joined to its BHA header and the
// job record. The select list `columns` is followed by the source of the activity rows, then
// `joins` and `job`, the condition on the job (bound first).
struct DaySummarySql {
  QList<SelectItem> columns;
  QString joins;
  QString job = QStringLiteral(" WHERE [tblBHAINFO].[Job no ID] = ?");

  QString select() const { return QStringLiteral("SELECT ") + SelectList(columns) + QStringLiteral(" FROM "); }

  // The columns `names` alone, with each row's activity row id as [rid] and its keys as [k0],
  // [k1], ... (`keyCount` of them): the rows of the day summary without its other 200-odd
  // columns.
  QString inOrder(const QStringList& names, qsizetype keyCount) const {
    QList<SelectItem> taken{{QStringLiteral("o.[rid]"), QStringLiteral("rid")}};
    for (qsizetype i = 0; i < keyCount; ++i)
      taken << SelectItem{QStringLiteral("o.[k%1]").arg(i), QStringLiteral("k%1").arg(i)};
    for (const SelectItem& c : columns)
      if (names.contains(c.name, Qt::CaseInsensitive)) taken << c;
    return QStringLiteral("SELECT ") + SelectList(taken) + QStringLiteral(" FROM ") + db::TempTable(kDayOrder) +
           QStringLiteral(" o JOIN [tbljobdateitems] ON [tbljobdateitems].rowid = o.[rid] ") + joins;
  }
};

DaySummarySql DaySummaryStatement(const QSqlDatabase& db, const QStringList& jobFields) {
  const QString items = QStringLiteral("tbljobdateitems");
  const QString bha = QStringLiteral("tblBHAINFO");
  const QString job = QStringLiteral("tblJOB");
  QList<SelectItem> columns = {
      {DateAndTime("[tbljobdateitems].[DATE]", "[tbljobdateitems].[START TIME]"), QStringLiteral("tSTARTTIME")},
      {DateAndTime("[tbljobdateitems].[DATE]", "[tbljobdateitems].[END TIME]"), QStringLiteral("tENDTIME")}};
  columns += JoinedColumns({{job, jobFields}, {bha, TableColumns(db, bha)}, {items, TableColumns(db, items)}});
  const QString joins = QStringLiteral(
      "JOIN [tblBHAINFO] ON [tbljobdateitems].[JOB ID] = [tblBHAINFO].[Job no ID] "
      "AND [tbljobdateitems].[BHA#] = [tblBHAINFO].[BHA #] "
      "JOIN [tblJOB] ON [tblBHAINFO].[Job no ID] = [tblJOB].[Job ID]");
  return {columns, joins};
}

// The day summary is a view of this connection over the job's rows in their order: each of
// its rows would repeat some 230 fields (the BHA's and the job's with the activity row's), and
// copying them cost more than the summaries themselves. The view gives exactly the rows and
// columns the copy held, [rowid] (last) being the row's place in the order; the build that
// made the order reads the job as it was then, and the next report's build finds any change
// since. A report reads the fields of single rows (LastDayRow).
void BuildDaySummary(const QSqlDatabase& db, const QString& jobId, const DaySummarySql& day, const DayOrder& order,
                     const std::optional<QList<int>>& bhas) {
  // The rows' order is worked out on their keys alone.
  const QString table = db::TempTable(kDayOrder);
  QStringList columns, keys;
  for (int i = 0; i < order.keys.size(); ++i) {
    columns << QStringLiteral("[k%1]").arg(i);
    keys << order.keys[i];
  }
  MakeOrderTable(db, order.keys.size());
  // Of some BHAs, their rows are found first in the job's BHA index (asked for the rows in day
  // order, SQLite would rather walk all the job's rows), and the activity table is then read
  // by row id for those alone.
  QString rows = QStringLiteral("[tbljobdateitems]");
  QVariantList values;
  if (bhas) {
    QStringList marks;
    values << jobId;
    for (int b : *bhas) marks << QStringLiteral("?"), values << b;
    rows = QStringLiteral(
               "(SELECT rowid AS [r] FROM [tbljobdateitems] WHERE [JOB ID] = ? AND [BHA#] IN (%1)) s "
               "CROSS JOIN [tbljobdateitems] ON [tbljobdateitems].rowid = s.[r]")
               .arg(marks.join(QStringLiteral(", ")));
  }
  values << jobId;
  db::Exec(
      db,
      QStringLiteral("INSERT INTO %1 ([rid], %2) SELECT [tbljobdateitems].rowid, %3 FROM %4 %5 "
                     "ORDER BY %3, [tbljobdateitems].rowid")
          .arg(table, columns.join(QStringLiteral(", ")), keys.join(QStringLiteral(", ")), rows, day.joins + day.job),
      values);
  Drop(db, kDaySummary);
  QList<SelectItem> all = day.columns;
  all << SelectItem{QStringLiteral("o.[seq]"), QStringLiteral("rowid")};
  db::Exec(db, QStringLiteral("CREATE TEMP VIEW %1 AS SELECT %2 FROM %3 o JOIN [tbljobdateitems] ON "
                              "[tbljobdateitems].rowid = o.[rid] %4 ORDER BY o.[seq]")
                   .arg(Q(kDaySummary), SelectList(all), table, day.joins));
}

// Where the tables built from the day summary read it: the day summary and the views over it,
// or a narrow copy of the columns they use.
struct DayRows {
  QString rows = QStringLiteral("[QDAYSUMMARY]");  // the day summary's rows, in its order
  // Their order in the day summary, as columns of the rows: its rowid, or in the narrow copy
  // the order's keys and then the activity row id, as the build orders them.
  QStringList place = QStringList(QStringLiteral("rowid"));
  QString coded = QStringLiteral("[qdaysum0]");   // the same with [ACTIVITY code] (qdaysum0)
  QString depth = QStringLiteral("[SUMDEPTH1]");  // the two cross-tabulations
  QString time = QStringLiteral("[SUMTIME1]");
  bool narrow = false;  // the narrow copy (see CopyDayRows), whose figures take one pass
};

const QString kDayRows = QStringLiteral("DaySummaryRows");

// Whether the database holds these views as the schema defines them.
bool ViewsAsDefined(const QSqlDatabase& db, const QStringList& names) {
  for (const QString& name : names) {
    const schema::View* view = schema::FindView(name);
    if (!view) return false;
    const QVariant stored = db::Scalar(
        db, QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'view' AND name = ? COLLATE NOCASE"), {name});
    if (stored.toString() != schema::CreateViewSql(*view)) return false;
  }
  return true;
}

// The day summary has some 230 columns, and every table built from it scans it again: reading
// those wide rows cost more than the sums themselves. The columns the summaries use are copied
// once, with the activity code qdaysum0 gives each row, into a table of this connection, and
// the summaries read that copy through the views' own statements. When the database's views
// differ from ours they are read as they stand.
struct NarrowCopy {
  QString select;     // the copy's rows, [rid] being the activity row's id
  DayRows day;        // how the summaries read the copy
  QString spellings;  // the activity codes as qdaysum0 spells them (see MakeCodeSpellings)
};

const QString kDayCodes = QStringLiteral("DaySummaryCodes");

// Each BHA's last row in the day summary (by date, start time and place), as the pass over the
// narrow copy found it: [BHA#] and [seq], the row's place.
const QString kDayLast = QStringLiteral("DaySummaryLast");

std::optional<NarrowCopy> NarrowDayRows(const QSqlDatabase& db, const DaySummarySql& day, qsizetype keyCount) {
  const QString &coded = kDayViews[0], &sumDepth = kDayViews[1], &sumTime = kDayViews[2];
  if (!ViewsAsDefined(db, {coded, sumDepth, sumTime})) return std::nullopt;
  const QString all = QStringLiteral("SELECT q.*, "), from = QStringLiteral("FROM [qdaysum0]");
  const QString codedSql = schema::FindView(coded)->sql, depthSql = schema::FindView(sumDepth)->sql,
                timeSql = schema::FindView(sumTime)->sql;
  if (!codedSql.startsWith(all) || !depthSql.contains(from) || !timeSql.contains(from)) return std::nullopt;
  QStringList columns, names{QStringLiteral("Code")};
  for (const char* c :
       {"tbljob_job id", "BHA#",        "BHA #",      "DATE",           "tSTARTTIME", "tENDTIME", "Delta Depth",
        "Delta Time",    "START DEPTH", "END DEPTH",  "SURFACE TORQUE", "WOB",        "RPM",      "SLACK OFF WT",
        "PICK UP WT",    "RAB WT",      "Analine Pt", "FLOWRATE",       "Inc",        "Azimuth"}) {
    columns << QStringLiteral("q.%1 AS %1").arg(Q(QString::fromLatin1(c)));
    names << QString::fromLatin1(c);
  }
  // The columns are read from the job's tables in the day summary's order, not through the
  // day summary itself, which would give every one of its columns for each row.
  QString codedRows = codedSql.mid(all.size());
  const QString dayView = QStringLiteral("FROM [QDAYSUMMARY] q");
  if (!codedRows.contains(dayView)) return std::nullopt;
  codedRows.replace(dayView, QStringLiteral("FROM (") + day.inOrder(names, keyCount) + QStringLiteral(") q"));
  // The activity codes as the view spells them are looked up in a table indexed by code: the
  // view's own list would be read through again for every activity row.
  const QString join = QStringLiteral(" LEFT JOIN ("), as = QStringLiteral(") a ON ");
  const qsizetype open = codedRows.indexOf(join), close = codedRows.indexOf(as, open);
  if (open < 0 || close < 0) return std::nullopt;
  const QString spellings = codedRows.mid(open + join.size(), close - open - join.size());
  codedRows.replace(open, close + 3 - open,
                    QStringLiteral(" LEFT JOIN ") + db::TempTable(kDayCodes) + QStringLiteral(" a"));
  const QString copy = db::TempTable(kDayRows);
  const QString into = QStringLiteral("FROM ") + copy;
  // Each row carries its keys in the order and its activity row id, which give its place.
  QStringList place, taken{QStringLiteral("q.[rid] AS [rid]")};
  for (qsizetype i = 0; i < keyCount; ++i) {
    place << QStringLiteral("[k%1]").arg(i);
    taken << QStringLiteral("q.[k%1] AS [k%1]").arg(i);
  }
  place << QStringLiteral("[rid]");
  return NarrowCopy{
      QStringLiteral("SELECT ") + (taken + columns).join(QStringLiteral(", ")) + QStringLiteral(", ") + codedRows,
      {copy, place, copy, u'(' + QString(depthSql).replace(from, into) + u')',
       u'(' + QString(timeSql).replace(from, into) + u')', true},
      spellings};
}

// The table of activity code spellings the narrow copy's statement reads.
void MakeCodeSpellings(const QSqlDatabase& db, const NarrowCopy& narrow) {
  Drop(db, kDayCodes);
  db::Exec(db, QStringLiteral("CREATE TABLE %1 ([Activity Code] TEXT COLLATE NOCASE PRIMARY KEY)")
                   .arg(db::TempTable(kDayCodes)));
  db::Exec(db, QStringLiteral("INSERT INTO %1 SELECT [Activity Code] FROM (%2)")
                   .arg(db::TempTable(kDayCodes), narrow.spellings));
}

// Whether the last build made a narrow copy (it makes none where the views must be read).
bool NarrowCopyKept(const QSqlDatabase& db) {
  return db::Scalar(db, QStringLiteral("SELECT count(*) FROM temp.sqlite_master WHERE type = 'table' AND name = ?"),
                    {kDayRows})
             .toInt() > 0;
}

// The narrow copy of the day summary whose order has `keyCount` keys. Nothing in it depends on
// a row's place: a mend changes only the rows of the activity rows it names.
DayRows CopyDayRows(const QSqlDatabase& db, const DaySummarySql& day, qsizetype keyCount) {
  const std::optional<NarrowCopy> narrow = NarrowDayRows(db, day, keyCount);
  if (!narrow) {
    Drop(db, kDayRows);
    return {};
  }
  MakeCodeSpellings(db, *narrow);
  // Keyed by the activity row, so that the rows stand in the same order however they came in.
  try {
    CreateFromSelect(db, kDayRows, narrow->select, {}, nullptr, QStringLiteral("rid"));
  } catch (const db::DbError&) {
    // An activity row joined twice (a BHA or job record twice in a file without its keys):
    // the summaries read the views, which give it twice as they always have.
    if (!db::Scalar(db, QStringLiteral("SELECT count(*) > count(DISTINCT [rid]) FROM %1").arg(db::TempTable(kDayOrder)))
             .toBool())
      throw;
    Drop(db, kDayRows);
    return {};
  }
  // A BHA's rows, for its last row (LastDayRow).
  db::Exec(db, QStringLiteral("CREATE INDEX temp.[DaySummaryRows_bha] ON %1 ([BHA#])").arg(Q(kDayRows)));
  return narrow->day;
}

enum class QtdColumns { WithTorqueAndPressure, Plain };

// QTD: per job and BHA the sums and ranges of the rows of `codes` (all rows when empty).
QString QtdSql(const DayRows& day, QtdColumns columns, const QStringList& codes) {
  const bool wide = columns == QtdColumns::WithTorqueAndPressure;
  QStringList items = {
      "[tbljob_job id] AS [tbljob_job id]",
      "[BHA#] AS [BHA#]",
      "SUM([Delta Depth]) AS [TDDepth]",
      "SUM([Delta Time]) AS [TDtime]",
      Ratio("SUM([Delta Depth])", "SUM([Delta Time])") + " AS [AVGROP]",
  };
  if (wide)
    items << "MIN([SURFACE TORQUE]) AS [MINTORQ]"
          << "MAX([SURFACE TORQUE]) AS [MAXTORQ]";
  items << "MIN(" + AsNumber("[WOB]") + ") AS [MINWOB]"
        << "MAX(" + AsNumber("[WOB]") + ") AS [MAXWOB]"
        << "MIN([RPM]) AS [MINRPM]"
        << "MAX([RPM]) AS [MAXRPM]"
        << "MIN([SLACK OFF WT]) AS [MINSLACK]"
        << "MAX([SLACK OFF WT]) AS [MAXSLACK]"
        << "MIN([PICK UP WT]) AS [MINPU]"
        << "MAX([PICK UP WT]) AS [MAXPU]"
        << "MIN([RAB WT]) AS [MINRAB]"
        << "MAX([RAB WT]) AS [MAXRAB]";
  if (wide)
    items << "MIN([Analine Pt]) AS [MINSPP]"
          << "MAX([Analine Pt]) AS [MAXSPP]";
  items << "MIN([FLOWRATE]) AS [MINFLOW]"
        << "MAX([FLOWRATE]) AS [MAXFLOW]"
        << "MIN([START DEPTH]) AS [MINdepth]"
        << "MAX([END DEPTH]) AS [MAXdepth]";
  QString sql = "SELECT " + items.join(", ") + " FROM " + day.coded;
  if (!codes.isEmpty()) sql += " WHERE " + CodeIn(codes);
  sql += " GROUP BY [tbljob_job id], [BHA#] ORDER BY [tbljob_job id], [BHA#]";
  return sql;
}

void BuildQtd(const QSqlDatabase& db, const DayRows& day, QtdColumns columns, const QStringList& codes) {
  CreateFromSelect(db, "QTD", QtdSql(day, columns, codes));
}

// QSR: rotary and slide depth, hours and rates per BHA from the cross-tabulations.
QString QsrSql(const DayRows& day) {
  return "SELECT d.[BHA#] AS [BHA], d.[Drilling] AS [tROTARYdEPTH], d.[Sliding] AS [TsLIDEdepth], "
         "t.[Drilling] AS [TROTARYtime], t.[Sliding] AS [TSLIDETime], " +
         Ratio("d.[Drilling]", "t.[Drilling]") + " AS [ROTARYROP], " + Ratio("d.[Sliding]", "t.[Sliding]") +
         " AS [SLIDEROP] FROM " + day.depth + " d JOIN " + day.time +
         " t ON d.[BHA#] = t.[BHA#] "
         "ORDER BY d.[BHA#]";
}

void BuildQsr(const QSqlDatabase& db, const DayRows& day) { CreateFromSelect(db, "QSR", QsrSql(day)); }

// QTCirc: the circulating hours of each BHA.
const QStringList kCirculatingCodes = {"Drilling",    "Sliding",    "Reaming",
                                       "Circulating", "MWD Survey", "Drilling Cement"};

QString QtcircSql(const DayRows& day) {
  return "SELECT [tbljob_job id] AS [tbljob_job id], [BHA#] AS [BHA#], SUM([Delta Time]) AS [TCirctime] FROM " +
         day.coded + " WHERE " + CodeIn(kCirculatingCodes) +
         " GROUP BY [tbljob_job id], [BHA#] ORDER BY [tbljob_job id], [BHA#]";
}

// BHAS: each BHA once, in the order of its first row in the day summary (as DISTINCT gives
// them from the day summary's rows; the narrow copy is read in that order, not by its index).
QString BhasSql(const DayRows& day) {
  const QString rows =
      day.narrow
          ? QStringLiteral("(SELECT c.[BHA#] AS [BHA#] FROM %1 o JOIN %2 c ON c.[rid] = o.[rid] ORDER BY o.[seq])")
                .arg(db::TempTable(kDayOrder), db::TempTable(kDayRows))
          : day.rows;
  return "SELECT DISTINCT [BHA#] AS [BHA#] FROM " + rows;
}

QString GeneralSql(const DayRows& day) {
  return "SELECT MIN([tSTARTTIME]) AS [STARTTIME], [tblJOB_Job ID] AS [tblJOB_Job ID], "
         "MAX([tENDTIME]) AS [ENDTIME], [BHA#] AS [BHA#], SUM([Delta Time]) AS [HOURSBELOWROT] "
         "FROM " +
         day.rows + " GROUP BY [BHA#], [tblJOB_Job ID] ORDER BY [BHA#]";
}

// QSURVIN (`in`) or QSURVOUT: one row per BHA: its own row at its start (or end) time, the
// first (last) in the log's order when two rows share it.
QString PickSql(const DayRows& day, bool in) {
  const QString inc = in ? QStringLiteral("Inc in") : QStringLiteral("Inc Out");
  const QString azm = in ? QStringLiteral("Azm In") : QStringLiteral("Azm Out");
  // `lead` is followed by the rows' place in the day summary, each of its columns `direction`.
  const QString lead = in ? QStringLiteral("q.[tSTARTTIME]") : QStringLiteral("q.[tENDTIME] DESC, q.[tSTARTTIME] DESC");
  const QString direction = in ? QString() : QStringLiteral(" DESC");
  const QString time = in ? QStringLiteral("[tSTARTTIME]") : QStringLiteral("[tENDTIME]");
  QStringList terms{lead};
  for (const QString& c : day.place) terms << QStringLiteral("q.") + c + direction;
  const QString ordered = terms.join(QStringLiteral(", "));
  return QStringLiteral(
             "SELECT [BHA #] AS [BHA #], [Inc] AS %1, [Azimuth] AS %2, "
             "[tbljob_job id] AS [tbljob_job id] FROM (SELECT q.[BHA #], q.[Inc], q.[Azimuth], "
             "q.[tbljob_job id], ROW_NUMBER() OVER "
             "(PARTITION BY q.[BHA#] ORDER BY %3) AS [pick] FROM %5 q "
             "WHERE q.%4 IS NOT NULL) WHERE [pick] = 1 ORDER BY [BHA #]")
      .arg(Q(inc), Q(azm), ordered, time, day.rows);
}

// BHAS, QGENSUMMARY, QSURVIN and QSURVOUT: when each BHA went in and came out, its hours, and
// the inclination and azimuth of its first and last rows.
void BuildGeneralAndSurveys(const QSqlDatabase& db, const DayRows& day) {
  CreateFromSelect(db, "BHAS", BhasSql(day));
  CreateFromSelect(db, "QGENSUMMARY", GeneralSql(day));
  CreateFromSelect(db, "QSURVIN", PickSql(day, true));
  CreateFromSelect(db, "QSURVOUT", PickSql(day, false));
}

// ---- The same figures of the narrow copy, worked out in one pass -------------------------
//
// Each of the statements above reads every row of the copy again and sorts it by BHA: for a
// year's rows together they cost about as much as a plain read of those rows. Over the narrow
// copy the figures are worked out instead in one pass over its rows in the day summary's
// order, as SQLite works them out: sums as SUM gives them (a whole number while every value is
// one, else the values added as reals in the rows' order), least and greatest values as MIN
// and MAX compare them (numbers before text, text byte by byte in the column's collation,
// NOCASE folding the ASCII letters), each BHA's first and last row by the statements' order,
// and the tables' rows in the order of their ORDER BY. Where a row holds what the pass does
// not work out as SQLite does (text or a blob where a sum is taken, a sum past the whole
// numbers, text that is not UTF-8, two spellings of one BHA or of the job), the statements run
// instead.

using Kind = db::Statement::Kind;

// A value of the current row (its text valid until the next step).
struct Cell {
  Kind kind = Kind::Null;
  qint64 integer = 0;
  double real = 0;
  QByteArrayView text;
  bool isNull() const { return kind == Kind::Null; }
};

// A value kept from an earlier row.
struct SqlValue {
  Kind kind = Kind::Null;
  qint64 integer = 0;
  double real = 0;
  QByteArray text;

  SqlValue() = default;
  explicit SqlValue(const Cell& c) : kind(c.kind), integer(c.integer), real(c.real), text(c.text.toByteArray()) {}
  Cell cell() const { return Cell{kind, integer, real, QByteArrayView(text)}; }
  bool isNull() const { return kind == Kind::Null; }
  QVariant variant() const {
    switch (kind) {
      case Kind::Integer: return QVariant(integer);
      case Kind::Real: return QVariant(real);
      case Kind::Text: return QVariant(QString::fromUtf8(text));
      default: return QVariant();
    }
  }
};

// The pass met a value it does not work out as SQLite would.
struct GiveWay {};

Cell ReadCell(const db::Statement& row, int column) {
  const db::Statement::Stored s = row.stored(column);
  if (s.kind == Kind::Blob) throw GiveWay{};
  return Cell{s.kind, s.integer, s.real, s.utf8};
}

// Text that goes into a table as it was read (through a QString).
void CheckText(const Cell& v) {
  if (v.kind != Kind::Text) return;
  for (char c : v.text)
    if (static_cast<unsigned char>(c) >= 0x80) {
      if (!QUtf8StringView(v.text).isValidUtf8()) throw GiveWay{};
      return;
    }
}

// SQLite's order of two values: null first, then numbers by value (a whole number and a real
// compared exactly, as SQLite does through a long double), then text byte by byte, NOCASE
// folding the ASCII letters to lower case.
int Compare(const Cell& a, const Cell& b, bool nocase) {
  return db::CompareStored({a.kind, a.integer, a.real, a.text}, {b.kind, b.integer, b.real, b.text}, nocase);
}

// The same value stored the same way.
bool Identical(const Cell& a, const Cell& b) {
  if (a.kind != b.kind) return false;
  switch (a.kind) {
    case Kind::Integer: return a.integer == b.integer;
    case Kind::Real: return std::memcmp(&a.real, &b.real, sizeof a.real) == 0;
    case Kind::Text: return a.text == b.text;
    default: return true;
  }
}

// SUM as SQLite gives it.
struct Sum {
  qint64 whole = 0;
  double real = 0;
  qint64 count = 0;
  bool approximate = false;

  void add(const Cell& v) {
    if (v.kind == Kind::Null) return;
    if (v.kind != Kind::Integer && v.kind != Kind::Real) throw GiveWay{};  // SQLite reads text as a number
    ++count;
    if (v.kind == Kind::Integer) {
      real += static_cast<double>(v.integer);
      if (!approximate && __builtin_add_overflow(whole, v.integer, &whole)) throw GiveWay{};  // an error there
    } else {
      real += v.real;
      approximate = true;
    }
  }
  SqlValue value() const {
    SqlValue v;
    if (count == 0) return v;
    if (approximate) v.kind = Kind::Real, v.real = real;
    else v.kind = Kind::Integer, v.integer = whole;
    return v;
  }
};

// CAST(num AS REAL) / NULLIF(den, 0).
SqlValue RatioOf(const SqlValue& num, const SqlValue& den) {
  const auto real = [](const SqlValue& v) { return v.kind == Kind::Integer ? static_cast<double>(v.integer) : v.real; };
  SqlValue v;
  if (num.isNull() || den.isNull() || real(den) == 0) return v;
  const double r = real(num) / real(den);
  if (r != r) return v;
  v.kind = Kind::Real;
  v.real = r;
  return v;
}

// MIN or MAX as SQLite gives it: of equal values the first is kept.
struct Extreme {
  SqlValue best;
  void take(const Cell& v, bool nocase, bool greatest) {
    if (v.isNull()) return;
    if (!best.isNull()) {
      const int c = Compare(best.cell(), v, nocase);
      if (greatest ? c >= 0 : c <= 0) return;
    }
    CheckText(v);
    best = SqlValue(v);
  }
};

// The activity codes the figures count, each a bit; their names as `[ACTIVITY code] COLLATE
// NOCASE IN (...)` matches them.
const QList<std::pair<QByteArray, unsigned>>& CountedCodes() {
  static const QList<std::pair<QByteArray, unsigned>> codes = {
      {"drilling", 1},         {"sliding", 2},  {"circulating", 4}, {"jetting", 8},
      {"drilling cement", 16}, {"reaming", 32}, {"mwd survey", 64}};
  return codes;
}
constexpr unsigned kDrillingBit = 1, kSlidingBit = 2;

unsigned CodeBits(const QStringList& names) {
  unsigned bits = 0;
  for (const QString& n : names)
    for (const auto& [code, bit] : CountedCodes())
      if (n.toLatin1().toLower() == code) bits |= bit;
  return bits;
}

unsigned CodeBitOf(const Cell& code) {
  if (code.kind != Kind::Text) return 0;
  for (const auto& [name, bit] : CountedCodes()) {
    if (name.size() != code.text.size()) continue;
    bool same = true;
    for (qsizetype i = 0; i < name.size() && same; ++i) {
      unsigned char x = static_cast<unsigned char>(code.text[i]);
      if (x >= 'A' && x <= 'Z') x += 32;
      same = x == static_cast<unsigned char>(name[i]);
    }
    if (same) return bit;
  }
  return 0;
}

// The columns the pass reads, in this order.
enum PassColumn {
  cJob,
  cBha,
  cBhaRecord,
  cCode,
  cDepth,
  cTime,
  cTorque,
  cWob,
  cRpm,
  cSlack,
  cPickUp,
  cRab,
  cSpp,
  cFlow,
  cStartDepth,
  cEndDepth,
  cStart,
  cEnd,
  cInc,
  cAzimuth,
  cDate,
  cPlace,
  cColumns
};

// The figures of one BHA.
struct BhaFigures {
  SqlValue bha;
  // QTD of its counted rows: MIN and MAX of cTorque .. cFlow, MIN of the start depth, MAX of
  // the end depth.
  bool counted = false;
  Sum depth, time;
  Extreme least[cEndDepth + 1], greatest[cEndDepth + 1];
  bool circulating = false;  // QTCirc
  Sum circulatingTime;
  Sum drillingDepth, slidingDepth, drillingTime, slidingTime;  // QSR
  Extreme start, end;                                          // QGENSUMMARY
  Sum hours;
  // QSURVIN and QSURVOUT: the row picked, its times and the values taken.
  bool hasIn = false, hasOut = false;
  SqlValue inStart, outEnd, outStart;
  SqlValue in[3], out[3];  // [BHA #], Inc, Azimuth
  // Its last row as LastDayRow takes it: by date, start time and place.
  bool hasLast = false;
  SqlValue lastDate, lastStart;
  qint64 lastPlace = 0;
};

struct PassTables {
  QList<QVariantList> qtd, qsr, qtcirc, bhas, general, in, out, last;
};

// The columns of `table` that compare without regard to case (as CreateFromSelect made them).
QSet<QString> NoCaseColumns(const QSqlDatabase& db, const QString& table) {
  QSet<QString> names;
  QSqlQuery info = db::Exec(db, QStringLiteral("SELECT name, type FROM pragma_table_info(?, 'temp')"), {table});
  while (info.next())
    if (info.value(1).toString().compare(QLatin1String("TEXT"), Qt::CaseInsensitive) == 0)
      names << info.value(0).toString().toLower();
  return names;
}

// The BHAs `order` (indexes into `bhas`) ordered by `key` as ORDER BY orders them; gives way
// when two are equal in it (their order would be SQLite's choice).
template <typename Key>
void SortBy(QList<qsizetype>& order, const QList<BhaFigures>& bhas, Key key, bool nocase) {
  std::sort(order.begin(), order.end(),
            [&](qsizetype a, qsizetype b) { return Compare(key(bhas[a]).cell(), key(bhas[b]).cell(), nocase) < 0; });
  for (qsizetype i = 1; i < order.size(); ++i)
    if (Compare(key(bhas[order[i - 1]]).cell(), key(bhas[order[i]]).cell(), nocase) == 0) throw GiveWay{};
}

// The rows of QTD (of `qtdCodes`, all rows when empty; with torque and pressure when `wide`),
// QSR, QTCirc, BHAS, QGENSUMMARY, QSURVIN and QSURVOUT as the statements give them; none
// when the statements must run.
std::optional<PassTables> FiguresInOnePass(const QSqlDatabase& db, const QStringList& qtdCodes, bool wide) {
  try {
    const QSet<QString> nocase = NoCaseColumns(db, kDayRows);
    const auto folds = [&](const char* column) { return nocase.contains(QString::fromLatin1(column).toLower()); };
    const bool bhaNoCase = folds("BHA#"), recordNoCase = folds("BHA #"), startNoCase = folds("tSTARTTIME"),
               endNoCase = folds("tENDTIME"), dateNoCase = folds("DATE");
    // The ranged columns' collations (the WOB is a number worked out from the text).
    static const char* const kRanged[] = {"SURFACE TORQUE", "",           "RPM",      "SLACK OFF WT", "PICK UP WT",
                                          "RAB WT",         "Analine Pt", "FLOWRATE", "START DEPTH",  "END DEPTH"};
    bool rangedNoCase[cEndDepth + 1] = {};
    for (int c = cTorque; c <= cEndDepth; ++c) rangedNoCase[c] = *kRanged[c - cTorque] && folds(kRanged[c - cTorque]);
    const unsigned qtdBits = CodeBits(qtdCodes), circulatingBits = CodeBits(kCirculatingCodes);

    db::Statement row(
        db,
        QStringLiteral("SELECT c.[tbljob_job id], c.[BHA#], c.[BHA #], c.[ACTIVITY code], c.[Delta Depth], "
                       "c.[Delta Time], c.[SURFACE TORQUE], %1, c.[RPM], c.[SLACK OFF WT], c.[PICK UP WT], "
                       "c.[RAB WT], c.[Analine Pt], c.[FLOWRATE], c.[START DEPTH], c.[END DEPTH], c.[tSTARTTIME], "
                       "c.[tENDTIME], c.[Inc], c.[Azimuth], c.[DATE], o.[seq] FROM %2 o JOIN %3 c ON c.[rid] = o.[rid] "
                       "ORDER BY o.[seq]")
            .arg(AsNumber(QStringLiteral("c.[WOB]")), db::TempTable(kDayOrder), db::TempTable(kDayRows)));
    QList<BhaFigures> bhas;              // in the order of their first rows
    QHash<qint64, qsizetype> wholeBhas;  // the common case: BHAs numbered by whole numbers
    qsizetype at = -1;
    SqlValue job;
    bool first = true;
    Cell v[cColumns];
    while (row.step()) {
      for (int c = 0; c < cColumns; ++c) v[c] = ReadCell(row, c);
      // The rows are of one job, which every statement groups by and shows: the same job
      // everywhere, or the statements run.
      if (first) {
        CheckText(v[cJob]);
        job = SqlValue(v[cJob]);
        first = false;
      } else if (!Identical(job.cell(), v[cJob])) {
        throw GiveWay{};
      }
      // The row's BHA as GROUP BY tells them apart, each always written the same way.
      const Cell& bha = v[cBha];
      if (at < 0 || !Identical(bhas[at].bha.cell(), bha)) {
        at = bha.kind == Kind::Integer ? wholeBhas.value(bha.integer, -1) : -1;
        for (qsizetype i = 0; i < bhas.size() && at < 0; ++i)
          if (Compare(bhas[i].bha.cell(), bha, bhaNoCase) == 0) {
            if (!Identical(bhas[i].bha.cell(), bha)) throw GiveWay{};
            at = i;
          }
        if (at < 0) {
          CheckText(bha);
          at = bhas.size();
          bhas.append(BhaFigures{});
          bhas[at].bha = SqlValue(bha);
          if (bha.kind == Kind::Integer) wholeBhas.insert(bha.integer, at);
        }
      }
      BhaFigures& f = bhas[at];
      const unsigned code = CodeBitOf(v[cCode]);
      if (qtdCodes.isEmpty() || (code & qtdBits)) {
        f.counted = true;
        f.depth.add(v[cDepth]);
        f.time.add(v[cTime]);
        for (int c = cTorque; c <= cFlow; ++c) {
          if (!wide && (c == cTorque || c == cSpp)) continue;
          f.least[c].take(v[c], rangedNoCase[c], false);
          f.greatest[c].take(v[c], rangedNoCase[c], true);
        }
        f.least[cStartDepth].take(v[cStartDepth], rangedNoCase[cStartDepth], false);
        f.greatest[cEndDepth].take(v[cEndDepth], rangedNoCase[cEndDepth], true);
      }
      if (code & circulatingBits) {
        f.circulating = true;
        f.circulatingTime.add(v[cTime]);
      }
      if (code == kDrillingBit) f.drillingDepth.add(v[cDepth]), f.drillingTime.add(v[cTime]);
      if (code == kSlidingBit) f.slidingDepth.add(v[cDepth]), f.slidingTime.add(v[cTime]);
      f.start.take(v[cStart], startNoCase, false);
      f.end.take(v[cEnd], endNoCase, true);
      f.hours.add(v[cTime]);
      // QSURVIN: the least start time, its first row; QSURVOUT: the greatest end time, then
      // start time, their last row (the rows come in the order the picks break ties by).
      if (!v[cStart].isNull() && (!f.hasIn || Compare(v[cStart], f.inStart.cell(), startNoCase) < 0)) {
        for (int c : {cStart, cBhaRecord, cInc, cAzimuth}) CheckText(v[c]);
        f.hasIn = true;
        f.inStart = SqlValue(v[cStart]);
        f.in[0] = SqlValue(v[cBhaRecord]), f.in[1] = SqlValue(v[cInc]), f.in[2] = SqlValue(v[cAzimuth]);
      }
      {
        int c = f.hasLast ? Compare(v[cDate], f.lastDate.cell(), dateNoCase) : 1;
        if (c == 0) c = Compare(v[cStart], f.lastStart.cell(), startNoCase);
        if (c >= 0) {
          f.hasLast = true;
          f.lastDate = SqlValue(v[cDate]), f.lastStart = SqlValue(v[cStart]);
          f.lastPlace = v[cPlace].integer;
        }
      }
      if (!v[cEnd].isNull()) {
        int c = f.hasOut ? Compare(v[cEnd], f.outEnd.cell(), endNoCase) : 1;
        if (c == 0) c = Compare(v[cStart], f.outStart.cell(), startNoCase);
        if (c >= 0) {
          for (int k : {cStart, cEnd, cBhaRecord, cInc, cAzimuth}) CheckText(v[k]);
          f.hasOut = true;
          f.outEnd = SqlValue(v[cEnd]), f.outStart = SqlValue(v[cStart]);
          f.out[0] = SqlValue(v[cBhaRecord]), f.out[1] = SqlValue(v[cInc]), f.out[2] = SqlValue(v[cAzimuth]);
        }
      }
    }

    PassTables t;
    const QVariant jobValue = job.variant();
    // BHAS: as DISTINCT gives them, in the order of their first rows.
    for (const BhaFigures& f : bhas) {
      t.bhas << QVariantList{f.bha.variant()};
      t.last << QVariantList{f.bha.variant(), f.lastPlace};
    }
    // The others by BHA (the job being the same in every row).
    QList<qsizetype> byBha;
    for (qsizetype i = 0; i < bhas.size(); ++i) byBha << i;
    SortBy(
        byBha, bhas, [](const BhaFigures& b) -> const SqlValue& { return b.bha; }, bhaNoCase);
    for (qsizetype i : byBha) {
      const BhaFigures& f = bhas[i];
      const QVariant bha = f.bha.variant();
      if (f.counted) {
        const SqlValue depth = f.depth.value(), time = f.time.value();
        QVariantList r{jobValue, bha, depth.variant(), time.variant(), RatioOf(depth, time).variant()};
        for (int c = cTorque; c <= cFlow; ++c)
          if (wide || (c != cTorque && c != cSpp)) r << f.least[c].best.variant() << f.greatest[c].best.variant();
        r << f.least[cStartDepth].best.variant() << f.greatest[cEndDepth].best.variant();
        t.qtd << r;
      }
      if (f.circulating) t.qtcirc << QVariantList{jobValue, bha, f.circulatingTime.value().variant()};
      if (!f.bha.isNull()) {  // the cross-tabulations are joined on the BHA
        const SqlValue dd = f.drillingDepth.value(), sd = f.slidingDepth.value(), dt = f.drillingTime.value(),
                       st = f.slidingTime.value();
        t.qsr << QVariantList{bha,
                              dd.variant(),
                              sd.variant(),
                              dt.variant(),
                              st.variant(),
                              RatioOf(dd, dt).variant(),
                              RatioOf(sd, st).variant()};
      }
      t.general << QVariantList{f.start.best.variant(), jobValue, f.end.best.variant(), bha, f.hours.value().variant()};
    }
    // QSURVIN and QSURVOUT by the BHA record's number.
    for (const bool in : {true, false}) {
      QList<qsizetype> picked;
      for (qsizetype i = 0; i < bhas.size(); ++i)
        if (in ? bhas[i].hasIn : bhas[i].hasOut) picked << i;
      SortBy(
          picked, bhas, [&](const BhaFigures& b) -> const SqlValue& { return in ? b.in[0] : b.out[0]; }, recordNoCase);
      for (qsizetype i : picked) {
        const SqlValue* values = in ? bhas[i].in : bhas[i].out;
        (in ? t.in : t.out) << QVariantList{values[0].variant(), values[1].variant(), values[2].variant(), jobValue};
      }
    }
    return t;
  } catch (const GiveWay&) {
    return std::nullopt;
  }
}

// Drops `table` and makes it again as `select` would, holding `rows`.
void CreateFromRows(const QSqlDatabase& db, const QString& table, const QString& select,
                    const QList<QVariantList>& rows) {
  CreateLikeSelect(db, table, select);
  if (rows.isEmpty()) return;
  QStringList marks;
  for (qsizetype i = 0; i < rows.first().size(); ++i) marks << QStringLiteral("?");
  db::Statement insert(
      db, QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(db::TempTable(table), marks.join(QStringLiteral(", "))));
  for (const QVariantList& r : rows) {
    for (qsizetype i = 0; i < r.size(); ++i) insert.bind(int(i + 1), r[i]);
    insert.run();
  }
}

// The summaries over the day summary's rows `day`: QTD (as BuildQtd makes it), QSR, BHAS,
// QGENSUMMARY, QSURVIN, QSURVOUT and, with `circulating`, QTCirc. Over the narrow copy they
// are worked out in one pass where it can.
void BuildDaySummaries(const QSqlDatabase& db, const DayRows& day, QtdColumns columns, const QStringList& qtdCodes,
                       bool circulating) {
  const bool wide = columns == QtdColumns::WithTorqueAndPressure;
  Drop(db, kDayLast);
  if (day.narrow) {
    if (const std::optional<PassTables> t = FiguresInOnePass(db, qtdCodes, wide)) {
      db::Exec(db, QStringLiteral("CREATE TABLE %1 ([BHA#], [seq] INTEGER)").arg(db::TempTable(kDayLast)));
      db::Statement last(db, QStringLiteral("INSERT INTO %1 VALUES (?, ?)").arg(db::TempTable(kDayLast)));
      for (const QVariantList& r : t->last) {
        last.bind(1, r[0]);
        last.bind(2, r[1]);
        last.run();
      }
      CreateFromRows(db, "QTD", QtdSql(day, columns, qtdCodes), t->qtd);
      CreateFromRows(db, "QSR", QsrSql(day), t->qsr);
      CreateFromRows(db, "BHAS", BhasSql(day), t->bhas);
      CreateFromRows(db, "QGENSUMMARY", GeneralSql(day), t->general);
      CreateFromRows(db, "QSURVIN", PickSql(day, true), t->in);
      CreateFromRows(db, "QSURVOUT", PickSql(day, false), t->out);
      if (circulating) CreateFromRows(db, "QTCirc", QtcircSql(day), t->qtcirc);
      return;
    }
  }
  BuildQtd(db, day, columns, qtdCodes);
  BuildQsr(db, day);
  BuildGeneralAndSurveys(db, day);
  if (circulating) CreateFromSelect(db, "QTCirc", QtcircSql(day));
}

// QTD alone of all the rows of each BHA (as BuildQtd makes it).
void BuildQtdOfAllRows(const QSqlDatabase& db, const DayRows& day) {
  if (day.narrow)
    if (const std::optional<PassTables> t = FiguresInOnePass(db, {}, false)) {
      CreateFromRows(db, "QTD", QtdSql(day, QtdColumns::Plain, {}), t->qtd);
      return;
    }
  BuildQtd(db, day, QtdColumns::Plain, {});
}

// The BHA summary: one row per BHA that has rows in all of QSR, QGENSUMMARY, QSURVIN,
// QSURVOUT and QTD.
void BuildBhaSummary(const QSqlDatabase& db, const QString& table) {
  CreateFromSelect(
      db, table,
      "SELECT QSR.[TsLIDEdepth] AS [TsLIDEdepth], QSR.[tROTARYdEPTH] AS [tROTARYdEPTH], "
      "QSR.[TSLIDETime] AS [TSLIDETime], QSR.[TROTARYtime] AS [TROTARYtime], QSR.[ROTARYROP] AS [ROTARYROP], "
      "QSR.[SLIDEROP] AS [SLIDEROP], QGENSUMMARY.[STARTTIME] AS [STARTTIME], QGENSUMMARY.[ENDTIME] AS [ENDTIME], "
      "QGENSUMMARY.[HOURSBELOWROT] AS [HOURSBELOWROT], QSURVIN.[Inc in] AS [Inc in], QSURVIN.[Azm In] AS [Azm In], "
      "QSURVOUT.[Inc Out] AS [Inc Out], QSURVOUT.[Azm Out] AS [Azm Out], QTD.* "
      "FROM [QSR] JOIN [QGENSUMMARY] ON QSR.[BHA] = QGENSUMMARY.[BHA#] "
      "JOIN [QSURVIN] ON QGENSUMMARY.[tblJOB_Job ID] = QSURVIN.[tbljob_job id] AND QGENSUMMARY.[BHA#] = QSURVIN.[BHA #] "
      "JOIN [QSURVOUT] ON QSURVIN.[tbljob_job id] = QSURVOUT.[tbljob_job id] AND QSURVIN.[BHA #] = QSURVOUT.[BHA #] "
      "JOIN [QTD] ON QSURVOUT.[tbljob_job id] = QTD.[tbljob_job id] AND QSURVOUT.[BHA #] = QTD.[BHA#] "
      "ORDER BY QTD.[BHA#]");
}

// ---- Builds kept while nothing changed, mended when a few activity rows did --------------
//
// A post-well pack or a batch runs one report after another on the same job: the summary
// tables are built for the first and kept for the next as long as the stamp of every table
// and view they come from (and of the summary tables themselves) is unchanged. When all that
// changed in between is a few activity rows written on this connection (the day's rows added,
// a row edited or deleted: the common cases), the day summary's order is mended for them and
// the small tables built from the day summary are built again. Anything else builds everything.

enum class BuildKind { Dispatcher, Inventory };

const QString kItems = QStringLiteral("tbljobdateitems");

// The most activity rows mended one by one; more are built anew.
constexpr int kMostMendedRows = 32;

struct KeptBuild {
  BuildKind kind;
  QString job;
  std::optional<int> variant;      // the BHA of a build for report modes 4 and 17 (see BuildReportSummaryTables)
  std::optional<QList<int>> bhas;  // the BHAs built, when not all
  QByteArray stamp;                // of the sources and the built tables, taken after the build
  QByteArray otherStamp;           // the same without the activity rows
  QByteArray itemsMark;            // where the record of activity rows written stood then
};

QHash<QString, KeptBuild>& keptBuilds() {
  static QHash<QString, KeptBuild> kept;  // per connection
  return kept;
}

QStringList Sources(BuildKind kind) {
  QStringList t = {kItems, "tblBHAINFO", "tblJOB", "tbkactivitycode", "qdaysum0", "SUMDEPTH1", "SUMTIME1"};
  if (kind == BuildKind::Inventory) t << "TblJobCost";
  return t;
}

// A build: its tables, and the day summary they come from (its job fields and order, and the
// BHAs it takes when not all).
struct BuildShape {
  BuildKind kind;
  const QStringList& tables;
  const QStringList& jobFields;
  const DayOrder& order;
  std::optional<QList<int>> bhas;
};

// Writes the narrow copy's row of activity row `rid` again (from the order and the job's
// tables), or takes it out when the order no longer holds it.
void WriteNarrowRow(const QSqlDatabase& db, const NarrowCopy& narrow, qint64 rid) {
  QStringList columns;
  QSqlQuery info = db::Exec(db, QStringLiteral("SELECT name FROM pragma_table_info(?, 'temp')"), {kDayRows});
  while (info.next()) columns << Q(info.value(0).toString());
  const QString copy = db::TempTable(kDayRows);
  if (db::RunOnce(db,
                  QStringLiteral("INSERT OR REPLACE INTO %1 (%2) SELECT s.* FROM (%3) s WHERE s.[rid] = ?")
                      .arg(copy, columns.join(QStringLiteral(", ")), narrow.select),
                  {rid}) == 0)
    db::Exec(db, QStringLiteral("DELETE FROM %1 WHERE [rid] = ?").arg(copy), {rid});
}

const QString kDayPlaces = QStringLiteral("DaySummaryPlaces");

// Numbers the rows of the order from place `first` on anew, with the activity rows `added`
// among them, in the order a build from scratch gives them (by the keys as SQLite compares
// them, then by the activity row's id). Moving each row's place where it stands would write it
// twice and cost as much as the build: the rows are set aside and put back in order, each
// taking the next place. From the last half on, the rows from `first` are taken out and put
// back; before it, the table is made anew, which writes each row once.
void NumberPlaces(const QSqlDatabase& db, const QString& jobId, const BuildShape& shape, const DaySummarySql& sql,
                  qint64 first, const QList<qint64>& added) {
  const QString order = db::TempTable(kDayOrder), places = db::TempTable(kDayPlaces);
  QStringList keys;
  for (qsizetype i = 0; i < shape.order.keys.size(); ++i) keys << QStringLiteral("[k%1]").arg(i);
  const QString keyList = keys.join(QStringLiteral(", "));
  const qint64 count = db::Scalar(db, QStringLiteral("SELECT count(*) FROM %1").arg(order)).toLongLong();
  const bool anew = 2 * (count + 1 - first) > count;
  Drop(db, kDayPlaces);
  db::Exec(
      db,
      QStringLiteral("CREATE TABLE %1 AS SELECT [seq], [rid], %2 FROM %3 WHERE [seq] >= ?").arg(places, keyList, order),
      {anew ? 0 : first});
  for (qint64 rid : added)
    db::Exec(db,
             QStringLiteral("INSERT INTO %1 ([rid], %2) SELECT [tbljobdateitems].rowid, %3 FROM [tbljobdateitems] "
                            "%4%5 AND [tbljobdateitems].rowid = ?")
                 .arg(places, keyList, shape.order.keys.join(QStringLiteral(", ")), sql.joins, sql.job),
             {jobId, rid});
  if (anew) {
    MakeOrderTable(db, keys.size());
    db::Exec(db,
             QStringLiteral("INSERT INTO %1 ([seq], [rid], %2) SELECT [seq], [rid], %2 FROM %3 WHERE [seq] < ? "
                            "ORDER BY [seq]")
                 .arg(order, keyList, places),
             {first});
  } else {
    db::Exec(db, QStringLiteral("DELETE FROM %1 WHERE [seq] >= ?").arg(order), {first});
  }
  // The places go on from the last one kept, one by one in the order of the insert.
  db::Exec(db,
           QStringLiteral("INSERT INTO %1 ([rid], %2) SELECT [rid], %2 FROM %3 WHERE [seq] >= ? OR [seq] IS NULL "
                          "ORDER BY %2, [rid]")
               .arg(order, keyList, places),
           {first});
  Drop(db, kDayPlaces);
}

// Mends the kept order of the day summary (and its narrow copy) for the activity rows `rows`,
// written since it was built (added, changed or deleted): a row that keeps its place has its
// narrow row written again; a row that left the job's rows or moved is taken out, and one that
// joined them or moved is put in, the rows from the first place that changed being numbered
// anew. The day summary itself, a view over the order, then shows the rows as they are. The
// narrow copy holds no places: only the rows named are written there. False, with nothing
// written, when a row of the order went from the table unseen (its row id changed, or a
// REPLACE took it out): only a build from scratch can tell what became of it.
bool MendDaySummary(const QSqlDatabase& db, const QString& jobId, const BuildShape& shape, const DaySummarySql& sql,
                    const QList<qint64>& rows, const std::optional<NarrowCopy>& narrow) {
  const QString order = db::TempTable(kDayOrder);
  // A build that found an activity row joined twice made no narrow copy.
  if (narrow && !NarrowCopyKept(db)) return false;
  QStringList marks;
  QVariantList named;
  for (qint64 rid : rows) marks << QStringLiteral("?"), named << rid;
  if (db::Scalar(db,
                 QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1 o WHERE o.[rid] NOT IN (%2) AND NOT EXISTS "
                                "(SELECT 1 FROM [tbljobdateitems] i WHERE i.rowid = o.[rid]))")
                     .arg(order, marks.join(QStringLiteral(", "))),
                 named)
          .toBool())
    return false;

  const int keyCount = int(shape.order.keys.size());
  QStringList keyColumns;
  for (int i = 0; i < keyCount; ++i) keyColumns << QStringLiteral("[k%1]").arg(i);
  // Where a row of these keys goes: after every row of the order that sorts before it (the
  // build sorts by the keys, as SQLite compares them, then by the activity row's id).
  QString before = QStringLiteral("o.[rid] < ?");
  for (int i = keyCount - 1; i >= 0; --i)
    before = QStringLiteral("((o.[k%1] IS NULL AND ? IS NOT NULL) OR o.[k%1] < ? OR (o.[k%1] IS ? AND %2))")
                 .arg(i)
                 .arg(before);
  const QString placeSql = QStringLiteral("SELECT count(*) + 1 FROM %1 o WHERE %2").arg(order, before);
  const QString nowSql = QStringLiteral("SELECT %1 FROM [tbljobdateitems] %2%3 AND [tbljobdateitems].rowid = ?")
                             .arg(shape.order.keys.join(QStringLiteral(", ")), sql.joins, sql.job);

  struct Change {
    qint64 rid;
    std::optional<qint64> seq;         // its place in the order now, if it has one
    std::optional<QVariantList> keys;  // its keys when it is one of the job's rows
    bool samePlace = false;
  };
  QList<Change> changes;
  for (qint64 rid : rows) {
    Change c{rid, {}, {}};
    QSqlQuery was = db::Exec(
        db,
        QStringLiteral("SELECT [seq], %1 FROM %2 WHERE [rid] = ?").arg(keyColumns.join(QStringLiteral(", ")), order),
        {rid});
    QVariantList oldKeys;
    if (was.next()) {
      c.seq = was.value(0).toLongLong();
      for (int i = 0; i < keyCount; ++i) oldKeys << was.value(i + 1);
    }
    QSqlQuery now = db::Exec(db, nowSql, {jobId, rid});
    if (now.next()) {
      QVariantList keys;
      for (int i = 0; i < keyCount; ++i) keys << now.value(i);
      c.keys = keys;
    }
    if (c.seq && c.keys) {
      bool same = true;
      for (int i = 0; i < keyCount; ++i)
        same = same && db::Scalar(db, QStringLiteral("SELECT ? IS ?"), {oldKeys[i], (*c.keys)[i]}).toBool();
      c.samePlace = same;
    }
    changes << c;
  }

  // The rows before the first place that changes keep theirs: every row taken out stood at or
  // after it, and every row put in sorts after all the rows before it.
  const qint64 count = db::Scalar(db, QStringLiteral("SELECT count(*) FROM %1").arg(order)).toLongLong();
  qint64 first = count + 1;
  for (const Change& c : changes) {
    if (c.samePlace) continue;
    if (c.seq) first = std::min(first, *c.seq);
    if (c.keys) {
      QVariantList ordered;
      for (int i = 0; i < keyCount; ++i) ordered << (*c.keys)[i] << (*c.keys)[i] << (*c.keys)[i];
      ordered << c.rid;
      first = std::min(first, db::Scalar(db, placeSql, ordered).toLongLong());
    }
  }

  if (narrow) MakeCodeSpellings(db, *narrow);
  bool moved = false;
  QList<qint64> added;
  for (const Change& c : changes) {
    if (c.samePlace) continue;
    moved = true;
    if (c.seq) db::Exec(db, QStringLiteral("DELETE FROM %1 WHERE [rid] = ?").arg(order), {c.rid});
    if (c.keys) added << c.rid;
  }
  if (moved) NumberPlaces(db, jobId, shape, sql, first, added);
  if (narrow)
    for (const Change& c : changes) WriteNarrowRow(db, *narrow, c.rid);
  return true;
}

// The tables and views whose stamp tells whether a kept build still holds.
QStringList Watched(const BuildShape& shape) {
  return Sources(shape.kind) + shape.tables + QStringList{kDayOrder, kDayRows};
}

// Whether the build kept on this connection is this one, with nothing changed since.
bool KeptUnchanged(const QSqlDatabase& db, const BuildShape& shape, const QString& jobId,
                   const std::optional<int>& variant) {
  const auto kept = keptBuilds().constFind(db.connectionName());
  if (kept == keptBuilds().cend() || kept->kind != shape.kind || kept->job != jobId || kept->variant != variant ||
      kept->bhas != shape.bhas)
    return false;
  const QByteArray now = db::ChangeStamp(db, Watched(shape));
  return !now.isEmpty() && now == kept->stamp;
}

// Runs the build of `shape` (the day summary, then `rest` of it) as RunBuild does, unless the
// same build of the same job is in the database and unchanged, or can be mended.
template <typename Rest>
void BuildUnlessKept(const QSqlDatabase& db, const BuildShape& shape, const QString& jobId,
                     const std::optional<int>& variant, Rest rest) {
  const QStringList watched = Watched(shape);
  QStringList others = watched;
  others.removeAll(kItems);
  const QString connection = db.connectionName();
  const QByteArray before = db::ChangeStamp(db, watched);
  const auto kept = keptBuilds().constFind(connection);
  std::optional<KeptBuild> last;
  if (!before.isEmpty() && kept != keptBuilds().cend() && kept->kind == shape.kind && kept->job == jobId &&
      kept->variant == variant && kept->bhas == shape.bhas) {
    if (kept->stamp == before) return;
    if (kept->otherStamp == db::ChangeStamp(db, others)) last = *kept;
  }
  keptBuilds().remove(connection);

  bool built = false;
  if (last) {
    // Rows added, changed or deleted; rows that went unnamed (a REPLACE, a changed row id)
    // are found missing by the mend, which then gives way to a build.
    const std::optional<QList<db::RowWrite>> writes = db::RowWritesSince(db, kItems, last->itemsMark);
    QList<qint64> rows;
    const bool mendable = writes.has_value();
    for (const db::RowWrite& w : writes.value_or(QList<db::RowWrite>{}))
      if (!rows.contains(w.rowid)) rows << w.rowid;
    // A build of some BHAs is small: it is made again.
    if (mendable && !shape.bhas && rows.size() <= kMostMendedRows) {
      built = RunBuild(
          db, shape.tables,
          [&] {
            // Read again inside the transaction: from here on another program's commit cannot
            // come between the record and the rows read.
            if (db::RowWritesSince(db, kItems, last->itemsMark) != writes) return false;
            const DaySummarySql day = DaySummaryStatement(db, shape.jobFields);
            const std::optional<NarrowCopy> narrow = NarrowDayRows(db, day, shape.order.keys.size());
            if (!MendDaySummary(db, jobId, shape, day, rows, narrow)) return false;
            for (const QString& t : shape.tables)
              if (t.compare(QLatin1String("QDAYSUMMARY"), Qt::CaseInsensitive) != 0) Drop(db, t);
            rest(narrow ? narrow->day : DayRows{});
            return true;
          },
          false);
    }
  }
  if (!built)
    RunBuild(
        db, shape.tables,
        [&] {
          const DaySummarySql day = DaySummaryStatement(db, shape.jobFields);
          BuildDaySummary(db, jobId, day, shape.order, shape.bhas);
          rest(CopyDayRows(db, day, shape.order.keys.size()));
        },
        true, !shape.bhas);

  const QByteArray after = db::ChangeStamp(db, watched);
  const QByteArray otherAfter = db::ChangeStamp(db, others);
  const QByteArray mark = db::WatchRowWrites(db, kItems);
  if (!after.isEmpty() && !otherAfter.isEmpty() && !mark.isEmpty())
    keptBuilds().insert(connection, {shape.kind, jobId, variant, shape.bhas, after, otherAfter, mark});
}

// The report-day tables of the last report-day build of a connection, kept for the next
// report day: a pack prints a report for every day of the job, and each day's tables differ
// from the last day's in their rows alone. They are emptied and filled again by the statements
// that filled them (kept prepared), rather than dropped and made anew, as long as they and the
// file's tables they copy stand as they were made.
struct DayTablesShape {
  qint64 fileSchema = 0;    // the job database's schema version (its tables' columns)
  QStringList definitions;  // each table as the connection stores its definition
  bool operator==(const DayTablesShape&) const = default;
};

struct KeptDayTables {
  std::optional<DayTablesShape> shape;
  QStringList inserts;  // the statement that fills each table, in the order of kDayTablesFilled
};

// The report-day tables in the order they are filled: each after those it reads.
const QStringList kDayTablesFilled = {"QJOB", "QBHAINFO", "QDAYITEMS2", "QDAYITEMS", "QJOINJOBDAYITEMs"};

QHash<QString, KeptDayTables>& keptDayTables() {
  static QHash<QString, KeptDayTables> kept;  // per connection
  static const bool forgettable = (kept::OnForget([] { kept.clear(); }), true);
  Q_UNUSED(forgettable);
  return kept;
}

// The shape of the report-day tables as they stand; none when one of them is missing.
std::optional<DayTablesShape> ShapeOfDayTables(const QSqlDatabase& db) {
  DayTablesShape shape;
  {
    db::CachedStatement version(db, QStringLiteral("PRAGMA main.schema_version"));
    if (!version->step()) return std::nullopt;
    shape.fileSchema = version->integer(0);
  }
  db::CachedStatement q(db, QStringLiteral("SELECT sql FROM temp.sqlite_master WHERE type = 'table' AND name = ? "
                                           "COLLATE NOCASE"));
  for (const QString& table : kDayTablesFilled) {
    q->bind(1, table);
    if (!q->step() || q->isNull(0)) return std::nullopt;
    shape.definitions << q->text(0);
    q->reset();
  }
  return shape;
}

}  // namespace

const QStringList& DispatcherSummaryTables() {
  static const QStringList t = {"BHAS",        "QSR", "QSURVIN", "QSURVOUT",     "QDAYSUMMARY",
                                "QGENSUMMARY", "QTD", "QTCirc",  "tQBHASUMMARY", "QBHASUMMARY"};
  return t;
}

const QStringList& ReportDayTables() {
  static const QStringList t = {"QJOB", "QBHAINFO", "QDAYITEMS", "QDAYITEMS2", "QJOINJOBDAYITEMs"};
  return t;
}

const QStringList& InventorySummaryTables() {
  static const QStringList t = {"BHAS", "QSR",         "QSURVIN",       "QSURVOUT",   "QDAYSUMMARY",     "QGENSUMMARY",
                                "QTD",  "QBHASUMMARY", "QDAILYSUMMARY", "QDAILYCOST", "QTOTALDAYSUMMARY"};
  return t;
}

void BuildReportSummaryTables(const QSqlDatabase& db, const QString& jobId, int reportMode, int currentBha,
                              const std::optional<QList<int>>& bhas) {
  const BuildShape shape{BuildKind::Dispatcher, DispatcherSummaryTables(), kDispatcherJobFields, DispatcherOrder(),
                         bhas};
  // Modes 4 and 17 build differently only when their BHA has none of the counted rows: a kept
  // build of the other reports in which it has some is the build they would make (a pack's
  // detailed report of each BHA shares one build).
  std::optional<int> variant;
  if (reportMode == 4 || reportMode == 17) {
    variant = currentBha;
    if (KeptUnchanged(db, shape, jobId, std::nullopt) &&
        db::Scalar(db, QStringLiteral("SELECT COUNT(*) FROM temp.[QTD] WHERE [BHA#] = ?"), {currentBha}).toInt() > 0)
      variant.reset();
  }
  BuildUnlessKept(db, shape, jobId, variant, [&](const DayRows& day) {
    BuildDaySummaries(db, day, QtdColumns::WithTorqueAndPressure,
                      {"Circulating", "Drilling", "Sliding", "Jetting", "Drilling Cement"}, true);
    if (reportMode == 4 || reportMode == 17) {
      const QVariant n = db::Scalar(db, "SELECT COUNT(*) FROM [QTD] WHERE [BHA#] = ?", {currentBha});
      if (n.toInt() == 0) BuildQtdOfAllRows(db, day);
    }
    BuildBhaSummary(db, "tQBHASUMMARY");
    CreateFromSelect(db, "QBHASUMMARY",
                     "SELECT t.*, c.[TCirctime] AS [TCirctime] FROM [tQBHASUMMARY] t JOIN [QTCirc] c "
                     "ON c.[BHA#] = t.[BHA#] AND t.[tbljob_job id] = c.[tbljob_job id] ORDER BY t.[BHA#]");
  });
}

bool WholeJobSummariesKept(const QSqlDatabase& db, const QString& jobId) {
  const BuildShape wholeJob{BuildKind::Dispatcher, DispatcherSummaryTables(), kDispatcherJobFields, DispatcherOrder(),
                            std::nullopt};
  return KeptUnchanged(db, wholeJob, jobId, std::nullopt);
}

void BuildReportDayTables(const QSqlDatabase& db, const QString& jobId, const QDate& day, const QString& reportTime) {
  const activity::SqlCondition inDay =
      activity::ReportDayCondition(activity::MakeReportDayWindow(day, reportTime), "[tbljobdateitems]");
  QVariantList dayValues{jobId};
  dayValues += inDay.values;
  // The values each table's statement takes, in the order of kDayTablesFilled.
  const QList<QVariantList> values = {{jobId}, {jobId, activity::DateValue(day)}, dayValues, {jobId}, {}};

  const QString connection = db.connectionName();
  if (const auto kept = keptDayTables().constFind(connection); kept != keptDayTables().cend()) {
    const KeptDayTables last = *kept;
    keptDayTables().remove(connection);
    bool refilled = false;
    try {
      refilled = RunBuild(
          db, ReportDayTables(),
          [&] {
            // Read inside the transaction: nothing can change the file's tables meanwhile.
            if (!last.shape || ShapeOfDayTables(db) != last.shape) return false;
            for (int i = 0; i < last.inserts.size(); ++i) {
              // With a condition SQLite deletes row by row, so that the connection's record of
              // written rows (ChangeStamp) counts every row as a build from scratch does.
              db::Run(db, QStringLiteral("DELETE FROM %1 WHERE 1").arg(db::TempTable(kDayTablesFilled[i])));
              db::Run(db, last.inserts[i], values[i]);
            }
            return true;
          },
          false);
    } catch (const db::DbError&) {
      // The build from scratch below says what is wrong, if anything still is.
    }
    if (refilled) {
      keptDayTables().insert(connection, last);
      return;
    }
  }

  KeptDayTables made;
  made.inserts.resize(kDayTablesFilled.size());
  RunBuild(db, ReportDayTables(), [&] {
    CreateFromSelect(db, "QJOB", "SELECT * FROM [tblJOB] WHERE [Job ID] = ?", values[0], &made.inserts[0]);
    CreateFromSelect(db, "QBHAINFO", "SELECT * FROM [tbljobdate] WHERE [Job ID] = ? AND [Date] = ?", values[1],
                     &made.inserts[1]);
    CreateFromSelect(db, "QDAYITEMS2",
                     "SELECT * FROM [tbljobdateitems] WHERE [tbljobdateitems].[JOB ID] = ? AND " + inDay.sql +
                         " ORDER BY [tbljobdateitems].[DATE], " + StoredTimeSql("[tbljobdateitems].[START TIME]"),
                     values[2], &made.inserts[2]);
    CreateFromSelect(db, "QDAYITEMS", "SELECT * FROM [QDAYITEMS2] WHERE [QDAYITEMS2].[JOB ID] = ? ORDER BY rowid",
                     values[3], &made.inserts[3]);
    const QString list = JoinedSelectList({{"QJOB", TableColumns(db, "QJOB")},
                                           {"QBHAINFO", TableColumns(db, "QBHAINFO")},
                                           {"QDAYITEMS", TableColumns(db, "QDAYITEMS")}});
    CreateFromSelect(db, "QJOINJOBDAYITEMs",
                     "SELECT " + list + " FROM [QJOB], [QBHAINFO], [QDAYITEMS] ORDER BY [QDAYITEMS].[DATE], " +
                         StoredTimeSql("[QDAYITEMS].[START TIME]"),
                     values[4], &made.inserts[4]);
    made.shape = ShapeOfDayTables(db);
  });
  if (made.shape) keptDayTables().insert(connection, made);
}

void BuildSummaryTables(const QSqlDatabase& db, const QString& jobId) {
  static const QStringList jobFields = {"Job ID"};
  const BuildShape shape{BuildKind::Inventory, InventorySummaryTables(), jobFields, InventoryOrder(), std::nullopt};
  BuildUnlessKept(db, shape, jobId, std::nullopt, [&](const DayRows& day) {
    BuildDaySummaries(db, day, QtdColumns::Plain, {"Drilling", "Sliding"}, false);
    BuildBhaSummary(db, "QBHASUMMARY");
    CreateFromSelect(
        db, "QDAILYSUMMARY",
        "SELECT [tbljob_job id] AS [tbljob_job id], [DATE] AS [date], SUM([Delta Depth]) AS [Total Depth], "
        "SUM([Delta Time]) AS [Total Time], MIN([BHA#]) AS [MIN BHA#], MAX([BHA#]) AS [MAX BHA#], "
        "MIN(" +
            AsNumber("[WOB]") + ") AS [MIN WOB], MAX(" + AsNumber("[WOB]") +
            ") AS [MAX WOB], "
            "MIN([RPM]) AS [MIN RPM], MAX([RPM]) AS [MAX RPM], "
            "MIN([SLACK OFF WT]) AS [MIN SLwt], MAX([SLACK OFF WT]) AS [MAX SLwt], MIN([PICK UP WT]) AS [MIN PU], "
            "MAX([PICK UP WT]) AS [MAX PU], MIN([RAB WT]) AS [MIN RAB], MAX([RAB WT]) AS [MAX RAB], "
            "MIN([FLOWRATE]) AS [MIN FLOW], MAX([FLOWRATE]) AS [MAX FLOW], MIN([START DEPTH]) AS [MIN Depth], "
            "MAX([END DEPTH]) AS [Max Depth], MIN([Inc]) AS [Min Inc], MAX([Inc]) AS [Max Inc], "
            "MIN([Azimuth]) AS [Min Azimuth], MAX([Azimuth]) AS [Max Azimuth] FROM " +
            day.coded + " WHERE " + CodeIn({"Drilling", "Sliding"}) +
            " GROUP BY [DATE], [tbljob_job id] ORDER BY [DATE], [tbljob_job id]");
    CreateFromSelect(db, "QDAILYCOST",
                     "SELECT [JOB ID] AS [JOB ID], [Date] AS [Date], SUM([PRICE]) AS [DAILY COST] FROM [TblJobCost] "
                     "WHERE [JOB ID] = ? GROUP BY [JOB ID], [Date] ORDER BY [Date]",
                     {jobId});
    CreateFromSelect(db, "QTOTALDAYSUMMARY",
                     "SELECT s.*, c.[DAILY COST] AS [Daily Cost] FROM [QDAILYSUMMARY] s "
                     "LEFT JOIN [QDAILYCOST] c ON c.[Date] = s.[date] ORDER BY s.[date]");
  });
}

bool BuildSummaryTables() {
  const SessionContext& c = session().context;
  try {
    BuildSummaryTables(db::Open(c.JobDatabasePath), c.CurrentJobID);
    return true;
  } catch (const db::DbError& e) {
    db::ShowError(e, platform::Icon::Critical, QString(), QStringLiteral("The summary tables could not be built:\n%1"));
    return false;
  }
}

std::optional<QSqlRecord> LastDayRow(const QSqlDatabase& db, int bha) {
  if (!db::TableExists(db, kDaySummary)) return std::nullopt;
  // The row is found in the narrow copy when the last build made one: through the view, every
  // row of the job would be joined to its BHA and job to find it.
  QString sql = QStringLiteral(
                    "SELECT * FROM %1 WHERE [BHA#] = ? ORDER BY [date] DESC, [tSTARTTIME] DESC, "
                    "[rowid] DESC LIMIT 1")
                    .arg(Q(kDaySummary));
  QVariant key = bha;
  if (db::TableExists(db, kDayLast)) {
    // Found by the last build's pass over the narrow copy.
    key = db::Scalar(db, QStringLiteral("SELECT [seq] FROM %1 WHERE [BHA#] = ?").arg(db::TempTable(kDayLast)), {bha});
    if (!key.isValid()) return std::nullopt;
    sql = QStringLiteral("SELECT * FROM %1 WHERE [rowid] = ?").arg(Q(kDaySummary));
  } else if (NarrowCopyKept(db)) {
    // Its place among rows of the same day and time: the order's keys, then the activity row.
    QStringList last{QStringLiteral("[DATE] DESC"), QStringLiteral("[tSTARTTIME] DESC")};
    QSqlQuery keys = db::Exec(
        db, QStringLiteral("SELECT name FROM pragma_table_info(?, 'temp') WHERE name GLOB 'k[0-9]*' ORDER BY cid"),
        {kDayRows});
    while (keys.next()) last << Q(keys.value(0).toString()) + QStringLiteral(" DESC");
    last << QStringLiteral("[rid] DESC");
    const QVariant rid = db::Scalar(db,
                                    QStringLiteral("SELECT [rid] FROM %1 WHERE [BHA#] = ? ORDER BY %2 LIMIT 1")
                                        .arg(db::TempTable(kDayRows), last.join(QStringLiteral(", "))),
                                    {bha});
    if (!rid.isValid()) return std::nullopt;
    key = db::Scalar(db, QStringLiteral("SELECT [seq] FROM %1 WHERE [rid] = ?").arg(db::TempTable(kDayOrder)), {rid});
    if (!key.isValid()) return std::nullopt;
    sql = QStringLiteral("SELECT * FROM %1 WHERE [rowid] = ?").arg(Q(kDaySummary));
  }
  db::CachedStatement row(db, sql);
  row->bind(1, key);
  if (!row->step()) return std::nullopt;
  QSqlRecord record = row->copiedRecord(kDaySummary);
  // The view's own column giving each row's place.
  const int place = record.count() - 1;
  if (place >= 0 && record.fieldName(place) == QLatin1String("rowid")) record.remove(place);
  return record;
}

}  // namespace kelvane::summary

/*
 * Creates the job's data sources, connects them to one database and binds their statements to a
 * job. The constructor makes one source per kJobSources entry plus the job table; open then hands
 * them the connection, so it has to succeed before a bind routine can read. A job's bind routine
 * looks up its source, replaces the statement with the job ID as a bound value and refreshes at
 * once. The sources are shared, so a rebind changes what other users of the same source see. Only
 * open and bindJobRow record a failure in error_.
 */
#include "editor/JobData.h"

#include "core/db/Database.h"

namespace kelvane::editor {
namespace {

using data::DataSource;

// The table each source shows until a statement is bound; the others get their statement at
// run time.
const std::map<JobSource, const char*>& designSources() {
  // Built on the first call and kept. Sources absent here, such as ToolGroups and JobCosts, start
  // with an empty record source.
  static const std::map<JobSource, const char*> m = {
      {JobSource::JobRow, "tblJOB"},
      {JobSource::JobStatuses, "tbkJOBActive"},
      {JobSource::JobTypes, "tbkjobtype"},
      {JobSource::JobTypesSpare, "tbkjobtype"},
      {JobSource::BhaList, "tblBHAINFO"},
      {JobSource::CurrentBha, "tblBHAINFO"},
      {JobSource::Inventory, "TBLJOBINVENTORY"},
      {JobSource::Connections, "tbkconn"},
      {JobSource::BitMakers, "TBKGROUPMFGLOOKUP"},
      {JobSource::ConnectionsSpare, "tbkconn"},
      {JobSource::BitItem, "tblBHAitems"},
      {JobSource::DayItems, "tbljobdateitems"},
      {JobSource::ActivityCodes, "tbkactivitycode"},
      {JobSource::BitBearings, "TBKBITBEARING"},
      {JobSource::BitRecord, "tbljobbhabit"},
      {JobSource::PullReasons, "tbktblreasonpooh"},
      {JobSource::BearingSeals, "TBKBITBEARINGSEALS"},
      {JobSource::BitBearingsSpare, "TBKBITBEARING"},
      {JobSource::BitTypes, "TBKBITTYPE"},
      {JobSource::BitLocations, "TBKBITLOCATION"},
      {JobSource::BitTypesSpare, "TBKBITTYPE"},
      {JobSource::BhaItemsSpare, "tblBHAitems"},
      {JobSource::GroupInventory, "tbltoolgrpserial"},
      {JobSource::ToolTypes, "TBKDRILLPIPE"},
      {JobSource::JobDayItems, "tbljobdateitems"},
      {JobSource::Defaults, "tblDefaults"},
      {JobSource::BhaDayItems, "tbljobdateitems"},
      {JobSource::ReportDayItems, "tbljobdateitems"},
      {JobSource::Days, "tbljobdate"},
      {JobSource::DaysTable, "tbljobdate"},
      {JobSource::CostGroups, "tbkcostgroup"},
      {JobSource::ChargeMethods, "TBKCHARGEBY"},
      {JobSource::UnitChoices, "TBKMEASUREMENTUNITS"},
      {JobSource::JobUnits, "tblJOBUNITS"},
      {JobSource::BhaTypes, "tbkBHATYPE"},
      {JobSource::PictureItems, "TBKTBLTOOLGROUPS"},
      {JobSource::DayCosts, "TblJobCost"},
      {JobSource::BhaDays, "tbljobdateitems"},
  };
  return m;
}

}  // namespace

// 5 March 2024 becomes "2024-03-05", so text order is also date order. An invalid date gives an
// empty string.
QString StoredDate(const QDate& day) { return day.toString(Qt::ISODate); }

QString JobData::SourceName(JobSource source) {
  // The number is the enum value, not the position in kJobSources: DayCosts is "Form1.Data2(49)"
  // although it stands at index 47.
  return QStringLiteral("Form1.Data2(%1)").arg(static_cast<int>(source));
}
QString JobData::JobTableSourceName() { return QStringLiteral("Form1.Data1"); }

QString JobData::DesignSource(JobSource source) {
  const auto it = designSources().find(source);
  return it == designSources().end() ? QString() : QString::fromLatin1(it->second);
}

JobData::JobData(QObject* parent) : QObject(parent) {
  for (JobSource s : kJobSources) {
    auto source = std::make_unique<DataSource>(SourceName(s), this);
    source->setRecordSource(DesignSource(s));
    sources_.emplace(s, std::move(source));
  }
  data1_ = std::make_unique<DataSource>(JobTableSourceName(), this);
  data1_->setRecordSource(QStringLiteral("tblJOB"));
}

// Members are destroyed in reverse order of declaration, so the sources go before the db_ handle.
JobData::~JobData() = default;

bool JobData::open(const QString& databasePath) {
  try {
    db_ = db::Open(databasePath);
  } catch (const db::DbError& e) {
    // A failed open leaves no half-open handle in db_, and the sources are not touched.
    db_ = QSqlDatabase();
    error_ = e.message();
    return false;
  }
  for (auto& [kind, source] : sources_) source->setDatabase(db_);
  data1_->setDatabase(db_);
  return true;
}

// Null only for a value outside kJobSources. The bind routines use the result unchecked because
// the constructor made every source they name.
DataSource* JobData::source(JobSource source) const {
  const auto it = sources_.find(source);
  return it == sources_.end() ? nullptr : it->second.get();
}

bool JobData::bindJobRow(const QString& jobId) {
  DataSource* s = source(JobSource::JobRow);
  s->setRecordSource(QStringLiteral("SELECT * FROM [tblJOB] WHERE [Job ID] = ?"), {jobId});
  if (!s->refresh()) {
    error_ = s->lastError();
    return false;
  }
  // No matching row also returns false, but leaves error_ as it was; only a failed read sets it.
  return s->recordCount() > 0;
}

int JobData::bindBhaList(const QString& jobId) {
  DataSource* s = source(JobSource::BhaList);
  s->setRecordSource(QStringLiteral("SELECT * FROM [tblBHAINFO] WHERE [Job No ID] = ? ORDER BY [BHA #]"), {jobId});
  // A failed read and a job without BHAs both give 0.
  if (!s->refresh() || s->recordCount() == 0) return 0;
  // The rows are sorted by number, so the last one holds the highest: BHAs 1, 2 and 5 return 5,
  // not the count 3. The source stays on that last row.
  s->moveLast();
  const int last = s->value(QStringLiteral("BHA #")).toInt();
  return last;
}

bool JobData::bindInventory(const QString& jobId) {
  DataSource* s = source(JobSource::Inventory);
  s->setRecordSource(QStringLiteral("SELECT * FROM [TBLJOBINVENTORY] WHERE [JOBID] = ?"), {jobId});
  return s->refresh();
}

// DISTINCT folds several activity rows of one day into a single entry. The bound values follow the
// placeholders: BHA number first, then job.
bool JobData::bindBhaDays(const QString& jobId, int bhaNumber) {
  DataSource* s = source(JobSource::BhaDays);
  // Ordered by an expression so that SQLite looks the days up by the job's BHA index; by the
  // date index an early BHA of a long job is looked for among every row of the job.
  s->setRecordSource(QStringLiteral("SELECT DISTINCT [Date] FROM [tbljobdateitems] WHERE [BHA#] = ? AND [JOB ID] = ? "
                                    "ORDER BY +[DATE]"),
                     {bhaNumber, jobId});
  return s->refresh();
}

bool JobData::bindDays(const QString& jobId) {
  const QString sql = QStringLiteral("SELECT * FROM [tbljobdate] WHERE [JOB ID] = ? ORDER BY [DATE]");
  DataSource* days = source(JobSource::Days);
  DataSource* record = source(JobSource::DayRecord);
  days->setRecordSource(sql, {jobId});
  record->setRecordSource(sql, {jobId});
  // One read for both (a ten-year job has 3,650 days): the day record's pending edit is
  // saved before it, so that the list holds it too.
  if (record->editMode() != data::EditMode::None && !record->update()) {
    // The list is still read under its new statement, but the day record, whose edit was refused,
    // is not read again.
    days->refresh();
    return false;
  }
  if (!days->refresh()) {
    // The list could not supply the rows, so the day record tries its own read; the result is
    // false either way.
    record->refresh();
    return false;
  }
  // Sharing rows works because both sources were given the same statement and job.
  return record->refreshFrom(*days);
}

bool JobData::bindDayCosts(const QString& jobId, const QDate& day) {
  DataSource* s = source(JobSource::DayCosts);
  s->setRecordSource(QStringLiteral("SELECT * FROM [TblJobCost] WHERE [JOB ID] = ? AND [DATE] = ? ORDER BY [GROUP]"),
                     {jobId, StoredDate(day)});
  return s->refresh();
}

namespace {
// Shared by bindJobCosts and jobCostsBound, which compares the text exactly.
const QString kJobCostsSql = QStringLiteral("SELECT * FROM [TblJobCost] WHERE [JOB ID] = ? ORDER BY [DATE], [GROUP]");
}  // namespace

bool JobData::bindJobCosts(const QString& jobId) {
  DataSource* s = source(JobSource::JobCosts);
  s->setRecordSource(kJobCostsSql, {jobId});
  // A job of years has tens of thousands of lines; the page shows a few dozen of them.
  s->setPageRows(kJobCostPageRows);
  // The page size is set before this read so that it applies from the first page: 250 lines make
  // pages of 100, 100 and 50.
  return s->refresh();
}

// Compares statement and job only. It does not tell whether the read succeeded, since bindJobCosts
// sets both before refreshing.
bool JobData::jobCostsBound(const QString& jobId) const {
  const DataSource* s = source(JobSource::JobCosts);
  return s->recordSource() == kJobCostsSql && s->parameters() == QVariantList{jobId};
}

void JobData::bindLookups() {
  source(JobSource::BitMakers)
      ->setRecordSource(QStringLiteral("SELECT [MFG] FROM [TBKGROUPMFGLOOKUP] WHERE [TOOL GROUP] = ? ORDER BY [MFG]"),
                        {QStringLiteral("Bits")});
  source(JobSource::ToolGroups)
      ->setRecordSource(QStringLiteral("SELECT DISTINCT [TOOL GROUP] FROM [tbktbltoolgroups]"));
  // One DISTINCT row can stand for several table rows, so there is no single row to write an edit
  // to.
  source(JobSource::ToolGroups)->setReadOnly(true);
  source(JobSource::ActivityCodes)->setRecordSource(QStringLiteral("SELECT * FROM [tbkactivitycode] ORDER BY [ID]"));
  // CostGroups and ChargeMethods keep their design tables and only need reading. Results are not
  // checked, so one failed lookup does not stop the rest.
  for (JobSource s : {JobSource::BitMakers, JobSource::ToolGroups, JobSource::ActivityCodes, JobSource::CostGroups,
                      JobSource::ChargeMethods})
    source(s)->refresh();
}

}  // namespace kelvane::editor

#include "editor/JobData.h"

#include "core/db/Database.h"

namespace kelvane::editor {
namespace {

using data::DataSource;

// The table each source shows until a statement is bound; the others get their statement at
// run time.
const std::map<int, const char*>& designSources() {
  static const std::map<int, const char*> m = {
      {0, "tblJOB"},          {2, "tbkJOBActive"},       {3, "tbkjobtype"},         {4, "tbkjobtype"},
      {5, "tblBHAINFO"},      {6, "tblBHAINFO"},         {7, "TBLJOBINVENTORY"},    {9, "tbkconn"},
      {10, "TBKGROUPMFGLOOKUP"}, {11, "tbkconn"},        {15, "tblBHAitems"},       {16, "tbljobdateitems"},
      {17, "tbkactivitycode"}, {18, "TBKBITBEARING"},    {19, "tbljobbhabit"},      {20, "tbktblreasonpooh"},
      {21, "TBKBITBEARINGSEALS"}, {22, "TBKBITBEARING"}, {23, "TBKBITTYPE"},        {24, "TBKBITLOCATION"},
      {25, "TBKBITTYPE"},     {26, "tblBHAitems"},       {28, "tbltoolgrpserial"},  {30, "TBKDRILLPIPE"},
      {31, "tbljobdateitems"}, {32, "tblDefaults"},      {33, "tbljobdateitems"},   {34, "tbljobdateitems"},
      {38, "tbljobdate"},     {39, "tbljobdate"},        {41, "tbkcostgroup"},      {42, "TBKCHARGEBY"},
      {44, "TBKMEASUREMENTUNITS"}, {45, "tblJOBUNITS"},  {46, "tbkBHATYPE"},        {47, "TBKTBLTOOLGROUPS"},
      {49, "TblJobCost"},     {50, "tbljobdateitems"},
  };
  return m;
}

}  // namespace

QString StoredDate(const QDate& day) { return day.toString(Qt::ISODate); }

QString JobData::SourceName(int index) { return QStringLiteral("Form1.Data2(%1)").arg(index); }
QString JobData::JobTableSourceName() { return QStringLiteral("Form1.Data1"); }

QString JobData::DesignSource(int index) {
  const auto it = designSources().find(index);
  return it == designSources().end() ? QString() : QString::fromLatin1(it->second);
}

JobData::JobData(QObject* parent) : QObject(parent) {
  for (int i = 0; i <= 50; ++i) {
    if (!Exists(i)) continue;
    auto source = std::make_unique<DataSource>(SourceName(i), this);
    source->setRecordSource(DesignSource(i));
    sources_.emplace(i, std::move(source));
  }
  data1_ = std::make_unique<DataSource>(JobTableSourceName(), this);
  data1_->setRecordSource(QStringLiteral("tblJOB"));
}

JobData::~JobData() = default;

bool JobData::open(const QString& databasePath) {
  try {
    db_ = db::Open(databasePath);
  } catch (const db::DbError& e) {
    db_ = QSqlDatabase();
    error_ = e.message();
    return false;
  }
  for (auto& [index, source] : sources_) source->setDatabase(db_);
  data1_->setDatabase(db_);
  return true;
}

DataSource* JobData::source(int index) const {
  const auto it = sources_.find(index);
  return it == sources_.end() ? nullptr : it->second.get();
}

bool JobData::bindJobRow(const QString& jobId) {
  DataSource* s = source(0);
  s->setRecordSource(QStringLiteral("SELECT * FROM [tblJOB] WHERE [Job ID] = ?"), {jobId});
  if (!s->refresh()) {
    error_ = s->lastError();
    return false;
  }
  return s->recordCount() > 0;
}

int JobData::bindBhaList(const QString& jobId) {
  DataSource* s = source(5);
  s->setRecordSource(QStringLiteral("SELECT * FROM [tblBHAINFO] WHERE [Job No ID] = ? ORDER BY [BHA #]"), {jobId});
  if (!s->refresh() || s->recordCount() == 0) return 0;
  s->moveLast();
  const int last = s->value(QStringLiteral("BHA #")).toInt();
  return last;
}

bool JobData::bindInventory(const QString& jobId) {
  DataSource* s = source(7);
  s->setRecordSource(QStringLiteral("SELECT * FROM [TBLJOBINVENTORY] WHERE [JOBID] = ?"), {jobId});
  return s->refresh();
}

bool JobData::bindBhaDays(const QString& jobId, int bhaNumber) {
  DataSource* s = source(50);
  s->setRecordSource(QStringLiteral("SELECT DISTINCT [Date] FROM [tbljobdateitems] WHERE [BHA#] = ? AND [JOB ID] = ? "
                                    "ORDER BY [DATE]"),
                     {bhaNumber, jobId});
  return s->refresh();
}

bool JobData::bindDays(const QString& jobId) {
  const QString sql = QStringLiteral("SELECT * FROM [tbljobdate] WHERE [JOB ID] = ? ORDER BY [DATE]");
  bool ok = true;
  for (int i : {38, 29}) {
    source(i)->setRecordSource(sql, {jobId});
    ok = source(i)->refresh() && ok;
  }
  return ok;
}

bool JobData::bindDayCosts(const QString& jobId, const QDate& day) {
  DataSource* s = source(49);
  s->setRecordSource(QStringLiteral("SELECT * FROM [TblJobCost] WHERE [JOB ID] = ? AND [DATE] = ? ORDER BY [GROUP]"),
                     {jobId, StoredDate(day)});
  return s->refresh();
}

bool JobData::bindJobCosts(const QString& jobId) {
  DataSource* s = source(43);
  s->setRecordSource(QStringLiteral("SELECT * FROM [TblJobCost] WHERE [JOB ID] = ? ORDER BY [DATE], [GROUP]"), {jobId});
  return s->refresh();
}

void JobData::bindLookups() {
  source(10)->setRecordSource(QStringLiteral("SELECT [MFG] FROM [TBKGROUPMFGLOOKUP] WHERE [TOOL GROUP] = ? ORDER BY [MFG]"),
                              {QStringLiteral("Bits")});
  source(8)->setRecordSource(QStringLiteral("SELECT DISTINCT [TOOL GROUP] FROM [tbktbltoolgroups]"));
  source(8)->setReadOnly(true);
  source(17)->setRecordSource(QStringLiteral("SELECT * FROM [tbkactivitycode] ORDER BY [ID]"));
  for (int i : {10, 8, 17, 41, 42}) source(i)->refresh();
}

}  // namespace kelvane::editor

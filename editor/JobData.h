#pragma once
// The data of the job open in the job window: its named data sources, which the window's
// pages and the windows opened from it (hydraulics, mud data, MWD runs, rig inventory) bind
// to and read through data::DataSource::Find(JobData::SourceName(s)) without reaching into
// the window.
//
// Each source is named "Form1.Data2(i)" with i its JobSource value, the name the rest of the
// system knows it by; "Form1.Data1" is the job table. Each starts on its
// design table; the job-bound ones get their statement (values bound, never spliced) from
// the routines below. Nothing is read until a source is refreshed, so opening a job reads
// only what its first page shows.

#include <QDate>
#include <QObject>
#include <QString>
#include <map>
#include <memory>

#include "core/data/DataSource.h"
#include "editor/JobSource.h"

namespace kelvane::editor {

class JobData : public QObject {
  Q_OBJECT

 public:
  // "Form1.Data2(i)" with i the source's value; "Form1.Data1" for the job table.
  static QString SourceName(JobSource source);
  static QString JobTableSourceName();
  // The table a source shows until a statement is bound ("" for the ones that get SQL at run time).
  static QString DesignSource(JobSource source);

  explicit JobData(QObject* parent = nullptr);
  ~JobData() override;

  // Connects every source to the job database; false (lastError) when it cannot be opened.
  bool open(const QString& databasePath);
  QString lastError() const { return error_; }
  QSqlDatabase database() const { return db_; }

  data::DataSource* source(JobSource source) const;
  data::DataSource* jobTable() const { return data1_.get(); }

  // ---- the statements of the job-bound sources (refreshed by each call)
  // JobRow: the job's row. False when the job is not there (or cannot be read).
  bool bindJobRow(const QString& jobId);
  // BhaList: the job's BHAs by number. The highest number, 0 when there is none.
  int bindBhaList(const QString& jobId);
  // Inventory: the job's tool inventory.
  bool bindInventory(const QString& jobId);
  // BhaDays: the distinct days of a BHA's activity rows.
  bool bindBhaDays(const QString& jobId, int bhaNumber);
  // Days and DayRecord: the job's day records by date.
  bool bindDays(const QString& jobId);
  // DayCosts: the cost lines of one day of the job, by group.
  bool bindDayCosts(const QString& jobId, const QDate& day);
  // JobCosts: every cost line of the job, by date and group, read in pages of
  // kJobCostPageRows as they are shown (their count and the first page at once).
  static constexpr int kJobCostPageRows = 100;
  bool bindJobCosts(const QString& jobId);
  // Whether JobCosts holds that statement for the job (bindJobCosts ran for it last).
  bool jobCostsBound(const QString& jobId) const;
  // Lookups: BitMakers, ToolGroups, ActivityCodes, CostGroups, ChargeMethods.
  void bindLookups();

 private:
  QString error_;
  QSqlDatabase db_;
  std::map<JobSource, std::unique_ptr<data::DataSource>> sources_;
  std::unique_ptr<data::DataSource> data1_;
};

// Day values as stored (ISO "yyyy-MM-dd"), for binding.
QString StoredDate(const QDate& day);

}  // namespace kelvane::editor

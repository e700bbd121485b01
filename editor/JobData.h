#pragma once
// The data of the job open in the job window: its named data sources, which the window's
// pages and the windows opened from it (hydraulics, mud data, MWD runs, rig inventory) bind
// to and read through data::DataSource::Find(JobData::SourceName(i)) without reaching into
// the window.
//
// Index i of "Form1.Data2(i)" is the index the rest of the system knows each source by
// (0 the job row, 5 the BHA list, 7 the tool inventory, 29/38 the days, 43/49 the costs,
// 50 the days of the current BHA ...); "Form1.Data1" is the job table. Each starts on its
// design table; the job-bound ones get their statement (values bound, never spliced) from
// the routines below. Nothing is read until a source is refreshed, so opening a job reads
// only what its first page shows.

#include <QDate>
#include <QObject>
#include <QString>
#include <map>
#include <memory>

#include "core/data/DataSource.h"

namespace kelvane::editor {

class JobData : public QObject {
  Q_OBJECT

 public:
  // Indices of the data sources that exist (0..50 without 14 and 48).
  static bool Exists(int index) { return index >= 0 && index <= 50 && index != 14 && index != 48; }
  // "Form1.Data2(i)"; "Form1.Data1" for the job table.
  static QString SourceName(int index);
  static QString JobTableSourceName();
  // The table a source shows until a statement is bound ("" for the ones that get SQL at run time).
  static QString DesignSource(int index);

  explicit JobData(QObject* parent = nullptr);
  ~JobData() override;

  // Connects every source to the job database; false (lastError) when it cannot be opened.
  bool open(const QString& databasePath);
  QString lastError() const { return error_; }
  QSqlDatabase database() const { return db_; }

  data::DataSource* source(int index) const;
  data::DataSource* jobTable() const { return data1_.get(); }

  // ---- the statements of the job-bound sources (refreshed by each call)
  // Data2(0): the job's row. False when the job is not there (or cannot be read).
  bool bindJobRow(const QString& jobId);
  // Data2(5): the job's BHAs by number. The highest number, 0 when there is none.
  int bindBhaList(const QString& jobId);
  // Data2(7): the job's tool inventory.
  bool bindInventory(const QString& jobId);
  // Data2(50): the distinct days of a BHA's activity rows.
  bool bindBhaDays(const QString& jobId, int bhaNumber);
  // Data2(38) and Data2(29): the job's day records by date.
  bool bindDays(const QString& jobId);
  // Data2(49): the cost lines of one day of the job, by group.
  bool bindDayCosts(const QString& jobId, const QDate& day);
  // Data2(43): every cost line of the job, by date and group.
  bool bindJobCosts(const QString& jobId);
  // Lookups: Data2(10) bit makers, Data2(8) tool groups, Data2(17) activity codes, Data2(41)
  // cost groups, Data2(42) charge methods.
  void bindLookups();

 private:
  QString error_;
  QSqlDatabase db_;
  std::map<int, std::unique_ptr<data::DataSource>> sources_;
  std::unique_ptr<data::DataSource> data1_;
};

// Day values as stored (ISO "yyyy-MM-dd"), for binding.
QString StoredDate(const QDate& day);

}  // namespace kelvane::editor

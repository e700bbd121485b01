#pragma once
// The pipe tally of a job: the drill-pipe joints run into the hole (tbljobpipetally) and,
// from the tally header (tbljobdata: kelly height, BHA length, bit to sensor, start depth),
// the running depths of the BHA, of the bit with the kelly down and of the MWD sensor.
//
// The joints are edited in an in-memory table of seven columns; the database holds them
// between sessions and is rewritten whole, in one transaction, when the tally is printed
// or closed.

#include <QSqlDatabase>
#include <QString>

#include "core/data/DataSource.h"

namespace kelvane::jobs {

class PipeTally {
 public:
  enum Column { Joint = 0, Used = 1, Length = 2, TotalLength = 3, BHADepth = 4, KellyDownDepth = 5, SensorDepth = 6 };
  static constexpr int kColumns = 7;

  struct Header {
    double kellyHeight = 0;
    double bhaLength = 0;
    double bitToSensor = 0;
    double startDepth = 0;
  };

  PipeTally();

  // Opens the job's tally: adds the header row when the job has none, then loads the
  // joints. Throws db::DbError.
  void open(const QSqlDatabase& db, const QString& jobId);
  QString jobId() const { return jobId_; }

  // The in-memory table the grid shows.
  data::DataSource& table() { return table_; }

  // The header as stored (each 0 when empty; all 0 when the job has no header row).
  Header readHeader() const;
  // A header field ("KELLYHEIGHT", "BHALENGTH", "BITTOSENSOR", "StartDepth") as stored, and
  // writing one: a number, or nothing (NULL), as its box read what was typed.
  QVariant headerValue(const QString& field) const;
  void setHeaderValue(const QString& field, const QVariant& value);

  // Fills the table from the stored joints (one empty row when there are none) and computes it.
  void LoadTally();
  // Recomputes columns 3 to 6 of every row from the header and the used joints' lengths.
  void ComputeTally();
  // Numbers the rows after the first from the first row's joint number on.
  void Renumber(const QVariant& firstJoint);
  // The joint number a new row after the last starts with.
  QVariant NextJoint() const;
  // Replaces the job's stored joints by the table's rows, in one transaction; a row that
  // cannot be stored is passed over. Throws db::DbError (the stored joints unchanged).
  void WRitetoDB();

 private:
  QVariant cell(int row, int column) const;
  void setComputed(int row, int column, double value);
  int rowsShown() const;

  QSqlDatabase db_;
  QString jobId_;
  data::DataSource table_;
};

// Whether a stored or typed "Used?" value is true (non-zero).
bool IsUsed(const QVariant& value);

}  // namespace kelvane::jobs

#pragma once
// Two whole jobs for the report tests, generated in code into a blank job database:
//  - a big job as a long well makes it: 120 days of activity rows, 15 BHAs, 400 cost lines,
//    300 surveys, 60 tools in seven groups (on location and on the office's load-out list),
//    mud types, bit makers and types, motors, reasons pulled and BHA types spelled out as the
//    field types them (15 to 51 characters);
//  - a long job of the same kind: two years of days, 120 BHAs (the motor of each run again
//    every twelfth BHA), 2,190 cost lines;
//  - a max-text job: a small job whose every text holds as many characters as its field
//    takes (the sizes read from the schema registry), item descriptions of 255 characters,
//    and string weights of six figures beside three-figure ones (pick-up from 747 to 999999).

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QVector>

namespace kelvane::test {

// A survey station of a fixture job.
struct FixtureStation {
  double md = 0, inc = 0, azm = 0;
};

// What a test sets in the session to print a fixture job's reports as its user would.
struct FixtureJob {
  QString id;
  QDate reportDate;                 // a report day in which the BHA is changed
  int bha = 0;                      // the BHA in the hole at the end of that day
  int mwdRun = 0;                   // that BHA's MWD run
  QString motorGroup, motorSerial;  // a motor the job ran, for the tool utilization report
  // The stations stored in tbljobsurveys (curve 0, the tie-in first), for the session's
  // working curve.
  QVector<FixtureStation> surveys;
};

// A text of exactly `length` characters: `text` repeated and cut, ending in a character that
// shows.
QString SizedText(const QString& text, int length);

// Each writes its job into the job database `db` (made from the blank template) in one
// transaction, with oilfield units, and the office's tools sent to it into the master
// inventory. A test that prints the personnel report builds tblPersonnel from tbljobdate.
FixtureJob WriteBigJob(const QSqlDatabase& db);
FixtureJob WriteLongJob(const QSqlDatabase& db);
FixtureJob WriteMaxTextJob(const QSqlDatabase& db);

// The text columns of the max-text job that keep an ordinary value because the program reads
// them as something else than text (a time, a code it sorts by, a tool group it draws, a
// number kept as text, a file name, a unit), each as "table.column".
QStringList ColumnsNotStretched();

}  // namespace kelvane::test

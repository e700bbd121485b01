#pragma once
// A job database with one job and a few days of activity rows, for the activity log tests.

#include <QDate>
#include <QString>

#include "core/session/Session.h"
#include "tests/jobs/JobDatabaseFixture.h"

namespace kelvane::test {

inline const QString kDayLogJob = QStringLiteral("O'Brien #1");

// A hand-computed day, 2024-03-01, report time 06:00 in the job record:
//   02-29 06:00-10:00 Drilling 1000-1100 (ROP 25), BHA 1
//   02-29 10:00-12:00 Circulating 1100-1100, BHA 1
//   02-29 12:00-18:00 Sliding 1100-1160 (ROP 10), BHA 1
//   02-29 18:00-24:00 Drilling 1160-1280 (ROP 20), BHA 1
//   03-01 00:00-06:00 Drilling 1280-1400 (ROP 20), BHA 1
//   03-01 06:00-08:00 POOH 1400-1400, BHA 1
//   03-01 08:00-09:00 Change BHA 0-0, BHA 1
inline void FillDayLogJob(const JobDatabase& job) {
  job.exec(QStringLiteral(
      "INSERT INTO tblJOB ([Job ID], [REPORT TIME]) VALUES ('O''Brien #1', '0600');\n"
      "INSERT INTO tbljobdate ([Job ID], [Date], DD1, MWD_Trainee) VALUES ('O''Brien #1', '2024-02-29', 'Ann', 'Bo');\n"
      "INSERT INTO tbljobdate ([Job ID], [Date]) VALUES ('O''Brien #1', '2024-03-01');\n"
      "INSERT INTO tbljobdateitems ([JOB ID], DATE, [START TIME], [END TIME], Code, [Start Depth], [End Depth], "
      "[BHA#], [MWD#], WOB, RPM, FLOWRATE, TFO, [Analine Pt], CP_SPPOFF, [Mud Wt]) VALUES "
      "('O''Brien #1', '2024-02-29', '06:00', '10:00', 'Drilling', 1000, 1100, 1, 1, '20', 60, 450, NULL, 2000, 1800, 9.5),"
      "('O''Brien #1', '2024-02-29', '10:00', '12:00', 'Circulating', 1100, 1100, 1, 1, NULL, NULL, 400, NULL, NULL, NULL, 9.6),"
      "('O''Brien #1', '2024-02-29', '12:00', '18:00', 'Sliding', 1100, 1160, 1, 1, '25', NULL, 420, 45, NULL, NULL, 9.7),"
      "('O''Brien #1', '2024-02-29', '18:00', '24:00', 'Drilling', 1160, 1280, 1, 1, '22', 70, 460, NULL, NULL, NULL, 9.8),"
      "('O''Brien #1', '2024-03-01', '00:00', '06:00', 'Drilling', 1280, 1400, 1, 1, '24', 80, 470, NULL, NULL, NULL, 9.9),"
      "('O''Brien #1', '2024-03-01', '06:00', '08:00', 'POOH', 1400, 1400, 1, 1, NULL, NULL, NULL, NULL, NULL, NULL, 10),"
      "('O''Brien #1', '2024-03-01', '08:00', '09:00', 'Change BHA', 0, 0, 1, 1, NULL, NULL, NULL, NULL, NULL, NULL, 10)"));
}

inline void PointSessionAt(Session& s, const JobDatabase& job, const QDate& day, int bha = 1) {
  s.context.JobDatabasePath = job.path();
  s.context.CurrentJobID = kDayLogJob;
  s.context.CurrentReportDate = day;
  s.context.CurrentBHANumber = qint16(bha);
}

}  // namespace kelvane::test

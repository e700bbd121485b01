#pragma once
// A job of any size, made in the job database by SQL alone: a day record, activity rows, cost
// lines and a survey station a day, BHAs with their items and hydraulic inputs, its units and
// its curve. Several rows share an identity as in a job of years: a day's cost lines (the job
// and the day), a curve's stations. Every activity row has a BR of its own (its number from 0)
// and every station a comment of its own ("station N").

#include <QSqlDatabase>
#include <QString>

#include "core/db/Database.h"

namespace kelvane::test {

inline const QString kGeneratedJob = QStringLiteral("K-200");

struct JobShape {
  int days = 1;       // from 1 March 2014
  int perDay = 1;     // activity rows a day, started at 00:00 and at even steps through the day
  int costLines = 1;  // a day: "item 0", "item 1" … at 100, 101 … (Auto Update set on "item 1")
  int bhas = 1;       // run one after the other over the days, 5 items each
};

// Adds the job to the job database at `path` (which must not hold it), in one transaction.
inline void StoreGeneratedJob(const QString& path, const JobShape& shape) {
  const QSqlDatabase db = db::Open(path);
  db::Transaction t(db);
  const QString id = kGeneratedJob;
  const QString days =
      QStringLiteral("WITH RECURSIVE d(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM d WHERE n + 1 < %1)")
          .arg(shape.days);
  const QString day = QStringLiteral("date('2014-03-01', '+' || n || ' days')");
  db::Exec(db,
           "INSERT INTO tblJOB ([Job ID], Company, Location, [Rig Name], Comment, [REPORT TIME]) VALUES "
           "(?, 'Acme', 'North Field', 'Rig 7', 'Spud on the 1st', '0600')",
           {id});
  db::Exec(
      db, days + QStringLiteral(" INSERT INTO tbljobdate ([Job ID], [Date], DD1) SELECT ?, %1, 'Hart' FROM d").arg(day),
      {id});
  db::Exec(db,
           days + QStringLiteral(
                      ", k(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM k WHERE i + 1 < %1) "
                      "INSERT INTO tbljobdateitems ([JOB ID], [DATE], [START TIME], [END TIME], [BHA#], "
                      "ROP, Comment, BR, [Start Depth], [End Depth]) SELECT ?, %2, "
                      "substr('0' || (i * 1440 / %1 / 60), -2) || ':' || substr('0' || (i * 1440 / %1 % 60), -2), "
                      "substr('0' || ((i + 1) * 1440 / %1 / 60 % 24), -2) || ':' || "
                      "substr('0' || ((i + 1) * 1440 / %1 % 60), -2), "
                      "1 + n * %3 / %4, 10 + i % 30, 'drill ' || i, n * %1 + i, 1000 + (n * %1 + i) * 0.5, "
                      "1000 + (n * %1 + i + 1) * 0.5 FROM d, k ORDER BY n, i")
                      .arg(shape.perDay)
                      .arg(day)
                      .arg(shape.bhas)
                      .arg(shape.days),
           {id});
  db::Exec(db,
           days + QStringLiteral(", k(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM k WHERE i + 1 < %1) "
                                 "INSERT INTO TblJobCost ([JOB ID], [Date], [GROUP], [ITEM IDENTIFIER], PRICE, Memo, "
                                 "[Auto Update]) SELECT ?, %2, 'MWD', 'item ' || i, 100 + i, 'memo ' || i, "
                                 "CASE i WHEN 1 THEN -1 ELSE 0 END FROM d, k ORDER BY n, i")
                      .arg(shape.costLines)
                      .arg(day),
           {id});
  db::Exec(db,
           days + QStringLiteral(" INSERT INTO tbljobsurveys (Jobid, curveno, MD, INC, COmment) SELECT ?, 1, "
                                 "1000 + n * 30, n % 90, 'station ' || n FROM d"),
           {id});
  const QString bhas =
      QStringLiteral("WITH RECURSIVE b(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM b WHERE n < %1)").arg(shape.bhas);
  db::Exec(db, bhas + " INSERT INTO tblBHAINFO ([Job no ID], [BHA #], Formation) SELECT ?, n, 'Shale' FROM b", {id});
  db::Exec(db,
           bhas +
               ", k(i) AS (VALUES (1), (2), (3), (4), (5)) INSERT INTO tblBHAitems ([Job no ID], [BHA #], "
               "[Item No], Description, OD) SELECT ?, n, i, 'Item ' || i, 6.5 FROM b, k ORDER BY n, i",
           {id});
  db::Exec(db,
           bhas +
               " INSERT INTO tblbhahydinputs ([JOB ID], [BHA #], Flowrate, CP_Formation) SELECT ?, n, 450 + n, "
               "'Shale ' || n FROM b",
           {id});
  db::Exec(db, "INSERT INTO tbljobunits ([JOB ID], Measurement, Unit) VALUES (?, 'LENGTH', 'Feet')", {id});
  db::Exec(db, "INSERT INTO tbljobsurvinfo (Jobid, curveno, Wellpath_name) VALUES (?, 1, 'Actual')", {id});
  t.commit();
}

}  // namespace kelvane::test

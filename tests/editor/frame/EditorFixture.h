#pragma once
// A job database in the program folder of each test with a job of a few days, BHAs,
// activity rows and cost lines, and the job window opened on it as the start window opens it.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabWidget>

#include "core/schema/Prepare.h"
#include "core/schema/Template.h"
#include "core/schema/ToolGroups.h"
#include "editor/JobWindow.h"
#include "editor/OpenJob.h"
#include "tests/jobs/JobDatabaseFixture.h"
#include "tests/jobs/StartWindowFixture.h"
#include "tests/support/OwnFolder.h"

namespace kelvane::test {

// Apostrophes in ids and texts; a job without BHA or day; one day whose date text is damaged.
inline const char* kJobFixture = R"sql(
INSERT INTO tblJOB ([Job ID], Company, UNUSEDSTR2, [REPORT TIME]) VALUES ('A-100', 'Acme Drilling', 'Smith 1H', '0600');
INSERT INTO tblJOB ([Job ID], Company, UNUSEDSTR2) VALUES ('O''Brien-7', 'O''Neil Energy', 'Bar''s "Lease"');
INSERT INTO tblJOB ([Job ID], Company) VALUES ('EMPTY-1', 'Nobody');
INSERT INTO tblBHAINFO ([Job no ID], [BHA #], [General Description]) VALUES ('A-100', 1, 'Rotary');
INSERT INTO tblBHAINFO ([Job no ID], [BHA #], [General Description]) VALUES ('A-100', 2, 'Motor run');
INSERT INTO tbljobdate ([Job ID], [Date], DD1, [Inc Out], [Azimuth Out]) VALUES ('A-100', '2026-03-05', 'Al', 10, 100);
INSERT INTO tbljobdate ([Job ID], [Date], DD1, [Inc Out], [Azimuth Out]) VALUES ('A-100', '2026-03-06', 'Bo', 12, 110);
INSERT INTO tbljobdate ([Job ID], [Date], DD1) VALUES ('A-100', '2026-03-07', 'Cy');
INSERT INTO tbljobdate ([Job ID], [Date], DD1) VALUES ('O''Brien-7', '2026-01-31', 'D''Arcy');
INSERT INTO tbljobdateitems ([JOB ID], [DATE], [START TIME], [END TIME], [BHA#], Code) VALUES ('A-100', '2026-03-06', '0600', '1200', 2, 'Drill');
INSERT INTO tbljobdateitems ([JOB ID], [DATE], [START TIME], [END TIME], [BHA#], Code) VALUES ('A-100', '2026-03-06', '1200', '1800', 2, 'Slide');
INSERT INTO tbljobdateitems ([JOB ID], [DATE], [START TIME], [END TIME], [BHA#], Code) VALUES ('A-100', '2026-03-07', '0600', '1200', 2, 'Drill');
INSERT INTO tbljobdateitems ([JOB ID], [DATE], [START TIME], [END TIME], [BHA#], Code) VALUES ('O''Brien-7', '2026-03-06', '0600', '1200', 1, 'Other');
INSERT INTO TblJobCost ([JOB ID], [GROUP], [ITEM IDENTIFIER], [CHARGE METHOD], UNITS, [CHARGE TO APPLY], PRICE, [Date]) VALUES ('A-100', 'DAY RATE', 'Day', 'DAY', 1, 1500, 1500, '2026-03-05');
INSERT INTO TblJobCost ([JOB ID], [GROUP], [ITEM IDENTIFIER], [CHARGE METHOD], UNITS, [CHARGE TO APPLY], PRICE, [Date], Memo) VALUES ('A-100', 'Motors', 'Motor 6 3/4"', 'DAY', 1, 800, 800, '2026-03-06', 'O''Neil''s note');
INSERT INTO TblJobCost ([JOB ID], [GROUP], [ITEM IDENTIFIER], [CHARGE METHOD], UNITS, [CHARGE TO APPLY], PRICE, [Date]) VALUES ('A-100', 'DAY RATE', 'Day', 'DAY', 1, 1500, 1500, '2026-03-06');
INSERT INTO TblJobCost ([JOB ID], [GROUP], [ITEM IDENTIFIER], [CHARGE METHOD], UNITS, [CHARGE TO APPLY], PRICE, [Date]) VALUES ('A-100', 'MWD', 'Kit', 'DAY', 1, 900, 900, '2026-03-07');
INSERT INTO TblJobCost ([JOB ID], [GROUP], [ITEM IDENTIFIER], [CHARGE METHOD], UNITS, [CHARGE TO APPLY], PRICE, [Date]) VALUES ('O''Brien-7', 'DAY RATE', 'Day', 'DAY', 1, 999, 999, '2026-03-06')
)sql";

// The standard tool groups, each with its picture in the program folder.
inline void InsertToolGroups(const QSqlDatabase& db) {
  for (const auto& row : schema::StandardToolGroups()) {
    db::Exec(db, "INSERT INTO TBKTBLTOOLGROUPS ([Tool Group], [Type], [Filename1], [Filename2]) VALUES (?, ?, ?, ?)",
             {row.group, row.type, row.upright, row.upright});
    schema::EnsureToolPictures(row.resource, row.upright);
  }
}

// Gives a job the rows of one of the standard unit systems ("SII": metres, millimetres,
// kilograms), each system unit's description as the job row's label.
inline void GiveJobStandardUnits(const QSqlDatabase& db, const QString& job, const QString& system) {
  for (const schema::UnitSystemRow& r : schema::StandardUnitRows())
    if (r.system == system)
      db::Exec(db,
               "INSERT INTO tbljobunits ([JOB ID], Measurement, Unit, Conversion, [Unit Label]) "
               "VALUES (?, ?, ?, ?, ?)",
               {job, r.measurement, r.unit, r.conversion, r.description});
}

class EditorTest : public StartWindowTest {
 protected:
  void SetUp() override {
    StartWindowTest::SetUp();
    makeDatabase(QString::fromUtf8(kJobFixture));
    installTranslations();
  }
  void TearDown() override {
    if (editor::JobWindow* w = editor::CurrentJobWindow()) delete w;
    StartWindowTest::TearDown();
  }

  // The job window for a job, opened as the start window's open command opens it.
  editor::JobWindow* open(const QString& jobId) {
    session().context.CurrentJobID = jobId;
    if (!editor::OpenJobWindow(nullptr)) return nullptr;
    QApplication::processEvents();
    return editor::CurrentJobWindow();
  }

  QSqlDatabase db() const { return db::Open(dbPath); }
  int count(const QString& sql, const QVariantList& values = {}) const { return db::Scalar(db(), sql, values).toInt(); }

  static QString screenshotFolder() { return ShotFolder(); }
};

}  // namespace kelvane::test

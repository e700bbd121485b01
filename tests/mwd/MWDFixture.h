/*
 * Each helper writes rows with bound values into the tables the MWD code reads, so a test seeds a
 * job, calls that code and checks the result through scalar. Activity rows and runs belong to J1;
 * inventory names its job and can seed others.
 */
#pragma once
// A job database (J1, oilfield units) with helpers to add MWD runs, activity rows and inventory.

#include "tests/hydraulics/JobFixture.h"

namespace kelvane::test {

class MWDJobTest : public HydraulicsJobTest {
 protected:
  // One activity row of job J1.
  void activity(const QString& date, const QString& start, const QString& end, const QString& code, double from,
                double to, int bha, int mwd, double flow = 0, double mudWt = 0) {
    sql(QStringLiteral(
            "INSERT INTO tbljobdateitems ([JOB ID], [DATE], [START TIME], [END TIME], Code, "
            "[Start Depth], [End Depth], [BHA#], [MWD#], FLOWRATE, [Mud Wt]) VALUES ('J1', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {date, start, end, code, from, to, bha, mwd, flow, mudWt});
  }
  void run(int bha, int run, const QString& extra = {}, const QVariantList& extraValues = {}) {
    // The names in extra and the values in extraValues must match in number and order: two values
    // append ", ?, ?" after the two fixed placeholders.
    sql(QStringLiteral("INSERT INTO tblBHAMWDRuns ([Job no ID], [BHA#], [MWDRun#]%1) VALUES ('J1', ?, ?%2)")
            .arg(extra.isEmpty() ? QString() : QStringLiteral(", ") + extra)
            .arg(QString(QStringLiteral(", ?")).repeated(extraValues.size())),
        QVariantList{bha, run} + extraValues);
  }
  void inventory(const QString& job, const QString& group, const QString& type, const QString& serial, bool onSite,
                 const QString& idFrac = {}) {
    // On site is stored as -1, and an empty idFrac becomes NULL rather than an empty text.
    sql(QStringLiteral("INSERT INTO TBLJOBINVENTORY (JOBID, [Tool Group], [Tool Type], [Serial Number], [ON SITE], "
                       "IDFrac, Description) VALUES (?, ?, ?, ?, ?, ?, ?)"),
        {job, group, type, serial, onSite ? -1 : 0, idFrac.isEmpty() ? QVariant() : QVariant(idFrac),
         type + QStringLiteral(" ") + serial});
  }
  QVariant scalar(const QString& q, const QVariantList& v = {}) { return db::Scalar(db_, q, v); }
};

}  // namespace kelvane::test

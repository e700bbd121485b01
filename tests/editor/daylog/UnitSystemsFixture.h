#pragma once
// A job J1 in feet with one activity row and one BHA item, its units loaded, for the tests of
// the unit systems and of the job-number question.

#include <gtest/gtest.h>

#include "core/session/Session.h"
#include "core/units/Units.h"
#include "platform/Messages.h"
#include "tests/jobs/JobDatabaseFixture.h"
#include "tests/support/TestSupport.h"

namespace kelvane::jobinfo {

class UnitSystemsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folders_.create();
    platform::Dialogs::script({});
    platform::Dialogs::clearHistory();
    ResetSession();
    job_.exec(QStringLiteral(
        "INSERT INTO TBKMEASUREMENTUNITS (Measurement, Unit, Conversion, [Unit Description], System) VALUES "
        "('LENGTH', 'Feet', '1', 'Ft', 'ENGLISH'), ('LENGTH', 'Meters', '0.3048', 'M', 'SII');\n"
        "INSERT INTO tblJOB ([Job ID]) VALUES ('J1');\n"
        "INSERT INTO tbljobunits ([JOB ID], Measurement, Unit, Conversion, [Unit Label]) VALUES "
        "('J1', 'LENGTH', 'Feet', '1', 'Ft');\n"
        "INSERT INTO tbljobdateitems ([JOB ID], DATE, [START TIME], [END TIME], Code, [Start Depth], [End Depth]) VALUES "
        "('J1', '2024-03-01', '06:00', '08:00', 'Drilling', 1000, 1100);\n"
        "INSERT INTO tblBHAitems ([Job no ID], [BHA #], [Item No], [Fishing Neck]) VALUES ('J1', 1, 1, '8 1/2')"));
    Session& s = session();
    s.context.JobDatabasePath = job_.path();
    s.context.CurrentJobID = QStringLiteral("J1");
    units::LoadJobUnits(0);
  }
  void TearDown() override { ResetSession(); }

  double startDepth() const {
    return job_.rows("SELECT [Start Depth] FROM tbljobdateitems").value(0).value(0).toDouble();
  }
  // A system "~Metric" saved from a job in metres.
  void addMetricSystem() const {
    job_.exec(
        "INSERT INTO TBKMEASUREMENTUNITS (Measurement, Unit, Conversion, [Unit Description], System) VALUES "
        "('LENGTH', 'Meters', '0.3048', 'M', '~Metric')");
  }

  test::IsolatedFolders folders_;
  test::JobDatabase job_;
};

}  // namespace kelvane::jobinfo

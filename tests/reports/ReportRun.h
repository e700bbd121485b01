#pragma once
// A job database in an isolated program folder, and the dispatcher's road to a report
// collected into ChartsReport: what the report tests of the list and slide reports share.

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <memory>

#include "tests/support/TestSupport.h"
#include "ui/report/engine/Report.h"

namespace kelvane::test {

// The message boxes shown so far (headless), their texts in order.
QStringList MessageBoxTexts();

// The texts a control printed on all pages of a report, in page order.
QStringList ControlTexts(const reports::Report& report, const QString& control);

class JobReportFixture : public ::testing::Test {
 protected:
  // A blank job database filled by `statements`, the session on `job` and `bha`, headless
  // dialogs, the printer portrait.
  void openJob(const QStringList& statements, const QString& job, int bha);
  void TearDown() override;

  // Report `mode` through the dispatcher into a fresh combined report.
  std::shared_ptr<reports::Report> run(qint16 mode);
  // KELVANE_KEEP_TEST_OUTPUT=folder keeps the report as a PDF for a look.
  void keep(const std::shared_ptr<reports::Report>& report, const QString& name) const;

  IsolatedFolders folders_;
  QString path_;
};

}  // namespace kelvane::test

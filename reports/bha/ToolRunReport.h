#pragma once
// What the mud motor report and the rotary steerable report share: one page for the
// downhole tool of a BHA (its serial number, whether it failed, its build and stabiliser data,
// its circulating hours in this BHA against every BHA of the job that ran it), with the
// drilling parameters, bit record, mud data, the BHA summary and three free-text blocks. No
// tool list, no drawing.

#include <QList>
#include <QSqlDatabase>
#include <QString>

#include "reports/bha/BhaRunReport.h"

namespace kelvane::bha {

class ToolRunReport : public BhaRunReport {
 public:
  enum class Tool { Motor, RotarySteerable };
  ToolRunReport(const QString& name, Tool tool);

  void ReportStart() override;

  // The cost group of the tool's items ("Motors", "Rotary Steerable").
  static QString CostGroup(Tool tool);
  // The BHAs whose activity rows the report of BHA `bha` reads: the BHA and every BHA of the
  // job its tool ran in (by the serial number of its first item of the tool's cost group),
  // whose hours it adds up.
  static QList<int> BhasRead(const QSqlDatabase& db, const QString& jobId, int bha, Tool tool);

  static constexpr int kLayoutWidth = 10800;

 private:
  void getMotorHours();
  void ReportHeader_Format();

  Tool tool_;
};

}  // namespace kelvane::bha

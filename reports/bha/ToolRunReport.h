#pragma once
// What the mud motor report and the rotary steerable report share: one page for the
// downhole tool of a BHA (its serial number, whether it failed, its build and stabiliser data,
// its circulating hours in this BHA against every BHA of the job that ran it), with the
// drilling parameters, bit record, mud data, the BHA summary and three free-text blocks. No
// tool list, no drawing.

#include "reports/bha/BhaRunReport.h"

namespace kelvane::bha {

class ToolRunReport : public BhaRunReport {
 public:
  enum class Tool { Motor, RotarySteerable };
  ToolRunReport(const QString& name, Tool tool);

  void ReportStart() override;

  static constexpr int kLayoutWidth = 10800;

 private:
  void getMotorHours();
  void ReportHeader_Format();

  Tool tool_;
};

}  // namespace kelvane::bha

#pragma once
// The mud motor report (report name "PDMMotorReport", a positive displacement motor): the
// tool run page for the motor of a BHA.

#include "reports/bha/ToolRunReport.h"

namespace kelvane::bha {

class MudMotorReport : public ToolRunReport {
 public:
  MudMotorReport() : ToolRunReport(QStringLiteral("PDMMotorReport"), Tool::Motor) {}
};

}  // namespace kelvane::bha

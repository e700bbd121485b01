#pragma once
// The rotary steerable report: the tool run page for the rotary steerable tool of a BHA.

#include "reports/bha/ToolRunReport.h"

namespace kelvane::bha {

class RotarySteerableReport : public ToolRunReport {
 public:
  RotarySteerableReport() : ToolRunReport(QStringLiteral("RotarySteerableReport"), Tool::RotarySteerable) {}
};

}  // namespace kelvane::bha

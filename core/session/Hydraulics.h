#pragma once
// The hydraulics context that the casing window fills and the hydraulics window and the
// casing sub-reports read. Data only; the hydraulics computations add the mud and bit
// records of a case when they arrive.

#include <QString>
#include <array>

namespace kelvane {

// One casing string in the hole: what the hydraulics compute the annulus against.
struct CasingPoint {
  QString Size;
  float OD = 0;
  float ID = 0;
  float Weight = 0;
  float TopDepth = 0;
  float SetDepth = 0;
  qint16 RunAfterBHA = 0;
};

inline constexpr int kCasingPoints = 10;

struct HydraulicsCase {
  std::array<CasingPoint, kCasingPoints> CasingTable;
};

}  // namespace kelvane

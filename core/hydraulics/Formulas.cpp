/*
 * Computes the drilling hydraulics from plain numbers and keeps no state between calls, so the
 * order of calls matters only through the values passed on. A flow becomes a velocity, the
 * velocity a Reynolds number, and that number drives a friction search; for power-law muds n and K
 * must be derived from PV and YP first. Bit drop, nozzle velocity, impact force and horsepower
 * start from the flow and the TFA instead. Where a divisor is guarded the result is 0, except for
 * the circulating density, which falls back to the mud weight.
 */
#include "core/hydraulics/Formulas.h"

#include <QString>
#include <cmath>

#include "platform/Messages.h"

namespace kelvane::hydraulics {

namespace {

// Hedstrom number and critical Reynolds number, the correlation for Bingham muds in pipes.
struct HedstromRow {
  double hedstrom;
  double critical;
};
// Rows must stay in ascending Hedstrom order, because the lookup walks down from the end. It also
// addresses rows 6 and 7 by number, so adding a row means changing those indices.
constexpr HedstromRow kHedstromTable[8] = {{2200, 2200},    {10000, 3400},    {20000, 4050},    {100000, 6900},
                                           {300000, 10000}, {1000000, 16000}, {2600000, 20000}, {10000000, 36000}};

// The search both friction correlations share: f climbs by the step while the residual is
// positive, falls back and halves the step otherwise; at most 301 residuals are computed.
template <typename Residual>
double FrictionSearch(double reynolds, Residual residual, int* evaluations) {
  if (evaluations) *evaluations = 0;
  if (reynolds == 0) return 0;
  double f = 0.00001;
  double step = 0.1;
  // Any start value above the tolerance will do; it only gets the loop to compute its first
  // residual.
  double r = 1000;
  int count = 0;
  while (std::abs(r) > 0.00001) {
    r = residual(f);
    ++count;
    if (r > 0.00001) {
      f += step;
    } else {
      // Falls back to the last f whose residual was positive, then approaches again in smaller
      // steps: 0.00001 climbs to 0.10001, and if that is too large f returns to 0.00001 and next
      // tries 0.05001.
      f -= step;
      step /= 2;
    }
    if (count > 300) break;
  }
  if (evaluations) *evaluations = count;
  return f;
}

}  // namespace

double PipeVelocity(double flow, double innerDiameter) {
  // The factor 2.448 holds the unit conversion, so this is not an area in square inches. With 400
  // gpm in a 4 in bore it is 39.17, giving 10.2 ft/s.
  const double area = 2.448 * innerDiameter * innerDiameter;
  return area == 0 ? 0 : flow / area;
}

double AnnularVelocityFtSec(double flow, double pipeOD, double holeDiameter) {
  // The absolute value makes the order of the two diameters irrelevant here; the ft/min version
  // keeps the sign and turns negative when the pipe is wider than the hole.
  const double area = 2.448 * std::abs(pipeOD * pipeOD - holeDiameter * holeDiameter);
  return area == 0 ? 0 : flow / area;
}

double AnnularVelocityFtMin(double flow, double holeDiameter, double pipeOD) {
  // The 24.51 below is 60 / 2.448, the same conversion per minute: 400 gpm around 5 in pipe in an
  // 8.5 in hole gives 24.51 * 400 / 47.25, about 207 ft/min.
  const double area = holeDiameter * holeDiameter - pipeOD * pipeOD;
  return area == 0 ? 0 : 24.51 * flow / area;
}

double CalcPowerLawNK(double pv, double yp, double& k) {
  const double theta600 = 2 * pv + yp;
  const double theta300 = pv + yp;
  if (theta300 <= 0 || theta600 <= 0) {
    k = 0;
    return 0;
  }
  // Dividing by 2.3025 turns the natural logarithm into a base-10 one. PV 20 and YP 10 imply
  // readings of 50 and 30, so n is about 0.737 and K about 155; with YP 0 n comes out just under
  // 1.
  const double n = 3.32 * std::log(theta600 / theta300) / 2.3025;
  k = 510 * theta300 / std::pow(511.0, n);
  return n;
}

double PipeReynolds(double mudWeight, double velocity, double diameter, double pv) {
  return pv == 0 ? 0 : 928 * mudWeight * velocity * diameter / pv;
}

double AnnularReynolds(double mudWeight, double velocity, double holeDiameter, double pipeOD, double pv) {
  return pv == 0 ? 0 : 757 * mudWeight * velocity * (holeDiameter - pipeOD) / pv;
}

double PipeReynoldsPowerLaw(double mudWeight, double velocity, double diameter, double n, double k) {
  // Both are divisors below, n through 1 / n.
  if (k == 0 || n == 0) return 0;
  return kPipeReynoldsPowerLaw * mudWeight * std::pow(velocity, 2 - n) / k *
         std::pow(0.0416 * diameter / (3 + 1 / n), n);
}

double AnnularReynoldsPowerLaw(double mudWeight, double velocity, double holeDiameter, double pipeOD, double n,
                               double k) {
  if (k == 0 || n == 0) return 0;
  return 109000 * mudWeight * std::pow(velocity, 2 - n) / k *
         std::pow(0.0208 * (holeDiameter - pipeOD) / (2 + 1 / n), n);
}

double PipeHedstrom(double mudWeight, double yp, double diameter, double pv) {
  return pv == 0 ? 0 : 37100 * mudWeight * yp * diameter * diameter / (pv * pv);
}

double AnnularHedstrom(double mudWeight, double yp, double holeDiameter, double pipeOD, double pv) {
  const double gap = holeDiameter - pipeOD;
  return pv == 0 ? 0 : 24700 * mudWeight * yp * gap * gap / (pv * pv);
}

double CriticalReynoldsByN(double n) {
  // An n of 0.74 rounds to 1 and gives 2100, while exactly 0.5 rounds to 0 and gives 2500.
  const double whole = std::nearbyint(n);  // the default rounding mode takes halves to even
  if (whole >= 1) return 2100;
  if (whole == 0) return 2500;
  return 0;
}

double CriticalReynoldsByHedstrom(double hedstrom) {
  if (hedstrom >= kHedstromTable[7].hedstrom) return kHedstromTable[7].critical;
  // A Hedstrom number of 0 or less has no logarithm; it lies below the table, where the
  // line through the first two rows gives the smallest critical number it can.
  if (hedstrom <= 0) return 0;
  int i = 6;  // the lower row; the last row is never the lower one
  while (i > 0 && !(kHedstromTable[i].hedstrom < hedstrom)) --i;
  const double lnLow = std::log(kHedstromTable[i].hedstrom);
  const double lnHigh = std::log(kHedstromTable[i + 1].hedstrom);
  // The position between the two rows on a logarithmic scale. A Hedstrom number of 50000 lies
  // between 20000 and 100000, so t is about 0.57 and the critical number about 5490. Below 2200
  // the lower row stays 0 and t is negative, which extends the first line downwards.
  const double t = (std::log(hedstrom) - lnLow) / (lnHigh - lnLow);
  const double reLow = std::log(kHedstromTable[i].critical);
  const double reHigh = std::log(kHedstromTable[i + 1].critical);
  return std::exp(reLow + t * (reHigh - reLow));
}

double ColebrookFriction(double roughness, double diameter, double reynolds, int* evaluations) {
  return FrictionSearch(
      reynolds,
      [&](double f) {
        // The Colebrook equation for the Fanning factor, left side less right; 1.7371 is 4 / ln
        // 10, so the natural logarithm serves for 4 log10.
        return 1 / std::sqrt(f) + 1.7371 * std::log(0.269 * roughness / diameter + 1.255 / (reynolds * std::sqrt(f)));
      },
      evaluations);
}

double DodgeMetznerFriction(double reynolds, double n, int* evaluations) {
  // 1/sqrt(f) = (4 / n^0.75) log10(Re f^(1 - n/2)) - 0.395 / n^1.2; the residual is the left
  // side less the right, positive while f is still too small.
  return FrictionSearch(
      reynolds,
      [&](double f) {
        return 1 / std::sqrt(f) - (4 / std::pow(n, 0.75)) * std::log10(reynolds * std::pow(f, 1 - n / 2)) +
               0.395 / std::pow(n, 1.2);
      },
      evaluations);
}

double BitPressureDrop(double bitFlow, double mudWeight, double tfa) {
  return tfa == 0 ? 0 : mudWeight * bitFlow * bitFlow / (kNozzleDischarge * tfa * tfa);
}

double OrificeLoss(double flow, double mudWeight, double diameter) {
  // Treats the bore as a single nozzle, 0.785 d² being its area.
  return BitPressureDrop(flow, mudWeight, 0.785 * diameter * diameter);
}

double CalcTFAForDrop(double flow, double mudWeight, double allowedDrop) {
  if (allowedDrop <= 0) {
    platform::MsgBox(
        QStringLiteral("The overall system pressure is equal to or greater than the specified maximum "
                       "pressure for the given set of conditions.  Either reduce your desired flow rate "
                       "or increase the desired system pressure."));
    return 0;
  }
  // The bit drop formula solved for the area: 400 gpm of 10 ppg mud with 589 psi allowed needs
  // about 0.5 sq in, and that TFA gives the same 589 psi back.
  return std::sqrt(mudWeight * flow * flow / (kNozzleDischarge * allowedDrop));
}

double CalcHHP(double flow, double pressure) { return pressure * flow / 1714; }

double NozzleVelocity(double bitFlow, double tfa) { return tfa > 0 ? 0.32 * bitFlow / tfa : 0; }

double ImpactForce(double mudWeight, double bitFlow, double tfa) {
  return 0.000516 * mudWeight * NozzleVelocity(bitFlow, tfa) * bitFlow;
}

double HydraulicHorsepowerPerSquareInch(double bitHHP, double holeDiameter) {
  const double area = 0.785 * holeDiameter * holeDiameter;
  return area > 0 ? bitHHP / area : 0;
}

double WattsPerSquareMillimetre(double bitWatts, double holeDiameter) {
  const double millimetres = holeDiameter * kMillimetresPerInch;
  const double area = 0.785 * millimetres * millimetres;
  return area > 0 ? bitWatts / area : 0;
}

double BinghamLaminarPipeGradient(double pv, double yp, double velocity, double diameter) {
  if (diameter <= 0) return 0;
  // The yield term does not depend on velocity, so a gradient of yp / (225 d) remains even at zero
  // flow.
  return pv * velocity / (1500 * diameter * diameter) + yp / (225 * diameter);
}

double EquivalentCirculatingDensity(double annularLossTotal, double depth, double mudWeight) {
  if (depth <= 0) return mudWeight;
  // 52 / 1000 is the 0.052 psi per foot and ppg. A loss of 200 psi at 10000 ft adds about 0.385
  // ppg.
  return annularLossTotal * 1000 / (52 * depth) + mudWeight;
}

double JetsTFA(const float* sizes, int count) {
  double sum = 0;
  // Dividing by 1024 squares the 32nds into inches and 0.7853975 is pi / 4. Three size 12 jets
  // give about 0.331 sq in; entries of 0 add nothing, so a whole array can be passed.
  for (int i = 0; i < count; ++i) sum += static_cast<double>(sizes[i]) * sizes[i] / 1024 * 0.7853975;
  return sum;
}

}  // namespace kelvane::hydraulics

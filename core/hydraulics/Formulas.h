#pragma once
// The stateless formulas of the drilling hydraulics, all in oilfield units: flow rate in US
// gallons per minute, mud weight in pounds per gallon, PV in centipoise, YP in lb/100 ft²,
// diameters in inches, lengths in feet, pressures in psi, velocities in ft/s (ft/min where a
// name says so), TFA in square inches, jet sizes in 32nds of an inch, power-law K in
// equivalent centipoise. A result of 0 also stands for "no result": every caller takes it so.
//
// The formulas that depend on the state of a calculation (the pipe, annular, surface and bit
// losses) are members of HydraulicsEngine (Engine.h).

namespace kelvane::hydraulics {

// Roughness of steel pipe used by every Colebrook search, inches.
inline constexpr double kPipeRoughness = 0.00065;
// The constant of the bit and orifice drop MW Q² / (10858 A²) (discharge coefficient 0.95).
inline constexpr double kNozzleDischarge = 10858;
// The constant of the power-law pipe Reynolds number.
inline constexpr double kPipeReynoldsPowerLaw = 89000;
inline constexpr double kMillimetresPerInch = 25.4;

double PipeVelocity(double flow, double innerDiameter);                        // ft/s
double AnnularVelocityFtSec(double flow, double pipeOD, double holeDiameter);  // ft/s
double AnnularVelocityFtMin(double flow, double holeDiameter, double pipeOD);  // ft/min

// Flow-behaviour index n from the 600 and 300 rpm readings that PV and YP imply; K goes to
// the out argument.
double CalcPowerLawNK(double pv, double yp, double& k);

// Reynolds and Hedstrom numbers (velocities in ft/s).
double PipeReynolds(double mudWeight, double velocity, double diameter, double pv);
double AnnularReynolds(double mudWeight, double velocity, double holeDiameter, double pipeOD, double pv);
double PipeReynoldsPowerLaw(double mudWeight, double velocity, double diameter, double n, double k);
double AnnularReynoldsPowerLaw(double mudWeight, double velocity, double holeDiameter, double pipeOD, double n,
                               double k);
double PipeHedstrom(double mudWeight, double yp, double diameter, double pv);
double AnnularHedstrom(double mudWeight, double yp, double holeDiameter, double pipeOD, double pv);

// Critical Reynolds number of the power-law models: n is taken to the nearest whole number
// (halves to even), 2100 for 1 or more, 2500 for 0, 0 (none) for a negative n.
double CriticalReynoldsByN(double n);
// Critical Reynolds number of a Bingham mud in a pipe: log-log interpolation in the Hedstrom
// table, extended below its first row, 36000 from a Hedstrom number of 10000000 on.
double CriticalReynoldsByHedstrom(double hedstrom);

// Fanning friction factors by the stepping search shared by both correlations; 0 for a
// Reynolds number of 0. `evaluations` (when given) counts the residuals computed.
double ColebrookFriction(double roughness, double diameter, double reynolds, int* evaluations = nullptr);
double DodgeMetznerFriction(double reynolds, double n, int* evaluations = nullptr);

// Pressure drop across the bit's nozzles (psi) for the flow through the bit and the nozzles'
// total flow area (sq in); 0 without a TFA.
double BitPressureDrop(double bitFlow, double mudWeight, double tfa);

// Orifice loss of a short, narrow bore (psi).
double OrificeLoss(double flow, double mudWeight, double diameter);

// TFA that uses up an allowed bit drop; 0 with a message when nothing is left for the bit.
double CalcTFAForDrop(double flow, double mudWeight, double allowedDrop);
// Hydraulic horsepower of a flow at a pressure.
double CalcHHP(double flow, double pressure);

// Derived bit and hole values; bitFlow is the flow through the bit.
double NozzleVelocity(double bitFlow, double tfa);                            // ft/s, 0 without TFA
double ImpactForce(double mudWeight, double bitFlow, double tfa);             // lbf, 0 without TFA
double HydraulicHorsepowerPerSquareInch(double bitHHP, double holeDiameter);  // 0 without hole
// The same in watts per square millimetre of hole (hole diameter in inches).
double WattsPerSquareMillimetre(double bitWatts, double holeDiameter);
// Laminar pressure gradient of a Bingham mud inside a pipe, psi/ft: the viscous term and the
// yield term (V ft/s, d in).
double BinghamLaminarPipeGradient(double pv, double yp, double velocity, double diameter);
double EquivalentCirculatingDensity(double annularLossTotal, double depth, double mudWeight);  // ppg
// TFA of a set of jets (32nds of an inch) as the BHA's stored jets give it.
double JetsTFA(const float* sizes, int count);

}  // namespace kelvane::hydraulics

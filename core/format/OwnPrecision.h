#pragma once
// Arithmetic on stored numbers that keeps to the precision the numbers themselves carry, so
// that a figure worked out from two printed values agrees with them and shows no binary noise.

namespace kelvane {

// The difference a - b of two stored numbers at their own precision: worked out in double and
// rounded to the decimals the more precise of the two shows as the system prints a stored number
// (a single's 7 significant digits). 2501.189 - 2499.665 gives 1.524, not the noise of a binary
// subtraction (1.523926 in single precision, 1.5240000000000009 in double), and the difference
// agrees with the two numbers printed beside it.
double DifferenceAtOwnPrecision(double a, double b);

}  // namespace kelvane

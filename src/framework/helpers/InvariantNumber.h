#pragma once
// Number texts that never depend on the process locale: the point is always the decimal
// separator and there is no thousands separator unless a format asks for one. The formats follow
// the .NET rules the framework's texts were designed with:
//
//   Default      shortest text that reads back to the same value; scientific ("1E+15",
//                "1E-05") past 15 significant places (7 for float) or below 0.0001
//   Fixed        custom formats "0.##", "0.#", "##0" and "# ##0": at most maxDecimals places,
//                trailing zeros dropped, one space before the last three digits when asked
//   Scientific   standard format "E<n>": one digit, n decimals, "E", a sign, three digits
//
// Fixed and Scientific round the value's 15-significant-digit decimal form half away from zero,
// so 1.125 with two places gives 1.13. A result whose digits are all zero has no minus sign.
// NaN and the infinities read "NaN", "Infinity" and "-Infinity" in every format.

#include <string>

namespace InvariantNumber {

std::string Default(double value);
std::string Default(float value);
std::string Fixed(double value, int maxDecimals, bool spaceBeforeLastThree = false);
std::string Scientific(double value, int decimals);

// The double nearest to 10^exponent (0 or infinity outside the double range).
double Pow10(int exponent);

}  // namespace InvariantNumber

#pragma once
// Floating-point numbers as text and back, the same on every build and in every process locale:
// the C locale's printf and strtod forms, chosen per thread for each call (uselocale), so a
// program that sets a locale does not turn 0.5 into "0,5".
//
//   Shortest(v)              the shortest text that reads back as v: "0.1", "1e+20", "-0", "inf", "nan"
//                            (fixed or scientific, whichever is shorter; fixed on a tie)
//   ShortestScientific(v)    the same digits as "d.ddde+XX": "1e-01", "1.5e+00"
//   Scientific(v, decimals)  "d.ddde+XX" with that many decimals, correctly rounded
//   Fixed(v, decimals)       "ddd.ddd" with that many decimals, correctly rounded
//   ShortestWide(f)          the double nearest to Shortest(f): 0.1f becomes 0.1, not 0.100000001
//   ParseDouble / ParseFloat the whole text as a number, or empty: an optional '-', digits with an
//                            optional point and exponent, or inf/infinity/nan; no '+', no spaces, no
//                            hex; a value too large or too small for the type is refused (and
//                            *outOfRange, when given, says that was why)

#include <optional>
#include <string>
#include <string_view>

namespace Platform::Text {

std::string Shortest(double value);
std::string Shortest(float value);
std::string ShortestScientific(double value);
std::string ShortestScientific(float value);
std::string Scientific(double value, int decimals);
std::string Fixed(double value, int decimals);
double ShortestWide(float value);

std::optional<double> ParseDouble(std::string_view text, bool* outOfRange = nullptr);
std::optional<float> ParseFloat(std::string_view text, bool* outOfRange = nullptr);

}  // namespace Platform::Text

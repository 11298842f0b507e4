#pragma once
// Compact number and duration texts for game screens: magnitude suffixes (1.5K, 1.23M, 1aa),
// significant-digit rounding, cash values with a spaced thousands group, and "1h 2m" durations.
// Every text uses the point as decimal separator whatever the process locale.
//
//   Minify(num)                    "0.##" of num over the largest fitting 10^(3(k+1)), then its
//                                  suffix; below 1000 (and negative) the plain number
//   Round(d, digits)               d kept to `digits` significant digits, halves to even
//   MinifyFormat(num)              Minify(Round(num, 3)), or "E1" when DebugNumberFormat is set
//   MinifySuperCashValue(num)      floor(num): Minify above one million, else "##0" / "# ##0"
//   FormatTimeString(s, getFull)   "1d 2h 3m 4s " style, two units unless getFull
//   GetNeededSuffixesOrdered(...)  which duration units to show, largest first

#include <array>
#include <chrono>
#include <concepts>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/json/RecordFields.h"

class NumberFormatter {
public:
    NumberFormatter() = delete;

    // Days, hours, minutes, seconds: a smaller value is a larger unit.
    enum class TimeSuffix { d = 0, h = 1, m = 2, s = 3 };

    // When set, MinifyFormat writes scientific notation ("1.2E+006") instead of suffixes.
    static inline bool DebugNumberFormat = false;

    // ---- compact numbers ------------------------------------------------------------------
    static std::string Minify(double num);
    static std::string Minify(std::integral auto num) { return Minify(static_cast<double>(num)); }
    static double Round(double d, int digits);  // digits 0..15, else std::out_of_range
    static std::string MinifyFormat(double num);
    static std::string MinifyFormat(float num) { return MinifyFormat(static_cast<double>(num)); }
    static std::string MinifyFormat(std::integral auto num) {
        return MinifyFormat(static_cast<double>(num));
    }
    static std::string DebugNumberFormation(double num);       // "E1": 1.2E+003
    static std::string ToInvariantCultureString(double num);   // shortest text: 999.5, 1E+15
    static std::string MinifySuperCashValue(double num);       // 12, "12 345", 1M
    static std::string MinifyIncomeFactor(double num);         // "0.#": 1.3
    static std::int64_t SecondsToMinutes(std::int64_t seconds) { return seconds / 60; }
    static std::int64_t SecondsToHours(std::int64_t seconds) { return seconds / 3600; }
    static bool InRange(int value, int minimum, int maximum) {
        return minimum <= value && value <= maximum;
    }
    template <Records::Described T>
    static std::string JsonSerialize(const T& obj) {
        return Records::ToJson(obj);
    }

    // ---- durations --------------------------------------------------------------------------
    // "HH:MM:SS" with the whole total hours (27:00:00); a negative duration gets a leading "-".
    static std::string ConvertTimeToHoursMinuteSeconds(std::chrono::nanoseconds time);
    // Every non-empty result ends with a space ("1h 2m "); nothing to show gives "0s".
    static std::string FormatTimeString(std::int64_t totalSeconds, bool getFull);
    static std::string FormatTimeString(double totalSeconds, bool getFull);
    static std::string FormatTimeString(std::integral auto totalSeconds, bool getFull) {
        return FormatTimeString(static_cast<std::int64_t>(totalSeconds), getFull);
    }
    // A negative duration counts as zero.
    static std::vector<TimeSuffix> GetNeededSuffixesOrdered(std::chrono::nanoseconds timeSpan,
                                                            int MaxSuffixCount,
                                                            TimeSuffix MaxSuffix);

private:
    static constexpr int _maxNumber = 82;
    // Index k stands for 10^(3(k+1)): K M B T, then aa..az, ba..bz, ca..cz.
    static const std::array<std::string, _maxNumber> _suffixes;
};

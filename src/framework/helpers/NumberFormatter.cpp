/*
 * Turns numbers and durations into short display texts. A compact number goes from MinifyFormat
 * through Round to Minify, which divides by a power of a thousand and appends the suffix stored at
 * the matching index. The duration methods work on whole seconds and split them by division and
 * remainder. The mutable state is the static DebugNumberFormat flag, which MinifyFormat reads on
 * each call.
 */
#include "framework/helpers/NumberFormatter.h"

#include <algorithm>
#include <cmath>

#include <stdexcept>

#include "framework/helpers/InvariantNumber.h"
#include "platform/scene/ProcessState.h"

namespace {

// Exists for its initializer, which registers the callback that turns the debug format off on a
// process reset.
const bool s_Registered = Engine::RegisterProcessReset([] { NumberFormatter::DebugNumberFormat = false; });

// Ties go to the even neighbour by rounding half the value and doubling it: 2.5 gives 2 *
// round(1.25) = 2, and 3.5 gives 2 * round(1.75) = 4.
double RoundHalfToEven(double x) {
    const double r = std::round(x);  // halves away from zero
    if (std::fabs(x - std::trunc(x)) == 0.5) return 2.0 * std::round(x / 2.0);
    return r;
}

// x * 10^k, dividing by exact powers where it can; far out, in two halves so that no power
// overflows to infinity or underflows to zero.
double TimesPow10(double x, int k) {
    // Round gets here with subnormal input: near 1e-320 it asks for a k of about 319, split into
    // 159 and 160. Using k - k / 2 loses nothing when k is odd.
    if (k > 300 || k < -300) return TimesPow10(TimesPow10(x, k / 2), k - k / 2);
    return k >= 0 ? x * InvariantNumber::Pow10(k) : x / InvariantNumber::Pow10(-k);
}

std::string TwoDigits(std::uint64_t value) {
    std::string text = std::to_string(value);
    return text.size() < 2 ? "0" + text : text;
}

}  // namespace

const std::array<std::string, NumberFormatter::_maxNumber> NumberFormatter::_suffixes = [] {
    std::array<std::string, _maxNumber> s;
    s[0] = "K";
    s[1] = "M";
    s[2] = "B";
    s[3] = "T";
    // Four fixed entries plus 3 * 26 letter pairs fill exactly _maxNumber = 82 slots. Another
    // first letter without a larger constant would write past the array.
    std::size_t k = 4;
    for (const char first : {'a', 'b', 'c'})
        for (char second = 'a'; second <= 'z'; ++second) s[k++] = std::string{first, second};
    return s;
}();

std::string NumberFormatter::Minify(double num) {
    if (!std::isfinite(num)) return ToInvariantCultureString(num);
    // Largest suffix first, so the first factor not above num wins: 1234567 stops at k = 1 and
    // becomes "1.23M". Negative numbers and those below 1000 match no factor and fall through to
    // the plain text.
    for (int k = _maxNumber - 1; k >= 0; --k) {
        const double factor = InvariantNumber::Pow10(3 * (k + 1));
        if (num < factor) continue;
        const std::string quotient = InvariantNumber::Fixed(num / factor, 2);
        // 999 999 rounds to "1000K": the next suffix says it better, as "1M".
        const bool carried = quotient.substr(0, quotient.find('.')).size() > 3;
        // The last suffix has none above it, so there the whole part may exceed three digits.
        if (carried && k + 1 < _maxNumber) {
            const double larger = InvariantNumber::Pow10(3 * (k + 2));
            return InvariantNumber::Fixed(num / larger, 2) + _suffixes[static_cast<std::size_t>(k) + 1];
        }
        return quotient + _suffixes[static_cast<std::size_t>(k)];
    }
    return ToInvariantCultureString(num);
}

double NumberFormatter::Round(double d, int digits) {
    if (digits < 0 || digits > 15)
        throw std::out_of_range("NumberFormatter::Round: digits must be from 0 to 15, not " +
                                std::to_string(digits));
    // log10 needs a positive finite argument; zero, negatives, infinities and NaN come back
    // unrounded.
    if (!(d > 0.0) || !std::isfinite(d)) return d;
    // For d of 1 or more this is the count of digits before the point. With three digits, 5.5555
    // gives exponent 1, fraction 0.55555, kept 556 and the result 556 / 100 = 5.56.
    const int exponent = static_cast<int>(std::floor(std::log10(d))) + 1;
    const double fraction = TimesPow10(d, -exponent);  // d / 10^exponent, in [0.1, 1)
    const double kept = RoundHalfToEven(fraction * InvariantNumber::Pow10(digits));
    // One scaling of a whole number gives the double nearest to the rounded value: 5.56, not
    // the 5.5600000000000005 that 10 * 0.556 makes.
    return TimesPow10(kept, exponent - digits);
}

std::string NumberFormatter::MinifyFormat(double num) {
    // Caps the text at three significant digits: 12346 becomes 12300 and reads "12.3K", where
    // Minify alone gives "12.35K".
    num = Round(num, 3);
    if (DebugNumberFormat) return DebugNumberFormation(num);
    return Minify(num);
}

std::string NumberFormatter::DebugNumberFormation(double num) {
    return InvariantNumber::Scientific(num, 1);
}

std::string NumberFormatter::ToInvariantCultureString(double num) {
    return InvariantNumber::Default(num);
}

std::string NumberFormatter::MinifySuperCashValue(double num) {
    const double value = std::floor(num);
    // Strictly above, and after the floor, so 1000000.5 counts as 1000000 and is still written out
    // in full.
    if (value > 1000000.0) return Minify(value);
    return InvariantNumber::Fixed(value, 0, !(value < 1000.0));
}

std::string NumberFormatter::MinifyIncomeFactor(double num) { return InvariantNumber::Fixed(num, 1); }

std::string NumberFormatter::ConvertTimeToHoursMinuteSeconds(std::chrono::nanoseconds time) {
    const std::int64_t count = time.count();
    const bool negative = count < 0;
    // Unsigned, so the most negative duration has a magnitude too.
    const std::uint64_t magnitude =
        negative ? 0u - static_cast<std::uint64_t>(count) : static_cast<std::uint64_t>(count);
    const std::uint64_t seconds = magnitude / 1000000000u;
    const std::uint64_t hours = seconds / 3600;
    const std::string text =
        TwoDigits(hours) + ":" + TwoDigits(seconds / 60 % 60) + ":" + TwoDigits(seconds % 60);
    // The sign depends on whole seconds, so -0.5 s reads "00:00:00" without a minus.
    return negative && seconds > 0 ? "-" + text : text;
}

// Zero units are skipped and do not use up the two-unit limit: 86460 seconds gives "1d 1m ". A
// negative total has no positive part and reads "0s".
std::string NumberFormatter::FormatTimeString(std::int64_t totalSeconds, bool getFull) {
    const std::int64_t days = totalSeconds / 86400;
    const std::int64_t hours = totalSeconds / 3600 % 24;
    const std::int64_t minutes = totalSeconds / 60 % 60;
    const std::int64_t seconds = totalSeconds % 60;
    std::string text;
    int count = 0;
    if (days > 0) {
        text += std::to_string(days) + "d ";
        count = 1;
    }
    if (hours > 0) {
        text += std::to_string(hours) + "h ";
        ++count;
    }
    const int limit = getFull ? 10 : 2;
    if (minutes > 0 && count < limit) {
        text += std::to_string(minutes) + "m ";
        ++count;
    }
    if (seconds > 0 && count < limit) text += std::to_string(seconds) + "s ";
    return text.empty() ? "0s" : text;
}

std::string NumberFormatter::FormatTimeString(double totalSeconds, bool getFull) {
    // Converting NaN or an out-of-range double to an integer is undefined: pin them first.
    constexpr double LIMIT = 9.2e18;
    if (std::isnan(totalSeconds)) totalSeconds = 0.0;
    if (totalSeconds > LIMIT) totalSeconds = LIMIT;
    if (totalSeconds < -LIMIT) totalSeconds = -LIMIT;
    return FormatTimeString(static_cast<std::int64_t>(totalSeconds), getFull);
}

std::vector<NumberFormatter::TimeSuffix> NumberFormatter::GetNeededSuffixesOrdered(
    std::chrono::nanoseconds timeSpan, int MaxSuffixCount, TimeSuffix MaxSuffix) {
    const std::int64_t totalSeconds = std::max<std::int64_t>(timeSpan.count(), 0) / 1000000000;
    struct Unit {
        TimeSuffix suffix;
        std::int64_t component;
        std::int64_t whole;  // the duration in this unit, truncated
    };
    const Unit units[] = {
        {TimeSuffix::d, totalSeconds / 86400, totalSeconds / 86400},
        {TimeSuffix::h, totalSeconds / 3600 % 24, totalSeconds / 3600},
        {TimeSuffix::m, totalSeconds / 60 % 60, totalSeconds / 60},
        {TimeSuffix::s, totalSeconds % 60, totalSeconds},
    };
    std::vector<TimeSuffix> result;
    for (const Unit& u : units) {
        // The second test matters when larger units are not allowed: exactly one day with
        // MaxSuffix h has an hour part of 0 but 24 whole hours, so h is still listed.
        const bool candidate = u.component > 0 || (u.suffix == MaxSuffix && u.whole > 0);
        const bool allowed = static_cast<int>(u.suffix) >= static_cast<int>(MaxSuffix);
        if (candidate && allowed && static_cast<int>(result.size()) < MaxSuffixCount)
            result.push_back(u.suffix);
    }
    // A zero duration has no candidates, so seconds stand for it.
    if (totalSeconds % 60 == 0 && result.empty()) result.push_back(TimeSuffix::s);
    return result;
}

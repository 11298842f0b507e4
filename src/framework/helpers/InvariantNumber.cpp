/*
 * Turns a finite number into a sign, a string of decimal digits and a scale, then rounds and
 * places the point on that string, so no binary arithmetic disturbs the digits. Default starts
 * from the shortest round-trip digits; Fixed and Scientific start from 15 significant digits and
 * cut them with RoundAt. NaN and the infinities have no such digits, so each format returns their
 * text first. Pow10 stands apart and answers from a table built on its first call.
 */
#include "framework/helpers/InvariantNumber.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string_view>
#include <system_error>

#include "platform/text/NumberText.h"

namespace InvariantNumber {

namespace {

constexpr int DOUBLE_PRECISION = 15;
constexpr int FLOAT_PRECISION = 7;
// 1e308 is the largest finite power of ten in a double, and 1e-324 already lies nearer to zero
// than to the smallest subnormal.
constexpr int MIN_POW10 = -324;
constexpr int MAX_POW10 = 308;

// A finite value as 0.d1d2d3... x 10^scale. No trailing zeros; no digits at all for zero.
struct Digits {
    // May stay set after rounding has removed every digit; Sign then leaves the minus out.
    bool negative = false;
    std::string digits;
    // 1234.5 is 12345 with scale 4, and 0.00123 is 123 with scale -2.
    int scale = 0;
};

// Reads the "d.ddde+XX" text of the scientific form.
Digits FromScientific(std::string_view text) {
    Digits d;
    std::size_t i = 0;
    if (i < text.size() && text[i] == '-') {
        d.negative = true;
        ++i;
    }
    for (; i < text.size() && text[i] != 'e'; ++i)
        if (text[i] != '.') d.digits.push_back(text[i]);
    int exponent = 0;
    if (i + 1 < text.size()) {
        std::size_t at = i + 1;
        const bool negativeExponent = text[at] == '-';
        // from_chars accepts no plus sign, so the sign is stepped over here and applied
        // afterwards.
        if (text[at] == '+' || text[at] == '-') ++at;
        std::from_chars(text.data() + at, text.data() + text.size(), exponent);
        if (negativeExponent) exponent = -exponent;
    }
    while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
    // The text has one digit before its point and Digits has none, hence the added one: 1.25e+02
    // becomes 125 with scale 3.
    d.scale = d.digits.empty() ? 0 : exponent + 1;
    return d;
}

template <class T>
Digits Shortest(T value) {
    return FromScientific(Platform::Text::ShortestScientific(value));
}

Digits Significant15(double value) {
    return FromScientific(Platform::Text::Scientific(value, DOUBLE_PRECISION - 1));
}

// Keeps the first `keep` digits, rounding half away from zero on the dropped ones.
void RoundAt(Digits& d, int keep) {
    if (keep >= static_cast<int>(d.digits.size())) return;
    // The cut lies above the place before the first digit, so the value is under half a unit and
    // vanishes: 0.0006 to two places has scale -3 and keep -1.
    if (keep < 0) {
        d.digits.clear();
        return;
    }
    const bool up = d.digits[static_cast<std::size_t>(keep)] >= '5';
    d.digits.resize(static_cast<std::size_t>(keep));
    if (up) {
        int i = keep - 1;
        while (i >= 0 && d.digits[static_cast<std::size_t>(i)] == '9') {
            d.digits[static_cast<std::size_t>(i)] = '0';
            --i;
        }
        if (i >= 0) {
            ++d.digits[static_cast<std::size_t>(i)];
        } else {
            // The carry ran past the first digit, or no digit was kept. 9.996 to two places turns
            // 999 into 000, then 1000 with scale 2, which reads 10; 0.006 becomes 1 with scale -1,
            // which reads 0.01.
            d.digits.insert(d.digits.begin(), '1');
            ++d.scale;
        }
    }
    while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
}

std::string NonFinite(double value) {
    if (std::isnan(value)) return "NaN";
    return value < 0 ? "-Infinity" : "Infinity";
}

std::string Sign(const Digits& d) { return d.negative && !d.digits.empty() ? "-" : ""; }

// "E+XX" with at least minDigits exponent digits.
std::string Exponent(int exponent, std::size_t minDigits) {
    std::string digits = std::to_string(exponent < 0 ? -exponent : exponent);
    if (digits.size() < minDigits) digits.insert(0, minDigits - digits.size(), '0');
    return std::string("E") + (exponent < 0 ? "-" : "+") + digits;
}

template <class T>
std::string DefaultText(T value, int precision) {
    if (!std::isfinite(value)) return NonFinite(static_cast<double>(value));
    // Zero has no digits and would come out as "0." below; negative zero also ends here.
    if (value == 0) return "0";
    const Digits d = Shortest(value);
    const int count = static_cast<int>(d.digits.size());
    // A value that needs more digits than the precision raises the limit: 1234567890123456 has 16
    // digits and scale 16, so it is written out without an exponent.
    const int maxDigits = std::max(count, precision);
    std::string text = Sign(d);
    if (d.scale > maxDigits || d.scale < -3) {
        text += d.digits[0];
        if (count > 1) text += "." + d.digits.substr(1);
        return text + Exponent(d.scale - 1, 2);
    }
    if (d.scale <= 0) return text + "0." + std::string(static_cast<std::size_t>(-d.scale), '0') + d.digits;
    if (d.scale >= count) return text + d.digits + std::string(static_cast<std::size_t>(d.scale - count), '0');
    const auto split = static_cast<std::size_t>(d.scale);
    return text + d.digits.substr(0, split) + "." + d.digits.substr(split);
}

}  // namespace

std::string Default(double value) { return DefaultText(value, DOUBLE_PRECISION); }

std::string Default(float value) { return DefaultText(value, FLOAT_PRECISION); }

std::string Fixed(double value, int maxDecimals, bool spaceBeforeLastThree) {
    if (!std::isfinite(value)) return NonFinite(value);
    Digits d = Significant15(value);
    // The scale counts the places before the point, so 1234.567 with two decimals keeps 4 + 2
    // digits and becomes 123457.
    RoundAt(d, d.scale + maxDecimals);
    const int count = static_cast<int>(d.digits.size());

    std::string whole;
    if (d.digits.empty() || d.scale <= 0) {
        whole = "0";
    } else if (d.scale >= count) {
        whole = d.digits + std::string(static_cast<std::size_t>(d.scale - count), '0');
    } else {
        whole = d.digits.substr(0, static_cast<std::size_t>(d.scale));
    }
    if (spaceBeforeLastThree && whole.size() > 3) whole.insert(whole.size() - 3, 1, ' ');

    std::string fraction;
    if (!d.digits.empty() && count > d.scale) {
        // Restores the zeros between the point and the first digit: 0.05 is 5 with scale -1 and
        // needs one.
        if (d.scale < 0) fraction.assign(static_cast<std::size_t>(-d.scale), '0');
        fraction += d.digits.substr(static_cast<std::size_t>(std::max(d.scale, 0)));
    }
    return Sign(d) + whole + (fraction.empty() ? "" : "." + fraction);
}

std::string Scientific(double value, int decimals) {
    if (!std::isfinite(value)) return NonFinite(value);
    Digits d = Significant15(value);
    RoundAt(d, decimals + 1);
    std::string mantissa = d.digits.empty() ? "0" : d.digits;
    // RoundAt left at most decimals + 1 digits, so this only pads: 1.5 with three decimals gives
    // 1500.
    mantissa.resize(static_cast<std::size_t>(decimals) + 1, '0');
    std::string text = Sign(d) + mantissa.substr(0, 1);
    if (decimals > 0) text += "." + mantissa.substr(1);
    // Reads the scale after rounding, since a carry may have raised it: 9.96 with one decimal
    // gives 1.0E+001.
    return text + Exponent(d.digits.empty() ? 0 : d.scale - 1, 3);
}

double Pow10(int exponent) {
    // Parsed rather than multiplied, so each entry is the double nearest to the power.
    static const auto table = [] {
        std::array<double, MAX_POW10 - MIN_POW10 + 1> t{};
        for (int e = MIN_POW10; e <= MAX_POW10; ++e) {
            const std::string text = "1e" + std::to_string(e);
            t[static_cast<std::size_t>(e - MIN_POW10)] = Platform::Text::ParseDouble(text).value_or(0.0);
        }
        return t;
    }();
    // Both range checks must precede the lookup, whose index runs from 0 for -324 to 632 for 308.
    if (exponent > MAX_POW10) return HUGE_VAL;
    if (exponent < MIN_POW10) return 0.0;
    return table[static_cast<std::size_t>(exponent - MIN_POW10)];
}

}  // namespace InvariantNumber

/*
 * Turns floating-point values into text and back through snprintf and strtof/strtod, switching the
 * calling thread to the C locale around each print and read. The shortest form is found by trial:
 * print with growing precision, read the text back, stop at the first one that gives the same
 * value. The fixed form is then rebuilt from those digits and the shorter text wins. Parsing
 * checks the grammar by hand before converting, so strtod's wider syntax is never accepted.
 * Nothing is kept between calls but the cached C locale object.
 */
#include "platform/text/NumberText.h"

#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <locale.h>
#include <type_traits>

namespace Platform::Text {

namespace {

// The C locale for the calling thread while it lives.
class CLocale {
public:
    // Remembers what the thread used before, so nested scopes unwind correctly in reverse order.
    CLocale() : m_Previous(uselocale(Locale())) {}
    ~CLocale() { uselocale(m_Previous); }
    CLocale(const CLocale&) = delete;
    CLocale& operator=(const CLocale&) = delete;

private:
    static locale_t Locale() {
        // Created on first use and kept for the life of the process, since a thread may be using
        // it at any moment.
        static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
        return c;
    }
    locale_t m_Previous;
};

enum class Form { Scientific, Fixed };

int Print(char* out, std::size_t size, Form form, int decimals, double value) {
    return form == Form::Fixed ? std::snprintf(out, size, "%.*f", decimals, value)
                               : std::snprintf(out, size, "%.*e", decimals, value);
}

std::string Printed(Form form, int decimals, double value) {
    const CLocale c;
    char buffer[512];  // a fixed double with decimals up to 100 fits
    const int n = Print(buffer, sizeof buffer, form, decimals, value);
    if (n < 0) return {};
    // snprintf returns the full length even when it truncates, so a larger n is the exact size the
    // second print needs.
    if (static_cast<std::size_t>(n) < sizeof buffer) return std::string(buffer, static_cast<std::size_t>(n));
    std::string large(static_cast<std::size_t>(n) + 1, '\0');
    Print(large.data(), large.size(), form, decimals, value);
    large.resize(static_cast<std::size_t>(n));
    return large;
}

template <class T>
T ReadBack(const std::string& text) {
    const CLocale c;
    if constexpr (std::is_same_v<T, float>) {
        // Reads straight to float: going through double would round twice and could miss the
        // value.
        return std::strtof(text.c_str(), nullptr);
    } else {
        return std::strtod(text.c_str(), nullptr);
    }
}

// The fewest decimals in scientific form that read back as the value.
template <class T>
std::string ShortestScientificOf(T value) {
    // NaN never equals itself, so the read-back test below could not succeed for it.
    if (!std::isfinite(value)) return Printed(Form::Scientific, 0, static_cast<double>(value));
    // With the leading digit this makes 9 significant digits for float and 17 for double, enough
    // to read back any finite value.
    constexpr int MOST = std::is_same_v<T, float> ? 8 : 16;
    std::string text;
    for (int decimals = 0; decimals <= MOST; ++decimals) {
        text = Printed(Form::Scientific, decimals, static_cast<double>(value));
        if (ReadBack<T>(text) == value) return text;
    }
    return text;
}

// The same digits written without an exponent. A whole number past its shortest digits is
// written with its exact digits instead of zeros (the same length), as the standard's
// to_chars does.
std::string FixedOf(const std::string& scientific, double value) {
    // Needs a finite value's text, which has an 'e'. "1.25e-03" gives digits "125" and exponent
    // -3, hence "0." + "00" + "125".
    const std::size_t e = scientific.find('e');
    std::string sign, digits;
    for (std::size_t i = 0; i < e; ++i) {
        if (scientific[i] == '-') sign = "-";
        else if (scientific[i] != '.') digits += scientific[i];
    }
    const int exponent = std::atoi(scientific.c_str() + e + 1);
    const int count = static_cast<int>(digits.size());
    if (exponent < 0) return sign + "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    if (exponent + 1 == count) return sign + digits;
    // 2^60 has the 16 shortest digits 1152921504606847 but exponent 18, so it is printed in full
    // as 1152921504606846976.
    if (exponent + 1 > count) return Printed(Form::Fixed, 0, value);
    const auto whole = static_cast<std::size_t>(exponent) + 1;
    return sign + digits.substr(0, whole) + "." + digits.substr(whole);
}

template <class T>
std::string ShortestOf(T value) {
    std::string scientific = ShortestScientificOf(value);
    if (!std::isfinite(value)) return scientific;
    std::string fixed = FixedOf(scientific, static_cast<double>(value));
    // 0.001 ties with "1e-03" at five characters and stays fixed; 100000 loses to "1e+05".
    return fixed.size() <= scientific.size() ? fixed : scientific;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool SameLetters(std::string_view text, std::string_view lower) {
    if (text.size() != lower.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
        if (c != lower[i]) return false;
    }
    return true;
}

// The grammar of a number, checked before strtod, which would also take spaces, '+' and hex.
bool IsNumberText(std::string_view text) {
    if (!text.empty() && text.front() == '-') text.remove_prefix(1);
    if (SameLetters(text, "inf") || SameLetters(text, "infinity") || SameLetters(text, "nan")) return true;
    if (text.size() > 4 && SameLetters(text.substr(0, 4), "nan(") && text.back() == ')') {
        for (char c : text.substr(4, text.size() - 5))
            if (!IsDigit(c) && !(c >= 'a' && c <= 'z') && !(c >= 'A' && c <= 'Z') && c != '_') return false;
        return true;
    }
    std::size_t i = 0, digits = 0;
    while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
    }
    // "5." and ".5" pass, a lone "." does not.
    if (digits == 0) return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        const std::size_t start = i;
        while (i < text.size() && IsDigit(text[i])) ++i;
        // "1e" and "1e+" are refused here; strtod would read the 1 and stop.
        if (i == start) return false;
    }
    return i == text.size();
}

template <class T>
std::optional<T> ParseOf(std::string_view text, bool* outOfRange) {
    // Cleared first, so text refused by the grammar does not read as out of range.
    if (outOfRange) *outOfRange = false;
    if (!IsNumberText(text)) return std::nullopt;
    // strtod needs a terminating null, which a string_view does not promise.
    const std::string copy(text);
    const CLocale c;
    // A successful strtod leaves errno alone, so an old ERANGE would otherwise count against this
    // number.
    errno = 0;
    T value;
    if constexpr (std::is_same_v<T, float>) {
        value = std::strtof(copy.c_str(), nullptr);
    } else {
        value = std::strtod(copy.c_str(), nullptr);
    }
    // Past the largest value, or below the smallest one, of the type.
    if (errno == ERANGE && (std::isinf(value) || value == 0)) {
        if (outOfRange) *outOfRange = true;
        return std::nullopt;
    }
    // A subnormal such as 1e-310 as a double is kept even if ERANGE was set, and so is a literal
    // "inf", which sets no error.
    return value;
}

}  // namespace

std::string Shortest(double value) { return ShortestOf(value); }
std::string Shortest(float value) { return ShortestOf(value); }
std::string ShortestScientific(double value) { return ShortestScientificOf(value); }
std::string ShortestScientific(float value) { return ShortestScientificOf(value); }
std::string Scientific(double value, int decimals) { return Printed(Form::Scientific, decimals, value); }
std::string Fixed(double value, int decimals) { return Printed(Form::Fixed, decimals, value); }

double ShortestWide(float value) {
    if (!std::isfinite(value)) return static_cast<double>(value);
    // 0.1f prints as "1e-01", which read as a double is 0.1; a plain cast would keep the float's
    // rounding error.
    return ReadBack<double>(ShortestScientificOf(value));
}

std::optional<double> ParseDouble(std::string_view text, bool* outOfRange) {
    return ParseOf<double>(text, outOfRange);
}
std::optional<float> ParseFloat(std::string_view text, bool* outOfRange) { return ParseOf<float>(text, outOfRange); }

}  // namespace Platform::Text

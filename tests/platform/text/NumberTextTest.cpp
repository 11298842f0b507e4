/*
 * Checks conversion between numbers and text in both directions. Written text is compared with the
 * standard library's to_chars or with literal strings, and read values with known numbers or an
 * empty result where the text must be refused. Random bit patterns join the two: what Shortest
 * writes, ParseDouble and ParseFloat must turn back into the same value. One test changes the
 * process-wide locale and has to put it back before it ends, since later tests share it.
 */
#include "platform/text/NumberText.h"

#include <gtest/gtest.h>

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace Platform::Text;

// The desktop's standard library has the floating-point to_chars the browser's lacks: the text
// must be the same, so stored and logged numbers read the same in both builds.
template <class T>
std::string StdShortest(T v) {
    char buffer[128];
    // to_chars writes no terminating null, so the string is built from the start of the buffer and
    // the end pointer it returns.
    return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, v).ptr);
}

template <class T>
std::string StdScientific(T v) {
    char buffer[128];
    return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::scientific).ptr);
}

TEST(NumberText, ShortestAsTheStandardWritesIt) {
    const std::vector<double> cases = {0.0,    -0.0,  0.1,     1.0,    -2.5,   100.0, 1e20,  1e21,   1e-4,
                                       1.5e-7, 123456789.0, 0.3,  2.0 / 3.0, 5e-324, 1.7976931348623157e308,
                                       std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
    for (double v : cases) {
        EXPECT_EQ(Shortest(v), StdShortest(v)) << v;
        EXPECT_EQ(ShortestScientific(v), StdScientific(v)) << v;
    }
    // The float overload has to work at float precision: 0.1f widened to double first would read
    // 0.10000000149011612 instead of 0.1.
    const std::vector<float> floats = {0.1f, 1.0f / 3.0f, 16777216.0f, 3.4028235e38f, 1e-45f, -7.25f, 1e10f};
    for (float v : floats) {
        EXPECT_EQ(Shortest(v), StdShortest(v)) << v;
        EXPECT_EQ(ShortestScientific(v), StdScientific(v)) << v;
    }
    EXPECT_EQ(Shortest(std::nan("")), "nan");
}

TEST(NumberText, RandomValuesReadBackAndMatchTheStandard) {
    // A fixed seed gives the same values on each run, so a failure can be repeated.
    std::mt19937_64 random(20260101);
    int differing = 0;
    for (int i = 0; i < 20000; ++i) {
        double d;
        const std::uint64_t bits = random();
        // Using raw bits as the double spreads the values over the whole exponent range, which a
        // uniform range of numbers would not.
        std::memcpy(&d, &bits, sizeof d);
        if (!std::isfinite(d)) continue;
        const std::string text = Shortest(d);
        ASSERT_EQ(ParseDouble(text), d) << text;
        // Differences from the standard text are counted, so the loop goes on; a failed read-back
        // stops the test at once.
        if (text != StdShortest(d)) ++differing;
        float f;
        const auto half = static_cast<std::uint32_t>(bits >> 32);
        std::memcpy(&f, &half, sizeof f);
        if (!std::isfinite(f)) continue;
        const std::string ftext = Shortest(f);
        ASSERT_EQ(ParseFloat(ftext), f) << ftext;
        if (ftext != StdShortest(f)) ++differing;
    }
    EXPECT_EQ(differing, 0);
}

TEST(NumberText, FixedAndScientificRoundAsPrintfDoes) {
    EXPECT_EQ(Fixed(0.5, 3), "0.500");
    EXPECT_EQ(Fixed(2.0005, 3), "2.001");  // 2.0005 is stored a little above
    EXPECT_EQ(Fixed(-1.0 / 3.0, 2), "-0.33");
    EXPECT_EQ(Scientific(123456.0, 2), "1.23e+05");
    EXPECT_EQ(Scientific(0.0, 14), "0.00000000000000e+00");
    // 1e300 has 301 digits before the point, and precision 0 leaves out the point itself.
    EXPECT_EQ(Fixed(1e300, 0).size(), 301u);  // longer than any fixed buffer
}

TEST(NumberText, ParseTakesTheWholeTextOnly) {
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    const Case cases[] = {
        {"1.5", 1.5},    {"-2", -2.0},     {"1e3", 1000.0}, {".5", 0.5},      {"5.", 5.0},
        {"1E-2", 0.01},  {"", {}},         {"-", {}},       {"+1", {}},       {" 1", {}},
        {"1 ", {}},      {"0x10", {}},     {"1e", {}},      {"1e+", {}},      {"1.2.3", {}},
        {"1e400", {}},   {"1e-400", {}},   {"abc", {}},     {"12abc", {}},    {"--1", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseDouble(c.text), c.value) << '"' << c.text << '"';
    EXPECT_TRUE(std::isinf(*ParseDouble("-inf")));
    // NaN is unequal to itself, so it cannot be a row of the table above.
    EXPECT_TRUE(std::isnan(*ParseDouble("nan")));
    EXPECT_EQ(ParseFloat("3.4028235e38"), 3.4028235e38f);
    EXPECT_EQ(ParseFloat("1e39"), std::nullopt);  // beyond float, though a double holds it
    EXPECT_EQ(ParseFloat("0.1"), 0.1f);
    bool outOfRange = false;
    EXPECT_EQ(ParseDouble("1e400", &outOfRange), std::nullopt);
    EXPECT_TRUE(outOfRange);
    // The flag is still true from the call before, so this also shows that a malformed text clears
    // it.
    EXPECT_EQ(ParseDouble("1x", &outOfRange), std::nullopt);
    EXPECT_FALSE(outOfRange);
    // Too small counts as out of range too: 1e-50 lies below the smallest float, about 1.4e-45.
    EXPECT_EQ(ParseFloat("-1e-50", &outOfRange), std::nullopt);
    EXPECT_TRUE(outOfRange);
}

TEST(NumberText, ShortestWideIsTheDoubleOfTheShortestText) {
    // A plain cast of 0.1f would give 0.10000000149011612.
    EXPECT_EQ(ShortestWide(0.1f), 0.1);
    EXPECT_EQ(ShortestWide(-7.25f), -7.25);
    EXPECT_TRUE(std::isinf(ShortestWide(std::numeric_limits<float>::infinity())));
}

// A process locale with a decimal comma changes nothing.
TEST(NumberText, TheProcessLocaleDoesNotReachTheText) {
    const char* commaLocales[] = {"de_DE.UTF-8", "fr_FR.UTF-8", "de_DE", "C.UTF-8"};
    // Copied into a string because later setlocale calls may overwrite the text behind the
    // returned pointer.
    std::string previous = std::setlocale(LC_ALL, nullptr);
    const char* set = nullptr;
    for (const char* name : commaLocales)
        if ((set = std::setlocale(LC_ALL, name)) != nullptr) break;
    EXPECT_EQ(Shortest(0.5), "0.5");
    EXPECT_EQ(Fixed(1.25, 2), "1.25");
    EXPECT_EQ(ParseDouble("0.5"), 0.5);
    EXPECT_EQ(ParseDouble("0,5"), std::nullopt);
    // Restored before the skip below, which returns from the test.
    std::setlocale(LC_ALL, previous.c_str());
    if (!set) GTEST_SKIP() << "no other locale on this machine; checked under C only";
}

}  // namespace

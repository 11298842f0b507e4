// Compact numbers: magnitude suffixes, significant-digit rounding, cash values, the scientific
// debug form and the plain text form, all independent of the process locale.

#include <cmath>
#include <limits>
#include <locale>
#include <stdexcept>
#include <string>

#include "HelpersFixture.h"
#include "framework/helpers/NumberFormatter.h"
#include "platform/scene/ProcessState.h"

namespace helperstest {
namespace {

// Pins the text and rounding that NumberFormatter gives for numbers, mostly through tables of a
// named input and its exact result. MinifyFormat combines two behaviours tested separately:
// rounding to three significant digits, then the suffix text of Minify. DebugNumberFormat is
// shared process state that switches MinifyFormat to the scientific form until the process state
// is reset. The locale tests replace the global C++ locale and put it back afterwards. A small
// record at the end needs its Records description in place before it can be serialised.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();

// Row shape shared by the tables that turn one double into text. The expected text is compared
// exactly, so spaces, signs and dropped zeros count.
struct TextCase {
    std::string name;
    double input;
    std::string expected;
};

// ---- Minify ------------------------------------------------------------------------------------

using MinifyTest = HelpersTableTest<TextCase>;

// 1234567 is divided by 1e6, the largest factor that fits, and 1.234567 is cut to two decimals by
// rounding, giving "1.23M".
TEST_P(MinifyTest, WritesTheQuotientOfTheLargestFittingFactorWithItsSuffix) {
    EXPECT_EQ(NumberFormatter::Minify(GetParam().input), GetParam().expected);
}

// Values below 1000, negative ones included, get no suffix. 1125 is a tie at 1.125 and goes up to
// 1.13, where rounding to even would give 1.12. 999994 stays at 999.99K, but 999999 would round to
// 1000K, so it moves on to 1M. Past the last suffix the quotient simply grows: 1e249 / 1e246 is
// 1000.
INSTANTIATE_TEST_SUITE_P(
    Cases, MinifyTest,
    ::testing::Values(TextCase{"Zero", 0.0, "0"}, TextCase{"BelowThousand", 999.0, "999"},
                      TextCase{"FractionBelowThousand", 999.5, "999.5"},
                      TextCase{"Negative", -5000.0, "-5000"}, TextCase{"Thousand", 1000.0, "1K"},
                      TextCase{"OneDecimal", 1500.0, "1.5K"},
                      TextCase{"HalfRoundsAwayFromZero", 1125.0, "1.13K"},
                      TextCase{"TwoDecimalsKept", 1234567.0, "1.23M"},
                      TextCase{"JustBelowRoundingUp", 999994.0, "999.99K"},
                      TextCase{"RoundsUpIntoTheNextSuffix", 999999.0, "1M"},
                      TextCase{"RoundsUpIntoBillions", 999999999.0, "1B"},
                      TextCase{"FirstLetterPair", 1e15, "1aa"},
                      TextCase{"LastSuffix", 1e246, "1cz"},
                      TextCase{"BeyondTheLastSuffix", 1e249, "1000cz"},
                      TextCase{"FarBeyondTheLastSuffix", 2.5e250, "25000cz"},
                      TextCase{"NaN", NaN, "NaN"}, TextCase{"Infinity", INF, "Infinity"},
                      TextCase{"NegativeInfinity", -INF, "-Infinity"}),
    CaseName{});

struct SuffixCase {
    std::string name;
    double factor;
    std::string suffix;
};

using MinifySuffixTest = HelpersTableTest<SuffixCase>;

// A factor itself must already take its own suffix instead of showing as 1000 of the one before;
// 2.5 times the factor then checks the division.
TEST_P(MinifySuffixTest, EachFactorHasItsSuffix) {
    EXPECT_EQ(NumberFormatter::Minify(GetParam().factor), "1" + GetParam().suffix);
    EXPECT_EQ(NumberFormatter::Minify(2.5 * GetParam().factor), "2.5" + GetParam().suffix);
}

// Each suffix stands for 1000 times the one before. The pairs start at aa with 1e15, so az, 25
// steps later, is 1e90, ba follows at 1e93, and cz ends the table at 1e246. The rows sit at the
// points where the first letter changes, where an index slip would show.
INSTANTIATE_TEST_SUITE_P(
    Table, MinifySuffixTest,
    ::testing::Values(SuffixCase{"K", 1e3, "K"}, SuffixCase{"M", 1e6, "M"}, SuffixCase{"B", 1e9, "B"},
                      SuffixCase{"T", 1e12, "T"}, SuffixCase{"aa", 1e15, "aa"},
                      SuffixCase{"ab", 1e18, "ab"}, SuffixCase{"az", 1e90, "az"},
                      SuffixCase{"ba", 1e93, "ba"}, SuffixCase{"bz", 1e168, "bz"},
                      SuffixCase{"ca", 1e171, "ca"}, SuffixCase{"cz", 1e246, "cz"}),
    CaseName{});

// An integer argument must give the same text as the equal double, including the negative one that
// gets no suffix.
TEST_F(HelpersTest, MinifyOfIntegersMatchesTheirDoubleValue) {
    EXPECT_EQ(NumberFormatter::Minify(1500), "1.5K");
    EXPECT_EQ(NumberFormatter::Minify(std::int64_t{1234567}), "1.23M");
    EXPECT_EQ(NumberFormatter::Minify(std::int64_t{-5000}), "-5000");
}

// ---- Round and MinifyFormat ---------------------------------------------------------------------

struct RoundCase {
    std::string name;
    double input;
    // Significant digits to keep, counted from the first nonzero digit and not from the decimal
    // point.
    int digits;
    double expected;
};

using RoundTest = HelpersTableTest<RoundCase>;

TEST_P(RoundTest, KeepsTheSignificantDigits) {
    EXPECT_DOUBLE_EQ(NumberFormatter::Round(GetParam().input, GetParam().digits), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RoundTest,
    ::testing::Values(RoundCase{"RoundsUp", 1999.0, 3, 2000.0},
                      RoundCase{"RoundsDown", 1234567.0, 3, 1230000.0},
                      RoundCase{"BelowOne", 0.0123456, 2, 0.012},
                      RoundCase{"HalfGoesToEvenDown", 0.125, 2, 0.12},
                      RoundCase{"HalfGoesToEvenUp", 0.375, 2, 0.38},
                      RoundCase{"ZeroDigitsOfWholeNumber", 7.0, 0, 10.0},
                      RoundCase{"ZeroUnchanged", 0.0, 3, 0.0},
                      RoundCase{"NegativeUnchanged", -1234.5678, 3, -1234.5678},
                      RoundCase{"NearTheDoubleLimit", 1.7e308, 3, 1.7e308},
                      RoundCase{"InfinityUnchanged", INF, 3, INF}),
    CaseName{});

TEST_F(HelpersTest, RoundLeavesNaNAndRefusesDigitsOutsideZeroToFifteen) {
    EXPECT_TRUE(std::isnan(NumberFormatter::Round(NaN, 3)));
    // A digit count outside 0 to 15 throws instead of being clamped; 15 is also the number of
    // decimal digits that a double holds reliably.
    EXPECT_THROW(NumberFormatter::Round(5.0, -1), std::out_of_range);
    EXPECT_THROW(NumberFormatter::Round(5.0, 16), std::out_of_range);
    EXPECT_DOUBLE_EQ(NumberFormatter::Round(1.0 / 3.0, 15), 0.333333333333333);
}

using MinifyFormatTest = HelpersTableTest<TextCase>;

TEST_P(MinifyFormatTest, RoundsToThreeSignificantDigitsThenMinifies) {
    EXPECT_EQ(NumberFormatter::MinifyFormat(GetParam().input), GetParam().expected);
}

// 12345 is first rounded to 12300 and then written as "12.3K"; Minify alone would keep a fourth
// digit. 5.55555 must show as "5.56" without the tail that a binary fraction can drag along. A
// negative value passes through both steps untouched.
INSTANTIATE_TEST_SUITE_P(Cases, MinifyFormatTest,
                         ::testing::Values(TextCase{"Millions", 1234567.0, "1.23M"},
                                           TextCase{"RoundsUpToTheNextThousand", 1999.0, "2K"},
                                           TextCase{"ThreeDigitsOnly", 12345.0, "12.3K"},
                                           TextCase{"Small", 12.345, "12.3"},
                                           TextCase{"ShownWithoutBinaryNoise", 5.55555, "5.56"},
                                           TextCase{"Zero", 0.0, "0"},
                                           TextCase{"NegativeLeftAlone", -1500.0, "-1500"}),
                         CaseName{});

TEST_F(HelpersTest, MinifyFormatOfFloatsAndIntegersConvertsFirst) {
    EXPECT_EQ(NumberFormatter::MinifyFormat(1999), "2K");
    EXPECT_EQ(NumberFormatter::MinifyFormat(std::int64_t{1234567}), "1.23M");
    EXPECT_EQ(NumberFormatter::MinifyFormat(1500.0f), "1.5K");
    // Widened to double, 0.1f is about 0.10000000149; rounding to three significant digits removes
    // that tail.
    EXPECT_EQ(NumberFormatter::MinifyFormat(0.1f), "0.1");
}

TEST_F(HelpersTest, DebugNumberFormatSwitchesMinifyFormatToScientific) {
    NumberFormatter::DebugNumberFormat = true;
    // The mantissa 1.234567 is rounded to one decimal and the exponent is padded to three digits.
    EXPECT_EQ(NumberFormatter::MinifyFormat(1234567.0), "1.2E+006");
    EXPECT_EQ(NumberFormatter::MinifyFormat(1999.0), "2.0E+003");
    EXPECT_EQ(NumberFormatter::Minify(1234567.0), "1.23M");  // only MinifyFormat follows it
}

TEST_F(HelpersTest, DebugNumberFormatIsOffInEveryFreshProcessState) {
    NumberFormatter::DebugNumberFormat = true;
    // The flag set above must not survive the reset, or one test's debug setting would change the
    // texts of the next.
    Engine::ResetProcessState();
    EXPECT_FALSE(NumberFormatter::DebugNumberFormat);
    EXPECT_EQ(NumberFormatter::MinifyFormat(1234567.0), "1.23M");
}

// ---- Scientific, plain, cash and income texts ----------------------------------------------------

using DebugNumberFormationTest = HelpersTableTest<TextCase>;

TEST_P(DebugNumberFormationTest, WritesOneDecimalAndAThreeDigitExponent) {
    EXPECT_EQ(NumberFormatter::DebugNumberFormation(GetParam().input), GetParam().expected);
}

// 1250 has the mantissa 1.25, a tie that goes up to 1.3. 9.96 rounds to 10.0, which has to be
// carried into the exponent as 1.0E+001 to keep one digit before the point. Zero takes a plus sign
// in its exponent, and NaN is written as a word.
INSTANTIATE_TEST_SUITE_P(
    Cases, DebugNumberFormationTest,
    ::testing::Values(TextCase{"Thousands", 1234.0, "1.2E+003"},
                      TextCase{"HalfRoundsAwayFromZero", 1250.0, "1.3E+003"},
                      TextCase{"RoundingCarriesIntoTheExponent", 9.96, "1.0E+001"},
                      TextCase{"Zero", 0.0, "0.0E+000"}, TextCase{"Negative", -1234.0, "-1.2E+003"},
                      TextCase{"NegativeExponent", 0.00123, "1.2E-003"},
                      TextCase{"LargeExponent", 1e246, "1.0E+246"}, TextCase{"NaN", NaN, "NaN"}),
    CaseName{});

using InvariantStringTest = HelpersTableTest<TextCase>;

TEST_P(InvariantStringTest, WritesTheShortestTextThatReadsBack) {
    EXPECT_EQ(NumberFormatter::ToInvariantCultureString(GetParam().input), GetParam().expected);
}

// Plain notation runs from 0.0001 up to, but not including, 1e15; outside that the text is
// scientific with at least two exponent digits. Negative zero loses its sign.
INSTANTIATE_TEST_SUITE_P(
    Cases, InvariantStringTest,
    ::testing::Values(TextCase{"Fraction", 999.5, "999.5"}, TextCase{"Negative", -5000.0, "-5000"},
                      TextCase{"Zero", 0.0, "0"}, TextCase{"NegativeZero", -0.0, "0"},
                      TextCase{"Tenth", 0.1, "0.1"},
                      TextCase{"FifteenDigitsStayPlain", 1e14, "100000000000000"},
                      TextCase{"SixteenDigitsGoScientific", 1e15, "1E+15"},
                      TextCase{"SeventeenSignificantDigits", 123456789012345680.0,
                               "1.2345678901234568E+17"},
                      TextCase{"TenThousandthStaysPlain", 0.0001, "0.0001"},
                      TextCase{"SmallerGoesScientific", 0.00001, "1E-05"},
                      TextCase{"SmallWithDigits", 1.5e-7, "1.5E-07"},
                      TextCase{"Infinity", INF, "Infinity"}),
    CaseName{});

using SuperCashTest = HelpersTableTest<TextCase>;

TEST_P(SuperCashTest, WritesTheWholeAmount) {
    EXPECT_EQ(NumberFormatter::MinifySuperCashValue(GetParam().input), GetParam().expected);
}

// The amount is floored first, toward minus infinity, so -5.5 becomes -6. That order decides the
// edge: 1000000.9 floors to 1000000 and is still written out, while 1000001 switches to the suffix
// form. The written-out form has a single space before the last three digits, hence "1000 000".
INSTANTIATE_TEST_SUITE_P(
    Cases, SuperCashTest,
    ::testing::Values(TextCase{"FractionDropped", 12.7, "12"}, TextCase{"BelowThousand", 999.9, "999"},
                      TextCase{"Zero", 0.0, "0"}, TextCase{"NegativeFloors", -5.5, "-6"},
                      TextCase{"Thousand", 1000.0, "1 000"},
                      TextCase{"SpaceBeforeLastThreeDigits", 12345.0, "12 345"},
                      TextCase{"OneMillionHasOneSpaceOnly", 1000000.0, "1000 000"},
                      TextCase{"FlooredToOneMillion", 1000000.9, "1000 000"},
                      TextCase{"AboveOneMillion", 1000001.0, "1M"},
                      TextCase{"Millions", 1500000.0, "1.5M"}),
    CaseName{});

using IncomeFactorTest = HelpersTableTest<TextCase>;

TEST_P(IncomeFactorTest, WritesAtMostOneDecimal) {
    EXPECT_EQ(NumberFormatter::MinifyIncomeFactor(GetParam().input), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, IncomeFactorTest,
                         ::testing::Values(TextCase{"HalfRoundsAwayFromZero", 1.25, "1.3"},
                                           TextCase{"Whole", 1.0, "1"},
                                           TextCase{"OneDecimal", 12.34, "12.3"},
                                           TextCase{"RoundsToWhole", 2.96, "3"},
                                           TextCase{"RoundsToZero", 0.04, "0"},
                                           TextCase{"NegativeRoundsToZeroWithoutSign", -0.04, "0"},
                                           TextCase{"Negative", -1.25, "-1.3"}),
                         CaseName{});

// ---- locale -----------------------------------------------------------------------------------

// A process locale with a decimal comma and dotted thousands, as in much of Europe.
struct CommaDecimal : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // Group sizes are character values, not digits, so "\3" means groups of three; the last size
    // repeats.
    std::string do_grouping() const override { return "\3"; }
};

class LocaleTest : public HelpersTest {
protected:
    void SetUp() override {
        HelpersTest::SetUp();
        // The new locale owns the facet and deletes it with its last copy, so there is no delete
        // here. The call returns the former global locale, which is kept for TearDown.
        m_Previous = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    }
    void TearDown() override {
        // The global locale belongs to the whole process; left in place, it would reach tests that
        // run later. It is undone before the base fixture, in reverse order of SetUp.
        std::locale::global(m_Previous);
        HelpersTest::TearDown();
    }
    std::locale m_Previous;
};

// A formatter that followed the global locale would write "1,5K", and could put a dot into 12345
// as a thousands mark.
TEST_F(LocaleTest, TextsKeepThePointWhateverTheProcessLocale) {
    EXPECT_EQ(NumberFormatter::Minify(1500.0), "1.5K");
    EXPECT_EQ(NumberFormatter::Minify(999.5), "999.5");
    EXPECT_EQ(NumberFormatter::DebugNumberFormation(1234.0), "1.2E+003");
    EXPECT_EQ(NumberFormatter::MinifySuperCashValue(12345.0), "12 345");
    EXPECT_EQ(NumberFormatter::MinifyIncomeFactor(1.25), "1.3");
    EXPECT_EQ(NumberFormatter::ToInvariantCultureString(1234.5), "1234.5");
}

// ---- small conversions --------------------------------------------------------------------------

TEST_F(HelpersTest, SecondsToMinutesAndHoursTruncateTowardZero) {
    // Integer division drops the remainder: 3599 / 60 is 59, and -61 / 60 is -1, where flooring
    // would give -2.
    EXPECT_EQ(NumberFormatter::SecondsToMinutes(59), 0);
    EXPECT_EQ(NumberFormatter::SecondsToMinutes(3599), 59);
    EXPECT_EQ(NumberFormatter::SecondsToMinutes(-61), -1);
    EXPECT_EQ(NumberFormatter::SecondsToHours(7199), 1);
    EXPECT_EQ(NumberFormatter::SecondsToHours(-3601), -1);
    // The seconds do not fit in 32 bits, so the argument must stay 64 bits wide until it is
    // divided.
    EXPECT_EQ(NumberFormatter::SecondsToHours(std::int64_t{90000000000}), 25000000);
}

TEST_F(HelpersTest, InRangeIncludesBothEnds) {
    EXPECT_TRUE(NumberFormatter::InRange(1, 1, 5));
    EXPECT_TRUE(NumberFormatter::InRange(5, 1, 5));
    EXPECT_FALSE(NumberFormatter::InRange(0, 1, 5));
    EXPECT_FALSE(NumberFormatter::InRange(6, 1, 5));
    EXPECT_FALSE(NumberFormatter::InRange(3, 5, 1));  // an empty range holds nothing
}

// A number and a string, so the serialised text shows both an unquoted and a quoted value.
struct Score {
    int best = 0;
    std::string board;
};

}  // namespace
}  // namespace helperstest

// The specialisation cannot be written inside helperstest, so that namespace is closed before it
// and reopened after it. It must also come before the first use that would instantiate the
// template for Score.
template <>
struct Records::Description<helperstest::Score> {
    static const Records::RecordType<helperstest::Score>& Get() {
        // Built once, on the first call, and kept until the program ends, so the returned
        // reference stays valid.
        static const Records::RecordType<helperstest::Score> type{
            "Score",
            {Records::Member("best", &helperstest::Score::best),
             Records::Member("board", &helperstest::Score::board)}};
        return type;
    }
};

namespace helperstest {
namespace {

TEST_F(HelpersTest, JsonSerializeWritesTheRecordsJsonText) {
    // Members appear in the order of the description, and the quote inside the string is escaped
    // with a backslash, which the raw literal shows as it is.
    EXPECT_EQ(NumberFormatter::JsonSerialize(Score{12, "a\"b"}), R"({"best":12,"board":"a\"b"})");
}

}  // namespace
}  // namespace helperstest

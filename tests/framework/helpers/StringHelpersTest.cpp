// Cutting bracketed spans out of texts, and the cached number texts.

#include <string>

#include "HelpersFixture.h"
#include "framework/helpers/StringHelper.h"
#include "framework/helpers/StringUtils.h"

namespace helperstest {
namespace {

struct ParenthesisCase {
    std::string name;
    std::string input;
    std::string expected;
};

using RemoveBetweenParenthesisTest = HelpersTableTest<ParenthesisCase>;

// One cut reaches from the first "(" to the last ")", so a(b)c(d)e loses (b)c(d) and leaves ae,
// not ace. The text comes back unchanged if a bracket is missing, if the last ")" stands before
// the first "(", or if nothing lies between them.
TEST_P(RemoveBetweenParenthesisTest, CutsFromTheFirstOpeningToTheLastClosing) {
    EXPECT_EQ(StringUtils::RemoveBetweenParenthesis(GetParam().input), GetParam().expected);
}

// Spaces around the span stay, so "name (kg) x" keeps two in a row. é and € take several bytes in
// UTF-8, which the cut must not split.
INSTANTIATE_TEST_SUITE_P(
    Cases, RemoveBetweenParenthesisTest,
    ::testing::Values(ParenthesisCase{"UnitNote", "name (kg) x", "name  x"},
                      ParenthesisCase{"SpansEverythingBetweenFirstAndLast", "a(b)c(d)e", "ae"},
                      ParenthesisCase{"Nested", "a((b))c", "ac"},
                      ParenthesisCase{"AtTheEnd", "a(b)", "a"},
                      ParenthesisCase{"WholeText", "(a)", ""},
                      ParenthesisCase{"OutOfOrder", "a)b(c", "a)b(c"},
                      ParenthesisCase{"NothingBetween", "x()y", "x()y"},
                      ParenthesisCase{"NoOpening", "ab)", "ab)"},
                      ParenthesisCase{"NoClosing", "(ab", "(ab"},
                      ParenthesisCase{"NoParentheses", "plain", "plain"},
                      ParenthesisCase{"Empty", "", ""},
                      ParenthesisCase{"Utf8Kept", "café (€) ok", "café  ok"}),
    CaseName{});

struct BetweenCase {
    std::string name;
    std::string input;
    std::string start;
    std::string end;
    std::string expected;
};

using RemoveBetweenStringTest = HelpersTableTest<BetweenCase>;

// Longer delimiters also go by first start and last end: x[1] y [2]z becomes xz, since [1] y [2]
// is a single span.
TEST_P(RemoveBetweenStringTest, CutsBothDelimitersAndWhatLiesBetween) {
    const BetweenCase& c = GetParam();
    EXPECT_EQ(StringUtils::RemoveBetweenString(c.input, c.start, c.end), c.expected);
}

// In aba the start ab fills positions 0 and 1 while the end ba begins at 1, so the two overlap and
// nothing is cut. An empty delimiter leaves the text alone too.
INSTANTIATE_TEST_SUITE_P(
    Cases, RemoveBetweenStringTest,
    ::testing::Values(BetweenCase{"Brackets", "x[1] y [2]z", "[", "]", "xz"},
                      BetweenCase{"LongDelimiters", "a<<b>>c", "<<", ">>", "ac"},
                      BetweenCase{"Comment", "keep /*cut*/ this", "/*", "*/", "keep  this"},
                      BetweenCase{"LongDelimitersNothingBetween", "a<<>>c", "<<", ">>", "a<<>>c"},
                      BetweenCase{"DelimitersOverlap", "aba", "ab", "ba", "aba"},
                      BetweenCase{"EmptyStart", "a(b)c", "", ")", "a(b)c"},
                      BetweenCase{"EmptyEnd", "a(b)c", "(", "", "a(b)c"},
                      BetweenCase{"EndMissing", "a<<b", "<<", ">>", "a<<b"}),
    CaseName{});

TEST_F(HelpersTest, GetNumberGivesTheDecimalText) {
    EXPECT_EQ(StringHelper::GetNumber(42), "42");
    EXPECT_EQ(StringHelper::GetNumber(0), "0");
    EXPECT_EQ(StringHelper::GetNumber(-7), "-7");
    // The smallest int is written as a subtraction because 2147483648 does not fit an int before
    // the minus applies.
    EXPECT_EQ(StringHelper::GetNumber(-2147483647 - 1), "-2147483648");
}

// GetNumber hands out references, so a cached text must keep its address while the cache grows;
// 2000 new numbers would expose a container that moves its strings.
TEST_F(HelpersTest, GetNumberGivesTheSameStringObjectEveryTime) {
    const std::string* first = &StringHelper::GetNumber(1234);
    for (int i = 0; i < 2000; ++i) StringHelper::GetNumber(100000 + i);  // the map grows meanwhile
    EXPECT_EQ(&StringHelper::GetNumber(1234), first);
    EXPECT_EQ(*first, "1234");
    EXPECT_NE(&StringHelper::GetNumber(1235), first);
}

}  // namespace
}  // namespace helperstest

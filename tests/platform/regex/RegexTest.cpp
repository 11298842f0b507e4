// The PCRE2 wrapper: splitting on the spreadsheet's two separators, matching, refused patterns.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/regex/Regex.h"

namespace {

using Platform::Regex;
using Platform::RegexError;
using Pieces = std::vector<std::string>;

struct SplitCase {
    const char* name;
    const char* pattern;
    std::string text;
    Pieces pieces;
};

// A comma followed by an even number of quotes up to the end, and the four line breaks.
constexpr const char* COMMA = ",(?=(?:[^\"]*\"[^\"]*\")*(?![^\"]*\"))";
constexpr const char* LINES = "\r\n|\n\r|\n|\r";

TEST(Regex, SplitsBetweenMatches) {
    const SplitCase cases[] = {
        {"plain", COMMA, "a,b,c", {"a", "b", "c"}},
        {"comma inside quotes stays", COMMA, "a,\"b,c\",d", {"a", "\"b,c\"", "d"}},
        {"empty pieces kept", COMMA, ",a,,", {"", "a", "", ""}},
        {"no match is one piece", COMMA, "abc", {"abc"}},
        {"empty text", COMMA, "", {""}},
        {"each break once", LINES, "a\r\nb\n\rc\nd\re", {"a", "b", "c", "d", "e"}},
        {"two breaks two lines", LINES, "a\n\nb", {"a", "", "b"}},
        {"trailing break", LINES, "a\n", {"a", ""}},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Regex(c.pattern).Split(c.text), c.pieces);
    }
}

TEST(Regex, AnEmptyMatchSplitsNothing) {
    EXPECT_EQ(Regex("x*").Split("abc"), Pieces{"abc"});
    EXPECT_EQ(Regex("b*").Split("abbc"), (Pieces{"a", "c"}));
}

TEST(Regex, MatchesAndBytesAfterAZero) {
    const Regex comma(COMMA);
    EXPECT_TRUE(comma.IsMatch("a,b"));
    EXPECT_FALSE(comma.IsMatch("a,b\""));  // an odd number of quotes follows the comma
    EXPECT_EQ(Regex(",").Split(std::string("a\0b,c", 5)), (Pieces{std::string("a\0b", 3), "c"}));
}

TEST(Regex, ARefusedPatternThrowsWithItsOffset) {
    try {
        Regex bad("a(b");
        FAIL() << "the pattern compiled";
    } catch (const RegexError& e) {
        EXPECT_NE(std::string(e.what()).find("offset 3"), std::string::npos) << e.what();
    }
}

TEST(Regex, APathologicalMatchEndsWithAnError) {
    // Nested repetition on a text that almost matches backtracks without end; the limit stops it.
    const Regex nested("^(a+)+$");
    EXPECT_THROW(nested.IsMatch(std::string(40, 'a') + "b"), RegexError);
}

}  // namespace

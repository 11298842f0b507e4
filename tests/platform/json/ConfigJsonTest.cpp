// Reading a configuration file's text: whatever the text holds, the answer is JSON or one error
// for the whole file that says why without quoting the text, and nothing it holds can run a
// reader off the end of its stack.

#include <gtest/gtest.h>

#include <string>

#include "platform/json/ConfigJson.h"

namespace {

// Nested(2, '[', ']') gives "[[1]]". levels must not be negative: the cast would turn -1 into the
// largest size_t, and building the string would throw.
std::string Nested(int levels, char open, char close, const std::string& inside = "1") {
    return std::string(static_cast<std::size_t>(levels), open) + inside + std::string(static_cast<std::size_t>(levels), close);
}

// An empty rule sends a case down the accepting branch; any other text must leave no JSON and
// exactly one error. The cases with 100000 repeated characters put pressure on both the nesting
// limit and the length of the message.
TEST(ConfigJson, ATextIsReadOrRefusedAsAWholeWithAShortReason) {
    struct Case {
        const char* name;
        std::string text;
        std::string rule;  // empty: the text is read; otherwise the start of the one error's rule
    };
    // The enclosing object is itself a level, so MAX_DEPTH - 1 lists inside it reach the limit
    // exactly: 1 + 63 = 64.
    const std::string deepest = "{\"a\":" + Nested(ConfigJson::MAX_DEPTH - 1, '[', ']') + "}";
    const Case cases[] = {
        {"an object", R"({"a":[1,{"b":"[[[["}]})", ""},
        {"nested to the limit", deepest, ""},
        {"nested one past the limit", "{\"a\":" + Nested(ConfigJson::MAX_DEPTH, '[', ']') + "}",
         "nests deeper than 64 levels at line 1, column 69"},
        {"nested far past it, broken off", "{\"a\":" + std::string(100000, '['), "nests deeper than 64 levels"},
        {"objects nested far past it", "{\"a\":" + std::string(100000, '{'), "nests deeper than 64 levels"},
        {"brackets in texts do not nest", "{\"a\":\"" + std::string(100000, '[') + "\"}", ""},
        {"nor after an escaped quote", "{\"a\":\"\\\"" + std::string(100000, '{') + "\"}", ""},
        {"the line of the deep bracket", "{\n\"a\":\n" + Nested(70, '[', ']') + "}", "nests deeper than 64 levels at line 3, column 64"},
        {"a number no double holds", R"({"a":1e400})", "is not valid JSON: it holds a number too large for a double"},
        {"a negative one", R"({"a":-1e400})", "is not valid JSON: it holds a number too large for a double"},
        {"a long one", "{\"a\":1" + std::string(100000, '9') + "}", "is not valid JSON: it holds a number too large for a double"},
        {"a broken text of any length", "{\"a\":\"" + std::string(100000, 'x'), "is not valid JSON at line 1, column"},
        {"a broken literal", "{\"a\":tru" + std::string(100000, 'e') + "}", "is not valid JSON at line 1, column"},
        {"a stray comma keeps what the parser expected", R"({"a":1,})",
         "is not valid JSON at line 1, column 8: syntax error while parsing object key - unexpected '}'; expected string literal"},
        {"a text holding the parser's own words", "{\"x'; expected\": " + std::string(60, '\r') + "F}",
         "is not valid JSON at line 1, column 78: syntax error while parsing value - invalid literal"},
        {"a member twice", R"({"a":1,"a":2})", "appears twice in its object"},
        {"not an object", "[1]", "must hold one JSON object, got a list"},
        {"a bare text", "\"x\"", "must hold one JSON object, got a text"},
        {"nothing", "", "is not valid JSON at line 1, column 1"},
        {"too long", std::string(ConfigJson::MAX_FILE_BYTES + 1, ' '), "is 4194305 bytes; a configuration file holds at most 4194304"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new collector for each case keeps the errors of one text out of the count expected for
        // the next.
        ConfigErrors errors("f.json");
        const auto json = ConfigJson::ReadText(c.text, errors);
        const auto found = errors.Take();
        if (c.rule.empty()) {
            EXPECT_TRUE(json.has_value());
            // The streamed part is evaluated only when the expectation fails, which means found
            // holds an error and front() is valid.
            EXPECT_TRUE(found.empty()) << found.front().Text();
            continue;
        }
        EXPECT_FALSE(json.has_value());
        // This has to be an ASSERT because found[0] is read below; a failure ends the whole test,
        // so later cases do not run.
        ASSERT_EQ(found.size(), 1u);
        // rfind with position 0 can match only at the start, which makes this a prefix test. The
        // expected rules can therefore stop before the parser's own wording or a column that is
        // not pinned down.
        EXPECT_EQ(found[0].rule.rfind(c.rule, 0), 0u) << found[0].rule.substr(0, 300);
        EXPECT_LT(found[0].rule.size(), 200u) << "no part of the text is quoted: " << found[0].rule.substr(0, 300);
    }
}

// Accepted texts are compared with a direct parse by the library, refused ones by the path and
// rule of their single error. List indexes in a path count from 0, so the third element of a is
// a[2].
TEST(ConfigJson, TheTextReadsAsTheJsonLibraryReadsItAndAMemberTwiceIsNamedByItsPath) {
    struct Case {
        const char* name;
        std::string text;
        std::string field;  // of the one error; "-": the text is read
        std::string rule;
    };
    // When an inner and an outer member both repeat, x.y is reported because its second occurrence
    // is read before the second x. A syntax error outranks a repeat found earlier: the last text
    // has 13 characters, so it breaks off at column 14, and its error has an empty field.
    const Case cases[] = {
        {"members in the file's order", R"({"b":1,"a":{"d":[1,2.5,"x",null,true],"c":{}},"e":[[],[{}]]})", "-", ""},
        {"one name in two objects", R"({"a":{"n":1},"b":{"n":2},"n":3})", "-", ""},
        {"in an object in a list", R"({"a":[{},{"b":1},{"b":1,"c":2,"b":3}]})", "a[2].b", "appears twice in its object"},
        {"in lists in a list", R"({"a":[[1],[2,{"c":1,"c":1}]]})", "a[1][1].c", "appears twice in its object"},
        {"the first one is named", R"({"x":{"y":1,"y":2},"x":3})", "x.y", "appears twice in its object"},
        {"a broken text after it is the error", R"({"a":1,"a":2,)", "", "is not valid JSON at line 1, column 14"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ConfigErrors errors("f.json");
        const auto json = ConfigJson::ReadText(c.text, errors);
        const auto found = errors.Take();
        // An empty field is a real expectation here, for an error about the whole text, so
        // acceptance needs the separate mark "-".
        if (c.field == "-") {
            ASSERT_TRUE(json.has_value());
            // Comparing the written texts also checks the order in which members come out, not
            // just their values.
            EXPECT_EQ(json->dump(), Records::Json::parse(c.text).dump());
            continue;
        }
        EXPECT_FALSE(json.has_value());
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].field, c.field);
        EXPECT_EQ(found[0].rule.rfind(c.rule, 0), 0u) << found[0].rule;
    }
}

// Count() goes on counting past the listing limit, while Take() returns MAX_LISTED entries and one
// summary. With 250 failures, entries 0 to 99 are the errors themselves and entry 100 stands for
// the other 250 - 100 = 150, carrying the field of the first one left out.
TEST(ConfigJson, AFileOfManyErrorsListsTheFirstHundredAndCountsTheRest) {
    ConfigErrors errors("f.json");
    for (int i = 0; i < 250; ++i) errors.Fail("config[" + std::to_string(i) + "].x", "is missing");
    EXPECT_EQ(errors.Count(), 250u);
    const auto found = errors.Take();
    ASSERT_EQ(found.size(), ConfigErrors::MAX_LISTED + 1);
    EXPECT_EQ(found[99].Text(), "f.json: config[99].x: is missing");
    EXPECT_EQ(found[100].Text(), "f.json: config[100].x: and 150 more errors from here on, not listed");
}

// Read answers false and puts the reason in error. 1e300 has no fraction, so it is refused for its
// range and not for its kind.
TEST(ConfigJson, AValueOfTheWrongTypeIsNamedByItsKindNeverQuoted) {
    struct Case {
        std::string text;
        std::string error;
    };
    const Case cases[] = {
        {R"({"n":"five"})", "expected a whole number, got a text"},
        {R"({"n":1.5})", "expected a whole number, got a number with a fraction"},
        {R"({"n":[1]})", "expected a whole number, got a list"},
        {R"({"n":{"a":1}})", "expected a whole number, got an object"},
        {R"({"n":null})", "expected a whole number, got null"},
        {R"({"n":true})", "expected a whole number, got true or false"},
        {R"({"n":1e300})", "the number is out of range"},
    };
    for (const auto& c : cases) {
        int value = 0;
        std::string error;
        // json is const, so operator[] cannot add a missing member; every text in the table has to
        // contain "n".
        const auto json = Records::Json::parse(c.text);
        EXPECT_FALSE(Records::Value<int>::Read(json["n"], value, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
    std::string error;
    std::string text;
    // A list of 100000 numbers, and below it a text as long, must give the same short message as a
    // small one; comparing the whole error shows that none of the content gets into it.
    EXPECT_FALSE(Records::Value<std::string>::Read(Records::Json(std::vector<int>(100000, 7)), text, error));
    EXPECT_EQ(error, "expected a text, got a list");
    bool flag = false;
    EXPECT_FALSE(Records::Value<bool>::Read(Records::Json(std::string(100000, 'x')), flag, error));
    EXPECT_EQ(error, "expected true or false, got a text");
}

}  // namespace

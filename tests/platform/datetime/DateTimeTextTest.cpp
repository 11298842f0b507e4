/*
 * Checks that a DateTime's ISO text and its parsed value are inverses of each other. Values are
 * built from calendar parts plus ticks, written with ToIsoString and read back with ParseIso, and
 * then ticks and kind are compared separately. Tables pin the canonical spelling, the looser
 * spellings accepted on input and the ones refused, and a seeded random sweep covers the rest of
 * the range. These round trips use Unspecified and Utc values, whose text doesn't depend on the
 * machine's time zone.
 */
#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "platform/datetime/DateTime.h"

namespace {

using Platform::DateTime;
using Platform::DateTimeKind;

// The optional from FromParts is dereferenced unchecked, so the parts must name a real date and
// time. The fraction is added as ticks of 100 ns: 5'000'000 is half a second.
DateTime At(int y, int mo, int d, int h, int mi, int s, std::int64_t fractionTicks, DateTimeKind kind) {
    return DateTime(DateTime::FromParts(y, mo, d, h, mi, s)->Ticks() + fractionTicks, kind);
}

struct TextCase {
    DateTime value;
    const char* text;
};

TEST(DateTimeText, UtcAndUnspecifiedValuesBothWays) {
    const auto U = DateTimeKind::Unspecified;
    const auto Z = DateTimeKind::Utc;
    // Fractions are written as seven digits with trailing zeros trimmed. 1'000'010 ticks is
    // .1000010 and prints as .100001, while 1 tick keeps its leading zeros as .0000001.
    const TextCase cases[] = {
        {DateTime(), "0001-01-01T00:00:00"},
        {At(2024, 2, 29, 23, 59, 59, 0, U), "2024-02-29T23:59:59"},
        {At(2024, 2, 29, 23, 59, 59, 0, Z), "2024-02-29T23:59:59Z"},
        {At(1970, 1, 1, 0, 0, 0, 0, Z), "1970-01-01T00:00:00Z"},
        {At(2024, 1, 2, 3, 4, 5, 5'000'000, Z), "2024-01-02T03:04:05.5Z"},
        {At(2024, 1, 2, 3, 4, 5, 1'200'000, U), "2024-01-02T03:04:05.12"},
        {At(2024, 1, 2, 3, 4, 5, 1'234'567, U), "2024-01-02T03:04:05.1234567"},
        {At(2024, 1, 2, 3, 4, 5, 1, Z), "2024-01-02T03:04:05.0000001Z"},
        {At(2024, 1, 2, 3, 4, 5, 100, Z), "2024-01-02T03:04:05.00001Z"},
        {At(2024, 1, 2, 3, 4, 5, 1'000'010, U), "2024-01-02T03:04:05.100001"},
        {DateTime(DateTime::MAX_TICKS, Z), "9999-12-31T23:59:59.9999999Z"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.value.ToIsoString(), c.text);
        const auto parsed = DateTime::ParseIso(c.text);
        // ASSERT rather than EXPECT, because the lines below dereference the optional.
        ASSERT_TRUE(parsed.has_value());
        EXPECT_EQ(parsed->Ticks(), c.value.Ticks());
        EXPECT_EQ(parsed->Kind(), c.value.Kind());
    }
}

TEST(DateTimeText, ReadsUntrimmedFractionsAsTheSameValue) {
    const std::pair<const char*, const char*> cases[] = {
        {"2024-01-02T03:04:05.5000000Z", "2024-01-02T03:04:05.5Z"},
        {"2024-01-02T03:04:05.0000000", "2024-01-02T03:04:05"},
        {"2024-01-02T03:04:05.0", "2024-01-02T03:04:05"},
        {"2024-01-02T03:04:05.0100Z", "2024-01-02T03:04:05.01Z"},
    };
    // Checked in one direction, since writing trims the zeros: .0100 comes back as .01, and .0
    // loses its point as well.
    for (const auto& [input, canonical] : cases) {
        SCOPED_TRACE(input);
        const auto parsed = DateTime::ParseIso(input);
        ASSERT_TRUE(parsed.has_value());
        EXPECT_EQ(parsed->ToIsoString(), canonical);
    }
}

TEST(DateTimeText, RefusesAnythingElse) {
    const char* const invalid[] = {
        "",
        "2024-01-02",
        "2024-01-02T03:04",
        "2024-1-02T03:04:05",
        "2024-01-02 03:04:05",
        "2024-01-02t03:04:05",
        "2024-01-02T03:04:05z",
        "2024-01-02T03:04:05ZZ",
        "2024-01-02T03:04:05 ",
        " 2024-01-02T03:04:05",
        "+024-01-02T03:04:05",
        "2024-02-30T03:04:05",
        "2023-02-29T03:04:05",
        "0000-01-02T03:04:05",
        "2024-01-02T24:00:00",
        "2024-01-02T03:60:05",
        "2024-01-02T03:04:60",
        "2024-01-02T03:04:05.",
        "2024-01-02T03:04:05.Z",
        "2024-01-02T03:04:05.12345678",
        "2024-01-02T03:04:05.-1",
        "2024-01-02T03:04:05+0100",
        "2024-01-02T03:04:05+01",
        "2024-01-02T03:04:05+1:00",
        "2024-01-02T03:04:05+14:01",
        "2024-01-02T03:04:05+01:60",
        "2024-01-02T03:04:05+01:00Z",
        "2024-01-02T03:04:05Z+01:00",
        "0001-01-01T00:00:00+01:00",  // an instant before the first day
        "9999-12-31T23:59:59-01:00",  // and after the last
        "２０２４-01-02T03:04:05",    // digits, but not ASCII ones
    };
    for (const char* text : invalid) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(DateTime::ParseIso(text).has_value());
    }
    // The explicit length keeps the embedded null: 19 characters of valid text, the null, then Z
    // make 21. Passed as a plain C string it would end at the null and parse as a valid time.
    EXPECT_FALSE(DateTime::ParseIso(std::string_view("2024-01-02T03:04:05\0Z", 21)).has_value());
}

TEST(DateTimeText, RoundTripsValuesAcrossTheRange) {
    // The fixed seed repeats the same values from run to run, so a failure can be reproduced. Both
    // ends of the distribution are inclusive, so MAX_TICKS itself can be drawn.
    std::mt19937_64 random(20240131);
    std::uniform_int_distribution<std::int64_t> ticks(0, DateTime::MAX_TICKS);
    for (int i = 0; i < 2000; ++i) {
        for (DateTimeKind kind : {DateTimeKind::Unspecified, DateTimeKind::Utc}) {
            // Every other value on a whole second, so both text shapes are covered.
            std::int64_t t = ticks(random);
            if (i % 2 == 0) t -= t % DateTime::TICKS_PER_SECOND;
            const DateTime value(t, kind);
            const auto back = DateTime::ParseIso(value.ToIsoString());
            ASSERT_TRUE(back.has_value()) << value.ToIsoString();
            EXPECT_EQ(back->Ticks(), t) << value.ToIsoString();
            EXPECT_EQ(back->Kind(), kind);
        }
    }
}

TEST(DateTimeText, LogFormIsTheInvariantOne) {
    // ToString shows neither the 42 ticks nor the kind, so it can't be read back exactly.
    // Streaming a value gives the ISO form instead.
    EXPECT_EQ(At(2024, 1, 31, 13, 5, 9, 42, DateTimeKind::Utc).ToString(), "01/31/2024 13:05:09");
    EXPECT_EQ(DateTime().ToString(), "01/01/0001 00:00:00");
    std::ostringstream out;
    out << At(2024, 1, 31, 13, 5, 9, 0, DateTimeKind::Utc);
    EXPECT_EQ(out.str(), "2024-01-31T13:05:09Z");
}

}  // namespace

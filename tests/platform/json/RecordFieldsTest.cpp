/*
 * Checks how records are written to JSON and read back through descriptions that list their
 * members by name. Two sample records, one nested in the other as a list and as an optional
 * pointer, are described by specialisations of Records::Description, and the tests pass them
 * through ToJson, FromJson, ReadJson and ChangedFields. The specialisations must stand before the
 * first use that needs them and outside the unnamed namespace, because a template is specialised
 * in a namespace that encloses it.
 */
#include <gtest/gtest.h>

#include "platform/json/RecordFields.h"

namespace {

// The values leave a gap, so the number written for Busy is 2 and not its position in the list.
enum class Mood : std::int32_t { Calm = 0, Busy = 2 };

struct Inner {
    int count = 0;
    std::vector<int> ids;
};

// The initial values matter: the tests expect them in the output and for members that the JSON
// leaves out.
struct Sample {
    int level = 7;
    bool sound = true;
    float ratio = 0.1f;
    std::string name = "start";
    Mood mood = Mood::Calm;
    Platform::DateTime when{};
    std::vector<Inner> inners;
    std::shared_ptr<Inner> maybe;
    // A computed value, described below as a property: it is written but has no member to read
    // into.
    int LevelName() const { return level + 1; }
};

}  // namespace

template <>
struct Records::Description<Inner> {
    static const RecordType<Inner>& Get() {
        // A local static is built once, on the first call, and every later call returns the same
        // description.
        static const RecordType<Inner> type{"Inner", {Member("count", &Inner::count), Member("ids", &Inner::ids)}};
        return type;
    }
};

template <>
struct Records::Description<Sample> {
    static const RecordType<Sample>& Get() {
        // The property stands second here on purpose, so the output test can show that properties
        // come after all fields wherever they are listed.
        static const RecordType<Sample> type{"Sample",
                                             {
                                                 Member("level", &Sample::level),
                                                 Property("LevelName", &Sample::LevelName),
                                                 Member("sound", &Sample::sound),
                                                 Member("ratio", &Sample::ratio),
                                                 Member("name", &Sample::name),
                                                 Member("mood", &Sample::mood),
                                                 Member("when", &Sample::when),
                                                 Member("inners", &Sample::inners),
                                                 Member("maybe", &Sample::maybe),
                                             }};
        return type;
    }
};

TEST(RecordFields, WritesFieldsInOrderThenPropertiesWithoutWhiteSpace) {
    Sample s;
    s.mood = Mood::Busy;
    s.when = *Platform::DateTime::FromParts(2026, 12, 22, 10, 30, 5, Platform::DateTimeKind::Utc);
    s.inners = {Inner{3, {1, 2}}};
    // Expected details: the enumeration appears as its number, the UTC time ends in Z, the empty
    // pointer becomes null, and LevelName is 7 + 1 = 8 at the end.
    EXPECT_EQ(Records::ToJson(s),
              R"({"level":7,"sound":true,"ratio":0.1,"name":"start","mood":2,"when":"2026-12-22T10:30:05Z",)"
              R"("inners":[{"count":3,"ids":[1,2]}],"maybe":null,"LevelName":8})");
}

TEST(RecordFields, RoundTripKeepsEveryField) {
    Sample s;
    s.level = 41;
    s.sound = false;
    s.ratio = 2.75f;
    s.name = "quote \" and ünïcode";
    s.when = *Platform::DateTime::FromParts(2001, 2, 3, 4, 5, 6);
    s.inners = {Inner{1, {}}, Inner{2, {9}}};
    s.maybe = std::make_shared<Inner>(Inner{5, {4, 4}});
    std::string error;
    auto back = Records::FromJson<Sample>(Records::ToJson(s), error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(Records::ToJson(*back), Records::ToJson(s));
    // The two records own different Inner objects behind maybe, so an empty result means the
    // contents were compared and not the pointers.
    EXPECT_TRUE(Records::ChangedFields(*back, s).empty());
}

TEST(RecordFields, ReadingMatchesNamesWithoutCaseAndKeepsAbsentMembers) {
    std::string error;
    // Three spellings of one name compete here, and the unknown member holds nested values that
    // must be skipped without an error.
    auto s = Records::FromJson<Sample>(R"({"LEVEL":3,"Level":4,"level":5,"NAME":"x","unknown":[1,{"a":2}]})", error);
    ASSERT_TRUE(s) << error;
    EXPECT_EQ(s->level, 5) << "an exact name wins";
    EXPECT_EQ(s->name, "x");
    EXPECT_TRUE(s->sound) << "absent members keep their construction values";
    EXPECT_FLOAT_EQ(s->ratio, 0.1f);
}

TEST(RecordFields, RefusesMistypedValuesNamingTheField) {
    struct Case {
        const char* text;
        const char* field;
    };
    // 4294967296 is 2 to the power of 32 and would become 0 if cut to 32 bits, so it must be
    // refused. List positions in the path count from 0, and a text that is no object at all is
    // reported under the record's name alone.
    const Case cases[] = {
        {R"({"level":"abc"})", "Sample.level"},
        {R"({"level":4294967296})", "Sample.level"},
        {R"({"level":1.5})", "Sample.level"},
        {R"({"sound":1})", "Sample.sound"},
        {R"({"when":"yesterday"})", "Sample.when"},
        {R"({"inners":[{"count":1},{"count":"two"}]})", "Sample.inners[1].count"},
        {R"({"maybe":{"ids":[1,"x"]}})", "Sample.maybe.ids[1]"},
        {R"([1,2])", "Sample"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(Records::FromJson<Sample>(c.text, error)) << c.text;
        // A prefix test: the error has to open with the path of the field, and the wording after
        // it is left free.
        EXPECT_EQ(error.rfind(c.field, 0), 0u) << c.text << " -> " << error;
    }
    std::string error;
    EXPECT_FALSE(Records::FromJson<Sample>("", error));
    EXPECT_FALSE(Records::FromJson<Sample>("{\"level\":", error));
}

TEST(RecordFields, AFailedReadLeavesTheRecordUnchanged) {
    Sample s;
    s.level = 9;
    std::string error;
    // The level is valid and is described before the name, so reading straight into the record
    // would have changed it by the time the name fails.
    EXPECT_FALSE(Records::ReadJson(Records::Json::parse(R"({"level":1,"name":5})"), s, error));
    EXPECT_EQ(s.level, 9);
    EXPECT_EQ(s.name, "start");
}

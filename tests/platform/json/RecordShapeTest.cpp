// Field shapes: what kind of value each field holds, the fields of a record, the element of a
// list, named enumeration members, and the one JSON form a value is read and written in.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/json/RecordFields.h"

namespace shapetest {

// The underlying type is a single byte, while the shape reports member values as 64-bit integers.
enum class Size : std::int8_t { Small = 1, Large = 9 };
// Has no EnumMembers specialisation on purpose: its shape must still be an enumeration, with an
// empty member list.
enum class Unnamed : int { A };

struct Inner {
    double d = 0.25;
};

// Holds one member for each kind of value the first test expects, with two enumerations to tell
// named members from unnamed ones.
struct Outer {
    bool b = false;
    std::int16_t i = 0;
    float f = 0;
    std::string s;
    Size size = Size::Large;
    Unnamed unnamed = Unnamed::A;
    Platform::DateTime when;
    std::vector<Inner> inners;
    std::shared_ptr<Inner> maybe;
    int Twice() const { return i * 2; }
};

}  // namespace shapetest

// Gives the enumeration's members their names; the shape lists them in this order.
template <>
struct Records::EnumMembers<shapetest::Size> {
    static const std::vector<std::pair<std::string, shapetest::Size>>& Get() {
        static const std::vector<std::pair<std::string, shapetest::Size>> m = {{"Small", shapetest::Size::Small},
                                                                               {"Large", shapetest::Size::Large}};
        return m;
    }
};

template <>
struct Records::Description<shapetest::Inner> {
    static const RecordType<shapetest::Inner>& Get() {
        static const RecordType<shapetest::Inner> type{"Inner", {Member("d", &shapetest::Inner::d)}};
        return type;
    }
};

template <>
struct Records::Description<shapetest::Outer> {
    static const RecordType<shapetest::Outer>& Get() {
        using shapetest::Outer;
        // The order of the members here fixes their positions in Shape::fields. The tests below
        // pick fields by number, so a member inserted in the middle shifts those numbers.
        static const RecordType<Outer> type{
            "Outer",
            {Member("b", &Outer::b), Member("i", &Outer::i), Member("f", &Outer::f), Member("s", &Outer::s),
             Member("size", &Outer::size), Member("unnamed", &Outer::unnamed), Member("when", &Outer::when),
             Member("inners", &Outer::inners), Member("maybe", &Outer::maybe), Property("Twice", &Outer::Twice)}};
        return type;
    }
};

namespace {

using Records::Json;
using Records::ValueKind;

TEST(RecordShape, KindsFieldsElementsAndMembers) {
    const Records::Shape& outer = Records::ShapeOf<shapetest::Outer>();
    EXPECT_EQ(outer.kind, ValueKind::Record);
    std::vector<std::pair<std::string, ValueKind>> fields;
    // Each shape is reduced to name and kind, so one comparison covers the order, the names and
    // the number of fields.
    for (const auto& f : outer.fields) fields.emplace_back(f.name, f.shape->kind);
    // Properties are no fields: nothing can be written into them.
    const std::vector<std::pair<std::string, ValueKind>> expected = {
        {"b", ValueKind::Bool},         {"i", ValueKind::Integer},      {"f", ValueKind::Float},
        {"s", ValueKind::Text},         {"size", ValueKind::Enum},      {"unnamed", ValueKind::Enum},
        {"when", ValueKind::DateTime},  {"inners", ValueKind::List},    {"maybe", ValueKind::OptionalRecord}};
    EXPECT_EQ(fields, expected);

    // Position 4 is size, 5 is unnamed and 7 is inners, counted from 0.
    const Records::Shape& size = *outer.fields[4].shape;
    EXPECT_EQ(size.members, (std::vector<std::pair<std::string, std::int64_t>>{{"Small", 1}, {"Large", 9}}));
    EXPECT_TRUE(outer.fields[5].shape->members.empty());

    const Records::Shape& inners = *outer.fields[7].shape;
    // Stops the test here if the list has no element shape, because the next lines go through the
    // pointer.
    ASSERT_NE(inners.element, nullptr);
    EXPECT_EQ(inners.element->kind, ValueKind::Record);
    // The element's construct yields the JSON of a freshly made Inner, including its initial 0.25,
    // so a new list entry starts with the record's own values.
    EXPECT_EQ(inners.element->construct(), Json::parse(R"({"d":0.25})"));
}

// Normalising takes loose JSON and gives back what the field would write after reading it, or
// nothing and an error when the field would refuse it.
TEST(RecordShape, NormaliseReadsAsTheFieldWouldAndWritesTheOneForm) {
    const Records::Shape& outer = Records::ShapeOf<shapetest::Outer>();
    const Records::Shape& i = *outer.fields[1].shape;
    const Records::Shape& f = *outer.fields[2].shape;
    std::string error;
    // A number written with a decimal point is accepted for an integer field as long as it has no
    // fraction.
    EXPECT_EQ(i.normalise(Json(7.0), error), Json(7));
    // An int16 ends at 32767.
    EXPECT_FALSE(i.normalise(Json(40000), error));  // past an int16
    EXPECT_EQ(error, "the number is out of range");
    EXPECT_EQ(f.normalise(Json(0.1), error), Json(0.1));  // the float's shortest text, not 0.10000000149
    // The largest float is about 3.4e38, although a double holds 1e39 with ease.
    EXPECT_FALSE(f.normalise(Json(1e39), error));           // no float holds it
    // A text that looks like a number is still a text and is not converted.
    EXPECT_FALSE(f.normalise(Json("1"), error));
    const Records::Shape& inners = *outer.fields[7].shape;
    // The rule reaches into nested records: the member is found despite its upper-case name and
    // comes back under the described one.
    EXPECT_EQ(inners.normalise(Json::parse(R"([{"D":1}])"), error), Json::parse(R"([{"d":1.0}])"));
}

}  // namespace

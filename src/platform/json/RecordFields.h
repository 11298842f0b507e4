#pragma once
// One description per record: its fields in declaration order (name and member), then its
// read-only properties. That single table drives the record's JSON text, the spreadsheet mapping
// and change counting; nobody writes a record's JSON by hand.
//
//   struct Score { int best = 0; std::string board; int Twice() const { return best * 2; } };
//   template <> struct Records::Description<Score> {
//       static const Records::RecordType<Score>& Get() {
//           static const Records::RecordType<Score> type{"Score", {
//               Records::Member("best", &Score::best),
//               Records::Member("board", &Score::board),
//               Records::Property("Twice", &Score::Twice),
//           }};
//           return type;
//       }
//   };
//
// JSON text: one object, no white space, members in the table's order; enumerations and numbers
// as JSON numbers; date-times as ISO 8601 text. Reading matches member names without regard to
// case (an exact name wins), keeps the construction value of a member the text leaves out, skips
// members the record does not have, and refuses a value of the wrong type, naming the field.
//
// Each field also carries its value's Shape (ShapeOf<V>): the kind of value, the fields of a
// record, the element of a list, the named members of an enumeration (EnumMembers<E>), so that
// code reading other forms of text (a spreadsheet) can tell what a field takes.

#include <cmath>
#include <charconv>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/datetime/DateTime.h"
#include "platform/text/NumberText.h"

namespace Records {

using Json = nlohmann::ordered_json;

template <class T>
struct Description;  // specialise with: static const RecordType<T>& Get();

template <class T>
concept Described = requires { Description<T>::Get(); };

// Names for the members of an enumeration, where a reader of text (a spreadsheet cell) must know
// which values are defined. Specialise with: static const std::vector<std::pair<std::string, E>>& Get();
template <class E>
struct EnumMembers;

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires { EnumMembers<E>::Get(); };

// What kind of value a field holds, seen from outside the record's C++ type: the spreadsheet
// mapping decides from it how a cell's text becomes the field's value.
enum class ValueKind { Bool, Integer, Float, Text, Enum, DateTime, List, Record, OptionalRecord };

struct Shape {
    struct NamedShape {
        std::string name;
        const Shape* shape = nullptr;
    };
    ValueKind kind = ValueKind::Record;
    const Shape* element = nullptr;                               // List: of what
    std::vector<NamedShape> fields;                               // Record: the writable fields, in order
    std::vector<std::pair<std::string, std::int64_t>> members;    // Enum: the named members (empty: no names)
    std::function<Json()> construct;                              // the JSON of a value as constructed
    // The value read as the field would read it and written back: the one JSON form of it, or
    // nothing with the reader's error (a whole number out of range, a text for a number ...).
    std::function<std::optional<Json>(const Json&, std::string& error)> normalise;
};

template <class V>
const Shape& ShapeOf();

template <class T>
struct Field {
    std::string name;
    bool readOnly = false;  // a property: written after the fields, never read
    std::function<Json(const T&)> write;
    std::function<bool(T&, const Json&, std::string& error)> read;  // empty for properties
    const Shape& (*shape)() = nullptr;                               // the value's shape
};

bool EqualsIgnoreCase(std::string_view a, std::string_view b);

// What kind of value a JSON value is, for error texts: "a text", "a list", "a whole number" ...
// Errors name the kind and never quote the value, which may be megabytes long.
std::string KindOf(const Json& value);

// "expected <what>, got <kind of value>".
inline std::string Expected(const std::string& what, const Json& value) { return "expected " + what + ", got " + KindOf(value); }

// Errors read "<path>: <rule>", the path built from ".field" and "[index]" steps as they
// come back up from the value that was refused.
inline std::string AtPath(const std::string& step, const std::string& why) {
    const bool nested = !why.empty() && (why.front() == '.' || why.front() == '[');
    return step + (nested ? "" : ": ") + why;
}

template <class T>
class RecordType {
public:
    RecordType(std::string name, std::vector<Field<T>> members) : m_Name(std::move(name)) {
        // Fields keep their order; properties go after every field.
        for (auto& m : members)
            if (!m.readOnly) m_Fields.push_back(m);
        for (auto& m : members)
            if (m.readOnly) m_Fields.push_back(m);
    }
    const std::string& Name() const { return m_Name; }
    const std::vector<Field<T>>& Fields() const { return m_Fields; }
    const Field<T>* Find(std::string_view name) const {
        for (auto& f : m_Fields)
            if (f.name == name) return &f;
        for (auto& f : m_Fields)
            if (EqualsIgnoreCase(f.name, name)) return &f;
        return nullptr;
    }

private:
    std::string m_Name;
    std::vector<Field<T>> m_Fields;
};

// ---- values ----------------------------------------------------------------------------------

template <class V, class = void>
struct Value;

template <>
struct Value<bool> {
    static Json Write(bool v) { return v; }
    static bool Read(const Json& j, bool& out, std::string& error) {
        if (!j.is_boolean()) return (error = Expected("true or false", j)), false;
        out = j.get<bool>();
        return true;
    }
};

template <class V>
struct Value<V, std::enable_if_t<std::is_integral_v<V> && !std::is_same_v<V, bool>>> {
    static Json Write(V v) { return v; }
    static bool Read(const Json& j, V& out, std::string& error) {
        long double n = 0;
        if (j.is_number_integer()) {
            n = j.is_number_unsigned() ? static_cast<long double>(j.get<std::uint64_t>())
                                       : static_cast<long double>(j.get<std::int64_t>());
        } else if (j.is_number_float() && std::isfinite(j.get<double>()) &&
                   j.get<double>() == std::trunc(j.get<double>())) {
            n = j.get<double>();
        } else {
            return (error = Expected("a whole number", j)), false;
        }
        if (n < static_cast<long double>(std::numeric_limits<V>::min()) ||
            n > static_cast<long double>(std::numeric_limits<V>::max()))
            return (error = "the number is out of range"), false;
        out = static_cast<V>(n);
        return true;
    }
};

template <class V>
struct Value<V, std::enable_if_t<std::is_floating_point_v<V>>> {
    static Json Write(V v) {
        if (!std::isfinite(v)) return nullptr;
        // The shortest text that reads back as the same value, so 0.1f is written 0.1.
        if constexpr (std::is_same_v<V, float>) {
            return Platform::Text::ShortestWide(v);
        } else {
            return static_cast<double>(v);
        }
    }
    static bool Read(const Json& j, V& out, std::string& error) {
        if (!j.is_number()) return (error = Expected("a number", j)), false;
        out = static_cast<V>(j.get<double>());
        return true;
    }
};

template <>
struct Value<std::string> {
    static Json Write(const std::string& v) { return v; }
    static bool Read(const Json& j, std::string& out, std::string& error) {
        if (j.is_null()) return (out.clear()), true;
        if (!j.is_string()) return (error = Expected("a text", j)), false;
        out = j.get<std::string>();
        return true;
    }
};

template <class V>
struct Value<V, std::enable_if_t<std::is_enum_v<V>>> {
    using U = std::underlying_type_t<V>;
    static Json Write(V v) { return static_cast<U>(v); }
    static bool Read(const Json& j, V& out, std::string& error) {
        U raw{};
        if (!Value<U>::Read(j, raw, error)) return false;
        out = static_cast<V>(raw);
        return true;
    }
};

template <>
struct Value<Platform::DateTime> {
    static Json Write(const Platform::DateTime& v) { return v.ToIsoString(); }
    static bool Read(const Json& j, Platform::DateTime& out, std::string& error) {
        if (!j.is_string()) return (error = Expected("a date-time text", j)), false;
        auto parsed = Platform::DateTime::ParseIso(j.get<std::string>());
        if (!parsed) return (error = "the text is not an ISO 8601 date-time"), false;
        out = *parsed;
        return true;
    }
};

template <class V>
struct Value<std::vector<V>> {
    static Json Write(const std::vector<V>& list) {
        Json out = Json::array();
        for (const auto& v : list) out.push_back(Value<V>::Write(v));
        return out;
    }
    static bool Read(const Json& j, std::vector<V>& out, std::string& error) {
        if (j.is_null()) return (out.clear()), true;
        if (!j.is_array()) return (error = Expected("a list", j)), false;
        std::vector<V> list;
        list.reserve(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            V item{};
            if (!Value<V>::Read(j[i], item, error)) return (error = AtPath("[" + std::to_string(i) + "]", error)), false;
            list.push_back(std::move(item));
        }
        out = std::move(list);
        return true;
    }
};

template <class R>
struct Value<R, std::enable_if_t<Described<R>>> {
    static Json Write(const R& record) {
        Json out = Json::object();
        for (const auto& f : Description<R>::Get().Fields()) out[f.name] = f.write(record);
        return out;
    }
    static bool Read(const Json& j, R& record, std::string& error) {
        if (!j.is_object()) return (error = Expected("an object", j)), false;
        for (const auto& f : Description<R>::Get().Fields()) {
            if (f.readOnly) continue;
            // An exact member name wins over one that matches without regard to case.
            auto it = j.find(f.name);
            if (it == j.end())
                for (auto m = j.begin(); m != j.end(); ++m)
                    if (EqualsIgnoreCase(m.key(), f.name)) {
                        it = m;
                        break;
                    }
            if (it == j.end()) continue;  // absent: keeps its construction value
            std::string why;
            if (!f.read(record, *it, why)) {
                error = AtPath("." + f.name, why);
                return false;
            }
        }
        return true;
    }
};

// A record that may be absent.
template <class R>
struct Value<std::shared_ptr<R>> {
    static Json Write(const std::shared_ptr<R>& p) { return p ? Value<R>::Write(*p) : Json(nullptr); }
    static bool Read(const Json& j, std::shared_ptr<R>& out, std::string& error) {
        if (j.is_null()) return (out.reset()), true;
        auto record = std::make_shared<R>();
        if (!Value<R>::Read(j, *record, error)) return false;
        out = std::move(record);
        return true;
    }
};

// ---- describing ------------------------------------------------------------------------------

template <class T, class V>
Field<T> Member(std::string name, V T::*member) {  // NOLINT(performance-unnecessary-value-param): moved below; clang-tidy 14 misreads the template
    Field<T> f;
    f.name = std::move(name);
    f.write = [member](const T& t) { return Value<V>::Write(t.*member); };
    f.read = [member](T& t, const Json& j, std::string& error) {
        V value = t.*member;
        if (!Value<V>::Read(j, value, error)) return false;
        t.*member = std::move(value);
        return true;
    };
    f.shape = &ShapeOf<V>;
    return f;
}

template <class T, class V>
Field<T> Property(std::string name, V (T::*getter)() const) {  // NOLINT(performance-unnecessary-value-param): moved below; clang-tidy 14 misreads the template
    Field<T> f;
    f.name = std::move(name);
    f.readOnly = true;
    f.write = [getter](const T& t) { return Value<std::decay_t<V>>::Write((t.*getter)()); };
    f.shape = &ShapeOf<std::decay_t<V>>;
    return f;
}

// ---- shapes ----------------------------------------------------------------------------------

template <class V>
struct IsList : std::false_type {};
template <class E>
struct IsList<std::vector<E>> : std::true_type {};

template <class V>
const Shape& ShapeOf() {
    static const Shape shape = [] {
        Shape s;
        s.construct = [] { return Value<V>::Write(V{}); };
        s.normalise = [](const Json& j, std::string& error) -> std::optional<Json> {
            V value{};
            if (!Value<V>::Read(j, value, error)) return std::nullopt;
            Json written = Value<V>::Write(value);
            if (written.is_null() && !j.is_null()) return (error = "the number is out of range"), std::nullopt;
            return written;
        };
        if constexpr (std::is_same_v<V, bool>) {
            s.kind = ValueKind::Bool;
        } else if constexpr (std::is_enum_v<V>) {
            s.kind = ValueKind::Enum;
            if constexpr (NamedEnum<V>)
                for (const auto& [name, value] : EnumMembers<V>::Get())
                    s.members.emplace_back(name, static_cast<std::int64_t>(value));
        } else if constexpr (std::is_integral_v<V>) {
            s.kind = ValueKind::Integer;
        } else if constexpr (std::is_floating_point_v<V>) {
            s.kind = ValueKind::Float;
        } else if constexpr (std::is_same_v<V, std::string>) {
            s.kind = ValueKind::Text;
        } else if constexpr (std::is_same_v<V, Platform::DateTime>) {
            s.kind = ValueKind::DateTime;
        } else if constexpr (IsList<V>::value) {
            s.kind = ValueKind::List;
            s.element = &ShapeOf<typename V::value_type>();
        } else if constexpr (Described<V>) {
            s.kind = ValueKind::Record;
            for (const auto& f : Description<V>::Get().Fields())
                if (!f.readOnly) s.fields.push_back({f.name, &f.shape()});
        } else {
            s.kind = ValueKind::OptionalRecord;  // std::shared_ptr<R>, the one other value we describe
        }
        return s;
    }();
    return shape;
}

// ---- JSON text -------------------------------------------------------------------------------

template <Described T>
Json ToJsonValue(const T& record) {
    return Value<T>::Write(record);
}

template <Described T>
std::string ToJson(const T& record) {
    return ToJsonValue(record).dump();
}

// Reads the members the text has into `record`; on an error `record` is left unchanged.
template <Described T>
bool ReadJson(const Json& json, T& record, std::string& error) {
    T copy = record;
    if (!Value<T>::Read(json, copy, error)) {
        error = AtPath(Description<T>::Get().Name(), error);
        return false;
    }
    record = std::move(copy);
    return true;
}

// A record read from JSON text, starting from its construction values; nothing when the text is
// empty, not JSON, or holds a value of the wrong type (error says which).
template <Described T>
std::optional<T> FromJson(std::string_view text, std::string& error) {
    if (text.empty()) return (error = "the text is empty"), std::nullopt;
    Json json = Json::parse(text, nullptr, false);
    if (json.is_discarded()) return (error = "the text is not JSON"), std::nullopt;
    T record{};
    if (!ReadJson(json, record, error)) return std::nullopt;
    return record;
}

// The names of the fields whose values differ between two records.
template <Described T>
std::vector<std::string> ChangedFields(const T& a, const T& b) {
    std::vector<std::string> out;
    for (const auto& f : Description<T>::Get().Fields())
        if (!f.readOnly && f.write(a) != f.write(b)) out.push_back(f.name);
    return out;
}

}  // namespace Records

#pragma once
// JSON text of records. The text rules live with the record descriptions (platform/json); the
// service turns a record's JSON value into text and back.

#include <optional>
#include <string>
#include <string_view>

#include "platform/json/RecordFields.h"

namespace ZEQ {

class IJsonService {
public:
    virtual ~IJsonService() = default;

    virtual std::string Dump(const Records::Json& value) = 0;
    // Nothing when the text is empty or not JSON; error says why.
    virtual std::optional<Records::Json> Parse(std::string_view text, std::string& error) = 0;

    template <Records::Described T>
    std::string ToJson(const T& record) {
        return Dump(Records::ToJsonValue(record));
    }

    // A record read from the text, starting from its construction values; nothing when the text
    // is empty, malformed or holds a value of the wrong type.
    template <Records::Described T>
    std::optional<T> FromJson(std::string_view text, std::string& error) {
        auto json = Parse(text, error);
        if (!json) return std::nullopt;
        T record{};
        if (!Records::ReadJson(*json, record, error)) return std::nullopt;
        return record;
    }
    template <Records::Described T>
    std::optional<T> FromJson(std::string_view text) {
        std::string error;
        return FromJson<T>(text, error);
    }
};

// The JSON service the hub binds: compact text, members in description order.
class JsonDotNetModule final : public IJsonService {
public:
    std::string Dump(const Records::Json& value) override { return value.dump(); }
    std::optional<Records::Json> Parse(std::string_view text, std::string& error) override;
};

}  // namespace ZEQ

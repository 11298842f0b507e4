#include "devtools/PoolRecords.h"

#include <functional>
#include <map>

#include "framework/Pool.h"
#include "game/records/BaseGameConfig.h"
#include "game/records/GameFields.h"
#include "game/records/GameResources.h"
#include "game/records/PlayerSecret.h"
#include "services/records/ServiceData.h"

namespace devtools {

namespace {

struct Access {
    std::function<nlohmann::ordered_json()> read;
    std::function<std::optional<std::string>(const nlohmann::json&)> write;
};

template <class T>
Access For() {
    return Access{
        [] { return Records::ToJsonValue(*ZEQ::Pool::Get<T>()); },
        [](const nlohmann::json& fields) -> std::optional<std::string> {
            if (!fields.is_object()) return std::string("\"fields\" must be an object");
            std::string error;
            const Records::Json ordered = Records::Json::parse(fields.dump());
            if (!Records::ReadJson(ordered, *ZEQ::Pool::Get<T>(), error)) return error;
            return std::nullopt;
        }};
}

const std::map<std::string, Access>& Table() {
    static const std::map<std::string, Access> table = {
        {"Game", For<ZEQ::Game>()},
        {"PlayerSecret", For<PlayerSecret>()},
        {"ServiceData", For<ZEQ::ServiceData>()},
        {"BaseGameConfig", For<BaseGameConfig>()},
        {"GameResources", For<GameResources>()},
    };
    return table;
}

}  // namespace

std::vector<std::string> PooledRecordTypes() {
    std::vector<std::string> out;
    for (auto& [name, access] : Table()) out.push_back(name);
    return out;
}

std::optional<nlohmann::ordered_json> PooledRecord(const std::string& type) {
    auto it = Table().find(type);
    if (it == Table().end()) return std::nullopt;
    return it->second.read();
}

std::optional<std::string> SetPooledRecord(const std::string& type, const nlohmann::json& fields) {
    auto it = Table().find(type);
    if (it == Table().end()) return "no pooled record type \"" + type + "\"";
    return it->second.write(fields);
}

}  // namespace devtools

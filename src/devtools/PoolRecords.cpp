/*
 * Reads and writes the pool's shared records as JSON by type name, for callers that know a
 * record's type only as text. A table built on first use pairs each name with a read and a write
 * function made from one template, so the lookups need no knowledge of the C++ types. A write
 * checks the given member names against the record's present JSON before the record reader runs,
 * so a rejected name leaves the record untouched. Results are optional: for a read, empty means an
 * unknown type; for a write, it means success and text is the reason for refusal.
 */
#include "devtools/PoolRecords.h"

#include <functional>
#include <map>
#include <set>
#include <type_traits>

#include "framework/Pool.h"
#include "game/config/ConfigFiles.h"
#include "game/records/GameFields.h"
#include "game/records/PlayerSecret.h"
#include "game/records/PlayerSettings.h"
#include "services/records/ServiceData.h"

namespace devtools {

namespace {

// The first member of `given` the record does not take, matched as the record reader matches
// (an exact name, else without regard to case); nested objects are held against the record's own,
// a list's objects against its first entry. `readOnly` names the record's properties.
std::optional<std::string> Unknown(const nlohmann::json& given, const Records::Json& record,
                                   const std::set<std::string>& readOnly, const std::string& path) {
    for (auto it = given.begin(); it != given.end(); ++it) {
        const std::string where = path + it.key();
        const Records::Json* match = nullptr;
        bool property = false;
        for (auto m = record.begin(); m != record.end(); ++m) {
            if (!Records::EqualsIgnoreCase(m.key(), it.key())) continue;
            // A property does not end the search, so a writable field whose name differs only in
            // case can still match.
            if (readOnly.count(m.key())) {
                property = true;
                continue;
            }
            // The first match without regard to case stands until an exact one replaces it.
            if (!match || m.key() == it.key()) match = &m.value();
        }
        // The caller puts the type name in front, giving `Game: "x" is read only` or `Game has no
        // field "x"`.
        if (!match) return property ? ": \"" + where + "\" is read only" : " has no field \"" + where + "\"";
        if (it->is_object() && match->is_object()) {
            // Read-only names are passed for the top level only; nested calls get an empty set.
            if (auto e = Unknown(*it, *match, {}, where + ".")) return e;
        } else if (it->is_array() && match->is_array() && !match->empty() && match->front().is_object()) {
            // The path grows with the index, so a bad "b" in the second entry of "a" is reported
            // as "a[1].b". If the record's list is empty there is no entry to compare with, and
            // the objects go unchecked here.
            for (std::size_t i = 0; i < it->size(); ++i)
                if ((*it)[i].is_object())
                    if (auto e = Unknown((*it)[i], match->front(), {}, where + "[" + std::to_string(i) + "]."))
                        return e;
        }
    }
    return std::nullopt;
}

struct Access {
    std::function<nlohmann::ordered_json()> read;
    std::function<std::optional<std::string>(const nlohmann::json&)> write;
};

template <class T>
Access For() {
    // Both functions ask the pool on every call and keep no pointer to the record.
    return Access{
        [] { return Records::ToJsonValue(*ZEQ::Pool::Get<T>()); },
        [](const nlohmann::json& fields) -> std::optional<std::string> {
            if (!fields.is_object()) return std::string("\"fields\" must be an object");
            // A misspelt field would be skipped by the reader and change nothing without a word.
            const auto& type = Records::Description<T>::Get();
            std::set<std::string> readOnly;
            for (const auto& f : type.Fields())
                if (f.readOnly) readOnly.insert(f.name);
            if (auto unknown = Unknown(fields, Records::ToJsonValue(*ZEQ::Pool::Get<T>()), readOnly, ""))
                return type.Name() + *unknown;
            std::string error;
            // Going through text converts the value to the reader's own JSON type.
            const Records::Json ordered = Records::Json::parse(fields.dump());
            if (!Records::ReadJson(ordered, *ZEQ::Pool::Get<T>(), error)) return error;
            return std::nullopt;
        }};
}

// The records of our own and the framework's, and the configuration records the pool holds.
const std::map<std::string, Access>& Table() {
    static const std::map<std::string, Access> table = [] {
        std::map<std::string, Access> out = {
            {"Game", For<ZEQ::Game>()},
            {"PlayerSecret", For<PlayerSecret>()},
            {"PlayerSettings", For<PlayerSettings>()},
            {"ServiceData", For<ZEQ::ServiceData>()},
        };
        ForEachConfigFile([&](const auto& file) {
            using T = typename std::decay_t<decltype(file)>::Record;
            // emplace keeps an entry already there, so the four names above win over a
            // configuration record of the same name.
            if (file.pool != ConfigPool::No) out.emplace(file.RecordName(), For<T>());
        });
        return out;
    }();
    return table;
}

}  // namespace

std::vector<std::string> PooledRecordTypes() {
    std::vector<std::string> out;
    // The map yields the names sorted.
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

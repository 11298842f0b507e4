#include "services/hub/ServicesConfigLoader.h"

#include <fstream>
#include <optional>
#include <set>
#include <sstream>

namespace ZEQ {

namespace {

using Records::Json;

constexpr std::uintmax_t MAX_FILE_BYTES = 4u << 20;

class Errors {
public:
    explicit Errors(std::string file, std::vector<ServicesConfigError>& out) : m_File(std::move(file)), m_Out(out) {}
    void Fail(std::string field, std::string rule) { m_Out.push_back({m_File, std::move(field), std::move(rule)}); }

private:
    std::string m_File;
    std::vector<ServicesConfigError>& m_Out;
};

std::string Join(const std::string& path, const std::string& name) { return path.empty() ? name : path + "." + name; }
std::string Index(const std::string& path, std::size_t i) { return path + "[" + std::to_string(i) + "]"; }

// Where the parser stands, to name a member written twice.
struct Frame {
    bool object = false;
    std::string key;
    std::size_t index = 0;
    std::set<std::string> keys;
};

std::string PathOf(const std::vector<Frame>& stack) {
    std::string path;
    for (const auto& f : stack) path = f.object ? Join(path, f.key) : Index(path, f.index);
    return path;
}

std::optional<Json> ReadJsonFile(const std::filesystem::path& path, Errors& errors) {
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (!std::filesystem::exists(status)) return errors.Fail("", "the file is missing"), std::nullopt;
    if (!std::filesystem::is_regular_file(status)) return errors.Fail("", "is not a regular file"), std::nullopt;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) return errors.Fail("", "cannot be read: " + ec.message()), std::nullopt;
    if (size > MAX_FILE_BYTES)
        return errors.Fail("", "is " + std::to_string(size) + " bytes; a configuration file holds at most " +
                                   std::to_string(MAX_FILE_BYTES)),
               std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return errors.Fail("", "cannot be opened"), std::nullopt;
    std::ostringstream text;
    if (size > 0) text << in.rdbuf();

    std::vector<Frame> stack;
    std::optional<std::string> duplicate;
    auto elementDone = [&] {
        if (!stack.empty() && !stack.back().object) ++stack.back().index;
    };
    auto callback = [&](int, Json::parse_event_t event, Json& parsed) {
        switch (event) {
            case Json::parse_event_t::object_start: stack.push_back({true, {}, 0, {}}); break;
            case Json::parse_event_t::array_start: stack.push_back({false, {}, 0, {}}); break;
            case Json::parse_event_t::key: {
                auto& frame = stack.back();
                frame.key = parsed.get<std::string>();
                if (!frame.keys.insert(frame.key).second && !duplicate) duplicate = PathOf(stack);
                break;
            }
            case Json::parse_event_t::object_end:
            case Json::parse_event_t::array_end:
                stack.pop_back();
                elementDone();
                break;
            case Json::parse_event_t::value: elementDone(); break;
        }
        return true;
    };
    Json json;
    try {
        json = Json::parse(text.str(), callback);
    } catch (const Json::exception& e) {
        // "[json.exception.parse_error.101] parse error at line 2, column 3: ...": the position
        // and the reason are what the author needs.
        std::string what = e.what();
        if (const auto bracket = what.find("] "); what.rfind("[json.exception", 0) == 0 && bracket != std::string::npos)
            what.erase(0, bracket + 2);
        const auto at = what.find("at line");
        errors.Fail("", at == std::string::npos ? "is not valid JSON: " + what : "is not valid JSON " + what.substr(at));
        return std::nullopt;
    }
    if (duplicate) return errors.Fail(*duplicate, "appears twice in its object"), std::nullopt;
    if (!json.is_object()) return errors.Fail("", "must hold one JSON object"), std::nullopt;
    return json;
}

bool HasMemberIgnoringCase(const Json& object, const std::string& name, std::string* found) {
    for (auto it = object.begin(); it != object.end(); ++it)
        if (Records::EqualsIgnoreCase(it.key(), name)) {
            if (found) *found = it.key();
            return true;
        }
    return false;
}

// Compares the file with the record written back, which has every field: members the record
// does not have, names in the wrong case and fields left out are each one error.
void CheckMembers(const Json& file, const Json& written, const std::string& path, Errors& errors) {
    if (file.is_object() && written.is_object()) {
        for (auto it = file.begin(); it != file.end(); ++it) {
            const std::string where = Join(path, it.key());
            if (written.contains(it.key())) {
                CheckMembers(*it, written[it.key()], where, errors);
            } else if (std::string name; HasMemberIgnoringCase(written, it.key(), &name) && !file.contains(name)) {
                errors.Fail(where, "is not a field; write it \"" + name + "\"");
            } else {
                errors.Fail(where, "is not a field of this record");
            }
        }
        for (auto it = written.begin(); it != written.end(); ++it) {
            if (file.contains(it.key()) || HasMemberIgnoringCase(file, it.key(), nullptr)) continue;
            errors.Fail(Join(path, it.key()), "is missing; every field is written out");
        }
    } else if (file.is_array() && written.is_array()) {
        for (std::size_t i = 0; i < file.size() && i < written.size(); ++i)
            CheckMembers(file[i], written[i], Index(path, i), errors);
    }
}

// The record reader says "ServicesConfig.<path>: <rule>".
void FailFromReader(const std::string& readerError, Errors& errors) {
    const std::string typeName = Records::Description<ServicesConfig>::Get().Name();
    std::string rest = readerError.rfind(typeName, 0) == 0 ? readerError.substr(typeName.size()) : readerError;
    std::string field;
    if (!rest.empty() && (rest.front() == '.' || rest.front() == '[')) {
        const auto colon = rest.find(": ");
        field = rest.substr(0, colon);
        rest = colon == std::string::npos ? "" : rest.substr(colon + 2);
        if (field.front() == '.') field.erase(0, 1);
    } else if (rest.rfind(": ", 0) == 0) {
        rest.erase(0, 2);
    }
    errors.Fail(field, rest.empty() ? readerError : rest);
}

bool IsBlank(const std::string& text) { return text.find_first_not_of(" \t\r\n\f\v") == std::string::npos; }

}  // namespace

std::string ServicesConfigError::Text() const { return file + ": " + (field.empty() ? "" : field + ": ") + rule; }

std::filesystem::path ServicesConfigLoader::FilePath(const std::filesystem::path& assetsFolder) {
    return assetsFolder / CONFIG_FOLDER / FILE_NAME;
}

ServicesConfigLoad ServicesConfigLoader::Load(const std::filesystem::path& assetsFolder) {
    return LoadFile(FilePath(assetsFolder));
}

ServicesConfigLoad ServicesConfigLoader::LoadFile(const std::filesystem::path& file) {
    ServicesConfigLoad result;
    Errors errors(file.string(), result.errors);
    const auto json = ReadJsonFile(file, errors);
    if (!json) return result;
    auto config = std::make_shared<ServicesConfig>();
    std::string why;
    if (!Records::ReadJson(*json, *config, why)) {
        FailFromReader(why, errors);
        return result;
    }
    CheckMembers(*json, Records::ToJsonValue(*config), "", errors);
    // The rules run only on a record read cleanly, so a field left out is not reported twice.
    if (!result.errors.empty()) return result;
    Check(*config, file.string(), result.errors);
    if (result.errors.empty()) result.config = std::move(config);
    return result;
}

void ServicesConfigLoader::Check(const ServicesConfig& config, const std::string& file,
                                 std::vector<ServicesConfigError>& out) {
    Errors errors(file, out);
    if (!config.IsNoAds) {
        const std::pair<const char*, const AdsPlatformConfig*> platforms[] = {
            {"android", &config.ApplovinConfig.android}, {"ios", &config.ApplovinConfig.ios}};
        for (const auto& [platform, ids] : platforms) {
            const std::pair<const char*, const std::string*> fields[] = {{"appID", &ids->appID},
                                                                         {"bannerID", &ids->bannerID},
                                                                         {"interstitialID", &ids->interstitialID},
                                                                         {"rewardID", &ids->rewardID}};
            for (const auto& [name, value] : fields)
                if (IsBlank(*value))
                    errors.Fail(std::string("ApplovinConfig.") + platform + "." + name,
                                "is empty; with advertisements on (IsNoAds false) the mediation SDK needs its "
                                "application key and every unit id");
        }
    }
    for (std::size_t i = 0; i < config.abTestConfigs.size(); ++i) {
        const ABTestConfig& test = config.abTestConfigs[i];
        const auto groups = test.ListEventsAB.size();
        if (!test.IsForceValue || (test.ForceValue >= 0 && static_cast<std::size_t>(test.ForceValue) < groups)) continue;
        errors.Fail(Index("abTestConfigs", i) + ".ForceValue",
                    "is " + std::to_string(test.ForceValue) + "; with IsForceValue it must name a group of the test" +
                        (groups == 0 ? std::string(", which has none")
                                     : " (0 to " + std::to_string(groups - 1) + ")"));
    }
}

}  // namespace ZEQ

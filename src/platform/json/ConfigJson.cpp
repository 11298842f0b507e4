#include "platform/json/ConfigJson.h"

#include <fstream>
#include <sstream>
#include <vector>

namespace ConfigJson {

namespace {

using Records::Json;

// Far above any configuration file; a bigger one is a mistake, not something to read.
constexpr std::uintmax_t MAX_FILE_BYTES = 4u << 20;

std::string Join(const std::string& path, const std::string& name) { return path.empty() ? name : path + "." + name; }

// Where the parser stands, for naming a member that appears twice.
struct Frame {
    bool object = false;
    std::string key;
    std::size_t index = 0;
    std::set<std::string> keys;
};

std::string PathOf(const std::vector<Frame>& stack, std::size_t frames) {
    std::string path;
    for (std::size_t i = 0; i < frames; ++i) {
        const auto& f = stack[i];
        path = f.object ? Join(path, f.key) : path + "[" + std::to_string(f.index) + "]";
    }
    return path;
}

bool FindIgnoringCase(const Json& object, const std::string& name, std::string* foundName) {
    for (auto it = object.begin(); it != object.end(); ++it)
        if (Records::EqualsIgnoreCase(it.key(), name)) {
            if (foundName) *foundName = it.key();
            return true;
        }
    return false;
}

void Walk(const Json& file, const Json& written, const std::string& path, const std::set<std::string>& readOnly,
          const Elsewhere& elsewhere, ConfigErrors& errors) {
    if (written.is_object() && file.is_object()) {
        for (auto it = file.begin(); it != file.end(); ++it) {
            const std::string& key = it.key();
            const std::string where = Join(path, key);
            if (auto other = elsewhere.find(key); other != elsewhere.end()) {
                errors.Fail(where, other->second);
            } else if (readOnly.count(key)) {
                errors.Fail(where, "is a read-only property, not a field; leave it out");
            } else if (written.contains(key)) {
                Walk(*it, written[key], where, {}, {}, errors);
            } else if (std::string name; FindIgnoringCase(written, key, &name) && !file.contains(name)) {
                errors.Fail(where, "is not a field; write it \"" + name + "\"");
            } else {
                errors.Fail(where, "is not a field of this record");
            }
        }
        for (auto it = written.begin(); it != written.end(); ++it) {
            const std::string& key = it.key();
            if (readOnly.count(key) || elsewhere.count(key) || file.contains(key)) continue;
            if (FindIgnoringCase(file, key, nullptr)) continue;  // reported above as misspelt
            errors.Fail(Join(path, key), "is missing; every field is written out");
        }
    } else if (written.is_array() && file.is_array()) {
        for (std::size_t i = 0; i < file.size() && i < written.size(); ++i)
            Walk(file[i], written[i], path + "[" + std::to_string(i) + "]", {}, {}, errors);
    }
}

}  // namespace

std::optional<Json> ReadFile(const std::filesystem::path& path, ConfigErrors& errors) {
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
                if (!frame.keys.insert(frame.key).second && !duplicate) duplicate = PathOf(stack, stack.size());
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
        // A syntax error reads "[json.exception.parse_error.101] parse error at line 2, column 3:
        // ..."; the position and the reason are what the author needs. A number too large for a
        // double comes without a position.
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

void CheckMembers(const Json& file, const Json& written, const std::set<std::string>& readOnly,
                  const Elsewhere& elsewhere, ConfigErrors& errors) {
    Walk(file, written, "", readOnly, elsewhere, errors);
}

void FailFromReader(const std::string& typeName, const std::string& readerError, ConfigErrors& errors) {
    // The reader says "<Type>.<path>: <rule>", or "<Type>: <rule>" for the whole value.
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

}  // namespace ConfigJson

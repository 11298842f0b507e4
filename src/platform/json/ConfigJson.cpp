/*
 * Turns the text of a configuration file into JSON and records each broken rule it finds in a
 * ConfigErrors. ReadFile takes the bytes from ReadFileText and hands them to ReadText, which
 * checks size and nesting before it parses and spots repeated members while parsing. ReadRecord in
 * the header then passes the JSON and the written-back record to CheckMembers, or the record
 * reader's message to FailFromReader. When one of the reading functions returns nothing, it has
 * already added the error.
 */
#include "platform/json/ConfigJson.h"

#include <fstream>
#include <sstream>
#include <vector>

namespace ConfigJson {

namespace {

using Records::Json;

std::string Join(const std::string& path, const std::string& name) { return path.empty() ? name : path + "." + name; }

// A member name as errors show it: a name of any length would make a message of that length.
std::string Shown(const std::string& name) {
    // A name of 70 bytes shows its first 64, then "... (70 characters)".
    constexpr std::size_t LONGEST = 64;
    return name.size() <= LONGEST ? name : name.substr(0, LONGEST) + "... (" + std::to_string(name.size()) + " characters)";
}

// Where the parser stands, for naming a member that appears twice.
struct Frame {
    bool object = false;
    std::string key;
    // Elements finished so far, which is also the index of the one being read.
    std::size_t index = 0;
    // Names met in this one object, so the same name in two objects is no duplicate.
    std::set<std::string> keys;
};

// Frames run from the root inwards: an object at key a, a list at index 1 and an object at key b
// give a[1].b.
std::string PathOf(const std::vector<Frame>& stack, std::size_t frames) {
    std::string path;
    for (std::size_t i = 0; i < frames; ++i) {
        const auto& f = stack[i];
        path = f.object ? Join(path, Shown(f.key)) : path + "[" + std::to_string(f.index) + "]";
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

// Goes through both values side by side: first the members the file has, then the fields it lacks.
// A pair that is neither two objects nor two lists ends the descent without an error, because the
// record reader has already judged the types; a null read as an empty list is such a pair.
void Walk(const Json& file, const Json& written, const std::string& path, const std::set<std::string>& readOnly,
          const Elsewhere& elsewhere, ConfigErrors& errors) {
    if (written.is_object() && file.is_object()) {
        for (auto it = file.begin(); it != file.end(); ++it) {
            const std::string& key = it.key();
            const std::string where = Join(path, Shown(key));
            // The order of the cases matters: the written form holds read-only properties too, so
            // the test for a known member would accept them if it came first.
            if (auto other = elsewhere.find(key); other != elsewhere.end()) {
                errors.Fail(where, other->second);
            } else if (readOnly.count(key)) {
                errors.Fail(where, "is a read-only property, not a field; leave it out");
            } else if (written.contains(key)) {
                Walk(*it, written[key], where, {}, {}, errors);
            } else if (std::string name; FindIgnoringCase(written, key, &name) && !file.contains(name)) {
                // Offered only while the right spelling is absent: with both "Best" and "best" in
                // the file, "Best" falls to the case below.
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
        // Stops at the shorter list, so neither index runs past its end.
        for (std::size_t i = 0; i < file.size() && i < written.size(); ++i)
            Walk(file[i], written[i], path + "[" + std::to_string(i) + "]", {}, {}, errors);
    }
}

}  // namespace

// With limit 2, the text [[[ gives offset 2, where the depth reaches 3.
std::optional<std::size_t> FindTooDeep(std::string_view text, int limit) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                // Skips the escaped character, so an escaped quote does not end the string.
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return i;
        } else if ((c == ']' || c == '}') && depth > 0) {
            // A stray closing bracket leaves the depth at zero; below zero, later text could nest
            // deeper than the limit unnoticed.
            --depth;
        }
    }
    return std::nullopt;
}

std::string Position(std::string_view text, std::size_t offset) {
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

std::string ParserMessage(const std::string& what) {
    // "[json.exception.parse_error.101] parse error at line 2, column 3: syntax error while
    // parsing value - invalid literal; last read: '<token>'; expected ..."
    std::string out = what;
    if (const auto bracket = out.find("] "); out.rfind("[json.exception", 0) == 0 && bracket != std::string::npos)
        out.erase(0, bracket + 2);
    // The token read is the file's own text and may hold anything, "'; expected" included: only
    // an ending that is one of the parser's own token names is kept after it.
    if (const auto read = out.find("; last read: '"); read != std::string::npos) {
        static const char* const TOKENS[] = {"true literal", "false literal", "null literal", "string literal",
                                             "number literal", "'['", "'{'", "']'", "'}'", "':'", "','",
                                             "end of input", "'[', '{', or a literal"};
        std::string expected;
        for (const char* token : TOKENS) {
            const std::string ending = std::string("'; expected ") + token;
            // The size test keeps the ending from starting before the token; substr then drops the
            // quote that closed it.
            if (out.size() >= ending.size() + read && out.compare(out.size() - ending.size(), ending.size(), ending) == 0)
                expected = ending.substr(1);
        }
        // Without a known ending, expected is empty and the message stops before the token.
        out = out.substr(0, read) + expected;
    }
    return out;
}

std::optional<Json> ReadFile(const std::filesystem::path& path, ConfigErrors& errors) {
    const auto text = ReadFileText(path, errors);
    if (!text) return std::nullopt;
    return ReadText(*text, errors);
}

std::optional<std::string> ReadFileText(const std::filesystem::path& path, ConfigErrors& errors) {
    std::error_code ec;
    // The error code overload reports a failure without throwing, and follows a link to its
    // target.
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
    // Inserting an empty buffer would set the failbit on text. An empty file comes back as empty
    // text, which ReadText refuses as not valid JSON.
    if (size > 0) text << in.rdbuf();
    return text.str();
}

std::optional<Json> ReadText(std::string_view text, ConfigErrors& errors) {
    // Checked here as well, since text can arrive without passing through ReadFileText.
    if (text.size() > MAX_FILE_BYTES)
        return errors.Fail("", "is " + std::to_string(text.size()) + " bytes; a configuration file holds at most " +
                                   std::to_string(MAX_FILE_BYTES)),
               std::nullopt;
    if (const auto deep = FindTooDeep(text, MAX_DEPTH))
        return errors.Fail("", "nests deeper than " + std::to_string(MAX_DEPTH) + " levels at " + Position(text, *deep)),
               std::nullopt;

    // One frame for each object or list still open; the callback keeps it in step with the parser.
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
                // The parser accepts a repeated member without an error, so it is caught here.
                // Only the first is kept: {"a":[{"b":1},{"b":1,"b":2}]} gives a[1].b.
                if (!frame.keys.insert(frame.key).second && !duplicate) duplicate = PathOf(stack, stack.size());
                break;
            }
            case Json::parse_event_t::object_end:
            case Json::parse_event_t::array_end:
                // The pop comes first, so that elementDone counts the closed value in its parent
                // and not in itself.
                stack.pop_back();
                elementDone();
                break;
            case Json::parse_event_t::value: elementDone(); break;
        }
        // Returning false would make the parser drop the value.
        return true;
    };
    Json json;
    // out_of_range derives from Json::exception, so its handler must stand before the general one.
    try {
        json = Json::parse(text, callback);
    } catch (const Json::out_of_range&) {
        // The one the parser raises itself: a number too large for a double (it quotes the
        // number, of any length, and gives no position).
        errors.Fail("", "is not valid JSON: it holds a number too large for a double");
        return std::nullopt;
    } catch (const Json::exception& e) {
        // The position and the reason are what the author needs.
        const std::string what = ParserMessage(e.what());
        const auto at = what.find("at line");
        errors.Fail("", at == std::string::npos ? "is not valid JSON: " + what : "is not valid JSON " + what.substr(at));
        return std::nullopt;
    }
    if (duplicate) return errors.Fail(*duplicate, "appears twice in its object"), std::nullopt;
    if (!json.is_object()) return errors.Fail("", "must hold one JSON object, got " + Records::KindOf(json)), std::nullopt;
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
    // If no rule could be split off, the reader's whole message stands in for it.
    errors.Fail(field, rest.empty() ? readerError : rest);
}

}  // namespace ConfigJson

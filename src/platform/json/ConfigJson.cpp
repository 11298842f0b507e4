#include "platform/json/ConfigJson.h"

#include <fstream>
#include <sstream>
#include <type_traits>
#include <unordered_set>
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

// Builds the JSON of a file while it is read, and names the first member written twice in its
// object. Each object keeps a hash of its names, so the check costs the same for every member
// and a member is appended without the library's search of its object: the library's own
// callback parser, and the ordered object's lookup by name, each cost the square of a long
// array or a wide object.
class StrictBuilder {
public:
    explicit StrictBuilder(Json& root) : m_Root(root) {}

    const std::optional<std::string>& Duplicate() const { return m_Duplicate; }
    // The parser's message when the text is not JSON; `tooLarge` for a number no double holds.
    const std::optional<std::string>& Error() const { return m_Error; }
    bool TooLarge() const { return m_TooLarge; }

    bool null() { return Value(nullptr); }
    bool boolean(bool value) { return Value(value); }
    bool number_integer(Json::number_integer_t value) { return Value(value); }
    bool number_unsigned(Json::number_unsigned_t value) { return Value(value); }
    bool number_float(Json::number_float_t value, const Json::string_t&) { return Value(value); }
    bool string(Json::string_t& value) { return Value(std::move(value)); }
    bool binary(Json::binary_t& value) { return Value(std::move(value)); }

    bool start_object(std::size_t) { return Open(Json::object()); }
    bool start_array(std::size_t) { return Open(Json::array()); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }

    bool key(Json::string_t& name) {
        Frame& frame = m_Frames.back();
        frame.key = name;
        if (!frame.keys.insert(name).second && !m_Duplicate) {
            m_Duplicate = Path();
            m_Building = false;  // the file is refused; reading on can only find a syntax error first
        }
        if (m_Building) {
            // Known to be new: appended without the ordered object's search by name.
            auto& members = *m_Open.back()->get_ptr<Json::object_t*>();
            members.emplace_back(std::move(name), nullptr);
            m_Slot = &members.back().second;
        }
        return true;
    }

    template <class Exception>
    bool parse_error(std::size_t, const std::string&, const Exception& error) {
        m_TooLarge = std::is_same_v<Exception, Json::out_of_range>;
        m_Error = error.what();
        return false;
    }

private:
    struct Frame {
        bool object = false;
        std::string key;
        std::size_t index = 0;
        std::unordered_set<std::string> keys;
    };

    // Where the value now read goes: the root, the end of the open array, or the member slot.
    Json* Place(Json&& value) {
        if (!m_Building) return nullptr;
        if (m_Open.empty()) {
            m_Root = std::move(value);
            return &m_Root;
        }
        Json& parent = *m_Open.back();
        if (parent.is_array()) {
            parent.get_ptr<Json::array_t*>()->push_back(std::move(value));
            return &parent.get_ptr<Json::array_t*>()->back();
        }
        *m_Slot = std::move(value);
        return m_Slot;
    }

    bool Value(Json&& value) {
        Place(std::move(value));
        ElementDone();
        return true;
    }

    bool Open(Json&& container) {
        const bool object = container.is_object();
        Json* placed = Place(std::move(container));
        if (m_Building) m_Open.push_back(placed);
        m_Frames.push_back({object, {}, 0, {}});
        return true;
    }

    bool Close() {
        m_Frames.pop_back();
        if (m_Building) m_Open.pop_back();
        ElementDone();
        return true;
    }

    void ElementDone() {
        if (!m_Frames.empty() && !m_Frames.back().object) ++m_Frames.back().index;
    }

    std::string Path() const {
        std::string path;
        for (const Frame& f : m_Frames)
            path = f.object ? Join(path, Shown(f.key)) : path + "[" + std::to_string(f.index) + "]";
        return path;
    }

    Json& m_Root;
    std::vector<Frame> m_Frames;
    std::vector<Json*> m_Open;  // the containers being filled, outermost first
    Json* m_Slot = nullptr;     // the member whose value comes next
    bool m_Building = true;
    std::optional<std::string> m_Duplicate;
    std::optional<std::string> m_Error;
    bool m_TooLarge = false;
};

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
    if (text.size() > MAX_FILE_BYTES)
        return errors.Fail("", "is " + std::to_string(text.size()) + " bytes; a configuration file holds at most " +
                                   std::to_string(MAX_FILE_BYTES)),
               std::nullopt;
    if (const auto deep = FindTooDeep(text, MAX_DEPTH))
        return errors.Fail("", "nests deeper than " + std::to_string(MAX_DEPTH) + " levels at " + Position(text, *deep)),
               std::nullopt;

    Json json;
    StrictBuilder builder(json);
    Json::sax_parse(text, &builder);
    if (builder.Error()) {
        // The one the parser raises itself: a number too large for a double (it quotes the
        // number, of any length, and gives no position).
        if (builder.TooLarge()) return errors.Fail("", "is not valid JSON: it holds a number too large for a double"), std::nullopt;
        // The position and the reason are what the author needs.
        const std::string what = ParserMessage(*builder.Error());
        const auto at = what.find("at line");
        errors.Fail("", at == std::string::npos ? "is not valid JSON: " + what : "is not valid JSON " + what.substr(at));
        return std::nullopt;
    }
    if (const auto& duplicate = builder.Duplicate()) return errors.Fail(*duplicate, "appears twice in its object"), std::nullopt;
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

#pragma once
// Reading one configuration file into its record, strictly: authored files are checked for what
// the record reader itself lets pass (a misspelt or forgotten member would otherwise leave a
// default value in place without a word).
//
//   ReadFile(path, errors)            the file's JSON; nothing when it is missing, unreadable,
//                                     or its text is refused by ReadText
//   ReadFileText(path, errors)        the file's text, at most MAX_FILE_BYTES
//   ReadText(text, errors)            the text's JSON; nothing when it is too large, nests
//                                     deeper than MAX_DEPTH, is not JSON (line and column), holds
//                                     a number no double can hold, or has a member twice
//   ReadRecord(json, record, errors)  the record from the JSON: a value of the wrong type is one
//                                     error; then every member the record does not have, and
//                                     every field the file leaves out, is one error each.
//                                     `elsewhere` names fields that come from another file: they
//                                     must be left out, and saying so is the rule.

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "platform/json/ConfigError.h"
#include "platform/json/RecordFields.h"

namespace ConfigJson {

using Elsewhere = std::map<std::string, std::string>;  // field -> why it must be left out

// Far above any configuration file; a bigger one is a mistake, not something to read.
inline constexpr std::uintmax_t MAX_FILE_BYTES = 4u << 20;
// Our deepest file nests five levels; the limit keeps every recursive reader far from the end of
// its stack, whatever a file holds.
inline constexpr int MAX_DEPTH = 64;

std::optional<Records::Json> ReadFile(const std::filesystem::path& path, ConfigErrors& errors);
std::optional<std::string> ReadFileText(const std::filesystem::path& path, ConfigErrors& errors);
std::optional<Records::Json> ReadText(std::string_view text, ConfigErrors& errors);

// The offset of the first bracket that opens a level deeper than `limit`, outside strings;
// nothing when the text stays within it. Looks at brackets and strings only, so it runs before
// (and whatever) the parser makes of the text.
std::optional<std::size_t> FindTooDeep(std::string_view text, int limit);
// "line L, column C" of an offset, both counted from 1.
std::string Position(std::string_view text, std::size_t offset);
// A parser's message for an author: without the library's prefix and without the text it last
// read (which can be any length).
std::string ParserMessage(const std::string& what);

// Compares the file's members with the record written back: the written form has every field.
void CheckMembers(const Records::Json& file, const Records::Json& written, const std::set<std::string>& readOnly,
                  const Elsewhere& elsewhere, ConfigErrors& errors);

// Splits the reader's "<Type>.<path>: <rule>" into an error of the file.
void FailFromReader(const std::string& typeName, const std::string& readerError, ConfigErrors& errors);

template <Records::Described T>
bool ReadRecord(const Records::Json& json, T& record, ConfigErrors& errors, const Elsewhere& elsewhere = {}) {
    const auto& type = Records::Description<T>::Get();
    std::string why;
    if (!Records::ReadJson(json, record, why)) {
        FailFromReader(type.Name(), why, errors);
        return false;
    }
    std::set<std::string> readOnly;
    for (const auto& f : type.Fields())
        if (f.readOnly) readOnly.insert(f.name);
    const std::size_t before = errors.Count();
    CheckMembers(json, Records::ToJsonValue(record), readOnly, elsewhere, errors);
    return errors.Count() == before;
}

}  // namespace ConfigJson

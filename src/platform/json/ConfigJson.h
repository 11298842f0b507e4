#pragma once
// Reading one configuration file into its record, strictly: authored files are checked for what
// the record reader itself lets pass (a misspelt or forgotten member would otherwise leave a
// default value in place without a word).
//
//   ReadFile(path, errors)            the file's JSON; nothing when it is missing, unreadable,
//                                     too large, not JSON (line and column) or has a member twice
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

#include "platform/json/ConfigError.h"
#include "platform/json/RecordFields.h"

namespace ConfigJson {

using Elsewhere = std::map<std::string, std::string>;  // field -> why it must be left out

std::optional<Records::Json> ReadFile(const std::filesystem::path& path, ConfigErrors& errors);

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

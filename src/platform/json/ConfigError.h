#pragma once
// One broken rule of a configuration file: which file, which field, and what is wrong.

#include <string>
#include <utility>
#include <vector>

struct ConfigError {
    std::string file;   // the file's path as the loader opened it
    std::string field;  // a path such as "config[2].z"; empty when the whole file is meant
    std::string rule;   // what the value breaks, with the value

    // "<file>: <field>: <rule>", or "<file>: <rule>" for the whole file.
    std::string Text() const;
};

// Collects the errors of one file. A file of many broken entries would make as many errors (a
// 4 MiB list of empty records makes millions): the first MAX_LISTED are kept, the rest only
// counted, and Take ends the list with one error, at the field of the first one left out, that
// says how many more there were.
class ConfigErrors {
public:
    static constexpr std::size_t MAX_LISTED = 100;

    explicit ConfigErrors(std::string file) : m_File(std::move(file)) {}
    void Fail(std::string field, std::string rule) {
        ++m_Count;
        if (m_Errors.size() < MAX_LISTED) {
            m_Errors.push_back({m_File, std::move(field), std::move(rule)});
        } else if (m_Count == MAX_LISTED + 1) {
            m_FirstUnlisted = std::move(field);
        }
    }
    bool Empty() const { return m_Count == 0; }
    std::size_t Count() const { return m_Count; }  // every error, listed or not
    const std::string& File() const { return m_File; }
    std::vector<ConfigError> Take();

private:
    std::string m_File;
    std::vector<ConfigError> m_Errors;
    std::size_t m_Count = 0;
    std::string m_FirstUnlisted;
};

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

// Collects the errors of one file.
class ConfigErrors {
public:
    explicit ConfigErrors(std::string file) : m_File(std::move(file)) {}
    void Fail(std::string field, std::string rule) { m_Errors.push_back({m_File, std::move(field), std::move(rule)}); }
    bool Empty() const { return m_Errors.empty(); }
    std::size_t Count() const { return m_Errors.size(); }
    const std::string& File() const { return m_File; }
    std::vector<ConfigError> Take() { return std::move(m_Errors); }

private:
    std::string m_File;
    std::vector<ConfigError> m_Errors;
};

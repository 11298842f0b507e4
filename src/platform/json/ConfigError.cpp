/*
 * Renders one error as text and hands over a file's collected errors, resetting the count.
 */
#include "platform/json/ConfigError.h"

std::string ConfigError::Text() const { return file + ": " + (field.empty() ? "" : field + ": ") + rule; }

std::vector<ConfigError> ConfigErrors::Take() {
    // With 103 failures, 100 are listed and this adds "and 3 more".
    if (m_Count > m_Errors.size())
        m_Errors.push_back({m_File, std::move(m_FirstUnlisted),
                            "and " + std::to_string(m_Count - m_Errors.size()) + " more errors from here on, not listed"});
    m_Count = 0;
    return std::move(m_Errors);
}

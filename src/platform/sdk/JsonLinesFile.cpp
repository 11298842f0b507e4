#include "platform/sdk/JsonLinesFile.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>

#include "platform/prefs/DataFolder.h"
#include "platform/scene/Log.h"

namespace Platform::Sdk {

JsonLinesFile::JsonLinesFile(std::string owner, std::string fileName)
    : m_Owner(std::move(owner)), m_FileName(std::move(fileName)) {}

void JsonLinesFile::SetDataFolder(std::optional<std::filesystem::path> dataFolder) {
    m_DataFolder = std::move(dataFolder);
    m_Failing = false;
    m_WarnedNoFolder = false;
}

std::optional<std::filesystem::path> JsonLinesFile::FilePath() const {
    if (!m_DataFolder) return std::nullopt;
    return *m_DataFolder / ANALYTICS_FOLDER / m_FileName;
}

bool JsonLinesFile::Append(const nlohmann::ordered_json& object) {
    const auto path = FilePath();
    if (!path) {
        if (!m_WarnedNoFolder) {
            Engine::Log::Warning(m_Owner + ": no data folder set, " + m_FileName + " is not written");
            m_WarnedNoFolder = true;
        }
        return false;
    }
    std::string error;
    bool written = false;
    if (EnsureDataFolder(path->parent_path(), error)) {
        std::ofstream file(*path, std::ios::app | std::ios::binary);
        if (file) {
            // One write per line, so a reader never sees half an event.
            const std::string line =
                object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
            file.write(line.data(), static_cast<std::streamsize>(line.size()));
            file.flush();
            written = static_cast<bool>(file);
        }
        if (!written) error = path->string() + ": cannot be written";
    }
    if (!written && !m_Failing) Engine::Log::Error(m_Owner + ": event not kept: " + error);
    if (written && m_Failing) Engine::Log::Message(m_Owner + ": " + path->string() + " is written again");
    m_Failing = !written;
    return written;
}

std::string UtcTimestamp() {
    const auto now = std::chrono::system_clock::now();
    const auto seconds = std::chrono::system_clock::to_time_t(now);
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char buffer[96];  // room for any int the fields could hold
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(millis));
    return buffer;
}

}  // namespace Platform::Sdk

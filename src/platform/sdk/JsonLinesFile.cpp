/*
 * Appends JSON objects to a file, one per line, and reports trouble through the return value and
 * the log. Append works out the path, makes the folder and writes, while two flags hold back
 * repeated log lines. UtcTimestamp makes the time text that callers put into their objects.
 */
#include "platform/sdk/JsonLinesFile.h"

#include <cstdio>
#include <fstream>

#include "platform/datetime/DateTime.h"
#include "platform/prefs/DataFolder.h"
#include "platform/scene/Log.h"

namespace Platform::Sdk {

JsonLinesFile::JsonLinesFile(std::string owner, std::string fileName)
    : m_Owner(std::move(owner)), m_FileName(std::move(fileName)) {}

void JsonLinesFile::SetDataFolder(std::optional<std::filesystem::path> dataFolder) {
    m_DataFolder = std::move(dataFolder);
    // Clearing both flags lets the first problem with the new folder be logged even if the old one
    // was already failing.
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
        // Binary mode keeps the line end a single newline character on Windows too.
        std::ofstream file(*path, std::ios::app | std::ios::binary);
        if (file) {
            // One write per line, so a reader never sees half an event.
            const std::string line =
                object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
            // With the replace handler used above, invalid UTF-8 in a value becomes U+FFFD, where
            // the default handler would throw.
            file.write(line.data(), static_cast<std::streamsize>(line.size()));
            // Flushing before the state is tested brings out errors that buffering would hide
            // until the file closes.
            file.flush();
            written = static_cast<bool>(file);
        }
        if (!written) error = path->string() + ": cannot be written";
    }
    // Only a change of outcome is logged, so m_Failing must still hold the previous result here:
    // two failures and then a success give one error and one message.
    if (!written && !m_Failing) Engine::Log::Error(m_Owner + ": event not kept: " + error);
    if (written && m_Failing) Engine::Log::Message(m_Owner + ": " + path->string() + " is written again");
    m_Failing = !written;
    return written;
}

std::string UtcTimestamp() {
    // The process's date clock, so a run on the driver's clock stamps the same times every run.
    const DateTime now = DateTime::UtcNow();
    char buffer[96];  // room for any int the fields could hold
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", now.Year(), now.Month(), now.Day(),
                  now.Hour(), now.Minute(), now.Second(), now.Millisecond());
    return buffer;
}

}  // namespace Platform::Sdk

#pragma once
// An append-only file of JSON lines under <data folder>/analytics/, where the SDK stand-ins
// keep what they would have sent. Writing never throws: a failure is logged as an error (once
// per run of failures, so a read-only folder does not flood the log) and the line is dropped.
// Until a data folder is set nothing is written; that is logged once as a warning.

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace Platform::Sdk {

inline constexpr const char* ANALYTICS_FOLDER = "analytics";

class JsonLinesFile {
public:
    // owner names the SDK in log lines; fileName is the file's name inside analytics/.
    JsonLinesFile(std::string owner, std::string fileName);

    void SetDataFolder(std::optional<std::filesystem::path> dataFolder);
    std::optional<std::filesystem::path> FilePath() const;  // absent until a data folder is set

    // Appends the object as one line (the folder is made on first use). True when written.
    bool Append(const nlohmann::ordered_json& object);

private:
    std::string m_Owner;
    std::string m_FileName;
    std::optional<std::filesystem::path> m_DataFolder;
    bool m_Failing = false;
    bool m_WarnedNoFolder = false;
};

// The current UTC time (DateTime::UtcNow) as "YYYY-MM-DDTHH:MM:SS.mmmZ", the stamp of every
// written line.
std::string UtcTimestamp();

}  // namespace Platform::Sdk

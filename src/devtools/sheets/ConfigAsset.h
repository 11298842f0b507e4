#pragma once
// A configuration file as the spreadsheet import reads and writes it: the file's JSON, the record
// type it holds, and the file's own checks (the ones the game runs at start-up).
//
//   Open(file, typeName, error)   reads the file; its record type from its name when it is one
//                                 of the game's configuration files, else from typeName
//   Replace(content, error)       new content for the asset, taken only when the text it would
//                                 be written as passes the file's own checks
//   Save(error)                   writes the taken content, atomically (a temporary file beside
//                                 it, then a rename), and only when it differs from the file; a
//                                 link is followed to the file it names, which keeps its mode;
//                                 no temporary file stays behind a failure or an interrupt
//   Format(json)                  the text written: one member a line, a list one entry a line
//
// Open's errors are either the file's (unreadable, not JSON) or the arguments' (no record type
// known for the file, or a type that contradicts the file's name): `usage` tells which.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/json/RecordFields.h"

namespace ZEQModules {

struct AssetType {
    std::string name;                       // the record type: "DifficultyConfig"
    const Records::Shape* shape = nullptr;  // its fields
    std::string checkFile;                  // the configuration file whose checks apply
};

class ConfigAsset {
public:
    // The record types an import can write, one each, with the file whose checks a file of
    // another name gets when it is imported as that type (--type).
    static const std::vector<AssetType>& Types();

    static std::optional<ConfigAsset> Open(const std::filesystem::path& file, const std::string& typeName,
                                           std::string& error, bool& usage);

    const std::string& Name() const { return m_Name; }  // the file name without its extension
    const std::filesystem::path& File() const { return m_File; }
    const AssetType& Type() const { return m_Type; }
    const Records::Json& Content() const { return m_Content; }
    bool IsDirty() const { return m_Text != m_FileText; }

    bool Replace(Records::Json content, std::string& error);
    bool Save(std::string& error);

    static std::string Format(const Records::Json& json);

private:
    ConfigAsset() = default;

    std::filesystem::path m_File;
    std::string m_Name;
    AssetType m_Type;
    Records::Json m_Content;
    std::string m_FileText;  // as read, or as last saved
    std::string m_Text;      // what Save writes
};

}  // namespace ZEQModules

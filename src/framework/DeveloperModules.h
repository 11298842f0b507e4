#pragma once
// The developer modules the module holder keeps alive. They live in devtools/, above the
// framework, so the holder knows them through these interfaces.

namespace ZEQModules {

class ICheatCode {
public:
    virtual ~ICheatCode() = default;
};

class IGoogleSheetToCSV {
public:
    virtual ~IGoogleSheetToCSV() = default;
};

}  // namespace ZEQModules

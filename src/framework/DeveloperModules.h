#pragma once
// The developer modules the module holder keeps alive, known through these interfaces because
// their code sits above the framework (devtools/). The holder takes the first component of each
// kind below it; this build has no developer module yet, so both lookups answer null.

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

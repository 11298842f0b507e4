#pragma once
// Keeps the developer modules alive across scene loads, asks for 60 frames per second and sets
// the log filter from the stored switch. One holder per process: a later one destroys itself.

#include <string>

#include "framework/DeveloperModules.h"
#include "framework/LogFilter.h"
#include "platform/scene/Component.h"

namespace ZEQModules {

class ModuleController : public Engine::Cloneable<ModuleController> {
public:
    static inline const std::string& LOG_ENABLED_KEY = ZEQ::LogFilter::LOG_ENABLED_KEY;

    static ModuleController* Instance() { return s_Instance.Get(); }
    static ICheatCode* CheatCode() { return s_CheatCode.Get(); }
    static IGoogleSheetToCSV* GoogleSheetToCsv() { return s_GoogleSheetToCsv.Get(); }

    static void ResetStatics();

protected:
    void Awake() override;

private:
    static inline Engine::Ref<ModuleController> s_Instance;
    static inline Engine::Ref<ICheatCode> s_CheatCode;
    static inline Engine::Ref<IGoogleSheetToCSV> s_GoogleSheetToCsv;
};

}  // namespace ZEQModules

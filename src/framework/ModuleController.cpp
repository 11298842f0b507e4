/*
 * The first holder to wake claims the static slot, is kept across scene loads and publishes the
 * two modules found beneath it; a process reset empties all three references.
 */
#include "framework/ModuleController.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/ProcessState.h"
#include "platform/scene/RunSettings.h"
#include "platform/scene/World.h"

namespace ZEQModules {

namespace {
const bool s_Registered = Engine::RegisterProcessReset([] { ModuleController::ResetStatics(); });
}

void ModuleController::ResetStatics() {
    s_Instance.Reset();
    s_CheatCode.Reset();
    s_GoogleSheetToCsv.Reset();
}

void ModuleController::Awake() {
    // Leaving here keeps a duplicate from overwriting the module references already published.
    if (s_Instance) {
        Engine::Destroy(gameObject());
        return;
    }
    s_Instance = this;
    Engine::World::Instance().DontDestroyOnLoad(gameObject());

    s_CheatCode = gameObject()->GetComponentInChildren<ICheatCode>(true);
    s_GoogleSheetToCsv = gameObject()->GetComponentInChildren<IGoogleSheetToCSV>(true);

    Engine::Application::SetTargetFrameRate(60);
    ZEQ::LogFilter::Apply();
}

}  // namespace ZEQModules

/*
 * Builds the developer tools as child objects of the game's scene and copies the matching settings
 * into them. The panel and the sheet loader go under the module holder, the command controller
 * under the dispatcher that wakes it.
 */
#include "devtools/DevToolsScene.h"

#include "devtools/FrameTimeDisplay.h"
#include "devtools/LogViewer.h"

namespace devtools {

ZEQModules::CheatCode* AddCheatPanel(Engine::GameObject& moduleHolder, const DevToolsSettings& settings) {
    Engine::GameObject* object = moduleHolder.CreateChild("CheatCode");
    auto* panel = object->AddComponent<ZEQModules::CheatCode>();
    panel->SetPassword(settings.password);
    Engine::GameObject* fps = object->CreateChild("FrameTimeDisplay");
    fps->AddComponent<ZEQModules::FrameTimeDisplay>();
    // Both extra displays start switched off; they are children of the panel's object because
    // CheatCode::DrawGui() looks for them there.
    fps->SetActive(false);
    Engine::GameObject* reporter = object->CreateChild("LogViewer");
    reporter->AddComponent<ZEQModules::LogViewer>();
    reporter->SetActive(false);
    return panel;
}

ZEQModules::GoogleSheetToCSV* AddGoogleSheetLoader(Engine::GameObject& moduleHolder, const DevToolsSettings& settings) {
    auto* loader = moduleHolder.CreateChild("GoogleSheetToCSV")->AddComponent<ZEQModules::GoogleSheetToCSV>();
    loader->documentBaseUrl = settings.sheet.documentBaseUrl;
    loader->testUrl = settings.sheet.testUrl;
    return loader;
}

ZEQModules::CheatCodeController* AddCheatCodeController(Engine::GameObject& dispatcher,
                                                        const DevToolsSettings& settings) {
    auto* controller = dispatcher.CreateChild("CheatCodeController")->AddComponent<ZEQModules::CheatCodeController>();
    // Setting this after the component is added is early enough, since the limit is read only when
    // "Set Level" is used.
    controller->maxSetLevel = settings.maxSetLevel;
    return controller;
}

}  // namespace devtools

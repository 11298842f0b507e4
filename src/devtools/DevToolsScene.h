#pragma once
// The developer tools' part of the scene: the cheat panel below the module holder (with its
// frame-time display and log viewer, both hidden) and the spreadsheet loader beside it, and the
// game's commands below the dispatcher.

#include "devtools/CheatCode.h"
#include "devtools/CheatCodeController.h"
#include "devtools/DevToolsSettings.h"
#include "devtools/sheets/GoogleSheetToCSV.h"
#include "platform/scene/GameObject.h"

namespace devtools {

// Before the holder wakes, so it finds the panel.
ZEQModules::CheatCode* AddCheatPanel(Engine::GameObject& moduleHolder, const DevToolsSettings& settings);
// The spreadsheet loader below the module holder, before the holder wakes.
ZEQModules::GoogleSheetToCSV* AddGoogleSheetLoader(Engine::GameObject& moduleHolder, const DevToolsSettings& settings);
ZEQModules::CheatCodeController* AddCheatCodeController(Engine::GameObject& dispatcher,
                                                        const DevToolsSettings& settings);

}  // namespace devtools

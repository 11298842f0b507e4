#pragma once
// One command of the cheat panel and its parts. The panel keeps each record for the command's
// life, so an action may read its inputs and change its own label through the record it is given.

#include <any>
#include <functional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/gui/ImmediateGui.h"
#include "platform/scene/Ref.h"

namespace ZEQModules {

enum class CheatCodeType { Button = 0, ButtonWithInputText = 1, ButtonWithDropdown = 2 };
enum class ShowCheatCodeState { Hide = 0, ShowPasswordInput = 1, ShowCheatCode = 2 };

const char* ShowCheatCodeStateName(ShowCheatCodeState state);

struct InputParam {
    std::string label;
    std::string value;  // shown as text; holds the edited text once the user has typed
};

struct DropdownParam {
    int value = 0;  // the selected option
    std::vector<std::string> options;
    bool isShowOption = false;  // the option list is open
    glm::vec2 scrollViewVector{0.0f};
    Gui::PixelRect dropdownRect;  // where the drop-down button was last drawn

    const std::string& selected() const { return options.at(static_cast<std::size_t>(value)); }
};

struct CheatCodeParam {
    CheatCodeType type = CheatCodeType::Button;
    std::function<void(CheatCodeParam&)> action;  // may be empty
    std::string buttonText;                       // label and identity; an action may change it
    std::vector<InputParam> inputParams;
    DropdownParam dropdownParam;
    std::vector<std::any> extraParameters;  // the registering code's own values

    // The object that registered the command: once it is destroyed the command goes too.
    Engine::Ref<Engine::Object> owner;
    bool owned = false;

    bool OwnerGone() const { return owned && !owner; }
};

}  // namespace ZEQModules

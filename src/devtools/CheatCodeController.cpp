/*
 * Fills the cheat panel with the game's developer commands and carries them out. BehaviourAwake()
 * adds the commands, most of them with a lambda that leads back to a member here; when one is
 * used, the member gets the command's own record and reads the typed text or the chosen option
 * index from it. Members then work on the GameController, on pooled records or on screen objects,
 * and the toggles write their new state back into the record's label. The panel, the
 * GameController and the AB-test controller are looked up again at each use, so each lookup is
 * checked for null before it is used.
 */
#include "devtools/CheatCodeController.h"

#include <cctype>
#include <charconv>

#include "devtools/CheatCode.h"
#include "framework/ModuleController.h"
#include "framework/Pool.h"
#include "game/flow/ABTestController.h"
#include "game/flow/GameController.h"
#include "game/records/BaseGameConfig.h"
#include "game/records/Game.h"
#include "game/records/PlayerSecret.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Log.h"
#include "platform/sdk/AdMediationSdk.h"

namespace ZEQModules {

namespace {

// Callers reach this before they have changed anything and return straight after it, which is what
// makes the closing words of the message true.
void Refused(const std::string& what) { Engine::Log::Warning("CheatCodeController: " + what + "; nothing changes"); }

// Returns a reference, so the fallback for a command without inputs has to be a static string; a
// temporary would dangle. The empty text it gives then fails in ParseWhole() like a blank field.
const std::string& FirstInput(const CheatCodeParam& command) {
    static const std::string none;
    return command.inputParams.empty() ? none : command.inputParams.front().value;
}

const char* TrueFalse(bool value) { return value ? "True" : "False"; }

}  // namespace

// Trims both ends by index, without copying the text, then parses what is left and checks the
// range. With a range of 1 to 100, " 12 " gives 12, while "12a", "0" and a blank text give
// nothing.
std::optional<std::int64_t> CheatCodeController::ParseWhole(const std::string& text, std::int64_t min,
                                                            std::int64_t max) {
    std::size_t begin = 0, end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    // Text that is empty or all spaces stops here, which also keeps the read of *first below
    // inside the text.
    if (begin == end) return std::nullopt;
    const char* first = text.data() + begin;
    const char* last = text.data() + end;
    if (*first == '+') ++first;  // "+5" is five, as people write it
    std::int64_t value = 0;
    // from_chars skips neither spaces nor a plus sign, hence the steps above. It stops at the
    // first character that is no digit, so "12a" leaves ptr short of last and is refused; a number
    // too large for 64 bits comes back as an error in ec rather than wrapping.
    const auto [ptr, ec] = std::from_chars(first, last, value);
    if (ec != std::errc() || ptr != last || value < min || value > max) return std::nullopt;
    return value;
}

bool CheatCodeController::IsActive() const { return gameObject()->ActiveSelf(); }

// Null both when there is no cheat code module and when the module is of another type; every
// caller checks for it.
CheatCode* CheatCodeController::Panel() const { return dynamic_cast<CheatCode*>(ModuleController::CheatCode()); }

// Logs the missing controller itself, so a caller only has to skip its work on null.
GameController* CheatCodeController::Game() const {
    auto* game = SingleFind<GameController>();
    if (!game) Engine::Log::Error("CheatCodeController: the scene has no GameController");
    return game;
}

void CheatCodeController::BehaviourAwake() {
    CheatCode* panel = Panel();
    if (!panel) {
        Engine::Log::Error("CheatCodeController: there is no cheat panel; the game's commands are not registered");
        return;
    }
    // The `this` passed last is the owner stored with the command. OnDestroy() removes commands by
    // that owner, which matters because most of the lambdas below hold a bare pointer to this
    // controller.
    panel->AddCheatCodeButton(
        "Show MAX SDK", [](CheatCodeParam&) { Platform::Sdk::AdMediationSdk::Instance().ShowMediationDebugger(); },
        this);
    panel->AddCheatCodeButtonWithInput("Set Level", [this](CheatCodeParam& c) { SetLevel(c); }, {InputParam{"", "10"}},
                                       this);
    std::vector<std::string> counts;
    counts.reserve(NUMBER_TYPE_BALLS.size());
    // The options keep the order of NUMBER_TYPE_BALLS, because ConstNumberTypeBall() uses the
    // chosen index to look up the same array: option 2 reads "5" and stands for 5.
    for (int n : NUMBER_TYPE_BALLS) counts.push_back(std::to_string(n));
    panel->AddCheatCodeButtonWithDropdown(
        "Const Number Type Ball", [this](CheatCodeParam& c) { ConstNumberTypeBall(c); }, counts, 0, this);
    panel->AddCheatCodeButtonWithInput("Set Level Data", [this](CheatCodeParam& c) { SetLevelData(c); },
                                       {InputParam{}}, this);
    panel->AddCheatCodeButtonWithInput("Number Show Inter", [this](CheatCodeParam& c) { NumberShowInter(c); },
                                       {InputParam{}}, this);
    panel->AddCheatCodeButton("Set Game Over", [this](CheatCodeParam&) { SetGameOver(); }, this);
    panel->AddCheatCodeButton("Toggle Button Next And Blur Background",
                              [this](CheatCodeParam& c) { ToggleButtonNextAndBlurBackground(c); }, this);
    panel->AddCheatCodeButton("Toggle Top Button", [this](CheatCodeParam& c) { ToggleTopButton(c); }, this);
    std::vector<std::string> waters;
    // A missing config and an empty colour list end the same way: no options, and the warning
    // below.
    if (auto config = ZEQ::Pool::Get<BaseGameConfig>())
        for (const Color& c : config->listWaterColor) waters.push_back(c.ToString());
    // A drop-down needs at least one option: its button shows selected(), which reads
    // options.at(0) and would throw on an empty list.
    if (!waters.empty()) {
        panel->AddCheatCodeButtonWithDropdown(
            "Select water material", [this](CheatCodeParam& c) { SelectWaterMaterial(c); }, waters, 0, this);
    } else {
        Engine::Log::Warning("CheatCodeController: listWaterColor is empty; no \"Select water material\"");
    }
    panel->onCheatCodeOpen.Add([this] { RefreshNumberShowInter(); }, this);

    // The AB-test switch comes last: now if the AB tests are set up, else when they are.
    if (auto* ab = SingleFind<ZEQ::ABTestController>()) {
        // The callback is stored in another object that may outlive this one, so it holds a Ref
        // and looks the controller up when called instead of capturing `this`.
        Engine::Ref<CheatCodeController> self(this);
        ab->onCheatHookChanged = [self] {
            if (auto* controller = self.Get()) controller->RegisterABTestSwitch();
        };
        // Covers a hook that was set before the callback was in place. If there is none yet, the
        // call returns without adding anything and the callback does the work later.
        RegisterABTestSwitch();
    }
}

// Undoes what BehaviourAwake() left in other objects. At teardown either of them may already be
// gone, so each is checked on its own.
void CheatCodeController::OnDestroy() {
    if (CheatCode* panel = Panel()) panel->RemoveCheatCodesOf(this);
    if (auto* ab = SingleFind<ZEQ::ABTestController>()) ab->onCheatHookChanged = nullptr;
}

// Reached directly from BehaviourAwake() and through onCheatHookChanged, so it has to cope with an
// empty hook. The command's owner is the AB-test controller, not this one.
void CheatCodeController::RegisterABTestSwitch() {
    CheatCode* panel = Panel();
    auto* ab = SingleFind<ZEQ::ABTestController>();
    if (!panel || !ab || !ab->CheatHook()) return;
    const ZEQ::ABTestController::CheatDropdown& hook = *ab->CheatHook();
    // Copied out because the lambda is kept long after this call, while `hook` only refers to
    // storage inside the AB-test controller.
    auto pick = hook.onPick;
    panel->AddCheatCodeButtonWithDropdown(
        hook.label, [pick](CheatCodeParam& c) { if (pick) pick(c.dropdownParam.value); }, hook.options, hook.selected,
        ab);
}

// People count levels from 1 and StartLevel() is given an index from 0, so "10" starts index 9.
// The upper bound is a 32-bit value, so the cast to int cannot lose anything.
void CheatCodeController::SetLevel(CheatCodeParam& command) {
    const auto n = ParseWhole(FirstInput(command), 1, maxSetLevel);
    if (!n) {
        Refused("Set Level takes a whole level number from 1 to " + std::to_string(maxSetLevel));
        return;
    }
    if (GameController* game = Game()) game->StartLevel(static_cast<int>(*n - 1));
}

void CheatCodeController::ConstNumberTypeBall(CheatCodeParam& command) {
    const int index = command.dropdownParam.value;
    if (index < 0 || index >= static_cast<int>(NUMBER_TYPE_BALLS.size())) {
        Refused("Const Number Type Ball has no option " + std::to_string(index));
        return;
    }
    // Stored before the level is started, so that the start can already read the new value.
    ZEQ::Pool::Get<ZEQ::Game>()->constNumberTypeBall = NUMBER_TYPE_BALLS[static_cast<std::size_t>(index)];
    if (GameController* game = Game()) game->StartLevel();
}

// The text goes on exactly as typed, untrimmed and possibly empty.
void CheatCodeController::SetLevelData(CheatCodeParam& command) {
    if (GameController* game = Game()) game->SetTempDataLevel(FirstInput(command));
}

void CheatCodeController::NumberShowInter(CheatCodeParam& command) {
    // The upper limit is what numberInterShow can hold, so the cast below keeps the value.
    const auto n = ParseWhole(FirstInput(command), 0, INT32_MAX);
    if (!n) {
        Refused("Number Show Inter takes a whole number of 0 or more");
        return;
    }
    auto player = ZEQ::Pool::Get<PlayerSecret>();
    // The count belongs to today: a stale date would zero it at the next read.
    player->CheckResetNumberInterShow();
    player->numberInterShow = static_cast<std::int32_t>(*n);
}

void CheatCodeController::RefreshNumberShowInter() {
    CheatCode* panel = Panel();
    // Finds the command by its button text, so this string must stay the same as the one
    // registered in BehaviourAwake(). No panel, no such command or no input field simply means
    // there is nothing to refresh.
    CheatCodeParam* command = panel ? panel->GetCheatCodeParam("Number Show Inter") : nullptr;
    if (!command || command->inputParams.empty()) return;
    command->inputParams.front().value = std::to_string(ZEQ::Pool::Get<PlayerSecret>()->GetNumberInterShow());
}

void CheatCodeController::SetGameOver() {
    if (GameController* game = Game()) game->OnGameOver();
}

void CheatCodeController::ToggleButtonNextAndBlurBackground(CheatCodeParam& command) {
    GameController* game = Game();
    GroupGameOver* screen = game ? game->groupGameOver : nullptr;
    if (!screen || !screen->buttonNext) {
        Refused("there is no win screen with a next button");
        return;
    }
    Engine::GameObject* next = screen->buttonNext->gameObject();
    // The next button alone decides the new state and the first child is set to match, so the two
    // agree afterwards even if they differed before. With the button showing, one press hides both
    // and the label ends in "False".
    const bool show = !next->ActiveSelf();
    next->SetActive(show);
    if (screen->gameObject()->ChildCount() > 0) screen->gameObject()->Child(0)->SetActive(show);
    // Built from the full text each time rather than added to the current label, so repeated
    // presses do not pile up endings.
    command.buttonText = std::string("Toggle Button Next And Blur Background: ") + TrueFalse(show);
}

void CheatCodeController::ToggleTopButton(CheatCodeParam& command) {
    GameController* game = Game();
    GroupGamePlayUI* screen = game ? game->groupGamePlayUi : nullptr;
    // Child(0) below needs at least one child, so a screen without children is refused together
    // with a missing one.
    if (!screen || screen->gameObject()->ChildCount() == 0) {
        Refused("there is no play screen with top buttons");
        return;
    }
    Engine::GameObject* top = screen->gameObject()->Child(0);
    const bool show = !top->ActiveSelf();
    top->SetActive(show);
    command.buttonText = std::string("Toggle Top Button: ") + TrueFalse(show);
}

void CheatCodeController::SelectWaterMaterial(CheatCodeParam& command) {
    auto config = ZEQ::Pool::Get<BaseGameConfig>();
    const int index = command.dropdownParam.value;
    if (!config || index < 0 || index >= static_cast<int>(config->listWaterColor.size()))
        Refused("Select water material has no colour " + std::to_string(index));
}

}  // namespace ZEQModules

#pragma once
// The game's developer commands in the cheat panel, registered when the dispatcher wakes its
// controllers, in this order: "Show MAX SDK", "Set Level" (input "10"), "Const Number Type Ball"
// (0, 3, 5, 7, 9, 12), "Set Level Data", "Number Show Inter" (the live count on every opening),
// "Set Game Over", "Toggle Button Next And Blur Background", "Toggle Top Button", "Select water
// material"; then the AB-test switch of the last listed test, which stays last whichever wakes
// first. Every command goes with this controller when it is destroyed.
//
// Numbers typed in are whole numbers with spaces around allowed; anything else changes nothing
// and says why in the log. "Set Level" takes 1 to maxSetLevel; "Number Show Inter" runs the daily
// reset first and takes 0 or more.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "framework/BaseBehaviour.h"
#include "framework/EventInterfaces.h"

class GameController;

namespace ZEQModules {

class CheatCode;
struct CheatCodeParam;

class CheatCodeController : public BaseBehaviour, public ZEQ::IEventAwake {
public:
    static constexpr std::array<int, 6> NUMBER_TYPE_BALLS{0, 3, 5, 7, 9, 12};
    static constexpr std::int32_t DEFAULT_MAX_SET_LEVEL = 1'000'000;

    std::int32_t maxSetLevel = DEFAULT_MAX_SET_LEVEL;  // a setting of the developer tools

    void BehaviourAwake() override;
    bool IsActive() const override;

    // The command actions, by name; each logs why when it changes nothing.
    void SetLevel(CheatCodeParam& command);
    void ConstNumberTypeBall(CheatCodeParam& command);
    void SetLevelData(CheatCodeParam& command);
    void NumberShowInter(CheatCodeParam& command);
    void RefreshNumberShowInter();
    void SetGameOver();
    void ToggleButtonNextAndBlurBackground(CheatCodeParam& command);
    void ToggleTopButton(CheatCodeParam& command);
    void SelectWaterMaterial(CheatCodeParam& command);
    void RegisterABTestSwitch();

    // A whole number in [min, max], spaces around allowed; nothing for anything else.
    static std::optional<std::int64_t> ParseWhole(const std::string& text, std::int64_t min, std::int64_t max);

protected:
    void OnDestroy() override;

private:
    CheatCode* Panel() const;
    GameController* Game() const;
};

}  // namespace ZEQModules

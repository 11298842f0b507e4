#pragma once
// The win screen: a backdrop that takes every press while it is up (its first child), the win
// banner, and the next-level button.

#include <array>
#include <functional>
#include <string>

#include "framework/BaseBehaviour.h"
#include "game/screens/GroupGameOverWinLose.h"
#include "platform/ui/Button.h"

class GroupGameOver : public BaseBehaviour {
public:
    static const std::array<std::string, 6> TextWinBonus;

    GroupGameOverWinLose* gameOverWinLose = nullptr;
    UI::Button* buttonNext = nullptr;
    UI::Text* textFewestMoves = nullptr;     // the player's moves beside the fewest; off unless asked for
    Engine::GameObject* imageStar = nullptr;  // shown when they are equal
    std::function<void()> onClickNext;  // optional; the game binds its own handler to buttonNext

    void StartEffect();
    void Hide();  // switches the win screen off (the game does this at every level start)

    void Awake() override;  // wires buttonNext to onClickNext
};

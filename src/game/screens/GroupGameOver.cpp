/*
 * Shows the win screen with a randomly picked praise line and passes presses of the next button to
 * a replaceable handler.
 */
#include "game/screens/GroupGameOver.h"

#include <cstdint>

#include "platform/scene/Log.h"
#include "platform/scene/Random.h"

const std::array<std::string, 6> GroupGameOver::TextWinBonus = {
    "You've done well", "Cool", "Bravo", "Awesome!", "Great", "Nicely Done!",
};

void GroupGameOver::StartEffect() {
    gameObject()->SetActive(true);
    // The screen is already on here, so without a banner it stays up.
    if (!gameOverWinLose) {
        Engine::Log::Error("GroupGameOver: gameOverWinLose is not set");
        return;
    }
    const int pick = Engine::Random::Range(0, static_cast<std::int32_t>(TextWinBonus.size()));
    if (gameOverWinLose->textWinLost) gameOverWinLose->textWinLost->text = TextWinBonus[static_cast<std::size_t>(pick)];
    gameOverWinLose->gameObject()->SetActive(true);
    gameOverWinLose->ShowTween();
}

void GroupGameOver::Hide() { gameObject()->SetActive(false); }

void GroupGameOver::Awake() {
    if (!buttonNext) return;
    Engine::Ref<GroupGameOver> self(this);
    // onClickNext is looked up at each press, so it may be set or replaced after Awake. The Ref
    // makes a press do nothing once the screen is gone.
    buttonNext->onClick.AddListener([self] {
        GroupGameOver* screen = self.Get();
        if (screen && screen->onClickNext) screen->onClickNext();
    });
}

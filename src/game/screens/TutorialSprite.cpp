/*
 * Remembers the current level and step, and stops the other hint sets before starting the wanted
 * one, so two levels' hints never show together.
 */
#include "game/screens/TutorialSprite.h"

#include <string>

#include "platform/scene/Log.h"

void TutorialSprite::StartTutorial(int level, int step) {
    currentTutorialLevel = level;
    currentTutorialStep = step;
    gameObject()->SetActive(true);
    for (TutorialLevel* hints : listTutorial)
        if (hints) hints->StopTutorial();
    const bool known = level >= 0 && static_cast<std::size_t>(level) < listTutorial.size() &&
                       listTutorial[static_cast<std::size_t>(level)] != nullptr;
    if (!known) {
        Engine::Log::Error("TutorialSprite: no hint set for tutorial level " + std::to_string(level));
        return;
    }
    listTutorial[static_cast<std::size_t>(level)]->StartTutorial(step);
}

// Past the last step the counter still advances, while the hint set logs a warning and shows
// nothing.
void TutorialSprite::IncreaseTutorialStep() { StartTutorial(currentTutorialLevel, currentTutorialStep + 1); }

void TutorialSprite::StopTutorial() { gameObject()->SetActive(false); }

#pragma once
// The hint overlay of the tutorial levels: one hint set per tutorial level.

#include <vector>

#include "framework/BaseBehaviour.h"
#include "game/screens/TutorialLevel.h"

class TutorialSprite : public BaseBehaviour {
public:
    std::vector<TutorialLevel*> listTutorial;
    int currentTutorialLevel = 0;
    int currentTutorialStep = 0;

    // A level or step without a hint set or step is logged and shows nothing.
    void StartTutorial(int level, int step);
    void IncreaseTutorialStep();
    void StopTutorial();
};

#pragma once
// One tutorial level's hint set: its direct children are the steps, in child order; each step
// holds a pointer image that bobs up and down for ever.

#include <optional>
#include <vector>

#include "framework/BaseBehaviour.h"
#include "platform/scene/GameObject.h"

class TutorialLevel : public BaseBehaviour {
public:
    const std::vector<Engine::GameObject*>& ListStep();

    void StartTutorial(int step);  // a step outside the list shows none (and is logged)
    void StopTutorial();

    void Awake() override;  // starts the pointers' bob

private:
    std::optional<std::vector<Engine::GameObject*>> m_ListStep;
};

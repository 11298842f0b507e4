#pragma once
// One tutorial level's hint set: its direct children are the steps, in child order; each step
// holds a pointer image that bobs up and down for ever, and stands still at its rest height while
// the player asks for reduced motion (PlayerSettings).

#include <optional>
#include <vector>

#include "framework/BaseBehaviour.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"
#include "platform/tween/Tween.h"

class TutorialLevel : public BaseBehaviour {
public:
    static constexpr float POINTER_BOB_HEIGHT = 0.5f;  // how far a pointer rises above its rest height
    static constexpr float POINTER_BOB_TIME = 0.5f;    // seconds each way

    const std::vector<Engine::GameObject*>& ListStep();

    void StartTutorial(int step);  // a step outside the list shows none (and is logged)
    void StopTutorial();

    void Awake() override;   // starts the pointers' bob
    void Update() override;  // stops or restarts it as the reduced-motion setting goes

private:
    struct Bob {
        Engine::Ref<Engine::GameObject> pointer;
        float restY = 0.0f;
        Tween::TweenerHandle tween;
    };
    void StartBob(Bob& bob);
    std::optional<std::vector<Engine::GameObject*>> m_ListStep;
    std::vector<Bob> m_Bobs;
};

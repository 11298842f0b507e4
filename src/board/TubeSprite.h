#pragma once
// A tube: its balls (index 0 the top ball), its slots (index 0 the bottom slot), the lift point
// above it, its dimming overlay and its tap target.

#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "platform/input/TapTarget.h"
#include "platform/scene/GameObject.h"

class BallSprite;

class TubeSprite : public Engine::Cloneable<TubeSprite> {
public:
    // Scene values
    std::vector<Engine::GameObject*> ballPosition;  // slots, bottom first; their number is the capacity
    Engine::GameObject* topPosition = nullptr;      // where a lifted ball hovers
    Engine::GameObject* m_MeshBlurObj = nullptr;    // dimming overlay

    int tubeIndex = 0;                  // its position in the board's list, set when the board wakes
    std::vector<BallSprite*> listBall;  // top first

    int MaxBallInTube() const { return static_cast<int>(ballPosition.size()); }  // the capacity
    int BallCount() const { return static_cast<int>(listBall.size()); }
    BallSprite* TopBall() const { return listBall.empty() ? nullptr : listBall.front(); }  // null when empty
    // Where the top ball rests: slot (ball count - 1), clamped to the slots.
    glm::vec3 TopBallPosition() const;
    glm::vec3 SlotPosition(int slot) const;  // world position, clamped to the slots
    glm::vec3 LiftPosition() const;          // where a lifted ball hovers (topPosition, else the tube)
    glm::vec3 MouthPosition() const;         // world position of the middle of the tube's open top

    bool CheckAllTubeSameColor() const;  // every ball of one colour id (true when empty)

    void EnableTube(bool enable);  // its tap target takes taps or not
    bool TubeEnabled() const;
    void EnableBlur(bool enable);  // shows or hides the dimming overlay
    bool BlurShown() const;

    // Where this tube's taps go (the board, set when it wakes); a tube without a route ignores them.
    void SetTapRoute(std::function<void(int)> route) { m_TapRoute = std::move(route); }
    // A touch on the tube's tap target, through the same path as a real touch.
    bool Touch();  // false when the tap target is off or missing

    // The copy points at its own slots, holds no ball and has no route.
    void OnCloned(const Engine::CloneMap& map) override;

protected:
    void Awake() override;

private:
    Input::TapTarget* TapTarget();

    std::function<void(int)> m_TapRoute;
    Engine::Ref<Input::TapTarget> m_TapTarget;
};

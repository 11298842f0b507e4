#pragma once
// Keeping a box of the world in view: FitView works out where a camera must stand, and the
// FitCamera component keeps its object's Camera there as the box or the view's shape changes.

#include <functional>
#include <optional>

#include <glm/glm.hpp>

#include "platform/scene/Component.h"

namespace Render {

struct Bounds {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};
};

struct CameraPose {
    glm::vec3 position{0.0f};
    glm::vec3 target{0.0f};  // a point straight ahead of the camera
};

// The pose of a camera looking along `direction` (towards the scene; world up stays up) with a
// vertical field of view in degrees and an aspect (width / height) that shows every corner of
// `bounds` as large as it can, leaving `margin` (a fraction of the half view, 0..1) free on each
// side, centred on screen. The box must not be seen from straight above or below.
CameraPose FitView(const Bounds& bounds, const glm::vec3& direction, float fieldOfView, float aspect, float margin);

class FitCamera : public Engine::Cloneable<FitCamera> {
public:
    // What must stay in view; unset, or nothing returned, leaves the camera where it is.
    std::function<std::optional<Bounds>()> bounds;
    glm::vec3 viewDirection{0.0f, -0.75f, 0.66f};  // from above and in front
    float margin = 0.05f;

    // Moves the camera on this object when the box, the direction or the view changed; true if it did.
    bool Refit();

protected:
    void Update() override { Refit(); }

private:
    struct Fitted {
        glm::vec3 min, max, direction;
        float fieldOfView, aspect, margin;
        bool operator==(const Fitted&) const = default;
    };
    std::optional<Fitted> m_Fitted;
};

}  // namespace Render

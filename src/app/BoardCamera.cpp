#include "app/BoardCamera.h"

#include <algorithm>
#include <cmath>

#include "app/SceneAnchors.h"
#include "board/LevelSprite.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/World.h"

namespace app {

namespace {
constexpr float BALL_RADIUS = 0.5f;
constexpr float FIELD_OF_VIEW = 26.0f;  // a long lens keeps the tubes upright at the sides

// The largest share of the view the screens may take together; beyond it the board would vanish.
constexpr float MOST_COVERED = 0.8f;

// Grown along the screen's up direction (the camera looks down at the board, so up the screen is
// up and away in the world) by the shares of the view the screens take below and above, so the
// fit centres the board in the band between them.
Render::Bounds ClearOfScreens(Render::Bounds box, const glm::vec3& viewDirection, ScreenBand band) {
    band.top = std::clamp(band.top, 0.0f, MOST_COVERED);
    band.bottom = std::clamp(band.bottom, 0.0f, MOST_COVERED - band.top);
    const glm::vec3 forward = glm::normalize(viewDirection);
    const glm::vec3 right = glm::normalize(glm::cross(glm::vec3(0.0f, 1.0f, 0.0f), forward));
    const glm::vec3 up = glm::cross(forward, right);
    const glm::vec3 size = box.max - box.min;
    const float height = std::abs(size.x * up.x) + std::abs(size.y * up.y) + std::abs(size.z * up.z);
    const float view = height / (1.0f - band.top - band.bottom);
    const glm::vec3 below = -up * (view * band.bottom);
    const glm::vec3 above = up * (view * band.top);
    return Render::Bounds{glm::min(box.min, glm::min(box.min + below, box.min + above)),
                          glm::max(box.max, glm::max(box.max + below, box.max + above))};
}
}  // namespace

std::optional<Render::Bounds> BoardViewBounds(LevelSprite& board, bool pointerOverLiftedBall) {
    std::optional<Render::Bounds> box;
    for (TubeSprite* tube : board.ListTubeSprites()) {
        if (!tube->gameObject()->ActiveInHierarchy()) continue;
        const glm::vec3 p = tube->transform().Position();
        // Room for the pointer the tutorial or the hint may show over the tube, so it never
        // reaches under the screens above the board.
        const float pointer = pointerOverLiftedBall ? tube->LiftPosition().y + BALL_RADIUS : p.y + Render::TubeShape::TOP;
        const float top = std::max(tube->LiftPosition().y + BALL_RADIUS, pointer + TubePointer::GAP + TubePointer::Reach());
        const glm::vec3 low{p.x - Render::TubeShape::RADIUS, p.y + Render::TubeShape::BOTTOM, p.z - Render::TubeShape::RADIUS};
        const glm::vec3 high{p.x + Render::TubeShape::RADIUS, top, p.z + Render::TubeShape::RADIUS};
        if (!box) {
            box = Render::Bounds{low, high};
        } else {
            box->min = glm::min(box->min, low);
            box->max = glm::max(box->max, high);
        }
    }
    return box;
}

Render::Camera* AddBoardCamera(LevelSprite* board, const glm::vec4& clearColor, std::function<ScreenBand()> band) {
    Engine::GameObject* object = Engine::World::Instance().CreateObject("MainCamera");
    auto* camera = object->AddComponent<Render::Camera>();
    camera->fieldOfView = FIELD_OF_VIEW;
    camera->clearColor = clearColor;
    auto* fit = object->AddComponent<Render::FitCamera>();
    Engine::Ref<LevelSprite> watched(board);
    const glm::vec3 direction = fit->viewDirection;
    fit->bounds = [watched, direction, band = std::move(band)]() -> std::optional<Render::Bounds> {
        LevelSprite* b = watched.Get();
        if (!b) return std::nullopt;
        const ScreenBand covered = band ? band() : ScreenBand{};
        auto box = BoardViewBounds(*b, covered.pointerOverLiftedBall);
        if (box && band) box = ClearOfScreens(*box, direction, covered);
        return box;
    };
    return camera;
}

}  // namespace app

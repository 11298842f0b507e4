#include "app/BoardCamera.h"

#include <algorithm>

#include "board/LevelSprite.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/World.h"

namespace app {

namespace {
constexpr float BALL_RADIUS = 0.5f;
constexpr float FIELD_OF_VIEW = 26.0f;  // a long lens keeps the tubes upright at the sides
}  // namespace

std::optional<Render::Bounds> BoardViewBounds(LevelSprite& board) {
    std::optional<Render::Bounds> box;
    for (TubeSprite* tube : board.ListTubeSprites()) {
        if (!tube->gameObject()->ActiveInHierarchy()) continue;
        const glm::vec3 p = tube->transform().Position();
        const float top = std::max(p.y + Render::TubeShape::TOP, tube->LiftPosition().y + BALL_RADIUS);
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

Render::Camera* AddBoardCamera(LevelSprite* board, const glm::vec4& clearColor) {
    Engine::GameObject* object = Engine::World::Instance().CreateObject("MainCamera");
    auto* camera = object->AddComponent<Render::Camera>();
    camera->fieldOfView = FIELD_OF_VIEW;
    camera->clearColor = clearColor;
    auto* fit = object->AddComponent<Render::FitCamera>();
    Engine::Ref<LevelSprite> watched(board);
    fit->bounds = [watched]() -> std::optional<Render::Bounds> {
        LevelSprite* b = watched.Get();
        return b ? BoardViewBounds(*b) : std::nullopt;
    };
    return camera;
}

}  // namespace app

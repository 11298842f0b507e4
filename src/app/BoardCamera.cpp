#include "app/BoardCamera.h"

#include <algorithm>

#include "board/LevelSprite.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/World.h"

namespace app {

namespace {
constexpr float BALL_RADIUS = 0.5f;
constexpr float FIELD_OF_VIEW = 26.0f;  // a long lens keeps the tubes upright at the sides

// The screens cover the top (caption, top buttons and the tutorial's words, about 17% of the height) and the bottom
// (helps and banner, about 22%); the board is fitted into the band between them by growing its
// box by those shares of the view below and above.
constexpr float SCREEN_TOP = 0.17f;
constexpr float SCREEN_BOTTOM = 0.22f;

Render::Bounds ClearOfScreens(Render::Bounds box) {
    const float height = box.max.y - box.min.y;
    const float band = 1.0f - SCREEN_TOP - SCREEN_BOTTOM;
    const float view = height / band;
    box.min.y -= view * SCREEN_BOTTOM;
    box.max.y += view * SCREEN_TOP;
    return box;
}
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
        if (!b) return std::nullopt;
        auto box = BoardViewBounds(*b);
        if (box) box = ClearOfScreens(*box);
        return box;
    };
    return camera;
}

}  // namespace app

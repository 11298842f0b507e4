#include "app/BoardCamera.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "app/SceneAnchors.h"
#include "board/LevelSprite.h"
#include "framework/Pool.h"
#include "game/records/GameExtras.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/RunSettings.h"
#include "platform/scene/World.h"

namespace app {

namespace {
constexpr float BALL_RADIUS = 0.5f;
constexpr float FIELD_OF_VIEW = 26.0f;  // a long lens keeps the tubes upright at the sides
// Held sideways, the long rows reach far to the sides of a wide view: a longer lens still keeps
// them upright there, and the pointers over them clear of their neighbours.
constexpr float SIDEWAYS_FIELD_OF_VIEW = 10.0f;
// The fit's own margin, a share of the half view: held sideways, where the short side holds the
// board, less of it; the band already keeps the board off the screens.
constexpr float MARGIN = 0.05f;
constexpr float SIDEWAYS_MARGIN = 0.03f;

bool Sideways() {
    return ZEQ::Pool::Get<GameExtras>()->landscapeRows && Engine::Screen::Width() > Engine::Screen::Height() &&
           Engine::Screen::Height() > 0;
}

// The largest share of the view the screens may take together; beyond it the board would vanish.
constexpr float MOST_COVERED = 0.8f;

// Held sideways, a long row may close up its tubes to this distance (their tap targets, 1.6
// wide, still apart), in steps of SPACING_STEP.
constexpr float TIGHTEST = 1.7f;
constexpr float SPACING_STEP = 0.1f;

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

// Grows `box` by one tube standing at world point `p`, its lift point at height `liftY`.
void AddTube(std::optional<Render::Bounds>& box, const glm::vec3& p, float liftY, bool pointerOverLiftedBall) {
    // Room for the pointer the tutorial or the hint may show over the tube, so it never
    // reaches under the screens above the board.
    const float pointer = pointerOverLiftedBall ? liftY + BALL_RADIUS : p.y + Render::TubeShape::TOP;
    const float top = std::max(liftY + BALL_RADIUS, pointer + TubePointer::GAP + TubePointer::Reach());
    const glm::vec3 low{p.x - Render::TubeShape::RADIUS, p.y + Render::TubeShape::BOTTOM, p.z - Render::TubeShape::RADIUS};
    const glm::vec3 high{p.x + Render::TubeShape::RADIUS, top, p.z + Render::TubeShape::RADIUS};
    if (!box) {
        box = Render::Bounds{low, high};
    } else {
        box->min = glm::min(box->min, low);
        box->max = glm::max(box->max, high);
    }
}

// The distance the camera stands back to show the board, with its tubes at `places` (the
// board's local positions), in the band the screens leave; the balls are drawn the larger the
// nearer it stands.
float FitDistance(LevelSprite& board, const std::vector<glm::vec3>& places, const ScreenBand& band,
                  const Render::FitCamera& fit, float aspect) {
    const auto& tubes = board.ListTubeSprites();
    const float lift = !tubes.empty() && tubes.front()->topPosition ? tubes.front()->topPosition->transform().LocalPosition().y : 0.0f;
    std::optional<Render::Bounds> box;
    for (const glm::vec3& place : places) {
        const glm::vec3 p = board.transform().TransformPoint(place);
        AddTube(box, p, board.transform().TransformPoint(place + glm::vec3(0.0f, lift, 0.0f)).y, band.pointerOverLiftedBall);
    }
    if (!box) return 0.0f;
    const Render::Bounds framed = ClearOfScreens(*box, fit.viewDirection, band);
    const Render::CameraPose pose = Render::FitView(framed, fit.viewDirection, SIDEWAYS_FIELD_OF_VIEW, aspect, SIDEWAYS_MARGIN);
    return glm::length(pose.position - pose.target);
}

// Lays the board out again when the rows it should have changed: the screen turned, or the
// band the screens leave it did. On the camera's object before its fit, which then frames the
// new rows in the same frame.
class RowsFollowScreen : public Engine::Cloneable<RowsFollowScreen> {
public:
    LevelSprite* board = nullptr;

protected:
    void Update() override {
        const bool sideways = Sideways();
        if (auto* camera = GetComponent<Render::Camera>()) camera->fieldOfView = sideways ? SIDEWAYS_FIELD_OF_VIEW : FIELD_OF_VIEW;
        if (auto* fit = GetComponent<Render::FitCamera>()) fit->margin = sideways ? SIDEWAYS_MARGIN : MARGIN;
        if (!board || !board->rowPlan) return;
        const int total = board->ShownTubeCount();
        if (total <= 0) return;
        const LevelSprite::RowPlan wanted = board->rowPlan(total).value_or(board->StandardPlan(total));
        if (!(wanted == board->LaidOutPlan())) board->Relayout();
    }
};
}  // namespace

std::optional<Render::Bounds> BoardViewBounds(LevelSprite& board, bool pointerOverLiftedBall) {
    std::optional<Render::Bounds> box;
    for (TubeSprite* tube : board.ListTubeSprites()) {
        if (!tube->gameObject()->ActiveInHierarchy()) continue;
        AddTube(box, tube->transform().Position(), tube->LiftPosition().y, pointerOverLiftedBall);
    }
    return box;
}

std::optional<LevelSprite::RowPlan> LandscapeRows(LevelSprite& board, int total, const ScreenBand& band,
                                                   const Render::FitCamera& fit) {
    if (!Sideways() || total <= 0) return std::nullopt;
    const float aspect = static_cast<float>(Engine::Screen::Width()) / static_cast<float>(Engine::Screen::Height());
    // The standard rows as they stand are one choice; fewer, longer rows the others, their
    // neighbours from the board's largest distance down to TIGHTEST, the first (the widest
    // spaced, the fewest rows) that shows the balls largest taken.
    LevelSprite::RowPlan best = board.StandardPlan(total);
    float nearest = FitDistance(board, board.TubePlaces(total, best), band, fit, aspect);
    for (int rows = 1; rows <= best.rowCount; ++rows) {
        const int longest = LevelSprite::RowSizes(total, rows).front();
        for (int step = 0;; ++step) {
            const float spacing = board.maxTubePosXDistance - SPACING_STEP * static_cast<float>(step);
            if (spacing < TIGHTEST - 1e-4f || longest < 2) break;
            const LevelSprite::RowPlan plan{rows, 0.5f * spacing * static_cast<float>(longest - 1)};
            const float distance = FitDistance(board, board.TubePlaces(total, plan), band, fit, aspect);
            if (distance < nearest * 0.999f) {
                nearest = distance;
                best = plan;
            }
        }
    }
    return best;
}

Render::Camera* AddBoardCamera(LevelSprite* board, const glm::vec4& clearColor, std::function<ScreenBand()> band) {
    Engine::GameObject* object = Engine::World::Instance().CreateObject("MainCamera");
    auto* camera = object->AddComponent<Render::Camera>();
    camera->fieldOfView = FIELD_OF_VIEW;
    camera->clearColor = clearColor;
    if (board) object->AddComponent<RowsFollowScreen>()->board = board;
    auto* fit = object->AddComponent<Render::FitCamera>();
    fit->margin = MARGIN;
    Engine::Ref<LevelSprite> watched(board);
    const glm::vec3 direction = fit->viewDirection;
    fit->bounds = [watched, direction, band]() -> std::optional<Render::Bounds> {
        LevelSprite* b = watched.Get();
        if (!b) return std::nullopt;
        const ScreenBand covered = band ? band() : ScreenBand{};
        auto box = BoardViewBounds(*b, covered.pointerOverLiftedBall);
        if (box && band) box = ClearOfScreens(*box, direction, covered);
        return box;
    };
    if (board) {
        const Engine::Ref<Render::FitCamera> fitted(fit);
        // Asked every frame (by RowsFollowScreen): worked out again only when what it depends on changed.
        struct Asked {
            int total, width, height;
            float top, bottom;
            bool pointerOverLiftedBall, on;
            bool operator==(const Asked&) const = default;
        };
        auto last = std::make_shared<std::optional<std::pair<Asked, std::optional<LevelSprite::RowPlan>>>>();
        board->rowPlan = [watched, fitted, last, band = std::move(band)](int total) -> std::optional<LevelSprite::RowPlan> {
            LevelSprite* b = watched.Get();
            const Render::FitCamera* f = fitted.Get();
            if (!b || !f) return std::nullopt;
            const ScreenBand covered = band ? band() : ScreenBand{};
            const Asked asked{total, Engine::Screen::Width(), Engine::Screen::Height(), covered.top, covered.bottom,
                              covered.pointerOverLiftedBall, ZEQ::Pool::Get<GameExtras>()->landscapeRows};
            if (!*last || !((*last)->first == asked)) *last = std::make_pair(asked, LandscapeRows(*b, total, covered, *f));
            return (*last)->second;
        };
    }
    return camera;
}

}  // namespace app

#include "board/BoardPrefab.h"

#include "board/BoardLimits.h"
#include "platform/input/TapTarget.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/World.h"

namespace {

constexpr float SLOT_SPACING = 1.0f;   // a ball is one unit across
constexpr float BOTTOM_SLOT_Y = -1.5f;
constexpr float LIFT_Y = 3.2f;

Engine::GameObject* BuildTube(Engine::GameObject& parent, const std::string& name,
                              const Render::MaterialRef& tubeMaterial, const Render::MaterialRef& blur) {
    Engine::GameObject* object = parent.CreateChild(name);
    auto* tube = object->AddComponent<TubeSprite>();
    object->AddComponent<Render::MeshRenderer>()->material = tubeMaterial;
    object->GetComponent<Render::MeshRenderer>()->shape = Render::Shape::Tube;
    auto* tap = object->AddComponent<Input::TapTarget>();
    tap->halfWidth = 0.8f;
    tap->halfHeight = 2.6f;
    for (int k = 0; k < BoardLimits::SLOTS_PER_TUBE; ++k) {
        Engine::GameObject* slot = object->CreateChild("Slot" + std::to_string(k));
        slot->transform().SetLocalPosition({0.0f, BOTTOM_SLOT_Y + SLOT_SPACING * static_cast<float>(k), 0.0f});
        tube->ballPosition.push_back(slot);
    }
    tube->topPosition = object->CreateChild("Top");
    tube->topPosition->transform().SetLocalPosition({0.0f, LIFT_Y, 0.0f});
    tube->m_MeshBlurObj = object->CreateChild("Blur");
    auto* overlay = tube->m_MeshBlurObj->AddComponent<Render::MeshRenderer>();
    overlay->shape = Render::Shape::Tube;
    overlay->material = blur;
    tube->m_MeshBlurObj->SetActive(false);
    return object;
}

}  // namespace

const std::vector<glm::vec4>& BallColors() {
    static const std::vector<glm::vec4> colors = {
        {0.93f, 0.26f, 0.26f, 1}, {0.20f, 0.47f, 0.95f, 1}, {0.24f, 0.80f, 0.36f, 1}, {0.99f, 0.84f, 0.20f, 1},
        {0.62f, 0.33f, 0.90f, 1}, {1.00f, 0.55f, 0.15f, 1}, {0.20f, 0.85f, 0.88f, 1}, {0.98f, 0.45f, 0.72f, 1},
        {0.55f, 0.36f, 0.22f, 1}, {0.95f, 0.95f, 0.95f, 1}, {0.45f, 0.47f, 0.52f, 1}, {0.55f, 0.78f, 0.12f, 1},
    };
    return colors;
}

BoardObjects BuildBoard(Engine::GameObject* parent) {
    auto& world = Engine::World::Instance();
    BoardObjects out;

    Engine::GameObject* play = parent ? parent->CreateChild("GamePlay") : world.CreateObject("GamePlay");
    out.gamePlay = play->AddComponent<GamePlaySprite>();
    Engine::GameObject* background = play->CreateChild("Background");
    out.gamePlay->backgroundMesh = background->AddComponent<Render::MeshRenderer>();
    out.gamePlay->backgroundMesh->material = Render::MakeMaterial("Background", {0.07f, 0.09f, 0.20f, 1.0f});

    Engine::GameObject* boardObject = play->CreateChild("Board");
    // Tubes stand upright (slots along y); rows lie at different depths (z), the first row
    // farthest from the camera, which looks at the board from above and in front.
    auto* board = boardObject->AddComponent<LevelSprite>();
    out.board = board;
    out.gamePlay->currentLevelSprite = board;

    board->m_BallBlurMat = Render::MakeMaterial("BallBlur", {0, 0, 0, 1});
    board->m_TubeBlurMat = Render::MakeMaterial("TubeBlur", {0, 0, 0, 1});
    auto tubeMaterial = Render::MakeMaterial("Tube", {0.85f, 0.90f, 1.0f, 0.35f});

    for (int i = 0; i < BoardLimits::REGULAR_TUBES; ++i)
        BuildTube(*boardObject, "Tube" + std::to_string(i), tubeMaterial, board->m_TubeBlurMat);
    board->tubeBonus4Ball = BuildTube(*boardObject, "TubeBonus", tubeMaterial, board->m_TubeBlurMat)
                                ->GetComponent<TubeSprite>();

    board->ballGroup = boardObject->CreateChild("Balls");

    // The template sits outside the board, switched off, so it is never a ball of the board.
    Engine::GameObject* templates = play->CreateChild("Templates");
    templates->SetActive(false);
    Engine::GameObject* ballObject = templates->CreateChild("Ball");
    auto* ball = ballObject->AddComponent<BallSprite>();
    auto* renderer = ballObject->AddComponent<Render::MeshRenderer>();
    renderer->shape = Render::Shape::Sphere;
    const auto& colors = BallColors();
    for (std::size_t i = 0; i < colors.size(); ++i)
        ball->listBallSprite.push_back(Render::MakeMaterial("Ball" + std::to_string(i), colors[i]));
    renderer->material = ball->listBallSprite.front();
    ball->tweenBounceValue = {{0.8f, 0.0f, 0.15f}, {0.9f, 0.4f, 0.1f}};
    board->prefabBall = ball;
    return out;
}

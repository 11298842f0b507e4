/*
 * Builds the object tree of the board from a set of scene values: the game play object, its
 * background, the tubes, an empty group for balls and a ball template. BuildBoard creates the
 * shared materials first, passes them to BuildTube for each tube, and wires the results into the
 * fields of GamePlaySprite and LevelSprite. The caller gets those two components back in
 * BoardObjects.
 */
#include "board/BoardPrefab.h"

#include "board/BallSymbol.h"
#include "board/BoardLimits.h"
#include "platform/input/TapTarget.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/World.h"

namespace {

glm::vec4 Vec(const Color& c) { return {c.r, c.g, c.b, c.a}; }

Engine::GameObject* BuildTube(Engine::GameObject& parent, const std::string& name, const BoardSceneValues& values,
                              const Render::MaterialRef& tubeMaterial, const Render::MaterialRef& blur) {
    Engine::GameObject* object = parent.CreateChild(name);
    auto* tube = object->AddComponent<TubeSprite>();
    auto* body = object->AddComponent<Render::MeshRenderer>();
    body->shape = Render::Shape::Tube;
    body->material = tubeMaterial;
    auto* tap = object->AddComponent<Input::TapTarget>();
    tap->halfWidth = 0.8f;
    // Half the span from the bottom slot to the lift point, and half a unit more. A bottom slot at
    // -1.5 and a lift point at 2.5 would give 2.5.
    tap->halfHeight = 0.5f * (values.liftY - values.bottomSlotY) + 0.5f;
    for (int k = 0; k < values.slotsPerTube; ++k) {
        Engine::GameObject* slot = object->CreateChild("Slot" + std::to_string(k));
        // Slots are added from k = 0 up, so an index in ballPosition is also the number of
        // spacings above the bottom slot: from -1.5 with spacing 1, slot 2 sits at 0.5.
        slot->transform().SetLocalPosition({0.0f, values.bottomSlotY + values.slotSpacing * static_cast<float>(k), 0.0f});
        tube->ballPosition.push_back(slot);
    }
    tube->topPosition = object->CreateChild("Top");
    tube->topPosition->transform().SetLocalPosition({0.0f, values.liftY, 0.0f});
    tube->m_MeshBlurObj = object->CreateChild("Blur");
    auto* overlay = tube->m_MeshBlurObj->AddComponent<Render::MeshRenderer>();
    overlay->shape = Render::Shape::Tube;
    // The tubes share this material with the board's m_TubeBlurMat, so a change to the material
    // itself shows on all their overlays.
    overlay->material = blur;
    tube->m_MeshBlurObj->SetActive(false);
    return object;
}

}  // namespace

const std::vector<glm::vec4>& BallColors() {
    // Taken once from default scene values, so the list does not follow other colours passed to
    // BuildBoard.
    static const std::vector<glm::vec4> colors = [] {
        std::vector<glm::vec4> out;
        for (const Color& c : BoardSceneValues{}.ballColors) out.push_back(Vec(c));
        return out;
    }();
    return colors;
}

BoardObjects BuildBoard(Engine::GameObject* parent, const BoardSceneValues& values) {
    auto& world = Engine::World::Instance();
    BoardObjects out;

    // Without a parent the board becomes an object of the world itself.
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
    board->maxTubePosX = values.maxTubePosX;
    board->maxTubePosXDistance = values.maxTubePosXDistance;
    board->tubePosYDistance = values.tubePosYDistance;
    board->testNumberTube = values.testNumberTube;
    out.gamePlay->currentLevelSprite = board;

    board->m_BallBlurMat = Render::MakeMaterial("BallBlur", {0, 0, 0, 1});
    // Has to exist before the tubes are built, because BuildTube puts it on each overlay.
    board->m_TubeBlurMat = Render::MakeMaterial("TubeBlur", {0, 0, 0, 1});
    auto tubeMaterial = Render::MakeMaterial("Tube", Vec(values.tubeColor));

    // The regular tubes become children of the board in index order, ahead of the bonus tube,
    // which the board also reaches through its own pointer.
    for (int i = 0; i < values.regularTubes; ++i)
        BuildTube(*boardObject, "Tube" + std::to_string(i), values, tubeMaterial, board->m_TubeBlurMat);
    board->tubeBonus4Ball = BuildTube(*boardObject, "TubeBonus", values, tubeMaterial, board->m_TubeBlurMat)
                                ->GetComponent<TubeSprite>();

    board->ballGroup = boardObject->CreateChild("Balls");

    // The template sits outside the board, switched off, so it is never a ball of the board.
    Engine::GameObject* templates = play->CreateChild("Templates");
    templates->SetActive(false);
    Engine::GameObject* ballObject = templates->CreateChild("Ball");
    auto* ball = ballObject->AddComponent<BallSprite>();
    ballObject->AddComponent<BallSymbol>();
    auto* renderer = ballObject->AddComponent<Render::MeshRenderer>();
    renderer->shape = Render::Shape::Sphere;
    // The order of the colours defines the colour ids: BallSprite uses ballIndex directly as an
    // index into this list, so reordering the values recolours the balls.
    for (std::size_t i = 0; i < values.ballColors.size(); ++i)
        ball->listBallSprite.push_back(Render::MakeMaterial("Ball" + std::to_string(i), Vec(values.ballColors[i])));
    // The template starts with the look of id 0, matching the default ballIndex. An empty colour
    // list leaves the renderer's own material, as front() needs an element.
    if (!ball->listBallSprite.empty()) renderer->material = ball->listBallSprite.front();
    // The order of the three values matters: MoveToPosition reads x as the scale, y as the start
    // and z as the length.
    for (const BounceStep& step : values.tweenBounceValue)
        ball->tweenBounceValue.emplace_back(step.scale, step.start, step.length);
    board->prefabBall = ball;
    return out;
}

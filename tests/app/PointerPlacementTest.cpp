// The pointers of the tutorial and of the hint stand in full view over the tube they mean, in
// every frame of their bob: on the screen, clear of the buttons, the caption and the tutorial's
// words, and nearer their tube than any other. Every layout from two to fifteen tubes (the extra
// tube among them), on the phone, the tablet and the phone held sideways (in either rows).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "app/GameScene.h"
#include "app/SceneAnchors.h"
#include "board/GamePlaySprite.h"
#include "board/LevelSprite.h"
#include "board/TubeSprite.h"
#include "framework/Pool.h"
#include "game/records/GameExtras.h"
#include "game/screens/HintSprite.h"
#include "game/screens/TutorialSprite.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/RunSettings.h"
#include "platform/scene/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/window/DevicePreset.h"
#include "support/ScreenBox.h"
#include "support/TestSupport.h"

namespace {

class PointerPlacementTest : public testsupport::EngineTest {};

using Box = testsupport::ScreenBox;
using testsupport::WidgetBox;

// One ball in every tube, so each has a ball to lift.
LevelData Tubes(int numberTube) {
    LevelData level;
    level.numberTube = numberTube;
    for (int i = 0; i < numberTube; ++i) level.tubeData.push_back({{i % 12}});
    return level;
}

// What a pointer must keep clear of: every shown button with what it carries (captions, badges,
// the count), the level caption, and the shown words of the tutorial.
std::vector<std::pair<std::string, Box>> Obstacles() {
    std::vector<std::pair<std::string, Box>> boxes;
    auto addTree = [&](Engine::GameObject& object) {
        for (UI::RectTransform* rect : object.GetComponentsInChildren<UI::RectTransform>(false))
            if (rect->gameObject()->ActiveInHierarchy()) boxes.emplace_back(rect->gameObject()->Name(), WidgetBox(*rect));
    };
    for (UI::Button* button : Engine::FindObjectsOfType<UI::Button>(false))
        if (button->gameObject()->ActiveInHierarchy()) addTree(*button->gameObject());
    if (Engine::GameObject* caption = Engine::World::Instance().Find("GamePlayUI/TopButtons/textLevel")) addTree(*caption);
    if (Engine::GameObject* tutorial = Engine::World::Instance().Find("Tutorial"))
        for (UI::Text* words : tutorial->GetComponentsInChildren<UI::Text>(false))
            if (words->gameObject()->ActiveInHierarchy()) addTree(*words->gameObject());
    return boxes;
}

Engine::GameObject* PointerOf(Engine::GameObject& step) {
    for (Render::MeshRenderer* shape : step.GetComponentsInChildren<Render::MeshRenderer>(true))
        if (shape->shape == Render::Shape::Pointer) return shape->gameObject();
    return nullptr;
}

// The pointer's drawn box over the whole of its bob.
Box DrawnPointer(const Render::Camera& camera, Engine::GameObject& step, Engine::GameObject& pointer, float bobLow,
                 float bobHigh, glm::vec2 screen) {
    const glm::mat4 vp = camera.ViewProjection();
    const glm::mat4 world = pointer.transform().LocalToWorld();
    const float now = pointer.transform().LocalPosition().y;
    const glm::mat4 parent = step.transform().LocalToWorld();
    const glm::vec3 r{Render::PointerShape::HEAD_RADIUS, 0.0f, Render::PointerShape::HEAD_RADIUS};
    const glm::vec3 low = -r, high = r + glm::vec3(0.0f, Render::PointerShape::HEIGHT, 0.0f);
    Box drawn;
    for (float y : {bobLow, bobHigh})
        drawn.Add(testsupport::DrawnBox(vp, world, low, high, glm::vec3(parent * glm::vec4(0.0f, y - now, 0.0f, 0.0f)), screen));
    return drawn;
}

Box Glass(const glm::mat4& vp, TubeSprite& tube, glm::vec2 screen) {
    const glm::vec3 low{-Render::TubeShape::RADIUS, Render::TubeShape::BOTTOM, -Render::TubeShape::RADIUS};
    const glm::vec3 high{Render::TubeShape::RADIUS, Render::TubeShape::TOP, Render::TubeShape::RADIUS};
    return testsupport::DrawnBox(vp, tube.transform().LocalToWorld(), low, high, {}, screen);
}

void ExpectClearOfTheScreens(const Box& drawn, glm::vec2 screen) {
    EXPECT_GE(drawn.low.x, 0.0f) << drawn;
    EXPECT_GE(drawn.low.y, 0.0f) << drawn;
    EXPECT_LE(drawn.high.x, screen.x) << drawn;
    EXPECT_LE(drawn.high.y, screen.y) << drawn;
    for (const auto& [name, box] : Obstacles()) {
        EXPECT_FALSE(drawn.Overlaps(box)) << drawn << " covers " << name << " " << box;
    }
}

TEST_F(PointerPlacementTest, EveryPointerShowsWholeOverItsTubeOnEveryLayout) {
    // Sideways twice: in the standard rows and in the longer rows of GameExtras.landscapeRows.
    for (const auto& [device, landscapeRows] : {std::pair{Desktop::PhonePreset(), false}, std::pair{Desktop::TabletPreset(), false},
                                                std::pair{Desktop::LandscapePreset(), false}, std::pair{Desktop::LandscapePreset(), true}}) {
        ZEQ::Pool::Get<GameExtras>()->landscapeRows = landscapeRows;
        Desktop::ApplyScreen(device, device.width, device.height);
        const glm::vec2 screen(static_cast<float>(device.width), static_cast<float>(device.height));
        app::SceneHandles scene;
        Engine::World::Instance().LoadScene([&] { scene = app::BuildGameScene(); });
        ASSERT_NE(scene.gamePlay, nullptr);
        auto* tutorialSprite = Engine::FindObjectOfType<TutorialSprite>(true);
        auto* hint = Engine::FindObjectOfType<HintSprite>(true);
        ASSERT_NE(tutorialSprite, nullptr);
        ASSERT_NE(hint, nullptr);
        scene.camera->aspect = screen.x / screen.y;
        Engine::GameObject* tutorialStep = Engine::World::Instance().Find("Tutorial/TutorialLevel0/Step0");
        Engine::GameObject* hintStep = Engine::World::Instance().Find("Hint/Pointers/Step0");
        ASSERT_NE(tutorialStep, nullptr);
        ASSERT_NE(hintStep, nullptr);

        // How far the bob carries a pointer, measured over a whole cycle of it.
        ASSERT_TRUE(scene.gamePlay->SetLevelData(Tubes(2)));
        hint->PointAt(0, 0);
        Engine::GameObject* bobbing = PointerOf(*hintStep);
        ASSERT_NE(bobbing, nullptr);
        float bobLow = std::numeric_limits<float>::infinity(), bobHigh = -bobLow;
        for (int frame = 0; frame < 70; ++frame) {
            Frames(1);
            bobLow = std::min(bobLow, bobbing->transform().LocalPosition().y);
            bobHigh = std::max(bobHigh, bobbing->transform().LocalPosition().y);
        }
        ASSERT_GT(bobHigh - bobLow, 0.3f) << "the pointer bobs";
        hint->Hide();

        for (int regular = 1; regular <= 14; ++regular) {
            for (int bonus : {0, 1}) {
                if (regular + bonus < 2) continue;
                ASSERT_TRUE(scene.gamePlay->SetLevelData(Tubes(regular)));
                scene.board->SetupNumberTube(regular, bonus);  // as the extra tube's booster does
                for (bool tutorial : {true, false}) {
                    std::vector<TubeSprite*> shown;
                    for (TubeSprite* tube : scene.board->ListTubeSprites())
                        if (tube->gameObject()->ActiveInHierarchy()) shown.push_back(tube);
                    ASSERT_EQ(static_cast<int>(shown.size()), regular + bonus);
                    for (TubeSprite* tube : shown) {
                        SCOPED_TRACE(testing::Message() << device.name << (landscapeRows ? " (longer rows)" : "") << ", " << regular << "+" << bonus << " tubes, "
                                                        << (tutorial ? "tutorial" : "hint") << ", tube " << tube->tubeIndex);
                        Engine::GameObject* step = tutorial ? tutorialStep : hintStep;
                        if (tutorial) {
                            hint->Hide();
                            tutorialSprite->StartTutorial(0, 0);
                            step->GetComponent<app::TubeAnchor>()->tubeIndex = tube->tubeIndex;
                        } else {
                            tutorialSprite->StopTutorial();
                            hint->PointAt(0, tube->tubeIndex);
                        }
                        Frames(2);  // the camera refits, the anchor follows
                        Engine::GameObject* pointer = PointerOf(*step);
                        ASSERT_NE(pointer, nullptr);
                        ASSERT_TRUE(pointer->ActiveInHierarchy());
                        const Box drawn = DrawnPointer(*scene.camera, *step, *pointer, bobLow, bobHigh, screen);
                        ExpectClearOfTheScreens(drawn, screen);
                        const glm::mat4 vp = scene.camera->ViewProjection();
                        const float own = drawn.DistanceTo(Glass(vp, *tube, screen));
                        for (TubeSprite* other : shown) {
                            if (other == tube) continue;
                            EXPECT_LT(own, drawn.DistanceTo(Glass(vp, *other, screen))) << "nearer tube " << other->tubeIndex;
                        }
                        if (!tutorial || !tube->TopBall()) continue;
                        // The tutorial's pointer stays while the player lifts from its tube: it
                        // rises over the ball, still whole and clear of the screens.
                        scene.board->SelectBall(tube);
                        Frames(8);  // the lift takes 0.1 s
                        ASSERT_EQ(scene.board->SelectingBall(), tube->TopBall());
                        const Box raised = DrawnPointer(*scene.camera, *step, *pointer, bobLow, bobHigh, screen);
                        EXPECT_LT(raised.low.y, drawn.low.y) << "over the lifted ball";
                        ExpectClearOfTheScreens(raised, screen);
                        scene.board->UnselectBall();
                        scene.board->ResetBallPosition();
                    }
                }
                hint->Hide();
                tutorialSprite->StopTutorial();
            }
        }
    }
}

}  // namespace

// Held sideways, with GameExtras.landscapeRows on, the board stands in fewer and longer rows, so
// its balls are drawn at least as large as upright on the same phone, and whole, on the screen
// and clear of the screens' widgets; switched off, the sideways board is the standard one; and
// turning the screen in the middle of a level keeps the level as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <utility>
#include <string>
#include <vector>

#include "app/GameScene.h"
#include "board/BallSprite.h"
#include "board/GamePlaySprite.h"
#include "board/LevelSprite.h"
#include "board/TubeSprite.h"
#include "framework/Pool.h"
#include "game/records/Game.h"
#include "game/records/GameExtras.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/window/DevicePreset.h"
#include "support/ScreenBox.h"
#include "support/TestSupport.h"

namespace {

using testsupport::ScreenBox;
using testsupport::WidgetBox;

class LandscapeRowsTest : public testsupport::EngineTest {
protected:
    // The scene on the device's screen, the camera's shape kept as the window's renderer keeps it.
    app::SceneHandles Scene(const Desktop::DevicePreset& device) {
        Turn(device);
        app::SceneHandles scene;
        Engine::World::Instance().LoadScene([&] { scene = app::BuildGameScene(); });
        m_Camera = scene.camera;
        Turn(device);
        return scene;
    }
    void Turn(const Desktop::DevicePreset& device) {
        Desktop::ApplyScreen(device, device.width, device.height);
        m_Screen = glm::vec2(static_cast<float>(device.width), static_cast<float>(device.height));
        if (m_Camera) m_Camera->aspect = m_Screen.x / m_Screen.y;
    }
    // The width of the smallest ball as drawn, in pixels.
    float SmallestBall(LevelSprite& board) const {
        const glm::mat4 vp = m_Camera->ViewProjection();
        float smallest = 1e9f;
        for (TubeSprite* tube : board.ListTubeSprites()) {
            if (!tube->gameObject()->ActiveInHierarchy()) continue;
            for (BallSprite* ball : tube->listBall) {
                const glm::vec3 c = ball->transform().Position();
                const glm::vec3 a = Render::WorldToPixel(vp, c - glm::vec3(0.5f, 0.0f, 0.0f), m_Screen);
                const glm::vec3 b = Render::WorldToPixel(vp, c + glm::vec3(0.5f, 0.0f, 0.0f), m_Screen);
                smallest = std::min(smallest, glm::length(glm::vec2(b - a)));
            }
        }
        return smallest;
    }

    Render::Camera* m_Camera = nullptr;
    glm::vec2 m_Screen{0.0f};
};

// Four balls in every tube (the extra tube, when shown, stays empty).
LevelData FullTubes(int numberTube) {
    LevelData level;
    level.numberTube = numberTube;
    for (int i = 0; i < numberTube; ++i) level.tubeData.push_back({{i % 12, (i + 1) % 12, (i + 2) % 12, (i + 3) % 12}});
    return level;
}

// What the board must keep clear of: every shown button with what it carries, and the caption.
std::vector<std::pair<std::string, ScreenBox>> Widgets() {
    std::vector<std::pair<std::string, ScreenBox>> boxes;
    auto addTree = [&](Engine::GameObject& object) {
        for (UI::RectTransform* rect : object.GetComponentsInChildren<UI::RectTransform>(false))
            if (rect->gameObject()->ActiveInHierarchy()) boxes.emplace_back(rect->gameObject()->Name(), WidgetBox(*rect));
    };
    for (UI::Button* button : Engine::FindObjectsOfType<UI::Button>(false))
        if (button->gameObject()->ActiveInHierarchy()) addTree(*button->gameObject());
    if (Engine::GameObject* caption = Engine::World::Instance().Find("GamePlayUI/TopButtons/textLevel")) addTree(*caption);
    return boxes;
}

TEST_F(LandscapeRowsTest, SidewaysTheBallsAreAtLeastAsLargeAsUprightAndTheBoardStandsClearOnScreen) {
    struct Sizes {
        float upright = 0.0f, sideways = 0.0f, sidewaysStandard = 0.0f;
    };
    std::map<std::pair<int, int>, Sizes> sizes;
    for (const auto& [device, on] : {std::pair{Desktop::PhonePreset(), true}, std::pair{Desktop::LandscapePreset(), false},
                                     std::pair{Desktop::LandscapePreset(), true}}) {
        ZEQ::Pool::Get<GameExtras>()->landscapeRows = on;
        app::SceneHandles scene = Scene(device);
        ASSERT_NE(scene.gamePlay, nullptr);
        for (int regular = 1; regular <= 14; ++regular) {
            for (int bonus : {0, 1}) {
                if (regular + bonus < 2) continue;
                SCOPED_TRACE(testing::Message() << device.name << (on ? "" : " (switch off)") << ", " << regular << "+" << bonus << " tubes");
                ASSERT_TRUE(scene.gamePlay->SetLevelData(FullTubes(regular)));
                scene.board->SetupNumberTube(regular, bonus);  // as the extra tube's booster does
                Frames(2);
                const float ball = SmallestBall(*scene.board);
                Sizes& s = sizes[{regular, bonus}];
                (device.width < device.height ? s.upright : on ? s.sideways : s.sidewaysStandard) = ball;
                if (!on || device.width < device.height) continue;

                const int total = regular + bonus;
                EXPECT_LE(scene.board->LaidOutPlan().rowCount, LevelSprite::StandardRowCount(total));
                // Every glass and every ball, resting or lifted, on the screen, clear of the
                // widgets and of the other glasses.
                const glm::mat4 vp = m_Camera->ViewProjection();
                const auto widgets = Widgets();
                std::vector<std::pair<float, ScreenBox>> edges;  // each glass's mouth and bottom, with its row's depth
                for (TubeSprite* tube : scene.board->ListTubeSprites()) {
                    if (!tube->gameObject()->ActiveInHierarchy()) continue;
                    // The glass and the balls as seen, across their middles.
                    const glm::vec3 low{-Render::TubeShape::RADIUS, Render::TubeShape::BOTTOM, 0.0f};
                    const glm::vec3 high{Render::TubeShape::RADIUS, Render::TubeShape::TOP, 0.0f};
                    const ScreenBox glass = testsupport::DrawnBox(vp, tube->transform().LocalToWorld(), low, high, {}, m_Screen);
                    std::vector<ScreenBox> drawnParts{glass};
                    std::vector<glm::vec3> balls{tube->LiftPosition()};
                    for (BallSprite* resting : tube->listBall) balls.push_back(resting->transform().Position());
                    for (const glm::vec3& at : balls)
                        drawnParts.push_back(testsupport::DrawnBox(vp, glm::mat4(1.0f), at - glm::vec3(0.5f, 0.5f, 0.0f),
                                                                   at + glm::vec3(0.5f, 0.5f, 0.0f), {}, m_Screen));
                    for (const ScreenBox& drawn : drawnParts) {
                        EXPECT_GE(drawn.low.x, 0.0f) << drawn;
                        EXPECT_GE(drawn.low.y, 0.0f) << drawn;
                        EXPECT_LE(drawn.high.x, m_Screen.x) << drawn;
                        EXPECT_LE(drawn.high.y, m_Screen.y) << drawn;
                        for (const auto& [name, box] : widgets) EXPECT_FALSE(drawn.Overlaps(box)) << drawn << " covers " << name << " " << box;
                    }
                    // Beside its neighbours in the row, at its mouth and at its bottom, with room between.
                    for (float y : {Render::TubeShape::TOP, Render::TubeShape::BOTTOM}) {
                        const float z = tube->transform().Position().z;
                        const ScreenBox edge = testsupport::DrawnBox(vp, tube->transform().LocalToWorld(), {low.x, y, 0.0f},
                                                                     {high.x, y, 0.0f}, {}, m_Screen);
                        for (const auto& [otherZ, other] : edges) {
                            if (otherZ != z || std::abs(other.low.y - edge.low.y) >= 1.0f) continue;
                            EXPECT_TRUE(edge.low.x > other.high.x || other.low.x > edge.high.x) << edge << " meets " << other;
                        }
                        edges.emplace_back(z, edge);
                    }
                }
            }
        }
    }
    for (const auto& [tubes, s] : sizes) {
        const int total = tubes.first + tubes.second;
        SCOPED_TRACE(testing::Message() << tubes.first << "+" << tubes.second << " tubes: upright " << s.upright << " px, sideways "
                                        << s.sideways << " px (" << s.sidewaysStandard << " in the standard rows)");
        EXPECT_GE(s.sideways, s.sidewaysStandard);
        // Up to four tubes the upright board is as tall as the band allows, and the sideways
        // screen's whole height is less than that band: there the balls stay smaller.
        if (total >= 5) {
            EXPECT_GE(s.sideways, s.upright);
        }
        std::printf("%d+%d tubes: upright %.1f px, sideways %.1f px, standard rows sideways %.1f px\n", tubes.first, tubes.second,
                    s.upright, s.sideways, s.sidewaysStandard);
    }
}

// Upright with the switch on, and sideways with it off, the board stands in the standard rows,
// exactly as without the switch; the camera frames it as before.
TEST_F(LandscapeRowsTest, UprightOrSwitchedOffTheRowsAreTheStandardOnes) {
    for (const auto& [device, on] : {std::pair{Desktop::PhonePreset(), true}, std::pair{Desktop::TabletPreset(), true},
                                     std::pair{Desktop::LandscapePreset(), false}}) {
        ZEQ::Pool::Get<GameExtras>()->landscapeRows = on;
        app::SceneHandles scene = Scene(device);
        ASSERT_NE(scene.gamePlay, nullptr);
        auto rowPlan = scene.board->rowPlan;
        ASSERT_TRUE(rowPlan);
        for (int regular = 1; regular <= 14; ++regular) {
            for (int bonus : {0, 1}) {
                if (regular + bonus < 2) continue;
                SCOPED_TRACE(testing::Message() << device.name << ", " << regular << "+" << bonus << " tubes");
                auto layOut = [&] {
                    scene.board->SetupNumberTube(regular, bonus);
                    Frames(2);
                    std::vector<glm::vec3> places;
                    for (TubeSprite* tube : scene.board->ListTubeSprites())
                        if (tube->gameObject()->ActiveSelf()) places.push_back(tube->transform().LocalPosition());
                    places.push_back(m_Camera->transform().Position());
                    return places;
                };
                ASSERT_TRUE(scene.gamePlay->SetLevelData(FullTubes(regular)));
                scene.board->rowPlan = rowPlan;
                const std::vector<glm::vec3> with = layOut();
                scene.board->rowPlan = nullptr;
                const std::vector<glm::vec3> without = layOut();
                EXPECT_EQ(with, without);
                EXPECT_EQ(scene.board->LaidOutPlan(), scene.board->StandardPlan(regular + bonus));
            }
        }
    }
}

// A phone turned on its side in the middle of a level, and back: the same balls in the same
// tubes, the lifted ball still over its tube, the moves to undo, the taps and the dimming.
TEST_F(LandscapeRowsTest, TurningTheScreenMidLevelKeepsTheLevelAsItWas) {
    ZEQ::Pool::Get<GameExtras>()->landscapeRows = true;
    ZEQ::Pool::Get<ZEQ::Game>()->isHaveHighlightValidMove = true;
    app::SceneHandles scene = Scene(Desktop::PhonePreset());
    ASSERT_NE(scene.gamePlay, nullptr);
    LevelData level;
    level.numberTube = 8;
    level.tubeData = {{{0, 1, 2, 3}}, {{1, 2, 3, 0}}, {{2, 3, 0, 1}}, {{3, 0, 1, 2}}, {}, {}};
    ASSERT_TRUE(scene.gamePlay->SetLevelData(level));
    LevelSprite& board = *scene.board;
    board.OnClickTube(0);
    board.OnClickTube(4);
    board.OnClickTube(1);
    board.OnClickTube(5);
    board.OnClickTube(2);  // lifted, and the tubes it cannot go to dimmed
    Frames(40);
    ASSERT_NE(board.SelectingBall(), nullptr);

    struct Seen {
        std::vector<std::vector<int>> tubes;
        std::vector<bool> taps, dimmed;
        std::vector<std::pair<int, int>> history;
        BallSprite* lifted;
        bool operator==(const Seen&) const = default;
    };
    auto see = [&] {
        Seen seen{{}, {}, {}, {}, board.SelectingBall()};
        for (const MoveBallData& move : board.MoveHistory()) seen.history.emplace_back(move.tubeStart, move.tubeDestination);
        for (TubeSprite* tube : board.ListTubeSprites()) {
            std::vector<int> colours;
            for (BallSprite* ball : tube->listBall) colours.push_back(ball->ballIndex);
            seen.tubes.push_back(colours);
            seen.taps.push_back(tube->TubeEnabled());
            seen.dimmed.push_back(tube->BlurShown());
        }
        return seen;
    };
    auto places = [&] {
        std::vector<glm::vec3> at;
        for (TubeSprite* tube : board.ListTubeSprites()) at.push_back(tube->transform().Position());
        return at;
    };
    const Seen before = see();
    const std::vector<glm::vec3> upright = places();
    ASSERT_EQ(board.LaidOutPlan().rowCount, 2);
    ASSERT_TRUE(std::count(before.dimmed.begin(), before.dimmed.end(), true) > 0);

    for (const Desktop::DevicePreset& device : {Desktop::LandscapePreset(), Desktop::PhonePreset()}) {
        SCOPED_TRACE(device.name);
        Turn(device);
        Frames(2);
        EXPECT_EQ(board.LaidOutPlan().rowCount, device.width > device.height ? 1 : 2);
        EXPECT_TRUE(see() == before);
        BallSprite* lifted = board.SelectingBall();
        ASSERT_NE(lifted, nullptr);
        EXPECT_LT(glm::length(lifted->transform().Position() - lifted->currentTube->LiftPosition()), 1e-4f) << "over its tube";
        for (TubeSprite* tube : board.ListTubeSprites())
            for (int k = 0; k < tube->BallCount(); ++k) {
                BallSprite* ball = tube->listBall[static_cast<std::size_t>(k)];
                if (ball == lifted) continue;
                EXPECT_LT(glm::length(ball->transform().Position() - tube->SlotPosition(tube->BallCount() - 1 - k)), 1e-4f)
                    << "a ball of tube " << tube->tubeIndex << " in its slot";
            }
    }
    EXPECT_EQ(places(), upright);
    // And play goes on: the lifted ball is put back where it rests, the moves are undone.
    board.OnClickTube(2);
    Frames(40);
    EXPECT_EQ(board.SelectingBall(), nullptr);
    EXPECT_LT(glm::length(board.Tube(2)->TopBall()->transform().Position() - board.Tube(2)->TopBallPosition()), 1e-4f);
    EXPECT_TRUE(board.TryUndo());
    EXPECT_TRUE(board.TryUndo());
    EXPECT_EQ(board.MoveCount(), 0);
}

}  // namespace

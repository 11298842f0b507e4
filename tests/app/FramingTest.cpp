// The camera frames the board between the screens: the caption (and the tutorial's words) above
// it, the helps and the banner below it, for every layout from one row of two tubes to three rows
// of fourteen, on a phone and on a tablet.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/BoardCamera.h"
#include "app/GameScene.h"
#include "board/BoardLimits.h"
#include "board/GamePlaySprite.h"
#include "board/LevelSprite.h"
#include "framework/Pool.h"
#include "game/records/GameExtras.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/RunSettings.h"
#include "platform/scene/World.h"
#include "platform/ui/RectTransform.h"
#include "support/TestSupport.h"

namespace {

class FramingTest : public testsupport::EngineTest {};

LevelData Tubes(int numberTube) {
    LevelData level;
    level.numberTube = numberTube;
    level.tubeData.push_back({{0, 0, 0, 0}});
    return level;
}

// The lowest or highest pixel row of a widget as drawn.
float Edge(const char* path, bool lowest) {
    Engine::GameObject* object = Engine::World::Instance().Find(path);
    const UI::RectTransform* rect = object ? object->GetComponent<UI::RectTransform>() : nullptr;
    if (!rect) {
        ADD_FAILURE() << "no widget at " << path;
        return 0.0f;
    }
    float edge = lowest ? -1e9f : 1e9f;
    for (const glm::vec2& corner : rect->ScreenQuad().corner) edge = lowest ? std::max(edge, corner.y) : std::min(edge, corner.y);
    return edge;
}

TEST_F(FramingTest, EveryLayoutSitsBetweenTheCaptionAndTheHelpsOnPhoneAndTablet) {
    app::SceneHandles scene;
    Engine::World::Instance().LoadScene([&] { scene = app::BuildGameScene(); });
    ASSERT_NE(scene.gamePlay, nullptr);
    for (const glm::vec2 screen : {glm::vec2(1080.0f, 1920.0f), glm::vec2(1536.0f, 2048.0f)}) {
        Engine::Screen::Set(static_cast<int>(screen.x), static_cast<int>(screen.y), 420.0f);
        scene.camera->aspect = screen.x / screen.y;  // what the window's renderer keeps current
        for (int tubes : {2, 3, 5, 7, 10, 14}) {
            SCOPED_TRACE(testing::Message() << screen.x << "x" << screen.y << ", " << tubes << " tubes");
            ASSERT_TRUE(scene.gamePlay->SetLevelData(Tubes(tubes)));
            Frames(2);
            const glm::mat4 vp = scene.camera->ViewProjection();
            float top = screen.y, bottom = 0.0f, left = screen.x, right = 0.0f;
            for (TubeSprite* tube : scene.board->ListTubeSprites()) {
                if (!tube->gameObject()->ActiveInHierarchy()) continue;
                const glm::vec3 p = tube->transform().Position();
                for (float y : {Render::TubeShape::TOP, Render::TubeShape::BOTTOM})
                    for (float x : {-Render::TubeShape::RADIUS, Render::TubeShape::RADIUS}) {
                        const glm::vec3 pixel = Render::WorldToPixel(vp, p + glm::vec3(x, y, 0.0f), screen);
                        top = std::min(top, pixel.y);
                        bottom = std::max(bottom, pixel.y);
                        left = std::min(left, pixel.x);
                        right = std::max(right, pixel.x);
                    }
            }
            const float caption = Edge("GamePlayUI/TopButtons/textLevel", true);
            const float helps = Edge("GamePlayUI/BottomButtons", false);
            EXPECT_GT(top, caption);
            EXPECT_LT(bottom, helps);
            EXPECT_GT(left, 0.0f);
            EXPECT_LT(right, screen.x);
            // Not lost in the band: its width or its height (with room for a lifted ball) fills much of it.
            const float widthShare = (right - left) / screen.x;
            const float heightShare = (bottom - top) / (helps - caption);
            EXPECT_GT(std::max(widthShare, heightShare), 0.45f) << widthShare << " " << heightShare;
        }
    }
}

// The room for the tutorial's words under the caption is kept only while the tutorial shows;
// other levels get the board right up under the caption.
TEST_F(FramingTest, TheTutorialsWordsTakeRoomOnlyWhileTheyShow) {
    app::SceneHandles scene;
    Engine::World::Instance().LoadScene([&] { scene = app::BuildGameScene(); });
    ASSERT_NE(scene.gamePlay, nullptr);
    Engine::GameObject* tutorial = Engine::World::Instance().Find("Tutorial");
    ASSERT_NE(tutorial, nullptr);
    const glm::vec2 screen(1080.0f, 1920.0f);
    Engine::Screen::Set(1080, 1920, 420.0f);
    scene.camera->aspect = screen.x / screen.y;
    ASSERT_TRUE(scene.gamePlay->SetLevelData(Tubes(6)));
    // The highest point of the board with a pointer over its top row.
    auto topOfBoard = [&] {
        Frames(2);
        const auto box = app::BoardViewBounds(*scene.board);
        if (!box) return 0.0f;
        const glm::vec3 top{(box->min.x + box->max.x) * 0.5f, box->max.y, box->max.z};
        return Render::WorldToPixel(scene.camera->ViewProjection(), top, screen).y;
    };
    tutorial->SetActive(false);
    const float playing = topOfBoard();
    tutorial->SetActive(true);
    const float withWords = topOfBoard();
    const float caption = Edge("GamePlayUI/TopButtons/textLevel", true);
    EXPECT_GE(playing, caption - 1.0f) << "a pointer over the top row stays below the caption";
    EXPECT_LT(playing - caption, 100.0f) << "no more than the fit's own margin under the caption";
    EXPECT_GT(withWords - playing, 100.0f) << "the words get their room";
}

}  // namespace

// Held sideways the screens draw smaller, so the band the board gets is a good half of the
// height (it was 0.38 of it at the upright scale), and every layout still sits inside it, in the
// standard rows and in the longer ones of GameExtras.landscapeRows.
TEST_F(FramingTest, HeldSidewaysTheBandIsTallerAndEveryLayoutStaysInsideIt) {
    const glm::vec2 screen(1920.0f, 1080.0f);
    Engine::Screen::Set(static_cast<int>(screen.x), static_cast<int>(screen.y), 420.0f);
    for (bool landscapeRows : {false, true}) {
        ZEQ::Pool::Get<GameExtras>()->landscapeRows = landscapeRows;
        app::SceneHandles scene;
        Engine::World::Instance().LoadScene([&] { scene = app::BuildGameScene(); });
        ASSERT_NE(scene.gamePlay, nullptr);
        scene.camera->aspect = screen.x / screen.y;
        for (int tubes : {2, 5, 8, 14}) {
            SCOPED_TRACE(testing::Message() << tubes << " tubes" << (landscapeRows ? " in the longer rows" : ""));
            ASSERT_TRUE(scene.gamePlay->SetLevelData(Tubes(tubes)));
            Frames(2);
            const float caption = Edge("GamePlayUI/TopButtons/textLevel", true);
            const float helps = Edge("GamePlayUI/BottomButtons", false);
            EXPECT_GT((helps - caption) / screen.y, 0.5f);
            const glm::mat4 vp = scene.camera->ViewProjection();
            for (TubeSprite* tube : scene.board->ListTubeSprites()) {
                if (!tube->gameObject()->ActiveInHierarchy()) continue;
                for (float y : {Render::TubeShape::TOP, Render::TubeShape::BOTTOM}) {
                    const glm::vec3 pixel = Render::WorldToPixel(vp, tube->transform().Position() + glm::vec3(0.0f, y, 0.0f), screen);
                    EXPECT_GT(pixel.y, caption);
                    EXPECT_LT(pixel.y, helps);
                    EXPECT_GT(pixel.x, 0.0f);
                    EXPECT_LT(pixel.x, screen.x);
                }
            }
        }
    }
}

// The camera frames the board between the screens: the top bar above it, the helps and the
// banner below it, for every layout from one row of two tubes to three rows of fourteen.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/GameScene.h"
#include "board/BoardLimits.h"
#include "board/GamePlaySprite.h"
#include "board/LevelSprite.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/World.h"
#include "support/TestSupport.h"

namespace {

class FramingTest : public testsupport::EngineTest {};

LevelData Tubes(int numberTube) {
    LevelData level;
    level.numberTube = numberTube;
    level.tubeData.push_back({{0, 0, 0, 0}});
    return level;
}

TEST_F(FramingTest, EveryLayoutSitsBetweenTheTopBarAndTheHelps) {
    app::SceneHandles scene;
    Engine::World::Instance().LoadScene([&] { scene = app::BuildGameScene(); });
    ASSERT_NE(scene.gamePlay, nullptr);
    for (int tubes : {2, 3, 5, 7, 10, 14}) {
        SCOPED_TRACE(tubes);
        ASSERT_TRUE(scene.gamePlay->SetLevelData(Tubes(tubes)));
        Frames(2);
        const glm::vec2 screen(1080.0f, 1920.0f);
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
        // The caption and the top buttons end at about 13% of the height; the helps start at
        // about 76% (their top edge is 490 units above the bottom of 1920).
        EXPECT_GT(top, 0.13f * screen.y);
        EXPECT_LT(bottom, 0.76f * screen.y);
        EXPECT_GT(left, 0.0f);
        EXPECT_LT(right, screen.x);
        // As large as the band allows: the board's width or its height is what limits it.
        const float widthShare = (right - left) / screen.x;
        const float heightShare = (bottom - top) / ((0.76f - 0.13f) * screen.y);
        EXPECT_GT(std::max(widthShare, heightShare), 0.7f) << widthShare << " " << heightShare;
    }
}

}  // namespace

// The game's camera keeps every board layout, up to fifteen tubes in three rows, on a portrait
// screen, with rows and columns in their on-screen order.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/BoardCamera.h"
#include "app/GameScene.h"
#include "board/LevelSprite.h"
#include "board/TubeSprite.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraFit.h"
#include "platform/scene/World.h"
#include "support/Projection.h"
#include "support/TestSupport.h"

namespace {

using testsupport::Extent;
using testsupport::Project;

class BoardCameraTest : public testsupport::EngineTest {};

TEST_F(BoardCameraTest, EveryBoardLayoutFitsThePortraitScreen) {
    app::SceneHandles scene;
    Engine::World::Instance().LoadScene([&] { scene = app::BuildGameScene(); });
    ASSERT_NE(scene.camera, nullptr);
    ASSERT_NE(scene.board, nullptr);
    scene.camera->aspect = 540.0f / 960.0f;
    auto* fit = scene.camera->GetComponent<Render::FitCamera>();
    ASSERT_NE(fit, nullptr);

    for (int regular = 1; regular <= 14; ++regular) {
        for (int bonus : {0, 1}) {
            scene.board->SetupNumberTube(regular, bonus);
            Frames(1);  // the camera refits as the frame runs
            const auto box = app::BoardViewBounds(*scene.board);
            ASSERT_TRUE(box.has_value());
            const glm::mat4 vp = scene.camera->ViewProjection();
            const Extent e = Project(vp, *box);
            const std::string where = std::to_string(regular) + "+" + std::to_string(bonus) + " tubes";
            EXPECT_GE(e.low.x, -1.0f) << where;
            EXPECT_LE(e.high.x, 1.0f) << where;
            EXPECT_GE(e.low.y, -1.0f) << where;
            EXPECT_LE(e.high.y, 1.0f) << where;
            EXPECT_GT(e.high.x - e.low.x, 0.5f) << where << ": the board uses the screen";

            // Rows: a farther tube (larger z) shows higher; along a row larger x is further right.
            std::vector<TubeSprite*> shown;
            for (TubeSprite* t : scene.board->ListTubeSprites())
                if (t->gameObject()->ActiveInHierarchy()) shown.push_back(t);
            const glm::vec2 size{540.0f, 960.0f};
            for (TubeSprite* a : shown)
                for (TubeSprite* b : shown) {
                    const glm::vec3 pa = a->transform().Position(), pb = b->transform().Position();
                    const glm::vec3 sa = Render::WorldToPixel(vp, pa, size), sb = Render::WorldToPixel(vp, pb, size);
                    if (pa.z > pb.z + 1.0f) {
                        EXPECT_LT(sa.y, sb.y) << where;
                    }
                    if (std::abs(pa.z - pb.z) < 1e-3f && pa.x > pb.x + 0.1f) {
                        EXPECT_GT(sa.x, sb.x) << where;
                    }
                }
        }
    }
}

}  // namespace

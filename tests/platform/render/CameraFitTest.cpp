// Fitting the camera: a box in view, as large as the margin allows and centred; and the game's
// camera keeping every board layout, up to fifteen tubes in three rows, on a portrait screen.

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "app/BoardCamera.h"
#include "app/GameScene.h"
#include "board/LevelSprite.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraFit.h"
#include "platform/scene/World.h"
#include "support/TestSupport.h"

namespace {

struct Extent {
    glm::vec2 low{std::numeric_limits<float>::infinity()};
    glm::vec2 high{-std::numeric_limits<float>::infinity()};
    float nearest = std::numeric_limits<float>::infinity();  // smallest clip w
};

// Where the corners of a box land in normalised device coordinates.
Extent Project(const glm::mat4& viewProjection, const Render::Bounds& box) {
    Extent e;
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 c{(i & 1) ? box.max.x : box.min.x, (i & 2) ? box.max.y : box.min.y, (i & 4) ? box.max.z : box.min.z};
        const glm::vec4 clip = viewProjection * glm::vec4(c, 1.0f);
        const glm::vec2 ndc = glm::vec2(clip) / clip.w;
        e.low = glm::min(e.low, ndc);
        e.high = glm::max(e.high, ndc);
        e.nearest = std::min(e.nearest, clip.w);
    }
    return e;
}

class CameraFitTest : public testsupport::EngineTest {
protected:
    Render::Camera* MakeCamera(float fov, float aspect) {
        auto* camera = Engine::World::Instance().CreateObject("Camera")->AddComponent<Render::Camera>();
        camera->fieldOfView = fov;
        camera->aspect = aspect;
        return camera;
    }
    static void Place(Render::Camera& camera, const Render::CameraPose& pose) {
        camera.transform().SetPosition(pose.position);
        camera.target = pose.target;
    }
};

TEST_F(CameraFitTest, TheBoxFillsTheViewUpToTheMarginAndIsCentred) {
    struct Case {
        Render::Bounds box;
        glm::vec3 direction;
        float fov, aspect, margin;
    };
    const Case cases[] = {
        {{{-5, -2, -10}, {5, 4, 4}}, {0, -0.75f, 0.66f}, 36, 9.0f / 16.0f, 0.05f},  // a wide board, portrait
        {{{-1, -2, -1}, {1, 4, 1}}, {0, -0.75f, 0.66f}, 36, 9.0f / 16.0f, 0.05f},   // a single tube: tall
        {{{-5, -2, -10}, {5, 4, 4}}, {0, -0.75f, 0.66f}, 50, 16.0f / 9.0f, 0.1f},   // landscape
        {{{2, 0, 3}, {9, 1, 4}}, {0.3f, -0.2f, 1.0f}, 60, 1.0f, 0.0f},              // off the origin, turned
        {{{-20, -1, -1}, {20, 1, 1}}, {0, -0.1f, 1}, 30, 0.5f, 0.02f},              // a long thin bar
    };
    for (const Case& c : cases) {
        Render::Camera* camera = MakeCamera(c.fov, c.aspect);
        Place(*camera, Render::FitView(c.box, c.direction, c.fov, c.aspect, c.margin));
        const glm::vec3 forward = glm::normalize(c.direction);
        EXPECT_NEAR(glm::dot(camera->Forward(), forward), 1.0f, 1e-4f) << "looks along the asked direction";

        const Extent e = Project(camera->ViewProjection(), c.box);
        const float edge = 1.0f - c.margin;
        EXPECT_GT(e.nearest, 0.0f) << "the whole box is in front of the camera";
        EXPECT_GE(e.low.x, -edge - 1e-3f);
        EXPECT_GE(e.low.y, -edge - 1e-3f);
        EXPECT_LE(e.high.x, edge + 1e-3f);
        EXPECT_LE(e.high.y, edge + 1e-3f);
        // As large as it can be: one axis reaches the margin on both sides.
        const bool wide = std::abs(e.high.x - edge) < 2e-3f && std::abs(e.low.x + edge) < 2e-3f;
        const bool tall = std::abs(e.high.y - edge) < 2e-3f && std::abs(e.low.y + edge) < 2e-3f;
        EXPECT_TRUE(wide || tall) << "x " << e.low.x << ".." << e.high.x << ", y " << e.low.y << ".." << e.high.y;
        EXPECT_NEAR(e.low.x + e.high.x, 0.0f, 2e-3f) << "centred across";
        EXPECT_NEAR(e.low.y + e.high.y, 0.0f, 2e-3f) << "centred up and down";
        Engine::Destroy(camera->gameObject());
    }
}

TEST_F(CameraFitTest, EveryBoardLayoutFitsThePortraitScreen) {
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

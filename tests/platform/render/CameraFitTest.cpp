// Fitting the camera: a box in view, as large as the margin allows and centred.

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "platform/render/Camera.h"
#include "platform/render/CameraFit.h"
#include "platform/scene/World.h"
#include "support/Projection.h"
#include "support/TestSupport.h"

namespace {

using testsupport::Extent;
using testsupport::Project;

// Poses a camera with the result of FitView, projects the fitted box back through that camera's
// ViewProjection and checks where it lands in the view. MakeCamera sets the lens, Place applies
// the pose, and Project measures the extent that is held against the margin. The camera and
// FitView must get the same field of view and aspect, or the measured box would not be the one
// that was fitted.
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
        // The directions are not exactly unit length, (0.3, -0.2, 1) is about 1.06 long, so this
        // one is normalised before its dot product is compared with 1.
        const glm::vec3 forward = glm::normalize(c.direction);
        EXPECT_NEAR(glm::dot(camera->Forward(), forward), 1.0f, 1e-4f) << "looks along the asked direction";

        // The view runs from -1 to 1 on both axes, so a margin of 0.05 puts the edge at 0.95
        // either side of the centre.
        const Extent e = Project(camera->ViewProjection(), c.box);
        const float edge = 1.0f - c.margin;
        EXPECT_GT(e.nearest, 0.0f) << "the whole box is in front of the camera";
        EXPECT_GE(e.low.x, -edge - 1e-3f);
        EXPECT_GE(e.low.y, -edge - 1e-3f);
        EXPECT_LE(e.high.x, edge + 1e-3f);
        EXPECT_LE(e.high.y, edge + 1e-3f);
        // As large as it can be: one axis reaches the margin on both sides.
        const bool wide = std::abs(e.high.x - edge) < 2e-3f && std::abs(e.low.x + edge) < 2e-3f;
        // Both ends of an axis must lie within 0.002 of the edge, so a box that touches one side
        // only, or stays too small, fails.
        const bool tall = std::abs(e.high.y - edge) < 2e-3f && std::abs(e.low.y + edge) < 2e-3f;
        EXPECT_TRUE(wide || tall) << "x " << e.low.x << ".." << e.high.x << ", y " << e.low.y << ".." << e.high.y;
        EXPECT_NEAR(e.low.x + e.high.x, 0.0f, 2e-3f) << "centred across";
        EXPECT_NEAR(e.low.y + e.high.y, 0.0f, 2e-3f) << "centred up and down";
        Engine::Destroy(camera->gameObject());
    }
}

}  // namespace

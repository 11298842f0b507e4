// The ray from a pixel into the scene and the pick of the tap target it meets.

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/input/TapRay.h"
#include "platform/input/TapTarget.h"
#include "platform/render/Camera.h"
#include "platform/scene/World.h"
#include "support/TestSupport.h"

namespace {

constexpr float EPS = 1e-4f;

// A camera at the origin looking along +z, 90 degrees high, square view.
Render::Camera* StraightCamera() {
    auto* camera = Engine::World::Instance().CreateObject("Camera")->AddComponent<Render::Camera>();
    camera->target = {0.0f, 0.0f, 1.0f};
    camera->fieldOfView = 90.0f;
    camera->aspect = 1.0f;
    return camera;
}

float DistanceToRay(const Input::Ray& ray, const glm::vec3& p) {
    const glm::vec3 d = p - ray.origin;
    return glm::length(d - glm::dot(d, ray.direction) * ray.direction);
}

class TapRayTest : public testsupport::EngineTest {};

TEST_F(TapRayTest, PixelsMapToDirectionsWithXRightAndYUp) {
    Render::Camera* camera = StraightCamera();
    const glm::vec2 size{200.0f, 200.0f};
    struct Case {
        glm::vec2 pixel;
        glm::vec3 direction;
    };
    const Case cases[] = {
        {{100, 100}, {0, 0, 1}},   // centre: straight ahead
        {{200, 100}, {1, 0, 1}},   // right edge: 45 degrees to +x
        {{0, 100}, {-1, 0, 1}},    // left edge
        {{100, 0}, {0, 1, 1}},     // top edge: 45 degrees up (pixel rows grow downwards)
        {{100, 200}, {0, -1, 1}},  // bottom edge
    };
    for (const Case& c : cases) {
        const Input::Ray ray = Input::PixelToRay(camera->ViewProjection(), c.pixel, size);
        const glm::vec3 expected = glm::normalize(c.direction);
        EXPECT_NEAR(ray.direction.x, expected.x, EPS) << c.pixel.x << "," << c.pixel.y;
        EXPECT_NEAR(ray.direction.y, expected.y, EPS) << c.pixel.x << "," << c.pixel.y;
        EXPECT_NEAR(ray.direction.z, expected.z, EPS) << c.pixel.x << "," << c.pixel.y;
        EXPECT_NEAR(ray.origin.z, camera->nearClip, EPS);  // starts on the near plane
    }
}

TEST_F(TapRayTest, ARayThroughTheProjectedPixelPassesThroughThePoint) {
    auto* object = Engine::World::Instance().CreateObject("Camera");
    object->transform().SetPosition({1.0f, 14.0f, -16.0f});
    auto* camera = object->AddComponent<Render::Camera>();
    camera->target = {0.5f, 0.0f, -2.0f};
    camera->fieldOfView = 36.0f;
    camera->aspect = 540.0f / 960.0f;
    const glm::vec2 size{540.0f, 960.0f};
    for (const glm::vec3 p : {glm::vec3(0, 0, 0), glm::vec3(-4, 2.3f, 3.25f), glm::vec3(4, -2, -9.75f), glm::vec3(2, 3.7f, 0)}) {
        const glm::vec3 pixel = Render::WorldToPixel(camera->ViewProjection(), p, size);
        const Input::Ray ray = Input::PixelToRay(camera->ViewProjection(), glm::vec2(pixel), size);
        EXPECT_LT(DistanceToRay(ray, p), 1e-3f) << p.x << "," << p.y << "," << p.z;
        EXPECT_GT(glm::dot(p - ray.origin, ray.direction), 0.0f);
    }
}

TEST_F(TapRayTest, TheBoxIsUprightAndFacesTheViewer) {
    // A viewer at (0, 0, -10) looking at a box at the origin, 0.8 by 2.6 half extents; rays aim
    // at points of the box's plane (which faces the viewer: z = 0).
    struct Case {
        glm::vec3 origin;
        glm::vec3 aim;
        bool hit;
    };
    const Case cases[] = {
        {{0, 0, -10}, {0, 0, 0}, true},
        {{0, 0, -10}, {0.79f, 0, 0}, true},
        {{0, 0, -10}, {0.81f, 0, 0}, false},
        {{0, 0, -10}, {0, 2.59f, 0}, true},
        {{0, 0, -10}, {0, -2.61f, 0}, false},
        {{0, 0, -10}, {-0.79f, -2.59f, 0}, true},
        // From the side the box turns to face the viewer: its width lies along z now.
        {{-10, 0, 0}, {0, 0, 0.79f}, true},
        {{-10, 0, 0}, {0, 0, 0.81f}, false},
        // From above and in front it stays upright: the top edge is where it was.
        {{0, 10, -10}, {0, 2.59f, 0}, true},
        {{0, 10, -10}, {0, 2.61f, 0}, false},
    };
    for (const Case& c : cases) {
        const Input::Ray ray{c.origin, glm::normalize(c.aim - c.origin)};
        const auto t = Input::HitTapBox(ray, {0, 0, 0}, 0.8f, 2.6f);
        EXPECT_EQ(t.has_value(), c.hit) << "aim " << c.aim.x << "," << c.aim.y << "," << c.aim.z;
        if (t && c.hit) {
            EXPECT_NEAR(*t, glm::length(c.aim - c.origin), 1e-3f);
        }
    }
    // A box behind the ray takes nothing.
    EXPECT_FALSE(Input::HitTapBox({{0, 0, 5}, {0, 0, 1}}, {0, 0, 0}, 0.8f, 2.6f).has_value());
}

TEST_F(TapRayTest, TheNearestTakingTargetIsPicked) {
    auto& world = Engine::World::Instance();
    auto target = [&](const char* name, float z) {
        Engine::GameObject* object = world.CreateObject(name);
        object->transform().SetPosition({0.0f, 0.0f, z});
        return object->AddComponent<Input::TapTarget>();
    };
    Input::TapTarget* near = target("Near", 2.0f);
    Input::TapTarget* far = target("Far", 6.0f);
    Input::TapTarget* aside = target("Aside", 4.0f);
    aside->transform().SetPosition({3.0f, 0.0f, 4.0f});
    const Input::Ray ray{{0, 0, -5}, {0, 0, 1}};

    EXPECT_EQ(Input::PickTapTarget(ray), near);
    near->SetEnabled(false);
    EXPECT_EQ(Input::PickTapTarget(ray), far) << "a switched-off target hides nothing behind it";
    near->SetEnabled(true);
    near->gameObject()->SetActive(false);
    EXPECT_EQ(Input::PickTapTarget(ray), far) << "a hidden target hides nothing behind it";
    far->gameObject()->SetActive(false);
    EXPECT_EQ(Input::PickTapTarget(ray), nullptr);
    EXPECT_EQ(Input::PickTapTarget({{3, 0, -5}, {0, 0, 1}}), aside);
}

}  // namespace

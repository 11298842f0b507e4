// Effects on a real display: a game-edited mesh, a pointer and a particle burst drawn, read back
// and found where they should be. Needs $DISPLAY (./scripts/test starts a virtual one).

#include <gtest/gtest.h>

#include "support/WindowFixture.h"

#include <cstdlib>

#include <glm/glm.hpp>

#include "platform/render/Camera.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleBurst.h"
#include "platform/render/Renderer.h"
#include "platform/scene/World.h"
#include "platform/window/Window.h"
#include "support/TestSupport.h"

namespace {

using Engine::GameObject;

// Draws a small scene in a real window, reads the picture back and looks at the colours where each
// object should appear. SetUp places a sheet, a pointer, a renderer with no mesh and a
// switched-off burst at separate spots before the clear colour. Each test then changes something,
// calls Draw and samples world positions through At, while the renderer's counts for the last
// frame tell how many things were drawn. The four colours are far apart, so one object cannot pass
// for another.
const glm::vec4 CLEAR{0.1f, 0.1f, 0.1f, 1.0f};
const glm::vec4 SHEET{0.9f, 0.1f, 0.1f, 1.0f};
const glm::vec4 POINTER{0.95f, 0.85f, 0.1f, 1.0f};
const glm::vec4 CONFETTI{0.1f, 0.9f, 0.2f, 1.0f};

glm::vec3 Rgb(const glm::u8vec4& p) { return glm::vec3(p) / 255.0f; }

// Hue and saturation without brightness: lighting changes the one, not the other.
glm::vec3 Chroma(const glm::vec3& c) {
    const float length = glm::length(c);
    // A black pixel has no direction to normalise, and dividing by its length would give NaN.
    return length > 1e-4f ? c / length : glm::vec3(0.0f);
}

// Half as bright, the sheet's colour is (0.45, 0.05, 0.05), which has the same chroma and still
// matches. The lower limit on brightness rejects dark pixels, the clear colour among them with a
// length of about 0.17.
bool Looks(const glm::vec3& seen, const glm::vec4& colour) {
    return glm::length(Chroma(seen) - Chroma(glm::vec3(colour))) < 0.12f && glm::length(seen) > 0.3f;
}

// The background is not lit, so its brightness counts too. The tolerance of 0.03 is between 7 and
// 8 steps of an 8-bit channel.
bool IsClear(const glm::vec3& seen) { return glm::length(seen - glm::vec3(CLEAR)) < 0.03f; }

class ParticlesAndMeshTest : public testsupport::WindowTestBase {
protected:
    void SetUp() override {
        WindowTestBase::SetUp();
        // Without a window there is nothing to build the scene for, and the pointers below stay
        // null.
        if (NotOpened()) return;

        auto& world = Engine::World::Instance();
        camera = world.CreateObject("Camera")->AddComponent<Render::Camera>();
        camera->transform().SetPosition({0.0f, 0.0f, -10.0f});
        camera->clearColor = CLEAR;

        // A flat grid stood up to face the camera: the kind of surface the water is.
        GameObject* sheet = world.CreateObject("Sheet");
        sheet->transform().SetPosition({-1.0f, 1.5f, 0.0f});
        // A grid faces +y. Turned by -90 degrees about x it faces -z, towards the camera at z =
        // -10.
        sheet->transform().SetLocalEulerAngles({-90.0f, 0.0f, 0.0f});
        filter = sheet->AddComponent<Render::MeshFilter>();
        filter->mesh = Render::GridMesh(1.2f, 1.2f, 4, 4);
        sheetRenderer = sheet->AddComponent<Render::MeshRenderer>();
        sheetRenderer->shape = Render::Shape::Custom;
        sheetRenderer->material = Render::MakeMaterial("Sheet", SHEET);

        // A Custom shape with nothing to draw.
        GameObject* empty = world.CreateObject("NoFilter");
        auto* nothing = empty->AddComponent<Render::MeshRenderer>();
        nothing->shape = Render::Shape::Custom;
        nothing->material = Render::MakeMaterial("Nothing", {1, 1, 1, 1});

        pointer = world.CreateObject("Pointer");
        pointer->transform().SetPosition({-1.0f, -1.5f, 0.0f});
        auto* arrow = pointer->AddComponent<Render::MeshRenderer>();
        arrow->shape = Render::Shape::Pointer;
        arrow->material = Render::MakeMaterial("Pointer", POINTER);

        // Pieces that stay where they are thrown, so the picture shows them at the burst.
        GameObject* object = world.CreateObject("Burst");
        object->SetActive(false);
        object->transform().SetPosition({1.0f, -1.5f, 0.0f});
        burst = object->AddComponent<Render::ParticleBurst>();
        burst->count = 40;
        burst->speedMin = burst->speedMax = 0.0f;
        burst->gravity = glm::vec3(0.0f);
        burst->size = 0.6f;
        burst->palette = {CONFETTI};
        Frames(1);
    }

    Render::Image Draw() {
        window->RenderFrame();
        // The pixels are read before Present, as a buffer's contents need not survive being
        // presented.
        Render::Image image = window->ReadPixels();
        window->Present();
        return image;
    }
    glm::vec3 At(const Render::Image& image, const glm::vec3& world) const {
        // Projects the world point to a pixel and averages the 3 by 3 block around it, so one odd
        // pixel cannot decide a check. The point must therefore lie at least a pixel inside the
        // picture.
        const glm::vec3 p = Render::WorldToPixel(camera->ViewProjection(), world, glm::vec2(window->FramebufferSize()));
        glm::vec3 sum{0.0f};
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) sum += Rgb(image.At(static_cast<int>(p.x) + dx, static_cast<int>(p.y) + dy));
        return sum / 9.0f;
    }

    Render::Camera* camera = nullptr;
    Render::MeshFilter* filter = nullptr;
    Render::MeshRenderer* sheetRenderer = nullptr;
    GameObject* pointer = nullptr;
    Render::ParticleBurst* burst = nullptr;
};

TEST_F(ParticlesAndMeshTest, TheMeshThePointerAndTheBurstShow) {
    Render::Image image = Draw();
    const auto& stats = window->Renderer().LastFrame();
    EXPECT_EQ(stats.opaque, 2) << "the sheet and the pointer; a Custom shape without a mesh draws nothing";
    EXPECT_EQ(stats.particles, 0) << "the burst waits to be switched on";
    EXPECT_TRUE(IsClear(At(image, {1.0f, -1.5f, 0.0f})));

    const glm::vec3 sheet = At(image, {-1.0f, 1.5f, 0.0f});
    EXPECT_TRUE(Looks(sheet, SHEET)) << sheet.r << "," << sheet.g << "," << sheet.b;
    // The sheet is 1.2 high and centred at y = 1.5, so it ends at 2.1, and 2.4 is well clear of
    // it.
    EXPECT_TRUE(IsClear(At(image, {-1.0f, 2.4f, 0.0f}))) << "the sheet ends at its edge";

    // The arrow's shaft above the object's origin, nothing below its tip.
    const glm::vec3 shaft = At(image, {-1.0f, -1.5f + 0.75f, 0.0f});
    EXPECT_TRUE(Looks(shaft, POINTER)) << shaft.r << "," << shaft.g << "," << shaft.b;
    EXPECT_TRUE(IsClear(At(image, {-1.0f, -1.5f - 0.2f, 0.0f}))) << "the tip is the lowest point";

    burst->gameObject()->SetActive(true);
    image = Draw();
    EXPECT_EQ(window->Renderer().LastFrame().particles, 40);
    const glm::vec3 confetti = At(image, {1.0f, -1.5f, 0.0f});
    EXPECT_TRUE(Looks(confetti, CONFETTI)) << confetti.r << "," << confetti.g << "," << confetti.b;
    // This point is 1 unit above the burst, while the pieces have a size of 0.6 and do not move.
    EXPECT_TRUE(IsClear(At(image, {1.0f, -0.5f, 0.0f}))) << "pieces are small";
}

TEST_F(ParticlesAndMeshTest, AnEditedMeshIsDrawnAsItIsNow) {
    ASSERT_TRUE(Looks(At(Draw(), {-1.0f, 1.5f, 0.0f}), SHEET));
    std::vector<glm::vec3> moved = filter->mesh->Vertices();
    // The object is turned about x only, so its local x is the world's x, and the sheet's centre
    // goes from -1 to 1 although the object stays put.
    for (glm::vec3& v : moved) v.x += 2.0f;
    ASSERT_TRUE(filter->mesh->SetVertices(moved));
    filter->mesh->RecalculateNormals();
    Render::Image image = Draw();
    EXPECT_TRUE(IsClear(At(image, {-1.0f, 1.5f, 0.0f}))) << "the old place is empty";
    const glm::vec3 opaque = At(image, {1.0f, 1.5f, 0.0f});
    EXPECT_TRUE(Looks(opaque, SHEET)) << "the sheet shows where its vertices went";

    // A see-through material draws it with the transparent shapes, blended over the clear colour.
    sheetRenderer->material->color.a = 0.5f;
    image = Draw();
    EXPECT_EQ(window->Renderer().LastFrame().transparent, 1);
    // The sheet has changed lists and is not drawn twice, which leaves the pointer as the one
    // opaque shape.
    EXPECT_EQ(window->Renderer().LastFrame().opaque, 1);
    const glm::vec3 blended = At(image, {1.0f, 1.5f, 0.0f});
    // Half of the sheet's red over a clear red of 0.1 lands between the two. The margins of 0.1
    // rule out a sheet drawn solid as well as one not drawn at all.
    EXPECT_LT(blended.r, opaque.r - 0.1f);
    EXPECT_GT(blended.r, CLEAR.r + 0.1f);
    EXPECT_GT(blended.r, blended.g + 0.1f);

    // Another mesh in its place, the first one let go; then none at all.
    filter->mesh = Render::GridMesh(0.5f, 0.5f, 1, 1);
    image = Draw();
    EXPECT_TRUE(IsClear(At(image, {1.0f, 1.5f, 0.0f})));
    EXPECT_FALSE(IsClear(At(image, {-1.0f, 1.5f, 0.0f})));
    filter->mesh.reset();
    image = Draw();
    // The renderer keeps its shape and see-through material but has no mesh left, so it must drop
    // out of the count as well as the picture.
    EXPECT_EQ(window->Renderer().LastFrame().transparent, 0);
    EXPECT_TRUE(IsClear(At(image, {-1.0f, 1.5f, 0.0f})));
}

TEST_F(ParticlesAndMeshTest, HundredsOfPiecesAllShowAndGoAway) {
    // The pieces lie on top of one another, so the picture cannot tell how many there are; the
    // renderer's count does.
    burst->count = 600;
    burst->lifetime = 1.0f;
    burst->gameObject()->SetActive(true);
    Draw();
    EXPECT_EQ(window->Renderer().LastFrame().particles, 600);
    // 61 frames are about 1.02 seconds, just past the lifetime of 1.
    Frames(61);
    EXPECT_TRUE(IsClear(At(Draw(), {1.0f, -1.5f, 0.0f})));
    EXPECT_EQ(window->Renderer().LastFrame().particles, 0);
}

TEST_F(ParticlesAndMeshTest, APieceFadesOutAtTheEndOfItsLife) {
    burst->count = 1;
    burst->lifetime = 1.0f;
    burst->gameObject()->SetActive(true);
    // A single piece is used because several overlapping ones would cover for each other and hide
    // the fade.
    const glm::vec3 fresh = At(Draw(), {1.0f, -1.5f, 0.0f});
    EXPECT_GT(fresh.g, 0.6f);
    Frames(51);  // 85% of its life: half faded
    const glm::vec3 fading = At(Draw(), {1.0f, -1.5f, 0.0f});
    // At 0.85 seconds, 0.15 of the 0.3 second fade is left, so alpha is 0.5. Green 0.9 over a
    // clear 0.1 then comes to about 0.5, inside these limits.
    EXPECT_LT(fading.g, 0.56f);
    EXPECT_GT(fading.g, 0.25f);
}

}  // namespace

// Reduced motion, as the player's settings ask for it: the water stands still, the win confetti
// is one burst, the tutorial pointer does not bob; each goes back to moving when it is off.
#include "ScreensFixture.h"

#include <gmock/gmock.h>

#include <memory>
#include <vector>

#include "framework/Pool.h"
#include "game/records/PlayerSettings.h"
#include "game/screens/Confetti.h"
#include "game/screens/TutorialLevel.h"
#include "game/screens/WavesController.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleBurst.h"

namespace screenstest {
namespace {

// Switches reduced motion in the pooled PlayerSettings, which the effects consult as they run.
// Each test below compares an effect with the switch on and off: the water against a saved copy of
// its vertices, the confetti by the most bursts running at once, the pointer by its height. The
// water and the pointer are also switched while running, so a change has to take effect without a
// reload.
void SetReducedMotion(bool on) { ZEQ::Pool::Get<PlayerSettings>()->reducedMotion = on; }

using ReducedMotionTest = ScreensTest;

TEST_F(ReducedMotionTest, TheWaterStandsStillAtItsRestShapeAndMovesAgainWhenAllowed) {
    auto mesh = std::make_shared<Render::Mesh>();
    mesh->SetTriangles({{0.5f, 0.25f, 0.7f}, {-1.5f, 0.0f, 2.25f}, {3.0f, -0.5f, -1.0f}}, {0, 1, 2});
    ZEQ::WavesController* waves = nullptr;
    world().LoadScene([&] {
        Engine::GameObject* water = Make("Water");
        water->AddComponent<Render::MeshFilter>()->mesh = mesh;
        auto* renderer = water->AddComponent<Render::MeshRenderer>();
        renderer->shape = Render::Shape::Custom;
        waves = Make("Waves")->AddComponent<ZEQ::WavesController>();
        waves->waveMesh = renderer;
        waves->waveHeight = 0.5f;
    });
    Frames(1);
    // The wave controller's hooks are called by hand here, after the mesh has been assigned, so
    // the test decides exactly when the surface is recomputed.
    waves->BehaviourAwake();
    waves->UpdateSurface(0.0f);
    // A copy rather than a reference, since the mesh is rewritten in place by later updates and a
    // reference would follow it.
    const std::vector<glm::vec3> still = mesh->Vertices();

    SetReducedMotion(true);
    Frames(10);
    // The clock has moved on by now, so matching the shape of time zero shows that the update
    // ignores elapsed time instead of freezing the water wherever it was.
    waves->BehaviourUpdate(1.0f / 60.0f);
    EXPECT_EQ(mesh->Vertices(), still) << "the shape of time zero, whatever the time";
    // The first reduced update may still rewrite the mesh to bring it to rest. The version is
    // therefore read after it, and must not change in the updates that follow.
    const auto version = mesh->Version();
    for (int i = 0; i < 5; ++i) {
        Frames(7);
        waves->BehaviourUpdate(1.0f / 60.0f);
    }
    EXPECT_EQ(mesh->Version(), version) << "left alone once still: nothing to upload or redraw";

    SetReducedMotion(false);
    waves->BehaviourUpdate(1.0f / 60.0f);
    EXPECT_NE(mesh->Vertices(), still);
}

TEST_F(ReducedMotionTest, TheWinConfettiIsOneBurstInsteadOfAStream) {
    struct Case {
        bool reduced;
        // In full motion the four bursts start 0.2 s apart and live 3 s, so within the two seconds
        // watched all four are out together. Reduced, only the first one goes out.
        std::size_t mostAtOnce;
    };
    for (const Case c : {Case{false, 4}, Case{true, 1}}) {
        SCOPED_TRACE(c.reduced ? "reduced" : "full");
        SetReducedMotion(c.reduced);
        Confetti* confetti = nullptr;
        world().LoadScene([&] {
            Engine::GameObject* root = Make("Confetti");
            confetti = root->AddComponent<Confetti>();
            for (int i = 0; i < 4; ++i) Make("Burst" + std::to_string(i), root)->AddComponent<Render::ParticleBurst>()->count = 3;
        });
        Frames(1);
        confetti->StartEffect();
        std::size_t most = 0;
        for (int i = 0; i < 20; ++i) {  // two seconds
            Frames(1, 0.1);
            most = std::max(most, confetti->confettiListRunning.size());
        }
        EXPECT_EQ(most, c.mostAtOnce);
        EXPECT_EQ(confetti->isShowingConfetti, !c.reduced) << "the stream is over after its burst";
        // Brings the time to 3.5 s, past the end of a burst that started on the first frame and
        // lives 3 s. Only the reduced case can expect an empty list, because the full stream keeps
        // sending bursts out again.
        Frames(15, 0.1);
        if (c.reduced) {
            EXPECT_TRUE(confetti->confettiListRunning.empty()) << "the burst lives its usual time";
        }
    }
}

TEST_F(ReducedMotionTest, TheTutorialPointerStaysAtItsRestHeightWhileMotionIsReduced) {
    constexpr float REST_Y = 2.0f;
    Engine::GameObject* pointer = nullptr;
    // Set before the scene loads, so that the pointer does not move even on its first frame.
    SetReducedMotion(true);
    world().LoadScene([&] {
        Engine::GameObject* set = Make("Level0");
        set->AddComponent<TutorialLevel>();
        // No reference to the pointer is handed to TutorialLevel, which has to find it below the
        // step by itself.
        pointer = Make("Pointer", Make("Step0", set));
        pointer->AddComponent<Render::MeshRenderer>()->shape = Render::Shape::Pointer;
        pointer->transform().SetLocalPosition(glm::vec3(0.0f, REST_Y, 0.0f));
    });
    auto y = [&] { return pointer->transform().LocalPosition().y; };
    for (int i = 0; i < 40; ++i) {
        Frames(1);
        ASSERT_FLOAT_EQ(y(), REST_Y) << "frame " << i;
    }
    SetReducedMotion(false);
    Frames(15);
    EXPECT_GT(y(), REST_Y + 0.1f) << "bobbing once allowed";
    SetReducedMotion(true);
    // A single frame has to be enough: the pointer returns to its rest height directly and does
    // not ease back.
    Frames(1);
    EXPECT_FLOAT_EQ(y(), REST_Y) << "back at rest at once";
    Frames(20);
    EXPECT_FLOAT_EQ(y(), REST_Y);
}

}  // namespace
}  // namespace screenstest

// The window's loop draws only the pixels that changed over the last frame kept in the back
// buffer, and particles under still screens from its layers; the picture must be the one a whole
// redraw of the same state gives. Needs $DISPLAY.

#include <gtest/gtest.h>

#include "support/WindowFixture.h"

#include <cstdlib>
#include <functional>
#include <string>

#include "app/GameScene.h"
#include "board/BallSprite.h"
#include "board/GamePlaySprite.h"
#include "board/LevelSprite.h"
#include "board/TubeSprite.h"
#include "game/screens/Confetti.h"
#include "game/screens/GroupGameOver.h"
#include "game/screens/GroupGamePlayUI.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleBurst.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Time.h"
#include "platform/scene/World.h"

namespace {

class ChangedPixelsTest : public testsupport::WindowTestBase {
protected:
    void SetUp() override {
        WindowTestBase::SetUp();
        if (NotOpened()) return;
        if (!window->DrawsChangedOnly())
            GTEST_SKIP() << "this GL's swap does not keep the back buffer: every frame is drawn whole";
        Engine::World::Instance().LoadScene([&] { scene = app::BuildGameScene(); });
        ASSERT_NE(scene.gamePlay, nullptr);
        ASSERT_TRUE(scene.gamePlay->SetLevelData(app::SampleLevel()));
        // Without the game flow the undo button wears its swinging ad icon, and screens that
        // move are drawn whole: the screens here hold still, as they do in play with undos left.
        auto* playScreen = Engine::World::Instance().FindObjectOfType<GroupGamePlayUI>();
        ASSERT_NE(playScreen, nullptr);
        ASSERT_NE(playScreen->adIconUndo, nullptr);
        playScreen->adIconUndo->gameObject()->SetActive(false);
        Frames(2);
        window->RenderFrame();
        window->Present();
    }

    // The loop's frame (drawn over the last one where it changed), then the whole redraw of the
    // same state; how many pixels of the two differ by more than `rounding` in a channel. A loop
    // that may find nothing changed (mustDraw false) keeps its picture, which must be the whole
    // redraw's too.
    int Compare(const std::string& what, bool expectPartial = true, bool mustDraw = true, int rounding = 2) {
        const bool drawn = window->RenderFrameIfChanged();
        const std::int64_t pixels = loopPixels = window->Renderer().LastFrame().drawnPixels;
        const Render::Image loop = window->ReadPixels();
        window->RenderFrame();
        const Render::Image whole = window->ReadPixels();
        window->Present();
        if (mustDraw) {
            EXPECT_TRUE(drawn) << what << ": something moved, so the frame is drawn";
        }
        const std::int64_t all = static_cast<std::int64_t>(whole.width) * whole.height;
        if (expectPartial && drawn) {
            EXPECT_LT(pixels, all / 2) << what << ": only the changed part is drawn";
        }
        EXPECT_EQ(loop.width, whole.width);
        EXPECT_EQ(loop.height, whole.height);
        int differing = 0;
        for (std::size_t i = 0; i < loop.rgba.size() && i < whole.rgba.size(); i += 4)
            for (std::size_t c = 0; c < 3; ++c)
                if (std::abs(int{loop.rgba[i + c]} - int{whole.rgba[i + c]}) > rounding) {
                    ++differing;
                    break;
                }
        return differing;
    }

    app::SceneHandles scene;
    std::int64_t loopPixels = 0;  // what the loop's frame of the last Compare drew
};

TEST_F(ChangedPixelsTest, NothingChangedDrawsNothingAndAChangeDrawsAgain) {
    EXPECT_FALSE(window->RenderFrameIfChanged()) << "the same state twice: the window keeps its picture";
    scene.board->Tube(0)->listBall.back()->MeshRenderer()->material->color = {0.9f, 0.1f, 0.9f, 1.0f};
    EXPECT_TRUE(window->RenderFrameIfChanged()) << "a shared material recoloured";
    window->Present();
    EXPECT_FALSE(window->RenderFrameIfChanged());
}

TEST_F(ChangedPixelsTest, TheLoopsFrameIsTheWholeRedrawAtRestWithALiftedBallAndWithDimming) {
    // At rest: only the water's surface moves.
    for (int i = 0; i < 3; ++i) {
        Frames(1);
        EXPECT_EQ(Compare("at rest"), 0);
    }

    // A ball lifted: it flies up out of its tube over a few frames, then waits above it.
    TubeSprite* tube = scene.board->Tube(2);
    ASSERT_FALSE(tube->listBall.empty());
    ASSERT_TRUE(tube->Touch());
    for (int i = 0; i < 12; ++i) {
        Frames(1);
        EXPECT_EQ(Compare("lifting, frame " + std::to_string(i)), 0);
    }
    ASSERT_NE(scene.board->SelectingBall(), nullptr);

    // Dimming: another tube's overlay fades in over some frames, with the ball still up.
    TubeSprite* dimmed = scene.board->Tube(0);
    dimmed->EnableBlur(true);
    for (int i = 1; i <= 4; ++i) {
        scene.board->m_TubeBlurMat->color = {0.0f, 0.0f, 0.0f, 0.1f * static_cast<float>(i)};
        Frames(1);
        // The overlay's material is shared with every tube's overlay, so the whole board may change.
        EXPECT_EQ(Compare("dimming " + std::to_string(i), false), 0);
    }
    Frames(1);
    EXPECT_EQ(Compare("dimmed, at rest"), 0);
}

TEST_F(ChangedPixelsTest, FarApartChangesAreDrawnAsBoxesOfTheirOwn) {
    // Two balls recoloured, the first tube's top one and the third tube's bottom one: two small
    // boxes are drawn, fewer pixels than even the box between their centres holds, and the
    // picture is the whole redraw's.
    BallSprite* top = scene.board->Tube(0)->TopBall();
    ASSERT_NE(top, nullptr);
    ASSERT_FALSE(scene.board->Tube(2)->listBall.empty());
    BallSprite* bottom = scene.board->Tube(2)->listBall.back();
    top->MeshRenderer()->material = Render::MakeMaterial("Changed", {0.9f, 0.1f, 0.9f, 1.0f});
    bottom->MeshRenderer()->material = Render::MakeMaterial("Changed", {0.1f, 0.9f, 0.9f, 1.0f});

    const Render::Camera* camera = Render::Camera::Main();
    ASSERT_NE(camera, nullptr);
    const glm::vec2 size(window->FramebufferSize());
    auto pixel = [&](const BallSprite* ball) {
        const glm::vec4 clip = camera->ViewProjection() * glm::vec4(ball->transform().Position(), 1.0f);
        return (glm::vec2(clip) / clip.w * 0.5f + 0.5f) * size;
    };
    const glm::vec2 between = glm::abs(pixel(top) - pixel(bottom));
    EXPECT_EQ(Compare("two balls far apart"), 0);
    EXPECT_LT(loopPixels, static_cast<std::int64_t>(between.x * between.y));
}

TEST_F(ChangedPixelsTest, AScreenWidgetThatChangesIsDrawnInItsBoxAlone) {
    // The caption's text and then its colour change, as the undo count's do after a move; then
    // the button beside it goes, and comes back: each frame draws the widget's box (where it was
    // and where it is), and the picture is the whole redraw's.
    auto* playScreen = Engine::World::Instance().FindObjectOfType<GroupGamePlayUI>();
    ASSERT_NE(playScreen, nullptr);
    ASSERT_NE(playScreen->textLevel, nullptr);
    playScreen->textLevel->text = "LEVEL 1234";
    EXPECT_EQ(Compare("the caption's text"), 0);
    playScreen->textLevel->color = {1.0f, 0.3f, 0.3f, 1.0f};
    EXPECT_EQ(Compare("the caption's colour"), 0);
    ASSERT_NE(playScreen->buttonReplay, nullptr);
    playScreen->buttonReplay->gameObject()->SetActive(false);
    EXPECT_EQ(Compare("the replay button gone"), 0);
    playScreen->buttonReplay->gameObject()->SetActive(true);
    EXPECT_EQ(Compare("the replay button back"), 0);
}

TEST_F(ChangedPixelsTest, ParticlesUnderStillScreensComeFromTheLayersAsAWholeRedrawDrawsThem) {
    // A burst over the board and under the play screen's buttons and caption.
    auto& world = Engine::World::Instance();
    Engine::GameObject* object = world.CreateObject("Burst");
    object->SetActive(false);
    TubeSprite* tube = scene.board->Tube(2);
    object->transform().SetPosition(tube->transform().Position());
    auto* burst = object->AddComponent<Render::ParticleBurst>();
    burst->count = 60;
    burst->seed = 11;
    object->SetActive(true);
    for (int i = 0; i < 6; ++i) {
        Frames(1);
        EXPECT_EQ(Compare("pieces flying, frame " + std::to_string(i), false), 0);
    }
    EXPECT_TRUE(window->Renderer().HasLayers()) << "particles under still screens are drawn from the layers";

    // A ball lifted out of the tube they fly from: where it moves the board is drawn again, and
    // where it was the layer no longer holds the board, so pieces passing there later show the
    // board as it is now.
    ASSERT_TRUE(tube->Touch());
    for (int i = 0; i < 24; ++i) {
        Frames(1);
        EXPECT_EQ(Compare("lifting under the pieces, frame " + std::to_string(i), false), 0);
    }

    // Gone: where the last pieces were the board shows again.
    object->SetActive(false);
    Frames(1);
    EXPECT_EQ(Compare("pieces gone", false), 0);
    Frames(1);
    EXPECT_EQ(Compare("after the pieces"), 0);
}

// The win screen comes in over the board while the confetti starts under it: the screens change
// in every frame of their slide, the pieces too, and then the screens rest over moving pieces. At
// a time scale of 0 the slide stops half way and the picture must hold what a whole redraw shows.
TEST_F(ChangedPixelsTest, TheWinScreenComingInOverTheConfettiIsTheWholeRedrawInEveryFrame) {
    auto& world = Engine::World::Instance();
    auto* winScreen = world.FindObjectOfType<GroupGameOver>(true);
    auto* confetti = world.FindObjectOfType<Confetti>(true);
    ASSERT_NE(winScreen, nullptr);
    ASSERT_NE(confetti, nullptr);
    struct Case {
        const char* what;
        float timeScale;
        int framesBefore;  // of the slide, before the time scale is set
    };
    const Case cases[] = {{"at time scale 1", 1.0f, 0}, {"stopped half way", 0.0f, 8}, {"stopped at the start", 0.0f, 1}};
    // The screens' layer holds premultiplied colour in 8 bits: where the cover, a panel and the
    // edge of its text blend over each other it rounds one step more than drawing them straight.
    constexpr int LAYER_ROUNDING = 3;
    struct TimeScaleBack {
        ~TimeScaleBack() { Engine::Time::SetTimeScale(1.0f); }
    } timeScaleBack;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine::Time::SetTimeScale(1.0f);
        confetti->gameObject()->SetActive(true);
        confetti->StartEffect();
        winScreen->StartEffect();
        for (int i = 0; i < c.framesBefore; ++i) {
            Frames(1);
            EXPECT_EQ(Compare("coming in, frame " + std::to_string(i), false), 0);
        }
        Engine::Time::SetTimeScale(c.timeScale);
        for (int i = 0; i < 40; ++i) {
            Frames(1);
            const std::string what = "frame " + std::to_string(c.framesBefore + i);
            EXPECT_EQ(Compare(what, false, c.timeScale > 0.0f, LAYER_ROUNDING), 0);
        }
        EXPECT_TRUE(window->Renderer().HasLayers()) << "pieces under still screens are drawn from the layers";
        Engine::Time::SetTimeScale(1.0f);
        confetti->StopEffectImmediately();
        winScreen->Hide();
        Frames(1);
        EXPECT_EQ(Compare("the win screen gone", false), 0);
    }
}

}  // namespace

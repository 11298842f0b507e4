// The play screen's widgets as the scene lays them out: the note stays clear of the board and the
// buttons on every layout, and a disabled booster's ad mark never shows in part.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/GameScene.h"
#include "board/BallSprite.h"
#include "board/GamePlaySprite.h"
#include "board/LevelSprite.h"
#include "board/TubeSprite.h"
#include "framework/Pool.h"
#include "game/records/GameExtras.h"
#include "game/screens/GroupGamePlayUI.h"
#include "game/screens/TutorialSprite.h"
#include "platform/render/Camera.h"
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

// Builds the real game scene in the engine's world, puts its widgets into a chosen state, runs a
// few frames and then compares boxes in screen pixels. The first test sweeps the note over screen
// sizes, tube counts and the tutorial being on or off; the second switches two boosters between
// enabled and disabled. Both go through the world singleton, and the first also writes the pooled
// GameExtras, so its settings and the screen size are set before the scene is built. Boxes are
// read only after Frames has run, since they depend on the layout the frames produce.
class PlayScreenLayoutTest : public testsupport::EngineTest {};

// Each tube gets four different colours, wrapping at 12: tube 10 holds 10, 11, 0, 1. The deal is
// there to fill space, not to be won.
LevelData FullTubes(int numberTube) {
    LevelData level;
    level.numberTube = numberTube;
    for (int i = 0; i < numberTube; ++i) level.tubeData.push_back({{i % 12, (i + 1) % 12, (i + 2) % 12, (i + 3) % 12}});
    return level;
}

// An object without a RectTransform gives a default box instead of a failure, so pass only
// widgets, or the comparison says nothing about what is on screen.
ScreenBox BoxOf(Engine::GameObject& object) {
    const auto* rect = object.GetComponent<UI::RectTransform>();
    return rect ? WidgetBox(*rect) : ScreenBox{};
}

TEST_F(PlayScreenLayoutTest, TheNoteCoversNoBallAndNoButtonOnEveryLayout) {
    ZEQ::Pool::Get<GameExtras>()->settingsButton = true;  // the gear in the top bar, beside the note
    // Sideways twice: in the standard rows and in the longer rows of GameExtras.landscapeRows.
    for (const auto& [device, landscapeRows] : {std::pair{Desktop::PhonePreset(), false}, std::pair{Desktop::TabletPreset(), false},
                                                std::pair{Desktop::LandscapePreset(), false}, std::pair{Desktop::LandscapePreset(), true}}) {
        ZEQ::Pool::Get<GameExtras>()->landscapeRows = landscapeRows;
        Desktop::ApplyScreen(device, device.width, device.height);
        const glm::vec2 screen(static_cast<float>(device.width), static_cast<float>(device.height));
        app::SceneHandles scene;
        // The scene is rebuilt for each layout, so the handles and the pointers looked up below
        // hold for this pass only.
        Engine::World::Instance().LoadScene([&] { scene = app::BuildGameScene(); });
        ASSERT_NE(scene.gamePlay, nullptr);
        // The camera must share the proportions of the pixel screen, or the projected balls would
        // not line up with the widgets' boxes.
        scene.camera->aspect = screen.x / screen.y;
        auto* ui = Engine::FindObjectOfType<GroupGamePlayUI>(true);
        auto* tutorial = Engine::FindObjectOfType<TutorialSprite>(true);
        ASSERT_NE(ui, nullptr);
        ASSERT_NE(tutorial, nullptr);
        for (int regular = 1; regular <= 14; ++regular) {
            for (int bonus : {0, 1}) {
                // Skips only the lone tube, 1+0. That leaves 27 tube counts, up to 14+1, each with
                // and without the tutorial: 54 states per layout.
                if (regular + bonus < 2) continue;
                for (bool tutorialShown : {false, true}) {
                    SCOPED_TRACE(testing::Message() << device.name << (landscapeRows ? " (longer rows)" : "") << ", " << regular << "+" << bonus << " tubes"
                                                    << (tutorialShown ? ", tutorial" : ""));
                    // The level goes in first; the call after it then sets the number of tubes
                    // shown, with the bonus tube that the level data does not contain.
                    ASSERT_TRUE(scene.gamePlay->SetLevelData(FullTubes(regular)));
                    scene.board->SetupNumberTube(regular, bonus);
                    if (tutorialShown) {
                        tutorial->StartTutorial(0, 0);
                    } else {
                        // The scene is reused between states, so a tutorial started in the
                        // previous pass has to be stopped explicitly.
                        tutorial->StopTutorial();
                    }
                    // The longest of the notes, on two or three lines.
                    ui->ShowMessage("This deal cannot be won. Replay for a new one");
                    Frames(2);
                    // A hidden note would make the overlap checks below meaningless, so it must
                    // still be showing after the frames.
                    ASSERT_TRUE(ui->message->gameObject()->ActiveInHierarchy());
                    const ScreenBox note = BoxOf(*ui->message->gameObject());
                    EXPECT_GE(note.low.x, 0.0f) << note;
                    EXPECT_GE(note.low.y, 0.0f) << note;
                    EXPECT_LE(note.high.x, screen.x) << note;
                    EXPECT_LE(note.high.y, screen.y) << note;

                    // Every ball where it rests and where it hovers when lifted.
                    const glm::mat4 vp = scene.camera->ViewProjection();
                    // A ball is taken as a cube of side 1 around its centre. The positions are
                    // already in world space, hence the identity matrix below.
                    const glm::vec3 half(0.5f);
                    for (TubeSprite* tube : scene.board->ListTubeSprites()) {
                        if (!tube->gameObject()->ActiveInHierarchy()) continue;
                        // Starting from the lift position means a tube without balls is still
                        // checked at one place; a tube of four gives five.
                        std::vector<glm::vec3> places{tube->LiftPosition()};
                        for (BallSprite* ball : tube->listBall) places.push_back(ball->transform().Position());
                        for (const glm::vec3& at : places) {
                            const ScreenBox ball = testsupport::DrawnBox(vp, glm::mat4(1.0f), at - half, at + half, {}, screen);
                            EXPECT_FALSE(note.Overlaps(ball)) << note << " covers a ball of tube " << tube->tubeIndex << " " << ball;
                        }
                    }
                    for (UI::Button* button : Engine::FindObjectsOfType<UI::Button>(false)) {
                        if (!button->gameObject()->ActiveInHierarchy()) continue;
                        // Parts are checked one by one, because a child such as a badge may reach
                        // beyond its button's own rectangle.
                        for (UI::RectTransform* part : button->gameObject()->GetComponentsInChildren<UI::RectTransform>(false)) {
                            if (!part->gameObject()->ActiveInHierarchy()) continue;
                            EXPECT_FALSE(note.Overlaps(WidgetBox(*part))) << note << " covers " << part->gameObject()->Name();
                        }
                    }
                    for (UI::Text* words : tutorial->gameObject()->GetComponentsInChildren<UI::Text>(false)) {
                        if (!words->gameObject()->ActiveInHierarchy()) continue;
                        EXPECT_FALSE(note.Overlaps(BoxOf(*words->gameObject()))) << note << " covers the tutorial's words";
                    }
                }
            }
        }
    }
}

// Disabled, a booster shows its grey overlay; its green ad mark then shows whole or not at all.
TEST_F(PlayScreenLayoutTest, ADisabledBoostersAdMarkShowsWholeOrNotAtAll) {
    Engine::World::Instance().LoadScene([&] { app::BuildGameScene(); });
    auto* ui = Engine::FindObjectOfType<GroupGamePlayUI>(true);
    ASSERT_NE(ui, nullptr);
    // The member function pointer lets one loop run the same steps on both boosters.
    struct Booster {
        const char* name;
        void (GroupGamePlayUI::*enable)(bool);
        UI::Button* button;
        UI::Image* overlay;
    };
    for (const Booster& b : {Booster{"add tube", &GroupGamePlayUI::EnableButtonAddTube, ui->buttonShowAdAddTube, ui->buttonShowAdAddTubeDisable},
                             Booster{"remove colour", &GroupGamePlayUI::EnableButtonRemoveBall, ui->buttonShowAdRemoveBall,
                                     ui->buttonShowAdRemoveBallDisable}}) {
        SCOPED_TRACE(b.name);
        ASSERT_NE(b.button, nullptr);
        ASSERT_NE(b.overlay, nullptr);
        Engine::GameObject* mark = b.button->gameObject()->Find("AdMark");
        ASSERT_NE(mark, nullptr);
        // A child counts as active in the hierarchy only if its parents are, so the button must be
        // on before the overlay and the mark are asked.
        b.button->gameObject()->SetActive(true);
        // Disabling comes twice: from the scene's starting state, and again after enabling has
        // shown the mark.
        for (bool enable : {false, true, false}) {
            (ui->*b.enable)(enable);
            Frames(1);
            ASSERT_EQ(b.overlay->gameObject()->ActiveInHierarchy(), !enable);
            // Without this check, a mark that never appears would pass the disabled case.
            if (enable) {
                EXPECT_TRUE(mark->ActiveInHierarchy()) << "an enabled booster offers its ad";
                continue;
            }
            // The overlay is drawn over the button's other children: it must not reach the mark.
            const bool whole = mark->ActiveInHierarchy() && !BoxOf(*mark).Overlaps(BoxOf(*b.overlay->gameObject()));
            // Fails only for a mark that is showing and overlaps the overlay; a hidden mark
            // passes.
            EXPECT_TRUE(whole || !mark->ActiveInHierarchy()) << "the overlay covers part of the ad mark";
        }
    }
}

}  // namespace

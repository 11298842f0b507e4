// The play screen's undo badge, the booster buttons' disabled state and the badge icon's wobble.
#include "ScreensFixture.h"

#include <functional>

#include "game/screens/GroupGamePlayUI.h"

namespace screenstest {
namespace {

// Wires a GroupGamePlayUI by hand to a minimal tree of buttons, labels and overlays, then drives
// it through its public calls. SetNumberUndo updates the count and the ad badge together, while
// the two enable calls each pair a button's interactable state with its grey overlay. The badge
// icon's swing is not called from here: it begins when the scene wakes and advances only with the
// stepped frames, so angles are measured from that moment.
class PlayScreenTest : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        world().LoadScene([this] {
            Engine::GameObject* root = Make("GamePlayUI");
            ui = root->AddComponent<GroupGamePlayUI>();
            Engine::GameObject* undo = Make("Undo", root);
            ui->buttonUndo = undo->AddComponent<UI::Button>();
            ui->buttonUndoTextCount = Make("Count", undo)->AddComponent<UI::Text>();
            ui->showAdUndo = Make("AdBadge", undo);
            // The badge starts off, so the first case, with no undo left, has to switch it on
            // rather than find it already right.
            ui->showAdUndo->SetActive(false);
            ui->adIconUndo = Make("AdIcon", ui->showAdUndo)->AddComponent<UI::Image>();
            Engine::GameObject* addTube = Make("AddTube", root);
            ui->buttonShowAdAddTube = addTube->AddComponent<UI::Button>();
            ui->buttonShowAdAddTubeDisable = Make("Disable", addTube)->AddComponent<UI::Image>();
            Engine::GameObject* removeBall = Make("RemoveBall", root);
            ui->buttonShowAdRemoveBall = removeBall->AddComponent<UI::Button>();
            ui->buttonShowAdRemoveBallDisable = Make("Disable", removeBall)->AddComponent<UI::Image>();
        });
    }
    // Read in degrees about z, with the sign kept: the tests expect -20 and not 340.
    float IconAngle() const { return ui->adIconUndo->transform().LocalEulerAngles().z; }

    GroupGamePlayUI* ui = nullptr;
};

TEST_F(PlayScreenTest, BadgeShowsExactlyWhenNoUndoIsLeft) {
    struct Case {
        int count;
        bool badge;
        const char* label;
    };
    // In sequence, so the badge is seen both appearing and going away.
    const Case cases[] = {{0, true, "0"}, {1, false, "1"}, {0, true, "0"}, {12, false, "12"}, {3, false, "3"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        ui->SetNumberUndo(c.count);
        EXPECT_EQ(ui->showAdUndo->ActiveSelf(), c.badge);
        EXPECT_EQ(ui->buttonUndoTextCount->text, c.label);
    }
}

TEST_F(PlayScreenTest, DisablingABoosterGreysItAndRefusesPresses) {
    struct Booster {
        const char* name;
        std::function<void(bool)> enable;
        UI::Button* button;
        UI::Image* overlay;
        UI::Button* other;
        UI::Image* otherOverlay;
    };
    GroupGamePlayUI* screen = ui;
    const Booster boosters[] = {
        {"add tube", [screen](bool on) { screen->EnableButtonAddTube(on); }, ui->buttonShowAdAddTube,
         ui->buttonShowAdAddTubeDisable, ui->buttonShowAdRemoveBall, ui->buttonShowAdRemoveBallDisable},
        {"remove colour", [screen](bool on) { screen->EnableButtonRemoveBall(on); }, ui->buttonShowAdRemoveBall,
         ui->buttonShowAdRemoveBallDisable, ui->buttonShowAdAddTube, ui->buttonShowAdAddTubeDisable},
    };
    for (const Booster& b : boosters) {
        SCOPED_TRACE(b.name);
        int presses = 0;
        // Leaves the counter as the only listener, so a press counts once and runs nothing else.
        b.button->onClick.RemoveAllListeners();
        b.button->onClick.AddListener([&presses] { ++presses; });
        // Gives the other booster a known state first. Without it, the later checks that it was
        // left alone would depend on what an earlier case did.
        b.other->SetInteractable(true);
        b.otherOverlay->gameObject()->SetActive(false);

        b.enable(false);
        EXPECT_FALSE(b.button->Interactable());
        EXPECT_TRUE(b.overlay->gameObject()->ActiveSelf());
        // Press reports whether it was accepted; a refused press returns false and must not reach
        // the listener either.
        EXPECT_FALSE(b.button->Press());
        EXPECT_EQ(presses, 0);
        // The other booster is left alone.
        EXPECT_TRUE(b.other->Interactable());
        EXPECT_FALSE(b.otherOverlay->gameObject()->ActiveSelf());

        b.enable(true);
        EXPECT_TRUE(b.button->Interactable());
        EXPECT_FALSE(b.overlay->gameObject()->ActiveSelf());
        EXPECT_TRUE(b.button->Press());
        EXPECT_EQ(presses, 1);
    }
}

TEST_F(PlayScreenTest, BadgeIconSwingsLinearlyBackAndForthForEver) {
    // The screen woke with the scene; the badge is switched off, which does not stop the swing.
    EXPECT_FLOAT_EQ(IconAngle(), -20.0f);
    // One swing covers 40 degrees in 0.7 s, so each of these frames turns the icon by 2 degrees.
    constexpr double STEP = 0.7 / 20.0;  // twenty frames a swing
    struct Mark {
        int frames;  // since the wake-up
        float angle;
    };
    // Linear: a quarter of the swing is a quarter of the way; the second swing comes back.
    const Mark marks[] = {{5, -10.0f}, {20, 20.0f}, {25, 10.0f}, {40, -20.0f}, {45, -10.0f}, {1010, 0.0f}};
    int done = 0;
    for (const Mark& m : marks) {
        SCOPED_TRACE(m.frames);
        // Marks count from the wake-up, so only the difference from the previous mark is stepped;
        // they must stay in rising order.
        Frames(m.frames - done, STEP);
        done = m.frames;
        EXPECT_NEAR(IconAngle(), m.angle, 1e-3f);
    }
}

}  // namespace
}  // namespace screenstest

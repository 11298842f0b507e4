// The settings screen's component: the gear follows its switch, the switches flip the player's
// settings and show them, the sound is muted as the settings say.
#include "ScreensFixture.h"

#include <vector>

#include "framework/Pool.h"
#include "game/records/GameExtras.h"
#include "game/records/PlayerSettings.h"
#include "game/screens/SettingsUI.h"
#include "platform/audio/Sounds.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace screenstest {
namespace {

// Builds a small settings scene in code and checks how the component under test links the switch
// records, the player's settings, the widgets and the sound player. SetUp hands the component its
// buttons, labels and callbacks, then runs one frame, so a case starts from a scene the component
// has already worked on. The cases press buttons, call the component or write the pooled records
// directly, step frames, and read back the widgets, the records and the counters that the
// callbacks fill. A change made in a record shows only after a frame, while a press or a call to
// Flip is checked at once where the timing matters.
class SettingsUITest : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        // The sound player is one instance for the whole process, so what an earlier case did to
        // it must not reach this one.
        Audio::Sounds::Instance().Reset();
        world().LoadScene([this] {
            Engine::GameObject* top = Make("TopButtons");
            gear = Make("buttonSettings", top);
            caption = Make("textLevel", top);
            Engine::GameObject* root = Make("SettingsUI");
            ui = root->AddComponent<SettingsUI>();
            ui->settingsButton = gear->AddComponent<UI::Button>();
            ui->caption = caption;
            ui->captionShift = 70.0f;
            ui->knobTravel = 100.0f;
            ui->screen = Make("Screen", root);
            ui->buttonClose = Make("buttonClose", ui->screen)->AddComponent<UI::Button>();
            // The pairs hold pointers to the component's own switches, so the loop fills those in
            // and not copies of them.
            for (auto [toggle, name] : {std::pair{&ui->toggleSound, "toggleSound"}, std::pair{&ui->toggleSymbols, "toggleSymbols"},
                                        std::pair{&ui->toggleReducedMotion, "toggleReducedMotion"}}) {
                Engine::GameObject* row = Make(name, ui->screen);
                toggle->button = row->AddComponent<UI::Button>();
                Engine::GameObject* track = Make("Track", row);
                toggle->track = track->AddComponent<UI::Image>();
                toggle->knob = Make("Knob", track);
                toggle->state = Make("State", track)->AddComponent<UI::Text>();
            }
            // The consent choice, hidden as built, in a panel that grows to hold it.
            Engine::GameObject* panelObject = Make("Panel", ui->screen);
            ui->panel = panelObject->AddComponent<UI::RectTransform>();
            ui->panel->sizeDelta = {900.0f, 1000.0f};
            ui->consentRoom = 200.0f;
            Engine::GameObject* row = Make("togglePersonalisedAds", panelObject);
            ui->togglePersonalisedAds.button = row->AddComponent<UI::Button>();
            ui->togglePersonalisedAds.state = Make("State", row)->AddComponent<UI::Text>();
            row->SetActive(false);
            ui->consentNote = Make("textConsentNote", panelObject);
            ui->consentNote->SetActive(false);
            // The two callbacks share one flag: a choice is written where the next question reads
            // it, so a second press can turn the first one back.
            ui->isConsentGiven = [this] { return consentGiven; };
            ui->onConsentChosen = [this](bool given) { chosen.push_back(given); consentGiven = given; };
            ui->screen->SetActive(false);
            // Changes and presses are counted apart, since opening, closing and the consent choice
            // are presses that change no setting.
            ui->onChanged = [this] { ++changes; };
            ui->onPress = [this] { ++presses; };
        });
        Frames(1);
    }
    void TearDown() override {
        Audio::Sounds::Instance().Reset();
        ScreensTest::TearDown();
    }
    // A reference to the pooled record itself, so a case that writes through it changes what the
    // component reads.
    static PlayerSettings& Settings() { return *ZEQ::Pool::Get<PlayerSettings>(); }

    SettingsUI* ui = nullptr;
    Engine::GameObject* gear = nullptr;
    Engine::GameObject* caption = nullptr;
    int changes = 0;
    int presses = 0;
    bool consentGiven = true;
    std::vector<bool> chosen;
};

TEST_F(SettingsUITest, TheGearShowsOnlyWithItsSwitchAndTheCaptionMakesRoomForIt) {
    EXPECT_FALSE(gear->ActiveSelf()) << "a scene without the extras switch plays the core game";
    EXPECT_FLOAT_EQ(caption->transform().LocalPosition().x, 0.0f);
    ZEQ::Pool::Get<GameExtras>()->settingsButton = true;
    Frames(3);
    EXPECT_TRUE(gear->ActiveSelf());
    // The shift is 70, so adding it again in each of the three frames would give 210.
    EXPECT_FLOAT_EQ(caption->transform().LocalPosition().x, 70.0f) << "moved once, not every frame";
    ZEQ::Pool::Get<GameExtras>()->settingsButton = false;
    Frames(1);
    EXPECT_FALSE(gear->ActiveSelf());
    EXPECT_FLOAT_EQ(caption->transform().LocalPosition().x, 0.0f);
}

TEST_F(SettingsUITest, TheGearOpensTheScreenAndDoneClosesIt) {
    ZEQ::Pool::Get<GameExtras>()->settingsButton = true;
    Frames(1);
    EXPECT_FALSE(ui->IsOpen());
    ASSERT_TRUE(ui->settingsButton->Press());
    EXPECT_TRUE(ui->IsOpen());
    ASSERT_TRUE(ui->buttonClose->Press());
    EXPECT_FALSE(ui->IsOpen());
    EXPECT_EQ(presses, 2) << "each press is heard";
    EXPECT_EQ(changes, 0) << "opening and closing change no setting";
}

TEST_F(SettingsUITest, EachSwitchFlipsItsOwnSettingShowsItAndHasItKept) {
    struct Case {
        const char* name;
        // Member pointers pair a switch on the component with the setting it must flip, so one
        // loop body serves every row of the table.
        SettingsUI::Switch SettingsUI::*toggle;
        bool PlayerSettings::*setting;
    };
    const Case cases[] = {{"sound", &SettingsUI::toggleSound, &PlayerSettings::sound},
                          {"symbols", &SettingsUI::toggleSymbols, &PlayerSettings::symbols},
                          {"reducedMotion", &SettingsUI::toggleReducedMotion, &PlayerSettings::reducedMotion}};
    ui->Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A copy, because a reference would change along with the flips and leave nothing to
        // compare against.
        const PlayerSettings before = Settings();
        const SettingsUI::Switch& toggle = ui->*c.toggle;
        // The first flip inverts the setting and the second restores it, so each case leaves the
        // record as the next one expects it.
        for (int flip = 1; flip <= 2; ++flip) {
            const int changesBefore = changes;
            ASSERT_TRUE(toggle.button->Press());
            Frames(1);
            const bool on = Settings().*c.setting;
            EXPECT_EQ(on, flip == 1 ? !(before.*c.setting) : before.*c.setting);
            EXPECT_EQ(changes, changesBefore + 1);
            EXPECT_EQ(toggle.state->text, on ? "ON" : "OFF");
            // The knob's travel of 100 is split around the track's centre: 50 to the right for on,
            // 50 to the left for off.
            EXPECT_FLOAT_EQ(toggle.knob->transform().LocalPosition().x, on ? 50.0f : -50.0f);
            EXPECT_EQ(toggle.track->color, on ? ui->onColor : ui->offColor);
            // The other settings are untouched.
            for (const Case& other : cases) {
                if (other.setting != c.setting) {
                    EXPECT_EQ(Settings().*other.setting, before.*other.setting) << other.name;
                }
            }
        }
    }
}

TEST_F(SettingsUITest, TheSoundIsMutedAsTheSettingsSayWhoeverChangedThem) {
    EXPECT_FALSE(Audio::Sounds::Instance().Muted());
    ui->Flip(&PlayerSettings::sound);
    // No frame runs between the flip and this check, so the mute has to come from Flip itself.
    EXPECT_TRUE(Audio::Sounds::Instance().Muted()) << "at once, before the press's own click";
    // Written past Flip, so only the component's work in a frame can bring the sound back.
    Settings().sound = true;  // as the driver or the cheat panel would
    Frames(1);
    EXPECT_FALSE(Audio::Sounds::Instance().Muted());
}

TEST_F(SettingsUITest, TheConsentChoiceShowsOnlyWithItsSwitchGrowsThePanelDownAndFlipsBothWays) {
    Engine::GameObject* row = ui->togglePersonalisedAds.button->gameObject();
    const glm::vec2 size = ui->panel->sizeDelta;
    const glm::vec3 at = ui->panel->transform().LocalPosition();
    // The top edge is the centre plus half the height. Growing from 1000 to 1200 adds 100 to that
    // half, so the panel must move down by 100 to keep its top in place.
    const auto top = [&] { return ui->panel->transform().LocalPosition().y + ui->panel->sizeDelta.y * 0.5f; };
    const float topBefore = top();
    ui->Open();
    Frames(1);
    EXPECT_FALSE(row->ActiveSelf()) << "without the switch the screen is as it was";
    // Called directly, as the hidden row offers no button to press.
    ui->FlipConsent();
    EXPECT_TRUE(chosen.empty()) << "nothing to flip while it is hidden";

    ZEQ::Pool::Get<GameExtras>()->consentDecline = true;
    Frames(1);
    EXPECT_TRUE(row->ActiveSelf());
    EXPECT_TRUE(ui->consentNote->ActiveSelf());
    EXPECT_FLOAT_EQ(ui->panel->sizeDelta.y, size.y + 200.0f);
    EXPECT_FLOAT_EQ(top(), topBefore) << "the rows above keep their places";
    EXPECT_EQ(ui->togglePersonalisedAds.state->text, "ON");
    // Consent starts as given, so the first press declines it and the second gives it again.
    for (const bool expected : {false, true}) {
        const int pressesBefore = presses;
        ASSERT_TRUE(ui->togglePersonalisedAds.button->Press());
        Frames(1);
        EXPECT_EQ(chosen.back(), expected);
        EXPECT_EQ(ui->togglePersonalisedAds.state->text, expected ? "ON" : "OFF");
        EXPECT_EQ(presses, pressesBefore + 1);
    }
    EXPECT_EQ(changes, 0) << "the player's settings record is not touched";

    ZEQ::Pool::Get<GameExtras>()->consentDecline = false;
    // Two frames, so that shrinking the panel a second time, from 1000 to 800, would be caught
    // below.
    Frames(2);
    EXPECT_FALSE(row->ActiveSelf());
    EXPECT_FALSE(ui->consentNote->ActiveSelf());
    EXPECT_EQ(ui->panel->sizeDelta, size);
    EXPECT_EQ(ui->panel->transform().LocalPosition(), at) << "back as it was, once";
}

}  // namespace
}  // namespace screenstest

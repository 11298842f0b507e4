#include "app/SettingsScreen.h"

#include "app/ScreenPalette.h"
#include "app/WidgetBuild.h"
#include "game/screens/GroupGamePlayUI.h"
#include "game/screens/SettingsUI.h"
#include "platform/scene/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace app {

namespace {

using Engine::GameObject;
using widgets::Fill;
using widgets::Label;
using widgets::Widget;
using palette::PANEL;
using palette::WHITE;

constexpr glm::vec4 SOFT_WHITE{1.0f, 1.0f, 1.0f, 0.7f};
constexpr glm::vec4 ROW{1.0f, 1.0f, 1.0f, 0.06f};
constexpr glm::vec4 SHADE{0.02f, 0.03f, 0.08f, 0.80f};
constexpr int SETTINGS_SORTING_ORDER = 50;  // above the game's screens, below the consent screen

constexpr const char* KEYS_HELP =
    "Keys: arrows move the ring, Space or Enter taps, 1 to 9 and 0 tap a tube, "
    "Backspace or Ctrl+Z undoes, Escape closes";

constexpr float GEAR = 120.0f;
// 44 + 150 + 26 = 220: the replay button's left margin, its width and a gap.
constexpr float GEAR_LEFT = 44 + 150 + 26;            // right of the replay button
constexpr float CAPTION_LEFT_WITHOUT_GEAR = 44 + 150;  // the replay button's right edge
constexpr float ROW_WIDTH = 800.0f, ROW_HEIGHT = 160.0f;
constexpr float TRACK_WIDTH = 190.0f, TRACK_HEIGHT = 96.0f, KNOB = 78.0f;

// Lets a press on a decorative shape reach the button beneath it. It works on the Image that Fill
// adds, so it must come after Fill; on an object without an Image it does nothing.
void NoPress(GameObject& object) {
    if (auto* image = object.GetComponent<UI::Image>()) image->raycastTarget = false;
}

// A row that flips one setting: its words on the left, a switch on the right.
SettingsUI::Switch SwitchRow(GameObject& panel, const std::string& name, const std::string& words, float y) {
    SettingsUI::Switch toggle;
    GameObject* row = Widget(panel, name, {0.5f, 1.0f}, {ROW_WIDTH, ROW_HEIGHT}, {0, y});
    Fill(*row, ROW, UI::ImageShape::RoundedRect, 40);
    toggle.button = row->AddComponent<UI::Button>();
    // The words' box is 800 - 190 - 100 = 510 wide and starts at 44, so it ends at 554, 20 short
    // of the track's left edge at 800 - 36 - 190 = 574. A wider track narrows the box by the same
    // amount.
    GameObject* text = Widget(*row, "Text", {0.0f, 0.5f}, {0.0f, 0.5f}, {ROW_WIDTH - TRACK_WIDTH - 100, 120}, {44, 0});
    Label(*text, words, 50, WHITE)->alignment = UI::TextAlign::Left;

    GameObject* track = Widget(*row, "Track", {1.0f, 0.5f}, {1.0f, 0.5f}, {TRACK_WIDTH, TRACK_HEIGHT}, {-36, 0});
    toggle.track = Fill(*track, {0.35f, 0.38f, 0.50f, 1.0f}, UI::ImageShape::RoundedRect, TRACK_HEIGHT * 0.5f);
    NoPress(*track);
    // The state's words sit in the half the knob leaves free (the component moves them with it).
    GameObject* state = Widget(*track, "State", {0.5f, 0.5f}, {TRACK_WIDTH - KNOB, TRACK_HEIGHT}, {0, 0});
    toggle.state = Label(*state, "OFF", 32, WHITE);
    GameObject* knob = Widget(*track, "Knob", {0.5f, 0.5f}, {KNOB, KNOB}, {0, 0});
    Fill(*knob, WHITE, UI::ImageShape::Circle);
    NoPress(*knob);
    toggle.knob = knob;
    return toggle;
}

}  // namespace

SettingsUI* BuildSettingsScreen(GroupGamePlayUI& playScreen, const std::string& version) {
    GameObject* root = Engine::World::Instance().CreateObject("SettingsUI");
    auto* ui = root->AddComponent<SettingsUI>();

    // The gear sits in the top bar right of the replay button, level with its middle.
    if (playScreen.buttonReplay) {
        GameObject* top = playScreen.buttonReplay->gameObject()->Parent();
        GameObject* gear = Widget(*top, "buttonSettings", {0, 1}, {0, 1}, {GEAR, GEAR}, {GEAR_LEFT, -44 - 15});
        Fill(*gear, PANEL, UI::ImageShape::RoundedRect, GEAR * 0.28f);
        ui->settingsButton = gear->AddComponent<UI::Button>();
        GameObject* icon = Widget(*gear, "Icon", {0.5f, 0.5f}, {GEAR * 0.6f, GEAR * 0.6f}, {0, 0});
        UI::Image* image = Fill(*icon, WHITE, UI::ImageShape::Icon);
        image->icon = UI::Icon::Gear;
        image->raycastTarget = false;
        gear->SetActive(false);  // shown by the component when the switch is on
        if (playScreen.textLevel) {
            ui->caption = playScreen.textLevel->gameObject();
            ui->captionShift = (GEAR_LEFT + GEAR - CAPTION_LEFT_WITHOUT_GEAR) * 0.5f;
        }
    }

    GameObject* screen = root->CreateChild("Screen");
    screen->AddComponent<UI::Canvas>()->sortingOrder = SETTINGS_SORTING_ORDER;
    screen->AddComponent<UI::CanvasScaler>();
    GameObject* backdrop = screen->CreateChild("Backdrop");
    backdrop->AddComponent<UI::RectTransform>()->Stretch(0.0f);
    Fill(*backdrop, SHADE);

    GameObject* panel = Widget(*screen, "Panel", {0.5f, 0.5f}, {900, 1060}, {0, 90});
    Fill(*panel, PANEL, UI::ImageShape::RoundedRect, 56);
    Label(*Widget(*panel, "Title", {0.5f, 1.0f}, {800, 120}, {0, -110}), "SETTINGS", 72, WHITE);
    ui->toggleSound = SwitchRow(*panel, "toggleSound", "Sound", -290);
    ui->toggleSymbols = SwitchRow(*panel, "toggleSymbols", "Colour symbols", -470);
    ui->toggleReducedMotion = SwitchRow(*panel, "toggleReducedMotion", "Reduced motion", -650);
    ui->knobTravel = TRACK_WIDTH - TRACK_HEIGHT;
    // Hidden until the component finds the switch on; the panel then grows to hold them.
    ui->togglePersonalisedAds = SwitchRow(*panel, "togglePersonalisedAds", "Personalised ads", -830);
    ui->togglePersonalisedAds.button->gameObject()->SetActive(false);
    GameObject* note = Widget(*panel, "textConsentNote", {0.5f, 1.0f}, {800, 60}, {0, -945});
    Label(*note, "A change applies from the next start", 34, SOFT_WHITE, false);
    note->SetActive(false);
    ui->consentNote = note;
    ui->panel = panel->GetComponent<UI::RectTransform>();
    ui->consentRoom = 250.0f;

    GameObject* versionText = Widget(*panel, "textVersion", {0.5f, 0.0f}, {800, 70}, {0, 270});
    ui->textVersion = Label(*versionText, "Version " + version, 36, SOFT_WHITE, false);

    GameObject* done = Widget(*panel, "buttonClose", {0.5f, 0.0f}, {480, 150}, {0, 130});
    Fill(*done, palette::GREEN, UI::ImageShape::RoundedRect, 75);
    ui->buttonClose = done->AddComponent<UI::Button>();
    Label(*Widget(*done, "Text", {0.5f, 0.5f}, {440, 130}, {0, 0}), "DONE", 70, WHITE);

    // Just below the panel (and with it when it grows), on the backdrop: the keys, for a player
    // without a pointer.
    GameObject* keys = Widget(*panel, "textKeys", {0.5f, 0.0f}, {980, 150}, {0, -95});
    ui->textKeys = Label(*keys, KEYS_HELP, 38, SOFT_WHITE, false);
    keys->SetActive(false);  // shown by the component when the switch is on

    ui->screen = screen;
    screen->SetActive(false);
    return ui;
}

}  // namespace app

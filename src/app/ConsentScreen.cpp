/*
 * Builds the privacy question as a tree of objects: a root carrying the controller, a canvas under
 * it, and on the canvas a backdrop, a waiting spinner and the panel with its texts and buttons.
 * Each part the controller works with is handed to it through its fields; no press is handled
 * here. `offerDecline` picks both the wording and the button row, so the text matches the buttons
 * shown. The canvas is switched off as the last step, and the caller gets the controller.
 */
#include "app/ConsentScreen.h"

#include "app/ScreenPalette.h"
#include "app/WidgetBuild.h"

#include "platform/scene/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "services/consent/ConsentController.h"

namespace app {

namespace {

using Engine::GameObject;
using widgets::Fill;
using widgets::Label;
using widgets::Widget;
using palette::PANEL;
using palette::WHITE;

constexpr glm::vec4 SOFT_WHITE{1.0f, 1.0f, 1.0f, 0.82f};
// Alpha 1 matters: this fills the backdrop, and a lower value would let the game show through.
constexpr glm::vec4 NIGHT{0.06f, 0.07f, 0.12f, 1.0f};
constexpr glm::vec4 LINK_BLUE{0.55f, 0.74f, 1.0f, 1.0f};
constexpr glm::vec4 RING{1.0f, 1.0f, 1.0f, 0.18f};
constexpr int CONSENT_SORTING_ORDER = 100;  // above every screen of the game

constexpr const char* TITLE = "Your privacy";
constexpr const char* BODY =
    "HueStack is free because of ads. We and our advertising partners use data such as your "
    "device's advertising ID and how you use the app to show ads that suit you and to measure "
    "them.\n\nTap Accept to agree. You can read how we handle your data in our privacy policy.";
// Used when the refusal button is built, as it names that button. The first paragraph repeats
// BODY, so a change to one belongs in the other too.
constexpr const char* BODY_WITH_DECLINE =
    "HueStack is free because of ads. We and our advertising partners use data such as your "
    "device's advertising ID and how you use the app to show ads that suit you and to measure "
    "them.\n\nTap Accept to agree, or No thanks for ads that are not based on your data. You "
    "can read how we handle your data in our privacy policy.";
// A refusal as easy as consent: the two buttons side by side, of one size and type.
constexpr glm::vec4 SLATE{0.38f, 0.43f, 0.60f, 1.0f};
constexpr glm::vec2 CHOICE_SIZE{410, 170};
// Each button's distance from the panel's middle line. The centres are 440 apart and the buttons
// 410 wide, which leaves a gap of 30 between them; a wider CHOICE_SIZE needs a larger value here.
constexpr float CHOICE_X = 220.0f;
constexpr float CHOICE_FONT = 54.0f;

// A dot running round a faint ring: turning the whole object shows the wait.
GameObject* Spinner(GameObject& canvas) {
    GameObject* spinner = Widget(canvas, "loadingObj", {0.5f, 0.5f}, {150, 150}, {0, 0});
    Fill(*spinner, RING, UI::ImageShape::Circle)->outline = 14.0f;
    // Anchored to the top edge of the ring and lowered by 7, half the outline's 14. As a child
    // sitting off the centre, it is carried round when the parent turns.
    GameObject* dot = Widget(*spinner, "Dot", {0.5f, 1.0f}, {34, 34}, {0, -7});
    Fill(*dot, WHITE, UI::ImageShape::Circle)->raycastTarget = false;
    // Neither the ring nor the dot takes presses.
    spinner->GetComponent<UI::Image>()->raycastTarget = false;
    return spinner;
}

}  // namespace

// Creates a new root on every call, so a second call would add a second gate.
ZEQ::ConsentController* BuildConsentScreen(const std::string& privacyPolicyUrl, bool offerDecline) {
    GameObject* root = Engine::World::Instance().CreateObject("ConsentController");
    auto* gate = root->AddComponent<ZEQ::ConsentController>();
    // An empty address leaves the controller's own value in place.
    if (!privacyPolicyUrl.empty()) gate->privacyPolicyUrl = privacyPolicyUrl;

    GameObject* canvas = root->CreateChild("canvasConsent");
    canvas->AddComponent<UI::Canvas>()->sortingOrder = CONSENT_SORTING_ORDER;
    canvas->AddComponent<UI::CanvasScaler>();
    // The game is held behind it: nothing of it shows through or takes a press.
    GameObject* backdrop = canvas->CreateChild("Backdrop");
    backdrop->AddComponent<UI::RectTransform>()->Stretch(0.0f);
    Fill(*backdrop, NIGHT);

    gate->loadingObj = Spinner(*canvas);

    GameObject* panel = Widget(*canvas, "panelConsent", {0.5f, 0.5f}, {940, 1240}, {0, 0});
    Fill(*panel, PANEL, UI::ImageShape::RoundedRect, 56);
    Label(*Widget(*panel, "Title", {0.5f, 1.0f}, {820, 120}, {0, -120}), TITLE, 76, WHITE);
    Label(*Widget(*panel, "Text", {0.5f, 0.5f}, {820, 480}, {0, 170}), offerDecline ? BODY_WITH_DECLINE : BODY, 42,
          SOFT_WHITE, false);

    // Anchored to the panel's bottom like the buttons, and both layouts put their buttons at
    // height 160, so the link needs no second position.
    GameObject* link = Widget(*panel, "btnConsentURL", {0.5f, 0.0f}, {620, 100}, {0, 330});
    Fill(*link, LINK_BLUE, UI::ImageShape::RoundedRect, 50)->outline = 4.0f;
    gate->btnConsentURL = link->AddComponent<UI::Button>();
    Label(*Widget(*link, "Text", {0.5f, 0.5f}, {600, 90}, {0, 0}), "READ THE PRIVACY POLICY", 38, LINK_BLUE);

    if (offerDecline) {
        GameObject* decline = Widget(*panel, "btnDecline", {0.5f, 0.0f}, CHOICE_SIZE, {-CHOICE_X, 160});
        // Half the height as corner radius gives fully round ends: 170 high, radius 85.
        Fill(*decline, SLATE, UI::ImageShape::RoundedRect, CHOICE_SIZE.y * 0.5f);
        gate->btnDecline = decline->AddComponent<UI::Button>();
        // The label's box is 30 narrower and 20 lower than the button, 380 by 150, which keeps the
        // words off the round ends.
        Label(*Widget(*decline, "Text", {0.5f, 0.5f}, CHOICE_SIZE - glm::vec2{30, 20}, {0, 0}), "NO THANKS",
              CHOICE_FONT, WHITE);
        // Set together with btnDecline; without `offerDecline` both stay at the controller's
        // defaults.
        gate->canDecline = true;

        // Mirrors the refusal: the same size, height and font, with only the side, colour and
        // words different.
        GameObject* accept = Widget(*panel, "btnAccept", {0.5f, 0.0f}, CHOICE_SIZE, {CHOICE_X, 160});
        Fill(*accept, palette::GREEN, UI::ImageShape::RoundedRect, CHOICE_SIZE.y * 0.5f);
        gate->btnAccept = accept->AddComponent<UI::Button>();
        Label(*Widget(*accept, "Text", {0.5f, 0.5f}, CHOICE_SIZE - glm::vec2{30, 20}, {0, 0}), "ACCEPT", CHOICE_FONT,
              WHITE);
    } else {
        // The only choice, so it stands in the middle and is wider, with larger type; the radius
        // of 85 is again half its height.
        GameObject* accept = Widget(*panel, "btnAccept", {0.5f, 0.0f}, {600, 170}, {0, 160});
        Fill(*accept, palette::GREEN, UI::ImageShape::RoundedRect, 85);
        gate->btnAccept = accept->AddComponent<UI::Button>();
        Label(*Widget(*accept, "Text", {0.5f, 0.5f}, {560, 150}, {0, 0}), "ACCEPT", 80, WHITE);
    }

    // The controller gets the panel and the whole canvas separately, so it can show the spinner
    // without the question.
    gate->panelConsent = panel;
    gate->canvasConsent = canvas;
    // Hidden until the dispatcher starts the gate; a scene without a dispatcher never shows it.
    canvas->SetActive(false);
    return gate;
}

}  // namespace app

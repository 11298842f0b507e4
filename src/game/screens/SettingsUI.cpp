/*
 * Turns button presses into changes of the pooled PlayerSettings and redraws the screen from the
 * records on every Update. Awake binds the buttons that are set; a press runs its action (Open,
 * Close, Flip or FlipConsent) and then onPress. Update applies the mute, the gear, the caption and
 * the consent row even while the screen is closed, and draws the switches only while it is open.
 * Two remembered flags make the caption and panel offsets apply once per change instead of once
 * per frame.
 */
#include "game/screens/SettingsUI.h"

#include "framework/Pool.h"
#include "game/records/GameExtras.h"
#include "game/records/PlayerSettings.h"
#include "platform/audio/Sounds.h"
#include "platform/scene/Ref.h"

// The screen is activated before Update runs, because Update leaves the switches alone while
// IsOpen is false.
void SettingsUI::Open() {
    if (screen) screen->SetActive(true);
    Update();  // drawn as the settings stand from its first frame
}

void SettingsUI::Close() {
    if (screen) screen->SetActive(false);
}

bool SettingsUI::IsOpen() const { return screen && screen->ActiveInHierarchy(); }

// The member pointer picks the setting, so one body serves all three switches. onChanged runs last
// and finds the new value already in the record.
void SettingsUI::Flip(bool PlayerSettings::*setting) {
    auto settings = ZEQ::Pool::Get<PlayerSettings>();
    (*settings).*setting = !((*settings).*setting);
    // Sound takes effect before the press is heard: turning it on answers with the click.
    Audio::Sounds::Instance().SetMuted(!settings->sound);
    if (onChanged) onChanged();
}

// Both callbacks must be set as well as the button and the record's switch: a true result is what
// lets FlipConsent and Update call them without a check of their own.
bool SettingsUI::ConsentChoiceOffered() const {
    return togglePersonalisedAds.button && isConsentGiven && onConsentChosen &&
           ZEQ::Pool::Get<GameExtras>()->consentDecline;
}

void SettingsUI::FlipConsent() {
    if (!ConsentChoiceOffered()) return;
    onConsentChosen(!isConsentGiven());
}

void SettingsUI::Awake() {
    // The handlers keep a Ref instead of a bare this, and a press does nothing once the Ref gives
    // null.
    const Engine::Ref<SettingsUI> self(this);
    auto bind = [self](UI::Button* button, const std::function<void(SettingsUI&)>& action) {
        if (!button) return;
        button->onClick.AddListener([self, action] {
            SettingsUI* ui = self.Get();
            if (!ui) return;
            action(*ui);
            // Runs after the action, so a click played from here obeys the new mute: switching
            // sound off silences its own press.
            if (ui->onPress) ui->onPress();
        });
    };
    bind(settingsButton, [](SettingsUI& ui) { ui.Open(); });
    bind(buttonClose, [](SettingsUI& ui) { ui.Close(); });
    bind(toggleSound.button, [](SettingsUI& ui) { ui.Flip(&PlayerSettings::sound); });
    bind(toggleSymbols.button, [](SettingsUI& ui) { ui.Flip(&PlayerSettings::symbols); });
    bind(toggleReducedMotion.button, [](SettingsUI& ui) { ui.Flip(&PlayerSettings::reducedMotion); });
    bind(togglePersonalisedAds.button, [](SettingsUI& ui) { ui.FlipConsent(); });
    Update();  // the gear and the mute as the records stand, before the first frame
}

void SettingsUI::Update() {
    const auto settings = ZEQ::Pool::Get<PlayerSettings>();
    Audio::Sounds::Instance().SetMuted(!settings->sound);
    const bool gear = settingsButton && ZEQ::Pool::Get<GameExtras>()->settingsButton;
    if (settingsButton) settingsButton->gameObject()->SetActive(gear);
    // The caption keeps to the middle of the room between the gear and the top bar's right button.
    if (caption && gear != m_CaptionShifted) {
        // The shift is relative, hence the test for a change: with captionShift 30 a caption at x
        // 100 goes to 130 when the gear appears and back to 100 when it goes.
        glm::vec3 p = caption->transform().LocalPosition();
        p.x += gear ? captionShift : -captionShift;
        caption->transform().SetLocalPosition(p);
        m_CaptionShifted = gear;
    }
    const bool consentChoice = ConsentChoiceOffered();
    if (consentChoice != m_ConsentShown) ShowConsentRow(consentChoice);
    if (textKeys) textKeys->gameObject()->SetActive(ZEQ::Pool::Get<GameExtras>()->keyboard);
    if (!IsOpen()) return;
    Show(toggleSound, settings->sound);
    Show(toggleSymbols, settings->symbols);
    Show(toggleReducedMotion, settings->reducedMotion);
    // Asked only while the choice is offered, since calling an empty std::function throws.
    if (consentChoice) Show(togglePersonalisedAds, isConsentGiven());
}

void SettingsUI::ShowConsentRow(bool shown) {
    togglePersonalisedAds.button->gameObject()->SetActive(shown);
    if (consentNote) consentNote->SetActive(shown);
    // The top stays where it is: the rows keep their places and the bottom ones move down.
    if (panel) {
        const float grow = shown ? consentRoom : -consentRoom;
        panel->sizeDelta.y += grow;
        glm::vec3 p = panel->transform().LocalPosition();
        // Growth spreads around the pivot: with pivot.y 0.5 and consentRoom 80 the top would rise
        // by 40, so the panel moves down 40 and the bottom edge ends 80 lower. Hiding the row runs
        // the same sum with the sign turned.
        p.y -= grow * panel->pivot.y;
        panel->transform().SetLocalPosition(p);
    }
    m_ConsentShown = shown;
}

void SettingsUI::Show(const Switch& toggle, bool on) const {
    if (toggle.track) toggle.track->color = on ? onColor : offColor;
    if (toggle.knob) {
        glm::vec3 p = toggle.knob->transform().LocalPosition();
        // Centred on the row's own zero: a knobTravel of 40 puts the knob at 20 for on and -20 for
        // off, and the word below takes the opposite side.
        p.x = (on ? 0.5f : -0.5f) * knobTravel;
        toggle.knob->transform().SetLocalPosition(p);
    }
    if (toggle.state) {
        toggle.state->text = on ? "ON" : "OFF";
        glm::vec3 p = toggle.state->transform().LocalPosition();
        p.x = (on ? -0.5f : 0.5f) * knobTravel;
        toggle.state->transform().SetLocalPosition(p);
    }
}

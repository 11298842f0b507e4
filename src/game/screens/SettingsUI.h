#pragma once
// The settings screen behind the gear of the top bar: three switches (sound, colour-blind
// symbols, reduced motion), the version, and a button that closes it. While it is up its
// backdrop takes every press, so nothing behind it (the board, the helps) is touched.
//
// The component sits on an object that stays active, and keeps, every frame, the gear shown as
// the GameExtras switch says (and the keys' help line as its keyboard switch says), the sound muted as the player's settings say, and the switches
// drawn as the pool's PlayerSettings stand (the driver or the cheat panel may change them too).
// A press on a switch flips its setting and calls onChanged, which keeps it (the data
// controller's SaveSettings in the game).
//
// With GameExtras.consentDecline on, the screen also shows togglePersonalisedAds and its note,
// the panel grown by consentRoom to hold them: ON while isConsentGiven says so. A press hands the
// other choice to onConsentChosen, which stores it (in the game the consent store, at once; the
// ad SDK is told at the next start, as it is told once, when it starts). Without both the row
// never shows.

#include <functional>
#include <string>

#include "framework/BaseBehaviour.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

struct PlayerSettings;

class SettingsUI : public BaseBehaviour {
public:
    // One switch of the screen: the pressable row, its track and knob, its state's words.
    struct Switch {
        UI::Button* button = nullptr;
        UI::Image* track = nullptr;
        Engine::GameObject* knob = nullptr;
        UI::Text* state = nullptr;
    };

    Engine::GameObject* screen = nullptr;  // shown while the screen is up
    UI::Button* settingsButton = nullptr;  // the gear
    Engine::GameObject* caption = nullptr;  // the level caption, moved captionShift right while the gear shows
    float captionShift = 0.0f;
    UI::Button* buttonClose = nullptr;
    Switch toggleSound;
    Switch toggleSymbols;
    Switch toggleReducedMotion;
    UI::Text* textVersion = nullptr;
    Switch togglePersonalisedAds;
    Engine::GameObject* consentNote = nullptr;  // the words under it: when the change takes effect
    UI::RectTransform* panel = nullptr;         // grows down by consentRoom while the consent row shows
    float consentRoom = 0.0f;
    UI::Text* textKeys = nullptr;  // the keys to play with, below the panel, shown while GameExtras.keyboard is on
    float knobTravel = 0.0f;              // layout units the knob moves from off to on
    glm::vec4 onColor{0.27f, 0.78f, 0.44f, 1.0f};
    glm::vec4 offColor{0.35f, 0.38f, 0.50f, 1.0f};

    std::function<void()> onChanged;  // a setting was flipped on the screen
    std::function<void()> onPress;    // any press the screen took (the button sound)
    std::function<bool()> isConsentGiven;        // the stored consent choice
    std::function<void(bool)> onConsentChosen;   // true: consent given, false: taken back

    void Open();
    void Close();
    bool IsOpen() const;
    // Flips one of the player's settings as its switch does: "sound", "symbols" or "reducedMotion".
    void Flip(bool PlayerSettings::*setting);
    // Takes the stored consent back or gives it, as togglePersonalisedAds does; only while the row shows.
    void FlipConsent();

    void Awake() override;   // binds the gear, the switches and the close button
    void Update() override;  // the gear, the mute and the switches follow the records

private:
    bool m_CaptionShifted = false;
    bool m_ConsentShown = false;
    void Show(const Switch& toggle, bool on) const;
    void ShowConsentRow(bool shown);
    bool ConsentChoiceOffered() const;
};

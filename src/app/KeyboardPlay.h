#pragma once
// Play without a pointer (GameExtras.keyboard): a focus ring over what a tap could reach now,
// moved with the arrow keys, and keys that act as taps do.
//
//   Left / Right      the previous / next thing in reading order (rows top to bottom, each
//                     row left to right; the board's rows as laid out, the button rows)
//   Up / Down         the nearest thing in the row above / below
//   Space / Enter     presses what has focus: a tube is tapped (lift, drop), a button pressed
//   1 ... 9, 0        a tap on the first ... ninth, tenth tube shown (the ring goes there)
//   Backspace, Ctrl+Z the undo button, as a tap on it
//   Escape            closes the settings screen, or presses an ad's close button once it shows
//
// What takes focus is what a tap would reach: a button that a press at its middle presses, a
// shown tube that no screen covers, and, while an ad is up, only its close button once it
// shows. Keys reach tubes through their tap targets, so locked tubes stay locked; nothing
// closes the consent panel but its own buttons. The developer letters (DeveloperKeys) are not
// player keys. The ring is a widget on a canvas of its own, drawn over the ads, and follows what
// has focus every frame; it shows once a player key was pressed and never rests on anything
// hidden.

#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

class GroupGamePlayUI;
class LevelSprite;
class SettingsUI;
class TubeSprite;
namespace UI {
class Button;
class RectTransform;
}  // namespace UI
namespace ZEQModules {
class CheatCode;
}

namespace app {

struct SceneHandles;

// What a key did, for the driver's answer.
struct KeyResult {
    bool taken = false;
    std::string did;                   // "focus", "lift", "move", "put back", "refused", "tap", "press", ...
    std::optional<std::string> focus;  // what has focus afterwards (a scene path, or "ad/close")
};

class KeyboardPlay : public Engine::Cloneable<KeyboardPlay> {
public:
    LevelSprite* board = nullptr;
    GroupGamePlayUI* playScreen = nullptr;  // its undo button
    SettingsUI* settings = nullptr;
    ZEQModules::CheatCode* panel = nullptr;  // while it is up, it has the keys
    UI::RectTransform* ring = nullptr;       // on a canvas without a scaler: layout units are pixels

    static constexpr const char* AD_CLOSE = "ad/close";

    // The names of the player keys, and them for a message.
    static bool IsPlayerKey(const std::string& name);
    static std::string KeyList();

    KeyResult Press(const std::string& name);

    // Something that may have focus, with its box on screen (pixels, origin top-left).
    struct Target {
        std::string path;   // the scene path of the button or tube, or AD_CLOSE
        UI::Button* button = nullptr;
        int tube = -1;      // the tube's index on the board
        glm::vec2 min{0.0f}, max{0.0f};
        glm::vec2 Centre() const { return (min + max) * 0.5f; }
    };
    // What may have focus now, in reading order.
    std::vector<Target> Targets() const;
    // What has focus, if anything may (the ring shows over it once a key was pressed).
    std::optional<Target> Focused();
    std::optional<std::string> FocusPath() { return Focused() ? std::optional<std::string>(m_Focus) : std::nullopt; }

protected:
    void OnGUI() override;  // the focus stays on something shown, the ring over it

private:
    std::optional<Target> Settle(const std::vector<Target>& targets);
    KeyResult Move(const std::string& name);
    KeyResult Activate(const Target& target);
    KeyResult TapShownTube(int shownIndex);  // the digits: 0 the first tube shown
    KeyResult TapTube(TubeSprite* tube);
    KeyResult Undo();
    KeyResult Result(bool taken, std::string did);
    void PlaceRing();

    std::string m_Focus;        // the path of what has focus; empty: nothing yet
    glm::vec2 m_LastCentre{0};  // where it was, to find the nearest when it goes
    bool m_Used = false;        // a player key was pressed: the ring shows
};

// Builds the ring's canvas and the component, wired to the scene.
KeyboardPlay* BuildKeyboardPlay(const SceneHandles& scene);

}  // namespace app

/*
 * Lets the game be played from the keyboard by turning the screen into a list of targets, the
 * tubes and buttons a finger could reach at that moment, and moving a focus among them. Press
 * rebuilds the list, settles the focus on it, then moves the focus, taps a tube, presses a button
 * or closes an ad. The focus is kept as an object path plus its last centre, not as a pointer, so
 * it survives the list being rebuilt. Result ends most actions by settling again on the changed
 * screen and placing the ring. Coordinates are pixels counted down from the top.
 */
#include "app/KeyboardPlay.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/glm.hpp>

#include "app/GameScene.h"
#include "board/LevelSprite.h"
#include "board/TubeSprite.h"
#include "devtools/CheatCode.h"
#include "framework/Pool.h"
#include "game/flow/GameController.h"
#include "game/records/GameExtras.h"
#include "game/screens/GroupGamePlayUI.h"
#include "game/screens/SettingsUI.h"
#include "platform/gui/AdCover.h"
#include "platform/input/TapTarget.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/RunSettings.h"
#include "platform/scene/World.h"
#include "platform/sdk/AdMediationSdk.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace app {

namespace {

using Target = KeyboardPlay::Target;

// KeyList gives the same keys in words, so a key added here needs adding there too.
constexpr const char* PLAYER_KEYS[] = {"Space", "Enter", "Escape", "Backspace", "Left", "Right", "Up", "Down",
                                       "0",     "1",     "2",      "3",         "4",    "5",     "6",  "7",
                                       "8",     "9",     "Ctrl+Z"};
constexpr float RING_MARGIN = 10.0f;     // pixels between the ring and what it surrounds
constexpr float RING_WIDTH = 8.0f;       // pixels
constexpr float RING_EDGE = 3.0f;        // the dark edge either side, so it shows on light and dark
constexpr float RING_RADIUS = 24.0f;     // pixels
constexpr glm::vec4 RING_COLOUR{1.0f, 0.84f, 0.15f, 1.0f};
constexpr glm::vec4 RING_EDGE_COLOUR{0.05f, 0.05f, 0.12f, 0.9f};

// Read on each call instead of being kept, so a change of the setting counts from the next key or
// ring update.
bool PlayerKeysOn() { return ZEQ::Pool::Get<GameExtras>()->keyboard; }

glm::vec2 ScreenPixels() {
    return {static_cast<float>(Engine::Screen::Width()), static_cast<float>(Engine::Screen::Height())};
}

// The event system a tap goes through, null when none takes presses.
UI::EventSystem* Events() { return UI::EventSystem::Current(); }

// Whether a press at the pixel would reach the board: no widget takes it first.
bool BoardUnder(const glm::vec2& pixel) {
    // Without a current event system no widget can take a press, so the board counts as reachable.
    const UI::EventSystem* events = Events();
    return !events || !events->Pick(pixel).graphic;
}

// A tube's tap box as drawn: the corners of the box around its position, projected.
std::optional<Target> TubeTarget(TubeSprite& tube) {
    Render::Camera* camera = Render::Camera::Main();
    const auto* tap = tube.gameObject()->GetComponent<Input::TapTarget>();
    const glm::vec2 screen = ScreenPixels();
    if (!camera || !tap || screen.x <= 0.0f || screen.y <= 0.0f) return std::nullopt;
    // The screen's shape, as a tap is cast; the camera keeps the aspect it was drawn with.
    const float drawnAspect = camera->aspect;
    // The camera is shared with drawing, so its aspect is changed only for this one matrix and put
    // back at once. Returning between the two assignments would leave the drawn picture with the
    // wrong shape.
    camera->aspect = screen.x / screen.y;
    const glm::mat4 viewProjection = camera->ViewProjection();
    camera->aspect = drawnAspect;
    const glm::vec3 centre = tube.transform().Position();
    Target t;
    t.path = tube.gameObject()->Path();
    t.tube = tube.tubeIndex;
    // Starts as an inside-out box, min at plus infinity and max at minus infinity, so the first
    // projected corner replaces both and the later ones can only widen it.
    t.min = glm::vec2(std::numeric_limits<float>::infinity());
    t.max = -t.min;
    for (const float dx : {-tap->halfWidth, tap->halfWidth})
        for (const float dy : {-tap->halfHeight, tap->halfHeight}) {
            const glm::vec2 p(Render::WorldToPixel(viewProjection, centre + glm::vec3(dx, dy, 0.0f), screen));
            t.min = glm::min(t.min, p);
            t.max = glm::max(t.max, p);
        }
    // A box without finite pixels cannot be ringed or compared by distance, so the tube is left
    // out.
    if (!std::isfinite(t.min.x) || !std::isfinite(t.max.y)) return std::nullopt;
    // The box's middle is where a tap lands, so the board must be under it.
    if (!BoardUnder(glm::vec2(Render::WorldToPixel(viewProjection, centre, screen)))) return std::nullopt;
    return t;
}

// A button a press at its middle would press.
std::optional<Target> ButtonTarget(UI::Button& button) {
    if (!button.IsActiveAndEnabled() || !button.Interactable()) return std::nullopt;
    const auto* rect = button.gameObject()->GetComponent<UI::RectTransform>();
    const UI::EventSystem* events = Events();
    if (!rect || !events) return std::nullopt;
    const auto quad = rect->ScreenQuad();
    Target t;
    t.path = button.gameObject()->Path();
    t.button = &button;
    // Takes the extremes of all four corners, since a turned or mirrored rectangle need not have
    // its smallest corner first. The result is the upright box around it.
    t.min = glm::min(glm::min(quad.corner[0], quad.corner[1]), glm::min(quad.corner[2], quad.corner[3]));
    t.max = glm::max(glm::max(quad.corner[0], quad.corner[1]), glm::max(quad.corner[2], quad.corner[3]));
    // Written as a negated comparison so that a NaN size is refused along with zero and negative
    // ones.
    if (!(t.max.x - t.min.x > 0.0f) || !(t.max.y - t.min.y > 0.0f)) return std::nullopt;
    if (events->Pick(t.Centre()).button != &button) return std::nullopt;  // covered, or off screen
    return t;
}

// Rows top to bottom, each left to right: a target joins a row when its middle is level with
// the row's first within half the smaller height.
std::vector<std::vector<Target>> Rows(std::vector<Target> targets) {
    // Sorting by height first means only the last row has to be tested for each target. Each is
    // compared with the row's first member, not its latest, so a slope of targets cannot drift
    // into one long row. With heights 100 and 60 the limit is 30 pixels: middles at 200 and 225
    // share a row, 200 and 235 do not.
    std::stable_sort(targets.begin(), targets.end(),
                     [](const Target& a, const Target& b) { return a.Centre().y < b.Centre().y; });
    std::vector<std::vector<Target>> rows;
    for (Target& t : targets) {
        if (!rows.empty()) {
            const Target& first = rows.back().front();
            const float height = std::min(first.max.y - first.min.y, t.max.y - t.min.y);
            if (std::abs(t.Centre().y - first.Centre().y) <= 0.5f * height) {
                rows.back().push_back(std::move(t));
                continue;
            }
        }
        rows.push_back({std::move(t)});
    }
    for (auto& row : rows)
        std::stable_sort(row.begin(), row.end(), [](const Target& a, const Target& b) { return a.Centre().x < b.Centre().x; });
    return rows;
}

// Gives 0 to 9 for a one-character digit name and -1 for any other key, including an empty name.
int Digit(const std::string& name) {
    return name.size() == 1 && name[0] >= '0' && name[0] <= '9' ? name[0] - '0' : -1;
}

}  // namespace

bool KeyboardPlay::IsPlayerKey(const std::string& name) {
    return std::find(std::begin(PLAYER_KEYS), std::end(PLAYER_KEYS), name) != std::end(PLAYER_KEYS);
}

std::string KeyboardPlay::KeyList() {
    return "Space, Enter, Escape, Backspace, Left, Right, Up, Down, 0 to 9 and Ctrl+Z";
}

// Works out afresh what can be reached, in reading order. An ad hides everything but its own close
// button, and an open developer panel leaves no targets. The list holds raw button pointers, so
// use it at once and do not keep it across frames.
std::vector<Target> KeyboardPlay::Targets() const {
    std::vector<Target> targets;
    const glm::vec2 screen = ScreenPixels();
    // An ad covers everything: only its close button, once it shows.
    if (Platform::Sdk::AdMediationSdk::WithAdOnScreen()) {
        // The cover is made only to ask where its close button lies for this screen size. While
        // the button is not shown yet the list stays empty, and so no key can act on what is under
        // the ad.
        const Gui::AdCoverLayout layout = Gui::AdCover(nullptr).Arrange(screen);
        if (layout.closeShown) {
            Target t;
            t.path = AD_CLOSE;
            t.min = layout.closeCenter - glm::vec2(layout.closeRadius);
            t.max = layout.closeCenter + glm::vec2(layout.closeRadius);
            targets.push_back(t);
        }
        return targets;
    }
    if (panel && panel->showCheatCodeState() != ZEQModules::ShowCheatCodeState::Hide) return targets;
    if (board)
        for (TubeSprite* tube : board->ListTubeSprites())
            if (tube->gameObject()->ActiveInHierarchy())
                if (auto t = TubeTarget(*tube)) targets.push_back(*t);
    for (UI::Button* button : Engine::FindObjectsOfType<UI::Button>())
        if (auto t = ButtonTarget(*button)) targets.push_back(*t);
    // Tubes and buttons were gathered separately; passing them through Rows and flattening the
    // result mixes them by position, so front() is the topmost row's leftmost target.
    std::vector<Target> ordered;
    for (auto& row : Rows(std::move(targets)))
        for (auto& t : row) ordered.push_back(std::move(t));
    return ordered;
}

// Makes the focus name something that exists in the given list, and returns it. An empty list
// leaves m_Focus and m_LastCentre as they are, which lets the focus return after an ad or panel
// closes.
std::optional<Target> KeyboardPlay::Settle(const std::vector<Target>& targets) {
    if (targets.empty()) return std::nullopt;  // the focus comes back to the nearest thing later
    for (const Target& t : targets)
        if (t.path == m_Focus) {
            // Refreshed on every match, so when a moving target later vanishes the search starts
            // from where it was last seen.
            m_LastCentre = t.Centre();
            return t;
        }
    // The first focus goes to the board, where the game is played, when a tap could reach it.
    const Target* pick = &targets.front();
    if (m_Focus.empty()) {
        const auto tube = std::find_if(targets.begin(), targets.end(), [](const Target& t) { return t.tube >= 0; });
        if (tube != targets.end()) pick = &*tube;
    } else {
        // The focused thing is gone, so the nearest target to its last centre takes over. From
        // (100, 100), a centre at (130, 140) is 50 away and wins over one at (100, 160), 60 away.
        // The strict comparison lets the earlier in reading order win a tie.
        float best = std::numeric_limits<float>::infinity();
        for (const Target& t : targets)
            if (const float d = glm::length(t.Centre() - m_LastCentre); d < best) {
                best = d;
                pick = &t;
            }
    }
    m_Focus = pick->path;
    m_LastCentre = pick->Centre();
    return *pick;
}

std::optional<Target> KeyboardPlay::Focused() { return Settle(Targets()); }

// Gathers the targets again instead of reusing the caller's list, because the action may have
// opened a screen or hidden a button. The focus reported is therefore the one after the action.
KeyResult KeyboardPlay::Result(bool taken, std::string did) {
    KeyResult r;
    r.taken = taken;
    r.did = std::move(did);
    if (auto focused = Settle(Targets())) r.focus = focused->path;
    PlaceRing();
    return r;
}

// Returns a default KeyResult when the player keys are off or the key is not one of them.
// Otherwise the focus is settled before the key is looked at, so the actions start from a target
// that is on screen.
KeyResult KeyboardPlay::Press(const std::string& name) {
    if (!PlayerKeysOn() || !IsPlayerKey(name)) return {};
    if (panel && panel->showCheatCodeState() != ZEQModules::ShowCheatCodeState::Hide) {
        KeyResult r;
        r.did = "covered";  // the developer panel has the keys while it is up
        return r;
    }
    // Set after the panel check, so a key the panel covers neither uses up the first press nor
    // makes the ring appear.
    const bool firstUse = !m_Used;
    m_Used = true;
    const auto targets = Targets();
    const auto focused = Settle(targets);
    if (name == "Left" || name == "Right" || name == "Up" || name == "Down") {
        // The first arrow only shows where the focus is.
        if (firstUse) return Result(focused.has_value(), focused ? "focus" : "nothing");
        return Move(name);
    }
    if (name == "Space" || name == "Enter") return focused ? Activate(*focused) : Result(false, "nothing");
    // Keys count from 1 and indices from 0: key 1 is index 0, key 9 is index 8, and key 0 stands
    // for the tenth tube, index 9.
    if (const int digit = Digit(name); digit >= 0) return TapShownTube(digit == 0 ? 9 : digit - 1);
    if (name == "Backspace" || name == "Ctrl+Z") return Undo();
    // Escape: the ad's close button, else the settings screen's; the consent panel stays.
    for (const Target& t : targets)
        if (t.path == AD_CLOSE) return Activate(t);
    // The close button must also be among the targets, so a settings screen covered by something
    // else is not closed through it.
    if (settings && settings->IsOpen() && settings->buttonClose)
        for (const Target& t : targets)
            if (t.button == settings->buttonClose) {
                KeyResult r = Activate(t);
                if (r.taken) r.did = "close settings";
                return r;
            }
    return Result(false, "nothing");
}

// Works on rows built from a fresh target list. If the focus path is not among them, row and
// column stay 0 and the move starts from the first target.
KeyResult KeyboardPlay::Move(const std::string& name) {
    const auto rows = Rows(Targets());
    if (rows.empty()) return Result(false, "nothing");
    std::size_t row = 0, column = 0;
    bool found = false;
    for (std::size_t r = 0; r < rows.size() && !found; ++r)
        for (std::size_t c = 0; c < rows[r].size(); ++c)
            if (rows[r][c].path == m_Focus) {
                row = r;
                column = c;
                found = true;
                break;
            }
    const Target* next = &rows[row][column];
    if (name == "Left" || name == "Right") {
        // Through the rows in reading order, round from the last to the first.
        std::vector<const Target*> order;
        // Position of the focus in the flattened order, found while it is built, since rows may
        // differ in length.
        std::size_t at = 0;
        for (std::size_t r = 0; r < rows.size(); ++r)
            for (std::size_t c = 0; c < rows[r].size(); ++c) {
                if (r == row && c == column) at = order.size();
                order.push_back(&rows[r][c]);
            }
        const std::size_t n = order.size();
        // Adding n before taking 1 keeps the unsigned sum from wrapping below zero: with n = 5 and
        // at = 0, Left gives (0 + 5 - 1) % 5 = 4, the last target.
        next = order[name == "Right" ? (at + 1) % n : (at + n - 1) % n];
    } else {
        const std::size_t n = rows.size();
        // Rows wrap in the same way, and a single row leads back to itself. In the row reached,
        // the target nearest in x is taken: from x = 300, with middles at 100, 280 and 500, that
        // is 280.
        const auto& to = rows[name == "Down" ? (row + 1) % n : (row + n - 1) % n];
        const float x = rows[row][column].Centre().x;
        next = &*std::min_element(to.begin(), to.end(), [x](const Target& a, const Target& b) {
            return std::abs(a.Centre().x - x) < std::abs(b.Centre().x - x);
        });
    }
    // The path is copied out before Result runs, since next points into the local rows.
    m_Focus = next->path;
    m_LastCentre = next->Centre();
    return Result(true, "focus");
}

// Moves the focus to the target before acting, so that Result settles there if the target is still
// present, or on its nearest neighbour if the action removed it.
KeyResult KeyboardPlay::Activate(const Target& target) {
    m_Focus = target.path;
    m_LastCentre = target.Centre();
    if (target.path == AD_CLOSE) {
        // The ad is looked up again at this point, and a missing one or a refused close is
        // answered as not taken.
        auto* sdk = Platform::Sdk::AdMediationSdk::WithAdOnScreen();
        return Result(sdk && sdk->Close(), "close ad");
    }
    if (target.button) {
        UI::EventSystem* events = Events();
        const bool pressed = events && [&] {
            // Goes through the event system at the target's centre, as a finger's press does, and
            // counts only if the button hit is the one meant.
            const UI::EventSystem::Hit hit = events->PressAt(target.Centre());
            return hit.pressed && hit.button == target.button;
        }();
        return Result(pressed, "press");
    }
    return TapTube(board ? board->Tube(target.tube) : nullptr);
}

// The index counts tubes that are showing, not tubeIndex. The && skips the increment for hidden
// ones: with tubes 0, 1 and 2 and tube 1 hidden, key 2 asks for index 1 and reaches tube 2.
KeyResult KeyboardPlay::TapShownTube(int shownIndex) {
    if (!board) return Result(false, "nothing");
    int shown = 0;
    for (TubeSprite* tube : board->ListTubeSprites())
        if (tube->gameObject()->ActiveInHierarchy() && shown++ == shownIndex) return TapTube(tube);
    return Result(false, "nothing");
}

// Taps through the tube's own Touch, then names the outcome by comparing the board before and
// after, since Touch itself says only whether the tap was taken. Past the reachable check board
// cannot be null, because tube targets are gathered only from a board.
KeyResult KeyboardPlay::TapTube(TubeSprite* tube) {
    if (!tube || !tube->gameObject()->ActiveInHierarchy()) return Result(false, "nothing");
    // A tap reaches it only where nothing covers it, as a finger's would.
    const auto targets = Targets();
    const auto reachable = std::find_if(targets.begin(), targets.end(),
                                        [tube](const Target& t) { return t.button == nullptr && t.tube == tube->tubeIndex; });
    if (reachable == targets.end()) return Result(false, "covered");
    m_Focus = reachable->path;
    m_LastCentre = reachable->Centre();

    // The tube whose ball is lifted, or -1 when no ball is selected or the ball has no tube.
    auto liftedTube = [this] {
        const BallSprite* ball = board->SelectingBall();
        return ball && ball->currentTube ? ball->currentTube->tubeIndex : -1;
    };
    const int movesBefore = board->MoveCount();
    const int liftedBefore = liftedTube();
    if (!tube->Touch()) return Result(false, "locked");
    const int liftedAfter = liftedTube();
    // The order of these tests matters. With the ball of tube 2 lifted and tube 5 tapped, a higher
    // move count is a move, and a shaking tube 5 is a refusal, tested before the lift case because
    // a ball may still be up. Tapping tube 2 again with nothing lifted afterwards is a put back. A
    // ball up after none of these is a lift.
    if (board->MoveCount() > movesBefore) return Result(true, "move");
    if (liftedBefore >= 0 && liftedBefore != tube->tubeIndex && board->IsShaking(tube)) return Result(true, "refused");
    if (liftedBefore >= 0 && liftedAfter < 0) return Result(true, "put back");
    if (liftedAfter >= 0) return Result(true, "lift");
    return Result(true, "tap");
}

// Presses whichever of the two undo buttons is reachable, the first in reading order, so undo
// obeys the same limits as a tap on it. With neither reachable nothing happens.
KeyResult KeyboardPlay::Undo() {
    if (!playScreen) return Result(false, "nothing");
    for (const Target& t : Targets())
        if (t.button && (t.button == playScreen->buttonUndo || t.button == playScreen->buttonNoMovesUndo)) {
            const std::string focus = m_Focus;
            const glm::vec2 centre = m_LastCentre;
            KeyResult r = Activate(t);
            // The focus stays where it was: undo is a key of its own, not a move to the button.
            m_Focus = focus;
            // Activate has already settled on and reported the button, so the reported focus and
            // the ring are worked out again from the restored values.
            m_LastCentre = centre;
            r.did = "undo";
            if (auto focused = Settle(Targets())) r.focus = focused->path;
            PlaceRing();
            return r;
        }
    return Result(false, "nothing");
}

// Runs after key results and on each OnGUI, so the ring follows targets that move between presses.
// It settles the focus as it goes, so the focus can pass to a neighbour here without a key.
void KeyboardPlay::PlaceRing() {
    if (!ring) return;
    Engine::GameObject* object = ring->gameObject();
    std::optional<Target> focused;
    if (PlayerKeysOn() && m_Used) focused = Settle(Targets());
    if (!focused) {
        // The active state is touched only when it differs, here and at the end, so repeated calls
        // do not toggle the object.
        if (object->ActiveSelf()) object->SetActive(false);
        return;
    }
    const float height = static_cast<float>(Engine::Screen::Height());
    // Grows the box by 18 pixels a side. A target from (100, 200) to (300, 260) gives min (82,
    // 182) and size (236, 96); on a screen 1000 high the bottom edge then sits at 1000 - (182 +
    // 96) = 722 from the bottom.
    const glm::vec2 min = focused->min - glm::vec2(RING_MARGIN + RING_WIDTH);
    const glm::vec2 size = focused->max - focused->min + glm::vec2(2.0f * (RING_MARGIN + RING_WIDTH));
    ring->SetAnchor({0.0f, 0.0f});
    ring->pivot = {0.0f, 0.0f};
    ring->sizeDelta = size;
    // Layout units are pixels here, counted up from the bottom.
    object->transform().SetLocalPosition({min.x, height - (min.y + size.y), 0.0f});
    if (!object->ActiveSelf()) object->SetActive(true);
}

void KeyboardPlay::OnGUI() { PlaceRing(); }

// Creates the focus object with its ring and links it to the scene's parts by plain pointers.
// Those may be null, so the methods test them before use.
KeyboardPlay* BuildKeyboardPlay(const SceneHandles& scene) {
    auto& world = Engine::World::Instance();
    Engine::GameObject* root = world.CreateObject("KeyboardFocus");
    // Above the ads, because the ring must also show around an ad's close button.
    root->AddComponent<UI::Canvas>()->sortingOrder = UI::Canvas::OVER_ADS_SORTING_ORDER;
    auto* keys = root->AddComponent<KeyboardPlay>();
    keys->board = scene.board;
    keys->playScreen = scene.game ? scene.game->groupGamePlayUi : nullptr;
    keys->settings = scene.settings;
    keys->panel = scene.cheatCode;

    Engine::GameObject* ring = root->CreateChild("Ring");
    keys->ring = ring->AddComponent<UI::RectTransform>();
    // A bright ring between two dark edges, so it shows over the water, the screens and an ad.
    auto* edge = ring->AddComponent<UI::Image>();
    edge->shape = UI::ImageShape::RoundedRect;
    edge->cornerRadius = RING_RADIUS;
    // The dark outline is 8 + 2 * 3 = 14 pixels wide. The bright one is 8 wide and inset by 3,
    // which leaves 3 dark pixels on either side; its radius is smaller by the same 3, so the
    // corners run parallel.
    edge->outline = RING_WIDTH + 2.0f * RING_EDGE;
    edge->color = RING_EDGE_COLOUR;
    // Both ring images must let presses through. Otherwise Pick at a target's centre could find
    // the ring, and the focused button or tube would drop out of the targets.
    edge->raycastTarget = false;
    Engine::GameObject* inner = ring->CreateChild("Bright");
    auto* innerRect = inner->AddComponent<UI::RectTransform>();
    innerRect->Stretch(RING_EDGE);
    auto* bright = inner->AddComponent<UI::Image>();
    bright->shape = UI::ImageShape::RoundedRect;
    bright->cornerRadius = RING_RADIUS - RING_EDGE;
    bright->outline = RING_WIDTH;
    bright->color = RING_COLOUR;
    bright->raycastTarget = false;
    // Stays hidden until PlaceRing finds that a player key has been used.
    ring->SetActive(false);
    return keys;
}

}  // namespace app

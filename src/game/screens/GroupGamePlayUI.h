#pragma once
// The play screen: level caption, replay and skip along the top, the helps along the bottom
// (undo with its count, refill hint and advertisement badge; add tube and remove colour with
// their disabled overlays), and the strips behind the bottom banner. The game controller drives it.

#include <string>
#include <vector>

#include "framework/BaseBehaviour.h"
#include "platform/scene/GameObject.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"

class GroupGamePlayUI : public BaseBehaviour {
public:
    UI::Button* buttonReplay = nullptr;
    UI::Button* buttonShowAdSkipLevel = nullptr;
    UI::Button* buttonUndo = nullptr;
    UI::Button* buttonShowAdAddTube = nullptr;
    UI::Button* buttonShowAdRemoveBall = nullptr;
    UI::Image* buttonShowAdAddTubeDisable = nullptr;
    UI::Image* buttonShowAdRemoveBallDisable = nullptr;
    // The green "watch an ad" marks of the two boosters: hidden while their button is disabled,
    // when no ad can be watched there (the overlay would cover half of one).
    Engine::GameObject* buttonShowAdAddTubeAdMark = nullptr;
    Engine::GameObject* buttonShowAdRemoveBallAdMark = nullptr;
    UI::Image* buttonRemoveBallIcon = nullptr;
    UI::Text* buttonUndoTextCount = nullptr;
    Engine::GameObject* showAdUndo = nullptr;
    Engine::GameObject* bottomBannerWhiteBar = nullptr;
    Engine::GameObject* bottomBannerWhiteBarIOS = nullptr;
    UI::Image* adIconUndo = nullptr;
    UI::Text* textUndoIncreaseCount = nullptr;
    UI::Text* textLevel = nullptr;
    UI::CanvasScaler* canvasScaler = nullptr;
    Engine::GameObject* countBubble = nullptr;  // the undo count's red bubble
    UI::Image* message = nullptr;               // the short note above the helps, with its text
    UI::Text* textMessage = nullptr;
    UI::Button* buttonHint = nullptr;            // in the helps row, shown while its switch is on
    Engine::GameObject* hintAdMark = nullptr;    // on the hint button once the free hint is used
    Engine::GameObject* noMoves = nullptr;       // the "No moves left" banner
    UI::Button* buttonNoMovesUndo = nullptr;     // on the banner
    UI::Button* buttonNoMovesReplay = nullptr;

    void SetNumberUndo(int undoCount);
    void EnableButtonAddTube(bool enable);
    void EnableButtonRemoveBall(bool enable);
    // Shows the note for a moment, then fades it out; a new note replaces the one showing.
    void ShowMessage(const std::string& text);
    bool MessageShown() const;
    static constexpr float MESSAGE_HOLD = 1.4f;  // seconds fully shown
    static constexpr float MESSAGE_FADE = 0.5f;  // seconds fading out
    // Lays the shown helps out evenly about the middle of the row, whatever their number.
    void ArrangeHelps();

    void Awake() override;  // starts the badge icon's wobble
    void Update() override;  // the note's fade; the helps row follows the buttons shown

private:
    void SetMessageAlpha(float alpha);
    Tween::TweenerHandle m_TweenAdIcon;
    float m_MessageAge = -1.0f;  // seconds since the note came up; negative while none shows
    float m_MessageAlpha = 0.0f;      // the backing's alpha as drawn, read at the first note
    float m_MessageTextAlpha = 1.0f;
    std::vector<bool> m_HelpsShown;  // which helps the row was last laid out for
};

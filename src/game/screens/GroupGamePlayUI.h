#pragma once
// The play screen: level caption, replay and skip along the top, the helps along the bottom
// (undo with its count, refill hint and advertisement badge; add tube and remove colour with
// their disabled overlays), and the strips behind the bottom banner. The game controller drives it.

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
    UI::Image* buttonRemoveBallIcon = nullptr;
    UI::Text* buttonUndoTextCount = nullptr;
    Engine::GameObject* showAdUndo = nullptr;
    Engine::GameObject* bottomBannerWhiteBar = nullptr;
    Engine::GameObject* bottomBannerWhiteBarIOS = nullptr;
    UI::Image* adIconUndo = nullptr;
    UI::Text* textUndoIncreaseCount = nullptr;
    UI::Text* textLevel = nullptr;
    UI::CanvasScaler* canvasScaler = nullptr;

    void SetNumberUndo(int undoCount);
    void EnableButtonAddTube(bool enable);
    void EnableButtonRemoveBall(bool enable);

    void Awake() override;  // starts the badge icon's wobble

private:
    Tween::TweenerHandle m_TweenAdIcon;
};

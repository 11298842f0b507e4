/*
 * Shows the undo count, the boosters' state and a short note on the play screen's widgets, and
 * keeps the helps row centred. The setters act at once, while Update checks the row and ages the
 * note every frame. m_MessageAge links the two: ShowMessage sets it to 0, and Update returns it to
 * -1 once the fade ends.
 */
#include "game/screens/GroupGamePlayUI.h"

#include <algorithm>
#include <string>

#include "platform/scene/Time.h"
#include "platform/ui/RectTransform.h"

namespace {
constexpr float HELPS_SPACING = 0.28f;   // between neighbouring helps, as a share of the row's width
constexpr float HELPS_SPACING_FOUR = 0.22f;  // with four helps, so the outer ones stay on screen
constexpr float AD_ICON_ANGLE = 20.0f;      // degrees either side of upright
constexpr float AD_ICON_SWING_TIME = 0.7f;  // seconds from one side to the other
}  // namespace

void GroupGamePlayUI::SetNumberUndo(int undoCount) {
    if (buttonUndoTextCount) buttonUndoTextCount->text = std::to_string(undoCount);
    // With no undos left the badge offers a refill through an advertisement, and the count
    // (a zero) steps aside rather than peek out behind it.
    if (showAdUndo) showAdUndo->SetActive(undoCount == 0);
    if (countBubble) countBubble->SetActive(undoCount != 0);
}

void GroupGamePlayUI::EnableButtonAddTube(bool enable) {
    if (buttonShowAdAddTube) buttonShowAdAddTube->SetInteractable(enable);
    if (buttonShowAdAddTubeDisable) buttonShowAdAddTubeDisable->gameObject()->SetActive(!enable);
    if (buttonShowAdAddTubeAdMark) buttonShowAdAddTubeAdMark->SetActive(enable);
}

void GroupGamePlayUI::EnableButtonRemoveBall(bool enable) {
    if (buttonShowAdRemoveBall) buttonShowAdRemoveBall->SetInteractable(enable);
    if (buttonShowAdRemoveBallDisable) buttonShowAdRemoveBallDisable->gameObject()->SetActive(!enable);
    if (buttonShowAdRemoveBallAdMark) buttonShowAdRemoveBallAdMark->SetActive(enable);
}

void GroupGamePlayUI::Awake() {
    if (!adIconUndo) return;
    Engine::Transform& icon = adIconUndo->transform();
    // Starts at one end, so the swing spans -20 to 20 degrees rather than upright to 20.
    icon.SetLocalEulerAngles(glm::vec3(0.0f, 0.0f, -AD_ICON_ANGLE));
    m_TweenAdIcon = Tween::LocalRotate(icon, glm::vec3(0.0f, 0.0f, AD_ICON_ANGLE), AD_ICON_SWING_TIME)
                        ->SetEase(Tween::Ease::Linear)
                        ->SetLoops(-1, Tween::LoopType::Yoyo);
}

void GroupGamePlayUI::ShowMessage(const std::string& text) {
    if (!message || !textMessage) return;
    // Read once only: a note replacing one in mid-fade would otherwise take the dimmed alpha as
    // the drawn one.
    if (m_MessageAlpha <= 0.0f) {  // the first note: the alphas the screen was drawn with
        m_MessageAlpha = message->color.a;
        m_MessageTextAlpha = textMessage->color.a;
    }
    textMessage->text = text;
    message->gameObject()->SetActive(true);
    m_MessageAge = 0.0f;
    SetMessageAlpha(1.0f);
}

bool GroupGamePlayUI::MessageShown() const { return message && message->gameObject()->ActiveSelf() && m_MessageAge >= 0.0f; }

void GroupGamePlayUI::SetMessageAlpha(float alpha) {
    message->color.a = m_MessageAlpha * alpha;
    textMessage->color.a = m_MessageTextAlpha * alpha;
}

void GroupGamePlayUI::ArrangeHelps() {
    std::vector<UI::Button*> shown;
    std::vector<bool> state;
    for (UI::Button* help : {buttonUndo, buttonHint, buttonShowAdAddTube, buttonShowAdRemoveBall}) {
        const bool on = help && help->gameObject()->ActiveSelf();
        state.push_back(on);
        if (on) shown.push_back(help);
    }
    // m_HelpsShown starts empty and state has four entries, so the first call lays the row out.
    if (state == m_HelpsShown) return;
    m_HelpsShown = state;
    // Index of the row's centre; the empty case keeps the unsigned size from wrapping. Three helps
    // give 1 and anchors 0.22, 0.5, 0.78; four give 1.5 and 0.17, 0.39, 0.61, 0.83.
    const float middle = 0.5f * static_cast<float>(shown.size() - (shown.empty() ? 0 : 1));
    const float spacing = shown.size() > 3 ? HELPS_SPACING_FOUR : HELPS_SPACING;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        auto* rect = shown[i]->gameObject()->GetComponent<UI::RectTransform>();
        if (!rect) continue;
        rect->SetAnchor({0.5f + spacing * (static_cast<float>(i) - middle), 0.5f});
    }
}

void GroupGamePlayUI::Update() {
    ArrangeHelps();
    if (m_MessageAge < 0.0f || !message || !textMessage) return;
    // Unscaled, so the note still fades while game time is slowed or stopped.
    m_MessageAge += Engine::Time::UnscaledDeltaTime();
    if (m_MessageAge >= MESSAGE_HOLD + MESSAGE_FADE) {
        m_MessageAge = -1.0f;
        SetMessageAlpha(1.0f);
        message->gameObject()->SetActive(false);
        return;
    }
    // At 1.65 seconds, 0.25 of the 0.5-second fade has passed, so the factor is 0.5.
    SetMessageAlpha(m_MessageAge <= MESSAGE_HOLD ? 1.0f : 1.0f - (m_MessageAge - MESSAGE_HOLD) / MESSAGE_FADE);
}

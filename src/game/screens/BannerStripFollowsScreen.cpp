/*
 * Compares the screen's size with the last frame's and, when it differs, gives the strips the
 * height bannerHeight returns.
 */
#include "game/screens/BannerStripFollowsScreen.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/RunSettings.h"
#include "platform/ui/RectTransform.h"

void BannerStripFollowsScreen::Update() {
    const glm::ivec2 size{Engine::Screen::Width(), Engine::Screen::Height()};
    // The first frame has no earlier size, so it only records one.
    const bool turned = m_Seen && *m_Seen != size;
    m_Seen = size;
    if (!turned || !bannerHeight) return;
    const float height = bannerHeight();
    for (Engine::GameObject* strip : strips) {
        auto* rect = strip ? strip->GetComponent<UI::RectTransform>() : nullptr;
        if (rect) rect->SetSize({rect->Size().x, height});
    }
}

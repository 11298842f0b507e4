#include "game/screens/HelpsClearOfBanner.h"

#include <algorithm>

#include "platform/scene/GameObject.h"
#include "platform/scene/RunSettings.h"
#include "platform/ui/RectTransform.h"

void HelpsClearOfBanner::Update() {
    const auto* strip = banner ? banner->GetComponent<UI::RectTransform>() : nullptr;
    if (!strip) return;
    glm::vec3 p = transform().LocalPosition();
    if (!m_LaidOutY) m_LaidOutY = p.y;
    // The strip's height counts the safe area's bottom inset in pixels and the banner in layout
    // units; its top in layout units takes the inset as layout units too.
    const float scale = transform().LossyScale().y;
    const float inset = Engine::Screen::SafeArea().y;
    const float top = strip->Size().y + (scale > 0.0f ? inset / scale - inset : 0.0f);
    const float y = std::max(*m_LaidOutY, top + gap);
    if (p.y == y) return;
    p.y = y;
    transform().SetLocalPosition(p);
}

/*
 * Answers load and show requests through SafeInvoke with results fixed at construction, and
 * contacts no SDK.
 */
#include "services/ads/AdsMock.h"

#include "platform/scene/RunSettings.h"
#include "services/ads/AdsStateData.h"

namespace ZEQ {

std::string AdsMock::GetInfo(AdsEnum /*adsType*/) { return "AdsMock"; }

void AdsMock::Load(AdsEnum /*adsType*/, AdsCallback loadCallback) {
    AdsStateData::SafeInvoke(loadCallback, m_IsTestLoaded ? AdsEventArgs::DONE : AdsEventArgs::FAIL);
}

void AdsMock::Show(AdsEnum /*adsType*/, AdsCallback showCallback) {
    AdsStateData::SafeInvoke(showCallback, AdsEventArgs::DONE_NO_SKIP);
}

// At 320 dpi this gives 320 / 160 * 50 = 100 pixels.
float AdsMock::GetBannerHeight() { return Engine::Screen::Dpi() / 160.0f * 50.0f; }

}  // namespace ZEQ

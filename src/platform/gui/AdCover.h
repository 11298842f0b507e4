#pragma once
// What the ad mediation stand-in puts on screen, drawn over everything in the window:
//
//   interstitial / rewarded  a dark full-screen cover with an "AD" card naming the kind; a
//                            rewarded ad counts its watch time down ("Reward in N s"); the close
//                            button (a cross, top right, inside the safe area) shows once the
//                            SDK allows closing (never in an ad's first half second), until then
//                            an interstitial counts down to it. Where a button of the screen
//                            below lies under that corner the cross moves down the right edge,
//                            clear of it: the second tap of a double tap on the button that
//                            asked for the ad must not close it.
//   shown banners            a strip across the bottom (or top) edge, BannerHeightDp high in dp
//                            (dp * dpi / 160 pixels), clear of the safe-area inset, with an "Ad" tag
//
// Clicks: while a full-screen ad is up the cover takes every click, and one on the close button
// closes the ad; a click on a banner is the banner's click. Nothing else reaches the game then.

#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/sdk/AdTypes.h"

struct ImDrawList;

namespace Platform::Sdk {
class AdMediationSdk;
}

namespace Gui {

class Fonts;

struct AdCoverLayout {
    struct Strip {
        std::string adUnitId;
        glm::vec2 min{0.0f};
        glm::vec2 size{0.0f};
    };

    Platform::Sdk::ScreenAd cover = Platform::Sdk::ScreenAd::None;
    bool closeShown = false;
    glm::vec2 closeCenter{0.0f};  // frame pixels, origin top-left
    float closeRadius = 0.0f;
    std::vector<Strip> banners;  // shown and loaded banners
};

class AdCover {
public:
    // Null sdk: the process-wide AdMediationSdk::Instance() for banners, and whichever SDK of the
    // process has a full-screen ad up for the cover.
    explicit AdCover(const Fonts* fonts, Platform::Sdk::AdMediationSdk* sdk = nullptr);

    // Where everything goes in a frame of this size (pixels), from the SDK's state and the screen.
    AdCoverLayout Arrange(const glm::vec2& framePixels) const;
    void Draw(ImDrawList& list, const glm::vec2& framePixels, float pixelsPerPoint = 1.0f) const;
    // A click at a frame pixel; true when the ads took it (see above).
    bool PressAt(const glm::vec2& pixel, const glm::vec2& framePixels) const;

private:
    Platform::Sdk::AdMediationSdk& Sdk() const;
    Platform::Sdk::AdMediationSdk& ScreenSdk() const;

    const Fonts* m_Fonts;
    Platform::Sdk::AdMediationSdk* m_Sdk;
};

}  // namespace Gui

/*
 * Gives ad formats their short text names and empties the callback lists of each kind of ad, so
 * that one Clear call unsubscribes them all.
 */
#include "platform/sdk/AdTypes.h"

namespace Platform::Sdk {

const char* AdFormatName(AdFormat format) {
    switch (format) {
        case AdFormat::Banner:
            return "BANNER";
        case AdFormat::Interstitial:
            return "INTER";
        case AdFormat::Rewarded:
            return "REWARDED";
    }
    return "?";
}

void FullscreenAdEvents::Clear() {
    OnAdLoaded.Clear();
    OnAdLoadFailed.Clear();
    OnAdDisplayed.Clear();
    OnAdDisplayFailed.Clear();
    OnAdClicked.Clear();
    OnAdHidden.Clear();
    OnAdRevenuePaid.Clear();
}

void RewardedAdEvents::Clear() {
    // Clear is not virtual: called through a FullscreenAdEvents reference, it would leave the
    // reward list subscribed.
    FullscreenAdEvents::Clear();
    OnAdReceivedReward.Clear();
}

void BannerAdEvents::Clear() {
    OnAdLoaded.Clear();
    OnAdLoadFailed.Clear();
    OnAdClicked.Clear();
    OnAdRevenuePaid.Clear();
    OnAdExpanded.Clear();
    OnAdCollapsed.Clear();
}

}  // namespace Platform::Sdk

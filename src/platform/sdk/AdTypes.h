#pragma once
// What the ad mediation SDK hands to the game: configuration on start-up, ad descriptions,
// errors, rewards, banner positions, and the callback lists per ad format.

#include <string>

#include "platform/sdk/SdkEvent.h"

namespace Platform::Sdk {

// The SDK's banner anchors, with its values (the mediation module passes 1 and 7).
enum class BannerPosition {
    TopLeft = 0,
    TopCenter = 1,
    TopRight = 2,
    Centered = 3,
    CenterLeft = 4,
    CenterRight = 5,
    BottomLeft = 6,
    BottomCenter = 7,
    BottomRight = 8,
};

// Whether consent must be asked where the player is: 0 not yet known, 1 it applies, 2 it does not.
// Newer SDKs add states above 2; readers compare the value, not the names.
enum class ConsentDialogState { Unknown = 0, Applies = 1, DoesNotApply = 2 };

struct SdkConfiguration {
    ConsentDialogState consentDialogState = ConsentDialogState::Unknown;
    bool isSuccessfullyInitialized = true;
};

enum class AdFormat { Banner, Interstitial, Rewarded };
const char* AdFormatName(AdFormat format);  // "BANNER", "INTER", "REWARDED"

// The full-screen ad being shown, if any.
enum class ScreenAd { None, Interstitial, Rewarded };

struct AdInfo {
    std::string adUnitId;
    AdFormat format = AdFormat::Banner;
    std::string networkName;
    std::string creativeId;
    std::string placement;
    double revenue = 0.0;  // US dollars for this impression
};

// Error codes the SDK reports. Callers only log them.
namespace AdErrorCode {
inline constexpr int UNSPECIFIED = -1;
inline constexpr int NO_FILL = 204;
inline constexpr int AD_LOAD_FAILED = -5001;  // the SDK is not initialised, or the ad unit id is empty
inline constexpr int FULLSCREEN_AD_ALREADY_SHOWING = -23;
inline constexpr int FULLSCREEN_AD_NOT_READY = -24;
inline constexpr int DISPLAY_FAILED = -4205;  // the ad could not be played
}  // namespace AdErrorCode

struct AdError {
    int code = AdErrorCode::UNSPECIFIED;
    std::string message;
};

struct AdReward {
    std::string label;
    int amount = 0;
};

// Callback lists of one full-screen format. Every event names the ad unit first.
struct FullscreenAdEvents {
    SdkEvent<std::string, AdInfo> OnAdLoaded;
    SdkEvent<std::string, AdError> OnAdLoadFailed;
    SdkEvent<std::string, AdInfo> OnAdDisplayed;
    SdkEvent<std::string, AdError, AdInfo> OnAdDisplayFailed;
    SdkEvent<std::string, AdInfo> OnAdClicked;
    SdkEvent<std::string, AdInfo> OnAdHidden;
    SdkEvent<std::string, AdInfo> OnAdRevenuePaid;

    void Clear();
};

struct RewardedAdEvents : FullscreenAdEvents {
    SdkEvent<std::string, AdReward, AdInfo> OnAdReceivedReward;

    void Clear();
};

struct BannerAdEvents {
    SdkEvent<std::string, AdInfo> OnAdLoaded;
    SdkEvent<std::string, AdError> OnAdLoadFailed;
    SdkEvent<std::string, AdInfo> OnAdClicked;
    SdkEvent<std::string, AdInfo> OnAdRevenuePaid;
    SdkEvent<std::string, AdInfo> OnAdExpanded;
    SdkEvent<std::string, AdInfo> OnAdCollapsed;

    void Clear();
};

}  // namespace Platform::Sdk

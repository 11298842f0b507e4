/*
 * Plays the part of an ad mediation SDK against a local ad network: no ad is fetched or drawn, but
 * listeners get the loads, shows, rewards and failures with their delays. Calls change state at
 * once and put their callbacks into a timed queue; Update reads the clock once a frame and Tick
 * hands out what has come due, through the main-thread dispatcher or, for the start-up
 * notification, directly. A caller sets a key, initialises, waits for that notification, then
 * loads and shows. Instances keep their own queue, units and banners, but a registry links them so
 * that only one fullscreen ad shows at a time.
 */
#include "platform/sdk/AdMediationSdk.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <iterator>

#include "platform/dispatch/MainThreadDispatcher.h"
#include "platform/scene/Log.h"
#include "platform/scene/ProcessState.h"
#include "platform/scene/RunSettings.h"
#include "platform/scene/Time.h"

namespace Platform::Sdk {

namespace {

// Runs during static initialisation and only registers the lambda; the shared SDK is built when
// something first calls Instance(). SDKs created elsewhere are not covered by this reset.
const bool s_Registered = Engine::RegisterProcessReset([] { AdMediationSdk::Instance().Reset(); });

const std::string OWNER = "Ad mediation SDK: ";

constexpr float TABLET_MIN_DP = 600.0f;
constexpr float BASE_DPI = 160.0f;

// A handler that throws is logged; the other callbacks of the Tick still go out.
void Deliver(std::function<void()> deliver) {
    // The try block has to sit inside the posted lambda: the handler runs when the dispatcher
    // drains its queue, after Deliver has returned, so a catch around Post would not see its
    // exceptions.
    MainThreadDispatcher::Instance().Post([deliver = std::move(deliver)] {
        try {
            deliver();
        } catch (const std::exception& e) {
            Engine::Log::Exception(OWNER + "a callback threw: " + e.what());
        } catch (...) {
            Engine::Log::Exception(OWNER + "a callback threw");
        }
    });
}

// The same, at once and in the caller's step: for notifications that arrive as engine callbacks.
void DeliverNow(const std::function<void()>& deliver) {
    try {
        deliver();
    } catch (const std::exception& e) {
        Engine::Log::Exception(OWNER + "a callback threw: " + e.what());
    } catch (...) {
        Engine::Log::Exception(OWNER + "a callback threw");
    }
}

// Every format other than Rewarded reads as an interstitial, the same split that Units and Events
// make.
const char* KindName(AdFormat format) {
    return format == AdFormat::Rewarded ? "rewarded ad" : "interstitial";
}

}  // namespace

namespace {
// Never destroyed: SDKs owned by modules may outlive the other statics at exit.
std::vector<AdMediationSdk*>& Registry() {
    static auto* sdks = new std::vector<AdMediationSdk*>;
    return *sdks;
}
}  // namespace

AdMediationSdk& AdMediationSdk::Instance() {
    static AdMediationSdk sdk;
    return sdk;
}

// The shared SDK comes first, and the Instance() call builds it if nothing has used it yet. The
// result is a copy, so a handler that constructs another SDK during UpdateAll cannot invalidate
// the loop; the new one joins on the next call.
std::vector<AdMediationSdk*> AdMediationSdk::All() {
    std::vector<AdMediationSdk*> all{&Instance()};
    for (AdMediationSdk* sdk : Registry())
        if (sdk != all.front()) all.push_back(sdk);
    return all;
}

void AdMediationSdk::UpdateAll() {
    for (AdMediationSdk* sdk : All()) sdk->Update();
}

// Searches every registered SDK, because a fullscreen ad of one must block the shows of the
// others.
AdMediationSdk* AdMediationSdk::WithAdOnScreen() {
    for (AdMediationSdk* sdk : All())
        if (sdk->m_Screen) return sdk;
    return nullptr;
}

AdMediationSdk::AdMediationSdk() { Registry().push_back(this); }

// Delegates to the default constructor so that registration happens there alone. If the settings
// are refused, the object still exists, with its default network.
AdMediationSdk::AdMediationSdk(const AdNetworkSettings& settings, std::uint32_t seed) : AdMediationSdk() {
    Configure(settings, seed);
}

AdMediationSdk::~AdMediationSdk() { std::erase(Registry(), this); }

// All or nothing: every error is logged, and a single one leaves the present network in place.
// Success replaces the network but not the queue, so answers already drawn from the old network
// still arrive.
bool AdMediationSdk::Configure(const AdNetworkSettings& settings, std::uint32_t seed) {
    const auto errors = CheckAdNetworkSettings(settings, "ad network settings");
    for (const auto& error : errors) Engine::Log::Error(OWNER + error.Text());
    if (!errors.empty()) return false;
    m_Network = LocalAdNetwork(settings, seed);
    return true;
}

// ---- delivery

void AdMediationSdk::Queue(double delay, std::function<void()> deliver, std::uint64_t showId, bool direct) {
    // A negative delay counts as zero. The growing order number breaks ties between entries due at
    // the same moment, which keeps callbacks in the order they were queued. A showId of 0 means
    // the entry belongs to no show, since real show ids start at 1.
    m_Queue.push_back({m_Now + std::max(0.0, delay), ++m_LastOrder, showId, direct, std::move(deliver)});
}

void AdMediationSdk::Tick(double realSeconds) {
    // Negative, NaN and infinite steps become zero. The Tick still goes on, so entries queued with
    // no delay are delivered even when no time has passed.
    if (!(realSeconds > 0.0) || !std::isfinite(realSeconds)) realSeconds = 0.0;
    m_Now += realSeconds;

    // This comes after m_Now has moved and before the due entries are picked, so the reward and
    // hidden callbacks of an ad that finishes now go out in this same Tick.
    if (m_Screen) {
        m_Screen->seconds += realSeconds;
        if (m_Screen->format == AdFormat::Rewarded &&
            Reached(m_Screen->seconds, m_Network.Settings().rewardWatchSeconds)) {
            EndShow(true);
        }
    }

    // Only what is due now goes out; what the deliveries cause waits for the next Tick.
    std::vector<Pending> due;
    // Entries that are not due stay at the front in their old order and the due ones gather at the
    // back. They are moved out of m_Queue before any delivery, because a direct handler may queue
    // more and would otherwise disturb the loop.
    auto split = std::stable_partition(m_Queue.begin(), m_Queue.end(),
                                       [&](const Pending& p) { return !Reached(m_Now, p.due); });
    std::move(split, m_Queue.end(), std::back_inserter(due));
    m_Queue.erase(split, m_Queue.end());
    // A long step can cover several due times. An entry due at 1.5 with order 7 goes before one
    // due at 2.0 with order 5; with equal times the lower order wins.
    std::sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    const auto generation = m_Generation;
    for (auto& pending : due) {
        // A handler that reset the SDK ends the batch: nothing of the old run may reach the new one.
        if (m_Generation != generation) break;
        if (pending.direct) {
            DeliverNow(pending.deliver);
        } else {
            Deliver(std::move(pending.deliver));
        }
    }
}

void AdMediationSdk::Update() {
    const auto frame = Engine::Time::FrameCount();
    if (frame == m_LastUpdateFrame) return;
    m_LastUpdateFrame = frame;
    // Real time, not the frame step: the step is capped for long frames, ad timers are not.
    const double now = m_Clock->Seconds();
    const double step = m_LastUpdateRealtime ? now - *m_LastUpdateRealtime : 0.0;
    m_LastUpdateRealtime = now;
    Tick(step);
}

// ---- SDK

void AdMediationSdk::SetSdkKey(std::string sdkKey) {
    // Before initialisation the key may be changed freely; afterwards only repeating the same key
    // passes without a warning.
    if (m_Initialized && sdkKey != m_SdkKey) {
        Engine::Log::Warning(OWNER + "SetSdkKey after initialisation with another key, ignored");
        return;
    }
    m_SdkKey = std::move(sdkKey);
}

// Each refusal here is only logged, with no callback to the listeners. Calling again after a
// finished start-up queues another notification; just the log message is left out the second time.
void AdMediationSdk::InitializeSdk() {
    if (m_SdkKey.empty()) {
        Engine::Log::Error(OWNER + "InitializeSdk without an SDK key, the SDK is not started");
        return;
    }
    if (m_Network.Settings().sdkNeverStarts) {
        Engine::Log::Message(OWNER + "start-up requested; this network is set never to report it");
        return;
    }
    if (m_InitPending) return;  // the pending answer serves this request too
    m_InitPending = true;
    // Straight to the listeners when due, not through the main-thread dispatcher: the consent
    // gate waits for this notification before anything drains that queue.
    Queue(m_Network.Settings().sdkStartLatencySeconds, [this] {
        // Both flags are set before the listeners run, so a listener can create banners or load
        // ads straight away, or ask for initialisation again.
        m_InitPending = false;
        if (!m_Initialized) Engine::Log::Message(OWNER + "initialised with " + LocalAdNetwork::NETWORK_NAME);
        m_Initialized = true;
        SdkConfiguration configuration;
        configuration.consentDialogState =
            static_cast<ConsentDialogState>(m_Network.Settings().consentDialogState);
        m_OnSdkInitialized.Invoke(configuration);
    }, 0, true);
}

void AdMediationSdk::SetHasUserConsent(bool hasConsent) {
    // Two fields, because a refusal and a question not yet answered both leave the first one
    // false.
    m_HasUserConsent = hasConsent;
    m_UserConsentSet = true;
}

// Converts the shorter side from pixels to density-independent units, so rotation does not matter.
// 1200 pixels at 320 dpi give 1200 / 2 = 600, just a tablet; 1080 at 480 dpi give 360, a phone. An
// unknown dpi counts as 160, which makes one pixel one unit.
bool AdMediationSdk::IsTablet() const {
    const float dpi = Engine::Screen::Dpi() > 0.0f ? Engine::Screen::Dpi() : BASE_DPI;
    const auto shorter = static_cast<float>(std::min(Engine::Screen::Width(), Engine::Screen::Height()));
    return shorter / (dpi / BASE_DPI) >= TABLET_MIN_DP;
}

void AdMediationSdk::ShowMediationDebugger() {
    ++m_DebuggerRequests;
    Engine::Log::Message(OWNER + "mediation debugger requested; the local network has no debugger to show");
}

// ---- banners

AdMediationSdk::Banner* AdMediationSdk::FindBanner(const std::string& adUnitId) {
    for (auto& banner : m_Banners)
        if (banner.view.adUnitId == adUnitId) return &banner;
    return nullptr;
}

const AdMediationSdk::Banner* AdMediationSdk::FindBanner(const std::string& adUnitId) const {
    for (const auto& banner : m_Banners)
        if (banner.view.adUnitId == adUnitId) return &banner;
    return nullptr;
}

void AdMediationSdk::CreateBanner(const std::string& adUnitId, BannerPosition position) {
    if (!m_Initialized) {
        Engine::Log::Error(OWNER + "CreateBanner before the SDK is initialised, ignored");
        return;
    }
    if (adUnitId.empty()) {
        Engine::Log::Error(OWNER + "CreateBanner without an ad unit id, ignored");
        return;
    }
    // Creating a banner that exists only moves it. A second load is not started, which would
    // otherwise run beside the first one and its retries.
    if (auto* banner = FindBanner(adUnitId)) {
        banner->view.position = position;
        return;
    }
    Banner banner;
    banner.view.adUnitId = adUnitId;
    banner.view.position = position;
    m_Banners.push_back(std::move(banner));
    LoadBanner(adUnitId, m_Network.LoadLatency(adUnitId));
}

void AdMediationSdk::LoadBanner(const std::string& adUnitId, double delay) {
    // Whether the request is filled, and with which ad, is settled when it is queued; the delay
    // only postpones the answer.
    const bool filled = m_Network.DrawFill(adUnitId);
    const AdInfo ad = filled ? m_Network.MakeAd(adUnitId, AdFormat::Banner) : AdInfo{};
    Queue(delay, [this, adUnitId, filled, ad] {
        auto* banner = FindBanner(adUnitId);
        // A callback already handed to the dispatcher can run after Reset has emptied the list, so
        // the banner is looked up again by id instead of being captured.
        if (banner == nullptr) return;
        if (!filled) {
            m_BannerEvents.OnAdLoadFailed.Invoke(adUnitId, AdError{AdErrorCode::NO_FILL, "No Fill"});
            // Retries go on until one is filled, at least BANNER_RETRY_SECONDS apart. A filled
            // load queues no follow-up.
            LoadBanner(adUnitId, std::max(BANNER_RETRY_SECONDS, m_Network.LoadLatency(adUnitId)));
            return;
        }
        banner->view.loaded = true;
        banner->ad = ad;
        // Revenue is paid once per loaded ad, when it is both loaded and shown. A banner loaded
        // while hidden keeps false here and ShowBanner pays later; hiding and showing it again
        // then pays nothing more.
        banner->revenuePaid = banner->view.shown;
        const bool paid = banner->revenuePaid;  // a handler may create banners and move this one
        m_BannerEvents.OnAdLoaded.Invoke(adUnitId, ad);
        if (paid) m_BannerEvents.OnAdRevenuePaid.Invoke(adUnitId, ad);
    });
}

void AdMediationSdk::ShowBanner(const std::string& adUnitId) {
    auto* banner = FindBanner(adUnitId);
    if (banner == nullptr) {
        Engine::Log::Error(OWNER + "ShowBanner for a banner that was not created: " + adUnitId);
        return;
    }
    banner->view.shown = true;
    if (banner->view.loaded && !banner->revenuePaid) {
        banner->revenuePaid = true;
        Queue(0.0,
              [this, adUnitId, ad = banner->ad] { m_BannerEvents.OnAdRevenuePaid.Invoke(adUnitId, ad); });
    }
}

void AdMediationSdk::HideBanner(const std::string& adUnitId) {
    auto* banner = FindBanner(adUnitId);
    if (banner == nullptr) {
        Engine::Log::Error(OWNER + "HideBanner for a banner that was not created: " + adUnitId);
        return;
    }
    banner->view.shown = false;
}

int AdMediationSdk::BannerHeightDp() const {
    return IsTablet() ? m_Network.Settings().bannerHeightTabletDp : m_Network.Settings().bannerHeightPhoneDp;
}

std::vector<AdMediationSdk::BannerView> AdMediationSdk::Banners() const {
    std::vector<BannerView> views;
    for (const auto& banner : m_Banners) views.push_back(banner.view);
    return views;
}

bool AdMediationSdk::ClickBanner(const std::string& adUnitId) {
    const auto* banner = FindBanner(adUnitId);
    if (banner == nullptr || !banner->view.shown || !banner->view.loaded) return false;
    Queue(0.0, [this, adUnitId, ad = banner->ad] { m_BannerEvents.OnAdClicked.Invoke(adUnitId, ad); });
    return true;
}

// ---- interstitial and rewarded ads

std::map<std::string, AdMediationSdk::Unit>& AdMediationSdk::Units(AdFormat format) {
    return format == AdFormat::Rewarded ? m_RewardedAds : m_Interstitials;
}

const std::map<std::string, AdMediationSdk::Unit>& AdMediationSdk::Units(AdFormat format) const {
    return format == AdFormat::Rewarded ? m_RewardedAds : m_Interstitials;
}

FullscreenAdEvents& AdMediationSdk::Events(AdFormat format) {
    if (format == AdFormat::Rewarded) return m_RewardedEvents;
    return m_InterstitialEvents;
}

// Every outcome, refusals included, reaches the listeners through the queue, so no handler runs
// inside this call. The early refusals come before the map access and leave no entry for an empty
// id.
void AdMediationSdk::Load(AdFormat format, const std::string& adUnitId) {
    const auto fail = [&](const std::string& why) {
        Engine::Log::Error(OWNER + "load " + KindName(format) + ": " + why);
        Queue(0.0, [this, format, adUnitId, why] {
            Events(format).OnAdLoadFailed.Invoke(adUnitId, AdError{AdErrorCode::AD_LOAD_FAILED, why});
        });
    };
    if (!m_Initialized) return fail("the SDK is not initialised");
    if (adUnitId.empty()) return fail("no ad unit id");

    auto& unit = Units(format)[adUnitId];
    if (unit.state == UnitState::Loading) return;  // the load under way will answer
    // The ad in stock is announced again rather than replaced. Readiness is checked once more on
    // delivery, since a Show in between may have used the ad.
    if (unit.state == UnitState::Ready) {
        Queue(0.0, [this, format, adUnitId] {
            const auto& units = Units(format);
            const auto found = units.find(adUnitId);
            if (found == units.end() || found->second.state != UnitState::Ready) return;
            const AdInfo ad = found->second.ad;  // a handler may show the ad and empty the unit
            Events(format).OnAdLoaded.Invoke(adUnitId, ad);
        });
        return;
    }
    unit.state = UnitState::Loading;
    const bool filled = m_Network.DrawFill(adUnitId);
    const AdInfo ad = filled ? m_Network.MakeAd(adUnitId, format) : AdInfo{};
    Queue(m_Network.LoadLatency(adUnitId), [this, format, adUnitId, filled, ad] {
        // The unit gets its new state before the handler runs, so a handler may call Show after a
        // fill or Load again after a failure. The event passes the captured ad, which stays intact
        // when Show empties the unit.
        auto& answered = Units(format)[adUnitId];
        if (filled) {
            answered = {UnitState::Ready, ad};
            Events(format).OnAdLoaded.Invoke(adUnitId, ad);
        } else {
            answered = {};
            Events(format).OnAdLoadFailed.Invoke(adUnitId, AdError{AdErrorCode::NO_FILL, "No Fill"});
        }
    });
}

bool AdMediationSdk::IsReady(AdFormat format, const std::string& adUnitId) const {
    if (!m_Initialized) return false;
    // Uses find, not the index operator, so that asking about an unknown id adds no unit.
    const auto& units = Units(format);
    const auto found = units.find(adUnitId);
    return found != units.end() && found->second.state == UnitState::Ready;
}

void AdMediationSdk::Show(AdFormat format, const std::string& adUnitId, const std::string& placement) {
    // No network ad exists to report here, so the event carries one holding just the id, format
    // and placement of the request.
    const auto fail = [&](int code, const std::string& why) {
        AdInfo ad;
        ad.adUnitId = adUnitId;
        ad.format = format;
        ad.placement = placement;
        Queue(0.0, [this, format, adUnitId, code, why, ad] {
            Events(format).OnAdDisplayFailed.Invoke(adUnitId, AdError{code, why}, ad);
        });
    };
    if (WithAdOnScreen()) return fail(AdErrorCode::FULLSCREEN_AD_ALREADY_SHOWING, "another ad is on screen");
    if (!IsReady(format, adUnitId)) return fail(AdErrorCode::FULLSCREEN_AD_NOT_READY, "no ad is ready");

    auto& unit = Units(format)[adUnitId];
    AdInfo ad = unit.ad;
    ad.placement = placement;
    unit = {};  // the ad is used up by being shown
    // The ad counts as on screen from this point, before OnAdDisplayed goes out on a later Tick.
    // Both entries below carry the show id so that FailDisplay can withdraw them, and their order
    // numbers put displayed before revenue.
    m_Screen = OnScreen{format, ad, 0.0, ++m_LastShowId};
    const auto showId = m_Screen->showId;
    Queue(
        0.0, [this, format, ad] { Events(format).OnAdDisplayed.Invoke(ad.adUnitId, ad); }, showId);
    Queue(
        0.0, [this, format, ad] { Events(format).OnAdRevenuePaid.Invoke(ad.adUnitId, ad); }, showId);
}

// Needs an ad on screen; the callers check that first. The copy is taken before the reset because
// both callbacks need its data. The reward is queued ahead of the hidden event, so listeners know
// of it by the time the ad closes.
void AdMediationSdk::EndShow(bool rewarded) {
    const OnScreen shown = *m_Screen;
    m_Screen.reset();
    if (rewarded) {
        Queue(0.0, [this, ad = shown.ad] {
            m_RewardedEvents.OnAdReceivedReward.Invoke(ad.adUnitId, AdReward{REWARD_LABEL, REWARD_AMOUNT},
                                                       ad);
        });
    }
    Queue(0.0, [this, format = shown.format, ad = shown.ad] {
        Events(format).OnAdHidden.Invoke(ad.adUnitId, ad);
    });
}

// ---- the ad on screen

ScreenAd AdMediationSdk::AdOnScreen() const {
    if (!m_Screen) return ScreenAd::None;
    return m_Screen->format == AdFormat::Rewarded ? ScreenAd::Rewarded : ScreenAd::Interstitial;
}

std::optional<AdMediationSdk::ShownAd> AdMediationSdk::AdShown() const {
    if (!m_Screen) return std::nullopt;
    ShownAd shown;
    shown.kind = AdOnScreen();
    shown.ad = m_Screen->ad;
    shown.secondsOnScreen = m_Screen->seconds;
    shown.closeButtonShown = CloseButtonShown();
    // Filled in for rewarded ads only and never below zero: with 30 seconds to watch and 12 on
    // screen, 18 are left.
    if (m_Screen->format == AdFormat::Rewarded)
        shown.watchSecondsLeft = std::max(0.0, m_Network.Settings().rewardWatchSeconds - m_Screen->seconds);
    return shown;
}

bool AdMediationSdk::TakesPresses() const {
    return m_Screen && Reached(m_Screen->seconds, PRESS_GUARD_SECONDS);
}

bool AdMediationSdk::CloseButtonShown() const {
    // The press guard applies to interstitials too, so their button appears after the longer of
    // the guard and the close delay.
    if (!TakesPresses()) return false;
    // Rewarded ads can be left as soon as they take presses, at the price of the reward.
    return m_Screen->format == AdFormat::Rewarded ||
           Reached(m_Screen->seconds, m_Network.Settings().interstitialCloseDelaySeconds);
}

// Ends the ad as if watched to its end, without waiting for the press guard or the watch time. An
// interstitial is simply hidden, with no reward.
bool AdMediationSdk::Watch() {
    if (!m_Screen) return false;
    EndShow(m_Screen->format == AdFormat::Rewarded);
    return true;
}

bool AdMediationSdk::Close() {
    if (!CloseButtonShown()) return false;
    // Never pays a reward: a rewarded ad watched long enough has already been ended by Tick, so
    // one that can still be closed was left early.
    EndShow(false);
    return true;
}

bool AdMediationSdk::FailDisplay() {
    if (!m_Screen) return false;
    const OnScreen shown = *m_Screen;
    m_Screen.reset();
    // Withdraws the displayed, revenue and click callbacks of this show that are still queued,
    // leaving the failure to stand in for them. Those a Tick has already handed out are not taken
    // back. The unit was emptied by Show, so another attempt needs a new Load.
    std::erase_if(m_Queue, [&](const Pending& p) { return p.showId == shown.showId; });
    Queue(0.0, [this, format = shown.format, ad = shown.ad] {
        Events(format).OnAdDisplayFailed.Invoke(
            ad.adUnitId, AdError{AdErrorCode::DISPLAY_FAILED, "the ad could not be played"}, ad);
    });
    return true;
}

bool AdMediationSdk::Click() {
    if (!TakesPresses()) return false;
    Queue(
        0.0,
        [this, format = m_Screen->format, ad = m_Screen->ad] {
            Events(format).OnAdClicked.Invoke(ad.adUnitId, ad);
        },
        m_Screen->showId);
    return true;
}

void AdMediationSdk::SetClock(std::shared_ptr<const SdkClock> clock) {
    m_Clock = clock ? std::move(clock) : SharedEngineClock();
    m_LastUpdateRealtime.reset();  // a reading of another clock says nothing of this one
}

// Returns the SDK to its state before configuration, listeners included, but it stays in the
// registry. The generation is counted up rather than set back, since a fixed value could equal the
// one a running Tick holds. Show ids can restart because the queue that referred to them is
// emptied as well.
void AdMediationSdk::Reset() {
    m_Clock = SharedEngineClock();
    m_Network = LocalAdNetwork();
    m_Now = 0.0;
    // No real frame matches this value, so Update works again even within the frame of the reset.
    m_LastUpdateFrame = -1;
    m_LastUpdateRealtime.reset();
    m_Queue.clear();
    m_LastOrder = 0;
    ++m_Generation;  // tells a Tick under way that the SDK was reset
    m_LastShowId = 0;
    m_SdkKey.clear();
    m_Initialized = false;
    m_InitPending = false;
    m_HasUserConsent = false;
    m_UserConsentSet = false;
    m_DebuggerRequests = 0;
    m_OnSdkInitialized.Clear();
    m_Banners.clear();
    m_Interstitials.clear();
    m_RewardedAds.clear();
    m_Screen.reset();
    m_BannerEvents.Clear();
    m_InterstitialEvents.Clear();
    m_RewardedEvents.Clear();
}

}  // namespace Platform::Sdk

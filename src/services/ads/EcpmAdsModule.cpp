/*
 * Puts a per-kind waterfall in front of a default service, with each walk run as a coroutine on a
 * borrowed runner. A Load for a switched-on kind replaces that kind's walk, or queues the kind
 * until the list is declared ready. The map of routine ids is what stopping, querying and
 * destruction work from. Show and IsLoaded take nothing from a walk: they ask the services again
 * at the moment of the call.
 */
#include "services/ads/EcpmAdsModule.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "platform/scene/Log.h"
#include "platform/text/NumberText.h"

namespace ZEQ {

std::string EcpmText(double ecpm) {
    return Platform::Text::Shortest(ecpm);
}

namespace {

void LogWalk(AdsEnum adsType, const char* text, double ecpm) {
    Engine::Log::Message(AdsEnumName(adsType) + text + EcpmText(ecpm));
}

}  // namespace

// The list keeps the order it is given and nothing here sorts it, so the caller passes the highest
// eCPM first. The default and every list entry must be non-null, since the methods dereference
// them unchecked.
EcpmAdsModule::EcpmAdsModule(Engine::Component& runner, std::shared_ptr<IAdsService> defaultAds,
                             std::vector<std::shared_ptr<IAdsService>> listEcpmAds)
    : m_ListEcpmAds(std::move(listEcpmAds)), m_DefaultAds(std::move(defaultAds)), m_LoadRunner(&runner) {}

EcpmAdsModule::~EcpmAdsModule() {
    // The walks point at this module; they must not outlive it on a runner that lives on.
    if (auto* runner = m_LoadRunner.Get())
        for (const auto& [kind, id] : m_LoadCoroutine) runner->StopRoutine(id);
}

// Only the flag changes: a walk already running or waiting goes on after its kind is switched off.
void EcpmAdsModule::SetUseEcpm(AdsEnum adsType, bool isUseEcpm) { m_IsUseEcpm[adsType] = isUseEcpm; }

// A kind that was never set counts as off.
bool EcpmAdsModule::IsUseEcpm(AdsEnum adsType) const {
    const auto found = m_IsUseEcpm.find(adsType);
    return found != m_IsUseEcpm.end() && found->second;
}

void EcpmAdsModule::SetListReady(bool isReady) {
    m_IsListReady = isReady;
    if (!isReady) return;
    // Taken out before any walk starts: a walk runs unit loads at once, and if one of them led to
    // the list being set not ready, StartWalk would append to the vector being looped over.
    const std::vector<AdsEnum> waiting = std::move(m_WaitingWalks);
    m_WaitingWalks.clear();
    for (AdsEnum kind : waiting) StartWalk(kind);
}

bool EcpmAdsModule::IsWalking(AdsEnum adsType) const {
    if (std::find(m_WaitingWalks.begin(), m_WaitingWalks.end(), adsType) != m_WaitingWalks.end()) return true;
    const auto found = m_LoadCoroutine.find(adsType);
    auto* runner = m_LoadRunner.Get();
    // A stored id is not proof of a running walk, so the runner must still exist and confirm it.
    return found != m_LoadCoroutine.end() && runner && runner->IsRoutineRunning(found->second);
}

// ---- the walk ------------------------------------------------------------------------------

void EcpmAdsModule::StopWalk(AdsEnum adsType) {
    const auto found = m_LoadCoroutine.find(adsType);
    if (found == m_LoadCoroutine.end()) return;
    if (auto* runner = m_LoadRunner.Get()) runner->StopRoutine(found->second);
    m_LoadCoroutine.erase(found);
}

void EcpmAdsModule::StartWalk(AdsEnum adsType) {
    // Comes before the readiness check, so a request made while the list is not ready still
    // cancels the kind's running walk.
    StopWalk(adsType);
    if (!m_IsListReady) {
        // A kind asked for twice waits once and keeps its first place.
        if (std::find(m_WaitingWalks.begin(), m_WaitingWalks.end(), adsType) == m_WaitingWalks.end())
            m_WaitingWalks.push_back(adsType);
        return;
    }
    auto* runner = m_LoadRunner.Get();
    if (!runner) {
        Engine::Log::Error("EcpmAdsModule: the object that runs the waterfall is gone; " + AdsEnumName(adsType) +
                           " is not loaded");
        return;
    }
    // The routine runs at once up to its first pause, and may end before it returns.
    const Engine::RoutineId id = runner->StartRoutine(LoadWalk(adsType));
    // A walk that never paused has already done its own erase, so storing its id now would leave a
    // stale entry.
    if (runner->IsRoutineRunning(id)) m_LoadCoroutine[adsType] = id;
}

// With units at 9 and 7.5 and the default loaded at 8, 8 > 9 fails, so the first unit is loaded
// and the wait follows. At the second unit 8 > 7.5 ends the walk, whether or not the first has
// loaded by then.
Engine::Routine EcpmAdsModule::LoadWalk(AdsEnum adsType) {
    for (std::size_t i = 0; i < m_ListEcpmAds.size(); ++i) {
        IAdsService& unit = *m_ListEcpmAds[i];
        if (unit.GetInfo(adsType).empty()) continue;  // no unit for this kind: no wait either
        const double ecpm = unit.GetEcpm(adsType);
        // Strictly greater: a default with an equal eCPM does not end the walk.
        if (m_DefaultAds->IsLoaded(adsType) && m_DefaultAds->GetEcpm(adsType) > ecpm) {
            LogWalk(adsType, " Already Loaded default ads better ecpm: ", m_DefaultAds->GetEcpm(adsType));
            break;
        }
        bool earlierLoaded = false;
        for (std::size_t j = 0; j < i && !earlierLoaded; ++j) {
            IAdsService& earlier = *m_ListEcpmAds[j];
            if (earlier.GetInfo(adsType).empty() || !earlier.IsLoaded(adsType)) continue;
            LogWalk(adsType, " Already Loaded ads ecpm: ", earlier.GetEcpm(adsType));
            earlierLoaded = true;
        }
        if (earlierLoaded) break;
        if (unit.IsLoaded(adsType)) {
            LogWalk(adsType, " Already Loaded ads ecpm: ", ecpm);
            break;
        }
        LogWalk(adsType, " Load ads ecpm:", ecpm);
        // With no callback, the outcome is seen only through IsLoaded after the pause. A unit
        // slower than the pause is not cancelled, so the next one can be loading beside it.
        unit.Load(adsType, {});
        // The last unit is followed by this pause too, so IsWalking stays true until it is over.
        co_await Engine::WaitRealSeconds{LOAD_WAIT_SECONDS};
    }
    m_LoadCoroutine.erase(adsType);
}

// ---- IAdsService ---------------------------------------------------------------------------

std::string EcpmAdsModule::GetInfo(AdsEnum adsType) { return m_DefaultAds->GetInfo(adsType); }

bool EcpmAdsModule::IsAcceptGDPR() { return m_DefaultAds->IsAcceptGDPR(); }

// Stays the default's figure even when Show would pick a unit that promises more.
double EcpmAdsModule::GetEcpm(AdsEnum adsType) { return m_DefaultAds->GetEcpm(adsType); }

float EcpmAdsModule::GetBannerHeight() { return m_DefaultAds->GetBannerHeight(); }

void EcpmAdsModule::Load(AdsEnum adsType, AdsCallback loadCallback) {
    if (!IsUseEcpm(adsType)) {
        m_DefaultAds->Load(adsType, std::move(loadCallback));
        return;
    }
    StartWalk(adsType);
}

void EcpmAdsModule::Show(AdsEnum adsType, AdsCallback showCallback) {
    if (!IsUseEcpm(adsType)) {
        m_DefaultAds->Show(adsType, std::move(showCallback));
        return;
    }
    IAdsService* best = m_DefaultAds.get();
    // An unloaded default must not set the bar: at 10 it would beat a loaded unit at 7.5 in the
    // comparison below. If no unit is loaded either, the default stays and receives the Show.
    if (!m_DefaultAds->IsLoaded(adsType)) {
        for (const auto& unit : m_ListEcpmAds) {
            if (!unit->IsLoaded(adsType)) continue;
            best = unit.get();
            break;
        }
    }
    // The strict comparison keeps the default on a tie, and the earlier of two units with equal
    // eCPM.
    for (const auto& unit : m_ListEcpmAds)
        if (unit->GetEcpm(adsType) > best->GetEcpm(adsType) && unit->IsLoaded(adsType)) best = unit.get();
    LogWalk(adsType, " Show Best Ecpm: ", best->GetEcpm(adsType));
    best->Show(adsType, std::move(showCallback));
}

bool EcpmAdsModule::IsLoaded(AdsEnum adsType) {
    if (IsUseEcpm(adsType))
        for (const auto& unit : m_ListEcpmAds)
            if (unit->IsLoaded(adsType)) return true;
    return m_DefaultAds->IsLoaded(adsType);
}

void EcpmAdsModule::SetOnClick(AdsEnum adsType, std::function<void()> clickCallback) {
    if (IsUseEcpm(adsType))
        for (const auto& unit : m_ListEcpmAds) unit->SetOnClick(adsType, clickCallback);
    // Moved only here, after the loop has handed the callback to each unit.
    m_DefaultAds->SetOnClick(adsType, std::move(clickCallback));
}

void EcpmAdsModule::Hide(AdsEnum adsType) {
    if (IsUseEcpm(adsType))
        for (const auto& unit : m_ListEcpmAds) unit->Hide(adsType);
    m_DefaultAds->Hide(adsType);
}

}  // namespace ZEQ

#pragma once
// An ad service whose answers a test sets: per kind whether an ad is ready (`loaded`) and what a
// show of it answers (`answers`; nothing set: the show's callback is kept in `held` for the test
// to answer). Every show is noted in `shows`, in order.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "services/ads/AdsEventArgs.h"
#include "services/ads/IAdsService.h"

namespace testsupport {

class ScriptedAds final : public ZEQ::IAdsService {
public:
    std::string GetInfo(ZEQ::AdsEnum) override { return "ScriptedAds"; }
    bool IsAcceptGDPR() override { return true; }
    void Load(ZEQ::AdsEnum, ZEQ::AdsCallback) override {}
    void Show(ZEQ::AdsEnum kind, ZEQ::AdsCallback callback) override {
        shows.push_back(kind);
        if (const auto it = answers.find(kind); it != answers.end() && it->second) {
            if (callback) callback(*it->second);
            return;
        }
        held = std::move(callback);
    }
    void SetOnClick(ZEQ::AdsEnum, std::function<void()>) override {}
    bool IsLoaded(ZEQ::AdsEnum kind) override { return loaded[kind]; }
    void Hide(ZEQ::AdsEnum) override {}
    double GetEcpm(ZEQ::AdsEnum) override { return 0.0; }
    float GetBannerHeight() override { return 0.0f; }

    int ShowCount(ZEQ::AdsEnum kind) const {
        int n = 0;
        for (ZEQ::AdsEnum shown : shows) n += shown == kind ? 1 : 0;
        return n;
    }

    std::map<ZEQ::AdsEnum, bool> loaded;
    std::map<ZEQ::AdsEnum, std::optional<ZEQ::AdsEventArgs>> answers;
    std::vector<ZEQ::AdsEnum> shows;
    ZEQ::AdsCallback held;
};

}  // namespace testsupport

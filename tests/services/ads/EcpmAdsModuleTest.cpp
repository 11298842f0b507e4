// The eCPM waterfall over scripted services: the walk of each kind with its log lines and real
// time pauses, the walks held until the list is up, the show rule, and what goes to the default.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/GameObject.h"
#include "platform/scene/Time.h"
#include "platform/scene/World.h"
#include "services/ads/EcpmAdsModule.h"
#include "support/TestSupport.h"

namespace adstest {
namespace {

using ZEQ::AdsEnum;
using ZEQ::AdsEventArgs;
using ZEQ::EcpmAdsModule;

// A service whose answers the test sets; it records what it was asked.
class ScriptedAds final : public ZEQ::IAdsService {
public:
    // The name is more than a label: "default" makes the fake accept GDPR and report a banner
    // height of 131.25 instead of 1, so a test can tell whether the default or a unit answered.
    ScriptedAds(std::string name, double ecpm) : m_Name(std::move(name)), m_Ecpm(ecpm) {}

    std::string info = "unit-id";  // GetInfo for every kind; empty: no unit
    std::map<AdsEnum, bool> loaded;
    bool loadsAtOnce = false;  // a Load makes the kind loaded at once
    std::vector<AdsEnum> loads, shows, hides, clicks;
    // Counts non-empty callbacks, which separates a load forwarded with the caller's callback from
    // one the walk started itself.
    int loadCallbacks = 0;  // loads that came with a callback
    // Loads of every unit in the order they came: (unit index, kind).
    std::vector<std::pair<std::size_t, AdsEnum>>* journal = nullptr;
    // Position in the list given to the module; Waterfall sets it, and the journal entries carry
    // it.
    std::size_t index = 0;

    std::string GetInfo(AdsEnum) override { return info; }
    bool IsAcceptGDPR() override { return m_Name == "default"; }
    // Everything happens inside the call: the request is recorded, the kind may become loaded,
    // then the callback runs. The callback gets DONE even when the kind stays unloaded, so a test
    // can have an answered load that filled nothing.
    void Load(AdsEnum kind, ZEQ::AdsCallback callback) override {
        loads.push_back(kind);
        // The default has no journal, so its loads show up in its own list and not in the shared
        // order.
        if (journal) journal->emplace_back(index, kind);
        if (callback) ++loadCallbacks;
        if (loadsAtOnce) loaded[kind] = true;
        if (callback) callback(AdsEventArgs::DONE);
    }
    // The result follows the loaded flag at the moment of the show. Reading the map with [] adds a
    // missing kind as false, so a kind nobody set fails.
    void Show(AdsEnum kind, ZEQ::AdsCallback callback) override {
        shows.push_back(kind);
        if (callback) callback(loaded[kind] ? AdsEventArgs::DONE : AdsEventArgs::FAIL);
    }
    void SetOnClick(AdsEnum kind, std::function<void()>) override { clicks.push_back(kind); }
    bool IsLoaded(AdsEnum kind) override { return loaded[kind]; }
    void Hide(AdsEnum kind) override { hides.push_back(kind); }
    double GetEcpm(AdsEnum) override { return m_Ecpm; }
    // 131.25 has an exact float form, so a plain equality check on it holds.
    float GetBannerHeight() override { return m_Name == "default" ? 131.25f : 1.0f; }

private:
    std::string m_Name;
    double m_Ecpm;
};

// An empty component that gives the module an object in the world to be built on.
struct Runner : Engine::Component {};

class EcpmAdsModuleTest : public testsupport::EngineTest {
protected:
    static constexpr double FRAME = 1.0 / 60.0;
    // At 60 frames per second, 2.5 s × 60 = 150 frames. Tests step a frame or more to either side
    // of it, so rounding in the summed 1/60 steps can't decide the result.
    static constexpr int PAUSE_FRAMES = 150;  // 2.5 s at 60 frames per second

    void SetUp() override {
        EngineTest::SetUp();
        m_Runner = Engine::World::Instance().CreateObject("Runner")->AddComponent<Runner>();
    }

    // A waterfall over units with these eCPMs, in this order, in front of a default with its own.
    std::unique_ptr<EcpmAdsModule> Waterfall(const std::vector<double>& ecpms, double defaultEcpm = 0.0) {
        // Each call replaces the default and the units and empties the journal, so a table row
        // starts with no records from the row before.
        m_Default = std::make_shared<ScriptedAds>("default", defaultEcpm);
        m_Units.clear();
        m_Journal.clear();
        std::vector<std::shared_ptr<ZEQ::IAdsService>> list;
        for (double e : ecpms) {
            m_Units.push_back(std::make_shared<ScriptedAds>("unit", e));
            // The journal is a fixture member, so the pointer stays valid for as long as the units
            // use it, also after the module is gone.
            m_Units.back()->journal = &m_Journal;
            m_Units.back()->index = m_Units.size() - 1;
            list.push_back(m_Units.back());
        }
        auto module = std::make_unique<EcpmAdsModule>(*m_Runner, m_Default, list);
        // These two kinds go through the waterfall; a kind not switched on here goes to the
        // default.
        module->SetUseEcpm(AdsEnum::INTERSTITIAL, true);
        module->SetUseEcpm(AdsEnum::REWARD, true);
        return module;
    }

    // Both spellings are needed because the search is case-sensitive: load lines say "ecpm:" and
    // show lines say "Best Ecpm:". Other log lines are dropped, so a test can compare the whole
    // list.
    std::vector<std::string> WalkLines() {
        std::vector<std::string> lines;
        for (const auto& line : m_Log->Take())
            if (line.text.find("ecpm") != std::string::npos || line.text.find("Ecpm") != std::string::npos)
                lines.push_back(line.text);
        return lines;
    }

    // The units asked to load the kind, in the order they were asked.
    std::vector<std::size_t> Loaded(AdsEnum kind) const {
        // A unit asked twice appears twice, which lets a restarted walk be seen as {0, 1, 0, 1,
        // 2}.
        std::vector<std::size_t> which;
        for (const auto& [unit, k] : m_Journal)
            if (k == kind) which.push_back(unit);
        return which;
    }

    Runner* m_Runner = nullptr;
    std::shared_ptr<ScriptedAds> m_Default;
    std::vector<std::shared_ptr<ScriptedAds>> m_Units;
    std::vector<std::pair<std::size_t, AdsEnum>> m_Journal;
};

TEST_F(EcpmAdsModuleTest, TheWalkLoadsUnitByUnitWithARealTimePauseAndEndsAtTheFirstLoaded) {
    struct Case {
        const char* name;
        std::vector<double> ecpms;
        std::vector<std::string> emptyInfo;  // units with no id: "1" for index 1
        int loadsAtOnce;                     // index of the unit that fills, -1 for none
        double defaultEcpm;
        bool defaultLoaded;
        std::vector<std::size_t> loads;
        std::vector<std::string> lines;
    };
    // In the second row 9 loads at once, 7.5 loads one pause later and fills, and the step for 5
    // finds 7.5 loaded, so it logs that and stops. In the fourth row the default's 8 is below 9,
    // so 9 is still loaded; at 7 the default is better and the walk ends.
    const std::vector<Case> cases = {
        {"nothing fills: every unit, then the end",
         {9, 7, 5}, {}, -1, 0, false, {0, 1, 2},
         {"INTERSTITIAL Load ads ecpm:9", "INTERSTITIAL Load ads ecpm:7", "INTERSTITIAL Load ads ecpm:5"}},
        {"the second fills: the step after it ends on it",
         {9, 7.5, 5}, {}, 1, 0, false, {0, 1},
         {"INTERSTITIAL Load ads ecpm:9", "INTERSTITIAL Load ads ecpm:7.5", "INTERSTITIAL Already Loaded ads ecpm: 7.5"}},
        {"a unit without an id is passed over",
         {9, 7, 5}, {"1"}, -1, 0, false, {0, 2},
         {"INTERSTITIAL Load ads ecpm:9", "INTERSTITIAL Load ads ecpm:5"}},
        {"a loaded default with a higher eCPM ends the walk at the first unit below it",
         {9, 7, 5}, {}, -1, 8, true, {0},
         {"INTERSTITIAL Load ads ecpm:9", "INTERSTITIAL Already Loaded default ads better ecpm: 8"}},
        {"a loaded default with a lower eCPM does not stop the walk",
         {9, 7}, {}, -1, 0, true, {0, 1}, {"INTERSTITIAL Load ads ecpm:9", "INTERSTITIAL Load ads ecpm:7"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto module = Waterfall(c.ecpms, c.defaultEcpm);
        // The flags and ids must be set before Load, because the first step of the walk runs
        // inside that call.
        m_Default->loaded[AdsEnum::INTERSTITIAL] = c.defaultLoaded;
        for (const auto& i : c.emptyInfo) m_Units[std::stoul(i)]->info.clear();
        // The -1 must be ruled out before the cast, which would turn it into a huge index.
        if (c.loadsAtOnce >= 0) m_Units[static_cast<std::size_t>(c.loadsAtOnce)]->loadsAtOnce = true;
        m_Log->Clear();

        module->Load(AdsEnum::INTERSTITIAL, {});
        EXPECT_EQ(Loaded(AdsEnum::INTERSTITIAL).size(), 1u) << "the first load goes out at once";
        // The pause counts real time: a game at time scale 0 does not hold it up.
        Engine::Time::SetTimeScale(0.0f);
        // One pause for each unit plus ten spare frames, 460 for three units, so even a walk
        // through the whole list has ended before the checks.
        Frames(PAUSE_FRAMES * static_cast<int>(c.ecpms.size()) + 10, FRAME);
        // The time scale is global, so it is put back before the next row.
        Engine::Time::SetTimeScale(1.0f);

        EXPECT_EQ(Loaded(AdsEnum::INTERSTITIAL), c.loads);
        EXPECT_EQ(WalkLines(), c.lines);
        EXPECT_FALSE(module->IsWalking(AdsEnum::INTERSTITIAL));
        EXPECT_TRUE(m_Default->loads.empty()) << "the default is not asked for a waterfall kind";
    }
}

TEST_F(EcpmAdsModuleTest, ThePauseIsTwoAndAHalfSecondsOfRealTime) {
    auto module = Waterfall({9, 7});
    module->Load(AdsEnum::REWARD, {});
    Engine::Time::SetTimeScale(0.0f);
    // 148 frames are about 2.47 s, just short of the pause; the three after them make 151, about
    // 2.52 s, just past it. A pause noticeably shorter or longer fails one of the two checks.
    Frames(PAUSE_FRAMES - 2, FRAME);
    EXPECT_EQ(Loaded(AdsEnum::REWARD), (std::vector<std::size_t>{0}));
    Frames(3, FRAME);
    EXPECT_EQ(Loaded(AdsEnum::REWARD), (std::vector<std::size_t>{0, 1}));
}

TEST_F(EcpmAdsModuleTest, AnEarlierLoadedUnitEndsTheWalkBeforeTheUnitAtHandAndTheFirstOfThemIsNamed) {
    // Units 9 and 7 loaded meanwhile (by their own reloads), the walk at unit 5's step: the line
    // names 9, the first earlier one, although 5 is loaded too.
    auto module = Waterfall({9, 7, 5});
    module->Load(AdsEnum::INTERSTITIAL, {});
    Frames(PAUSE_FRAMES - 1, FRAME);
    Frames(2, FRAME);  // unit 7's load
    // The flags are set directly and not through Load, so the journal still holds just the walk's
    // own requests.
    for (auto& unit : m_Units) unit->loaded[AdsEnum::INTERSTITIAL] = true;
    // Drops the load lines of 9 and 7, leaving the line that ends the walk as the one to compare.
    m_Log->Clear();
    Frames(PAUSE_FRAMES + 1, FRAME);
    EXPECT_EQ(WalkLines(), (std::vector<std::string>{"INTERSTITIAL Already Loaded ads ecpm: 9"}));
    EXPECT_EQ(Loaded(AdsEnum::INTERSTITIAL), (std::vector<std::size_t>{0, 1}));
}

TEST_F(EcpmAdsModuleTest, EachKindHasItsOwnWalkAndALoadRestartsOnlyItsKind) {
    auto module = Waterfall({9, 7, 5});
    // As the hub asks: interstitial then rewarded, back to back.
    module->Load(AdsEnum::INTERSTITIAL, {});
    module->Load(AdsEnum::REWARD, {});
    EXPECT_TRUE(module->IsWalking(AdsEnum::INTERSTITIAL));
    EXPECT_TRUE(module->IsWalking(AdsEnum::REWARD));
    Frames(PAUSE_FRAMES + 1, FRAME);
    // A new rewarded load starts that walk again from the top; the interstitial walk goes on.
    module->Load(AdsEnum::REWARD, {});
    // By now 151 frames have run and both walks have loaded units 0 and 1. The restarted rewarded
    // walk loads 0 at once, 1 near frame 301 and 2 near frame 451, and this step ends at 461. Had
    // the old rewarded walk gone on, its load of unit 2 would be an extra entry.
    Frames(2 * PAUSE_FRAMES + 10, FRAME);
    EXPECT_EQ(Loaded(AdsEnum::INTERSTITIAL), (std::vector<std::size_t>{0, 1, 2}));
    EXPECT_EQ(Loaded(AdsEnum::REWARD), (std::vector<std::size_t>{0, 1, 0, 1, 2}));
    // Leaves time for a pause after the last rewarded load, so both walks are over when they are
    // checked.
    Frames(PAUSE_FRAMES, FRAME);
    EXPECT_FALSE(module->IsWalking(AdsEnum::INTERSTITIAL));
    EXPECT_FALSE(module->IsWalking(AdsEnum::REWARD));
}

TEST_F(EcpmAdsModuleTest, WalksAskedForBeforeTheListIsReadyStartWhenItIs) {
    auto module = Waterfall({9, 7});
    module->SetListReady(false);
    module->Load(AdsEnum::INTERSTITIAL, {});
    module->Load(AdsEnum::REWARD, {});
    module->Load(AdsEnum::INTERSTITIAL, {});  // asked twice: one walk
    // Three full pauses without a load show that the walks are held and not merely slow. A held
    // walk still counts as walking.
    Frames(3 * PAUSE_FRAMES, FRAME);
    EXPECT_TRUE(Loaded(AdsEnum::INTERSTITIAL).empty());
    EXPECT_TRUE(module->IsWalking(AdsEnum::INTERSTITIAL));
    // The held walks start inside this call; no frame runs before the next two checks. A doubled
    // interstitial request would show as a second 0.
    module->SetListReady(true);
    EXPECT_EQ(Loaded(AdsEnum::INTERSTITIAL), (std::vector<std::size_t>{0}));
    EXPECT_EQ(Loaded(AdsEnum::REWARD), (std::vector<std::size_t>{0}));
    // The pause counts from the start of the walk, not from the earlier Load calls.
    Frames(PAUSE_FRAMES + 1, FRAME);
    EXPECT_EQ(Loaded(AdsEnum::INTERSTITIAL), (std::vector<std::size_t>{0, 1}));
}

TEST_F(EcpmAdsModuleTest, ShowPicksTheLoadedServiceThatPromisesMost) {
    struct Case {
        const char* name;
        std::vector<double> ecpms;
        std::vector<bool> unitsLoaded;
        bool defaultLoaded;
        double defaultEcpm;
        int shownBy;  // unit index, -1 the default
        const char* line;
    };
    // The choice goes by eCPM among loaded services, not by position: in {5, 9, 7} with all
    // loaded, index 1 wins. An unloaded 9 is passed over for a loaded 7, which still beats a
    // default at 0 but loses to one at 8.
    const std::vector<Case> cases = {
        {"default empty, 9 and 7 loaded", {9, 7}, {true, true}, false, 0, 0, "INTERSTITIAL Show Best Ecpm: 9"},
        {"default loaded at 0, 7 loaded", {9, 7}, {false, true}, true, 0, 1, "INTERSTITIAL Show Best Ecpm: 7"},
        {"default loaded at 8 beats 7", {9, 7}, {false, true}, true, 8, -1, "INTERSTITIAL Show Best Ecpm: 8"},
        {"the list out of order: the highest loaded wins", {5, 9, 7}, {true, true, true}, false, 0, 1,
         "INTERSTITIAL Show Best Ecpm: 9"},
        {"nothing loaded: the default answers", {9, 7}, {false, false}, false, 0, -1, "INTERSTITIAL Show Best Ecpm: 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto module = Waterfall(c.ecpms, c.defaultEcpm);
        m_Default->loaded[AdsEnum::INTERSTITIAL] = c.defaultLoaded;
        for (std::size_t i = 0; i < c.unitsLoaded.size(); ++i) m_Units[i]->loaded[AdsEnum::INTERSTITIAL] = c.unitsLoaded[i];
        m_Log->Clear();
        std::vector<bool> results;
        // The callback runs before Show returns, so results can be checked right away. It also
        // runs when nothing is loaded, with a failure, so one result is expected in each row.
        module->Show(AdsEnum::INTERSTITIAL, [&](const AdsEventArgs& r) { results.push_back(r.isSuccess); });
        const ScriptedAds& shower = c.shownBy < 0 ? *m_Default : *m_Units[static_cast<std::size_t>(c.shownBy)];
        EXPECT_EQ(shower.shows.size(), 1u);
        // Together with the check above, a total of one proves that no other service was asked to
        // show.
        int showsEverywhere = static_cast<int>(m_Default->shows.size());
        for (const auto& unit : m_Units) showsEverywhere += static_cast<int>(unit->shows.size());
        EXPECT_EQ(showsEverywhere, 1);
        EXPECT_EQ(results.size(), 1u) << "the show callback reaches the chosen service";
        EXPECT_EQ(WalkLines(), (std::vector<std::string>{c.line}));
    }
}

TEST_F(EcpmAdsModuleTest, KindsNotSwitchedOnGoToTheDefaultAndClicksAndHidesReachEveryone) {
    auto module = Waterfall({9, 7});
    // Waterfall switched this kind on, so this also covers switching a kind off again.
    module->SetUseEcpm(AdsEnum::REWARD, false);
    EXPECT_FALSE(module->IsUseEcpm(AdsEnum::REWARD));
    EXPECT_FALSE(module->IsUseEcpm(AdsEnum::BANNER_TOP)) << "a kind never set is not the waterfall's";

    int answered = 0;
    module->Load(AdsEnum::REWARD, [&](const AdsEventArgs&) { ++answered; });
    module->Load(AdsEnum::BANNER_BOTTOM, [&](const AdsEventArgs&) { ++answered; });
    module->Load(AdsEnum::INTERSTITIAL, [&](const AdsEventArgs&) { ++answered; });
    // The interstitial load is missing from this list because the walk took it to the units.
    EXPECT_EQ(m_Default->loads, (std::vector<AdsEnum>{AdsEnum::REWARD, AdsEnum::BANNER_BOTTOM}));
    EXPECT_EQ(m_Default->loadCallbacks, 2) << "the default gets the callbacks of its kinds";
    EXPECT_EQ(answered, 2) << "a waterfall kind's load callback is not called";
    EXPECT_EQ(m_Units[0]->loadCallbacks, 0) << "the walk's loads pass no callback";

    m_Units[1]->loaded[AdsEnum::INTERSTITIAL] = true;
    // The default answered its rewarded load with DONE but did not become loaded, so a true answer
    // for this kind could come just from the unit.
    m_Units[1]->loaded[AdsEnum::REWARD] = true;
    EXPECT_TRUE(module->IsLoaded(AdsEnum::INTERSTITIAL));
    EXPECT_FALSE(module->IsLoaded(AdsEnum::REWARD)) << "not switched on: the default's answer";

    module->SetOnClick(AdsEnum::INTERSTITIAL, [] {});
    module->SetOnClick(AdsEnum::BANNER_BOTTOM, [] {});
    module->Hide(AdsEnum::INTERSTITIAL);
    // The banner click handler stops at the default, as that kind is not switched on; the
    // interstitial handler and hide go to the units as well.
    for (const auto& unit : m_Units) {
        EXPECT_EQ(unit->clicks, (std::vector<AdsEnum>{AdsEnum::INTERSTITIAL}));
        EXPECT_EQ(unit->hides, (std::vector<AdsEnum>{AdsEnum::INTERSTITIAL}));
    }
    EXPECT_EQ(m_Default->clicks, (std::vector<AdsEnum>{AdsEnum::INTERSTITIAL, AdsEnum::BANNER_BOTTOM}));
    EXPECT_EQ(m_Default->hides, (std::vector<AdsEnum>{AdsEnum::INTERSTITIAL}));

    EXPECT_TRUE(module->IsAcceptGDPR());
    EXPECT_EQ(module->GetBannerHeight(), 131.25f);
    // The default's own 0 is returned, although unit 1 is loaded and promises 7.
    EXPECT_EQ(module->GetEcpm(AdsEnum::INTERSTITIAL), 0.0);
    EXPECT_EQ(module->GetInfo(AdsEnum::BANNER_BOTTOM), "unit-id");
}

TEST_F(EcpmAdsModuleTest, AnEmptyListEndsTheWalkAtOnceAndFallsBackToTheDefault) {
    auto module = Waterfall({});
    module->Load(AdsEnum::INTERSTITIAL, {});
    // No frame has run since Load, so with no unit to ask the walk must finish inside the call.
    EXPECT_FALSE(module->IsWalking(AdsEnum::INTERSTITIAL));
    m_Default->loaded[AdsEnum::INTERSTITIAL] = true;
    EXPECT_TRUE(module->IsLoaded(AdsEnum::INTERSTITIAL));
    module->Show(AdsEnum::INTERSTITIAL, {});
    EXPECT_EQ(m_Default->shows.size(), 1u);
}

TEST_F(EcpmAdsModuleTest, AModuleGoneMidWalkLeavesNothingRunning) {
    auto module = Waterfall({9, 7});
    module->Load(AdsEnum::INTERSTITIAL, {});
    // Destroys the module during the first pause while the runner object lives on, so the pending
    // step has to be stopped by the module's own destruction.
    module.reset();
    // 155 frames pass the point where unit 1 would have been asked. The fixture shares ownership
    // of the units, so the journal can still be read.
    Frames(PAUSE_FRAMES + 5, FRAME);  // would touch the freed module if its walk went on
    EXPECT_EQ(Loaded(AdsEnum::INTERSTITIAL), (std::vector<std::size_t>{0}));
}

TEST(EcpmText, NumbersInTheirShortForm) {
    // 0.1 has no exact binary form and would show extra digits at full precision; the short form
    // gives just "0.1". Whole numbers get no decimal point, and 1e21 switches to an exponent.
    const std::vector<std::pair<double, std::string>> cases = {
        {9.0, "9"}, {7.5, "7.5"}, {0.0, "0"}, {0.1, "0.1"}, {12.25, "12.25"}, {1e21, "1e+21"}};
    for (const auto& [value, text] : cases) EXPECT_EQ(ZEQ::EcpmText(value), text) << value;
}

}  // namespace
}  // namespace adstest

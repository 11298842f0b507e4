// The log filter set by the dispatcher and the module holder: every message in the editor,
// warnings and worse on a device, everything while the stored switch holds 1, whichever of
// the two wakes last. Also the module holder's other duties.

#include <gmock/gmock.h>

#include "support/FrameworkFixture.h"
#include "framework/DeveloperModules.h"
#include "framework/LogFilter.h"
#include "framework/ModuleController.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/scene/RunSettings.h"

namespace fwtest {
namespace {

using Engine::GameObject;
using Engine::LogSeverity;
using ZEQModules::ModuleController;

// Bare components that carry the module interfaces, which gives the holder something to find
// without any real cheat panel or import.
class CheatPanel : public Engine::Component, public ZEQModules::ICheatCode {};
class SheetImport : public Engine::Component, public ZEQModules::IGoogleSheetToCSV {};

// States of the stored switch. Two and TextOne are near misses: a number other than 1, and the
// right digit stored as text.
enum class Stored { Absent, One, Zero, Two, TextOne };

void Store(Stored stored) {
    auto& store = Platform::Preferences::Store();
    const std::string& key = ModuleController::LOG_ENABLED_KEY;
    switch (stored) {
        // Writes nothing, so this case depends on the key not being in the store when the test
        // begins.
        case Stored::Absent: break;
        case Stored::One: store.SetInt(key, 1); break;
        case Stored::Zero: store.SetInt(key, 0); break;
        case Stored::Two: store.SetInt(key, 2); break;
        case Stored::TextOne: store.SetString(key, "1"); break;
    }
}

class LogFilterTest : public FrameworkTest {
protected:
    // Whether a plain message gets through the filter now.
    bool MessagesPass() {
        // Sends a real message and looks for it in the log. Lines stay there until cleared, so a
        // test calls this once, after the filter has its final value.
        Engine::Log::Message("probe message");
        return Logged(LogSeverity::Message, "probe message");
    }
};

struct FilterCase {
    const char* name;
    Engine::RunMode mode;
    Stored stored;
    // Expected result: true for a filter that lets plain messages through, false for one that
    // starts at warnings.
    bool everything;
};

class DispatcherFilterTest : public LogFilterTest, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(DispatcherFilterTest, DispatcherSetsTheFilterFromRunModeAndStoredSwitch) {
    const FilterCase& c = GetParam();
    // Mode and switch must be in place before the load, because the dispatcher reads them as it
    // sets the filter.
    Engine::Application::SetMode(c.mode);
    Store(c.stored);
    // Starts from Error where everything should pass and from Message where it should not, so a
    // dispatcher that left the filter alone would fail each case.
    Engine::Log::SetFilter(c.everything ? LogSeverity::Error : LogSeverity::Message);  // the opposite
    world().LoadScene([&] { Dispatcher(Make("EventController")); });

    EXPECT_EQ(Engine::Log::Filter(), c.everything ? LogSeverity::Message : LogSeverity::Warning);
    EXPECT_EQ(MessagesPass(), c.everything);
    // Warnings have to get through in both outcomes; the filter decides about plain messages.
    Engine::Log::Warning("probe warning");
    EXPECT_TRUE(Logged(LogSeverity::Warning, "probe warning"));
    EXPECT_EQ(Engine::Application::TargetFrameRate(), 60);
}

// In the editor a stored zero changes nothing. On a device the integer 1 opens the filter, while 2
// and the text "1" count as switched off.
INSTANTIATE_TEST_SUITE_P(
    Runs, DispatcherFilterTest,
    ::testing::Values(FilterCase{"EditorNoSwitch", Engine::RunMode::Editor, Stored::Absent, true},
                      FilterCase{"EditorSwitchZero", Engine::RunMode::Editor, Stored::Zero, true},
                      FilterCase{"DeviceNoSwitch", Engine::RunMode::Player, Stored::Absent, false},
                      FilterCase{"DeviceSwitchOne", Engine::RunMode::Player, Stored::One, true},
                      FilterCase{"DeviceSwitchZero", Engine::RunMode::Player, Stored::Zero, false},
                      FilterCase{"DeviceSwitchTwo", Engine::RunMode::Player, Stored::Two, false},
                      FilterCase{"DeviceSwitchAsText", Engine::RunMode::Player, Stored::TextOne, false}),
    [](const auto& test) { return std::string(test.param.name); });

struct OrderCase {
    const char* name;
    bool holderFirst;
    bool withGate;  // the dispatcher initialises only at the gate's answer, after the holder
    Stored stored;
    bool everything;
};

class WakeOrderTest : public LogFilterTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(WakeOrderTest, StoredSwitchHoldsWhicheverOfHolderAndDispatcherWakesLast) {
    const OrderCase& c = GetParam();
    // The device mode is needed here: in the editor everything passes anyway, and the order of
    // waking could not show.
    Engine::Application::SetMode(Engine::RunMode::Player);
    Store(c.stored);
    TestGate* gate = nullptr;
    world().LoadScene([&] {
        // Called at exactly one of the two places below, so the holder is created either before
        // the dispatcher or after it.
        auto holder = [&] { Make("Modules")->AddComponent<ModuleController>(); };
        if (c.holderFirst) holder();
        if (c.withGate) gate = Make("Consent")->AddComponent<TestGate>();
        Dispatcher(Make("EventController"));
        if (!c.holderFirst) holder();
    });
    // Fired after the load has finished, which makes the dispatcher's initialisation the last
    // step, later than the holder's wake-up.
    if (gate) gate->Fire();
    Frames(1);

    EXPECT_EQ(MessagesPass(), c.everything);
}

// The cases without a switch guard against a filter left open by either object; with the switch-on
// cases alone, a filter that lets everything through would pass.
INSTANTIATE_TEST_SUITE_P(
    Orders, WakeOrderTest,
    ::testing::Values(OrderCase{"HolderFirstSwitchOn", true, false, Stored::One, true},
                      OrderCase{"DispatcherFirstSwitchOn", false, false, Stored::One, true},
                      OrderCase{"GateLastSwitchOn", true, true, Stored::One, true},
                      OrderCase{"HolderFirstSwitchOff", true, false, Stored::Absent, false},
                      OrderCase{"DispatcherFirstSwitchOff", false, false, Stored::Absent, false}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(LogFilterTest, ModuleHolderKeepsItsModulesSwitchedOffOnesIncludedAndAsksForSixtyFrames) {
    CheatPanel* cheat = nullptr;
    SheetImport* sheet = nullptr;
    ModuleController* holder = nullptr;
    world().LoadScene([&] {
        GameObject* modules = Make("Modules");
        // Added before its modules exist, so it cannot have looked them up at the moment it was
        // added.
        holder = modules->AddComponent<ModuleController>();
        GameObject* hidden = Make("Hidden", modules);
        cheat = Make("Cheat", hidden)->AddComponent<CheatPanel>();
        // The cheat panel is switched off through its parent, not by itself, and the holder must
        // find it all the same.
        hidden->SetActive(false);
        sheet = Make("Sheet", modules)->AddComponent<SheetImport>();
    });
    EXPECT_EQ(ModuleController::Instance(), holder);
    EXPECT_EQ(ModuleController::CheatCode(), cheat);
    EXPECT_EQ(ModuleController::GoogleSheetToCsv(), sheet);
    EXPECT_EQ(Engine::Application::TargetFrameRate(), 60);

    // It survives the next load; the next scene's holder removes itself.
    Engine::Ref<GameObject> later;
    // The first holder wins here, unlike the dispatcher, where the one from the new scene takes
    // over.
    world().LoadScene([&] {
        later = Make("Modules2");
        later->AddComponent<ModuleController>();
    });
    // Gives the second holder's removal a frame to complete before the Ref is read. Its whole
    // object goes, not just the component.
    Frames(1);
    EXPECT_EQ(ModuleController::Instance(), holder);
    EXPECT_EQ(later.Get(), nullptr);
}

}  // namespace
}  // namespace fwtest

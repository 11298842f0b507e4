// The cheat panel on its own: the corner gesture, its states and notifications, the password,
// the command list and the built-in commands.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "devtools/CheatCode.h"
#include "support/Cases.h"
#include "devtools/DevToolsScene.h"
#include "devtools/FrameTimeDisplay.h"
#include "devtools/LogViewer.h"
#include "framework/LogFilter.h"
#include "platform/input/TapTarget.h"
#include "platform/prefs/OpenPreferenceStore.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/scene/RunSettings.h"
#include "platform/scene/Time.h"
#include "platform/scene/World.h"
#include "platform/ui/EventSystem.h"
#include "support/TestSupport.h"

using ZEQModules::CheatCode;
using ZEQModules::CheatCodeParam;
using ZEQModules::CheatCodeType;
using ZEQModules::InputParam;
using State = ZEQModules::ShowCheatCodeState;

namespace {

using testsupport::CaseName;
using testsupport::PrintTo;

// Copies the labels in the order of the given list, so a test can compare a whole list by value
// and a wrong order fails as well as a wrong label. The pointers are read without a null check.
std::vector<std::string> Texts(const std::vector<CheatCodeParam*>& commands) {
    std::vector<std::string> out;
    for (const CheatCodeParam* c : commands) out.push_back(c->buttonText);
    return out;
}

// Each test calls Build first, then drives the panel through its public methods (releases,
// presses, typed text, state changes) and reads back its state, its commands or the log. Nothing
// has to be drawn. Release and m_Events work only after Build has set the two pointers below.
class CheatCodeTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Release turns fractions into pixels with the same 1080 by 1920, so the two places must
        // change together.
        Engine::Screen::Set(1080, 1920, 420.0f);
        // A new in-memory store for each test keeps a preference written by one test from reaching
        // the next. A test that needs a store on disk replaces this one before it calls Build.
        Platform::Preferences::SetStore(std::make_shared<Platform::MemoryPreferenceStore>());
    }

    CheatCode& Build(Engine::RunMode mode = Engine::RunMode::Player, const std::string& password = "mox907318") {
        // The mode is set before the scene loads, so it is already in place when the panel is
        // created.
        Engine::Application::SetMode(mode);
        DevToolsSettings settings;
        settings.password = password;
        // The callback fills m_Events and m_Panel, and the panel is dereferenced straight after
        // the call, so it must have run by the time LoadScene returns. A second Build in the same
        // test loads a new scene and replaces both pointers.
        Engine::World::Instance().LoadScene([&] {
            m_Events = Engine::World::Instance().CreateObject("EventSystem")->AddComponent<UI::EventSystem>();
            Engine::GameObject* holder = Engine::World::Instance().CreateObject("ModuleController");
            m_Panel = devtools::AddCheatPanel(*holder, settings);
        });
        return *m_Panel;
    }

    // A release at the centre of a region, as fractions of the screen from the bottom left.
    bool Release(const std::string& corner, bool taken = false) {
        const float W = 1080.0f, H = 1920.0f;
        // A name not listed below, such as "mid", stays at the centre of the screen. A misspelled
        // corner would therefore count as a miss and not raise an error.
        glm::vec2 at{0.5f, 0.5f};
        if (corner == "bl") at = {0.1f, 0.1f};
        if (corner == "tl") at = {0.1f, 0.9f};
        if (corner == "tr") at = {0.9f, 0.9f};
        if (corner == "br") at = {0.9f, 0.1f};
        // At x = 0.2 * 1080 = 216 the point lies on the border of the corner region, while y is
        // the same as for "bl". The result thus depends on the horizontal limit alone.
        if (corner == "edge") return m_Panel->OnPointerRelease({0.2f * W, 0.1f * H}, taken);  // just outside
        return m_Panel->OnPointerRelease({at.x * W, at.y * H}, taken);
    }

    CheatCode* m_Panel = nullptr;
    UI::EventSystem* m_Events = nullptr;
};

// ---- gesture -----------------------------------------------------------------------------------

struct GestureCase {
    const char* name;
    Engine::RunMode mode;
    // When true, the password is typed before the releases are fed in, which lowers the number
    // needed on a device from eight to three.
    bool passwordEntered;
    std::vector<std::string> releases;  // a trailing "*" marks a release a screen widget took
    State state;
    // The count expected after the last release. It is back at 0 when the panel has opened, and
    // otherwise holds the length of the unbroken run so far.
    int testIndex;
};

class CheatGesture : public CheatCodeTest, public ::testing::WithParamInterface<GestureCase> {};

// Checks the count along with the state, because a run that wrongly failed to start again could
// still leave the panel hidden.
TEST_P(CheatGesture, CountsCornerReleasesInARow) {
    const GestureCase& c = GetParam();
    CheatCode& panel = Build(c.mode);
    // Eight releases bring up the prompt, the password opens the list, and hiding it gives the
    // closed panel from which the row's own releases are counted. The panel must still remember
    // the password after the Hide.
    if (c.passwordEntered) {
        for (int i = 0; i < 8; ++i) Release("bl");
        ASSERT_EQ(panel.showCheatCodeState(), State::ShowPasswordInput);
        panel.OnPasswordEdited("mox907318");
        panel.SetCheatCodeState(State::Hide);
    }
    // Taken by copy because the marker is cut off the string below, and the row itself is const.
    // "tl*" becomes "tl" with taken set. Names must not be empty, since back() needs a character.
    for (std::string r : c.releases) {
        const bool taken = r.back() == '*';
        if (taken) r.pop_back();
        Release(r, taken);
    }
    EXPECT_EQ(panel.showCheatCodeState(), c.state);
    EXPECT_EQ(panel.TestIndex(), c.testIndex);
}

// Mixes the three corners that count, so the run need not stay in one corner. The bottom right is
// left out because a release there starts the count again.
const std::vector<std::string> EIGHT{"bl", "tl", "tr", "bl", "bl", "tl", "tr", "bl"};

// The rows that start again end just short of opening or early in a new run. In
// "BottomRightStartsAgain" two releases count, "br" clears them and two more give 2, one short of
// the editor's three. In "MiddleStartsAgain" four are lost and seven follow, one short of eight;
// without the reset the prompt would have appeared.
INSTANTIATE_TEST_SUITE_P(
    Table, CheatGesture,
    ::testing::Values(
        GestureCase{"ThreeOnADeviceOpenNothing", Engine::RunMode::Player, false, {"bl", "bl", "bl"}, State::Hide, 3},
        GestureCase{"EightOnADeviceAskForThePassword", Engine::RunMode::Player, false, EIGHT, State::ShowPasswordInput, 0},
        GestureCase{"ThreeInTheEditorOpenTheList", Engine::RunMode::Editor, false, {"bl", "tl", "tr"}, State::ShowCheatCode, 0},
        GestureCase{"ThreeAfterThePasswordOpenTheList", Engine::RunMode::Player, true, {"tr", "tr", "bl"}, State::ShowCheatCode, 0},
        GestureCase{"BottomRightStartsAgain", Engine::RunMode::Editor, false, {"bl", "bl", "br", "bl", "bl"}, State::Hide, 2},
        GestureCase{"MiddleStartsAgain", Engine::RunMode::Player, false, {"bl", "bl", "bl", "bl", "mid", "bl", "bl", "bl", "bl", "bl", "bl", "bl"}, State::Hide, 7},
        GestureCase{"TheRegionEdgeIsOutside", Engine::RunMode::Editor, false, {"bl", "bl", "edge", "bl"}, State::Hide, 1},
        GestureCase{"AReleaseAWidgetTookStartsAgain", Engine::RunMode::Editor, false, {"bl", "bl", "tl*", "bl"}, State::Hide, 1}),
    CaseName());

// ---- states ------------------------------------------------------------------------------------

TEST_F(CheatCodeTest, OpenIsRaisedOnlyWhenLeavingHideAndCloseOnEveryHide) {
    CheatCode& panel = Build();
    int opened = 0, closed = 0, changed = 0;
    panel.onCheatCodeOpen.Add([&] { ++opened; });
    panel.onCheatCodeClose.Add([&] { ++closed; });
    panel.onCheatCodeStateChange.Add([&] { ++changed; });
    // Only this call leaves Hide. The next one moves between two open states, so it raises a state
    // change but no second open.
    panel.SetCheatCodeState(State::ShowPasswordInput);
    panel.SetCheatCodeState(State::ShowCheatCode);
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(panel.haveOpenedCheatCode);
    panel.SetCheatCodeState(State::Hide);
    // Hiding an already hidden panel still raises close and state change. That makes two closes,
    // and four changes for the four calls.
    panel.SetCheatCodeState(State::Hide);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(closed, 2);
    EXPECT_EQ(changed, 4);
}

// Runs with the input on and off beforehand, because closing has to restore the earlier setting. A
// panel that simply switched the input on would pass the first round and fail the second.
TEST_F(CheatCodeTest, WhileOpenNothingBehindTakesPressesAndClosingPutsTheInputBack) {
    for (const bool enabledBefore : {true, false}) {
        SCOPED_TRACE(enabledBefore ? "event system on before" : "event system off before");
        CheatCode& panel = Build(Engine::RunMode::Editor);
        // Both switches are set before the panel opens, since the values at that moment are the
        // ones closing must bring back.
        m_Events->SetEnabled(enabledBefore);
        Input::TapTarget::SetInputEnabled(enabledBefore);
        panel.SetCheatCodeState(State::ShowCheatCode);
        EXPECT_FALSE(m_Events->Enabled());
        EXPECT_FALSE(Input::TapTarget::InputEnabled());
        panel.SetCheatCodeState(State::Hide);
        EXPECT_EQ(m_Events->Enabled(), enabledBefore);
        EXPECT_EQ(Input::TapTarget::InputEnabled(), enabledBefore);
    }
}

// ---- password ----------------------------------------------------------------------------------

struct PasswordCase {
    const char* name;
    // May itself contain spaces and capitals, as it is normalised in the same way as the typed
    // text.
    std::string setting;
    std::string typed;
    bool opens;
};

class CheatPassword : public CheatCodeTest, public ::testing::WithParamInterface<PasswordCase> {};

// Feeds the growing text to the panel one character at a time, as a text field would, and notes
// the index of the keystroke that opens the list.
TEST_P(CheatPassword, IsComparedTrimmedAndLowerCasedOnEveryKeystroke) {
    const PasswordCase& c = GetParam();
    CheatCode& panel = Build(Engine::RunMode::Player, c.setting);
    panel.SetCheatCodeState(State::ShowPasswordInput);
    std::string field;
    int openedAt = -1;
    // Typing stops once the list opens. For "  MOX907318 " that is index 10, the final 8, so the
    // trailing space is never sent.
    for (std::size_t i = 0; i < c.typed.size() && openedAt < 0; ++i) {
        field += c.typed[i];
        panel.OnPasswordEdited(field);
        if (panel.showCheatCodeState() == State::ShowCheatCode) openedAt = static_cast<int>(i);
    }
    EXPECT_EQ(panel.showCheatCodeState() == State::ShowCheatCode, c.opens);
    EXPECT_EQ(panel.HaveInputPassword(), c.opens);
    if (c.opens) {
        // The first keystroke that makes the text match opens the list; nothing is submitted.
        const std::string core = ZEQModules::NormalisePassword(c.setting);
        // The text up to and including the opening keystroke must normalise to the password. For
        // index 10 that is the first 11 characters, two spaces included.
        EXPECT_EQ(ZEQModules::NormalisePassword(c.typed.substr(0, static_cast<std::size_t>(openedAt) + 1)), core);
        // The typed password is cleared once it has been accepted.
        EXPECT_TRUE(panel.PasswordText().empty());
    }
    // The password must not appear in the log, whether the attempt succeeded or failed. Lines are
    // lower-cased first because the normalised password is lower case, and the search also finds
    // it inside longer text such as "xmox907318".
    for (const auto& line : m_Log->Lines()) {
        std::string lower = line.text;
        // The parameter is unsigned char because std::tolower is undefined for negative values
        // other than EOF, which a plain char can hold.
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char ch) { return std::tolower(ch); });
        EXPECT_EQ(lower.find(ZEQModules::NormalisePassword(c.setting)), std::string::npos) << line.text;
    }
}

// "SpaceInside" shows that trimming touches only the ends. "OneMore" has its extra character in
// front on purpose: at the end, the ninth keystroke would already have matched and opened the
// list.
INSTANTIATE_TEST_SUITE_P(Table, CheatPassword,
                         ::testing::Values(PasswordCase{"Exact", "mox907318", "mox907318", true},
                                           PasswordCase{"SpacesAndCapitals", "mox907318", "  MOX907318 ", true},
                                           PasswordCase{"SettingWithSpacesAndCapitals", "  Open Sesame ", "open sesame", true},
                                           PasswordCase{"OneShort", "mox907318", "mox90731", false},
                                           PasswordCase{"SpaceInside", "mox907318", "mox 907318", false},
                                           PasswordCase{"OneMore", "mox907318", "xmox907318", false}),
                         CaseName());

TEST_F(CheatCodeTest, AnEmptyPasswordSettingIsRefusedAndTheOldOneHolds) {
    CheatCode& panel = Build();
    // Three spaces trim to nothing, so they are refused like an empty setting.
    EXPECT_FALSE(panel.SetPassword("   "));
    EXPECT_TRUE(Logged(Engine::LogSeverity::Error, "empty password"));
    panel.SetCheatCodeState(State::ShowPasswordInput);
    // If the blank setting had been taken, an empty field would now match it and open the list.
    panel.OnPasswordEdited("");
    EXPECT_EQ(panel.showCheatCodeState(), State::ShowPasswordInput);
    panel.OnPasswordEdited("mox907318");
    EXPECT_EQ(panel.showCheatCodeState(), State::ShowCheatCode);
}

TEST_F(CheatCodeTest, OnAShortScreenTheFieldTakesItsPressesBeforeTheClosingArea) {
    // The size is set before Build and replaces the one from SetUp. Release still assumes the
    // larger screen, so this test presses by layout coordinates instead.
    Engine::Screen::Set(540, 960, 200.0f);
    CheatCode& panel = Build();
    const auto layout = panel.Layout().PasswordScreen();
    // The test proves something only if the closing area starts above the field's lower edge.
    // Should a layout change separate them, this stops the test instead of letting it pass for no
    // reason.
    ASSERT_LT(layout.closeArea.y, layout.field.y + layout.field.h) << "the two overlap at this height";
    struct Press {
        glm::vec2 at;
        State after;
    };
    // Ten pixels below the top of the closing area and inside the field's width, so the point is
    // meant to fall in the overlap. Here y grows downwards, unlike in Release.
    const glm::vec2 inField{layout.field.x + 10.0f, layout.closeArea.y + 10.0f};
    const glm::vec2 onSend{layout.send.x + 5.0f, layout.send.y + 5.0f};
    const glm::vec2 below{10.0f, 900.0f};
    const glm::vec2 above{5.0f, 5.0f};  // outside every widget
    // The field wins over the closing area and keeps the prompt open, while a press outside every
    // widget changes nothing. Send with no password typed hides the panel, as does the closing
    // area.
    for (const Press& p : {Press{inField, State::ShowPasswordInput}, Press{above, State::ShowPasswordInput},
                           Press{onSend, State::Hide}, Press{below, State::Hide}}) {
        // Reopened for each press, because some of them hide the panel. PressAt must return true
        // even for the press that hits no widget.
        panel.SetCheatCodeState(State::ShowPasswordInput);
        EXPECT_TRUE(panel.PressAt(p.at));
        EXPECT_EQ(panel.showCheatCodeState(), p.after) << p.at.x << "," << p.at.y;
    }
}

// ---- commands ----------------------------------------------------------------------------------

TEST_F(CheatCodeTest, TheBuiltInsComeFirstInOrder) {
    CheatCode& panel = Build();
    // Comparing the whole list fixes the number of built-ins as well as their order.
    EXPECT_EQ(Texts(panel.Commands()),
              (std::vector<std::string>{"Show Reporter", "Show FPS", "Toggle Debug Log", "Time Scale"}));
    const CheatCodeParam* scale = panel.GetCheatCodeParam("Time Scale");
    ASSERT_NE(scale, nullptr);
    // Checked with ASSERT because the next line indexes the first parameter.
    ASSERT_EQ(scale->inputParams.size(), 1u);
    EXPECT_EQ(scale->inputParams[0].value, "2");
}

TEST_F(CheatCodeTest, ACommandRegisteredTwiceIsKeptOnceAtTheEnd) {
    CheatCode& panel = Build();
    int first = 0, second = 0;
    panel.AddCheatCodeButton("Set Level", [&](CheatCodeParam&) { ++first; });
    // Stands between the two registrations so that the position means something. Without it "Set
    // Level" would be last whether or not the second registration moved it. It also shows that a
    // command may have no callback.
    panel.AddCheatCodeButton("Other", nullptr);
    panel.AddCheatCodeButton("Set Level", [&](CheatCodeParam&) { ++second; });
    const auto texts = Texts(panel.Commands());
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "Set Level"), 1);
    EXPECT_EQ(texts.back(), "Set Level");
    // The replacement takes over the callback too, so only the second counter moves.
    panel.Press(*panel.GetCheatCodeParam("Set Level"));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST_F(CheatCodeTest, SearchIsALowerCasedSubstring) {
    CheatCode& panel = Build();
    for (const char* text : {"Set Level", "Set Level Data", "LEVEL up", "Set Game Over"})
        panel.AddCheatCodeButton(text, nullptr);
    struct Case {
        const char* search;
        std::vector<std::string> shown;
    };
    // "level" finds "LEVEL up" and "FPS" finds "Show FPS", so label and search text are both
    // lower-cased. Matches keep the order of the command list, and an empty search shows all of
    // it, including the four commands added above.
    for (const Case& c : {Case{"level", {"Set Level", "Set Level Data", "LEVEL up"}},
                          Case{"FPS", {"Show FPS"}},
                          Case{"zzz", {}},
                          Case{"", Texts(panel.Commands())}}) {
        panel.SetSearchText(c.search);
        EXPECT_EQ(Texts(panel.ShownCommands()), c.shown) << c.search;
    }
}

TEST_F(CheatCodeTest, ADropdownWithoutOptionsOrWithTheDefaultOutsideThemIsRefused) {
    CheatCode& panel = Build();
    struct Case {
        std::vector<std::string> options;
        int defaultValue;
        bool added;
    };
    // The default is an index, valid from 0 to the number of options minus one. With two options,
    // -1 and 2 fall just outside and 1 selects "b". A refused command comes back as null.
    for (const Case& c : {Case{{}, 0, false}, Case{{"a", "b"}, -1, false}, Case{{"a", "b"}, 2, false},
                          Case{{"a", "b"}, 1, true}}) {
        CheatCodeParam* added = panel.AddCheatCodeButtonWithDropdown("Pick", nullptr, c.options, c.defaultValue);
        EXPECT_EQ(added != nullptr, c.added) << c.options.size() << " options, default " << c.defaultValue;
        if (added) {
            EXPECT_EQ(added->dropdownParam.selected(), "b");
        }
    }
    EXPECT_TRUE(Logged(Engine::LogSeverity::Error, "has no options"));
}

TEST_F(CheatCodeTest, PickingAnOptionClosesTheListSelectsItAndRuns) {
    CheatCode& panel = Build();
    // Starts at -1, which is no option's index, so a callback that never ran can be told from one
    // that ran with option 0.
    int ran = -1;
    CheatCodeParam* pick = panel.AddCheatCodeButtonWithDropdown(
        "Pick", [&](CheatCodeParam& c) { ran = c.dropdownParam.value; }, {"a", "b", "c"}, 0);
    ASSERT_NE(pick, nullptr);
    panel.ToggleDropdown(*pick);
    EXPECT_TRUE(pick->dropdownParam.isShowOption);
    // Index 3 is one past the last of three options. The pick is refused and the callback does not
    // run.
    EXPECT_FALSE(panel.PickOption(*pick, 3));
    EXPECT_EQ(ran, -1);
    EXPECT_TRUE(panel.PickOption(*pick, 2));
    // The callback reads the value from the parameter it is given, so the choice must be stored
    // before the callback runs.
    EXPECT_EQ(ran, 2);
    EXPECT_FALSE(pick->dropdownParam.isShowOption);
}

TEST_F(CheatCodeTest, ADestroyedOwnerTakesItsCommandsAndSubscriptionsWithIt) {
    CheatCode& panel = Build();
    Engine::GameObject* ownerObject = Engine::World::Instance().CreateObject("Owner");
    // The component serves only as the owner whose lifetime the command and the subscription
    // follow; its tapping behaviour plays no part.
    auto* owner = ownerObject->AddComponent<Input::TapTarget>();
    int ran = 0, opened = 0;
    CheatCodeParam* toggle = panel.AddCheatCodeButton("Toggle", [&](CheatCodeParam& c) {
        ++ran;
        // The command renames itself, so removal has to go by owner. A lookup by the label it was
        // registered with would miss it.
        c.buttonText = "Toggle: True";
    }, owner);
    panel.onCheatCodeOpen.Add([&] { ++opened; }, owner);
    panel.Press(*toggle);
    ASSERT_EQ(ran, 1);
    ASSERT_NE(panel.GetCheatCodeParam("Toggle: True"), nullptr);

    Engine::Destroy(ownerObject);
    // A frame is run after Destroy so that the removal has taken effect before the checks. The
    // toggle pointer must not be used from here on.
    Frames(1);
    EXPECT_EQ(panel.GetCheatCodeParam("Toggle: True"), nullptr);
    EXPECT_EQ(Texts(panel.Commands()).size(), 4u) << "the built-ins stay";
    // Leaving Hide raises the open event, so a subscription that had outlived its owner would
    // count here.
    panel.SetCheatCodeState(State::ShowCheatCode);
    EXPECT_EQ(opened, 0);
}

// ---- built-ins ---------------------------------------------------------------------------------

TEST_F(CheatCodeTest, ShowFpsFindsItsHiddenDisplayAndRelabelsItself) {
    CheatCode& panel = Build();
    // The argument makes the search include inactive children. The display starts inactive and
    // would be missed without it.
    auto* display = panel.gameObject()->GetComponentInChildren<ZEQModules::FrameTimeDisplay>(true);
    ASSERT_NE(display, nullptr);
    ASSERT_FALSE(display->gameObject()->ActiveSelf());
    panel.Press(*panel.GetCheatCodeParam("Show FPS"));
    EXPECT_TRUE(display->gameObject()->ActiveSelf());
    ASSERT_NE(panel.GetCheatCodeParam("Hide FPS"), nullptr);
    // The first press changed the label, so the command has to be looked up under its new text.
    panel.Press(*panel.GetCheatCodeParam("Hide FPS"));
    EXPECT_FALSE(display->gameObject()->ActiveSelf());
    EXPECT_NE(panel.GetCheatCodeParam("Show FPS"), nullptr);
}

TEST_F(CheatCodeTest, TheFrameTimeIsSmoothedAndWritten) {
    ZEQModules::FrameTimeDisplay display;
    // Enough samples for the starting value of zero to fade out of the average. A frame of 0.02 s
    // then reads as 20.0 ms, and 1 / 0.02 gives 50 fps.
    for (int i = 0; i < 200; ++i) display.Sample(1.0f / 50.0f);
    EXPECT_NEAR(display.SmoothedFrameTime(), 0.02f, 1e-4f);
    EXPECT_EQ(display.Text(), "20.0 ms (50 fps)");
    ZEQModules::FrameTimeDisplay once;
    // One sample moves the average a tenth of the way from zero: 0.1 * 0.1 = 0.01.
    once.Sample(0.1f);
    EXPECT_FLOAT_EQ(once.SmoothedFrameTime(), 0.01f);
}

TEST_F(CheatCodeTest, ShowReporterShowsTheLogViewerWithWhatWasLoggedAndCloses) {
    CheatCode& panel = Build(Engine::RunMode::Editor);
    // Logged before the viewer is shown, so the viewer must also list earlier lines and not just
    // those that arrive while it is open.
    Engine::Log::Warning("before the viewer opened");
    panel.SetCheatCodeState(State::ShowCheatCode);
    panel.Press(*panel.GetCheatCodeParam("Show Reporter"));
    auto* viewer = panel.gameObject()->GetComponentInChildren<ZEQModules::LogViewer>(true);
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->gameObject()->ActiveSelf());
    EXPECT_EQ(panel.showCheatCodeState(), State::Hide);
    const auto lines = viewer->Lines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [](const Engine::LogLine& l) { return l.text == "before the viewer opened"; }));
}

TEST_F(CheatCodeTest, ToggleDebugLogSwitchesTheFilterAndStoresItDurably) {
    testsupport::TempFolder folder;
    // Replaces the in-memory store before Build, since only a store on disk can show that the
    // value was written out.
    Platform::Preferences::SetStore(Platform::OpenPreferenceStore(folder.Path()));
    CheatCode& panel = Build(Engine::RunMode::Player);
    // Starts from Warning so that the first press has to lower the filter to Message and the
    // second has to raise it again.
    Engine::Log::SetFilter(Engine::LogSeverity::Warning);
    struct Step {
        const char* label;
        Engine::LogSeverity filter;
        int stored;
    };
    std::string text = "Toggle Debug Log";
    for (const Step& s : {Step{"Debug Log: enabled", Engine::LogSeverity::Message, 1},
                          Step{"Debug Log: disabled", Engine::LogSeverity::Warning, 0}}) {
        panel.Press(*panel.GetCheatCodeParam(text));
        // The label changes with each press, so the next round must look the command up by the
        // text just set.
        text = s.label;
        EXPECT_NE(panel.GetCheatCodeParam(s.label), nullptr);
        EXPECT_EQ(Engine::Log::Filter(), s.filter);
        // Read back from the file by a second store: the write was flushed at once.
        auto reopened = Platform::OpenPreferenceStore(folder.Path());
        // The fallback of -1 tells a missing key from a stored 0.
        EXPECT_EQ(reopened->GetInt(ZEQ::LogFilter::LOG_ENABLED_KEY, -1), s.stored) << s.label;
    }
}

struct ScaleCase {
    const char* name;
    std::string input;
    bool accepted;
    float scale;  // when accepted
};

class CheatTimeScale : public CheatCodeTest, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(CheatTimeScale, TakesOnlyNumbersFromZeroToAHundred) {
    const ScaleCase& c = GetParam();
    CheatCode& panel = Build();
    // Set to 1 first, a value no accepted row uses. An accepted input must therefore change the
    // scale, and a refused one must leave it at 1.
    Engine::Time::SetTimeScale(1.0f);
    CheatCodeParam* command = panel.GetCheatCodeParam("Time Scale");
    command->inputParams[0].value = c.input;
    // Called directly on the command instead of through Press, because the return value tells
    // whether the input was accepted.
    EXPECT_EQ(CheatCode::TimeScale(*command), c.accepted);
    EXPECT_FLOAT_EQ(Engine::Time::TimeScale(), c.accepted ? c.scale : 1.0f);
    if (!c.accepted) {
        EXPECT_TRUE(Logged(Engine::LogSeverity::Warning, "Time Scale takes a number from 0 to 100"));
    }
}

// The whole text must be a number, though spaces around it are allowed, and both limits count as
// valid. "1e999" is too large even for a double, while "1e300" fits a double but not a float.
// "nan" needs its own row because every ordering comparison with it is false, so a test for below
// 0 or above 100 would let it through.
INSTANTIATE_TEST_SUITE_P(Table, CheatTimeScale,
                         ::testing::Values(ScaleCase{"Two", "2", true, 2.0f}, ScaleCase{"Spaced", " 0.5 ", true, 0.5f},
                                           ScaleCase{"Zero", "0", true, 0.0f}, ScaleCase{"Negative", "-1", false, 0},
                                           // As far as the headless driver's time_scale goes, and no further.
                                           ScaleCase{"Hundred", "100", true, 100.0f},
                                           ScaleCase{"AboveHundred", "100.5", false, 0},
                                           ScaleCase{"PastTheLoops", "1e19", false, 0},
                                           ScaleCase{"Word", "fast", false, 0}, ScaleCase{"Empty", "", false, 0},
                                           ScaleCase{"Trailing", "2x", false, 0}, ScaleCase{"Huge", "1e999", false, 0},
                                           ScaleCase{"BeyondFloat", "1e300", false, 0},
                                           ScaleCase{"NaN", "nan", false, 0}, ScaleCase{"Infinity", "inf", false, 0}),
                         CaseName());

}  // namespace

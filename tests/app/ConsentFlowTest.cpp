// End-to-end consent gate: the real binary, headless, with the ad SDK stand-in told what to
// answer. Nothing of the game starts before the gate closes; consent reaches the store once.
#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "DriverProcess.h"

namespace {

using nlohmann::json;
using testsupport::AllAnswered;
using testsupport::DriverRun;
using testsupport::RunDriver;
using testsupport::RunDriverThenKill;
using testsupport::ScratchFolder;

// Each path is built on its parent, so the parents must stay defined above their children. ACCEPT
// comes out as "ConsentController/canvasConsent/panelConsent/btnAccept", a path that
// RunDriverPastConsent spells out by hand; a rename in the scene has to be made in both places.
const std::string GATE = "ConsentController";
const std::string CANVAS = GATE + "/canvasConsent";
const std::string PANEL = CANVAS + "/panelConsent";
const std::string SPINNER = CANVAS + "/loadingObj";
const std::string PRIVACY = PANEL + "/btnConsentURL";
const std::string ACCEPT = PANEL + "/btnAccept";
// A button of the game itself, lying under the consent screen. A tap on it shows whether the
// screen really blocks input.
const std::string REPLAY = "GamePlayUI/TopButtons/buttonReplay";
const std::string BUILT_IN_PRIVACY_PAGE = "https://huestack.example/privacy";
const std::string CONSENT_KEY = "IS_ACCEPT_CONSENT";

// A driver script whose answers are found by the index each command was given.
class Script {
public:
    // Returns the index of the line just added, which is also the index of its answer because the
    // driver prints one answer per command. The third Add returns 2, so its answer is
    // run.answers[2].
    std::size_t Add(const json& command) {
        // dump() without an indent writes the object on one line and escapes line breaks inside
        // strings, as a protocol of one command per line requires.
        m_Lines.push_back(command.dump());
        return m_Lines.size() - 1;
    }
    std::size_t Cmd(const std::string& cmd) { return Add({{"cmd", cmd}}); }
    std::size_t Frames(int n) { return Add({{"cmd", "frames"}, {"n", n}}); }
    std::size_t Wait(double seconds) { return Add({{"cmd", "wait"}, {"seconds", seconds}}); }
    std::size_t Tap(const std::string& path) { return Add({{"cmd", "tap"}, {"path", path}}); }
    std::size_t Tree(const std::string& path) { return Add({{"cmd", "tree"}, {"path", path}}); }
    const std::vector<std::string>& Lines() const { return m_Lines; }

private:
    std::vector<std::string> m_Lines;
};

// at() throws when a key is missing, so an answer of another shape fails the test instead of
// passing for a hidden object.
bool Active(const json& treeAnswer) {
    return treeAnswer.at("tree").at("activeInHierarchy").get<bool>();
}
// The board keeps its tube objects between levels: a level is loaded when it counts tubes.
int TubeCount(const json& boardAnswer) {
    return boardAnswer.at("numberTube").get<int>();
}

int Count(const json& eventsAnswer, const std::string& name) {
    int n = 0;
    // The comparison binds tighter than the conditional, so each matching event adds 1 and the
    // others add 0.
    for (const auto& e : eventsAnswer.at("events")) n += e.at("name") == name ? 1 : 0;
    return n;
}

// The level has to match exactly while the text may be a part of the line, so the wording around
// the searched phrase can change without breaking a test.
bool LogHas(const json& logAnswer, const std::string& level, const std::string& text) {
    for (const auto& line : logAnswer.at("lines"))
        if (line.at("level") == level && line.at("text").get<std::string>().find(text) != std::string::npos)
            return true;
    return false;
}

// In these tests "0" and "1" bring up the panel, "2" and "3" let the game start without it, and
// "never" leaves the SDK without an answer. Another value such as "4" is refused at start.
std::vector<std::string> Consent(const std::string& state) {
    return {"--consent-state", state};
}

TEST(ConsentFlow, WhereConsentDoesNotApplyTheKeyIsStoredAndThePanelNeverShows) {
    // No data folder is passed, so each state runs on a fresh one and the second cannot pass the
    // gate on a key stored by the first.
    for (const std::string state : {"2", "3"}) {
        SCOPED_TRACE("state " + state);
        Script s;
        const auto panelFirst = s.Tree(PANEL);  // before any frame: the gate has already answered
        s.Frames(1);
        const auto gateAfter = s.Tree(CANVAS);
        // One frame was enough to close the gate; thirty more would show a panel that came up late
        // or a level start reported twice.
        s.Frames(30);
        const auto panelLater = s.Tree(PANEL);
        const auto prefs = s.Cmd("prefs");
        const auto board = s.Cmd("board");
        const auto events = s.Cmd("events");
        const DriverRun run = RunDriver(s.Lines(), Consent(state));
        ASSERT_TRUE(AllAnswered(run, s));
        EXPECT_FALSE(Active(run.answers[panelFirst]));
        EXPECT_FALSE(Active(run.answers[gateAfter]));
        EXPECT_FALSE(Active(run.answers[panelLater]));
        // A missing key reads as 0 here, so it fails as a wrong value rather than as an exception.
        EXPECT_EQ(run.answers[prefs].at("prefs").value(CONSENT_KEY, 0), 1);
        EXPECT_GT(TubeCount(run.answers[board]), 0);
        EXPECT_EQ(Count(run.answers[events], "play_level_first_time"), 1);
    }
}

TEST(ConsentFlow, WhereConsentAppliesNothingStartsBeforeAcceptThenLevelOneStartsOnce) {
    for (const std::string state : {"0", "1"}) {
        SCOPED_TRACE("state " + state);
        // Declared inside the loop so that each state begins as a new player, while the two runs
        // within one pass share the folder.
        ScratchFolder data;
        Script s;
        s.Frames(30);
        const auto panel = s.Tree(PANEL);
        const auto spinner = s.Tree(SPINNER);
        const auto coveredTap = s.Tap(REPLAY);
        // Pause is a moment when the game writes its progress, so pausing behind the gate would
        // bring out records saved too early. The prefs read further down must still be empty.
        s.Cmd("pause");
        s.Cmd("resume");
        const auto privacy = s.Tap(PRIVACY);
        // The frames after the privacy tap give a wrongly closing gate time to show itself:
        // reading the page is not consent.
        s.Frames(10);
        const auto stillPanel = s.Tree(PANEL);
        const auto opened = s.Cmd("opened");
        const auto eventsBefore = s.Cmd("events");
        const auto boardBefore = s.Cmd("board");
        const auto prefsBefore = s.Cmd("prefs");
        const auto adsBefore = s.Cmd("ad");
        const auto accept = s.Tap(ACCEPT);
        // Sent with no frame in between, so the first tap has to hide the button at once and not
        // on the next frame. Otherwise a quick double tap could accept twice.
        const auto acceptAgain = s.Tap(ACCEPT);
        s.Frames(10);
        const auto gate = s.Tree(CANVAS);
        const auto prefsAfter = s.Cmd("prefs");
        const auto boardAfter = s.Cmd("board");
        const auto eventsAfter = s.Cmd("events");
        const auto adsAfter = s.Cmd("ad");
        // Makes the game write its progress before the run ends; the second run starts from what
        // is left in the shared folder.
        s.Cmd("pause");
        const DriverRun run = RunDriver(s.Lines(), Consent(state), data.Path());
        ASSERT_TRUE(AllAnswered(run, s));

        EXPECT_TRUE(Active(run.answers[panel]));
        EXPECT_FALSE(Active(run.answers[spinner]));
        EXPECT_FALSE(run.answers[coveredTap].at("taken").get<bool>()) << "the consent screen covers the game";
        EXPECT_EQ(run.answers[coveredTap].value("hit", ""), "Backdrop");
        EXPECT_TRUE(run.answers[privacy].at("taken").get<bool>());
        EXPECT_TRUE(Active(run.answers[stillPanel]));
        // Comparing the whole array also fails if the page was opened twice or something else was
        // opened with it.
        EXPECT_EQ(run.answers[opened].at("opened"), json::array({BUILT_IN_PRIVACY_PAGE}));
        EXPECT_TRUE(run.answers[eventsBefore].at("events").empty());
        EXPECT_EQ(TubeCount(run.answers[boardBefore]), 0) << "no level before accept";
        EXPECT_TRUE(run.answers[prefsBefore].at("prefs").empty()) << "pause and resume wrote nothing";
        // The field must be present and null: the SDK has been given neither a yes nor a no while
        // the gate is up.
        EXPECT_TRUE(run.answers[adsBefore].at("userConsent").is_null()) << "the ad module waits for the gate";

        EXPECT_TRUE(run.answers[accept].at("taken").get<bool>());
        EXPECT_FALSE(run.answers[acceptAgain].at("taken").get<bool>())
            << "the button is hidden with the gate";
        EXPECT_FALSE(Active(run.answers[gate]));
        EXPECT_EQ(run.answers[prefsAfter].at("prefs").value(CONSENT_KEY, 0), 1);
        EXPECT_GT(TubeCount(run.answers[boardAfter]), 0);
        EXPECT_EQ(run.answers[boardAfter].at("level"), 1);
        EXPECT_EQ(Count(run.answers[eventsAfter], "play_level_first_time"), 1);
        // Only a real true equals true here; a null left over from before the gate, or a number 1,
        // would fail.
        EXPECT_EQ(run.answers[adsAfter].at("userConsent"), true) << "the stored consent reached the SDK";

        // The next start: the gate closes on its first frame and level 1 is not reported again.
        Script next;
        next.Frames(1);
        const auto gateNext = next.Tree(CANVAS);
        const auto boardNext = next.Cmd("board");
        next.Frames(30);
        const auto eventsNext = next.Cmd("events");
        // The same folder and the same consent state as before, so the stored key is what makes
        // this start pass where the first one had to ask.
        const DriverRun second = RunDriver(next.Lines(), Consent(state), data.Path());
        ASSERT_TRUE(AllAnswered(second, next));
        EXPECT_FALSE(Active(second.answers[gateNext]));
        EXPECT_GT(TubeCount(second.answers[boardNext]), 0);
        EXPECT_EQ(second.answers[boardNext].at("level"), 1);
        // The first run counted this event once. Zero here, after 31 frames with level 1 on the
        // board, shows that the report is remembered across starts.
        EXPECT_EQ(Count(second.answers[eventsNext], "play_level_first_time"), 0);
    }
}

TEST(ConsentFlow, TheEditorAsksThePlayerAtOnceAndItsDeveloperKeysWaitForTheGate) {
    Script s;
    const auto panel = s.Tree(PANEL);
    // The same key is pressed before and after the accept. Since the second press is taken, it is
    // the gate that held back the first, not the mode or the key name.
    const auto keyBefore = s.Add({{"cmd", "key"}, {"key", "N"}});
    const auto boardBefore = s.Cmd("board");
    s.Tap(ACCEPT);
    // Gives the game frames to start after the accept, before the second key press needs a running
    // board.
    s.Frames(2);
    const auto keyAfter = s.Add({{"cmd", "key"}, {"key", "N"}});
    const auto boardAfter = s.Cmd("board");
    const DriverRun run = RunDriver(s.Lines(), {"--mode", "editor"});
    ASSERT_TRUE(AllAnswered(run, s));
    EXPECT_TRUE(Active(run.answers[panel])) << "no SDK to ask: the panel shows before any frame";
    EXPECT_FALSE(run.answers[keyBefore].at("taken").get<bool>());
    EXPECT_EQ(TubeCount(run.answers[boardBefore]), 0)
        << "a developer key deals no level while the gate is up";
    EXPECT_TRUE(run.answers[keyAfter].at("taken").get<bool>());
    EXPECT_GT(TubeCount(run.answers[boardAfter]), 0);
}

TEST(ConsentFlow, AcceptThenAKilledProcessAndTheNextStartPassesTheGateAtOnce) {
    ScratchFolder data;
    Script s;
    s.Frames(5);
    s.Tap(ACCEPT);
    s.Frames(2);
    // The process gets no quit and no end of input, so the key must have reached the disk by the
    // accept itself or in the two frames after it.
    const DriverRun killed = RunDriverThenKill(s.Lines(), Consent("1"), data.Path());
    ASSERT_TRUE(AllAnswered(killed, s));

    Script next;
    // Asked before a single frame has run: the stored key has to open the gate during the start,
    // not on a later frame.
    const auto gate = next.Tree(CANVAS);
    const auto board = next.Cmd("board");
    const DriverRun run = RunDriver(next.Lines(), Consent("1"), data.Path());
    ASSERT_TRUE(AllAnswered(run, next));
    EXPECT_FALSE(Active(run.answers[gate]));
    EXPECT_GT(TubeCount(run.answers[board]), 0);
}

TEST(ConsentFlow, AnSdkThatNeverStartsShowsThePanelAfterTheTimeOut) {
    ScratchFolder data;
    Script s;
    // The two waits bracket the time out. At 9.5 seconds the panel must still be hidden and at
    // 10.5 it must be up, so a change of the limit beyond that window breaks this test.
    s.Wait(9.5);
    const auto waiting = s.Tree(PANEL);
    s.Wait(1.0);
    const auto panel = s.Tree(PANEL);
    const auto log = s.Cmd("log");
    const auto prefs = s.Cmd("prefs");
    const auto events = s.Cmd("events");
    s.Cmd("quit");  // while the gate is up: nothing of the game saves
    const DriverRun run = RunDriver(s.Lines(), Consent("never"), data.Path());
    ASSERT_TRUE(AllAnswered(run, s));
    EXPECT_FALSE(Active(run.answers[waiting]));
    EXPECT_TRUE(Active(run.answers[panel]));
    EXPECT_TRUE(LogHas(run.answers[log], "warning", "did not report its start"));
    EXPECT_TRUE(run.answers[prefs].at("prefs").empty()) << "consent is never assumed";
    EXPECT_TRUE(run.answers[events].at("events").empty());

    // A second process that merely reads the store, because what the quit wrote could not be seen
    // in answers given before it.
    Script next;
    const auto stored = next.Cmd("prefs");
    const DriverRun again = RunDriver(next.Lines(), Consent("never"), data.Path());
    ASSERT_TRUE(AllAnswered(again, next));
    EXPECT_TRUE(again.answers[stored].at("prefs").empty()) << "the quit wrote nothing";
}

TEST(ConsentFlow, TheStartLatencyHoldsTheSpinner) {
    Script s;
    // The latency is 2 seconds, so the SDK is still silent at 1.5 and has answered by 2.5. State 2
    // needs no consent, and the spinner gives way to the game without a panel.
    s.Wait(1.5);
    const auto spinner = s.Tree(SPINNER);
    const auto board = s.Cmd("board");
    s.Wait(1.0);
    const auto gate = s.Tree(CANVAS);
    const auto boardAfter = s.Cmd("board");
    const DriverRun run = RunDriver(s.Lines(), {"--consent-state", "2", "--consent-latency", "2"});
    ASSERT_TRUE(AllAnswered(run, s));
    EXPECT_TRUE(Active(run.answers[spinner]));
    EXPECT_EQ(TubeCount(run.answers[board]), 0);
    EXPECT_FALSE(Active(run.answers[gate]));
    EXPECT_GT(TubeCount(run.answers[boardAfter]), 0);
}

// The shipped assets with the iOS SDK key blanked.
std::filesystem::path AssetsWithoutIosKey(const std::filesystem::path& folder) {
    const auto assets = folder / "assets";
    std::filesystem::copy(HUESTACK_SOURCE_ASSETS, assets, std::filesystem::copy_options::recursive);
    const auto file = assets / "config" / "services_config.json";
    json config = json::parse(std::ifstream(file));
    // Two spaces instead of an empty text, so a key made of blanks has to count as missing too.
    // at() throws if the layout of the configuration changes, which keeps the test from running on
    // an unchanged file.
    config.at("ApplovinConfig").at("ios").at("appID") = "  ";
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // on disk before the driver reads it.
    std::ofstream(file) << config.dump(2);
    return assets;
}

TEST(ConsentFlow, AKeyOnlyForTheOtherPlatformIsAnErrorAndThePlayerIsAskedThenPlaysWithoutAds) {
    // Holds the changed assets, not the player's data. Both runs below get fresh data folders of
    // their own, so the accept on one platform cannot let the other through.
    ScratchFolder scratch;
    const auto assets = AssetsWithoutIosKey(scratch.Path());
    Script s;
    s.Frames(5);
    const auto panel = s.Tree(PANEL);
    const auto log = s.Cmd("log");
    const auto accept = s.Tap(ACCEPT);
    s.Frames(5);
    const auto logAfter = s.Cmd("log");
    const auto board = s.Cmd("board");
    const DriverRun ios = RunDriver(s.Lines(), {"--platform", "ios", "--assets", assets.string()});
    ASSERT_TRUE(AllAnswered(ios, s));
    EXPECT_TRUE(Active(ios.answers[panel]));
    EXPECT_TRUE(LogHas(ios.answers[log], "error", "Applovin ID null, cannot init SDK for Consent"));
    EXPECT_TRUE(ios.answers[accept].at("taken").get<bool>());
    EXPECT_TRUE(LogHas(ios.answers[logAfter], "error", "the game runs without advertisements"));
    EXPECT_GT(TubeCount(ios.answers[board]), 0);

    // The same assets on the other platform: no panel here shows that the missing key, not the
    // copied folder, caused the question above.
    Script android;
    android.Frames(5);
    const auto androidPanel = android.Tree(PANEL);
    const DriverRun run = RunDriver(android.Lines(), {"--platform", "android", "--assets", assets.string()});
    ASSERT_TRUE(AllAnswered(run, android));
    EXPECT_FALSE(Active(run.answers[androidPanel])) << "the android key is there and consent does not apply";
}

TEST(ConsentFlow, BadPrivacyAddressesOpenNothing) {
    // The list covers other schemes, an https address with no host, and a host with a space in it.
    for (const std::string address :
         {"javascript:x", "file:///etc/passwd", "https://", "http://a b", "ftp://h"}) {
        SCOPED_TRACE(address);
        Script s;
        s.Frames(2);
        const auto tap = s.Tap(PRIVACY);
        const auto opened = s.Cmd("opened");
        const auto log = s.Cmd("log");
        const auto panel = s.Tree(PANEL);
        // State 1 is needed because the privacy button can be tapped only while the panel is up.
        const DriverRun run = RunDriver(s.Lines(), {"--consent-state", "1", "--privacy-url", address});
        ASSERT_TRUE(AllAnswered(run, s));
        // The tap itself succeeds; it is the opening that is refused. The panel then stays, and
        // the player can still accept.
        EXPECT_TRUE(run.answers[tap].at("taken").get<bool>());
        EXPECT_TRUE(run.answers[opened].at("opened").empty());
        // The refused address is reported exactly as it was given, and once.
        EXPECT_EQ(run.answers[opened].at("refused"), json::array({address}));
        EXPECT_TRUE(LogHas(run.answers[log], "warning", "is not opened"));
        EXPECT_TRUE(Active(run.answers[panel]));
    }
}

TEST(ConsentFlow, BadConsentOptionsAreRefusedAtStart) {
    // The first element names its type so that the compiler can work out the type of the list; the
    // bare braces after it are converted to the same type.
    for (const std::vector<std::string>& options : {std::vector<std::string>{"--consent-state", "4"},
                                                    {"--consent-state", "yes"},
                                                    {"--consent-latency", "-1"},
                                                    {"--consent-latency", "soon"}}) {
        // The command is a valid one, so the empty answers below mean that the options were
        // rejected before the script was served.
        const DriverRun run = RunDriver({R"({"cmd":"frames","n":1})"}, options);
        EXPECT_EQ(run.exitCode, 2) << options[0] << " " << options[1];
        EXPECT_TRUE(run.answers.empty());
    }
}

// ---- A panel that can say no (GameExtras.consentDecline) ----------------------------------

const std::string DECLINE = PANEL + "/btnDecline";
const std::string REFUSAL_KEY = "HUESTACK_CONSENT_DECLINED";
const std::string GEAR = "GamePlayUI/TopButtons/buttonSettings";
const std::string ADS_ROW = "SettingsUI/Screen/Panel/togglePersonalisedAds";
const std::string ADS_STATE = ADS_ROW + "/Track/State";

// The shipped assets with the refusal offered.
class ConsentDecline : public testing::Test {
protected:
    static void SetUpTestSuite() {
        s_Copy = new ScratchFolder;
        const auto assets = std::filesystem::path(s_Copy->Path()) / "assets";
        std::filesystem::copy(HUESTACK_SOURCE_ASSETS, assets, std::filesystem::copy_options::recursive);
        const auto file = assets / "config" / "game_extras.json";
        json extras = json::parse(std::ifstream(file));
        extras["consentDecline"] = true;
        std::ofstream(file) << extras.dump(2);
        s_Assets = assets.string();
    }
    static void TearDownTestSuite() {
        delete s_Copy;
        s_Copy = nullptr;
    }
    static std::vector<std::string> On(const std::string& state) {
        return {"--consent-state", state, "--assets", s_Assets};
    }

    static ScratchFolder* s_Copy;
    static std::string s_Assets;
};
ScratchFolder* ConsentDecline::s_Copy = nullptr;
std::string ConsentDecline::s_Assets;

const json& Prefs(const json& prefsAnswer) { return prefsAnswer.at("prefs"); }
bool Has(const json& prefsAnswer, const std::string& key) { return Prefs(prefsAnswer).contains(key); }
std::string Text(const json& treeAnswer) { return treeAnswer.at("tree").value("text", ""); }
std::vector<std::string> ChildNames(const json& treeAnswer) {
    std::vector<std::string> names;
    for (const auto& child : treeAnswer.at("tree").at("children")) names.push_back(child.at("name"));
    return names;
}

TEST_F(ConsentDecline, NoThanksClosesTheGateWithoutConsentAndARestartPassesWithoutThePanelOrTheSdk) {
    ScratchFolder data;
    Script s;
    s.Frames(5);
    const auto decline = s.Tree(DECLINE);
    const auto words = s.Tree(DECLINE + "/Text");
    const auto declineTap = s.Tap(DECLINE);
    const auto declineAgain = s.Tap(DECLINE);
    s.Frames(30);
    const auto gate = s.Tree(CANVAS);
    const auto prefs = s.Cmd("prefs");
    const auto board = s.Cmd("board");
    const auto ads = s.Cmd("ad");
    const DriverRun run = RunDriver(s.Lines(), On("1"), data.Path());
    ASSERT_TRUE(AllAnswered(run, s));
    EXPECT_TRUE(Active(run.answers[decline]));
    EXPECT_EQ(Text(run.answers[words]), "NO THANKS");
    EXPECT_TRUE(run.answers[declineTap].at("taken").get<bool>());
    EXPECT_FALSE(run.answers[declineAgain].at("taken").get<bool>()) << "the button is hidden with the gate";
    EXPECT_FALSE(Active(run.answers[gate]));
    EXPECT_FALSE(Has(run.answers[prefs], CONSENT_KEY));
    EXPECT_EQ(Prefs(run.answers[prefs]).value(REFUSAL_KEY, 0), 1);
    EXPECT_GT(TubeCount(run.answers[board]), 0) << "the game starts as after accept";
    EXPECT_EQ(run.answers[ads].at("userConsent"), false) << "the SDK was told no consent";

    // Consent would not apply where the SDK says the player is: the refusal stands all the same,
    // as the SDK is not asked.
    Script next;
    const auto gateFirst = next.Tree(CANVAS);
    const auto panelFirst = next.Tree(PANEL);
    next.Frames(30);
    const auto prefsNext = next.Cmd("prefs");
    const auto boardNext = next.Cmd("board");
    const auto adsNext = next.Cmd("ad");
    const DriverRun second = RunDriver(next.Lines(), On("2"), data.Path());
    ASSERT_TRUE(AllAnswered(second, next));
    EXPECT_FALSE(Active(second.answers[gateFirst])) << "closed before the first frame";
    EXPECT_FALSE(Active(second.answers[panelFirst]));
    EXPECT_FALSE(Has(second.answers[prefsNext], CONSENT_KEY));
    EXPECT_EQ(Prefs(second.answers[prefsNext]).value(REFUSAL_KEY, 0), 1);
    EXPECT_GT(TubeCount(second.answers[boardNext]), 0);
    EXPECT_EQ(second.answers[adsNext].at("userConsent"), false);
}

TEST_F(ConsentDecline, TheSettingsChangeTheChoiceBothWaysAndTheSdkHearsItAtTheNextStart) {
    ScratchFolder data;
    struct Step {
        const char* shownBefore;  // the row's state as the screen opens
        bool consentAfter;        // IS_ACCEPT_CONSENT stored after the press
    };
    // Consent does not apply where the player is: the gate stores it, then the player changes it.
    for (const Step step : {Step{"ON", false}, Step{"OFF", true}}) {
        SCOPED_TRACE(step.shownBefore);
        Script s;
        s.Frames(5);
        const auto adsBefore = s.Cmd("ad");
        s.Tap(GEAR);
        s.Frames(1);
        const auto row = s.Tree(ADS_ROW);
        const auto before = s.Tree(ADS_STATE);
        const auto press = s.Tap(ADS_ROW);
        s.Frames(1);
        const auto after = s.Tree(ADS_STATE);
        const auto prefs = s.Cmd("prefs");
        const auto ads = s.Cmd("ad");
        s.Cmd("quit");
        const DriverRun run = RunDriver(s.Lines(), On("2"), data.Path());
        ASSERT_TRUE(AllAnswered(run, s));
        EXPECT_TRUE(Active(run.answers[row]));
        EXPECT_EQ(Text(run.answers[before]), step.shownBefore);
        EXPECT_EQ(run.answers[adsBefore].at("userConsent"), !step.consentAfter) << "the choice of the last start";
        EXPECT_TRUE(run.answers[press].at("taken").get<bool>());
        EXPECT_EQ(Text(run.answers[after]), step.consentAfter ? "ON" : "OFF");
        EXPECT_EQ(Has(run.answers[prefs], CONSENT_KEY), step.consentAfter);
        EXPECT_EQ(Has(run.answers[prefs], REFUSAL_KEY), !step.consentAfter);
        EXPECT_EQ(run.answers[ads].at("userConsent"), !step.consentAfter) << "told once, at its start";
    }
    Script last;
    last.Frames(5);
    const auto gate = last.Tree(CANVAS);
    const auto ads = last.Cmd("ad");
    const DriverRun run = RunDriver(last.Lines(), On("1"), data.Path());
    ASSERT_TRUE(AllAnswered(run, last));
    EXPECT_FALSE(Active(run.answers[gate])) << "consent given again in the settings passes the gate";
    EXPECT_EQ(run.answers[ads].at("userConsent"), true);
}

TEST_F(ConsentDecline, WithTheSwitchOffThePanelHasAcceptAloneAndAStoredRefusalIsNotRead) {
    ScratchFolder data;
    Script declined;
    declined.Frames(5);
    declined.Tap(DECLINE);
    declined.Frames(2);
    ASSERT_TRUE(AllAnswered(RunDriver(declined.Lines(), On("1"), data.Path()), declined));

    // The shipped file: the gate asks the SDK again, and only accept passes it.
    Script s;
    s.Frames(5);
    const auto panel = s.Tree(PANEL);
    const auto accept = s.Tap(ACCEPT);
    s.Frames(10);
    const auto prefs = s.Cmd("prefs");
    const auto ads = s.Cmd("ad");
    s.Tap(GEAR);
    s.Frames(1);
    const auto row = s.Tree(ADS_ROW);
    const DriverRun run = RunDriver(s.Lines(), Consent("1"), data.Path());
    ASSERT_TRUE(AllAnswered(run, s));
    EXPECT_TRUE(Active(run.answers[panel]));
    EXPECT_EQ(ChildNames(run.answers[panel]),
              (std::vector<std::string>{"Title", "Text", "btnConsentURL", "btnAccept"}));
    EXPECT_TRUE(run.answers[accept].at("taken").get<bool>());
    EXPECT_EQ(Prefs(run.answers[prefs]).value(CONSENT_KEY, 0), 1);
    EXPECT_EQ(run.answers[ads].at("userConsent"), true);
    EXPECT_FALSE(Active(run.answers[row])) << "no consent choice in the settings either";
}

}  // namespace

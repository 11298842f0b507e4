/*
 * Turns a line of JSON text into a one-line JSON answer, so that a program can play and inspect
 * the game. A line passes from ReadLine to HandleLine, which cuts and dumps the answer, to Handle,
 * which checks it, and to Dispatch, which picks the command by its "cmd" text. Game frames pass
 * here through RunFrames, which "frames", "wait" and a pending "hint" call; after another command
 * a caller has to ask for frames to see what follows from it. The pointers in m_Scene may be null,
 * so handlers test them first. Once m_Quit is set, commands are refused.
 */
#include "app/HeadlessDriver.h"

#include <cmath>
#include <optional>
#include <string_view>

#include "devtools/DeveloperKeys.h"
#include "app/BoardSpeech.h"
#include "app/LevelJson.h"
#include "game/screens/SettingsUI.h"
#include "devtools/PoolRecords.h"
#include "devtools/CheatCode.h"
#include "app/SolveJson.h"
#include "platform/audio/Sounds.h"
#include "platform/render/Camera.h"
#include "platform/scene/Time.h"
#include "services/hub/ServicesController.h"
#include "platform/browser/SystemBrowser.h"
#include "platform/input/TapTarget.h"
#include "platform/prefs/PreferenceStore.h"
#include "board/GamePlaySprite.h"
#include "platform/scene/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "framework/Pool.h"
#include "game/flow/ABTestController.h"
#include "game/flow/BoardSearch.h"
#include "game/flow/GameController.h"
#include "game/flow/GameHints.h"
#include "game/records/GameExtras.h"
#include "game/records/PlayerSecret.h"
#include "framework/storage/EncryptedPrefsUtility.h"
#include "framework/storage/SecurityPlayerPrefs.h"
#include "platform/scene/RunSettings.h"
#include "platform/sdk/AdMediationSdk.h"
#include "platform/sdk/SdkClock.h"
#include "platform/sdk/SocialAnalyticsSdk.h"
#include "platform/datetime/DateTime.h"
#include "platform/json/ConfigJson.h"
#include "platform/scene/ProcessState.h"

namespace app {

using Json = nlohmann::ordered_json;

namespace {

Json Vec(const glm::vec3& v) { return Json::array({v.x, v.y, v.z}); }

// Where a world point is drawn on the screen: [x, y] in pixels from the top-left, as a mouse or
// a touch gives it; null without a camera or behind it.
Json ScreenPoint(const glm::vec3& world) {
    // The result is null when there is nothing to project with, or when the screen has no area,
    // since the aspect below divides by the height. Callers put the null into their lists as it
    // is, so a list of points keeps one entry per object.
    Render::Camera* camera = Render::Camera::Main();
    const int width = Engine::Screen::Width(), height = Engine::Screen::Height();
    if (!camera || width <= 0 || height <= 0) return nullptr;
    // The screen's shape, as a tap is cast (the renderer keeps the aspect of what it drew).
    const float aspect = camera->aspect;
    // Changed just for the one ViewProjection call and put back on the next line but one, before
    // the early return for a point behind the camera; a return between the two would leave the
    // camera with the wrong aspect.
    camera->aspect = static_cast<float>(width) / static_cast<float>(height);
    const glm::vec4 clip = camera->ViewProjection() * glm::vec4(world, 1.0f);
    camera->aspect = aspect;
    // Written as a negated test so that NaN is refused along with zero and negative w. It has to
    // come before the division by w.
    if (!(clip.w > 0.0f)) return nullptr;
    const glm::vec3 ndc = glm::vec3(clip) / clip.w;
    // Maps -1..1 to pixels and turns y over, as the device's y goes up and the screen's goes down.
    // On a 1080 x 1920 screen ndc (0.5, 0.5) gives x = 1.5 * 0.5 * 1080 = 810 and y = 0.5 * 0.5 *
    // 1920 = 480.
    return Json::array({(ndc.x + 1.0f) * 0.5f * static_cast<float>(width),
                        (1.0f - ndc.y) * 0.5f * static_cast<float>(height)});
}

// Builds the object's JSON and calls itself for the children, so the answer grows with the whole
// subtree; asking "tree" for a path keeps it small. Position and rotation are local to the parent,
// unlike the world positions Board gives for balls.
Json Node(const Engine::GameObject& object) {
    Json components = Json::array();
    for (auto& c : object.Components()) components.push_back(c->TypeName());
    Json node = {{"name", object.Name()},
                 {"active", object.ActiveSelf()},
                 {"activeInHierarchy", object.ActiveInHierarchy()},
                 {"position", Vec(object.transform().LocalPosition())},
                 {"rotation", Vec(object.transform().LocalEulerAngles())},
                 {"components", components}};
    // "text" and "interactable" are present just on objects that have such a component, so a
    // reader must not expect the keys on every node.
    if (auto* text = object.GetComponent<UI::Text>()) node["text"] = text->text;
    if (auto* button = object.GetComponent<UI::Button>()) node["interactable"] = button->Interactable();
    Json children = Json::array();
    // A child waiting to be destroyed is left out, as Tree does for the roots: it is still in the
    // list but on its way out.
    for (auto& child : object.Children())
        if (!child->IsDestroyPending()) children.push_back(Node(*child));
    node["children"] = children;
    return node;
}

// The variable exists for its initializer, which registers the callback when the program starts.
// Without it the clock that UseDriverClock installs would outlive a process reset.
const bool s_ClockReset = Engine::RegisterProcessReset([] { Platform::DateTime::SetUtcClock(nullptr); });

}  // namespace

void HeadlessDriver::UseDriverClock() {
    const auto clock = Platform::Sdk::SharedEngineClock();
    Platform::Sdk::SocialAnalyticsSdk::Instance().SetClock(clock);
    Platform::Sdk::AdMediationSdk::Instance().SetClock(clock);
    // The calendar starts from a constant, not from the machine's date, so what depends on the
    // date can come out the same on another day.
    const Platform::DateTime start = Platform::DateTime::FromUnixSeconds(CLOCK_START_UNIX_SECONDS);
    // The start is captured by value because the clock is called long after this method returns.
    // 90 seconds after startup it reads the start plus 90 seconds; the time scale is not applied
    // here, as the real time is what is read.
    Platform::DateTime::SetUtcClock([start] { return start.AddSeconds(Engine::Time::RealtimeSinceStartup()); });
}

// The shape shared by all refusals: "ok" false and a text under "error". HandleLine looks for that
// key when it shortens long messages.
Json Error(const std::string& message) { return {{"ok", false}, {"error", message}}; }

namespace {
// The first `bytes` bytes of the text, cut back to the start of a UTF-8 character.
std::string_view Prefix(std::string_view text, std::size_t bytes) {
    // Returning here also guarantees that text[bytes] below is inside the text.
    if (text.size() <= bytes) return text;
    while (bytes > 0 && (static_cast<unsigned char>(text[bytes]) & 0xC0) == 0x80) --bytes;
    // text[bytes] is the first byte left out; while it is a continuation byte (10xxxxxx), the cut
    // would split a character and moves back. For the bytes 61 C3 A9 and a limit of 2, A9 is a
    // continuation, so the cut moves to 1 and "a" is left.
    return text.substr(0, bytes);
}
// Longer than any message of ours with its quotes: what an error answer says at most.
constexpr std::size_t MAX_ERROR_BYTES = 512;
}  // namespace

// Puts quotes round the text for a message and shows a cut by three dots inside the closing quote.
// Quotes within the text are not escaped here; the JSON dump of the answer does that.
std::string Quoted(const std::string& text) {
    const std::string_view kept = Prefix(text, HeadlessDriver::QUOTE_BYTES);
    return "\"" + std::string(kept) + (kept.size() < text.size() ? "...\"" : "\"");
}

// Reads a line without its newline and tells whether there was one. Unlike std::getline it limits
// what it stores, so a huge line does not fill memory. A carriage return before the newline stays
// in the text, where JSON takes it as white space.
bool HeadlessDriver::ReadLine(std::istream& in, std::string& line) {
    line.clear();
    std::streambuf* buffer = in.rdbuf();
    if (!buffer) return false;
    // Tells an empty line from the end of input: "\n" gives true with an empty text, the end gives
    // false. A last line without a newline still counts, and the call after it returns false.
    bool any = false;
    for (int c = buffer->sbumpc(); c != std::char_traits<char>::eof(); c = buffer->sbumpc()) {
        any = true;
        if (c == '\n') return true;
        // Keeps one byte more than the limit, so that Handle sees a size above MAX_LINE_BYTES and
        // refuses the line. The bytes after that are read and dropped up to the newline; otherwise
        // the rest of the long line would be taken for the next command.
        if (line.size() <= MAX_LINE_BYTES) line.push_back(static_cast<char>(c));
    }
    // Reading from the buffer directly does not touch the stream's state, so the end is marked by
    // hand for callers that test the stream.
    in.setstate(std::ios::eofbit);
    return any;
}

HeadlessDriver::HeadlessDriver(const SceneHandles& scene, std::shared_ptr<Engine::CaptureSink> startLog)
    : m_Scene(scene), m_Log(std::move(startLog)) {
    // Searches off the main thread land at the first frame after they were asked, every run.
    BoardSearchMode::waitInUpdate = true;
    // A sink handed in is used as it is and not added to the log here, so whoever made it must
    // have added it; adding it again could record lines twice. Without one, the driver makes its
    // own and registers it.
    if (m_Log) return;
    m_Log = std::make_shared<Engine::CaptureSink>(LOG_LINES_KEPT);
    Engine::Log::AddSink(m_Log);
}

// Removes the sink in both cases, also one that was handed to the constructor, so after the driver
// is gone nothing more is collected in it.
HeadlessDriver::~HeadlessDriver() { Engine::Log::RemoveSink(m_Log); }

// Steps the world n times by the same FRAME_STEP, whatever the real time between calls. Zero does
// nothing.
void HeadlessDriver::RunFrames(std::int64_t n) {
    auto& world = Engine::World::Instance();
    for (std::int64_t i = 0; i < n; ++i) {
        // Asked before each frame, so a long run can end early. The caller gets no error then: it
        // sees from the running total in the answer that fewer frames passed.
        if (stopRequested && stopRequested()) break;
        world.Step(FRAME_STEP);
        ++m_Frames;
    }
}

// Quits the world once; later calls return at once. The flag is set after the world's own Quit, so
// if that throws, the driver does not count as having quit and can be asked again.
void HeadlessDriver::Quit() {
    if (m_Quit) return;
    Engine::World::Instance().Quit();
    m_Quit = true;
}

// Answers any line, bad ones too: an exception becomes an error answer, so the caller gets a reply
// for each line it sent. Handle catches what a command throws; this outer catch takes what is
// thrown before a command starts.
std::string HeadlessDriver::HandleLine(const std::string& line) {
    Json answer;
    try {
        answer = Handle(line);
    } catch (const std::exception& e) {
        answer = Error(std::string("command failed: ") + e.what());
    }
    // Messages quote what they were given; however it got there, an answer never echoes much.
    if (auto error = answer.find("error"); error != answer.end() && error->is_string() &&
                                           error->get_ref<const std::string&>().size() > MAX_ERROR_BYTES)
        *error = std::string(Prefix(error->get_ref<const std::string&>(), MAX_ERROR_BYTES)) + "...";
    // Texts from the scene are not ours to trust as UTF-8: a bad byte is replaced, never thrown on.
    return answer.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// The checks go from cheap to costly: length, nesting, then parsing. Each returns its own message,
// so a caller can tell a bad line from a command that was refused.
Json HeadlessDriver::Handle(const std::string& line) {
    if (line.size() > MAX_LINE_BYTES)
        return Error("the line is longer than " + std::to_string(MAX_LINE_BYTES) + " bytes (1 MiB) and was refused: " +
                     Quoted(line));
    // Checked on the text, so a line nested too deep is refused before a value is built (the
    // value's own copies and dumps recurse).
    if (ConfigJson::FindTooDeep(line, MAX_NESTING))
        return Error("the line nests arrays and objects deeper than " + std::to_string(MAX_NESTING) + " levels");
    // The last argument turns exceptions off: bad text gives a discarded value, tested on the next
    // line, instead of a throw.
    const nlohmann::json command = nlohmann::json::parse(line, nullptr, false);
    if (command.is_discarded()) return Error("the line is not JSON");
    if (!command.is_object()) return Error("a command is a JSON object");
    auto cmd = command.find("cmd");
    if (cmd == command.end() || !cmd->is_string()) return Error("the command has no \"cmd\" text");
    // Comes after the checks of the form, so a malformed line is still reported as such after
    // quitting. The "quit" command itself is answered with ok; a second one lands here.
    if (m_Quit) return Error("the game has quit");
    try {
        // A save that fails deep in the game (a pause, a setting, a cheat) says so only in the
        // log: the command that caused it answers the failure, whatever else it did.
        const auto store = Platform::Preferences::Shared();
        // The count is taken before the command and compared after it: 2 before and 3 after means
        // a save failed meanwhile, even if a later one worked.
        const std::uint64_t failedBefore = store->FailedFlushes();
        Json answer = Dispatch(cmd->get<std::string>(), command);
        // If the command put another store in place, the two counts belong to different stores and
        // are not compared. An answer that already failed keeps its own message, which says more
        // about the command than the save error would.
        if (store == Platform::Preferences::Shared() && store->FailedFlushes() != failedBefore &&
            answer.value("ok", false))
            return Error(cmd->get<std::string>() + ": the progress could not be saved (" + store->LastFlushError() +
                         "); the writes are kept for the next save");
        return answer;
    } catch (const std::exception& e) {
        return Error(std::string("command failed: ") + e.what());
    }
}

// One chain of tests on the name: short commands are answered here, longer ones in methods of
// their own. Arguments are checked before anything in the game changes, and an unknown name falls
// through to the error at the end.
Json HeadlessDriver::Dispatch(const std::string& cmd, const nlohmann::json& command) {
    if (cmd == "frames") {
        // The number must be written as an integer: 3.0 parses as a float and is refused, and so
        // is -1. The unsigned branch matters for values like 18446744073709551615, which read as
        // int64 would become -1.
        auto n = command.find("n");
        // A whole number too large for int64 reads as unsigned; compared as such it cannot wrap.
        const bool inRange = n != command.end() && n->is_number_integer() &&
                             (n->is_number_unsigned() ? n->get<std::uint64_t>() <= static_cast<std::uint64_t>(MAX_FRAMES)
                                                      : n->get<std::int64_t>() >= 0 && n->get<std::int64_t>() <= MAX_FRAMES);
        if (!inRange)
            return Error("frames needs \"n\", a whole number from 0 to " + std::to_string(MAX_FRAMES) +
                         " (an hour of frames)");
        RunFrames(n->get<std::int64_t>());
        // "frames" is the total since the driver was made, not the n of this command: after 10 and
        // then 5 the second answer says 15.
        return {{"ok", true}, {"frames", m_Frames}};
    }
    if (cmd == "wait") {
        auto s = command.find("seconds");
        // The test is written as the negation of being in range, so a value that compares false
        // with everything is refused too.
        if (s == command.end() || !s->is_number() || !(s->get<double>() >= 0.0 && s->get<double>() <= MAX_WAIT_SECONDS))
            return Error("wait needs \"seconds\", a number from 0 to " + std::to_string(static_cast<int>(MAX_WAIT_SECONDS)));
        // Rounds up so that at least the asked time passes. With a step of 0.02, for example, 0.05
        // seconds is 2.5 steps and gives 3 frames. The small subtraction keeps a quotient such as
        // 3.0000000001, a rounding error, from costing a fourth frame; 0 seconds stays 0 frames.
        RunFrames(static_cast<std::int64_t>(std::ceil(s->get<double>() / FRAME_STEP - 1e-9)));
        return {{"ok", true}, {"frames", m_Frames}};
    }
    if (cmd == "time_scale") {
        // The game's own clock, as a developer tool would set it (0 stops scaled time; real time goes on).
        auto scale = command.find("scale");
        if (scale == command.end() || !scale->is_number() || !std::isfinite(scale->get<double>()) ||
            scale->get<double>() < 0 || scale->get<double>() > ZEQModules::CheatCode::MAX_TIME_SCALE)
            return Error("time_scale needs \"scale\", a number from 0 to 100");
        Engine::Time::SetTimeScale(scale->get<float>());
        // The scale is read back from the engine rather than echoed, so the answer shows what is
        // in force.
        return {{"ok", true}, {"timeScale", Engine::Time::TimeScale()}};
    }
    if (cmd == "tap_tube") return TapTube(command);
    if (cmd == "board") return Board();
    if (cmd == "solve") return Solve(command);
    if (cmd == "hint") return Hint();
    if (cmd == "load_level") return LoadLevel(command);
    if (cmd == "tree") return Tree(command);
    if (cmd == "tap") return Tap(command);
    if (cmd == "prefs") return Prefs();
    if (cmd == "ad") return Ad(command);
    if (cmd == "ab") return Ab(command);
    if (cmd == "store") return Store(command);
    if (cmd == "spoken") {
        // What a screen reader was given since the last call (with GameExtras.keyboard on).
        Json lines = Json::array();
        // Take hands over the sentences gathered so far, so two calls in a row do not repeat them.
        // Without a speech object the list is simply empty, not an error.
        if (m_Scene.speech)
            for (auto& sentence : m_Scene.speech->Take()) lines.push_back(sentence);
        return {{"ok", true}, {"lines", lines}};
    }
    if (cmd == "sounds") {
        // Unlike "spoken" and "log", which take their lines away, this reads the record and leaves
        // it, so a later answer can hold the same sounds again. "dropped" tells a reader that the
        // list is not complete.
        const Audio::Sounds& sounds = Audio::Sounds::Instance();
        return {{"ok", true},
                {"sounds", sounds.Played()},
                {"dropped", sounds.Played().Dropped()},
                {"audible", sounds.Audible()}};
    }
    if (cmd == "cheat") return Cheat(command);
    if (cmd == "cheat_password") return CheatPassword(command);
    if (cmd == "gesture") return Gesture(command);
    if (cmd == "cheat_close") return CheatClose();
    if (cmd == "opened") {
        const auto& browser = Platform::Browser::SystemBrowser::Instance();
        return {{"ok", true},
                {"opened", browser.Opened()},
                {"refused", browser.Refused()},
                {"openedDropped", browser.Opened().Dropped()},
                {"refusedDropped", browser.Refused().Dropped()}};
    }
    if (cmd == "events") {
        Json events = Json::array();
        const auto& pushed = ZEQ::ServicesController::PushedEvents();
        for (const auto& e : pushed) {
            // Each parameter keeps its own type in JSON, as the visit assigns whichever
            // alternative the variant holds. The key is copied into the lambda by name because a
            // structured binding cannot be captured directly before C++20.
            Json params = Json::object();
            for (const auto& [key, value] : e.params.Pairs())
                std::visit([&, k = key](const auto& v) { params[k] = v; }, value);
            events.push_back({{"name", e.name}, {"value", e.value}, {"params", params}});
        }
        return {{"ok", true}, {"events", events}, {"dropped", pushed.Dropped()}};
    }
    if (cmd == "key") {
        auto key = command.find("key");
        if (key == command.end() || !key->is_string() || key->get<std::string>().empty())
            return Error("key needs \"key\", a key name such as \"U\"");
        const std::string name = key->get<std::string>();
        // Decides both which names are accepted and how much is answered. Developer keys pass in
        // either case; the player's keys count just while the keyboard setting is on, and then
        // "did" and "focus" are added.
        const bool playerKeys = ZEQ::Pool::Get<GameExtras>()->keyboard;
        if (!devtools::DeveloperKeys::IsKey(name) && !(playerKeys && KeyboardPlay::IsPlayerKey(name)))
            return Error("key: unknown key " + Quoted(name) + " (the keys are " +
                         (playerKeys ? KeyboardPlay::KeyList() + "; " : std::string()) +
                         devtools::DeveloperKeys::KeyList() + ")");
        // Without a handler the key counts as not taken, which is still an ok answer. A misspelt
        // name has been refused above, so "taken" false means that the game had no use for a real
        // key.
        const KeyResult result = onKey ? onKey(name) : KeyResult{};
        Json answer = {{"ok", true}, {"taken", result.taken}};
        if (playerKeys) {
            answer["did"] = result.did.empty() ? "nothing" : result.did;
            answer["focus"] = result.focus ? Json(*result.focus) : Json(nullptr);
        }
        return answer;
    }
    if (cmd == "record") {
        auto type = command.find("type");
        if (type == command.end() || !type->is_string()) return Error("record needs \"type\"");
        // The record comes back as an optional: empty means that the type's name is not known,
        // which is an error, and not that the record has no fields.
        auto record = devtools::PooledRecord(type->get<std::string>());
        if (!record) return Error("no pooled record type " + Quoted(type->get<std::string>()));
        return {{"ok", true}, {"record", *record}};
    }
    if (cmd == "set") {
        auto type = command.find("type");
        auto fields = command.find("fields");
        if (type == command.end() || !type->is_string() || fields == command.end())
            return Error("set needs \"type\" and \"fields\"");
        // A returned text is the reason for a refusal; an empty result means the fields were set.
        if (auto refused = devtools::SetPooledRecord(type->get<std::string>(), *fields)) return Error(*refused);
        // The record is read again after the change, so the answer shows what it holds now.
        // Reading it without a test relies on the set above having refused unknown types.
        return {{"ok", true}, {"record", *devtools::PooledRecord(type->get<std::string>())}};
    }
    if (cmd == "log") {
        Json lines = Json::array();
        std::uint64_t dropped = 0;
        // Takes the lines out of the sink, so each is answered once. "dropped" is filled by the
        // same call and tells how many were lost because the sink keeps a limited number.
        for (auto& l : m_Log->Take(&dropped))
            lines.push_back({{"level", std::string(Engine::SeverityName(l.severity))}, {"text", l.text}});
        return {{"ok", true}, {"lines", lines}, {"dropped", dropped}};
    }
    if (cmd == "pause" || cmd == "resume") {
        Engine::World::Instance().Pause(cmd == "pause");
        return {{"ok", true}};
    }
    if (cmd == "quit") {
        Quit();
        return {{"ok", true}};
    }
    return Error("unknown command " + Quoted(cmd));
}

namespace {
// An ad on screen covers everything, as the window draws it: a press or touch goes to it.
std::optional<Json> CoveredByAd() {
    // An empty result means the way is free and the caller goes on; otherwise it returns this
    // answer. It is an ok answer with "taken" false, since a tap that lands on an ad is an
    // ordinary event and not a bad command.
    if (!Platform::Sdk::AdMediationSdk::WithAdOnScreen()) return std::nullopt;
    return Json{{"ok", true}, {"taken", false}, {"hit", "ad"}};
}
}  // namespace

// Touches a tube by its index as a finger would, so what covers the board is asked first: cheat
// panel, ad, settings. A missing board or tube is reported as an error even while something covers
// it.
Json HeadlessDriver::TapTube(const nlohmann::json& command) {
    auto index = command.find("index");
    if (index == command.end() || !index->is_number_integer()) return Error("tap_tube needs \"index\", a whole number");
    LevelSprite* board = m_Scene.board;
    if (!board) return Error("there is no board");
    const auto i = index->get<std::int64_t>();
    // The range is tested on the 64-bit value before the cast to int: 4294967296 would otherwise
    // turn into tube 0. Tube gives null for an index the board does not have, which ends in the
    // same error.
    TubeSprite* tube = (i < 0 || i > 1000) ? nullptr : board->Tube(static_cast<int>(i));
    if (!tube) return Error("there is no tube " + std::to_string(i));
    if (auto covered = CoveredByPanel()) return *covered;
    if (auto covered = CoveredByAd()) return *covered;
    // The settings screen's backdrop covers the board as it does in the window.
    if (m_Scene.settings && m_Scene.settings->IsOpen()) return {{"ok", true}, {"taken", false}, {"hit", "SettingsUI"}};
    // False when the tube did not accept the touch; the command is still ok. What the touch sets
    // moving needs frames to play out.
    const bool taken = tube->Touch();
    return {{"ok", true}, {"taken", taken}};
}

// Presses the object at a path in the way its components allow: a button through the event system,
// else a tap target by Touch. An object with both is treated as a button.
Json HeadlessDriver::Tap(const nlohmann::json& command) {
    auto path = command.find("path");
    if (path == command.end() || !path->is_string()) return Error("tap needs \"path\", like \"A/B/C\"");
    Engine::GameObject* object = Engine::World::Instance().Find(path->get<std::string>());
    if (!object) return Error("no object at " + Quoted(path->get<std::string>()));
    if (auto covered = CoveredByPanel()) return *covered;
    if (auto covered = CoveredByAd()) return *covered;
    // The same paths a real press or touch takes: a button is pressed where it shows, through the
    // event system, so whatever covers it takes the press instead; else a tap target is touched.
    if (auto* button = object->GetComponent<UI::Button>()) {
        auto* rect = object->GetComponent<UI::RectTransform>();
        UI::EventSystem* events = UI::EventSystem::Current();
        // A scene whose event system is switched off takes no presses; one without any (a bare
        // test scene) presses the button directly.
        if (!events && !Engine::FindObjectsOfType<UI::EventSystem>().empty())
            return {{"ok", true}, {"taken", false}, {"hit", "input off"}};
        // Without a rectangle there is no place on the screen to press, and without an event
        // system nothing can cover the button, so it is pressed directly.
        if (!rect || !events) return {{"ok", true}, {"taken", button->Press()}};
        const auto quad = rect->ScreenQuad();
        // The mean of the four corners is the middle of the rectangle, also when it is turned.
        // Corners (100, 200), (300, 200), (300, 260) and (100, 260) give (200, 230).
        const glm::vec2 centre = (quad.corner[0] + quad.corner[1] + quad.corner[2] + quad.corner[3]) * 0.25f;
        const UI::EventSystem::Hit hit = events->PressAt(centre);
        // True just when the press worked and went to this very button. If something else lay on
        // top, "hit" names it; if the button was hit but did not react, "taken" is false and there
        // is no "hit".
        Json answer = {{"ok", true}, {"taken", hit.pressed && hit.button == button}};
        if (hit.graphic && hit.button != button) answer["hit"] = hit.graphic->gameObject()->Name();
        return answer;
    }
    if (auto* target = object->GetComponent<Input::TapTarget>()) return {{"ok", true}, {"taken", target->Touch()}};
    return Error(Quoted(path->get<std::string>()) + " has no button or tap target");
}

namespace {

const char* ScreenAdName(Platform::Sdk::ScreenAd ad) {
    // The switch has no default, so a compiler can warn when a new kind of ad is not handled; None
    // and any other value leave the switch and give "none".
    switch (ad) {
        case Platform::Sdk::ScreenAd::Interstitial: return "interstitial";
        case Platform::Sdk::ScreenAd::Rewarded: return "rewarded";
        case Platform::Sdk::ScreenAd::None: break;
    }
    return "none";
}

}  // namespace

// Answers the state of the ads and, with an "action", first acts on the one on screen. Without an
// action nothing changes and "taken" is false.
Json HeadlessDriver::Ad(const nlohmann::json& command) {
    using Platform::Sdk::AdMediationSdk;
    // The ad on screen may come from any SDK: each unit of an eCPM waterfall runs its own network.
    AdMediationSdk* onScreen = AdMediationSdk::WithAdOnScreen();
    // With no ad on screen the action goes to the main SDK instance, whose result becomes "taken",
    // so watching nothing is not an error of the command.
    AdMediationSdk& sdk = onScreen ? *onScreen : AdMediationSdk::Instance();
    auto action = command.find("action");
    bool taken = false;
    if (action != command.end()) {
        if (!action->is_string()) return Error("ad: \"action\" is \"watch\", \"close\" or \"fail\"");
        const std::string a = action->get<std::string>();
        if (a == "watch") taken = sdk.Watch();
        else if (a == "close") taken = sdk.Close();
        else if (a == "fail") taken = sdk.FailDisplay();
        else return Error("ad: unknown action " + Quoted(a) + " (watch, close or fail)");
    }
    Json banners = Json::array();
    for (const AdMediationSdk* each : AdMediationSdk::All())
        for (const auto& banner : each->Banners())
            banners.push_back({{"adUnitId", banner.adUnitId}, {"shown", banner.shown}});
    // Asked anew after the action, which may have closed the ad or let another SDK show one; the
    // pointer from the start of the method would describe the state before.
    AdMediationSdk* after = AdMediationSdk::WithAdOnScreen();
    const auto shown = after ? after->AdShown() : std::nullopt;
    // What the mediation module told its SDK about consent once it started; null before.
    const AdMediationSdk& mediation = AdMediationSdk::Instance();
    const Json userConsent = mediation.IsUserConsentSet() ? Json(mediation.HasUserConsent()) : Json(nullptr);
    Json answer = {{"ok", true},
                   {"taken", taken},
                   {"onScreen", ScreenAdName(shown ? shown->kind : Platform::Sdk::ScreenAd::None)},
                   {"banners", banners},
                   {"userConsent", userConsent}};
    if (shown) answer["adUnitId"] = shown->ad.adUnitId;
    return answer;
}

Json HeadlessDriver::Ab(const nlohmann::json& command) {
    auto key = command.find("key");
    auto group = command.find("group");
    if (key == command.end() || !key->is_string() || group == command.end() || !group->is_number_integer())
        return Error("ab needs \"key\", a test's key such as \"AB_20200117\", and \"group\", a whole number");
    if (!m_Scene.abTest) return Error("there is no AB-test controller");
    const auto g = group->get<std::int64_t>();
    // Bounds the value before it is narrowed to int on the next step. Whether the test has that
    // group is not checked here.
    if (g < 0 || g > 1000) return Error("ab: \"group\" must be a group index");
    if (!m_Scene.abTest->RunUpdateAbValueForKey(key->get<std::string>(), static_cast<int>(g)))
        return Error("ab: no test operation for " + Quoted(key->get<std::string>()));
    return {{"ok", true}};
}

// Writes one preference in two ways: through the services hub with the value's own type, or "raw",
// straight into the preference store. The raw way needs no hub, so it also works before the hub
// has its stores. A "secure" or "raw" that is not true or false throws and is answered as a failed
// command.
Json HeadlessDriver::Store(const nlohmann::json& command) {
    auto key = command.find("key");
    auto value = command.find("value");
    if (key == command.end() || !key->is_string() || key->get<std::string>().empty())
        return Error("store needs \"key\", a non-empty text");
    if (value == command.end() || !(value->is_string() || value->is_number() || value->is_boolean()))
        return Error("store needs \"value\": a text, a number or true/false");
    const bool secure = command.value("secure", false);
    const bool raw = command.value("raw", false);
    const std::string k = key->get<std::string>();
    if (raw) {
        // The text as it stands under the key the store would use, to seed a damaged entry.
        if (!value->is_string()) return Error("store: a raw \"value\" is the stored text");
        // A secure entry lives under a changed key that differs between the editor and a build, so
        // the same rule has to be used here; otherwise the game would not find the entry. The
        // answer returns the key that was used.
        std::string storedKey = k;
        if (secure)
            storedKey = Engine::Application::IsEditor() ? ZEQ::EncryptedPrefsUtility::KEY_PREFIX + k
                                                        : ZEQ::SecurityPlayerPrefs::StoredKey(k);
        auto& store = Platform::Preferences::Store();
        store.SetString(storedKey, value->get<std::string>());
        // Written at once and tested here, so that the caller learns of a failure from this
        // command.
        if (!store.Flush()) return Error("store: the preference store could not be written");
        return {{"ok", true}, {"storedKey", storedKey}};
    }
    ZEQ::ServicesController* hub = m_Scene.services;
    if (!hub) return Error("there is no services hub");
    auto data = secure ? hub->DataSecure() : hub->DataNormal();
    if (!data) return Error(std::string("the hub has no ") + (secure ? "secure" : "plain") + " store yet");
    // The order of the tests matters: is_number is true for whole numbers too, so they are caught
    // first. 2 is stored as an int and 2.0 as a float, and the game must read the key back with
    // the same type.
    if (value->is_boolean()) data->SetBool(k, value->get<bool>());
    else if (value->is_number_integer()) {
        const auto v = value->get<std::int64_t>();
        // Refused instead of narrowed: 3000000000 cast to 32 bits would be stored as -1294967296.
        if (v < INT32_MIN || v > INT32_MAX) return Error("store: a whole \"value\" must fit 32 bits");
        data->SetInt(k, static_cast<std::int32_t>(v));
    } else if (value->is_number()) data->SetFloat(k, value->get<float>());
    else data->SetString(k, value->get<std::string>());
    data->Save();
    return {{"ok", true}};
}

// ---- the cheat panel ---------------------------------------------------------------------------

std::optional<Json> HeadlessDriver::CoveredByPanel() const {
    const ZEQModules::CheatCode* panel = m_Scene.cheatCode;
    // No panel and a hidden panel both mean that nothing is covered. The password screen covers
    // the game as much as the command list does.
    if (!panel || panel->showCheatCodeState() == ZEQModules::ShowCheatCodeState::Hide) return std::nullopt;
    return Json{{"ok", true}, {"taken", false}, {"hit", "cheat panel"}};
}

// The common answer of the cheat commands, read from the panel as it is now. It uses the panel
// without a test, so a caller must have checked m_Scene.cheatCode first, as the four callers do.
Json HeadlessDriver::CheatState() {
    ZEQModules::CheatCode& panel = *m_Scene.cheatCode;
    Json commands = Json::array(), shown = Json::array();
    for (const auto* c : panel.Commands()) commands.push_back(c->buttonText);
    for (const auto* c : panel.ShownCommands()) shown.push_back(c->buttonText);
    return {{"ok", true},
            {"state", ZEQModules::ShowCheatCodeStateName(panel.showCheatCodeState())},
            {"commands", commands},
            {"search", panel.SearchText()},
            {"shown", shown},
            {"timeScale", Engine::Time::TimeScale()},
            {"testIndex", panel.TestIndex()}};
}

// Works in steps that can each be the last: set the search text, look at a command, set its inputs
// or option, press it. Without "text" it answers just the panel's state.
Json HeadlessDriver::Cheat(const nlohmann::json& command) {
    using ZEQModules::CheatCodeParam;
    using ZEQModules::CheatCodeType;
    ZEQModules::CheatCode* panel = m_Scene.cheatCode;
    if (!panel) return Error("there is no cheat panel");
    auto search = command.find("search");
    if (search != command.end()) {
        if (!search->is_string()) return Error("cheat: \"search\" is a text");
        // Applied before the command is looked up, so a "text" in the same line is searched in the
        // list as the new search leaves it. The text stays set even if the rest of the command is
        // refused.
        panel->SetSearchText(search->get<std::string>());
    }
    auto text = command.find("text");
    if (text == command.end()) return CheatState();
    if (!text->is_string()) return Error("cheat: \"text\" is a command's text");
    if (panel->showCheatCodeState() != ZEQModules::ShowCheatCodeState::ShowCheatCode)
        return Error("cheat: the command list is not shown");
    CheatCodeParam* target = nullptr;
    // Goes through the whole list without stopping, so of two commands with the same text the last
    // one is taken. A command that the search leaves out is not found, as it could not be pressed
    // either.
    for (auto* c : panel->ShownCommands())
        if (c->buttonText == text->get<std::string>()) target = c;
    if (!target) return Error("cheat: no command " + Quoted(text->get<std::string>()) + " in the list");

    auto run = command.find("run");
    if (run != command.end() && !run->is_boolean()) return Error("cheat: \"run\" is true or false");
    // The record is kept alive through the press: the action may relabel or remove it.
    const CheatCodeParam* shown = target;
    // Called after the press as well as before it, so it builds the state at the moment of the
    // call and not at this line. It reads the record through `shown`, which therefore has to be
    // alive for every call.
    auto answer = [&] {
        Json out = CheatState();
        Json inputsNow = Json::array();
        for (const auto& input : shown->inputParams) inputsNow.push_back(input.value);
        Json entry = {{"text", shown->buttonText}, {"inputs", inputsNow}};
        if (shown->type == CheatCodeType::ButtonWithDropdown) {
            entry["option"] = shown->dropdownParam.value;
            entry["options"] = shown->dropdownParam.options;
        }
        out["command"] = entry;
        return out;
    };
    // Just looks: this returns before "inputs" and "option" are read, so values given along with
    // "run" false are neither checked nor stored.
    if (run != command.end() && !run->get<bool>()) return answer();

    auto inputs = command.find("inputs");
    auto option = command.find("option");
    if (target->type == CheatCodeType::ButtonWithDropdown) {
        if (inputs != command.end()) return Error("cheat: \"" + target->buttonText + "\" is a drop-down: give \"option\"");
        if (option == command.end() || !option->is_number_integer())
            return Error("cheat: \"" + target->buttonText + "\" needs \"option\", an option's index");
        const auto j = option->get<std::int64_t>();
        const auto count = static_cast<std::int64_t>(target->dropdownParam.options.size());
        // With three options 0 to 2 pass. With none, count is 0 and any index is refused.
        if (j < 0 || j >= count)
            return Error("cheat: \"" + target->buttonText + "\" has options 0 to " + std::to_string(count - 1));
        // Held in a local until the method returns: the return value is built before locals are
        // destroyed, so the record is still there when `answer` reads it after the pick.
        auto keep = panel->Keep(*target);
        panel->PickOption(*target, static_cast<int>(j));
        return answer();
    }
    if (option != command.end()) return Error("cheat: \"" + target->buttonText + "\" has no options");
    // Leaving "inputs" out presses the command with the texts its fields already hold. The number
    // must match exactly and all values are checked before the first is written, so a refused list
    // leaves the fields as they were.
    if (inputs != command.end()) {
        if (!inputs->is_array() || inputs->size() != target->inputParams.size())
            return Error("cheat: \"" + target->buttonText + "\" takes " + std::to_string(target->inputParams.size()) +
                         " inputs");
        for (const auto& v : *inputs)
            if (!v.is_string()) return Error("cheat: \"inputs\" are the fields' texts");
        for (std::size_t k = 0; k < inputs->size(); ++k) target->inputParams[k].value = (*inputs)[k].get<std::string>();
    }
    auto keep = panel->Keep(*target);
    panel->Press(*target);
    return answer();
}

Json HeadlessDriver::CheatPassword(const nlohmann::json& command) {
    ZEQModules::CheatCode* panel = m_Scene.cheatCode;
    if (!panel) return Error("there is no cheat panel");
    auto text = command.find("text");
    if (text == command.end() || !text->is_string()) return Error("cheat_password needs \"text\"");
    if (panel->showCheatCodeState() != ZEQModules::ShowCheatCodeState::ShowPasswordInput)
        return Error("cheat_password: the password screen is not shown");
    // Typed a character at a time: the field is checked on every keystroke.
    std::string field = panel->PasswordText();
    for (char c : text->get<std::string>()) {
        field += c;
        panel->OnPasswordEdited(field);
        // Once an edit has moved the panel off the password screen there is no field left to type
        // in, so the remaining characters are dropped.
        if (panel->showCheatCodeState() != ZEQModules::ShowCheatCodeState::ShowPasswordInput) break;
    }
    return CheatState();
}

// Finds the button that the current screen offers, takes its place from the panel's own layout and
// touches it there. A hidden panel returns an error from the switch, so the rectangle is set by
// the time it is used.
Json HeadlessDriver::CheatClose() {
    ZEQModules::CheatCode* panel = m_Scene.cheatCode;
    if (!panel) return Error("there is no cheat panel");
    const ZEQModules::CheatCodeLayout layout = panel->Layout();
    Gui::PixelRect button;
    switch (panel->showCheatCodeState()) {
        case ZEQModules::ShowCheatCodeState::Hide: return Error("cheat_close: the panel is not shown");
        case ZEQModules::ShowCheatCodeState::ShowPasswordInput: button = layout.PasswordScreen().send; break;
        case ZEQModules::ShowCheatCodeState::ShowCheatCode:
            // The layout of the list is asked for with the number of commands shown, the same list
            // that the search has narrowed, so the button is looked for where it stands now.
            button = layout.CommandList(panel->ShownCommands().size()).close;
            break;
    }
    // A touch on the button: its release counts for the gesture like any other.
    const glm::vec2 fromTop{button.x + button.w / 2.0f, button.y + button.h / 2.0f};
    // The release counts y from the bottom and the press from the top. A button at (900, 40) of
    // 100 x 60 has its centre at (950, 70) from the top, which on a screen 1920 high is y = 1850
    // from the bottom.
    const bool counted =
        panel->OnPointerRelease({fromTop.x, static_cast<float>(Engine::Screen::Height()) - fromTop.y}, false);
    panel->PressAt(fromTop);
    Json answer = CheatState();
    answer["counted"] = counted;
    return answer;
}

// Releases a touch in one of five regions, so a sequence of corners can be played one command at a
// time. "counted" tells whether the panel took this release as part of its gesture, "hit" what the
// press landed on, null for nothing.
Json HeadlessDriver::Gesture(const nlohmann::json& command) {
    ZEQModules::CheatCode* panel = m_Scene.cheatCode;
    if (!panel) return Error("there is no cheat panel");
    auto corner = command.find("corner");
    if (corner == command.end() || !corner->is_string()) return Error("gesture needs \"corner\": bl, tl, tr, br or mid");
    const std::string c = corner->get<std::string>();
    // The centre of the region, as a fraction of the screen from the bottom-left corner.
    glm::vec2 at;
    if (c == "bl") at = {0.1f, 0.1f};
    else if (c == "tl") at = {0.1f, 0.9f};
    else if (c == "tr") at = {0.9f, 0.9f};
    else if (c == "br") at = {0.9f, 0.1f};
    else if (c == "mid") at = {0.5f, 0.5f};
    else return Error("gesture: unknown corner " + Quoted(c) + " (bl, tl, tr, br or mid)");
    const glm::vec2 screen(static_cast<float>(Engine::Screen::Width()), static_cast<float>(Engine::Screen::Height()));
    // For "bl" on a 1080 x 1920 screen this is (108, 192) from the bottom and, on the next line,
    // (108, 1728) from the top. Releases use the first and presses the second.
    const glm::vec2 fromBottom = at * screen;
    const glm::vec2 fromTop{fromBottom.x, screen.y - fromBottom.y};

    // The press goes where a touch there goes: the panel when it is up (after the release is
    // counted, as its window sees the press a frame later), else the ad, else a screen widget.
    const bool panelUp = panel->showCheatCodeState() != ZEQModules::ShowCheatCodeState::Hide;
    Json hit = nullptr;
    bool taken = false;
    if (!panelUp) {
        if (Platform::Sdk::AdMediationSdk::Instance().AdOnScreen() != Platform::Sdk::ScreenAd::None) {
            taken = true;
            hit = "ad";
        } else if (UI::EventSystem* events = UI::EventSystem::Current()) {
            const UI::EventSystem::Hit h = events->PressAt(fromTop);
            // Any graphic under the point takes the touch, whether or not it has a button, so this
            // asks for the graphic and not for `pressed`.
            if (h.graphic) {
                taken = true;
                hit = h.graphic->gameObject()->Name();
            }
        }
    }
    // Must come after the screen's widgets were tried, as the panel is told whether one of them
    // took the touch, and before the panel's own press below, which can change its state.
    const bool counted = panel->OnPointerRelease(fromBottom, taken);
    if (panelUp) {
        panel->PressAt(fromTop);
        hit = "cheat panel";
    }
    Json answer = CheatState();
    answer["counted"] = counted;
    answer["hit"] = hit;
    return answer;
}

// Lists the store's entries under the keys and in the form in which they are kept, without going
// through the hub. A value put in by a raw "store" therefore shows up unchanged.
Json HeadlessDriver::Prefs() const {
    Json prefs = Json::object();
    for (const auto& [key, value] : Platform::Preferences::Store().Entries())
        std::visit([&, k = key](const auto& v) { prefs[k] = v; }, value);
    return {{"ok", true}, {"prefs", prefs}};
}

// Checks the level completely before handing it over, so a refused one leaves the board in play as
// it was.
Json HeadlessDriver::LoadLevel(const nlohmann::json& command) {
    auto level = command.find("level");
    if (level == command.end()) return Error("load_level needs \"level\"");
    std::string error;
    // An empty result comes with the reason in `error`, which names the place inside the level;
    // the prefix "level." completes the path for the caller.
    auto data = LevelFromJson(*level, error);
    if (!data) return Error("level." + error);
    if (!m_Scene.gamePlay || !m_Scene.board) return Error("there is no board");
    // Here a returned text is the reason and an empty result means the data is accepted, the
    // reverse of the parse above.
    if (auto reason = m_Scene.board->CheckLevelData(*data)) return Error("level refused: " + *reason);
    // The board takes an empty level, but it is won before a move: nothing a tester means to play.
    if (data->numberTube < 1) return Error("level refused: numberTube is " + std::to_string(data->numberTube) +
                                           ": a level has at least one tube");
    // Stays false for a level whose tubes are all empty. One ball in any tube is enough; whether
    // the level can be solved is not asked here, which is what "solve" is for.
    bool anyBall = false;
    for (const auto& tube : data->tubeData) anyBall = anyBall || !tube.balls.empty();
    if (!anyBall) return Error("level refused: no tube holds a ball, so there is nothing to play");
    if (!m_Scene.gamePlay->SetLevelData(*data)) return Error("level refused");
    return {{"ok", true}};
}

// Describes the board in lists that run side by side: entry i of "tubes", "shown", "positions" and
// the other lists per tube belongs to the same tube. The ball lists nest one level deeper, in the
// order of the tube's own list.
Json HeadlessDriver::Board() const {
    LevelSprite* board = m_Scene.board;
    if (!board) return Error("there is no board");
    Json tubes = Json::array(), shown = Json::array(), tap = Json::array(), dimmed = Json::array(),
         positions = Json::array(), balls = Json::array(), screen = Json::array(), ballScreen = Json::array();
    Json lifted = nullptr;
    for (TubeSprite* tube : board->ListTubeSprites()) {
        Json colors = Json::array(), ballPositions = Json::array(), ballPixels = Json::array();
        for (BallSprite* ball : tube->listBall) {
            colors.push_back(ball->ballIndex);
            ballPositions.push_back(Vec(ball->transform().Position()));
            ballPixels.push_back(ScreenPoint(ball->transform().Position()));
        }
        tubes.push_back(colors);
        balls.push_back(ballPositions);
        ballScreen.push_back(ballPixels);
        // A tube that is switched off stays in the lists and is marked here, so the places of the
        // others do not shift.
        shown.push_back(tube->gameObject()->ActiveSelf());
        tap.push_back(tube->TubeEnabled());
        dimmed.push_back(tube->BlurShown());
        // The tube's position is local to its parent, while the ball positions above and the
        // screen points are worked out from world positions; the two kinds must not be compared
        // directly.
        positions.push_back(Vec(tube->transform().LocalPosition()));
        screen.push_back(ScreenPoint(tube->transform().Position()));
        // Gives the tube's own index, the number "tap_tube" takes, and stays null while no ball is
        // selected.
        if (board->SelectingBall() && board->SelectingBall()->currentTube == tube) lifted = tube->tubeIndex;
    }
    const bool bonusShown = board->tubeBonus4Ball && board->tubeBonus4Ball->gameObject()->ActiveSelf();
    Json fewestSearch = nullptr;
    // Null until the hints have a finished search for the fewest moves. This command reads the
    // result and does not start a search.
    if (const GameHints* hints = m_Scene.hints; hints && hints->FewestSearch()) {
        const SolveResult& r = *hints->FewestSearch();
        // Keeps three outcomes apart. Solved in 12 moves gives "fewest" 12 and "solvable" true;
        // undecided gives null for both and a reason under "undecided"; the outcome left over
        // gives "solvable" false with "fewest" null.
        fewestSearch = {{"fewest", r.status == SolveStatus::Solved ? Json(r.moves.size()) : Json(nullptr)},
                        {"solvable", r.status == SolveStatus::Undecided ? Json(nullptr)
                                                                       : Json(r.status == SolveStatus::Solved)},
                        {"undecided", r.status == SolveStatus::Undecided ? Json(r.reason) : Json(nullptr)},
                        {"peakBytes", r.peakBytes}};
    }
    return {{"ok", true},          {"level", ZEQ::Pool::Get<PlayerSecret>()->LevelName()},
            {"numberTube", board->NumberTube()}, {"tubes", tubes},
            {"shown", shown},      {"tapEnabled", tap},                 {"lifted", lifted},
            {"moveCount", board->MoveCount()}, {"bonusShown", bonusShown}, {"dimmed", dimmed},
            {"positions", positions}, {"ballPositions", balls}, {"screenPositions", screen},
            {"ballScreenPositions", ballScreen}, {"won", board->CheckWinGame()}, {"fewestSearch", fewestSearch},
            {"restored", m_Scene.game && m_Scene.game->BoardRestored()}};
}

Json HeadlessDriver::Solve(const nlohmann::json& command) const {
    LevelSprite* board = m_Scene.board;
    if (!board) return Error("there is no board");
    SolveRequest request;
    // The fewest moves are asked for unless the command says otherwise; a caller content with any
    // solution passes false. Without "seconds" the request's own limits stay.
    request.fewest = true;
    if (auto fewest = command.find("fewest"); fewest != command.end()) {
        if (!fewest->is_boolean()) return Error("solve: \"fewest\" is true or false");
        request.fewest = fewest->get<bool>();
    }
    if (auto seconds = command.find("seconds"); seconds != command.end()) {
        if (!seconds->is_number() || !(seconds->get<double>() > 0) || seconds->get<double>() > 3600)
            return Error("solve: \"seconds\" is a number above 0, at most 3600");
        request.limits.seconds = seconds->get<double>();
    }
    // The board as the player sees it now, under the colour rule in force.
    request.rule = LevelSprite::CurrentColourRule();
    Json answer = {{"ok", true}};
    // update adds the solver's keys to the answer and replaces those already there, so an "ok"
    // from the solver would win over the one set above.
    answer.update(SolveAnswer(board->State(), request));
    return answer;
}

// Answers two things: what the best hint is for the board now, and under "shown" what hint is on
// screen. They are separate, so "shown" can be null although a move is given.
Json HeadlessDriver::Hint() {
    GameHints* hints = m_Scene.hints;
    if (!hints || !m_Scene.board) return Error("there is no game");
    // A hint the button asked for is on its way: it lands, and shows, in the next frame.
    if (hints->HintPending()) {
        // Waiting alone is not enough: the result is taken over inside a frame, so one frame is
        // run after it. Without it the answer would miss the hint that the button asked for. This
        // adds to the frame total.
        hints->WaitForSearches();
        RunFrames(1);
    }
    const HintAnswer answer = hints->FindNow();
    Json move = nullptr, undos = nullptr;
    // Filled by kind, the other staying null: [2, 5] means pour from tube 2 to tube 5, while
    // "undos" is the number of moves to take back.
    if (answer.kind == HintAnswer::Kind::Move) move = Json::array({answer.move.tubeStart, answer.move.tubeDestination});
    if (answer.kind == HintAnswer::Kind::Undo) undos = answer.undos;
    Json shown = nullptr;
    if (const auto& onScreen = hints->ShownHint()) {
        // The sprite may be missing although a hint counts as shown, so each reading tests it. A
        // negative step or tube means none and becomes null, so a caller does not take -1 for an
        // index.
        const HintSprite* sprite = m_Scene.hints->hintSprite;
        shown = {{"kind", KindName(onScreen->kind)},
                 {"step", sprite && sprite->ShownStep() >= 0 ? Json(sprite->ShownStep()) : Json(nullptr)},
                 {"tube", sprite && sprite->ShownTube() >= 0 ? Json(sprite->ShownTube()) : Json(nullptr)},
                 {"undoShown", sprite && sprite->UndoShown()}};
    }
    Json answerJson = {{"ok", true}, {"kind", KindName(answer.kind)}, {"move", move}, {"undos", undos},
                       {"shown", shown}, {"hintsLeft", hints->HintsLeft()}};
    if (answer.kind == HintAnswer::Kind::Unknown) answerJson["reason"] = answer.reason;
    return answerJson;
}

// With a path it answers that object's subtree, without one all the scene's roots. Reading changes
// nothing, so it can be called between any two commands.
Json HeadlessDriver::Tree(const nlohmann::json& command) const {
    auto& world = Engine::World::Instance();
    auto path = command.find("path");
    if (path != command.end()) {
        if (!path->is_string()) return Error("tree: \"path\" is a text like \"A/B\"");
        Engine::GameObject* object = world.Find(path->get<std::string>());
        if (!object) return Error("no object at " + Quoted(path->get<std::string>()));
        return {{"ok", true}, {"tree", Node(*object)}};
    }
    Json roots = Json::array();
    for (Engine::GameObject* root : world.Roots())
        if (!root->IsDestroyPending()) roots.push_back(Node(*root));
    // The roots are put under a made-up node without a name, so both forms have "children" at the
    // same place; this top node lacks the other keys of a real object.
    return {{"ok", true}, {"tree", {{"name", ""}, {"children", roots}}}};
}

}  // namespace app

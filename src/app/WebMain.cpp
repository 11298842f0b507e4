// The game in a web page: the same start as the desktop window, the data folder on the
// browser's IndexedDB, the frames from the browser's animation frames, and the headless
// driver's commands through window.huestack.command(json) (web/index.html).
#include <emscripten.h>

#include <cstring>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "app/BoardSpeech.h"
#include "app/GameScene.h"
#include "app/HeadlessDriver.h"
#include "app/Options.h"
#include "app/Startup.h"
#include "devtools/CheatCode.h"
#include "framework/Pool.h"
#include "game/data/DataController.h"
#include "game/records/GameExtras.h"
#include "platform/prefs/OpenPreferenceStore.h"
#include "platform/scene/RunSettings.h"
#include "platform/scene/Time.h"
#include "platform/scene/World.h"
#include "platform/window/BrowserPage.h"
#include "platform/window/Window.h"

namespace {

constexpr const char* DATA_FOLDER = "/data";
constexpr int FRAME_RATE = 60;
// A page can be reloaded or closed without a moment to save in (IndexedDB writes are not
// waited for), so the progress is saved when it changed, checked this often.
constexpr double AUTOSAVE_SECONDS = 1.0;

struct Page {
    std::unique_ptr<Desktop::Window> window;
    std::optional<app::GameStart> start;
    std::unique_ptr<app::HeadlessDriver> driver;
    std::string answer;  // the last command's answer, read by the page before the next command
    std::string savedProgress;  // the player's record as last saved
    double nextSaveCheck = 0.0;
};


Page& State() {
    static Page page;
    return page;
}

// Saves the player's progress when it differs from what was saved last.
void SaveChangedProgress() {
    Page& page = State();
    const double now = Engine::Time::RealtimeSinceStartup();
    if (now < page.nextSaveCheck || !page.driver || !page.start || !page.start->scene.data) return;
    page.nextSaveCheck = now + AUTOSAVE_SECONDS;
    const std::string progress = page.driver->HandleLine(R"({"cmd":"record","type":"PlayerSecret"})");
    if (page.savedProgress.empty()) {
        page.savedProgress = progress;  // as loaded
        return;
    }
    if (progress == page.savedProgress) return;
    page.start->scene.data->SaveData();
    page.savedProgress = progress;
}

// With the keys on, the canvas is named for a screen reader, takes the keyboard's focus, and a
// live region beside it says what the game says (the last few sentences stay in it).
EM_JS(void, OpenToScreenReaders, (), {
    var canvas = Module.canvas;
    canvas.setAttribute('tabindex', '0');
    canvas.setAttribute('role', 'application');
    canvas.setAttribute('aria-label', 'HueStack, a colour-sorting puzzle. Arrow keys move the focus ring, ' +
                        'Space or Enter taps what it is on, 1 to 9 and 0 tap a tube, Backspace undoes, Escape closes.');
    var region = document.createElement('div');
    region.id = 'spoken';
    region.setAttribute('aria-live', 'polite');
    // In the accessibility tree, not on the screen.
    region.style.cssText = 'position:absolute;width:1px;height:1px;overflow:hidden;clip:rect(0 0 0 0);white-space:nowrap';
    canvas.parentNode.insertBefore(region, canvas.nextSibling);
    Module.huestackSay = function(sentence) {
        var line = document.createElement('p');
        line.textContent = sentence;
        region.appendChild(line);
        while (region.childNodes.length > 4) region.removeChild(region.firstChild);
    };
});

EM_JS(void, SayInPage, (const char* sentence), {
    if (Module.huestackSay) Module.huestackSay(UTF8ToString(sentence));
});

// What the game said since the last frame, into the page.
void SaySpoken() {
    Page& page = State();
    if (!page.start || !page.start->scene.speech) return;
    for (const std::string& sentence : page.start->scene.speech->Take()) SayInPage(sentence.c_str());
}

void BeforeFrame() {
    SaveChangedProgress();
    SaySpoken();
}

// The data folder is IndexedDB's copy, read in before the game starts; every preference flush
// writes it back (Module.huestackPersist, one copy at a time, a later flush queued behind it).
// IndexedDB's write is asynchronous and a reload or a closed tab cuts it short, so each flush
// also leaves the preference store's file in localStorage, which is written before the call
// returns; at the next start the newer of the two copies wins (a count kept in both says which).
EM_JS(void, MountDataFolder, (const char* folderName, const char* storeName), {
    var folder = UTF8ToString(folderName);
    var store = folder + '/' + UTF8ToString(storeName);
    var countFile = folder + '/huestack.saves';
    var KEPT = 'huestack-data:' + UTF8ToString(storeName);
    var KEPT_COUNT = 'huestack-data-saves';
    FS.mkdir(folder);
    FS.mount(IDBFS, {}, folder);
    var busy = false;
    var again = false;
    var saves = 0;
    Module.huestackPersisted = 0;
    var keepNow = function() {
        try {
            saves++;
            FS.writeFile(countFile, String(saves));
            var bytes = FS.readFile(store);
            var text = '';
            for (var i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
            localStorage.setItem(KEPT, btoa(text));
            localStorage.setItem(KEPT_COUNT, String(saves));
        } catch (e) {
            console.warn('huestack: the quick copy of the progress could not be kept: ' + e);
        }
    };
    Module.huestackPersist = function() {
        keepNow();
        if (busy) { again = true; return; }
        busy = true;
        FS.syncfs(false, function(error) {
            busy = false;
            if (error) console.error('huestack: the data folder could not be saved: ' + error);
            else Module.huestackPersisted++;
            if (again) { again = false; Module.huestackPersist(); }
        });
    };
    Module.huestackPersistBusy = function() { return busy || again; };
    FS.syncfs(true, function(error) {
        if (error) console.error('huestack: the saved data folder could not be read: ' + error);
        try {
            var inFolder = 0;
            try { inFolder = parseInt(FS.readFile(countFile, { encoding: 'utf8' }), 10) || 0; } catch (e) {}
            var kept = parseInt(localStorage.getItem(KEPT_COUNT), 10) || 0;
            var copy = localStorage.getItem(KEPT);
            saves = Math.max(inFolder, kept);
            if (copy && kept > inFolder) {
                var text = atob(copy);
                var bytes = new Uint8Array(text.length);
                for (var i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
                FS.writeFile(store, bytes);
                try { FS.unlink(store + '-journal'); } catch (e) {}
                console.log('huestack: the progress saved last was taken from the quick copy');
            }
        } catch (e) {
            console.warn('huestack: the quick copy of the progress could not be read: ' + e);
        }
        Module.ccall('huestack_start', null, [], []);
    });
});

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void huestack_start() {
    Page& page = State();
    Engine::Application::SetTargetFrameRate(FRAME_RATE);
    Desktop::WindowSettings settings;
    settings.samples = 0;  // one canvas, one context: no second window with multisampling
    std::string error;
    page.window = Desktop::Window::Open(settings, error);
    if (!page.window) {
        std::cerr << "huestack: " << error << "\n";
        return;
    }
    app::Options options;
    options.windowed = true;
    options.dataDir = DATA_FOLDER;
    page.start = app::StartGame(options, std::cerr);
    if (!page.start) return;

    if (ZEQ::Pool::Get<GameExtras>()->keyboard) OpenToScreenReaders();
    const auto keys = app::KeyRoute(*page.start);
    page.window->SetKeyHandler([keys](const std::string& name) { keys(name); });
    Engine::Ref<ZEQModules::CheatCode> panel(page.start->scene.cheatCode);
    page.window->SetGuiHandler([panel] {
        if (ZEQModules::CheatCode* p = panel.Get()) p->DrawGui();
    });
    page.window->SetReleaseHandler([panel](const glm::vec2& pixel, bool taken) {
        if (ZEQModules::CheatCode* p = panel.Get())
            p->OnPointerRelease({pixel.x, static_cast<float>(Engine::Screen::Height()) - pixel.y}, taken);
    });

    page.driver = std::make_unique<app::HeadlessDriver>(page.start->scene);
    page.driver->onKey = keys;
    Desktop::BrowserPage::Start(*page.window, &BeforeFrame);
}

// One driver command line; the answer line stays valid until the next call. Frames a command
// runs are the driver's fixed steps, on a clock of their own; the page's clock goes on after.
EMSCRIPTEN_KEEPALIVE const char* huestack_command(const char* line) {
    Page& page = State();
    if (!page.driver) {
        page.answer = app::Error("the game has not started").dump();
        return page.answer.c_str();
    }
    // Refused by length as the headless reader refuses a line: never more than the cap and one
    // byte is looked at or copied.
    const std::string text = line ? std::string(line, ::strnlen(line, app::HeadlessDriver::MAX_LINE_BYTES + 1)) : std::string();
    auto& world = Engine::World::Instance();
    world.SetClock(std::make_shared<Engine::ManualClock>());
    page.answer = page.driver->HandleLine(text);
    world.SetClock(std::make_shared<Engine::SystemClock>());
    return page.answer.c_str();
}

// The last frame's cost in milliseconds (world step and drawing), for the page's figures.
EMSCRIPTEN_KEEPALIVE double huestack_frame_ms() { return Desktop::BrowserPage::LastFrameMs(); }

}  // extern "C"

int main() {
    MountDataFolder(DATA_FOLDER, Platform::PREFERENCE_FILE_NAME);
    return 0;  // the page lives on: the frames come from the browser
}

#include "platform/window/BrowserPage.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/scene/RunSettings.h"
#include "platform/scene/Time.h"
#include "platform/scene/World.h"

namespace Desktop::BrowserPage {

namespace {

// CSS pixels per inch; a phone's density comes from its pixel ratio.
constexpr float CSS_DPI = 96.0f;

struct Page {
    Window* window = nullptr;
    std::function<void()> beforeFrame;
    double lastFrameMs = 0.0;
    bool firstFrameTold = false;
};

Page& State() {
    static Page page;
    return page;
}

// The page's safe-area insets in CSS pixels: top, right, bottom, left.
EM_JS(void, ReadInsets, (double* out), {
    var probe = document.getElementById('safe-area-probe');
    var style = probe ? getComputedStyle(probe) : null;
    var px = function(v) { var n = parseFloat(v); return isFinite(n) ? n : 0; };
    HEAPF64[(out >> 3) + 0] = style ? px(style.paddingTop) : 0;
    HEAPF64[(out >> 3) + 1] = style ? px(style.paddingRight) : 0;
    HEAPF64[(out >> 3) + 2] = style ? px(style.paddingBottom) : 0;
    HEAPF64[(out >> 3) + 3] = style ? px(style.paddingLeft) : 0;
});

// The canvas's pixels, told to GLFW's window as a resize. (glfwSetWindowSize would ask for
// fullscreen when the size equals the screen's, as a full-page canvas at ratio 1 does.)
EM_JS(void, SetCanvasPixels, (int width, int height), {
    Browser.setCanvasSize(width, height);
});

EM_JS(void, TellFirstFrame, (), {
    if (Module.onFirstFrame) Module.onFirstFrame();
});

void ApplyPageScreen() {
    double cssWidth = 0, cssHeight = 0;
    emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight);
    const double ratio = std::max(1.0, emscripten_get_device_pixel_ratio());
    const int width = std::max(1, static_cast<int>(std::lround(cssWidth * ratio)));
    const int height = std::max(1, static_cast<int>(std::lround(cssHeight * ratio)));
    if (GLFWwindow* window = glfwGetCurrentContext()) {
        int w = 0, h = 0;
        glfwGetWindowSize(window, &w, &h);
        if (w != width || h != height) SetCanvasPixels(width, height);
    }
    double insets[4] = {0, 0, 0, 0};
    ReadInsets(insets);
    const auto r = static_cast<float>(ratio);
    const float top = static_cast<float>(insets[0]) * r, right = static_cast<float>(insets[1]) * r;
    const float bottom = static_cast<float>(insets[2]) * r, left = static_cast<float>(insets[3]) * r;
    // The safe area's origin is bottom-left.
    Engine::Screen::Set(width, height, CSS_DPI * r,
                        Engine::Rect{left, bottom, std::max(0.0f, static_cast<float>(width) - left - right),
                                     std::max(0.0f, static_cast<float>(height) - top - bottom)});
}

EM_BOOL OnResize(int, const EmscriptenUiEvent*, void*) {
    ApplyPageScreen();
    return EM_FALSE;
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* event, void*) {
    Engine::World::Instance().Pause(event->hidden != 0);
    return EM_FALSE;
}

// Leaving the page (a reload, a closed tab, another address) is the application going to the
// background, as a phone's app does: the game saves there.
EM_BOOL OnLeave(int, const void*, void*) {
    Engine::World::Instance().Pause(true);
    return EM_FALSE;
}

void Frame() {
    Page& page = State();
    if (!page.window) return;
    const double start = emscripten_get_now();
    if (page.beforeFrame) page.beforeFrame();
    page.window->PollEvents();
    Engine::World::Instance().Frame();
    const bool drawn = !page.firstFrameTold ? (page.window->RenderFrame(), true) : page.window->RenderFrameIfChanged();
    if (drawn) page.window->Present();
    page.lastFrameMs = emscripten_get_now() - start;
    if (!page.firstFrameTold) {
        page.firstFrameTold = true;
        TellFirstFrame();
    }
}

}  // namespace

void Start(Window& window, std::function<void()> beforeFrame) {
    Page& page = State();
    page.window = &window;
    page.beforeFrame = std::move(beforeFrame);
    Engine::World::Instance().SetClock(std::make_shared<Engine::SystemClock>());
    ApplyPageScreen();
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, &OnResize);
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, &OnVisibility);
    emscripten_set_beforeunload_callback(nullptr, [](int type, const void* event, void* data) -> const char* {
        OnLeave(type, event, data);
        return nullptr;  // no question to the player
    });
    // The browser's animation frames: its own pace (the display's rate), never a busy loop.
    emscripten_set_main_loop(&Frame, 0, 0);
}

void FitCanvas() { ApplyPageScreen(); }

double LastFrameMs() { return State().lastFrameMs; }

}  // namespace Desktop::BrowserPage

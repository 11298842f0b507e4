#include "platform/window/Window.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <backends/imgui_impl_glfw.h>
#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>

#include <chrono>
#include <cstdlib>
#include <exception>
#include <thread>

#include "platform/gui/AdCover.h"
#include "platform/gui/Fonts.h"
#include "platform/gui/ImmediateGui.h"
#include "platform/gui/ScreenDrawer.h"
#include "platform/input/TapRay.h"
#include "platform/input/TapTarget.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Log.h"
#include "platform/scene/World.h"
#include "platform/ui/EventSystem.h"
#include "platform/window/PngFile.h"

namespace Desktop {

namespace {

std::string& LastGlfwError() {
    static std::string text;
    return text;
}

void OnGlfwError(int code, const char* description) {
    LastGlfwError() = description ? description : "error " + std::to_string(code);
}

// GLFW starts once and stays up for the rest of the process: each start is a new connection to
// the display, and the GL driver stays loaded, so whatever it keeps at exit is still its own.
// Nothing of ours (video modes, gamma) needs restoring at exit.
bool StartGlfw() {
    static bool started = false;
    if (started) return true;
    glfwSetErrorCallback(OnGlfwError);
    // A busy X server turns connections away now and then (its queue of new clients is short);
    // a moment later it takes them. Without a display there is nothing to wait for.
    const char* display = std::getenv("DISPLAY");
    const int attempts = display && *display ? 10 : 1;
    for (int i = 0; i < attempts && !started; ++i) {
        if (i > 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        started = glfwInit() == GLFW_TRUE;
    }
    return started;
}

// Holds a frame rate by sleeping until each frame's deadline. A frame that runs late moves the
// deadlines on instead of rushing the next frames to catch up.
class FramePacer {
public:
    using Clock = std::chrono::steady_clock;

    explicit FramePacer(int framesPerSecond)
        : m_Period(framesPerSecond > 0 ? std::chrono::duration_cast<Clock::duration>(
                                             std::chrono::duration<double>(1.0 / framesPerSecond))
                                       : Clock::duration::zero()),
          m_Next(Clock::now() + m_Period) {}

    void Wait() {
        if (m_Period == Clock::duration::zero()) return;
        const Clock::time_point now = Clock::now();
        if (now < m_Next) {
            std::this_thread::sleep_until(m_Next);
            m_Next += m_Period;
        } else {
            m_Next = now + m_Period;
        }
    }

private:
    Clock::duration m_Period;
    Clock::time_point m_Next;
};

}  // namespace

struct Window::Handle {
    GLFWwindow* window = nullptr;
    // The screens' ImGui context with its back ends; one per window.
    ImGuiContext* gui = nullptr;
    bool glfwBackend = false;
    bool openGlBackend = false;
    Gui::Fonts fonts;
    Gui::ScreenDrawer screens{&fonts};
    Gui::AdCover ads{&fonts};
    std::uint64_t lastGui = 0;   // what the last drawn frame's screens were (a digest of ImGui's lists)
    std::uint64_t builtGui = 0;  // the same for the ImGui frame built last
    bool damaged = true;         // the window's pixels need drawing whatever changed (shown, exposed)
    bool iconified = false;
    bool backBufferKept = false;  // a swap leaves the frame in the back buffer (a CPU rasteriser's copy)
    std::uintptr_t fontTexture = 0;  // the atlas as coverage, ours rather than the back end's
    bool fontUploaded = false;       // at the first frame, after the window shows
    int framesWithoutLayers = 0;  // drawn since the renderer's layers were last used
};

namespace {
// Layers unused for this many drawn frames are freed: the next particles make them again.
constexpr int LAYERS_KEPT_FRAMES = 120;
}  // namespace

namespace {

// FNV-1a over ImGui's draw lists: equal lists draw equal pixels.
std::uint64_t DigestGui(const ImDrawData* data) {
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&h](const void* bytes, std::size_t size) {
        const auto* p = static_cast<const unsigned char*>(bytes);
        for (std::size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 1099511628211ull;
    };
    if (!data) return h;
    mix(&data->DisplaySize, sizeof data->DisplaySize);
    mix(&data->FramebufferScale, sizeof data->FramebufferScale);
    for (int n = 0; n < data->CmdListsCount; ++n) {
        const ImDrawList* list = data->CmdLists[n];
        mix(list->VtxBuffer.Data, static_cast<std::size_t>(list->VtxBuffer.Size) * sizeof(ImDrawVert));
        mix(list->IdxBuffer.Data, static_cast<std::size_t>(list->IdxBuffer.Size) * sizeof(ImDrawIdx));
        for (const ImDrawCmd& cmd : list->CmdBuffer) {
            mix(&cmd.ClipRect, sizeof cmd.ClipRect);
            mix(&cmd.TextureId, sizeof cmd.TextureId);
            mix(&cmd.VtxOffset, sizeof cmd.VtxOffset);
            mix(&cmd.IdxOffset, sizeof cmd.IdxOffset);
            mix(&cmd.ElemCount, sizeof cmd.ElemCount);
            const bool callback = cmd.UserCallback != nullptr;
            mix(&callback, sizeof callback);
        }
    }
    return h;
}

}  // namespace

Window::Window(std::unique_ptr<Handle> handle, const DevicePreset& device)
    : m_Handle(std::move(handle)), m_Renderer(std::make_unique<Render::Renderer>()), m_Device(device) {}

std::unique_ptr<Window> Window::Open(const WindowSettings& settings, std::string& error) {
    LastGlfwError().clear();
    if (!StartGlfw()) {
        error = "cannot open a window: " + (LastGlfwError().empty() ? std::string("GLFW did not start") : LastGlfwError());
        return nullptr;
    }
    auto createWindow = [&](int samples) {
        glfwDefaultWindowHints();
        glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
        glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
        glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
        glfwWindowHint(GLFW_RESIZABLE, GLFW_TRUE);
        glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);  // shown once it is the one we keep
        glfwWindowHint(GLFW_SAMPLES, samples);
        glfwWindowHint(GLFW_DEPTH_BITS, 24);
        return glfwCreateWindow(settings.device.windowWidth, settings.device.windowHeight, settings.title.c_str(),
                                nullptr, nullptr);
    };
    // A window with its context and a renderer that can draw in it (its shaders not built yet),
    // or null with the reason.
    auto open = [&](int samples) -> std::unique_ptr<Window> {
        GLFWwindow* window = createWindow(samples);
        if (!window && samples > 0) window = createWindow(0);  // some drivers have no multisampling
        if (!window) {
            error = "cannot open an OpenGL 3.3 core window: " + LastGlfwError();
            return nullptr;
        }
        glfwMakeContextCurrent(window);
        glfwSwapInterval(0);  // the loop holds the frame rate itself
        auto handle = std::make_unique<Handle>();
        handle->window = window;
        std::unique_ptr<Window> opened(new Window(std::move(handle), settings.device));
        if (!opened->m_Renderer->Check(error)) {
            error = "cannot draw: " + error;
            return nullptr;  // the destructor closes the window
        }
        return opened;
    };
    // A window without multisampling first: on a CPU rasteriser multisampling costs more than a
    // frame can spare, and even creating a multisampled window there takes a tenth of a second.
    // A GPU (or a run that asks for it anyway) gets a multisampled one in its place.
    std::unique_ptr<Window> self = open(0);
    if (self && settings.samples > 0 && (settings.multisampleInSoftware || !self->m_Renderer->Software())) {
        self.reset();
        self = open(settings.samples);
    }
    if (!self) return nullptr;
    GLFWwindow* window = self->m_Handle->window;

    glfwSetWindowUserPointer(window, self.get());
    glfwSetKeyCallback(window, [](GLFWwindow* w, int key, int, int action, int mods) {
        if (action == GLFW_PRESS) static_cast<Window*>(glfwGetWindowUserPointer(w))->OnKey(key, mods);
    });
    glfwSetMouseButtonCallback(window, [](GLFWwindow* w, int button, int action, int) {
        if (button != GLFW_MOUSE_BUTTON_LEFT) return;
        auto* owner = static_cast<Window*>(glfwGetWindowUserPointer(w));
        if (action == GLFW_PRESS) owner->OnClick();
        if (action == GLFW_RELEASE) owner->OnRelease();
    });
    glfwSetFramebufferSizeCallback(window, [](GLFWwindow* w, int width, int height) {
        ApplyScreen(static_cast<Window*>(glfwGetWindowUserPointer(w))->m_Device, width, height);
    });
    glfwSetWindowIconifyCallback(window, [](GLFWwindow* w, int iconified) {
        Window& owner = *static_cast<Window*>(glfwGetWindowUserPointer(w));
        owner.m_Handle->iconified = iconified == GLFW_TRUE;
        owner.m_Handle->damaged = true;
        Engine::World::Instance().Pause(iconified == GLFW_TRUE);
    });
    // Uncovered or shown again: what was on screen may be gone.
    glfwSetWindowRefreshCallback(window, [](GLFWwindow* w) {
        static_cast<Window*>(glfwGetWindowUserPointer(w))->m_Handle->damaged = true;
    });
    // On screen as soon as it is the window we keep, as any program's window is: building the
    // shaders, the font atlas and the swap check take a while, and the window shows black
    // meanwhile, as it would before any first frame.
    if (settings.visible) glfwShowWindow(window);
    if (!self->m_Renderer->Init(error)) {
        error = "cannot draw: " + error;
        return nullptr;
    }
    // After our callbacks, so ImGui's chain on to them.
    if (!self->StartGui(settings.font, error)) return nullptr;
    self->m_Renderer->Prewarm();
    self->m_Renderer->ReleaseShaderCompiler();
    if (self->m_Renderer->Software()) self->m_Handle->backBufferKept = self->m_Renderer->SwapKeepsBackBuffer([window] {
        glfwSwapBuffers(window);
    });
    const glm::ivec2 size = self->FramebufferSize();
    ApplyScreen(settings.device, size.x, size.y);
    return self;
}

bool Window::StartGui(const std::string& font, std::string& error) {
    Handle& h = *m_Handle;
    h.gui = ImGui::CreateContext();
    ImGui::SetCurrentContext(h.gui);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // no imgui.ini in the working folder
    io.LogFilename = nullptr;
    h.fonts.Load(font);  // a missing font is logged and the text falls back; the window still opens
    Gui::Immediate::SetFonts(&h.fonts);
    h.glfwBackend = ImGui_ImplGlfw_InitForOpenGL(h.window, true);
#ifdef __EMSCRIPTEN__
    h.openGlBackend = h.glfwBackend && ImGui_ImplOpenGL3_Init("#version 300 es");
#else
    h.openGlBackend = h.glfwBackend && ImGui_ImplOpenGL3_Init("#version 330 core");
#endif
    if (!h.openGlBackend) {
        error = "cannot draw the screens: the Dear ImGui back ends did not start";
        return false;  // the destructor takes down what did start
    }
    // The back end's program now, beside the renderer's, so the shader compiler can go after
    // the last of them. Its font texture is made from a one-pixel stand-in and gives way to
    // ours when the atlas is built (UploadFontAtlas).
    ImFontAtlas& atlas = *io.Fonts;
    static unsigned int standIn = 0xFFFFFFFFu;
    unsigned int* const pixels = atlas.TexPixelsRGBA32;  // the fonts may have built the atlas already
    const int width = atlas.TexWidth, height = atlas.TexHeight;
    atlas.TexPixelsRGBA32 = &standIn;
    atlas.TexWidth = atlas.TexHeight = 1;
    ImGui_ImplOpenGL3_CreateDeviceObjects();
    ImGui_ImplOpenGL3_DestroyFontsTexture();
    atlas.TexPixelsRGBA32 = pixels;
    atlas.TexWidth = width;
    atlas.TexHeight = height;
    return true;
}

void Window::UploadFontAtlas() {
    Handle& h = *m_Handle;
    // The back end would widen the atlas to RGBA (4 MB in memory and 4 MB more in the GL driver,
    // for white pixels that differ only in alpha). The atlas goes up as one byte a pixel instead,
    // sampled as white with that alpha, which draws the same. The back end makes its device
    // objects now, from a one-pixel stand-in image, and its texture gives way to ours.
    ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
    unsigned char* alpha = nullptr;
    int width = 0, height = 0;
    atlas.GetTexDataAsAlpha8(&alpha, &width, &height);
    h.fontTexture = m_Renderer->MakeCoverageTexture(alpha, width, height);
    if (!h.fontTexture) {
        ImGui_ImplOpenGL3_CreateFontsTexture();  // the back end's own, as RGBA
        return;
    }
    atlas.ClearTexData();
    atlas.SetTexID(reinterpret_cast<ImTextureID>(h.fontTexture));
}

Window::~Window() {
    if (!m_Handle || !m_Handle->window) return;
    glfwMakeContextCurrent(m_Handle->window);
    if (m_Handle->gui) {
        Gui::Immediate::SetFonts(nullptr);
        ImGui::SetCurrentContext(m_Handle->gui);
        if (m_Handle->openGlBackend) ImGui_ImplOpenGL3_Shutdown();
        if (m_Handle->glfwBackend) ImGui_ImplGlfw_Shutdown();
        ImGui::DestroyContext(m_Handle->gui);
    }
    if (m_Handle->fontTexture && m_Renderer) m_Renderer->DeleteTexture(m_Handle->fontTexture);
    m_Renderer.reset();  // its GL objects go while the context is still there
    glfwMakeContextCurrent(nullptr);
    glfwDestroyWindow(m_Handle->window);
}

std::string KeyName(int key, int mods) {
    switch (key) {
        case GLFW_KEY_SPACE: return "Space";
        case GLFW_KEY_ENTER:
        case GLFW_KEY_KP_ENTER: return "Enter";
        case GLFW_KEY_ESCAPE: return "Escape";
        case GLFW_KEY_BACKSPACE: return "Backspace";
        case GLFW_KEY_LEFT: return "Left";
        case GLFW_KEY_RIGHT: return "Right";
        case GLFW_KEY_UP: return "Up";
        case GLFW_KEY_DOWN: return "Down";
        default: break;
    }
    if (key >= GLFW_KEY_KP_0 && key <= GLFW_KEY_KP_9) return std::string(1, static_cast<char>('0' + key - GLFW_KEY_KP_0));
    if (key == GLFW_KEY_Z && (mods & GLFW_MOD_CONTROL)) return "Ctrl+Z";
    if (key > GLFW_KEY_SPACE && key < 128) return std::string(1, static_cast<char>(key));
    return "";
}

void Window::OnKey(int key, int mods) const {
    // Typing into a developer window is not a game key.
    if (m_Handle->gui) {
        ImGui::SetCurrentContext(m_Handle->gui);
        if (ImGui::GetIO().WantCaptureKeyboard) return;
    }
    const std::string name = KeyName(key, mods);
    if (m_OnKey && !name.empty()) m_OnKey(name);
}

glm::vec2 Window::CursorPixel() const {
    double x = 0, y = 0;
    glfwGetCursorPos(m_Handle->window, &x, &y);
    int windowWidth = 0, windowHeight = 0;
    glfwGetWindowSize(m_Handle->window, &windowWidth, &windowHeight);
    if (windowWidth <= 0 || windowHeight <= 0) return {-1.0f, -1.0f};
    // The cursor comes in screen coordinates; on a high-density display the framebuffer has more pixels.
    const glm::vec2 scale = glm::vec2(FramebufferSize()) / glm::vec2(windowWidth, windowHeight);
    return glm::vec2(static_cast<float>(x), static_cast<float>(y)) * scale;
}

void Window::OnClick() {
    m_PressTaken = false;
    // A click on a developer window is that window's.
    if (m_Handle->gui) {
        ImGui::SetCurrentContext(m_Handle->gui);
        if (ImGui::GetIO().WantCaptureMouse) return;
    }
    const glm::vec2 pixel = CursorPixel();
    if (pixel.x < 0.0f) return;
    const glm::vec2 frame(FramebufferSize());
    bool taken = m_Handle->ads.PressAt(pixel, frame);
    if (!taken)
        if (UI::EventSystem* events = UI::EventSystem::Current()) taken = events->PressAt(pixel).graphic != nullptr;
    m_PressTaken = taken;
    if (!taken) TapAt(pixel);
}

void Window::OnRelease() {
    const glm::vec2 pixel = CursorPixel();
    const bool taken = m_PressTaken;
    m_PressTaken = false;
    if (pixel.x < 0.0f || !m_OnRelease) return;
    m_OnRelease(pixel, taken);
}

bool Window::ClickAt(const glm::vec2& pixel) {
    if (m_Handle->ads.PressAt(pixel, glm::vec2(FramebufferSize()))) return true;
    // A widget that is hit swallows the click, pressed or not: it never also taps the board.
    if (UI::EventSystem* events = UI::EventSystem::Current())
        if (events->PressAt(pixel).graphic) return true;
    return TapAt(pixel);
}

bool Window::TapAt(const glm::vec2& pixel) {
    Render::Camera* camera = Render::Camera::Main();
    const glm::ivec2 size = FramebufferSize();
    if (!camera || size.x <= 0 || size.y <= 0) return false;
    camera->aspect = static_cast<float>(size.x) / static_cast<float>(size.y);
    const Input::Ray ray = Input::PixelToRay(camera->ViewProjection(), pixel, glm::vec2(size));
    Input::TapTarget* target = Input::PickTapTarget(ray);
    return target && target->Touch();
}

void Window::PollEvents() { glfwPollEvents(); }

bool Window::ShouldClose() const { return glfwWindowShouldClose(m_Handle->window) == GLFW_TRUE; }

glm::ivec2 Window::FramebufferSize() const {
    glm::ivec2 size{0};
    glfwGetFramebufferSize(m_Handle->window, &size.x, &size.y);
    return size;
}

void Window::RenderFrame() {
    const glm::ivec2 size = FramebufferSize();
    m_Renderer->Prepare(size.x, size.y);
    BuildGui();
    m_Renderer->DrawPrepared(false);
    RenderGui(nullptr);
}

bool Window::RenderFrameIfChanged() {
    Handle& h = *m_Handle;
    const glm::ivec2 size = FramebufferSize();
    const bool sceneStill = m_Renderer->Prepare(size.x, size.y);
    const std::uint64_t gui = BuildGui();
    const bool guiStill = gui == h.lastGui;
    if (sceneStill && guiStill && !h.damaged) return false;
    // Particles under still screens (the win's confetti): from the renderer's layers, so the
    // board and the screens are not drawn again under every piece.
    if (h.backBufferKept && guiStill && !h.damaged && m_Renderer->ParticlesInPlay() &&
        m_Renderer->DrawPreparedLayered(gui, [this] { RenderGui(nullptr); })) {
        h.framesWithoutLayers = 0;
        return true;
    }
    if (m_Renderer->HasLayers() && ++h.framesWithoutLayers > LAYERS_KEPT_FRAMES) m_Renderer->ReleaseLayers();
    // The back buffer still holds the last frame: only the pixels the scene changed are drawn,
    // the screens over them included.
    const std::optional<Render::Renderer::Pixels> changed = m_Renderer->ChangedPixels();
    if (h.backBufferKept && guiStill && !h.damaged && changed) {
        m_Renderer->DrawPrepared(true);
        RenderGui(&*changed);
    } else {
        m_Renderer->DrawPrepared(false);
        RenderGui(nullptr);
    }
    return true;
}

bool Window::DrawsChangedOnly() const { return m_Handle->backBufferKept; }

bool Window::Idle() const {
    return m_Handle->iconified || glfwGetWindowAttrib(m_Handle->window, GLFW_ICONIFIED) == GLFW_TRUE ||
           glfwGetWindowAttrib(m_Handle->window, GLFW_VISIBLE) == GLFW_FALSE;
}

void Window::SetVisible(bool visible) {
    if (visible) {
        glfwShowWindow(m_Handle->window);
        m_Handle->damaged = true;
    } else {
        glfwHideWindow(m_Handle->window);
    }
}

void Window::RequestClose() {
    glfwSetWindowShouldClose(m_Handle->window, GLFW_TRUE);
    glfwPostEmptyEvent();
}

void Window::RenderGui(const Render::Renderer::Pixels* clip) {
    Handle& h = *m_Handle;
    ImGui::SetCurrentContext(h.gui);
    ImDrawData* data = ImGui::GetDrawData();
    if (clip && data) {
        if (clip->width <= 0 || clip->height <= 0) return;
        // GL's pixels count up from the bottom; ImGui's points down from the top.
        const ImVec2 scale = data->FramebufferScale.x > 0.0f ? data->FramebufferScale : ImVec2(1.0f, 1.0f);
        const float frameHeight = data->DisplaySize.y * scale.y;
        const ImVec4 area(data->DisplayPos.x + static_cast<float>(clip->x) / scale.x,
                          data->DisplayPos.y + (frameHeight - static_cast<float>(clip->y + clip->height)) / scale.y,
                          data->DisplayPos.x + static_cast<float>(clip->x + clip->width) / scale.x,
                          data->DisplayPos.y + (frameHeight - static_cast<float>(clip->y)) / scale.y);
        for (int n = 0; n < data->CmdListsCount; ++n)
            for (ImDrawCmd& cmd : data->CmdLists[n]->CmdBuffer) {
                cmd.ClipRect.x = std::max(cmd.ClipRect.x, area.x);
                cmd.ClipRect.y = std::max(cmd.ClipRect.y, area.y);
                cmd.ClipRect.z = std::min(cmd.ClipRect.z, area.z);
                cmd.ClipRect.w = std::min(cmd.ClipRect.w, area.w);
            }
    }
    ImGui_ImplOpenGL3_RenderDrawData(data);
    h.lastGui = h.builtGui;
    h.damaged = false;
}

std::uint64_t Window::BuildGui() {
    Handle& h = *m_Handle;
    ImGui::SetCurrentContext(h.gui);
    if (!h.fontUploaded) {
        h.fontUploaded = true;
        UploadFontAtlas();
    }
    ImGui_ImplOpenGL3_NewFrame();
    // The atlas is in a texture now: its CPU copies are not needed again.
    ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
    if (atlas.TexPixelsAlpha8 || atlas.TexPixelsRGBA32) atlas.ClearTexData();
    ImGui_ImplGlfw_NewFrame();
    ImGuiIO& io = ImGui::GetIO();
    if (!(io.DeltaTime > 0.0f)) io.DeltaTime = 1e-4f;  // two frames within one clock tick
    ImGui::NewFrame();
    const glm::vec2 frame(FramebufferSize());
    const float pixelsPerPoint = io.DisplayFramebufferScale.y > 0.0f ? io.DisplayFramebufferScale.y : 1.0f;
    // The background list lies under every ImGui window, so developer windows stay usable.
    ImDrawList& list = *ImGui::GetBackgroundDrawList();
    h.screens.Draw(list, frame, pixelsPerPoint, Gui::ScreenDrawer::Layer::UnderAds);
    h.ads.Draw(list, frame, pixelsPerPoint);
    h.screens.Draw(list, frame, pixelsPerPoint, Gui::ScreenDrawer::Layer::OverAds);
    if (m_OnGui) {
        // As with lifecycle calls, a throwing handler is logged and the frame goes on.
        try {
            m_OnGui();
        } catch (const std::exception& e) {
            Engine::Log::Exception(std::string("Window: GUI handler: ") + e.what());
        }
    }
    ImGui::Render();
    return m_Handle->builtGui = DigestGui(ImGui::GetDrawData());
}

void Window::Present() { glfwSwapBuffers(m_Handle->window); }

void Window::Finish() { m_Renderer->Finish(); }

Render::Image Window::ReadPixels() const {
    const glm::ivec2 size = FramebufferSize();
    return m_Renderer->ReadPixels(size.x, size.y);
}

bool Window::Screenshot(const std::string& path, std::string& error) const {
    return WritePng(ReadPixels(), path, error);
}

int Window::Run(const RunOptions& options) {
    auto& world = Engine::World::Instance();
    world.SetClock(std::make_shared<Engine::SystemClock>());
    std::optional<std::int64_t> frames = options.frames;
    if (!options.screenshot.empty() && (!frames || *frames < 1)) frames = std::max<std::int64_t>(frames.value_or(1), 1);

    int status = 0;
    FramePacer pacer(Engine::Application::TargetFrameRate());
    for (std::int64_t frame = 0; !frames || frame < *frames; ++frame) {
        PollEvents();
        if (ShouldClose()) break;
        // Hidden, iconified or paused, an open-ended run draws nothing and sleeps until an event
        // comes (the world waits too, as an app in the background does). A run of counted frames
        // (tests, screenshots, often in a hidden window) draws them all.
        if (!frames && Idle()) {
            while (!ShouldClose() && Idle()) glfwWaitEvents();
            m_Handle->damaged = true;
            continue;
        }
        world.Frame();
        const bool last = frames && frame + 1 == *frames;
        bool drawn = true;
        if (last && !options.screenshot.empty()) {
            RenderFrame();
            std::string error;
            if (Screenshot(options.screenshot, error)) {
                Engine::Log::Message("Window: screenshot written to " + options.screenshot);
            } else {
                Engine::Log::Error("Window: " + error);
                status = 1;
            }
        } else {
            // Nothing changed: the picture on screen is still right, nothing is drawn or shown.
            drawn = RenderFrameIfChanged();
        }
        if (drawn) Present();
        if (!frames || frame + 1 < *frames) pacer.Wait();
    }
    world.Quit();
    return status;
}

}  // namespace Desktop

#include "platform/window/Window.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <backends/imgui_impl_glfw.h>
#include <imgui.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <exception>
#include <thread>
#include <unordered_map>
#include <vector>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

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

#ifdef __EMSCRIPTEN__
// The page's canvas keeps its drawing buffer from one frame to the next, as a CPU rasteriser's
// back buffer does, so a frame draws only what changed (GLFW has no hint for it). Asked of the
// canvas before GLFW makes its context.
EM_JS(void, KeepCanvasDrawingBuffer, (), {
    var canvas = Module['canvas'];
    if (!canvas || canvas.huestackKeeps) return;
    var make = canvas.getContext;
    canvas.getContext = function(type, attributes) {
        if (type == 'webgl2' || type == 'webgl') {
            attributes = Object.assign({}, attributes || {}, { preserveDrawingBuffer: true });
        }
        return make.call(canvas, type, attributes);
    };
    canvas.huestackKeeps = true;
});

EM_JS(int, CanvasKeepsDrawingBuffer, (), {
    var gl = Module['ctx'];
    var attributes = gl ? gl.getContextAttributes() : null;
    return attributes && attributes.preserveDrawingBuffer ? 1 : 0;
});
#endif

}  // namespace

struct GuiMark {
    const void* key = nullptr;
    int part = 0;
    std::uint64_t digest = 0;
    Render::Renderer::Pixels box;
};

struct Window::Handle {
    GLFWwindow* window = nullptr;
    // The screens' ImGui context with its platform back end; one per window. Its lists are drawn
    // by our renderer (DrawGui), which asks GL nothing in a frame.
    ImGuiContext* gui = nullptr;
    bool glfwBackend = false;
    std::vector<Render::Renderer::GuiList> guiLists;  // the last frame's, kept for their storage
    std::vector<std::vector<ImDrawIdx>> guiIndices;   // per list, the triangles a clipped frame draws
    Gui::Fonts fonts;
    Gui::ScreenDrawer screens{&fonts};
    Gui::AdCover ads{&fonts};
    std::uint64_t lastGui = 0;   // what the last drawn frame's screens were (a digest of ImGui's lists)
    std::uint64_t builtGui = 0;  // the same for the ImGui frame built last
    // The parts of the screens (each graphic, what lies over them) with their digests and boxes,
    // for the last drawn frame and, when it differs from that, the frame built last: a change
    // of a few graphics draws their boxes only.
    std::vector<Gui::ScreenDrawer::Span> spans;
    std::vector<GuiMark> lastMarks, builtMarks;
    bool marksBuilt = false;
    bool damaged = true;         // the window's pixels need drawing whatever changed (shown, exposed)
    bool iconified = false;
    bool backBufferKept = false;  // a swap leaves the frame in the back buffer (a CPU rasteriser's copy)
    std::uintptr_t fontTexture = 0;  // the atlas as coverage
    bool fontUploaded = false;       // at the first frame, after the window shows
    int framesWithoutLayers = 0;  // drawn since the renderer's layers were last used
};

// ImGui's lists go to the renderer as they stand.
static_assert(sizeof(ImDrawIdx) == sizeof(std::uint16_t), "the renderer draws 16-bit indices");
static_assert(sizeof(ImDrawVert) == sizeof(Render::Renderer::GuiVertex) &&
                  offsetof(ImDrawVert, pos) == offsetof(Render::Renderer::GuiVertex, x) &&
                  offsetof(ImDrawVert, uv) == offsetof(Render::Renderer::GuiVertex, u) &&
                  offsetof(ImDrawVert, col) == offsetof(Render::Renderer::GuiVertex, rgba),
              "ImDrawVert and the renderer's vertex differ");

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

std::uint64_t Fnv(std::uint64_t h, const void* bytes, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(bytes);
    for (std::size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

// The framebuffer pixels (origin bottom left, a pixel of margin) that vertices [first, end) of
// the list can touch.
Render::Renderer::Pixels BoxOfVertices(const ImDrawList& list, int first, int end, const ImDrawData& data, int width,
                                       int height) {
    const ImVec2 scale = data.FramebufferScale.x > 0.0f ? data.FramebufferScale : ImVec2(1.0f, 1.0f);
    float minX = 1e30f, maxX = -1e30f, minY = 1e30f, maxY = -1e30f;
    for (int i = first; i < end && i < list.VtxBuffer.Size; ++i) {
        const ImVec2 p = list.VtxBuffer[i].pos;
        const float x = (p.x - data.DisplayPos.x) * scale.x;
        const float y = static_cast<float>(height) - (p.y - data.DisplayPos.y) * scale.y;
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    if (maxX < minX) return {};
    const int x0 = std::clamp(static_cast<int>(std::floor(minX)) - 2, 0, width);
    const int y0 = std::clamp(static_cast<int>(std::floor(minY)) - 2, 0, height);
    const int x1 = std::clamp(static_cast<int>(std::ceil(maxX)) + 2, 0, width);
    const int y1 = std::clamp(static_cast<int>(std::ceil(maxY)) + 2, 0, height);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// The boxes where the screens of `now` differ from those of `was`: each part that changed,
// came or went, where it was and where it is. None when that cannot be told apart from a
// change everywhere: parts drawn in another order (what overlaps may now lie the other way).
std::optional<std::vector<Render::Renderer::Pixels>> ChangedGui(const std::vector<GuiMark>& was,
                                                                 const std::vector<GuiMark>& now) {
    auto index = [](const std::vector<GuiMark>& marks, std::unordered_map<const void*, std::vector<std::size_t>>& at) {
        for (std::size_t i = 0; i < marks.size(); ++i) at[marks[i].key].push_back(i);
    };
    std::unordered_map<const void*, std::vector<std::size_t>> wasAt, nowAt;
    index(was, wasAt);
    index(now, nowAt);
    auto find = [](const std::unordered_map<const void*, std::vector<std::size_t>>& at,
                   const std::vector<GuiMark>& marks, const GuiMark& m) -> const GuiMark* {
        const auto it = at.find(m.key);
        if (it == at.end()) return nullptr;
        for (const std::size_t i : it->second)
            if (marks[i].part == m.part) return &marks[i];
        return nullptr;
    };
    // The parts in both, in the order of each: they must agree.
    std::vector<const GuiMark*> commonWas, commonNow;
    for (const GuiMark& m : was)
        if (find(nowAt, now, m)) commonWas.push_back(&m);
    for (const GuiMark& m : now)
        if (const GuiMark* w = find(wasAt, was, m)) commonNow.push_back(w);
    if (commonWas != commonNow) return std::nullopt;
    std::vector<Render::Renderer::Pixels> boxes;
    for (const GuiMark& m : now) {
        const GuiMark* w = find(wasAt, was, m);
        if (w && w->digest == m.digest) continue;
        boxes.push_back(m.box);
        if (w) boxes.push_back(w->box);
    }
    for (const GuiMark& m : was)
        if (!find(nowAt, now, m)) boxes.push_back(m.box);
    return boxes;
}

Render::Renderer::Pixels Intersect(const Render::Renderer::Pixels& a, const Render::Renderer::Pixels& b) {
    const int left = std::max(a.x, b.x), bottom = std::max(a.y, b.y);
    const int right = std::min(a.x + a.width, b.x + b.width), top = std::min(a.y + a.height, b.y + b.height);
    return {left, bottom, std::max(0, right - left), std::max(0, top - bottom)};
}

// Where ImGui's points fall in framebuffer pixels (origin bottom left).
struct PointsToPixels {
    float originX, originY, scaleX, scaleY;
    int height;
};

// Appends to `kept` the triangles of `cmd` whose box (a pixel wider each way, for the
// rasteriser's rounding) meets `box`: the others have no pixel in it. Indices stay as they are,
// counted from the command's own first vertex.
void KeepTrianglesIn(const ImDrawList& list, const ImDrawCmd& cmd, const Render::Renderer::Pixels& box,
                     const PointsToPixels& to, std::vector<ImDrawIdx>& kept) {
    const auto vertices = static_cast<std::size_t>(list.VtxBuffer.Size);
    const auto end = std::min<std::size_t>(static_cast<std::size_t>(cmd.IdxOffset) + cmd.ElemCount,
                                           static_cast<std::size_t>(list.IdxBuffer.Size));
    const float left = static_cast<float>(box.x) - 1.0f, right = static_cast<float>(box.x + box.width) + 1.0f;
    const float bottom = static_cast<float>(box.y) - 1.0f, top = static_cast<float>(box.y + box.height) + 1.0f;
    for (std::size_t i = cmd.IdxOffset; i + 3 <= end; i += 3) {
        float minX = 1e30f, maxX = -1e30f, minY = 1e30f, maxY = -1e30f;
        bool valid = true;
        for (std::size_t k = 0; k < 3; ++k) {
            const std::size_t v = cmd.VtxOffset + list.IdxBuffer[static_cast<int>(i + k)];
            if (v >= vertices) {
                valid = false;
                break;
            }
            const ImVec2 p = list.VtxBuffer[static_cast<int>(v)].pos;
            const float x = (p.x - to.originX) * to.scaleX;
            const float y = static_cast<float>(to.height) - (p.y - to.originY) * to.scaleY;
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
        if (!valid || maxX < left || minX > right || maxY < bottom || minY > top) continue;
        kept.insert(kept.end(), {list.IdxBuffer[static_cast<int>(i)], list.IdxBuffer[static_cast<int>(i + 1)],
                                 list.IdxBuffer[static_cast<int>(i + 2)]});
    }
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
#ifdef __EMSCRIPTEN__
        glfwWindowHint(GLFW_ALPHA_BITS, 0);  // an opaque canvas: the page composites it without blending
#endif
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
#ifdef __EMSCRIPTEN__
    KeepCanvasDrawingBuffer();
#endif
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
#ifdef __EMSCRIPTEN__
    // A swap is the browser's, after the frame: the canvas's own attributes tell.
    self->m_Handle->backBufferKept = CanvasKeepsDrawingBuffer() != 0;
#else
    if (self->m_Renderer->Software()) self->m_Handle->backBufferKept = self->m_Renderer->SwapKeepsBackBuffer([window] {
        glfwSwapBuffers(window);
    });
#endif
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
    if (!h.glfwBackend) {
        error = "cannot draw the screens: the Dear ImGui platform back end did not start";
        return false;  // the destructor takes down what did start
    }
    // The renderer draws the lists (its program is built with the others, before the shader
    // compiler goes); a draw's own first vertex is honoured, so long lists need not split.
    io.BackendRendererName = "huestack";
    io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
#ifdef __EMSCRIPTEN__
    // The page's cursor is the browser's: setting it each frame only costs the page's time.
    io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
#endif
    return true;
}

void Window::UploadFontAtlas() {
    Handle& h = *m_Handle;
    // One byte a pixel, sampled as white with that alpha: the same picture as an RGBA atlas
    // (4 MB in memory and 4 MB more in the GL driver, for white pixels that differ only in alpha).
    ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
    unsigned char* alpha = nullptr;
    int width = 0, height = 0;
    atlas.GetTexDataAsAlpha8(&alpha, &width, &height);
    h.fontTexture = m_Renderer->MakeCoverageTexture(alpha, width, height);
    if (!h.fontTexture) {
        Engine::Log::Error("Window: the screens' font atlas could not be made; their text is not drawn");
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
    // The screens changed in a few parts: their boxes are drawn as the scene's are.
    std::optional<std::vector<Render::Renderer::Pixels>> guiChanged;
    if (!guiStill && h.backBufferKept && !h.damaged && h.marksBuilt) guiChanged = ChangedGui(h.lastMarks, h.builtMarks);
    const std::optional<Render::Renderer::Pixels> changed = m_Renderer->ChangedPixels();
    if (h.backBufferKept && (guiStill || guiChanged) && !h.damaged && changed) {
        if (guiChanged)
            for (const Render::Renderer::Pixels& box : *guiChanged) m_Renderer->AddChangedPixels(box);
        m_Renderer->DrawPrepared(true, [this](const Render::Renderer::Pixels* part) { RenderGui(part); });
        GuiDrawn();  // also when no box was drawn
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
    const ImDrawData* data = ImGui::GetDrawData();
    if (clip && (clip->width <= 0 || clip->height <= 0)) return;
    const ImVec2 scale = data && data->FramebufferScale.x > 0.0f ? data->FramebufferScale : ImVec2(1.0f, 1.0f);
    const int width = data ? static_cast<int>(data->DisplaySize.x * scale.x) : 0;
    const int height = data ? static_cast<int>(data->DisplaySize.y * scale.y) : 0;
    if (width > 0 && height > 0) {
        // Each command's clip in framebuffer pixels (GL's count up from the bottom, ImGui's points
        // down from the top), within the changed pixels when only those are drawn.
        const int x0 = clip ? clip->x : 0, y0 = clip ? clip->y : 0;
        const int x1 = clip ? clip->x + clip->width : width, y1 = clip ? clip->y + clip->height : height;
        const auto lists = static_cast<std::size_t>(data->CmdListsCount);
        h.guiLists.resize(lists);
        h.guiIndices.resize(lists);
        for (std::size_t n = 0; n < lists; ++n) {
            const ImDrawList* source = data->CmdLists[n];
            Render::Renderer::GuiList& list = h.guiLists[n];
            std::vector<ImDrawIdx>& kept = h.guiIndices[n];
            kept.clear();
            list.vertices = reinterpret_cast<const Render::Renderer::GuiVertex*>(source->VtxBuffer.Data);
            list.vertexCount = static_cast<std::size_t>(source->VtxBuffer.Size);
            list.draws.clear();
            for (const ImDrawCmd& cmd : source->CmdBuffer) {
                if (cmd.UserCallback) continue;  // none of ours adds one
                const float minX = (cmd.ClipRect.x - data->DisplayPos.x) * scale.x;
                const float minY = (cmd.ClipRect.y - data->DisplayPos.y) * scale.y;
                const float maxX = (cmd.ClipRect.z - data->DisplayPos.x) * scale.x;
                const float maxY = (cmd.ClipRect.w - data->DisplayPos.y) * scale.y;
                if (maxX <= minX || maxY <= minY) continue;
                const int sx = static_cast<int>(minX), sy = static_cast<int>(static_cast<float>(height) - maxY);
                const Render::Renderer::Pixels box = Intersect(
                    {sx, sy, static_cast<int>(maxX - minX), static_cast<int>(maxY - minY)}, {x0, y0, x1 - x0, y1 - y0});
                if (box.width <= 0 || box.height <= 0) continue;
                Render::Renderer::GuiDraw draw{box, reinterpret_cast<std::uintptr_t>(cmd.TextureId), cmd.IdxOffset,
                                               cmd.ElemCount, cmd.VtxOffset};
                // Only the changed pixels drawn: the triangles wholly outside them are left out,
                // since a rasteriser still transforms and bins what the scissor then drops (most of
                // the screens, at rest).
                if (clip) {
                    draw.firstIndex = static_cast<std::uint32_t>(kept.size());
                    KeepTrianglesIn(*source, cmd, box, {data->DisplayPos.x, data->DisplayPos.y, scale.x, scale.y, height},
                                    kept);
                    draw.indexCount = static_cast<std::uint32_t>(kept.size()) - draw.firstIndex;
                    if (draw.indexCount == 0) continue;
                }
                list.draws.push_back(draw);
            }
            list.indices = clip ? kept.data() : source->IdxBuffer.Data;
            list.indexCount = clip ? kept.size() : static_cast<std::size_t>(source->IdxBuffer.Size);
        }
        const Render::Renderer::GuiView view{data->DisplayPos.x, data->DisplayPos.y,
                                             data->DisplayPos.x + data->DisplaySize.x,
                                             data->DisplayPos.y + data->DisplaySize.y};
        m_Renderer->DrawGui(width, height, view, h.guiLists);
    }
    GuiDrawn();
}

void Window::GuiDrawn() {
    Handle& h = *m_Handle;
    h.lastGui = h.builtGui;
    h.damaged = false;
    if (h.marksBuilt) {
        h.lastMarks.swap(h.builtMarks);
        h.marksBuilt = false;
    }
}

void Window::MarkGui() {
    Handle& h = *m_Handle;
    h.builtMarks.clear();
    const ImDrawData* data = ImGui::GetDrawData();
    const glm::ivec2 size = FramebufferSize();
    if (!data) return;
    const ImDrawList* background = ImGui::GetBackgroundDrawList();
    auto digest = [](const ImDrawList& list, int firstVertex, int vertexEnd, int firstIndex, int indexEnd) {
        std::uint64_t d = Fnv(1469598103934665603ull, list.VtxBuffer.Data + firstVertex,
                              static_cast<std::size_t>(std::max(0, vertexEnd - firstVertex)) * sizeof(ImDrawVert));
        return Fnv(d, list.IdxBuffer.Data + firstIndex,
                   static_cast<std::size_t>(std::max(0, indexEnd - firstIndex)) * sizeof(ImDrawIdx));
    };
    for (const Gui::ScreenDrawer::Span& span : h.spans)
        h.builtMarks.push_back({span.graphic, 0, digest(*background, span.firstVertex, span.vertexEnd, span.firstIndex, span.indexEnd),
                                BoxOfVertices(*background, span.firstVertex, span.vertexEnd, *data, size.x, size.y)});
    for (int n = 0; n < data->CmdListsCount; ++n) {
        const ImDrawList& list = *data->CmdLists[n];
        // Its commands (clips, textures) as a part over the whole frame: a change there is everywhere.
        std::uint64_t commands = Fnv(1469598103934665603ull, &list.CmdBuffer.Size, sizeof list.CmdBuffer.Size);
        for (const ImDrawCmd& cmd : list.CmdBuffer) {
            commands = Fnv(commands, &cmd.ClipRect, sizeof cmd.ClipRect);
            commands = Fnv(commands, &cmd.TextureId, sizeof cmd.TextureId);
        }
        h.builtMarks.push_back({&list, 1, commands, {0, 0, size.x, size.y}});
        // Another list (the developer's windows) as one part; the spans cover the background list.
        if (&list != background)
            h.builtMarks.push_back({&list, 0, digest(list, 0, list.VtxBuffer.Size, 0, list.IdxBuffer.Size),
                                    BoxOfVertices(list, 0, list.VtxBuffer.Size, *data, size.x, size.y)});
    }
    h.marksBuilt = true;
}

std::uint64_t Window::BuildGui() {
    Handle& h = *m_Handle;
    ImGui::SetCurrentContext(h.gui);
    if (!h.fontUploaded) {
        h.fontUploaded = true;
        UploadFontAtlas();
    }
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
    // What each graphic drew, and the ad and what the GUI handler adds as parts of their own.
    h.spans.clear();
    auto part = [&list](const void* key, int vertex, int index) {
        return Gui::ScreenDrawer::Span{key, vertex, list.VtxBuffer.Size, index, list.IdxBuffer.Size};
    };
    h.screens.Draw(list, frame, pixelsPerPoint, Gui::ScreenDrawer::Layer::UnderAds, &h.spans);
    const int adsVertex = list.VtxBuffer.Size, adsIndex = list.IdxBuffer.Size;
    h.ads.Draw(list, frame, pixelsPerPoint);
    h.spans.push_back(part(&h.ads, adsVertex, adsIndex));
    h.screens.Draw(list, frame, pixelsPerPoint, Gui::ScreenDrawer::Layer::OverAds, &h.spans);
    const int handlerVertex = list.VtxBuffer.Size, handlerIndex = list.IdxBuffer.Size;
    if (m_OnGui) {
        // As with lifecycle calls, a throwing handler is logged and the frame goes on.
        try {
            m_OnGui();
        } catch (const std::exception& e) {
            Engine::Log::Exception(std::string("Window: GUI handler: ") + e.what());
        }
    }
    h.spans.push_back(part(&h.spans, handlerVertex, handlerIndex));
    ImGui::Render();
    h.builtGui = DigestGui(ImGui::GetDrawData());
    h.marksBuilt = false;
    if (h.builtGui != h.lastGui) MarkGui();  // only what changed is told apart, and only then
    return h.builtGui;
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

#pragma once
// The desktop window: a GLFW window with an OpenGL 3.3 core context, shaped like the device it
// stands in for, that runs the world's frames and draws them.
//
//   Open        the window, its context and the renderer; Engine::Screen set from the device
//   Run         the frame loop: events, World::Frame on the system clock, drawing, swapping,
//               holding Application::TargetFrameRate by sleeping (the swap does not wait for
//               vsync); closing the window is the application quitting. A frame in which
//               nothing changed (scene, screens, window) is neither drawn nor shown; while the
//               window is hidden or iconified (the application paused) an open-ended run
//               draws nothing and sleeps until the next event
//   screens     every frame the canvases of the scene (platform/ui widgets) and the ad on screen
//               are drawn over the 3D scene with Dear ImGui, so screenshots show them; the GUI
//               handler may add ImGui windows of its own (the developer panel)
//   keys        presses go to the key handler as GLFW key codes (letters as upper-case ASCII)
//   clicks      a left click goes, in turn, to an ImGui window under the cursor, the ad on
//               screen (its cover takes every click), the screens' event system (a hit widget
//               takes it), and only then to the tap target under the cursor (ClickAt, TapAt)
//   releases     a left release goes to the release handler with its framebuffer pixel and
//               whether the ad or a screen widget took the press that began it (an ImGui
//               window's press is not one of those)
//   minimising  pauses the application, restoring resumes it

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <glm/glm.hpp>

#include "platform/gui/Fonts.h"
#include "platform/render/Image.h"
#include "platform/render/Renderer.h"
#include "platform/window/DevicePreset.h"


namespace Desktop {

// A GLFW key as the game names it: "Space", "Enter", "Escape", "Backspace", "Left", "Right",
// "Up", "Down", "Ctrl+Z", a letter or digit as itself, other printable keys as their character;
// empty for keys the game has no name for.
std::string KeyName(int key, int mods);

struct WindowSettings {
    DevicePreset device = PhonePreset();
    bool visible = true;
    std::string title = "HueStack";
    int samples = 4;  // multisampling of the framebuffer, 0 for none
    bool multisampleInSoftware = false;  // keep multisampling on a software rasteriser too
    // The screens' TrueType font; when it cannot be loaded the error is logged and text is drawn
    // with Dear ImGui's built-in font.
    std::string font = Gui::Fonts::DEFAULT_PATH;
};

struct RunOptions {
    std::optional<std::int64_t> frames;  // stop after this many frames; none: until closed
    std::string screenshot;              // write the last frame here as PNG (at least one frame runs)
};

class Window {
public:
    // Null, with the reason, when there is no display or no suitable GL context.
    static std::unique_ptr<Window> Open(const WindowSettings& settings, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Key presses by name (KeyName), while no developer window takes the keyboard.
    void SetKeyHandler(std::function<void(const std::string& name)> handler) { m_OnKey = std::move(handler); }
    void SetReleaseHandler(std::function<void(const glm::vec2& pixel, bool pressTaken)> handler) {
        m_OnRelease = std::move(handler);
    }
    // Called every frame inside the ImGui frame, after the screens are drawn: ImGui windows go here.
    void SetGuiHandler(std::function<void()> handler) { m_OnGui = std::move(handler); }

    // Runs frames until the window closes or options.frames ran, then quits the application.
    // 0, or 1 when the screenshot could not be written.
    int Run(const RunOptions& options);

    // The parts of a frame, for callers that drive the window themselves.
    void PollEvents();
    bool ShouldClose() const;
    void RenderFrame();  // draws the world, then the screens and the ad, into the back buffer
    // The same, unless nothing changed since the last frame drawn: then false and nothing drawn.
    bool RenderFrameIfChanged();
    bool Idle() const;    // hidden or iconified: an open-ended Run draws nothing and sleeps
    bool DrawsChangedOnly() const;  // the swap keeps the back buffer, so a frame draws only what changed
    void SetVisible(bool visible);  // shows or hides the window
    void RequestClose();  // from any thread: Run ends after the frame it is in (or wakes to end)
    void Present();      // puts the frame drawn on screen (swaps the buffers)
    void Finish();       // waits until drawing is done

    Render::Image ReadPixels() const;  // the back buffer as last drawn, before Present
    bool Screenshot(const std::string& path, std::string& error) const;

    // A touch at a framebuffer pixel (origin top-left): the nearest active tap target under it
    // takes it. True when one did.
    bool TapAt(const glm::vec2& pixel);
    // A click at a framebuffer pixel, routed as a mouse click is (without the ImGui windows):
    // the ad on screen, then the screens' widgets, then TapAt. True when any of them took it.
    bool ClickAt(const glm::vec2& pixel);

    glm::ivec2 FramebufferSize() const;
    const DevicePreset& Device() const { return m_Device; }
    Render::Renderer& Renderer() { return *m_Renderer; }

private:
    struct Handle;
    Window(std::unique_ptr<Handle> handle, const DevicePreset& device);
    void OnKey(int key, int mods) const;
    void OnClick();
    void OnRelease();
    glm::vec2 CursorPixel() const;
    bool StartGui(const std::string& font, std::string& error);
    void UploadFontAtlas();
    std::uint64_t BuildGui();  // the screens' ImGui frame, built; a digest of what it draws
    // Draws the frame BuildGui built; with a clip, only inside those framebuffer pixels.
    void RenderGui(const Render::Renderer::Pixels* clip);
    void GuiDrawn();  // the frame BuildGui built is on screen now
    void MarkGui();   // the parts of the frame BuildGui built, to tell which of them change

    std::unique_ptr<Handle> m_Handle;
    std::unique_ptr<Render::Renderer> m_Renderer;
    DevicePreset m_Device;
    std::function<void(const std::string&)> m_OnKey;
    std::function<void()> m_OnGui;
    std::function<void(const glm::vec2&, bool)> m_OnRelease;
    bool m_PressTaken = false;  // by the ad or a screen widget
};

}  // namespace Desktop

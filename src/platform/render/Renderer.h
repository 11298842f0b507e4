#pragma once
// Draws the world: every active MeshRenderer at its object's world matrix, through the first
// active Camera, into the current GL framebuffer. The GL context is the caller's (the window's);
// nothing GL shows in this header.
//
// Order of a frame: opaque shapes (spheres, opaque quads), the background (fillsView quads, at
// the far plane behind them), then transparent ones (tubes and anything with alpha below 1) back
// to front, with blending, then the pieces of every playing ParticleBurst, blended.
//
// Each frame is compared with the last: a shape whose signature (shape, transform, colour, mesh
// version) is unchanged is still. Prepare says whether anything changed at all and which pixels
// the changes touch (where the changed shapes were and are now); a caller whose framebuffer still
// holds the last frame may draw only those (the same draws, clipped), since every other pixel
// would come out as it is.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/render/Image.h"

namespace Render {

class Renderer {
public:
    struct FrameStats {
        bool camera = false;  // a camera was found; without one only the clear colour shows
        int background = 0;
        int opaque = 0;
        int transparent = 0;
        int particles = 0;  // pieces of particle bursts drawn
        int live = 0;       // shapes that changed since the last frame (or are new in it)
        std::int64_t drawnPixels = 0;  // pixels drawn: the whole view, or only the changed ones
    };

    struct Pixels {  // framebuffer pixels, origin bottom left
        int x = 0, y = 0, width = 0, height = 0;
    };

    // The screens' triangles (Dear ImGui's draw lists, in a form of their own): vertices in
    // points with texture coordinates and a colour of four bytes (r, g, b, a), and draws of
    // their 16-bit indices, each clipped and with its texture.
    struct GuiVertex {
        float x = 0, y = 0, u = 0, v = 0;
        std::uint32_t rgba = 0;
    };
    struct GuiDraw {
        Pixels clip;                 // framebuffer pixels, origin bottom left
        std::uintptr_t texture = 0;  // from MakeCoverageTexture
        std::uint32_t firstIndex = 0, indexCount = 0, firstVertex = 0;
    };
    struct GuiList {
        const GuiVertex* vertices = nullptr;
        std::size_t vertexCount = 0;
        const std::uint16_t* indices = nullptr;
        std::size_t indexCount = 0;
        std::vector<GuiDraw> draws;
    };
    struct GuiView {  // the points shown, mapped onto the whole framebuffer
        float left = 0, top = 0, right = 1, bottom = 1;
    };

    Renderer();
    ~Renderer();  // releases GL objects: the context must still be current
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Whether the current context can be drawn in (OpenGL 3.3, or WebGL 2) and whether it
    // rasterises on the CPU; cheap, no shaders built. False, with the reason, when it cannot.
    bool Check(std::string& error);
    // Builds shaders and meshes in the current context (checking it first, unless Check passed);
    // false, with the reason, when it fails.
    bool Init(std::string& error);
    bool Ready() const;
    // Every program the window needs at rest is built: the GL driver may let go of its shader
    // compiler (Mesa's keeps its GLSL built-ins, about 6.6 MB, until told). The programs only
    // particles need come back from driver binaries made at Init; where a driver keeps none
    // they are built from source when first needed, and the compiler is let go again after.
    void ReleaseShaderCompiler();
    // Draws each program in each state a level's frame uses, into one pixel of the back buffer
    // (the first frame is drawn whole over it), so the GL driver builds its variants of them
    // now, before the game's data is loaded: its compiler's scratch memory is freed, and given
    // back with ReleaseShaderCompiler, before the rest of the program's memory piles up on it,
    // and the first frame comes sooner.
    void Prewarm();
    bool Software() const;  // the context rasterises on the CPU (Mesa's llvmpipe and the like)

    // Draws one frame into the framebuffer of the given size in pixels: Prepare, then DrawPrepared.
    void Draw(int width, int height);
    // Collects the frame to draw; true when it is exactly the last one (nothing moved, changed,
    // came or went, no particles, the same view), so it need not be drawn at all.
    bool Prepare(int width, int height);
    // The pixels the prepared frame changes (empty when none); none when it changes them all
    // (a new view, particles, a shape that cannot be bounded, the first frame).
    std::optional<Pixels> ChangedPixels() const;
    // Adds pixels that changed over the scene (the screens') to the prepared frame's changed
    // pixels; nothing when the frame changes all of them anyway.
    void AddChangedPixels(const Pixels& pixels);
    // Draws the prepared frame into the default framebuffer: all of it, or with changedOnly the
    // changed pixels alone, for a framebuffer that holds the last frame drawn. Those are drawn
    // as a few boxes (far-apart changes apart), and `over` (when given) draws what lies over the
    // scene in each box as soon as that box is drawn, or over the whole frame (null).
    void DrawPrepared(bool changedOnly, const std::function<void(const Pixels*)>& over = {});
    // Particles play in the prepared frame, or played in the last one drawn.
    bool ParticlesInPlay() const;
    // Draws the prepared frame and the screens over it into a default framebuffer that holds the
    // last frame drawn, from two layers kept between frames: the scene without its particles,
    // and the screens, drawn by `drawScreens` into a transparent layer whenever `screens` (what
    // they draw) differs from what the layer holds. The changed shapes are drawn again where
    // they changed, the particles' pixels come back from the scene's layer and the particles
    // are drawn over them; the screens' layer goes over all of that. So a frame under still
    // screens costs two copies and the particles, not the board and the screens again. False,
    // with nothing drawn, when the layers cannot be made.
    bool DrawPreparedLayered(std::uint64_t screens, const std::function<void()>& drawScreens);
    // Frees the layers (they come back when a frame needs them).
    void ReleaseLayers();
    bool HasLayers() const;
    const FrameStats& LastFrame() const;

    // Draws the lists in order into the bound framebuffer of width x height pixels, blended
    // over it (straight colour; over a transparent ground that gives premultiplied colour with
    // the coverage as alpha). Sets every GL state it uses and asks GL nothing, so a frame never
    // waits on the GPU for it (in a browser each question is a round trip to the GPU process).
    void DrawGui(int width, int height, const GuiView& view, const std::vector<GuiList>& lists);

    // Whether the default framebuffer's back buffer still holds the frame after `swap` shows
    // it (a CPU rasteriser copies it out; a GPU's swap exchanges buffers). Draws two test frames.
    bool SwapKeepsBackBuffer(const std::function<void()>& swap);

    // A texture of coverage values (a byte a pixel, rows from the top) that samples as white
    // with that alpha, filtered linearly: the screens' font atlas at a quarter of the memory of
    // its RGBA form. 0 when it cannot be made; DeleteTexture frees it.
    std::uintptr_t MakeCoverageTexture(const unsigned char* alpha, int width, int height);
    void DeleteTexture(std::uintptr_t texture);

    void Finish();                                // waits until drawing is done
    Image ReadPixels(int width, int height) const;  // the frame just drawn (the back buffer)

private:
    struct Impl;
    std::unique_ptr<Impl> m_Impl;
};

}  // namespace Render

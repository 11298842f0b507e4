#pragma once
// Draws the world: every active MeshRenderer at its object's world matrix, through the first
// active Camera, into the current GL framebuffer. The GL context is the caller's (the window's);
// nothing GL shows in this header.
//
// Order of a frame: opaque shapes (spheres, opaque quads), the background (fillsView quads, at
// the far plane behind them), then transparent ones (tubes and anything with alpha below 1) back
// to front, with blending, then the pieces of every playing ParticleBurst, blended.

#include <memory>
#include <string>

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
    };

    Renderer();
    ~Renderer();  // releases GL objects: the context must still be current
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Builds shaders and meshes in the current context; false, with the reason, when it fails.
    bool Init(std::string& error);
    bool Ready() const;
    bool Software() const;  // the context rasterises on the CPU (Mesa's llvmpipe and the like)

    // Draws one frame into the framebuffer of the given size in pixels.
    void Draw(int width, int height);
    const FrameStats& LastFrame() const;

    void Finish();                                // waits until drawing is done
    Image ReadPixels(int width, int height) const;  // the frame just drawn (the back buffer)

private:
    struct Impl;
    std::unique_ptr<Impl> m_Impl;
};

}  // namespace Render

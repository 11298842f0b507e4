#pragma once
// Draws a simple shape at its object's transform with a shared material. The renderer reads the
// material's colour every frame, so changing a shared material recolours every object using it.
//
// Shapes, in the object's local units:
//   Sphere  a ball one unit across, centred on the object
//   Tube    an open glass tube standing along y that holds four such balls at y = -1.5 .. 1.5
//           (see TubeShape for its measures); drawn transparent, after opaque objects
//   Quad    a unit square in the xy plane facing -z; with fillsView it covers the whole view
//           behind everything instead (a background)
//   Custom  the mesh of the MeshFilter on the same object, seen from both sides; nothing
//           without one
//   Pointer a chunky arrow pointing down, its tip at the object's origin, about one unit tall
//           (see PointerShape)
// Shapes whose material has alpha below 1 are drawn transparent, after the opaque ones.

#include "platform/render/Material.h"
#include "platform/scene/Component.h"

namespace Render {

enum class Shape { Sphere, Tube, Quad, Custom, Pointer };

// Measures of the Tube shape, shared by the renderer and whatever lays out or fits around tubes.
struct TubeShape {
    static constexpr float RADIUS = 0.62f;        // outer radius of the glass
    static constexpr float TOP = 2.3f;            // the mouth, with its rim
    static constexpr float BOTTOM = -2.05f;       // lowest point of the rounded bottom
    static constexpr float RIM_THICKNESS = 0.07f; // half thickness of the lip at the mouth
};

// Measures of the Pointer shape, for whatever places a pointer over something.
struct PointerShape {
    // A broad head on a stout shaft reads as an arrow; a thin one read as a pushpin.
    static constexpr float HEAD_LENGTH = 0.55f;  // the cone, from the tip up
    static constexpr float HEAD_RADIUS = 0.45f;
    static constexpr float SHAFT_RADIUS = 0.2f;
    static constexpr float HEIGHT = 1.5f;        // the top of the shaft
};

class MeshRenderer : public Engine::Cloneable<MeshRenderer> {
public:
    Shape shape = Shape::Quad;
    MaterialRef material;
    bool fillsView = false;  // Quad only: drawn behind everything, covering the view
    // Opaque shapes only: no lighting, the colour shaded from a little darker at the bottom to a
    // little lighter at the top. Cheap for large surfaces (the water) on a software rasteriser.
    bool unlit = false;
};

}  // namespace Render

#pragma once
// Draws a simple shape at its object's transform with a shared material.

#include "platform/render/Material.h"
#include "platform/scene/Component.h"

namespace Render {

enum class Shape { Sphere, Tube, Quad };

class MeshRenderer : public Engine::Cloneable<MeshRenderer> {
public:
    Shape shape = Shape::Quad;
    MaterialRef material;
};

}  // namespace Render

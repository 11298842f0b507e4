#pragma once
// What a renderer draws with. Materials are shared: changing one changes every object using it.

#include <memory>
#include <string>

#include <glm/glm.hpp>

namespace Render {

struct Material {
    std::string name;
    glm::vec4 color{1.0f};  // linear RGBA, 0..1
};

using MaterialRef = std::shared_ptr<Material>;

inline MaterialRef MakeMaterial(std::string name, glm::vec4 color) {
    return std::make_shared<Material>(Material{std::move(name), color});
}

}  // namespace Render

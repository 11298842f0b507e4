#pragma once
// A mesh whose vertices the game may change every frame (the water surface). A MeshRenderer
// with Shape::Custom on the same object draws it; the renderer uploads it again whenever its
// version changes.

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/scene/Component.h"

namespace Render {

class Mesh {
public:
    const std::vector<glm::vec3>& Vertices() const { return m_Vertices; }
    const std::vector<glm::vec3>& Normals() const { return m_Normals; }
    const std::vector<std::uint32_t>& Indices() const { return m_Indices; }
    std::uint64_t Version() const { return m_Version; }

    // Vertex positions; the count must stay that of the triangles' indices (extra or missing
    // vertices are refused with false).
    bool SetVertices(const std::vector<glm::vec3>& vertices);
    void SetTriangles(std::vector<glm::vec3> vertices, std::vector<std::uint32_t> indices);
    void RecalculateNormals();  // area-weighted smooth normals from the triangles

private:
    std::vector<glm::vec3> m_Vertices;
    std::vector<glm::vec3> m_Normals;
    std::vector<std::uint32_t> m_Indices;
    std::uint64_t m_Version = 0;
};

// A grid of (columnsX + 1) * (rowsZ + 1) vertices in the xz plane, y = 0, centred on the origin.
std::shared_ptr<Mesh> GridMesh(float width, float depth, int columnsX, int rowsZ);

class MeshFilter : public Engine::Cloneable<MeshFilter> {
public:
    std::shared_ptr<Mesh> mesh;  // copies of the component share the mesh, as a scene asset does
};

}  // namespace Render

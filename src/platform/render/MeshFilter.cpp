/*
 * Holds a triangle mesh whose indices and normals stay in step with its vertices, and builds flat
 * grids of such triangles. SetTriangles checks its input before replacing anything, then derives
 * the normals; SetVertices replaces positions alone. Accepted changes raise the version, which is
 * how a renderer can tell that its copy is stale.
 */
#include "platform/render/MeshFilter.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/glm.hpp>

#include "platform/scene/Log.h"

namespace Render {

namespace {

// A vertex no triangle gives a direction to (unused, or only in degenerate triangles) still
// needs a unit normal for lighting.
const glm::vec3 FALLBACK_NORMAL{0.0f, 1.0f, 0.0f};

}  // namespace

bool Mesh::SetVertices(const std::vector<glm::vec3>& vertices) {
    if (vertices.size() != m_Vertices.size()) {
        Engine::Log::Error("Mesh: SetVertices got " + std::to_string(vertices.size()) + " vertices but the mesh has " +
                           std::to_string(m_Vertices.size()) + "; the mesh is unchanged");
        return false;
    }
    // With the count unchanged, the indices stay in range and there is still one normal per
    // vertex. The normals keep describing the earlier shape until RecalculateNormals is called.
    m_Vertices = vertices;
    ++m_Version;
    return true;
}

void Mesh::SetTriangles(std::vector<glm::vec3> vertices, std::vector<std::uint32_t> indices) {
    if (indices.size() % 3 != 0) {
        Engine::Log::Error("Mesh: SetTriangles got " + std::to_string(indices.size()) +
                           " indices, not a whole number of triangles; the mesh is unchanged");
        return;
    }
    // Both checks come before the first assignment, so refused input leaves the old mesh whole. An
    // index equal to the vertex count is already outside.
    const auto outside = std::find_if(indices.begin(), indices.end(),
                                      [&](std::uint32_t i) { return i >= vertices.size(); });
    if (outside != indices.end()) {
        Engine::Log::Error("Mesh: SetTriangles index " + std::to_string(*outside) + " is past the " +
                           std::to_string(vertices.size()) + " vertices; the mesh is unchanged");
        return;
    }
    m_Vertices = std::move(vertices);
    m_Indices = std::move(indices);
    // Normals always match the vertices, so a renderer never reads past them.
    RecalculateNormals();
}

void Mesh::RecalculateNormals() {
    std::vector<glm::vec3> sums(m_Vertices.size(), glm::vec3(0.0f));
    // Adding to t, rather than subtracting from the unsigned size, keeps an empty index list from
    // wrapping round.
    for (std::size_t t = 0; t + 2 < m_Indices.size(); t += 3) {
        const std::uint32_t a = m_Indices[t], b = m_Indices[t + 1], c = m_Indices[t + 2];
        // Unnormalised: its length is twice the triangle's area, which is the weight.
        const glm::vec3 face = glm::cross(m_Vertices[b] - m_Vertices[a], m_Vertices[c] - m_Vertices[a]);
        sums[a] += face;
        sums[b] += face;
        sums[c] += face;
    }
    for (glm::vec3& n : sums) {
        const float length = glm::length(n);
        // The sum is also zero where opposite faces cancel out. The finite check catches lengths
        // that overflowed, which would otherwise divide down to a useless normal.
        n = (length > 0.0f && std::isfinite(length)) ? n / length : FALLBACK_NORMAL;
    }
    m_Normals = std::move(sums);
    ++m_Version;
}

std::shared_ptr<Mesh> GridMesh(float width, float depth, int columnsX, int rowsZ) {
    // Zero cells would divide by zero below, and a negative count would become huge once unsigned.
    if (columnsX < 1 || rowsZ < 1) {
        Engine::Log::Error("GridMesh: " + std::to_string(columnsX) + " x " + std::to_string(rowsZ) +
                           " cells asked for; at least one cell each way is made");
        columnsX = std::max(columnsX, 1);
        rowsZ = std::max(rowsZ, 1);
    }
    const auto columns = static_cast<std::uint32_t>(columnsX);
    const auto rows = static_cast<std::uint32_t>(rowsZ);
    std::vector<glm::vec3> vertices;
    vertices.reserve(static_cast<std::size_t>(columns + 1) * (rows + 1));
    for (std::uint32_t j = 0; j <= rows; ++j)
        for (std::uint32_t i = 0; i <= columns; ++i)
            vertices.emplace_back(width * (static_cast<float>(i) / static_cast<float>(columns) - 0.5f), 0.0f,
                                depth * (static_cast<float>(j) / static_cast<float>(rows) - 0.5f));
    std::vector<std::uint32_t> indices;
    indices.reserve(static_cast<std::size_t>(columns) * rows * 6);
    // Vertices lie row by row along x, so the neighbour in z is one row further on. With 2 columns
    // a row is 3 long, and the cell at i = 1, j = 0 gives a = 1, b = 2, c = 4, d = 5.
    const std::uint32_t row = columns + 1;
    for (std::uint32_t j = 0; j < rows; ++j) {
        for (std::uint32_t i = 0; i < columns; ++i) {
            const std::uint32_t a = j * row + i, b = a + 1, c = a + row, d = c + 1;
            // Counter-clockwise seen from above, so the faces' normals point up (+y).
            indices.insert(indices.end(), {a, c, b, b, c, d});
        }
    }
    auto mesh = std::make_shared<Mesh>();
    mesh->SetTriangles(std::move(vertices), std::move(indices));
    return mesh;
}

}  // namespace Render

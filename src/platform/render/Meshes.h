#pragma once
// The shapes the renderer draws, built on the CPU as plain vertex and index lists (no GL here).
// Vertices are x y z, nx ny nz; triangles wind counter-clockwise about their outward normal.

#include <cstdint>
#include <vector>

namespace Render {

struct MeshData {
    static constexpr int FLOATS_PER_VERTEX = 6;
    std::vector<float> vertices;
    std::vector<std::uint32_t> indices;

    std::size_t VertexCount() const { return vertices.size() / FLOATS_PER_VERTEX; }
};

MeshData SphereMesh(float radius, int slices, int stacks);
// The glass of a Tube shape: the wall and the rounded bottom, open at the top (TubeShape measures).
MeshData TubeBodyMesh(int slices);
// The lip around the tube's mouth.
MeshData TubeRimMesh(int slices);
MeshData QuadMesh();  // unit square in the xy plane, facing -z
// A tutorial pointer: a cone whose tip is at the origin pointing down -y, with a shaft above
// it; PointerShape gives its measures.
MeshData PointerMesh(int slices);

}  // namespace Render

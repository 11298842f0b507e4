/*
 * Generates the vertices and triangles of the sphere, tube, quad and pointer shapes. A curved
 * piece is a function from (u, v), each 0..1, to a position and an outward normal; AddSurface
 * samples it on a grid, stores the points through AddVertex and passes the triangles to
 * AddTriangle, which settles their winding. Shapes of several pieces call AddSurface repeatedly on
 * one MeshData. Pieces share no vertices, so the normal may change sharply where two of them meet.
 */
#include "platform/render/Meshes.h"

#include <cmath>
#include <functional>

#include <glm/glm.hpp>
#include <glm/gtc/constants.hpp>

#include "platform/render/MeshRenderer.h"

namespace Render {

namespace {

// The normal must point outwards, since AddTriangle chooses the winding from it.
struct SurfacePoint {
    glm::vec3 position;
    glm::vec3 normal;
};

void AddVertex(MeshData& mesh, const SurfacePoint& p) {
    // Position first, then normal: AddTriangle and AddSurface read the floats back in this order.
    mesh.vertices.insert(mesh.vertices.end(),
                         {p.position.x, p.position.y, p.position.z, p.normal.x, p.normal.y, p.normal.z});
}

// Adds a triangle wound counter-clockwise about the outward normal, whatever the
// parameterisation's orientation, so every shape culls the same way.
void AddTriangle(MeshData& mesh, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    // Reads a stored vertex back, so a triangle's three vertices must be in the mesh before it is
    // added.
    auto at = [&](std::uint32_t i) {
        const float* v = &mesh.vertices[static_cast<std::size_t>(i) * MeshData::FLOATS_PER_VERTEX];
        return SurfacePoint{{v[0], v[1], v[2]}, {v[3], v[4], v[5]}};
    };
    const SurfacePoint pa = at(a), pb = at(b), pc = at(c);
    const glm::vec3 face = glm::cross(pb.position - pa.position, pc.position - pa.position);
    // A negative dot product means the triangle faces inwards; swapping two corners turns it
    // round. Summing the three normals judges the triangle as a whole rather than by one corner.
    if (glm::dot(face, pa.normal + pb.normal + pc.normal) < 0.0f) std::swap(b, c);
    mesh.indices.insert(mesh.indices.end(), {a, b, c});
}

// A grid over a parametric surface, u around (closed), v along; degenerate triangles at poles
// are skipped.
void AddSurface(MeshData& mesh, int slices, int rings, const std::function<SurfacePoint(float u, float v)>& at) {
    // Indices count from the vertices already present, so a later piece does not point into an
    // earlier one.
    const auto base = static_cast<std::uint32_t>(mesh.VertexCount());
    for (int j = 0; j <= rings; ++j)
        for (int i = 0; i <= slices; ++i)
            AddVertex(mesh, at(static_cast<float>(i) / static_cast<float>(slices),
                               static_cast<float>(j) / static_cast<float>(rings)));
    // Both ends of the u range are sampled, so the seam has two vertices at one place and a row is
    // slices + 1 long: 8 slices and 4 rings make 9 * 5 = 45 vertices.
    const auto row = static_cast<std::uint32_t>(slices + 1);
    for (int j = 0; j < rings; ++j) {
        for (int i = 0; i < slices; ++i) {
            const std::uint32_t a = base + static_cast<std::uint32_t>(j) * row + static_cast<std::uint32_t>(i);
            const std::uint32_t b = a + 1, c = a + row, d = a + row + 1;
            auto distinct = [&](std::uint32_t p, std::uint32_t q, std::uint32_t r) {
                const float* vp = &mesh.vertices[p * MeshData::FLOATS_PER_VERTEX];
                const float* vq = &mesh.vertices[q * MeshData::FLOATS_PER_VERTEX];
                const float* vr = &mesh.vertices[r * MeshData::FLOATS_PER_VERTEX];
                const glm::vec3 P{vp[0], vp[1], vp[2]}, Q{vq[0], vq[1], vq[2]}, R{vr[0], vr[1], vr[2]};
                // The length is twice the triangle's area. In a sphere's first ring a and b both
                // sit on the pole, so (a, b, d) is dropped and (a, d, c) kept. The limit is
                // absolute and does not scale with the shape.
                return glm::length(glm::cross(Q - P, R - P)) > 1e-9f;
            };
            if (distinct(a, b, d)) AddTriangle(mesh, a, b, d);
            if (distinct(a, d, c)) AddTriangle(mesh, a, d, c);
        }
    }
}

constexpr float TAU = glm::two_pi<float>();
constexpr float PI = glm::pi<float>();

}  // namespace

MeshData SphereMesh(float radius, int slices, int stacks) {
    MeshData mesh;
    AddSurface(mesh, slices, stacks, [radius](float u, float v) {
        // phi runs from the bottom pole, where n is (0, -1, 0), to the top one. As n has unit
        // length, it serves as the normal and, scaled by the radius, as the position.
        const float theta = u * TAU, phi = v * PI;
        const glm::vec3 n{std::sin(phi) * std::cos(theta), -std::cos(phi), std::sin(phi) * std::sin(theta)};
        return SurfacePoint{n * radius, n};
    });
    return mesh;
}

MeshData TubeBodyMesh(int slices) {
    constexpr float R = TubeShape::RADIUS;
    const float bowl = TubeShape::BOTTOM + R;  // centre of the rounded bottom
    MeshData mesh;
    // Rounded bottom: a half sphere from the lowest point up to the wall.
    AddSurface(mesh, slices, 6, [&](float u, float v) {
        // phi stops at a quarter turn, where n is horizontal, so the last ring meets the wall with
        // matching normals and no visible crease.
        const float theta = u * TAU, phi = v * PI / 2.0f;
        const glm::vec3 n{std::sin(phi) * std::cos(theta), -std::cos(phi), std::sin(phi) * std::sin(theta)};
        return SurfacePoint{glm::vec3(0.0f, bowl, 0.0f) + n * R, n};
    });
    // The wall, up to the mouth: straight, so one ring of quads.
    AddSurface(mesh, slices, 1, [&](float u, float v) {
        const float theta = u * TAU;
        const glm::vec3 n{std::cos(theta), 0.0f, std::sin(theta)};
        // The wall starts at the bowl's centre height, -2.05 + 0.62 = -1.43, and ends at 2.3.
        const float y = bowl + v * (TubeShape::TOP - bowl);
        return SurfacePoint{glm::vec3(n.x * R, y, n.z * R), n};
    });
    return mesh;
}

MeshData TubeRimMesh(int slices) {
    constexpr float R = TubeShape::RADIUS, r = TubeShape::RIM_THICKNESS;
    MeshData mesh;
    AddSurface(mesh, slices, 8, [&](float u, float v) {
        // theta goes round the mouth and phi round the lip's own circular section. The lip
        // therefore spans radii 0.62 - 0.07 = 0.55 to 0.69, and its top is at 2.37.
        const float theta = u * TAU, phi = v * TAU;
        const glm::vec3 radial{std::cos(theta), 0.0f, std::sin(theta)};
        const glm::vec3 n = radial * std::cos(phi) + glm::vec3(0.0f, std::sin(phi), 0.0f);
        return SurfacePoint{radial * R + glm::vec3(0.0f, TubeShape::TOP, 0.0f) + n * r, n};
    });
    return mesh;
}

MeshData QuadMesh() {
    MeshData mesh;
    const glm::vec3 n{0.0f, 0.0f, -1.0f};
    for (const glm::vec2 p : {glm::vec2(-0.5f, -0.5f), glm::vec2(0.5f, -0.5f), glm::vec2(0.5f, 0.5f), glm::vec2(-0.5f, 0.5f)})
        AddVertex(mesh, {glm::vec3(p, 0.0f), n});
    // In this order the face points to +z, against the normal, so AddTriangle stores 0, 2, 1
    // instead.
    AddTriangle(mesh, 0, 1, 2);
    AddTriangle(mesh, 0, 2, 3);
    return mesh;
}

MeshData PointerMesh(int slices) {
    constexpr float H = PointerShape::HEAD_LENGTH, R = PointerShape::HEAD_RADIUS;
    constexpr float r = PointerShape::SHAFT_RADIUS, TOP = PointerShape::HEIGHT;
    MeshData mesh;
    // The head: a cone from the tip at the origin up to its base ring.
    const glm::vec2 slope = glm::normalize(glm::vec2(H, -R));  // outward and down, along its side
    // The side rises along (R, H), and (H, -R) is perpendicular to it: 0.45 * 0.55 - 0.55 * 0.45 =
    // 0. At the tip the vertices coincide but keep their own slice's normal.
    AddSurface(mesh, slices, 1, [&](float u, float v) {
        const float theta = u * TAU;
        const glm::vec3 radial{std::cos(theta), 0.0f, std::sin(theta)};
        return SurfacePoint{radial * (v * R) + glm::vec3(0.0f, v * H, 0.0f),
                            radial * slope.x + glm::vec3(0.0f, slope.y, 0.0f)};
    });
    // The shoulder the shaft stands on: the ring between the shaft and the head's rim, facing up.
    AddSurface(mesh, slices, 1, [&](float u, float v) {
        const float theta = u * TAU;
        const glm::vec3 radial{std::cos(theta), 0.0f, std::sin(theta)};
        // v leads inwards from the head's rim to the shaft. The rim is sampled again here with an
        // upward normal, which keeps its edge sharp.
        return SurfacePoint{radial * (R + v * (r - R)) + glm::vec3(0.0f, H, 0.0f), {0.0f, 1.0f, 0.0f}};
    });
    // The shaft and its flat top.
    AddSurface(mesh, slices, 1, [&](float u, float v) {
        const float theta = u * TAU;
        const glm::vec3 radial{std::cos(theta), 0.0f, std::sin(theta)};
        return SurfacePoint{radial * r + glm::vec3(0.0f, H + v * (TOP - H), 0.0f), radial};
    });
    AddSurface(mesh, slices, 1, [&](float u, float v) {
        const float theta = u * TAU;
        const glm::vec3 radial{std::cos(theta), 0.0f, std::sin(theta)};
        // The radius shrinks to zero at v = 1, closing the disc at its centre; AddSurface drops
        // the triangles that collapse there.
        return SurfacePoint{radial * (r * (1.0f - v)) + glm::vec3(0.0f, TOP, 0.0f), {0.0f, 1.0f, 0.0f}};
    });
    return mesh;
}

}  // namespace Render

// Editable meshes: smooth normals from the triangles, vertex updates that keep the mesh's shape,
// the grid the water is made from, and the pointer shape.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Meshes.h"
#include "support/TestSupport.h"

namespace {

using Render::Mesh;

// Checks meshes mostly through their own accessors, without drawing: positions, normals, indices
// and the version number that moves on with each accepted change. Most tests start from GridMesh
// or a few hand-placed triangles, change them through SetVertices or SetTriangles and compare the
// result with worked-out values. SetVertices leaves the normals to a later RecalculateNormals,
// while SetTriangles has them ready at once. Refused input must leave the mesh as it was and write
// an error to the log.
class MeshTest : public testsupport::EngineTest {};

// Compares each component on its own, so a failure names the axis that is off; the tolerance is
// per axis, not a distance.
void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

TEST_F(MeshTest, AGridLiesFlatCentredAndFacesUp) {
    const auto grid = Render::GridMesh(4.0f, 2.0f, 4, 2);
    // Neighbouring cells share their corners: 4 by 2 cells need 5 * 3 = 15 vertices. Each cell is
    // two triangles, which gives 4 * 2 * 6 = 48 indices.
    ASSERT_EQ(grid->Vertices().size(), 15u);
    ASSERT_EQ(grid->Normals().size(), 15u);
    EXPECT_EQ(grid->Indices().size(), 4u * 2u * 6u);
    // The bounds start inside out, so the first vertex replaces both of them.
    glm::vec3 low{1e9f}, high{-1e9f};
    for (const glm::vec3& v : grid->Vertices()) {
        low = glm::min(low, v);
        high = glm::max(high, v);
    }
    EXPECT_EQ(low, glm::vec3(-2.0f, 0.0f, -1.0f));
    EXPECT_EQ(high, glm::vec3(2.0f, 0.0f, 1.0f));
    for (const glm::vec3& n : grid->Normals()) ExpectNear(n, {0, 1, 0}, 1e-6f, "grid normal");
    // Every triangle winds counter-clockwise seen from above, as the shapes do about their fronts.
    const auto& v = grid->Vertices();
    const auto& i = grid->Indices();
    for (std::size_t t = 0; t < i.size(); t += 3)
        EXPECT_GT(glm::cross(v[i[t + 1]] - v[i[t]], v[i[t + 2]] - v[i[t]]).y, 0.0f) << "triangle " << t / 3;
    EXPECT_GT(grid->Version(), 0u);
}

TEST_F(MeshTest, ATurnedGridsNormalsTurnWithIt) {
    const auto grid = Render::GridMesh(3.0f, 3.0f, 3, 3);
    const glm::quat turns[] = {glm::angleAxis(glm::radians(30.0f), glm::vec3(1, 0, 0)),
                               glm::angleAxis(glm::radians(-90.0f), glm::vec3(1, 0, 0)),  // stands facing -z
                               glm::angleAxis(glm::radians(120.0f), glm::normalize(glm::vec3(1, 1, 0)))};
    // Each turn is applied to this copy of the flat positions, not to the result of the turn
    // before, so the rotations do not add up.
    const std::vector<glm::vec3> flat = grid->Vertices();
    for (const glm::quat& q : turns) {
        std::vector<glm::vec3> turned;
        // The shift is there to show that normals depend on the edges between vertices and not on
        // where the mesh lies.
        for (const glm::vec3& p : flat) turned.push_back(q * p + glm::vec3(5, -2, 1));
        ASSERT_TRUE(grid->SetVertices(turned));
        grid->RecalculateNormals();
        // A normal is a direction, so the expected one takes the rotation but not the shift.
        const glm::vec3 up = q * glm::vec3(0, 1, 0);
        for (const glm::vec3& n : grid->Normals()) ExpectNear(n, up, 1e-5f, "turned normal");
    }
}

TEST_F(MeshTest, ATrianglesNormalFollowsItsWinding) {
    struct Case {
        glm::vec3 a, b, c;
        glm::vec3 normal;  // worked out by hand
    };
    // The leaning triangle has edges (1, 0, 0) and (0, 1, 1). Their cross product is (0, -1, 1),
    // which has length sqrt(2), so the unit normal is (0, -r, r) with r about 0.707.
    const float r = 1.0f / std::sqrt(2.0f);
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},      // on the floor, seen from above
        {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, -1, 0}},     // the other way round
        {{0, 0, 0}, {1, 0, 0}, {0, 1, 1}, {0, -r, r}},     // leaning back at 45 degrees
        {{2, 2, 2}, {2, 3, 2}, {2, 2, 5}, {1, 0, 0}},      // standing, off the origin, long and thin
        {{0, 0, 0}, {1, 0, -1}, {0, 1, 0}, {r, 0, r}},     // turned about y
    };
    for (const Case& c : cases) {
        Mesh mesh;
        // RecalculateNormals is not called here: SetTriangles has to work out the normals by
        // itself.
        mesh.SetTriangles({c.a, c.b, c.c}, {0, 1, 2});
        ASSERT_EQ(mesh.Normals().size(), 3u);
        for (const glm::vec3& n : mesh.Normals()) ExpectNear(n, c.normal, 1e-5f, "triangle normal");
    }
}

TEST_F(MeshTest, SharedVerticesWeighTheirTrianglesByArea) {
    // A large floor triangle and a small wall triangle meet at the origin.
    Mesh mesh;
    // The cross product of two edges is twice the triangle's area long: (0, 4, 0) for the floor
    // and (0, 0, 1) for the wall. Their plain sum, (0, 4, 1), already carries the area weights and
    // points the same way as (0, 2, 0.5), about (0, 0.97, 0.24) once normalised.
    mesh.SetTriangles({{0, 0, 0}, {0, 0, 2}, {2, 0, 0}, {1, 0, 0}, {0, 1, 0}},
                      {0, 1, 2,    // floor, area 2, facing +y
                       0, 3, 4});  // wall, area 0.5, facing +z
    const glm::vec3 shared = mesh.Normals()[0];
    ExpectNear(shared, glm::normalize(glm::vec3(0.0f, 2.0f, 0.5f)), 1e-5f, "area-weighted");
    // Vertices 1 and 4 belong to one triangle each, so the other triangle must not tilt their
    // normals.
    ExpectNear(mesh.Normals()[1], {0, 1, 0}, 1e-6f, "floor only");
    ExpectNear(mesh.Normals()[4], {0, 0, 1}, 1e-6f, "wall only");
}

TEST_F(MeshTest, UnusedAndDegenerateVerticesStillGetAUnitNormal) {
    Mesh mesh;
    // The edges of the line are parallel, so their cross product is zero, and the stray point has
    // no triangle to add anything. Dividing such a zero sum by its length would give NaN, so a
    // unit normal has to come from elsewhere.
    mesh.SetTriangles({{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {7, 7, 7}}, {0, 1, 2});  // a line, and a stray point
    for (const glm::vec3& n : mesh.Normals()) {
        EXPECT_TRUE(std::isfinite(n.x) && std::isfinite(n.y) && std::isfinite(n.z));
        EXPECT_NEAR(glm::length(n), 1.0f, 1e-6f);
    }
}

TEST_F(MeshTest, SetVerticesReplacesPositionsAndMovesTheVersionOn) {
    const auto grid = Render::GridMesh(1.0f, 1.0f, 2, 2);
    std::vector<glm::vec3> raised = grid->Vertices();
    for (glm::vec3& p : raised) p.y += 0.25f * p.x;
    const std::uint64_t before = grid->Version();
    ASSERT_TRUE(grid->SetVertices(raised));
    EXPECT_EQ(grid->Vertices(), raised);
    // The version has to move for the positions and again for the normals, so that someone who
    // looked between the two calls still notices the second change.
    const std::uint64_t moved = grid->Version();
    EXPECT_GT(moved, before);
    grid->RecalculateNormals();
    EXPECT_GT(grid->Version(), moved);
    // The surface is now y = 0.25 * x. It climbs towards +x, so its normal leans back towards -x:
    // (-0.25, 1, 0) before normalising.
    ExpectNear(grid->Normals()[0], glm::normalize(glm::vec3(-0.25f, 1.0f, 0.0f)), 1e-5f, "sloped normal");
}

TEST_F(MeshTest, SetVerticesWithAnotherCountIsRefusedAndChangesNothing) {
    const auto grid = Render::GridMesh(2.0f, 2.0f, 2, 2);
    const auto vertices = grid->Vertices();
    const auto normals = grid->Normals();
    const auto indices = grid->Indices();
    const std::uint64_t version = grid->Version();
    // The mesh has 3 * 3 = 9 vertices, so the counts tried are 0, 8 and 10: nothing at all, one
    // short and one over.
    for (const std::size_t count : {std::size_t{0}, vertices.size() - 1, vertices.size() + 1}) {
        EXPECT_FALSE(grid->SetVertices(std::vector<glm::vec3>(count, glm::vec3(3.0f)))) << count;
        EXPECT_EQ(grid->Vertices(), vertices);
        EXPECT_EQ(grid->Normals(), normals);
        EXPECT_EQ(grid->Indices(), indices);
        // An unchanged version matters as much as unchanged data, since a refused call must not
        // look like an edit.
        EXPECT_EQ(grid->Version(), version);
    }
    EXPECT_TRUE(Logged(Engine::LogSeverity::Error, "SetVertices got 10 vertices but the mesh has 9"));
}

TEST_F(MeshTest, TrianglesThatDoNotFitTheVerticesAreRefused) {
    const auto grid = Render::GridMesh(2.0f, 2.0f, 1, 1);
    const auto vertices = grid->Vertices();
    const auto indices = grid->Indices();
    const std::uint64_t version = grid->Version();
    // Three vertices allow indices 0 to 2, so 3 is the first one past the end.
    grid->SetTriangles({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 3});  // an index past the end
    grid->SetTriangles({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1});     // half a triangle
    EXPECT_EQ(grid->Vertices(), vertices);
    EXPECT_EQ(grid->Indices(), indices);
    EXPECT_EQ(grid->Version(), version);
    EXPECT_TRUE(Logged(Engine::LogSeverity::Error, "index 3 is past the 3 vertices"));
    EXPECT_TRUE(Logged(Engine::LogSeverity::Error, "2 indices, not a whole number of triangles"));

    // The same vertices with fitting indices are taken. Unlike SetVertices, this call may change
    // the vertex count, here from 4 to 3.
    grid->SetTriangles({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 2, 1});
    EXPECT_EQ(grid->Vertices().size(), 3u);
    EXPECT_GT(grid->Version(), version);
}

TEST_F(MeshTest, AGridOfNoCellsIsRefusedWithAUsableGrid) {
    const auto grid = Render::GridMesh(1.0f, 1.0f, 0, -3);
    // Four vertices are the corners of a single cell, so both bad counts end up as 1 and the
    // caller still gets a mesh rather than null.
    EXPECT_EQ(grid->Vertices().size(), 4u);
    EXPECT_TRUE(Logged(Engine::LogSeverity::Error, "GridMesh: 0 x -3 cells"));
}

TEST_F(MeshTest, ThePointerIsADownwardArrowWithItsTipAtTheOrigin) {
    const Render::MeshData pointer = Render::PointerMesh(16);
    ASSERT_GT(pointer.indices.size(), 0u);
    // Vertices lie in one flat float array. Vertex i starts at i * FLOATS_PER_VERTEX, with its
    // position in the first three floats and its normal in the next three.
    auto position = [&](std::size_t i) {
        const float* v = &pointer.vertices[i * Render::MeshData::FLOATS_PER_VERTEX];
        return glm::vec3(v[0], v[1], v[2]);
    };
    auto normal = [&](std::size_t i) {
        const float* v = &pointer.vertices[i * Render::MeshData::FLOATS_PER_VERTEX];
        return glm::vec3(v[3], v[4], v[5]);
    };
    glm::vec3 low{1e9f}, high{-1e9f};
    for (std::size_t i = 0; i < pointer.VertexCount(); ++i) {
        low = glm::min(low, position(i));
        high = glm::max(high, position(i));
        EXPECT_NEAR(glm::length(normal(i)), 1.0f, 1e-5f);
    }
    EXPECT_NEAR(low.y, 0.0f, 1e-6f) << "the tip is the lowest point";
    EXPECT_NEAR(high.y, 1.5f, 0.1f) << "about one and a half units tall";
    EXPECT_GT(high.x - low.x, 0.6f) << "a broad head, not a needle";
    EXPECT_LT(high.x - low.x, 1.0f);
    EXPECT_GE(Render::PointerShape::HEAD_RADIUS, 2.0f * Render::PointerShape::SHAFT_RADIUS) << "an arrow, not a pin";
    // It narrows to a point going down: near the bottom everything is close to the axis.
    for (std::size_t i = 0; i < pointer.VertexCount(); ++i) {
        const glm::vec3 p = position(i);
        // The small allowance leaves out the ring at the top of the head, where the arrow may
        // change its width abruptly.
        if (p.y < Render::PointerShape::HEAD_LENGTH - 1e-4f) {
            // The permitted radius grows in a straight line from 0 at the tip to HEAD_RADIUS at
            // HEAD_LENGTH, so halfway up the head it is half of HEAD_RADIUS.
            EXPECT_LE(glm::length(glm::vec2(p.x, p.z)), p.y * (Render::PointerShape::HEAD_RADIUS / Render::PointerShape::HEAD_LENGTH) + 1e-4f);
        }
    }
    // Triangles face outwards, as every shape's do, so culling shows the outside.
    for (std::size_t t = 0; t < pointer.indices.size(); t += 3) {
        const glm::vec3 a = position(pointer.indices[t]), b = position(pointer.indices[t + 1]),
                        c = position(pointer.indices[t + 2]);
        const glm::vec3 face = glm::cross(b - a, c - a);
        // The winding and the stored normal must agree: culling goes by the one and lighting by
        // the other.
        EXPECT_GT(glm::dot(face, normal(pointer.indices[t])), 0.0f) << "triangle " << t / 3;
        // A flat triangle has all three corners at one height and faces straight up or down, so
        // the sideways test below would mean nothing for it.
        const bool wall = std::abs(a.y - b.y) > 1e-4f || std::abs(a.y - c.y) > 1e-4f;
        const glm::vec3 centroid = (a + b + c) / 3.0f;
        if (wall) {
            // With its height dropped, the centroid is a direction away from the vertical axis,
            // and a wall that faces outwards has a positive dot product with it.
            EXPECT_GT(glm::dot(face, glm::vec3(centroid.x, 0.0f, centroid.z)), 0.0f) << "wall triangle " << t / 3;
        }
    }
}

}  // namespace

// The colour-blind symbols: twelve shapes told apart at phone size, each framed by its rim, and
// on the balls only while the player asks for them, turned to the camera.
#include "BoardFixture.h"

#include <cmath>
#include <set>
#include <string>

#include "board/BallSymbol.h"
#include "board/BallSymbols.h"
#include "game/records/PlayerSettings.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshFilter.h"

namespace boardtest {
namespace {

// A ball on a phone is about 70 px across and its symbol about 40 px: the silhouette on a grid
// of half that, a coarse stand-in for what a glance resolves.
constexpr int GRID = 20;
using Silhouette = std::vector<bool>;

// Each side value is a cross product whose sign tells on which side of an edge p lies. The point
// is outside only when signs are mixed, so either winding works. A zero counts as inside, which
// keeps a cell centre on the seam between two triangles from being lost.
bool Inside(const glm::vec2 p, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
    auto side = [&](const glm::vec3& u, const glm::vec3& v) { return (v.x - u.x) * (p.y - u.y) - (v.y - u.y) * (p.x - u.x); };
    const float d1 = side(a, b), d2 = side(b, c), d3 = side(c, a);
    return !((d1 < 0 || d2 < 0 || d3 < 0) && (d1 > 0 || d2 > 0 || d3 > 0));
}

// The cells of a grid over the unit circle's square whose centres the mesh covers.
Silhouette Cover(const Render::Mesh& mesh) {
    Silhouette cells(GRID * GRID, false);
    const auto& v = mesh.Vertices();
    const auto& t = mesh.Indices();
    for (int row = 0; row < GRID; ++row)
        for (int col = 0; col < GRID; ++col) {
            // The centre of the cell, not its corner: column 0 gives -0.475 and column 19 gives
            // 0.475. The mesh's z is ignored, so this is the view straight along it.
            const glm::vec2 p{-0.5f + (col + 0.5f) / GRID, -0.5f + (row + 0.5f) / GRID};
            // Takes the indices three at a time and stops at the first triangle that covers the
            // cell, so overlapping triangles cannot undo a hit.
            for (std::size_t i = 0; i + 2 < t.size() && !cells[row * GRID + col]; i += 3)
                cells[row * GRID + col] = Inside(p, v[t[i]], v[t[i + 1]], v[t[i + 2]]);
        }
    return cells;
}

int Count(const Silhouette& s) { return static_cast<int>(std::count(s.begin(), s.end(), true)); }

TEST(BallSymbols, TwelveShapesAreToldApartByTheirSilhouettesAtPhoneSize) {
    std::vector<Silhouette> fills;
    std::set<std::string> names;
    for (int i = 0; i < BallSymbols::COUNT; ++i) {
        SCOPED_TRACE(BallSymbols::Name(i));
        names.insert(BallSymbols::Name(i));
        ASSERT_NE(BallSymbols::Fill(i), nullptr);
        fills.push_back(Cover(*BallSymbols::Fill(i)));
        // The grid has 400 cells, so a fill must cover more than 40 of them.
        EXPECT_GT(Count(fills.back()), GRID * GRID / 10) << "big enough to see";
        for (const glm::vec3& p : BallSymbols::Rim(i)->Vertices())
            EXPECT_LE(glm::length(glm::vec2(p)), 0.5f + 1e-4f) << "the rim stays inside the symbol's circle";
    }
    // A set drops duplicates, so a name used twice makes it smaller than COUNT.
    EXPECT_EQ(names.size(), static_cast<std::size_t>(BallSymbols::COUNT));
    // One past the end and -1 give null instead of reading outside the shapes.
    EXPECT_EQ(BallSymbols::Fill(BallSymbols::COUNT), nullptr);
    EXPECT_EQ(BallSymbols::Fill(-1), nullptr);
    // Any two differ in at least a quarter of the cells either covers.
    for (int a = 0; a < BallSymbols::COUNT; ++a)
        for (int b = a + 1; b < BallSymbols::COUNT; ++b) {
            int differ = 0, either = 0;
            for (int k = 0; k < GRID * GRID; ++k) {
                differ += fills[a][k] != fills[b][k];
                either += fills[a][k] || fills[b][k];
            }
            // Multiplying avoids integer division. Two shapes of 100 cells that share 80 cover 120
            // together and differ in 40: 160 >= 120 passes. Sharing 90 gives 110 and 20, and 80 >=
            // 110 fails.
            EXPECT_GE(differ * 4, either) << BallSymbols::Name(a) << " and " << BallSymbols::Name(b);
        }
}

TEST(BallSymbols, TheRimFramesTheWholeFillAndLiesBehindIt) {
    for (int i = 0; i < BallSymbols::COUNT; ++i) {
        SCOPED_TRACE(BallSymbols::Name(i));
        const Silhouette fill = Cover(*BallSymbols::Fill(i)), rim = Cover(*BallSymbols::Rim(i));
        for (int k = 0; k < GRID * GRID; ++k) {
            if (fill[k]) {
                // Every cell of the fill must be covered by the rim mesh too, so the rim is a
                // larger shape behind the fill and not a hollow ring.
                ASSERT_TRUE(rim[k]) << "cell " << k;
            }
        }
        EXPECT_GT(Count(rim), Count(fill) + 8) << "a rim all round";
        // Only the first vertex of each mesh is compared, which speaks for the whole mesh as long
        // as both are flat.
        EXPECT_GT(BallSymbols::Rim(i)->Vertices().front().z, BallSymbols::Fill(i)->Vertices().front().z)
            << "farther from the camera, which the face looks back at along -z";
    }
}

class SymbolsOnBalls : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        auto* camera = Engine::World::Instance().CreateObject("Camera")->AddComponent<Render::Camera>();
        camera->transform().SetLocalPosition({1.0f, 12.0f, -20.0f});
        camera->target = {0.0f, 0.0f, 2.0f};
        // Each of the twelve colours appears exactly once, which lets a test count distinct
        // symbols over the three filled tubes.
        Load({{0, 1, 2, 3}, {4, 5, 6, 7}, {8, 9, 10, 11}}, 4);
        Settle();
    }
    // Gives null until the symbol has been made, so callers that expect one have to check first.
    static Engine::GameObject* SymbolOf(BallSprite* ball) { return ball->gameObject()->Find("Symbol"); }
    static void Ask(bool on) { ZEQ::Pool::Get<PlayerSettings>()->symbols = on; }
};

TEST_F(SymbolsOnBalls, BallsCarryNoSymbolUntilAskedAndLoseItWhenNoLongerAsked) {
    for (int t = 0; t < 3; ++t)
        for (BallSprite* ball : T(t)->listBall) EXPECT_EQ(SymbolOf(ball), nullptr) << "not even made";
    Ask(true);
    // The setting is picked up by the frame update, so a frame must pass between Ask and the
    // checks.
    Frames(1);
    std::set<const Render::Mesh*> meshes;
    for (int t = 0; t < 3; ++t)
        for (BallSprite* ball : T(t)->listBall) {
            Engine::GameObject* symbol = SymbolOf(ball);
            ASSERT_NE(symbol, nullptr);
            EXPECT_TRUE(symbol->ActiveInHierarchy());
            // Compares pointers, not shapes: the ball must use the shared mesh of its colour and
            // not a copy.
            EXPECT_EQ(symbol->GetComponent<Render::MeshFilter>()->mesh, BallSymbols::Fill(ball->ballIndex));
            EXPECT_EQ(symbol->Find("Rim")->GetComponent<Render::MeshFilter>()->mesh, BallSymbols::Rim(ball->ballIndex));
            meshes.insert(symbol->GetComponent<Render::MeshFilter>()->mesh.get());
        }
    EXPECT_EQ(meshes.size(), 12u) << "one symbol per colour";
    Ask(false);
    Frames(1);
    // Once made, the symbol is switched off and kept, so the check is for inactive here, not for
    // null as at the start.
    for (int t = 0; t < 3; ++t)
        for (BallSprite* ball : T(t)->listBall) EXPECT_FALSE(SymbolOf(ball)->ActiveSelf());
}

TEST_F(SymbolsOnBalls, TheSymbolFollowsTheBallsColourAndFacesTheCamera) {
    Ask(true);
    Frames(1);
    BallSprite* ball = Top(0);
    // The symbol is already showing colour 0 here, so the next frame must notice the change and
    // swap the mesh.
    ball->SetBallIndex(9);
    Frames(1);
    Engine::GameObject* symbol = SymbolOf(ball);
    EXPECT_EQ(symbol->GetComponent<Render::MeshFilter>()->mesh, BallSymbols::Fill(9));

    const Render::Camera* camera = Render::Camera::Main();
    ASSERT_NE(camera, nullptr);
    // The symbol's local +z should run along the camera's view direction, which leaves its face,
    // on the -z side, towards the camera. A dot product above 0.999 allows less than three degrees
    // of error.
    const glm::vec3 face = symbol->transform().Rotation() * glm::vec3(0.0f, 0.0f, 1.0f);
    EXPECT_GT(glm::dot(face, camera->Forward()), 0.999f) << "its face looks straight back at the camera";
    const glm::vec3 up = symbol->transform().Rotation() * glm::vec3(0.0f, 1.0f, 0.0f);
    // The cross product is the symbol's sideways axis. With no vertical part it is level, so the
    // symbol is not tilted on the screen.
    EXPECT_NEAR(glm::dot(glm::cross(camera->Forward(), up), glm::vec3(0.0f, 1.0f, 0.0f)), 0.0f, 1e-4f) << "no roll";
    const float ballDistance = glm::distance(ball->transform().Position(), camera->Position());
    const float symbolDistance = glm::distance(symbol->transform().Position(), camera->Position());
    // Half the world scale is the radius, taking the ball's mesh to be one unit across.
    const float radius = 0.5f * ball->transform().LossyScale().x;
    EXPECT_LT(symbolDistance, ballDistance - radius) << "in front of the ball's face, not inside it";
}

}  // namespace
}  // namespace boardtest

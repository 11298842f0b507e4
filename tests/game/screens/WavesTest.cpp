// The water surface: the wave formula on known vertices, its independence from everybody
// else's random draws, and its place under the dispatcher.
#include "ScreensFixture.h"

#include <cmath>
#include <memory>
#include <vector>

#include "framework/Controllers.h"
#include "framework/EventController.h"
#include "game/screens/WavesController.h"
#include "platform/render/Material.h"
#include "platform/scene/Random.h"
#include "platform/scene/Time.h"

namespace screenstest {
namespace {

using Points = std::vector<glm::vec3>;

// The heights differ because the formula uses y twice, as the base of the result and inside the
// sine; a flat surface at 0 would hide a mistake in either.
const Points REST = {{0.5f, 0.25f, 0.7f}, {-1.5f, 0.0f, 2.25f}, {3.0f, -0.5f, -1.0f}, {0.0f, 0.0f, 0.0f}};
const std::vector<std::uint32_t> TRIANGLES = {0, 1, 2, 0, 2, 3};

// The first two draws of the shared source after seeding it.
struct Draws {
    // Kept as doubles so that the expected value is worked out in higher precision than the float
    // surface it is compared with.
    double r1, r2;
};
// Seeds the shared source, then draws in a fixed order: r1 sets the size of the wobble and r2 its
// pace, so swapping them changes the result. The source stays advanced afterwards.
Draws DrawsFor(std::int32_t seed) {
    Engine::Random::InitState(seed);
    const double r1 = Engine::Random::Range(0.0f, 1.0f);
    const double r2 = Engine::Random::Range(0.0f, 1.0f);
    return {r1, r2};
}

// Holds one water object and its controller. The scene from SetUp has no EventController, so the
// tests call BehaviourAwake and UpdateSurface themselves, in that order, and pick the time. Only
// the dispatcher test loads a second scene that runs the controller by frames.
class WavesTest : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        mesh = std::make_shared<Render::Mesh>();
        // The mesh must be filled before the scene loads, since BuildInto hands it to the mesh
        // filter.
        mesh->SetTriangles(REST, TRIANGLES);
        world().LoadScene([this] { BuildInto(nullptr); });
    }
    // The water object with its mesh and the controller beside it, below `parent`.
    void BuildInto(Engine::GameObject* parent) {
        Engine::GameObject* water = Make("Water", parent);
        water->AddComponent<Render::MeshFilter>()->mesh = mesh;
        renderer = water->AddComponent<Render::MeshRenderer>();
        renderer->shape = Render::Shape::Custom;
        renderer->material = Render::MakeMaterial("Water", glm::vec4(0.1f, 0.3f, 0.8f, 1.0f));
        // The controller gets an object of its own, so it can be switched off while the water
        // stays on.
        waves = Make("Waves", parent)->AddComponent<ZEQ::WavesController>();
        waves->waveMesh = renderer;
    }

public:  // the spoilers of a table reach in
    // The test shares ownership, so the vertices can still be read after a spoiler has removed the
    // filter or its mesh.
    std::shared_ptr<Render::Mesh> mesh;
    Render::MeshRenderer* renderer = nullptr;
    ZEQ::WavesController* waves = nullptr;
};

// Each row: the controller's settings, a time, one rest vertex, and the seed worked out by hand
// from the formula (noiseOffset + x)^2 + (noiseOffset + z)^2, cut to its integer part.
TEST_F(WavesTest, KnownVerticesMatchTheFormulaWorkedByHand) {
    struct Case {
        const char* name;
        float speed, waveLength, waveHeight, randomHeight, randomSpeed, noiseOffset;
        float t;
        std::size_t vertex;
        std::int32_t seed;
    };
    const Case cases[] = {
        // 20.5^2 + 20.7^2 = 420.25 + 428.49 = 848.74
        {"defaults, t = 0", 1.0f, 1.0f, 10.0f, 0.2f, 5.0f, 20.0f, 0.0f, 0, 848},
        // 18.5^2 + 22.25^2 = 342.25 + 495.0625 = 837.3125
        {"defaults, t = 0, second vertex", 1.0f, 1.0f, 10.0f, 0.2f, 5.0f, 20.0f, 0.0f, 1, 837},
        // 3.5^2 + 3.7^2 = 12.25 + 13.69 = 25.94
        {"own settings, t = 2", 1.5f, 0.5f, 2.0f, 0.7f, 3.0f, 3.0f, 2.0f, 0, 25},
        // 6^2 + 2^2 = 40
        {"own settings, t = 0.4", 1.5f, 0.5f, 2.0f, 0.7f, 3.0f, 3.0f, 0.4f, 2, 40},
    };
    // One wake-up serves all rows: the settings changed below are picked up by each UpdateSurface
    // call.
    waves->BehaviourAwake();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        waves->speed = c.speed;
        waves->waveLength = c.waveLength;
        waves->waveHeight = c.waveHeight;
        waves->randomHeight = c.randomHeight;
        waves->randomSpeed = c.randomSpeed;
        waves->noiseOffset = c.noiseOffset;
        waves->UpdateSurface(c.t);

        const glm::vec3 rest = REST[c.vertex];
        // Drawn after UpdateSurface, from the seed worked out by hand. It matches only if the
        // controller seeds each vertex from its rest x and z.
        const Draws d = DrawsFor(c.seed);
        const double x = rest.x, y = rest.y, t = c.t;
        // First row: the phase is 0 + 0.5 + 0.25 = 0.75, its sine about 0.682, and times the
        // height of 10 the vertex rises about 6.82 before the wobble.
        const double a = std::sin(t * c.speed + x * c.waveLength + y * c.waveLength);
        // At t = 0 the outer cosine is 1 and r2 drops out, so only the two rows with a later time
        // check randomSpeed and the second draw.
        const double wobble = std::sin(std::cos(d.r1) * c.randomHeight * std::cos(t * c.randomSpeed * std::sin(d.r2)));
        const glm::vec3 got = waves->vertices.at(c.vertex);
        EXPECT_NEAR(got.y, y + a * c.waveHeight + wobble, 2e-5);
        // Only the height moves; x and z are compared exactly because they must be carried over
        // and not recomputed.
        EXPECT_EQ(got.x, rest.x);
        EXPECT_EQ(got.z, rest.z);
        EXPECT_EQ(mesh->Vertices().at(c.vertex), got);
    }
}

TEST_F(WavesTest, TheSameTimeGivesTheSameSurfaceWhateverWasDrawnInBetween) {
    waves->BehaviourAwake();
    waves->UpdateSurface(1.75f);
    const Points first = mesh->Vertices();
    // These draws, the new seed and the integer draw leave the shared source in a different state
    // from the one the first surface started with.
    for (int i = 0; i < 37; ++i) Engine::Random::Value();
    Engine::Random::InitState(99);
    Engine::Random::Range(0, 10);
    waves->UpdateSurface(1.75f);
    EXPECT_EQ(mesh->Vertices(), first);
    waves->UpdateSurface(1.8f);
    EXPECT_NE(mesh->Vertices(), first) << "the surface moves with time";
}

TEST_F(WavesTest, OtherCodesDrawsGoOnAsIfTheSurfaceHadNotBeenMoved) {
    waves->BehaviourAwake();
    Engine::Random::InitState(2024);
    // One draw after seeding, so the saved state is not simply that of a fresh seed.
    Engine::Random::Value();
    const Engine::Random::State before = Engine::Random::GetState();
    std::vector<float> expected;
    for (int i = 0; i < 4; ++i) expected.push_back(Engine::Random::Value());

    // Rewinds to the saved state, so the four draws after the update can be held against the four
    // taken without it.
    Engine::Random::SetState(before);
    waves->UpdateSurface(0.6f);
    EXPECT_EQ(Engine::Random::GetState(), before);
    std::vector<float> got;
    for (int i = 0; i < 4; ++i) got.push_back(Engine::Random::Value());
    EXPECT_EQ(got, expected);
}

TEST_F(WavesTest, TheMeshGetsTheSurfaceWithFreshNormals) {
    waves->BehaviourAwake();
    ASSERT_EQ(waves->baseHeight, REST) << "rest positions taken from the mesh";
    const std::uint64_t version = mesh->Version();
    // A copy, not a reference, so it still holds the old normals after the update.
    const Points normalsBefore = mesh->Normals();
    waves->UpdateSurface(0.3f);
    EXPECT_EQ(mesh->Vertices(), waves->vertices);
    EXPECT_GT(mesh->Version(), version);
    ASSERT_EQ(mesh->Normals().size(), REST.size());
    EXPECT_NE(mesh->Normals(), normalsBefore);
    EXPECT_EQ(waves->baseHeight, REST) << "the rest positions never drift";
}

TEST_F(WavesTest, RestPositionsSetInTheSceneAreKept) {
    Points scene = REST;
    // Lifted by 4 to tell the scene's positions from the mesh's own, which BehaviourAwake would
    // otherwise take.
    for (glm::vec3& p : scene) p.y += 4.0f;
    waves->baseHeight = scene;
    // With both heights at 0 the wave term is 0 and the wobble is sin(0) = 0, so the surface must
    // equal the rest positions exactly.
    waves->waveHeight = 0.0f;
    waves->randomHeight = 0.0f;
    waves->BehaviourAwake();
    waves->UpdateSurface(1.0f);
    EXPECT_EQ(mesh->Vertices(), scene);
}

TEST_F(WavesTest, AMissingOrMismatchedSurfaceIsReportedAndLeftAlone) {
    struct Case {
        const char* name;
        const char* log;
        // A plain function pointer is enough because the lambdas capture nothing; they reach the
        // scene through the fixture passed in, which is why its members are public.
        void (*spoil)(WavesTest&);
    };
    const Case cases[] = {
        {"no surface", "waveMesh is not set", [](WavesTest& f) { f.waves->waveMesh = nullptr; }},
        {"no mesh filter", "has no mesh filter",
         [](WavesTest& f) { Engine::Destroy(f.renderer->gameObject()->GetComponent<Render::MeshFilter>()); }},
        {"no mesh", "has no mesh filter",
         [](WavesTest& f) { f.renderer->gameObject()->GetComponent<Render::MeshFilter>()->mesh.reset(); }},
        {"rest positions of another mesh", "baseHeight holds 2 points but the mesh has 4 vertices",
         [](WavesTest& f) { f.waves->baseHeight = Points{{0, 0, 0}, {1, 0, 0}}; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The calls stay balanced: the framework's own SetUp is closed by the first TearDown here,
        // and the last SetUp by the framework's TearDown.
        TearDown();  // a fresh scene for each case
        SetUp();
        // The scene is spoiled before the wake-up, because BehaviourAwake is what reports the
        // fault.
        c.spoil(*this);
        waves->BehaviourAwake();
        EXPECT_TRUE(Logged(Engine::LogSeverity::Error, c.log));
        // Both ways of moving the surface are tried after the failed wake-up, and neither may
        // touch the mesh.
        waves->UpdateSurface(1.0f);
        waves->BehaviourUpdate(0.1f);
        EXPECT_EQ(mesh->Vertices(), REST);
    }
}

TEST_F(WavesTest, SetWaveColorRecoloursTheSurfacesMaterial) {
    waves->SetWaveColor(glm::vec4(0.2f, 0.4f, 0.6f, 0.8f));
    EXPECT_EQ(renderer->material->color, glm::vec4(0.2f, 0.4f, 0.6f, 0.8f));
    // With the material gone, the next call has to log an error instead of following a null
    // pointer.
    renderer->material.reset();
    waves->SetWaveColor(glm::vec4(1.0f));
    EXPECT_TRUE(Logged(Engine::LogSeverity::Error, "no material"));
}

TEST_F(WavesTest, UnderTheDispatcherItRegistersAndMovesWithScaledTimeWhileItsObjectIsOn) {
    // A new mesh for the second scene, so nothing left over from the one built in SetUp can have
    // moved its vertices.
    mesh = std::make_shared<Render::Mesh>();
    mesh->SetTriangles(REST, TRIANGLES);
    world().LoadScene([this] {
        Engine::GameObject* root = Make("EventController");
        root->AddComponent<ZEQ::EventController>();
        BuildInto(root);
    });
    Frames(3);
    EXPECT_EQ(Controllers::Get<ZEQ::WavesController>(), waves);
    ASSERT_EQ(waves->baseHeight, REST);
    const Points now = mesh->Vertices();
    // Recomputing at the current scaled time must change nothing. If the frame had used another
    // clock, the two surfaces would differ.
    waves->UpdateSurface(static_cast<float>(Engine::Time::SinceStart()));
    EXPECT_EQ(mesh->Vertices(), now) << "the frame's surface is the one at the scaled time";
    EXPECT_NE(now, REST);

    waves->gameObject()->SetActive(false);
    Frames(3);
    EXPECT_EQ(mesh->Vertices(), now) << "a switched-off controller leaves the water still";
    waves->gameObject()->SetActive(true);
    Frames(1);
    EXPECT_NE(mesh->Vertices(), now);
}

}  // namespace
}  // namespace screenstest

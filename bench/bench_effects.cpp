// Effects' per-frame work: a full win confetti (15 bursts of 40 pieces in flight) stepped and
// thrown again, and the smooth normals of a water surface's 40 x 10 grid.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/render/MeshFilter.h"
#include "platform/render/ParticleBurst.h"
#include "platform/scene/Log.h"
#include "platform/scene/ProcessState.h"
#include "platform/scene/World.h"

namespace {

constexpr int BURSTS = 15;
constexpr int PIECES = 40;
constexpr double FRAME = 1.0 / 60.0;

std::vector<Render::ParticleBurst*> BuildConfetti(float lifetime) {
    Engine::ResetProcessState();
    Engine::Log::SetStderrEnabled(false);
    auto& world = Engine::World::Instance();
    std::vector<Render::ParticleBurst*> bursts;
    Engine::GameObject* root = world.CreateObject("Confetti");
    for (int i = 0; i < BURSTS; ++i) {
        Engine::GameObject* object = root->CreateChild("Burst" + std::to_string(i));
        object->SetActive(false);
        auto* burst = object->AddComponent<Render::ParticleBurst>();
        burst->count = PIECES;
        burst->lifetime = lifetime;
        object->transform().SetLocalPosition({static_cast<float>(i % 5), static_cast<float>(i / 5), 0.0f});
        object->SetActive(true);
        bursts.push_back(burst);
    }
    world.Step(FRAME);  // sets the frame's delta the steps below use
    return bursts;
}

// The step alone: every piece moved, turned and aged. The pieces never die here, so every
// iteration does a full frame's work.
void BM_Step15BurstsOf40(benchmark::State& state) {
    const auto bursts = BuildConfetti(1e9f);
    for (auto _ : state)
        for (Render::ParticleBurst* burst : bursts) burst->Update();
    state.SetItemsProcessed(state.iterations() * BURSTS * PIECES);
    Engine::ResetProcessState();
}
BENCHMARK(BM_Step15BurstsOf40);

// Throwing all fifteen again: the cost of a frame in which every burst restarts.
void BM_Rewind15BurstsOf40(benchmark::State& state) {
    const auto bursts = BuildConfetti(2.5f);
    for (auto _ : state)
        for (Render::ParticleBurst* burst : bursts) burst->Rewind();
    state.SetItemsProcessed(state.iterations() * BURSTS * PIECES);
    Engine::ResetProcessState();
}
BENCHMARK(BM_Rewind15BurstsOf40);

void BM_RecalculateNormals40x10(benchmark::State& state) {
    Engine::Log::SetStderrEnabled(false);
    const auto grid = Render::GridMesh(8.0f, 2.0f, 40, 10);
    for (auto _ : state) {
        grid->RecalculateNormals();
        benchmark::DoNotOptimize(grid->Normals().data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(grid->Vertices().size()));
}
BENCHMARK(BM_RecalculateNormals40x10);

// What the water asks of the mesh each frame: new positions, then normals.
void BM_SetVerticesAndNormals40x10(benchmark::State& state) {
    Engine::Log::SetStderrEnabled(false);
    const auto grid = Render::GridMesh(8.0f, 2.0f, 40, 10);
    std::vector<glm::vec3> moved = grid->Vertices();
    float t = 0.0f;
    for (auto _ : state) {
        t += 0.016f;
        for (glm::vec3& v : moved) v.y = 0.1f * std::sin(t + v.x);
        grid->SetVertices(moved);
        grid->RecalculateNormals();
        benchmark::DoNotOptimize(grid->Normals().data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(moved.size()));
}
BENCHMARK(BM_SetVerticesAndNormals40x10);

}  // namespace

BENCHMARK_MAIN();

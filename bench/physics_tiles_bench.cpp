// Tile layers of growing width, 30 rows high, shaped like a level (rolling ground with pits,
// ledges over it and loose blocks) or as noise (the most outlines and rectangles). For each width: building
// the layer's collider and the first step (Box2D pairs its new shapes), and tearing the layer down again. The
// time per tile should stay flat as the layer grows; the fitted complexity is printed under each.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/TilemapCollider2D.h"

namespace {

constexpr int kRows = 30;
constexpr float kDt = 1.f / 60.f;

uint32_t Hash(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

// Noise: every cell solid or not at random, half and half: the most outlines and
// rectangles a layer can have.
std::vector<uint8_t> NoiseCells(int width) {
    std::vector<uint8_t> solid(static_cast<size_t>(width) * kRows, 0);
    for (size_t i = 0; i < solid.size(); ++i)
        solid[i] = Hash(static_cast<uint32_t>(i) + 12345) & 1;
    return solid;
}

// Row 0 is the top. Ground between rows 20 and 25 with a pit every 23 columns; a ledge
// of 3 to 6 tiles every 9 columns in rows 10 to 16; a loose block now and then above.
std::vector<uint8_t> LevelCells(int width) {
    std::vector<uint8_t> solid(static_cast<size_t>(width) * kRows, 0);
    auto set = [&](int x, int y) { solid[static_cast<size_t>(x + y * width)] = 1; };
    for (int x = 0; x < width; ++x) {
        int top = 20 + static_cast<int>(Hash(static_cast<uint32_t>(x / 4)) % 6);
        if (x % 23 < 20)
            for (int y = top; y < kRows; ++y)
                set(x, y);
        if (x % 9 < 3 + static_cast<int>(Hash(static_cast<uint32_t>(x / 9) + 77) % 4))
            set(x, 10 + static_cast<int>(Hash(static_cast<uint32_t>(x / 9) + 5) % 7));
        if (Hash(static_cast<uint32_t>(x) * 31 + 3) % 11 == 0)
            set(x, 2 + static_cast<int>(Hash(static_cast<uint32_t>(x)) % 6));
    }
    return solid;
}

struct Layer {
    std::unique_ptr<qm::World> world;
    qm::TilemapCollider2D* tiles = nullptr;
    Layer() {
        world = std::make_unique<qm::World>();
        world->AddSystem<qm::PhysicsWorld>();
    }
    void Build(int width, const std::vector<uint8_t>& cells) {
        tiles = world->CreateObject("Ground")->AddComponent<qm::TilemapCollider2D>();
        tiles->SetCells(width, kRows, cells, {0, static_cast<float>(kRows)});
        // A box resting on it, so the ground has a contact to tear down too.
        qm::GameObject* box = world->CreateObject("Box");
        box->transform().SetPosition({1.5f, 20});
        box->AddComponent<qm::Rigidbody2D>();
        box->AddComponent<qm::BoxCollider2D>();
        world->Frame(kDt);
    }
};

void Build(benchmark::State& state, bool noise) {
    int width = static_cast<int>(state.range(0));
    std::vector<uint8_t> cells = noise ? NoiseCells(width) : LevelCells(width);
    for (auto _ : state) {
        state.PauseTiming();
        auto layer = std::make_unique<Layer>();
        state.ResumeTiming();
        layer->Build(width, cells);
        state.PauseTiming();
        layer.reset();
        state.ResumeTiming();
    }
    state.SetComplexityN(static_cast<int64_t>(width) * kRows);
    state.counters["tiles"] = static_cast<double>(width) * kRows;
}

void Teardown(benchmark::State& state, bool noise) {
    int width = static_cast<int>(state.range(0));
    std::vector<uint8_t> cells = noise ? NoiseCells(width) : LevelCells(width);
    for (auto _ : state) {
        state.PauseTiming();
        auto layer = std::make_unique<Layer>();
        layer->Build(width, cells);
        state.ResumeTiming();
        layer.reset();
    }
    state.SetComplexityN(static_cast<int64_t>(width) * kRows);
    state.counters["tiles"] = static_cast<double>(width) * kRows;
}

void BM_LevelLayerBuild(benchmark::State& state) {
    Build(state, false);
}
void BM_LevelLayerTeardown(benchmark::State& state) {
    Teardown(state, false);
}
void BM_NoiseLayerBuild(benchmark::State& state) {
    Build(state, true);
}
void BM_NoiseLayerTeardown(benchmark::State& state) {
    Teardown(state, true);
}

// Widths from 1,000 to 32,000 tiles (30,000 to 960,000 cells).
void Widths(benchmark::internal::Benchmark* b) {
    for (int width = 1000; width <= 32000; width *= 2)
        b->Arg(width);
    b->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
}
BENCHMARK(BM_LevelLayerBuild)->Apply(Widths);
BENCHMARK(BM_LevelLayerTeardown)->Apply(Widths);
BENCHMARK(BM_NoiseLayerBuild)->Apply(Widths);
BENCHMARK(BM_NoiseLayerTeardown)->Apply(Widths);

} // namespace

int main(int argc, char** argv) {
    qm::Log::SetEcho(false);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// A crowded level: N enemies of mixed kinds patrolling pens along a long floor,
// 20 hazards, 500 coins thrown by bursts, and the wizard walking. Reports the
// headless frame cost for 10, 100 and 1,000 enemies and the process's peak memory.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bench/HeadlessGame.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/World.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/TilemapCollider2D.h"
#include "game/app/GameSession.h"
#include "game/level/Pickup.h"
#include "game/player/WizardController.h"

namespace {

// Kinds that walk, fly or stand; the list is the game's enemy templates.
const char* const kEnemyKinds[] = {"Slime",      "Skeleton",  "Bat",   "Ghost", "BigZombie",
                                   "Vampire",    "Wolf",      "Demon", "Frank", "Eyeball",
                                   "BeardWoman", "StrongMan", "Tiger", "Monkey"};
const char* const kHazards[] = {"Spikes",        "SpikeBlock", "TimedSpikes",
                                "ShootingBlock", "BoomBlock",  "FireBall"};

constexpr int kPenWidth = 12; // tiles between two walls
constexpr int kEnemiesPerPen = 4;
constexpr float kFloorTop = -20; // well below the test level, so the crowd has its own ground

// A floor with a wall every kPenWidth tiles, wide enough for `pens` pens.
void BuildPens(qm::World& w, int pens) {
    int width = pens * kPenWidth + 1, height = 4;
    std::vector<uint8_t> solid(static_cast<size_t>(width * height), 0);
    for (int x = 0; x < width; ++x) {
        solid[static_cast<size_t>(3 * width + x)] = 1; // floor
        if (x % kPenWidth == 0)
            for (int y = 0; y < 3; ++y)
                solid[static_cast<size_t>(y * width + x)] = 1;
    }
    qm::GameObject* ground = w.CreateObject("CrowdGround");
    ground->SetLayer(qm::Layers::NameToLayer("Ground"));
    ground->AddComponent<qm::TilemapCollider2D>()->SetCells(width, height, solid, {0, kFloorTop + 3});
}

struct Crowd {
    std::unique_ptr<GameSession> session;
    int enemies = 0, hazards = 0, coins = 0;
};

Crowd MakeCrowd(int enemies) {
    Crowd c;
    c.session = StartSession("TestingGround", 2);
    qm::World& w = c.session->world();
    std::vector<std::string> kinds;
    for (const char* k : kEnemyKinds)
        if (qm::Prefab::Find(k)) kinds.emplace_back(k);
    int pens = (enemies + kEnemiesPerPen - 1) / kEnemiesPerPen + 5;
    BuildPens(w, pens);
    for (int i = 0; i < enemies && !kinds.empty(); ++i) {
        int pen = i / kEnemiesPerPen, slot = i % kEnemiesPerPen;
        float x = static_cast<float>(pen * kPenWidth) + 2.5f + static_cast<float>(slot) * 2.5f;
        if (w.Instantiate(qm::Prefab(kinds[static_cast<size_t>(i) % kinds.size()]), {x, kFloorTop + 1.5f, 0}))
            ++c.enemies;
    }
    // Twenty hazards in the last pens, past the crowd.
    for (int i = 0; i < 20; ++i) {
        const char* h = kHazards[i % std::size(kHazards)];
        float x = static_cast<float>((pens - 5) * kPenWidth) + 1.5f + static_cast<float>(i) * 2.8f;
        if (qm::Prefab::Find(h) && w.Instantiate(qm::Prefab(h), {x, kFloorTop + 0.5f, 0})) ++c.hazards;
    }
    // 500 coins from bursts of 25 over the crowd's pens (not the hazards', which would eat them).
    int crowdPens = std::max(1, pens - 5);
    for (int i = 0; i < 20; ++i)
        CoinBurst(w, qm::Prefab("DroppedCoin"), 25,
                  {static_cast<float>(i % crowdPens * kPenWidth) + 6.f, kFloorTop + 2.5f, 0}, 6);
    c.session->Frames(60); // everyone landed and walking
    c.coins = static_cast<int>(w.FindAllWithTag("Coin").size());
    return c;
}

long PeakRssKb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

void BM_CrowdedLevel(benchmark::State& state) {
    Crowd c = MakeCrowd(static_cast<int>(state.range(0)));
    int frame = 0;
    for (auto _ : state) {
        WalkBackAndForth(frame);
        c.session->Frame();
        ++frame;
    }
    state.counters["enemies"] = c.enemies;
    state.counters["hazards"] = c.hazards;
    state.counters["coins"] = c.coins;
    state.counters["objects"] = static_cast<double>(c.session->world().ObjectCount());
    state.counters["peak_rss_MB"] = static_cast<double>(PeakRssKb()) / 1024.0;
}
BENCHMARK(BM_CrowdedLevel)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();

// Headless frame cost of each boss fight, beside a level of the first world: the wizard
// (who cannot be hurt here) stands a few strides before the boss, the boss is woken by a
// hit and fights on (walks, cuts, bats, roots, flights, lava, fireballs, cuts of fire);
// against the wizard walking back and forth in the moorland woods.
#include <benchmark/benchmark.h>

#include "bench/HeadlessGame.h"
#include "engine/core/World.h"
#include "game/enemies/BossBase.h"
#include "game/player/WizardController.h"

namespace {

void BM_WorldOneLevelWalking(benchmark::State& state) {
    auto s = StartSession("W01L01", 30);
    int frame = 0;
    for (auto _ : state) {
        WalkBackAndForth(frame);
        s->Frame();
        ++frame;
    }
}
BENCHMARK(BM_WorldOneLevelWalking)->Unit(benchmark::kMicrosecond);

// state.range(0): the boss's x in TestingBosses (the knight, the tree, the reaper, the devil,
// the cinder knight).
void BM_BossFight(benchmark::State& state) {
    auto s = StartSession("TestingBosses", 30);
    float x = static_cast<float>(state.range(0));
    BossBase* boss = nullptr;
    for (BossBase* b : s->world().FindObjectsOfType<BossBase>())
        if (!boss || std::abs(b->transform().position().x - x) < std::abs(boss->transform().position().x - x))
            boss = b;
    if (WizardController* w = WizardController::Instance.get()) {
        w->InTesting = true;
        w->transform().SetPosition({x - 7, boss ? boss->transform().position().y : 0, 0});
    }
    if (boss) boss->TakenDamage = true;
    s->Frames(120); // into the fight
    for (auto _ : state)
        s->Frame();
}
BENCHMARK(BM_BossFight)
    ->ArgName("boss_x")
    ->Arg(38)
    ->Arg(72)
    ->Arg(106)
    ->Arg(150)
    ->Arg(190)
    ->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();

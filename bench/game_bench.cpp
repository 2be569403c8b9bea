// Headless frame cost of the test level: the wizard walking, then the same
// with 1,000 dynamic crates in the scene; and the time from start to the first
// drawn frame. Compare with qm_physics_bench's bare Box2D step of 1,000 bodies.
#include <benchmark/benchmark.h>

#include "bench/HeadlessGame.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Animator.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "game/app/GameSession.h"
#include "game/player/WizardAnimatorController.h"
#include "game/player/WizardController.h"

namespace {

void AddCrates(GameSession& s, int count) {
    qm::World& w = s.world();
    for (int i = 0; i < count; ++i) {
        qm::GameObject* go = w.CreateObject("Crate");
        go->transform().SetPosition(
            {2.f + static_cast<float>(i % 40) * 0.6f, 3.f + static_cast<float>(i / 40) * 0.6f});
        auto* body = go->AddComponent<qm::Rigidbody2D>();
        body->SetBodyType(qm::BodyType::Dynamic);
        go->AddComponent<qm::BoxCollider2D>()->SetSize({0.5f, 0.5f});
    }
}

void BM_TestLevelWizardWalking(benchmark::State& state) {
    auto s = StartSession("TestingGround", 30);
    int frame = 0;
    for (auto _ : state) {
        WalkBackAndForth(frame);
        s->Frame();
        ++frame;
    }
}
BENCHMARK(BM_TestLevelWizardWalking)->Unit(benchmark::kMicrosecond);

void BM_TestLevelWith1000Bodies(benchmark::State& state) {
    auto s = StartSession("TestingGround", 30);
    AddCrates(*s, 1000);
    s->Frames(60); // let the pile settle into its steady state
    for (auto _ : state)
        s->Frame();
}
BENCHMARK(BM_TestLevelWith1000Bodies)->Unit(benchmark::kMicrosecond);

// 200 wizards' looks: the animator picks each frame, then the sprite-sheet
// animator swaps in the costume's picture of the same name (state.range(0) = 1),
// against the animators alone (0). The difference is the swap's cost.
void BM_LateStepSpriteSwap200(benchmark::State& state) {
    auto s = StartSession("TestingGround", 30);
    qm::World& w = s->world();
    for (int i = 0; i < 200; ++i) {
        qm::GameObject* go = w.CreateObject("Figure");
        go->transform().SetPosition({static_cast<float>(i % 20), static_cast<float>(i / 20)});
        go->AddComponent<qm::SpriteRenderer>();
        go->AddComponent<qm::Animator>()->graph = "Wizard";
        if (state.range(0)) go->AddComponent<WizardAnimatorController>();
    }
    s->Frames(5);
    for (auto _ : state)
        s->Frame();
}
BENCHMARK(BM_LateStepSpriteSwap200)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_StartToFirstDrawnFrame(benchmark::State& state) {
    StartPlatform();
    for (auto _ : state) {
        SessionOptions o;
        o.headless = true;
        GameSession s(std::move(o));
        s.LoadScene("TestingGround");
        if (s.render()) s.render()->RequestCapture();
        s.Frame();
        benchmark::DoNotOptimize(s.world().ObjectCount());
    }
}
BENCHMARK(BM_StartToFirstDrawnFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

BENCHMARK_MAIN();

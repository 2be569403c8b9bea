// Animators and particles, one World::Frame of 1/60 s at a time.
//
// Animators: 200 objects with a SpriteRenderer and an Animator playing the wizard's graph
// on the real (generated) sheets, at random speeds, spread over idle, walk and the air; no
// renderer, so the frame is the animators' cost plus the frame loop's. A second run sets
// two parameters by name on every animator each frame, as the wizard's controller does;
// a third times the same frame loop over 200 objects without animators.
//
// Particles: 20 looping emitters holding 50 particles each (50 a second living a second),
// simulated only, then also drawn by a headless renderer (480x270, drawn every frame)
// next to the same renderer drawing an empty view.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Resources.h"
#include "engine/render/SpriteRenderer.h"

namespace {

constexpr int kAnimated = 200;
constexpr int kEmitters = 20;
constexpr int kPerEmitter = 50;
constexpr float kDt = 1.f / 60.f;

void UseContent() {
    qm::Log::SetEcho(true);
    qm::Resources::SetRoots({QM_GENERATED_DIR, QM_CONTENT_DIR});
}

struct AnimatedScene {
    std::unique_ptr<qm::World> world = std::make_unique<qm::World>();
    std::vector<qm::Animator*> animators;

    explicit AnimatedScene(bool animate) {
        UseContent();
        qm::Random::Seed(1);
        if (animate) qm::AnimatorSystem::Of(*world);
        for (int i = 0; i < kAnimated; ++i) {
            qm::GameObject* go = world->CreateObject("Wizard");
            go->transform().SetPosition({static_cast<float>(i % 20), static_cast<float>(i / 20)});
            go->AddComponent<qm::SpriteRenderer>();
            if (!animate) continue;
            auto* a = go->AddComponent<qm::Animator>();
            if (!a->SetGraph("Wizard")) {
                std::fprintf(stderr, "The wizard's graph did not load (build the target qm_content first)\n");
                std::exit(1);
            }
            a->speed = qm::Random::Range(0.8f, 1.2f);
            a->SetFloat("Speed", i % 3 == 0 ? 0.f : 1.f);
            a->SetBool("Jump", i % 4 == 0);
            animators.push_back(a);
        }
        for (int i = 0; i < 60; ++i)
            world->Frame(kDt);
    }
};

void BM_Animators200(benchmark::State& state) {
    AnimatedScene scene(true);
    for (auto _ : state)
        scene.world->Frame(kDt);
    state.counters["animators"] = static_cast<double>(scene.animators.size());
}
BENCHMARK(BM_Animators200)->Unit(benchmark::kMicrosecond);

void BM_Animators200SettingParameters(benchmark::State& state) {
    AnimatedScene scene(true);
    uint64_t frame = 0;
    for (auto _ : state) {
        ++frame;
        for (size_t i = 0; i < scene.animators.size(); ++i) {
            // Everyone lands, walks and jumps again now and then.
            uint64_t phase = (frame + i * 7) % 120;
            scene.animators[i]->SetFloat("Speed", phase < 60 ? 1.f : 0.f);
            scene.animators[i]->SetBool("Jump", phase >= 90);
        }
        scene.world->Frame(kDt);
    }
}
BENCHMARK(BM_Animators200SettingParameters)->Unit(benchmark::kMicrosecond);

void BM_FrameLoop200ObjectsWithoutAnimators(benchmark::State& state) {
    AnimatedScene scene(false);
    for (auto _ : state)
        scene.world->Frame(kDt);
}
BENCHMARK(BM_FrameLoop200ObjectsWithoutAnimators)->Unit(benchmark::kMicrosecond);

struct ParticleScene {
    std::unique_ptr<qm::World> world = std::make_unique<qm::World>();
    std::vector<qm::ParticleSystem*> emitters;

    ParticleScene(bool draw, bool particles) {
        qm::Random::Seed(2);
        if (draw) {
            auto render = qm::RenderSystem::CreateHeadless(480, 270);
            if (!render) std::exit(1);
            world->AdoptSystem(std::move(render))->SetDrawEveryFrame(true);
            world->CreateObject("Camera")->AddComponent<qm::Camera>();
        }
        for (int i = 0; particles && i < kEmitters; ++i) {
            qm::GameObject* go = world->CreateObject("Sparks");
            go->transform().SetPosition({-12 + 1.2f * static_cast<float>(i), 0});
            go->SetActive(false);
            auto* p = go->AddComponent<qm::ParticleSystem>();
            p->looping = true;
            p->rateOverTime = kPerEmitter;
            p->startLifetimeMin = p->startLifetimeMax = 1;
            p->startSpeedMin = 1;
            p->startSpeedMax = 3;
            p->spread = 90;
            p->startSizeMin = 1;
            p->startSizeMax = 2;
            p->gravity = 3;
            p->startColor = {0.98f, 0.95f, 0.21f, 1};
            p->endColor = {0.87f, 0.44f, 0.15f, 0};
            p->maxParticles = kPerEmitter + 5;
            go->SetActive(true);
            emitters.push_back(p);
        }
        for (int i = 0; i < 120; ++i)
            world->Frame(kDt);
    }
    int particleCount() const {
        int n = 0;
        for (auto* p : emitters)
            n += p->particleCount();
        return n;
    }
};

void BM_Particles20x50Simulated(benchmark::State& state) {
    ParticleScene scene(false, true);
    for (auto _ : state)
        scene.world->Frame(kDt);
    state.counters["particles"] = scene.particleCount();
}
BENCHMARK(BM_Particles20x50Simulated)->Unit(benchmark::kMicrosecond);

void BM_Particles20x50Drawn(benchmark::State& state) {
    ParticleScene scene(true, true);
    for (auto _ : state)
        scene.world->Frame(kDt);
    state.counters["particles"] = scene.particleCount();
}
BENCHMARK(BM_Particles20x50Drawn)->Unit(benchmark::kMicrosecond);

void BM_EmptyViewDrawn(benchmark::State& state) {
    ParticleScene scene(true, false);
    for (auto _ : state)
        scene.world->Frame(kDt);
}
BENCHMARK(BM_EmptyViewDrawn)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

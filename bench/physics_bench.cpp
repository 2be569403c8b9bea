// 1,000 dynamic boxes fall onto a static floor, at 1/60 s a step: first in a bare Box2D
// world, then as objects with a Rigidbody2D and a BoxCollider2D in our World, stepped by
// World::Frame. The scene is rebuilt every kCycle steps, outside the timing, and each
// benchmark runs the same whole cycles, so both time the same mix of falling, piling up and
// coming to rest. A third run times World::Frame over as many objects without physics: the
// frame loop's own share. The ratio printed at the end is our cost over Box2D's. A last run
// times one frame of a level-sized scene.
#include <box2d/box2d.h>

#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/TilemapCollider2D.h"

namespace {

constexpr int kBoxes = 1000;
constexpr int kColumns = 50;
constexpr int kCycle = 300; // 5 s: falling, landing, settling
constexpr int kCycles = 4;
constexpr float kDt = 1.f / 60.f;

qm::Vec2 BoxPosition(int i) {
    return {-30 + 1.2f * static_cast<float>(i % kColumns), 2 + 1.2f * static_cast<float>(i / kColumns)};
}

// The same scene written against Box2D directly, with what our components set by default
// (friction 0.4, mass 1, angular damping 0.05).
struct RawScene {
    b2World world{b2Vec2(0, -9.81f)};
    RawScene() {
        b2BodyDef fd;
        b2Body* floor = world.CreateBody(&fd);
        b2PolygonShape ground;
        ground.SetAsBox(50, 0.5f, b2Vec2(0, -0.5f), 0);
        b2FixtureDef gf;
        gf.shape = &ground;
        gf.friction = 0.4f;
        floor->CreateFixture(&gf);
        b2PolygonShape box;
        box.SetAsBox(0.5f, 0.5f);
        for (int i = 0; i < kBoxes; ++i) {
            b2BodyDef d;
            d.type = b2_dynamicBody;
            qm::Vec2 p = BoxPosition(i);
            d.position.Set(p.x, p.y);
            d.angularDamping = 0.05f;
            b2Body* b = world.CreateBody(&d);
            b2FixtureDef f;
            f.shape = &box;
            f.density = 1;
            f.friction = 0.4f;
            b->CreateFixture(&f);
        }
    }
};

struct EngineScene {
    std::unique_ptr<qm::World> world;
    explicit EngineScene(bool physics) {
        world = std::make_unique<qm::World>();
        if (physics) world->AddSystem<qm::PhysicsWorld>();
        qm::GameObject* floor = world->CreateObject("floor");
        floor->transform().SetPosition({0, -0.5f});
        if (physics) floor->AddComponent<qm::BoxCollider2D>()->SetSize({100, 1});
        for (int i = 0; i < kBoxes; ++i) {
            qm::GameObject* go = world->CreateObject("box");
            go->transform().SetPosition(BoxPosition(i));
            if (physics) {
                go->AddComponent<qm::Rigidbody2D>();
                go->AddComponent<qm::BoxCollider2D>();
            } else {
                go->AddComponent<qm::Behaviour>();
                go->AddComponent<qm::Behaviour>();
            }
        }
    }
};

void BM_Box2DAlone(benchmark::State& state) {
    std::unique_ptr<RawScene> scene;
    int step = 0;
    for (auto _ : state) {
        if (step++ % kCycle == 0) {
            state.PauseTiming();
            scene.reset();
            scene = std::make_unique<RawScene>();
            state.ResumeTiming();
        }
        scene->world.Step(kDt, 8, 3);
    }
}

template <bool kPhysics> void BM_World(benchmark::State& state) {
    std::unique_ptr<EngineScene> scene;
    int step = 0;
    for (auto _ : state) {
        if (step++ % kCycle == 0) {
            state.PauseTiming();
            scene.reset(); // worlds go in the order they came
            scene = std::make_unique<EngineScene>(kPhysics);
            state.ResumeTiming();
        }
        scene->world->Frame(kDt);
    }
}

void BM_OurPhysics(benchmark::State& state) {
    BM_World<true>(state);
}
void BM_FrameLoopWithoutPhysics(benchmark::State& state) {
    BM_World<false>(state);
}

// A level's worth: 200×12 tiles of ground, 100 coins (kinematic, with a trigger child), 20
// static trigger zones and the wizard running along the ground through them.
void BM_LevelStep(benchmark::State& state) {
    qm::World world;
    world.AddSystem<qm::PhysicsWorld>();
    constexpr int w = 200, h = 12;
    std::vector<uint8_t> solid(w * h, 0);
    for (int y = 8; y < h; ++y)
        for (int x = 0; x < w; ++x)
            solid[static_cast<size_t>(x + y * w)] = (y > 8 || x % 17 != 5) ? 1 : 0;
    world.CreateObject("Ground")->AddComponent<qm::TilemapCollider2D>()->SetCells(w, h, solid, {0, 8});
    for (int i = 0; i < 100; ++i) {
        qm::GameObject* coin = world.CreateObject("Coin");
        coin->transform().SetPosition({2.f + 1.9f * static_cast<float>(i), 1.5f});
        coin->AddComponent<qm::Rigidbody2D>()->SetBodyType(qm::BodyType::Kinematic);
        qm::GameObject* touch = world.CreateObject("CoinTouch", &coin->transform());
        auto* area = touch->AddComponent<qm::CircleCollider2D>();
        area->SetRadius(0.4f);
        area->SetTrigger(true);
    }
    for (int i = 0; i < 20; ++i) {
        qm::GameObject* zone = world.CreateObject("Zone");
        zone->transform().SetPosition({5.f + 10.f * static_cast<float>(i), 2});
        auto* box = zone->AddComponent<qm::BoxCollider2D>();
        box->SetSize({1, 2});
        box->SetTrigger(true);
    }
    qm::GameObject* wizard = world.CreateObject("Wizard");
    wizard->transform().SetPosition({1, 0.1f});
    auto* body = wizard->AddComponent<qm::Rigidbody2D>();
    body->SetFreezeRotation(true);
    wizard->AddComponent<qm::BoxCollider2D>()->SetSize({0.56f, 1.38f});
    int step = 0;
    for (auto _ : state) {
        if (step++ % 1200 == 0) wizard->transform().SetPosition({1, 1});
        body->SetVelocity({6, body->velocity().y});
        world.Frame(kDt);
    }
}

BENCHMARK(BM_Box2DAlone)->Iterations(kCycle* kCycles)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OurPhysics)->Iterations(kCycle* kCycles)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameLoopWithoutPhysics)->Iterations(kCycle* kCycles)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LevelStep)->Iterations(2400)->Unit(benchmark::kMicrosecond);

// Prints the usual table, then the time per step of each and the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && !r.error_occurred)
                perStep_[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        auto find = [&](const char* prefix) {
            for (auto& [name, t] : perStep_)
                if (name.rfind(prefix, 0) == 0) return t;
            return 0.0;
        };
        double raw = find("BM_Box2DAlone"), ours = find("BM_OurPhysics"),
               loop = find("BM_FrameLoopWithoutPhysics");
        if (raw <= 0 || ours <= 0) return;
        std::printf("\n%d boxes, per step: Box2D alone %.1f us, through World::Frame %.1f us "
                    "(frame loop without physics %.1f us)\n",
                    kBoxes, raw, ours, loop);
        std::printf("ratio (ours / Box2D): %.3f; our physics layer alone (minus the frame loop): %.3f\n",
                    ours / raw, (ours - loop) / raw);
        if (double level = find("BM_LevelStep"); level > 0)
            std::printf("a level's frame (200x12 tiles, 100 coins, 20 zones, the wizard): %.1f us\n", level);
    }

  private:
    std::map<std::string, double> perStep_;
};

} // namespace

int main(int argc, char** argv) {
    qm::Log::SetEcho(false);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

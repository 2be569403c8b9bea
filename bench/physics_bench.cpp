// 1,000 dynamic boxes fall onto a static floor, at 1/60 s a step: first in a bare Box2D
// world, then as objects with a Rigidbody2D and a BoxCollider2D in our World, stepped by
// World::Frame. The scene is rebuilt every kCycle steps, outside the timing, and each
// benchmark runs the same whole cycles, so both time the same mix of falling, piling up and
// coming to rest. A third run times World::Frame over as many objects without physics: the
// frame loop's own share. The same three then time 1,000 boxes at rest side by side on the
// floor (asleep), and one more times PhysicsWorld::PhysicsStep alone over them: the step's
// own cost over a bare Box2D step of the same bodies. The ratios are printed at the end. A
// last run times one frame of a level-sized scene.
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

// Falling: a block of 50 columns dropped onto the floor. Resting: side by side on it, in
// one row as wide as the floor (they settle and sleep within a second).
enum class Layout { Falling, Resting };
constexpr float kRestingGap = 1.25f;
constexpr float kFloorHalfWidth = kBoxes * kRestingGap * 0.5f + 5;

qm::Vec2 BoxPosition(Layout layout, int i) {
    if (layout == Layout::Resting) return {-kFloorHalfWidth + 5 + kRestingGap * static_cast<float>(i), 0.5f};
    return {-30 + 1.2f * static_cast<float>(i % kColumns), 2 + 1.2f * static_cast<float>(i / kColumns)};
}

// The same scene written against Box2D directly, with what our components set by default
// (friction 0.4, mass 1, angular damping 0.05).
struct RawScene {
    b2World world{b2Vec2(0, -9.81f)};
    explicit RawScene(Layout layout) {
        b2BodyDef fd;
        b2Body* floor = world.CreateBody(&fd);
        b2PolygonShape ground;
        ground.SetAsBox(kFloorHalfWidth, 0.5f, b2Vec2(0, -0.5f), 0);
        b2FixtureDef gf;
        gf.shape = &ground;
        gf.friction = 0.4f;
        floor->CreateFixture(&gf);
        b2PolygonShape box;
        box.SetAsBox(0.5f, 0.5f);
        for (int i = 0; i < kBoxes; ++i) {
            b2BodyDef d;
            d.type = b2_dynamicBody;
            qm::Vec2 p = BoxPosition(layout, i);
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
    EngineScene(bool physics, Layout layout) {
        world = std::make_unique<qm::World>();
        if (physics) world->AddSystem<qm::PhysicsWorld>();
        qm::GameObject* floor = world->CreateObject("floor");
        floor->transform().SetPosition({0, -0.5f});
        if (physics) floor->AddComponent<qm::BoxCollider2D>()->SetSize({2 * kFloorHalfWidth, 1});
        for (int i = 0; i < kBoxes; ++i) {
            qm::GameObject* go = world->CreateObject("box");
            go->transform().SetPosition(BoxPosition(layout, i));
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
            scene = std::make_unique<RawScene>(Layout::Falling);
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
            scene = std::make_unique<EngineScene>(kPhysics, Layout::Falling);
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

// The same 1,000 boxes at rest on the floor, asleep after the untimed first second: what
// a step costs for bodies that do nothing.
constexpr int kSettle = 60;
constexpr int kRestingSteps = 12000; // short steps: many of them, for a steady figure

void BM_Box2DAloneResting(benchmark::State& state) {
    RawScene scene(Layout::Resting);
    for (int i = 0; i < kSettle; ++i)
        scene.world.Step(kDt, 8, 3);
    for (auto _ : state)
        scene.world.Step(kDt, 8, 3);
    int awake = 0;
    for (b2Body* b = scene.world.GetBodyList(); b; b = b->GetNext())
        awake += b->GetType() == b2_dynamicBody && b->IsAwake();
    state.counters["awake"] = awake;
}

template <bool kPhysics> void BM_WorldResting(benchmark::State& state) {
    EngineScene scene(kPhysics, Layout::Resting);
    for (int i = 0; i < kSettle; ++i)
        scene.world->Frame(kDt);
    for (auto _ : state)
        scene.world->Frame(kDt);
    if (kPhysics) {
        int awake = 0;
        for (b2Body* b = qm::PhysicsWorld::Of(*scene.world)->box2d().GetBodyList(); b; b = b->GetNext())
            awake += b->GetType() == b2_dynamicBody && b->IsAwake();
        state.counters["awake"] = awake;
    }
}

// The physics step alone, without the rest of the frame: PhysicsWorld against b2World.
void BM_PhysicsStepResting(benchmark::State& state) {
    EngineScene scene(true, Layout::Resting);
    for (int i = 0; i < kSettle; ++i)
        scene.world->Frame(kDt);
    qm::PhysicsWorld* physics = qm::PhysicsWorld::Of(*scene.world);
    for (auto _ : state)
        physics->PhysicsStep(kDt);
}

void BM_OurPhysicsResting(benchmark::State& state) {
    BM_WorldResting<true>(state);
}
void BM_FrameLoopWithoutPhysicsResting(benchmark::State& state) {
    BM_WorldResting<false>(state);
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
BENCHMARK(BM_Box2DAloneResting)->Iterations(kRestingSteps)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicsStepResting)->Iterations(kRestingSteps)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OurPhysicsResting)->Iterations(kRestingSteps)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameLoopWithoutPhysicsResting)->Iterations(kRestingSteps)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LevelStep)->Iterations(2400)->Unit(benchmark::kMicrosecond);

// Prints the usual table, then the time per step of each and the ratios (of CPU time, which
// a busy machine disturbs less than the wall clock).
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && !r.error_occurred)
                perStep_[r.benchmark_name()] = r.GetAdjustedCPUTime();
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        // The run named exactly so (an argument or "/iterations:" may follow).
        auto find = [&](const char* name) {
            std::string n = name;
            for (auto& [run, t] : perStep_)
                if (run == n || run.rfind(n + "/", 0) == 0) return t;
            return 0.0;
        };
        for (const char* kind : {"", "Resting"}) {
            std::string k = kind;
            double raw = find(("BM_Box2DAlone" + k).c_str()), ours = find(("BM_OurPhysics" + k).c_str()),
                   loop = find(("BM_FrameLoopWithoutPhysics" + k).c_str());
            if (raw <= 0 || ours <= 0) continue;
            std::printf("\n%d boxes %s, per step: Box2D alone %.1f us, through World::Frame %.1f us "
                        "(frame loop without physics %.1f us)\n",
                        kBoxes, k.empty() ? "falling and piling up" : "resting", raw, ours, loop);
            std::printf("ratio (ours / Box2D): %.3f; our physics layer alone (minus the frame loop): %.3f\n",
                        ours / raw, (ours - loop) / raw);
        }
        double raw = find("BM_Box2DAloneResting"), step = find("BM_PhysicsStepResting");
        if (raw > 0 && step > 0)
            std::printf(
                "the physics step alone (PhysicsWorld::PhysicsStep), resting: %.1f us, %.3f x Box2D's\n",
                step, step / raw);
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

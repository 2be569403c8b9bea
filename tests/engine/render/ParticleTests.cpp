// Particle systems: bursts and rates over cycles, delays and loops, lifetimes, gravity
// and direction, world and local space, destroy-when-done, seeded repeatability, fields
// from template data, and the squares they draw.
#include "engine/core/Properties.h"
#include "engine/core/Random.h"
#include "engine/render/ParticleSystem.h"
#include "tests/engine/render/RenderTestKit.h"

using namespace qmtest;

namespace {

constexpr float kDt = 1.f / 60.f;
// Reference pixel (x, y) of a 480x270 capture at the origin camera is world pixel (x - 240, 135 - y).
constexpr int kCx = 240, kCy = 135;

class ParticleTest : public RenderWorld {
  protected:
    // An emitter that does nothing until told: no burst, no rate, still particles that live
    // a long time.
    qm::ParticleSystem* MakeEmitter(qm::Vec2 at = {},
                                    const std::function<void(qm::ParticleSystem&)>& setup = {}) {
        return MakeEmitterOn(world.CreateObject("Emitter"), at, setup);
    }
    qm::ParticleSystem* MakeEmitterOn(qm::GameObject* go, qm::Vec2 at,
                                      const std::function<void(qm::ParticleSystem&)>& setup) {
        go->transform().SetPosition(at);
        // Built before it wakes, as a template would: fields first, then play on awake.
        go->SetActive(false);
        auto* p = go->AddComponent<qm::ParticleSystem>();
        p->rateOverTime = 0;
        p->startSpeedMin = p->startSpeedMax = 0;
        p->startLifetimeMin = p->startLifetimeMax = 100;
        if (setup) setup(*p);
        go->SetActive(true);
        return p;
    }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i)
            world.Frame(kDt);
    }
};

} // namespace

TEST_F(ParticleTest, BurstsEmitTheirCountAtTheStartOfEachCycleWithinMaxParticles) {
    struct Case {
        const char* what;
        int burst, max;
        bool looping;
        float duration, delay;
        std::vector<std::pair<int, int>> countAfter; // frames run so far, particles alive
    };
    const Case cases[] = {
        {"one burst", 25, 100, false, 1, 0, {{1, 25}, {120, 25}}},
        {"capped by max particles", 25, 10, false, 1, 0, {{1, 10}}},
        {"a burst per cycle while looping", 5, 100, true, 0.5f, 0, {{1, 5}, {30, 5}, {31, 10}, {61, 15}}},
        {"after the start delay", 5, 100, false, 1, 0.5f, {{30, 0}, {31, 5}, {200, 5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        qm::ParticleSystem* p = MakeEmitter({}, [&](qm::ParticleSystem& e) {
            e.burstCount = c.burst;
            e.maxParticles = c.max;
            e.looping = c.looping;
            e.duration = c.duration;
            e.startDelay = c.delay;
        });
        EXPECT_TRUE(p->isPlaying());
        int ran = 0;
        for (auto [frames, count] : c.countAfter) {
            Run(frames - ran);
            ran = frames;
            EXPECT_EQ(p->particleCount(), count) << "after " << frames << " frames";
        }
        world.Destroy(p->gameObject());
        world.Frame(kDt);
    }
}

TEST_F(ParticleTest, TheRateEmitsEvenlyThroughTheDurationAndStops) {
    struct Case {
        float rate, duration;
        int frames, expected;
        bool playing;
    };
    const Case cases[] = {
        {10, 5, 60, 10, true},    {30, 5, 60, 30, true},   {60, 5, 30, 30, true},
        {7.5f, 5, 120, 15, true}, {30, 1, 120, 30, false}, {30, 0.5f, 60, 15, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.rate << "/s for " << c.duration << " s, " << c.frames << " frames");
        qm::ParticleSystem* p = MakeEmitter({}, [&](qm::ParticleSystem& e) {
            e.rateOverTime = c.rate;
            e.duration = c.duration;
        });
        Run(c.frames);
        EXPECT_EQ(p->particleCount(), c.expected);
        EXPECT_EQ(p->isPlaying(), c.playing);
        world.Destroy(p->gameObject());
        world.Frame(kDt);
    }
}

TEST_F(ParticleTest, ParticlesDieAtTheEndOfTheirLifetime) {
    qm::ParticleSystem* p = MakeEmitter({}, [](qm::ParticleSystem& e) {
        e.burstCount = 10;
        e.startLifetimeMin = e.startLifetimeMax = 0.5f;
    });
    Run(30); // emitted on frame 1, 29 frames old
    EXPECT_EQ(p->particleCount(), 10);
    Run(1);
    EXPECT_EQ(p->particleCount(), 0);

    // Drawn lifetimes lie between min and max; all are gone by the max.
    qm::Random::Seed(3);
    qm::ParticleSystem* q = MakeEmitter({}, [](qm::ParticleSystem& e) {
        e.burstCount = 50;
        e.startLifetimeMin = 0.25f;
        e.startLifetimeMax = 0.75f;
    });
    Run(1);
    for (const auto& part : q->particles()) {
        EXPECT_GE(part.lifetime, 0.25f);
        EXPECT_LE(part.lifetime, 0.75f);
    }
    Run(30); // half a second old
    int early = q->particleCount();
    EXPECT_GT(early, 0);
    EXPECT_LT(early, 50);
    Run(15);
    EXPECT_EQ(q->particleCount(), 0);
}

TEST_F(ParticleTest, GravityPullsDownAndDirectionAimsWithTheEmitter) {
    struct Case {
        const char* what;
        float direction, speed, gravity, rotation, scaleX;
        qm::Vec2 after30; // position after 30 steps of 1/60 s
    };
    // Semi-implicit steps: each step adds the velocity first, so 30 steps of gravity g fall
    // g * (1 + 2 + ... + 30) / 3600.
    const float fall = 10 * 465.f / 3600.f;
    const Case cases[] = {
        {"gravity alone", 90, 0, 10, 0, 1, {0, -fall}},
        {"right", 0, 6, 0, 0, 1, {3, 0}},
        {"up against gravity", 90, 6, 10, 0, 1, {0, 3 - fall}},
        {"turned with the emitter", 0, 6, 0, 90, 1, {0, 3}},
        {"mirrored with the emitter", 0, 6, 0, 0, -1, {-3, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        qm::ParticleSystem* p = MakeEmitter({}, [&](qm::ParticleSystem& e) {
            e.burstCount = 1;
            e.direction = c.direction;
            e.spread = 0;
            e.startSpeedMin = e.startSpeedMax = c.speed;
            e.gravity = c.gravity;
            e.transform().SetRotation(c.rotation);
            e.transform().SetLocalScale({c.scaleX, 1, 1});
        });
        Run(1);
        ASSERT_EQ(p->particleCount(), 1);
        EXPECT_EQ(p->particles()[0].position, (qm::Vec2{0, 0}));
        float lastY = 1e9f;
        for (int i = 0; i < 30; ++i) {
            Run(1);
            if (c.gravity > 0 && c.speed == 0) {
                EXPECT_LT(p->particles()[0].position.y, lastY);
            }
            lastY = p->particles()[0].position.y;
        }
        EXPECT_NEAR(p->particles()[0].position.x, c.after30.x, 1e-4);
        EXPECT_NEAR(p->particles()[0].position.y, c.after30.y, 1e-4);
        world.Destroy(p->gameObject());
        world.Frame(kDt);
    }
}

TEST_F(ParticleTest, WorldSpaceParticlesStayWhereTheyWereEmitted) {
    for (bool worldSpace : {true, false}) {
        SCOPED_TRACE(worldSpace ? "world space" : "local space");
        qm::ParticleSystem* p = MakeEmitter({1, 1}, [&](qm::ParticleSystem& e) {
            e.burstCount = 3;
            e.worldSpace = worldSpace;
        });
        Run(1);
        p->transform().SetPosition({5, -2});
        Run(1);
        for (const auto& part : p->particles())
            EXPECT_EQ(p->WorldPosition(part), worldSpace ? (qm::Vec2{1, 1}) : (qm::Vec2{5, -2}));
        world.Destroy(p->gameObject());
        world.Frame(kDt);
    }
}

TEST_F(ParticleTest, StopLetsParticlesPlayOutClearRemovesThemPlayStartsOver) {
    qm::ParticleSystem* p = MakeEmitter({}, [](qm::ParticleSystem& e) {
        e.rateOverTime = 60;
        e.looping = true;
        e.startLifetimeMin = e.startLifetimeMax = 0.25f;
    });
    Run(10);
    EXPECT_EQ(p->particleCount(), 10);
    p->Stop();
    EXPECT_FALSE(p->isPlaying());
    EXPECT_TRUE(p->isAlive());
    Run(5);
    EXPECT_EQ(p->particleCount(), 10); // no new ones; the oldest is 14 frames old
    Run(20);
    EXPECT_EQ(p->particleCount(), 0);
    EXPECT_FALSE(p->isAlive());
    p->Play();
    Run(10);
    EXPECT_EQ(p->particleCount(), 10);
    p->Clear();
    EXPECT_EQ(p->particleCount(), 0);
    EXPECT_TRUE(p->isPlaying());
}

TEST_F(ParticleTest, DestroyWhenDoneRemovesTheObjectOnceTheLastParticleDies) {
    // A second of emission, half-second lives: the last particle (frame 60) dies on frame 90.
    qm::ParticleSystem* p = MakeEmitter({}, [](qm::ParticleSystem& e) {
        e.rateOverTime = 10;
        e.duration = 1;
        e.startLifetimeMin = e.startLifetimeMax = 0.5f;
        e.destroyWhenDone = true;
    });
    qm::Ref<qm::GameObject> go = p->gameObject();
    EXPECT_FLOAT_EQ(p->duration + p->startLifetimeMax, 1.5f); // what a game would wait for
    Run(60);
    EXPECT_FALSE(p->isPlaying());
    EXPECT_EQ(p->particleCount(), 5); // those of frames 36, 42, ... 60
    Run(29);
    ASSERT_TRUE(go);
    EXPECT_EQ(p->particleCount(), 1);
    Run(1);
    EXPECT_FALSE(go);

    // One that never played stays.
    qm::ParticleSystem* idle = MakeEmitter({}, [](qm::ParticleSystem& e) {
        e.playOnAwake = false;
        e.destroyWhenDone = true;
    });
    qm::Ref<qm::GameObject> idleGo = idle->gameObject();
    Run(10);
    EXPECT_TRUE(idleGo);
    EXPECT_FALSE(idle->isPlaying());
    // Played, with nothing to emit, it goes when its duration is over.
    idle->duration = 0.25f;
    idle->Play();
    Run(14);
    EXPECT_TRUE(idleGo);
    Run(1);
    EXPECT_FALSE(idleGo);
}

TEST_F(ParticleTest, ASeededRunRepeats) {
    auto run = [&](uint64_t seed) {
        qm::Random::Seed(seed);
        qm::ParticleSystem* p = MakeEmitter({}, [](qm::ParticleSystem& e) {
            e.burstCount = 20;
            e.rateOverTime = 30;
            e.looping = true;
            e.startLifetimeMin = 0.2f;
            e.startLifetimeMax = 1;
            e.startSpeedMin = 1;
            e.startSpeedMax = 4;
            e.spread = 120;
            e.startSizeMin = 1;
            e.startSizeMax = 3;
            e.gravity = 5;
        });
        Run(40);
        std::vector<float> out;
        for (const auto& part : p->particles())
            out.insert(out.end(),
                       {part.position.x, part.position.y, part.lifetime, static_cast<float>(part.size)});
        world.Destroy(p->gameObject());
        world.Frame(kDt);
        return out;
    };
    std::vector<float> a = run(7), b = run(7), c = run(8);
    EXPECT_FALSE(a.empty());
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

TEST_F(ParticleTest, FieldsComeFromTemplateData) {
    auto build = [](qm::GameObject& go) { go.AddComponent<qm::ParticleSystem>(); };
    std::vector<qm::Property> props{
        {"burstCount", qm::PropertyValue::Int(12)},
        {"rateOverTime", qm::PropertyValue::Float(0)},
        {"duration", qm::PropertyValue::Float(0.75)},
        {"looping", qm::PropertyValue::Bool(true)},
        {"startColor", qm::PropertyValue::MakeColor({1, 0, 0, 1})},
        {"startSizeMax", qm::PropertyValue::Int(4)},
        {"gravity", qm::PropertyValue::Float(9.5)},
        {"destroyWhenDone", qm::PropertyValue::Bool(true)},
        {"sortingLayer", qm::PropertyValue::String("Front")},
        {"spread", qm::PropertyValue::Float(45)},
    };
    std::vector<std::string> errors;
    qm::GameObject* go = world.Build("Sparks", build, {0, 0}, 0, nullptr, &props, &errors);
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors[0]);
    auto* p = go->GetComponent<qm::ParticleSystem>();
    EXPECT_EQ(p->burstCount, 12);
    EXPECT_EQ(p->duration, 0.75f);
    EXPECT_TRUE(p->looping);
    EXPECT_EQ(p->startColor, (qm::Color{1, 0, 0, 1}));
    EXPECT_EQ(p->startSizeMax, 4);
    EXPECT_EQ(p->gravity, 9.5f);
    EXPECT_TRUE(p->destroyWhenDone);
    EXPECT_EQ(p->sortingLayer, "Front");
    EXPECT_EQ(p->spread, 45.f);
    Run(1);
    EXPECT_EQ(p->particleCount(), 12);
}

TEST_F(ParticleTest, ParticlesDrawAsSquaresOfWholePixelsInTheirColourSortedWithSprites) {
    MakeRender(480, 270);
    MakeCamera();
    // A 3-pixel red square a little off a whole pixel: it snaps to (2, -1) px and covers 1..3 x, 0..2 y.
    MakeEmitter({2.2f / 16, -1.3f / 16}, [](qm::ParticleSystem& e) {
        e.burstCount = 1;
        e.startSizeMin = e.startSizeMax = 3;
        e.startColor = e.endColor = {1, 0, 0, 1};
    });
    // A green particle behind a blue sprite, and a yellow one in front of it.
    MakeSprite(SolidSprite(4, 4, kBlue), {10, 0});
    MakeEmitter({10 + 1 / 16.f, -1 / 16.f}, [](qm::ParticleSystem& e) {
        e.burstCount = 1;
        e.startColor = e.endColor = {0, 1, 0, 1};
        e.sortingLayer = "Back";
    });
    MakeEmitter({10 + 2 / 16.f, -2 / 16.f}, [](qm::ParticleSystem& e) {
        e.burstCount = 1;
        e.startColor = e.endColor = {1, 1, 0, 1};
        e.sortingLayer = "Front";
    });
    // A colour between start and end: blue to red over a second, seen at half its life.
    MakeEmitter({-5, 0}, [](qm::ParticleSystem& e) {
        e.burstCount = 1;
        e.startLifetimeMin = e.startLifetimeMax = 1;
        e.startColor = {0, 0, 1, 1};
        e.endColor = {1, 0, 0, 1};
    });

    Frame f = Capture();
    for (int y = 0; y <= 2; ++y)
        for (int x = 1; x <= 3; ++x)
            EXPECT_EQ(f.At(kCx + x, kCy + y), kRed) << x << "," << y;
    EXPECT_EQ(f.At(kCx, kCy + 1), kSky);
    EXPECT_EQ(f.At(kCx + 4, kCy + 1), kSky);
    EXPECT_EQ(f.At(kCx + 2, kCy + 3), kSky);
    // At (10, 0) units = 160 px right: the sprite covers 160..163 x 135..138.
    EXPECT_EQ(f.At(kCx + 161, kCy + 1), kBlue);   // the green particle is behind
    EXPECT_EQ(f.At(kCx + 162, kCy + 2), kYellow); // the yellow one in front
    EXPECT_EQ(f.At(kCx - 80, kCy), kBlue);        // the fading one, just born

    for (int i = 0; i < 30; ++i)
        world.Frame(kDt);
    Frame half = Capture(); // 31 frames old: 31/60 of its life
    RGB mid = half.At(kCx - 80, kCy);
    EXPECT_NEAR(mid.r, 255 * 31 / 60, 2);
    EXPECT_EQ(mid.g, 0);
    EXPECT_NEAR(mid.b, 255 - 255 * 31 / 60, 2);
}

TEST_F(ParticleTest, AlphaBlendsOverWhatIsBehind) {
    MakeRender(480, 270);
    MakeCamera({}, {0, 0, 0, 1});
    MakeEmitter({}, [](qm::ParticleSystem& e) {
        e.burstCount = 1;
        e.startColor = e.endColor = {1, 1, 1, 0.5f};
    });
    RGB c = Capture().At(kCx, kCy);
    EXPECT_NEAR(c.r, 128, 2);
    EXPECT_NEAR(c.g, 128, 2);
    EXPECT_NEAR(c.b, 128, 2);
}

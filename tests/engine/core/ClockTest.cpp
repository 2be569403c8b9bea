// The game clock: scaled time, fixed physics steps, frame count.
#include "tests/engine/core/CoreTestSupport.h"

namespace qm::test {
namespace {

using Clock = CoreTest;

// Counts fixed steps and notes the frames they fall in, so a test can see both how many ran and
// how they were spread.
class StepCounter : public Behaviour {
  public:
    QM_BEHAVIOUR(StepCounter)
    int steps = 0;
    std::vector<uint64_t> frames; // frames in which a step ran
    void FixedUpdate() override {
        ++steps;
        // Two steps in one frame, as at scale 2, are noted once. Comparing with the last entry is
        // enough because the frame count only grows.
        if (frames.empty() || frames.back() != world().clock().frameCount)
            frames.push_back(world().clock().frameCount);
    }
};

TEST_F(Clock, TimeAdvancesByDeltaTimesScale) {
    // Game time is dt * scale * frames: 1/30 * 2 * 15 = 1.0, while unscaled time leaves the scale
    // out and gives 0.5. At scale 0 game time stands still but frames and unscaled time go on.
    struct Case {
        float dt, scale;
        int frames;
        double time, unscaled;
    } cases[] = {
        {1.f / 60, 1, 60, 1.0, 1.0},
        {1.f / 60, 0.5f, 60, 0.5, 1.0},
        {1.f / 30, 2, 15, 1.0, 0.5},
        {1.f / 60, 0, 10, 0.0, 10.0 / 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "dt " << c.dt << " scale " << c.scale);
        // A new world for each case starts its clock from zero.
        World w;
        w.clock().timeScale = c.scale;
        for (int i = 0; i < c.frames; ++i)
            w.Frame(c.dt);
        EXPECT_NEAR(w.time(), c.time, 1e-5);
        EXPECT_NEAR(w.clock().unscaledTime, c.unscaled, 1e-5);
        EXPECT_FLOAT_EQ(w.clock().deltaTime, c.dt * c.scale);
        EXPECT_FLOAT_EQ(w.clock().unscaledDeltaTime, c.dt);
        EXPECT_EQ(w.clock().frameCount, static_cast<uint64_t>(c.frames));
    }
}

TEST_F(Clock, FixedStepsFollowTheScaledClock) {
    // At scale 0.5 a frame brings half a step's time, so steps fall in frames 2, 4, 6 and 8; at
    // scale 2 each frame holds two, 20 in 10 frames.
    struct Case {
        float scale;
        int frames, steps;
        std::vector<uint64_t> stepFrames; // first few frames with a step
    } cases[] = {
        {1, 10, 10, {1, 2, 3, 4}},
        {0.5f, 10, 5, {2, 4, 6, 8}},
        {2, 10, 20, {1, 2, 3, 4}},
        {0, 10, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale);
        World w;
        w.clock().timeScale = c.scale;
        auto* counter = w.CreateObject("Counter")->AddComponent<StepCounter>();
        for (int i = 0; i < c.frames; ++i)
            w.Frame(kDt);
        EXPECT_EQ(counter->steps, c.steps);
        // Fewer than four entries may exist, none at scale 0, so the end is clamped to the list.
        std::vector<uint64_t> first(counter->frames.begin(),
                                    counter->frames.begin() + std::min<size_t>(4, counter->frames.size()));
        EXPECT_EQ(first, c.stepFrames);
        EXPECT_NEAR(w.clock().fixedTime, c.steps * w.clock().fixedDeltaTime, 1e-6);
    }
}

TEST_F(Clock, LongRunKeepsOneStepPerFrame) {
    auto* counter = world.CreateObject("Counter")->AddComponent<StepCounter>();
    // 1/60 has no exact float value, so tiny errors could add up over 3600 frames and shift a
    // step.
    Frames(3600);
    EXPECT_EQ(counter->steps, 3600) << "no step lost or gained to rounding over a minute";
    EXPECT_NEAR(world.time(), 60.0, 1e-3);
}

TEST_F(Clock, FrameCountStartsAtZero) {
    EXPECT_EQ(world.clock().frameCount, 0u);
    EXPECT_EQ(world.time(), 0.0);
    Frames(3);
    EXPECT_EQ(world.clock().frameCount, 3u);
    EXPECT_EQ(&CurrentWorld(), &world);
    EXPECT_DOUBLE_EQ(GameTime(), world.time());
}

// The running world is the newest one still alive, whatever order worlds end in.
TEST(CurrentWorld, FollowsTheNewestLiveWorld) {
    // Whatever world was current before, possibly none, must be current again at the end.
    World* base = World::CurrentOrNull();
    auto a = std::make_unique<World>();
    auto b = std::make_unique<World>();
    EXPECT_EQ(World::CurrentOrNull(), b.get());
    a.reset();
    EXPECT_EQ(World::CurrentOrNull(), b.get());
    b.reset();
    EXPECT_EQ(World::CurrentOrNull(), base) << "not the world that ended first";
    {
        World c;
        EXPECT_EQ(World::CurrentOrNull(), &c);
    }
    EXPECT_EQ(World::CurrentOrNull(), base);
}

} // namespace
} // namespace qm::test

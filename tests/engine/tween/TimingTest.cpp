// Eases, delays, loops, callbacks and the clocks tweens run on, through a tween of a plain float.
#include <vector>

#include "tests/engine/tween/TweenTestKit.h"

using namespace qm;
using namespace qmtest;

namespace {

// Runs tweens of a plain float frame by frame and checks the value, the completion count and the
// handle against numbers worked out by hand. The world steps at 1/60 s, so times become frame
// counts: 0.5 s is 30 frames. TweenValue starts from the current value and writes back to it, on
// one owner object made at first use. Owner, value and world outlive a table row, so rows that run
// tweens set the value again and kill what is left over. Two small behaviours show where the tween
// step falls between Update and LateUpdate.
struct EaseCase {
    Ease ease;
    float t;
    float expected;
};

// OutQuad is 1 - (1 - t)^2, so 0.25 gives 1 - 0.5625 = 0.4375. InOutQuad joins two half-size
// curves at 0.5: 0.25 gives 2 * 0.0625 = 0.125, and 0.75 gives 1 - 0.125 = 0.875.
const std::vector<EaseCase> kEaseCases = {
    {Ease::Linear, 0, 0},
    {Ease::Linear, 0.25f, 0.25f},
    {Ease::Linear, 0.5f, 0.5f},
    {Ease::Linear, 1, 1},
    {Ease::InQuad, 0, 0},
    {Ease::InQuad, 0.25f, 0.0625f},
    {Ease::InQuad, 0.5f, 0.25f},
    {Ease::InQuad, 0.75f, 0.5625f},
    {Ease::InQuad, 1, 1},
    {Ease::OutQuad, 0, 0},
    {Ease::OutQuad, 0.25f, 0.4375f},
    {Ease::OutQuad, 0.5f, 0.75f},
    {Ease::OutQuad, 0.75f, 0.9375f},
    {Ease::OutQuad, 1, 1},
    {Ease::InOutQuad, 0, 0},
    {Ease::InOutQuad, 0.25f, 0.125f},
    {Ease::InOutQuad, 0.5f, 0.5f},
    {Ease::InOutQuad, 0.75f, 0.875f},
    {Ease::InOutQuad, 1, 1},
};

const char* Name(Ease e) {
    switch (e) {
    case Ease::Linear:
        return "Linear";
    case Ease::InQuad:
        return "InQuad";
    case Ease::OutQuad:
        return "OutQuad";
    case Ease::InOutQuad:
        return "InOutQuad";
    }
    return "?";
}

} // namespace

TEST(EaseCurves, ValuesAtChosenProgress) {
    for (const EaseCase& c : kEaseCases)
        EXPECT_NEAR(EaseValue(c.ease, c.t), c.expected, 1e-6f) << Name(c.ease) << " at " << c.t;
    // Without the clamp the curves would run on past their ends: OutQuad at -1 would give 1 - 4 =
    // -3, and InQuad at 2 would give 4.
    EXPECT_EQ(EaseValue(Ease::OutQuad, -1), 0.f) << "progress is clamped";
    EXPECT_EQ(EaseValue(Ease::InQuad, 2), 1.f) << "progress is clamped";
}

TEST_F(TweenWorld, EachEaseShapesATweenOverFrames) {
    // A two-second tween from 10 to 30: at t of the way, 10 + 20 * ease(t).
    for (const EaseCase& c : kEaseCases) {
        // Zero frames would leave the starting 10 untouched, so such a row would pass without a
        // single tween step.
        if (c.t == 0) continue;
        value = 10;
        TweenValue(30, 2).SetEase(c.ease);
        // Two seconds are 120 frames. Adding 0.5 rounds to the nearest count before the cast drops
        // the fraction, so t = 0.75 runs 90 frames.
        Frames(static_cast<int>(c.t * 120 + 0.5f));
        EXPECT_NEAR(value, 10 + 20 * c.expected, 1e-3f) << Name(c.ease) << " at " << c.t;
        // Rows with t below 1 leave their tween running on the shared owner, and it would go on
        // writing value during the next row.
        Tween::Kill(owner);
    }
}

TEST_F(TweenWorld, DefaultEaseIsOutQuad) {
    EXPECT_EQ(kDefaultEase, Ease::OutQuad);
    TweenValue(1, 1);
    Frames(30);
    // Half way, OutQuad gives 0.75 where Linear and InOutQuad would give 0.5 and InQuad 0.25.
    EXPECT_NEAR(value, 0.75f, 1e-4f);
    Frames(30);
    EXPECT_EQ(value, 1.f) << "the goal is reached exactly";
}

TEST_F(TweenWorld, DelayWaitsThenStartsFromTheValueThen) {
    bool wrote = false;
    GameObject* go = Make();
    Tween::Float(
        go, [this] { return value; },
        [&](float v) {
            wrote = true;
            value = v;
        },
        1, 1)
        .SetEase(Ease::Linear)
        .SetDelay(0.5f);
    Frames(20);
    EXPECT_FALSE(wrote) << "nothing is written during the delay";
    value = 0.4f; // changed while waiting: the tween starts from here
    Frames(9);
    EXPECT_FALSE(wrote);
    Frames(31); // 0.5 s into the play
    // Frame 60 is 1 s in, less the 0.5 s delay: half way from 0.4 to 1 is 0.4 + 0.6 * 0.5 = 0.7. A
    // start value read when the tween was made would give 0.5.
    EXPECT_NEAR(value, 0.7f, 1e-4f);
    Frames(30);
    EXPECT_EQ(value, 1.f);
    EXPECT_FALSE(Tween::IsTweening(go));
}

TEST_F(TweenWorld, LoopsRestartYoyoAndEndless) {
    struct Case {
        int loops;
        LoopType type;
        int frames;
        float expected;
        bool completed;
    };
    // One-second linear plays from 0 to 1.
    const std::vector<Case> cases = {
        {2, LoopType::Restart, 75, 0.25f, false},   {2, LoopType::Restart, 120, 1, true},
        {2, LoopType::Yoyo, 75, 0.75f, false},      {2, LoopType::Yoyo, 120, 0, true},
        {3, LoopType::Yoyo, 150, 0.5f, false},      {3, LoopType::Yoyo, 180, 1, true},
        {1, LoopType::Yoyo, 60, 1, true},           {0, LoopType::Restart, 60, 1, true},
        {-1, LoopType::Restart, 615, 0.25f, false}, {-1, LoopType::Yoyo, 615, 0.25f, false},
        {-1, LoopType::Yoyo, 675, 0.75f, false},
    };
    // Whole plays come off first and the rest is the place in the current one. 675 frames are 11
    // plays and 15 frames, so a yoyo is on its way back at 1 - 0.25 = 0.75; 615 frames are 10
    // plays and 15, so it is going forward at 0.25.
    for (const Case& c : cases) {
        value = 0;
        int completions = 0;
        TweenHandle h = TweenValue(1, 1).SetEase(Ease::Linear).SetLoops(c.loops, c.type).OnComplete([&] {
            ++completions;
        });
        Frames(c.frames);
        std::string what = "loops " + std::to_string(c.loops) +
                           (c.type == LoopType::Yoyo ? " yoyo" : " restart") + " after " +
                           std::to_string(c.frames) + " frames";
        if (c.completed)
            EXPECT_EQ(value, c.expected) << what;
        else
            EXPECT_NEAR(value, c.expected, 1e-3f) << what;
        EXPECT_EQ(completions, c.completed ? 1 : 0) << what;
        EXPECT_EQ(h.IsActive(), !c.completed) << what;
        // Unfinished rows with a fixed loop count are left out, since the extra second would
        // complete them: 75 + 60 frames is past the 120 of two plays.
        if (c.completed || c.loops < 0) {
            Frames(60);
            EXPECT_EQ(completions, c.completed ? 1 : 0) << what << ", a second later";
        }
        // A tween still running holds a callback that refers to this row's completions, so it must
        // end before that variable goes out of scope.
        h.Kill();
    }
}

TEST_F(TweenWorld, YoyoRunsTheEasedCurveBackwards) {
    TweenValue(1, 1).SetEase(Ease::InQuad).SetLoops(2, LoopType::Yoyo);
    Frames(75); // a quarter into the way back: the forward value at three quarters
    // Easing the way back afresh, instead of retracing the curve, would give 1 - 0.25^2 = 0.9375
    // here.
    EXPECT_NEAR(value, 0.5625f, 1e-3f);
}

TEST_F(TweenWorld, OnCompleteRunsOnceAtTheEnd) {
    int completions = 0;
    TweenHandle h = TweenValue(1, 0.5f).OnComplete([&] { ++completions; });
    Frames(29);
    EXPECT_EQ(completions, 0);
    Frames(1);
    EXPECT_EQ(completions, 1) << "on the frame the duration is up";
    EXPECT_FALSE(h.IsActive());
    Frames(60);
    h.Kill(true);
    EXPECT_EQ(Tween::Kill(owner, true), 0);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(TweenWorld, KillCompletesOnlyWhenAsked) {
    struct Case {
        const char* what;
        bool complete;
        bool byHandle;
        // The delay lasts 15 frames, so 45 frames put the linear play half way, at 0.5.
        int framesBefore; // 10 is during the delay
        float expected;
        int completions;
    };
    const std::vector<Case> cases = {
        {"kill", false, false, 45, 0.5f, 0},
        {"kill by handle", false, true, 45, 0.5f, 0},
        {"kill and complete", true, false, 45, 1, 1},
        {"complete by handle", true, true, 45, 1, 1},
        {"complete during the delay", true, false, 10, 1, 1},
        {"kill during the delay", false, false, 10, 0, 0},
    };
    for (const Case& c : cases) {
        value = 0;
        int completions = 0;
        TweenHandle h =
            TweenValue(1, 1).SetEase(Ease::Linear).SetDelay(0.25f).OnComplete([&] { ++completions; });
        Frames(c.framesBefore);
        if (c.byHandle)
            h.Kill(c.complete);
        else
            EXPECT_EQ(Tween::Kill(owner, c.complete), 1) << c.what;
        EXPECT_FALSE(h.IsActive()) << c.what;
        EXPECT_FALSE(Tween::IsTweening(owner)) << c.what;
        Frames(120);
        EXPECT_NEAR(value, c.expected, 1e-4f) << c.what << ": the value stays where the kill left it";
        EXPECT_EQ(completions, c.completions) << c.what;
        h.Kill(true);
        EXPECT_EQ(completions, c.completions) << c.what << ": a second kill does nothing";
    }
}

TEST_F(TweenWorld, EndlessTweenCompletesAtTheEndOfItsPlay) {
    int completions = 0;
    TweenValue(1, 1).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo).OnComplete([&] { ++completions; });
    Frames(90); // half way back
    Tween::Kill(owner, true);
    // Completing an endless yoyo jumps to the end of the play it is in. On the way back that end
    // is 0, not the goal of 1.
    EXPECT_EQ(value, 0.f);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenWorld, CallbackMayChainTheNextTweenOnTheSameTarget) {
    // Fade up, then pulse down: the second tween starts in the first one's callback.
    bool tweeningInCallback = true;
    TweenValue(1, 1).SetEase(Ease::Linear).OnComplete([&] {
        tweeningInCallback = Tween::IsTweening(owner);
        TweenValue(0.6f, 1).SetEase(Ease::Linear);
    });
    Frames(60);
    EXPECT_FALSE(tweeningInCallback) << "a tween is finished before its callback runs";
    EXPECT_TRUE(Tween::IsTweening(owner));
    EXPECT_EQ(value, 1.f) << "a tween made during the pass waits for the next frame";
    Frames(30);
    EXPECT_NEAR(value, 0.8f, 1e-3f);
    Frames(30);
    EXPECT_EQ(value, 0.6f);
}

TEST_F(TweenWorld, ZeroDurationEndsOnTheFirstFrame) {
    int completions = 0;
    TweenValue(5, 0).OnComplete([&] { ++completions; });
    EXPECT_EQ(value, 0.f) << "nothing happens before a frame";
    Frames(1);
    EXPECT_EQ(value, 5.f);
    EXPECT_EQ(completions, 1);
}

namespace {
// Starts one tween on itself from its first Update. Without the made flag, each frame would add
// another tween starting from the current value.
class StartsTweenInUpdate : public Behaviour {
  public:
    float value = 0;
    void Update() override {
        if (made) return;
        made = true;
        Tween::Float(
            this, [this] { return value; }, [this](float v) { value = v; }, 1, 1)
            .SetEase(Ease::Linear);
    }
    bool made = false;
};
} // namespace

// The tween pass comes after Update, so a tween made there gets its first 1/60 step in the same
// frame and ends on frame 60. One made inside the pass, as in the chaining test, waits a frame.
TEST_F(TweenWorld, TweenMadeInUpdateStepsInThatFrame) {
    auto* b = Make()->AddComponent<StartsTweenInUpdate>();
    Frames(1);
    EXPECT_NEAR(b->value, 1.f / 60, 1e-5f);
    Frames(59);
    EXPECT_EQ(b->value, 1.f);
}

TEST_F(TweenWorld, GameClockAndRealTime) {
    struct Case {
        float timeScale;
        bool unscaled;
        // Delay and play add up to 1 s on the tween's clock, so a time scale of 0.5 needs 120
        // frames and 2 needs 30. Unscaled rows take 60 whatever the scale.
        int framesToEnd; // -1: never
    };
    const std::vector<Case> cases = {
        {1, false, 60}, {0.5f, false, 120}, {2, false, 30}, {0, false, -1}, {0.5f, true, 60}, {0, true, 60},
    };
    for (const Case& c : cases) {
        world.clock().timeScale = c.timeScale;
        value = 0;
        int completions = 0;
        // The delay runs on the same clock as the play.
        TweenHandle h =
            TweenValue(1, 0.75f).SetDelay(0.25f).SetUpdate(c.unscaled).OnComplete([&] { ++completions; });
        std::string what = "time scale " + std::to_string(c.timeScale) + (c.unscaled ? " unscaled" : "");
        if (c.framesToEnd < 0) {
            Frames(600);
            EXPECT_EQ(value, 0.f) << what;
            EXPECT_TRUE(h.IsActive()) << what;
        } else {
            Frames(c.framesToEnd - 1);
            EXPECT_EQ(completions, 0) << what;
            EXPECT_LT(value, 1.f) << what;
            Frames(1);
            EXPECT_EQ(completions, 1) << what;
            EXPECT_EQ(value, 1.f) << what;
        }
        h.Kill();
    }
}

TEST_F(TweenWorld, HandleOutlivesItsTween) {
    TweenHandle h = TweenValue(1, 0.1f);
    Frames(10);
    EXPECT_FALSE(h.IsActive());
    // The 0.1 s tween ended after 6 frames, so the handle no longer refers to a live one. These
    // calls have no check of their own: they must just return and keep chaining.
    h.SetEase(Ease::InQuad).SetDelay(1).SetLoops(3).OnComplete([] {}).SetUpdate(true).Kill(true);
    TweenHandle empty;
    EXPECT_FALSE(empty.IsActive());
    empty.SetEase(Ease::Linear).Kill();
}

namespace {
// Reads a tweened value in Update and in LateUpdate.
class Reader : public Behaviour {
  public:
    // Must be set before the first frame, because both callbacks read through it.
    const float* value = nullptr;
    float inUpdate = -1, inLateUpdate = -1;
    void Update() override { inUpdate = *value; }
    void LateUpdate() override { inLateUpdate = *value; }
};
} // namespace

TEST_F(TweenWorld, TweensStepBetweenUpdateAndLateUpdate) {
    auto* reader = Make("Reader")->AddComponent<Reader>();
    reader->value = &value;
    TweenValue(1, 1).SetEase(Ease::Linear);
    Frames(30);
    EXPECT_NEAR(reader->inUpdate, 29.f / 60, 1e-4f) << "Update sees the last frame's value";
    EXPECT_NEAR(reader->inLateUpdate, 30.f / 60, 1e-4f) << "LateUpdate sees this frame's";
}

// Timed routines: waits on the game clock, frames, end of frame, child routines,
// and stopping (from outside, from inside, with the owner).
#include "tests/engine/core/CoreTestSupport.h"

namespace qm::test {
namespace {

// A recorder with routines that note "Label.text@frame".
class Scripted : public Recorder {
  public:
    QM_BEHAVIOUR(Scripted)
    using Recorder::Recorder;

    // Stays 0 until the world's first frame, so notes made before any Frames() call end in "@0".
    uint64_t Frame() const { return world().clock().frameCount; }
    // The '@' is also the mark by which Notes() tells these lines from the recorder's own hooks,
    // so it must stay in the text.
    void At(const std::string& what) { Note(what + "@" + std::to_string(Frame())); }

    // A resumedAt of 0 doubles as "not resumed yet". That works because even a zero wait started
    // at frame 0 resumes in frame 1.
    uint64_t startedAt = 0, resumedAt = 0;
    Routine WaitFor(double seconds) {
        startedAt = Frame();
        co_await Wait(seconds);
        resumedAt = Frame();
        At("waited");
    }
    Routine Frames(int n) {
        for (int i = 0; i < n; ++i) {
            co_await NextFrame();
            At("next");
        }
    }
    Routine AtEnd() {
        co_await EndOfFrame();
        At("end");
    }
    // With zero frames the loop is skipped and the body ends without suspending, which lets Parent
    // go on within the same call.
    Routine Child(int frames) {
        At("child start");
        for (int i = 0; i < frames; ++i)
            co_await NextFrame();
        At("child end");
    }
    Routine Parent(int childFrames) {
        At("parent start");
        co_await Child(childFrames);
        At("parent after");
        co_await NextFrame();
        At("parent end");
    }
    // Three levels deep: each end has to resume the routine one level up. Child(1) ends in frame
    // 1, Parent takes one more wait, so this one goes on in frame 2.
    Routine Grandparent() {
        At("grand start");
        co_await Parent(1);
        At("grand after");
    }
    Routine StopsAll() {
        co_await NextFrame();
        // The routine stops itself while it is running. It is not cut off here: the body goes on
        // to its next co_await and is never resumed from there.
        StopAllRoutines();
        At("after stop");
        co_await NextFrame();
        At("never");
    }
    Routine Loop() {
        for (;;) {
            co_await NextFrame();
            At("loop");
        }
    }
    // No wait follows the stop, so this body does run to its end. The parent waiting on it must
    // still not be resumed.
    Routine ChildThatStopsAll() {
        co_await NextFrame();
        StopAllRoutines();
        At("child stopped all");
    }
    Routine ParentOfStopper() {
        co_await ChildThatStopsAll();
        At("never");
    }
    Routine ParentOfImmediateStopper() {
        co_await StopsAllAtOnce();
        At("never");
    }
    // Stops everything before any wait, while the StartRoutine call that began it is still on the
    // stack.
    Routine StopsAllAtOnce() {
        StopAllRoutines();
        At("stopped at once");
        // Without a co_await in the body, this is the keyword that makes the function a coroutine.
        co_return;
    }
    bool flag = false;
    Routine WaitsForFlag() {
        // The lambda reads flag through this at each check, so a test can set it between frames
        // and have the next check see it.
        co_await WaitUntil([this] { return flag; });
        At("flag");
    }
    Routine Realtime(double s) {
        co_await WaitRealtime(s);
        At("real");
    }
};

class Routines : public CoreTest {
  protected:
    Scripted* Make(const char* name = "S") { return world.CreateObject(name)->AddComponent<Scripted>(); }
    // The hooks of one frame, without the recorder's own frame hooks.
    Lines Notes() {
        Lines out;
        // Take() empties the log, so the hook lines dropped here are gone too. A test that wants
        // the order of hooks and notes together calls Take() itself.
        for (const std::string& s : Take())
            if (s.find('@') != std::string::npos) out.push_back(s);
        return out;
    }
};

// The frames expected are the wait divided by dt times scale, rounded up: 0.5 s at 1/60 and scale
// 0.5 gains 1/120 s a frame, so 60 frames. A zero wait still takes one frame. The 0.1 s case must
// give exactly 6, so rounding in the summed clock may not cost a seventh frame.
TEST_F(Routines, WaitResumesInTheFrameTheTimeIsReached) {
    struct Case {
        float dt, scale;
        double seconds;
        uint64_t frames;
    } cases[] = {
        {1.f / 60, 1, 0.5, 30}, {1.f / 60, 0.5f, 0.5, 60}, {1.f / 60, 2, 0.5, 15}, {1.f / 30, 1, 0.5, 15},
        {1.f / 60, 1, 1.0, 60}, {1.f / 60, 1, 0.1, 6},     {1.f / 60, 1, 0, 1},    {1.f / 60, 1, 1.f / 60, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "dt " << c.dt << " scale " << c.scale << " wait " << c.seconds);
        // Started before the first frame, and from inside a frame after some frames went by.
        for (int startAfter : {0, 7}) {
            World w;
            w.clock().timeScale = c.scale;
            auto* s = w.CreateObject("S")->AddComponent<Scripted>();
            for (int i = 0; i < startAfter; ++i)
                w.Frame(c.dt);
            s->StartRoutine(s->WaitFor(c.seconds));
            // The limit of 200 ends the loop when a wait never resumes. The difference below is
            // then wrong, so the case fails rather than hangs.
            for (int i = 0; i < 200 && s->resumedAt == 0; ++i)
                w.Frame(c.dt);
            EXPECT_EQ(s->resumedAt - s->startedAt, c.frames) << "started after " << startAfter << " frames";
        }
    }
}

TEST_F(Routines, ResumesBetweenUpdateAndLateUpdate) {
    Scripted* s = Make();
    s->StartRoutine(s->Frames(2));
    // Drops the hooks from creating the object, so the next Take() begins with the first frame.
    Take();
    Frames(1);
    EXPECT_EQ(Take(), (Lines{"S.Start", "S.FixedUpdate", "S.Update", "S.next@1", "S.LateUpdate"}));
    Frames(1);
    EXPECT_EQ(Take(), (Lines{"S.FixedUpdate", "S.Update", "S.next@2", "S.LateUpdate"}));
    // Both waits are used up after two frames, so a third must add no note.
    Frames(1);
    EXPECT_EQ(Notes(), Lines{});
}

// Update runs before routines are resumed, so a routine started there could be picked up by that
// same frame's pass. It must wait for the next one: started in frame 1, it notes in frame 2.
TEST_F(Routines, NextFrameStartedInUpdateSkipsTheRestOfThatFrame) {
    Scripted* s = Make();
    s->onUpdate = [](Recorder& r) {
        auto& me = static_cast<Scripted&>(r);
        if (me.Frame() == 1) me.StartRoutine(me.Frames(1));
    };
    Frames(1);
    EXPECT_EQ(Notes(), Lines{});
    Frames(1);
    EXPECT_EQ(Notes(), (Lines{"S.next@2"}));
}

// The counterpart of the test above: an end-of-frame wait begun in Update is still met in the same
// frame, after LateUpdate.
TEST_F(Routines, EndOfFrameRunsAfterLateUpdateOfTheSameFrame) {
    Scripted* s = Make();
    s->onUpdate = [](Recorder& r) {
        auto& me = static_cast<Scripted&>(r);
        if (me.Frame() == 2) me.StartRoutine(me.AtEnd());
    };
    Frames(1);
    Take();
    Frames(1);
    EXPECT_EQ(Take(), (Lines{"S.FixedUpdate", "S.Update", "S.LateUpdate", "S.end@2"}));
}

// Parent's own wait counts from the frame in which the child ended: the child takes frames 1 and
// 2, so the parent ends in frame 3.
TEST_F(Routines, AwaitingAChildResumesWhenItEnds) {
    Scripted* s = Make();
    s->StartRoutine(s->Parent(2));
    EXPECT_EQ(Notes(), (Lines{"S.parent start@0", "S.child start@0"})) << "the child runs at once";
    Frames(1);
    EXPECT_EQ(Notes(), Lines{});
    Frames(1);
    EXPECT_EQ(Notes(), (Lines{"S.child end@2", "S.parent after@2"})) << "same frame as the child ends";
    Frames(1);
    EXPECT_EQ(Notes(), (Lines{"S.parent end@3"}));
}

TEST_F(Routines, ChildThatEndsAtOnceDoesNotSuspendTheParent) {
    Scripted* s = Make();
    s->StartRoutine(s->Parent(0));
    EXPECT_EQ(Notes(), (Lines{"S.parent start@0", "S.child start@0", "S.child end@0", "S.parent after@0"}));
    Frames(1);
    EXPECT_EQ(Notes(), (Lines{"S.parent end@1"}));
}

TEST_F(Routines, ChildrenNest) {
    Scripted* s = Make();
    s->StartRoutine(s->Grandparent());
    Frames(3);
    EXPECT_EQ(Notes(), (Lines{"S.grand start@0", "S.parent start@0", "S.child start@0", "S.child end@1",
                              "S.parent after@1", "S.parent end@2", "S.grand after@2"}));
}

// A loop is started on either side of the stopper, and routines resume in the order they were
// started. In frame 1 the first loop has had its turn before the stop and the last one has not, so
// just one loop line appears.
TEST_F(Routines, StopAllRoutinesFromInsideARoutine) {
    Scripted* s = Make();
    s->StartRoutine(s->Loop());
    s->StartRoutine(s->StopsAll());
    s->StartRoutine(s->Loop());
    Frames(1);
    EXPECT_EQ(Notes(), (Lines{"S.loop@1", "S.after stop@1"})) << "the routine goes on to its next wait";
    Frames(3);
    EXPECT_EQ(Notes(), Lines{});
    // The behaviour can start again afterwards.
    s->StartRoutine(s->Frames(1));
    // Four frames have gone by, so this is frame 5. The stop held for the routines of that moment,
    // not for later ones.
    Frames(1);
    EXPECT_EQ(Notes(), (Lines{"S.next@5"}));
}

TEST_F(Routines, StopAllRoutinesFromInsideAChildStopsTheParent) {
    Scripted* s = Make();
    s->StartRoutine(s->ParentOfStopper());
    Frames(3);
    EXPECT_EQ(Notes(), (Lines{"S.child stopped all@1"}));
}

// The child finishes without suspending, the case in which a parent normally runs straight on.
// Here the await has to notice the stop and leave the parent where it is.
TEST_F(Routines, ChildStoppingAllBeforeItsFirstWaitStopsTheParent) {
    Scripted* s = Make();
    s->StartRoutine(s->ParentOfImmediateStopper());
    Frames(2);
    EXPECT_EQ(Notes(), (Lines{"S.stopped at once@0"}));
}

// The loop is already suspended at its first wait when the second routine stops everything, so it
// never gets to note a frame.
TEST_F(Routines, StopAllRoutinesBeforeTheFirstWait) {
    Scripted* s = Make();
    s->StartRoutine(s->Loop());
    s->StartRoutine(s->StopsAllAtOnce());
    EXPECT_EQ(Notes(), (Lines{"S.stopped at once@0"}));
    Frames(2);
    EXPECT_EQ(Notes(), Lines{});
}

TEST_F(Routines, StopOneRoutine) {
    Scripted* s = Make();
    uint64_t a = s->StartRoutine(s->Loop());
    s->StartRoutine(s->Frames(3));
    // Zero is what StartRoutine returns when nothing was started, so a real id must differ from
    // it.
    EXPECT_NE(a, 0u);
    Frames(1);
    s->StopRoutine(a);
    Frames(1);
    // Both routines run in frame 1. After the stop only the counting one is left for frame 2, its
    // third step still to come.
    EXPECT_EQ(Notes(), (Lines{"S.loop@1", "S.next@1", "S.next@2"}));
}

// Three ways for an owner to go: its object destroyed, its object made inactive, and the behaviour
// destroyed while the object lives on.
TEST_F(Routines, RoutinesStopWithTheirOwner) {
    Scripted* gone = Make("Gone");
    Scripted* hidden = Make("Hidden");
    Scripted* alone = Make("Alone");
    // Fetched now because alone itself is destroyed below, and its object must be checked
    // afterwards.
    GameObject* aloneObject = alone->gameObject();
    for (Scripted* s : {gone, hidden, alone})
        s->StartRoutine(s->Loop());
    Frames(1);
    Take();

    world.Destroy(gone->gameObject());
    hidden->gameObject()->SetActive(false);
    world.Destroy(alone); // the behaviour only
    Frames(2);
    EXPECT_EQ(Notes(), Lines{});

    hidden->gameObject()->SetActive(true);
    Frames(2);
    EXPECT_EQ(Notes(), Lines{}) << "a stopped routine stays stopped";
    EXPECT_TRUE(Alive(aloneObject));

    EXPECT_NE(hidden->StartRoutine(hidden->Frames(1)), 0u) << "a live behaviour starts routines again";
    Frames(1);
    // 1 + 2 + 2 frames have passed, so the new routine's first step falls in frame 6.
    EXPECT_EQ(Notes(), (Lines{"Hidden.next@6"}));
}

// Unlike making the object inactive, switching off the behaviour leaves its routines running.
TEST_F(Routines, DisablingTheBehaviourDoesNotStopItsRoutines) {
    Scripted* s = Make();
    s->StartRoutine(s->Frames(2));
    s->SetEnabled(false);
    Frames(2);
    EXPECT_EQ(Notes(), (Lines{"S.next@1", "S.next@2"}));
}

// The behaviour can still be called between Destroy and the end of the frame. A start in that gap
// is refused with id 0 and nothing is queued.
TEST_F(Routines, RoutineOfADyingBehaviourDoesNotStart) {
    Scripted* s = Make();
    world.Destroy(s);
    EXPECT_EQ(s->StartRoutine(s->Frames(1)), 0u);
    Frames(2);
    EXPECT_EQ(Notes(), Lines{});
}

TEST_F(Routines, WaitUntilChecksOncePerFrame) {
    Scripted* s = Make();
    s->StartRoutine(s->WaitsForFlag());
    Frames(3);
    EXPECT_EQ(Notes(), Lines{});
    s->flag = true;
    // The flag was set between frames 3 and 4, so the check in frame 4 is the first to see it.
    Frames(1);
    EXPECT_EQ(Notes(), (Lines{"S.flag@4"}));

    s->StartRoutine(s->WaitsForFlag());
    EXPECT_EQ(Notes(), (Lines{"S.flag@4"})) << "a condition already true does not wait";
}

// A routine keeps to the clock of the world its behaviour lives in, even while
// a newer world exists (a test that makes a second world for a moment).
TEST_F(Routines, WaitsUseTheirOwnWorldsClock) {
    Frames(600); // this world is ten seconds on
    Scripted* s = Make();
    World other; // newer, so the current one, and never stepped
    // A deadline taken from the other clock would be 0.5 s, long past on this world's ten seconds,
    // and the wait would end in the very next frame. The check after one frame rules that out.
    s->StartRoutine(s->WaitFor(0.5));
    s->StartRoutine(s->Parent(1));
    world.Frame(kDt);
    EXPECT_EQ(s->resumedAt, 0u);
    for (int i = 0; i < 29; ++i)
        world.Frame(kDt);
    EXPECT_EQ(s->resumedAt - s->startedAt, 30u);
    Lines notes = Notes();
    // Parent(1) starts at frame 600, its child ends in 601 and its own wait in 602.
    EXPECT_NE(std::find(notes.begin(), notes.end(), "S.parent end@602"), notes.end());
}

TEST_F(Routines, RealtimeWaitIgnoresTheTimeScale) {
    // Game time stands still, so a wait on the game clock would never end. Real time still adds up
    // from the step given to each frame: 30 steps of 1/60 s make 0.5 s, and 29 fall one short.
    world.clock().timeScale = 0;
    Scripted* s = Make();
    s->StartRoutine(s->Realtime(0.5));
    Frames(29);
    EXPECT_EQ(Notes(), Lines{});
    Frames(1);
    EXPECT_EQ(Notes(), (Lines{"S.real@30"}));
}

} // namespace
} // namespace qm::test

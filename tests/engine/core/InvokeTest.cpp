// Delayed and repeating calls of member functions on the game clock.
#include "tests/engine/core/CoreTestSupport.h"

namespace qm::test {
namespace {

// Records the frame number of each call, so a test can check when a call came as well as how
// often.
class Pinger : public Behaviour {
  public:
    QM_BEHAVIOUR(Pinger)
    std::vector<uint64_t> pings, pongs; // frames of each call
    int stopAfter = 0;                  // Ping cancels itself after this many calls
    void Ping() {
        pings.push_back(world().clock().frameCount);
        // Zero means no limit. The size is compared after the push, so with a limit of 3 the third
        // call is recorded and then cancels the repetition.
        if (stopAfter && static_cast<int>(pings.size()) == stopAfter) {
            CancelInvoke(&Pinger::Ping);
            invokingInside = IsInvoking(&Pinger::Ping);
        }
    }
    void Pong() { pongs.push_back(world().clock().frameCount); }
    // Starts as true so that a false value proves Ping reached its cancelling branch and that the
    // cancellation showed at once, while the call was still running.
    bool invokingInside = true;
};

class Invokes : public CoreTest {
  protected:
    Pinger* Make() { return world.CreateObject("P")->AddComponent<Pinger>(); }
};

TEST_F(Invokes, InvokeRunsOnceWhenTheGameClockGetsThere) {
    // The frame is the delay divided by the scaled step of 1/60 s. At scale 0.5 a delay of 0.5 s
    // needs 60 frames, and at scale 2 a delay of 1 s needs 30. A zero delay waits for the first
    // frame and does not call on the spot.
    struct Case {
        float scale;
        double delay;
        uint64_t frame;
    } cases[] = {{1, 0.5, 30}, {0.5f, 0.5, 60}, {2, 1.0, 30}, {1, 0, 1}, {1, 1.f / 60, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << " delay " << c.delay);
        World w;
        w.clock().timeScale = c.scale;
        auto* p = w.CreateObject("P")->AddComponent<Pinger>();
        p->Invoke(&Pinger::Ping, c.delay);
        EXPECT_TRUE(p->IsInvoking(&Pinger::Ping));
        EXPECT_TRUE(p->IsInvoking());
        // 130 frames run well past the latest expected call at frame 60, so a second call would be
        // noticed.
        for (int i = 0; i < 130; ++i)
            w.Frame(kDt);
        EXPECT_EQ(p->pings, (std::vector<uint64_t>{c.frame}));
        EXPECT_FALSE(p->IsInvoking(&Pinger::Ping));
        EXPECT_FALSE(p->IsInvoking());
    }
}

TEST_F(Invokes, InvokeFromInsideAFrame) {
    Pinger* p = Make();
    Frames(10);
    // The delay counts from the moment of the request: frame 10 plus 30 frames gives 40.
    p->Invoke(&Pinger::Ping, 0.5);
    Frames(40);
    EXPECT_EQ(p->pings, (std::vector<uint64_t>{40}));
}

TEST_F(Invokes, InvokeRepeatingKeepsItsRate) {
    Pinger* p = Make();
    p->InvokeRepeating(&Pinger::Ping, 0.5, 0.25);
    // The first call comes at frame 30 and then one every 15 frames. The next would be due at
    // frame 105.
    Frames(91);
    EXPECT_EQ(p->pings, (std::vector<uint64_t>{30, 45, 60, 75, 90}));
    EXPECT_TRUE(p->IsInvoking(&Pinger::Ping));
    // At frame 91 the next call is 14 full-speed frames away. At half speed that takes 28, giving
    // frame 119, and the following quarter second takes 30, giving 149.
    world.clock().timeScale = 0.5f;
    p->pings.clear();
    Frames(60);
    EXPECT_EQ(p->pings, (std::vector<uint64_t>{119, 149})) << "the rate is on the scaled clock";
}

TEST_F(Invokes, CancelOneOrAll) {
    Pinger* p = Make();
    p->InvokeRepeating(&Pinger::Ping, 0, 0.1);
    p->InvokeRepeating(&Pinger::Pong, 0, 0.1);
    Frames(1);
    p->CancelInvoke(&Pinger::Ping);
    EXPECT_FALSE(p->IsInvoking(&Pinger::Ping));
    EXPECT_TRUE(p->IsInvoking(&Pinger::Pong));
    EXPECT_TRUE(p->IsInvoking());
    // The clock is now at frame 13. At six frames to 0.1 s that is time for the first Pong and two
    // more, while Ping keeps the single call it had before it was cancelled.
    Frames(12);
    EXPECT_EQ(p->pings.size(), 1u);
    EXPECT_EQ(p->pongs.size(), 3u);
    p->CancelInvoke();
    EXPECT_FALSE(p->IsInvoking());
    Frames(12);
    EXPECT_EQ(p->pongs.size(), 3u);
}

TEST_F(Invokes, CancelledInsideItsOwnCall) {
    Pinger* p = Make();
    p->stopAfter = 3;
    // A rate of one frame makes a call fall due in every frame, so the limit of 3 is reached at
    // frame 3 and the other seven frames must stay silent.
    p->InvokeRepeating(&Pinger::Ping, 0, 1.f / 60);
    Frames(10);
    EXPECT_EQ(p->pings, (std::vector<uint64_t>{1, 2, 3}));
    EXPECT_FALSE(p->invokingInside);
    EXPECT_FALSE(p->IsInvoking());
}

TEST_F(Invokes, CallsBelongToTheirBehaviour) {
    Pinger* a = Make();
    Pinger* b = Make();
    a->Invoke(&Pinger::Ping, 0.1);
    EXPECT_FALSE(b->IsInvoking());
    // Cancelling everything on one behaviour must leave the other's pending call alone, though
    // both use the same member function.
    b->CancelInvoke();
    Frames(10);
    EXPECT_EQ(a->pings.size(), 1u);
}

TEST_F(Invokes, NoCallReachesADestroyedBehaviour) {
    Pinger* p = Make();
    p->InvokeRepeating(&Pinger::Ping, 0, 1.f / 60);
    Frames(2);
    EXPECT_EQ(p->pings.size(), 2u);
    // The repetition is still pending here, so the destruction itself has to end it.
    world.Destroy(p->gameObject());
    Frames(5); // a crash or a sanitizer report if a call reached it
    EXPECT_FALSE(Make()->IsInvoking()) << "a newcomer starts with no calls";
}

TEST_F(Invokes, CallsGoOnWhileTheBehaviourIsDisabled) {
    Pinger* p = Make();
    p->Invoke(&Pinger::Ping, 0.1);
    // Disabling stops the frame hooks but not delayed calls: the one due after 0.1 s still arrives
    // within the ten frames.
    p->SetEnabled(false);
    Frames(10);
    EXPECT_EQ(p->pings.size(), 1u);
}

} // namespace
} // namespace qm::test

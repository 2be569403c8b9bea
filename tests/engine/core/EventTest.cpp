// Multicast events: order, owners that die, changes made while the event runs.
#include "tests/engine/core/CoreTestSupport.h"

namespace qm::test {
namespace {

using Events = CoreTest;

TEST_F(Events, ListenersRunInTheOrderAdded) {
    // The event is declared before the things its lambdas capture by reference are used, and the
    // lambdas touch only locals that live as long as the test does.
    Event e;
    Lines calls;
    // The name is captured by value because the loop variable is gone by the time Invoke runs,
    // while calls is shared by reference.
    for (const char* name : {"a", "b", "c"})
        e.Add([&calls, name] { calls.push_back(name); });
    GameObject* go = world.CreateObject("Owner");
    // A listener with an owner takes its place in the same queue as the three without one, so it
    // runs last.
    e.Add(go, [&] { calls.push_back("owned"); });
    e.Invoke();
    e.Invoke();
    EXPECT_EQ(calls, (Lines{"a", "b", "c", "owned", "a", "b", "c", "owned"}));
    EXPECT_EQ(e.ListenerCount(), 4u);
}

TEST_F(Events, ListenerOfADestroyedOwnerIsSkippedAndForgotten) {
    Event e;
    Lines calls;
    GameObject* go = world.CreateObject("Owner");
    auto* rec = go->AddComponent<Recorder>();
    GameObject* other = world.CreateObject("Other");
    // Two listeners hang on the doomed object, one through its behaviour and one through the
    // object itself. The third has an owner that survives.
    e.Add(rec, [&] { calls.push_back("behaviour"); });
    e.Add(go, [&] { calls.push_back("object"); });
    e.Add(other, [&] { calls.push_back("other"); });
    world.Destroy(go);
    e.Invoke();
    EXPECT_EQ(calls, (Lines{"behaviour", "object", "other"})) << "alive until the end of the frame";
    // Destroy only marks the object. The frame carries it out, and from then on the count drops
    // from 3 to 1, even before the next Invoke.
    Frames(1);
    calls.clear();
    EXPECT_EQ(e.ListenerCount(), 1u);
    e.Invoke();
    EXPECT_EQ(calls, (Lines{"other"}));
}

TEST_F(Events, ListenerOfADestroyedBehaviourOnly) {
    Event e;
    int calls = 0;
    GameObject* go = world.CreateObject("Owner");
    auto* rec = go->AddComponent<Recorder>();
    e.Add(rec, [&] { ++calls; });
    // Only the behaviour goes and its object stays, so the listener must be tied to the behaviour
    // itself.
    world.Destroy(rec);
    Frames(1);
    e.Invoke();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(e.ListenerCount(), 0u);
}

TEST_F(Events, ChangesDuringInvokeTakeEffectNextTime) {
    Event e;
    Lines calls;
    // The ids are declared before the lambdas that use them. They are captured by reference, so
    // each lambda sees the value assigned after its own Add returned.
    Event::Id second = 0, self = 0;
    e.Add([&] {
        calls.push_back("first");
        // On the second Invoke this removes an id that is already gone, which must change nothing.
        e.Remove(second);
        e.Add([&] { calls.push_back("added"); });
    });
    second = e.Add([&] { calls.push_back("second"); });
    self = e.Add([&] {
        calls.push_back("once");
        e.Remove(self);
    });
    e.Invoke();
    EXPECT_EQ(calls, (Lines{"first", "once"})) << "a removed listener is not called, an added one not yet";
    calls.clear();
    e.Invoke();
    EXPECT_EQ(calls, (Lines{"first", "added"})) << "the one added now waits for the next time";
}

TEST_F(Events, ClearInsideACallbackStopsTheRest) {
    Event e;
    int later = 0;
    e.Add([&] { e.Clear(); });
    e.Add([&] { ++later; });
    e.Invoke();
    EXPECT_EQ(later, 0);
    EXPECT_EQ(e.ListenerCount(), 0u);
}

TEST_F(Events, RemoveUnknownIdIsHarmless) {
    Event e;
    int calls = 0;
    Event::Id id = e.Add([&] { ++calls; });
    // The id plus 100 was not handed out by this event, so the real listener must stay. The two
    // removals after it cover a known id and then a stale one.
    e.Remove(id + 100);
    e.Remove(id);
    e.Remove(id);
    e.Invoke();
    EXPECT_EQ(calls, 0);
    // The new id is one higher although the old listener is gone: ids are not reused, so a stale
    // id cannot remove a newcomer.
    EXPECT_EQ(e.Add(nullptr, [&] { ++calls; }), id + 1) << "no owner: lives until removed";
    e.Invoke();
    EXPECT_EQ(calls, 1);
}

// A static event (a game-wide "coins changed") outlives the scene objects and
// the world that held its listeners.
Event& CoinsChanged() {
    static Event e;
    return e;
}

TEST_F(Events, StaticEventSurvivesTheWorld) {
    int calls = 0;
    {
        World w;
        GameObject* go = w.CreateObject("Counter");
        auto* rec = go->AddComponent<Recorder>();
        CoinsChanged().Add(rec, [&] { ++calls; });
        CoinsChanged().Add(go, [&] { ++calls; });
        CoinsChanged().Invoke();
        EXPECT_EQ(calls, 2);
    }
    // The world and both owners are gone here, yet calls is still in scope, so a wrongly made call
    // would also show as a count above 2.
    CoinsChanged().Invoke(); // a sanitizer report if it reached the dead
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(CoinsChanged().ListenerCount(), 0u);
    // The static event outlasts this test, so it is left empty for whoever uses it next.
    CoinsChanged().Clear();
}

} // namespace
} // namespace qm::test

// Destruction is deferred to the end of the frame; afterwards nothing reaches the dead.
#include "tests/engine/core/CoreTestSupport.h"

namespace qm::test {
namespace {

using Destruction = CoreTest;

// Counts what still reaches it: routine steps, delayed calls, events.
class Target : public Recorder {
  public:
    QM_BEHAVIOUR(Target)
    Routine Tick() {
        // Never returns by itself, so it stops only when its owner's destruction ends it.
        for (;;) {
            co_await NextFrame();
            Note("routine");
        }
    }
    void Ping() { Note("Ping"); }
};

TEST_F(Destruction, DestroyDuringUpdateWaitsForTheEndOfTheFrame) {
    GameObject* killer = Recorded("Killer");
    GameObject* victim = world.CreateObject("Victim");
    auto* target = victim->AddComponent<Target>();
    target->StartRoutine(target->Tick());
    target->InvokeRepeating(&Target::Ping, 0, 1.f / 60.f);
    Event shout;
    // The event ties the listener to target. The lambda holds a plain pointer, so it must not be
    // called once target is dead.
    shout.Add(target, [&] { target->Note("heard"); });
    Ref<GameObject> ref = victim;
    Ref<Target> behaviourRef = target;
    // This frame gets the first hooks, such as Awake and Start, out of the way; Take throws them
    // away so that the log begins with the killing frame.
    Frames(1);
    Take();

    auto* k = killer->GetComponent<Recorder>();
    bool sawPendingInLate = false;
    // Runs inside Killer's Update. Killer was made first and updates first, so Victim is already
    // pending when its own Update would come. Lookups stop finding it at once, though the object
    // still exists.
    k->onUpdate = [&](Recorder& r) {
        r.world().Destroy(victim);
        EXPECT_TRUE(victim->IsDestroyPending());
        EXPECT_FALSE(victim->IsDestroyed());
        EXPECT_EQ(r.world().Find("Victim"), nullptr) << "a dying object is not found";
        EXPECT_EQ(victim->GetComponent<Target>(), nullptr);
    };
    k->onLateUpdate = [&](Recorder&) {
        sawPendingInLate = ref && behaviourRef && !victim->IsDestroyed();
        shout.Invoke();
    };
    // Fixed steps run before Update, which is why Victim.FixedUpdate is still logged in its last
    // frame while its Update, routine and Ping are not.
    Frames(1);
    EXPECT_TRUE(sawPendingInLate) << "the object lives until the end of the frame";
    // Events still reach it in its last frame; steps, routines and calls do not.
    EXPECT_EQ(Take(), (Lines{"Killer.FixedUpdate", "Victim.FixedUpdate", "Killer.Update", "Killer.LateUpdate",
                             "Victim.heard", "Victim.OnDisable", "Victim.OnDestroy"}));
    EXPECT_FALSE(ref);
    EXPECT_FALSE(behaviourRef);
    EXPECT_EQ(ref.get(), nullptr);

    // The old action must go before the next frame, since it uses victim, which is now dead.
    k->onUpdate = nullptr;
    k->onLateUpdate = [&](Recorder&) { shout.Invoke(); };
    Frames(3);
    for (const std::string& line : Take())
        EXPECT_EQ(line.rfind("Killer.", 0), 0u) << line;
    // The dead owner's listener has been removed from the event, not just skipped.
    EXPECT_EQ(shout.ListenerCount(), 0u);
}

TEST_F(Destruction, ChildrenGoWithTheirParent) {
    GameObject* p = Recorded("P");
    GameObject* c = Recorded("C", &p->transform());
    GameObject* g = Recorded("G", &c->transform());
    GameObject* keep = Recorded("Keep");
    // Build order need not be tree order: a parent made after its child.
    GameObject* late = Recorded("LateParent");
    GameObject* early = Recorded("EarlyChild");
    early->transform().SetParent(&late->transform());
    Ref<GameObject> rc = c, rg = g, rEarly = early;
    Frames(1);
    Take();

    world.Destroy(p);
    world.Destroy(late);
    // Destroying P marks its grandchild right away; only the removal waits for the end of the
    // frame.
    EXPECT_TRUE(g->IsDestroyPending());
    Frames(1);
    Lines hooks = Take();
    // A line that was not logged gives the size of the list, which the ASSERT_LT below turns into
    // a failure.
    auto pos = [&](const std::string& s) { return std::find(hooks.begin(), hooks.end(), s) - hooks.begin(); };
    for (const char* name : {"P", "C", "G", "LateParent", "EarlyChild"}) {
        SCOPED_TRACE(name);
        std::string n = name;
        ASSERT_LT(pos(n + ".OnDisable"), static_cast<long>(hooks.size()));
        EXPECT_LT(pos(n + ".OnDisable"), pos(n + ".OnDestroy"));
    }
    EXPECT_FALSE(rc);
    EXPECT_FALSE(rg);
    EXPECT_FALSE(rEarly);
    EXPECT_EQ(world.ObjectCount(), 1u);
    EXPECT_EQ(world.Find("Keep"), keep);
}

TEST_F(Destruction, DestroyingAChildLeavesTheParent) {
    GameObject* p = Recorded("P");
    GameObject* c = Recorded("C", &p->transform());
    Recorded("D", &p->transform());
    world.Destroy(c);
    Frames(1);
    ASSERT_EQ(p->transform().children().size(), 1u);
    EXPECT_EQ(p->transform().children()[0]->gameObject()->name(), "D");
    EXPECT_EQ(world.ObjectCount(), 2u);
}

TEST_F(Destruction, DelayedDestroyRunsOnTheGameClock) {
    // Frames follow from delay / (dt * scale): 0.5 s at scale 0.5 takes 0.5 * 60 / 0.5 = 60
    // frames, at scale 2 only 15. A delay of one frame's length is over at the end of the first
    // frame.
    struct Case {
        float scale;
        double delay;
        int frames; // the frame at whose end the object goes
    } cases[] = {{1, 0.5, 30}, {0.5f, 0.5, 60}, {2, 0.5, 15}, {1, 1.0 / 60.0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << " delay " << c.delay);
        // The cases share one world whose time runs on, so a delay must count from the moment of
        // the call.
        world.clock().timeScale = c.scale;
        GameObject* go = Recorded("Doomed");
        Ref<GameObject> ref = go;
        world.Destroy(go, c.delay);
        EXPECT_FALSE(go->IsDestroyPending()) << "a delayed destroy does not hide the object";
        // The last case steps no frames here and checks that the object is alive before its single
        // frame.
        Frames(c.frames - 1);
        EXPECT_TRUE(ref);
        Frames(1);
        EXPECT_FALSE(ref);
    }
}

TEST_F(Destruction, DestroyOfPendingObjectIsHarmless) {
    GameObject* go = Recorded("A");
    world.Destroy(go);
    world.Destroy(go);
    // A delay given to an object that is already pending doesn't postpone its end.
    world.Destroy(go, 1.0);
    Frames(1);
    // Three calls still yield one OnDisable and one OnDestroy. Destroyed before its first frame,
    // the object gets no Start or Update.
    EXPECT_EQ(Take(), (Lines{"A.Awake", "A.OnEnable", "A.OnDisable", "A.OnDestroy"}));
    // The casts choose between the overloads; both accept null.
    world.Destroy(static_cast<GameObject*>(nullptr));
    world.Destroy(static_cast<Behaviour*>(nullptr));
}

TEST_F(Destruction, DestroyingABehaviourKeepsItsObject) {
    GameObject* go = Recorded("A");
    // The label tells this recorder's lines from those of the first, which uses the object's name.
    auto* gone = go->AddComponent<Recorder>("Gone");
    Ref<Recorder> ref = gone;
    Frames(1);
    Take();
    world.Destroy(gone);
    // The dying recorder stays in components() until the end of the frame; lookups skip it and
    // return the first one added.
    EXPECT_EQ(go->GetComponent<Recorder>(), go->components()[0].get());
    EXPECT_EQ(go->GetComponents<Recorder>().size(), 1u) << "a dying behaviour is not found";
    Frames(1);
    EXPECT_EQ(Take(),
              (Lines{"A.FixedUpdate", "A.Update", "A.LateUpdate", "Gone.OnDisable", "Gone.OnDestroy"}));
    EXPECT_FALSE(ref);
    EXPECT_EQ(go->components().size(), 1u);
    EXPECT_TRUE(Alive(go));
}

TEST_F(Destruction, HooksOfTheDyingMayDestroyMore) {
    GameObject* a = Recorded("A");
    GameObject* b = Recorded("B");
    // Runs while the clean-up is already under way, so the clean-up has to take in objects marked
    // during its own pass.
    a->GetComponent<Recorder>()->onDestroy = [b](Recorder& r) { r.world().Destroy(b); };
    Ref<GameObject> rb = b;
    world.Destroy(a);
    Frames(1);
    EXPECT_FALSE(rb) << "destroyed in the same frame's clean-up";
}

TEST_F(Destruction, WorldTearDownSendsTheLastHooks) {
    {
        World w;
        GameObject* p = w.CreateObject("P");
        p->AddComponent<Recorder>();
        w.CreateObject("C", &p->transform())->AddComponent<Recorder>();
        // Drops the creation hooks, leaving just those sent when the world ends with this scope.
        Take();
    }
    Lines hooks = Take();
    // Two objects with OnDisable and OnDestroy each. The log is static, so it can be read after
    // the world is gone.
    EXPECT_EQ(hooks.size(), 4u);
    EXPECT_NE(std::find(hooks.begin(), hooks.end(), "P.OnDestroy"), hooks.end());
    EXPECT_NE(std::find(hooks.begin(), hooks.end(), "C.OnDestroy"), hooks.end());
}

} // namespace
} // namespace qm::test

// The order in which behaviours meet their hooks: creation, frames,
// activation changes and destruction.
#include "tests/engine/core/CoreTestSupport.h"

namespace qm::test {
namespace {

using Lifecycle = CoreTest;

TEST_F(Lifecycle, NewObjectMeetsEveryHookInOrder) {
    GameObject* go = Recorded("A");
    // Awake and OnEnable run while the behaviour is being added to an active object, before any
    // frame. Take hands over the lines noted so far and empties the record.
    EXPECT_EQ(Take(), (Lines{"A.Awake", "A.OnEnable"}));

    Frames(1);
    EXPECT_EQ(Take(), (Lines{"A.Start", "A.FixedUpdate", "A.Update", "A.LateUpdate"}));
    Frames(2);
    EXPECT_EQ(Take(), (Lines{"A.FixedUpdate", "A.Update", "A.LateUpdate", "A.FixedUpdate", "A.Update",
                             "A.LateUpdate"}))
        << "Start runs once";

    // The request alone calls no hook. The next frame carries it out, and the object gets no more
    // steps in that frame.
    world.Destroy(go);
    Frames(1);
    EXPECT_EQ(Take(), (Lines{"A.OnDisable", "A.OnDestroy"}));
    Frames(1);
    EXPECT_TRUE(Take().empty());
}

TEST_F(Lifecycle, EveryObjectStartsBeforeAnyoneSteps) {
    Recorded("A");
    Recorded("B");
    // Drops the Awake and OnEnable lines so that the comparison holds the frame alone.
    Take();
    Frames(1);
    // A frame goes phase by phase, not object by object: both finish Start before either gets
    // FixedUpdate, and so on through LateUpdate.
    EXPECT_EQ(Take(), (Lines{"A.Start", "B.Start", "A.FixedUpdate", "B.FixedUpdate", "A.Update", "B.Update",
                             "A.LateUpdate", "B.LateUpdate"}));
}

TEST_F(Lifecycle, ObjectMadeDuringUpdateStartsNextFrame) {
    GameObject* a = Recorded("A");
    // The hook runs in every frame. Without this flag the second frame would make another B.
    bool made = false;
    a->GetComponent<Recorder>()->onUpdate = [&](Recorder& r) {
        if (made) return;
        made = true;
        r.world().CreateObject("B")->AddComponent<Recorder>();
    };
    Take();
    Frames(1);
    EXPECT_EQ(Take(),
              (Lines{"A.Start", "A.FixedUpdate", "A.Update", "B.Awake", "B.OnEnable", "A.LateUpdate"}))
        << "a newcomer gets no late step before it started";
    Frames(1);
    // B's Start comes before A's first step of the new frame, so B joins each phase from the
    // beginning.
    EXPECT_EQ(Take(), (Lines{"B.Start", "A.FixedUpdate", "B.FixedUpdate", "A.Update", "B.Update",
                             "A.LateUpdate", "B.LateUpdate"}));
}

TEST_F(Lifecycle, ObjectUnderInactiveParentWakesWhenFirstActivated) {
    GameObject* parent = world.CreateObject("P");
    parent->SetActive(false);
    // The object's own switch is on, but its parent is off. That alone holds back Awake, which
    // normally runs as the behaviour is added.
    GameObject* child = Recorded("C", &parent->transform());
    EXPECT_TRUE(Take().empty());
    Frames(3);
    EXPECT_TRUE(Take().empty()) << "no hook at all while inactive";

    parent->SetActive(true);
    EXPECT_EQ(Take(), (Lines{"C.Awake", "C.OnEnable"}));
    Frames(1);
    EXPECT_EQ(Take(), (Lines{"C.Start", "C.FixedUpdate", "C.Update", "C.LateUpdate"}));

    // Both changes are made between frames, and both hooks are still called. Switching off and on
    // does not cancel out.
    parent->SetActive(false);
    parent->SetActive(true);
    EXPECT_EQ(Take(), (Lines{"C.OnDisable", "C.OnEnable"})) << "Awake runs once";
    EXPECT_TRUE(child->activeInHierarchy());
}

TEST_F(Lifecycle, TemplateBuiltInactiveWakesWhenActivated) {
    // The builder adds the behaviour first and switches the object off afterwards, yet no hook may
    // run. Waking therefore has to wait until the builder is done, not happen inside AddComponent.
    Prefab::Register("CoreTest.Hidden", [](GameObject& go) {
        go.AddComponent<Recorder>();
        go.SetActive(false);
    });
    GameObject* go = world.Instantiate(Prefab("CoreTest.Hidden"), {1, 2});
    ASSERT_NE(go, nullptr);
    Frames(2);
    EXPECT_TRUE(Take().empty());
    go->SetActive(true);
    // The instance carries the name of its template, which is why the lines begin with it.
    EXPECT_EQ(Take(), (Lines{"CoreTest.Hidden.Awake", "CoreTest.Hidden.OnEnable"}));
}

TEST_F(Lifecycle, DeactivationReachesTheWholeSubtree) {
    GameObject* p = Recorded("P");
    GameObject* c = Recorded("C", &p->transform());
    Recorded("G", &c->transform());
    Frames(1);
    Take();

    p->SetActive(false);
    // The parent comes first, then each level below it, both on the way off and on the way back.
    EXPECT_EQ(Take(), (Lines{"P.OnDisable", "C.OnDisable", "G.OnDisable"}));
    Frames(2);
    EXPECT_TRUE(Take().empty()) << "inactive objects get no frame hooks";

    p->SetActive(true);
    EXPECT_EQ(Take(), (Lines{"P.OnEnable", "C.OnEnable", "G.OnEnable"}));

    // A child switched off on its own stays off when its parent comes back.
    c->SetActive(false);
    EXPECT_EQ(Take(), (Lines{"C.OnDisable", "G.OnDisable"}));
    // C and G are already off through C's own switch, so a change of the parent tells them
    // nothing. Hooks follow the effective state and are called only when that state changes.
    p->SetActive(false);
    EXPECT_EQ(Take(), (Lines{"P.OnDisable"}));
    p->SetActive(true);
    EXPECT_EQ(Take(), (Lines{"P.OnEnable"}));
    EXPECT_FALSE(c->activeInHierarchy());
}

TEST_F(Lifecycle, DisabledBehaviourGetsNoFrameHooks) {
    GameObject* go = Recorded("A");
    auto* rec = go->GetComponent<Recorder>();
    // The object is active, so the behaviour was woken and enabled on creation. It is disabled
    // before its first frame and still owes its Start.
    rec->SetEnabled(false);
    EXPECT_EQ(Take(), (Lines{"A.Awake", "A.OnEnable", "A.OnDisable"}));
    Frames(2);
    EXPECT_TRUE(Take().empty()) << "neither Start nor steps while disabled";
    EXPECT_FALSE(rec->isActiveAndEnabled());

    rec->SetEnabled(true);
    Frames(1);
    // OnEnable comes at once from SetEnabled, and the overdue Start follows in the first frame in
    // which the behaviour is enabled.
    EXPECT_EQ(Take(), (Lines{"A.OnEnable", "A.Start", "A.FixedUpdate", "A.Update", "A.LateUpdate"}));

    rec->SetEnabled(false);
    rec->SetEnabled(true);
    Frames(1);
    EXPECT_EQ(Take(), (Lines{"A.OnDisable", "A.OnEnable", "A.FixedUpdate", "A.Update", "A.LateUpdate"}))
        << "Start runs once";
}

TEST_F(Lifecycle, BehaviourAddedToInactiveObjectWaits) {
    GameObject* go = world.CreateObject("A");
    // The object is switched off before the behaviour is added. In the other order Awake would
    // have run already.
    go->SetActive(false);
    go->AddComponent<Recorder>();
    EXPECT_TRUE(Take().empty());
    go->SetActive(true);
    EXPECT_EQ(Take(), (Lines{"A.Awake", "A.OnEnable"}));
}

// A behaviour that hides its own object while waking (a menu that starts
// closed) must not be enabled, and neither must the behaviours after it.
TEST_F(Lifecycle, AwakeThatHidesItsObjectStopsTheWaking) {
    GameObject* go = world.CreateObject("Menu");
    // The object stays off while both behaviours are added and the callback is set, so the whole
    // waking happens inside the one SetActive below.
    go->SetActive(false);
    auto* first = go->AddComponent<Recorder>("First");
    go->AddComponent<Recorder>("Second");
    first->onAwake = [](Recorder& r) { r.gameObject()->SetActive(false); };
    go->SetActive(true);
    // Second does not even get its Awake, because the object was off again before its turn came.
    EXPECT_EQ(Take(), (Lines{"First.Awake"}));
    EXPECT_FALSE(go->activeSelf());
    Frames(1);
    EXPECT_TRUE(Take().empty());

    first->onAwake = nullptr;
    go->SetActive(true);
    // The waking resumes where it stopped. First has had its Awake and gets only OnEnable, while
    // Second still needs both.
    EXPECT_EQ(Take(), (Lines{"First.OnEnable", "Second.Awake", "Second.OnEnable"}));
}

// Awake that adds a helper behaviour (and keeps a pointer to it) must finish
// before its own OnEnable, which may use that pointer.
TEST_F(Lifecycle, BehaviourAddedInAwakeDoesNotEnableItsMakerEarly) {
    GameObject* go = world.CreateObject("Maker");
    go->SetActive(false);
    auto* maker = go->AddComponent<Recorder>("A");
    // While this runs, A is awake only in part: its object is active, but its own OnEnable is
    // still to come. Adding B must not make the object enable everything that is waiting.
    maker->onAwake = [](Recorder& r) {
        r.gameObject()->AddComponent<Recorder>("B");
        r.Note("Awake done");
    };
    go->SetActive(true);
    // B is woken and enabled inside A's Awake, so A can use it right away. A's OnEnable waits for
    // the line that Awake notes last.
    EXPECT_EQ(Take(), (Lines{"A.Awake", "B.Awake", "B.OnEnable", "A.Awake done", "A.OnEnable"}));

    // The same when Awake switches a sibling off.
    GameObject* other = world.CreateObject("Other");
    other->SetActive(false);
    auto* first = other->AddComponent<Recorder>("First");
    auto* second = other->AddComponent<Recorder>("Second");
    // The sibling is captured by value because the lambda needs only the pointer. It is switched
    // off before it had its own turn.
    first->onAwake = [second](Recorder& r) {
        second->SetEnabled(false);
        r.Note("Awake done");
    };
    other->SetActive(true);
    Lines hooks = Take();
    // Gives the position of a line, or the length of the list if it is missing. A missing "Awake
    // done" would therefore make the comparison below fail.
    auto at = [&](const char* s) { return std::find(hooks.begin(), hooks.end(), s) - hooks.begin(); };
    EXPECT_LT(at("First.Awake done"), at("First.OnEnable"));
    // A behaviour switched off before its turn must not be enabled by the waking that is still
    // under way.
    EXPECT_EQ(std::count(hooks.begin(), hooks.end(), "Second.OnEnable"), 0);
}

TEST_F(Lifecycle, ReparentingUnderInactiveParentDisables) {
    GameObject* hidden = world.CreateObject("Hidden");
    hidden->SetActive(false);
    GameObject* a = Recorded("A");
    Take();
    // The object's own switch is untouched. The new parent makes it inactive, and that counts as
    // being disabled.
    a->transform().SetParent(&hidden->transform());
    EXPECT_EQ(Take(), (Lines{"A.OnDisable"}));
    // Without a parent only its own switch matters, and that is still on.
    a->transform().SetParent(nullptr);
    EXPECT_EQ(Take(), (Lines{"A.OnEnable"}));
}

} // namespace
} // namespace qm::test

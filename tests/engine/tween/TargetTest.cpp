// What tweens change (positions, anchored positions, scales, punches, alphas) and how they end with
// their targets: kills by target and the silent drop of a destroyed one.
#include <cmath>
#include <functional>
#include <vector>

#include "engine/render/SpriteRenderer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIRect.h"
#include "tests/engine/tween/TweenTestKit.h"

using namespace qm;
using namespace qmtest;

namespace {

// Compares by component within eps. A failure is reported at these lines and not at the caller's,
// so what should name the case.
void ExpectVec(Vec3 v, Vec3 expected, float eps, const std::string& what = "") {
    EXPECT_NEAR(v.x, expected.x, eps) << what;
    EXPECT_NEAR(v.y, expected.y, eps) << what;
    EXPECT_NEAR(v.z, expected.z, eps) << what;
}

} // namespace

TEST_F(TweenWorld, MoveWorldAndLocalPositionUnderAParent) {
    GameObject* parent = Make("Parent");
    parent->transform().SetPosition({10, 0, 0});
    GameObject* a = Make("A");
    GameObject* b = Make("B");
    // With false the child keeps its local position, here zero, so both children start at world x
    // 10.
    a->transform().SetParent(&parent->transform(), false);
    b->transform().SetParent(&parent->transform(), false);

    Tween::Move(a->transform(), {12, 4, 0}, 1).SetEase(Ease::Linear);
    Tween::LocalMove(b->transform(), {2, 4, 0}, 1).SetEase(Ease::Linear);
    Frames(30);
    // 30 frames are half of the one-second tween. The world move goes from 10 to 12 and stands at
    // 11, while the local one goes from 0 to 2 and stands at 1.
    ExpectVec(a->transform().position(), {11, 2, 0}, 1e-4f, "world move half way");
    ExpectVec(b->transform().localPosition(), {1, 2, 0}, 1e-4f, "local move half way");
    Frames(30);
    // The end is compared exactly: the last step has to land on the goal itself, not on a rounded
    // sum of steps.
    EXPECT_EQ(a->transform().position(), Vec3(12, 4, 0));
    EXPECT_EQ(b->transform().localPosition(), Vec3(2, 4, 0));
    EXPECT_EQ(b->transform().position(), Vec3(12, 4, 0));
}

TEST_F(TweenWorld, MoveByARelativeGoalWithTheDefaultEase) {
    // Lava rising one unit: the goal is worked out from where it stands.
    Transform& lava = Make("Lava")->transform();
    lava.SetPosition({3, -2, 0});
    // The goal is a plain value computed once, (3, -1, 0); later movement of the object would not
    // shift it.
    Tween::Move(lava, lava.position() + Vec3(0, 1, 0), 1);
    Frames(30);
    // The default ease is OutQuad: half way through the time it gives 1 - 0.5 * 0.5 = 0.75 of the
    // distance.
    EXPECT_NEAR(lava.position().y, -2 + 0.75f, 1e-4f);
    Frames(30);
    EXPECT_EQ(lava.position(), Vec3(3, -1, 0));
}

TEST_F(TweenWorld, AnchorMoveAndScale) {
    GameObject* go = Make("Panel");
    auto* rect = go->AddComponent<UIRect>();
    rect->anchoredPosition = {0, 0};
    go->transform().SetLocalScale({1, 1, 1});
    Tween::AnchorMove(*rect, {100, -50}, 1).SetEase(Ease::Linear);
    Tween::Scale(go->transform(), {2, 3, 1}, 0.5f).SetEase(Ease::InQuad);
    Frames(15);
    // 15 of 60 frames at linear ease are a quarter of the way: 25 of 100 and -12.5 of -50.
    EXPECT_NEAR(rect->anchoredPosition.x, 25, 1e-3f);
    EXPECT_NEAR(rect->anchoredPosition.y, -12.5f, 1e-3f);
    // The same 15 frames are half of the 0.5 s scale, where InQuad gives 0.25: x is 1 + 0.25 * 1
    // and y is 1 + 0.25 * 2.
    ExpectVec(go->transform().localScale(), {1.25f, 1.5f, 1}, 1e-4f, "scale half way, InQuad");
    // The scale ends 30 frames before the anchor move, so this also shows that it holds its goal
    // afterwards.
    Frames(45);
    EXPECT_EQ(rect->anchoredPosition, Vec2(100, -50));
    EXPECT_EQ(go->transform().localScale(), Vec3(2, 3, 1));
}

// One table drives the three kinds of target: start adds the component and begins the fade, and
// read brings the result into a common Color.
TEST_F(TweenWorld, FadesOfRenderersGraphicsAndCanvasGroups) {
    struct Case {
        const char* what;
        std::function<TweenHandle(GameObject*)> start;
        std::function<Color(GameObject*)> read; // alpha in a; other channels must keep their values
    };
    const std::vector<Case> cases = {
        {"sprite renderer",
         [](GameObject* go) {
             auto* r = go->AddComponent<SpriteRenderer>();
             r->color = {0.5f, 0.25f, 1, 1};
             return Tween::Fade(*r, 0, 0.5f);
         },
         [](GameObject* go) { return go->GetComponent<SpriteRenderer>()->color; }},
        {"UI image",
         [](GameObject* go) {
             auto* img = go->AddComponent<UIImage>();
             img->color = {0.5f, 0.25f, 1, 1};
             return Tween::Fade(*img, 0, 0.5f);
         },
         [](GameObject* go) { return go->GetComponent<UIImage>()->color; }},
        {"canvas group",
         [](GameObject* go) {
             auto* g = go->AddComponent<CanvasGroup>();
             return Tween::Fade(*g, 0, 0.5f);
         },
         [](GameObject* go) {
             // A canvas group has an alpha but no colour to compare, so the expected channels are
             // filled in to let the same check serve.
             return Color{0.5f, 0.25f, 1, go->GetComponent<CanvasGroup>()->alpha};
         }},
    };
    for (const Case& c : cases) {
        GameObject* go = Make(c.what);
        c.start(go);
        Frames(15);
        // OutQuad has covered 0.75 of the way from 1 to 0, leaving an alpha of 0.25.
        EXPECT_NEAR(c.read(go).a, 0.25f, 1e-4f) << c.what << " half way (OutQuad)";
        Frames(15);
        Color end = c.read(go);
        // Comparing the whole colour also proves that the fade left red, green and blue alone.
        EXPECT_EQ(end, (Color{0.5f, 0.25f, 1, 0})) << c.what;
    }
}

TEST_F(TweenWorld, CanvasGroupFadeInOnRealTimeWhilePaused) {
    auto* group = Make("SecretPanel")->AddComponent<CanvasGroup>();
    group->alpha = 0;
    // Game time stands still, so a tween on scaled time would stay at alpha 0.
    world.clock().timeScale = 0;
    bool shown = false;
    // SetUpdate(true) puts the tween on real time, so the 30 frames below cover its 0.5 s despite
    // the pause.
    Tween::Fade(*group, 1, 0.5f).SetUpdate(true).OnComplete([&] { shown = true; });
    Frames(30);
    EXPECT_EQ(group->alpha, 1.f);
    EXPECT_TRUE(shown);
}

TEST_F(TweenWorld, PunchReturnsExactlyToTheStartScale) {
    struct Case {
        int vibrato;
        float elasticity;
    };
    // Covers the edges of both settings: no vibrato, a negative one, and an elasticity of 2, which
    // has to act like 1.
    const std::vector<Case> cases = {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {10, 0.5f}, {3, 2}, {-2, 0.5f}};
    // Small and mirrored (the punch still pushes along +punch): a small start shows any rounding at the end.
    const Vec3 start{0.3f, -0.3f, 1};
    // The push is equal in x and y and zero in z, so the two axes must move by the same amount and
    // z must not move.
    const Vec3 punch{0.5f, 0.5f, 0};
    for (const Case& c : cases) {
        std::string what =
            "vibrato " + std::to_string(c.vibrato) + " elasticity " + std::to_string(c.elasticity);
        Transform& t = Make("Button")->transform();
        t.SetLocalScale(start);
        int completions = 0;
        Tween::PunchScale(t, punch, 0.75f, c.vibrato, c.elasticity).OnComplete([&] { ++completions; });
        float most = 0, least = 0;
        // 0.75 s are 45 frames; the first 44 are sampled and the last is checked on its own below.
        for (int f = 0; f < 44; ++f) {
            Frames(1);
            // The displacement as a fraction of the push: 1 is the full push, and a negative value
            // is a swing to the other side of the start.
            float d = (t.localScale().x - start.x) / punch.x;
            most = std::max(most, d);
            least = std::min(least, d);
            EXPECT_NEAR(t.localScale().x - start.x, t.localScale().y - start.y, 1e-5f) << what;
            EXPECT_EQ(t.localScale().z, start.z) << what;
        }
        EXPECT_LE(most, 1 + 1e-5f) << what << ": never beyond the push";
        // Samples are taken once a frame and may miss the peak itself, hence 0.9 instead of 1.
        EXPECT_GT(most, 0.9f) << what << ": the first swing reaches about the push";
        // Mirrors the range the tween accepts: 2 counts as 1, so the back swing may reach the full
        // push but not twice it.
        float elasticity = std::clamp(c.elasticity, 0.f, 1.f);
        EXPECT_GE(least, -elasticity - 1e-5f) << what << ": back swings at most elasticity of the push";
        // A back swing is demanded just where both settings are above zero.
        if (c.vibrato > 0 && elasticity > 0) {
            EXPECT_LT(least, -0.1f * elasticity) << what << ": it swings back past the start";
        }
        Frames(1);
        // Exact equality, since start + offset - offset could differ from 0.3f in its last bits;
        // the end has to restore the saved start.
        EXPECT_EQ(t.localScale(), start) << what;
        EXPECT_EQ(completions, 1) << what;
    }
}

// Checks the size of the swings, which the limits in the previous test leave open.
TEST_F(TweenWorld, PunchShapeOfOneOscillation) {
    // vibrato 1: out to the push, back past the start by 2/3 of it (elasticity 1), out by 1/3.
    Transform& t = Make()->transform();
    Tween::PunchScale(t, {1, 0, 0}, 1.2f, 1, 1); // three swings of 0.4 s, 24 frames each
    // Half a swing, where its peak lies: the scale starts at 1 and the push adds 1.
    Frames(12);
    EXPECT_NEAR(t.localScale().x, 2, 1e-4f);
    // Peaks lie one swing of 24 frames apart, so frame 36 shows the second and frame 60 the third.
    Frames(24);
    EXPECT_NEAR(t.localScale().x, 1 - 2.f / 3, 1e-4f);
    Frames(24);
    EXPECT_NEAR(t.localScale().x, 1 + 1.f / 3, 1e-4f);
    // Frame 72 is the end of the 1.2 s, and the scale is exactly 1 again.
    Frames(12);
    EXPECT_EQ(t.localScale().x, 1.f);
}

TEST_F(TweenWorld, EndlessPunchOfASelectedButtonStopsOnDeselect) {
    struct Case {
        const char* what;
        bool onRect; // the punch made on the rectangle, or on its Transform
        // Returns how many tweens were killed.
        std::function<int(GameObject*)> kill;
    };
    const std::vector<Case> cases = {
        {"rect punch, killed by rect", true,
         [](GameObject* go) { return Tween::Kill(go->GetComponent<UIRect>()); }},
        {"rect punch, killed by transform", true,
         [](GameObject* go) { return Tween::Kill(go->transform()); }},
        {"rect punch, killed by object", true, [](GameObject* go) { return Tween::Kill(go); }},
        {"transform punch, killed by object", false, [](GameObject* go) { return Tween::Kill(go); }},
    };
    for (const Case& c : cases) {
        GameObject* button = Make("Button");
        auto* rect = button->AddComponent<UIRect>();
        Transform& t = rect->transform();
        if (c.onRect)
            Tween::PunchScale(*rect, {0.07f, 0.07f, 0}, 0.75f, 0, 0).SetLoops(-1);
        else
            Tween::PunchScale(t, {0.07f, 0.07f, 0}, 0.75f, 0, 0).SetLoops(-1);
        for (int loop = 1; loop <= 3; ++loop) {
            // 45 frames are one 0.75 s play. Without a return to the start, repeated loops would
            // let the button grow.
            Frames(45);
            ExpectVec(t.localScale(), {1, 1, 1}, 1e-4f,
                      std::string(c.what) + ": back at the start after each play");
        }
        // 20 of 45 frames is close to the peak of the single swing, so the scale is well above
        // 1.01 out of a possible 1.07.
        Frames(20);
        EXPECT_GT(t.localScale().x, 1.01f) << c.what;
        // A scale punch made on the rectangle also counts as a tween of its Transform and of its
        // object.
        EXPECT_TRUE(Tween::IsTweening(t)) << c.what;
        EXPECT_TRUE(Tween::IsTweening(button)) << c.what;
        // The link does not run the other way: a punch made on the Transform is not found through
        // the rectangle.
        EXPECT_EQ(Tween::IsTweening(rect), c.onRect) << c.what;
        EXPECT_EQ(c.kill(button), 1) << c.what;
        // Put back by hand so that a tween that survived the kill would show itself within the
        // next 60 frames.
        t.SetLocalScale({1, 1, 1});
        Frames(60);
        EXPECT_EQ(t.localScale(), Vec3(1, 1, 1)) << c.what;
    }
}

TEST_F(TweenWorld, ScaleOfARectangle) {
    auto* rect = Make("Icon")->AddComponent<UIRect>();
    Tween::Scale(*rect, {0, 0, 1}, 0.5f).SetEase(Ease::Linear);
    Frames(15);
    // Linear from 1 to 0 gives 0.5 at half time; z has the same start and goal and stays at 1.
    ExpectVec(rect->transform().localScale(), {0.5f, 0.5f, 1}, 1e-4f);
    Frames(15);
    EXPECT_EQ(rect->transform().localScale(), Vec3(0, 0, 1));
}

TEST_F(TweenWorld, KillByTarget) {
    GameObject* a = Make("A");
    GameObject* b = Make("B");
    auto* sprite = a->AddComponent<SpriteRenderer>();
    auto* rect = a->AddComponent<UIRect>();
    // Restores the start values and then starts four one-second tweens, three on A and one on B.
    // Each case relies on the previous one having left no tween running.
    auto reset = [&] {
        a->transform().SetPosition({0, 0, 0});
        b->transform().SetPosition({0, 0, 0});
        sprite->color.a = 1;
        rect->anchoredPosition = {0, 0};
        Tween::Move(a->transform(), {1, 0, 0}, 1);
        Tween::Fade(*sprite, 0, 1);
        Tween::AnchorMove(*rect, {10, 0}, 1);
        Tween::Move(b->transform(), {1, 0, 0}, 1);
    };
    struct Case {
        const char* what;
        std::function<int()> kill;
        int killed;
        bool moveOfA, fade, anchor; // still running afterwards
    };
    // Killing the object takes the tweens of its components too, while killing one component takes
    // its own alone. The anchor move survives a kill of the Transform, unlike the rectangle's
    // scale punch in the endless punch test. The null case needs its cast to choose among the
    // pointer overloads.
    const std::vector<Case> cases = {
        {"the object", [&] { return Tween::Kill(a); }, 3, false, false, false},
        {"its transform", [&] { return Tween::Kill(a->transform()); }, 1, false, true, true},
        {"its sprite renderer", [&] { return Tween::Kill(sprite); }, 1, true, false, true},
        {"its rectangle", [&] { return Tween::Kill(rect); }, 1, true, true, false},
        {"nothing", [&] { return Tween::Kill(static_cast<Object*>(nullptr)); }, 0, true, true, true},
    };
    for (const Case& c : cases) {
        reset();
        Frames(10);
        EXPECT_EQ(c.kill(), c.killed) << c.what;
        EXPECT_EQ(Tween::IsTweening(a->transform()), c.moveOfA) << c.what;
        EXPECT_EQ(Tween::IsTweening(sprite), c.fade) << c.what;
        EXPECT_EQ(Tween::IsTweening(rect), c.anchor) << c.what;
        EXPECT_EQ(Tween::IsTweening(a), c.moveOfA || c.fade || c.anchor) << c.what;
        EXPECT_TRUE(Tween::IsTweening(b)) << c.what << ": the other object's tween is untouched";
        // Where the kill left them: a killed tween must neither jump to its goal nor return to its
        // start.
        Vec3 pos = a->transform().position();
        float alpha = sprite->color.a;
        // With the 10 frames before, this completes the full second, so the surviving tweens reach
        // their goals.
        Frames(50);
        EXPECT_EQ(b->transform().position(), Vec3(1, 0, 0)) << c.what;
        if (c.moveOfA)
            EXPECT_EQ(a->transform().position(), Vec3(1, 0, 0)) << c.what;
        else
            EXPECT_EQ(a->transform().position(), pos) << c.what;
        if (c.fade)
            EXPECT_EQ(sprite->color.a, 0.f) << c.what;
        else
            EXPECT_EQ(sprite->color.a, alpha) << c.what;
        EXPECT_EQ(tweens.ActiveCount(), 0) << c.what;
    }
}

// One tween's completion callback kills another while the system is going through its tweens,
// which must not upset that pass.
TEST_F(TweenWorld, KillFromACallbackDuringThePass) {
    GameObject* a = Make("A");
    GameObject* b = Make("B");
    int bCompletions = 0;
    // With true, the kill completes its victim: B jumps to its goal and its own callback runs,
    // though its time is only half over.
    Tween::Move(a->transform(), {1, 0, 0}, 0.5f).OnComplete([&] { Tween::Kill(b, true); });
    Tween::Move(b->transform(), {5, 0, 0}, 1).OnComplete([&] { ++bCompletions; });
    Frames(30);
    EXPECT_EQ(b->transform().position(), Vec3(5, 0, 0));
    EXPECT_EQ(bCompletions, 1);
    // Goes past the moment when B's move would have ended by itself, to catch a second completion.
    Frames(60);
    EXPECT_EQ(bCompletions, 1);
    EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(TweenWorld, DestroyedTargetIsDroppedSilently) {
    GameObject* doomed = Make("Doomed");
    GameObject* keeper = Make("Keeper");
    auto* sprite = keeper->AddComponent<SpriteRenderer>();
    // A component with a plain number, standing for a property that has no tween function of its
    // own.
    struct Volume : Behaviour {
        float volume = 1;
    };
    auto* source = keeper->AddComponent<Volume>();
    int completions = 0;
    auto count = [&] { ++completions; };
    Tween::Move(doomed->transform(), {4, 0, 0}, 1).OnComplete(count);
    Tween::PunchScale(doomed->transform(), {1, 1, 0}, 1, 3, 0.5f).OnComplete(count);
    Tween::Fade(*sprite, 0, 1).OnComplete(count);
    // The first argument is the owner whose destruction ends the tween. It matters here because
    // both functions hold a raw pointer to source.
    Tween::Float(
        source, [source] { return source->volume; }, [source](float v) { source->volume = v; }, 0, 1)
        .OnComplete(count);
    Tween::Move(keeper->transform(), {2, 0, 0}, 1).OnComplete(count);
    // A setter that outlives its owner shows whether the tween still writes.
    auto* doomedOwner = doomed->AddComponent<Volume>();
    float outside = 0;
    int writes = 0;
    // These functions touch local variables alone, so a write after the owner's end would be
    // counted instead of crashing.
    Tween::Float(
        doomedOwner, [&] { return outside; },
        [&](float v) {
            outside = v;
            ++writes;
        },
        1, 1)
        .OnComplete(count);
    Frames(20);
    // Destroys a whole object, then two single components of an object that lives on; a tween has
    // to follow its own target in both cases.
    world.Destroy(doomed);
    world.Destroy(sprite);
    world.Destroy(source);
    Frames(1); // torn down at the end of this frame
    // Read after the frame that tears the owner down, so a write earlier in that frame is still
    // allowed.
    const int writesBeforeTeardown = writes;
    EXPECT_TRUE(Tween::IsTweening(keeper->transform()));
    // Six tweens were started and five had a target that is gone; the keeper's move remains.
    EXPECT_EQ(tweens.ActiveCount(), 1) << "the dead targets' tweens are gone";
    // With the 21 frames before, this passes the one-second end of the dropped tweens, whose
    // callbacks must stay silent.
    Frames(60);
    EXPECT_EQ(writes, writesBeforeTeardown) << "no write after the owner is gone";
    EXPECT_EQ(completions, 1) << "only the keeper's move ends";
    EXPECT_EQ(keeper->transform().position(), Vec3(2, 0, 0));
    EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(TweenWorld, FloatWithoutOwnerRunsInTheCurrentWorld) {
    float volume = 1;
    // Without an owner nothing ends this tween early, so the variables its functions refer to have
    // to outlive it.
    TweenHandle h = Tween::Float(
        nullptr, [&] { return volume; }, [&](float v) { volume = v; }, 0.25f, 0.5f);
    EXPECT_TRUE(h.IsActive());
    Frames(30);
    EXPECT_EQ(volume, 0.25f);
    // The handle outlives its tween and then reports it as inactive.
    EXPECT_FALSE(h.IsActive());
}

TEST(TweenSystemOfWorld, MadeOnFirstUseInTheTargetsWorld) {
    Log::SetEcho(false);
    World first;
    GameObject* go = first.CreateObject("Thing");
    // Constructing a World makes it the current one, so the target's world and the current world
    // now differ.
    World second; // the current world now
    ASSERT_EQ(&World::Current(), &second);
    // Find reports a missing system as null and does not create one.
    EXPECT_EQ(TweenSystem::Find(first), nullptr);
    // The tween belongs to the world of its target, not to the current world; a system in second
    // would not advance with first.
    Tween::Move(go->transform(), {1, 0, 0}, 0.5f);
    ASSERT_NE(TweenSystem::Find(first), nullptr);
    EXPECT_EQ(TweenSystem::Find(second), nullptr);
    EXPECT_TRUE(Tween::IsTweening(go));
    // Steps the first world alone; 30 frames cover the 0.5 s, so reaching the goal shows that the
    // new system is driven by its own world.
    for (int i = 0; i < 30; ++i)
        first.Frame(kDt);
    EXPECT_EQ(go->transform().position(), Vec3(1, 0, 0));
}

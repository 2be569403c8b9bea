// Transforms: parenting, world position through rotated and mirrored parents,
// mapping points between spaces, and the world's list of written objects.
#include <gmock/gmock.h>

#include "tests/engine/core/CoreTestSupport.h"

namespace qm::test {
namespace {

// Compares transforms with results worked out by hand, within a small tolerance because turning by
// sines and cosines is not exact in float. Make builds objects from local poses with angles in
// degrees, and the tests that loop over cases destroy their objects and step a frame, so that most
// cases begin without the last one's objects. The closing tests follow the world's list of written
// objects, which fills as transforms or layers are set and empties through ClearWritten or when an
// object is destroyed.
constexpr float kEps = 1e-4f;

// Each argument is evaluated once, into a local, and the do-while makes the whole a single
// statement that can follow a for or an if without braces. The underscores matter: a local named
// plain a would hide a caller's variable a and be initialised from itself. Arguments such as
// (Vec2{5, 0}) need their own parentheses, since the preprocessor splits at commas inside braces.
#define EXPECT_VEC2_NEAR(a, b)                                                                               \
    do {                                                                                                     \
        Vec2 a_ = (a), b_ = (b);                                                                             \
        EXPECT_NEAR(a_.x, b_.x, kEps);                                                                       \
        EXPECT_NEAR(a_.y, b_.y, kEps);                                                                       \
    } while (0)

// Always given relative to the parent, or to the world where there is none. The rotation is in
// degrees.
struct Pose {
    Vec3 pos;
    float rot;
    Vec3 scale;
};

class Transforms : public CoreTest {
  protected:
    // The parent is set on creation and the pose afterwards, through the local setters, so the
    // numbers passed in are exactly the local values. The reference is to a transform the world
    // owns and must not be used once that object is destroyed.
    Transform& Make(const char* name, Pose p, Transform* parent = nullptr) {
        Transform& t = world.CreateObject(name, parent)->transform();
        t.SetLocalPosition(p.pos);
        t.SetLocalRotation(p.rot);
        t.SetLocalScale(p.scale);
        return t;
    }
};

TEST_F(Transforms, WorldPositionThroughRotatedAndMirroredParent) {
    // A point is scaled first, then turned, then moved. In the last case the local (2, 0) is
    // mirrored to (-2, 0), turned by 90 degrees to (0, -2) and moved by (10, 0) to (10, -2). A
    // mirrored parent also reverses the child's turn, so 30 becomes -30, and with the parent's 90
    // that gives 60.
    struct Case {
        const char* what;
        Pose parent;
        Vec3 childLocal;
        float childRot;
        Vec2 wantPos;
        float wantRot;
    } cases[] = {
        {"plain", {{2, 1, 0}, 0, {1, 1, 1}}, {3, 0, 0}, 10, {5, 1}, 10},
        {"rotated", {{10, 0, 0}, 90, {1, 1, 1}}, {2, 0, 0}, 0, {10, 2}, 90},
        {"scaled", {{0, 0, 0}, 0, {2, 3, 1}}, {1, 1, 0}, 0, {2, 3}, 0},
        {"mirrored", {{10, 0, 0}, 0, {-1, 1, 1}}, {2, 1, 0}, 30, {8, 1}, -30},
        {"rotated and mirrored", {{10, 0, 0}, 90, {-1, 1, 1}}, {2, 0, 0}, 30, {10, -2}, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Transform& p = Make("P", c.parent);
        Transform& ch = Make("C", {c.childLocal, c.childRot, {1, 1, 1}}, &p);
        EXPECT_VEC2_NEAR(ch.position().xy(), c.wantPos);
        EXPECT_NEAR(ch.rotation(), c.wantRot, kEps);
        // Destroying the parent takes the child along; the frame after it lets the destroy happen
        // before the next case.
        world.Destroy(p.gameObject());
        Frames(1);
    }
}

TEST_F(Transforms, ZAddsUpThroughParents) {
    Transform& p = Make("P", {{0, 0, 2}, 0, {1, 1, 1}});
    Transform& c = Make("C", {{0, 0, 3}, 0, {1, 1, 1}}, &p);
    EXPECT_FLOAT_EQ(c.position().z, 5);
    // Depth is a plain sum, so world z 1 under a parent at z 2 has to be stored as local -1.
    c.SetPosition({0, 0, 1});
    EXPECT_FLOAT_EQ(c.localPosition().z, -1);
}

TEST_F(Transforms, ParentingKeepsTheWorldOrTheLocalPose) {
    const Pose parents[] = {
        {{2, 1, 0}, 0, {1, 1, 1}},
        {{2, 1, 0}, 90, {2, 2, 1}},
        {{-3, 4, 0}, 45, {-1, 1, 1}},
        {{5, -2, 0}, 200, {-2, 0.5f, 1}},
    };
    // The origin shows a shift, the two unit points show a turn, a stretch or a mirroring, and the
    // last is a point off both axes.
    const Vec2 probes[] = {{0, 0}, {1, 0}, {0, 1}, {-2, 3}};
    for (const Pose& pp : parents) {
        SCOPED_TRACE(testing::Message()
                     << "parent rot " << pp.rot << " scale " << pp.scale.x << "," << pp.scale.y);
        Transform& p = Make("P", pp);
        Transform& a = Make("A", {{5, 0, 0}, 30, {1, 1, 1}});
        Transform& b = Make("B", {{5, 0, 0}, 30, {1, 1, 1}});
        std::vector<Vec2> before;
        for (Vec2 q : probes)
            before.push_back(a.TransformPoint(q));

        a.SetParent(&p, true);
        EXPECT_EQ(a.parent(), &p);
        // For the parent scaled by -2 and 0.5 only the position is checked at this stage. Undoing
        // unequal scales on a child turned against them would take a shear, which a position, a
        // rotation and a scale cannot express.
        EXPECT_VEC2_NEAR(a.position().xy(), (Vec2{5, 0}));
        // Uniform or mirrored scales keep the whole pose: every point stays put.
        if (std::fabs(pp.scale.x) == std::fabs(pp.scale.y))
            for (size_t i = 0; i < std::size(probes); ++i)
                EXPECT_VEC2_NEAR(a.TransformPoint(probes[i]), before[i]);

        b.SetParent(&p, false);
        EXPECT_EQ(b.localPosition(), (Vec3{5, 0, 0}));
        EXPECT_FLOAT_EQ(b.localRotation(), 30);
        // The kept local position is now read in the parent's space. Under the second parent (5,
        // 0) is doubled to (10, 0), turned to (0, 10) and moved to (2, 11).
        EXPECT_VEC2_NEAR(b.position().xy(), p.TransformPoint({5, 0}));

        // And back to the root.
        a.SetParent(nullptr, true);
        EXPECT_VEC2_NEAR(a.position().xy(), (Vec2{5, 0}));
        // The rotation has to come back under every parent, the unequally scaled one included. The
        // scale is not compared.
        EXPECT_NEAR(a.rotation(), 30, kEps);
        EXPECT_EQ(p.children().size(), 1u);

        // Here b still hangs under p and goes with it, while a is back at the root and needs a
        // destroy of its own.
        for (Transform* t : {&p, &a})
            world.Destroy(t->gameObject());
        Frames(1);
    }
}

TEST_F(Transforms, SetPositionAndRotationOnAChild) {
    Transform& g = Make("G", {{1, 1, 0}, 30, {1, 1, 1}});
    // Mirrored, unequally scaled and itself under a turned parent, so setting a world position on
    // c has to undo both levels.
    Transform& p = Make("P", {{4, 0, 0}, 90, {-1, 2, 1}}, &g);
    Transform& c = Make("C", {{0, 0, 0}, 0, {1, 1, 1}}, &p);
    const Vec2 targets[] = {{0, 0}, {1, 1}, {-7.5f, 3.25f}};
    for (Vec2 w : targets) {
        c.SetPosition(w);
        EXPECT_VEC2_NEAR(c.position().xy(), w);
        // Maps the stored local position forward again through the parent, so the check does not
        // rest on position() alone.
        EXPECT_VEC2_NEAR(p.TransformPoint(c.localPosition().xy()), w);
    }
    for (float deg : {0.f, 45.f, -120.f}) {
        c.SetRotation(deg);
        // Read back as it was written, -120 and not 240, although the mirrored parent reverses the
        // sign of the turn stored below it.
        EXPECT_NEAR(c.rotation(), deg, kEps);
    }
    c.Translate({1, 0, 0});
    // The last target was (-7.5, 3.25), and x alone grows by 1. The move is along the world's
    // axes, whatever the turns of c and its parents, and the rotations set before it did not shift
    // the position.
    EXPECT_VEC2_NEAR(c.position().xy(), (Vec2{-6.5f, 3.25f}));
}

TEST_F(Transforms, TransformPointRoundTrip) {
    // The last case mirrors at both levels. The child scales (1, 2) to (1, -2) and turns it to (2,
    // 1); the parent mirrors that to (-2, 1), turns it to (-1, -2) and moves it by (5, 5) to (4,
    // 3).
    struct Case {
        Pose parent, child;
        Vec2 local, world; // local point of the child and where it lands
    } cases[] = {
        {{{0, 0, 0}, 0, {1, 1, 1}}, {{0, 0, 0}, 0, {1, 1, 1}}, {3, 4}, {3, 4}},
        {{{1, 2, 0}, 0, {1, 1, 1}}, {{1, 0, 0}, 90, {1, 1, 1}}, {1, 0}, {2, 3}},
        {{{0, 0, 0}, 0, {-1, 1, 1}}, {{2, 0, 0}, 0, {1, 1, 1}}, {1, 1}, {-3, 1}},
        {{{0, 0, 0}, 180, {2, 2, 1}}, {{1, 1, 0}, 0, {0.5f, 0.5f, 1}}, {2, 0}, {-4, -2}},
        {{{5, 5, 0}, 90, {-1, 1, 1}}, {{0, 0, 0}, 90, {1, -1, 1}}, {1, 2}, {4, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "local " << c.local.x << "," << c.local.y);
        Transform& p = Make("P", c.parent);
        Transform& ch = Make("C", c.child, &p);
        Vec2 w = ch.TransformPoint(c.local);
        // The forward result is held against a fixed number first, as a round trip alone would
        // also pass if both directions were wrong in matching ways.
        EXPECT_VEC2_NEAR(w, c.world);
        EXPECT_VEC2_NEAR(ch.InverseTransformPoint(w), c.local);
        EXPECT_VEC2_NEAR(ch.InverseTransformPoint(ch.TransformPoint({-1.25f, 0.5f})), (Vec2{-1.25f, 0.5f}));
        world.Destroy(p.gameObject());
        Frames(1);
    }
}

TEST_F(Transforms, LossyScaleAndMirroring) {
    Transform& p = Make("P", {{0, 0, 0}, 0, {-2, 1, 1}});
    Transform& c = Make("C", {{0, 0, 0}, 0, {3, -1, 1}}, &p);
    // Scales multiply axis by axis, -2 by 3 and 1 by -1, with the signs kept. Nothing is turned
    // here and the numbers are small and whole, so exact equality holds.
    EXPECT_EQ(c.lossyScale(), (Vec3{-6, -1, 1}));
}

TEST_F(Transforms, ParentingRefusesCyclesAndFindsChildren) {
    Transform& a = Make("A", {{0, 0, 0}, 0, {1, 1, 1}});
    Transform& b = Make("B", {{0, 0, 0}, 0, {1, 1, 1}}, &a);
    Transform& c = Make("C", {{0, 0, 0}, 0, {1, 1, 1}}, &b);
    // Here c is a grandchild of a, so this would close a loop. The call leaves a at the root, as
    // does the attempt to make it its own parent.
    a.SetParent(&c);
    EXPECT_EQ(a.parent(), nullptr);
    a.SetParent(&a);
    EXPECT_EQ(a.parent(), nullptr);
    EXPECT_TRUE(c.IsChildOf(&a));
    EXPECT_FALSE(a.IsChildOf(&c));
    EXPECT_EQ(a.Find("B"), &b);
    EXPECT_EQ(a.Find("C"), nullptr) << "only direct children";
    // Neither B nor A above it carries a Recorder, so the search upwards ends in null.
    EXPECT_EQ(b.gameObject()->GetComponentInParent<Recorder>(), nullptr);
}

// Every way of changing an object's pose, scale, parent or layer lists it with its world once,
// however often it is written, until the list is cleared. (Re-parenting goes back and forth
// between the other object and none: a parent it has already changes nothing.)
TEST_F(Transforms, EveryWriteListsTheObjectOnce) {
    // Static, so the lambdas in the table can use it without capturing anything.
    static constexpr auto Other = [](GameObject& g, Transform& other) {
        return g.transform().parent() ? nullptr : &other;
    };
    struct Case {
        const char* what;
        std::function<void(GameObject&, Transform& other)> write;
    };
    const Case cases[] = {
        {"SetLocalPosition",
         [](GameObject& g, Transform&) {
             g.transform().SetLocalPosition({1, 2, 0});
         }},
        {"SetPosition",
         [](GameObject& g, Transform&) {
             g.transform().SetPosition({1, 2, 0});
         }},
        {"Translate",
         [](GameObject& g, Transform&) {
             g.transform().Translate({1, 0, 0});
         }},
        {"SetLocalRotation", [](GameObject& g, Transform&) { g.transform().SetLocalRotation(30); }},
        {"SetRotation", [](GameObject& g, Transform&) { g.transform().SetRotation(30); }},
        {"SetLocalScale",
         [](GameObject& g, Transform&) {
             g.transform().SetLocalScale({-1, 1, 1});
         }},
        {"SetParent", [](GameObject& g, Transform& other) { g.transform().SetParent(Other(g, other)); }},
        {"SetParentKeepingLocal",
         [](GameObject& g, Transform& other) { g.transform().SetParent(Other(g, other), false); }},
        {"SetLayer", [](GameObject& g, Transform&) { g.SetLayer(8); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* go = world.CreateObject("go");
        Transform& other = world.CreateObject("other")->transform();
        // Clears whatever creating the two objects may have listed, so only the writes below
        // count.
        world.ClearWritten();
        c.write(*go, other);
        c.write(*go, other);
        // Compares the whole list, so go must appear once after two writes, and the other object
        // must not appear even when it has just gained or lost a child.
        EXPECT_EQ(world.writtenObjects(), (std::vector<GameObject*>{go}));
        world.ClearWritten();
        EXPECT_TRUE(world.writtenObjects().empty());
        // For setters such as SetLocalPosition this repeats the value already there, so being
        // listed does not depend on the value changing.
        c.write(*go, other);
        EXPECT_EQ(world.writtenObjects().size(), 1u) << "listed again after the list was cleared";
    }
}

// An object torn down leaves the list at once, its children with it, and the others keep their
// places in it; a hook that writes a dying object on its way out leaves nothing behind either.
TEST_F(Transforms, ADestroyedObjectLeavesTheListOfWrittenObjects) {
    using testing::UnorderedElementsAre;
    GameObject* a = world.CreateObject("A");
    GameObject* b = world.CreateObject("B");
    GameObject* child = world.CreateObject("child", &b->transform());
    GameObject* c = world.CreateObject("C");
    Recorder* dying = child->AddComponent<Recorder>();
    // Writes the child in the middle of its own teardown, the moment at which it could be put back
    // on the list while it is on its way out.
    dying->onDestroy = [](Recorder& r) { r.transform().SetLocalPosition({9, 9, 0}); };
    world.ClearWritten();
    for (GameObject* g : {a, b, c})
        g->transform().Translate({1, 0, 0});
    world.Destroy(b);
    Frames(1);
    // The matcher ignores order, so this checks who is listed and that each appears once.
    EXPECT_THAT(world.writtenObjects(), UnorderedElementsAre(a, c));
    world.Destroy(a);
    Frames(1);
    EXPECT_THAT(world.writtenObjects(), UnorderedElementsAre(c));
    // Already listed, so writing c again must not add a second entry even after two others were
    // removed. The new object D then shows that the list still takes additions.
    c->SetLayer(3);
    GameObject* d = world.CreateObject("D");
    d->transform().SetLocalRotation(5);
    EXPECT_THAT(world.writtenObjects(), UnorderedElementsAre(c, d));
    world.ClearWritten();
    EXPECT_TRUE(world.writtenObjects().empty());
}
} // namespace
} // namespace qm::test

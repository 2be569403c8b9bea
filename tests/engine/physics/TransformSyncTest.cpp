// Bodies and transforms: teleports, moving parents carrying bodies, colliders following
// their objects, colliders on a parent's body, what game code does to a resting body, and
// objects destroyed after they were moved.
#include <box2d/box2d.h>

#include <functional>

#include "tests/engine/physics/PhysicsTestSupport.h"

namespace qmtest {
namespace {

using qm::BodyType;
using qm::Vec2;

// Adds nothing to PhysicsTest. A type of its own names the suite and gives the two parameterised
// fixtures further down a common base.
class TransformSyncTest : public PhysicsTest {};

// Compares each component on its own, so the tolerance is per axis and not a distance. The checks
// don't stop the test, and a failure is reported at these lines, not at the caller's.
void Vec3Near(qm::Vec3 a, qm::Vec3 b, float tolerance = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST_F(TransformSyncTest, MovingTheTransformTeleportsTheBodyAndKeepsItsVelocity) {
    qm::GameObject* box = MakeBox("box", {0, 10}, {1, 1}, BodyType::Dynamic);
    Frames(10);
    // Read before the teleport. The expected values below are built from it, so a teleport that
    // cleared or changed the velocity would show up in both the height and the final speed.
    Vec2 v = Body(box)->velocity();
    box->transform().SetPosition({5, 20});
    box->transform().SetRotation(30);
    Frames(1);
    // The step adds gravity to the velocity first and then moves by the new velocity. With steps
    // of 1/60 s, v.y is about -1.64 after ten of them, the next step makes it about -1.80, and the
    // box ends about 0.03 below y = 20.
    Vec2 expect{5, 20 + (v.y - 9.81f * kDt) * kDt};
    EXPECT_NEAR(Body(box)->position().x, expect.x, 1e-4f);
    EXPECT_NEAR(Body(box)->position().y, expect.y, 1e-4f);
    EXPECT_NEAR(Body(box)->rotation(), 30, 1e-3f);
    EXPECT_NEAR(box->transform().rotation(), 30, 1e-3f);
    EXPECT_NEAR(Body(box)->velocity().y, v.y - 9.81f * kDt, 1e-4f);
}

TEST_F(TransformSyncTest, ATeleportedSleepingBodyWakesAndFalls) {
    MakeBox("floor", {0, -0.5f}, {10, 1});
    qm::GameObject* box = MakeBox("box", {0, 0.5f}, {1, 1}, BodyType::Dynamic);
    // Two seconds is enough for the box to settle and for Box2D to put it to sleep. The assert
    // after it matters: a box still awake would fall after the move anyway, and the test would
    // prove nothing about waking.
    Frames(120);
    ASSERT_FALSE(Body(box)->IsAwake());
    // The floor reaches only from x = -5 to 5, so at x = 20 nothing is underneath. Half a second
    // of free fall from y = 5 covers about 1.2 units, well past the 4.5 checked below.
    box->transform().SetPosition({20, 5});
    Frames(30);
    EXPECT_LT(Pos(box).y, 4.5f);
    EXPECT_NEAR(Pos(box).x, 20, 1e-4f);
}

TEST_F(TransformSyncTest, AStaticColliderMovedByCodeIsWhereItWasPut) {
    qm::GameObject* ledge = MakeBox("ledge", {0, -0.5f}, {4, 1});
    // Moved before the first frame has run, so the collider has to be in the new place from the
    // first step on. The box, 1 high, then rests with its centre at 3 + 0.5 = 3.5.
    ledge->transform().SetPosition({10, 2.5f}); // top at y = 3
    qm::GameObject* box = MakeBox("box", {10, 6}, {1, 1}, BodyType::Dynamic);
    Frames(120);
    EXPECT_NEAR(Pos(box).y, 3.5f, 0.02f) << "it landed on the ledge where it is now";
    // A bobbing trigger (moved each frame, no body) still meets what passes.
    qm::GameObject* coin = MakeCircle("coin", {-10, 0}, 0.25f, {}, true);
    qm::GameObject* wizard = MakeBox("wizard", {-5, 0.5f}, {1, 1}, BodyType::Kinematic);
    Recorder* log = coin->AddComponent<Recorder>();
    // Stops at the first event, so the coin's position is read in the frame of the meeting. The
    // wizard's left side is at x = -5.5 and the coin's radius is 0.25, so they touch once the
    // coin's centre passes -5.75, after about 43 moves of 0.1. The limit of 60 ends the loop if
    // they never meet.
    for (int i = 0; i < 60 && log->events.empty(); ++i) {
        coin->transform().Translate({0.1f, 0});
        Frames(1);
    }
    EXPECT_EQ(log->Count("TriggerEnter"), 1);
    EXPECT_NEAR(Pos(coin).x, -5.5f - 0.25f, 0.15f) << "it met the wizard's side";
    EXPECT_EQ(Pos(wizard), (Vec2{-5, 0.5f}));
}

TEST_F(TransformSyncTest, AParentMovedByCodeCarriesADynamicChild) {
    qm::GameObject* cart = Make("cart", {0, 0});
    qm::GameObject* rider = MakeBox("rider", {1, 0}, {0.5f, 0.5f}, BodyType::Dynamic);
    // Without gravity the parent is the only thing that can move the rider, so any change in its
    // local position would be an error in the carrying.
    Body(rider)->SetGravityScale(0);
    rider->transform().SetParent(&cart->transform());
    for (int i = 0; i < 30; ++i) {
        cart->transform().Translate({0.1f, 0.05f});
        // The last pass has i = 29, which is the angle expected of the body at the end. Turning
        // and moving the cart in the same frame checks that the rider swings round the cart's
        // origin as well as shifting with it.
        cart->transform().SetRotation(static_cast<float>(i));
        Frames(1);
    }
    // The local position must come through thirty rounds of parent to body and back without
    // drifting. A world position written back against an old parent transform would build up an
    // error here.
    Vec3Near(rider->transform().localPosition(), {1, 0, 0});
    EXPECT_NEAR(Body(rider)->position().x, Pos(rider).x, 1e-5f);
    EXPECT_NEAR(Body(rider)->position().y, Pos(rider).y, 1e-5f);
    EXPECT_NEAR(Body(rider)->rotation(), 29, 1e-3f) << "turned with its parent";
}

TEST_F(TransformSyncTest, AKinematicParentCarriesADynamicChildWithoutTouchingIt) {
    qm::GameObject* lift = MakeBox("lift", {0, 0}, {3, 0.5f}, BodyType::Kinematic);
    // Its underside is at y = 1.75 and the lift's top at 0.25, so the two never touch. Contact or
    // friction can't explain the passenger's movement; only the parent link can.
    qm::GameObject* passenger = MakeBox("passenger", {0, 2}, {0.5f, 0.5f}, BodyType::Dynamic);
    Body(passenger)->SetGravityScale(0);
    passenger->transform().SetParent(&lift->transform());
    Body(lift)->SetVelocity({2, 1});
    Frames(60);
    EXPECT_NEAR(Pos(lift).x, 2, 1e-3f);
    EXPECT_NEAR(Pos(lift).y, 1, 1e-3f);
    EXPECT_NEAR(Pos(passenger).x, 2, 2e-3f);
    EXPECT_NEAR(Pos(passenger).y, 3, 2e-3f);
    // Being carried changes the body's position and leaves its own velocity alone. If the lift's
    // motion were added to the velocity as well, the passenger would move twice as far and keep
    // drifting after leaving its parent.
    EXPECT_EQ(Body(passenger)->velocity(), (Vec2{0, 0})) << "carried, not pushed";
}

// The wizard on a platform that moves by its transform (as a tween moves it), re-parented
// to it when he lands, stays where he stands on it.
TEST_F(TransformSyncTest, TheWizardStandingOnAMovingPlatformRidesAlong) {
    qm::GameObject* platform = MakeBox("platform", {0, 0}, {4, 0.5f}, BodyType::Kinematic);
    qm::GameObject* wizard = MakeBox("wizard", {0.5f, 1.5f}, {0.8f, 1}, BodyType::Dynamic);
    Body(wizard)->SetFreezeRotation(true);
    Recorder* log = wizard->AddComponent<Recorder>();
    // Recorder calls this from inside the contact callback, just after writing the event down, so
    // the wizard changes parent while contacts are being reported. The name check keeps him from
    // being attached to anything but the platform.
    log->react = [&](Recorder& r, const ContactEvent& e) {
        if (e.kind == "CollisionEnter" && e.other == "platform")
            r.transform().SetParent(&platform->transform());
    };
    Frames(60);
    ASSERT_EQ(wizard->transform().parent(), &platform->transform());
    // Taken after the landing, when the platform is already his parent, so it is his place
    // relative to the platform. Riding along means this value stays the same while his world
    // position changes.
    Vec2 onPlatform = wizard->transform().localPosition().xy();
    // Two seconds of moving right by 0.05 a frame, 6 units in all, while rising 1.2 units and then
    // sinking back. The way down is the harder half: a wizard who wasn't carried would be left in
    // the air and record a CollisionExit.
    for (int i = 0; i < 120; ++i) {
        platform->transform().Translate({0.05f, i < 60 ? 0.02f : -0.02f});
        Frames(1);
    }
    EXPECT_NEAR(Pos(platform).x, 6, 1e-3f);
    Vec2 now = wizard->transform().localPosition().xy();
    EXPECT_NEAR(now.x, onPlatform.x, 0.01f);
    EXPECT_NEAR(now.y, onPlatform.y, 0.03f);
    EXPECT_EQ(log->Count("CollisionExit"), 0) << "he never lost his footing";
}

TEST_F(TransformSyncTest, CollidersFollowTheirObjectsScale) {
    qm::GameObject* box = MakeBox("box", {0, 0}, {1, 1});
    qm::GameObject* ball = MakeCircle("ball", {10, 0}, 0.5f);
    box->transform().SetLocalScale({2, 3, 1});
    // A circle can't be stretched, so it takes the larger scale by size, ignoring the sign: 2
    // rather than 0.5. The radius goes from 0.5 to 1, and the bounds become 2 wide.
    ball->transform().SetLocalScale({0.5f, -2, 1});
    Frames(1);
    qm::Bounds2D b = box->GetComponent<qm::Collider2D>()->bounds();
    EXPECT_NEAR(b.size().x, 2, 1e-5f);
    EXPECT_NEAR(b.size().y, 3, 1e-5f);
    qm::Bounds2D c = ball->GetComponent<qm::Collider2D>()->bounds();
    EXPECT_NEAR(c.size().x, 2, 1e-5f) << "a circle takes the larger scale";
    // A mirrored object mirrors the offset.
    auto* col = box->GetComponent<qm::BoxCollider2D>();
    col->SetOffset({1, 0});
    box->transform().SetLocalScale({-1, 1, 1});
    Frames(1);
    EXPECT_NEAR(col->bounds().center().x, -1, 1e-5f);
    // A parent's scale counts too.
    qm::GameObject* holder = Make("holder", {0, 0});
    ball->transform().SetParent(&holder->transform(), false);
    // Local scale and place are set again so that only the holder's scale is left to act: a
    // diameter of 1 times 3 gives 3.
    ball->transform().SetLocalScale({1, 1, 1});
    ball->transform().SetLocalPosition({0, 0, 0});
    holder->transform().SetLocalScale({3, 3, 1});
    Frames(1);
    EXPECT_NEAR(ball->GetComponent<qm::Collider2D>()->bounds().size().x, 3, 1e-5f);
}

TEST_F(TransformSyncTest, ChildCollidersAreShapesOfTheParentsBody) {
    physics->SetGravity({0, 0});
    qm::GameObject* ship = MakeBox("ship", {0, 0}, {1, 1}, BodyType::Dynamic);
    qm::GameObject* wing = world->CreateObject("wing", &ship->transform());
    wing->transform().SetLocalPosition({2, 0, 0});
    auto* wingBox = wing->AddComponent<qm::BoxCollider2D>();
    // Set once the wing is attached, because the mass is that of the whole body and is shared out
    // over its shapes. Hull and wing get 1 each, with their centres at x = 0 and x = 2, which puts
    // the centre of mass at x = 1.
    Body(ship)->SetMass(2);
    EXPECT_EQ(wingBox->attachedRigidbody(), Body(ship));
    EXPECT_EQ(Body(ship)->body()->GetFixtureList()->GetNext() != nullptr, true);
    EXPECT_NEAR(Body(ship)->body()->GetMass(), 2, 1e-5f);
    EXPECT_NEAR(Body(ship)->body()->GetLocalCenter().x, 1, 1e-5f) << "the wing weighs as much as the hull";
    EXPECT_EQ(physics->OverlapPoint({2, 0}), wingBox);
    // Turning the body a quarter turn swings the wing round; its object follows as a child.
    Body(ship)->MoveRotation(90);
    Frames(1);
    physics->SyncTransforms();
    EXPECT_NEAR(wing->transform().position().x, 1, 1e-3f) << "around the centre of mass at x = 1";
    EXPECT_EQ(physics->OverlapPoint(wing->transform().position().xy()), wingBox);
    // Moving the wing on the ship moves its shape.
    wing->transform().SetLocalPosition({0, -3, 0});
    Frames(1);
    EXPECT_EQ(physics->OverlapPoint(wing->transform().position().xy()), wingBox);
    // Three units up in the wing's own frame is the ship's origin, where the hull is, so the
    // wing's shape must not be the one found there.
    EXPECT_NE(physics->OverlapPoint(wing->transform().TransformPoint({0, 3})), wingBox);
}

TEST_F(TransformSyncTest, AColliderMovedUnderAnotherBodyJoinsIt) {
    qm::GameObject* a = Make("a", {0, 0}, BodyType::Kinematic);
    qm::GameObject* b = Make("b", {5, 0}, BodyType::Kinematic);
    qm::GameObject* part = MakeBox("part", {0, 0}, {1, 1});
    part->transform().SetParent(&a->transform());
    // Changing the parent doesn't need to take effect at once. The frame gives physics the chance
    // to move the shape to the new body before the test looks.
    Frames(1);
    auto* col = part->GetComponent<qm::Collider2D>();
    EXPECT_EQ(col->attachedRigidbody(), Body(a));
    part->transform().SetParent(&b->transform());
    Frames(1);
    EXPECT_EQ(col->attachedRigidbody(), Body(b));
    // The old body must let go of the collider as well. A collider still listed by both would be
    // counted twice, or outlive its place on the first body.
    EXPECT_EQ(Body(a)->attachedColliders().size(), 0u);
    Body(b)->SetVelocity({1, 0});
    Frames(60);
    // The part kept its world place when it changed parent, five units left of b, so b's one unit
    // of travel brings it from x = 0 to x = 1. Its shape was 0.5 to either side, so the point
    // would be missed had it stayed behind.
    EXPECT_EQ(physics->OverlapPoint({1, 0}), col);
    part->transform().SetParent(nullptr);
    Frames(1);
    EXPECT_EQ(col->attachedRigidbody(), nullptr);
}

// What game code does to a body resting asleep on the floor reaches it: it wakes and goes where it
// was put, turned, carried or grown by its parent, or through the floor on a layer the floor
// ignores. The box hangs under a plain object sitting where the box is.
struct RestingCase {
    const char* name;
    std::function<void(qm::GameObject* holder, qm::GameObject* box)> change;
    std::function<void(qm::GameObject* box)> expect; // checked a step after the change
};

// The lambdas in the case tables stand outside the fixture and can't reach its protected Body and
// Pos, so these two do the same job as free functions.
qm::Rigidbody2D* BodyOf(qm::GameObject* go) {
    return go->GetComponent<qm::Rigidbody2D>();
}
Vec2 PosOf(qm::GameObject* go) {
    return go->transform().position().xy();
}

// TransformSyncTest is already a testing::Test, so only the parameter interface is added.
// TestWithParam would bring in a second testing::Test base.
class RestingBodyTest : public TransformSyncTest, public testing::WithParamInterface<RestingCase> {};

TEST_P(RestingBodyTest, WhatGameCodeDoesToASleepingBodyReachesIt) {
    MakeBox("floor", {0, -0.5f}, {40, 1});
    qm::GameObject* holder = Make("holder", {0, 0.5f});
    qm::GameObject* box = MakeBox("box", {0, 0.5f}, {1, 1}, BodyType::Dynamic);
    box->transform().SetParent(&holder->transform());
    qm::Physics2D::SetLayerCollision(8, 0, false); // a layer for the box to leave the floor by
    Frames(120);
    // Every case depends on this: a body that is awake would take up the change anyway, and the
    // wake-up being tested would go unnoticed.
    ASSERT_FALSE(Body(box)->IsAwake());
    ASSERT_NEAR(Pos(box).y, 0.5f, 0.02f);
    GetParam().change(holder, box);
    // A single step, so the change must arrive in the very next one. Falling from rest covers only
    // about 0.003 units in that time, which is why the cases check for just below the new height
    // or for a downward speed.
    Frames(1);
    GetParam().expect(box);
    EXPECT_NEAR(Body(box)->position().x, Pos(box).x, 1e-4f) << "the body and its object agree";
    EXPECT_NEAR(Body(box)->position().y, Pos(box).y, 1e-4f);
}

// Each case's name becomes part of its test's name, so names must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, RestingBodyTest,
    testing::Values(RestingCase{"PutElsewhere",
                                [](auto*, auto* box) {
                                    box->transform().SetPosition({10, 3});
                                },
                                [](auto* box) {
                                    EXPECT_TRUE(BodyOf(box)->IsAwake());
                                    EXPECT_NEAR(PosOf(box).x, 10, 1e-4f);
                                    EXPECT_LT(PosOf(box).y, 3) << "falling from where it was put";
                                }},
                    RestingCase{"PutAtALocalPlace",
                                [](auto*, auto* box) {
                                    // The holder is at (0, 0.5), so this is (-6, 2.5) in the
                                    // world, clear above the floor.
                                    box->transform().SetLocalPosition({-6, 2, 0});
                                },
                                [](auto* box) {
                                    EXPECT_TRUE(BodyOf(box)->IsAwake());
                                    EXPECT_NEAR(PosOf(box).x, -6, 1e-4f);
                                }},
                    // A quarter turn: the box fits the floor as it did, so nothing turns it back.
                    RestingCase{"Turned", [](auto*, auto* box) { box->transform().SetRotation(90); },
                                [](auto* box) {
                                    EXPECT_TRUE(BodyOf(box)->IsAwake());
                                    EXPECT_NEAR(BodyOf(box)->rotation(), 90, 0.1f);
                                }},
                    RestingCase{"CarriedByItsParent",
                                [](auto* holder, auto*) {
                                    holder->transform().SetPosition({5, 3});
                                },
                                [](auto* box) {
                                    EXPECT_TRUE(BodyOf(box)->IsAwake());
                                    EXPECT_NEAR(PosOf(box).x, 5, 1e-4f);
                                    // The tolerance takes in one step of falling and the small gap
                                    // between the holder and the place where the box came to rest.
                                    EXPECT_NEAR(PosOf(box).y, 3, 0.03f);
                                    EXPECT_LT(BodyOf(box)->velocity().y, 0) << "falling from there";
                                }},
                    RestingCase{"TurnedByItsParent",
                                [](auto* holder, auto*) { holder->transform().SetRotation(90); },
                                [](auto* box) {
                                    EXPECT_TRUE(BodyOf(box)->IsAwake());
                                    EXPECT_NEAR(BodyOf(box)->rotation(), 90, 0.1f);
                                }},
                    RestingCase{"GrownByItsParent",
                                [](auto* holder, auto*) {
                                    // The box sits at the holder's origin, so it grows about its
                                    // own centre and its lower side ends about half a unit inside
                                    // the floor.
                                    holder->transform().SetLocalScale({2, 2, 1});
                                },
                                [](auto* box) {
                                    // Twice as large (pushed out of the floor, it tips a little).
                                    qm::Bounds2D b = box->template GetComponent<qm::Collider2D>()->bounds();
                                    EXPECT_NEAR(b.size().x, 2, 0.05f);
                                    EXPECT_NEAR(b.size().y, 2, 0.05f);
                                }},
                    RestingCase{"MovedToALayerTheFloorIgnores", [](auto*, auto* box) { box->SetLayer(8); },
                                [](auto* box) {
                                    EXPECT_TRUE(BodyOf(box)->IsAwake());
                                    EXPECT_LT(BodyOf(box)->velocity().y, 0) << "nothing holds it up";
                                }}),
    [](const testing::TestParamInfo<RestingCase>& i) { return std::string(i.param.name); });

// A collider below its object's parents follows when one of them moves, turns or grows, or when
// its body moves, though its own object's transform was never written.
struct ChildColliderCase {
    const char* name;
    bool bodyOnTop; // a kinematic body on the top object; otherwise no body anywhere
    std::function<void(qm::GameObject* top, qm::GameObject* middle)> change;
    // Frames to run after the change. One is enough for a transform write, while a body moved by
    // its velocity needs time to get clear of its old place: 30 frames at 6 units/s is 3 units.
    int frames = 1;
};

class ChildColliderTest : public TransformSyncTest, public testing::WithParamInterface<ChildColliderCase> {};

TEST_P(ChildColliderTest, AChildColliderMovedOnlyByItsParentsFollows) {
    const ChildColliderCase& c = GetParam();
    physics->SetGravity({0, 0});
    // The optional is spelled out because a BodyType and std::nullopt have no common type for the
    // conditional operator.
    qm::GameObject* top =
        Make("top", {0, 0}, c.bodyOnTop ? std::optional<BodyType>(BodyType::Kinematic) : std::nullopt);
    qm::GameObject* middle = Make("middle", {0, 0}, {}, &top->transform());
    qm::GameObject* leaf = Make("leaf", {2, 0}, {}, &middle->transform());
    auto* box = leaf->AddComponent<qm::BoxCollider2D>();
    box->SetSize({0.5f, 0.5f});
    Frames(1);
    Vec2 before = Pos(leaf);
    ASSERT_EQ(physics->OverlapPoint(before), box);
    c.change(top, middle);
    Frames(c.frames);
    Vec2 now = Pos(leaf);
    // Guards the two checks after it. The box is 0.5 wide, so a shorter move could leave the old
    // point inside the shape. In TopTurned, for example, the leaf goes from (2, 0) to (0, 2),
    // about 2.8 units.
    ASSERT_GT((now - before).Length(), 1) << "the case moves the leaf";
    EXPECT_EQ(physics->OverlapPoint(now), box) << "the shape is where its object is";
    EXPECT_EQ(physics->OverlapPoint(before), nullptr) << "and no longer where it was";
    // The middle object has no body, so the search for one has to go on past it to the top.
    EXPECT_EQ(box->attachedRigidbody(), c.bodyOnTop ? Body(top) : nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChildColliderTest,
    testing::Values(ChildColliderCase{"TopMoved", false,
                                      [](auto* top, auto*) {
                                          top->transform().Translate({0, 3, 0});
                                      }},
                    ChildColliderCase{"TopTurned", false,
                                      [](auto* top, auto*) { top->transform().SetRotation(90); }},
                    ChildColliderCase{"TopGrown", false,
                                      [](auto* top, auto*) {
                                          top->transform().SetLocalScale({2, 2, 1});
                                      }},
                    ChildColliderCase{"MiddleMoved", false,
                                      [](auto*, auto* middle) {
                                          middle->transform().SetLocalPosition({-3, 1, 0});
                                      }},
                    ChildColliderCase{"MiddleMovedOnABody", true,
                                      [](auto*, auto* middle) {
                                          middle->transform().SetLocalPosition({-3, 1, 0});
                                      }},
                    ChildColliderCase{"MiddleTurnedOnABody", true,
                                      [](auto*, auto* middle) { middle->transform().SetLocalRotation(180); }},
                    ChildColliderCase{"BodyMovedByCode", true,
                                      [](auto* top, auto*) {
                                          top->transform().Translate({3, 0, 0});
                                      }},
                    ChildColliderCase{"BodyMovedByItsVelocity", true,
                                      [](auto* top, auto*) {
                                          BodyOf(top)->SetVelocity({0, 6});
                                      },
                                      30}),
    [](const testing::TestParamInfo<ChildColliderCase>& i) { return std::string(i.param.name); });

// Objects moved by game code and destroyed in the same frame, with a moved child and moved
// neighbours, leave nothing for the next step to trip over, and the neighbours' moves arrive.
class Driver : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(Driver)
    std::function<void()> once;
    void Update() override {
        // The callback is taken out of the member before it runs, so it runs in one frame only,
        // and setting `once` again from inside it is kept for the next Update instead of being
        // wiped.
        if (auto run = std::exchange(once, nullptr)) run();
    }
};

TEST_F(TransformSyncTest, ObjectsDestroyedAfterTheyWereMovedLeaveNothingBehind) {
    qm::GameObject* before = MakeBox("before", {0, 0}, {1, 1});
    qm::GameObject* doomed = MakeBox("doomed", {5, 0}, {1, 1}, BodyType::Kinematic);
    qm::GameObject* child = MakeBox("child", {5, 2}, {0.5f, 0.5f});
    child->transform().SetParent(&doomed->transform());
    qm::GameObject* after = MakeBox("after", {10, 0}, {1, 1});
    Driver* driver = Make("driver", {0, 0})->AddComponent<Driver>();
    Frames(2);
    // After this frame's step: moved, then destroyed at the end of the frame.
    driver->once = [&] {
        // The writes go to a neighbour, the doomed object, its child and the other neighbour, so
        // live objects come both before and after the ones that are about to go. The child is
        // never destroyed by name; it goes with its parent.
        before->transform().Translate({0, 3, 0});
        doomed->transform().Translate({0, 3, 0});
        child->transform().SetLocalPosition({1, 0, 0});
        after->transform().Translate({0, 3, 0});
        world->Destroy(doomed);
    };
    Frames(1);
    // Asked of the physics world directly, which still has the shapes as the last step left them,
    // so the box is found at its old place although its transform already says y = 3.
    EXPECT_EQ(physics->OverlapPoint({0, 0}), before->GetComponent<qm::Collider2D>()) << "not synced yet";
    Frames(2);
    EXPECT_EQ(physics->OverlapPoint({0, 3}), before->GetComponent<qm::Collider2D>());
    EXPECT_EQ(physics->OverlapPoint({10, 3}), after->GetComponent<qm::Collider2D>());
    EXPECT_EQ(physics->OverlapPoint({5, 0}), nullptr);
    EXPECT_EQ(physics->OverlapPoint({5, 3}), nullptr);
    // Where the child would be had it lived: the doomed object's new place (5, 3) plus the child's
    // new local position (1, 0).
    EXPECT_EQ(physics->OverlapPoint({6, 3}), nullptr);
    // Each write has to be used up or dropped by now. An entry left for the doomed object or its
    // child would refer to something that no longer exists.
    EXPECT_TRUE(world->writtenObjects().empty());
}

} // namespace
} // namespace qmtest

// Rigid bodies: gravity, body types, forces, mass, and the body's life with its object.
#include <box2d/box2d.h>

#include <cmath>

#include "tests/engine/physics/PhysicsTestSupport.h"

namespace qmtest {
namespace {

using qm::BodyType;
using qm::ForceMode;
using qm::Vec2;

// Checks rigid bodies by building small scenes, stepping them with Frames and comparing the result
// with hand-worked physics. Objects come from MakeBox or straight from a world. A test then sets
// velocity, type, mass or active state through Rigidbody2D and reads back the transform, the
// component and sometimes the Box2D body underneath. The order of calls matters: what is read
// before a step shows immediate effects, what is read after it shows what the simulation did.
// Sixty steps cover one second, so a speed of 1 moves a body 1 unit in Frames(60).
class BodyTest : public PhysicsTest {};

// Box2D integrates velocity first, then position: after n steps v = g s n dt and
// y = y0 + g s dt² n (n + 1) / 2.
struct FallCase {
    // Multiplies world gravity for this body only: 0 makes it hover and a negative value makes it
    // rise.
    float gravityScale;
    int steps;
};

class FallTest : public BodyTest, public testing::WithParamInterface<FallCase> {};

// The expected height is the discrete sum, not the textbook half g t². For scale 1 and 60 steps it
// is 10 - 9.81 × 60 × 61 / 2 / 3600, about 5.013, while the continuous formula gives 5.095, far
// outside the 1e-3 tolerance.
TEST_P(FallTest, FallsUnderGravityTimesItsScale) {
    const FallCase& c = GetParam();
    qm::GameObject* box = MakeBox("box", {0, 10}, {1, 1}, BodyType::Dynamic);
    Body(box)->SetGravityScale(c.gravityScale);
    Frames(c.steps);
    float n = static_cast<float>(c.steps);
    float g = -9.81f * c.gravityScale;
    EXPECT_NEAR(Body(box)->velocity().y, g * n * kDt, 1e-3f);
    EXPECT_NEAR(Pos(box).y, 10 + g * kDt * kDt * n * (n + 1) / 2, 1e-3f);
    EXPECT_FLOAT_EQ(Pos(box).x, 0);
    EXPECT_EQ(Pos(box), Body(box)->position()) << "the transform shows where the body is";
}

// Scale -1 checks the sign: after 20 steps the box has risen to about 10.57 and moves up at 3.27.
INSTANTIATE_TEST_SUITE_P(Scales, FallTest,
                         testing::Values(FallCase{1, 60}, FallCase{0.5f, 60}, FallCase{2, 30},
                                         FallCase{0, 60}, FallCase{-1, 20}));

// Box2D does not integrate a sleeping body, and b2World::SetGravity alone wakes nothing, so the
// box would stay on the floor unless the wrapper woke it.
TEST_F(BodyTest, GravityCanBeChangedAndWakesSleepingBodies) {
    MakeBox("floor", {0, -0.5f}, {20, 1});
    qm::GameObject* box = MakeBox("box", {0, 0.5f}, {1, 1}, BodyType::Dynamic);
    Frames(120);
    ASSERT_FALSE(Body(box)->IsAwake()) << "a box resting on the floor falls asleep";
    physics->SetGravity({0, 9.81f});
    EXPECT_EQ(physics->gravity(), (Vec2{0, 9.81f}));
    // Thirty steps at 9.81 upwards lift the box by 9.81 × 30 × 31 / 2 / 3600, about 1.27, from 0.5
    // to about 1.77, which clears the bound of 1.5.
    Frames(30);
    EXPECT_GT(Pos(box).y, 1.5f) << "upside-down gravity lifts it off the floor";
}

TEST_F(BodyTest, KinematicAndStaticBodiesIgnoreGravity) {
    qm::GameObject* kin = MakeBox("kinematic", {0, 5}, {1, 1}, BodyType::Kinematic);
    qm::GameObject* stat = MakeBox("static", {3, 5}, {1, 1}, BodyType::Static);
    // Moving sideways proves that the kinematic body is simulated, so its unchanged height means
    // that gravity is ignored and not that the body is idle.
    Body(kin)->SetVelocity({1, 0});
    Frames(60);
    EXPECT_NEAR(Pos(kin).x, 1, 1e-4f);
    EXPECT_FLOAT_EQ(Pos(kin).y, 5);
    EXPECT_EQ(Pos(stat), (Vec2{3, 5}));
}

TEST_F(BodyTest, KinematicBodyPushesDynamicOnesAndIsNotPushed) {
    qm::GameObject* wall = MakeBox("wall", {-2, 0}, {1, 4}, BodyType::Kinematic);
    qm::GameObject* crate = MakeBox("crate", {0, 0}, {1, 1}, BodyType::Dynamic);
    Body(crate)->SetGravityScale(0);
    Body(wall)->SetVelocity({2, 0});
    Frames(60);
    EXPECT_NEAR(Pos(wall).x, 0, 1e-3f) << "nothing slows a kinematic body";
    EXPECT_GT(Pos(crate).x, 0.9f) << "the crate was pushed ahead of it";
}

TEST_F(BodyTest, SwitchingTypeKeepsThePlace) {
    qm::GameObject* box = MakeBox("wizard", {0, 10}, {1, 1}, BodyType::Dynamic);
    qm::Rigidbody2D* rb = Body(box);
    Frames(30);
    // Frozen: kinematic and still, where it was.
    rb->SetVelocity({0, 0});
    // Box2D keeps a body's velocity when it turns kinematic, so without the zeroing above, the
    // speed gained in 30 steps of falling, about 4.9 downwards, would carry the box on.
    rb->SetBodyType(BodyType::Kinematic);
    Vec2 frozenAt = Pos(box);
    EXPECT_EQ(rb->position(), frozenAt);
    Frames(30);
    EXPECT_EQ(Pos(box), frozenAt);
    // Free again: falls on from the same place with the same mass.
    rb->SetBodyType(BodyType::Dynamic);
    EXPECT_EQ(Pos(box), frozenAt);
    // Box2D gives a kinematic body no mass of its own and recomputes the mass from the shapes on
    // the change back, so this catches a mass lost on the way.
    EXPECT_NEAR(rb->body()->GetMass(), 1, 1e-5f);
    Frames(1);
    // One step from rest is the n = 1 case of the fall formula: the drop is g dt², about 0.0027. A
    // larger drop would mean that old velocity survived the freeze.
    EXPECT_NEAR(Pos(box).y, frozenAt.y - 9.81f * kDt * kDt, 1e-4f);
    EXPECT_NEAR(rb->velocity().y, -9.81f * kDt, 1e-4f);
    // Static, then dynamic again.
    rb->SetBodyType(BodyType::Static);
    Vec2 staticAt = Pos(box);
    Frames(10);
    EXPECT_EQ(Pos(box), staticAt);
    // Box2D clears the velocity of a body that becomes static, so this fall starts from rest
    // again. One step is enough to show that the body is awake and moving.
    rb->SetBodyType(BodyType::Dynamic);
    Frames(1);
    EXPECT_LT(Pos(box).y, staticAt.y);
}

// An impulse changes the velocity by impulse / mass at once; a force by force / mass × dt
// during the next step only.
struct PushCase {
    ForceMode mode;
    float mass;
    Vec2 push;
    // Read straight after AddForce with no step between, which is what tells the modes apart: an
    // impulse already shows here, a force still reads zero.
    Vec2 velocityBeforeStep;
    // Taken after two steps so that a force wrongly kept for the second step would show up as
    // twice the expected change.
    Vec2 velocityAfterTwoSteps;
};

class PushTest : public BodyTest, public testing::WithParamInterface<PushCase> {};

TEST_P(PushTest, ChangesVelocityByMass) {
    const PushCase& c = GetParam();
    // Without gravity the push is the only thing that can change the velocity, so the expected
    // values need no fall term.
    physics->SetGravity({0, 0});
    qm::GameObject* box = MakeBox("box", {0, 0}, {1, 1}, BodyType::Dynamic);
    // The mass must be set before the push, because an impulse is divided by the mass at the
    // moment it is applied.
    Body(box)->SetMass(c.mass);
    Body(box)->AddForce(c.push, c.mode);
    EXPECT_NEAR(Body(box)->velocity().x, c.velocityBeforeStep.x, 1e-5f);
    EXPECT_NEAR(Body(box)->velocity().y, c.velocityBeforeStep.y, 1e-5f);
    Frames(2);
    EXPECT_NEAR(Body(box)->velocity().x, c.velocityAfterTwoSteps.x, 1e-5f);
    EXPECT_NEAR(Body(box)->velocity().y, c.velocityAfterTwoSteps.y, 1e-5f);
}

// For the last case, -8 / 4 gives an acceleration of -2, and one step of it leaves -2 × dt. For
// the second, an impulse of 1 on mass 0.5 gives 2 at once.
INSTANTIATE_TEST_SUITE_P(Modes, PushTest,
                         testing::Values(PushCase{ForceMode::Impulse, 2, {4, 0}, {2, 0}, {2, 0}},
                                         PushCase{ForceMode::Impulse, 0.5f, {0, 1}, {0, 2}, {0, 2}},
                                         PushCase{ForceMode::Force, 2, {4, 0}, {0, 0}, {2 * kDt, 0}},
                                         PushCase{ForceMode::Force, 4, {0, -8}, {0, 0}, {0, -2 * kDt}}));

// The boxes stand 5 units apart so that they cannot touch, and both get the same impulse, which
// leaves the freeze as the only difference between them.
TEST_F(BodyTest, TorqueTurnsAndFreezeRotationStopsIt) {
    physics->SetGravity({0, 0});
    qm::GameObject* a = MakeBox("a", {0, 0}, {1, 1}, BodyType::Dynamic);
    qm::GameObject* b = MakeBox("b", {5, 0}, {1, 1}, BodyType::Dynamic);
    Body(b)->SetFreezeRotation(true);
    for (auto* go : {a, b})
        Body(go)->AddTorque(1, ForceMode::Impulse);
    Frames(10);
    // Box2D measures angles in radians. A 1 by 1 box of mass 1 has inertia 1/6, so an angular
    // impulse of 1 passed on unchanged gives 6 rad/s, or 1 radian after 10 steps. That is about 57
    // degrees; an unconverted value would stay well below 10.
    EXPECT_GT(a->transform().rotation(), 10.f) << "counter-clockwise, in degrees";
    EXPECT_GT(Body(a)->angularVelocity(), 0.f);
    EXPECT_EQ(b->transform().rotation(), 0.f);
}

// The set mass is a total for the whole body, so adding shapes must spread it differently and not
// add to it.
TEST_F(BodyTest, MassIsSharedBySolidShapesAndTriggersWeighNothing) {
    qm::GameObject* go = MakeBox("box", {0, 0}, {2, 1}, BodyType::Dynamic);
    qm::Rigidbody2D* rb = Body(go);
    rb->SetMass(3);
    EXPECT_NEAR(rb->body()->GetMass(), 3, 1e-5f);
    auto* circle = go->AddComponent<qm::CircleCollider2D>();
    circle->SetRadius(0.5f);
    circle->SetOffset({0, 1});
    EXPECT_NEAR(rb->body()->GetMass(), 3, 1e-5f) << "a second shape shares the same mass";
    // Box2D counts a sensor fixture in the body's mass unless its density is zero. At an area of
    // 100 against about 2.8 for the solid shapes, this one would also pull the centre of mass back
    // to almost 0 and fail the check on its height below.
    auto* sensor = go->AddComponent<qm::BoxCollider2D>();
    sensor->SetSize({10, 10});
    sensor->SetTrigger(true);
    EXPECT_NEAR(rb->body()->GetMass(), 3, 1e-5f);
    // The centre of mass moved towards the circle on top.
    EXPECT_GT(rb->body()->GetLocalCenter().y, 0.1f);
    // Mass set before the body exists holds too, and a bad mass is refused.
    qm::GameObject* late = world->CreateObject("late");
    // Deactivated before the component is added, so SetMass runs while there is no Box2D body to
    // receive it and the value has to be kept until activation.
    late->SetActive(false);
    auto* lateBody = late->AddComponent<qm::Rigidbody2D>();
    lateBody->SetMass(0.25f);
    late->AddComponent<qm::BoxCollider2D>();
    late->SetActive(true);
    EXPECT_NEAR(lateBody->body()->GetMass(), 0.25f, 1e-6f);
    expectErrors = true;
    // A refused mass must leave the old one in place, hence the check that 0.25 is still reported
    // afterwards.
    lateBody->SetMass(-1);
    EXPECT_TRUE(qm::Log::Contains(qm::LogLevel::Error, "Rigidbody2D on \"late\": mass must be positive"));
    EXPECT_FLOAT_EQ(lateBody->mass(), 0.25f);
}

TEST_F(BodyTest, ABodyOnAnInactiveObjectWaitsUntilItIsActive) {
    qm::GameObject* go = world->CreateObject("later");
    go->SetActive(false);
    go->transform().SetPosition({0, 5});
    auto* rb = go->AddComponent<qm::Rigidbody2D>();
    go->AddComponent<qm::BoxCollider2D>();
    // No body exists yet, so the component itself must hold the velocity until SetActive(true)
    // creates one.
    rb->SetVelocity({1, 0});
    EXPECT_EQ(rb->body(), nullptr);
    Frames(10);
    EXPECT_EQ(Pos(go), (Vec2{0, 5}));
    go->SetActive(true);
    ASSERT_NE(rb->body(), nullptr);
    EXPECT_EQ(rb->velocity(), (Vec2{1, 0})) << "settings made before the body exists apply to it";
    Frames(1);
    // Falling after a single step shows that the new body is dynamic and takes part in the
    // simulation, not merely that it was created.
    EXPECT_LT(Pos(go).y, 5);
}

TEST_F(BodyTest, ComponentOrderDoesNotMatter) {
    // A template may add the collider before the body; both wake together.
    auto build = [](qm::GameObject& go) {
        go.AddComponent<qm::BoxCollider2D>()->SetSize({1, 2});
        go.AddComponent<qm::Rigidbody2D>()->SetMass(5);
        go.AddComponent<qm::CircleCollider2D>()->SetOffset({0, 1});
    };
    qm::GameObject* go = world->Build("crate", build, {0, 3});
    auto* rb = Body(go);
    ASSERT_NE(rb->body(), nullptr);
    // One collider was added before the body and one after it; both have to end up attached, and
    // the mass of 5 must cover the two together.
    EXPECT_EQ(rb->attachedColliders().size(), 2u);
    EXPECT_EQ(go->GetComponent<qm::BoxCollider2D>()->attachedRigidbody(), rb);
    EXPECT_NEAR(rb->body()->GetMass(), 5, 1e-5f);
    EXPECT_EQ(rb->position(), (Vec2{0, 3}));
    Frames(1);
    EXPECT_LT(Pos(go).y, 3);
}

TEST_F(BodyTest, MoveRotationTakesTheShortWayRound) {
    physics->SetGravity({0, 0});
    qm::GameObject* go = MakeBox("wheel", {0, 0}, {1, 1}, BodyType::Kinematic);
    // At 360 degrees per second, 60 steps bring the accumulated angle to about 360, which Box2D
    // does not wrap. Turning to 10 by plain subtraction would mean going back 350 degrees, and
    // Box2D limits how far a body turns in one step, so it would not arrive.
    Body(go)->SetAngularVelocity(360);
    Frames(60); // one whole turn and a bit: the body's angle is past 360
    Body(go)->SetAngularVelocity(0);
    Body(go)->MoveRotation(10);
    Frames(1);
    // Folds the accumulated angle into -180 to 180, so 370 reads as 10.
    float r = std::remainder(Body(go)->rotation(), 360.f);
    EXPECT_NEAR(r, 10, 1e-2f);
}

TEST_F(BodyTest, DisablingTheObjectTakesTheBodyOutAndEnablingBringsItBack) {
    MakeBox("floor", {0, -0.5f}, {20, 1});
    qm::GameObject* box = MakeBox("box", {0, 3}, {1, 1}, BodyType::Dynamic);
    Body(box)->SetVelocity({1, 0});
    Frames(5);
    Vec2 at = Pos(box);
    Vec2 v = Body(box)->velocity();
    box->SetActive(false);
    // The Box2D body still exists while the object is inactive; it is only disabled, which lets
    // its velocity survive until it is enabled again.
    EXPECT_FALSE(Body(box)->body()->IsEnabled());
    EXPECT_EQ(physics->OverlapPoint(at), nullptr) << "an inactive object's collider is not in the world";
    Frames(30);
    EXPECT_EQ(Pos(box), at) << "it does not move while inactive";
    // Moved while inactive: it comes back where it was put, with its velocity.
    box->transform().SetPosition({4, 3});
    box->SetActive(true);
    EXPECT_TRUE(Body(box)->body()->IsEnabled());
    EXPECT_EQ(Body(box)->position(), (Vec2{4, 3}));
    EXPECT_EQ(Body(box)->velocity(), v);
    EXPECT_EQ(physics->OverlapPoint({4, 3}), box->GetComponent<qm::Collider2D>());
    // Disabling just the component, or turning simulated off, does the same.
    Body(box)->SetEnabled(false);
    EXPECT_FALSE(Body(box)->body()->IsEnabled());
    Body(box)->SetEnabled(true);
    Body(box)->SetSimulated(false);
    EXPECT_FALSE(Body(box)->body()->IsEnabled());
    Body(box)->SetSimulated(true);
    // The fall of 2.5 units takes about 0.7 seconds. The sideways speed of 1 carries the box at
    // most 2 units from x = 4 in this time, so it is still above the floor, which ends at x = 10.
    Frames(120);
    EXPECT_NEAR(Pos(box).y, 0.5f, 0.02f) << "back in the world, it lands on the floor";
}

TEST_F(BodyTest, DestroyingTheBodyLeavesItsCollidersStatic) {
    qm::GameObject* go = MakeBox("crate", {0, 2}, {1, 1}, BodyType::Dynamic);
    auto* box = go->GetComponent<qm::BoxCollider2D>();
    Frames(1);
    // A frame runs before the checks, so they do not depend on the component vanishing at the
    // moment of the call.
    world->Destroy(Body(go));
    Frames(1);
    EXPECT_EQ(go->GetComponent<qm::Rigidbody2D>(), nullptr);
    EXPECT_EQ(box->attachedRigidbody(), nullptr);
    EXPECT_EQ(box->shapeCount(), 1);
    Vec2 at = Pos(go);
    Frames(10);
    EXPECT_EQ(Pos(go), at) << "a static collider stays put";
    EXPECT_EQ(physics->OverlapPoint(at), box);
    // A body added later takes the collider over.
    auto* rb = go->AddComponent<qm::Rigidbody2D>();
    // Checked without a frame in between: adding the body must claim the existing collider at
    // once.
    EXPECT_EQ(box->attachedRigidbody(), rb);
    EXPECT_EQ(rb->attachedColliders().size(), 1u);
    Frames(5);
    EXPECT_LT(Pos(go).y, at.y);
}

// The platform's right face and the crate's left face both start at x = 1.5, so any move to the
// right has to push the crate.
TEST_F(BodyTest, MovePositionSweepsAKinematicBodyThereWithoutChangingItsVelocity) {
    qm::GameObject* platform = MakeBox("platform", {0, 0}, {3, 0.5f}, BodyType::Kinematic);
    qm::GameObject* crate = MakeBox("crate", {2, 0}, {1, 1}, BodyType::Dynamic);
    Body(crate)->SetGravityScale(0);
    qm::Rigidbody2D* rb = Body(platform);
    rb->MovePosition({0.5f, 0});
    EXPECT_EQ(Pos(platform), (Vec2{0, 0})) << "it moves during the next step";
    Frames(1);
    EXPECT_NEAR(Pos(platform).x, 0.5f, 1e-5f);
    // Covering 0.5 in one step equals a speed of 30, and none of it may remain as the body's
    // velocity once the step is over.
    EXPECT_EQ(rb->velocity(), (Vec2{0, 0}));
    Frames(1);
    EXPECT_NEAR(Pos(platform).x, 0.5f, 1e-5f) << "and stays there";
    for (int i = 0; i < 30; ++i) {
        // Each target lies 0.1 further, so the last is 0.5 + 30 × 0.1 = 3.5. The platform's right
        // face is then at 5, which puts a pushed crate's centre near 5.5, comfortably past the
        // bound.
        rb->MovePosition({0.5f + 0.1f * static_cast<float>(i + 1), 0});
        Frames(1);
    }
    EXPECT_NEAR(Pos(platform).x, 3.5f, 1e-3f);
    EXPECT_GT(Pos(crate).x, 4.4f) << "what lies in the way is pushed, not passed through";
}

TEST_F(BodyTest, AWorldWithoutPhysicsGetsItWithItsFirstBody) {
    // A separate world is used because the fixture's own already has physics; here the first
    // Rigidbody2D must create it.
    qm::World other;
    EXPECT_EQ(qm::PhysicsWorld::Of(other), nullptr);
    qm::GameObject* go = other.CreateObject("box");
    go->AddComponent<qm::Rigidbody2D>();
    go->AddComponent<qm::BoxCollider2D>();
    qm::PhysicsWorld* p = qm::PhysicsWorld::Of(other);
    ASSERT_NE(p, nullptr);
    other.Frame(kDt);
    EXPECT_EQ(p->stepCount(), 1u);
    EXPECT_LT(go->transform().position().y, 0);
}

} // namespace
} // namespace qmtest

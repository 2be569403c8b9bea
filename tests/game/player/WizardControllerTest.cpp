// The wizard's controls, driven through the real input path on a small test
// level: walking, the jump's grace time and lock-out, the stick's dead zone,
// pause, and the show wizard.
#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Animator.h"
#include "engine/render/ParticleSystem.h"
#include "game/audio/SFXController.h"
#include "game/level/Door.h"
#include "game/player/WizardController.h"
#include "game/ui/PauseController.h"
#include "tests/game/support/Harness.h"

namespace {

// Simulated keys, sticks and buttons go in, frames run, and the tests read the wizard's body,
// flags, animation, sounds and events. The fixture starts each test with the wizard standing on
// the ground; the parameterized suites build on it and add a table of cases. A frame lasts 0.02 s,
// so frame counts stand for times, as in 50 frames for a second. Events and the record of played
// sounds are static: a listener is removed before its counter goes out of scope, and sounds are
// cleared or counted from a known point.
class Wizard : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(h.Load("TestingLedge"));
        h.Step(30); // settle on the floor
        w = h.wizard();
        ASSERT_NE(w, nullptr);
        // Jumping depends on the ground, so a wizard still falling would spoil the tests in ways
        // that are hard to read.
        ASSERT_TRUE(w->groundedNow());
    }
    float vx() const { return w->WizardBody->velocity().x; }
    float vy() const { return w->WizardBody->velocity().y; }

    Harness h;
    WizardController* w = nullptr;
};

TEST_F(Wizard, WalksBothWaysAndLeftWinsWhenBothAreHeld) {
    h.Press("<Keyboard>/d");
    h.Step(5);
    EXPECT_FLOAT_EQ(vx(), w->WizardSpeed);
    EXPECT_TRUE(w->FacingRight);
    // A different key from the one held, so both directions are really down at the same time.
    h.Press("<Keyboard>/leftArrow");
    h.Step(5);
    EXPECT_FLOAT_EQ(vx(), -w->WizardSpeed);
    EXPECT_FALSE(w->FacingRight);
    EXPECT_LT(w->transform().localScale().x, 0) << "facing left mirrors the wizard";
    h.Release("<Keyboard>/leftArrow");
    h.Step(2);
    // The right key was never released, so its direction comes back without a new press.
    EXPECT_FLOAT_EQ(vx(), w->WizardSpeed);
    h.Release("<Keyboard>/d");
    h.Step(2);
    EXPECT_FLOAT_EQ(vx(), 0);
    EXPECT_TRUE(w->FacingRight) << "standing still keeps the facing";
}

TEST_F(Wizard, FootstepsRepeatWhileWalkingOnTheGround) {
    SFXController::ClearPlayed();
    h.Press("<Keyboard>/d");
    h.StepSeconds(1.0);
    int steps = SFXController::CountPlayed(SFXType::WizardWalk);
    // A sound in every frame would give about 50 in this second; the range leaves room for the
    // exact pace of the steps.
    EXPECT_GE(steps, 2);
    EXPECT_LE(steps, 5) << "one step at a time, not one per frame";
}

TEST_F(Wizard, JumpSetsTheVerticalSpeedAndFiresTheEvent) {
    int jumps = 0;
    // The listener refers to a local variable while the event outlives the test, so the id is kept
    // to take it off again.
    auto id = WizardController::OnWizardJump.Add([&] { ++jumps; });
    h.Tap("<Keyboard>/w");
    WizardController::OnWizardJump.Remove(id);
    EXPECT_EQ(jumps, 1);
    // By the time the tap is over, gravity has already taken off part of the speed, hence the
    // margin of a fifth.
    EXPECT_GT(vy(), w->JumpForce * 0.8f);
    EXPECT_EQ(SFXController::CountPlayed(SFXType::WizardJump), 1);
}

// In the air the wizard shows the rise while going up faster than 3 units a second,
// the fall while coming down faster than that, and the apex between; each with
// its own frames. The animator reads the speed the frame before, so each frame
// shown must fit the speed of that frame or the one before.
TEST_F(Wizard, AirFramesFollowTheVerticalSpeed) {
    qm::Animator* a = w->gameObject()->GetComponent<qm::Animator>();
    ASSERT_NE(a, nullptr);
    // Both limits are strict: exactly 3 or -3 still counts as the apex.
    auto expected = [](float v) { return v > 3 ? "rise" : (v < -3 ? "fall" : "apex"); };
    // The frame names each state may show. A state outside this map fails the test at the lookup
    // below.
    const std::map<std::string, std::set<std::string>> frames = {
        {"rise", {"11", "12"}}, {"fall", {"13", "14"}}, {"apex", {"15", "16"}}};
    h.Tap("<Keyboard>/w");
    std::vector<std::string> seen;
    float before = vy();
    // At most 120 frames, or 2.4 s, so a wizard that never lands cannot hang the test. While
    // nothing has been seen, the loop does not stop for a wizard who is still on the ground.
    for (int i = 0; i < 120 && (seen.empty() || !w->groundedNow()); ++i) {
        h.Step();
        if (w->groundedNow()) continue;
        const std::string& state = a->currentState();
        SCOPED_TRACE("frame " + std::to_string(i) + " vy " + std::to_string(vy()));
        EXPECT_TRUE(state == expected(vy()) || state == expected(before)) << state;
        auto shown = frames.find(state);
        ASSERT_NE(shown, frames.end()) << state;
        EXPECT_TRUE(shown->second.count(a->frameName())) << state << " shows frame " << a->frameName();
        // Repeats are dropped, so the list holds the order of the states: a flicker back to an
        // earlier one would show as an extra entry.
        if (seen.empty() || seen.back() != state) seen.push_back(state);
        before = vy();
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"rise", "apex", "fall"}));
    h.Step(2);
    EXPECT_EQ(a->currentState(), "idle") << "landed";
}

// A landing from a drop of some height raises one puff of dust at the feet; the
// flat ground's steps raise none.
TEST_F(Wizard, DustRisesOnceFromAJumpsLandingAndNeverFromAWalk) {
    ASSERT_TRUE(w->LandingDust);
    qm::ParticleSystem& dust = *w->LandingDust;
    // The key to hold, for how long, and the number of puffs expected from it.
    struct Case {
        const char* what;
        const char* key;
        double seconds;
        int puffs;
    } cases[] = {
        {"walking left on the flat", "<Keyboard>/a", 1.0, 0},
        {"walking right on the flat", "<Keyboard>/d", 1.0, 0},
        {"a jump in place", "<Keyboard>/w", 0.05, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The counter runs on through all the cases, so each one is measured by the difference.
        int before = w->dustPuffs();
        h.Press(c.key);
        h.StepSeconds(c.seconds);
        h.Release(c.key);
        bool raised = false;
        // 90 frames are 1.8 s, long enough for the jump, the landing and the dust to settle.
        for (int i = 0; i < 90; ++i) {
            h.Step();
            raised = raised || dust.particleCount() > 0;
            // Every speck starts at the wizard's feet.
            for (const auto& p : dust.particles()) {
                // Only specks born in this frame are checked, since older ones have already
                // drifted away from the feet.
                if (p.age == 0) {
                    EXPECT_NEAR(dust.WorldPosition(p).y, w->transform().position().y, 0.2f);
                }
            }
        }
        EXPECT_EQ(w->dustPuffs() - before, c.puffs);
        // The counter and the particles must agree: a puff that is counted but never visible fails
        // here.
        EXPECT_EQ(raised, c.puffs > 0);
        EXPECT_TRUE(w->groundedNow());
        EXPECT_EQ(dust.particleCount(), 0) << "the dust has settled within a second and a half";
    }
}

TEST_F(Wizard, TwoPressesWithinTheLockOutJumpOnce) {
    int jumps = 0;
    auto id = WizardController::OnWizardJump.Add([&] { ++jumps; });
    h.Tap("<Keyboard>/w");
    h.Step(5); // 0.1 s later, still within the grace time of the ground
    h.Tap("<Keyboard>/upArrow");
    // 1.2 s is enough to land and for the lock-out to pass.
    h.Step(60);
    h.Tap("<Gamepad>/buttonSouth"); // landed again: a new jump
    WizardController::OnWizardJump.Remove(id);
    // The first and the third press. Different controls are used on purpose of the count: the
    // lock-out belongs to the jump and not to a single key.
    EXPECT_EQ(jumps, 2);
}

// Walks off the ledge, then presses jump a given time after the last frame that stood on ground.
struct GraceCase {
    // Seconds from the last grounded frame to the press, and whether a jump is still allowed then.
    double sinceGround;
    bool jumps;
};
// The fixture already is a test class, so the parameter comes from the bare interface;
// TestWithParam would bring in the test base a second time.
class JumpGrace : public Wizard, public ::testing::WithParamInterface<GraceCase> {};

TEST_P(JumpGrace, OnlyWithinTheGraceTimeAfterLeavingAnEdge) {
    h.Press("<Keyboard>/d");
    // At most 600 frames, so a level without a ledge fails at the check below and does not loop
    // for ever.
    for (int i = 0; i < 600 && w->groundedNow(); ++i)
        h.Step();
    ASSERT_FALSE(w->groundedNow()) << "walked off the ledge";
    h.Release("<Keyboard>/d");
    double target = w->lastTimeGrounded() + GetParam().sinceGround;
    // One frame of just the length that is left. If 0.02 s have passed since the ground and the
    // case asks for 0.19, this frame lasts 0.17 s; whole frames could not come this close to the
    // limit.
    h.session().Frame(static_cast<float>(target - h.world().time()));
    ASSERT_FALSE(w->groundedNow());
    int jumps = 0;
    auto id = WizardController::OnWizardJump.Add([&] { ++jumps; });
    h.Press("<Keyboard>/w");
    h.Step();
    WizardController::OnWizardJump.Remove(id);
    EXPECT_EQ(jumps, GetParam().jumps ? 1 : 0)
        << "jump pressed " << GetParam().sinceGround << " s after the ground";
}

// The grace time is 0.2 s: 0.19 is still inside, and a millionth of a second past the limit is
// already too late.
INSTANTIATE_TEST_SUITE_P(Times, JumpGrace,
                         ::testing::Values(GraceCase{0.05, true}, GraceCase{0.19, true},
                                           GraceCase{0.2 + 1e-6, false}, GraceCase{0.3, false}));

// The stick's position from -1 to 1, and the direction expected from it: -1, 0 or 1.
struct StickCase {
    float x;
    float expectedDirection;
};
class Stick : public Wizard, public ::testing::WithParamInterface<StickCase> {};

TEST_P(Stick, WalksFromSevenTenthsOfItsTravel) {
    h.Set("<Gamepad>/leftStick/x", GetParam().x);
    h.Step(3);
    // The stick acts as a switch and not as a throttle: 0.7 gives the same full speed as 1.
    EXPECT_FLOAT_EQ(vx(), w->WizardSpeed * GetParam().expectedDirection) << "stick at " << GetParam().x;
    h.Set("<Gamepad>/leftStick/x", 0);
    h.Step(2);
    EXPECT_FLOAT_EQ(vx(), 0) << "the stick at rest stops the wizard";
}

// 0.7 itself counts as walking and 0.69 does not, alike on both sides.
INSTANTIATE_TEST_SUITE_P(Deflections, Stick,
                         ::testing::Values(StickCase{0.7f, 1}, StickCase{-0.7f, -1}, StickCase{1.f, 1},
                                           StickCase{0.69f, 0}, StickCase{-0.69f, 0}));

TEST_F(Wizard, DpadLeftOverridesAHeldStickAndReleasingItWalksRightAgain) {
    // The stick is set once and left there, so the last check depends on its flag having survived
    // the d-pad.
    h.Set("<Gamepad>/leftStick/x", 0.9f);
    h.Step(2);
    EXPECT_GT(vx(), 0);
    h.Press("<Gamepad>/dpad/left");
    h.Step(2);
    EXPECT_LT(vx(), 0);
    h.Release("<Gamepad>/dpad/left");
    h.Step(2);
    EXPECT_GT(vx(), 0)
        << "releasing the d-pad clears the left flag only; the stick's right flag is still set";
}

TEST_F(Wizard, PauseFreezesTheBodyAndForgetsHeldDirections) {
    h.Press("<Keyboard>/d");
    h.Step(5);
    ASSERT_GT(vx(), 0);
    PauseController::Pause();
    h.Step(10);
    // A kinematic body is not moved by gravity, which keeps a wizard paused in mid-air in place.
    EXPECT_EQ(w->WizardBody->bodyType(), qm::BodyType::Kinematic);
    EXPECT_FLOAT_EQ(vx(), 0);
    EXPECT_FALSE(w->MoveRight);
    qm::Vec3 at = w->transform().position();
    h.Tap("<Keyboard>/w");
    h.Tap("<Keyboard>/space");
    h.Step(10);
    EXPECT_EQ(w->transform().position(), at) << "no jump, no drift while paused";

    PauseController::Resume();
    h.Step(5);
    EXPECT_EQ(w->WizardBody->bodyType(), qm::BodyType::Dynamic);
    EXPECT_FLOAT_EQ(vx(), 0) << "the key is still held, but a new press is needed";
    // Release and press again: the pause cleared the flag, and a key that is merely held does not
    // set it anew.
    h.Release("<Keyboard>/d");
    h.Step();
    h.Press("<Keyboard>/d");
    h.Step(3);
    EXPECT_GT(vx(), 0);
}

TEST_F(Wizard, StopControlFreezesUntilAllowed) {
    w->StopControl();
    // Pressed while the wizard is frozen. Unlike a pause, StopControl keeps track of the
    // direction, so it takes effect once control is back.
    h.Press("<Keyboard>/d");
    h.Step(10);
    EXPECT_EQ(w->WizardBody->bodyType(), qm::BodyType::Kinematic);
    EXPECT_FLOAT_EQ(vx(), 0);
    w->AllowControl();
    h.Step(3);
    EXPECT_GT(vx(), 0) << "the held key walks once the wizard is free";
}

TEST_F(Wizard, ShootMakesAShotAtTheStaffTipThatFliesTheWayTheWizardFaces) {
    // Turns the wizard to the left, and the release lets it stand still before the shot.
    h.Press("<Keyboard>/a");
    h.Step(3);
    h.Release("<Keyboard>/a");
    h.Step();
    int shots = 0;
    auto id = WizardController::OnWizardShoot.Add([&] { ++shots; });
    h.Tap("<Keyboard>/space");
    WizardController::OnWizardShoot.Remove(id);
    EXPECT_EQ(shots, 1);
    qm::GameObject* shot = h.world().Find("WizardShot");
    ASSERT_NE(shot, nullptr);
    auto* body = shot->GetComponent<qm::Rigidbody2D>();
    // A fixed speed of 10 units a second, with its sign taken from the facing.
    EXPECT_FLOAT_EQ(body->velocity().x, -10.f);
    EXPECT_LT(shot->transform().position().x, w->transform().position().x) << "at the staff tip, in front";
    EXPECT_GT(shot->transform().position().y, w->transform().position().y + 0.3f);
    EXPECT_EQ(SFXController::CountPlayed(SFXType::WizardShoot), 1);
}

TEST(WizDistRating, IsOneAtTheWizardZeroAtTheRangeAndNegativeBeyond) {
    Harness h;
    // Asked before any level is loaded: with no wizard the rating is 0 even for a point well
    // within the range.
    EXPECT_FLOAT_EQ(WizDist::DistRating(qm::Vec2{3, 4}, 8), 0) << "no wizard";
    ASSERT_TRUE(h.Load("TestingLedge"));
    qm::Vec2 at = WizardController::Position();
    struct Case {
        float dx;
        float expected;
    };
    // The rating falls evenly with distance, as 1 - distance / 8: 4 units give 0.5, 8 give 0 and
    // 16 give -1. It is not cut off at 0, so callers can get negative values. The offset is
    // applied along y.
    for (Case c : {Case{0, 1}, Case{4, 0.5f}, Case{8, 0}, Case{16, -1}})
        EXPECT_FLOAT_EQ(WizDist::DistRating(at + qm::Vec2{0, c.dx}, WizDist::MaxDistance), c.expected)
            << c.dx;
}

// A wizard that walks by itself, with no input actions set up at all.
TEST(ShowWizard, WalksRightWithoutInputOrFootsteps) {
    Harness h;
    ASSERT_TRUE(h.Load("TestingShowWizard"));
    WizardController* w = h.wizard();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->FakeWizard);
    EXPECT_EQ(w->Controls, nullptr) << "a show wizard has no input actions";
    SFXController::ClearPlayed();
    float x0 = w->transform().position().x;
    h.StepSeconds(1);
    // No key was pressed, so the 3 units in a second are its own walking.
    EXPECT_GT(w->transform().position().x, x0 + 3);
    EXPECT_EQ(SFXController::CountPlayed(SFXType::WizardWalk), 0);
}

} // namespace

namespace {

TEST_F(Wizard, AShotThatStrikesAWallPlaysTheWallSoundAndEnds) {
    h.Press("<Keyboard>/a"); // face the wall on the left
    h.Step(2);
    h.Release("<Keyboard>/a");
    h.Step();
    SFXController::ClearPlayed();
    h.Tap("<Keyboard>/space");
    // A Ref turns false once its object is destroyed, which a plain pointer could not show.
    qm::Ref<qm::GameObject> shot = h.world().Find("WizardShot");
    ASSERT_TRUE(shot);
    h.StepSeconds(1.5);
    EXPECT_FALSE(shot) << "the shot ended on the wall";
    // Exactly one: the shot must not sound again in a further frame of contact.
    EXPECT_EQ(SFXController::CountPlayed(SFXType::ProjectileHitWall), 1);
}

TEST_F(Wizard, AShotStandsStillWhilePausedAndFliesOnAfter) {
    h.Tap("<Keyboard>/space");
    qm::GameObject* shot = h.world().Find("WizardShot");
    ASSERT_NE(shot, nullptr);
    PauseController::Pause();
    // Read after the pause begins, so all movement from here on would be an error.
    float x = shot->transform().position().x;
    h.Step(10);
    EXPECT_FLOAT_EQ(shot->transform().position().x, x);
    PauseController::Resume();
    h.Step(2);
    // The speed from before the pause has to be given back in full.
    EXPECT_FLOAT_EQ(shot->GetComponent<qm::Rigidbody2D>()->velocity().x, 10.f);
    EXPECT_GT(shot->transform().position().x, x);
}

// The use key opens the door in reach; an ordinary door freezes the wizard first,
// a door that refuses (boss-locked) leaves it free to walk on.
struct DoorCase {
    // A label for messages, the two settings that make a door special, and whether using the door
    // must freeze the wizard.
    const char* name;
    bool bossLocked;
    bool costume;
    bool frozen;
};
class DoorUse : public Wizard, public ::testing::WithParamInterface<DoorCase> {};

TEST_P(DoorUse, FreezesOnlyForAnOrdinaryOpenDoor) {
    // Placed right on the wizard, so no walking is needed to reach it.
    qm::GameObject* go = h.world().Instantiate(qm::Prefab("Door"), w->transform().position());
    ASSERT_NE(go, nullptr);
    // Held as a Ref because the ordinary door leads to another scene, and the door goes with the
    // old one.
    qm::Ref<Door> door = go->GetComponent<Door>();
    door->LeadsTo = Levels::Town; // open from a new game
    door->BossLocked = GetParam().bossLocked;
    door->Costume = GetParam().costume;
    // The trigger needs frames of physics to report the wizard before the door counts as the
    // closest.
    h.Step(2);
    ASSERT_EQ(w->m_closestDoor.get(), door.get()) << "the wizard stands in the door's trigger";
    // The press acts when input is read, before the frame runs.
    h.input().SetControl("<Keyboard>/e", 1);
    h.input().Update();
    // Counted for all three kinds: the press reaches the door even when the door then leaves the
    // wizard free.
    EXPECT_EQ(door->timesOpened(), 1);
    EXPECT_EQ(w->BlockWizard, GetParam().frozen) << GetParam().name;
    h.Step();
    h.Release("<Keyboard>/e");
    if (GetParam().frozen) {
        h.StepSeconds(0.7);
        EXPECT_EQ(h.world().activeSceneName(), "Town") << "the ordinary door led on";
        // The scene has changed, and the wizard this test points to belonged to the old one, so
        // the checks below must not run.
        return;
    }
    EXPECT_EQ(h.world().activeSceneName(), "TestingLedge");
    h.Press("<Keyboard>/d");
    h.Step(3);
    EXPECT_GT(w->WizardBody->velocity().x, 0) << GetParam().name << ": the wizard walks on at once";
}

INSTANTIATE_TEST_SUITE_P(Kinds, DoorUse,
                         ::testing::Values(DoorCase{"ordinary", false, false, true},
                                           DoorCase{"boss-locked", true, false, false},
                                           DoorCase{"costume", false, true, false}));

// A press with nothing to open must not leave the wizard frozen, as no door would ever free it.
TEST_F(Wizard, UseWithNoDoorInReachDoesNothing) {
    h.Tap("<Keyboard>/e");
    EXPECT_FALSE(w->BlockWizard);
}

} // namespace

namespace {
// Pressed against a wall in the air, the wizard's feet must not count as standing:
// mashing jump there would climb any wall.
TEST_F(Wizard, PressingJumpAgainstAWallDoesNotClimbIt) {
    float floor = w->transform().position().y;
    h.Press("<Keyboard>/a");
    // The key stays down to the end, so the wizard keeps pushing against the wall through every
    // jump.
    h.StepSeconds(1); // at the wall on the left
    float highest = floor;
    for (int i = 0; i < 150; ++i) {
        // A fresh press every 6 frames, or 0.12 s, held for one frame: 25 presses in 3 s. If the
        // wall counted as ground, many of them would add height.
        if (i % 6 == 0) h.Press("<Keyboard>/w");
        if (i % 6 == 1) h.Release("<Keyboard>/w");
        h.Step();
        highest = std::max(highest, w->transform().position().y);
    }
    // The highest point of the whole run is compared, since the wizard may be back on the floor by
    // the last frame.
    EXPECT_LT(highest - floor, 3.6f) << "no higher than one jump from the floor";
}
} // namespace

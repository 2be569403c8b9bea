// The enemies of the haunted castle and the underworld: the demon that mirrors
// the wizard, the vampire that fades in and hunts, the wolf that patrols and then
// runs and leaps, the eyeball turret and Frank; their templates and the pause.
//
// TestingCastle is a flat floor (its top at y = -11) from the left wall to the
// right one, with a tall wall at x 24-26 that nothing jumps over, a gap at x 40-42
// and a one-tile step at x 50-51. The wizard starts at x 8.5. Every enemy stands
// with its position 0.5 above its feet.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Animator.h"
#include "engine/render/SpriteRenderer.h"
#include "game/audio/SFXController.h"
#include "game/enemies/DemonController.h"
#include "game/enemies/EnemyProjectile.h"
#include "game/enemies/EyeballController.h"
#include "game/enemies/FrankController.h"
#include "game/enemies/VampireController.h"
#include "game/enemies/WolfController.h"
#include "game/player/WizardController.h"
#include "game/player/WizardLife.h"
#include "game/state/WizardManager.h"
#include "game/ui/PauseController.h"
#include "tests/game/support/Harness.h"

namespace {

// Heights in the tests are built from these: the floor is at -11, so a standing enemy rests at
// -10.5 while the wizard, whose position is at his feet, rests at -11.
constexpr float kFloor = -11;
constexpr float kStand = kFloor + 0.5f; // where a standing enemy's position rests
constexpr float kWizardX = 8.5f;

// One fixture serves all the groups below; their names are aliases of it, so each test starts with
// a newly loaded TestingCastle and a wizard already standing on the floor.
class CastleEnemies : public ::testing::Test {
  protected:
    // The order matters: the marker prefabs are registered first, the scene then gets 1.2 seconds
    // for the wizard to come to rest, and the sound list is emptied last so that tests count from
    // zero.
    void SetUp() override {
        // Marks where a vampire's bats or Frank's sparks appear, without flying anywhere.
        qm::Prefab::Register("TestBat", [](qm::GameObject& go) { go.SetTag("TestBat"); });
        qm::Prefab::Register("TestSpark", [](qm::GameObject& go) { go.SetTag("TestSpark"); });
        ASSERT_TRUE(h.Load("TestingCastle"));
        h.StepSeconds(1.2);
        w = h.wizard();
        ASSERT_NE(w, nullptr);
        ASSERT_NEAR(w->transform().position().y, kFloor, 0.05f);
        WizardLife::Instance->Health = 99; // shots and touches must not end the wizard mid-test
        SFXController::ClearPlayed();
    }
    // The pause is static and outlives the fixture. A failed ASSERT can leave a test before its
    // own Resume, and the next test would then start paused.
    void TearDown() override {
        if (PauseController::Paused) PauseController::Resume();
    }

    // T may be a base class such as EnemyController, which lets table-driven tests spawn different
    // enemies through one type. A missing prefab or component is recorded as a failure and gives
    // null.
    template <class T> T* Spawn(const char* name, float x, float y = kStand) {
        qm::GameObject* go = h.world().Instantiate(qm::Prefab(name), {x, y, 0});
        EXPECT_NE(go, nullptr) << name;
        T* t = go ? go->GetComponent<T>() : nullptr;
        EXPECT_NE(t, nullptr) << name;
        return t;
    }
    // Clearing the velocity keeps a fall or a run from the previous case from carrying him off the
    // new spot.
    void PlaceWizard(float x) {
        w->transform().SetPosition({x, kFloor, 0});
        w->WizardBody->SetVelocity({0, 0});
    }
    static void Place(qm::Behaviour* e, float x, float y = kStand) {
        e->transform().SetPosition({x, y, 0});
        // The body is looked up because a Behaviour need not have one; without it only the
        // position is set.
        if (auto* b = e->gameObject()->GetComponent<qm::Rigidbody2D>()) b->SetVelocity({0, 0});
    }
    static float Vx(const EnemyController* e) { return e->body()->velocity().x; }
    static float Alpha(const qm::Behaviour* e) {
        return e->gameObject()->GetComponent<qm::SpriteRenderer>()->color.a;
    }
    static qm::Animator* AnimatorOf(const qm::Behaviour* e) {
        return e->gameObject()->GetComponent<qm::Animator>();
    }
    // Physics steps run since the last call (frames and steps need not match one to one).
    int PhysicsStepsSince(double& mark) {
        const qm::GameClock& c = h.world().clock();
        // Both times are floating point, so the quotient may come out as 9.9999 for ten steps.
        // Rounding gives 10 where a plain cast would give 9.
        int n = static_cast<int>(std::lround((c.fixedTime - mark) / c.fixedDeltaTime));
        // The mark moves on, so a second call counts only the steps run after this one.
        mark = c.fixedTime;
        return n;
    }
    // Covers the sounds since the last ClearPlayed, in the order they were recorded, so
    // neighbouring entries can be subtracted to get the time between two shots or leaps.
    std::vector<double> TimesPlayed(SFXType type) const {
        std::vector<double> out;
        for (const SFXController::Played& p : SFXController::PlayedSounds())
            if (p.type == type) out.push_back(p.time);
        return out;
    }
    // The step after Destroy gives the world a frame to finish the removal before the next case
    // spawns its own enemy.
    void Kill(qm::Behaviour* e) {
        h.world().Destroy(e->gameObject());
        h.Step();
    }

    Harness h;
    // Owned by the world, not by the fixture; SetUp fills it once the scene is loaded, and it must
    // not be used after another load.
    WizardController* w = nullptr;
};

// ------------------------------------------------------------------ the demon

using Demons = CastleEnemies;

// The direction depends on both the side and the key. At -4 with right held the demon goes +1,
// toward him; at +4 the same key gives -1. Left reverses both, and the speed is the wizard's own.
TEST_F(Demons, WalkTowardTheWizardWhileHeHoldsRightAndAwayWhileHeHoldsLeft) {
    struct Case {
        float side; // the demon's place, from the wizard
        bool right, left;
        int moveDir;
    };
    const Case cases[] = {
        {-4, true, false, 1},  {4, true, false, -1}, // right held: toward him
        {-4, false, true, -1}, {4, false, true, 1},  // left held: away from him
        {-4, false, false, 0}, {4, false, false, 0}, // neither: it stands
        {-4, true, true, -1},  {4, true, true, 1},   // both: left decides
    };
    for (const Case& c : cases) {
        PlaceWizard(kWizardX);
        h.Step(2);
        DemonController* d = Spawn<DemonController>("Demon", kWizardX + c.side);
        // The demon gets a few frames with no key down before the press, so the direction read
        // below comes from the keys of this case.
        h.Step(3);
        if (c.right) h.Press("<Keyboard>/rightArrow");
        if (c.left) h.Press("<Keyboard>/leftArrow");
        h.Step(4);
        std::string what = std::string("demon at ") + std::to_string(c.side) + (c.right ? " right" : "") +
                           (c.left ? " left" : "");
        EXPECT_EQ(d->moveDir(), c.moveDir) << what;
        EXPECT_EQ(AnimatorOf(d)->GetInteger("MoveDir"), c.moveDir) << what;
        // For the standing cases the direction is 0, so the product expects no speed and needs no
        // branch of its own.
        EXPECT_NEAR(Vx(d), c.moveDir * w->WizardSpeed, 0.01f) << what;
        // A standing demon may face either way, so its facing and the sign of its scale are
        // compared only when it moves.
        if (c.moveDir != 0) {
            EXPECT_EQ(d->facingRight(), c.moveDir > 0) << what;
            EXPECT_EQ(d->transform().localScale().x > 0, c.moveDir > 0) << what;
        }
        // Both keys are released whichever were pressed, so that none stays held into the next
        // case.
        h.Release("<Keyboard>/rightArrow");
        h.Release("<Keyboard>/leftArrow");
        Kill(d);
    }
}

TEST_F(Demons, JumpWhenTheWizardJumps) {
    DemonController* d = Spawn<DemonController>("Demon", kWizardX - 4);
    h.StepSeconds(0.5);
    EXPECT_NEAR(d->body()->velocity().y, 0, 0.05f) << "it stays down until the wizard jumps";
    // Taken while the demon stands, as the base line for the climb measured further down.
    float restY = d->transform().position().y;
    h.Tap("<Keyboard>/upArrow");
    h.Step();
    // One step of gravity may have passed since it took the wizard's jump speed.
    EXPECT_GT(d->body()->velocity().y, w->JumpForce - 1.f);
    EXPECT_NEAR(d->body()->velocity().x, 0, 0.01f) << "the leap keeps its (still) sideways speed";
    h.StepSeconds(0.3);
    // Speed alone could be cancelled on the next step; 2 units of height after 0.3 seconds show
    // that the leap really carries it up.
    EXPECT_GT(d->transform().position().y, restY + 2.f);
    // His position is at his feet and the demon's is 0.5 above its own, so with equal leaps the
    // two positions differ by 0.5.
    EXPECT_NEAR(d->transform().position().y, w->transform().position().y + 0.5f, 0.3f) << "as high as he";
}

TEST_F(Demons, CannotBeHurtAndTheirTouchKillsWithTheTitleSound) {
    DemonController* d = Spawn<DemonController>("Demon", kWizardX + 4);
    h.Step(2);
    EXPECT_TRUE(d->Demon);
    // Read from the template rather than written as a number, so the check holds if the demon's
    // health is retuned.
    int health = d->health;
    // The demon must not merely survive: its health stays the same and no hurt sound is heard, so
    // the hit has to be dropped before either effect.
    d->ApplyDamage(50, true);
    h.Step();
    ASSERT_TRUE(qm::Alive(d->gameObject()));
    EXPECT_EQ(d->health, health);
    EXPECT_EQ(SFXController::CountPlayed(SFXType::EnemyHurt), 0);
    // Moved to 0.3 from the wizard so that their bodies overlap. SetUp gave him 99 health, so
    // ordinary touch damage would be unlikely to end him within three frames.
    Place(d, kWizardX + 0.3f);
    h.Step(3);
    EXPECT_TRUE(WizardLife::Instance->Dead) << "killed outright, whatever his health";
    EXPECT_GE(SFXController::CountPlayed(SFXType::QuillmoorTitle), 1);
}

// ------------------------------------------------------------------ the vampire

using Vampires = CastleEnemies;

TEST_F(Vampires, StandInvisibleUntilTheWizardIsWithinRangeThenFadeInByFadeRatePerStep) {
    // At 6.5 the vampire is just outside its range of 6, so a full second must leave it unseen,
    // unprovoked and in place.
    VampireController* v = Spawn<VampireController>("Vampire", kWizardX + 6.5f);
    h.StepSeconds(1);
    EXPECT_FLOAT_EQ(Alpha(v), 0);
    EXPECT_FALSE(v->takenDamage);
    EXPECT_NEAR(Vx(v), 0, 0.01f);
    EXPECT_NEAR(v->transform().position().x, kWizardX + 6.5f, 0.01f) << "it stands";

    Place(v, kWizardX + 5.5f); // 5.52 from his feet, within 6
    // The mark is taken after the move and before the first frame, so it counts just the physics
    // steps in which the vampire could fade.
    double mark = h.world().clock().fixedTime;
    h.Step(10);
    int steps = PhysicsStepsSince(mark);
    // Guards the fade check below: with no steps run, an alpha of 0 would equal 0 times the rate
    // and prove nothing.
    ASSERT_GT(steps, 5);
    EXPECT_TRUE(v->takenDamage);
    // Alpha grows by fadeRate per physics step, not per frame. The run is kept to ten frames so
    // that alpha has not yet reached its limit of 1, where the product would no longer match.
    EXPECT_NEAR(Alpha(v), steps * v->fadeRate, 0.001f);
    // The absolute value is used because a hunter does not turn at once toward the wizard, so it
    // may be running either way.
    EXPECT_NEAR(std::fabs(Vx(v)), v->maxSpeed, 0.01f) << "now it hunts";
    h.StepSeconds(1);
    EXPECT_FLOAT_EQ(Alpha(v), 1) << "fully seen, never beyond";
}

TEST_F(Vampires, FadeOutWhenTheWizardLeavesTheRangeButHuntOn) {
    VampireController* v = Spawn<VampireController>("Vampire", kWizardX + 3);
    // The second before this brings alpha to exactly 1, the starting value that the fade-out
    // formula below relies on.
    h.StepSeconds(1);
    ASSERT_FLOAT_EQ(Alpha(v), 1);
    // At x 35 it is 26.5 from the wizard, so the range test fails from the first step after the
    // move.
    Place(v, 35); // far beyond the tall wall
    double mark = h.world().clock().fixedTime;
    h.Step(10);
    int steps = PhysicsStepsSince(mark);
    EXPECT_NEAR(Alpha(v), 1 - steps * v->fadeRate, 0.001f);
    // Leaving the range undoes the visibility but not the provocation, which is why the speed
    // stays at maxSpeed even when alpha has reached 0.
    EXPECT_TRUE(v->takenDamage);
    EXPECT_NEAR(std::fabs(Vx(v)), v->maxSpeed, 0.01f);
    h.StepSeconds(1.5);
    EXPECT_FLOAT_EQ(Alpha(v), 0) << "gone from sight, never below nothing";
    EXPECT_NEAR(std::fabs(Vx(v)), v->maxSpeed, 0.01f) << "still hunting";
}

TEST_F(Vampires, AreHeardWalkingWithinEightUnitsEvenWhileUnseenAndStill) {
    struct Case {
        float dx;
        bool heard;
    };
    // 7 lies between the sight range of 6 and the hearing range of 8, so that vampire is heard but
    // neither seen nor provoked; 12 lies outside both.
    for (Case c : {Case{7, true}, Case{12, false}}) {
        VampireController* v = Spawn<VampireController>("Vampire", kWizardX + c.dx);
        h.StepSeconds(0.6); // its distance rating has been taken
        // Whatever played before the distance was rated would carry another volume, so it is
        // dropped before the volumes are compared.
        SFXController::ClearPlayed();
        h.StepSeconds(1.2);
        EXPECT_FALSE(v->takenDamage);
        EXPECT_FLOAT_EQ(Alpha(v), 0);
        // The step is short: heard again and again, as loud as near it is.
        EXPECT_EQ(SFXController::CountPlayed(SFXType::VampireWalk) > 1, c.heard) << c.dx;
        for (const SFXController::Played& p : SFXController::PlayedSounds())
            if (p.type == SFXType::VampireWalk) {
                // Loudness falls in a straight line to nothing at 8 units. At dx 7 the distance is
                // hypot(7, 0.5) = 7.02, which gives 1 - 7.02 / 8, about 0.12.
                EXPECT_NEAR(p.distanceVolume, 1 - std::hypot(c.dx, 0.5f) / 8, 0.02f);
            }
        Kill(v);
    }
}

TEST_F(Vampires, ReleaseABatAtEverySpawnPointWhenTheyDie) {
    struct Case {
        int points;
    };
    for (Case c : {Case{2}, Case{0}}) {
        // At 10 units it stays unprovoked and so stands still, which keeps its spawn points where
        // they are read below.
        VampireController* v = Spawn<VampireController>("Vampire", kWizardX + 10);
        EXPECT_EQ(v->BatPrefab.name(), "Bat") << "the template's bats";
        // Replaced after the template's own name is checked: the marker does not fly, so its
        // position still tells where it was created.
        v->BatPrefab = qm::Prefab("TestBat");
        if (c.points == 0) v->BatSpawnPoints.clear();
        ASSERT_EQ(v->BatSpawnPoints.size(), static_cast<size_t>(c.points));
        h.Step(2);
        // The positions are noted before the killing hit, because the spawn points belong to the
        // vampire and cannot be read once it is gone.
        std::vector<float> expectedX;
        for (auto& p : v->BatSpawnPoints)
            expectedX.push_back(p->transform().position().x);
        v->ApplyDamage(99, false);
        h.Step();
        std::vector<qm::GameObject*> bats = h.world().FindAllWithTag("TestBat");
        ASSERT_EQ(bats.size(), static_cast<size_t>(c.points)) << c.points << " spawn points";
        std::vector<float> gotX;
        for (qm::GameObject* b : bats) {
            gotX.push_back(b->transform().position().x);
            EXPECT_GT(b->transform().position().y, kStand) << "from its cape, above its centre";
            // The markers are cleared away here, or the second case, which expects none, would
            // find the two of the first.
            h.world().Destroy(b);
        }
        // The world may list the bats in another order than the spawn points, so both lists are
        // sorted before they are compared pair by pair.
        std::sort(expectedX.begin(), expectedX.end());
        std::sort(gotX.begin(), gotX.end());
        for (size_t i = 0; i < gotX.size(); ++i)
            EXPECT_NEAR(gotX[i], expectedX[i], 0.001f);
        h.Step();
    }
}

// ------------------------------------------------------------------ hunters' turns

TEST_F(CastleEnemies, HuntersTurnTowardTheWizardOnlyOneTimeInTen) {
    VampireController* v = Spawn<VampireController>("Vampire", kWizardX + 3);
    WolfController* wolf = Spawn<WolfController>("Wolf", kWizardX + 3);
    h.Step(2);
    // One in ten of 2000 is 200, and the margin is 2000 / 25 = 80. The usual scatter of such a
    // count is about 13, so a chance failure is very unlikely.
    const int tries = 2000;
    int vampireTurns = 0, wolfTurns = 0;
    for (int i = 0; i < tries; ++i) {
        // Read anew on each try, since a turn leaves the direction changed for the next one. A
        // change either way counts as a turn.
        float before = v->horizontal();
        // Facing right with the wizard behind: a turn when the draw says so.
        v->Attack(w->transform(), v->transform(), true);
        if (v->horizontal() != before) ++vampireTurns;
        before = wolf->moveDir();
        // Attack is called directly with no world step between the tries, so neither walls nor the
        // hunters' own updates can add turns to the count.
        wolf->Attack(wolf->transform(), true);
        if (wolf->moveDir() != before) ++wolfTurns;
    }
    EXPECT_NEAR(vampireTurns, tries / 10, tries / 25);
    EXPECT_NEAR(wolfTurns, tries / 10, tries / 25);
    // Facing the wizard already: never a turn.
    for (int i = 0; i < 200; ++i) {
        float before = v->horizontal();
        v->Attack(w->transform(), v->transform(), false);
        EXPECT_EQ(v->horizontal(), before);
    }
}

// ------------------------------------------------------------------ the wolf

using Wolves = CastleEnemies;

// A wolf patrols at 2 and runs at attackSpeed once provoked. Being near or being hit is enough for
// that, and no later distance takes it back.
TEST_F(Wolves, AreProvokedByRangeOrByAHitAndRunAtAttackSpeedForLife) {
    struct Case {
        const char* how;
        float x;
        bool hit, provoked;
    };
    for (Case c : {Case{"within range", kWizardX + 5, false, true}, Case{"hit", 20, true, true},
                   Case{"neither", 20, false, false}}) {
        // Needed in each round, because a provoked case leaves the wizard at x 58.
        PlaceWizard(kWizardX);
        WolfController* wolf = Spawn<WolfController>("Wolf", c.x);
        h.Step(3);
        if (c.hit) wolf->ApplyDamage(1, false);
        // The wolf at 20 is 11.5 away and stays unprovoked by range, so what happens in this time
        // is due to the hit alone.
        h.StepSeconds(0.4);
        EXPECT_EQ(wolf->takenDamage, c.provoked) << c.how;
        float speed = c.provoked ? wolf->attackSpeed : 2.f;
        EXPECT_FLOAT_EQ(wolf->maxSpeed, speed) << c.how;
        EXPECT_NEAR(std::fabs(Vx(wolf)), speed, 0.01f) << c.how;
        if (c.provoked) {
            // The wolf is now tens of units away, well out of range, so only a lasting provocation
            // can keep it at attackSpeed for the following second.
            PlaceWizard(58); // far away beyond the wall
            h.StepSeconds(1);
            EXPECT_TRUE(wolf->takenDamage) << c.how;
            EXPECT_FLOAT_EQ(wolf->maxSpeed, wolf->attackSpeed) << c.how << ": for life";
            EXPECT_NEAR(std::fabs(Vx(wolf)), wolf->attackSpeed, 0.01f) << c.how;
        }
        Kill(wolf);
    }
}

TEST_F(Wolves, PatrolTurningAtWallsAndShortOfLedges) {
    struct Case {
        const char* what;
        float x, obstacleX; // it starts walking right toward the obstacle
        float reach; // how near its centre comes: a unit short of a wall, over the very edge of a ledge
    };
    for (Case c :
         {Case{"the tall wall", 20, 24, 0.9f}, Case{"the gap", 36, 40, 0}, Case{"the step", 46, 50, 0.9f}}) {
        WolfController* wolf = Spawn<WolfController>("Wolf", c.x);
        // Without this the wolf could be provoked, and a hunting wolf leaps at obstacles where a
        // patrolling one turns.
        wolf->huntingRange = 0.1f; // it must not notice the wizard
        float maxX = c.x;
        bool turned = false;
        // 150 frames are 2.5 seconds, or 5 units at the patrol speed of 2. Each case starts 4
        // units short of its obstacle, which leaves time to arrive and turn.
        for (int i = 0; i < 150; ++i) {
            h.Step();
            maxX = std::max(maxX, wolf->transform().position().x);
            // Latched, so that a turn seen in one frame still counts whatever the direction is at
            // the end.
            turned = turned || wolf->moveDir() < 0;
        }
        EXPECT_TRUE(turned) << c.what;
        // Together with the next check this gives a band 0.3 wide. For the tall wall 24 - 0.9 =
        // 23.1, so the furthest point must lie between 22.8 and 23.1; for the gap it lies between
        // 39.7 and 40.
        EXPECT_LT(maxX, c.obstacleX - c.reach) << c.what;
        EXPECT_GT(maxX, c.obstacleX - c.reach - 0.3f) << c.what << ": it walked up to it";
        EXPECT_NEAR(wolf->transform().position().y, kStand, 0.05f) << c.what << ": still on its floor";
        EXPECT_FALSE(wolf->takenDamage);
        EXPECT_EQ(SFXController::CountPlayed(SFXType::WolfJump), 0) << c.what << ": a patrol never leaps";
        Kill(wolf);
    }
}

TEST_F(Wolves, HuntingLeapOverGapsAndStepsInsteadOfTurning) {
    struct Case {
        const char* what;
        float x, beyondX;
    };
    // Beyond both obstacles, so a hunting wolf has reason to go right, across the gap and over the
    // step.
    PlaceWizard(58);
    for (Case c : {Case{"the gap", 35, 42.5f}, Case{"the step", 45, 52}}) {
        SFXController::ClearPlayed();
        WolfController* wolf = Spawn<WolfController>("Wolf", c.x);
        h.Step(2);
        // The wizard is 23 or 13 units away, so a hit is what starts the hunt here. One point is
        // used because the wolf has to survive it.
        wolf->ApplyDamage(1, false);
        float lowest = kStand;
        bool crossed = false;
        for (int i = 0; i < 150 && !crossed; ++i) {
            h.Step();
            lowest = std::min(lowest, wolf->transform().position().y);
            // Being past the obstacle is not enough, as a wolf in mid-leap would also pass; it
            // must have ground under it again.
            crossed = wolf->transform().position().x > c.beyondX && wolf->grounded();
        }
        EXPECT_TRUE(crossed) << c.what;
        // The lowest point of the whole run is kept, so a wolf that fell in and climbed out again
        // would still fail.
        EXPECT_GT(lowest, kStand - 0.1f) << c.what << ": it never dropped into the gap";
        EXPECT_GE(SFXController::CountPlayed(SFXType::WolfJump), 1) << c.what;
        Kill(wolf);
    }
}

TEST_F(Wolves, LeapAtAWallAtMostOncePerJumpTimeoutAndOnlyFromTheGround) {
    struct Case {
        float timeout;
        float x, height; // where it starts: on the floor, or dropped beside the wall
        unsigned leaps;  // at the least, in 4.5 s
    };
    for (Case c : {Case{1, 19, 0, 3}, Case{2, 19, 0, 2}, Case{1, 22.5f, 3, 3}}) {
        SFXController::ClearPlayed();
        PlaceWizard(30); // beyond the tall wall: the wolf runs into it and never turns
        // The last case starts 3 units up beside the wall, so the wolf meets the wall while
        // falling and has to wait for the floor before it may leap.
        WolfController* wolf = Spawn<WolfController>("Wolf", c.x, kStand + c.height);
        wolf->JumpTimeout = c.timeout;
        h.Step(2);
        wolf->ApplyDamage(1, false);
        int jumps = 0;
        float highest = kStand;
        for (int i = 0; i < 270; ++i) {
            h.Step();
            // The count is compared after every frame, so the height is checked in the very frame
            // in which a leap is heard.
            int now = SFXController::CountPlayed(SFXType::WolfJump);
            if (now > jumps) {
                // It leaps in the frame its ground test (a 0.2 circle at its feet) first feels the floor.
                EXPECT_NEAR(wolf->transform().position().y, kStand, 0.25f) << "a leap starts from the ground";
                jumps = now;
            }
            // The first second is left out because the dropped wolf starts at 3 above its standing
            // height, which would pass for a leap it never made.
            if (i > 60) highest = std::max(highest, wolf->transform().position().y);
        }
        std::vector<double> times = TimesPlayed(SFXType::WolfJump);
        ASSERT_GE(times.size(), c.leaps) << c.timeout;
        // Starts at the second leap, as the first has none before it. The gap must be strictly
        // longer than the timeout set for this case.
        for (size_t i = 1; i < times.size(); ++i)
            EXPECT_GT(times[i] - times[i - 1], c.timeout) << "leap " << i;
        EXPECT_GT(highest, kStand + 1) << "it really leaves the ground";
        EXPECT_LT(wolf->transform().position().x, 24) << "but not over the tall wall";
        PauseController::Pause();
        int before = SFXController::CountPlayed(SFXType::WolfJump);
        // The wait is one second longer than the timeout, so a wolf that ignored the pause would
        // be due for a leap within it.
        h.StepSeconds(c.timeout + 1);
        EXPECT_EQ(SFXController::CountPlayed(SFXType::WolfJump), before) << "no leap while paused";
        // The world must run again before the next case, whose wolf has to move and leap.
        PauseController::Resume();
        Kill(wolf);
    }
}

// ------------------------------------------------------------------ the eyeball

using Eyeballs = CastleEnemies;

TEST_F(Eyeballs, FireOnlyAtAWizardInTheirLineOfSight) {
    struct Case {
        float dx, dy; // the eye's place from his feet
        bool fires;
    };
    const Case cases[] = {
        {5, 0.7f, true},    // level with him, to his right
        {-5, 0.7f, true},   // to his left: it turns to look at him first
        {7.5f, 0.7f, true}, // within Range 8
        {9, 0.7f, false},   // beyond Range
        {5, 3.5f, false},   // above his head
    };
    // Each round puts the wizard back and empties the sounds, so the shots counted belong to this
    // eye and this placing.
    for (const Case& c : cases) {
        PlaceWizard(kWizardX);
        SFXController::ClearPlayed();
        EyeballController* e = Spawn<EyeballController>("Eyeball", kWizardX + c.dx, kFloor + c.dy);
        // 1.6 seconds have room for two shots but not for a third, so the exact count tests the
        // rate as well as the sight.
        h.StepSeconds(1.6);
        std::vector<double> times = TimesPlayed(SFXType::EnemyShoot);
        std::string what = std::to_string(c.dx) + ", " + std::to_string(c.dy);
        EXPECT_EQ(times.size(), c.fires ? 2u : 0u) << what;
        // The silent cases have no times to compare, and the check also keeps the indexing within
        // bounds if the count above has failed.
        if (times.size() == 2) {
            EXPECT_GE(times[1] - times[0], e->FireRate) << what;
        }
        // An eye to his left must face right and one to his right must face left, and this is
        // asked of the silent cases as well.
        EXPECT_EQ(e->facingRight(), c.dx < 0) << what;
        EXPECT_NEAR(e->transform().position().x, kWizardX + c.dx, 0.01f) << what << ": it never moves";
        EXPECT_NEAR(e->transform().position().y, kFloor + c.dy, 0.01f) << what;
        Kill(e);
        // Bolts outlive the eye that fired them, so they are removed here or they could reach the
        // wizard during the next case.
        for (EnemyProjectile* p : h.world().FindObjectsOfType<EnemyProjectile>())
            h.world().Destroy(p->gameObject());
        h.Step();
    }
}

TEST_F(Eyeballs, ShootLevelBoltsAtTenUnitsASecondFromBeforeTheEye) {
    for (float dx : {5.f, -5.f}) {
        EyeballController* e = Spawn<EyeballController>("Eyeball", kWizardX + dx, kFloor + 0.7f);
        // Three frames are enough for the first bolt to appear, and few enough that it is still
        // close to the eye when its place is measured.
        h.Step(3);
        std::vector<EnemyProjectile*> shots = h.world().FindObjectsOfType<EnemyProjectile>();
        ASSERT_EQ(shots.size(), 1u) << dx;
        // An eye on his right shoots left, so dir is -1 for dx 5 and +1 for dx -5.
        float dir = dx > 0 ? -1.f : 1.f;
        qm::Vec2 v = shots[0]->gameObject()->GetComponent<qm::Rigidbody2D>()->velocity();
        EXPECT_FLOAT_EQ(v.x, 10 * dir) << dx;
        EXPECT_FLOAT_EQ(v.y, 0) << dx;
        float fromEye = shots[0]->transform().position().x - e->transform().position().x;
        // Multiplying by dir makes the distance positive on the shooting side for both eyes. The
        // upper limit below is 0.5 for the start plus three frames at 10 units a second: 0.5 + 0.5
        // = 1.
        EXPECT_GT(fromEye * dir, 0.4f) << "it leaves from before the eye";
        EXPECT_LT(fromEye * dir, 0.5f + 3 * 10.f / 60.f);
        Kill(e);
        h.world().Destroy(shots[0]->gameObject());
        h.Step();
    }
}

TEST_F(Eyeballs, OnceHurtFireEveryFireRateWithinTenUnitsSeenOrNotAndNeverBeyond) {
    struct Case {
        float dx, dy;
        int shots; // in 3.2 s
    };
    // The first eye is beyond the sight range of 8 and the second is too high to see him, so
    // neither would fire unhurt; being hurt replaces the sight test by a plain distance of 10.
    const Case cases[] = {
        {9.5f, 0.7f, 3},  // beyond its sight but within 10
        {5, 3.5f, 3},     // above his head
        {10.5f, 0.7f, 0}, // beyond 10: never
    };
    for (const Case& c : cases) {
        PlaceWizard(kWizardX);
        EyeballController* e = Spawn<EyeballController>("Eyeball", kWizardX + c.dx, kFloor + c.dy);
        h.Step(2);
        e->ApplyDamage(1, false);
        // Emptied after the hit, so the 3.2 seconds and the count of shots begin together.
        SFXController::ClearPlayed();
        h.StepSeconds(3.2);
        std::vector<double> times = TimesPlayed(SFXType::EnemyShoot);
        std::string what = std::to_string(c.dx) + ", " + std::to_string(c.dy);
        EXPECT_EQ(static_cast<int>(times.size()), c.shots) << what;
        for (size_t i = 1; i < times.size(); ++i) {
            EXPECT_GE(times[i] - times[i - 1], e->FireRate) << what;
            // The slack of 0.05 is three frames at 60 a second: a shot can only come on a step, so
            // it may fall slightly after FireRate has run out.
            EXPECT_LT(times[i] - times[i - 1], e->FireRate + 0.05) << what;
        }
        Kill(e);
        for (EnemyProjectile* p : h.world().FindObjectsOfType<EnemyProjectile>())
            h.world().Destroy(p->gameObject());
        h.Step();
    }
}

// ------------------------------------------------------------------ Frank

using Franks = CastleEnemies;

TEST_F(Franks, StandStillNotEvenTurningBeyondTheHuntingRangeUntilHurt) {
    struct Case {
        const char* what;
        float dx;
        bool hit, acts;
    };
    // 7.9 and 9 lie on either side of the hunting range. The third case repeats the distance of
    // the first, so the hit alone makes the difference.
    for (Case c : {Case{"beyond range", 9, false, false}, Case{"just within range", 7.9f, false, true},
                   Case{"beyond range but hurt", 9, true, true}}) {
        PlaceWizard(kWizardX);
        SFXController::ClearPlayed();
        FrankController* f = Spawn<FrankController>("Frank", kWizardX + c.dx);
        h.Step(2);
        if (c.hit) f->ApplyDamage(1, false);
        // Long enough for a first volley and some footsteps, so silence in the first case means
        // that he holds still rather than that he is slow to begin.
        h.StepSeconds(2.5);
        // The wizard is on his left; he was made facing right.
        EXPECT_EQ(f->facingRight(), !c.acts) << c.what;
        EXPECT_EQ(f->transform().localScale().x > 0, !c.acts) << c.what;
        EXPECT_EQ(SFXController::CountPlayed(SFXType::EnemyShoot) > 0, c.acts) << c.what;
        EXPECT_EQ(SFXController::CountPlayed(SFXType::FrankWalk) > 0, c.acts) << c.what;
        EXPECT_EQ(AnimatorOf(f)->GetBool("Walking"), c.acts) << c.what;
        if (c.acts) {
            // Negative because the wizard is on his left in all three cases, so an acting Frank
            // walks left at full speed.
            EXPECT_NEAR(Vx(f), -f->maxSpeed, 0.01f) << c.what;
        } else {
            EXPECT_NEAR(Vx(f), 0, 0.01f) << c.what;
            EXPECT_NEAR(f->transform().position().x, kWizardX + c.dx, 0.01f) << c.what;
        }
        Kill(f);
    }
}

TEST_F(Franks, FireFromEachFirePointEveryFireRateAndStillSoundWithNone) {
    for (bool withPoints : {true, false}) {
        SFXController::ClearPlayed();
        FrankController* f = Spawn<FrankController>("Frank", kWizardX + 5);
        f->maxSpeed = 0; // he stays where the points are
        // The marker stays where it is created, so a spark found after the step can be matched
        // with the fire point it came from.
        f->ProjectilePrefab = qm::Prefab("TestSpark");
        if (!withPoints) f->FirePoints.clear();
        size_t perVolley = f->FirePoints.size();
        EXPECT_EQ(perVolley, withPoints ? 2u : 0u);
        int sparks = 0;
        // Sparks are counted and destroyed in the same frame they appear, so none is counted twice
        // and the total can be compared with the volleys.
        for (int i = 0; i < 390; ++i) { // 6.5 s
            h.Step();
            for (qm::GameObject* s : h.world().FindAllWithTag("TestSpark")) {
                bool atAPoint = false;
                for (auto& p : f->FirePoints)
                    atAPoint = atAPoint || qm::Vec2::Distance(p->transform().position().xy(),
                                                              s->transform().position().xy()) < 0.01f;
                EXPECT_TRUE(atAPoint);
                ++sparks;
                h.world().Destroy(s);
            }
        }
        std::vector<double> volleys = TimesPlayed(SFXType::EnemyShoot);
        // Volleys are told by their sound, not by their sparks, so the run without fire points
        // must still reach three or four.
        EXPECT_GE(volleys.size(), 3u);
        EXPECT_LE(volleys.size(), 4u);
        for (size_t i = 1; i < volleys.size(); ++i) {
            EXPECT_GT(volleys[i] - volleys[i - 1], f->FireRate);
            EXPECT_LT(volleys[i] - volleys[i - 1], f->FireRate + 0.05);
        }
        // With two fire points three volleys make 6 sparks; with none the product is 0 although
        // the sounds were played.
        EXPECT_EQ(sparks, static_cast<int>(volleys.size() * perVolley));
        Kill(f);
    }
}

TEST_F(Franks, SparksFlyLevelTowardTheWizardAndHurtHim) {
    for (float dx : {6.f, -6.f}) {
        PlaceWizard(kWizardX);
        // Read again for each side, because the sparks of the first side have already lowered it.
        int health = WizardLife::Instance->Health;
        FrankController* f = Spawn<FrankController>("Frank", kWizardX + dx);
        f->maxSpeed = 0;
        std::vector<FrankShot*> sparks;
        // The loop ends in the frame the first volley appears, so both sparks are caught before
        // they can reach the wizard; 200 frames bound the wait if he never fires.
        for (int i = 0; i < 200 && sparks.empty(); ++i) {
            h.Step();
            sparks = h.world().FindObjectsOfType<FrankShot>();
        }
        ASSERT_EQ(sparks.size(), 2u) << dx;
        h.Step();
        for (FrankShot* s : sparks) {
            qm::Vec2 v = s->gameObject()->GetComponent<qm::Rigidbody2D>()->velocity();
            // Frank on the right sends them left, hence the minus sign. Comparing with the spark's
            // own Speed keeps the check valid if that is retuned.
            EXPECT_FLOAT_EQ(v.x, dx > 0 ? -s->Speed : s->Speed) << dx;
            EXPECT_FLOAT_EQ(v.y, 0) << dx;
        }
        h.StepSeconds(1.2);
        EXPECT_LT(WizardLife::Instance->Health, health) << dx;
        Kill(f);
        h.StepSeconds(1.1); // past the wizard's hit cooldown
    }
}

// ------------------------------------------------------------------ pause

TEST_F(CastleEnemies, PausedEnemiesStandStillAndTheTurretsHoldTheirFire) {
    struct Case {
        const char* name;
        float dx, dy;
        bool testsPause; // its own step stops too, not only its body
    };
    for (Case c :
         {Case{"Vampire", 3, 0.5f, false}, Case{"Wolf", 4, 0.5f, false}, Case{"Frank", 5, 0.5f, true},
          Case{"Eyeball", 5, 0.7f, true}, Case{"Demon", -4, 0.5f, false}}) {
        PlaceWizard(kWizardX);
        EnemyController* e = Spawn<EnemyController>(c.name, kWizardX + c.dx, kFloor + c.dy);
        // The enemy is left to act before the pause, so that the pause has to stop something
        // already under way.
        h.StepSeconds(0.3);
        PauseController::Pause();
        // Shots fired before the pause are dropped here, so any shot counted later was fired
        // during it.
        SFXController::ClearPlayed();
        qm::Vec3 at = e->transform().position();
        bool facing = e->transform().localScale().x > 0;
        h.StepSeconds(2.5);
        // A kinematic body is not moved by gravity or contacts, which is how the pause holds an
        // enemy in place; Resume has to make it dynamic again, as checked below.
        EXPECT_EQ(e->body()->bodyType(), qm::BodyType::Kinematic) << c.name;
        EXPECT_NEAR(qm::Vec2::Distance(e->transform().position().xy(), at.xy()), 0, 0.001f) << c.name;
        // Those whose own step keeps running may still change their facing while the body is held,
        // so the facing is compared only for Frank and the eyeball.
        if (c.testsPause) {
            EXPECT_EQ(e->transform().localScale().x > 0, facing) << c.name << ": not even a turn";
        }
        EXPECT_EQ(SFXController::CountPlayed(SFXType::EnemyShoot), 0) << c.name;
        PauseController::Resume();
        EXPECT_EQ(e->body()->bodyType(), qm::BodyType::Dynamic) << c.name;
        Kill(e);
        for (EnemyProjectile* p : h.world().FindObjectsOfType<EnemyProjectile>())
            h.world().Destroy(p->gameObject());
        h.Step();
    }
}

// ------------------------------------------------------------------ the templates

using CastleTemplates = CastleEnemies;

TEST_F(CastleTemplates, BuildWithoutAnErrorAndPlayTheirGraphs) {
    for (const char* name : {"Vampire", "Wolf", "Demon", "Frank", "Eyeball", "FrankShot"}) {
        // Cleared before the template is built, so errors from building it count as well as those
        // from its first five frames.
        qm::Log::ClearCapture();
        qm::GameObject* go = h.world().Instantiate(qm::Prefab(name), {kWizardX + 6, kFloor + 0.7f, 0});
        ASSERT_NE(go, nullptr) << name;
        if (go->GetComponent<FrankShot>()) {
            EXPECT_NE(go->GetComponent<EnemyProjectile>(), nullptr) << "a spark is an enemy shot";
        }
        h.Step(5);
        for (const qm::LogLine& l : qm::Log::Captured())
            EXPECT_NE(l.level, qm::LogLevel::Error) << name << ": " << l.text;
        // An object may be gone after these frames, as a flying spark can hit something, so its
        // parts are looked at only while it lives.
        if (qm::Alive(go)) {
            auto* a = go->GetComponent<qm::Animator>();
            ASSERT_NE(a, nullptr) << name;
            EXPECT_TRUE(a->valid()) << name;
            EXPECT_NE(go->GetComponent<qm::SpriteRenderer>()->sprite(), nullptr) << name;
            // The spark has no EnemyController, so the tag and the distance checker are asked only
            // of the enemies themselves.
            if (auto* e = go->GetComponent<EnemyController>()) {
                EXPECT_TRUE(go->CompareTag("Enemy")) << name;
                EXPECT_NE(e->EnemyDistanceChecker.get(), nullptr) << name << " called Init";
            }
            h.world().Destroy(go);
        }
        h.Step();
    }
}

TEST_F(CastleTemplates, DieToTheWizardsShotsAllButTheDemon) {
    struct Case {
        const char* name;
        float dy;
        bool dies;
    };
    // With no manager in the scene a damage of 1 stands in, which also keeps the division below
    // from failing.
    int damage = WizardManager::Instance ? WizardManager::Instance->GetDamage() : 1;
    for (Case c : {Case{"Vampire", 0.5f, true}, Case{"Wolf", 0.5f, true}, Case{"Frank", 0.5f, true},
                   Case{"Eyeball", 1.2f, true}, Case{"Demon", 0.5f, false}}) {
        PlaceWizard(kWizardX);
        h.Step(2);
        // The enemy is put 2.5 to his right, so a wizard facing left would send every bolt away
        // from it.
        ASSERT_TRUE(w->FacingRight);
        EnemyController* e = Spawn<EnemyController>(c.name, kWizardX + 2.5f, kFloor + c.dy);
        e->maxSpeed = 0;
        // A wolf that has been hit runs at attackSpeed instead of maxSpeed, so both have to be 0
        // to keep it in the line of fire.
        if (auto* wolf = dynamic_cast<WolfController*>(e)) wolf->attackSpeed = 0;
        // The reference turns false once the enemy is destroyed, while the plain pointer would
        // dangle. The loop therefore tests it before e is used again.
        qm::Ref<EnemyController> alive = e;
        int health = e->health;
        int shots = 0;
        // Twelve shots are the limit that ends the demon's case, since it never dies.
        while (alive && shots < 12) {
            // Put back before each shot, so that a drift, a fall or a push from the last hit
            // cannot make the next bolt miss.
            Place(e, kWizardX + 2.5f, kFloor + c.dy);
            w->Shoot();
            ++shots;
            // Half a second gives the bolt time to arrive and the wizard time to be ready for the
            // next shot.
            h.Step(30);
        }
        EXPECT_EQ(!alive, c.dies) << c.name;
        if (c.dies) {
            // Integer division rounded up: with health 5 and damage 2 it gives (5 + 1) / 2 = 3
            // shots. One bolt more would mean that a hit was lost.
            EXPECT_EQ(shots, (health + damage - 1) / damage) << c.name << ": every bolt tells";
        }
        // A vampire's bats (and anything else) go too, so that nothing lifts the wizard.
        for (qm::GameObject* o : h.world().FindAllWithTag("Enemy"))
            h.world().Destroy(o);
        h.Step();
    }
}

} // namespace

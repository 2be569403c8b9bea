// The enemies of the first world on the small graveyard map: the walkers' wall and
// ledge feelers, the hurt skeleton's chase, the bat's range and drift, the ghost's
// drift and fade, walking sounds by distance, and every template shot dead.
//
// TestingGraveyard: the floor's top is at y = -13 from the left wall (x = 2) to the
// right one (x = 38); a mesa stands 3 tiles higher from x = 20 to a wall at x = 30
// that rises 3 tiles above it. The wizard stands on the floor at x = 4.5.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Animator.h"
#include "engine/render/SpriteRenderer.h"
#include "game/audio/SFXController.h"
#include "game/enemies/BatController.h"
#include "game/enemies/BigZombieController.h"
#include "game/enemies/GhostController.h"
#include "game/enemies/SkeletonController.h"
#include "game/enemies/SlimeController.h"
#include "game/player/WizardController.h"
#include "game/ui/PauseController.h"
#include "tests/game/support/Harness.h"

namespace {

// Runs the real enemy templates on the graveyard map and checks where they turn, whom they chase,
// how they fade and when they are heard. The constants give the map's edges, and expected turning
// points are those edges plus or minus each kind's reach. WalkOf and SetGroundLayers let one test
// drive several controller types that keep their own direction and ground settings. Tests spawn an
// enemy, change its fields before the step that uses them, advance the world at 60 steps a second
// and remove the enemy before the next case.
constexpr float kFloorTop = -13;
constexpr float kMesaTop = -10;
constexpr float kMesaLedge = 20; // the mesa's left edge
constexpr float kMesaWall = 30;  // the face of the wall standing on it

// A walker's direction and facing, whatever its kind.
struct Walk {
    // Negative is left, positive is right and zero is standing; the patrol loops run on its sign.
    float horizontal;
    bool facingRight;
};
// Tries each walking controller in turn. For anything else it records a failure and returns a
// standing walk, whose zero direction also ends the patrol loops at once.
Walk WalkOf(qm::GameObject* go) {
    if (auto* e = go->GetComponent<SlimeController>()) return {e->horizontal(), e->facingRight()};
    if (auto* e = go->GetComponent<SkeletonController>()) return {e->horizontal(), e->facingRight()};
    if (auto* e = go->GetComponent<BigZombieController>()) return {e->horizontal(), e->facingRight()};
    if (auto* e = go->GetComponent<GhostController>()) return {e->horizontal(), e->facingRight()};
    ADD_FAILURE() << go->name() << " is no walker";
    return {0, true};
}
// Sets the layers the feelers look for; 0 makes them find nothing at all.
void SetGroundLayers(qm::GameObject* go, uint32_t layers) {
    if (auto* e = go->GetComponent<SlimeController>()) e->groundLayers = layers;
    if (auto* e = go->GetComponent<SkeletonController>()) e->groundLayers = layers;
    if (auto* e = go->GetComponent<BigZombieController>()) e->groundLayers = layers;
    if (auto* e = go->GetComponent<GhostController>()) e->groundLayers = layers;
}

class GraveyardEnemies : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(h.Load("TestingGraveyard"));
        h.StepSeconds(1.2);
        w = h.wizard();
        ASSERT_NE(w, nullptr);
        // Taken after he has settled, so offsets from it are measured from his feet on the floor.
        wizardAt = w->transform().position().xy();
        SFXController::ClearPlayed();
    }
    void TearDown() override {
        // The pause flag is static, so a test that stops early between Pause and Resume would
        // otherwise leave the next one frozen.
        if (PauseController::Paused) PauseController::Resume();
    }
    // A copy of the template, its middle at `at` (a walker's middle stands half a tile above its feet).
    qm::GameObject* Spawn(const char* kind, qm::Vec2 at) {
        qm::GameObject* go = h.world().Instantiate(qm::Prefab(kind), {at.x, at.y, 0});
        // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in
        // a function that returns one.
        EXPECT_NE(go, nullptr) << kind;
        return go;
    }
    void Remove(qm::GameObject* go) {
        h.world().Destroy(go);
        // The step lets the destruction take effect, so the old enemy is gone before another is
        // spawned.
        h.Step();
    }
    qm::Vec2 Velocity(qm::GameObject* go) { return go->GetComponent<qm::Rigidbody2D>()->velocity(); }

    Harness h;
    WizardController* w = nullptr;
    qm::Vec2 wizardAt;
};

// The slime's short feelers turn it at about 29.6 and 20.2, the skeleton's and big zombie's longer
// ones at 29 and 21. A hurt skeleton is left out because it chases the wizard instead of
// patrolling.
TEST_F(GraveyardEnemies, WalkersTurnShortOfTheWallAndTheLedgeByTheirFeelers) {
    struct Case {
        const char* kind;
        float wallReach, ledgeReach;
        bool hurt; // the slime and the big zombie patrol on when hurt
    };
    for (Case c :
         {Case{"Slime", 0.4f, 0.2f, false}, Case{"Slime", 0.4f, 0.2f, true}, Case{"Skeleton", 1, 1, false},
          Case{"BigZombie", 1, 1, false}, Case{"BigZombie", 1, 1, true}}) {
        SCOPED_TRACE(std::string(c.kind) + (c.hurt ? " (hurt)" : ""));
        qm::GameObject* go = Spawn(c.kind, {25, kMesaTop + 0.5f});
        h.Step();
        // One point leaves both kinds alive, the slime having 2 health and the big zombie 6.
        if (c.hurt) go->GetComponent<EnemyController>()->ApplyDamage(1, false);
        // Out to the wall, where it turns...
        float maxX = 0, minX = 100;
        // The eight second cap makes a walker that never turns fail the check below instead of
        // hanging the test. One that does not start out to the right skips the loop, leaves maxX
        // at 0 and fails too.
        for (int i = 0; i < 60 * 8 && WalkOf(go).horizontal > 0; ++i) {
            h.Step();
            maxX = std::max(maxX, go->transform().position().x);
        }
        EXPECT_NEAR(maxX, kMesaWall - c.wallReach, 0.08f);
        // Gives the facing and the mirrored scale time to follow the new direction.
        h.Step(2);
        EXPECT_FALSE(WalkOf(go).facingRight);
        EXPECT_LT(go->transform().localScale().x, 0) << "the sprite is mirrored";
        // ...and back to the ledge, where it turns again.
        for (int i = 0; i < 60 * 12 && WalkOf(go).horizontal < 0; ++i) {
            h.Step();
            minX = std::min(minX, go->transform().position().x);
        }
        EXPECT_NEAR(minX, kMesaLedge + c.ledgeReach, 0.08f);
        // Half a second past the turn, long enough to show that it walks back inward and did not
        // slip off the edge.
        h.Step(30);
        EXPECT_TRUE(WalkOf(go).facingRight);
        EXPECT_GT(go->transform().localScale().x, 0);
        EXPECT_GT(go->transform().position().y, kMesaTop) << "still on the mesa";
        Remove(go);
    }
}

// The wizard stands far to the left at x = 4.5, so the chase leads over the ledge at x = 20, where
// a patrolling skeleton would have turned back.
TEST_F(GraveyardEnemies, AHurtSkeletonWalksOffTheLedgeTowardTheWizard) {
    qm::GameObject* go = Spawn("Skeleton", {25, kMesaTop + 0.5f});
    auto* skeleton = go->GetComponent<SkeletonController>();
    // These steps let the skeleton find the wizard before it is hit.
    h.Step(10);
    ASSERT_EQ(skeleton->player(), w->gameObject()) << "it has found the wizard";
    EXPECT_GT(Velocity(go).x, 0) << "patrolling right, away from him";
    skeleton->ApplyDamage(1, false);
    h.Step(3);
    EXPECT_LT(skeleton->horizontal(), 0) << "it turned toward the wizard";
    h.StepSeconds(4);
    EXPECT_LT(go->transform().position().x, kMesaLedge - 0.5f);
    EXPECT_NEAR(go->transform().position().y, kFloorTop + 0.5f, 0.1f) << "down on the floor";
    EXPECT_LT(Velocity(go).x, 0) << "still coming";
    // Still set after the fall, so the chase has not lapsed into patrolling.
    EXPECT_TRUE(skeleton->takenDamage);
}

TEST_F(GraveyardEnemies, AHurtSkeletonPressesOnAgainstAWallBetweenItAndTheWizard) {
    // The wizard beyond the wall on the mesa, on the floor to its right.
    w->transform().SetPosition({34.5f, kFloorTop, 0});
    h.Step(10);
    qm::GameObject* go = Spawn("Skeleton", {27, kMesaTop + 0.5f});
    auto* skeleton = go->GetComponent<SkeletonController>();
    h.Step(2);
    skeleton->ApplyDamage(1, false);
    h.StepSeconds(2);
    // Checked on every frame, since a skeleton that flipped away and back would look right in a
    // single check at the end.
    for (int i = 0; i < 30; ++i) {
        h.Step();
        ASSERT_TRUE(skeleton->facingRight()) << "frame " << i;
        ASSERT_EQ(skeleton->horizontal(), 1) << "frame " << i;
    }
    // A patrol would have turned it 1 unit short of the wall; here only its own body stops it, 0.3
    // from its middle.
    EXPECT_NEAR(go->transform().position().x, kMesaWall - 0.3f, 0.05f) << "up against the wall";
}

TEST_F(GraveyardEnemies, AHurtSkeletonWithoutAWizardGoesBackToPatrolling) {
    qm::GameObject* go = Spawn("Skeleton", {25, kMesaTop + 0.5f});
    auto* skeleton = go->GetComponent<SkeletonController>();
    h.Step(10);
    // Removed after the skeleton has found him, so the hit comes when the player it knew is gone.
    h.world().Destroy(w->gameObject());
    h.Step();
    skeleton->ApplyDamage(1, false);
    h.Step();
    EXPECT_FALSE(skeleton->takenDamage);
    h.StepSeconds(8);
    // Its middle would be at about -12.5 on the floor below, so being above the mesa's top at -10
    // shows it never walked off.
    EXPECT_GT(go->transform().position().y, kMesaTop) << "it turned at the ledge";
}

// The range is exclusive: at exactly AttackDistance the bat stays still, and only nearer does it
// chase. The case at 5 sets the range to the measured distance so that rounding cannot put the bat
// inside.
TEST_F(GraveyardEnemies, ABatChasesOnlyInsideItsAttackDistance) {
    struct Case {
        float distance; // from the wizard, up and to the right at 45 degrees
        bool chases;
    };
    for (Case c : {Case{5, false}, Case{4, true}}) {
        SCOPED_TRACE(c.distance);
        // Equal steps right and up of distance / sqrt(2) give a diagonal of that length: 4 becomes
        // about (2.83, 2.83).
        float k = c.distance / std::sqrt(2.f);
        qm::GameObject* go = Spawn("Bat", wizardAt + qm::Vec2{k, k});
        auto* bat = go->GetComponent<BatController>();
        ASSERT_FLOAT_EQ(bat->AttackDistance, 5);
        // Exactly at the edge of its range, however the sum rounds.
        if (!c.chases) bat->AttackDistance = (wizardAt - go->transform().position().xy()).Length();
        h.Step();
        qm::Vec2 v = Velocity(go);
        if (!c.chases) {
            h.Step(10);
            EXPECT_EQ(Velocity(go), qm::Vec2{});
            EXPECT_EQ(bat->targetDirection(), qm::Vec2{});
        } else {
            EXPECT_NEAR(v.x, -bat->maxSpeed / std::sqrt(2.f), 1e-3f);
            // At 45 degrees both parts of the direction are equal, so the doubled vertical speed
            // shows directly as vy = 2 * vx.
            EXPECT_NEAR(v.y, 2 * v.x, 1e-3f) << "it dives twice as fast as it flies sideways";
            // Further on, wherever the wizard lies.
            h.Step(10);
            qm::Vec2 d = bat->targetDirection();
            // The direction stays a unit vector; the doubling is applied to the velocity alone.
            // The dive has left the 45 degree line by now, so the checks use the bat's own
            // direction.
            EXPECT_NEAR(d.Length(), 1, 1e-4f);
            EXPECT_NEAR(Velocity(go).x, d.x * bat->maxSpeed, 1e-3f);
            EXPECT_NEAR(Velocity(go).y, d.y * 2 * bat->maxSpeed, 1e-3f);
        }
        Remove(go);
    }
}

TEST_F(GraveyardEnemies, ABatThatLeavesItsRangeDriftsOnWithItsLastVelocity) {
    // About 4.24 units from his feet, inside the range of 5, so it is chasing before the range is
    // cut.
    qm::GameObject* go = Spawn("Bat", wizardAt + qm::Vec2{3, 3});
    auto* bat = go->GetComponent<BatController>();
    h.Step(5);
    qm::Vec2 v = Velocity(go);
    ASSERT_LT(v.x, 0);
    bat->AttackDistance = 1; // the wizard is out of its range now
    qm::Vec2 from = go->transform().position().xy();
    h.Step(12);
    EXPECT_EQ(bat->targetDirection(), qm::Vec2{});
    EXPECT_NEAR(Velocity(go).x, v.x, 1e-4f);
    EXPECT_NEAR(Velocity(go).y, v.y, 1e-4f);
    qm::Vec2 moved = go->transform().position().xy() - from;
    // Twelve steps at 60 a second are 0.2 s, so the drift should cover a fifth of its velocity.
    EXPECT_NEAR(moved.x, v.x * 12 / 60, 0.02f);
    EXPECT_NEAR(moved.y, v.y * 12 / 60, 0.02f);
}

TEST_F(GraveyardEnemies, AGhostSetLeftStartsLeftAndFlipsOnItsFirstStep) {
    for (bool left : {false, true}) {
        SCOPED_TRACE(left ? "left" : "right");
        qm::GameObject* go = Spawn("Ghost", {10, -8.5f});
        auto* ghost = go->GetComponent<GhostController>();
        // Set after spawning but before the first step, which is when the ghost reads it; until
        // then the sprite still faces right.
        ghost->left = left;
        EXPECT_GT(go->transform().localScale().x, 0);
        h.Step();
        float dir = left ? -1.f : 1.f;
        EXPECT_EQ(ghost->horizontal(), dir);
        EXPECT_EQ(ghost->facingRight(), !left);
        EXPECT_EQ(go->transform().localScale().x > 0, !left) << "flipped on the first step";
        EXPECT_FLOAT_EQ(Velocity(go).x, dir * ghost->maxSpeed);
        h.Step(30);
        // Half a second later it must lie on the side it was sent to, so it really moved and did
        // not merely face that way.
        EXPECT_EQ(go->transform().position().x > 10, !left);
        Remove(go);
    }
}

TEST_F(GraveyardEnemies, AGhostDriftsBetweenWallsAndIgnoresLedges) {
    // In the air above the floor: no ground below it, and it still never turns
    // until the wall ahead (the one on the mesa, or the map's left wall).
    qm::GameObject* go = Spawn("Ghost", {25, -8.5f});
    auto* ghost = go->GetComponent<GhostController>();
    float maxX = 0, minX = 100;
    for (int i = 0; i < 60 * 6 && ghost->horizontal() > 0; ++i) {
        h.Step();
        maxX = std::max(maxX, go->transform().position().x);
    }
    EXPECT_NEAR(maxX, kMesaWall - GhostController::WallReach, 0.05f);
    for (int i = 0; i < 60 * 30 && ghost->horizontal() < 0; ++i) {
        h.Step();
        minX = std::min(minX, go->transform().position().x);
    }
    EXPECT_NEAR(minX, 2 + GhostController::WallReach, 0.05f);
    EXPECT_NEAR(go->transform().position().y, -8.5f, 0.01f) << "weightless";
}

// The fade stops at the ends and turns there without carrying the excess over. At a rate of 0.3,
// 0.9 goes to 1 rather than 1.2 and the next step gives 0.7; going down, 0.1 goes to 0 and then
// rises to 0.3.
TEST_F(GraveyardEnemies, AGhostFadesInAndOutByItsRateEveryPhysicsStepWithinZeroAndOne) {
    struct Case {
        float rate;
        std::vector<float> alphas; // after each step
    };
    for (const Case& c : {Case{0.25f, {0.25f, 0.5f, 0.75f, 1, 0.75f, 0.5f, 0.25f, 0, 0.25f}},
                          Case{0.3f, {0.3f, 0.6f, 0.9f, 1, 0.7f, 0.4f, 0.1f, 0, 0.3f, 0.6f}}}) {
        SCOPED_TRACE(c.rate);
        qm::GameObject* go = Spawn("Ghost", {10, -8.5f});
        auto* ghost = go->GetComponent<GhostController>();
        ghost->fadeRate = c.rate;
        for (size_t i = 0; i < c.alphas.size(); ++i) {
            h.Step();
            if (i == 0) {
                EXPECT_TRUE(ghost->fadingUp());
            }
            EXPECT_NEAR(ghost->alpha(), c.alphas[i], 1e-5f) << "step " << i + 1;
            qm::Color col = go->GetComponent<qm::SpriteRenderer>()->color;
            // Fading must change alpha alone, so the three colour parts still add up to 3.
            EXPECT_EQ(col.r + col.g + col.b, 3) << "it stays white";
        }
        Remove(go);
    }
}

TEST_F(GraveyardEnemies, APausedGhostHoldsItsFadeAndItsPlace) {
    qm::GameObject* go = Spawn("Ghost", {10, -8.5f});
    auto* ghost = go->GetComponent<GhostController>();
    ghost->fadeRate = 0.05f;
    // Six steps of 0.05 bring it to about 0.3, well short of 1, so the step after resuming must
    // still add 0.05.
    h.Step(6);
    float alpha = ghost->alpha();
    ASSERT_GT(alpha, 0);
    PauseController::Pause();
    qm::Vec2 at = go->transform().position().xy();
    h.Step(20);
    EXPECT_FLOAT_EQ(ghost->alpha(), alpha);
    EXPECT_EQ(go->transform().position().xy(), at);
    PauseController::Resume();
    h.Step();
    EXPECT_NEAR(ghost->alpha(), alpha + 0.05f, 1e-5f);
    EXPECT_FLOAT_EQ(Velocity(go).x, ghost->maxSpeed) << "drifting on";
}

TEST_F(GraveyardEnemies, WalkingSoundsPlayOnlyWithinEightUnitsOfTheWizard) {
    struct Case {
        const char* kind;
        SFXType sound;
        qm::Vec2 offset;      // from the wizard's feet
        float attackDistance; // bats only (100 chases from anywhere), slowed so as never to reach him
        bool heard;
    };
    for (Case c :
         {Case{"Slime", SFXType::SlimeWalk, {3, 0.5f}, 0, true},
          Case{"Slime", SFXType::SlimeWalk, {21, 3.5f}, 0, false},
          Case{"Skeleton", SFXType::SkeletonWalk, {3, 0.5f}, 0, true},
          Case{"Skeleton", SFXType::SkeletonWalk, {21, 3.5f}, 0, false},
          Case{"Bat", SFXType::BatFly, {3, 3}, 5, true}, Case{"Bat", SFXType::BatFly, {16, 8}, 100, false}}) {
        SCOPED_TRACE(std::string(c.kind) + (c.heard ? " near" : " far"));
        qm::GameObject* go = Spawn(c.kind, wizardAt + c.offset);
        if (auto* bat = go->GetComponent<BatController>()) {
            bat->AttackDistance = c.attackDistance;
            // Even diving at twice this, 0.6 units a second, it covers less than 1.3 units in the
            // 2.1 s of the test, so near stays near and far stays far.
            bat->maxSpeed = 0.3f;
        }
        h.StepSeconds(0.6); // its distance rating has been taken by now
        // Drops sounds made before the first distance rating, which could not yet depend on the
        // distance.
        SFXController::ClearPlayed();
        h.StepSeconds(1.5);
        if (auto* bat = go->GetComponent<BatController>()) {
            // Shows that a silent far bat is silent because of its distance and not because it is
            // idle.
            EXPECT_NE(bat->targetDirection(), qm::Vec2{}) << "chasing, heard or not";
        }
        EXPECT_EQ(SFXController::CountPlayed(c.sound) > 0, c.heard);
        for (const SFXController::Played& p : SFXController::PlayedSounds())
            if (p.type == c.sound) {
                EXPECT_GE(p.distanceVolume, 0);
            }
        Remove(go);
    }
}

// With no layers to find, the ledge feeler reports a drop at each step, so slime, skeleton and big
// zombie reverse every time. The ghost has no ledge feeler and keeps its direction.
TEST_F(GraveyardEnemies, WithoutGroundLayersAWalkerTurnsAtEveryStep) {
    struct Case {
        const char* kind;
        bool turnsEveryStep; // the ghost feels only for walls, and without ground finds none
    };
    for (Case c :
         {Case{"Slime", true}, Case{"Skeleton", true}, Case{"BigZombie", true}, Case{"Ghost", false}}) {
        SCOPED_TRACE(c.kind);
        qm::GameObject* go = Spawn(c.kind, {10, kFloorTop + 0.5f});
        SetGroundLayers(go, 0);
        std::vector<float> seen;
        for (int i = 0; i < 6; ++i) {
            h.Step();
            seen.push_back(WalkOf(go).horizontal);
        }
        for (size_t i = 1; i < seen.size(); ++i)
            EXPECT_EQ(seen[i], c.turnsEveryStep ? -seen[i - 1] : seen[i - 1]) << "step " << i;
        Remove(go);
    }
}

TEST_F(GraveyardEnemies, EveryTemplateBuildsCleanlyAndDiesToTheWizardsShots) {
    struct Case {
        const char* kind;
        float height; // of its middle above the floor: walkers stand, flyers hang at the shots' height
        int health;
    };
    for (Case c : {Case{"Slime", 0.5f, 2}, Case{"Skeleton", 0.5f, 3}, Case{"Bat", 0.85f, 1},
                   Case{"Ghost", 0.85f, 2}, Case{"BigZombie", 0.5f, 6}}) {
        SCOPED_TRACE(c.kind);
        // Cleared before spawning, so the error count below covers building the template and its
        // first steps.
        qm::Log::ClearCapture();
        qm::Ref<qm::GameObject> go = Spawn(c.kind, {wizardAt.x + 3, kFloorTop + c.height});
        auto* enemy = go->GetComponent<EnemyController>();
        ASSERT_NE(enemy, nullptr);
        EXPECT_EQ(enemy->health, c.health);
        EXPECT_TRUE(go->CompareTag("Enemy"));
        // At a range of 0 no distance is near enough to chase, so the bat stays in the line of
        // fire.
        if (auto* bat = go->GetComponent<BatController>()) bat->AttackDistance = 0; // let it hang there
        h.Step(5);
        EXPECT_EQ(qm::Log::Count(qm::LogLevel::Error, ""), 0);
        auto* animator = go->GetComponent<qm::Animator>();
        ASSERT_NE(animator, nullptr);
        EXPECT_TRUE(animator->valid());
        EXPECT_NE(go->GetComponent<qm::SpriteRenderer>()->sprite(), nullptr) << "something to see";
        SFXController::ClearPlayed();
        // Up to three shots for each point of health leaves room for misses by a moving target;
        // the big zombie's 6 health allows 18. The loop ends as soon as the Ref turns false.
        for (int shot = 0; shot < 3 * c.health && go; ++shot) {
            h.Tap("<Keyboard>/space");
            h.StepSeconds(0.5);
        }
        EXPECT_FALSE(go) << "shot dead";
        // Each hit takes one point and sounds once, the killing hit included, so the hurt sounds
        // equal the starting health.
        EXPECT_EQ(SFXController::CountPlayed(SFXType::EnemyHurt), c.health);
        EXPECT_EQ(SFXController::CountPlayed(SFXType::EnemyDie), 1);
    }
}

} // namespace

// Straight enemy shots: the wizard hurt without a wall sound, walls heard by
// distance, shots that fly on, and freezing while paused.
#include <gtest/gtest.h>

#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/audio/SFXController.h"
#include "game/enemies/EnemyProjectile.h"
#include "game/player/WizardController.h"
#include "game/player/WizardLife.h"
#include "game/ui/PauseController.h"
#include "tests/game/support/Harness.h"

namespace {

// Fires single enemy shots in the ledge level and follows each to its end. SetUp lets the wizard
// settle, and Shot places a projectile level with his body and fires it horizontally, so the signs
// of the offset and speed decide whether it meets him, a wall or a hazard. The tests then step the
// world for a time worked out from distance and speed. A Ref to the shot turns false once it is
// removed, which is how they tell whether it ended.
class EnemyShots : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(h.Load("TestingLedge"));
        h.StepSeconds(1.2);
        w = h.wizard();
        SFXController::ClearPlayed();
    }
    // Positive dx is to the wizard's right and negative vx flies left, so Shot(3, -8) comes at him
    // while Shot(-2, -8) leaves him behind.
    qm::Ref<EnemyProjectile> Shot(float dx, float vx) {
        qm::GameObject* go =
            h.world().Instantiate(qm::Prefab("EnemyShot"), w->transform().position() + qm::Vec3{dx, 0.7f, 0});
        auto* p = go->GetComponent<EnemyProjectile>();
        p->Fire({vx, 0});
        return p;
    }
    Harness h;
    WizardController* w = nullptr;
};

TEST_F(EnemyShots, AShotThatStrikesTheWizardHurtsHimWithoutAWallSound) {
    int health = WizardLife::Instance->Health;
    qm::Ref<EnemyProjectile> s = Shot(3, -8);
    // Three units at 8 units a second take under 0.4 s, so the shot has struck well before this
    // ends.
    h.StepSeconds(0.6);
    EXPECT_FALSE(s);
    EXPECT_EQ(WizardLife::Instance->Health, health - 1);
    EXPECT_EQ(SFXController::CountPlayed(SFXType::ProjectileHitWall), 0);
}

TEST_F(EnemyShots, AShotThatStrikesAWallIsHeardByItsDistance) {
    qm::Ref<EnemyProjectile> s = Shot(-2, -8); // at the wall on the left
    h.StepSeconds(1.5);
    EXPECT_FALSE(s);
    // An ASSERT, because back() below needs at least one recorded sound.
    ASSERT_EQ(SFXController::CountPlayed(SFXType::ProjectileHitWall), 1);
    float v = SFXController::PlayedSounds().back().distanceVolume;
    EXPECT_LT(v, 1.f);
    EXPECT_GT(v, -1.f);
}

TEST_F(EnemyShots, AShotThatFliesOnIsRemovedTenSecondsAfterItsContact) {
    int health = WizardLife::Instance->Health;
    qm::Ref<EnemyProjectile> s = Shot(3, -2);
    // Set before the first step, so it already holds when the shot meets the wizard.
    s->DestroyOnHit = false;
    h.StepSeconds(2.5);
    ASSERT_TRUE(s) << "it flies on through the wizard";
    EXPECT_EQ(WizardLife::Instance->Health, health - 1);
    // Stopped in the air so that it cannot reach a wall, leaving the time limit as the thing that
    // ends it.
    s->gameObject()->GetComponent<qm::Rigidbody2D>()->SetVelocity({0, 0});
    h.StepSeconds(6); // the contact came about 1.3 s into its flight
    EXPECT_TRUE(s);
    // Now 11.5 s after firing, just past the limit at about 1.3 + 10 = 11.3 s; the check before it
    // came at 8.5 s, when the shot still had to be there.
    h.StepSeconds(3);
    EXPECT_FALSE(s);
}

TEST_F(EnemyShots, PausingFreezesAShotAndResumingGivesItsVelocityBack) {
    // Starts 8 units off and flies away from the wizard, so nothing but the pause can alter its
    // speed.
    qm::Ref<EnemyProjectile> s = Shot(8, 3);
    h.Step(2);
    PauseController::Pause();
    float x = s->transform().position().x;
    h.Step(10);
    EXPECT_FLOAT_EQ(s->transform().position().x, x);
    PauseController::Resume();
    // Read straight after Resume with no step between, so the velocity must be restored by the
    // resume itself.
    EXPECT_FLOAT_EQ(s->gameObject()->GetComponent<qm::Rigidbody2D>()->velocity().x, 3.f);
}

} // namespace

namespace {
TEST_F(EnemyShots, AShotFliesOverLavaAndSpikes) {
    for (const char* hazard : {"Lava", "Spikes"}) {
        SCOPED_TRACE(hazard);
        qm::GameObject* pit =
            h.world().Instantiate(qm::Prefab(hazard), w->transform().position() + qm::Vec3{4, 0, 0});
        ASSERT_NE(pit, nullptr);
        // Widened to reach from about 3 to 5 units from the wizard. The shot starts at 2 and
        // covers 4 * 0.75 = 3 units, so it passes through the whole width.
        if (auto* box = pit->GetComponent<qm::BoxCollider2D>()) box->SetSize({2, 3});
        qm::Ref<EnemyProjectile> s = Shot(2, 4); // away from the wizard, through the hazard
        h.StepSeconds(0.75);
        EXPECT_TRUE(s) << "the shot ended on the hazard's trigger";
        EXPECT_EQ(SFXController::CountPlayed(SFXType::ProjectileHitWall), 0);
        if (s) h.world().Destroy(s->gameObject());
        // Both are cleared away so that the next hazard is tested alone.
        h.world().Destroy(pit);
        h.Step();
    }
}
} // namespace

// The devil's shot: aimed once at the wizard and turned along its flight, it
// hurts him by striking him, is heard on a wall, and stands still while paused.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/Rigidbody2D.h"
#include "game/audio/SFXController.h"
#include "game/enemies/DevilProjectile.h"
#include "game/player/WizardController.h"
#include "game/player/WizardLife.h"
#include "game/ui/PauseController.h"
#include "tests/game/support/Harness.h"

namespace {

// The ledge level: a floor five tiles thick (y = -11 to -16) from x = 0 to 21,
// a drop beyond it.
class DevilShots : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(h.Load("TestingLedge"));
        h.StepSeconds(1.2);
        w = h.wizard();
        ASSERT_NE(w, nullptr);
        SFXController::ClearPlayed();
    }
    void TearDown() override {
        if (PauseController::Paused) PauseController::Resume();
    }
    qm::Ref<DevilProjectile> Shot(qm::Vec3 at) {
        qm::GameObject* go = h.world().Instantiate(qm::Prefab("DevilShot"), at);
        EXPECT_NE(go, nullptr);
        return go ? go->GetComponent<DevilProjectile>() : nullptr;
    }
    qm::Vec2 Velocity(DevilProjectile* s) {
        return s->gameObject()->GetComponent<qm::Rigidbody2D>()->velocity();
    }
    Harness h;
    WizardController* w = nullptr;
};

struct AimCase {
    qm::Vec2 offset; // of the shot from the wizard
    float degrees;
    qm::Vec2 velocity;
};

class DevilAim : public DevilShots, public ::testing::WithParamInterface<AimCase> {};

TEST_P(DevilAim, FliesStraightAtTheWizardTurnedAlongItsFlight) {
    // Over the drop, so that nothing is in the way.
    w->transform().SetPosition({30, -5, 0});
    const AimCase& c = GetParam();
    qm::Ref<DevilProjectile> s = Shot(qm::Vec3{30 + c.offset.x, -5 + c.offset.y, 0});
    h.Step();
    ASSERT_TRUE(s);
    qm::Vec2 v = Velocity(s.get());
    EXPECT_NEAR(v.x, c.velocity.x, 0.05f);
    EXPECT_NEAR(v.y, c.velocity.y, 0.05f);
    float turn = std::remainder(s->transform().rotation() - c.degrees, 360.f);
    EXPECT_NEAR(turn, 0.f, 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Shots, DevilAim,
                         ::testing::Values(AimCase{{0, -4}, 90, {0, 6}},            // straight above
                                           AimCase{{4, 0}, 180, {-6, 0}},           // to the left
                                           AimCase{{-4, 0}, 0, {6, 0}},             // to the right
                                           AimCase{{-3, -3}, 45, {4.243f, 4.243f}}, // up and right
                                           AimCase{{3, 3}, -135, {-4.243f, -4.243f}}));

TEST_F(DevilShots, ItAimsOnceAndDoesNotFollow) {
    w->transform().SetPosition({30, -5, 0});
    qm::Ref<DevilProjectile> s = Shot({26, -5, 0});
    h.Step();
    w->transform().SetPosition({30, 5, 0});
    h.Step(5);
    ASSERT_TRUE(s);
    EXPECT_NEAR(Velocity(s.get()).x, 6.f, 0.01f);
    EXPECT_NEAR(Velocity(s.get()).y, 0.f, 0.01f);
}

TEST_F(DevilShots, StrikingTheWizardHurtsHimWithoutAWallSound) {
    WizardLife* life = WizardLife::Instance.get();
    int health = life->Health;
    // From over his head: it aims at where he stands, his feet.
    qm::Ref<DevilProjectile> s = Shot(w->transform().position() + qm::Vec3{0, 4, 0});
    bool effect = false;
    for (int i = 0; i < 90 && s; ++i) {
        h.Step();
        if (!s && h.world().Find("ShotHit")) effect = true;
    }
    EXPECT_FALSE(s);
    EXPECT_TRUE(effect) << "its effect where it ended";
    EXPECT_EQ(life->Health, health - 1);
    EXPECT_EQ(SFXController::CountPlayed(SFXType::ProjectileHitWall), 0);
}

TEST_F(DevilShots, AWallEndsItWithTheWallSoundByItsDistance) {
    WizardLife* life = WizardLife::Instance.get();
    int health = life->Health;
    // Under the floor: it flies up into the underside of the ground.
    qm::Ref<DevilProjectile> s = Shot(w->transform().position() + qm::Vec3{0, -7, 0});
    h.StepSeconds(1);
    EXPECT_FALSE(s);
    EXPECT_EQ(life->Health, health);
    ASSERT_EQ(SFXController::CountPlayed(SFXType::ProjectileHitWall), 1);
    float v = SFXController::PlayedSounds().back().distanceVolume;
    // It ends against the underside of the floor (y = -16), 5 units and its radius below his feet.
    EXPECT_NEAR(v, 1 - 5.22f / 8, 0.01f);
}

TEST_F(DevilShots, PausingFreezesItAndResumingGivesItsVelocityBackAndItNeverTimesOut) {
    qm::Ref<DevilProjectile> s = Shot(w->transform().position() + qm::Vec3{0, -40, 0}); // far out of view
    h.Step(2);
    ASSERT_TRUE(s);
    qm::Vec2 v = Velocity(s.get());
    PauseController::Pause();
    float y = s->transform().position().y;
    h.Step(20);
    EXPECT_FLOAT_EQ(s->transform().position().y, y);
    PauseController::Resume();
    EXPECT_FLOAT_EQ(Velocity(s.get()).x, v.x);
    EXPECT_FLOAT_EQ(Velocity(s.get()).y, v.y);
    h.StepSeconds(3);
    ASSERT_TRUE(s) << "no time limit, and not removed out of view";
    EXPECT_GT(s->transform().position().y, y + 10);
}

} // namespace

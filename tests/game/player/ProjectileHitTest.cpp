// What the wizard's shot does to what it strikes: the wizard's power at the
// moment of the hit, no wall sound on an enemy, a shield swallowing it, and a
// line of fire low enough for anything a tile tall on the wizard's floor.
#include <gtest/gtest.h>

#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/audio/SFXController.h"
#include "game/enemies/EnemyController.h"
#include "game/player/WizardController.h"
#include "game/state/WizardManager.h"
#include "tests/game/support/Harness.h"

namespace {

class Shots : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(h.Load("TestingLedge"));
        h.StepSeconds(1);
        w = h.wizard();
        ASSERT_NE(w, nullptr);
        SFXController::ClearPlayed();
    }
    // A static target, one unit wide, standing on the floor `dx` units in front of the wizard.
    qm::GameObject* Target(float dx, const char* tag, float height = 2) {
        qm::GameObject* go = h.world().CreateObject("Target");
        go->SetTag(tag);
        go->SetLayer(qm::Layers::NameToLayer("Enemy"));
        go->transform().SetPosition(w->transform().position() + qm::Vec3{dx, height / 2, 0});
        go->AddComponent<qm::BoxCollider2D>()->SetSize({1, height});
        go->AddComponent<EnemyController>()->health = 100;
        return go;
    }
    Harness h;
    WizardController* w = nullptr;
};

TEST_F(Shots, AnEnemyTakesThePowerOfTheMomentOfTheHitAndNoWallSoundPlays) {
    qm::GameObject* enemy = Target(6, "Enemy");
    int before = WizardManager::Instance->GetDamage();
    h.Tap("<Keyboard>/space");
    h.Step(5);
    WizardManager::Instance->IncreaseDamage(); // a potion drunk while the bolt flies
    h.StepSeconds(1);
    EXPECT_EQ(enemy->GetComponent<EnemyController>()->damageTaken(), before + 1);
    EXPECT_EQ(SFXController::CountPlayed(SFXType::ProjectileHitWall), 0);
    EXPECT_EQ(h.world().Find("WizardShot"), nullptr);
}

TEST_F(Shots, AShieldSwallowsTheShotSilently) {
    qm::GameObject* shield = Target(4, "Shield");
    h.Tap("<Keyboard>/space");
    h.StepSeconds(1);
    EXPECT_EQ(shield->GetComponent<EnemyController>()->damageTaken(), 0);
    EXPECT_EQ(SFXController::CountPlayed(SFXType::ProjectileHitWall), 0);
    qm::GameObject* shot = h.world().FindIncludingInactive("WizardShot");
    ASSERT_NE(shot, nullptr) << "the shot stays, switched off";
    EXPECT_FALSE(shot->activeSelf());
}

TEST_F(Shots, AShotKeepsItsDirectionWhenTheWizardTurns) {
    h.Tap("<Keyboard>/space");
    h.Press("<Keyboard>/a");
    h.Step(5);
    qm::GameObject* shot = h.world().Find("WizardShot");
    ASSERT_NE(shot, nullptr);
    EXPECT_FLOAT_EQ(shot->GetComponent<qm::Rigidbody2D>()->velocity().x, 10.f);
}

TEST_F(Shots, EveryShotOfAStandingOrWalkingWizardStrikesATargetOneTileTallOnItsFloor) {
    // Shots a twelfth of a second apart for most of a second: the idle's four frames
    // and the walk's six all fire, the lowered poses and the raised ones.
    struct Case {
        const char* how;
        const char* hold; // the key held while shooting, if any
    };
    for (Case c : {Case{"standing", nullptr}, Case{"walking", "<Keyboard>/d"}}) {
        SCOPED_TRACE(c.how);
        ASSERT_TRUE(h.Load("TestingLedge"));
        h.StepSeconds(1);
        w = h.wizard();
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(w->groundedNow());
        qm::GameObject* target = Target(7, "Enemy", 1);
        auto* enemy = target->GetComponent<EnemyController>();
        enemy->health = 1000;
        SFXController::ClearPlayed();
        float feet = w->transform().position().y;
        if (c.hold) h.Press(c.hold);
        int shots = 0;
        for (; shots < 10; ++shots) {
            h.Tap("<Keyboard>/space");
            h.StepSeconds(1.0 / 12);
        }
        if (c.hold) h.Release(c.hold);
        EXPECT_NEAR(w->transform().position().y, feet, 0.01f) << "on the floor throughout";
        h.StepSeconds(1);
        EXPECT_EQ(enemy->damageTaken(), shots * WizardManager::Instance->GetDamage()) << "every shot strikes";
        EXPECT_EQ(SFXController::CountPlayed(SFXType::ProjectileHitWall), 0) << "none on the floor";
        EXPECT_EQ(h.world().Find("WizardShot"), nullptr);
    }
}

} // namespace

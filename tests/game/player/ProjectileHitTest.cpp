// What the wizard's shot does to what it strikes: the wizard's power at the
// moment of the hit, no wall sound on an enemy, a shield swallowing it.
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
    // A target standing on the floor `dx` units in front of the wizard.
    qm::GameObject* Target(float dx, const char* tag) {
        qm::GameObject* go = h.world().CreateObject("Target");
        go->SetTag(tag);
        go->SetLayer(qm::Layers::NameToLayer("Enemy"));
        go->transform().SetPosition(w->transform().position() + qm::Vec3{dx, 1, 0});
        go->AddComponent<qm::BoxCollider2D>()->SetSize({1, 2});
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

} // namespace

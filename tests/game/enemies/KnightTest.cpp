// The knight's fight: his waits, his four-second walks, his cuts that always fly left
// and pass through what they meet, his death that cancels a cut still to come, his
// deadly body and his blade; and the cinder knight, who fights as he does with values
// and a look of his own.
//
// TestingCastle is a flat floor (its top at y = -11) with a tall wall at x 24-26; the
// wizard starts at x 8.5. The knight stands with his position on his feet.
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Animator.h"
#include "game/audio/SFXController.h"
#include "game/enemies/EnemyProjectile.h"
#include "game/enemies/KnightController.h"
#include "game/player/WizardController.h"
#include "game/player/WizardLife.h"
#include "game/ui/PauseController.h"
#include "tests/game/enemies/BossArena.h"

namespace {

class Knights : public BossArena {
  protected:
    KnightController* Knight(float x) { return Spawn<KnightController>("Knight", x); }
    size_t Cuts() { return h.world().FindObjectsOfType<EnemyProjectile>().size(); }
};

TEST_F(Knights, TheKnightWaitsUntilTheWizardComesNearOrHitsHim) {
    struct Case {
        const char* what;
        float wizardX;
        bool hit;
        bool wakes;
    };
    for (Case c :
         {Case{"far", 4, false, false}, Case{"far and hit", 4, true, true}, Case{"near", 14, false, true}}) {
        SCOPED_TRACE(c.what);
        PlaceWizard(c.wizardX);
        KnightController* k = Knight(22);
        k->DetectionRange = 9;
        h.StepSeconds(2);
        EXPECT_EQ(k->_moveDir, c.wakes && !c.hit ? -1 : 0);
        if (c.hit) {
            k->ApplyDamage(1);
            h.StepSeconds(0.52);
            EXPECT_EQ(k->_moveDir, -1) << "the first walk is to the left, within half a second of the hit";
            EXPECT_LT(k->Body->velocity().x, -1.f);
        }
        h.world().Destroy(k->gameObject());
        h.Step();
    }
}

TEST_F(Knights, TheKnightWalksFourSecondsEachWayAndHisCutsFlyLeftWhicheverWayHeFaces) {
    for (float facing : {1.f, -1.f}) {
        SCOPED_TRACE(facing > 0 ? "as drawn" : "mirrored");
        PlaceWizard(3);
        WizardLife::Instance->Health = 99;
        KnightController* k = Knight(18);
        k->transform().SetLocalScale({facing, 1, 1});
        k->TakenDamage = true; // wake him at once
        h.Step(2);
        float start = k->transform().position().x;
        h.StepSeconds(3.9);
        EXPECT_EQ(k->_moveDir, -1);
        EXPECT_NEAR(k->transform().position().x, start - 1.5f * 3.9f, 0.3f);
        h.StepSeconds(0.45); // past the stop and the first cut (0.25 s after it)
        EXPECT_EQ(k->_moveDir, 0);
        ASSERT_EQ(Cuts(), 1u);
        EnemyProjectile* cut = h.world().FindObjectsOfType<EnemyProjectile>().front();
        EXPECT_FALSE(cut->DestroyOnHit) << "it passes through what it meets";
        EXPECT_NEAR(cut->gameObject()->GetComponent<qm::Rigidbody2D>()->velocity().x, -10.f, 1e-3);
        h.StepSeconds(1.9); // the second cut at 2 s, then the walk back to the right
        EXPECT_EQ(SFXController::CountPlayed(SFXType::KnightShoot), 2);
        EXPECT_EQ(k->_moveDir, 1);
        h.world().Destroy(k->gameObject());
        for (EnemyProjectile* p : h.world().FindObjectsOfType<EnemyProjectile>())
            h.world().Destroy(p->gameObject());
        SFXController::ClearPlayed();
        h.Step();
    }
}

TEST_F(Knights, ACutHurtsTheWizardOnceAndFliesOnThroughHim) {
    PlaceWizard(3);
    KnightController* k = Knight(18);
    k->TakenDamage = true;
    h.StepSeconds(4.3); // the walk, then the first cut
    ASSERT_EQ(Cuts(), 1u);
    int health = WizardLife::Instance->Health;
    h.StepSeconds(1);
    EXPECT_EQ(WizardLife::Instance->Health, health - 1);
    ASSERT_EQ(Cuts(), 1u) << "the cut flies on";
    EXPECT_LT(h.world().FindObjectsOfType<EnemyProjectile>().front()->transform().position().x,
              w->transform().position().x - 1);
}

TEST_F(Knights, KillingTheKnightAfterHisFirstCutCancelsTheSecond) {
    PlaceWizard(3);
    WizardLife::Instance->Health = 99;
    KnightController* k = Knight(18);
    k->TakenDamage = true;
    h.StepSeconds(4.5);
    ASSERT_EQ(SFXController::CountPlayed(SFXType::KnightShoot), 1);
    k->ApplyDamage(9999);
    EXPECT_EQ(k->_moveDir, 0);
    h.StepSeconds(2.5);
    EXPECT_EQ(SFXController::CountPlayed(SFXType::KnightShoot), 1) << "no second cut";
    EXPECT_EQ(SFXController::CountPlayed(SFXType::EndBossDie), 1);
}

TEST_F(Knights, TheKnightsBodyKillsAtATouchAndHisBladeHurts) {
    struct Case {
        const char* what;
        float dx; // the wizard's middle from the knight's
        bool dead;
        int health;
    };
    for (Case c :
         {Case{"behind him, against his body", 0.9f, true, 0}, Case{"at his blade", -1.25f, false, 2}}) {
        SCOPED_TRACE(c.what);
        KnightController* k = Knight(16);
        k->DetectionRange = 1; // he stands still
        PlaceWizard(4);
        h.Step(5);
        WizardLife::Instance->Health = 3;
        PlaceWizard(k->transform().position().x + c.dx);
        h.Step(3);
        EXPECT_EQ(WizardLife::Instance->Dead, c.dead);
        if (!c.dead) {
            EXPECT_EQ(WizardLife::Instance->Health, c.health);
        }
        h.world().Destroy(k->gameObject());
        h.StepSeconds(3); // a dead wizard comes back
    }
}

TEST_F(Knights, APauseAtTheEndOfHisWalkLetsHisAttackFallAwayAndHisWalksRunOn) {
    PlaceWizard(3);
    WizardLife::Instance->Health = 99;
    KnightController* k = Knight(18);
    k->TakenDamage = true;
    h.StepSeconds(3.5);
    PauseController::Pause(); // over the end of the walk: no cuts this round
    h.StepSeconds(1);
    PauseController::Resume();
    h.StepSeconds(1.8);
    EXPECT_EQ(SFXController::CountPlayed(SFXType::KnightShoot), 0);
    EXPECT_EQ(k->_moveDir, 1) << "the two-second wait ran on through the pause";
    h.StepSeconds(4.5); // the next walk's end: he cuts again
    EXPECT_EQ(SFXController::CountPlayed(SFXType::KnightShoot), 1);
}

// The knights share one fight; each brings its own look and values: the knight of the
// keep, and the cinder knight who guards the fourth world's first level.
TEST_F(Knights, EachKnightWakesWalksAndCutsWithHisOwnValuesAndLook) {
    struct Case {
        const char* prefab;
        int health;
        float range, speed, deathTime;
        const char* graph;
        const char* cut;
    };
    for (Case c : {Case{"Knight", 90, 12, 1.5f, 1.2f, "Knight", "KnightShot"},
                   Case{"CinderKnight", 130, 14, 2, 1.6f, "CinderKnight", "CinderCut"}}) {
        SCOPED_TRACE(c.prefab);
        SFXController::ClearPlayed();
        PlaceWizard(3);
        WizardLife::Instance->Health = 99;
        auto* k = Spawn<KnightController>(c.prefab, 3 + c.range + 0.5f);
        ASSERT_NE(k, nullptr);
        EXPECT_EQ(k->Health, c.health);
        EXPECT_FLOAT_EQ(k->DeathTime, c.deathTime);
        EXPECT_EQ(k->gameObject()->GetComponent<qm::Animator>()->graph, c.graph);
        h.StepSeconds(1.5);
        EXPECT_EQ(k->_moveDir, 0) << "the wizard is just out of his range";
        PlaceWizard(4);
        h.StepSeconds(0.6);
        ASSERT_EQ(k->_moveDir, -1) << "he wakes within " << c.range;
        float start = k->transform().position().x;
        h.StepSeconds(2);
        EXPECT_NEAR(k->transform().position().x, start - c.speed * 2, 0.3f);
        h.StepSeconds(2.5); // the end of the walk and his first cut
        ASSERT_EQ(Cuts(), 1u);
        EnemyProjectile* cut = h.world().FindObjectsOfType<EnemyProjectile>().front();
        EXPECT_EQ(cut->gameObject()->GetComponent<qm::Animator>()->graph, c.cut);
        EXPECT_NEAR(cut->gameObject()->GetComponent<qm::Rigidbody2D>()->velocity().x, -10.f, 1e-3);
        h.world().Destroy(k->gameObject());
        for (EnemyProjectile* p : h.world().FindObjectsOfType<EnemyProjectile>())
            h.world().Destroy(p->gameObject());
        h.Step();
    }
}

} // namespace

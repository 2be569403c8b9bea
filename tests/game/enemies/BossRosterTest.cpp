// The four bosses side by side: each waits for the wizard, a hit from beyond its
// detection range starts its fight within half a second, and its touch kills (the
// reaper's does nothing); then what is each one's own: the tree's roots and bats, the
// reaper's flights and its lava, the devil's walks and volleys and the end of a speed run;
// and how the tree, the reaper and the devil hold still through a pause.
//
// TestingCastle is a flat floor (its top at y = -11) with a tall wall at x 24-26; the
// wizard starts at x 8.5. A boss stands with its position on its feet.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Animator.h"
#include "game/audio/SFXController.h"
#include "game/enemies/BatController.h"
#include "game/enemies/DevilController.h"
#include "game/enemies/DevilProjectile.h"
#include "game/enemies/KnightController.h"
#include "game/enemies/ReaperController.h"
#include "game/enemies/TreeController.h"
#include "game/player/WizardController.h"
#include "game/player/WizardLife.h"
#include "game/state/SpeedrunManager.h"
#include "game/ui/PauseController.h"
#include "tests/game/enemies/BossArena.h"

namespace {

class BossRoster : public BossArena {
  protected:
    // Whether the boss's fight has begun: it walks, or it has struck at least once.
    static bool Fighting(BossBase* b) {
        if (auto* k = dynamic_cast<KnightController*>(b)) return k->_moveDir != 0;
        if (auto* d = dynamic_cast<DevilController*>(b)) return d->_moveDir != 0;
        return SFXController::CountPlayed(SFXType::TreeShoot) +
                   SFXController::CountPlayed(SFXType::TreeMovement) +
                   SFXController::CountPlayed(SFXType::ReaperFly) >
               0;
    }
};

const char* const kBosses[] = {"Knight", "Tree", "Reaper", "Devil"};

TEST_F(BossRoster, AHitFromBeyondItsRangeStartsEachFightWithinHalfASecond) {
    for (const char* name : kBosses) {
        SCOPED_TRACE(name);
        SFXController::ClearPlayed();
        PlaceWizard(3);
        BossBase* b = Spawn<BossBase>(name, 20);
        ASSERT_NE(b, nullptr);
        h.StepSeconds(2);
        EXPECT_FALSE(Fighting(b)) << "the wizard is out of its range";
        b->ApplyDamage(1);
        h.StepSeconds(0.52);
        EXPECT_TRUE(Fighting(b));
        h.world().Destroy(b->gameObject());
        for (BatController* bat : h.world().FindObjectsOfType<BatController>())
            h.world().Destroy(bat->gameObject());
        h.Step();
    }
}

TEST_F(BossRoster, TouchingTheKnightTheDevilOrTheTreeKillsTheReaperDoesNot) {
    struct Case {
        const char* name;
        bool kills;
    };
    for (Case c : {Case{"Knight", true}, Case{"Devil", true}, Case{"Tree", true}, Case{"Reaper", false}}) {
        SCOPED_TRACE(c.name);
        PlaceWizard(3);
        BossBase* b = Spawn<BossBase>(c.name, 16);
        h.Step(3);
        WizardLife::Instance->Health = 3;
        // Behind the boss, where no blade, root or shot is yet.
        PlaceWizard(b->transform().position().x + 0.75f);
        h.Step(3);
        EXPECT_EQ(WizardLife::Instance->Dead, c.kills);
        h.world().Destroy(b->gameObject());
        h.StepSeconds(3);
    }
}

TEST_F(BossRoster, RootsRiseUnderTheWizardAtTheTreesHeightAndHurtOnlyFromPointEightToOnePointEightSeconds) {
    struct Case {
        double at; // seconds after the roots appear
        bool hurts;
    };
    for (Case c : {Case{0.3, false}, Case{0.75, false}, Case{0.9, true}, Case{1.7, true}, Case{1.9, false}}) {
        SCOPED_TRACE(std::to_string(c.at) + " s");
        PlaceWizard(3);
        auto* tree = Spawn<TreeController>("Tree", 20);
        tree->DetectionRange = 1;
        h.Step(2);
        PlaceWizard(12.5f);
        tree->CreateRoots();
        TreeRoots* roots = h.world().FindObjectsOfType<TreeRoots>().front();
        EXPECT_NEAR(roots->transform().position().x, 12.5f, 0.01f);
        EXPECT_NEAR(roots->transform().position().y, tree->transform().position().y, 0.01f);
        PlaceWizard(3); // away while the time runs, then into them for a moment
        h.StepSeconds(c.at - 0.05);
        WizardLife::Instance->Health = 3;
        w->InTesting = false;
        PlaceWizard(12.5f);
        h.Step(3);
        EXPECT_EQ(WizardLife::Instance->Health, c.hurts ? 2 : 3);
        PlaceWizard(3);
        h.world().Destroy(tree->gameObject());
        h.StepSeconds(3);
        EXPECT_TRUE(h.world().FindObjectsOfType<TreeRoots>().empty()) << "gone 2.8 s after they rose";
    }
}

TEST_F(BossRoster, BossBatsChaseTheWizardFromAnywhere) {
    for (const char* name : {"Tree", "Reaper"}) {
        SCOPED_TRACE(name);
        PlaceWizard(3);
        BossBase* b = Spawn<BossBase>(name, 20);
        if (auto* t = dynamic_cast<TreeController*>(b)) t->CreateBats();
        if (auto* r = dynamic_cast<ReaperController*>(b)) r->CreateBats();
        auto bats = h.world().FindObjectsOfType<BatController>();
        ASSERT_EQ(bats.size(), 2u);
        for (BatController* bat : bats) {
            EXPECT_EQ(bat->AttackDistance, 100.f);
            h.world().Destroy(bat->gameObject());
        }
        h.world().Destroy(b->gameObject());
        h.Step();
    }
}

TEST_F(BossRoster, TheTreeTossesItsCrownAtEachAttackAndSwaysOnAfter) {
    struct Case {
        const char* what;
        void (TreeController::*attack)();
    };
    for (Case c : {Case{"bats", &TreeController::CreateBats}, Case{"roots", &TreeController::CreateRoots}}) {
        SCOPED_TRACE(c.what);
        PlaceWizard(3);
        WizardLife::Instance->Health = 99;
        auto* tree = Spawn<TreeController>("Tree", 20);
        tree->DetectionRange = 1; // it attacks only when told here
        h.Step(2);
        auto* anim = tree->gameObject()->GetComponent<qm::Animator>();
        ASSERT_TRUE(anim->IsInState("rest"));
        (tree->*c.attack)();
        h.Step(2);
        EXPECT_TRUE(anim->IsInState("shake"));
        h.StepSeconds(1);
        EXPECT_TRUE(anim->IsInState("rest"));
        h.world().Destroy(tree->gameObject());
        for (BatController* bat : h.world().FindObjectsOfType<BatController>())
            h.world().Destroy(bat->gameObject());
        for (TreeRoots* r : h.world().FindObjectsOfType<TreeRoots>())
            h.world().Destroy(r->gameObject());
        h.Step();
    }
}

TEST_F(BossRoster, TheReapersFirstFlightKeepsItsXAndItsLavaRisesOnceAndSinksWhenItDies) {
    PlaceWizard(3);
    WizardLife::Instance->Health = 99;
    auto* r = Spawn<ReaperController>("Reaper", 14);
    ASSERT_EQ(r->Lava.size(), 2u);
    qm::GameObject* lava = r->Lava[0].get();
    h.Step();
    EXPECT_FALSE(lava->activeSelf()) << "hidden at first";
    float lavaY = lava->transform().position().y;
    r->TakenDamage = true;
    h.StepSeconds(2);
    EXPECT_NEAR(r->transform().position().x, 14, 0.01f) << "straight up the first time";
    EXPECT_GT(r->transform().position().y, kFloor + 3);
    h.StepSeconds(1.5); // the first taunt: the lava rises a unit
    EXPECT_TRUE(lava->activeSelf());
    EXPECT_NEAR(lava->transform().position().y, lavaY + 1, 0.01f);
    h.StepSeconds(8); // two more rounds: it rises no further
    EXPECT_NEAR(lava->transform().position().y, lavaY + 1, 0.01f);
    r->ApplyDamage(9999);
    h.StepSeconds(1.2);
    EXPECT_FALSE(lava->activeSelf()) << "sunk and hidden";
    EXPECT_NEAR(lava->transform().position().y, lavaY, 0.01f);
}

TEST_F(BossRoster, TheReaperBeatenInTheAirLeavesItsPlantsAndItsGlowOnTheFloorUnderIt) {
    PlaceWizard(3);
    WizardLife::Instance->Health = 99;
    auto* r = Spawn<ReaperController>("Reaper", 14);
    r->TakenDamage = true;
    h.StepSeconds(2); // up on its first flight
    ASSERT_GT(r->transform().position().y, kFloor + 3);
    qm::GameObject* glow = r->DeathGlow.get();
    ASSERT_NE(glow, nullptr);
    r->ApplyDamage(9999);
    h.StepSeconds(r->DeathTime + 1.5);
    ASSERT_TRUE(r->deathEffectsDone());
    EXPECT_TRUE(glow->activeInHierarchy());
    EXPECT_NEAR(glow->transform().position().y, kFloor, 0.05f);
    EXPECT_NEAR(glow->transform().position().x, 14, 0.05f);
    ASSERT_FALSE(r->GrassSpawnPoints.empty());
    for (const auto& point : r->GrassSpawnPoints) {
        ASSERT_NE(point.get(), nullptr);
        EXPECT_NEAR(point->transform().position().y, kFloor, 0.05f) << "where its plants grow";
    }
}

TEST_F(BossRoster, TheDevilWalksLeftFirstThenFourVolleysThenRightAnEightSecondRound) {
    PlaceWizard(3);
    WizardLife::Instance->Health = 99;
    auto* d = Spawn<DevilController>("Devil", 18);
    d->TakenDamage = true;
    h.Step(2);
    EXPECT_EQ(d->_moveDir, -1);
    h.StepSeconds(3.9);
    EXPECT_EQ(SFXController::CountPlayed(SFXType::DevilShoot), 0);
    h.StepSeconds(3.9); // four volleys, a second apart, two fireballs each
    EXPECT_EQ(d->_moveDir, 0);
    EXPECT_EQ(SFXController::CountPlayed(SFXType::DevilShoot), 4);
    h.StepSeconds(0.3);
    EXPECT_EQ(d->_moveDir, 1) << "the other way after eight seconds";
    h.StepSeconds(4);
    EXPECT_EQ(SFXController::CountPlayed(SFXType::DevilShoot), 5) << "the next round's first volley";
}

TEST_F(BossRoster, TheDevilsDeathEndsASpeedRunAsASuccess) {
    for (bool run : {false, true}) {
        SCOPED_TRACE(run ? "speed run" : "no speed run");
        SpeedrunManager::SpeedRunActive = run;
        auto* d = Spawn<DevilController>("Devil", 18);
        h.Step();
        d->ApplyDamage(9999);
        EXPECT_FALSE(SpeedrunManager::SpeedRunActive) << "a run ends; none starts";
        h.world().Destroy(d->gameObject());
        h.Step();
    }
}

// A pause does not cut short the wait a fight is in, but the fight holds at its next check
// of the pause for as long as the game stays paused, and takes the step it was about to take
// within a tenth of a second of the resume: the tree its next attack, the reaper the taunt
// after its flight, the devil the first volley after his walk (he stands from then on).
// Its rhythm then starts again from that step.
TEST_F(BossRoster, APausedFightHoldsAtItsNextStepAndTakesItWithinATenthOfASecondOfTheResume) {
    struct Case {
        const char* name;
        double pauseAt;  // seconds into the fight: in the middle of a wait
        int stepsBefore; // steps taken by then, and all through the pause
        double gapAfter; // from the step after the resume to the one after it
        std::function<int()> steps;
        std::optional<SFXType> next; // the sound of the step after the resume, when it is known
    };
    auto sounds = [](std::initializer_list<SFXType> types) {
        return [types = std::vector<SFXType>(types)] {
            int n = 0;
            for (SFXType t : types)
                n += SFXController::CountPlayed(t);
            return n;
        };
    };
    const Case cases[] = {
        {"Tree", 1, 1, TreeController::kAttackGap, sounds({SFXType::TreeShoot, SFXType::TreeMovement}),
         std::nullopt},
        {"Reaper", 1, 1, 2, sounds({SFXType::ReaperFly, SFXType::ReaperShoot}), SFXType::ReaperShoot},
        {"Devil", 2, 0, DevilController::kVolleyGap, sounds({SFXType::DevilShoot}), SFXType::DevilShoot},
    };
    constexpr double kPause = 3; // longer than any wait still running when it comes
    constexpr double kFrame = 1.0 / 60;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SFXController::ClearPlayed();
        PlaceWizard(3);
        WizardLife::Instance->Health = 99;
        BossBase* b = Spawn<BossBase>(c.name, 20);
        ASSERT_NE(b, nullptr);
        b->TakenDamage = true; // the fight begins with the next frame
        h.Step();
        h.StepSeconds(c.pauseAt);
        ASSERT_EQ(c.steps(), c.stepsBefore);
        PauseController::Pause();
        for (double t = 0; t < kPause; t += kFrame) {
            h.Step();
            ASSERT_EQ(c.steps(), c.stepsBefore) << "paused for " << t << " s";
        }
        if (auto* d = dynamic_cast<DevilController*>(b)) {
            EXPECT_EQ(d->_moveDir, -1) << "still in his walk";
        }
        int nextBefore = c.next ? SFXController::CountPlayed(*c.next) : 0;
        PauseController::Resume();
        double resumed = h.world().time();
        while (c.steps() == c.stepsBefore && h.world().time() - resumed < 0.5)
            h.Step();
        EXPECT_EQ(c.steps(), c.stepsBefore + 1);
        EXPECT_LE(h.world().time() - resumed, 0.1 + kFrame);
        if (auto* d = dynamic_cast<DevilController*>(b)) {
            EXPECT_EQ(d->_moveDir, 0) << "he stands to throw";
        }
        if (c.next) {
            EXPECT_EQ(SFXController::CountPlayed(*c.next), nextBefore + 1) << "the step it was about to take";
        }
        h.StepSeconds(c.gapAfter - 0.1);
        EXPECT_EQ(c.steps(), c.stepsBefore + 1);
        h.StepSeconds(0.2);
        EXPECT_EQ(c.steps(), c.stepsBefore + 2);
        h.world().Destroy(b->gameObject());
        for (BatController* bat : h.world().FindObjectsOfType<BatController>())
            h.world().Destroy(bat->gameObject());
        for (TreeRoots* r : h.world().FindObjectsOfType<TreeRoots>())
            h.world().Destroy(r->gameObject());
        for (DevilProjectile* p : h.world().FindObjectsOfType<DevilProjectile>())
            h.world().Destroy(p->gameObject());
        h.Step();
    }
}

} // namespace

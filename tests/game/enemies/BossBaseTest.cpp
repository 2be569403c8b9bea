// What every boss shares: hits and flashes, the death that opens the room's door at
// once and leaves its effects and coins later, none of them in a speed run.
//
// TestingCastle is a flat floor (its top at y = -11); the wizard starts at x 8.5.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/audio/MusicManager.h"
#include "game/audio/SFXController.h"
#include "game/enemies/BossBase.h"
#include "game/enemies/DamageShower.h"
#include "game/level/Door.h"
#include "game/level/Pickup.h"
#include "game/player/WizardController.h"
#include "game/player/WizardLife.h"
#include "game/scenery/MaterialsRepo.h"
#include "game/state/LevelManager.h"
#include "game/state/SpeedrunManager.h"
#include "game/ui/PauseController.h"
#include "tests/game/enemies/BossArena.h"

namespace {

// Puts a bare BossBase through hits and its death and checks which results come in the very step
// of the killing hit and which wait. SetUp readies the prefabs for the plants and butterflies; a
// test then makes a door, hands it to a boss, applies damage by hand and steps the world to see
// what follows. The door, the sound counts, the song, the coins and the glow are the evidence.
// Sound counts and the speed run flag are static, so they outlive a boss and have to be set afresh
// between rounds.
class Bosses : public BossArena {
  protected:
    void SetUp() override {
        // Registered before the base SetUp loads the scene, so the names exist from the start. The
        // tag is what the tests count by, through FindAllWithTag.
        qm::Prefab::Register("TestPlant", [](qm::GameObject& go) { go.SetTag("Plant"); });
        qm::Prefab::Register("TestButterfly", [](qm::GameObject& go) { go.SetTag("Butterfly"); });
        BossArena::SetUp();
        // A failed ASSERT leaves just the function it stands in, so BossArena::SetUp comes back
        // here even without a scene. Going on would use a world that did not load.
        if (HasFatalFailure()) return;
        // Instance is used on the next line with no step between, so the component must set it
        // while being added.
        if (!MaterialsRepo::Instance) h.world().CreateObject("MaterialsRepo")->AddComponent<MaterialsRepo>();
        MaterialsRepo::Instance->DeathPlantPrefab = qm::Prefab("TestPlant");
        MaterialsRepo::Instance->DeathButterflyPrefab = qm::Prefab("TestButterfly");
        SFXController::ClearPlayed();
    }
    // The boss-locked door of a room, opening W01L05.
    Door* BossDoor() {
        qm::GameObject* go = h.world().Instantiate(qm::Prefab("Door"), {20, kFloor, 0});
        Door* d = go->GetComponent<Door>();
        d->LeadsTo = Levels::Town;
        d->Unlocks = Levels::W01L05;
        d->BossLocked = true;
        // The lock and the level are set before this step, so the door's first frame already runs
        // with them.
        h.Step();
        return d;
    }
    // A plain boss: the shared part alone, on a body and a box, with its door, two
    // butterfly points, three plant points and a glow.
    BossBase* PlainBoss(int health, Door* door, float deathTime = 0.5f) {
        qm::GameObject* go = h.world().CreateObject("PlainBoss");
        go->SetTag("Boss");
        go->SetLayer(qm::Layers::NameToLayer("Boss"));
        // The box is 2 high, so with its centre one unit above the floor it reaches from -11 to
        // -9. Without gravity it stays there.
        go->transform().SetPosition({16, kFloor + 1, 0});
        go->AddComponent<qm::Rigidbody2D>()->SetGravityScale(0);
        go->AddComponent<qm::BoxCollider2D>()->SetSize({1, 2});
        go->AddComponent<DamageShower>();
        auto* b = go->AddComponent<BossBase>();
        b->Health = health;
        b->DeathTime = deathTime;
        b->DoorToUnlock = door ? door->gameObject() : nullptr;
        // The dead boss is switched off and not destroyed, so a test can still read it through its
        // pointer and must destroy it itself.
        b->Disable = true;
        for (int i = 0; i < 2; ++i)
            b->ButterflySpawnPoints.push_back(h.world().CreateObject("B", &go->transform()));
        for (int i = 0; i < 3; ++i)
            b->GrassSpawnPoints.push_back(h.world().CreateObject("G", &go->transform()));
        qm::GameObject* glow = h.world().CreateObject("Glow", &go->transform());
        // Hidden at first and a child of the boss: to be seen after the boss is switched off, it
        // has to be both switched on and detached.
        glow->SetActive(false);
        b->DeathGlow = glow;
        h.Step();
        return b;
    }
    size_t Coins() { return h.world().FindObjectsOfType<Coin>().size(); }
    std::string Song() {
        MusicManager* m = MusicManager::Instance.get();
        return m && m->currentPlayer() ? m->currentPlayer()->CurrentSong.Name : "";
    }
};

// Health 10 with hits of 4 goes 6, 2, -2: two flashes, then death on the third. With hits 10, 4, 4
// the first one kills, and the two after it must bring no second death and no hurt sound.
TEST_F(Bosses, HitsFlashUntilTheKillingHitWhichOpensTheDoorAtOnce) {
    struct Case {
        int health;
        std::vector<int> hits;
        int flashes;  // hurt flashes with the hurt sound
        int killedBy; // the hit (1-based) that kills; 0: survives
    };
    for (const Case& c : {Case{10, {4, 4, 4}, 2, 3}, Case{10, {9999}, 0, 1}, Case{10, {10, 4, 4}, 0, 1},
                          Case{10, {3}, 1, 0}, Case{1, {1}, 0, 1}}) {
        SCOPED_TRACE("health " + std::to_string(c.health) + ", " + std::to_string(c.hits.size()) + " hits");
        SFXController::ClearPlayed();
        Door* door = BossDoor();
        BossBase* b = PlainBoss(c.health, door);
        int flashes = 0;
        for (size_t i = 0; i < c.hits.size(); ++i) {
            b->ApplyDamage(c.hits[i]);
            EXPECT_TRUE(b->TakenDamage);
            // The killing hit and those after it are left out, whatever the shower shows while the
            // boss dies.
            if (b->DamageShower->flashing() && !b->dying()) ++flashes;
            // i counts from 0 and killedBy from 1, so a killedBy of 0 matches no hit.
            if (static_cast<int>(i) + 1 == c.killedBy) {
                // In the same step as the killing hit: the door is open, nothing else yet.
                EXPECT_TRUE(b->dying());
                EXPECT_FALSE(door->BossLocked);
                EXPECT_FALSE(door->lockSign()->activeSelf());
                EXPECT_TRUE(LevelManager::Instance->IsLevelUnlocked(Levels::W01L05));
                EXPECT_EQ(SFXController::CountPlayed(SFXType::EndBossDie), 1);
                EXPECT_EQ(Song(), "DevilDead");
                EXPECT_FALSE(b->deathEffectsDone());
            }
            // Five frames are about 0.08 s, well within DeathTime, so hits that follow the killing
            // one land on a boss still dying.
            h.Step(5);
        }
        EXPECT_EQ(flashes, c.flashes);
        EXPECT_EQ(SFXController::CountPlayed(SFXType::EnemyHurt), c.flashes);
        EXPECT_EQ(b->dying(), c.killedBy > 0);
        EXPECT_EQ(SFXController::CountPlayed(SFXType::EndBossDie), c.killedBy > 0 ? 1 : 0) << "dies once";
        if (c.killedBy > 0) {
            EXPECT_LE(b->Health, 0);
            EXPECT_EQ(b->gameObject()->GetComponent<qm::Rigidbody2D>(), nullptr) << "no body left";
            EXPECT_EQ(b->gameObject()->GetComponent<qm::Collider2D>(), nullptr) << "no collider left";
        } else {
            EXPECT_TRUE(door->BossLocked);
        }
        // Longer than the 1.3 s the death takes, so its effects are over before the boss is
        // destroyed.
        h.StepSeconds(2);
        h.world().Destroy(b->gameObject());
        h.world().Destroy(door->gameObject());
        h.Step();
    }
}

TEST_F(Bosses, TheEffectsAndCoinsComeAfterDeathTimeAndTheFlashesAndNoCoinsInASpeedRun) {
    for (bool run : {false, true}) {
        SCOPED_TRACE(run ? "speed run" : "no speed run");
        SpeedrunManager::SpeedRunActive = run;
        SFXController::ClearPlayed();
        // The first round's coins and butterflies are not cleared away, so the second round
        // compares with what was there before.
        size_t before = Coins();
        size_t butterflies = h.world().FindAllWithTag("Butterfly").size();
        BossBase* b = PlainBoss(5, BossDoor(), 0.5f);
        qm::GameObject* glow = b->DeathGlow.get();
        double killed = h.world().time();
        b->ApplyDamage(5);
        // DeathTime (0.5 s) and eight flashes 0.1 s apart: nothing until 1.3 s after the hit.
        while (h.world().time() - killed < 1.25) {
            h.Step();
            ASSERT_EQ(Coins(), before) << "at " << h.world().time() - killed << " s";
            ASSERT_FALSE(b->deathEffectsDone());
        }
        // The loop stops just past 1.25 s; 0.2 s more reaches about 1.45 s, beyond the 1.3 s at
        // which the effects are due.
        h.StepSeconds(0.2);
        EXPECT_TRUE(b->deathEffectsDone());
        EXPECT_EQ(Coins(), before + (run ? 0 : 40));
        // One for each of the two butterfly points, in a speed run too: the run takes away the
        // coins alone.
        EXPECT_EQ(h.world().FindAllWithTag("Butterfly").size(), butterflies + 2);
        EXPECT_EQ(SFXController::CountPlayed(SFXType::ChestExplode), 1);
        EXPECT_FALSE(b->gameObject()->activeSelf()) << "Disable";
        ASSERT_NE(glow, nullptr);
        EXPECT_TRUE(glow->activeInHierarchy()) << "the glow shows though the boss is gone";
        EXPECT_EQ(glow->transform().parent(), nullptr);
        EXPECT_FALSE(b->DoorToUnlock->GetComponent<Door>()->BossLocked);
    }
}

} // namespace

// What dying enemies leave behind: the scene's registry of shared templates,
// plants on the ground, butterflies in the air, and the hit and death effects.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/core/Prefab.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Animator.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "game/enemies/EnemyController.h"
#include "game/player/WizardAnimatorController.h"
#include "game/player/WizardController.h"
#include "game/prefabs/Prefabs.h"
#include "game/scenery/DeathButterfly.h"
#include "game/scenery/MaterialsRepo.h"
#include "game/ui/PauseController.h"
#include "tests/game/support/Harness.h"

namespace {

// Puts enemies, plants and butterflies on a small ledge and checks what the world holds after they
// are hit, killed or left to run. SetUp loads the scene, lets it run for a moment and instantiates
// the registry of shared templates, so each test starts with that registry in place. The enemy
// tests go through Enemy() and ApplyDamage, then step the harness before looking for leavings; the
// plant and butterfly tests make their templates directly. Results are found by component type,
// graph name or object name, so the searches see everything in the current world.
class Leavings : public ::testing::Test {
  protected:
    // A failed ASSERT here keeps the test body from running, so the tests can use w without
    // checking it again.
    void SetUp() override {
        ASSERT_TRUE(h.Load("TestingLedge"));
        h.StepSeconds(1.2);
        w = h.wizard();
        ASSERT_NE(w, nullptr);
        repo = h.world().Instantiate(qm::Prefab("MaterialsRepo"), {0, 0, 0});
    }
    // An enemy built as every kind is, `dx` units from the wizard on the floor, or
    // hanging weightless `dy` units above it.
    EnemyController* Enemy(float dx, float dy = 0) {
        // The wizard's position is at its feet, so the extra half unit starts a floor enemy just
        // above the floor and lets it drop. With dy = 3 the enemy starts 3.5 units up.
        qm::Vec3 at = w->transform().position() + qm::Vec3{dx, 0.5f + dy, 0};
        qm::GameObject* go = h.world().Build(
            "Slime",
            [dy](qm::GameObject& g) {
                // Any positive dy switches gravity off; otherwise the enemy would fall and count
                // as killed on the ground.
                BuildEnemyBody(g, EnemyBody{.gravityScale = dy > 0 ? 0.f : 3.f});
                SetEnemyLeavings(*g.AddComponent<EnemyController>(), 1, 2, 0);
            },
            at);
        auto* e = go->GetComponent<EnemyController>();
        e->Init();
        return e;
    }
    std::vector<DeathButterfly*> Butterflies() { return h.world().FindObjectsOfType<DeathButterfly>(); }
    // The plants: the objects the plant template made.
    std::vector<qm::GameObject*> Plants() {
        std::vector<qm::GameObject*> out;
        // Each kind of plant has its own graph name, so only the shared beginning of the name is
        // compared.
        for (auto* a : h.world().FindObjectsOfType<qm::Animator>())
            if (a->graph.starts_with("DeathPlant")) out.push_back(a->gameObject());
        return out;
    }
    Harness h;
    WizardController* w = nullptr;
    qm::GameObject* repo = nullptr;
};

TEST_F(Leavings, TheRegistryTemplatePublishesItselfWithTheSharedTemplates) {
    ASSERT_NE(repo, nullptr);
    auto* r = repo->GetComponent<MaterialsRepo>();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(MaterialsRepo::Instance.get(), r);
    EXPECT_EQ(r->DeathPlantPrefab.name(), "DeathPlant");
    EXPECT_EQ(r->DeathButterflyPrefab.name(), "DeathButterfly");
    EXPECT_EQ(r->CoinPrefab.name(), "DroppedCoin");
    EXPECT_EQ(r->GroundLayers, qm::Layers::Mask({"Ground"}));
    for (const qm::Prefab* p : {&r->DeathPlantPrefab, &r->DeathButterflyPrefab, &r->CoinPrefab})
        EXPECT_TRUE(p->valid()) << p->name();
    // The next scene's registry takes over.
    qm::GameObject* next = h.world().Instantiate(qm::Prefab("MaterialsRepo"), {0, 0, 0});
    // The first registry still exists here, so the rule is that the latest one made wins.
    EXPECT_EQ(MaterialsRepo::Instance.get(), next->GetComponent<MaterialsRepo>());
}

TEST_F(Leavings, AnEnemyKilledOnTheGroundGrowsAPlantThereOneKilledInTheAirLeavesAButterfly) {
    EnemyController* ground = Enemy(6);
    EnemyController* air = Enemy(9, 3);
    // Half a second lets the ground enemy settle, while the weightless one keeps its height. Both
    // positions are read before the damage, since a killed enemy may no longer be there to ask.
    h.StepSeconds(0.5);
    qm::Vec3 airAt = air->transform().position();
    float groundX = ground->transform().position().x;
    ground->ApplyDamage(5, false);
    air->ApplyDamage(5, false);
    h.Step();
    std::vector<qm::GameObject*> plants = Plants();
    // These two stop the test on a wrong count, because the lines below index element 0.
    ASSERT_EQ(plants.size(), 1u);
    ASSERT_EQ(Butterflies().size(), 1u);
    // The butterfly starts where the enemy was in both axes; unlike a plant, it is not brought
    // down to the floor.
    EXPECT_NEAR(Butterflies()[0]->startPos().x, airAt.x, 1e-4f);
    EXPECT_NEAR(Butterflies()[0]->startPos().y, airAt.y, 1e-4f);

    // The plant stands on the floor under the enemy (the wizard's feet are on it too).
    qm::Vec3 plantAt = plants[0]->transform().position();
    EXPECT_NEAR(plantAt.x, groundX, 1e-4f);
    EXPECT_NEAR(plantAt.y, w->transform().position().y, 0.05f);
    // It grows, then stays, swaying, with a picture from the moor's sheet.
    auto* anim = plants[0]->GetComponent<qm::Animator>();
    auto* sprite = plants[0]->GetComponent<qm::SpriteRenderer>();
    EXPECT_TRUE(anim->IsInState("grow"));
    h.StepSeconds(1);
    EXPECT_TRUE(anim->IsInState("sway"));
    ASSERT_NE(sprite->sprite(), nullptr);
    auto* look = plants[0]->GetComponent<RandomAnimatorController>();
    ASSERT_NE(look->spriteSheet, nullptr);
    EXPECT_NE(look->spriteSheet->Find(sprite->sprite()->name), nullptr);
    h.StepSeconds(20);
    EXPECT_EQ(Plants().size(), 1u) << "a plant stays for good";
}

TEST_F(Leavings, PlantsComeInSeveralKindsAndTakeTheirWorldsColours) {
    std::set<std::string> kinds;
    // The kind is picked for each instance, so a single plant proves nothing; a batch of 24 must
    // show at least three different graph names.
    for (int i = 0; i < 24; ++i) {
        qm::GameObject* p = h.world().Instantiate(qm::Prefab("DeathPlant"), w->transform().position());
        kinds.insert(p->GetComponent<qm::Animator>()->graph);
    }
    EXPECT_GE(kinds.size(), 3u);
    h.Step();
    for (qm::GameObject* p : Plants())
        EXPECT_EQ(p->GetComponent<RandomAnimatorController>()->SpritePaths,
                  std::vector<std::string>{"Scenery/plants"});

    // The second scene checks that the sheet follows the world. The fixture's w belongs to the
    // scene before this load, so the new plant is placed at the origin instead of beside the
    // wizard.
    ASSERT_TRUE(h.Load("W04L01"));
    h.Step();
    qm::GameObject* hot = h.world().Instantiate(qm::Prefab("DeathPlant"), {0, 0, 0});
    h.Step();
    auto* look = hot->GetComponent<RandomAnimatorController>();
    EXPECT_EQ(look->SpritePaths, std::vector<std::string>{"Scenery/plants_underworld"});
    EXPECT_NE(look->spriteSheet, nullptr);
}

TEST_F(Leavings, ADeathPlantWithNoGroundBelowStaysWhereItWasMade) {
    qm::Vec3 high = w->transform().position() + qm::Vec3{3, 6, 0};
    qm::GameObject* p = h.world().Instantiate(qm::Prefab("DeathPlant"), high);
    // No step comes between making the plant and this check, so its height is already settled when
    // Instantiate returns.
    EXPECT_FLOAT_EQ(p->transform().position().y, high.y);
}

TEST_F(Leavings, AButterflyWandersForEverWithinOneUnitOfWhereItAppearedFacingItsWay) {
    qm::Vec3 start = w->transform().position() + qm::Vec3{4, 3, 0};
    qm::GameObject* go = h.world().Instantiate(qm::Prefab("DeathButterfly"), start);
    auto* b = go->GetComponent<DeathButterfly>();
    auto* sprite = go->GetComponent<qm::SpriteRenderer>();
    h.Step();
    EXPECT_EQ(b->startPos(), start);

    // Each flight lasts its length times TimeBetweenPoints, and the sprite faces
    // the way it goes; the butterfly keeps on, paused game or not.
    int flights = 0, pausedFlights = 0, facedWrong = 0, timedWrong = 0;
    // These are gathered over the whole run and judged after the loop, so a fault gives one count
    // instead of a failure for each frame.
    float maxOff = 0, travelled = 0;
    // The butterfly has already been stepped once, so target is the end of the first flight, which
    // set out from start.
    qm::Vec3 target = b->target(), from = start, last = go->transform().position();
    double flightStart = h.world().time();
    for (int frame = 0; frame < 60 * 40; ++frame) {
        // The first 1200 steps run unpaused and the other 1200 paused, so both halves go through
        // the same checks.
        if (frame == 60 * 20) PauseController::Pause();
        h.Step();
        qm::Vec3 p = go->transform().position();
        travelled += (p.xy() - last.xy()).Length();
        last = p;
        // The range is measured on each axis apart, as a square around the start. An offset of
        // (0.9, 0.8) counts as 0.9, although it is about 1.2 in a straight line.
        maxOff = std::max({maxOff, std::abs(p.x - start.x), std::abs(p.y - start.y)});
        EXPECT_FLOAT_EQ(p.z, start.z);
        // A changed target is the only sign used for the start of a new flight.
        if (b->target() == target) continue;
        // A new flight began this frame: the last one ended where it was going.
        double expected = (target.xy() - from.xy()).Length() * b->TimeBetweenPoints;
        // With TimeBetweenPoints at 2, a flight of 0.5 units should last 1 second. The change is
        // noticed only between steps, so 2.5 frames, about 0.042 seconds, are allowed either way.
        if (std::abs(h.world().time() - flightStart - expected) > 2.5 / 60) ++timedWrong;
        from = target;
        target = b->target();
        flightStart = h.world().time();
        // The picture is flipped when flying towards larger x: from x = 4 to x = 4.6 flipX must be
        // true, and on the way back false.
        if (sprite->flipX != (target.x > from.x)) ++facedWrong;
        ++flights;
        if (PauseController::Paused) ++pausedFlights;
    }
    // Ends the pause this test began, before the checks on the totals.
    PauseController::Resume();
    EXPECT_LE(maxOff, DeathButterfly::kRange + 1e-4f);
    EXPECT_GT(maxOff, 0.5f) << "it goes about, not just hovers";
    EXPECT_GE(flights, 15);
    EXPECT_GE(pausedFlights, 5) << "scenery goes on behind the pause menu";
    EXPECT_EQ(timedWrong, 0);
    EXPECT_EQ(facedWrong, 0);
    EXPECT_GT(travelled, 10);
}

TEST_F(Leavings, AButterflyWhoseFlightsTakeNoTimeStillMovesOnOnceAFrame) {
    qm::GameObject* go = h.world().Instantiate(qm::Prefab("DeathButterfly"), {0, 10, 0});
    auto* b = go->GetComponent<DeathButterfly>();
    // A flight's time is its length times this, so at zero every flight is over as soon as it
    // starts. Moving on must still be held to one flight a frame, or a step would never end.
    b->TimeBetweenPoints = 0;
    h.Step(3);
    std::set<std::pair<float, float>> seen;
    for (int i = 0; i < 10; ++i) {
        h.Step();
        seen.insert({b->target().x, b->target().y});
    }
    // Ten steps should give ten targets; eight leaves room for a step or two that shows no new
    // one.
    EXPECT_GE(seen.size(), 8u);
    // Destroyed while still wandering. The steps after it carry no check of their own; they only
    // have to run through.
    go->world().Destroy(go);
    h.Step(3);
}

TEST_F(Leavings, AnEnemysHitAndDeathEffectsShowTheirOwnPicturesAndRemoveThemselves) {
    struct Case {
        const char* effect;
        int damage;
        const char* sheet;
    };
    // Zero damage still counts as a hit and shows the hit effect without killing; 5 is enough to
    // kill this enemy and shows the death effect.
    for (Case c : {Case{"EnemyHit", 0, "Effects/enemy_hit"}, Case{"EnemyDeath", 5, "Effects/enemy_death"}}) {
        EnemyController* e = Enemy(6);
        h.StepSeconds(0.3);
        e->ApplyDamage(c.damage, false);
        h.Step();
        qm::GameObject* fx = h.world().Find(c.effect);
        ASSERT_NE(fx, nullptr) << c.effect;
        auto* sparks = fx->GetComponent<qm::ParticleSystem>();
        auto* anim = fx->GetComponent<qm::Animator>();
        ASSERT_NE(sparks, nullptr);
        ASSERT_TRUE(anim->valid()) << c.effect;
        EXPECT_EQ(anim->currentSheet()->path(), c.sheet);
        EXPECT_GT(sparks->particleCount(), 0);
        // The Ref turns false once the object is destroyed, so it can be tested after the removal,
        // when fx must no longer be used.
        qm::Ref<qm::GameObject> kept = fx;
        // The two waits bracket the end of the effect: with a duration of 1 second it is looked at
        // near 0.9, still there, and near 1.1, gone. The duration is read while the particle
        // system still exists.
        h.StepSeconds(sparks->duration - 0.1);
        EXPECT_TRUE(kept) << c.effect << " stays for its duration";
        h.StepSeconds(0.2);
        EXPECT_FALSE(kept) << c.effect << " is removed after it";
        // The enemy that was only hit is still alive, so it is taken away before the next case
        // puts another on the same spot.
        if (c.damage == 0) h.world().Destroy(e->gameObject());
        h.Step();
    }
}

} // namespace

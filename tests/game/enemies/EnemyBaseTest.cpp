// What every enemy shares: hits, death with its leavings, coins and report,
// contact damage, the distance rating, and freezing while paused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/audio/SFXController.h"
#include "game/enemies/EnemyController.h"
#include "game/level/Pickup.h"
#include "game/player/WizardController.h"
#include "game/player/WizardLife.h"
#include "game/scenery/MaterialsRepo.h"
#include "game/services/AnalyticsManager.h"
#include "game/state/SpeedrunManager.h"
#include "game/ui/PauseController.h"
#include "tests/game/support/Harness.h"

namespace {

// Builds enemies by hand from bare components in the ledge level, then checks what they share
// through traces they leave: sounds played, tagged objects, coins, analytics events and the
// wizard's health. SetUp lets the level settle before a test calls Enemy, steps the harness and
// looks at the result. The sound log, the pause and the speed-run flag are static, so they outlive
// a fixture: SetUp clears the log, and the tests that switch the other two on switch them off
// again.
class Enemies : public ::testing::Test {
  protected:
    void SetUp() override {
        // These prefabs carry nothing but a tag, which is enough for the death test to count them
        // with FindAllWithTag.
        qm::Prefab::Register("TestPlant", [](qm::GameObject& go) { go.SetTag("Plant"); });
        qm::Prefab::Register("TestButterfly", [](qm::GameObject& go) { go.SetTag("Butterfly"); });
        ASSERT_TRUE(h.Load("TestingLedge"));
        h.StepSeconds(1.2);
        w = h.wizard();
        qm::GameObject* repoObject = h.world().CreateObject("MaterialsRepo");
        auto* repo = repoObject->AddComponent<MaterialsRepo>();
        repo->DeathPlantPrefab = qm::Prefab("TestPlant");
        repo->DeathButterflyPrefab = qm::Prefab("TestButterfly");
        // Cleared after the settling time, so that sounds from the wizard's arrival don't enter a
        // test's counts.
        SFXController::ClearPlayed();
        qm::analytics::AddSink(sent);
    }
    // An enemy standing on the floor `dx` units from the wizard (or hanging `dy` above it).
    EnemyController* Enemy(float dx, float dy = 0, int health = 3, const char* name = "Slime") {
        // The world owns the object. The returned raw pointer dangles once the enemy is destroyed,
        // so a test that looks at it after a possible death must hold a Ref instead.
        qm::GameObject* go = h.world().CreateObject(name);
        go->SetTag("Enemy");
        go->SetLayer(qm::Layers::NameToLayer("Enemy"));
        // The wizard's position is at his feet. With its middle 0.5 above them, the 0.9 high box
        // starts 0.05 clear of the floor instead of inside it.
        go->transform().SetPosition(w->transform().position() + qm::Vec3{dx, 0.5f + dy, 0});
        auto* body = go->AddComponent<qm::Rigidbody2D>();
        // Any dy above zero takes the weight away, even 0.01, so such an enemy stays at its height
        // without a floor.
        body->SetGravityScale(dy > 0 ? 0.f : 1.f);
        body->SetFreezeRotation(true);
        go->AddComponent<qm::BoxCollider2D>()->SetSize({0.8f, 0.9f});
        // The touch on the trigger layer, as the enemy templates have it.
        qm::GameObject* touchObject = h.world().CreateObject("EnemyTouch", &go->transform());
        // A layer belongs to a whole object, so the touch needs a child of its own; as a child it
        // moves along with the enemy.
        touchObject->SetLayer(qm::Layers::NameToLayer("Trigger"));
        auto* touch = touchObject->AddComponent<qm::BoxCollider2D>();
        touch->SetSize({1.f, 1.f});
        touch->SetTrigger(true);
        auto* e = go->AddComponent<EnemyController>();
        e->health = health;
        e->Init();
        return e;
    }
    Harness h;
    std::shared_ptr<qm::analytics::CapturingSink> sent = std::make_shared<qm::analytics::CapturingSink>();
    WizardController* w = nullptr;
};

TEST_F(Enemies, HealthAndTheFlashOrDeath) {
    struct Case {
        int health, damage;
        bool instaKill, dies;
    };
    // In turn: 3 - 3 = 0 dies; 3 - 2 = 1 lives; 100 - 1 would live but for the kill flag; a hit of
    // 0 takes no health yet still sounds and sets takenDamage.
    for (Case c : {Case{3, 3, false, true}, Case{3, 2, false, false}, Case{100, 1, true, true},
                   Case{3, 0, false, false}}) {
        SFXController::ClearPlayed();
        // The Ref turns false when the enemy is destroyed, which is how death is seen below.
        qm::Ref<EnemyController> e = Enemy(6, 0, c.health);
        h.Step();
        e->ApplyDamage(c.damage, c.instaKill);
        h.Step();
        EXPECT_EQ(!e, c.dies) << c.health << " hit by " << c.damage << (c.instaKill ? " (kill)" : "");
        EXPECT_EQ(SFXController::CountPlayed(SFXType::EnemyHurt), 1);
        EXPECT_EQ(SFXController::CountPlayed(SFXType::EnemyDie), c.dies ? 1 : 0);
        if (e) {
            EXPECT_EQ(e->health, c.health - c.damage);
            EXPECT_TRUE(e->takenDamage);
            // A survivor is removed, as the next case puts its enemy on the same spot.
            h.world().Destroy(e->gameObject());
            h.Step();
        }
    }
}

TEST_F(Enemies, AHitWhilePausedChangesNothing) {
    EnemyController* e = Enemy(6);
    h.Step();
    PauseController::Pause();
    e->ApplyDamage(2, false);
    PauseController::Resume();
    EXPECT_EQ(e->health, 3);
    EXPECT_EQ(SFXController::CountPlayed(SFXType::EnemyHurt), 0);
}

TEST_F(Enemies, ADemonCannotBeHurtAndKillsOnTouchWithTheTitleSound) {
    EnemyController* e = Enemy(3);
    e->Demon = true;
    // Even the kill flag is refused, not just the 5 points.
    e->ApplyDamage(5, true);
    EXPECT_EQ(e->health, 3);
    e->transform().SetPosition(w->transform().position() + qm::Vec3{0, 0.5f, 0});
    h.Step(3);
    EXPECT_TRUE(WizardLife::Instance->Dead);
    EXPECT_GE(SFXController::CountPlayed(SFXType::QuillmoorTitle), 1);
}

TEST_F(Enemies, DeathLeavesAPlantOnTheGroundAButterflyInTheAirAndCoinsUnlessASpeedRun) {
    EnemyController* ground = Enemy(6, 0);
    ground->coinsToDrop = 4;
    EnemyController* air = Enemy(9, 3);
    h.Step(10);
    // Counted beforehand, so coins already in the level don't matter. The flying enemy keeps its
    // default coinsToDrop, and the rise of exactly 4 shows that it adds none.
    size_t coins = h.world().FindObjectsOfType<Coin>().size();
    ground->ApplyDamage(99, false);
    air->ApplyDamage(99, false);
    h.Step();
    EXPECT_EQ(h.world().FindAllWithTag("Plant").size(), 1u);
    EXPECT_EQ(h.world().FindAllWithTag("Butterfly").size(), 1u);
    EXPECT_EQ(h.world().FindObjectsOfType<Coin>().size(), coins + 4);
    SpeedrunManager::SpeedRunActive = true;
    EnemyController* run = Enemy(7, 0);
    run->coinsToDrop = 4;
    // This one stands on the floor, where the first enemy left a plant, so a second butterfly can
    // only come from this flag.
    run->AlwaysButterfly = true;
    h.Step(10);
    run->ApplyDamage(99, false);
    h.Step();
    SpeedrunManager::SpeedRunActive = false;
    EXPECT_EQ(h.world().FindObjectsOfType<Coin>().size(), coins + 4) << "no coins in a speed run";
    EXPECT_EQ(h.world().FindAllWithTag("Butterfly").size(), 2u) << "always a butterfly";
}

TEST_F(Enemies, TheReportedNameDropsBlanksAndACopysNumber) {
    struct Case {
        const char* name;
        const char* reported;
    };
    // Blanks go and letters become small, but only a one-digit number in brackets is cut off: "Big
    // Bat (10)" ends as "bigbat(10)".
    for (Case c : {Case{"Ghost (1)", "ghost"}, Case{"Ghost(1)", "ghost"}, Case{"Big Bat (10)", "bigbat(10)"},
                   Case{"Big Zombie", "bigzombie"}, Case{"Skeleton (3)", "skeleton"}})
        EXPECT_EQ(EnemyController::AnalyticsName(c.name), c.reported) << c.name;
    // One point of health and one of damage: the event is expected at once, with no step in
    // between.
    Enemy(6, 0, 1, "Big Zombie (2)")->ApplyDamage(1, false);
    ASSERT_EQ(sent->Events().size(), 1u);
    const qm::analytics::Event& e = sent->Events().back();
    EXPECT_EQ(e.name, "enemy_death");
    ASSERT_EQ(e.params.size(), 1u);
    EXPECT_EQ(e.params[0].key, "name");
    EXPECT_EQ(e.params[0].value, qm::analytics::Value(std::string("bigzombie")));
}

TEST_F(Enemies, TheDistanceRatingIsRefreshedTwiceASecond) {
    EnemyController* near = Enemy(4, 3);
    EnemyController* far = Enemy(10, 3);
    // Longer than the half second between refreshes, so at least one has happened.
    h.StepSeconds(0.6);
    auto rating = [&](EnemyController* e) {
        qm::Vec2 d = e->transform().position().xy() - w->transform().position().xy();
        // 1 at the wizard, 0 at 8 units and negative beyond, with no clamping. The near enemy is
        // off by (4, 3.5), about 5.32 units, giving 0.34; the far one by (10, 3.5), about 10.59,
        // giving -0.32.
        return 1 - d.Length() / 8;
    };
    EXPECT_NEAR(near->EnemyDistanceChecker->DistanceRating, rating(near), 0.02f);
    EXPECT_NEAR(far->EnemyDistanceChecker->DistanceRating, rating(far), 0.02f);
    EXPECT_LT(far->EnemyDistanceChecker->DistanceRating, 0);
}

TEST_F(Enemies, PauseStopsAWalkerAndResumeGivesItsVelocityBack) {
    EnemyController* e = Enemy(8, 3);
    h.Step();
    e->Move({-1, 0}, 2.f);
    h.Step(2);
    PauseController::Pause();
    h.Step(3);
    EXPECT_EQ(e->body()->bodyType(), qm::BodyType::Kinematic);
    EXPECT_FLOAT_EQ(e->body()->velocity().x, 0);
    // This must neither move him now nor replace the stored velocity: after resuming, -2 is
    // expected, not 5.
    e->Move({1, 0}, 5.f);
    EXPECT_FLOAT_EQ(e->body()->velocity().x, 0) << "no moves while paused";
    PauseController::Resume();
    EXPECT_FLOAT_EQ(e->body()->velocity().x, -2.f);
}

} // namespace

namespace {
// The wizard and an enemy pass through each other: an enemy flying through the
// wizard hurts him by its touch but neither shoves nor carries him.
TEST_F(Enemies, AnEnemyPassesThroughTheWizardAndHurtsByItsTouch) {
    qm::Vec3 start = w->transform().position();
    int health = WizardLife::Instance->Health;
    EnemyController* e = Enemy(2, 0.01f); // weightless, at the wizard's height
    h.Step();
    float moved = 0;
    for (int i = 0; i < 90; ++i) {
        // Set anew before each step, so that a collision which slowed him could not end the flight
        // early.
        e->body()->SetVelocity({-3, 0.5f}); // as a bat flies at him, every frame
        h.Step();
        qm::Vec3 p = w->transform().position();
        // The largest shift is kept, so a shove that is later undone still counts.
        moved = std::max(moved, std::fabs(p.x - start.x) + std::fabs(p.y - start.y));
    }
    // From 2 units right of the wizard to over 1 unit left of him is more than 3 units, about a
    // second of flight at speed 3.
    EXPECT_LT(e->transform().position().x, start.x - 1) << "it flew on through";
    EXPECT_LT(moved, 0.05f) << "the wizard stays where he stood";
    EXPECT_EQ(WizardLife::Instance->Health, health - 1) << "hurt once by the touch (then the cooldown)";
}
} // namespace

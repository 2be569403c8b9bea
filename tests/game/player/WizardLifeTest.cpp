// The wizard's life: hits and their cooldown, instant kills, death with the
// coin drop, the respawn, and the ways out of boss levels.
#include <gtest/gtest.h>

#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "game/audio/SFXController.h"
#include "game/level/Pickup.h"
#include "game/player/WizardController.h"
#include "game/player/WizardLife.h"
#include "game/player/WizardSpawner.h"
#include "game/state/GameDatamanager.h"
#include "game/state/WizardManager.h"
#include "tests/game/support/Harness.h"

namespace {

// Plays short scenes through a Harness and checks what a hit, a kill and a respawn do to the
// wizard. Tests in the fixture call Start first, which loads the scene, waits until hits count,
// and fills life and full. Then they hurt the wizard with ApplyDamage, where true means an instant
// kill, and step the clock to see what follows. Death halves the time scale, so waits after it are
// twice as long as the game time they cover. The parameterised suites add a table of cases to the
// same fixture.
class Life : public ::testing::Test {
  protected:
    // Returns void because the ASSERT macros need that. Call it before touching life or full,
    // which are null and zero until then.
    void Start(const char* scene) {
        ASSERT_TRUE(h.Load(scene));
        h.StepSeconds(1.2); // the first second of a run is safe from hits
        life = WizardLife::Instance.get();
        ASSERT_NE(life, nullptr);
        ASSERT_NE(WizardManager::Instance.get(), nullptr);
        full = WizardManager::Instance->GetHealth();
        // Full health at the start is what lets the tests take any later difference from full as
        // damage.
        ASSERT_EQ(life->Health, full);
    }
    Harness h;
    WizardLife* life = nullptr;
    int full = 0;
};

struct HitCase {
    // Seconds between the two hits.
    double apart;
    // Points lost over both hits together: 1 when the cooldown swallows the second, 2 when both
    // count.
    int pointsLost;
};
class Hits : public Life, public ::testing::WithParamInterface<HitCase> {};

TEST_P(Hits, CostOnePointEachOutsideTheCooldown) {
    Start("TestingLedge");
    life->ApplyDamage(false);
    // The second hit falls this long after the first. At 0.95 s it is still ignored and the loss
    // is 1; at 1.0 s it counts and the loss is 2, so the two cases pin the cooldown's end between
    // them.
    h.StepSeconds(GetParam().apart);
    life->ApplyDamage(false);
    EXPECT_EQ(full - life->Health, GetParam().pointsLost) << GetParam().apart << " s apart";
}

INSTANTIATE_TEST_SUITE_P(Apart, Hits,
                         ::testing::Values(HitCase{0.5, 1}, HitCase{0.95, 1}, HitCase{1.0, 2},
                                           HitCase{1.5, 2}));

TEST_F(Life, AHitBlinksForTheCooldownAndFlashes) {
    Start("TestingLedge");
    auto* sprite = h.wizard()->gameObject()->GetComponent<qm::SpriteRenderer>();
    SFXController::ClearPlayed();
    life->ApplyDamage(false);
    EXPECT_EQ(SFXController::CountPlayed(SFXType::WizardHurt), 1);
    // The first blink shows in the same call as the hit, before any frame is stepped.
    EXPECT_FLOAT_EQ(sprite->color.a, 0.5f);
    // The samples fall 0.15 s and 0.25 s after the hit, one in the opaque phase and one in the
    // next faded phase. A change to the blink's rhythm has to move them too.
    h.StepSeconds(0.15);
    EXPECT_FLOAT_EQ(sprite->color.a, 1.f);
    h.StepSeconds(0.1);
    EXPECT_FLOAT_EQ(sprite->color.a, 0.5f);
    // Now 1.25 s after the hit, past the one-second cooldown.
    h.StepSeconds(1);
    EXPECT_FLOAT_EQ(sprite->color.a, 1.f) << "the blinking ends with the cooldown";
    EXPECT_FALSE(life->JustReceivedDamage());
}

TEST_F(Life, AnInstantKillWorksDuringTheCooldownAndAtFullHealth) {
    Start("TestingLedge");
    life->ApplyDamage(false);
    // Only 0.2 s into the cooldown, when an ordinary hit would cost nothing.
    h.StepSeconds(0.2);
    life->ApplyDamage(true);
    EXPECT_TRUE(life->Dead);
    // Half speed begins with the kill itself; the respawn tests build their waits on it.
    EXPECT_FLOAT_EQ(h.world().clock().timeScale, 0.5f);
    EXPECT_TRUE(h.wizard()->BlockWizard);
}

TEST_F(Life, NoHitWhileDeadOrInTesting) {
    Start("TestingLedge");
    // InTesting stops even an instant kill, which the cooldown does not.
    h.wizard()->InTesting = true;
    life->ApplyDamage(true);
    EXPECT_FALSE(life->Dead);
    h.wizard()->InTesting = false;
    life->ApplyDamage(true);
    // Read after the kill, so the comparison shows that a second kill on a dead wizard changes
    // nothing.
    int health = life->Health;
    life->ApplyDamage(true);
    EXPECT_EQ(life->Health, health);
}

struct DropCase {
    int held;
    // The smaller of held and ten: 25 held drops 10, 3 held drops 3.
    int dropped;
};
class Drops : public Life, public ::testing::WithParamInterface<DropCase> {};

TEST_P(Drops, DeathDropsAtMostTenCoins) {
    Start("TestingLedge");
    // Empties the purse first, so that it holds exactly the case's coins whatever the game started
    // with.
    GameDatamanager::SpendCoins(GameDatamanager::GetCoins());
    GameDatamanager::AddCoins(GetParam().held);
    // The scene may hold coins of its own, so only the growth in their number counts as the drop.
    size_t before = h.world().FindObjectsOfType<Coin>().size();
    life->ApplyDamage(true);
    // The dropped coins leave the purse: with 25 held, 15 remain.
    EXPECT_EQ(GameDatamanager::GetCoins(), GetParam().held - GetParam().dropped);
    EXPECT_EQ(h.world().FindObjectsOfType<Coin>().size() - before, static_cast<size_t>(GetParam().dropped));
}

INSTANTIATE_TEST_SUITE_P(Purses, Drops,
                         ::testing::Values(DropCase{25, 10}, DropCase{3, 3}, DropCase{0, 0},
                                           DropCase{10, 10}));

TEST_F(Life, RespawnAtTheMarkerWithFullHealthAfterOneGameSecond) {
    Start("TestingLedge");
    qm::GameObject* marker = WizardSpawner::Instance->m_checkPoint();
    // Moves the marker to a known place, so that ending at x = 12 can only come from the respawn.
    marker->transform().SetPosition({12, -11, 0});
    // One point is lost first. Without it the health check after the respawn would not show that
    // an ordinary loss is made good.
    life->ApplyDamage(false);
    h.StepSeconds(1.1);
    life->ApplyDamage(true);
    // Read after the kill and yet one lower than after the respawn: the count goes up during the
    // death sequence, not inside ApplyDamage.
    int deaths = GameDatamanager::GetDeaths();
    auto* box = h.wizard()->gameObject()->GetComponent<qm::BoxCollider2D>();
    EXPECT_FALSE(box->enabled()) << "colliders off while dead";
    // 1.9 s at half speed is 0.95 game seconds, just short of the respawn; the 0.2 s that follow
    // bring it to 1.05.
    h.StepSeconds(1.9); // one game second at half speed takes two
    EXPECT_TRUE(life->Dead);
    h.StepSeconds(0.2);
    EXPECT_FALSE(life->Dead);
    EXPECT_EQ(life->Health, full);
    EXPECT_EQ(GameDatamanager::GetDeaths(), deaths + 1);
    EXPECT_FLOAT_EQ(h.world().clock().timeScale, 1.f);
    EXPECT_TRUE(box->enabled());
    EXPECT_FALSE(h.wizard()->BlockWizard);
    EXPECT_NEAR(h.wizard()->transform().position().x, 12, 0.01);
}

TEST_F(Life, RespawnDetachesTheWizardFromWhatCarriedIt) {
    Start("TestingLedge");
    qm::GameObject* platform = h.world().CreateObject("Platform");
    // Stands in for riding a moving platform: the wizard is its child at the moment of death.
    h.wizard()->transform().SetParent(&platform->transform(), true);
    life->ApplyDamage(true);
    // 1.1 game seconds at half speed, enough for the respawn.
    h.StepSeconds(2.2);
    EXPECT_FALSE(life->Dead);
    EXPECT_EQ(h.wizard()->transform().parent(), nullptr);
}

struct BossExitCase {
    const char* scene;
    // The scene that must be active once the exit transition has ended.
    const char* leadsTo;
};
class BossExit : public Life, public ::testing::WithParamInterface<BossExitCase> {};

TEST_P(BossExit, DeathInABossLevelLeadsToTheWorldsLevelSelectRoom) {
    Start(GetParam().scene);
    life->ApplyDamage(true);
    h.StepSeconds(2.2); // one game second at half speed, then the exit transition
    // The scene must not change early: at 2.2 s the old one is still active, and by 2.9 s the new
    // one has to be.
    EXPECT_NE(h.world().activeSceneName(), GetParam().leadsTo) << "only once the transition has ended";
    h.StepSeconds(0.7);
    EXPECT_EQ(h.world().activeSceneName(), GetParam().leadsTo);
}

// World four has two entries, since its first level sends the wizard out on death just as its
// tenth does.
INSTANTIATE_TEST_SUITE_P(Levels, BossExit,
                         ::testing::Values(BossExitCase{"W01L10", "LevelSelectW01"},
                                           BossExitCase{"W02L10", "LevelSelectW02"},
                                           BossExitCase{"W03L10", "LevelSelectW03"},
                                           BossExitCase{"W04L01", "LevelSelectW04"},
                                           BossExitCase{"W04L10", "LevelSelectW04"}));

} // namespace

namespace {

TEST_F(Life, WalkingIntoTheLavaPitKillsAndTheWizardComesBack) {
    Start("TestingGround");
    h.wizard()->transform().SetPosition({53.5f, -20, 0});
    h.Press("<Keyboard>/d");
    // Stops at the first frame that finds him dead. The limit of 120 frames makes a missed pit
    // fail the test instead of looping for ever.
    for (int i = 0; i < 120 && !life->Dead; ++i)
        h.Step();
    EXPECT_TRUE(life->Dead) << "lava kills at once, at full health";
    // Let go before the respawn, or he would set off again from the marker.
    h.Release("<Keyboard>/d");
    // Together with the next wait 2.5 s, or 1.25 game seconds at half speed, so the respawn is
    // over.
    h.StepSeconds(0.5);
    h.StepSeconds(2.0);
    EXPECT_FALSE(life->Dead) << "back at the marker";
}

} // namespace

namespace {
// A pit with no floor ends the wizard's life instead of leaving him falling for ever.
TEST(WizardFall, FallingFarBelowTheLevelKillsTheWizard) {
    Harness h;
    ASSERT_TRUE(h.Load("TestingLedge"));
    // Waits out the safe first second, as the fixture's Start does.
    h.StepSeconds(1.2);
    WizardLife* life = WizardLife::Instance.get();
    ASSERT_NE(life, nullptr);
    qm::Vec3 at = h.wizard()->transform().position();
    h.wizard()->transform().SetPosition({at.x, at.y - 3, 0}); // in the ground's depth: no harm
    h.Step(2);
    EXPECT_FALSE(life->Dead);
    // Same x as before; only the depth differs from the harmless case above, so the depth alone
    // decides.
    h.wizard()->transform().SetPosition({at.x, -1000, 0});
    h.Step(2);
    EXPECT_TRUE(life->Dead) << "far below the level";
}
} // namespace

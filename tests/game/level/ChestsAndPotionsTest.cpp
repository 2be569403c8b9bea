// Chests, potions and the old power pickup: hits and the burst, the drink or the
// coins instead, the keys that remember them, speed runs; and the coin's own
// touch rules (counted once, never by a dead wizard).
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/ParticleSystem.h"
#include "engine/store/KeyValueStore.h"
#include "game/audio/SFXController.h"
#include "game/enemies/DamageShower.h"
#include "game/level/Hat.h"
#include "game/level/HealthPickup.h"
#include "game/level/PerObjectKey.h"
#include "game/level/Pickup.h"
#include "game/level/PowerPickup.h"
#include "game/player/WizardController.h"
#include "game/player/WizardLife.h"
#include "game/scenery/MaterialsRepo.h"
#include "game/state/GameDatamanager.h"
#include "game/state/SpeedrunManager.h"
#include "game/state/WizardManager.h"
#include "game/ui/InGameStatsController.h"
#include "tests/game/support/Harness.h"

namespace {

// Where the fixture map places its things (the chest and the potions stand with
// their middle half a unit above the floor at y = -11).
constexpr qm::Vec3 kChestAt{14.5f, -10.5f, 0};
// The potion and pickup positions also turn up as text in the saved keys, so 22.5 and -10.5 here
// answer to PowerupKey_22.5_-10.5_TestingPickups. Moving a thing in the fixture scene means
// changing the constant and the expected key together.
constexpr qm::Vec3 kHealthPotionAt{22.5f, -10.5f, 0};
constexpr qm::Vec3 kPowerPotionAt{26.5f, -10.5f, 0};
constexpr qm::Vec3 kPowerPickupAt{30.5f, -10.5f, 0};

// Each test gets its own harness and one loaded scene. A test may call Load() again to stand for a
// later visit: what the store saved carries over, while the objects are new, so pointers taken
// before must be looked up again.
class Pickups : public ::testing::Test {
  protected:
    void SetUp() override {
        // This coin carries the tag but no Coin component, so RepoCoins() and Coins() count
        // different things. Without gravity its launch speed stays as it was given, which the
        // velocity checks rely on.
        qm::Prefab::Register("TestRepoCoin", [](qm::GameObject& go) {
            go.SetTag("RepoCoin");
            go.AddComponent<qm::Rigidbody2D>()->SetGravityScale(0);
        });
        Load();
    }

    // Loads the fixture with a materials repository whose coin is easy to count.
    // The log keeps what the scene's start said.
    void Load() {
        // Cleared before the load, so that a message from an earlier visit cannot satisfy a check
        // about this one.
        qm::Log::ClearCapture();
        ASSERT_TRUE(h.Load("TestingPickups"));
        qm::GameObject* repo = h.world().CreateObject("MaterialsRepo");
        repo->AddComponent<MaterialsRepo>()->CoinPrefab = qm::Prefab("TestRepoCoin");
        h.Step(30);
        w = h.wizard();
        ASSERT_NE(w, nullptr);
        SFXController::ClearPlayed();
    }
    // The true also finds inactive objects. A broken chest or a taken potion is switched off at a
    // later visit, and the tests must still reach it to see that.
    template <class T> T* Find() { return h.world().template FindObjectOfType<T>(true); }
    // Both potions are the same type and only the Health flag tells them apart. The tests count on
    // the fixture holding one of each.
    HealthPickup* Potion(bool health) {
        for (HealthPickup* p : h.world().FindObjectsOfType<HealthPickup>(true))
            if (p->Health == health) return p;
        return nullptr;
    }
    size_t Coins() { return h.world().FindObjectsOfType<Coin>().size(); }
    size_t RepoCoins() { return h.world().FindAllWithTag("RepoCoin").size(); }
    // Puts the live wizard's feet under a thing, so that it touches it on the next step.
    void WizardTo(qm::Vec3 thing) { w->transform().SetPosition({thing.x, -11.f, 0}); }
    // Steps until the object is gone (at most a second).
    void StepUntilGone(const qm::Ref<qm::GameObject>& go) {
        // The Ref turns false once its object is destroyed, which ends the loop early. Sixty steps
        // without that end it too, silently, so callers assert on the Ref afterwards.
        for (int i = 0; i < 60 && go; ++i)
            h.Step();
    }
    Harness h;
    WizardController* w = nullptr;
};

TEST(PerObjectKeys, PositionsAreWrittenAsShortDecimalsWithSevenSignificantDigits) {
    struct Case {
        float value;
        const char* text;
    };
    // Seven digits decide where rounding falls: 1234567 just fits and stays plain, 12345678
    // becomes 1.234568e+07, and 1.0000001e-7 loses its eighth digit. Minus zero must read as 0, or
    // one place could have two keys. The store is asked by exactly this text, so another format
    // would no longer match keys already saved.
    for (Case c :
         {Case{12.5f, "12.5"}, Case{-3.f, "-3"}, Case{0.75f, "0.75"}, Case{0.f, "0"}, Case{-0.f, "0"},
          Case{100.f, "100"}, Case{-2.0625f, "-2.0625"}, Case{0.1f, "0.1"}, Case{1.f / 3, "0.3333333"},
          Case{1234567.f, "1234567"}, Case{12345678.f, "1.234568e+07"}, Case{0.0001f, "0.0001"},
          Case{1e-7f, "1e-07"}, Case{1.0000001e-7f, "1e-07"}, Case{-123.456789f, "-123.4568"}})
        EXPECT_EQ(KeyNumberText(c.value), c.text) << c.value;
    EXPECT_EQ(PerObjectKey(Hat::KeyPrefix, {12.5f, -3, 0}, "W01L03"), "ChestKey_12.5_-3_W01L03");
    // The z of 4 leaves no trace in the key: only x, y and the scene name are used.
    EXPECT_EQ(PerObjectKey(HealthPickup::KeyPrefix, {0.75f, 1e-7f, 4}, "Town"), "PowerupKey_0.75_1e-07_Town");
    EXPECT_EQ(PerObjectKey(PowerPickup::KeyPrefix, {-0.f, 1234567.f, 0}, "W04L09"),
              "DamageKey_0_1234567_W04L09");
}

TEST_F(Pickups, EachKindKeysItselfByItsPositionAndTheScene) {
    EXPECT_EQ(Find<Hat>()->GetChestKey(), "ChestKey_14.5_-10.5_TestingPickups");
    // The two potions share a prefix, so only their x of 22.5 or 26.5 keeps one from being
    // remembered as the other.
    EXPECT_EQ(Potion(true)->GetKey(), "PowerupKey_22.5_-10.5_TestingPickups");
    EXPECT_EQ(Potion(false)->GetKey(), "PowerupKey_26.5_-10.5_TestingPickups");
    EXPECT_EQ(Find<PowerPickup>()->GetKey(), "DamageKey_30.5_-10.5_TestingPickups");
}

TEST_F(Pickups, AChestFlashesOnAHitBreaksIntoItsCoinsAndIsRemembered) {
    Hat* chest = Find<Hat>();
    ASSERT_NE(chest, nullptr);
    chest->amountOfCoins = 7;
    size_t coins = Coins();
    // The chest starts with 3 health: this hit leaves 1 and the next takes it to -1, so health is
    // not stopped at zero.
    chest->ApplyDamage(2);
    EXPECT_EQ(chest->Health, 1);
    EXPECT_EQ(SFXController::CountPlayed(SFXType::ChestHurt), 1);
    EXPECT_TRUE(chest->DamageShower->flashing());
    EXPECT_TRUE(chest->gameObject()->activeSelf());
    EXPECT_EQ(Coins(), coins);
    h.Step(5);
    EXPECT_FALSE(chest->DamageShower->flashing()) << "the flash is short";

    chest->ApplyDamage(2);
    EXPECT_TRUE(chest->dead());
    EXPECT_FALSE(chest->gameObject()->activeSelf());
    EXPECT_EQ(Coins(), coins + 7);
    // No step has run since the burst, so these are launch speeds before gravity acts. The loop
    // takes in each Coin it finds in the world, so a coin at rest in the fixture would fail it.
    for (Coin* c : h.world().FindObjectsOfType<Coin>()) {
        qm::Vec2 v = c->gameObject()->GetComponent<qm::Rigidbody2D>()->velocity();
        EXPECT_LE(std::fabs(v.x), 10.f);
        EXPECT_GE(v.y, 9.f) << "the chest's coins fly with its own force";
    }
    EXPECT_EQ(qm::Store().GetInt(chest->GetChestKey()), 1);
    EXPECT_EQ(SFXController::CountPlayed(SFXType::ChestExplode), 1);
    EXPECT_EQ(SFXController::CountPlayed(SFXType::ChestHurt), 1) << "the breaking hit does not also hurt";
    EXPECT_NE(h.world().Find("ChestBurst"), nullptr);

    // A broken chest ignores both further damage and a direct Explode(). The health staying at -1
    // shows the hit is turned away before it is subtracted.
    chest->ApplyDamage(2);
    chest->Explode();
    EXPECT_EQ(chest->Health, -1);
    EXPECT_EQ(Coins(), coins + 7);
    EXPECT_EQ(SFXController::CountPlayed(SFXType::ChestExplode), 1);
    EXPECT_EQ(SFXController::CountPlayed(SFXType::ChestHurt), 1);
}

TEST_F(Pickups, ShotsFromTheChestsOwnFloorStrikeItAndOneAfterTheBreakFliesOn) {
    Hat* chest = Find<Hat>();
    int damage = WizardManager::Instance->GetDamage();
    // Twice the wizard's damage makes the count of shots certain: the first leaves exactly one
    // hit's worth and the second brings it to exactly zero, which already counts as broken.
    chest->Health = 2 * damage;
    h.Tap("<Keyboard>/space");
    h.StepSeconds(1);
    EXPECT_EQ(chest->Health, damage);
    EXPECT_EQ(SFXController::CountPlayed(SFXType::ChestHurt), 1);
    EXPECT_EQ(SFXController::CountPlayed(SFXType::ProjectileHitWall), 0);
    EXPECT_EQ(h.world().Find("WizardShot"), nullptr) << "the shot ends on the chest";
    h.Tap("<Keyboard>/space");
    h.StepSeconds(1);
    EXPECT_TRUE(chest->dead());
    size_t coins = Coins();
    h.Tap("<Keyboard>/space");
    h.StepSeconds(0.5);
    EXPECT_EQ(Coins(), coins);
    EXPECT_EQ(SFXController::CountPlayed(SFXType::ChestExplode), 1);
    EXPECT_EQ(SFXController::CountPlayed(SFXType::ChestHurt), 1);
}

TEST_F(Pickups, TakenThingsAreGoneOnTheNextVisitAndBackAfterTheFullReset) {
    Find<Hat>()->Explode();
    qm::Ref<qm::GameObject> potion = Potion(true)->gameObject();
    WizardTo(kHealthPotionAt);
    StepUntilGone(potion);
    ASSERT_FALSE(potion);

    Load();
    // On a later visit the taken things exist but are inactive, unlike the potion above, whose
    // object was destroyed when it was taken.
    EXPECT_FALSE(Find<Hat>()->gameObject()->activeSelf());
    EXPECT_FALSE(Potion(true)->gameObject()->activeSelf());
    EXPECT_TRUE(Potion(false)->gameObject()->activeSelf()) << "the one not taken is there";

    GameDatamanager::ResetProgress();
    h.Step(2);
    Load();
    EXPECT_TRUE(Find<Hat>()->gameObject()->activeSelf());
    EXPECT_TRUE(Potion(true)->gameObject()->activeSelf());
}

TEST_F(Pickups, InASpeedRunNoChestOrPotionIsThere) {
    // The flag is static and is read as the scene starts, so it has to be set before Load(). It is
    // put back below because it would otherwise outlive this test.
    SpeedrunManager::SpeedRunActive = true;
    Load();
    EXPECT_FALSE(Find<Hat>()->gameObject()->activeSelf());
    EXPECT_FALSE(Potion(true)->gameObject()->activeSelf());
    EXPECT_FALSE(Potion(false)->gameObject()->activeSelf());
    // The old pickup only says so and stays.
    EXPECT_TRUE(Find<PowerPickup>()->gameObject()->activeSelf());
    EXPECT_TRUE(qm::Log::Contains(qm::LogLevel::Info, "DONT FOGET YOUUUUUU"));
    Potion(true)->SpawnCoins();
    EXPECT_EQ(RepoCoins(), 0u) << "and a potion releases no coins";
    SpeedrunManager::SpeedRunActive = false;
    Load();
    EXPECT_TRUE(Find<Hat>()->gameObject()->activeSelf()) << "after the run they are back";
}

TEST_F(Pickups, APotionThatCanRaiseNothingTurnsIntoCoinsTwoUnitsAboveIt) {
    struct Case {
        bool health;
        qm::Vec3 at;
    };
    for (Case c : {Case{true, kHealthPotionAt}, Case{false, kPowerPotionAt}}) {
        SCOPED_TRACE(c.health ? "health potion" : "power potion");
        Load();
        WizardManager* m = WizardManager::Instance.get();
        // Raising the stat through the manager until it reports its maximum keeps the test
        // independent of what that maximum is.
        while (c.health ? !m->HasMaxHealth() : !m->HasMaxDamage())
            c.health ? m->IncreaseHealth() : m->IncreaseDamage();
        int health = m->GetHealth(), damage = m->GetDamage();
        size_t coins = RepoCoins();
        HealthPickup* potion = Potion(c.health);
        std::string key = potion->GetKey();
        qm::Ref<qm::GameObject> go = potion->gameObject();
        WizardTo(c.at);
        StepUntilGone(go);
        ASSERT_FALSE(go);
        // Made during the step that took the potion, they have not moved yet.
        ASSERT_EQ(RepoCoins(), coins + 150);
        for (qm::GameObject* coin : h.world().FindAllWithTag("RepoCoin")) {
            // For the health potion at y = -10.5 that is y = -8.5, with the same x.
            EXPECT_TRUE((coin->transform().position() == c.at + qm::Vec3{0, 2, 0}));
            qm::Vec2 v = coin->GetComponent<qm::Rigidbody2D>()->velocity();
            EXPECT_LE(std::fabs(v.x), 5.f);
            EXPECT_GE(v.y, 4.f);
            EXPECT_LE(v.y, 5.f);
        }
        EXPECT_EQ(qm::Store().GetInt(key), 1);
        EXPECT_EQ(SFXController::CountPlayed(SFXType::PowerupCollect), 0);
        EXPECT_EQ(h.world().FindObjectOfType<UiPowerup>(), nullptr);
        // Two more seconds pass so that a raise arriving late, as one does with an icon, would
        // show.
        h.StepSeconds(2);
        EXPECT_EQ(m->GetHealth(), health);
        EXPECT_EQ(m->GetDamage(), damage);
        // The next case checks the position of each tagged coin, so none may be left over.
        for (qm::GameObject* coin : h.world().FindAllWithTag("RepoCoin"))
            h.world().Destroy(coin);
    }
}

TEST_F(Pickups, APotionBelowTheMaximumSendsItsIconAndTheRaiseComesOnArrival) {
    struct Case {
        bool health;
        qm::Vec3 at;
    };
    for (Case c : {Case{true, kHealthPotionAt}, Case{false, kPowerPotionAt}}) {
        SCOPED_TRACE(c.health ? "health potion" : "power potion");
        Load();
        WizardManager* m = WizardManager::Instance.get();
        auto value = [&] { return c.health ? m->GetHealth() : m->GetDamage(); };
        int before = value();
        HealthPickup* potion = Potion(c.health);
        std::string key = potion->GetKey();
        qm::Ref<qm::GameObject> go = potion->gameObject();
        WizardTo(c.at);
        StepUntilGone(go);
        ASSERT_FALSE(go);
        EXPECT_EQ(SFXController::CountPlayed(SFXType::PowerupCollect), 1);
        UiPowerup* icon = h.world().FindObjectOfType<UiPowerup>();
        ASSERT_NE(icon, nullptr) << "the icon flies to the HUD";
        EXPECT_EQ(icon->_health, c.health);
        EXPECT_EQ(value(), before) << "nothing is raised before the icon arrives";
        // The key is saved at the touch, before the raise has happened.
        EXPECT_EQ(qm::Store().GetInt(key), 1);
        EXPECT_EQ(RepoCoins(), 0u);
        // At most 180 steps, about three seconds, and it stops as soon as the icon says it has
        // finished, so the icon must still exist at that moment.
        for (int i = 0; i < 180 && !icon->_finished; ++i)
            h.Step();
        EXPECT_TRUE(icon->_finished);
        EXPECT_EQ(value(), before + 1);
    }
}

TEST_F(Pickups, ThePowerPickupOnlyStartsOnATouchAndFinishingItRaisesDamageOnce) {
    EXPECT_FALSE(qm::Log::Contains(qm::LogLevel::Info, "DONT FOGET YOUUUUUU")) << "not taken yet";
    PowerPickup* p = Find<PowerPickup>();
    int damage = WizardManager::Instance->GetDamage();
    WizardTo(kPowerPickupAt);
    h.Step(5);
    EXPECT_TRUE(p->moving());
    EXPECT_TRUE(p->gameObject()->activeSelf());
    EXPECT_EQ(WizardManager::Instance->GetDamage(), damage);
    EXPECT_FALSE(qm::Store().HasKey(p->GetKey()));

    qm::Ref<qm::ParticleSystem> fx = p->ExplodeFX;
    // The second call must do nothing: one Hello and one raise in all.
    p->FinishCollect();
    p->FinishCollect();
    EXPECT_EQ(qm::Log::Count(qm::LogLevel::Info, "Hello"), 1);
    EXPECT_FALSE(p->gameObject()->activeSelf());
    EXPECT_EQ(WizardManager::Instance->GetDamage(), damage + 1);
    EXPECT_EQ(qm::Store().GetInt(p->GetKey()), 1);
    ASSERT_TRUE(fx);
    EXPECT_EQ(fx->transform().parent(), nullptr) << "the burst is left behind to play";
    EXPECT_TRUE(fx->isPlaying());
    h.StepSeconds(2);
    EXPECT_FALSE(fx) << "and goes when it has played";

    Load();
    EXPECT_TRUE(Find<PowerPickup>()->gameObject()->activeSelf()) << "a taken one stays";
    EXPECT_TRUE(qm::Log::Contains(qm::LogLevel::Info, "DONT FOGET YOUUUUUU")) << "and says so";
}

TEST_F(Pickups, ACoinTouchedTwiceInOneStepCountsOnce) {
    // A second box on the wizard: both enter the coin's touch area in the same step.
    auto* second = w->gameObject()->AddComponent<qm::BoxCollider2D>();
    // The box reaches from the feet to 1.2 above them, and the coin made at 0.7 lies inside it.
    second->SetSize({0.5f, 1.2f});
    second->SetOffset({0, 0.6f});
    int before = GameDatamanager::GetCoins();
    qm::Ref<qm::GameObject> coin =
        h.world().Instantiate(qm::Prefab("Coin"), w->transform().position() + qm::Vec3{0, 0.7f, 0});
    h.Step(3);
    EXPECT_FALSE(coin);
    EXPECT_EQ(GameDatamanager::GetCoins(), before + 1);
    EXPECT_EQ(SFXController::CountPlayed(SFXType::CollectCoin), 1);
}

TEST_F(Pickups, ADeadWizardCollectsNothing) {
    WizardLife::Instance->Dead = true;
    int coinsBefore = GameDatamanager::GetCoins();
    HealthPickup* potion = Potion(true);
    WizardTo(kHealthPotionAt);
    // The coin lies at y = -9.9, above the wizard's feet at -11, so potion and coin are both
    // offered to him at once.
    qm::Ref<qm::GameObject> coin =
        h.world().Instantiate(qm::Prefab("Coin"), kHealthPotionAt + qm::Vec3{0, 0.6f, 0});
    h.Step(10);
    EXPECT_TRUE(coin);
    EXPECT_TRUE(potion->gameObject()->activeSelf());
    EXPECT_FALSE(potion->collected());
    EXPECT_EQ(GameDatamanager::GetCoins(), coinsBefore);
    EXPECT_FALSE(qm::Store().HasKey(potion->GetKey()));
}

} // namespace

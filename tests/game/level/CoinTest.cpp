// Coins: taken once by a live wizard, bursting out by the shared rule, landing
// where they can be taken again.
#include <gtest/gtest.h>

#include "engine/physics/Rigidbody2D.h"
#include "game/audio/SFXController.h"
#include "game/level/Pickup.h"
#include "game/player/WizardController.h"
#include "game/player/WizardLife.h"
#include "game/state/GameDatamanager.h"
#include "tests/game/support/Harness.h"

namespace {

// Drops coins around a wizard standing on the ledge and checks the running count, the sound and
// the motion. The count is kept by GameDatamanager and may not start at zero, so each test reads
// it first and compares the difference. Coins are collected either by a touch while the harness
// steps or by calling Collect directly, and both must count a coin once.
class Coins : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(h.Load("TestingLedge"));
        h.Step(30);
        w = h.wizard();
        ASSERT_NE(w, nullptr);
        SFXController::ClearPlayed();
    }
    qm::GameObject* CoinAt(qm::Vec2 offset, const char* prefab = "Coin") {
        return h.world().Instantiate(qm::Prefab(prefab), w->transform().position() + qm::Vec3(offset));
    }
    Harness h;
    WizardController* w = nullptr;
};

TEST_F(Coins, TouchingACoinCountsItOnceWithItsSound) {
    int before = GameDatamanager::GetCoins();
    // The coin lies 1.5 units to the right, clear of the wizard at first, so it is the walk that
    // brings the touch.
    qm::Ref<qm::GameObject> coin = CoinAt({1.5f, 0.6f});
    h.Press("<Keyboard>/d");
    h.Step(30);
    EXPECT_FALSE(coin);
    EXPECT_EQ(GameDatamanager::GetCoins(), before + 1);
    EXPECT_EQ(SFXController::CountPlayed(SFXType::CollectCoin), 1);
}

TEST_F(Coins, ASecondTouchInTheSameStepCountsNothing) {
    int before = GameDatamanager::GetCoins();
    // Far out of the wizard's reach and with no step in between, so the two direct calls are all
    // that can count it.
    Coin* coin = CoinAt({5, 3})->GetComponent<Coin>();
    coin->Collect();
    coin->Collect();
    EXPECT_EQ(GameDatamanager::GetCoins(), before + 1);
}

TEST_F(Coins, ADeadWizardTakesNothingAndAKilledCoinIsNotCounted) {
    int before = GameDatamanager::GetCoins();
    WizardLife::Instance->Dead = true;
    qm::Ref<qm::GameObject> coin = CoinAt({0, 0.6f});
    h.Step(10);
    EXPECT_TRUE(coin) << "a dead wizard collects nothing";
    // Kill removes the coin without going through Collect, so neither the count nor the sound may
    // change.
    coin->GetComponent<Coin>()->Kill();
    h.Step();
    EXPECT_FALSE(coin);
    EXPECT_EQ(GameDatamanager::GetCoins(), before);
    EXPECT_EQ(SFXController::CountPlayed(SFXType::CollectCoin), 0);
}

TEST_F(Coins, ABurstLaunchesEachCoinUpAndOutwardAndTheyLandToBeTakenAgain) {
    qm::Vec3 at = w->transform().position() + qm::Vec3{0, 3, 0};
    size_t before = h.world().ObjectCount();
    CoinBurst(h.world(), qm::Prefab("DroppedCoin"), 12, at, 10);
    std::vector<qm::Rigidbody2D*> bodies;
    for (auto* c : h.world().FindObjectsOfType<Coin>())
        bodies.push_back(c->gameObject()->GetComponent<qm::Rigidbody2D>());
    // Matching exactly 12 also shows that the ledge has no coins of its own that would blur the
    // checks below.
    ASSERT_EQ(bodies.size(), 12u);
    EXPECT_GT(h.world().ObjectCount(), before);
    for (auto* b : bodies) {
        EXPECT_GE(b->velocity().x, -10.f);
        EXPECT_LE(b->velocity().x, 10.f);
        // With a force of 10, each coin goes up at 9 to 10 and sideways at anything from -10 to
        // 10.
        EXPECT_GE(b->velocity().y, 9.f);
        EXPECT_LE(b->velocity().y, 10.f);
    }
    int coinsBefore = GameDatamanager::GetCoins();
    h.StepSeconds(4);
    // The ledge's floor is at y = -11 from x = 2 to 21; coins flung past it fall away.
    int onFloor = 0;
    for (auto* c : h.world().FindObjectsOfType<Coin>()) {
        qm::Vec3 p = c->transform().position();
        // Judges only coins at least 0.3 units inside the floor's ends, since one at the very edge
        // may be tipping off.
        if (p.x < 2.3f || p.x > 20.7f) continue;
        ++onFloor;
        // The floor is at -11 and a resting coin's middle is a quarter unit above it.
        EXPECT_NEAR(p.y, -10.75f, 0.05f) << "a coin rests on the floor";
        EXPECT_NEAR(c->gameObject()->GetComponent<qm::Rigidbody2D>()->velocity().y, 0, 0.05f);
    }
    // The wizard stands under the burst and may already have caught some: 7 on the floor and 2
    // caught make 9. Either kind shows that coins came down within reach.
    EXPECT_GT(onFloor + GameDatamanager::GetCoins() - coinsBefore, 0);
    // Walk the floor both ways: the coins that landed on it are taken again.
    h.Press("<Keyboard>/a");
    h.StepSeconds(2);
    h.Release("<Keyboard>/a");
    h.Press("<Keyboard>/d");
    h.StepSeconds(1.8);
    h.Release("<Keyboard>/d");
    // Compared with the count from before the landing, so coins caught on the way down count as
    // well.
    EXPECT_GT(GameDatamanager::GetCoins(), coinsBefore);
}

} // namespace

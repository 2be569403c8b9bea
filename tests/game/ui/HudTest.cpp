// The HUD: rows of health and power sections, the coin count, and potion icons
// that grant their point when they arrive.
#include <gtest/gtest.h>

#include "engine/ui/UIGraphic.h"
#include "engine/ui/UIImage.h"
#include "game/state/GameDatamanager.h"
#include "game/state/WizardManager.h"
#include "game/ui/InGameStatsController.h"
#include "tests/game/support/Harness.h"

namespace {

// Each test gets its own harness and a freshly loaded scene. The ASSERTs stop a test before its
// body when the HUD is absent or its health row doesn't have ten sections, since the bodies index
// that row directly.
class Hud : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(h.Load("TestingLedge"));
        h.Step(5);
        hud = InGameStatsController::Instance.get();
        ASSERT_NE(hud, nullptr);
        ASSERT_EQ(hud->HealthSections.size(), 10u);
    }
    static int Shown(const std::vector<qm::UIImage*>& row) {
        int n = 0;
        for (auto* s : row)
            n += s->gameObject()->activeSelf() ? 1 : 0;
        return n;
    }
    Harness h;
    InGameStatsController* hud = nullptr;
};

TEST_F(Hud, RowsShowOneSectionPerPoint) {
    EXPECT_EQ(Shown(hud->HealthSections), WizardManager::Instance->GetHealth())
        << "drawn by the wizard's life";
    EXPECT_EQ(Shown(hud->PowerSections), WizardManager::Instance->GetDamage());
    struct Case {
        int value;
        int shown;
    };
    for (Case c : {Case{0, 0}, Case{3, 3}, Case{10, 10}}) {
        hud->UpdateHealth(c.value, false);
        EXPECT_EQ(Shown(hud->HealthSections), c.shown);
        // The count alone would accept gaps; this demands that the row fills from the front, so a
        // value of 3 lights sections 0, 1 and 2.
        for (int k = 0; k < c.shown; ++k)
            EXPECT_TRUE(hud->HealthSections[static_cast<size_t>(k)]->gameObject()->activeSelf());
    }
}

TEST_F(Hud, TheCoinCountFollowsEverySave) {
    GameDatamanager::AddCoins(12);
    // Read with no frame stepped in between, so the text has to change during the AddCoins call
    // itself.
    EXPECT_EQ(hud->CoinsText->text, std::to_string(GameDatamanager::GetCoins()));
    GameDatamanager::SpendCoins(5);
    EXPECT_EQ(hud->CoinsText->text, std::to_string(GameDatamanager::GetCoins()));
}

TEST_F(Hud, APotionsPointComesWhenItsIconArrivesAndTheNewSectionBlinks) {
    int before = WizardManager::Instance->GetHealth();
    hud->DoPowerup(true);
    h.Step();
    EXPECT_EQ(WizardManager::Instance->GetHealth(), before) << "not yet: the icon is on its way";
    // Waits at most 240 frames, four seconds of game time, and stops on the very frame the health
    // changes, so the blink is watched from its start.
    for (int i = 0; i < 240 && WizardManager::Instance->GetHealth() == before; ++i)
        h.Step();
    ASSERT_EQ(WizardManager::Instance->GetHealth(), before + 1);
    // Health counts from one and sections from zero, so the old health is the new section's index:
    // going from 3 to 4 points, section 3 is the new one.
    qm::UIImage* fresh = hud->HealthSections[static_cast<size_t>(before)];
    EXPECT_TRUE(fresh->gameObject()->activeSelf());
    qm::Color normal = hud->HealthSections[0]->color;
    int whites = 0;
    bool wasWhite = false;
    for (int i = 0; i < 200; ++i) {
        bool white = fresh->color == qm::Color{1, 1, 1, 1};
        // Counts changes into white, so a flash lasting several frames is one.
        if (white && !wasWhite) ++whites;
        wasWhite = white;
        h.Step();
    }
    ASSERT_FALSE(normal == (qm::Color{1, 1, 1, 1})) << "a section rests below white, so its blink shows";
    EXPECT_EQ(whites, 5);
    EXPECT_EQ(fresh->color, normal);
    EXPECT_EQ(h.world().FindObjectsOfType<UiPowerup>().size(), 0u) << "the icon shrank away";
}

TEST_F(Hud, TwoIconsInFlightGrantTwoPoints) {
    int health = WizardManager::Instance->GetHealth();
    int damage = WizardManager::Instance->GetDamage();
    hud->DoPowerup(true);
    // Three frames apart, the second icon starts while the first is still flying.
    h.Step(3);
    hud->DoPowerup(false);
    EXPECT_EQ(h.world().FindObjectsOfType<UiPowerup>().size(), 2u);
    h.StepSeconds(4);
    EXPECT_EQ(WizardManager::Instance->GetHealth(), health + 1);
    EXPECT_EQ(WizardManager::Instance->GetDamage(), damage + 1);
}

} // namespace

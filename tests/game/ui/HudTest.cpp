// The HUD: rows of health and power sections, the coin count, and potion icons
// that grant their point when they arrive and say what it is for; the rows and the
// count stand on plates drawn under them.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/ui/UIGraphic.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIRect.h"
#include "game/player/TouchButtonSettings.h"
#include "game/state/GameDatamanager.h"
#include "game/state/WizardManager.h"
#include "game/ui/InGameStatsController.h"
#include "tests/game/support/Harness.h"

namespace {

// Calls the HUD's update and potion methods in a loaded test scene and reads back which sections
// are active, their colours, their screen rectangles and their drawing order. The fixture steps
// five frames before it takes the HUD's instance and asserts its ten health sections, which the
// tests then index directly. A potion sends an icon on its way through DoPowerup, and the point
// and its caption come only on arrival, so those tests step until something changes, with a limit
// of frames. The rectangle and order helpers further down serve the plates.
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
    // Read before the test sets any value of its own, so both rows must already match the wizard's
    // stats from the start of the scene.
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
        // The count alone would also accept the wrong sections, so this checks that they fill from
        // the first one on: a value of 3 shows sections 0, 1 and 2.
        for (int k = 0; k < c.shown; ++k)
            EXPECT_TRUE(hud->HealthSections[static_cast<size_t>(k)]->gameObject()->activeSelf());
    }
}

TEST_F(Hud, TheCoinCountFollowsEverySave) {
    GameDatamanager::AddCoins(12);
    // Read without stepping a frame, so the text has to change during the save itself.
    EXPECT_EQ(hud->CoinsText->text, std::to_string(GameDatamanager::GetCoins()));
    GameDatamanager::SpendCoins(5);
    EXPECT_EQ(hud->CoinsText->text, std::to_string(GameDatamanager::GetCoins()));
}

TEST_F(Hud, APotionsPointComesWhenItsIconArrivesAndTheNewSectionBlinks) {
    int before = WizardManager::Instance->GetHealth();
    hud->DoPowerup(true);
    h.Step();
    EXPECT_EQ(WizardManager::Instance->GetHealth(), before) << "not yet: the icon is on its way";
    // Stops at the first change, or after 240 frames, which is four seconds.
    for (int i = 0; i < 240 && WizardManager::Instance->GetHealth() == before; ++i)
        h.Step();
    ASSERT_EQ(WizardManager::Instance->GetHealth(), before + 1);
    // Sections count from zero, so the new one stands at the old health: going from 3 to 4 lights
    // index 3.
    qm::UIImage* fresh = hud->HealthSections[static_cast<size_t>(before)];
    EXPECT_TRUE(fresh->gameObject()->activeSelf());
    // The first section is an old one and does not blink, so its colour serves as the resting
    // colour.
    qm::Color normal = hud->HealthSections[0]->color;
    int whites = 0;
    bool wasWhite = false;
    for (int i = 0; i < 200; ++i) {
        bool white = fresh->color == qm::Color{1, 1, 1, 1};
        // Only the change to white is counted, so a blink that lasts several frames counts once.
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
    // Three frames apart, so the second icon sets off while the first is still flying.
    h.Step(3);
    hud->DoPowerup(false);
    EXPECT_EQ(h.world().FindObjectsOfType<UiPowerup>().size(), 2u);
    // Long enough for both flights; each icon must then have granted its own point, one to each
    // stat.
    h.StepSeconds(4);
    EXPECT_EQ(WizardManager::Instance->GetHealth(), health + 1);
    EXPECT_EQ(WizardManager::Instance->GetDamage(), damage + 1);
}

namespace {
bool Inside(const SDL_FRect& inner, const SDL_FRect& outer) {
    // Edges may touch: a rectangle is inside one of the same size and place.
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}
SDL_FRect RectOf(const qm::Behaviour* b) {
    // The object must carry a UIRect; the result is not checked for null.
    return b->gameObject()->GetComponent<qm::UIRect>()->ScreenRect();
}
// Whether `under` is drawn before `over` among the HUD's elements.
bool DrawnBefore(const qm::GameObject* under, const qm::GameObject* over) {
    // Both must have the same parent, since only the siblings of `under` are searched; the earlier
    // sibling is drawn first.
    const auto& kids = under->transform().parent()->children();
    auto at = [&](const qm::GameObject* g) {
        return std::find(kids.begin(), kids.end(), &g->transform()) - kids.begin();
    };
    return at(under) < at(over);
}
} // namespace

TEST_F(Hud, TheRowsAndTheCoinCountStandOnPlatesThatFitThem) {
    ASSERT_NE(hud->StatsPlate.get(), nullptr);
    ASSERT_NE(hud->CoinsPlate.get(), nullptr);
    struct Case {
        int health, power;
    };
    for (Case c : {Case{1, 1}, Case{3, 1}, Case{2, 7}, Case{10, 10}, Case{0, 0}}) {
        hud->UpdateHealth(c.health, false);
        hud->UpdatePower(c.power, false);
        const SDL_FRect plate = hud->StatsPlate->ScreenRect();
        for (auto* row : {&hud->HealthSections, &hud->PowerSections})
            for (qm::UIImage* s : *row) {
                // Hidden sections take no part, since the plate only has to hold what is shown.
                if (!s->gameObject()->activeSelf()) continue;
                EXPECT_TRUE(Inside(RectOf(s), plate)) << "health " << c.health << ", power " << c.power;
                EXPECT_TRUE(DrawnBefore(hud->StatsPlate->gameObject(), s->gameObject()));
            }
        // No wider than the longer row and its margins: the plate does not reach over the view.
        const float longest = static_cast<float>(std::max({1, c.health, c.power}));
        // The longer row sets the width, and an empty HUD still keeps the width of one section.
        // With health 2 and power 7 that is one section, six steps from section to section, and
        // the left margin counted twice.
        const SDL_FRect first = RectOf(hud->HealthSections[0]);
        const float step = RectOf(hud->HealthSections[1]).x - first.x;
        EXPECT_NEAR(plate.w, first.w + step * (longest - 1) + 2 * (first.x - plate.x), 1.5f)
            << "health " << c.health << ", power " << c.power;
    }
    // On a touch screen the pause button stands in the corner: the count keeps clear of it,
    // also at the largest button size.
    TouchButtonSettings::SetSize(150);
    // Two frames for the HUD to take up the new button size before the rectangles are read.
    h.Step(2);
    qm::GameObject* pause = h.world().FindIncludingInactive("PauseButton");
    ASSERT_NE(pause, nullptr);
    const SDL_FRect button = pause->GetComponent<qm::UIRect>()->ScreenRect();
    const SDL_FRect coins = hud->CoinsPlate->ScreenRect();
    // Either way out is enough: the plate ends to the left of the button, or it begins below it.
    EXPECT_TRUE(coins.x + coins.w <= button.x || coins.y >= button.y + button.h) << "over the pause button";
    GameDatamanager::AddCoins(12345);
    // The plate is measured again after the coins are added, since it may have changed with the
    // count.
    EXPECT_TRUE(Inside(RectOf(hud->CoinsText.get()), hud->CoinsPlate->ScreenRect()))
        << "room for five digits";
    EXPECT_TRUE(DrawnBefore(hud->CoinsPlate->gameObject(), hud->CoinsText->gameObject()));
}

TEST_F(Hud, ANewPointSaysWhatItIsForAndTheWordsGoAgain) {
    EXPECT_EQ(hud->CaptionShown(), "") << "nothing to say before a potion";
    struct Case {
        bool health;
        const char* says;
    };
    // Both potions go through the same HUD in turn, so the first caption must be gone before the
    // second can be checked.
    for (Case c : {Case{true, "health"}, Case{false, "power"}}) {
        hud->DoPowerup(c.health);
        h.Step();
        EXPECT_EQ(hud->CaptionShown(), "") << "not while the icon is on its way";
        // The wait ends on the first frame with any caption; the words are checked only after it.
        for (int i = 0; i < 240 && hud->CaptionShown().empty(); ++i)
            h.Step();
        EXPECT_NE(hud->CaptionShown().find(c.says), std::string::npos) << hud->CaptionShown();
        // A tenth of a second past the caption's own time, so the end does not hang on a single
        // frame.
        h.StepSeconds(InGameStatsController::CaptionSeconds + 0.1);
        EXPECT_EQ(hud->CaptionShown(), "");
    }
}

} // namespace

// The small scenery behaviours that move things for their whole life: a spin, a
// sprite's breathing, a UI element's pulse, and the half-unit snap of level building.
#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/UIRect.h"
#include "game/scenery/FitToGrid.h"
#include "game/scenery/PulseSpriteAlpha.h"
#include "game/scenery/PulseUiElement.h"
#include "game/scenery/Rotate.h"
#include "tests/game/support/Harness.h"

namespace {

TEST(Rotate, TurnsByAngleTimesSpeedEachSecondAndShowsATurnAboutYAsItsWidth) {
    Harness h;
    ASSERT_TRUE(h.Load("TestingLedge"));
    qm::GameObject* coin = h.world().CreateObject("Spinner");
    // A width of 2 instead of 1 shows that the turn about y scales the width the object was given
    // and does not replace it.
    coin->transform().SetLocalScale({2, 1, 1});
    auto* r = coin->AddComponent<Rotate>();
    r->angle = {0, 90, 30};
    // Angle times speed gives 180 degrees a second about y and 60 about z.
    r->speed = 2;
    h.Step();
    // The clock and the angle are read after the first step, so the start-up frame drops out and
    // the expected turn follows the world's own time.
    const double t0 = h.world().time();
    const float z0 = coin->transform().localRotation();
    h.StepSeconds(0.5);
    const float turned = static_cast<float>(h.world().time() - t0) * 60.f;
    EXPECT_NEAR(coin->transform().localRotation() - z0, turned, 0.01f) << "30 degrees a second, twice";
    // 90 is three times 30, so the y angle must stay three times the z angle however long the run
    // was.
    EXPECT_NEAR(r->angles().y - r->angles().z * 3, 0, 0.01f);
    EXPECT_NEAR(coin->transform().localScale().x, 2 * std::cos(r->angles().y * 3.14159265f / 180), 1e-4f);
    EXPECT_EQ(coin->transform().localScale().y, 1) << "no turn about x";
}

TEST(PulseSpriteAlpha, FadesDownToItsAmountInHalfTheRateAndBackUp) {
    Harness h;
    ASSERT_TRUE(h.Load("TestingLedge"));
    qm::GameObject* go = h.world().CreateObject("Glow");
    auto* sprite = go->AddComponent<qm::SpriteRenderer>();
    auto* pulse = go->AddComponent<PulseSpriteAlpha>();
    pulse->Rate = 1;
    pulse->Amount = 0.25f;
    h.Step();
    float low = 1, high = 0;
    int turns = 0;
    float last = sprite->color.a, dir = 0;
    for (int i = 0; i < 150; ++i) {
        h.Step();
        const float a = sprite->color.a;
        low = std::min(low, a);
        high = std::max(high, a);
        const float d = a - last;
        // A turn is a change of sign between two moving frames. Frames without change keep the old
        // direction, so a hold at either end neither hides a turn nor counts it twice.
        if (d != 0 && dir != 0 && (d > 0) != (dir > 0)) ++turns;
        if (d != 0) dir = d;
        last = a;
    }
    EXPECT_NEAR(low, 0.25f, 0.02f);
    EXPECT_NEAR(high, 1, 0.02f);
    // Each leg lasts half the rate, 0.5 s, so 150 frames hold five legs with four turns between
    // them.
    EXPECT_GE(turns, 4) << "2.5 s at a rate of 1 s: down, up, down, up, down";
}

TEST(PulseUiElement, HiddenAndShownAgainItPulsesFromTheSizeItFirstHad) {
    Harness h;
    ASSERT_TRUE(h.Load("TestingLedge"));
    qm::GameObject* go = h.world().CreateObject("Badge");
    go->AddComponent<qm::UIRect>();
    go->transform().SetLocalScale({2, 2, 1});
    auto* pulse = go->AddComponent<PulseUiElement>();
    pulse->Rate = 0.5f;
    pulse->Amount = {0.5f, 0.5f, 0};
    h.StepSeconds(0.1);
    EXPECT_GT(go->transform().localScale().x, 2.01f) << "pushed out";
    go->SetActive(false);
    h.Step();
    go->SetActive(true);
    // No step runs after the object is shown again, so the size must already be restored by the
    // hiding or the showing itself.
    EXPECT_EQ(go->transform().localScale().x, 2) << "back at the first size";
    EXPECT_EQ(pulse->_initialScale, (qm::Vec3{2, 2, 1}));
    float high = 0;
    for (int i = 0; i < 60; ++i) {
        h.Step();
        high = std::max(high, go->transform().localScale().x);
    }
    // 2 plus the amount 0.5 gives 2.5. Had the pulse taken the stretched size as its base, the
    // peak would lie higher.
    EXPECT_NEAR(high, 2.5f, 0.05f) << "the punch from the first size, not from where it was hidden";
}

struct SnapCase {
    float in, out;
};
class FitToGridSnap : public ::testing::TestWithParam<SnapCase> {};

// Doubling shows the rule: 0.25 becomes 0.5 and goes to 0, while 0.75 becomes 1.5 and goes to 2,
// which halves to 1. Quarters are exact in a float, so these ties are real ones.
TEST_P(FitToGridSnap, GoesToTheNearestHalfAnExactQuarterToTheEvenNeighbour) {
    EXPECT_EQ(FitToGrid::Snap(GetParam().in), GetParam().out) << GetParam().in;
}

INSTANTIATE_TEST_SUITE_P(Coordinates, FitToGridSnap,
                         ::testing::Values(SnapCase{0.25f, 0}, SnapCase{0.75f, 1}, SnapCase{1.25f, 1},
                                           SnapCase{1.75f, 2}, SnapCase{-0.25f, 0}, SnapCase{-0.75f, -1},
                                           SnapCase{0.3f, 0.5f}, SnapCase{2.2f, 2}, SnapCase{3.5f, 3.5f},
                                           SnapCase{-1.6f, -1.5f}));

TEST(FitToGrid, SwitchesItselfOffInPlayAndSnapsWhenLaidOut) {
    Harness h;
    ASSERT_TRUE(h.Load("TestingLedge"));
    qm::GameObject* go = h.world().CreateObject("Crate");
    go->transform().SetPosition({1.3f, 2.75f, 0});
    auto* fit = go->AddComponent<FitToGrid>();
    h.Step(3);
    EXPECT_FALSE(fit->enabled());
    EXPECT_EQ(go->transform().position(), (qm::Vec3{1.3f, 2.75f, 0})) << "play leaves it where it is";
    // Called directly, the edit step works although the component is disabled: 1.3 goes to 1.5,
    // and 2.75, a tie between 2.5 and 3, goes to 3.
    fit->EditStep();
    EXPECT_EQ(go->transform().position(), (qm::Vec3{1.5f, 3, 0}));
}

} // namespace

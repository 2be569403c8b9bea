// The gamepad highlight of a menu button: a pulse while selected, its own
// scale back when deselected, even when it was never active before.
#include <gtest/gtest.h>

#include "game/player/GamepadUiButton.h"
#include "tests/game/support/Harness.h"

namespace {

TEST(GamepadUiButtonTest, SelectPulsesAndDeselectRestoresTheOwnScale) {
    Harness h;
    ASSERT_TRUE(h.Load("TestingLedge"));
    qm::GameObject* go = h.world().CreateObject("Button");
    go->transform().SetLocalScale({2, 2, 1});
    auto* b = go->AddComponent<GamepadUiButton>();
    b->Select();
    float largest = 0;
    for (int i = 0; i < 45; ++i) {
        h.Step();
        largest = std::max(largest, go->transform().localScale().x);
    }
    EXPECT_GT(largest, 2.05f);
    EXPECT_LE(largest, 2.07f + 1e-4f);
    b->Deselect();
    EXPECT_EQ(go->transform().localScale(), (qm::Vec3{2, 2, 1}));
}

TEST(GamepadUiButtonTest, DeselectOnAButtonThatWasNeverActiveKeepsItsScale) {
    Harness h;
    ASSERT_TRUE(h.Load("TestingLedge"));
    qm::GameObject* go = h.world().CreateObject("Hidden");
    go->SetActive(false);
    go->transform().SetLocalScale({1.5f, 1.5f, 1});
    auto* b = go->AddComponent<GamepadUiButton>();
    b->Deselect();
    EXPECT_EQ(go->transform().localScale(), (qm::Vec3{1.5f, 1.5f, 1})) << "not shrunk to zero";
}

} // namespace

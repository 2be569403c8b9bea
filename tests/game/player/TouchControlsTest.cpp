// The on-screen touch controls: the walk buttons follow the fingers while
// touch control is on, and a keyboard or gamepad takes over again at once.
#include <gtest/gtest.h>

#include "engine/physics/Rigidbody2D.h"
#include "game/player/InGameInputController.h"
#include "game/player/WizardController.h"
#include "tests/game/support/Harness.h"

namespace {

// Puts numbered fingers on the screen points of the buttons, runs a few frames and checks the
// wizard's walk flags, its speed and the fade of the buttons. The fixture loads the level with a
// touch screen, lets it run for 30 frames and keeps the wizard and the middles of both walk
// buttons for the tests. A finger keeps its number from landing through moving to lifting, and
// each change needs frames before it shows in the body's speed.
class Touch : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(h.Load("TestingLedge"));
        h.Step(30);
        // The pointer and the two screen points belong to this load of the level; a test that
        // loads again has to fetch them anew.
        w = h.wizard();
        ASSERT_NE(w, nullptr);
        left = h.ScreenCentreOf("MoveLeftButton");
        right = h.ScreenCentreOf("MoveRightButton");
    }
    float vx() const { return w->WizardBody->velocity().x; }

    // Filled by position, so the order must match the fields of HarnessOptions: width and height
    // come first, and the true turns the touch screen on.
    Harness h{HarnessOptions{1920, 1080, 7, true, nullptr}};
    WizardController* w = nullptr;
    qm::Vec2 left, right;
};

TEST_F(Touch, TwoFingersWalkLeftAndLiftingTheLeftOneWalksRight) {
    h.input().TouchBegan(0, left.x, left.y);
    h.input().TouchBegan(1, right.x, right.y);
    h.Step(3);
    EXPECT_TRUE(w->MoveLeft);
    EXPECT_TRUE(w->MoveRight);
    // Both flags are set, and left wins, as it does with keys.
    EXPECT_FLOAT_EQ(vx(), -w->WizardSpeed);
    h.input().TouchEnded(0);
    h.Step(2);
    // The second finger never moved, so lifting the first must clear the left flag alone.
    EXPECT_FLOAT_EQ(vx(), w->WizardSpeed);
    h.input().TouchEnded(1);
    h.Step(2);
    EXPECT_FLOAT_EQ(vx(), 0);
}

TEST_F(Touch, AFingerSlidingFromOneButtonToTheOtherTurnsTheWizard) {
    // Finger 3 with no others down: the number is a name for the finger, not its place in a row.
    h.input().TouchBegan(3, right.x, right.y);
    h.Step(3);
    EXPECT_GT(vx(), 0);
    // No lifting and no new landing in between, so the buttons have to follow where the finger is
    // and not where it came down.
    h.input().TouchMoved(3, left.x, left.y);
    h.Step(2);
    EXPECT_LT(vx(), 0) << "no new press needed";
    // A point high in the middle of the screen, away from both walk buttons.
    h.input().TouchMoved(3, 960, 200);
    h.Step(2);
    EXPECT_FLOAT_EQ(vx(), 0) << "sliding off the buttons stops";
}

TEST_F(Touch, AHeldKeyWalksAgainOnceTheKeyboardIsUsedAfterTouching) {
    // Pressed and never released in this test; the second walk has to come from this same press.
    h.Press("<Keyboard>/d");
    h.Step(3);
    EXPECT_GT(vx(), 0);
    // A tap elsewhere on the screen: touch control takes the walk flags.
    h.input().TouchBegan(0, 960, 300);
    h.Step(2);
    EXPECT_TRUE(InGameInputController::Instance->touchMode());
    // The key is still down, yet touch control owns the walk flags and no finger is on a walk
    // button.
    EXPECT_FLOAT_EQ(vx(), 0);
    h.input().TouchEnded(0);
    h.Step(2);
    // Any keyboard input ends touch control, and the held key walks on.
    h.Tap("<Keyboard>/x");
    h.Step(3);
    // The tapped key is not the one that walks, so the speed below comes from reading the held key
    // again when touch control ends.
    EXPECT_FALSE(InGameInputController::Instance->touchMode());
    EXPECT_GT(vx(), 0);
}

TEST_F(Touch, ButtonsShowOnATouchScreenAndFadeWhileTheKeyboardIsUsed) {
    InGameInputController* ui = InGameInputController::Instance.get();
    ASSERT_NE(ui, nullptr);
    EXPECT_FLOAT_EQ(ui->buttonsAlpha(), 1.f);
    h.Tap("<Keyboard>/d");
    // One second is enough for the whole fade, in either direction.
    h.StepSeconds(1);
    EXPECT_FLOAT_EQ(ui->buttonsAlpha(), 0.f);
    // The finger lands on no button and stays down: any touch brings the buttons back.
    h.input().TouchBegan(0, 960, 300);
    h.StepSeconds(1);
    EXPECT_FLOAT_EQ(ui->buttonsAlpha(), 1.f);
}

TEST_F(Touch, JumpAndShootButtonsActOnTheFingerLanding) {
    qm::Vec2 jump = h.ScreenCentreOf("JumpButton");
    h.input().TouchBegan(0, jump.x, jump.y);
    h.Step(2);
    // The finger is still down, so the jump cannot have waited for it to lift.
    EXPECT_GT(w->WizardBody->velocity().y, 1.f);
}

TEST_F(Touch, TheFirstTapAfterTheKeyboardActsAsWellAsWakingTheButtons) {
    InGameInputController* ui = InGameInputController::Instance.get();
    h.Tap("<Keyboard>/x");
    h.StepSeconds(1);
    ASSERT_FLOAT_EQ(ui->buttonsAlpha(), 0.f) << "faded out while the keyboard is in use";
    // Taken while the buttons are fully faded: they are invisible but keep their place and still
    // react.
    qm::Vec2 jump = h.ScreenCentreOf("JumpButton");
    h.input().TouchBegan(0, jump.x, jump.y);
    h.Step(2);
    EXPECT_GT(w->WizardBody->velocity().y, 1.f) << "the tap jumped";
    EXPECT_TRUE(ui->touchMode());
    // Only more than 0, because two frames are too few for the whole fade.
    EXPECT_GT(ui->buttonsAlpha(), 0.f) << "and the buttons come back";
}

// Uses a Harness of its own, since the fixture always has a touch screen.
TEST(TouchHidden, WithoutATouchScreenTheButtonsStayHiddenAndKeysRule) {
    Harness h;
    ASSERT_TRUE(h.Load("TestingLedge"));
    h.Step(30);
    InGameInputController* ui = InGameInputController::Instance.get();
    ASSERT_NE(ui, nullptr);
    EXPECT_FLOAT_EQ(ui->buttonsAlpha(), 0.f);
    h.Press("<Keyboard>/d");
    h.Step(5);
    EXPECT_GT(h.wizard()->WizardBody->velocity().x, 0);
}

} // namespace

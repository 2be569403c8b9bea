// The touch-button layout editor: edit mode, dragging a button with the mouse or a
// finger, the stored layout in its exact form, and the layout coming back in the
// next level.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIRect.h"
#include "game/player/ChangeButtonSizeController.h"
#include "game/player/InGameInputController.h"
#include "game/player/WizardController.h"
#include "game/ui/MainUIController.h"
#include "game/ui/PauseController.h"
#include "tests/game/support/Harness.h"

namespace {

// Opens the layout editor, drags buttons with simulated mouse or finger input and compares their
// anchored positions and the stored text. Leaving edit mode stores the layout, and the next load
// of a level reads it back, so several tests load the level twice. The editor belongs to the
// loaded level and is therefore looked up through the static menu instance at each use. Screen
// points count down from the top and anchored positions up from the bottom, which is why the tests
// write heights as 1080 minus a number.
ChangeButtonSizeController* Editor() {
    return MainUIController::Instance->ButtonPositionsManager.get();
}

class TouchLayout : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(h.Load("TestingLedge"));
        h.Step(2);
        ASSERT_NE(Editor(), nullptr);
    }
    // Presses the mouse on a button, drags it to a screen point and lets go.
    void Drag(const char* button, qm::Vec2 to) {
        qm::Vec2 from = h.ScreenCentreOf(button);
        // The pointer is put in place before the press, so that the press lands on the button.
        h.Set("<Mouse>/position/x", from.x);
        h.Set("<Mouse>/position/y", from.y);
        h.Press("<Mouse>/leftButton");
        // A frame for the editor to pick the button up. Were the pointer moved in the same frame,
        // the press could land at the target point.
        h.Step();
        h.Set("<Mouse>/position/x", to.x);
        h.Set("<Mouse>/position/y", to.y);
        // The button must have reached the pointer before the release, since it stops following
        // from then on.
        h.Step(2);
        h.Release("<Mouse>/leftButton");
        h.Step();
    }
    Harness h;
};

// Checks what edit mode changes on the way in, and that each of those changes is undone on the way
// out.
TEST_F(TouchLayout, EditModePausesShowsTheBackgroundsAndTheDoorButtonForPlacing) {
    ChangeButtonSizeController* ed = Editor();
    qm::GameObject* door = InGameInputController::Instance->DoorButton.get();
    ASSERT_FALSE(door->activeSelf()) << "no door in reach";
    // From the menu: it makes way for the editor.
    MainUIController::Instance->TogglePause();
    h.StepSeconds(0.4);
    MainUIController::Instance->ShowButtonsPositionManager();
    h.Step();
    EXPECT_TRUE(ChangeButtonSizeController::EditModeActive);
    // The menu is hidden at this point, so the pause is held by edit mode itself.
    EXPECT_TRUE(PauseController::Paused);
    EXPECT_FALSE(MainUIController::Instance->PausePanel->gameObject()->activeSelf());
    EXPECT_TRUE(door->activeSelf());
    EXPECT_TRUE(ed->Instructions->activeSelf());
    // Five backgrounds, matching the five positions in the stored layout; the on-screen pause
    // button has none and cannot be placed.
    ASSERT_EQ(ed->ButtonBGs.size(), 5u);
    for (auto& bg : ed->ButtonBGs)
        EXPECT_EQ(bg->color, ed->EditModeColor);
    h.StepSeconds(0.5);
    // This Harness has no touch screen, where the buttons otherwise stay at 0, so edit mode has to
    // override the fade.
    EXPECT_FLOAT_EQ(InGameInputController::Instance->buttonsAlpha(), 1)
        << "shown with the keyboard in use too";

    ed->ExitEditMode();
    EXPECT_FALSE(ChangeButtonSizeController::EditModeActive);
    // Leaving the editor goes straight back into the game and not to the menu it was opened from.
    EXPECT_FALSE(PauseController::Paused);
    EXPECT_FALSE(door->activeSelf()) << "hidden again: still no door in reach";
    EXPECT_FALSE(ed->Instructions->activeSelf());
    for (auto& bg : ed->ButtonBGs)
        EXPECT_EQ(bg->color.a, 0);
}

TEST_F(TouchLayout, ADraggedButtonFollowsTheMouseAndTheLayoutIsStoredInItsExactForm) {
    ChangeButtonSizeController* ed = Editor();
    ed->EnableEditMode();
    h.Step();
    // The jump button, dragged to 600 px from the left and 300 px from the bottom.
    Drag("JumpButton", {600, 1080 - 300});
    // The anchor is the right edge, so 600 px from the left becomes 600 - 1920 = -1320, and the
    // screen height 780 becomes 1080 - 780 = 300.
    EXPECT_EQ(ed->JumpButton->anchoredPosition, (qm::Vec2{600 - 1920, 300}))
        << "anchored at the bottom right";
    EXPECT_EQ(ed->_selectedButton.get(), nullptr) << "let go";
    // Moves the pointer with no button held; a button still attached would go along.
    h.Set("<Mouse>/position/x", 100);
    h.Step(2);
    EXPECT_EQ(ed->JumpButton->anchoredPosition, (qm::Vec2{600 - 1920, 300})) << "no longer follows";
    ed->ExitEditMode();
    // Compared as text, so the order of the fields and the way numbers are written count as well.
    // Only the jump button differs from the scene's layout; the four others are stored with it all
    // the same.
    EXPECT_EQ(qm::Store().GetString("QMButtonPositions"),
              "{\"OpenButtonPos\":{\"x\":-140,\"y\":380},\"LeftButtonPos\":{\"x\":140,\"y\":140},"
              "\"RightButtonPos\":{\"x\":380,\"y\":140},\"ShootButtonPos\":{\"x\":-380,\"y\":140},"
              "\"JumpButtonPos\":{\"x\":-1320,\"y\":300}}");
}

TEST_F(TouchLayout, AStoredLayoutIsAppliedInTheNextLevelAndDefaultsBringTheSceneLayoutBack) {
    Editor()->EnableEditMode();
    h.Step();
    Drag("MoveLeftButton", {400, 1080 - 500});
    Editor()->ExitEditMode();
    // A copy of the value, because the editor and its buttons are replaced by the load below.
    qm::Vec2 moved = Editor()->LeftButton->anchoredPosition;
    ASSERT_EQ(moved, (qm::Vec2{400, 500}));
    ASSERT_TRUE(h.Load("TestingLedge"));
    EXPECT_EQ(Editor()->LeftButton->anchoredPosition, moved) << "the next level shows the stored layout";
    Editor()->EnableEditMode();
    // Also ends edit mode, so no separate exit is needed for the defaults to be stored.
    Editor()->ApplyDefaults();
    EXPECT_FALSE(ChangeButtonSizeController::EditModeActive);
    EXPECT_EQ(Editor()->LeftButton->anchoredPosition, (qm::Vec2{140, 140}));
    // Without this second load, defaults that were merely shown would pass; had they not been
    // stored, 400, 500 would come back here.
    ASSERT_TRUE(h.Load("TestingLedge"));
    EXPECT_EQ(Editor()->LeftButton->anchoredPosition, (qm::Vec2{140, 140})) << "the defaults were stored";
}

TEST_F(TouchLayout, AFingerDragsAButtonOnATouchScreen) {
    HarnessOptions o;
    o.touchscreen = true;
    // A second Harness next to the fixture's, which has no touch screen. Loading its level makes
    // Editor() lead to this one's editor.
    Harness t(std::move(o));
    ASSERT_TRUE(t.Load("TestingLedge"));
    t.Step(30);
    Editor()->EnableEditMode();
    qm::Vec2 at = t.ScreenCentreOf("ShootButton");
    t.input().TouchBegan(0, at.x, at.y);
    t.Step();
    t.input().TouchMoved(0, 960, 540);
    t.Step();
    // The middle of the screen, seen from the bottom-right anchor: 960 - 1920 = -960 across and
    // 1080 - 540 = 540 up.
    EXPECT_EQ(Editor()->ShootButton->anchoredPosition, (qm::Vec2{960 - 1920, 540}));
    t.input().TouchEnded(0, 960, 540);
    t.Step(2);
    EXPECT_EQ(Editor()->_selectedButton.get(), nullptr);
}

// Text that is no JSON, a word in place of a number, a number far out of range and a null: each
// must be refused with a logged error.
TEST_F(TouchLayout, BadStoredLayoutsLeaveTheSceneLayoutAndSayWhy) {
    const char* bad[] = {
        "not json",
        "{\"LeftButtonPos\":{\"x\":\"left\",\"y\":0}}",
        "{\"LeftButtonPos\":{\"x\":1e30,\"y\":0}}",
        "{\"JumpButtonPos\":{\"x\":null,\"y\":0}}",
    };
    for (const char* text : bad) {
        qm::Store().SetString("QMButtonPositions", text);
        // Cleared in each round, or the error from the text before would count for this one as
        // well.
        qm::Log::ClearCapture();
        ASSERT_TRUE(h.Load("TestingLedge"));
        EXPECT_EQ(Editor()->LeftButton->anchoredPosition, (qm::Vec2{140, 140})) << text;
        // Each text spoils one button at most, but both are checked: a bad entry must not disturb
        // its neighbour.
        EXPECT_EQ(Editor()->JumpButton->anchoredPosition, (qm::Vec2{-140, 140})) << text;
        bool said = false;
        // Looks for an error that names the store key and leaves the rest of the wording free.
        for (const qm::LogLine& l : qm::Log::Captured())
            said = said ||
                   (l.level == qm::LogLevel::Error && l.text.find("QMButtonPositions") != std::string::npos);
        EXPECT_TRUE(said) << text;
    }
}

TEST_F(TouchLayout, TheDoorButtonDoesNothingInEditModeAndThePauseButtonWaits) {
    Editor()->EnableEditMode();
    WizardController* w = h.wizard();
    ASSERT_NE(w, nullptr);
    InGameInputController::Instance->OpenDoor(); // no door anyway, and edit mode
    // The action behind the on-screen pause button, called directly.
    InGameInputController::Instance->Pause();
    h.Step();
    EXPECT_FALSE(MainUIController::Instance->_paused) << "the menu does not open over the editor";
    EXPECT_TRUE(ChangeButtonSizeController::EditModeActive);
    // Escape ends the editing.
    h.Tap("<Keyboard>/escape");
    h.Step();
    EXPECT_FALSE(ChangeButtonSizeController::EditModeActive);
    // The same key opens the menu during play, so one press must not end the editing and open the
    // menu as well.
    EXPECT_FALSE(MainUIController::Instance->_paused);
    // Nothing was moved, yet leaving edit mode stores the layout.
    EXPECT_TRUE(qm::Store().HasKey("QMButtonPositions"));
}

} // namespace

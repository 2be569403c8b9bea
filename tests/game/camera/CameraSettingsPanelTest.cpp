// The camera page of the pause menu: its limits, its labels, and the live camera
// following each change at once.
#include <gtest/gtest.h>

#include "engine/follow/CameraFollow.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/UIGraphic.h"
#include "engine/ui/UIToggle.h"
#include "game/camera/CameraController.h"
#include "game/camera/CameraSettings.h"
#include "game/camera/CameraSettingsPanel.h"
#include "game/player/GamepadUiButton.h"
#include "game/ui/MainUIController.h"
#include "tests/game/support/Harness.h"

namespace {

// The tests call the panel directly or work it through the pad, and read the result in up to three
// places: the settings, the label on the page and the store.
class CameraPage : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(h.Load("TestingLedge"));
        h.Step(2);
        // Looked up with `true` because the pause menu has not been opened at this point.
        panel = h.world().FindObjectOfType<CameraSettingsPanel>(true);
        ASSERT_NE(panel, nullptr);
    }
    // Reads the text on the page itself, so a setting that changed without its label being
    // refreshed is noticed.
    std::string Zoom() const { return panel->ZoomAmountText->text; }
    std::string Offset() const { return panel->OffsetAmountText->text; }
    Harness h;
    CameraSettingsPanel* panel = nullptr;
};

TEST_F(CameraPage, TheZoomStopsAtItsEnds) {
    CameraSettings::SetCameraZoom(2);
    // The return value says whether the step changed anything; at an end it is false and the
    // setting stays.
    EXPECT_FALSE(panel->AdjustCameraZoom(true)) << "zoom-in at 2 changes nothing";
    EXPECT_EQ(CameraSettings::GetCameraZoom(), 2);
    // From 1 the steps out give 0, -1 and -2, and the last two presses have no effect.
    CameraSettings::SetCameraZoom(1);
    for (int i = 0; i < 5; ++i)
        panel->AdjustCameraZoom(false);
    EXPECT_EQ(CameraSettings::GetCameraZoom(), -2) << "five steps out from 1 end at -2";
    EXPECT_EQ(Zoom(), "-2");
    // 99 is no possible zoom, so a key that was never written can't pass for a stored one.
    EXPECT_EQ(qm::Store().GetInt("CameraZoomKey2.0.3", 99), -2);
}

TEST_F(CameraPage, TheOffsetMovesInTenthsBetweenMinusOneAndOne) {
    // The cases run on from one another: 0.2 goes up to 0.3, on to 1.0 where further presses are
    // lost, ten steps down to 0.0, one more to -0.1, and down to the other end. Changing a case
    // moves the start of those after it.
    struct Case {
        bool up;
        int presses;
        float value;
        const char* label;
    };
    // From the default 0.2.
    const Case cases[] = {{true, 1, 0.3f, "0.3"},
                          {true, 20, 1.f, "1.0"},
                          {false, 10, 0.f, "0.0"},
                          {false, 1, -0.1f, "-0.1"},
                          {false, 30, -1.f, "-1.0"}};
    EXPECT_FLOAT_EQ(CameraSettings::GetCameraOffset(), 0.2f);
    for (const Case& c : cases) {
        for (int i = 0; i < c.presses; ++i)
            panel->AdjustCameraOffset(c.up);
        // Repeated steps of a tenth gather small rounding errors, so the value is compared with a
        // tolerance while the label has to be exact.
        EXPECT_NEAR(CameraSettings::GetCameraOffset(), c.value, 1e-5f) << c.label;
        EXPECT_EQ(Offset(), c.label);
    }
    EXPECT_FALSE(panel->AdjustCameraOffset(false)) << "at -1.0 it stays";
    EXPECT_EQ(CameraSettingsPanel::FormatOffset(0.2f), "0.2");
    EXPECT_EQ(CameraSettingsPanel::FormatOffset(-1.f), "-1.0");
    // A tiny negative remainder, as the steps back to zero can leave, would print as "-0.0" if it
    // were formatted plainly.
    EXPECT_EQ(CameraSettingsPanel::FormatOffset(-1e-8f), "0.0");
}

TEST_F(CameraPage, ForwardFocusIsStoredAndTheLiveCameraLeadsAtOnce) {
    // The follow component of the running scene, kept from the start, so the checks see the camera
    // that is in use and not just the stored setting.
    qm::CameraFollow* follow = CameraController::Instance->FollowCamera.get();
    ASSERT_NE(follow, nullptr);
    EXPECT_FALSE(follow->forwardFocus);
    panel->ForwardFocusToggle->SetIsOn(true);
    // A default of -1 tells a missing key from a stored 0, which matters for the check after
    // switching off.
    EXPECT_EQ(qm::Store().GetInt("CameraForwardFocusKey2.0.3", -1), 1);
    EXPECT_TRUE(follow->forwardFocus);
    panel->ForwardFocusToggle->SetIsOn(false);
    EXPECT_EQ(qm::Store().GetInt("CameraForwardFocusKey2.0.3", -1), 0);
    EXPECT_FALSE(follow->forwardFocus);
}

TEST_F(CameraPage, ThePadOpensThePageAndStepsTheSettings) {
    // Fixes the starting zoom before the page opens, so that the label check below shows the page
    // reading the setting when it opens.
    CameraSettings::SetCameraZoom(0);
    // The further frame lets the menu handle one press before the next arrives.
    auto pad = [&](const char* c) {
        h.Tap(std::string("<Gamepad>/") + c);
        h.Step();
    };
    pad("start");
    MainUIController* ui = MainUIController::Instance.get();
    pad("dpad/up");   // exit -> volume
    pad("dpad/up");   // volume -> sound
    pad("dpad/left"); // sound -> camera
    ASSERT_EQ(ui->_currentGPSelection->gameObject()->name(), "CameraButton");
    pad("buttonSouth");
    h.StepSeconds(0.4);
    ASSERT_EQ(ui->page(), MainUIController::Page::Settings);
    EXPECT_EQ(ui->_currentGPSelection->gameObject()->name(), "ZoomRow");
    EXPECT_EQ(Zoom(), "0") << "the labels read the settings when the page opens";
    // The rows are zoom, offset and forward focus, from top to bottom. Right takes the zoom from 0
    // to 1, left takes the offset from 0.2 to 0.1, and on the third row the button flips the
    // toggle.
    pad("dpad/right");
    EXPECT_EQ(CameraSettings::GetCameraZoom(), 1);
    pad("dpad/down");
    pad("dpad/left");
    EXPECT_NEAR(CameraSettings::GetCameraOffset(), 0.1f, 1e-5f);
    pad("dpad/down");
    pad("buttonSouth");
    EXPECT_TRUE(CameraSettings::GetForwardFocus());
    pad("buttonEast");
    // Waits for the way back to finish before the page and the selection are read.
    h.StepSeconds(0.4);
    EXPECT_EQ(ui->page(), MainUIController::Page::Main);
    EXPECT_EQ(ui->_currentGPSelection->gameObject()->name(), "CameraButton") << "back where it was opened";
}

TEST(CameraPageReset, TheFullResetBringsEverySettingBack) {
    Harness h;
    ASSERT_TRUE(h.Load("TestingLedge"));
    // The offset and the focus are moved off their defaults first, so a reset that passed over one
    // of them would be seen.
    CameraSettings::SetCameraZoom(-2);
    CameraSettings::SetCameraOffset(1);
    CameraSettings::SetForwardFocus(true);
    MainUIController::Instance->ResetEverything();
    // The reset is asked for and then confirmed, as a player does it through the menu's question.
    // The settings are read two frames later.
    MainUIController::Instance->ConfirmAreYouSure();
    h.Step(2);
    EXPECT_EQ(CameraSettings::GetCameraZoom(), CameraSettings::DefaultCameraZoom());
    EXPECT_FLOAT_EQ(CameraSettings::GetCameraOffset(), 0.2f);
    EXPECT_FALSE(CameraSettings::GetForwardFocus());
}

} // namespace

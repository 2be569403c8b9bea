// The player's camera settings: defaults by screen width, stored keys.
#include <gtest/gtest.h>

#include "engine/store/KeyValueStore.h"
#include "game/camera/CameraSettings.h"
#include "tests/game/support/Harness.h"

namespace {

// Each test reads the defaults while nothing is stored yet, then sets values and checks them
// through the getters and under their raw keys in the store. The key texts are spelled out here,
// so renaming one, which would lose players' saved choices, fails a test.
struct WidthCase {
    int width;
    int zoom;
};
class DefaultZoom : public ::testing::TestWithParam<WidthCase> {};

TEST_P(DefaultZoom, FollowsTheScreenWidthUntilChosen) {
    HarnessOptions o;
    o.width = GetParam().width;
    // Whole-number 16:9 height: 1280 gives 720.
    o.height = GetParam().width * 9 / 16;
    Harness h(std::move(o));
    EXPECT_EQ(CameraSettings::GetCameraZoom(), GetParam().zoom) << GetParam().width << " px";
    CameraSettings::SetCameraZoom(2);
    EXPECT_EQ(CameraSettings::GetCameraZoom(), 2);
    EXPECT_EQ(qm::Store().GetInt("CameraZoomKey2.0.3"), 2);
}

// Widths on both sides of the first limit: 1499 still zooms by 1, 1500 by 0. The step to -1 lies
// above 2250.
INSTANTIATE_TEST_SUITE_P(Screens, DefaultZoom,
                         ::testing::Values(WidthCase{1280, 1}, WidthCase{1499, 1}, WidthCase{1500, 0},
                                           WidthCase{1920, 0}, WidthCase{2250, 0}, WidthCase{2400, -1}));

TEST(CameraSettingsStore, OffsetAndForwardFocusKeepTheirKeysAndDefaults) {
    Harness h;
    EXPECT_FLOAT_EQ(CameraSettings::GetCameraOffset(), 0.2f);
    EXPECT_FALSE(CameraSettings::GetForwardFocus());
    CameraSettings::SetCameraOffset(-0.5f);
    CameraSettings::SetForwardFocus(true);
    EXPECT_FLOAT_EQ(qm::Store().GetFloat("CameraOffsetKey2.0.3"), -0.5f);
    // The store holds the flag as a number, 1 for on and 0 for off.
    EXPECT_EQ(qm::Store().GetInt("CameraForwardFocusKey2.0.3"), 1);
    EXPECT_TRUE(CameraSettings::GetForwardFocus());
    CameraSettings::SetForwardFocus(false);
    EXPECT_EQ(qm::Store().GetInt("CameraForwardFocusKey2.0.3"), 0);
}

} // namespace

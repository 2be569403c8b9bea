// The gameplay camera: world colours, waiting for the wizard, the enter sound,
// and the way out of a level through the exit transition.
#include <gtest/gtest.h>

#include "engine/follow/CameraFollow.h"
#include "engine/follow/TransitionManager.h"
#include "engine/render/Camera.h"
#include "engine/render/TileLayerRenderer.h"
#include "game/audio/SFXController.h"
#include "game/camera/CameraController.h"
#include "game/camera/CameraSettings.h"
#include "game/player/WizardController.h"
#include "tests/game/support/GameContent.h"
#include "tests/game/support/Harness.h"

namespace {

struct ColourCase {
    const char* scene;
    const char* world;
};
// Each scene runs as a test of its own, with the world whose colour it should get.
class WorldColour : public ::testing::TestWithParam<ColourCase> {};

TEST_P(WorldColour, ComesFromTheSceneName) {
    Harness h;
    ASSERT_TRUE(h.Load(GetParam().scene));
    CameraController* c = CameraController::Instance.get();
    ASSERT_NE(c, nullptr);
    std::string w = GetParam().world;
    // Anything but the first three names counts as the fourth world, so a misspelt world in the
    // list below would be checked against that colour.
    qm::Color expected = w == "W01"   ? c->W01Color
                         : w == "W02" ? c->W02Color
                         : w == "W03" ? c->W03Color
                                      : c->W04Color;
    // Two checks: what the controller works out, and what the main camera has really been given.
    EXPECT_EQ(c->GetSetupLevelColor(), expected);
    EXPECT_EQ(qm::Camera::Main()->backgroundColor, expected);
}

// The world may stand at the start of the scene's name or at its end, as in LevelSelectW04. Town
// and TestingLedge name no world and get the second one's colour.
INSTANTIATE_TEST_SUITE_P(Scenes, WorldColour,
                         ::testing::Values(ColourCase{"W01L01", "W01"}, ColourCase{"LevelSelectW04", "W04"},
                                           ColourCase{"W04L01", "W04"}, ColourCase{"Town", "W02"},
                                           ColourCase{"TestingLedge", "W02"}));

TEST(Camera, FollowsAndEntersInTheFrameTheWizardAppearsWithTheSoundHalfASecondLater) {
    Harness h;
    // Loaded through the session, so that the camera can be looked at before any frame has run and
    // the wizard exists.
    ASSERT_TRUE(h.session().LoadScene("TestingLedge"));
    CameraController* c = CameraController::Instance.get();
    ASSERT_NE(c, nullptr);
    EXPECT_FALSE(c->following()) << "no wizard before the first frame";
    SFXController::ClearPlayed();
    h.Step();
    ASSERT_NE(h.wizard(), nullptr);
    EXPECT_TRUE(c->following());
    EXPECT_TRUE(c->Transitions->IsTransitioning());
    EXPECT_EQ(c->Transitions->current(), qm::TransitionManager::Kind::Enter);
    // The two waits close in on the half second: about 0.45 s after the wizard's first frame the
    // sound is still to come, and 0.1 s later it has played once.
    h.StepSeconds(0.45);
    EXPECT_EQ(SFXController::CountPlayed(SFXType::EnterLevel), 0);
    h.StepSeconds(0.1);
    EXPECT_EQ(SFXController::CountPlayed(SFXType::EnterLevel), 1);
    // Compared with the follow camera's goal and not with the wizard, because the level's bounds
    // may hold the view away from him.
    qm::Vec2 cam = c->FollowCamera->smoothedPosition();
    qm::Vec2 goal = c->FollowCamera->Goal();
    EXPECT_NEAR(cam.x, goal.x, 0.07) << "on the wizard (within the level's bounds) at once, no easing in";
    EXPECT_NEAR(cam.y, goal.y, 0.07);
}

TEST(Camera, TheNextSceneLoadsOnlyAtTheEndOfTheExitAndTheWizardIgnoresInputMeanwhile) {
    Harness h;
    ASSERT_TRUE(h.Load("TestingLedge"));
    h.StepSeconds(1);
    WizardController* w = h.wizard();
    // Starts the way out; the scene stays the same until the transition ends. The checks at 0.5 s
    // and 0.7 s place that end between them.
    CameraController::Instance->ExitTransitionAndLoadLevel(Levels::Town);
    // Read after the transition has begun and before any key goes down, so that a movement seen
    // later could come only from the input that should be ignored.
    qm::Vec3 at = w->transform().position();
    h.Press("<Keyboard>/d");
    h.Tap("<Keyboard>/w");
    h.StepSeconds(0.5);
    EXPECT_EQ(h.world().activeSceneName(), "TestingLedge");
    EXPECT_NEAR(w->transform().position().x, at.x, 1e-4);
    h.StepSeconds(0.2);
    EXPECT_EQ(h.world().activeSceneName(), "Town");
}

} // namespace

namespace {

TEST(Camera, TheTitleCameraSkipsTheSettingsAndTheEnterSound) {
    Harness h;
    ASSERT_TRUE(h.session().LoadScene("TestingLedge"));
    CameraController* c = CameraController::Instance.get();
    ASSERT_NE(c, nullptr);
    // Must be set between the load and the first frame: the wizard appears in that frame, and the
    // camera then begins to follow him and to enter.
    c->TitleCamera = true;
    // Both settings are moved away from what the checks expect, so that applying either of them
    // would show.
    CameraSettings::SetCameraZoom(2);
    CameraSettings::SetCameraOffset(-1);
    SFXController::ClearPlayed();
    // Twice the half second after which a gameplay camera plays its enter sound, so a late sound
    // would be counted too.
    h.StepSeconds(1);
    EXPECT_TRUE(c->following());
    EXPECT_EQ(SFXController::CountPlayed(SFXType::EnterLevel), 0);
    EXPECT_EQ(c->FollowCamera->zoomStep(), 0) << "the player's zoom is not applied";
    EXPECT_NEAR(c->FollowCamera->TargetOffset(0).y, c->FollowHeight, 1e-5) << "nor the offset";
}

} // namespace

namespace {

// Where the wizard stands on the screen at the start of a level, on the 1920 x 1080
// screen at the default settings: his feet a little under the middle, so that his jumps
// play about the middle of the view and not low over a wall of earth; and the view never
// looks past the deep earth drawn under the level into the empty backdrop.
class StartFraming : public ::testing::TestWithParam<std::string> {};

// Screen heights run downwards, with 0.5 as the middle. The feet may lie between 0.52 and 0.66 of
// the height, about pixel 562 to 713 of 1080. The second half of the test compares the lower edge
// of the deep earth with the lower edge of the view.
TEST_P(StartFraming, PutsTheWizardAboutTheMiddleOverGroundAllTheWayDown) {
    Harness h(GameContent());
    ASSERT_TRUE(h.Load(GetParam()));
    h.StepSeconds(1);
    ASSERT_NE(h.wizard(), nullptr);
    qm::Camera* cam = qm::Camera::Main();
    ASSERT_NE(cam, nullptr);
    const float feet = cam->WorldToScreen(WizardController::Position()).y / 1080.f;
    EXPECT_GT(feet, 0.52f) << "not hung high in the sky";
    EXPECT_LT(feet, 0.66f) << "not low over the earth";
    qm::GameObject* deep = h.world().Find("DeepEarth");
    ASSERT_NE(deep, nullptr) << "earth drawn under the level's lowest row";
    auto* tiles = deep->GetComponent<qm::TileLayerRenderer>();
    ASSERT_NE(tiles, nullptr);
    // World heights run upwards and a tile is one unit high, so the lower edge is the layer's top
    // minus its number of rows.
    const float bottom =
        tiles->transform().position().y + tiles->originTopLeft().y - static_cast<float>(tiles->height());
    // The earth's edge must be drawn at or below the last screen row; half a pixel is allowed for
    // rounding.
    EXPECT_GE(cam->WorldToScreen({0, bottom}).y, 1080.f - 0.5f)
        << "the deep earth reaches past the view's bottom";
}

// Called while the tests are being registered, before any harness exists, so it can rely on
// nothing that a harness sets up. A level added to the scene list is framed and tested without a
// change here.
std::vector<std::string> FramedLevels() {
    std::vector<std::string> out{"Intro"};
    for (const std::string& s : GameSceneList())
        if (IsWorldActionLevel(s)) out.push_back(s);
    return out;
}

// Names each test after its scene. The test library accepts just letters, digits and underscores
// here and wants the names to be unique, so scene names have to keep to that.
INSTANTIATE_TEST_SUITE_P(Levels, StartFraming, ::testing::ValuesIn(FramedLevels()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

} // namespace

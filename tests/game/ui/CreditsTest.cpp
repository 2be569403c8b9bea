// The end of the game: the credits rising a unit a second over the hill, their button
// straight to the town, the hill's door to the town remembered as a hub's, its hidden
// hollow counted as its secret, and the devil's door that leads there.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/follow/TransitionManager.h"
#include "engine/render/Camera.h"
#include "game/camera/CameraController.h"
#include "game/devtools/WizardTestHelper.h"
#include "game/enemies/DevilController.h"
#include "game/level/Door.h"
#include "game/player/WizardController.h"
#include "game/state/LevelManager.h"
#include "game/ui/CreditsScroll.h"
#include "game/ui/WorldLabel.h"
#include "tests/game/support/GameContent.h"
#include "tests/game/support/Harness.h"

namespace {

// Runs the end scene in a harness and reads the outcome back from the live world: positions, the
// active scene's name and the level record. The fixture loads the scene with the game's content,
// steps one second and keeps a pointer to the credits, for the tests that begin inside that scene.
// The button tests build their own harness instead, because the touchscreen option is handed over
// at construction, and the devil's door is looked up in another scene. GoogleTest makes a new
// fixture object for each test, so none sees the scene another has changed.
class EndGame : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(h.Load("EndGame"));
        h.StepSeconds(1);
        ASSERT_NE(h.wizard(), nullptr);
        credits = h.world().FindObjectOfType<CreditsScroll>();
        ASSERT_NE(credits, nullptr);
    }
    Door* DoorTo(Levels to) {
        for (Door* d : h.world().FindObjectsOfType<Door>())
            if (d->LeadsTo == to) return d;
        // A missing door comes back as null, so callers assert on the result before they use it.
        return nullptr;
    }
    Harness h{GameContent()};
    CreditsScroll* credits = nullptr;
};

TEST_F(EndGame, TheCreditsRiseOneUnitASecondKeepingTheirPlaceAcross) {
    qm::Vec3 before = credits->transform().position();
    h.StepSeconds(2.5);
    qm::Vec3 after = credits->transform().position();
    // One unit a second over 2.5 seconds gives 2.5 units; the tolerance takes up the rounding of
    // many small steps. The x and z below are compared exactly, since the rise must not touch
    // them.
    EXPECT_NEAR(after.y - before.y, 2.5f, 1e-3f);
    EXPECT_EQ(after.x, before.x);
    EXPECT_EQ(after.z, before.z);
}

TEST_F(EndGame, TheCreditsBeginInViewOfTheWizardsArrival) {
    qm::Camera* cam = qm::Camera::Main();
    ASSERT_NE(cam, nullptr);
    auto* first = credits->gameObject()->GetComponentInChildren<WorldLabel>();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->text, "QUILLMOOR");
    qm::Vec2 at = cam->WorldToScreen(first->transform().position().xy());
    // The label's world position is projected to pixels of a 1920 by 1080 view. It has to lie
    // between 300 and 1620 across, so the middle of the title is not merely on the screen but well
    // in from its sides.
    EXPECT_GT(at.x, 300);
    EXPECT_LT(at.x, 1920 - 300);
    EXPECT_GT(at.y, 0);
    EXPECT_LT(at.y, 1080);
}

// The credits' button, by mouse or by touch, loads the town at once, with no transition.
struct Press {
    const char* how;
    bool touch;
};

class CreditsButton : public ::testing::TestWithParam<Press> {};

TEST_P(CreditsButton, LoadsTheTownDirectly) {
    HarnessOptions o = GameContent();
    o.touchscreen = GetParam().touch;
    Harness h(std::move(o));
    ASSERT_TRUE(h.Load("EndGame"));
    h.StepSeconds(1);
    qm::Vec2 at = h.ScreenCentreOf("CloseCreditsButton");
    if (GetParam().touch) {
        h.input().TouchBegan(0, at.x, at.y);
        // The frame between touch and lift lets the game see the finger down before it goes up.
        h.Step();
        h.input().TouchEnded(0, at.x, at.y);
    } else {
        h.Set("<Mouse>/position/x", at.x);
        h.Set("<Mouse>/position/y", at.y);
        // The pointer has to rest over the button for a frame before the click.
        h.Step();
        h.Tap("<Mouse>/leftButton");
    }
    qm::TransitionManager* t =
        CameraController::Instance ? CameraController::Instance->Transitions.get() : nullptr;
    // A missing camera or transition manager also counts as no closing transition, hence the null
    // checks.
    EXPECT_FALSE(t && t->current() == qm::TransitionManager::Kind::Exit) << "no closing transition";
    // The load gets up to three frames to take effect, and the loop ends early once the scene has
    // changed.
    for (int i = 0; i < 3 && h.world().activeSceneName() == "EndGame"; ++i)
        h.Step();
    EXPECT_EQ(h.world().activeSceneName(), "Town");
}

INSTANTIATE_TEST_SUITE_P(Devices, CreditsButton,
                         ::testing::Values(Press{"Mouse", false}, Press{"Touch", true}),
                         [](const ::testing::TestParamInfo<Press>& info) {
                             return std::string(info.param.how);
                         });

TEST_F(EndGame, ItsDoorLeadsToTheTownAndIsRememberedAsAHubs) {
    Door* door = DoorTo(Levels::Town);
    ASSERT_NE(door, nullptr);
    ASSERT_FALSE(door->Locked());
    WizardTestHelper::On(*h.wizard()->gameObject()).GoToDoorThatLeadsTo("town");
    h.Step(3);
    // Checked before the key is pressed, so that a later failure cannot come from standing at
    // another door.
    ASSERT_EQ(h.wizard()->m_closestDoor.get(), door);
    h.Tap("<Keyboard>/e");
    h.StepSeconds(1);
    EXPECT_EQ(h.world().activeSceneName(), "Town");
    const PixelLevel* hill = LevelManager::Instance->GetLevel(Levels::EndGame);
    ASSERT_NE(hill, nullptr);
    EXPECT_TRUE(hill->HasLocationStored);
    EXPECT_EQ(LevelManager::Instance->CurrentLevelData().LastWorldLevelLeft, Levels::EndGame);
}

TEST_F(EndGame, ItsHiddenHollowIsItsSecret) {
    // The secret must start out unfound, or the check at the end would prove nothing.
    ASSERT_FALSE(LevelManager::Instance->IsSecretFoundForLevel(Levels::EndGame));
    qm::GameObject* cover = h.world().Find("SecretCover");
    ASSERT_NE(cover, nullptr);
    // Puts the wizard one unit below the cover's own position and gives the game half a second to
    // notice.
    h.wizard()->transform().SetPosition(cover->transform().position() + qm::Vec3{0, -1, 0});
    h.StepSeconds(0.5);
    EXPECT_TRUE(LevelManager::Instance->IsSecretFoundForLevel(Levels::EndGame));
}

TEST(DevilsDoor, LeadsToTheEndOfTheGameOnceTheDevilIsBeaten) {
    Harness h(GameContent());
    ASSERT_TRUE(h.Load("TestingBosses"));
    auto* devil = h.world().FindObjectOfType<DevilController>();
    ASSERT_NE(devil, nullptr);
    qm::GameObject* door = devil->DoorToUnlock.get();
    ASSERT_NE(door, nullptr);
    Door* d = door->GetComponent<Door>();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->LeadsTo, Levels::EndGame);
    // Nobody fights the devil here: the door is read as the scene loads it, with its destination
    // set and the boss's lock still on.
    EXPECT_TRUE(d->BossLocked);
}

} // namespace

// The admin panel of developer mode, driven by the keys, the pad and the mouse: absent from a
// player's game, and each of its commands with it.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Prefab.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/UIGraphic.h"
#include "game/devtools/AdminController.h"
#include "game/devtools/BuildSettings.h"
#include "game/devtools/ScreenshotCapture.h"
#include "game/state/GameDatamanager.h"
#include "game/state/LevelManager.h"
#include "game/ui/MainUIController.h"
#include "tests/game/support/Harness.h"

namespace {

HarnessOptions Developer() {
    HarnessOptions o;
    o.developer = true;
    return o;
}

AdminController* Admin(Harness& h) {
    return h.world().FindObjectOfType<AdminController>(true);
}

TEST(AdminPanelAbsent, APlayersGameHasNoPanelAndAPlacedOneRemovesItself) {
    Harness h;
    // The harness has default options here, so developer mode is off, unlike in the fixture below.
    ASSERT_TRUE(h.Load("TestingLedge"));
    EXPECT_FALSE(BuildSettings::DeveloperMode);
    EXPECT_EQ(Admin(h), nullptr);
    EXPECT_EQ(h.world().FindIncludingInactive("AdminButton"), nullptr);

    // Even one put in a scene by hand goes before its first frame and follows no load.
    h.world().Instantiate(qm::Prefab("AdminCanvas"), {0, 0, 0});
    h.Step(2);
    EXPECT_EQ(Admin(h), nullptr);
    ASSERT_TRUE(h.Load("TestingPickups"));
    EXPECT_EQ(Admin(h), nullptr);
    // F1 does nothing either.
    h.Tap("<Keyboard>/f1");
    h.Step();
    EXPECT_EQ(h.world().FindIncludingInactive("AdminPanel"), nullptr);
}

// Each test gets a new fixture object and with it a new harness on an empty in-memory store, so
// coins, unlocked levels and deleted keys do not carry over from one test to the next.
class AdminPanel : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(h.Load("TestingLedge"));
        h.Step();
        a = Admin(h);
        // A fatal failure in SetUp keeps gtest from running the test body, so the tests can use
        // the panel pointer without checking it.
        ASSERT_NE(a, nullptr);
    }
    void Key(const char* key) {
        h.Tap(std::string("<Keyboard>/") + key);
        // Tap lets the key go only after its frame, so one more frame is needed for the game to
        // see the release; without it, repeated presses of one key would look like a single long
        // hold.
        h.Step();
    }
    // Opens the panel (the level list chosen) and walks down to its n-th command below.
    void Choose(int n) {
        Key("f1");
        ASSERT_TRUE(a->panelShown());
        // The counts depend on the order of the panel's commands: 2 adds coins, 3 unlocks the
        // levels, 4 takes the screenshots, 5 deletes the keys and quits, and 6 steps reach the
        // close command in the pad test.
        for (int i = 0; i < n; ++i)
            Key("downArrow");
        Key("enter");
    }
    Harness h{Developer()};
    AdminController* a = nullptr;
};

TEST_F(AdminPanel, LivesAcrossLoadsAndNamesEachLoadedScene) {
    EXPECT_EQ(a->AdminSceneNameText->text, "TestingLedge");
    ASSERT_TRUE(h.Load("TestingPickups"));
    h.Step();
    // The same pointer shows that the panel itself outlived the load, and the count of one below
    // that the new scene brought no second panel.
    EXPECT_EQ(Admin(h), a);
    EXPECT_EQ(a->AdminSceneNameText->text, "TestingPickups");
    EXPECT_EQ(h.world().FindObjectsOfType<AdminController>(true).size(), 1u);
}

TEST_F(AdminPanel, ListsEveryLevelOfTheRecordInStoredOrder) {
    std::vector<std::string> stored;
    for (const PixelLevel& e : LevelManager::Instance->GetAllLevels())
        stored.push_back(NameOfLevel(e.LevelName));
    // Guards stored[0] below and keeps two empty lists from passing as equal.
    ASSERT_FALSE(stored.empty());
    EXPECT_EQ(a->LevelList, stored);
    EXPECT_EQ(a->LevelListText->text, stored[0]);
}

TEST_F(AdminPanel, TogglesByKeyPadAndMouse) {
    EXPECT_FALSE(a->panelShown());
    Key("f1");
    EXPECT_TRUE(a->panelShown());
    Key("f1");
    EXPECT_FALSE(a->panelShown());

    h.Tap("<Gamepad>/rightStickPress");
    h.Step();
    EXPECT_TRUE(a->panelShown());

    // The pad walks down to the close command.
    for (int i = 0; i < 6; ++i) {
        h.Tap("<Gamepad>/dpad/down");
        h.Step();
    }
    h.Tap("<Gamepad>/buttonSouth");
    h.Step();
    EXPECT_FALSE(a->panelShown());

    // The corner button, by the mouse.
    qm::Vec2 corner = h.ScreenCentreOf("AdminButton");
    // Both axes are set before the tap, so the frame that sees the button go down already has the
    // pointer over it.
    h.Set("<Mouse>/position/x", corner.x);
    h.Set("<Mouse>/position/y", corner.y);
    h.Tap("<Mouse>/leftButton");
    h.Step();
    EXPECT_TRUE(a->panelShown());
}

TEST_F(AdminPanel, LoadsTheChosenLevelDirectly) {
    Key("f1");
    Key("rightArrow");
    Key("rightArrow");
    // The list starts at entry 0, so two presses to the right choose entry 2.
    const std::string chosen = a->LevelList.at(2);
    ASSERT_EQ(a->LevelListText->text, chosen);
    Key("enter");
    h.Step(2);
    EXPECT_EQ(h.world().activeSceneName(), chosen);
    EXPECT_FALSE(a->panelShown());
    EXPECT_EQ(a->AdminSceneNameText->text, chosen);
}

TEST_F(AdminPanel, AddsAThousandCoins) {
    const int before = GameDatamanager::GetCoins();
    Choose(2);
    EXPECT_EQ(GameDatamanager::GetCoins(), before + 1000);
}

TEST_F(AdminPanel, UnlocksEveryLevelAndTheTutorial) {
    ASSERT_FALSE(GameDatamanager::HasFinishedTutorial());
    Choose(3);
    for (const PixelLevel& e : LevelManager::Instance->GetAllLevels())
        EXPECT_TRUE(e.Unlocked) << NameOfLevel(e.LevelName);
    EXPECT_TRUE(GameDatamanager::HasFinishedTutorial());
}

TEST_F(AdminPanel, DeletesEveryKeyAndQuits) {
    GameDatamanager::AddCoins(5);
    // Makes sure there is something to delete, or the empty store afterwards would prove nothing.
    ASSERT_FALSE(qm::Store().Keys().empty());
    Choose(5);
    EXPECT_TRUE(qm::Store().Keys().empty());
    EXPECT_TRUE(h.world().quitRequested());
}

TEST_F(AdminPanel, TakesTheScreenshotsWithTheUIHiddenForTwoSeconds) {
    const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "qm_admin_shots";
    // Clears what an earlier run may have left, so the file found later comes from this one.
    std::filesystem::remove_all(dir);
    ScreenshotCapture::DefaultFolder = dir.string();
    ASSERT_NE(MainUIController::Instance.get(), nullptr);
    qm::GameObject* ui = MainUIController::Instance->gameObject();
    Choose(4);
    EXPECT_FALSE(ui->activeSelf());
    EXPECT_FALSE(a->AdminButton->activeSelf());
    h.Step(3);
    ASSERT_EQ(a->screenshotsTaken().size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(a->screenshotsTaken()[0]));
    // Counted from the enter key, 2 frames in Key, 3 above and 90 here make 95, about 1.58 s, so
    // the UI is still hidden. The 36 frames of the next wait make 131, about 2.18 s, past the two
    // seconds.
    h.StepSeconds(1.5);
    EXPECT_FALSE(ui->activeSelf());
    h.StepSeconds(0.6);
    EXPECT_TRUE(ui->activeSelf());
    EXPECT_TRUE(a->AdminButton->activeSelf());
    // The folder is a static that outlives the fixture, so it is cleared for the tests that run
    // after this one.
    ScreenshotCapture::DefaultFolder.clear();
    std::filesystem::remove_all(dir);
}

} // namespace

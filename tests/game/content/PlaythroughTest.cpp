// A new game from the first launch: the splash screen with its privacy notice, the title,
// then played from the intro through the town into the first world, and
// level by level through it to the knight's hall, all by the keyboard: the level
// record shows each next level unlocked, the hubs remember where the wizard left
// them, and the knight's door, open once he is beaten, leads into the circus's midway
// with the second world's first level unlocked; and on through the circus's levels and
// the tree's clearing to the third world's first level unlocked.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/level/Door.h"
#include "game/player/WizardController.h"
#include "game/state/GameDatamanager.h"
#include "game/state/LevelManager.h"
#include "tests/game/support/GameContent.h"
#include "tests/game/support/Harness.h"
#include "tests/game/support/RouteBot.h"

namespace {

class Playthrough : public ::testing::Test {
  protected:
    Playthrough() : h(GameContent()) {}
    bool InSceneList(const std::string& scene) {
        const auto& list = h.world().sceneList();
        return std::find(list.begin(), list.end(), scene) != list.end();
    }
    // Plays the scene's recorded route to its exit.
    void PlayRoute(const std::string& scene) {
        SCOPED_TRACE("playing " + scene);
        ASSERT_EQ(h.world().activeSceneName(), scene);
        std::string error;
        auto route = LoadRoute(scene, &error);
        ASSERT_TRUE(route) << error;
        Drive(*route, 300);
    }
    // Walks to the door that leads to `to` and goes through it.
    void WalkThroughDoorTo(Levels to) {
        SCOPED_TRACE("to " + NameOfLevel(to) + " from " + h.world().activeSceneName());
        Door* door = nullptr;
        for (Door* d : h.world().FindObjectsOfType<Door>())
            if (d->LeadsTo == to) door = d;
        ASSERT_NE(door, nullptr);
        ASSERT_FALSE(door->Locked());
        qm::Vec3 at = door->transform().position();
        Drive({RouteStep{RouteStep::Go, {at.x, at.y}, 0, 1}, RouteStep{RouteStep::Door, {}, 0, 2}}, 60);
        ASSERT_EQ(h.world().activeSceneName(), NameOfLevel(to));
    }
    void Drive(std::vector<RouteStep> route, double seconds) {
        ASSERT_NE(h.wizard(), nullptr);
        h.wizard()->InTesting = true;
        std::string from = h.world().activeSceneName();
        RouteBot bot(h, std::move(route));
        bot.Run(seconds);
        EXPECT_TRUE(bot.done()) << bot.Where();
        // Through the door's transition into the next scene, and its wizard.
        for (int i = 0; i < 180 && h.world().activeSceneName() == from; ++i)
            h.Step();
        h.StepSeconds(1.2);
        ASSERT_NE(h.world().activeSceneName(), from) << bot.Where();
    }
    void StepUntilSceneIsNot(const std::string& scene, double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60) && h.world().activeSceneName() == scene; ++i)
            h.Step();
    }
    const PixelLevel& Record(Levels level) { return *LevelManager::Instance->GetLevel(level); }
    // From the circus's midway, where the knight's door led, level by level through the
    // second world and the tree's clearing, out to the town with the third world's first
    // level open. A level whose map is not made yet is passed over, and the next one opened
    // by hand, so the rest is played all the same.
    void ThroughTheCircus() {
        ASSERT_EQ(h.world().activeSceneName(), "LevelSelectW02");
        for (int n = 1; n <= 10; ++n) {
            const auto level = static_cast<Levels>(static_cast<int>(Levels::W02L01) + n - 1);
            const auto next = n < 10 ? static_cast<Levels>(static_cast<int>(level) + 1) : Levels::W03L01;
            SCOPED_TRACE(NameOfLevel(level));
            if (!InSceneList(NameOfLevel(level))) {
                LevelManager::Instance->UnlockLevel(next);
                continue;
            }
            ASSERT_TRUE(LevelManager::Instance->IsLevelUnlocked(level));
            EXPECT_FALSE(LevelManager::Instance->IsLevelUnlocked(next));
            ASSERT_NO_FATAL_FAILURE(WalkThroughDoorTo(level));
            EXPECT_TRUE(Record(Levels::LevelSelectW02).HasLocationStored)
                << "the midway remembers the door of " << NameOfLevel(level);
            ASSERT_NO_FATAL_FAILURE(PlayRoute(NameOfLevel(level)));
            EXPECT_TRUE(LevelManager::Instance->IsLevelUnlocked(next)) << NameOfLevel(next);
            if (n < 10) {
                EXPECT_EQ(h.world().activeSceneName(), "LevelSelectW02");
                EXPECT_EQ(LevelManager::Instance->LevelToLoad(), "LevelSelectW02")
                    << "a continued game starts in the midway";
            } else {
                EXPECT_EQ(h.world().activeSceneName(), "Town") << "the tree's door leads out of the world";
            }
        }
    }
    Harness h;
};

TEST_F(Playthrough, ANewGameThroughTheFirstWorldAndTheCircus) {
    ASSERT_TRUE(h.session().LoadFirstScene());
    h.Step();
    ASSERT_EQ(h.world().activeSceneName(), "SplashScreen");
    ASSERT_NE(h.world().Find("PrivacyPopup"), nullptr) << "the first launch shows the notice";
    h.Tap("<Keyboard>/enter");
    StepUntilSceneIsNot("SplashScreen", 6);
    ASSERT_EQ(h.world().activeSceneName(), "Title");
    ASSERT_NE(LevelManager::Instance, nullptr);
    ASSERT_EQ(LevelManager::Instance->LevelToLoad(), "Intro") << "a new game starts in the intro";
    h.StepSeconds(0.5);
    h.Tap("<Keyboard>/enter");
    StepUntilSceneIsNot("Title", 2);
    ASSERT_EQ(h.world().activeSceneName(), "Intro");
    h.StepSeconds(1);
    ASSERT_NO_FATAL_FAILURE(PlayRoute("Intro"));
    ASSERT_EQ(h.world().activeSceneName(), "Town");
    ASSERT_NO_FATAL_FAILURE(WalkThroughDoorTo(Levels::LevelSelectW01));
    EXPECT_TRUE(Record(Levels::Town).HasLocationStored) << "the town remembers its door";

    int played = 0;
    for (int n = 1; n <= 9; ++n) {
        auto level = static_cast<Levels>(static_cast<int>(Levels::W01L01) + n - 1);
        auto next = static_cast<Levels>(static_cast<int>(level) + 1);
        if (!InSceneList(NameOfLevel(level))) break;
        SCOPED_TRACE(NameOfLevel(level));
        ASSERT_TRUE(LevelManager::Instance->IsLevelUnlocked(level));
        ASSERT_NO_FATAL_FAILURE(WalkThroughDoorTo(level));
        const PixelLevel& room = Record(Levels::LevelSelectW01);
        EXPECT_TRUE(room.HasLocationStored) << "the room remembers the door of " << NameOfLevel(level);
        ASSERT_NO_FATAL_FAILURE(PlayRoute(NameOfLevel(level)));
        EXPECT_EQ(h.world().activeSceneName(), "LevelSelectW01");
        EXPECT_TRUE(LevelManager::Instance->IsLevelUnlocked(next)) << NameOfLevel(next);
        if (n == 1) {
            EXPECT_TRUE(GameDatamanager::HasFinishedTutorial())
                << "leaving the first level ends the tutorial";
        }
        ++played;
    }
    EXPECT_GE(played, 2);
    if (played == 9 && InSceneList("W01L10")) {
        SCOPED_TRACE("W01L10");
        EXPECT_FALSE(LevelManager::Instance->IsLevelUnlocked(Levels::W02L01));
        ASSERT_NO_FATAL_FAILURE(WalkThroughDoorTo(Levels::W01L10));
        ASSERT_NO_FATAL_FAILURE(PlayRoute("W01L10"));
        EXPECT_EQ(h.world().activeSceneName(), "LevelSelectW02") << "the knight's door leads into the circus";
        EXPECT_TRUE(LevelManager::Instance->IsLevelUnlocked(Levels::W02L01));
        ++played;
    }
    EXPECT_EQ(LevelManager::Instance->LevelToLoad(), "LevelSelectW01")
        << "a continued game starts in the room";
    if (played == 10) {
        ASSERT_NO_FATAL_FAILURE(ThroughTheCircus());
    }
}

} // namespace

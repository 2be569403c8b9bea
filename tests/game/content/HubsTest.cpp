// The way through the first scenes of the game, by their doors: the intro, the
// town, the first world's room, its first level and back, and on to the second.
#include <gtest/gtest.h>

#include "game/level/Door.h"
#include "game/player/WizardController.h"
#include "game/state/LevelManager.h"
#include "tests/game/support/Harness.h"

namespace {

class Hubs : public ::testing::Test {
  protected:
    Hubs() : h(Options()) {}
    static HarnessOptions Options() {
        HarnessOptions o;
        o.fixtures = false;
        return o;
    }
    // Finds the door leading to `to`, stands the wizard in it and uses it.
    void UseDoorTo(Levels to) {
        SCOPED_TRACE("to " + NameOfLevel(to) + " from " + h.world().activeSceneName());
        Door* door = nullptr;
        for (Door* d : h.world().FindObjectsOfType<Door>())
            if (d->LeadsTo == to) door = d;
        ASSERT_NE(door, nullptr) << "a door to " << NameOfLevel(to) << " in " << h.world().activeSceneName();
        ASSERT_FALSE(door->Locked()) << NameOfLevel(to);
        // Step off whatever door it stands at first, as a walk there would.
        h.wizard()->transform().SetPosition(door->transform().position() + qm::Vec3{-2.5f, 0.5f, 0});
        h.Step(3);
        h.wizard()->transform().SetPosition(door->transform().position());
        h.Step(3);
        ASSERT_EQ(h.wizard()->m_closestDoor.get(), door);
        h.Tap("<Keyboard>/e");
        h.StepSeconds(0.8);
        ASSERT_EQ(h.world().activeSceneName(), NameOfLevel(to));
        h.StepSeconds(0.5);
        ASSERT_NE(h.wizard(), nullptr);
    }
    Harness h;
};

TEST_F(Hubs, ANewGameWalksFromTheIntroIntoTheSecondLevel) {
    ASSERT_EQ(h.world().sceneList().front(), "Intro") << "a new game begins in the intro";
    ASSERT_TRUE(h.Load("Intro"));
    h.StepSeconds(1);
    UseDoorTo(Levels::Town);
    UseDoorTo(Levels::LevelSelectW01);
    Door* second = nullptr;
    for (Door* d : h.world().FindObjectsOfType<Door>())
        if (d->LeadsTo == Levels::W01L02) second = d;
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->Locked()) << "the second level waits for the first";
    EXPECT_TRUE(second->lockSign()->activeSelf());
    UseDoorTo(Levels::W01L01);
    UseDoorTo(Levels::LevelSelectW01);
    EXPECT_TRUE(LevelManager::Instance->IsLevelUnlocked(Levels::W01L02));
    UseDoorTo(Levels::W01L02);
}

} // namespace

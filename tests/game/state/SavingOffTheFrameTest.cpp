// Saving takes no disk time on the game's frames: a game on the SQLite store starts, collects coins and
// leaves a level through a door (the frame that saves the most) without a single sync on its own thread,
// and the store's writer has every change on disk afterwards.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/json/Json.h"
#include "engine/store/SqliteStore.h"
#include "engine/store/SyncCountingVfs.h"
#include "game/level/Door.h"
#include "game/player/WizardController.h"
#include "game/state/GameDatamanager.h"
#include "game/state/LevelManager.h"
#include "game/ui/LevelTally.h"
#include "tests/engine/store/TempDir.h"
#include "tests/game/support/Harness.h"

namespace {

TEST(SavingOffTheFrame, ADoorsFrameAndTheStartSyncNothingOnTheGamesThread) {
    qm::Log::SetEcho(false);
    qmtest::TempDir dir;
    const std::string file = dir.Sub("quillmoor.db");
    auto opened = qm::SqliteStore::Open(file);
    ASSERT_NE(opened, nullptr);
    qm::SqliteStore* store = opened.get();
    HarnessOptions options;
    options.store = std::move(opened);
    Harness h(std::move(options));

    const std::uint64_t syncsBefore = qm::SyncsOnThisThread();
    const std::uint64_t allBefore = qm::SyncsOnAllThreads();
    ASSERT_TRUE(h.Load("W01L01"));
    h.StepSeconds(0.5);
    WizardController* w = h.wizard();
    ASSERT_NE(w, nullptr);
    for (int i = 0; i < 5; ++i) {
        GameDatamanager::AddCoins(1);
        h.Step();
    }
    qm::GameObject* go = h.world().Instantiate(qm::Prefab("Door"), w->transform().position());
    Door* door = go->GetComponent<Door>();
    door->LeadsTo = Levels::LevelSelectW01;
    door->Unlocks = Levels::W01L02;
    h.Step(2);
    const std::uint64_t beforeDoor = store->ChangesMade();
    door->Open();
    h.StepSeconds(0.7 + LevelTally::HoldSeconds); // the exit transition and the level's tally
    EXPECT_EQ(h.world().activeSceneName(), "LevelSelectW01");
    EXPECT_GT(store->ChangesMade(), beforeDoor) << "the door saved nothing";
    EXPECT_EQ(qm::SyncsOnThisThread(), syncsBefore) << "a frame waited for the disk";

    store->Flush();
    EXPECT_EQ(store->ChangesWritten(), store->ChangesMade());
    EXPECT_GT(qm::SyncsOnAllThreads(), allBefore);
    EXPECT_EQ(qm::SyncsOnThisThread(), syncsBefore) << "waiting for the writer is no sync of our own";

    // Another connection sees what the door saved.
    auto onDisk = qm::SqliteStore::Open(file);
    ASSERT_NE(onDisk, nullptr);
    GameDataStructure game;
    ASSERT_TRUE(qm::FromJson(onDisk->GetString("GameData2.0.3"), game));
    EXPECT_EQ(game.Coins, 5);
    EXPECT_TRUE(game.FinishedTutorial);
    PixelLevelData levels;
    ASSERT_TRUE(qm::FromJson(onDisk->GetString("LevelData2.0.3"), levels));
    EXPECT_TRUE(levels.Levels.at(static_cast<std::size_t>(Levels::W01L02)).Unlocked);
}

} // namespace

// The global game record: its stored form, the load and create log lines,
// recovery from a broken record, coins and deaths, and the update event.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/MemoryStore.h"
#include "game/state/GameDatamanager.h"
#include "game/state/SpeedrunManager.h"
#include "tests/game/support/Harness.h"

namespace {

// Each test starts with no store set (so a fresh in-memory one), an empty log and nobody
// listening to the record (see tests/support).
class GameRecord : public ::testing::Test {
  protected:
    // Reads the raw text under the record's key, so the tests compare the exact stored form,
    // member order included, and not a parsed value. The fallback marks an absent key.
    static std::string Stored() { return qm::Store().GetString("GameData2.0.3", "<none>"); }
};

TEST_F(GameRecord, NewGameStoresTheInitialRecordAndLogsItIndented) {
    int fired = 0;
    // The handler refers to a local and is not removed in this test, so it relies on the rule that
    // a test starts with nobody listening.
    GameDatamanager::DataUpdateEvent.Add([&] { ++fired; });
    GameDatamanager::InitGameData();
    EXPECT_EQ(Stored(), R"({"Coins":0,"Deaths":0,"FinishedTutorial":false})");
    EXPECT_EQ(fired, 1);
    ASSERT_EQ(qm::Log::Count(qm::LogLevel::Info, "CREATED NEW GAME DATA: "), 1);
    // Looks at the newest captured line, so the creation line has to be the last thing
    // InitGameData logs. The log has four-space indentation while the stored text above is
    // compact.
    const std::string& line = qm::Log::Captured().back().text;
    EXPECT_EQ(line, "CREATED NEW GAME DATA: {\n    \"Coins\": 0,\n    \"Deaths\": 0,\n    "
                    "\"FinishedTutorial\": false\n}");
}

TEST_F(GameRecord, SecondStartLoadsTheStoredValues) {
    // The record must be in the store before InitGameData, since that call decides between loading
    // and creating.
    qm::Store().SetString("GameData2.0.3", R"({"Coins":42,"Deaths":3,"FinishedTutorial":true})");
    GameDatamanager::InitGameData();
    EXPECT_EQ(GameDatamanager::GetCoins(), 42);
    EXPECT_EQ(GameDatamanager::GetDeaths(), 3);
    EXPECT_TRUE(GameDatamanager::HasFinishedTutorial());
    EXPECT_TRUE(qm::Log::Contains(qm::LogLevel::Info, "LOADED GAME DATA: {\n    \"Coins\": 42,"));
    EXPECT_FALSE(qm::Log::Contains(qm::LogLevel::Info, "CREATED NEW GAME DATA"));
}

TEST_F(GameRecord, UnreadableRecordIsReplacedByAFreshOneAndOtherKeysStay) {
    // Text that is not JSON, an object cut short, valid JSON of the wrong shape and a member of
    // the wrong type are treated alike: one error line, then a fresh record.
    for (const char* broken : {"not json", "{\"Coins\":", "[1,2]", "{\"Coins\":\"many\"}", ""}) {
        SCOPED_TRACE(broken);
        // Without this the second round would count the first round's error line too and see 2
        // where 1 is expected.
        qm::Log::ClearCapture();
        qm::Store().SetString("GameData2.0.3", broken);
        // A neighbouring key shows that recovery rewrites its own record and does not empty the
        // store.
        qm::Store().SetString("LevelData2.0.3", "kept");
        GameDatamanager::InitGameData();
        EXPECT_EQ(qm::Log::Count(qm::LogLevel::Error, "ERROR loading game data"), 1);
        EXPECT_TRUE(qm::Log::Contains(qm::LogLevel::Info, "CREATED NEW GAME DATA: "));
        EXPECT_EQ(Stored(), R"({"Coins":0,"Deaths":0,"FinishedTutorial":false})");
        EXPECT_EQ(qm::Store().GetString("LevelData2.0.3"), "kept");
    }
}

TEST_F(GameRecord, MissingMemberKeepsItsDefaultAndUnknownOnesAreIgnored) {
    qm::Store().SetString("GameData2.0.3", R"({"Coins":7,"FinishedTutorial":true,"Gems":3})");
    GameDatamanager::InitGameData();
    EXPECT_EQ(GameDatamanager::GetCoins(), 7);
    EXPECT_EQ(GameDatamanager::GetDeaths(), 0);
    EXPECT_TRUE(GameDatamanager::HasFinishedTutorial());
}

TEST_F(GameRecord, SpendingNeverGoesBelowZero) {
    GameDatamanager::InitGameData();
    GameDatamanager::AddCoins(5);
    // 5 - 150 would be -145; the balance stops at 0, in memory and in the stored text. A price
    // equal to the balance is affordable, so CanAfford(0) holds with no coins.
    GameDatamanager::SpendCoins(150);
    EXPECT_EQ(GameDatamanager::GetCoins(), 0);
    EXPECT_TRUE(GameDatamanager::CanAfford(0));
    EXPECT_FALSE(GameDatamanager::CanAfford(1));
    EXPECT_EQ(Stored(), R"({"Coins":0,"Deaths":0,"FinishedTutorial":false})");
}

// Each change saves once and fires the event once, after the store holds the new value.
TEST_F(GameRecord, EveryChangeFiresOneUpdateAfterTheValueIsStored) {
    GameDatamanager::InitGameData();
    struct Case {
        const char* name;
        void (*change)();
        const char* stored;
    };
    // The cases build on one another and must keep their order: 12 coins, then 12 - 2 = 10, then
    // one death, then the tutorial. The repeated TutorialFinished changes no value and still has
    // to fire once.
    const Case cases[] = {
        {"AddCoins", [] { GameDatamanager::AddCoins(12); },
         R"({"Coins":12,"Deaths":0,"FinishedTutorial":false})"},
        {"SpendCoins", [] { GameDatamanager::SpendCoins(2); },
         R"({"Coins":10,"Deaths":0,"FinishedTutorial":false})"},
        {"LogDeath", [] { GameDatamanager::LogDeath(); },
         R"({"Coins":10,"Deaths":1,"FinishedTutorial":false})"},
        {"TutorialFinished", [] { GameDatamanager::TutorialFinished(); },
         R"({"Coins":10,"Deaths":1,"FinishedTutorial":true})"},
        {"TutorialFinished again", [] { GameDatamanager::TutorialFinished(); },
         R"({"Coins":10,"Deaths":1,"FinishedTutorial":true})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> seen;
        // Reads the store from inside the event, so an update fired before the save would record
        // the previous text.
        qm::Event::Id id = GameDatamanager::DataUpdateEvent.Add([&] { seen.push_back(Stored()); });
        c.change();
        // The handler refers to this round's `seen`, which ends with the round, so it has to be
        // removed first.
        GameDatamanager::DataUpdateEvent.Remove(id);
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0], c.stored);
    }
}

TEST_F(GameRecord, ClearSaveDataEmptiesTheStoreOnly) {
    GameDatamanager::InitGameData();
    GameDatamanager::AddCoins(3);
    // A key outside the game record shows that clearing covers the whole store.
    qm::Store().SetInt("MasterVolume", 1);
    GameDatamanager::ClearSaveData();
    EXPECT_TRUE(qm::Store().Keys().empty());
    EXPECT_EQ(GameDatamanager::GetCoins(), 3); // the live record is untouched until the managers reload
}

TEST(GameReset, ResetProgressEmptiesTheStoreStopsSpeedRunAndReloadsTheFirstScene) {
    Harness h;
    ASSERT_TRUE(h.Load("TestingGround"));
    GameDatamanager::AddCoins(30);
    qm::Store().SetInt("ChestKey_1_2_TestingGround", 1);
    SpeedrunManager::SpeedRunActive = true;
    qm::GameObject* managers = h.world().FindIncludingInactive("GameManagers");
    ASSERT_NE(managers, nullptr);
    // The Ref turns false once its object is destroyed, which the plain pointer cannot show.
    qm::Ref<qm::GameObject> oldManagers = managers;

    // The speed-run flag drops within the call, while the scene change is checked after the next
    // step.
    GameDatamanager::ResetProgress();
    EXPECT_FALSE(SpeedrunManager::SpeedRunActive);
    h.Step();

    EXPECT_FALSE(oldManagers) << "the persistent managers are destroyed too";
    EXPECT_EQ(h.world().activeSceneName(), h.world().sceneList().front());
    EXPECT_NE(h.world().FindIncludingInactive("GameManagers"), nullptr) << "the first scene makes them anew";
    EXPECT_EQ(GameDatamanager::GetCoins(), 0);
    auto keys = qm::Store().Keys();
    // Compares the complete key list, so a leftover chest key or volume setting would fail it as
    // much as a missing record.
    EXPECT_EQ(keys, (std::vector<std::string>{"GameData2.0.3", "LevelData2.0.3", "WizardData2.0.3"}))
        << "only the fresh records are stored";
}

} // namespace

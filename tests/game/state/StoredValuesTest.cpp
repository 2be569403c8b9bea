// Values read back from the store are checked: a record whose text is no record is dropped and made anew;
// a value out of its range is brought into it, with one error line naming the value and the key, and the
// repaired value is stored. Tables of stored values, what the game loads, and the line it logs.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <variant>

#include "engine/json/Json.h"
#include "game/audio/SFXController.h"
#include "game/camera/CameraSettings.h"
#include "game/player/WizardLife.h"
#include "game/state/LevelManager.h"
#include "game/state/StoredRecords.h"
#include "game/state/WizardManager.h"
#include "tests/game/state/StateFixture.h"
#include "tests/game/support/Harness.h"

namespace {

using qm::LogLevel;

// Counts the error lines captured since StateTest::SetUp cleared the log, which it does after its
// own first load. Errors from preparing the fixture are therefore not counted, and a test can
// expect exact numbers here.
int Errors() {
    return qm::Log::Count(LogLevel::Error, "");
}

// ------------------------------------------------------------------ the global record

struct GameCase {
    // Becomes part of the generated test's name, so it has to be unique in its table and made of
    // letters, digits or underscores.
    const char* name;
    std::string stored;
    int coins, deaths;
    const char* error; // the start of the one error line; nullptr: none
    // Compared as exact text, so member order and spacing count. A load that repairs nothing
    // leaves the text alone, as in MostCoins, where the missing members stay missing. A repair
    // writes the whole record, as in NegativeDeaths, where FinishedTutorial appears although the
    // stored text lacked it.
    std::string after; // what the key holds after the load
};

// The record that replaces one that cannot be read at all; a single bad member costs the player
// the other members too.
const std::string kFreshGame = R"({"Coins":0,"Deaths":0,"FinishedTutorial":false})";

// Two kinds of bad number are told apart. Deaths of -2147483648 still fits an int, so only that
// value is repaired and the 7 coins survive. Coins of 2147483648 is one more than an int can hold,
// so the whole record is dropped. In TooLong the padding alone is kMaxRecordText characters, so
// the braces and keys around it push the text over the limit.
std::vector<GameCase> GameCases() {
    return {
        {"InRange", R"({"Coins":12,"Deaths":3,"FinishedTutorial":true})", 12, 3, nullptr,
         R"({"Coins":12,"Deaths":3,"FinishedTutorial":true})"},
        {"MostCoins", R"({"Coins":2147483647})", INT_MAX, 0, nullptr, R"({"Coins":2147483647})"},
        {"NegativeCoins", R"({"Coins":-5,"Deaths":2,"FinishedTutorial":true})", 0, 2,
         "Stored Coins -5 is below 0; loaded as 0 (GameData2.0.3)",
         R"({"Coins":0,"Deaths":2,"FinishedTutorial":true})"},
        {"NegativeDeaths", R"({"Coins":7,"Deaths":-2147483648})", 7, 0,
         "Stored Deaths -2147483648 is below 0; loaded as 0 (GameData2.0.3)",
         R"({"Coins":7,"Deaths":0,"FinishedTutorial":false})"},
        {"CoinsBeyond32Bits", R"({"Coins":2147483648})", 0, 0, "ERROR loading game data", kFreshGame},
        {"FractionalCoins", R"({"Coins":1.5})", 0, 0, "ERROR loading game data", kFreshGame},
        {"TooLong", R"({"Coins":1,"Padding":")" + std::string(kMaxRecordText, 'x') + "\"}", 0, 0,
         "ERROR loading game data", kFreshGame},
    };
}

class GameRecordValues : public StateTest, public ::testing::WithParamInterface<GameCase> {};

TEST_P(GameRecordValues, LoadAsCheckedAndRepairedValues) {
    const GameCase& c = GetParam();
    // SetUp has already run InitGameData on an empty store, so the record goes in first and a
    // second InitGameData call then loads it over that state.
    store().SetString("GameData2.0.3", c.stored);
    GameDatamanager::InitGameData();
    EXPECT_EQ(GameDatamanager::GetCoins(), c.coins);
    EXPECT_EQ(GameDatamanager::GetDeaths(), c.deaths);
    // The count and the text check work as a pair: the count catches a second, unexpected error
    // line, and the text check catches a single line that is the wrong one.
    EXPECT_EQ(Errors(), c.error ? 1 : 0);
    if (c.error) {
        EXPECT_TRUE(qm::Log::Contains(LogLevel::Error, c.error)) << c.error;
    }
    EXPECT_EQ(store().GetString("GameData2.0.3"), c.after);
}

INSTANTIATE_TEST_SUITE_P(Table, GameRecordValues, ::testing::ValuesIn(GameCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Counting on from the largest number stops there instead of wrapping round to a negative count.
TEST_F(StateTest, CoinsAndDeathsStopAtTheEndOfTheirRange) {
    // Seven below the largest int, so adding 100 would pass the end by 93. Deaths already stands
    // at the end, where a single further death would overflow.
    store().SetString("GameData2.0.3", R"({"Coins":2147483640,"Deaths":2147483647})");
    GameDatamanager::InitGameData();
    GameDatamanager::AddCoins(100);
    GameDatamanager::LogDeath();
    EXPECT_EQ(GameDatamanager::GetCoins(), INT_MAX);
    EXPECT_EQ(GameDatamanager::GetDeaths(), INT_MAX);
    // Spending a negative amount would add coins, and INT_MAX minus INT_MIN does not fit an int.
    // The balance must stay where it is, neither wrapping nor falling. Spending INT_MAX afterwards
    // takes exactly the whole balance and leaves 0.
    GameDatamanager::SpendCoins(INT_MIN);
    EXPECT_EQ(GameDatamanager::GetCoins(), INT_MAX);
    GameDatamanager::SpendCoins(INT_MAX);
    EXPECT_EQ(GameDatamanager::GetCoins(), 0);
}

// ------------------------------------------------------------------ the wizard record

struct WizardCase {
    const char* name;
    const char* stored;
    int health, damage, costume; // the record as loaded
    // The health level plus the worn costume's bonus, held to 10. Costume 0 adds 2, so a level
    // repaired to 1 gives 3, and a level of 10 stays at 10 instead of reaching 12. InRange wears
    // costume 2, which adds 1 to its level of 4.
    int maxHealth;               // GetHealth(): the wizard's health when he spawns
    // One entry for each expected error line, so the size is also the expected count. BothOut
    // needs two, because health and damage are repaired and reported separately.
    std::vector<const char*> errors;
};

// HealthBeyond32Bits uses 2^32 + 1, which would become 1 if it were cut down to 32 bits. The
// loaded health is 1 either way, so only the error line shows that the record was refused and not
// silently truncated.
const WizardCase kWizardCases[] = {
    {"InRange", R"({"Health":4,"Damage":6,"Costume":2,"UnlockedCostumes":[0,2]})", 4, 6, 2, 5, {}},
    {"HighestHealth",
     R"({"Health":2147483647})",
     10,
     1,
     0,
     10,
     {"Stored Health 2147483647 is out of range (1 to 10); loaded as 10 (WizardData2.0.3)"}},
    {"NegativeHealth",
     R"({"Health":-5})",
     1,
     1,
     0,
     3,
     {"Stored Health -5 is out of range (1 to 10); loaded as 1 (WizardData2.0.3)"}},
    {"BothOut",
     R"({"Health":0,"Damage":11})",
     1,
     10,
     0,
     3,
     {"Stored Health 0 is out of range", "Stored Damage 11 is out of range (1 to 10); loaded as 10"}},
    {"LowestDamage", R"({"Damage":-2147483648})", 1, 1, 0, 3, {"Stored Damage -2147483648 is out of range"}},
    {"NegativeCostume",
     R"({"Costume":-1})",
     1,
     1,
     0,
     3,
     {"Stored costume -1 does not exist; wearing costume 0 (WizardData2.0.3)"}},
    {"TopEverything", R"({"Health":10,"Damage":10,"Costume":8,"UnlockedCostumes":[0,8]})", 10, 10, 8, 10, {}},
    {"HealthBeyond32Bits", R"({"Health":4294967297})", 1, 1, 0, 3, {"Error getting old wizard data"}},
};

class WizardRecordValues : public StateTest, public ::testing::WithParamInterface<WizardCase> {};

TEST_P(WizardRecordValues, LoadAsCheckedAndRepairedValues) {
    const WizardCase& c = GetParam();
    // Has to be stored before the manager is made, because the manager loads its record while
    // being created; the checks below run without a frame in between.
    store().SetString("WizardData2.0.3", c.stored);
    WizardManager& m = MakeManager<WizardManager>();
    EXPECT_EQ(m.SaveData().Health, c.health);
    EXPECT_EQ(m.SaveData().Damage, c.damage);
    EXPECT_EQ(m.GetCostumeIndex(), c.costume);
    EXPECT_EQ(m.GetHealth(), c.maxHealth);
    EXPECT_EQ(Errors(), static_cast<int>(c.errors.size()));
    for (const char* e : c.errors)
        EXPECT_TRUE(qm::Log::Contains(LogLevel::Error, e)) << e;
    // What is stored now loads without a word.
    WizardSaveData again;
    // Receives a line for each value the reader has to change. Reading the stored text once more
    // shows that the repair reached the store and not just the manager's copy in memory.
    std::vector<std::string> repairs;
    ASSERT_TRUE(ReadWizardData(store().GetString("WizardData2.0.3"), 9, again, &repairs, nullptr));
    EXPECT_TRUE(repairs.empty());
    EXPECT_EQ(again.Health, c.health);
}

INSTANTIATE_TEST_SUITE_P(Table, WizardRecordValues, ::testing::ValuesIn(kWizardCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------------------------ the level record

struct LevelCase {
    const char* name;
    // Spoils a valid new-game record in one place before it is stored, so whatever the load
    // reports comes from that change alone. The lambdas in the table capture nothing, which lets
    // them convert to this plain function pointer.
    void (*damage)(PixelLevelData&);
    Levels lastLeft;
    // Stays at 54 in all cases: a bad door position costs a level its stored location but not its
    // entry, and the stray entry is left out again.
    std::size_t entries;
    bool townHasDoor;
    const char* error;
};

// Finds the entry by the enum's number, so it relies on a new-game record listing its levels in
// enum order; Town is entry 1, as the expected messages show. The index is not checked.
PixelLevel& Town(PixelLevelData& d) {
    return d.Levels[static_cast<std::size_t>(Levels::Town)];
}

const LevelCase kLevelCases[] = {
    {"ADoorInTown",
     [](PixelLevelData& d) {
         Town(d).HasLocationStored = true;
         Town(d).X = 12.5f;
         Town(d).Y = -3;
     },
     Levels::LevelSelectW01, 54, true, nullptr},
    {"LastLeftNoLevel", [](PixelLevelData& d) { d.LastWorldLevelLeft = static_cast<Levels>(99); },
     Levels::LevelSelectW01, 54, false,
     "Stored LastWorldLevelLeft 99 is no level; loaded as LevelSelectW01 (LevelData2.0.3)"},
    {"LastLeftNegative", [](PixelLevelData& d) { d.LastWorldLevelLeft = static_cast<Levels>(-1); },
     Levels::LevelSelectW01, 54, false, "Stored LastWorldLevelLeft -1 is no level"},
    {"AnEntryOfNoLevel",
     [](PixelLevelData& d) {
         // Starts as a proper entry and gets a number that names no level. Appended behind the 54
         // regular entries it lands at index 54, the index the error line must name.
         PixelLevel stray = PixelLevel::ForNewGame(Levels::W01L01);
         stray.LevelName = static_cast<Levels>(77);
         d.Levels.push_back(stray);
     },
     Levels::LevelSelectW01, 54, false,
     "Stored Levels[54].LevelName 77 is no level; the entry is left out (LevelData2.0.3)"},
    {"ADoorAtNoNumber",
     [](PixelLevelData& d) {
         Town(d).HasLocationStored = true;
         Town(d).X = std::nanf("");
     },
     Levels::LevelSelectW01, 54, false, "Stored Levels[1] (Town) has no usable position ("},
    {"ADoorFarAway",
     [](PixelLevelData& d) {
         Town(d).HasLocationStored = true;
         // A finite number, unlike the case before, but still too far out to be accepted as a door
         // position.
         Town(d).Y = 3e9f;
     },
     Levels::LevelSelectW01, 54, false, "Stored Levels[1] (Town) has no usable position ("},
};

class LevelRecordValues : public StateTest, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(LevelRecordValues, LoadAsCheckedAndRepairedValues) {
    const LevelCase& c = GetParam();
    PixelLevelData stored = PixelLevelData::ForNewGame();
    c.damage(stored);
    store().SetString("LevelData2.0.3", qm::ToJson(stored));
    LevelManager& m = MakeManager<LevelManager>();
    Enter("Town");
    EXPECT_EQ(m.GetAllLevels().size(), c.entries);
    EXPECT_EQ(m.CurrentLevelData().LastWorldLevelLeft, c.lastLeft);
    const PixelLevel* town = m.GetLevel(Levels::Town);
    // Stops the test here if the level is missing, since the next line dereferences the pointer.
    ASSERT_NE(town, nullptr);
    EXPECT_EQ(town->HasLocationStored, c.townHasDoor);
    // Holds for the spoiled positions too: a door at no number must not turn into a spawn point at
    // no number.
    EXPECT_TRUE(std::isfinite(m.GetSpawnPoint().x) && std::isfinite(m.GetSpawnPoint().y));
    EXPECT_EQ(Errors(), c.error ? 1 : 0);
    if (c.error) {
        EXPECT_TRUE(qm::Log::Contains(LogLevel::Error, c.error)) << c.error;
    }
    // None of the damage in the table may change which scene the manager names to load.
    EXPECT_EQ(m.LevelToLoad(), "Intro");
    // The record is stored again, repaired.
    PixelLevelData again;
    std::vector<std::string> repairs;
    ASSERT_TRUE(ReadLevelData(store().GetString("LevelData2.0.3"), again, &repairs, nullptr));
    EXPECT_TRUE(repairs.empty());
}

INSTANTIATE_TEST_SUITE_P(Table, LevelRecordValues, ::testing::ValuesIn(kLevelCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------------------------ plain settings

struct SettingCase {
    const char* name;
    const char* key;
    // The alternative held decides whether the test calls SetInt or SetFloat, so the literal's
    // type matters in the table: 5.f is stored as a float, while a plain 5 would be stored as an
    // int.
    std::variant<int, float> stored;
    float (*read)(); // the value the game uses
    float loaded;
    bool error; // one line "Stored <key> ..." and the repaired value stored
};

float Zoom() {
    return static_cast<float>(CameraSettings::GetCameraZoom());
}
float Offset() {
    return CameraSettings::GetCameraOffset();
}
// The check has to run before the field is read, because it is what brings the stored volume into
// the static MasterVolume.
float Volume() {
    SFXController::CheckForMasterVolume();
    return SFXController::MasterVolume;
}
float ShopReturn() {
    return static_cast<float>(LevelManager::LevelBeforeShop());
}

// A finite camera or volume value moves to the nearer end of its range: zoom 7 becomes 2 and
// volume -1 becomes 0. A value that is no number has no nearer end and gets a fixed value, 0.2 for
// the offset and 1 for the volume; an infinite offset is treated the same way. The shop return is
// not clamped: 9999 becomes 0, not the last scene.
const SettingCase kSettingCases[] = {
    {"ZoomInRange", "CameraZoomKey2.0.3", -2, Zoom, -2, false},
    {"ZoomTooFarIn", "CameraZoomKey2.0.3", 7, Zoom, 2, true},
    {"ZoomTooFarOut", "CameraZoomKey2.0.3", INT_MIN, Zoom, -2, true},
    {"OffsetInRange", "CameraOffsetKey2.0.3", -0.5f, Offset, -0.5f, false},
    {"OffsetTooHigh", "CameraOffsetKey2.0.3", 5.f, Offset, 1, true},
    {"OffsetNoNumber", "CameraOffsetKey2.0.3", std::nanf(""), Offset, 0.2f, true},
    {"OffsetInfinite", "CameraOffsetKey2.0.3", -INFINITY, Offset, 0.2f, true},
    {"VolumeInRange", "MasterVolume", 0.25f, Volume, 0.25f, false},
    {"VolumeTooLoud", "MasterVolume", 3.f, Volume, 1, true},
    {"VolumeBelowSilence", "MasterVolume", -1.f, Volume, 0, true},
    {"VolumeNoNumber", "MasterVolume", std::nanf(""), Volume, 1, true},
    {"ShopReturnInRange", "levelBeforeShop", 5, ShopReturn, 5, false},
    {"ShopReturnNegative", "levelBeforeShop", -3, ShopReturn, 0, true},
    {"ShopReturnPastTheLastScene", "levelBeforeShop", 9999, ShopReturn, 0, true},
};

class SettingValues : public StateTest, public ::testing::WithParamInterface<SettingCase> {};

TEST_P(SettingValues, ReadAsCheckedValues) {
    const SettingCase& c = GetParam();
    // get_if gives null when the variant holds a float, which leads to the SetFloat branch.
    if (const int* i = std::get_if<int>(&c.stored))
        store().SetInt(c.key, *i);
    else
        store().SetFloat(c.key, std::get<float>(c.stored));
    EXPECT_FLOAT_EQ(c.read(), c.loaded);
    EXPECT_EQ(Errors(), c.error ? 1 : 0);
    if (c.error) {
        EXPECT_TRUE(qm::Log::Contains(LogLevel::Error, std::string("Stored ") + c.key + " "));
    }
    // Read again: the same value. A repaired camera or volume setting was stored, so it says nothing more.
    EXPECT_FLOAT_EQ(c.read(), c.loaded);
    // For the shop return, only the value of the second read is checked, not whether the error is
    // logged again.
    if (std::string(c.key) != "levelBeforeShop") {
        EXPECT_EQ(Errors(), c.error ? 1 : 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, SettingValues, ::testing::ValuesIn(kSettingCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------------------------ in the game

// The wizard of a record with health −5 spawns with the lowest upgrade's health, alive.
TEST(StoredValuesInPlay, AWizardFromAStoredNegativeHealthSpawnsAlive) {
    HarnessOptions options;
    // Filled before it is moved into the options, since the harness takes the store over and the
    // record must be there when the game starts.
    auto store = std::make_unique<qm::MemoryStore>();
    store->SetString("WizardData2.0.3", R"({"Health":-5,"Damage":1,"Costume":0,"UnlockedCostumes":[0]})");
    options.store = std::move(store);
    Harness h(std::move(options));
    ASSERT_TRUE(h.Load("TestingGround"));
    h.Step(2);
    ASSERT_NE(WizardLife::Instance.get(), nullptr);
    // The stored -5 is repaired to level 1, and costume 0 adds its 2.
    EXPECT_EQ(WizardLife::Instance->Health, 3);
    EXPECT_FALSE(WizardLife::Instance->Dead);
}

} // namespace

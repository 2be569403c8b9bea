// The level catalogue and the level record: names and values, a new game's
// record, loading, recovery, unlocking, secrets, remembered hub doors, where a
// continued game starts, and the managers object of the real game.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>

#include "engine/json/Json.h"
#include "game/state/LevelManager.h"
#include "game/state/WizardManager.h"
#include "tests/game/state/StateFixture.h"
#include "tests/game/support/Harness.h"

namespace {

// Checks the level names and values, then the level record that LevelManager holds in memory and
// saves as JSON under this key. A record test seeds the key or leaves it absent, makes a manager,
// which loads or creates the record at that moment, and compares its answers with the stored text,
// the number of writes and the log. The current level follows from the active scene's name, so
// Enter has to come before calls such as SetLastPosition and SecretFound. Tests that need a second
// manager destroy the first and run a frame before making it. The last test checks the managers
// object of a world loaded through Harness.
constexpr const char* kKey = "LevelData2.0.3";

// Being a set, the result ignores entry order and folds repeated levels together, so a size of 54
// also proves 54 different LevelName values.
std::set<Levels> UnlockedIn(const PixelLevelData& d) {
    std::set<Levels> out;
    for (const PixelLevel& e : d.Levels)
        if (e.Unlocked) out.insert(e.LevelName);
    return out;
}

TEST(LevelCatalogue, NamesFollowTheWorldAndRoomNumbering) {
    // An ASSERT, because the loops below index the table directly.
    ASSERT_EQ(kLevelNames.size(), 54u);
    EXPECT_EQ(NameOfLevel(Levels::None), "None");
    EXPECT_EQ(NameOfLevel(Levels::DevilDead), "DevilDead");
    EXPECT_EQ(static_cast<int>(Levels::DevilDead), 53);
    // World w's select room is value 2 + 11 (w - 1); its rooms follow, "W0wL" and two digits.
    for (int w = 1; w <= 4; ++w) {
        // For w = 3 this gives 2 + 22 = 24, so W03L01 is 25 and W03L10 is 34; world 4 starts right
        // after at 35.
        const int select = 2 + 11 * (w - 1);
        EXPECT_EQ(kLevelNames[select], "LevelSelectW0" + std::to_string(w));
        for (int n = 1; n <= 10; ++n) {
            // A name such as "W04L10" takes six characters and a terminator, so eight are enough.
            char name[8];
            std::snprintf(name, sizeof name, "W0%dL%02d", w, n);
            EXPECT_EQ(kLevelNames[select + n], name);
        }
    }
    const std::pair<Levels, int> fixed[] = {
        {Levels::Shop, 46},    {Levels::Museum, 47}, {Levels::SpeedRunEndScene, 48},
        {Levels::EndGame, 49}, {Levels::Flappy, 50}, {Levels::UpgradeShop, 51},
        {Levels::Intro, 52}};
    for (auto [level, value] : fixed)
        EXPECT_EQ(static_cast<int>(level), value) << NameOfLevel(level);
}

TEST(LevelCatalogue, NameAndValueConvertBothWaysExactly) {
    for (size_t i = 0; i < kLevelCount; ++i) {
        const Levels level = static_cast<Levels>(i);
        EXPECT_EQ(LevelFromName(NameOfLevel(level)), level) << i;
    }
    // Look-up is by exact text: other letter case, a trailing space and an eleventh room all fail,
    // as do scenes that exist without being levels.
    for (const char* notALevel :
         {"town", "TOWN", "Town ", "", "W01L11", "Title", "SplashScreen", "TestingGround"})
        EXPECT_FALSE(LevelFromName(notALevel).has_value()) << notALevel;
    // A damaged record may hold any number; errors can still name it.
    EXPECT_EQ(NameOfLevel(static_cast<Levels>(99)), "Levels(99)");
    // The lower bound matters as much as the upper one: -1 has to be printed as a number and not
    // used as an index into the name table.
    EXPECT_EQ(NameOfLevel(static_cast<Levels>(-1)), "Levels(-1)");
}

TEST(LevelCatalogue, TheTenHubsAreTheWorldLevels) {
    std::vector<std::string> hubs;
    for (size_t i = 0; i < kLevelCount; ++i)
        if (IsWorldLevel(static_cast<Levels>(i))) hubs.emplace_back(kLevelNames[i]);
    // The hubs come out in value order: 1, 2, 13, 24, 35, 46, 47, 49, 51, 52. Values 48 and 50,
    // the speed-run end scene and Flappy, are levels without being hubs.
    EXPECT_EQ(hubs, (std::vector<std::string>{"Town", "LevelSelectW01", "LevelSelectW02", "LevelSelectW03",
                                              "LevelSelectW04", "Shop", "Museum", "EndGame", "UpgradeShop",
                                              "Intro"}));
}

class LevelRecord : public StateTest {
  protected:
    // Parses the text in the store into a separate object, so the checks see what was saved and
    // not what the manager holds in memory. The text is printed when it cannot be read.
    PixelLevelData Stored() {
        PixelLevelData d;
        // Set to None beforehand so that a LevelSelectW01 read back must have come from the text
        // and cannot be an initial value.
        d.LastWorldLevelLeft = Levels::None;
        EXPECT_TRUE(qm::FromJson(store().GetString(kKey, "<none>"), d)) << store().GetString(kKey, "<none>");
        return d;
    }
};

TEST_F(LevelRecord, NewGameStoresEveryLevelInValueOrderWithTheHubsAndTheFirstRoomOpen) {
    LevelManager& m = MakeManager<LevelManager>();
    EXPECT_EQ(LevelManager::Instance.get(), &m);
    EXPECT_TRUE(m.gameObject()->persistent());

    const PixelLevelData d = Stored();
    EXPECT_EQ(d.LastWorldLevelLeft, Levels::LevelSelectW01);
    ASSERT_EQ(d.Levels.size(), 54u);
    // Entry i describes the level with value i. Later tests rely on this when they index Levels
    // with a cast enum value.
    for (size_t i = 0; i < d.Levels.size(); ++i) {
        const PixelLevel& e = d.Levels[i];
        EXPECT_EQ(e.LevelName, static_cast<Levels>(i));
        EXPECT_EQ(e.Name, kLevelNames[i]);
        EXPECT_FALSE(e.HasLocationStored || e.SecretFound || e.X != 0 || e.Y != 0) << e.Name;
        // Secrets: the select rooms, the forty rooms of the worlds and the end game.
        const bool secret = (i >= 2 && i <= 45) || e.LevelName == Levels::EndGame;
        EXPECT_EQ(e.HasSecret, secret) << e.Name;
    }
    // Ten hubs and W01L01 make eleven open levels; the other 43 start locked.
    std::set<Levels> open(kWorldLevels.begin(), kWorldLevels.end());
    open.insert(Levels::W01L01);
    EXPECT_EQ(UnlockedIn(d), open);

    // Values 2 to 45 are 44 levels, and the end game brings the total to 45.
    EXPECT_EQ(m.GetTotalNumSecrets(), 45);
    EXPECT_EQ(m.GetNumSecretsFound(), 0);
    // The record names LevelSelectW01 as the last hub, but the intro takes precedence until the
    // tutorial is finished.
    EXPECT_EQ(m.LevelToLoad(), "Intro");
    EXPECT_EQ(m.MerchentLevel, Levels::Town);

    // The compact stored form, members in record order.
    const std::string text = store().GetString(kKey);
    // rfind with position 0 can match at the very start and nowhere else, so this is a prefix
    // test; the remaining entries are left to the checks above.
    EXPECT_EQ(text.rfind(R"({"LastWorldLevelLeft":2,"Levels":[{"Name":"None","LevelName":0,"Unlocked":false,)"
                         R"("HasLocationStored":false,"X":0,"Y":0,"HasSecret":false,"SecretFound":false},)"
                         R"({"Name":"Town","LevelName":1,"Unlocked":true,)",
                         0),
              0u)
        << text.substr(0, 200);
    // No level name contains a space, so a single one anywhere would mean that the indented form
    // had been stored.
    EXPECT_EQ(text.find(' '), std::string::npos);
    EXPECT_EQ(qm::Log::Count(qm::LogLevel::Info, "Created new Level DATA: {\n    \"LastWorldLevelLeft\": 2,"),
              1);
    EXPECT_FALSE(qm::Log::Contains(qm::LogLevel::Info, "LOADED Level DATA"));
    EXPECT_FALSE(qm::Log::Contains(qm::LogLevel::Error, ""));
}

TEST_F(LevelRecord, ASecondStartLoadsWhatTheFirstLeftAndStaysAcrossSceneLoads) {
    {
        LevelManager& first = MakeManager<LevelManager>();
        // The hub must be active before SetLastPosition: Town has value 1, which is the
        // LastWorldLevelLeft expected in the load line below.
        Enter("Town");
        first.UnlockLevel(Levels::W03L07);
        first.SetLastPosition({4, 2});
        // The frame after Destroy lets the first manager go, so the second one can take over
        // Instance and has nothing but the store to learn from.
        world().Destroy(first.gameObject());
        world().Frame(1.f / 60);
    }
    // Drops the creation line of the first manager, which would otherwise fail the check that
    // nothing was created on the second start.
    qm::Log::ClearCapture();
    LevelManager& m = MakeManager<LevelManager>();
    EXPECT_TRUE(
        qm::Log::Contains(qm::LogLevel::Info, "LOADED Level DATA: {\n    \"LastWorldLevelLeft\": 1,"));
    EXPECT_FALSE(qm::Log::Contains(qm::LogLevel::Info, "Created new Level DATA"));
    EXPECT_TRUE(m.IsLevelUnlocked(Levels::W03L07));
    // The neighbour of the unlocked room shows that a single entry was changed.
    EXPECT_FALSE(m.IsLevelUnlocked(Levels::W03L08));

    // Going through an action level and back shows that the current level is looked up from the
    // scene again and that Town's door is still known.
    Enter("W01L01");
    Enter("Town");
    EXPECT_EQ(LevelManager::Instance.get(), &m) << "the manager survives scene loads";
    // What the wizard spawner reads on entering a hub.
    EXPECT_TRUE(m.InWorldLevel());
    ASSERT_NE(m.GetCurrentLevel(), nullptr);
    EXPECT_TRUE(m.GetCurrentLevel()->HasLocationStored);
    // The position was saved by the first manager, so it has made the trip through the JSON text;
    // z is filled in as 0.
    EXPECT_EQ(m.GetSpawnPoint(), qm::Vec3(4, 2, 0));
    Enter("LevelSelectW02");
    EXPECT_TRUE(m.InWorldLevel());
    EXPECT_FALSE(m.GetCurrentLevel()->HasLocationStored);
    Enter("W02L04");
    EXPECT_FALSE(m.InWorldLevel());
    EXPECT_FALSE(qm::Log::Contains(qm::LogLevel::Error, ""));
}

TEST_F(LevelRecord, LevelToLoadFollowsTheHubLastLeft) {
    struct Case {
        const char* left; // the hub left through a door; null: none yet
        const char* expected;
    };
    // Select rooms lead back to themselves, and the other hubs lead to the town. With no hub left,
    // the new record's LevelSelectW01 applies.
    const Case cases[] = {
        {nullptr, "LevelSelectW01"},
        {"LevelSelectW01", "LevelSelectW01"},
        {"LevelSelectW02", "LevelSelectW02"},
        {"LevelSelectW03", "LevelSelectW03"},
        {"LevelSelectW04", "LevelSelectW04"},
        {"Town", "Town"},
        {"Museum", "Town"},
        {"Shop", "Town"},
        {"UpgradeShop", "Town"},
        {"EndGame", "Town"},
        {"Intro", "Town"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.left ? c.left : "no hub left");
        // Without this the next manager would load the hub saved in the previous pass, and the
        // first case would depend on its place in the table.
        store().DeleteKey(kKey);
        // The tutorial flag is static and is raised further down in each pass. It is lowered
        // directly in the live record, which neither saves nor fires the update event.
        GameDatamanager::_gameData.FinishedTutorial = false;
        LevelManager& m = MakeManager<LevelManager>();
        if (c.left) {
            Enter(c.left);
            m.SetLastPosition({1, 1});
        }
        // The hub is already remembered here, so this shows that the tutorial check outranks it.
        EXPECT_EQ(m.LevelToLoad(), "Intro") << "until the tutorial is finished";
        GameDatamanager::TutorialFinished();
        EXPECT_EQ(m.LevelToLoad(), c.expected);
        world().Destroy(m.gameObject());
        world().Frame(1.f / 60);
    }
}

TEST_F(LevelRecord, LeavingAHubRemembersTheDoorAndTheHub) {
    LevelManager& m = MakeManager<LevelManager>();
    Enter("LevelSelectW03");
    // Counting from here leaves out the write made when the manager created its record.
    const int writes = store().Writes(kKey);
    m.SetLastPosition({12.5f, -3});
    EXPECT_EQ(store().Writes(kKey), writes + 1);
    const PixelLevelData d = Stored();
    EXPECT_EQ(d.LastWorldLevelLeft, Levels::LevelSelectW03);
    const PixelLevel& e = d.Levels[static_cast<size_t>(Levels::LevelSelectW03)];
    EXPECT_TRUE(e.HasLocationStored);
    // 12.5 and -3 have exact float values, so plain equality holds even after the round trip
    // through text.
    EXPECT_EQ(e.X, 12.5f);
    EXPECT_EQ(e.Y, -3.f);
    GameDatamanager::TutorialFinished();
    EXPECT_EQ(m.LevelToLoad(), "LevelSelectW03");
    EXPECT_EQ(m.GetSpawnPoint(), qm::Vec3(12.5f, -3, 0));
    EXPECT_NE(store().GetString(kKey).find(R"("X":12.5,"Y":-3,)"), std::string::npos);
}

// Action levels, the side scenes and scenes that are no level keep no door.
TEST_F(LevelRecord, OnlyHubsRememberADoor) {
    LevelManager& m = MakeManager<LevelManager>();
    Enter("Town");
    // Gives the record a door to lose: the loop tries to overwrite it with (9, 9) from scenes that
    // are no hubs.
    m.SetLastPosition({3, 4});
    for (const char* scene : {"W01L01", "W02L05", "W04L10", "Flappy", "SpeedRunEndScene", "TestingGround"}) {
        SCOPED_TRACE(scene);
        Enter(scene);
        // Taken after Enter, so that a difference can come from SetLastPosition alone.
        const std::string before = store().GetString(kKey);
        const int writes = store().Writes(kKey);
        qm::Log::ClearCapture();
        m.SetLastPosition({9, 9});
        EXPECT_EQ(store().Writes(kKey), writes);
        EXPECT_EQ(store().GetString(kKey), before);
        EXPECT_EQ(m.CurrentLevelData().LastWorldLevelLeft, Levels::Town);
        EXPECT_FALSE(m.InWorldLevel());
        // Action levels and side scenes are turned away silently, as they have a level but are no
        // hub. A scene without a level is reported by name, so the error is expected for
        // TestingGround and absent for the other five.
        const bool isLevel = LevelFromName(scene).has_value();
        EXPECT_EQ(
            qm::Log::Contains(qm::LogLevel::Error, "No level is named after the scene \"TestingGround\""),
            !isLevel);
    }
    for (const PixelLevel& e : m.GetAllLevels())
        EXPECT_EQ(e.HasLocationStored, e.LevelName == Levels::Town) << e.Name;
}

TEST_F(LevelRecord, UnlockingStoresEachTimeButNoneChangesNothing) {
    LevelManager& m = MakeManager<LevelManager>();
    const std::string fresh = store().GetString(kKey);
    int writes = store().Writes(kKey);
    // None has an entry in the record, yet the call returns without opening it or writing.
    m.UnlockLevel(Levels::None);
    EXPECT_EQ(store().Writes(kKey), writes);
    EXPECT_EQ(store().GetString(kKey), fresh);
    EXPECT_FALSE(m.IsLevelUnlocked(Levels::None));

    EXPECT_FALSE(m.IsLevelUnlocked(Levels::W01L02));
    m.UnlockLevel(Levels::W01L02);
    EXPECT_TRUE(m.IsLevelUnlocked(Levels::W01L02));
    EXPECT_TRUE(Stored().Levels[static_cast<size_t>(Levels::W01L02)].Unlocked);
    m.UnlockLevel(Levels::W01L02);
    // Two writes since the count was taken: the first unlock and the repeat. The refused None adds
    // nothing.
    EXPECT_EQ(store().Writes(kKey), writes + 2) << "stored again when already open";

    // Unlike UnlockLevel, this opens the None entry as well, which is why the count is 54 and not
    // 53.
    m.UnlockAllLevels();
    EXPECT_EQ(UnlockedIn(Stored()).size(), 54u);
    EXPECT_FALSE(qm::Log::Contains(qm::LogLevel::Error, ""));
}

TEST_F(LevelRecord, ASecretIsFoundOnceWithOneSoundAndCountsInTheTotals) {
    LevelManager& m = MakeManager<LevelManager>();
    Enter("W02L06");
    m.SecretFound();
    const int writes = store().Writes(kKey);
    // A repeated find stops before both the save and the sound, so the write count and the number
    // of sounds stay put.
    m.SecretFound();
    EXPECT_EQ(store().Writes(kKey), writes) << "the second find stores nothing";
    EXPECT_EQ(SFXController::CountPlayed(SFXType::SecretFound), 1);
    ASSERT_EQ(SFXController::PlayedSounds().size(), 1u);
    // The secret's sound plays at full volume, with no weakening by distance.
    EXPECT_EQ(SFXController::PlayedSounds()[0].distanceVolume, 1.f);
    EXPECT_TRUE(m.IsSecretFoundForLevel(Levels::W02L06));
    EXPECT_FALSE(m.IsSecretFoundForLevel(Levels::W02L07));
    EXPECT_TRUE(Stored().Levels[static_cast<size_t>(Levels::W02L06)].SecretFound);
    EXPECT_EQ(m.GetNumSecretsFound(), 1);
    EXPECT_EQ(m.GetTotalNumSecrets(), 45);

    // A secret found where none is counted (the town) is remembered but not counted.
    Enter("Town");
    m.SecretFound();
    // The total counts finds in levels marked as having a secret. Town's entry keeps its
    // SecretFound, and the sound plays there too, but the number stays at 1.
    EXPECT_EQ(m.GetNumSecretsFound(), 1);
    EXPECT_EQ(SFXController::CountPlayed(SFXType::SecretFound), 2);
    // No level, no secret.
    Enter("TestingGround");
    m.SecretFound();
    EXPECT_EQ(SFXController::CountPlayed(SFXType::SecretFound), 2);
}

TEST_F(LevelRecord, ALockedMuseumIsOpenedOnLoadAndStoredAgain) {
    PixelLevelData old = PixelLevelData::ForNewGame();
    // Builds a record that differs from a new one in two places, the closed museum and the last
    // hub, so a repair that replaced the whole record would lose the hub and be noticed.
    old.Levels[static_cast<size_t>(Levels::Museum)].Unlocked = false;
    old.LastWorldLevelLeft = Levels::LevelSelectW04;
    store().SetString(kKey, qm::ToJson(old));
    LevelManager& m = MakeManager<LevelManager>();
    EXPECT_TRUE(m.IsLevelUnlocked(Levels::Museum));
    EXPECT_TRUE(Stored().Levels[static_cast<size_t>(Levels::Museum)].Unlocked);
    EXPECT_EQ(Stored().LastWorldLevelLeft, Levels::LevelSelectW04);
    // One write is this test's own SetString and the other is the manager saving the opened
    // museum.
    EXPECT_EQ(store().Writes(kKey), 2) << "the record is stored again";
    // 35 is LevelSelectW04, from 2 + 11 * 3.
    EXPECT_EQ(qm::Log::Count(qm::LogLevel::Info, "LOADED Level DATA: {\n    \"LastWorldLevelLeft\": 35,"), 1);
    EXPECT_FALSE(qm::Log::Contains(qm::LogLevel::Info, "Created new Level DATA"));
}

TEST_F(LevelRecord, AnUnreadableRecordIsReplacedByANewGamesOneAndOtherKeysStay) {
    const std::string fresh = qm::ToJson(PixelLevelData::ForNewGame());
    // Besides broken text, these cover wrong shapes: an array or a string at the root, an object
    // where the list belongs, a hub given by name instead of number, and a number for a flag deep
    // inside one entry. One bad member is enough to give up the whole record.
    for (const char* broken : {"not json", "{\"Levels\":[", "[1,2]", "\"text\"", "{\"Levels\":{}}",
                               "{\"LastWorldLevelLeft\":\"Town\"}", "{\"Levels\":[{\"Unlocked\":1}]}", ""}) {
        SCOPED_TRACE(broken);
        qm::Log::ClearCapture();
        store().SetString(kKey, broken);
        store().SetString("WizardData2.0.3", "kept");
        LevelManager& m = MakeManager<LevelManager>();
        EXPECT_EQ(qm::Log::Count(qm::LogLevel::Error, "Error getting old level data"), 1);
        EXPECT_EQ(qm::Log::Count(qm::LogLevel::Info, "Created new Level DATA: "), 1);
        // Equality with the complete new text shows that nothing read before the error is carried
        // over.
        EXPECT_EQ(store().GetString(kKey), fresh);
        EXPECT_EQ(m.GetAllLevels().size(), 54u);
        EXPECT_EQ(store().GetString("WizardData2.0.3"), "kept");
        world().Destroy(m.gameObject());
        world().Frame(1.f / 60);
    }
}

// A readable record that lacks members or entries: missing members take their
// initial values, look-ups of missing levels log and do nothing.
TEST_F(LevelRecord, ARecordLackingEntriesAnswersWithErrorsAndChangesNothingForThem) {
    // Valid JSON with a single entry and no LastWorldLevelLeft. It is accepted as it stands, and
    // the absent 53 entries are not added.
    store().SetString(kKey, R"({"Levels":[{"Name":"Town","LevelName":1,"Unlocked":true}]})");
    LevelManager& m = MakeManager<LevelManager>();
    EXPECT_EQ(m.CurrentLevelData().LastWorldLevelLeft, Levels::LevelSelectW01);
    // Opening the museum on load goes through the same look-up as other levels, so its absence is
    // reported and loading goes on.
    EXPECT_TRUE(qm::Log::Contains(qm::LogLevel::Error, "Level Not Implemented!!! :( Museum"));
    ASSERT_EQ(m.GetAllLevels().size(), 1u);
    EXPECT_TRUE(m.IsLevelUnlocked(Levels::Town));

    qm::Log::ClearCapture();
    const int writes = store().Writes(kKey);
    EXPECT_FALSE(m.IsLevelUnlocked(Levels::W02L03));
    m.UnlockLevel(Levels::W02L03);
    EXPECT_EQ(m.GetLevel(Levels::W02L03), nullptr);
    // One line each from IsLevelUnlocked, UnlockLevel and GetLevel. The secret and data look-ups
    // below use a different message, so the two counts do not mix.
    EXPECT_EQ(qm::Log::Count(qm::LogLevel::Error, "Level Not Implemented!!! :( W02L03"), 3);
    EXPECT_FALSE(m.IsSecretFoundForLevel(Levels::W02L03));
    EXPECT_EQ(qm::Log::Count(qm::LogLevel::Error, "Level data not found for level: W02L03"), 1);
    // 77 lies outside the enum; the result is null, and the error falls back to the number for a
    // name.
    EXPECT_EQ(m.GetLevelDataById(static_cast<Levels>(77)), nullptr);
    EXPECT_TRUE(qm::Log::Contains(qm::LogLevel::Error, "Level data not found for level: Levels(77)"));
    // The scene name is a valid level here but the record has no entry for it, which is a
    // different case from TestingGround. All three calls must cope with finding no entry.
    Enter("W02L03");
    m.SetLastPosition({1, 1});
    m.SecretFound();
    EXPECT_EQ(m.GetSpawnPoint(), qm::Vec3(0, 0, 0));
    EXPECT_EQ(store().Writes(kKey), writes);
    EXPECT_EQ(SFXController::CountPlayed(SFXType::SecretFound), 0);
}

TEST_F(LevelRecord, TheShopsWayBackIsABuildIndexUnderItsOwnKey) {
    // These functions are static and need no manager. With nothing stored the answer is 0, which
    // cannot be told apart from a stored index 0.
    EXPECT_EQ(LevelManager::LevelBeforeShop(), 0);
    LevelManager::StoreLevelBeforeShop(17);
    // The default of -1 differs from the value expected and from the 0 that an absent key gives
    // through LevelBeforeShop.
    EXPECT_EQ(store().GetInt("levelBeforeShop", -1), 17);
    EXPECT_EQ(LevelManager::LevelBeforeShop(), 17);
}

// The real game: the managers object carries the records, made once per run.
TEST(GameManagers, HoldTheLevelAndWizardManagersAfterTheGlobalRecordAndKeepThemAcrossLoads) {
    Harness h;
    ASSERT_TRUE(h.Load("TestingGround"));
    qm::GameObject* managers = h.world().FindIncludingInactive("GameManagers");
    ASSERT_NE(managers, nullptr);
    const auto& parts = managers->components();
    // The first three positions are fixed and indexed below; further components may follow them.
    ASSERT_GE(parts.size(), 3u);
    EXPECT_STREQ(parts[0]->TypeName(), "GameDatamanager");
    EXPECT_STREQ(parts[1]->TypeName(), "LevelManager");
    EXPECT_STREQ(parts[2]->TypeName(), "WizardManager");
    LevelManager* level = LevelManager::Instance.get();
    WizardManager* wizard = WizardManager::Instance.get();
    ASSERT_NE(level, nullptr);
    ASSERT_NE(wizard, nullptr);
    EXPECT_EQ(level->gameObject(), managers);
    EXPECT_EQ(wizard->gameObject(), managers);
    EXPECT_TRUE(qm::Store().HasKey("LevelData2.0.3"));
    EXPECT_EQ(qm::Store().GetString("WizardData2.0.3"),
              R"({"Health":1,"Damage":1,"Costume":0,"UnlockedCostumes":[0]})");
    EXPECT_EQ(wizard->WizardPrefab.name(), "Wizard");
    EXPECT_TRUE(wizard->WizardPrefab.valid());

    // Loads the same scene a second time. The unchanged pointers and the single creation line for
    // each record, counted over both loads, show that no second managers object started.
    ASSERT_TRUE(h.Load("TestingGround"));
    EXPECT_EQ(LevelManager::Instance.get(), level);
    EXPECT_EQ(WizardManager::Instance.get(), wizard);
    EXPECT_EQ(qm::Log::Count(qm::LogLevel::Info, "Created new Level DATA: "), 1);
    EXPECT_EQ(qm::Log::Count(qm::LogLevel::Info, "Created new Wizard DATA: "), 1);
}

} // namespace

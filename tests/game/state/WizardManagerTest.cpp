// The wizard record and the wardrobe: the stored form, recovery, health and
// damage from upgrades and costume with the cap, speed-run values, upgrades
// and their events, wearing costumes and their sprite names.
#include <gtest/gtest.h>

#include "engine/analytics/Analytics.h"
#include "engine/json/Json.h"
#include "game/player/WizardLife.h"
#include "game/state/WizardManager.h"
#include "tests/game/state/StateFixture.h"

namespace {

constexpr const char* kKey = "WizardData2.0.3";
// Compared as exact text with what the manager stores, so a change in member order or spacing
// fails the tests as a changed value would.
constexpr const char* kNewGame = R"({"Health":1,"Damage":1,"Costume":0,"UnlockedCostumes":[0]})";

class WizardRecord : public StateTest {
  protected:
    // A manager that loads the given record.
    WizardManager& WithRecord(const WizardSaveData& d) {
        // Overwrites whatever record the key held, then makes another manager in the same world.
        // Tests call this repeatedly to load several records in turn; the world owns the managers,
        // so the returned reference must not outlive it.
        store().SetString(kKey, qm::ToJson(d));
        return MakeManager<WizardManager>();
    }
};

TEST_F(WizardRecord, AFirstStartStoresTheNewGameRecordAndTheNextLoadsIt) {
    WizardManager& m = MakeManager<WizardManager>();
    EXPECT_EQ(WizardManager::Instance.get(), &m);
    EXPECT_TRUE(m.gameObject()->persistent());
    EXPECT_EQ(store().GetString(kKey), kNewGame);
    // An assertion and not an expectation, because the next check calls back() on the captured
    // lines and needs at least one. That check also shows that the log gets the indented form
    // while the store holds the compact one.
    ASSERT_EQ(qm::Log::Count(qm::LogLevel::Info, "Created new Wizard DATA: "), 1);
    EXPECT_EQ(qm::Log::Captured().back().text,
              "Created new Wizard DATA: {\n    \"Health\": 1,\n    \"Damage\": 1,\n"
              "    \"Costume\": 0,\n    \"UnlockedCostumes\": [\n        0\n    ]\n}");
    EXPECT_EQ(m.GetCostumeIndex(), 0);
    EXPECT_EQ(m.GetCostumeSpriteName(), "wizard1");

    // Drops the first manager's lines; otherwise its "Created" line would make the check below
    // fail for the second manager.
    qm::Log::ClearCapture();
    WizardManager& again = WithRecord(WizardSaveData(4, 6, 2));
    EXPECT_EQ(again.SaveData().Health, 4);
    EXPECT_EQ(again.SaveData().Damage, 6);
    EXPECT_EQ(again.GetCostumeIndex(), 2);
    EXPECT_TRUE(qm::Log::Contains(qm::LogLevel::Info, "LOADED Wizard DATA: {\n    \"Health\": 4,"));
    EXPECT_FALSE(qm::Log::Contains(qm::LogLevel::Info, "Created new Wizard DATA"));
    EXPECT_FALSE(qm::Log::Contains(qm::LogLevel::Error, ""));
}

TEST_F(WizardRecord, AnUnreadableRecordIsDroppedWithOneErrorAndMadeAnew) {
    // One wrong member is enough to lose the record: a word for a number, a fraction for an index,
    // a string among the unlocked costumes, or a damage that does not fit 32 bits. Unlike a number
    // merely out of range, these are not repaired member by member.
    for (const char* broken :
         {"not json", "{\"Health\":", "[1]", "{\"Health\":\"lots\"}", "{\"Costume\":1.5}",
          "{\"UnlockedCostumes\":[0,\"x\"]}", "{\"Damage\":99999999999}", ""}) {
        SCOPED_TRACE(broken);
        // Cleared on each pass, so the counts of 1 below hold for this text alone and do not add
        // up over the list.
        qm::Log::ClearCapture();
        store().SetString(kKey, broken);
        // A neighbour under another key, which shows that dropping the wizard record removes that
        // one key and does not empty the store.
        store().SetString("LevelData2.0.3", "kept");
        WizardManager& m = MakeManager<WizardManager>();
        EXPECT_EQ(qm::Log::Count(qm::LogLevel::Error, ""), 1);
        EXPECT_EQ(qm::Log::Count(qm::LogLevel::Error, "Error getting old wizard data"), 1);
        EXPECT_EQ(qm::Log::Count(qm::LogLevel::Info, "Created new Wizard DATA: "), 1);
        EXPECT_EQ(store().GetString(kKey), kNewGame);
        // Level 1 plus the bonus taken from the wardrobe itself, so the check still holds if the
        // first costume's bonus changes.
        EXPECT_EQ(m.GetHealth(), 1 + m.GetCostume(0).Health);
        EXPECT_EQ(store().GetString("LevelData2.0.3"), "kept");
    }
}

TEST_F(WizardRecord, MissingMembersKeepTheirDefaultsAndAVanishedCostumeFallsBackToTheFirst) {
    store().SetString(kKey, R"({"Health":3})");
    WizardManager& m = MakeManager<WizardManager>();
    EXPECT_EQ(m.SaveData().Health, 3);
    EXPECT_EQ(m.SaveData().Damage, 1);
    EXPECT_EQ(m.SaveData().UnlockedCostumes, std::vector<int>{0});

    qm::Log::ClearCapture();
    store().SetString(kKey, R"({"Health":2,"Damage":2,"Costume":40,"UnlockedCostumes":[0,40]})");
    WizardManager& gone = MakeManager<WizardManager>();
    EXPECT_TRUE(
        qm::Log::Contains(qm::LogLevel::Error, "Stored costume 40 does not exist; wearing costume 0"));
    EXPECT_EQ(gone.GetCostumeIndex(), 0);
    EXPECT_EQ(gone.GetCostumeSpriteName(), "wizard1");
    // Only the worn costume is repaired. The unlocked list keeps the 40, although no such costume
    // exists.
    EXPECT_EQ(store().GetString(kKey), R"({"Health":2,"Damage":2,"Costume":0,"UnlockedCostumes":[0,40]})");
}

// Health and damage are the upgrade level plus the worn costume's bonus, at
// most 10; the "max" tests look at the upgrade level alone.
TEST_F(WizardRecord, HealthAndDamageAddTheCostumeUpToTheCap) {
    struct Case {
        int health, damage, costume;
        int expHealth, expDamage;
        bool maxHealth, maxDamage;
    };
    // A wardrobe of known bonuses: none, +3 health, +5 damage, and one over the cap.
    const std::vector<WizardCostume> wardrobe = {
        {0, 0, 0, ""}, {10, 3, 0, ""}, {10, 0, 5, ""}, {10, 12, 12, ""}};
    // Level 7 with +3 lands exactly on 10, level 9 with +3 is cut from 12 to 10, and level 6 stays
    // below at 9. Costume 3 lifts level 1 to the cap while both "max" tests stay false. The record
    // of 12 and 11 is brought down to 10 and 10 when it loads.
    const Case cases[] = {
        {1, 1, 0, 1, 1, false, false},   {9, 1, 1, 10, 1, false, false},  {7, 1, 1, 10, 1, false, false},
        {6, 1, 1, 9, 1, false, false},   {10, 5, 2, 10, 10, true, false}, {3, 4, 2, 3, 9, false, false},
        {10, 10, 0, 10, 10, true, true}, {1, 1, 3, 10, 10, false, false}, {12, 11, 0, 10, 10, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.health << "/" << c.damage << " costume " << c.costume);
        WizardManager& m = WithRecord(WizardSaveData(c.health, c.damage, 0));
        // Replaces the wardrobe after the load and before the costume is chosen, so the choice and
        // the bonuses both refer to these four entries. The record itself wears costume 0, which
        // exists in either wardrobe.
        m.wizardCostumes = wardrobe;
        m.SetCostume(c.costume);
        EXPECT_EQ(m.GetHealth(), c.expHealth);
        EXPECT_EQ(m.GetDamage(), c.expDamage);
        EXPECT_EQ(m.HasMaxHealth(), c.maxHealth);
        EXPECT_EQ(m.HasMaxDamage(), c.maxDamage);
        EXPECT_EQ(m.GetCurrentCostumeStats().Health, wardrobe[static_cast<size_t>(c.costume)].Health);
    }
}

TEST_F(WizardRecord, AHealthUpgradeAtNineReachesTheCapWhileTheCostumeAlreadyDid) {
    WizardManager& m = WithRecord(WizardSaveData(9, 1, 0));
    m.wizardCostumes = {{0, 0, 0, ""}, {0, 3, 0, ""}};
    m.SetCostume(1);
    EXPECT_EQ(m.GetHealth(), 10);
    // The health shown is already 10, since 9 + 3 is capped, but the level is only 9. An upgrade
    // must still be possible here; a test on the capped sum would refuse it.
    EXPECT_FALSE(m.HasMaxHealth());
    m.IncreaseHealth();
    EXPECT_EQ(m.SaveData().Health, 10);
    EXPECT_TRUE(m.HasMaxHealth());
    EXPECT_EQ(m.GetHealth(), 10);
}

// The two upgrades behave alike: one step, stored, one event, nothing at 10;
// the health upgrade also refills the live wizard.
TEST_F(WizardRecord, UpgradesStepStoreAndFireUntilTen) {
    struct Kind {
        const char* name;
        // Pointers to members let one loop run the same steps for both upgrades; the level pointer
        // below picks the matching field of the record.
        void (WizardManager::*increase)();
        qm::Event& event;
        qm::Event& other;
        int WizardSaveData::*level;
        bool refills;
    };
    const Kind kinds[] = {
        {"health", &WizardManager::IncreaseHealth, WizardManager::OnHealthIncrease,
         WizardManager::OnDamageIncrease, &WizardSaveData::Health, true},
        {"damage", &WizardManager::IncreaseDamage, WizardManager::OnDamageIncrease,
         WizardManager::OnHealthIncrease, &WizardSaveData::Damage, false},
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        WizardLife& life = *world().CreateObject("Wizard")->AddComponent<WizardLife>();
        WizardManager& m = WithRecord(WizardSaveData(8, 8, 0));
        m.wizardCostumes = {{0, 1, 1, ""}};
        int fired = 0, otherFired = 0;
        // Filled inside the handler with the store's text at that moment, so comparing it later
        // shows whether the upgrade was written before the event fired. A listener may therefore
        // read the new level from the store.
        std::string storedWhenFired;
        k.event.Add([&] {
            ++fired;
            storedWhenFired = store().GetString(kKey);
        });
        k.other.Add([&] { ++otherFired; });

        // Set low so that a refill can be seen: the health upgrade must bring it to 10, which is
        // level 9 plus the costume's 1, while the damage upgrade must leave the 2.
        life.Health = 2;
        (m.*k.increase)();
        EXPECT_EQ(m.SaveData().*k.level, 9);
        EXPECT_EQ(fired, 1);
        EXPECT_EQ(storedWhenFired, store().GetString(kKey)) << "stored before the event";
        EXPECT_EQ(life.Health, k.refills ? 10 : 2);

        (m.*k.increase)();
        EXPECT_EQ(m.SaveData().*k.level, 10);
        EXPECT_EQ(fired, 2);

        // At 10: refused silently, nothing stored, no event, the wizard untouched.
        life.Health = 4;
        // Writes are counted because a refused upgrade that stored the same record again would
        // leave the text unchanged and go unnoticed.
        const int writes = store().Writes(kKey);
        (m.*k.increase)();
        EXPECT_EQ(m.SaveData().*k.level, 10);
        EXPECT_EQ(fired, 2);
        EXPECT_EQ(otherFired, 0);
        EXPECT_EQ(store().Writes(kKey), writes);
        EXPECT_EQ(life.Health, 4);
        // The handlers capture this pass's local variables by reference, while the events are
        // static and outlive them. Without clearing, the next pass would fire handlers whose
        // variables are gone.
        k.event.Clear();
        k.other.Clear();
        // Removes this pass's wizard and runs a frame, so the next kind works with a wizard of its
        // own.
        world().Destroy(life.gameObject());
        world().Frame(1.f / 60);
    }
}

TEST_F(WizardRecord, AHealthUpgradeWithoutAWizardOnlyStores) {
    WizardManager& m = MakeManager<WizardManager>();
    // The test means nothing if a wizard is alive, so it stops here if one is left over.
    ASSERT_FALSE(WizardLife::Instance);
    m.IncreaseHealth();
    EXPECT_EQ(m.SaveData().Health, 2);
    EXPECT_EQ(store().GetString(kKey), R"({"Health":2,"Damage":1,"Costume":0,"UnlockedCostumes":[0]})");
}

// While a speed run is on, the difficulty alone sets health and damage.
TEST_F(WizardRecord, SpeedRunValuesReplaceTheRecordForTheRunOnly) {
    struct Case {
        SpeedRunType type;
        int health, damage;
    };
    const Case cases[] = {
        {SpeedRunType::Normal, 5, 4}, {SpeedRunType::Hard, 3, 2}, {SpeedRunType::Hardcore, 1, 1}};
    // The two records lie at opposite ends, lowest levels and highest levels with a costume, so a
    // run value that still depended on the record would differ between them.
    for (const WizardSaveData& record : {WizardSaveData(1, 1, 0), WizardSaveData(10, 10, 8)}) {
        WizardManager& m = WithRecord(record);
        // Taken while no run is active, to compare with after each run and with the unknown type.
        const int ownHealth = m.GetHealth(), ownDamage = m.GetDamage();
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << kSpeedRunTypeNames[static_cast<size_t>(c.type)]
                                            << " with record " << record.Health << "/" << record.Damage);
            SpeedrunManager::SpeedRunType = c.type;
            SpeedrunManager::SpeedRunActive = true;
            EXPECT_EQ(m.GetHealth(), c.health);
            // The same health as a formula over the enum's number: 5 for 0, 3 for 1 and 1 for 2.
            // Reordering the difficulties would break it.
            EXPECT_EQ(m.GetHealth(), 5 - 2 * static_cast<int>(c.type));
            EXPECT_EQ(m.GetDamage(), c.damage);
            EXPECT_EQ(m.HasMaxHealth(), record.Health >= 10) << "the record still decides the upgrades";
            SpeedrunManager::SpeedRunActive = false;
            EXPECT_EQ(m.GetHealth(), ownHealth);
            EXPECT_EQ(m.GetDamage(), ownDamage);
        }
        // A type outside the three counts as no run.
        SpeedrunManager::SpeedRunType = static_cast<SpeedRunType>(3);
        SpeedrunManager::SpeedRunActive = true;
        EXPECT_EQ(m.GetHealth(), ownHealth);
        EXPECT_EQ(m.GetDamage(), ownDamage);
        // The flag is static and shared with the other managers, so it is switched off before the
        // next record's own health and damage are read.
        SpeedrunManager::SpeedRunActive = false;
    }
}

TEST_F(WizardRecord, WearingACostumeTwiceUnlocksItOnceAndNamesItsSheet) {
    WizardManager& m = MakeManager<WizardManager>();
    // The test keeps its own share of the sink, so it can read the events after handing it to the
    // analytics.
    auto sent = std::make_shared<qm::analytics::CapturingSink>();
    qm::analytics::AddSink(sent);
    EXPECT_FALSE(m.CostumeUnlocked(5));
    m.SetCostume(5);
    m.SetCostume(5);
    EXPECT_EQ(m.GetCostumeIndex(), 5);
    EXPECT_EQ(m.SaveData().UnlockedCostumes, (std::vector<int>{0, 5}));
    EXPECT_TRUE(m.CostumeUnlocked(5));
    EXPECT_FALSE(m.CostumeUnlocked(3));
    // Sheet names count from 1 and costume indices from 0, so costume 5 wears "wizard6".
    EXPECT_EQ(m.GetCostumeSpriteName(), "wizard6");
    EXPECT_EQ(store().GetString(kKey), R"({"Health":1,"Damage":1,"Costume":5,"UnlockedCostumes":[0,5]})");
    // Each choice is reported, also a repeated one.
    ASSERT_EQ(sent->Events().size(), 2u);
    for (const qm::analytics::Event& e : sent->Events()) {
        EXPECT_EQ(e.name, "wizard_selected");
        ASSERT_EQ(e.params.size(), 1u);
        EXPECT_EQ(e.params[0].key, "index");
        EXPECT_EQ(e.params[0].value, qm::analytics::Value(std::int64_t{5})) << "an integer";
    }

    // Unlocked in the order worn; going back keeps them all.
    m.SetCostume(8);
    m.SetCostume(2);
    m.SetCostume(0);
    // Costume 0 was in the list from the start, so going back to it adds nothing; 8 and 2 follow
    // in the order worn, unsorted.
    EXPECT_EQ(m.SaveData().UnlockedCostumes, (std::vector<int>{0, 5, 8, 2}));
    EXPECT_EQ(m.GetCostumeSpriteName(), "wizard1");

    // A costume the wardrobe lacks is refused.
    qm::Log::ClearCapture();
    const std::string before = store().GetString(kKey);
    for (int missing : {-1, 9, 100}) {
        m.SetCostume(missing);
        EXPECT_EQ(m.GetCostume(missing).Health, 0);
        EXPECT_EQ(m.GetCostume(missing).Damage, 0);
    }
    // Three missing indices with three calls each, one SetCostume and two GetCostume, make nine
    // error lines. Asking for a missing costume still returns one, with no bonuses.
    EXPECT_EQ(qm::Log::Count(qm::LogLevel::Error, "No costume with index "), 9);
    EXPECT_EQ(store().GetString(kKey), before);
    // Two from wearing costume 5 twice, then one each for 8, 2 and 0.
    EXPECT_EQ(sent->Events().size(), 5u) << "refused choices are not reported";
}

// The shipped wardrobe: nine costumes, the first free, each one a choice —
// dearer than the one before, and never beaten on both health and damage by a
// cheaper one; each with its own sheets.
TEST(Wardrobe, NineCostumesEachDearerAndNoneOutclassedByACheaperOne) {
    const std::vector<WizardCostume> w = WizardManager::DefaultCostumes();
    ASSERT_EQ(w.size(), 9u);
    EXPECT_EQ(w[0].Cost, 0);
    for (size_t i = 0; i < w.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(w[i].ShopSprite, "WizardSprites/wizard" + std::to_string(i + 1));
        if (i == 0) continue;
        // Strictly dearer, with no ties. The inner loop depends on this order: it treats all
        // costumes with a lower index as cheaper. It fails on equal bonuses too, since a dearer
        // costume that only matches a cheaper one offers nothing.
        EXPECT_GT(w[i].Cost, w[i - 1].Cost);
        for (size_t j = 0; j < i; ++j)
            EXPECT_FALSE(w[j].Health >= w[i].Health && w[j].Damage >= w[i].Damage)
                << "costume " << j << " is cheaper";
    }
    // At least one trades health for power against the free robe.
    bool tradeOff = false;
    for (const WizardCostume& c : w)
        tradeOff |= c.Damage > w[0].Damage && c.Health < w[0].Health;
    EXPECT_TRUE(tradeOff);
}

} // namespace

// The shop, driven as a player drives it: the counter's two upgrades, the wardrobe's
// costumes bought once and chosen for nothing after, the keys, the pad, the mouse and
// touch walking it, the way back to the scene it was opened from, and what it sold
// still there after a restart.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>

#include "engine/core/Log.h"
#include "engine/follow/TransitionManager.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/MemoryStore.h"
#include "engine/store/SqliteStore.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIGraphic.h"
#include "engine/ui/UIImage.h"
#include "game/audio/SFXController.h"
#include "game/player/GamepadUiButton.h"
#include "game/state/GameDatamanager.h"
#include "game/state/LevelManager.h"
#include "game/state/WizardManager.h"
#include "game/ui/MainUIController.h"
#include "game/ui/PauseController.h"
#include "game/ui/ShopUIController.h"
#include "game/ui/WizardCostumeButtonController.h"
#include "tests/engine/store/TempDir.h"
#include "tests/game/support/Harness.h"

namespace {

// Opens the shop on saves written as JSON text into a key-value store, plays it through simulated
// input, and compares the managers' values, the texts on screen and the stored records. The InShop
// fixture takes a finished store, loads the scene and offers clicks, keys and pad presses that
// each end with a step. CounterUpgrades and ShopReturn run one body over a table of cases. The
// tests of the way back and of the restart build their own harness, because they cross scenes or
// need two runs on one file. A save has to be complete before the harness is made, as the store is
// moved into it.
ShopUIController* Shop() {
    return ShopUIController::Instance.get();
}
// Asks for the current instance at each call, so no pointer is carried over from one scene or
// harness to the next.
WizardManager* Roster() {
    return WizardManager::Instance.get();
}
std::string Text(const qm::Ref<qm::UIText>& t) {
    // A missing text object gives a word that no expected value matches, so the check fails with a
    // readable message instead of following a null reference.
    return t ? t->text : "(none)";
}

std::string GameRecord(int coins) {
    // GameRecord(500) gives {"Coins":500,"Deaths":0,"FinishedTutorial":true}.
    return R"({"Coins":)" + std::to_string(coins) + R"(,"Deaths":0,"FinishedTutorial":true})";
}
// Health and damage are the bare values, before the worn robe adds its own. The unlocked list is
// pasted in as JSON, so it must be a valid array such as "[0,2]", and it should contain the worn
// costume.
std::string WizardRecord(int health, int damage, int costume = 0, const std::string& unlocked = "[0]") {
    return R"({"Health":)" + std::to_string(health) + R"(,"Damage":)" + std::to_string(damage) +
           R"(,"Costume":)" + std::to_string(costume) + R"(,"UnlockedCostumes":)" + unlocked + "}";
}

// A store as a save would hold it: coins and the wizard record.
std::unique_ptr<qm::KeyValueStore> Save(int coins, int health = 1, int damage = 1) {
    auto store = std::make_unique<qm::MemoryStore>();
    store->SetString("GameData2.0.3", GameRecord(coins));
    // This record wears costume 0 and owns nothing else. Tests that need other costumes overwrite
    // the same key before they call Open.
    store->SetString("WizardData2.0.3", WizardRecord(health, damage));
    return store;
}

class InShop : public ::testing::Test {
  protected:
    // Opens the shop on a save; the enter transition has ended after the steps.
    void Open(std::unique_ptr<qm::KeyValueStore> store, HarnessOptions o = {}) {
        // Replaces any store already in the options, so the first argument decides the save.
        o.store = std::move(store);
        h = std::make_unique<Harness>(std::move(o));
        // A failed ASSERT in this helper returns from Open alone, and the calling test goes on.
        ASSERT_TRUE(h->Load("Shop"));
        h->StepSeconds(1);
        ASSERT_NE(Shop(), nullptr);
        ASSERT_NE(Roster(), nullptr);
    }
    void Click(const std::string& object) {
        // The centre is looked up anew at each click, so it follows the layout as panels open and
        // close.
        qm::Vec2 at = h->ScreenCentreOf(object);
        h->Set("<Mouse>/position/x", at.x);
        h->Set("<Mouse>/position/y", at.y);
        h->Step();
        h->Tap("<Mouse>/leftButton");
        h->Step();
    }
    void Key(const char* key) {
        h->Tap(std::string("<Keyboard>/") + key);
        h->Step();
    }
    void Pad(const char* control) {
        h->Tap(std::string("<Gamepad>/") + control);
        h->Step();
    }
    WizardCostumeButtonController* CostumeButton(int index) const {
        // Matches the button's own Index and not its place in the list, so the tests do not depend
        // on the order of the buttons.
        for (const auto& b : Shop()->CostumeButtons)
            if (b && b->Index == index) return b.get();
        return nullptr;
    }
    GamepadUiButton* Item(const std::string& object) const {
        // Inactive objects are included so that an item can be found whichever panel is open. The
        // result is null if the object or its button component is missing.
        qm::GameObject* go = h->world().FindIncludingInactive(object);
        return go ? go->GetComponent<GamepadUiButton>() : nullptr;
    }
    // Created in Open and not with the fixture, because the harness needs the store when it is
    // built.
    std::unique_ptr<Harness> h;
};

// ------------------------------------------------------------------ the counter

struct UpgradeCase {
    const char* name;
    int coins;
    // Stored values without the robe's bonus, whereas valueAfter includes it.
    int healthLevel, damageLevel;
    bool health; // the health ware, else the power ware
    int coinsAfter;
    int valueAfter; // the wizard's health or power
    // Also tells whether the buying sound is expected, once or not at all.
    bool sold;
};

// InShop is already a test fixture, so the table comes in through the parameter interface and not
// through a second test base.
class CounterUpgrades : public InShop, public ::testing::WithParamInterface<UpgradeCase> {};

// With 150 coins the health ware leaves 0 coins and raises health from 1 to 2, which the robe's 2
// makes 4. With 149 nothing is taken and health stays at 1 + 2 = 3.
TEST_P(CounterUpgrades, TakeOneHundredAndFiftyCoinsForAPoint) {
    const UpgradeCase& c = GetParam();
    Open(Save(c.coins, c.healthLevel, c.damageLevel));
    // Cleared after the shop has opened, so sounds from loading do not count as a sale.
    SFXController::ClearPlayed();
    // The apprentice's robe adds 2 to health and nothing to power.
    Click(c.health ? "HealthWare" : "PowerWare");
    EXPECT_EQ(GameDatamanager::GetCoins(), c.coinsAfter);
    EXPECT_EQ(c.health ? Roster()->GetHealth() : Roster()->GetDamage(), c.valueAfter);
    EXPECT_EQ(Text(Shop()->CoinsAmountText), std::to_string(c.coinsAfter));
    EXPECT_EQ(Text(c.health ? Shop()->LivesAmountText : Shop()->DamageAmountText),
              std::to_string(c.valueAfter));
    EXPECT_EQ(SFXController::CountPlayed(SFXType::ShopBuy), c.sold ? 1 : 0);
    // The record is stored at once.
    const std::string stored = qm::Store().GetString("GameData2.0.3");
    // Looks for the coins field alone, so the record's other fields and their order do not matter
    // here.
    EXPECT_NE(stored.find("\"Coins\":" + std::to_string(c.coinsAfter)), std::string::npos) << stored;
}

// The two 149 rows sit one coin below the price to fix the boundary. In HealthAtTheCap the cap
// holds for the sum: a stored 10 and the robe's 2 still give 10, while the coins go from 400 to
// 250.
INSTANTIATE_TEST_SUITE_P(Table, CounterUpgrades,
                         ::testing::Values(UpgradeCase{"HealthWith150", 150, 1, 1, true, 0, 4, true},
                                           UpgradeCase{"HealthWith149", 149, 1, 1, true, 149, 3, false},
                                           UpgradeCase{"PowerWith150", 150, 1, 1, false, 0, 2, true},
                                           UpgradeCase{"PowerWith149", 149, 1, 1, false, 149, 1, false},
                                           // At the cap the coins go all the same and the value stays.
                                           UpgradeCase{"HealthAtTheCap", 400, 10, 1, true, 250, 10, true},
                                           UpgradeCase{"PowerAtTheCap", 150, 1, 10, false, 0, 10, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(InShop, ShowsTheCoinsTheWizardsValuesAndHisCostume) {
    auto store = Save(321, 4, 3);
    // Overwrites the record that Save wrote, to add the worn costume 2 and its place in the
    // unlocked list.
    store->SetString("WizardData2.0.3", WizardRecord(4, 3, 2, "[0,2]"));
    Open(std::move(store));
    EXPECT_EQ(Text(Shop()->CoinsAmountText), "321");
    EXPECT_EQ(Text(Shop()->LivesAmountText), "5") << "4 and the ember robe's 1";
    EXPECT_EQ(Text(Shop()->DamageAmountText), "4") << "3 and the ember robe's 1";
    // The sprite is optional and the picture list is indexed by costume, so both are checked
    // before they are read.
    ASSERT_TRUE(Shop()->CurrentCostume->sprite.has_value());
    ASSERT_GT(Shop()->WizardPictures.size(), 2u);
    // Textures are compared and not whole sprites, because the sprite's name changes with each
    // idle frame while the texture stays that of the costume.
    EXPECT_EQ(Shop()->CurrentCostume->sprite->texture, Shop()->WizardPictures[2].texture);
    // He breathes as he stands in a level: the costume's idle frames, one after another.
    std::set<std::string> frames;
    for (int i = 0; i < 45; ++i) {
        h->Step();
        // The set gathers the names seen over 45 steps, so it proves that the four frames all
        // appear, with no others, but not how long each one lasts.
        frames.insert(Shop()->CurrentCostume->sprite->name);
        EXPECT_EQ(Shop()->CurrentCostume->sprite->texture, Shop()->WizardPictures[2].texture);
    }
    EXPECT_EQ(frames, (std::set<std::string>{"1", "2", "3", "4"}));
    EXPECT_FALSE(Shop()->costumesShown()) << "the shop opens on the counter";
    qm::TransitionManager* t = Shop()->Transitions.get();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->coverage(), 0) << "the enter transition has uncovered it";
    EXPECT_FALSE(PauseController::Paused);
}

// ------------------------------------------------------------------ the wardrobe

TEST_F(InShop, TheWardrobeLabelsEachCostumeByWhetherItIsTheirs) {
    // No coins at all, so a label has to follow from ownership and not from what the player can
    // afford.
    auto store = Save(0);
    store->SetString("WizardData2.0.3", WizardRecord(1, 1, 0, "[0,3]"));
    Open(std::move(store));
    Click("CostumesButton");
    ASSERT_TRUE(Shop()->costumesShown());
    // One button for each costume, so the loop below leaves no costume without a checked label.
    ASSERT_EQ(Shop()->CostumeButtons.size(), Roster()->wizardCostumes.size());
    for (const auto& b : Shop()->CostumeButtons) {
        const int i = b->Index;
        const std::string want =
            i == 0 || i == 3 ? "Select" : "Buy: " + std::to_string(Roster()->GetCostume(i).Cost);
        EXPECT_EQ(Text(b->ButtonText), want) << "costume " << i;
        EXPECT_EQ(b->Cost, Roster()->GetCostume(i).Cost) << "costume " << i;
    }
}

TEST_F(InShop, ACostumeIsBoughtOnceAndThenChosenForNothing) {
    Open(Save(600));
    WizardCostumeButtonController* b = CostumeButton(4);
    ASSERT_NE(b, nullptr);
    // Set before the wardrobe is opened, because the label is read once it is open. The sale uses
    // this price too: 600 - 500 leaves 100.
    b->Cost = 500; // the price the scene sets for it
    Click("CostumesButton");
    EXPECT_EQ(Text(b->ButtonText), "Buy: 500");
    Click("CostumeCard4");
    EXPECT_EQ(GameDatamanager::GetCoins(), 100);
    EXPECT_EQ(Roster()->GetCostumeIndex(), 4);
    EXPECT_TRUE(Roster()->CostumeUnlocked(4));
    EXPECT_FALSE(Shop()->costumesShown()) << "buying returns to the counter";
    EXPECT_EQ(Shop()->CurrentCostume->sprite->texture, Shop()->WizardPictures[4].texture);
    EXPECT_EQ(Text(Shop()->CoinsAmountText), "100");

    // Another costume on, then this one again: it costs nothing now.
    Click("CostumesButton");
    // Costume 0 is owned from the start, so putting it on takes no coins. It is there to make the
    // later choice of 4 a real change.
    Click("CostumeCard0");
    EXPECT_EQ(Roster()->GetCostumeIndex(), 0);
    Click("CostumesButton");
    EXPECT_EQ(Text(b->ButtonText), "Select");
    Click("CostumeCard4");
    EXPECT_EQ(GameDatamanager::GetCoins(), 100) << "no second charge";
    EXPECT_EQ(Roster()->GetCostumeIndex(), 4);
    // Costume 4 was clicked twice but is listed once, so choosing an owned costume adds no
    // duplicate.
    EXPECT_EQ(Roster()->SaveData().UnlockedCostumes, (std::vector<int>{0, 4}));
}

TEST_F(InShop, ACostumeBeyondThePurseStaysOnTheRack) {
    // One coin short of the card's 900, the closest purse that must still be refused.
    Open(Save(899));
    Click("CostumesButton");
    SFXController::ClearPlayed();
    Click("CostumeCard8"); // 900 coins
    EXPECT_EQ(GameDatamanager::GetCoins(), 899);
    EXPECT_EQ(Roster()->GetCostumeIndex(), 0);
    EXPECT_FALSE(Roster()->CostumeUnlocked(8));
    EXPECT_TRUE(Shop()->costumesShown()) << "nothing happened, the wardrobe stays open";
    EXPECT_EQ(SFXController::CountPlayed(SFXType::ShopBuy), 0);
    Click("BackButton");
    EXPECT_FALSE(Shop()->costumesShown());
}

TEST_F(InShop, TheWornMarkSitsOnTheWornCostumesCard) {
    auto store = Save(0);
    store->SetString("WizardData2.0.3", WizardRecord(1, 1, 6, "[0,6]"));
    Open(std::move(store));
    // Opened by a direct call, since this test is about the mark and not about reaching the
    // wardrobe. The step lets the panel settle before the mark is read.
    Shop()->ShowCostumesPanel();
    h->Step();
    ASSERT_NE(Shop()->WornMark.get(), nullptr);
    EXPECT_TRUE(Shop()->WornMark->activeInHierarchy());
    // The mark is one object hung under the worn costume's card, so its parent tells which card it
    // marks.
    EXPECT_EQ(Shop()->WornMark->transform().parent(), &CostumeButton(6)->transform());
}

// ------------------------------------------------------------------ keys, pad, touch

TEST_F(InShop, TheKeysWalkTheCounterAndTheWardrobe) {
    // Coins for the ware bought at the end. The walk itself spends nothing: Enter is pressed on
    // the wardrobe button, and Escape leaves the cards without a choice.
    Open(Save(1000));
    EXPECT_EQ(Shop()->selected(), nullptr) << "no highlight before a key is used";
    struct Step {
        const char* key;
        const char* selected; // the item framed in gold after the key
        bool wardrobe;
    };
    // One continuous walk: each row starts where the row before it ended, so rows cannot be moved
    // or dropped alone. Right from PowerWare wraps to HealthWare. Down from card 1 reaches card 6,
    // five further on, and Up from the back button returns to card 6, the card that was left.
    const Step steps[] = {
        {"rightArrow", "HealthWare", false}, // the first press shows where the keys start
        {"rightArrow", "PowerWare", false},  {"rightArrow", "HealthWare", false},
        {"downArrow", "LeaveButton", false}, {"rightArrow", "CostumesButton", false},
        {"enter", "CostumeCard0", true},     {"rightArrow", "CostumeCard1", true},
        {"downArrow", "CostumeCard6", true}, {"downArrow", "BackButton", true},
        {"upArrow", "CostumeCard6", true},   {"leftArrow", "CostumeCard5", true},
        {"escape", "CostumesButton", false},
    };
    for (const Step& s : steps) {
        Key(s.key);
        GamepadUiButton* want = Item(s.selected);
        ASSERT_NE(want, nullptr) << s.selected;
        EXPECT_EQ(Shop()->selected(), want) << "after " << s.key << ", " << s.selected;
        // The controller's selection and the item's own highlight are separate states, so both are
        // checked.
        EXPECT_TRUE(want->selected()) << s.selected << " shows its gold frame";
        EXPECT_EQ(Shop()->costumesShown(), s.wardrobe) << "after " << s.key;
    }
    // Enter on a ware buys it.
    Key("upArrow");
    EXPECT_EQ(Shop()->selected(), Item("PowerWare"));
    Key("enter");
    EXPECT_EQ(GameDatamanager::GetCoins(), 850);
    EXPECT_EQ(Roster()->GetDamage(), 2);
}

TEST_F(InShop, ThePadBuysACostumeAndItsBackButtonStepsOut) {
    Open(Save(100));
    Pad("leftShoulder"); // a pad in use
    Pad("dpad/down");
    EXPECT_EQ(Shop()->selected(), Item("HealthWare")) << "the first press shows where the pad starts";
    // Down goes from HealthWare to the leave button and right from there to the wardrobe button,
    // the same path as with the keys.
    Pad("dpad/down");
    Pad("dpad/right");
    ASSERT_EQ(Shop()->selected(), Item("CostumesButton"));
    Pad("buttonSouth");
    ASSERT_TRUE(Shop()->costumesShown());
    EXPECT_EQ(Shop()->selected(), Item("CostumeCard0")) << "the worn costume is chosen first";
    // Two steps right from card 0 reach card 2. Its price is the whole purse, so this also shows
    // that exactly enough coins will do.
    Pad("dpad/right");
    Pad("dpad/right"); // the ember robe, 100 coins
    Pad("buttonSouth");
    EXPECT_EQ(Roster()->GetCostumeIndex(), 2);
    EXPECT_EQ(GameDatamanager::GetCoins(), 0);
    EXPECT_FALSE(Shop()->costumesShown());
    EXPECT_EQ(Shop()->selected(), Item("CostumesButton")) << "back where the wardrobe was opened";
    Pad("buttonSouth");
    ASSERT_TRUE(Shop()->costumesShown());
    // The same button means two things: with the wardrobe open it closes it, and on the counter it
    // leaves the shop.
    Pad("buttonEast");
    EXPECT_FALSE(Shop()->costumesShown()) << "east closes the wardrobe";
    Pad("buttonEast");
    // Read from the controller and not from the scene's name, because the exit transition plays
    // before the scene changes.
    EXPECT_TRUE(Shop()->leaving()) << "and then leaves the shop";
}

TEST_F(InShop, TouchBuysWithATapOnTheWare) {
    HarnessOptions o;
    // Set before Open, because the options are handed over when the harness is built.
    o.touchscreen = true;
    Open(Save(300), std::move(o));
    qm::Vec2 at = h->ScreenCentreOf("HealthWare");
    h->input().TouchBegan(0, at.x, at.y);
    h->Step();
    h->input().TouchEnded(0, at.x, at.y);
    h->Step(2);
    // One ware at 150 leaves 150 of 300, and health is the raised 2 plus the robe's 2.
    EXPECT_EQ(GameDatamanager::GetCoins(), 150);
    EXPECT_EQ(Roster()->GetHealth(), 4);
}

// ------------------------------------------------------------------ the way back

TEST(ShopWayBack, LeadsToTheSceneThePauseMenuLeftFrom) {
    Harness h;
    ASSERT_TRUE(h.Load("TestingLedge"));
    h.Step(2);
    const int ledge = h.world().activeSceneIndex();
    // The shop falls back to scene 0 when nothing is stored, so the level must have another index
    // or the return would prove nothing.
    ASSERT_GT(ledge, 0);
    // Through the pause menu's shop button, with the mouse.
    h.Tap("<Keyboard>/escape");
    h.StepSeconds(0.5);
    qm::GameObject* button = h.world().FindIncludingInactive("ShopButton");
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->GetComponent<qm::UIButton>()->interactable)
        << "the shop exists, so its button is live";
    qm::Vec2 at = h.ScreenCentreOf("ShopButton");
    h.Set("<Mouse>/position/x", at.x);
    h.Set("<Mouse>/position/y", at.y);
    h.Step();
    h.Tap("<Mouse>/leftButton");
    h.StepSeconds(3);
    ASSERT_EQ(h.world().activeSceneName(), "Shop");
    // The default of -1 cannot be a scene's index, so a value that was never stored fails here.
    EXPECT_EQ(qm::Store().GetInt("levelBeforeShop", -1), ledge);
    ASSERT_NE(Shop(), nullptr);
    EXPECT_FALSE(PauseController::Paused) << "the shop starts unpaused";
    qm::Vec2 leave = h.ScreenCentreOf("LeaveButton");
    h.Set("<Mouse>/position/x", leave.x);
    h.Set("<Mouse>/position/y", leave.y);
    h.Step();
    h.Tap("<Mouse>/leftButton");
    // Five steps are too few for the transition to end. The check after them makes sure the scene
    // does not change at once.
    h.Step(5);
    EXPECT_EQ(h.world().activeSceneName(), "Shop") << "the exit transition plays first";
    h.StepSeconds(3);
    EXPECT_EQ(h.world().activeSceneName(), "TestingLedge");
}

struct ReturnCase {
    const char* name;
    // Writes the case's value, or nothing, into the store before the game starts.
    std::function<void(qm::KeyValueStore&)> store;
    // Nothing stored is an ordinary case and must stay quiet, while a value that names no scene
    // must be logged.
    bool error;
};

class ShopReturn : public ::testing::TestWithParam<ReturnCase> {};

// Nothing stored, or something that is no scene of the game, leads to the first scene.
TEST_P(ShopReturn, GoesToTheFirstSceneWithoutAStoredScene) {
    const ReturnCase& c = GetParam();
    auto store = std::make_unique<qm::MemoryStore>();
    c.store(*store);
    HarnessOptions o;
    o.store = std::move(store);
    Harness h(std::move(o));
    ASSERT_TRUE(h.Load("Shop"));
    h.StepSeconds(1);
    // Clears what loading logged, so an error found below comes from leaving the shop.
    qm::Log::ClearCapture();
    ASSERT_NE(Shop(), nullptr);
    Shop()->ExitShop();
    h.StepSeconds(2);
    EXPECT_EQ(h.world().activeSceneIndex(), 0);
    EXPECT_EQ(h.world().activeSceneName(), h.world().sceneList().front());
    // Compared with the case's flag in both directions: NothingStored fails if the error does
    // appear.
    EXPECT_EQ(qm::Log::Contains(qm::LogLevel::Error, "Stored levelBeforeShop "), c.error);
}

// The last two cases store another type under a key that normally holds an integer. 2.5 must be
// refused as it stands and not cut down to scene 2.
INSTANTIATE_TEST_SUITE_P(
    Table, ShopReturn,
    ::testing::Values(
        ReturnCase{"NothingStored", [](qm::KeyValueStore&) {}, false},
        ReturnCase{"Negative", [](qm::KeyValueStore& s) { s.SetInt("levelBeforeShop", -3); }, true},
        ReturnCase{"PastTheList", [](qm::KeyValueStore& s) { s.SetInt("levelBeforeShop", 9999); }, true},
        ReturnCase{"AName", [](qm::KeyValueStore& s) { s.SetString("levelBeforeShop", "W01L03"); }, true},
        ReturnCase{"AFraction", [](qm::KeyValueStore& s) { s.SetFloat("levelBeforeShop", 2.5f); }, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ShopWayBack, GoesToAStoredBuildIndex) {
    Harness h;
    ASSERT_TRUE(h.Load("Shop"));
    // Looked up by name, so the test holds when the scene list changes, provided Town is not
    // first, where it would look like the fallback.
    const int town = h.world().SceneIndex("Town");
    ASSERT_GT(town, 0);
    // Stored after the shop has loaded, which shows that the value is read on leaving and not on
    // entering.
    LevelManager::StoreLevelBeforeShop(town);
    h.StepSeconds(1);
    Shop()->ExitShop();
    h.StepSeconds(2);
    EXPECT_EQ(h.world().activeSceneName(), "Town");
}

// ------------------------------------------------------------------ after a restart

TEST(ShopAfterARestart, KeepsTheCoinsTheCostumesOwnedAndTheOneWorn) {
    qmtest::TempDir dir;
    const std::string file = dir.Sub("quillmoor.db");
    {
        auto store = qm::SqliteStore::Open(file);
        ASSERT_NE(store, nullptr);
        // No wizard record is written, so the wizard starts from his defaults and the second run
        // depends on what the first one saved.
        store->SetString("GameData2.0.3", GameRecord(500));
        HarnessOptions o;
        o.store = std::move(store);
        Harness h(std::move(o));
        ASSERT_TRUE(h.Load("Shop"));
        h.StepSeconds(1);
        // The upgrade takes 150 and the costume 60, so 500 - 150 - 60 = 290.
        Shop()->UpgradeLivesClicked();
        Shop()->ShowCostumesPanel();
        h.Step();
        for (const auto& b : Shop()->CostumeButtons)
            if (b->Index == 1) b->Clicked(); // 60 coins
        h.Step();
        ASSERT_EQ(GameDatamanager::GetCoins(), 290);
    }
    // Quitting closes the save, which waits for its writer.
    qm::SetStore(nullptr);
    auto again = qm::SqliteStore::Open(file);
    ASSERT_NE(again, nullptr);
    HarnessOptions o;
    o.store = std::move(again);
    Harness h(std::move(o));
    ASSERT_TRUE(h.Load("Shop"));
    h.StepSeconds(1);
    EXPECT_EQ(GameDatamanager::GetCoins(), 290);
    EXPECT_EQ(Roster()->GetCostumeIndex(), 1);
    EXPECT_TRUE(Roster()->CostumeUnlocked(1));
    // The saved record holds the bare 2. The robe's 3 is added for the text below and is not
    // written into the save.
    EXPECT_EQ(Roster()->SaveData().Health, 2);
    EXPECT_EQ(Text(Shop()->CoinsAmountText), "290");
    EXPECT_EQ(Text(Shop()->LivesAmountText), "5") << "2 and the hedge robe's 3";
    EXPECT_EQ(Shop()->CurrentCostume->sprite->texture, Shop()->WizardPictures[1].texture);
    // Opened so that the buttons take their labels from the loaded save, where costume 1 is owned.
    Shop()->ShowCostumesPanel();
    h.Step();
    for (const auto& b : Shop()->CostumeButtons) {
        if (b->Index == 1) {
            EXPECT_EQ(b->ButtonText->text, "Select");
        }
    }
}

} // namespace

// Ordinary doors: locks and their signs, the door button, the tutorial flag,
// the hub position, the guard against a second use, boss locks and speed runs.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/input/Controls.h"
#include "engine/input/InputSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "game/audio/SFXController.h"
#include "game/level/Door.h"
#include "game/player/ControlBindings.h"
#include "game/player/InGameInputController.h"
#include "game/player/WizardController.h"
#include "game/state/GameDatamanager.h"
#include "game/state/LevelManager.h"
#include "game/state/SpeedrunManager.h"
#include "game/state/WizardManager.h"
#include "game/ui/LevelTally.h"
#include "game/ui/PauseController.h"
#include "game/ui/WorldLabel.h"
#include "tests/game/support/Harness.h"

namespace {

// Start() loads a scene and must come first, since DoorHere() places its door relative to the
// wizard that Start() found. Calling Start() again within a test begins afresh with new objects
// but the same harness.
class Doors : public ::testing::Test {
  protected:
    void Start(const char* scene) {
        ASSERT_TRUE(h.Load(scene));
        h.StepSeconds(0.5);
        w = h.wizard();
        ASSERT_NE(w, nullptr);
    }
    // A door where the wizard stands, set up before its first frame.
    Door* DoorHere(Levels leadsTo, Levels unlocks = Levels::None, qm::Vec3 offset = {}) {
        qm::GameObject* go = h.world().Instantiate(qm::Prefab("Door"), w->transform().position() + offset);
        Door* d = go->GetComponent<Door>();
        // No step may run between making the door and these lines, or it would start with the
        // prefab's destination.
        d->LeadsTo = leadsTo;
        d->Unlocks = unlocks;
        return d;
    }
    Harness h;
    WizardController* w = nullptr;
};

TEST_F(Doors, ALockedDoorShowsItsSignAndGivesNoDoorButton) {
    Start("TestingLedge");
    // W01L05 is still locked in a fresh game, while W01L01 below is open from the start.
    Door* locked = DoorHere(Levels::W01L05);
    h.Step(3);
    ASSERT_NE(locked->lockSign(), nullptr);
    EXPECT_TRUE(locked->Locked());
    EXPECT_TRUE(locked->lockSign()->activeSelf());
    // The wizard stands in the doorway, yet a locked door does not offer itself to him, so E has
    // nothing to use.
    EXPECT_EQ(w->m_closestDoor.get(), nullptr);
    EXPECT_FALSE(InGameInputController::Instance->DoorButton->activeSelf());

    Door* open = DoorHere(Levels::W01L01, Levels::None, {3, 0, 0});
    h.Step();
    EXPECT_FALSE(open->lockSign()->activeSelf());
    h.Press("<Keyboard>/d");
    h.StepSeconds(0.6);
    EXPECT_EQ(w->m_closestDoor.get(), open);
    EXPECT_TRUE(InGameInputController::Instance->DoorButton->activeSelf());
}

// The wizard stood still at `dx` from a door's middle, from the left or the right.
TEST_F(Doors, ADoorIsInReachAcrossItsWholeDoorwayFromEitherSide) {
    struct Case {
        float dx;
        bool inReach;
    };
    Start("TestingLedge");
    qm::Vec3 spot = w->transform().position();
    Door* d = DoorHere(Levels::W01L01, Levels::None, {0, 0, 0});
    h.Step();
    // The edge lies between 1.2 and 1.4 units on both sides. Each position is measured from the
    // first spot and not from the one before, so the cases do not add up.
    for (Case k : {Case{-1.2f, true}, Case{-0.9f, true}, Case{0, true}, Case{0.9f, true}, Case{1.2f, true},
                   Case{-1.4f, false}, Case{1.4f, false}}) {
        SCOPED_TRACE(k.dx);
        w->transform().SetPosition(spot + qm::Vec3{k.dx, 0, 0});
        h.Step(3);
        EXPECT_EQ(d->inReach(), k.inReach);
        EXPECT_EQ(w->m_closestDoor.get() == d, k.inReach);
        EXPECT_EQ(InGameInputController::Instance->DoorButton->activeSelf(), k.inReach);
        EXPECT_EQ(d->Prompt->activeSelf(), k.inReach) << "the prompt over the door";
    }
    // Walking in from either side and pressing E at the doorway's edge leaves the scene.
    for (const char* key : {"<Keyboard>/d", "<Keyboard>/a"}) {
        SCOPED_TRACE(key);
        Start("TestingLedge");
        // Character 11 is the letter after "<Keyboard>/". For d, from is -3 and the door stands 3
        // units to the right; for a, it stands 3 to the left, so the key walks towards it.
        float from = key[11] == 'd' ? -3.f : 3.f;
        Door* door = DoorHere(Levels::W01L01, Levels::None, {-from, 0, 0});
        h.Step();
        h.Press(key);
        // Stops on the first step in reach, at most 300 steps on, so that the wizard halts at the
        // edge. The check below allows for his coasting two more steps but not for his getting
        // within one unit of the middle.
        for (int i = 0; i < 300 && !door->inReach(); ++i)
            h.Step();
        ASSERT_TRUE(door->inReach());
        h.Release(key);
        h.Step(2);
        EXPECT_GT(std::fabs(w->transform().position().x - door->transform().position().x), 1.f)
            << "still at the doorway's edge";
        h.Tap("<Keyboard>/e");
        h.StepSeconds(0.7);
        EXPECT_EQ(h.world().activeSceneName(), "W01L01");
    }
}

TEST_F(Doors, TwoDoorwaysThatOverlapHandTheWizardOn) {
    Start("TestingLedge");
    Door* a = DoorHere(Levels::W01L01, Levels::None, {0, 0, 0});
    // A doorway reaches at least 1.2 units each way, so the first covers up to 1.2 and the second
    // begins by 1.0. At 1.1 the wizard is in both; at 2.2 he has left the first, whose leaving
    // must not clear the door he now has.
    Door* b = DoorHere(Levels::Town, Levels::None, {2.2f, 0, 0});
    h.Step(3);
    ASSERT_EQ(w->m_closestDoor.get(), a);
    qm::Vec3 at = w->transform().position();
    w->transform().SetPosition(at + qm::Vec3{1.1f, 0, 0});
    h.Step(3);
    w->transform().SetPosition(at + qm::Vec3{2.2f, 0, 0});
    h.Step(3);
    EXPECT_FALSE(a->inReach());
    EXPECT_TRUE(b->inReach());
    EXPECT_EQ(w->m_closestDoor.get(), b) << "leaving the first doorway keeps the second";
    EXPECT_TRUE(InGameInputController::Instance->DoorButton->activeSelf());
}

struct PromptCase {
    const char* name;
    bool touchscreen;
    const char* lastInput; // a control of the device used last, or null
    bool locked;
    const char* shown;
};
class Prompts : public ::testing::TestWithParam<PromptCase> {};

TEST_P(Prompts, ThePromptOverADoorShowsWhatOpensItOnTheDeviceInUse) {
    const PromptCase& k = GetParam();
    // The touch screen is chosen as the harness is built, which is why these cases make their own
    // and do not use the Doors fixture.
    Harness h{HarnessOptions{1280, 720, 7, k.touchscreen, nullptr}};
    ASSERT_TRUE(h.Load("TestingLedge"));
    h.StepSeconds(0.5);
    WizardController* w = h.wizard();
    ASSERT_NE(w, nullptr);
    // With no last input the device is taken from the machine itself: the keyboard, or touch where
    // there is a touch screen.
    if (k.lastInput) h.Tap(k.lastInput);
    qm::GameObject* go = h.world().Instantiate(qm::Prefab("Door"), w->transform().position());
    Door* d = go->GetComponent<Door>();
    d->LeadsTo = k.locked ? Levels::W01L05 : Levels::W01L01;
    h.Step(3);
    // A locked door counts as in reach too; it only shows its lock where the others show what
    // opens them.
    ASSERT_TRUE(d->inReach());
    EXPECT_EQ(d->promptShown(), k.shown);
    EXPECT_TRUE(d->Prompt->activeSelf());
    const std::string shown = k.shown;
    // rfind with position 0 tests the start of the text, so "key E" and "pad Y" expect a written
    // name, while "touch" and "lock" expect none.
    EXPECT_EQ(d->PromptKey->gameObject()->activeSelf(),
              shown.rfind("key", 0) == 0 || shown.rfind("pad", 0) == 0)
        << "the key's or button's name written over its cap";
}

INSTANTIATE_TEST_SUITE_P(Devices, Prompts,
                         ::testing::Values(PromptCase{"keyboard", false, nullptr, false, "key E"},
                                           PromptCase{"keyboard_on_a_touch_screen", true, "<Keyboard>/x",
                                                      false, "key E"},
                                           PromptCase{"pad", false, "<Gamepad>/leftTrigger", false, "pad Y"},
                                           PromptCase{"touch", true, nullptr, false, "touch"},
                                           PromptCase{"locked", false, nullptr, true, "lock"},
                                           PromptCase{"locked_on_touch", true, nullptr, true, "lock"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Doors, ThePromptFollowsTheDeviceAsItChanges) {
    Start("TestingLedge");
    Door* d = DoorHere(Levels::W01L01);
    h.Step(3);
    EXPECT_EQ(d->promptShown(), "key E");
    h.Tap("<Gamepad>/leftTrigger");
    h.Step();
    EXPECT_EQ(d->promptShown(), "pad Y");
    h.Tap("<Keyboard>/x");
    h.Step();
    EXPECT_EQ(d->promptShown(), "key E");
}

// The pad prompt names the button that uses doors as the pad in use prints it, and
// follows the player's binding: a face button's letter on the round cap, a PlayStation
// pad's shape, any other control's name on the key cap; the key prompt names the key.
TEST_F(Doors, ThePadPromptNamesTheUseButtonAsThePadInUsePrintsIt) {
    Start("TestingLedge");
    Door* d = DoorHere(Levels::W01L01);
    h.Step(3);
    struct Case {
        SDL_GameControllerType pad;
        const char* binding; // the pad control bound to Use, null for the default
        const char* shown;
        const char* picture;
        bool named;
    };
    // The same control has different names: the east button is B on an Xbox pad, Circle on a
    // PlayStation pad and A on a Switch pad. A pad of unknown type is shown as an Xbox one, and a
    // shape needs no text, so its named is false.
    const Case cases[] = {
        {SDL_CONTROLLER_TYPE_XBOXONE, nullptr, "pad Y", "button", true},
        {SDL_CONTROLLER_TYPE_UNKNOWN, nullptr, "pad Y", "button", true},
        {SDL_CONTROLLER_TYPE_PS4, nullptr, "pad Triangle", "triangle", false},
        {SDL_CONTROLLER_TYPE_PS5, nullptr, "pad Triangle", "triangle", false},
        {SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_PRO, nullptr, "pad X", "button", true},
        {SDL_CONTROLLER_TYPE_XBOXONE, "<Gamepad>/buttonEast", "pad B", "button", true},
        {SDL_CONTROLLER_TYPE_PS4, "<Gamepad>/buttonEast", "pad Circle", "circle", false},
        {SDL_CONTROLLER_TYPE_PS4, "<Gamepad>/buttonSouth", "pad Cross", "cross", false},
        {SDL_CONTROLLER_TYPE_PS4, "<Gamepad>/buttonWest", "pad Square", "square", false},
        {SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_PRO, "<Gamepad>/buttonEast", "pad A", "button", true},
        {SDL_CONTROLLER_TYPE_XBOXONE, "<Gamepad>/leftShoulder", "pad LB", "key", true},
        {SDL_CONTROLLER_TYPE_PS4, "<Gamepad>/rightShoulder", "pad R1", "key", true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.shown) + " bound to " + (k.binding ? k.binding : "the default"));
        // A binding outlives its case, so each case starts from the defaults; otherwise the rows
        // with a null binding would depend on their place in the table.
        ControlBindings::ResetToDefaults();
        if (k.binding) {
            // If the rebind were refused, the prompt would go on naming the default and the
            // failure would point at the prompt.
            ASSERT_TRUE(
                ControlBindings::Rebind("Use", qm::DeviceKind::Gamepad, *qm::FindControl(k.binding)).changed);
        }
        h.input().SetGamepadType(k.pad);
        h.Tap("<Gamepad>/leftTrigger");
        h.Step();
        EXPECT_EQ(d->promptShown(), k.shown);
        const qm::Sprite* shownPicture = d->PromptPicture->sprite();
        ASSERT_NE(shownPicture, nullptr);
        EXPECT_EQ(shownPicture->name, k.picture);
        EXPECT_EQ(d->PromptKey->gameObject()->activeSelf(), k.named);
        if (k.named) {
            // Cuts off the first four characters, "pad ", so "pad LB" leaves LB for the cap.
            EXPECT_EQ(d->PromptKey->text, std::string(k.shown).substr(4));
        }
    }
    // Back on the keyboard, the key the player has.
    ControlBindings::ResetToDefaults();
    ControlBindings::Rebind("Use", qm::DeviceKind::Keyboard, *qm::FindControl("<Keyboard>/space"));
    h.Tap("<Keyboard>/x");
    h.Step();
    EXPECT_EQ(d->promptShown(), "key Space");
    EXPECT_EQ(d->PromptKey->text, "Space");
    // The bindings are static and would carry Space over into later tests.
    ControlBindings::ResetToDefaults();
}

struct TutorialCase {
    const char* scene;
    bool finishes;
};
// Taking both bases gives a test GetParam() and the Start() and DoorHere() helpers. Only the
// interface half may be added, since Doors already derives from ::testing::Test.
class TutorialFlag : public Doors, public ::testing::WithParamInterface<TutorialCase> {};

TEST_P(TutorialFlag, OnlyADoorOutOfTheFirstLevelFinishesTheTutorial) {
    Start(GetParam().scene);
    Door* d = DoorHere(Levels::LevelSelectW01, Levels::W01L02);
    h.Step(2);
    // Opened directly, so the flag, the unlock and the pause can be checked before a step has run.
    d->Open();
    EXPECT_EQ(GameDatamanager::HasFinishedTutorial(), GetParam().finishes) << GetParam().scene;
    EXPECT_TRUE(LevelManager::Instance->IsLevelUnlocked(Levels::W01L02));
    EXPECT_TRUE(PauseController::Paused) << "paused until the next scene's UI resumes the game";
    h.StepSeconds(0.7 + LevelTally::HoldSeconds); // the exit transition and the level's tally
    EXPECT_EQ(h.world().activeSceneName(), "LevelSelectW01");
}

INSTANTIATE_TEST_SUITE_P(Scenes, TutorialFlag,
                         ::testing::Values(TutorialCase{"W01L01", true}, TutorialCase{"W01L02", false}));

TEST_F(Doors, LeavingAHubRemembersTheDoorAndComingBackStandsThere) {
    Start("Town");
    // Four units from where the wizard starts, so that standing at the door on return cannot be
    // confused with starting at the usual place.
    Door* d = DoorHere(Levels::W01L01, Levels::None, {4, 0, 0});
    h.Step();
    qm::Vec3 at = d->transform().position();
    d->Open();
    h.StepSeconds(0.7);
    EXPECT_EQ(h.world().activeSceneName(), "W01L01");
    // Loaded straight through the session, not through a door, so the position has to come from
    // what was remembered.
    ASSERT_TRUE(h.session().LoadScene("Town"));
    h.Step(2);
    ASSERT_NE(h.wizard(), nullptr);
    EXPECT_NEAR(h.wizard()->transform().position().x, at.x, 0.05);
}

TEST_F(Doors, AWalkHeldThroughADoorWalksOnInTheNextScene) {
    struct Case {
        const char* key;
        float direction;
    };
    for (Case k : {Case{"<Keyboard>/d", 1.f}, Case{"<Keyboard>/a", -1.f}}) {
        SCOPED_TRACE(k.key);
        Start("TestingLedge");
        Door* d = DoorHere(Levels::Town);
        h.Step();
        // The key goes down in the old scene and is not pressed again, so the new wizard has to
        // take up the held state and not a fresh press.
        h.Press(k.key);
        d->Open();
        h.StepSeconds(0.7);
        ASSERT_EQ(h.world().activeSceneName(), "Town");
        h.StepSeconds(0.5);
        WizardController* town = h.wizard();
        ASSERT_NE(town, nullptr);
        ASSERT_FALSE(PauseController::Paused);
        float x = town->transform().position().x;
        h.StepSeconds(0.5);
        EXPECT_GT((town->transform().position().x - x) * k.direction, 1.f) << "the held key walks";
        h.Release(k.key);
        h.StepSeconds(0.2);
        x = town->transform().position().x;
        h.StepSeconds(0.3);
        EXPECT_NEAR(town->transform().position().x, x, 0.01f) << "and letting go stops";
    }
}

TEST(HeldKeys, AKeyHeldBeforeTheSceneLoadsWalksFromTheFirstFrame) {
    Harness h;
    h.Press("<Keyboard>/d");
    ASSERT_TRUE(h.Load("TestingLedge"));
    h.Step(30);
    ASSERT_NE(h.wizard(), nullptr);
    EXPECT_TRUE(h.wizard()->MoveRight);
    h.Release("<Keyboard>/d");
    h.Step();
    EXPECT_FALSE(h.wizard()->MoveRight);
}

TEST(ShopDoor, TheTownsShopDoorLeadsIntoTheShopAndItsWayOutBackToThatDoor) {
    Harness h{HarnessOptions{1920, 1080, 7, false, nullptr, false}}; // the game's own town
    ASSERT_TRUE(h.Load("Town"));
    h.StepSeconds(0.5);
    WizardController* w = h.wizard();
    ASSERT_NE(w, nullptr);
    Door* shop = nullptr;
    // Found by its destination, not by name or place, so the town may be laid out anew.
    for (Door* d : h.world().FindObjectsOfType<Door>())
        if (d->LeadsTo == Levels::Shop) shop = d;
    ASSERT_NE(shop, nullptr) << "the door by the shop's sign";
    qm::Vec3 at = shop->transform().position();
    EXPECT_FALSE(shop->Locked());
    // Left of the middle by 0.9, which is inside the reach. The tolerance of 0.05 at the end then
    // tells the door's own position from the spot where he stood.
    w->transform().SetPosition(at + qm::Vec3{-0.9f, 0.05f, 0});
    h.Step(5);
    ASSERT_TRUE(shop->inReach());
    EXPECT_EQ(shop->promptShown(), "key E");
    h.Tap("<Keyboard>/e");
    h.StepSeconds(3);
    ASSERT_EQ(h.world().activeSceneName(), "Shop");
    h.Tap("<Keyboard>/escape");
    h.StepSeconds(3);
    ASSERT_EQ(h.world().activeSceneName(), "Town");
    ASSERT_NE(h.wizard(), nullptr);
    EXPECT_NEAR(h.wizard()->transform().position().x, at.x, 0.05) << "back at the shop's door";
}

TEST_F(Doors, TwoQuickUsesStartOneWayOut) {
    Start("TestingLedge");
    Door* d = DoorHere(Levels::Town);
    h.Step();
    d->Open();
    d->Open();
    EXPECT_EQ(d->timesOpened(), 1);
}

TEST_F(Doors, ABossLockedDoorWaitsForItsBoss) {
    Start("TestingLedge");
    Door* d = DoorHere(Levels::Town, Levels::W01L03);
    d->BossLocked = true;
    h.Step();
    EXPECT_TRUE(d->lockSign()->activeSelf());
    // A use that the lock refuses starts no way out, so he must not be held as if it had.
    h.Tap("<Keyboard>/e");
    EXPECT_FALSE(w->BlockWizard) << "the wizard walks on at once";
    EXPECT_EQ(h.world().activeSceneName(), "TestingLedge");
    d->BossUnlock();
    // The sign goes and the level opens within the call itself; no step has run.
    EXPECT_FALSE(d->lockSign()->activeSelf());
    EXPECT_TRUE(LevelManager::Instance->IsLevelUnlocked(Levels::W01L03));
    h.Tap("<Keyboard>/e");
    h.StepSeconds(0.7);
    EXPECT_EQ(h.world().activeSceneName(), "Town");
}

// A world's room is always open once reached, but the way into it from the town waits
// for the world's first level.
TEST_F(Doors, ADoorLockedUntilALevelOpensWithThatLevel) {
    Start("TestingLedge");
    Door* shut = DoorHere(Levels::LevelSelectW02);
    // LockedUntil is a lock of its own: the destination LevelSelectW02 counts as unlocked, yet the
    // door stays shut until W02L01 is.
    shut->LockedUntil = Levels::W02L01;
    h.Step(3);
    EXPECT_TRUE(LevelManager::Instance->IsLevelUnlocked(Levels::LevelSelectW02)) << "the room itself is open";
    EXPECT_TRUE(shut->Locked());
    EXPECT_TRUE(shut->lockSign()->activeSelf());
    EXPECT_EQ(w->m_closestDoor.get(), nullptr);
    h.Tap("<Keyboard>/e");
    h.StepSeconds(0.7);
    EXPECT_EQ(h.world().activeSceneName(), "TestingLedge");

    LevelManager::Instance->UnlockLevel(Levels::W02L01);
    EXPECT_FALSE(shut->Locked());
    // Locked() follows the unlock at once; the sign is looked at on a second door that starts
    // after it.
    Door* open = DoorHere(Levels::LevelSelectW02, Levels::None, {3, 0, 0});
    open->LockedUntil = Levels::W02L01;
    h.Step();
    EXPECT_FALSE(open->lockSign()->activeSelf());
}

TEST_F(Doors, InASpeedRunTheUnlockedLevelIsTheWayOn) {
    Start("TestingLedge");
    SpeedrunManager::SpeedRunActive = true;
    // With nothing in Unlocks a door has no way on during a run, so it is locked even though it
    // leads to Town.
    Door* none = DoorHere(Levels::Town, Levels::None);
    Door* on = DoorHere(Levels::Town, Levels::W01L03, {5, 0, 0});
    h.Step();
    EXPECT_TRUE(none->Locked());
    EXPECT_TRUE(none->lockSign()->activeSelf());
    EXPECT_FALSE(on->Locked());
    on->Open();
    h.StepSeconds(0.7);
    // Kept up until the scene has changed, then put back, since the flag is static and later tests
    // would see it.
    SpeedrunManager::SpeedRunActive = false;
    EXPECT_EQ(h.world().activeSceneName(), "W01L03");
    EXPECT_FALSE(LevelManager::Instance->IsLevelUnlocked(Levels::W01L03)) << "a speed run unlocks nothing";
}

} // namespace

namespace {

class CostumeDoors : public Doors {
  protected:
    Door* Stand(int index) {
        qm::GameObject* go = h.world().Instantiate(qm::Prefab("CostumeDoor"), w->transform().position());
        Door* d = go->GetComponent<Door>();
        d->CostumeIndex = index;
        h.Step();
        return d;
    }
    void SetCoins(int n) {
        // Spending all there is and then adding n gives an exact balance, whatever was collected
        // before.
        GameDatamanager::SpendCoins(GameDatamanager::GetCoins());
        GameDatamanager::AddCoins(n);
    }
};

TEST_F(CostumeDoors, NinetyNineCoinsBuyNothingAndAHundredBuyIt) {
    Start("TestingLedge");
    Door* d = Stand(2);
    // The 99 and 100 below mean something only at this price, so a changed price list fails here
    // first.
    ASSERT_EQ(d->_theCostume.Cost, 100);
    EXPECT_TRUE(d->CostumeCostText->gameObject()->activeSelf());
    EXPECT_EQ(d->CostumeCostText->text, "100");
    SetCoins(99);
    SFXController::ClearPlayed();
    d->Open();
    EXPECT_EQ(GameDatamanager::GetCoins(), 99);
    EXPECT_EQ(WizardManager::Instance->GetCostumeIndex(), 0);
    EXPECT_EQ(SFXController::CountPlayed(SFXType::ShopBuy), 0);
    SetCoins(100);
    // The same door is used again: the refused purchase must leave it usable, and this one takes
    // the price, wears the costume and removes the price sign in one call.
    d->Open();
    EXPECT_EQ(GameDatamanager::GetCoins(), 0);
    EXPECT_EQ(WizardManager::Instance->GetCostumeIndex(), 2);
    EXPECT_TRUE(WizardManager::Instance->CostumeUnlocked(2));
    EXPECT_EQ(SFXController::CountPlayed(SFXType::ShopBuy), 1);
    EXPECT_FALSE(d->CostumeCostText->gameObject()->activeSelf()) << "the price is gone";
    EXPECT_FALSE(d->SpinningCoin->activeSelf());
    EXPECT_FALSE(w->BlockWizard) << "a costume door leaves the wizard free";
}

TEST_F(CostumeDoors, AFreeOrOwnedCostumeCostsNothing) {
    Start("TestingLedge");
    Door* free = Stand(0);
    EXPECT_FALSE(free->CostumeCostText->gameObject()->activeSelf());
    SetCoins(50);
    // Wearing costume 1 once makes it owned. It has to happen before the door is made, whose price
    // text is then hidden from the start.
    WizardManager::Instance->SetCostume(1); // owned already
    Door* owned = Stand(1);
    EXPECT_FALSE(owned->CostumeCostText->gameObject()->activeSelf());
    WizardManager::Instance->SetCostume(0);
    owned->Open();
    EXPECT_EQ(WizardManager::Instance->GetCostumeIndex(), 1);
    EXPECT_EQ(GameDatamanager::GetCoins(), 50);
}

} // namespace

namespace {

TEST_F(Doors, TheUpgradeShopsExitLeadsBackToWhereTheMerchantWasMet) {
    Start("TestingLedge");
    LevelManager::Instance->MerchentLevel = Levels::W01L02;
    // Town is not where this door ends: the flag below makes it use MerchentLevel.
    Door* exit = DoorHere(Levels::Town, Levels::None);
    exit->UpgradeShopExit = true;
    h.Step();
    exit->Open();
    // The remembered level is used up by the opening, yet the way out already under way still ends
    // in W01L02.
    EXPECT_EQ(LevelManager::Instance->MerchentLevel, Levels::Town) << "set back at once";
    h.StepSeconds(0.7);
    EXPECT_EQ(h.world().activeSceneName(), "W01L02");
}

} // namespace

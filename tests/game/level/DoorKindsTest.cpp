// Every kind of door, used as a player does (E at the door), leaves the wizard
// able to walk on: in the same scene when the door keeps him there, in the
// next scene when it leads away.
#include <cctype>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/platform/Platform.h"
#include "engine/ui/CanvasGroup.h"
#include "game/level/Door.h"
#include "game/player/WizardController.h"
#include "game/state/LevelManager.h"
#include "game/state/SpeedrunManager.h"
#include "game/ui/MainUIController.h"
#include "game/ui/PauseController.h"
#include "tests/game/support/Harness.h"

namespace {

// One row of the table. make runs after the prefab is placed and before the first step, and
// sceneAfter is the test's own scene, TestingLedge, for doors that keep the wizard. Most rows
// leave answer empty.
struct DoorKind {
    const char* name;
    const char* prefab;
    std::function<void(Door&)> make;
    // The scene the wizard walks in after the use.
    const char* sceneAfter;
    // What the player does next when the use asks for something (the secret word's panel).
    std::function<void(Harness&)> answer = nullptr;
};

// The panel takes the focus and pauses the game; Enter through the platform's event
// pump sends what was typed (nothing) and the panel lets the game go on.
void SendEmptyWord(Harness& h) {
    ASSERT_TRUE(PauseController::Paused) << "the panel is up";
    ASSERT_TRUE(MainUIController::Instance->SecretWordEntryPanel->gameObject()->activeSelf());
    // Events left in SDL's queue would be pumped along with the two below, so the queue is emptied
    // first.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    qm::platform::EventHandlers handlers;
    h.session().ConnectTyping(handlers);
    // Press and release both go in, so Enter is not left held down when the wizard walks later.
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
        SDL_Event e{};
        e.type = type;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        // SDL gives the physical key and the layout's key separately, and a real event carries
        // both.
        e.key.keysym.scancode = SDL_SCANCODE_RETURN;
        e.key.keysym.sym = SDLK_RETURN;
        SDL_PushEvent(&e);
    }
    qm::platform::PumpEvents(h.input(), handlers);
    h.Step();
    EXPECT_FALSE(PauseController::Paused) << "the answer lets the game go on";
}

class EveryDoorKind : public ::testing::TestWithParam<DoorKind> {};

TEST_P(EveryDoorKind, LeavesTheWizardFreeToWalk) {
    const DoorKind& kind = GetParam();
    Harness h;
    ASSERT_TRUE(h.Load("TestingLedge"));
    h.StepSeconds(0.5);
    WizardController* w = h.wizard();
    ASSERT_NE(w, nullptr);
    // Set for every row but needed by the upgrade-shop exit, which expects W01L02 here and not the
    // Town in its LeadsTo.
    LevelManager::Instance->MerchentLevel = Levels::W01L02;
    qm::GameObject* go = h.world().Instantiate(qm::Prefab(kind.prefab), w->transform().position());
    Door* d = go->GetComponent<Door>();
    ASSERT_NE(d, nullptr);
    kind.make(*d);
    h.Step(2);
    // Without this the rows that stay in TestingLedge could pass with no door used at all, since E
    // away from a door leaves the scene unchanged too.
    ASSERT_EQ(w->m_closestDoor.get(), d) << kind.name;

    h.Tap("<Keyboard>/e");
    // The word panel pauses the game, so it gets 0.6 seconds to come up and is answered before the
    // walk is tried.
    if (kind.answer) {
        h.StepSeconds(0.6);
        kind.answer(h);
    }
    h.StepSeconds(1.5); // any way out and the next scene's first frames
    EXPECT_EQ(h.world().activeSceneName(), kind.sceneAfter) << kind.name;
    // The door may have led to another scene with its own wizard, so the old pointer must not be
    // used from here on.
    w = h.wizard();
    ASSERT_NE(w, nullptr) << kind.name;
    // Walking more than one unit in a second is the proof that neither a pause nor a block on the
    // wizard outlasted the door.
    const float before = w->transform().position().x;
    h.Press("<Keyboard>/d");
    h.StepSeconds(1);
    h.Release("<Keyboard>/d");
    EXPECT_GT(w->transform().position().x, before + 1.f) << kind.name << " left the wizard frozen";
    // The flag is static, so a speed-run row would otherwise pass its state on to the tests after
    // it.
    SpeedrunManager::SpeedRunActive = false;
}

// Unlocks is cleared as well, so that a row states its whole route here and the prefab's own value
// cannot take part.
void Leads(Door& d, Levels to) {
    d.LeadsTo = to;
    d.Unlocks = Levels::None;
}

INSTANTIATE_TEST_SUITE_P(Kinds, EveryDoorKind,
                         ::testing::Values(DoorKind{"ordinary", "Door",
                                                    [](Door& d) { Leads(d, Levels::Town); }, "Town"},
                                           DoorKind{"boss-locked", "Door",
                                                    [](Door& d) {
                                                        Leads(d, Levels::Town);
                                                        d.BossLocked = true;
                                                    },
                                                    "TestingLedge"},
                                           DoorKind{"to a scene the game lacks", "Door",
                                                    [](Door& d) {
                                                        Leads(d, Levels::W04L09);
                                                        // Unlocked by hand so that a lock is not what keeps
                                                        // the wizard here: the door is free to open and only
                                                        // the scene is lacking.
                                                        LevelManager::Instance->UnlockLevel(Levels::W04L09);
                                                    },
                                                    "TestingLedge"},
                                           DoorKind{"merchant", "Door",
                                                    [](Door& d) {
                                                        Leads(d, Levels::None);
                                                        d.Merchant = true;
                                                    },
                                                    "UpgradeShop"},
                                           DoorKind{"upgrade-shop exit", "Door",
                                                    [](Door& d) {
                                                        // Town is there to be overruled by the level where
                                                        // the merchant was met.
                                                        Leads(d, Levels::Town);
                                                        d.UpgradeShopExit = true;
                                                    },
                                                    "W01L02"},
                                           DoorKind{"speed-run", "Door",
                                                    [](Door& d) {
                                                        Leads(d, Levels::None);
                                                        d.SpeedrunDoor = true;
                                                    },
                                                    "W01L02"},
                                           DoorKind{"speed-run way on", "Door",
                                                    [](Door& d) {
                                                        // In a speed run the way on is the level in Unlocks,
                                                        // so this row ends in W01L03 although LeadsTo says
                                                        // Town.
                                                        d.LeadsTo = Levels::Town;
                                                        d.Unlocks = Levels::W01L03;
                                                        SpeedrunManager::SpeedRunActive = true;
                                                    },
                                                    "W01L03"},
                                           DoorKind{"health potion", "Door",
                                                    [](Door& d) {
                                                        Leads(d, Levels::None);
                                                        d.HealthPotion = true;
                                                    },
                                                    "TestingLedge"},
                                           DoorKind{"damage potion", "Door",
                                                    [](Door& d) {
                                                        Leads(d, Levels::None);
                                                        d.DamagePotion = true;
                                                    },
                                                    "TestingLedge"},
                                           DoorKind{"secret word", "Door",
                                                    [](Door& d) {
                                                        // The use opens the word panel, so this row brings
                                                        // an answer; without one the game would stay paused
                                                        // and the walk would fail.
                                                        Leads(d, Levels::None);
                                                        d.SecretWordEntry = true;
                                                    },
                                                    "TestingLedge", SendEmptyWord},
                                           DoorKind{"costume", "CostumeDoor",
                                                    [](Door& d) { d.CostumeIndex = 0; }, "TestingLedge"}),
                         [](const auto& info) {
                             // GoogleTest takes only letters, digits and underscores in these
                             // names, so "boss-locked" becomes boss_locked. Two names that differ
                             // only in such signs would clash.
                             std::string n = info.param.name;
                             for (char& c : n)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return n;
                         });

} // namespace

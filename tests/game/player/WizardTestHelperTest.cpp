// The play-through commands on the wizard: finding doors by where they lead and what they
// unlock, the shops' counters and a costume's door, beating the boss, and the checks with
// their messages.
#include <gtest/gtest.h>

#include "engine/core/Prefab.h"
#include "game/devtools/WizardTestHelper.h"
#include "game/enemies/BossBase.h"
#include "game/level/Door.h"
#include "game/player/WizardController.h"
#include "game/state/GameDatamanager.h"
#include "game/state/WizardManager.h"
#include "tests/game/support/Harness.h"

namespace {

// The message of the error a command raises; empty when it raises none.
template <class F> std::string ErrorOf(F command) {
    // Only WizardTestError is turned into text. Another exception passes through and fails the
    // test, so a crash is not taken for a message.
    try {
        command();
    } catch (const WizardTestError& e) {
        return e.what();
    }
    return "";
}

// Start loads a scene and fetches its wizard and helper, DoorAt adds doors beside him, and
// WizardAt tells whether a command put him on one. The pointers belong to the scene that Start
// loaded, so Start comes first in each test.
class TestHelper : public ::testing::Test {
  protected:
    void Start(const char* scene) {
        ASSERT_TRUE(h.Load(scene));
        h.StepSeconds(0.5);
        w = h.wizard();
        ASSERT_NE(w, nullptr);
        // On hands back a reference to the helper on the wizard's own object; the tests keep its
        // address and do not own it.
        helper = &WizardTestHelper::On(*w->gameObject());
    }
    // Places a door dx to the side of where the wizard stands now, so place the doors before a
    // command moves him. The two targets are set after the door is created and before the next
    // frame is stepped.
    Door* DoorAt(float dx, Levels leadsTo, Levels unlocks) {
        qm::Vec3 at = w->transform().position() + qm::Vec3{dx, 0, 0};
        qm::GameObject* go = h.world().Instantiate(qm::Prefab("Door"), at);
        Door* d = go->GetComponent<Door>();
        d->LeadsTo = leadsTo;
        d->Unlocks = unlocks;
        return d;
    }
    bool WizardAt(const Door* d) const {
        qm::Vec3 a = w->transform().position(), b = d->transform().position();
        // Depth is left out: a command has to match the door in x and y only.
        return std::abs(a.x - b.x) < 1e-4f && std::abs(a.y - b.y) < 1e-4f;
    }
    Harness h;
    WizardController* w = nullptr;
    WizardTestHelper* helper = nullptr;
};

TEST_F(TestHelper, FindsTheFirstDoorByWhereItLeadsAndWhatItUnlocks) {
    Start("TestingLedge");
    EXPECT_EQ(&WizardTestHelper::On(*w->gameObject()), helper) << "one helper a wizard";
    // This door leads to one place and unlocks another, so a search that mixed up the two fields
    // would land on the wrong door.
    Door* toRoomTwo = DoorAt(3, Levels::Town, Levels::LevelSelectW02);
    Door* intoRoomTwo = DoorAt(6, Levels::LevelSelectW02, Levels::None);
    Door* exit = DoorAt(9, Levels::LevelSelectW01, Levels::W01L04);
    // Also leads to the second room, but comes after intoRoomTwo, so the search by destination
    // must not pick it. Only the search for what it unlocks reaches it.
    Door* secondIntoRoomTwo = DoorAt(12, Levels::LevelSelectW02, Levels::W02L03);
    h.Step();

    struct Case {
        std::function<void()> command;
        // The door the wizard must end on, or null when the command has to fail and leave him
        // where he was.
        Door* lands;
        // The exact message expected; empty when the command must succeed.
        std::string error;
    };
    const Case cases[] = {
        {[&] { helper->GoToDoorThatLeadsTo("levelselectw02"); }, intoRoomTwo, ""},
        {[&] { helper->GoToDoorThatLeadsTo("town"); }, toRoomTwo, ""},
        // The name is compared in lower case: a capital never matches.
        {[&] { helper->GoToDoorThatLeadsTo("LevelSelectW02"); }, nullptr,
         "No door found for level: LevelSelectW02"},
        {[&] { helper->GoToDoorThatLeadsTo("w04l10"); }, nullptr, "No door found for level: w04l10"},
        {[&] { helper->GoToDoorThatUnlocks("w02l03"); }, secondIntoRoomTwo, ""},
        {[&] { helper->GoToDoorThatUnlocks("levelselectw02"); }, toRoomTwo, ""},
        {[&] { helper->GoToDoorThatUnlocks("w01l09"); }, nullptr, "No door found that unlocks level: w01l09"},
        // The normal exit skips the door that unlocks a room for the first action level's.
        {[&] { helper->GoToTheNormalLevelExit(); }, exit, ""},
    };
    for (const Case& c : cases) {
        // Back to the origin before each command. Otherwise a door reached in the last case could
        // pass for this one's, and the check on a failed command needs x to be 0.
        w->transform().SetPosition({0, 0, 0});
        EXPECT_EQ(ErrorOf(c.command), c.error);
        if (c.lands)
            EXPECT_TRUE(WizardAt(c.lands)) << "the wizard is not on the door";
        else
            EXPECT_EQ(w->transform().position().x, 0.f) << "a failed command leaves the wizard";
    }
}

TEST_F(TestHelper, WithoutAnActionLevelsDoorTheNormalExitLeavesTheWizard) {
    Start("TestingLedge");
    // Neither door unlocks an action level: one unlocks a room and the other nothing. Unlike the
    // searches by name, the normal exit then raises no error and moves nobody.
    DoorAt(3, Levels::Town, Levels::LevelSelectW03);
    DoorAt(5, Levels::Town, Levels::None);
    h.Step();
    const qm::Vec3 before = w->transform().position();
    EXPECT_EQ(ErrorOf([&] { helper->GoToTheNormalLevelExit(); }), "");
    EXPECT_EQ(w->transform().position().x, before.x);
}

TEST_F(TestHelper, CoinsInvincibilityAndTheBoss) {
    Start("TestingCastle");
    const int coins = GameDatamanager::GetCoins();
    helper->AddCoins();
    EXPECT_EQ(GameDatamanager::GetCoins(), coins + 9999);
    // Makes sure that the flag seen afterwards was set by the command.
    ASSERT_FALSE(w->InTesting);
    helper->SetInvincable();
    EXPECT_TRUE(w->InTesting);

    EXPECT_EQ(ErrorOf([&] { helper->KillBoss(); }), "") << "no boss: nothing to do";
    // Brings a boss into a scene that had none, so the same command is tried both ways.
    qm::GameObject* go =
        h.world().Instantiate(qm::Prefab("Tree"), w->transform().position() + qm::Vec3{8, 0, 0});
    ASSERT_NE(go, nullptr);
    h.Step();
    BossBase* boss = go->GetComponent<BossBase>();
    ASSERT_NE(boss, nullptr);
    helper->KillBoss();
    // Checked straight after the command with no frame between: beating the boss starts its dying
    // at once.
    EXPECT_TRUE(boss->dying());
}

TEST_F(TestHelper, ChecksNameWhatTheyFound) {
    Start("TestingLedge");
    WizardManager& m = *WizardManager::Instance;
    // Builds the text expected from a check: nothing for 2, and for 3 health "Health should be 2
    // but is: 3".
    auto message = [](const char* what, int value) {
        return value == 2 ? std::string()
                          : std::string(what) + " should be 2 but is: " + std::to_string(value);
    };
    // Every costume gives its own health and power; the checks say what they found.
    for (int i = 0; i < static_cast<int>(m.wizardCostumes.size()); ++i) {
        SCOPED_TRACE("costume " + std::to_string(i));
        // Health, power and index are all read again after this, because a change of costume can
        // alter each of them.
        m.SetCostume(i);
        EXPECT_EQ(ErrorOf([&] { helper->CheckHealthIs2(); }), message("Health", m.GetHealth()));
        EXPECT_EQ(ErrorOf([&] { helper->CheckPowerIs2(); }), message("Power", m.GetDamage()));
        EXPECT_EQ(ErrorOf([&] { helper->CheckCostumeIs5(); }),
                  i == 5 ? "" : "Wizard index should be 5 but is: " + std::to_string(i));
    }
    m.SetCostume(0);
    // A literal text beside the computed ones, so a mistake in the lambda above cannot hide. It
    // also fixes the first costume's health at 3.
    EXPECT_EQ(ErrorOf([&] { helper->CheckHealthIs2(); }), "Health should be 2 but is: 3");
}

TEST(TestHelperShops, GoesToTheCountersAndTheCostumesDoor) {
    HarnessOptions game;
    // The real shop and town scenes are wanted here, so the harness runs without its fixtures.
    game.fixtures = false;
    Harness h(std::move(game));
    struct Case {
        const char* scene;
        // A pointer to the member function, so that one loop can run each command on the helper of
        // the scene just loaded.
        void (WizardTestHelper::*go)();
        // Tells whether a door is the one the command should find.
        std::function<bool(const Door&)> is;
    };
    const Case cases[] = {
        {"UpgradeShop", &WizardTestHelper::GoToHealthShop, [](const Door& d) { return d.HealthPotion; }},
        {"UpgradeShop", &WizardTestHelper::GoToPowerShop, [](const Door& d) { return d.DamagePotion; }},
        {"Town", &WizardTestHelper::GoToCostumeDoor,
         [](const Door& d) { return d.Costume && d.CostumeIndex == 5; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        ASSERT_TRUE(h.Load(c.scene));
        h.Step();
        ASSERT_NE(h.wizard(), nullptr);
        // Fetched anew after each load, from that scene's own wizard.
        WizardTestHelper& helper = WizardTestHelper::On(*h.wizard()->gameObject());
        EXPECT_EQ(ErrorOf([&] { (helper.*c.go)(); }), "");
        const Door* found = nullptr;
        // Keeps the first match and ignores later ones, so the check expects the command to choose
        // the first as well.
        for (Door* d : h.world().FindObjectsOfType<Door>())
            if (!found && c.is(*d)) found = d;
        ASSERT_NE(found, nullptr);
        EXPECT_NEAR(h.wizard()->transform().position().x, found->transform().position().x, 1e-4);
    }
    // A scene without them says what is missing.
    ASSERT_TRUE(h.Load("TestingGround"));
    h.Step();
    WizardTestHelper& helper = WizardTestHelper::On(*h.wizard()->gameObject());
    EXPECT_EQ(ErrorOf([&] { helper.GoToHealthShop(); }), "No health counter in this scene");
    EXPECT_EQ(ErrorOf([&] { helper.GoToCostumeDoor(); }), "No door of costume 5 in this scene");
}

} // namespace

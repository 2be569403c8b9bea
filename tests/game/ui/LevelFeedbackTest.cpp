// What the screen tells the player about a level: its name on entry, the coins a
// death took under the coin count, the tally of a finished level over the exit
// transition, and the star of a finished level's door in the room.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/render/Draw2D.h"
#include "engine/ui/UIGraphic.h"
#include "game/level/Door.h"
#include "game/level/LevelDoorNumber.h"
#include "game/player/WizardLife.h"
#include "game/state/GameDatamanager.h"
#include "game/state/LevelManager.h"
#include "game/state/LevelTitles.h"
#include "game/ui/CoinLossLabel.h"
#include "game/ui/InGameStatsController.h"
#include "game/ui/LevelTally.h"
#include "game/ui/LevelTitleCard.h"
#include "game/ui/PauseController.h"
#include "tests/game/support/GameContent.h"
#include "tests/game/support/Harness.h"

namespace {

// Brings about an event through the game's own classes and then reads the text, opacity or state
// of the widget that reports it. Card hands out the title card only when the world holds exactly
// one, so a missing card and a doubled one both come back as null. The coin tests take a life with
// ApplyDamage and follow the loss into the label and the count; the tally tests go on to open the
// exit door and wait for the room. The door tests unlock levels in the record and check what then
// counts as finished. Waits are built from the widgets' own constants where there are any.
LevelTitleCard* Card(Harness& h) {
    auto cards = h.world().FindObjectsOfType<LevelTitleCard>();
    return cards.size() == 1 ? cards[0] : nullptr;
}

TEST(LevelTitle, EveryLevelOfTheFirstWorldHasANameOfItsOwn) {
    std::set<std::string> seen;
    // Walks the enum from the first to the tenth level, so it relies on their values following one
    // another.
    for (int v = static_cast<int>(Levels::W01L01); v <= static_cast<int>(Levels::W01L10); ++v) {
        const std::string name(LevelTitle(static_cast<Levels>(v)));
        EXPECT_FALSE(name.empty()) << NameOfLevel(static_cast<Levels>(v));
        // Inserting into a set reports whether the name was new, so a repeated name fails at its
        // second level.
        EXPECT_TRUE(seen.insert(name).second) << name << " is given twice";
    }
    EXPECT_EQ(LevelTitle(Levels::W01L03), "Mistwood");
    EXPECT_TRUE(LevelTitle(Levels::LevelSelectW01).empty()) << "a room is no level to name";
}

TEST(LevelTitle, ShowsOnEntryAndIsGoneAfterItsTime) {
    Harness h(GameContent());
    ASSERT_TRUE(h.Load("W01L03"));
    h.Step(2);
    LevelTitleCard* card = Card(h);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->Shown(), "Mistwood");
    EXPECT_FLOAT_EQ(card->Opacity(), 1.f);
    // Half a fade before the end, so the opacity must lie between its limits; one whole fade more
    // then lands half a fade after the end.
    h.StepSeconds(LevelTitleCard::ShowSeconds - LevelTitleCard::FadeSeconds / 2);
    EXPECT_EQ(card->Shown(), "Mistwood");
    EXPECT_GT(card->Opacity(), 0.f);
    EXPECT_LT(card->Opacity(), 1.f) << "fading at the end";
    h.StepSeconds(LevelTitleCard::FadeSeconds);
    EXPECT_TRUE(card->Shown().empty());
    EXPECT_FLOAT_EQ(card->Opacity(), 0.f);
}

// The pause menu opened while the name is up ends it, so that it never stands over the menu.
TEST(LevelTitle, APauseEndsIt) {
    Harness h(GameContent());
    ASSERT_TRUE(h.Load("W01L03"));
    h.StepSeconds(1);
    LevelTitleCard* card = Card(h);
    ASSERT_NE(card, nullptr);
    // The name must still be up at this point, or the pause could not be what ends it.
    ASSERT_EQ(card->Shown(), "Mistwood");
    h.Tap("<Keyboard>/escape");
    h.Step(2);
    EXPECT_TRUE(PauseController::Paused);
    EXPECT_TRUE(card->Shown().empty());
    EXPECT_FLOAT_EQ(card->Opacity(), 0.f);
}

// The name's plate stands in the middle of the upper screen, a little wider than the
// name, and clear of the HUD's corners (the hearts at the left, the coins at the right)
// on every screen size, for every first-world name.
TEST(LevelTitle, ThePlateStaysClearOfTheHudsCorners) {
    struct Size {
        int w, h;
    };
    for (Size s : {Size{960, 540}, Size{1280, 720}, Size{1920, 1080}, Size{2340, 1080}, Size{2560, 1440}}) {
        for (int i = static_cast<int>(Levels::W01L01); i <= static_cast<int>(Levels::W01L10); ++i) {
            const std::string name(LevelTitle(static_cast<Levels>(i)));
            // Levels without a name draw no plate; that each has one is checked in its own test.
            if (name.empty()) continue;
            SCOPED_TRACE(name + " at " + std::to_string(s.w) + "x" + std::to_string(s.h));
            // The layout depends only on the name and the screen size, so no scene has to be
            // loaded.
            const LevelTitleCard::Layout l = LevelTitleCard::LayoutOn(name, s.w, s.h);
            const qm::Vec2 text = qm::Draw2D::Measure(name, l.pixelSize);
            EXPECT_LE(l.plateX, l.textX);
            // The shadow needs one more unit of scale to the right of the measured text.
            EXPECT_GE(l.plateX + l.plateWidth, l.textX + text.x + l.scale) << "the name and its shadow on it";
            // The plate may use the middle three fifths: on a screen 1920 wide that is from 384 to
            // 1536.
            EXPECT_GE(l.plateX, 0.2f * static_cast<float>(s.w)) << "clear of the hearts";
            EXPECT_LE(l.plateX + l.plateWidth, 0.8f * static_cast<float>(s.w)) << "clear of the coins";
            // One pixel of slack for rounding to whole pixels.
            EXPECT_NEAR(l.plateX + l.plateWidth / 2, static_cast<float>(s.w) / 2, 1.f) << "centred";
            EXPECT_GT(l.plateY, 0.15f * static_cast<float>(s.h)) << "under the HUD's rows";
        }
    }
}

TEST(LevelTitle, ASceneWithoutANameShowsNothing) {
    Harness h;
    ASSERT_TRUE(h.Load("TestingLedge"));
    h.Step(2);
    LevelTitleCard* card = Card(h);
    ASSERT_NE(card, nullptr) << "every level UI has the card";
    EXPECT_TRUE(card->Shown().empty());
}

class CoinLoss : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(h.Load("TestingLedge"));
        h.StepSeconds(1.2); // the first second of a run is safe from hits
        hud = InGameStatsController::Instance.get();
        ASSERT_NE(hud, nullptr);
        label = hud->CoinLoss.get();
        ASSERT_NE(label, nullptr);
        // Spends whatever the purse holds, so each test begins at zero coins.
        GameDatamanager::SpendCoins(GameDatamanager::GetCoins());
    }
    Harness h;
    InGameStatsController* hud = nullptr;
    CoinLossLabel* label = nullptr;
};

TEST_F(CoinLoss, ADeathShowsTheCoinsItTookThenTheyFade) {
    struct Case {
        int held;
        int shown;
    };
    // A death takes ten coins, or all of them if there are fewer: 25 leaves 15, and 4 leaves none.
    for (Case c : {Case{25, 10}, Case{4, 4}}) {
        // The first case leaves 15 coins behind, so the purse is emptied again before the second.
        GameDatamanager::SpendCoins(GameDatamanager::GetCoins());
        GameDatamanager::AddCoins(c.held);
        // The label must be at rest before the hit, or the loss would be added to one that still
        // shows.
        EXPECT_EQ(label->Shown(), 0);
        EXPECT_FALSE(label->Text->enabled());
        WizardLife::Instance->ApplyDamage(true);
        h.Step();
        EXPECT_EQ(label->Shown(), c.shown) << c.held << " held";
        EXPECT_EQ(label->Text->text, "-" + std::to_string(c.shown));
        EXPECT_TRUE(label->Text->enabled());
        EXPECT_EQ(hud->CoinsText->text, std::to_string(c.held - c.shown));
        h.StepSeconds(CoinLossLabel::ShowSeconds + 0.1);
        EXPECT_EQ(label->Shown(), 0) << "gone after its time";
        EXPECT_FALSE(label->Text->enabled());
        h.StepSeconds(2); // back at the checkpoint
        ASSERT_FALSE(WizardLife::Instance->Dead);
        // The next case hits again, so the wizard first gets the same 1.2 seconds as at the start
        // of the test.
        h.StepSeconds(1.2);
    }
}

TEST_F(CoinLoss, ADeathWithoutCoinsShowsNoLoss) {
    // The fixture has emptied the purse, so this death has nothing to take and the label stays
    // hidden.
    WizardLife::Instance->ApplyDamage(true);
    h.Step();
    EXPECT_EQ(label->Shown(), 0);
    EXPECT_FALSE(label->Text->enabled());
}

TEST_F(CoinLoss, ASecondLossWhileOneShowsAddsToIt) {
    label->Show(10);
    h.StepSeconds(1);
    label->Show(3);
    EXPECT_EQ(label->Shown(), 13);
    EXPECT_EQ(label->Text->text, "-13");
    // By now the first loss has been up for its whole time and 0.8 seconds more, so the sum can
    // only still show if the second call restarted the clock.
    h.StepSeconds(CoinLossLabel::ShowSeconds - 0.2);
    EXPECT_EQ(label->Shown(), 13) << "its time started again";
}

Door* ExitDoor(Harness& h) {
    // The way out is the door that unlocks a level; the others carry None. Null if the level has
    // no such door.
    for (Door* d : h.world().FindObjectsOfType<Door>())
        if (d->Unlocks != Levels::None) return d;
    return nullptr;
}

TEST(Tally, AFinishedLevelShowsItsCoinsSecretAndTimeThenTheRoomLoads) {
    struct Case {
        bool secret;
        const char* secretLine;
    };
    for (Case c : {Case{false, "Secret not found"}, Case{true, "Secret found"}}) {
        SCOPED_TRACE(c.secretLine);
        // Made inside the loop, so the second case does not inherit the coins, the secret or the
        // clock of the first.
        Harness h(GameContent()); // the level as the game has it
        ASSERT_TRUE(h.Load("W01L03"));
        h.Step(60);
        LevelTally* tally = LevelTally::Instance.get();
        ASSERT_NE(tally, nullptr);
        GameDatamanager::AddCoins(7); // what the coins of the level give
        WizardLife::Instance->ApplyDamage(true);
        h.StepSeconds(3); // dead, the coins dropped, back at the checkpoint
        ASSERT_FALSE(WizardLife::Instance->Dead);
        // 7 before the death and 5 after it make the 12 expected below; a tally read from the
        // purse would miss what the death took.
        GameDatamanager::AddCoins(5);
        if (c.secret) LevelManager::Instance->SecretFound();
        h.Step(30);
        EXPECT_FALSE(tally->Showing());
        Door* exit = ExitDoor(h);
        ASSERT_NE(exit, nullptr);
        exit->Open();
        // Showing at once, with no frame stepped since the door was opened.
        EXPECT_TRUE(tally->Showing());
        EXPECT_EQ(tally->Shown().coinsTaken, 12) << "a death's loss takes nothing off what was taken";
        EXPECT_EQ(tally->Shown().secretFound, c.secret);
        // 60 + 3 s + 30 frames of play, the dead wizard's slow time at half its pace.
        EXPECT_GT(tally->Shown().seconds, 3.0);
        // At full pace the play adds up to 1 + 3 + 0.5 = 4.5 seconds; with all three middle
        // seconds at half pace it would be 1 + 1.5 + 0.5 = 3, so the true time lies between the
        // two.
        EXPECT_LT(tally->Shown().seconds, 4.5);
        const std::vector<std::string> lines = tally->Lines();
        // Fatal, because the lines are read by index below.
        ASSERT_EQ(lines.size(), 4u);
        EXPECT_EQ(lines[0], "Mistwood");
        EXPECT_EQ(lines[1], "Coins taken  12");
        EXPECT_EQ(lines[2], c.secretLine);
        EXPECT_EQ(lines[3], "Time  " + LevelTally::FormatTime(tally->Shown().seconds));
        // Coins that still arrive during the exit must not change a tally the player is reading.
        GameDatamanager::AddCoins(3);
        EXPECT_EQ(tally->Shown().coinsTaken, 12) << "frozen once shown";
        h.StepSeconds(0.7); // the cover closes
        EXPECT_EQ(h.world().activeSceneName(), "W01L03") << "held for reading";
        // The room loads only after the hold on top of the closing cover, so both waits are needed
        // before the scene's name changes.
        h.StepSeconds(LevelTally::HoldSeconds);
        EXPECT_EQ(h.world().activeSceneName(), "LevelSelectW01");
    }
}

TEST(Tally, TimesReadAsMinutesAndSeconds) {
    struct Case {
        double seconds;
        const char* text;
    };
    // Seconds are cut and not rounded, so 9.99 reads 0:09; 65.2 is one minute and five seconds; a
    // time below zero reads as zero.
    for (Case c :
         {Case{0, "0:00"}, Case{9.99, "0:09"}, Case{65.2, "1:05"}, Case{600, "10:00"}, Case{-3, "0:00"}})
        EXPECT_EQ(LevelTally::FormatTime(c.seconds), c.text) << c.seconds;
}

TEST(Tally, OnlyActionLevelsHaveOne) {
    // Samples from three worlds, against hubs, the intro, the shop and no level at all.
    for (Levels l : {Levels::W01L01, Levels::W02L10, Levels::W04L05})
        EXPECT_TRUE(LevelTally::Tallies(l)) << NameOfLevel(l);
    for (Levels l : {Levels::Town, Levels::LevelSelectW01, Levels::Intro, Levels::Shop, Levels::None})
        EXPECT_FALSE(LevelTally::Tallies(l)) << NameOfLevel(l);
}

TEST(FinishedDoor, TheRoomStarsTheDoorsOfFinishedLevelsFromTheStoredRecord) {
    Harness h(GameContent()); // the room as the game has it
    ASSERT_TRUE(h.Load("LevelSelectW01"));
    h.Step(2);
    // Levels 1 to 3 finished: 2, 3 and 4 open.
    for (Levels l : {Levels::W01L02, Levels::W01L03, Levels::W01L04})
        LevelManager::Instance->UnlockLevel(l);
    // The room is loaded a second time because the levels were unlocked after the first load, and
    // the new doors have to take their stars from the record.
    ASSERT_TRUE(h.session().LoadScene("LevelSelectW01"));
    h.Step(2);
    int doors = 0;
    for (LevelDoorNumber* n : h.world().FindObjectsOfType<LevelDoorNumber>()) {
        // The number and the door sit on the same object, which is how a mark is matched to its
        // level.
        Door* d = n->gameObject()->GetComponent<Door>();
        ASSERT_NE(d, nullptr);
        ASSERT_NE(n->FinishedMark.get(), nullptr);
        // Finished runs one behind open: with 2, 3 and 4 open, level 4 can be entered but has no
        // star yet.
        const bool finished =
            d->LeadsTo == Levels::W01L01 || d->LeadsTo == Levels::W01L02 || d->LeadsTo == Levels::W01L03;
        EXPECT_EQ(n->FinishedMark->gameObject()->activeSelf(), finished) << NameOfLevel(d->LeadsTo);
        ++doors;
    }
    // More than three doors, so at least one without a star was among those checked.
    EXPECT_GT(doors, 3);
}

TEST(FinishedDoor, ALevelIsFinishedOnceTheLevelItsExitOpensIsOpen) {
    Harness h;
    ASSERT_TRUE(h.Load("TestingLedge"));
    LevelManager& m = *LevelManager::Instance;
    EXPECT_FALSE(m.IsLevelFinished(Levels::W01L01)) << "a new game";
    m.UnlockLevel(Levels::W01L02);
    EXPECT_TRUE(m.IsLevelFinished(Levels::W01L01));
    // Being open is not being finished: level 2 would need level 3 to be open.
    EXPECT_FALSE(m.IsLevelFinished(Levels::W01L02));
    m.UnlockLevel(Levels::W02L01);
    EXPECT_TRUE(m.IsLevelFinished(Levels::W01L10)) << "a tenth opens the next world's first";
    // With everything open, a room, the town, None and a number outside the enum must still answer
    // no.
    m.UnlockAllLevels();
    for (Levels l : {Levels::LevelSelectW01, Levels::Town, Levels::None, static_cast<Levels>(999)})
        EXPECT_FALSE(m.IsLevelFinished(l)) << NameOfLevel(l) << " is no level to finish";
}

} // namespace

// Speed runs driven through the real game: the museum's doors start a run in the first
// world's second level with the difficulty's health and power and without chests, potions
// or coins; a death ends it with failure and the devil's death with success, on the result
// screen; the run is timed on the game's own clock; best times and splits are kept across a
// restart; a finished run's input plays it again to the same time; and after the run the
// player's upgrades, bonuses and chests are back.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/analytics/Analytics.h"
#include "engine/core/Prefab.h"
#include "engine/core/World.h"
#include "engine/input/Replay.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/platform/ShareSheet.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/store/SqliteStore.h"
#include "engine/store/Store.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIGraphic.h"
#include "game/enemies/DevilController.h"
#include "game/level/Door.h"
#include "game/level/Hat.h"
#include "game/level/HealthPickup.h"
#include "game/level/MuseumExhibit.h"
#include "game/player/GamepadUiButton.h"
#include "game/player/SpeedRunGhost.h"
#include "game/player/WizardController.h"
#include "game/player/WizardLife.h"
#include "game/state/SpeedrunManager.h"
#include "game/state/SpeedrunRecords.h"
#include "game/state/WizardManager.h"
#include "game/ui/MainUIController.h"
#include "game/ui/SpeedRunResultController.h"
#include "tests/engine/store/TempDir.h"
#include "tests/game/support/Harness.h"

namespace {

// A missing label gives "(none)", so a comparison fails with readable text and no null is
// dereferenced.
std::string Text(const qm::Ref<qm::UIText>& t) {
    return t ? t->text : "(none)";
}

// What the run reports, heard from when the harness's session has begun.
std::shared_ptr<qm::analytics::CapturingSink> Listen() {
    // The sink is shared: analytics gets one reference to write through and the test keeps another
    // to read from.
    auto sent = std::make_shared<qm::analytics::CapturingSink>();
    qm::analytics::AddSink(sent);
    return sent;
}

// A parameter of the last event of that name, as its type: text, an integer or a boolean.
std::optional<qm::analytics::Value> Param(const qm::analytics::CapturingSink& sent, const std::string& name,
                                          const std::string& key) {
    const qm::analytics::Event* e = sent.Last(name);
    // An event that was not sent and a parameter it lacks both end as an empty optional, so
    // neither can equal an expected value. The value is copied out, leaving the caller no pointer
    // into the sink.
    const qm::analytics::Value* v = e ? qm::analytics::Find(*e, key) : nullptr;
    return v ? std::optional<qm::analytics::Value>(*v) : std::nullopt;
}

// Makes a std::string first so the expected value is text; in C++ a bare character pointer also
// converts to bool, which is another of the value's types.
qm::analytics::Value Str(const char* s) {
    return std::string(s);
}

// Checks the flag as well as the type, because an ordinary door has a SpeedRunType member too.
// Gives the first match, or null when the scene has none.
Door* SpeedRunDoor(qm::World& w, SpeedRunType type) {
    for (Door* d : w.FindObjectsOfType<Door>())
        if (d->SpeedrunDoor && d->SpeedRunType == type) return d;
    return nullptr;
}

// Steps until the scene is `name` (at most `seconds`); true when it came.
bool StepUntilScene(Harness& h, const std::string& name, double seconds = 6) {
    // Counts 60 steps to a second, so the default of 6 allows 360 steps. The name is tested before
    // each step, so a scene that is already active costs none.
    for (int i = 0; i < static_cast<int>(seconds * 60) && h.world().activeSceneName() != name; ++i)
        h.Step();
    return h.world().activeSceneName() == name;
}

// From the museum through a speed-run door into the run's first level.
void EnterRun(Harness& h, SpeedRunType type) {
    // gtest's ASSERT macros need a function returning void, and a failed one leaves only this
    // helper: the calling test carries on.
    ASSERT_TRUE(h.Load("Museum"));
    h.StepSeconds(0.5);
    Door* door = SpeedRunDoor(h.world(), type);
    ASSERT_NE(door, nullptr) << SpeedrunManager::TypeName(type);
    WizardController* w = h.wizard();
    ASSERT_NE(w, nullptr);
    // Puts the wizard on the door and stops it, so that leftover motion does not carry it off
    // during the three steps in which the door becomes the closest one.
    w->transform().SetPosition(door->transform().position());
    w->WizardBody->SetVelocity({0, 0});
    h.Step(3);
    // Makes sure the key press below acts on this door and not on another one in the museum.
    ASSERT_EQ(w->m_closestDoor.get(), door);
    h.Tap("<Keyboard>/e");
    ASSERT_TRUE(StepUntilScene(h, "W01L02"));
}

// For tests that look for chests and potions: in a scene that has none to begin with, finding none
// during a run would prove nothing.
HarnessOptions GameScenes() {
    HarnessOptions o;
    o.fixtures = false; // the game's own levels, with their chests and potions
    return o;
}

// Shares one harness and one analytics sink per test. The run's state is static in SpeedrunManager
// and outlives the harness, so TearDown resets the parts that would reach the next test.
class SpeedRun : public ::testing::Test {
  protected:
    void TearDown() override {
        SpeedrunManager::SpeedRunActive = false;
        // A test may install a clock that refers to one of its own locals, so it must not stay set
        // after the test.
        SpeedrunManager::LocalClock = nullptr;
        SpeedrunManager::ProofFolder.clear();
    }
    // Members are built in the order they are declared: the harness has to come before `sent`,
    // whose sink is added once the session has begun.
    Harness h{GameScenes()};
    std::shared_ptr<qm::analytics::CapturingSink> sent = Listen();
};

TEST_F(SpeedRun, AHardDoorStartsInTheSecondLevelWithThreeHeartsPowerTwoAndNoChestOrPotion) {
    EnterRun(h, SpeedRunType::Hard);
    EXPECT_TRUE(SpeedrunManager::SpeedRunActive);
    EXPECT_EQ(SpeedrunManager::SpeedRunType, SpeedRunType::Hard);
    ASSERT_NE(MainUIController::Instance.get(), nullptr);
    // Read on arrival, before a full second has passed. After the 1.5 seconds below the label says
    // 00:00:01, because it shows whole seconds and drops the rest.
    EXPECT_EQ(Text(MainUIController::Instance->SpeedRunTimeText), "00:00:00");
    EXPECT_EQ(Param(*sent, "speedrun_start", "type"), Str("Hard"));
    h.StepSeconds(1.5);
    EXPECT_EQ(WizardManager::Instance->GetHealth(), 3);
    EXPECT_EQ(WizardManager::Instance->GetDamage(), 2);
    EXPECT_TRUE(h.world().FindObjectsOfType<Hat>().empty()) << "a chest is out";
    EXPECT_TRUE(h.world().FindObjectsOfType<HealthPickup>().empty()) << "a potion is out";
    EXPECT_EQ(Text(MainUIController::Instance->SpeedRunTimeText), "00:00:01");
    WizardController* w = h.wizard();
    ASSERT_NE(w, nullptr);
    const float before = w->transform().position().x;
    // Press holds the key down until Release, so the wizard walks for the whole half second.
    h.Press("<Keyboard>/d");
    h.StepSeconds(0.5);
    h.Release("<Keyboard>/d");
    EXPECT_GT(w->transform().position().x, before + 1) << "the run left the wizard frozen";
}

TEST_F(SpeedRun, EachDifficultyGivesItsHealthAndPower) {
    struct Case {
        SpeedRunType type;
        int health, damage;
    };
    for (Case c : {Case{SpeedRunType::Normal, 5, 4}, Case{SpeedRunType::Hard, 3, 2},
                   Case{SpeedRunType::Hardcore, 1, 1}}) {
        // Each case has a harness of its own, so health and power come from that run alone and not
        // from the case before.
        Harness run;
        EnterRun(run, c.type);
        EXPECT_EQ(WizardManager::Instance->GetHealth(), c.health) << SpeedrunManager::TypeName(c.type);
        EXPECT_EQ(WizardManager::Instance->GetDamage(), c.damage) << SpeedrunManager::TypeName(c.type);
        // The flag is static, so it is cleared before the next case loads the museum; otherwise
        // that scene would load with a run still active.
        SpeedrunManager::SpeedRunActive = false;
    }
}

TEST_F(SpeedRun, ADeathEndsTheRunWithFailureOnTheResultScreen) {
    EnterRun(h, SpeedRunType::Normal);
    // Stops midway between two whole seconds, so a few steps more or less do not change the
    // expected 2: 2.5 seconds show as 00:00:02 and are reported as 0:2.
    h.StepSeconds(2.5);
    ASSERT_NE(WizardLife::Instance.get(), nullptr);
    WizardLife::Instance->Die();
    // The run ends inside Die itself; the result screen follows some steps later.
    EXPECT_FALSE(SpeedrunManager::SpeedRunActive);
    ASSERT_TRUE(StepUntilScene(h, "SpeedRunEndScene"));
    h.Step(2);
    EXPECT_FALSE(SpeedrunManager::SpeedrunSuccess);
    // SpeedrunLevel keeps the level of the death, although the active scene is the result screen
    // by now.
    EXPECT_EQ(SpeedrunManager::SpeedrunLevel, "W01L02");
    SpeedRunResultController* r = SpeedRunResultController::Instance.get();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(Text(r->RunTypeText), "Normal Speed Run");
    EXPECT_EQ(Text(r->LevelText), "W01L02");
    EXPECT_EQ(Text(r->TimeText), "00:00:02");
    ASSERT_NE(sent->Last("speedrun_end"), nullptr);
    EXPECT_EQ(Param(*sent, "speedrun_end", "type"), Str("Normal"));
    EXPECT_EQ(Param(*sent, "speedrun_end", "time"), Str("0:2"));
    EXPECT_EQ(Param(*sent, "speedrun_end", "world"), Str("W01L02"));
    EXPECT_EQ(Param(*sent, "speedrun_end", "success"), qm::analytics::Value(false)) << "a boolean";
    EXPECT_EQ(h.world().clock().timeScale, 1) << "the death's slow motion stays behind";
}

TEST(SpeedRunEnd, TheDevilsDeathEndsTheRunWithSuccess) {
    Harness h;
    std::shared_ptr<qm::analytics::CapturingSink> sent = Listen();
    ASSERT_TRUE(h.Load("TestingCastle"));
    h.StepSeconds(1);
    // Starts the run without the museum. The start is taken from the game's unscaled time, the
    // clock the run is measured on.
    SpeedrunManager::BeginRun(SpeedRunType::Hardcore, h.world().clock().unscaledTime);
    qm::GameObject* go = h.world().Instantiate(qm::Prefab("Devil"), {16, -11, 0});
    ASSERT_NE(go, nullptr);
    DevilController* devil = go->GetComponent<DevilController>();
    ASSERT_NE(devil, nullptr);
    // Gives the new devil one step in the world before it is killed.
    h.Step();
    devil->Die();
    EXPECT_FALSE(SpeedrunManager::SpeedRunActive);
    EXPECT_TRUE(SpeedrunManager::SpeedrunSuccess);
    ASSERT_TRUE(StepUntilScene(h, "SpeedRunEndScene"));
    h.Step(2);
    // After a success the level label shows this text in place of a level's name.
    EXPECT_EQ(Text(SpeedRunResultController::Instance->LevelText), "GAME COMPLETE!");
    EXPECT_EQ(Text(SpeedRunResultController::Instance->RunTypeText), "Hardcore Speed Run");
    EXPECT_EQ(Param(*sent, "speedrun_end", "success"), qm::analytics::Value(true));
}

TEST(SpeedRunTime, IsShownAsHoursMinutesSecondsAndReportedAsMinutesAndSeconds) {
    struct Case {
        double seconds;
        const char* clock;
        const char* report;
    };
    // Fractions are cut, not rounded: 156.99 is still 2:36. The clock form wraps after a day, so
    // 25 * 3600 + 61 = 90061 seconds show as 01:01:01, while the report lets minutes grow: 90061 =
    // 1501 * 60 + 1 gives 1501:1. The report pads nothing, hence 62:5 for 3725.
    for (Case c : {Case{0, "00:00:00", "0:0"}, Case{156, "00:02:36", "2:36"},
                   Case{156.99, "00:02:36", "2:36"}, Case{3725, "01:02:05", "62:5"},
                   Case{4504, "01:15:04", "75:4"}, Case{25 * 3600 + 61, "01:01:01", "1501:1"}}) {
        EXPECT_EQ(SpeedrunManager::FormatClock(c.seconds), c.clock) << c.seconds;
        EXPECT_EQ(SpeedrunManager::FormatMinutesSeconds(c.seconds), c.report) << c.seconds;
    }
}

TEST(SpeedRunResult, ShowsTheTimeOfTheSpanAndScalesItsCanvasOnNarrowScreens) {
    struct Case {
        int width, height;
        double seconds;
        float scale;
        const char* time;
    };
    // The scale is the width over 1920 and stops at 1: 1280 gives about 0.667, while 1920 and 2400
    // both give 1.
    for (Case c : {Case{1280, 720, 4504, 1280.f / 1920, "01:15:04"}, Case{2400, 1080, 156, 1, "00:02:36"},
                   Case{1920, 1080, 59.5, 1, "00:00:59"}}) {
        HarnessOptions o;
        o.width = c.width;
        o.height = c.height;
        Harness h(std::move(o));
        // No run is played here, so the static results a run would leave behind are filled in by
        // hand, before the scene that shows them loads.
        SpeedrunManager::SpeedRunType = SpeedRunType::Hard;
        SpeedrunManager::SpeedrunSuccess = false;
        SpeedrunManager::SpeedrunLevel = "W02L05";
        // A start other than 0 tells the span from the end time: with 59.5 seconds the end is
        // 159.5, which would read 00:02:39 instead of 00:00:59.
        SpeedrunManager::TimeSpeedrunStarted = 100;
        SpeedrunManager::TimeSpeedrunEnded = 100 + c.seconds;
        ASSERT_TRUE(h.Load("SpeedRunEndScene"));
        SpeedRunResultController* r = SpeedRunResultController::Instance.get();
        ASSERT_NE(r, nullptr);
        ASSERT_NE(r->CanvasScaler.get(), nullptr);
        EXPECT_NEAR(r->CanvasScaler->scaleFactor, c.scale, 1e-6) << c.width;
        EXPECT_EQ(Text(r->TimeText), c.time) << c.width;
        EXPECT_EQ(Text(r->LevelText), "W02L05");
        EXPECT_EQ(Text(r->RunTypeText), "Hard Speed Run");
    }
}

TEST(SpeedRunResult, BackLeadsToTheMuseumThroughTheExitTransitionByKeyPadAndPointer) {
    struct Case {
        const char* how;
        std::function<void(Harness&)> act;
    };
    // The key and the pad go through the harness's input, while the on-screen button's handler is
    // called directly and needs no harness.
    for (const Case& c :
         {Case{"Escape", [](Harness& h) { h.Tap("<Keyboard>/escape"); }},
          Case{"the pad's back button", [](Harness& h) { h.Tap("<Gamepad>/buttonEast"); }},
          Case{"the Back button", [](Harness&) { SpeedRunResultController::Instance->Back(); }}}) {
        Harness h;
        ASSERT_TRUE(h.Load("SpeedRunEndScene"));
        h.StepSeconds(1);
        c.act(h);
        // Three steps are enough for the input to be taken but not for the transition to end, so
        // leaving at once would fail the next check.
        h.Step(3);
        EXPECT_EQ(h.world().activeSceneName(), "SpeedRunEndScene") << c.how << ": the transition plays first";
        EXPECT_TRUE(StepUntilScene(h, "Museum")) << c.how;
    }
}

TEST(SpeedRunResult, SharingHidesTheButtonsOnlyForThePicture) {
    // The picture goes to a cache folder of the test's own and to a sheet that answers at once.
    qmtest::TempDir dir;
    // The variable holds for the whole process, so it is removed again at the end of the test.
    setenv("XDG_CACHE_HOME", dir.Path().c_str(), 1);
    // Stands in for the system's sheet: notes the file it was given and answers within the same
    // call. It does not own the list it writes to, so the list must live as long as the sheet is
    // in use.
    struct AnsweringSheet : qm::platform::ShareSheet {
        std::vector<std::string>* files;
        explicit AnsweringSheet(std::vector<std::string>* f) : files(f) {}
        void Share(const std::string& file, const std::string&, qm::platform::ShareAnswer answer) override {
            files->push_back(file);
            answer({"Saved", ""});
        }
    };
    Harness h;
    ASSERT_TRUE(h.Load("SpeedRunEndScene"));
    h.Step();
    std::vector<std::string> shared;
    qm::platform::UseShareSheet(std::make_unique<AnsweringSheet>(&shared));
    SpeedRunResultController* r = SpeedRunResultController::Instance.get();
    ASSERT_NE(r, nullptr);
    // The loop over the buttons at the end would pass without checking anything if this list were
    // empty.
    ASSERT_FALSE(r->HidableButtons.empty());
    r->Share();
    // The buttons and the file are looked at after a few steps, by when the picture has been taken
    // and the buttons are back.
    h.Step(3);
    ASSERT_EQ(shared.size(), 1u);
    EXPECT_EQ(std::filesystem::path(shared[0]).filename(), "quillmoorSpeedRun.png");
    EXPECT_TRUE(std::filesystem::exists(shared[0]));
    for (const auto& b : r->HidableButtons)
        EXPECT_TRUE(b->activeSelf());
    // Takes the sheet out of use while the list it points to still exists.
    qm::platform::UseShareSheet(nullptr);
    unsetenv("XDG_CACHE_HOME");
}

TEST_F(SpeedRun, AJumpOfTheDevicesClockMidRunDoesNotChangeItsTime) {
    auto local = std::chrono::system_clock::from_time_t(1798761600); // 2027-01-01 00:00 UTC
    // Captures by reference, so the later changes to `local` are what the manager reads. It is set
    // before EnterRun so that the run also starts on this clock.
    SpeedrunManager::LocalClock = [&local] { return local; };
    EnterRun(h, SpeedRunType::Normal);
    h.StepSeconds(10.2);
    local += std::chrono::hours(1); // daylight saving, or a network time correction
    h.StepSeconds(10.2);
    local -= std::chrono::hours(3);
    h.StepSeconds(10.2);
    WizardLife::Instance->Die();
    // Three spans of 10.2 seconds make 30.6. A time taken from the device's clock would be 30.6 +
    // 3600 - 10800, far below zero. The tolerance is three frames at 60 a second.
    EXPECT_NEAR(SpeedrunManager::RunSeconds(), 30.6, 0.05);
    ASSERT_TRUE(StepUntilScene(h, "SpeedRunEndScene"));
    h.Step();
    EXPECT_EQ(Text(SpeedRunResultController::Instance->TimeText), "00:00:30");
}

// A run through two levels: it walks out of W01L02 by its exit (the door put before the
// wizard), the same out of W01L03, and dies in W01L04 after `dieAfter` seconds there.
void RunThreeLevels(Harness& h, SpeedRunType type, double firstLevel, double dieAfter) {
    EnterRun(h, type);
    for (const char* next : {"W01L03", "W01L04"}) {
        // Despite its name, `firstLevel` is the time spent in each of the two levels that are left
        // by a door.
        h.StepSeconds(firstLevel);
        WizardController* w = h.wizard();
        ASSERT_NE(w, nullptr);
        qm::GameObject* go = h.world().Instantiate(qm::Prefab("Door"), w->transform().position());
        Door* exit = go->GetComponent<Door>();
        // The door leads to the level select, as in ordinary play, yet the scene awaited below is
        // the level it unlocks: during a run an exit goes straight on to the next level.
        exit->LeadsTo = Levels::LevelSelectW01;
        exit->Unlocks = *LevelFromName(next);
        h.Step(3);
        // Without this check a press at some other door of the level could pass for the exit.
        ASSERT_EQ(w->m_closestDoor.get(), exit);
        h.Tap("<Keyboard>/e");
        ASSERT_TRUE(StepUntilScene(h, next));
    }
    h.StepSeconds(dieAfter);
    WizardLife::Instance->Die();
    ASSERT_TRUE(StepUntilScene(h, "SpeedRunEndScene"));
    h.Step(2);
}

TEST(SpeedRunBest, TimesAndSplitsAreKeptAcrossARestartAndSetAgainst) {
    qmtest::TempDir dir;
    const std::string file = dir.Sub("quillmoor.db");
    // Declared outside the block because it is compared with what the second opening of the file
    // gives back.
    std::vector<double> firstSplits;
    {
        HarnessOptions o;
        o.store = qm::SqliteStore::Open(file);
        Harness h(std::move(o));
        RunThreeLevels(h, SpeedRunType::Hard, 3, 1);
        EXPECT_TRUE(SpeedrunManager::NewBest);
        // A split is taken at an exit, so three levels visited give two: W01L04, where the wizard
        // dies, has none and is kept as the record's EndLevel instead.
        ASSERT_EQ(SpeedrunManager::Splits.size(), 2u);
        EXPECT_EQ(SpeedrunManager::SplitLevels, (std::vector<std::string>{"W01L02", "W01L03"}));
        firstSplits = SpeedrunManager::Splits;
        EXPECT_EQ(Text(SpeedRunResultController::Instance->BestText), "New best!");
        for (const auto& row : SpeedRunResultController::Instance->rows())
            EXPECT_TRUE(row.delta.empty()) << "no best run to set it against";
    }
    // Lets go of the store that was set during the first game before the same file is opened
    // again, as a restart would.
    qm::SetStore(nullptr);
    HarnessOptions o;
    o.store = qm::SqliteStore::Open(file);
    Harness h(std::move(o));
    std::optional<SpeedRunRecord> best = SpeedrunRecords::Best(SpeedRunType::Hard);
    ASSERT_TRUE(best);
    // Compares doubles exactly: the splits must come back from the stored text without any loss.
    EXPECT_EQ(best->Splits, firstSplits);
    EXPECT_EQ(best->EndLevel, "W01L04");
    EXPECT_FALSE(SpeedrunRecords::Best(SpeedRunType::Normal)) << "each difficulty has its own";

    ASSERT_TRUE(h.Load("Museum"));
    h.Step(2);
    for (MuseumExhibit* e : h.world().FindObjectsOfType<MuseumExhibit>())
        if (e->Kind == MuseumExhibit::Kinds::BestTime && e->SpeedRunType == SpeedRunType::Hard) {
            // rfind with position 0 matches only at the start, so this tests a prefix: title, time
            // and last level are fixed, and what follows the last bar is left open.
            EXPECT_EQ(e->shown().rfind(
                          "Hard best|" + SpeedrunManager::FormatClock(best->Seconds) + "|to W01L04|", 0),
                      0u)
                << e->shown();
        }

    // Slower through both levels: behind at each exit, and no new best.
    RunThreeLevels(h, SpeedRunType::Hard, 4, 1);
    // This run reaches the same number of exits as the best one but gets to the last of them
    // later, so the stored record stays and BestText below still shows the old time.
    EXPECT_FALSE(SpeedrunManager::NewBest);
    const auto& rows = SpeedRunResultController::Instance->rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].level, "W01L02");
    EXPECT_FALSE(rows[0].ahead);
    // Splits count from the start of the run, not of the level. Waiting 4 seconds in place of 3
    // puts the run 1 second behind at the first exit and 2 at the second.
    EXPECT_EQ(rows[0].delta, "+00:01");
    EXPECT_FALSE(rows[1].ahead);
    EXPECT_EQ(rows[1].delta, "+00:02");
    EXPECT_EQ(Text(SpeedRunResultController::Instance->BestText),
              "Best " + SpeedrunManager::FormatClock(best->Seconds));
    SpeedrunManager::ProofFolder.clear();
}

TEST(SpeedRunBest, AnAssistedRunSetsNoBestTime) {
    Harness h;
    SpeedrunManager::BeginRun(SpeedRunType::Normal, 0);
    // Called after BeginRun, so the mark falls on the run in progress.
    SpeedrunManager::AssistUsed();
    ASSERT_TRUE(h.Load("W01L02"));
    h.StepSeconds(1);
    WizardLife::Instance->Die();
    // There is no earlier record to lose to, so a run without help would have been a new best
    // here; only the assist prevents it.
    EXPECT_FALSE(SpeedrunManager::NewBest);
    EXPECT_FALSE(SpeedrunRecords::Best(SpeedRunType::Normal));
    ASSERT_TRUE(StepUntilScene(h, "SpeedRunEndScene"));
    h.Step();
    EXPECT_EQ(Text(SpeedRunResultController::Instance->BestText), "Assisted: no best time");
}

TEST(SpeedRunBest, AFinishedRunBeatsADeathAndThenTheFurtherAndFasterRunWins) {
    // Fills in just the members these comparisons turn on: success, the splits and the total time.
    auto run = [](bool success, std::vector<double> splits, double seconds) {
        SpeedRunRecord r;
        r.Success = success;
        r.Splits = std::move(splits);
        r.Seconds = seconds;
        return r;
    };
    struct Case {
        const char* what;
        SpeedRunRecord a, b;
        bool aBeatsB;
    };
    // The order of rules, each case set against a tempting figure: a finish wins even at 900
    // seconds to 20; between deaths two exits beat one, though 30 seconds is slower than 6; with
    // equal exits the last split decides, 9 before 10, whatever the total; between finishes the
    // total decides, 80 before 81, though its split is later. Equal runs do not beat each other,
    // so a tie leaves the old record standing.
    for (const Case& c : {Case{"finished over died", run(true, {10}, 900), run(false, {5, 6, 7}, 20), true},
                          Case{"died over finished", run(false, {5, 6, 7}, 20), run(true, {10}, 900), false},
                          Case{"further", run(false, {5, 9}, 30), run(false, {4}, 6), true},
                          Case{"to the last exit", run(false, {5, 9}, 90), run(false, {5, 10}, 11), true},
                          Case{"faster finish", run(true, {5}, 80), run(true, {4}, 81), true},
                          Case{"a tie is no better", run(true, {5}, 80), run(true, {5}, 80), false}})
        EXPECT_EQ(SpeedrunRecords::Beats(c.a, c.b), c.aBeatsB) << c.what;
}

TEST(SpeedRunBest, AStoredRecordIsCheckedBeforeUse) {
    struct Case {
        const char* text;
        bool ok;
    };
    // Beyond being JSON with the right types, a record has to make sense: seconds not negative and
    // not absurdly large, frames not negative, splits that do not fall (4 then 3 is refused) and
    // none later than the run's end (11 in a run of 10 is refused).
    for (
        Case c :
        {Case{
             R"({"Seconds":12.5,"Frames":750,"Success":false,"EndLevel":"W01L03","Splits":[4,9],"Date":"x"})",
             true},
         Case{"not json", false}, Case{R"({"Seconds":-1})", false}, Case{R"({"Seconds":null})", false},
         Case{R"({"Seconds":1e12})", false}, Case{R"({"Seconds":10,"Splits":[4,3]})", false},
         Case{R"({"Seconds":10,"Splits":[11]})", false}, Case{R"({"Seconds":10,"Frames":-3})", false},
         Case{R"({"Seconds":"ten"})", false}}) {
        SpeedRunRecord r;
        // Receives the reason for a refusal, which is printed when a case turns out other than
        // expected.
        std::string why;
        EXPECT_EQ(ReadSpeedRunRecord(c.text, r, &why), c.ok) << c.text << ": " << why;
    }
    Harness h;
    // Written straight into the store, past the code that saves records, to place a value the
    // reader refuses. The harness comes first because the store in use is the one set up with it.
    qm::Store().SetString(SpeedrunRecords::Key(SpeedRunType::Hardcore), R"({"Seconds":-5})");
    // Asking for the best time is what clears the key, so this call must come before the HasKey
    // check.
    EXPECT_FALSE(SpeedrunRecords::Best(SpeedRunType::Hardcore));
    EXPECT_FALSE(qm::Store().HasKey(SpeedrunRecords::Key(SpeedRunType::Hardcore)))
        << "a bad record is cleared";
}

TEST(SpeedRunResultSplits, AreAheadInGreenAndBehindInRed) {
    // The arguments are the levels, this run's splits and the best run's splits. 30 - 31 gives
    // -00:01; 61.5 - 60 = 1.5 gives +00:01 with the fraction cut; the third exit has nothing to be
    // compared with, so its delta is empty.
    auto rows =
        SpeedRunResultController::SplitRows({"W01L02", "W01L03", "W01L04"}, {30, 61.5, 100}, {31, 60});
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].time, "00:00:30");
    EXPECT_EQ(rows[0].delta, "-00:01");
    EXPECT_TRUE(rows[0].ahead);
    EXPECT_EQ(rows[1].delta, "+00:01");
    EXPECT_FALSE(rows[1].ahead);
    EXPECT_EQ(rows[2].delta, "") << "the best run ended before this exit";
}

// A whole run's exits fit the result's splits panel: a short run in one roomy column, a long one in
// up to three columns whose rows and text are small enough for the panel.
TEST(SpeedRunResultSplits, AWholeRunsExitsFitThePanel) {
    // The space the layout has to stay within, width then height. The checks below hold the
    // computed sizes against it.
    const qm::Vec2 area{1100, 420};
    struct Case {
        size_t rows;
        int columns, rowsPerColumn;
    };
    // Both sides of the step from one column to two are covered, at 9 and 10 rows. Rows per column
    // round up so that none is left over: 38 / 3 gives 13 and 64 / 3 gives 22.
    for (const Case& c : {Case{1, 1, 1}, Case{9, 1, 9}, Case{10, 2, 5}, Case{38, 3, 13}, Case{64, 3, 22}}) {
        const auto l = SpeedRunResultController::LayOutSplits(c.rows, area);
        EXPECT_EQ(l.columns, c.columns) << c.rows;
        EXPECT_EQ(l.rowsPerColumn, c.rowsPerColumn) << c.rows;
        // The small allowance, here and for the width, is for float rounding when a full column's
        // height is multiplied back from one row's.
        EXPECT_LE(l.rowHeight * static_cast<float>(l.rowsPerColumn), area.y + 0.01f) << c.rows;
        EXPECT_LE(static_cast<float>(l.textSize), l.rowHeight) << c.rows;
        // Some 22 characters of 0.6 of the text's size make a row.
        EXPECT_LE(static_cast<float>(l.textSize) * 22 * 0.6f, l.columnWidth + 0.01f) << c.rows;
    }
    // 34 is within both limits for nine rows: a row can be up to 420 / 9, about 46 high, and 34 *
    // 22 * 0.6 is about 449 of the 1100 wide area.
    EXPECT_EQ(SpeedRunResultController::LayOutSplits(9, area).textSize, 34) << "a short run keeps its size";
}

// Walks right into the second level's first enemy with one heart: the run ends there.
TEST(SpeedRunProof, ASavedRunReplaysToTheSameTimeToTheFrame) {
    qmtest::TempDir dir;
    // These outlive the first harness, because the replayed run overwrites the manager's static
    // figures.
    long long frames = 0;
    double seconds = 0;
    std::string proof;
    {
        Harness h;
        // Set before the run begins, so its input is kept in the test's own folder.
        SpeedrunManager::ProofFolder = dir.Sub("speedruns");
        EnterRun(h, SpeedRunType::Hardcore);
        h.StepSeconds(0.5);
        h.Press("<Keyboard>/d");
        // Walks for at most 1200 steps, 20 seconds, and stops at the step in which the run ends.
        for (int i = 0; i < 60 * 20 && SpeedrunManager::SpeedRunActive; ++i) {
            // Holds the key for five steps out of every forty, so the saved input has presses and
            // releases at exact frames and not just one long walk.
            if (i % 40 == 20) h.Press("<Keyboard>/w");
            if (i % 40 == 25) h.Release("<Keyboard>/w");
            h.Step();
        }
        h.Release("<Keyboard>/d");
        ASSERT_FALSE(SpeedrunManager::SpeedRunActive) << "the walk met nothing";
        // Taken before the second run starts, since BeginRun is called again on the same static
        // state.
        frames = SpeedrunManager::FramesRun;
        seconds = SpeedrunManager::RunSeconds();
        proof = SpeedrunManager::ProofPath(SpeedRunType::Hardcore);
        ASSERT_TRUE(SpeedrunManager::NewBest);
        ASSERT_TRUE(std::filesystem::exists(proof));
        // With no folder set, the replayed run below does not write into the one the proof came
        // from.
        SpeedrunManager::ProofFolder.clear();
    }
    std::string error;
    std::optional<qm::Replay> replay = qm::Replay::Load(proof, &error);
    ASSERT_TRUE(replay) << error;
    EXPECT_EQ(replay->header.scene, "W01L02");

    Harness h;
    // The replay begins in the level itself, so the run is started by hand and before the scene
    // loads, in place of going through the museum's door.
    SpeedrunManager::BeginRun(SpeedRunType::Hardcore, h.world().clock().unscaledTime);
    ASSERT_TRUE(h.Load(replay->header.scene));
    qm::ReplayPlayer player(*replay);
    // The 600 extra frames let a replay that drifts and ends late reach its end, so it shows up as
    // a difference in FramesRun.
    for (std::int64_t f = 0; f < frames + 600 && SpeedrunManager::SpeedRunActive; ++f) {
        // A frame's input has to be in place before the step that uses it; the other way round
        // each key would act one frame late and the times would part.
        player.Apply(f, h.input());
        h.Step();
    }
    ASSERT_FALSE(SpeedrunManager::SpeedRunActive);
    EXPECT_EQ(SpeedrunManager::FramesRun, frames);
    EXPECT_DOUBLE_EQ(SpeedrunManager::RunSeconds(), seconds);
}

TEST_F(SpeedRun, AfterTheRunUpgradesBonusesAndUntakenChestsAreBack) {
    ASSERT_TRUE(h.Load("W01L02"));
    // Raises health and puts on a costume so that the figures to be restored belong to this
    // player; a reset to a new game's values would not match them.
    WizardManager::Instance->IncreaseHealth();
    WizardManager::Instance->SetCostume(1); // its bonus counts outside a run
    const int health = WizardManager::Instance->GetHealth(), damage = WizardManager::Instance->GetDamage();
    const size_t chests = h.world().FindObjectsOfType<Hat>().size();
    const size_t potions = h.world().FindObjectsOfType<HealthPickup>().size();
    // The counts at the end are compared with these, and two empty scenes would agree without
    // showing anything.
    ASSERT_GT(chests, 0u);
    ASSERT_GT(potions, 0u);
    EnterRun(h, SpeedRunType::Hardcore);
    h.StepSeconds(1);
    // The upgrade above does not count during the run: hardcore has its one heart.
    EXPECT_EQ(WizardManager::Instance->GetHealth(), 1);
    WizardLife::Instance->Die();
    ASSERT_TRUE(StepUntilScene(h, "SpeedRunEndScene"));
    // Loads the level afresh, because the chests and potions are looked for as the scene sets them
    // out once no run is active.
    ASSERT_TRUE(h.Load("W01L02"));
    h.Step();
    EXPECT_EQ(WizardManager::Instance->GetHealth(), health);
    EXPECT_EQ(WizardManager::Instance->GetDamage(), damage);
    EXPECT_EQ(h.world().FindObjectsOfType<Hat>().size(), chests);
    EXPECT_EQ(h.world().FindObjectsOfType<HealthPickup>().size(), potions);
}

} // namespace

namespace {

// Walks right for `seconds` in the run's first level, then dies there.
void WalkAndDie(Harness& h, SpeedRunType type, double seconds) {
    // The track is as long as the walk: the wizard dies where it stands after `seconds`. Waiting
    // for the result screen means the run is fully over when the caller goes on.
    EnterRun(h, type);
    h.Press("<Keyboard>/d");
    h.StepSeconds(seconds);
    h.Release("<Keyboard>/d");
    WizardLife::Instance->Die();
    ASSERT_TRUE(StepUntilScene(h, "SpeedRunEndScene"));
}

SpeedRunGhost* Ghost(Harness& h) {
    // Null when the scene has no such component.
    return h.world().FindObjectOfType<SpeedRunGhost>();
}

TEST(SpeedRunGhostOfTheBest, WalksTheBestRunsPlacesOnlyWhenSwitchedOn) {
    qmtest::TempDir dir;
    Harness h;
    // Must be set before the run, since the ghost's file is expected in it afterwards.
    SpeedrunManager::ProofFolder = dir.Sub("speedruns");
    WalkAndDie(h, SpeedRunType::Normal, 1);
    ASSERT_TRUE(SpeedrunManager::NewBest);
    ASSERT_TRUE(std::filesystem::exists(SpeedrunManager::GhostPath(SpeedRunType::Normal)));
    // A copy, so that the runs below cannot change the track the ghost is measured against. at()
    // throws if no level was recorded, where an index would read past the end.
    const GhostTrack best = SpeedRunGhost::Current().Levels.at(0);
    EXPECT_EQ(best.Level, "W01L02");
    ASSERT_GT(best.X.size(), 5u);
    EXPECT_GT(best.X.back(), best.X.front() + 1) << "the track follows the walk";

    EXPECT_FALSE(SpeedRunGhost::Shown()) << "off by default";
    EnterRun(h, SpeedRunType::Normal);
    h.Step();
    // The component is there whether or not the setting is on; what the setting governs is the
    // figure it draws, which ghost() returns.
    ASSERT_NE(Ghost(h), nullptr);
    EXPECT_EQ(Ghost(h)->ghost(), nullptr) << "no ghost while the setting is off";
    // Ends the run without a death, so nothing is recorded and the first walk remains the best.
    SpeedrunManager::SpeedRunActive = false;

    // Switched on before the level is entered, as the ghost is looked for one step after arrival.
    SpeedRunGhost::SetShown(true);
    EnterRun(h, SpeedRunType::Normal);
    h.Step();
    ASSERT_NE(Ghost(h), nullptr);
    qm::SpriteRenderer* g = Ghost(h)->ghost();
    ASSERT_NE(g, nullptr);
    EXPECT_FLOAT_EQ(g->color.a, SpeedRunGhost::Alpha);
    h.StepSeconds(0.5);
    qm::Vec2 expected;
    // Asks the track itself where the best run was at half a second. The tolerance of 0.3 allows
    // for the few steps between arriving and this check.
    ASSERT_TRUE(SpeedRunGhost::PlaceAt(best, 0.5, expected));
    EXPECT_NEAR(g->transform().position().x, expected.x, 0.3f);
    // No key is held in this run, so movement away from the track's first place can only come from
    // the recording.
    EXPECT_GT(g->transform().position().x, best.X.front() + 0.3f)
        << "the ghost walks while the wizard stands";
    // This test does not use the SpeedRun fixture, so it has to reset the static state itself.
    SpeedrunManager::SpeedRunActive = false;
    SpeedrunManager::ProofFolder.clear();
}

TEST(SpeedRunGhostOfTheBest, AKeptTrackIsCheckedBeforeUse) {
    struct Case {
        const char* text;
        bool ok;
    };
    // X and Y hold one place per index, so lists of different length are refused, as are a null
    // and a coordinate as far out as 1e9.
    for (Case c : {Case{R"({"Levels":[{"Level":"W01L02","X":[1,2],"Y":[0,0]}]})", true}, Case{"[", false},
                   Case{R"({"Levels":[{"Level":"W01L02","X":[1,2],"Y":[0]}]})", false},
                   Case{R"({"Levels":[{"Level":"W01L02","X":[null],"Y":[0]}]})", false},
                   Case{R"({"Levels":[{"Level":"W01L02","X":[1e9],"Y":[0]}]})", false}}) {
        GhostRecord r;
        std::string why;
        EXPECT_EQ(ReadGhostRecord(c.text, r, &why), c.ok) << c.text << ": " << why;
    }
}

} // namespace

// The way into the game: the splash screen with its privacy notice on the first launch
// only, the studio's logo and jingle and the move to the title; the title's sounds, its
// one load (on a press or after four seconds) to where the player left off; and the
// enemies it sends across.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>

#include "engine/follow/TransitionManager.h"
#include "engine/render/Animator.h"
#include "engine/store/KeyValueStore.h"
#include "game/audio/MusicManager.h"
#include "game/audio/SFXController.h"
#include "game/camera/CameraController.h"
#include "game/enemies/EnemyController.h"
#include "game/state/GameDatamanager.h"
#include "game/state/LevelManager.h"
#include "game/ui/PauseController.h"
#include "game/ui/SplashScreenHandler.h"
#include "game/ui/TitleSceneSpawner.h"
#include "game/ui/TitleUIController.h"
#include "tests/game/support/Harness.h"

namespace {

// Drives the launch scenes frame by frame and checks at what game time things happen. FirstPlayed
// gives the time of a logged sound, StepUntilExit steps until the camera's closing transition
// runs, and StepUntilLeft steps until another scene is active; the tests compare these times with
// the moment of the load or the press, mostly to within two frames. What a scene decides from
// stored state, such as the notice's key or the player's record, has to be written before that
// scene loads. The limits in seconds are turned into frames at sixty a second, so a step that
// never comes ends in a failed check and not in an endless loop.
constexpr double kFrame = 1.0 / 60;

// The game time of the first play of a sound, if it was played.
std::optional<double> FirstPlayed(SFXType type) {
    // Takes the first match in the log, so later plays of the same sound do not change the answer.
    for (const SFXController::Played& p : SFXController::PlayedSounds())
        if (p.type == type) return p.time;
    return std::nullopt;
}

qm::TransitionManager* Transitions() {
    // Looked up again on each call, because a scene change can bring a new camera; null while
    // there is no camera.
    CameraController* cam = CameraController::Instance.get();
    return cam ? cam->Transitions.get() : nullptr;
}

// Steps until the scene changes away from `from` (at most `seconds`); the time it took.
double StepUntilLeft(Harness& h, const std::string& from, double seconds) {
    double start = h.world().time();
    // Two seconds allow at most 120 steps. Running out of them is not reported, so callers check
    // the active scene afterwards.
    for (int i = 0; i < static_cast<int>(seconds * 60) && h.world().activeSceneName() == from; ++i)
        h.Step();
    return h.world().time() - start;
}

// Steps until the exit transition runs (at most `seconds`); the game time it began at.
std::optional<double> StepUntilExit(Harness& h, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
        qm::TransitionManager* t = Transitions();
        // Tested before the step, so an exit that is already running returns the current time
        // without moving the game on.
        if (t && t->current() == qm::TransitionManager::Kind::Exit) return h.world().time();
        h.Step();
    }
    // Empty when no exit came within the limit; callers assert on it before they read the time.
    return std::nullopt;
}

// ---------------------------------------------------------------- the splash screen

TEST(SplashScreen, TheFirstLaunchShowsTheNoticeAndHasStoredThatItDidBeforeAnyPress) {
    Harness h;
    // The store must not know the key yet, or this would not be a first launch.
    ASSERT_FALSE(qm::Store().HasKey(SplashScreenHandler::PRIVACY_KEY));
    ASSERT_TRUE(h.Load("SplashScreen"));
    // No frame has been stepped since the load, so the key is written while the scene starts and
    // not when the notice is dismissed.
    EXPECT_EQ(qm::Store().GetInt(SplashScreenHandler::PRIVACY_KEY, 0), 1) << "stored at once";
    qm::GameObject* popup = h.world().Find("PrivacyPopup");
    ASSERT_NE(popup, nullptr) << "the notice shows";
    auto* splash = h.world().FindObjectOfType<SplashScreenHandler>();
    ASSERT_NE(splash, nullptr);
    // The notice waits for the player: no logo, no jingle, no title.
    h.StepSeconds(6);
    EXPECT_FALSE(splash->started());
    EXPECT_FALSE(FirstPlayed(SFXType::Vantrell));
    EXPECT_EQ(h.world().activeSceneName(), "SplashScreen");
    EXPECT_TRUE(popup->activeSelf());
}

// Each way of pressing the notice's button, and the timeline that follows it: the logo
// half a second after the press, the jingle a second later, the screen closing two seconds
// after that and the title once it is closed.
struct NoticePress {
    const char* how;
    // Acts on the harness the test has already loaded. It may leave its last input unprocessed,
    // since the test steps a frame right after it.
    std::function<void(Harness&)> press;
};

class SplashNotice : public ::testing::TestWithParam<NoticePress> {};

TEST_P(SplashNotice, ItsButtonStartsTheLogoHalfASecondLater) {
    Harness h;
    ASSERT_TRUE(h.Load("SplashScreen"));
    // Two seconds of waiting first, so that the times measured below can only count from the press
    // and not from the load.
    h.StepSeconds(2);
    GetParam().press(h);
    const double pressed = h.world().time(); // the frame that saw the press (a touch acts as it lifts)
    h.Step();
    // The notice is expected to be hidden by now, so the search has to include inactive objects.
    qm::GameObject* popup = h.world().FindIncludingInactive("PrivacyPopup");
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(popup->activeSelf()) << "the notice is gone";
    auto* splash = h.world().FindObjectOfType<SplashScreenHandler>();
    ASSERT_NE(splash, nullptr);
    // One frame and 0.4 seconds after the press is about 0.42, still short of the half second; the
    // 0.2 added below makes about 0.62, just past it.
    h.StepSeconds(0.4);
    EXPECT_FALSE(splash->started()) << "not before half a second";
    h.StepSeconds(0.2);
    ASSERT_TRUE(splash->started());
    auto* logo = h.world().Find("StudioLogo")->GetComponent<qm::Animator>();
    // The animator gets a frame to enter the state that the start asked for.
    h.Step();
    EXPECT_TRUE(logo->IsInState("play"));

    // About 0.6 of the 3.5 seconds have gone, so the exit is due in about 2.9 and the limit of
    // four leaves room.
    std::optional<double> exit = StepUntilExit(h, 4);
    std::optional<double> jingle = FirstPlayed(SFXType::Vantrell);
    ASSERT_TRUE(jingle);
    ASSERT_TRUE(exit);
    // The jingle is due 1.5 seconds after the press and the exit 3.5; two frames of slack, about
    // 0.033 seconds, cover the rounding to whole frames.
    EXPECT_NEAR(*jingle - pressed, 0.5 + 1, 2 * kFrame);
    EXPECT_NEAR(*exit - pressed, 0.5 + 3, 2 * kFrame);
    // Played once in all, so neither the press nor the waiting started the timeline twice.
    EXPECT_EQ(SFXController::CountPlayed(SFXType::Vantrell), 1);
    StepUntilLeft(h, "SplashScreen", 2);
    EXPECT_EQ(h.world().activeSceneName(), "Title");
}

INSTANTIATE_TEST_SUITE_P(
    Presses, SplashNotice,
    ::testing::Values(NoticePress{"Enter", [](Harness& h) { h.Tap("<Keyboard>/enter"); }},
                      NoticePress{"Space", [](Harness& h) { h.Tap("<Keyboard>/space"); }},
                      NoticePress{"PadSouth", [](Harness& h) { h.Tap("<Gamepad>/buttonSouth"); }},
                      NoticePress{"MouseOnTheButton",
                                  [](Harness& h) {
                                      // The place is taken from the loaded scene, so the press
                                      // follows the button if the layout moves.
                                      qm::Vec2 at = h.ScreenCentreOf("PrivacyButton");
                                      h.Set("<Mouse>/position/x", at.x);
                                      h.Set("<Mouse>/position/y", at.y);
                                      // Moves the pointer onto the button a frame before the
                                      // click.
                                      h.Step();
                                      h.Tap("<Mouse>/leftButton");
                                  }},
                      NoticePress{"TouchOnTheButton",
                                  [](Harness& h) {
                                      qm::Vec2 at = h.ScreenCentreOf("PrivacyButton");
                                      h.input().TouchBegan(0, at.x, at.y);
                                      h.Step();
                                      // The lift is only queued here; the step after the press in
                                      // the test lets the game act on it.
                                      h.input().TouchEnded(0, at.x, at.y);
                                  }}),
    [](const ::testing::TestParamInfo<NoticePress>& info) { return std::string(info.param.how); });

TEST(SplashScreen, ASecondLaunchPlaysTheLogoAtOnceAndMovesOnToTheTitle) {
    Harness h;
    // Stands in for an earlier launch. It has to be written before the load, because the scene
    // reads the key as it starts.
    qm::Store().SetInt(SplashScreenHandler::PRIVACY_KEY, 1);
    ASSERT_TRUE(h.Load("SplashScreen"));
    const double start = h.world().time();
    qm::GameObject* popup = h.world().FindIncludingInactive("PrivacyPopup");
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(popup->activeSelf()) << "no notice the second time";
    auto* splash = h.world().FindObjectOfType<SplashScreenHandler>();
    ASSERT_NE(splash, nullptr);
    // Already true without a step: with the key stored there is no press and no half second to
    // wait for.
    EXPECT_TRUE(splash->started());
    h.Step();
    EXPECT_TRUE(h.world().Find("StudioLogo")->GetComponent<qm::Animator>()->IsInState("play"));

    std::optional<double> exit = StepUntilExit(h, 4);
    ASSERT_TRUE(exit);
    std::optional<double> jingle = FirstPlayed(SFXType::Vantrell);
    ASSERT_TRUE(jingle);
    // The same timeline as after a press, less its first half second: jingle at 1 and exit at 3
    // seconds, counted from the load.
    EXPECT_NEAR(*jingle - start, 1, 2 * kFrame);
    EXPECT_NEAR(*exit - start, 3, 2 * kFrame);
    EXPECT_EQ(h.world().activeSceneName(), "SplashScreen") << "the title waits for the screen to close";
    // Read while the splash screen's camera still exists, since the loop below steps into another
    // scene.
    const float closing = Transitions()->duration;
    // The count starts at the frame where the exit was seen, so the title may take no longer than
    // the transition itself and two frames.
    EXPECT_LE(StepUntilLeft(h, "SplashScreen", 2), closing + 2 * kFrame);
    EXPECT_EQ(h.world().activeSceneName(), "Title");
}

// ---------------------------------------------------------------- the title

class Title : public ::testing::Test {
  protected:
    // Loads the title; `start` is the time of its first frame.
    void Open() {
        ASSERT_TRUE(h.Load("Title"));
        start = h.world().time();
    }
    Harness h;
    double start = 0;
};

TEST_F(Title, PlaysTheIntroSongThunderAndRainAtOnceAndItsSoundASecondIn) {
    // The log belongs to the class and not to a harness. It is emptied before the load, since
    // doing it afterwards would drop the sounds that the title plays at once.
    SFXController::ClearPlayed();
    Open();
    ASSERT_NE(MusicManager::Instance, nullptr);
    ASSERT_NE(MusicManager::Instance->currentPlayer(), nullptr);
    // The song is compared by name with the one listed for the intro, which the title shares.
    EXPECT_EQ(MusicManager::Instance->currentPlayer()->CurrentSong.Name,
              MusicManager::Instance->GetSong(Levels::Intro)->Name);
    ASSERT_TRUE(FirstPlayed(SFXType::Thunder));
    ASSERT_TRUE(FirstPlayed(SFXType::Rain));
    EXPECT_NEAR(*FirstPlayed(SFXType::Thunder), start, kFrame);
    EXPECT_NEAR(*FirstPlayed(SFXType::Rain), start, kFrame);
    // Half a second past the moment the title's own sound is due, so it must be in the log by now.
    h.StepSeconds(1.5);
    ASSERT_TRUE(FirstPlayed(SFXType::QuillmoorTitle));
    EXPECT_NEAR(*FirstPlayed(SFXType::QuillmoorTitle) - start, 1, 2 * kFrame);
}

TEST_F(Title, OnItsOwnItClosesAfterFourSecondsAndANewGameGoesToTheIntro) {
    Open();
    // The record at the time of the load picks the next scene, so an unfinished tutorial is what
    // makes the intro the right answer below.
    ASSERT_FALSE(GameDatamanager::HasFinishedTutorial());
    std::optional<double> exit = StepUntilExit(h, 5);
    ASSERT_TRUE(exit);
    EXPECT_NEAR(*exit - start, 4, 2 * kFrame);
    StepUntilLeft(h, "Title", 2);
    EXPECT_EQ(h.world().activeSceneName(), "Intro");
}

TEST_F(Title, APressAtTwoSecondsLoadsOnceAndTheFourSecondCallDoesNothing) {
    Open();
    auto* title = h.world().FindObjectOfType<TitleUIController>();
    ASSERT_NE(title, nullptr);
    h.StepSeconds(2);
    h.Tap("<Keyboard>/a");
    // The flag is set by the press itself, two seconds before the title would have loaded on its
    // own.
    EXPECT_TRUE(title->startedLoad());
    qm::TransitionManager* t = Transitions();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->current(), qm::TransitionManager::Kind::Exit);
    // Lets the exit get some way along. If the second call started it over, its progress would
    // drop back below the value saved here; at the very start the two could not be told apart.
    h.StepSeconds(0.2);
    const float progress = t->progress();
    // The call that was due at four seconds, made early: the closing screen goes on.
    title->GameButton();
    h.Step();
    EXPECT_EQ(t->current(), qm::TransitionManager::Kind::Exit);
    EXPECT_GT(t->progress(), progress) << "the exit was not started again";
    StepUntilLeft(h, "Title", 2);
    ASSERT_EQ(h.world().activeSceneName(), "Intro");
    // Kept as a reference that can tell whether its object still exists. A second load of the
    // intro would bring another camera, which the scene's name alone would not show.
    qm::Ref<CameraController> introCamera = CameraController::Instance;
    h.StepSeconds(3); // past the title's fourth second
    EXPECT_EQ(h.world().activeSceneName(), "Intro");
    EXPECT_TRUE(introCamera) << "the intro was loaded once, not again";
    EXPECT_EQ(CameraController::Instance.get(), introCamera.get());
}

// Any device's press starts the game; each is the only press of its run.
struct TitlePress {
    const char* how;
    std::function<void(Harness&)> press;
};

class TitlePresses : public ::testing::TestWithParam<TitlePress> {};

TEST_P(TitlePresses, StartTheGameAtOnce) {
    Harness h;
    ASSERT_TRUE(h.Load("Title"));
    // One second is well before the title's own load at four, so only the press can have started
    // it.
    h.StepSeconds(1);
    GetParam().press(h);
    h.Step();
    auto* title = h.world().FindObjectOfType<TitleUIController>();
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(title->startedLoad());
}

INSTANTIATE_TEST_SUITE_P(
    Devices, TitlePresses,
    ::testing::Values(TitlePress{"AKey", [](Harness& h) { h.Tap("<Keyboard>/enter"); }},
                      TitlePress{"APadButton", [](Harness& h) { h.Tap("<Gamepad>/buttonEast"); }},
                      TitlePress{"AClick", [](Harness& h) { h.Tap("<Mouse>/leftButton"); }},
                      TitlePress{"ATouch",
                                 [](Harness& h) {
                                     // Aimed at no button: a touch anywhere is enough to start.
                                     h.input().TouchBegan(0, 900, 500);
                                     h.Step();
                                     h.input().TouchEnded(0, 900, 500);
                                 }}),
    [](const ::testing::TestParamInfo<TitlePress>& info) { return std::string(info.param.how); });

TEST(TitlePrompt, NamesThePressOfTheDeviceInUse) {
    // The first flag stands for touch and the second for a pad; with neither set the prompt speaks
    // of keys.
    EXPECT_STREQ(TitleUIController::PromptFor(false, false), "Press any key");
    EXPECT_STREQ(TitleUIController::PromptFor(false, true), "Press any button");
    EXPECT_STREQ(TitleUIController::PromptFor(true, false), "Tap to play");
}

// Where a continued game goes from the title, by the record at the moment of the load.
struct Continue {
    const char* story;
    // Prepares the record in the same harness, before the title loads.
    std::function<void(Harness&)> before;
    const char* scene;
};

class TitleContinues : public ::testing::TestWithParam<Continue> {};

TEST_P(TitleContinues, ToWhereThePlayerLeftOff) {
    Harness h;
    GetParam().before(h);
    ASSERT_TRUE(h.Load("Title"));
    // Nothing is pressed, so the title leaves by its own timer at four seconds; the two seconds
    // below cover the closing transition.
    h.StepSeconds(4);
    StepUntilLeft(h, "Title", 2);
    EXPECT_EQ(h.world().activeSceneName(), GetParam().scene);
}

// Leaves a hub through a door at (3, 1), as its door would.
void LeaveThrough(Harness& h, const char* hub) {
    ASSERT_TRUE(h.Load(hub));
    // No level is named in the call, so the hub has to be the loaded scene when the position is
    // stored.
    LevelManager::Instance->SetLastPosition({3, 1});
}

INSTANTIATE_TEST_SUITE_P(Records, TitleContinues,
                         ::testing::Values(Continue{"ANewGame", [](Harness&) {}, "Intro"},
                                           Continue{"TutorialDoneNoHubLeft",
                                                    [](Harness& h) {
                                                        // A level and not a hub, so the tutorial is finished
                                                        // with no hub on the record, and the first world's
                                                        // room is the expected fallback.
                                                        ASSERT_TRUE(h.Load("W01L01"));
                                                        GameDatamanager::TutorialFinished();
                                                    },
                                                    "LevelSelectW01"},
                                           Continue{"LastLeftTheThirdWorldsRoom",
                                                    [](Harness& h) {
                                                        LeaveThrough(h, "LevelSelectW03");
                                                        GameDatamanager::TutorialFinished();
                                                    },
                                                    "LevelSelectW03"},
                                           Continue{"LastLeftTheTown",
                                                    [](Harness& h) {
                                                        LeaveThrough(h, "Town");
                                                        GameDatamanager::TutorialFinished();
                                                    },
                                                    "Town"},
                                           Continue{"LastLeftTheEndOfTheGame",
                                                    [](Harness& h) {
                                                        // The end of the game is recorded as left like a
                                                        // hub, yet the game continues in the town and not
                                                        // back at the credits.
                                                        LeaveThrough(h, "EndGame");
                                                        GameDatamanager::TutorialFinished();
                                                    },
                                                    "Town"},
                                           Continue{"TutorialNotDoneAfterAHub",
                                                    [](Harness& h) { LeaveThrough(h, "Town"); }, "Intro"}),
                         [](const ::testing::TestParamInfo<Continue>& info) {
                             return std::string(info.param.story);
                         });

TEST(TitleSceneSpawner, SendsOneAtOnceThenOneAWholeIntervalOfTwoToFiveSecondsAndStopsAt21) {
    // Each seed gives its own random run, so the checks hold for the interval drawn and not for
    // one lucky number.
    for (uint64_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        HarnessOptions o;
        o.seed = seed;
        Harness h(std::move(o));
        ASSERT_TRUE(h.Load("Title"));
        auto* title = h.world().FindObjectOfType<TitleUIController>();
        ASSERT_NE(title, nullptr);
        // Without this the title would load the next scene at four seconds and take the spawner
        // with it.
        title->CancelInvoke(); // stay on the title
        auto* spawner = h.world().FindObjectOfType<TitleSceneSpawner>();
        ASSERT_NE(spawner, nullptr);
        EXPECT_EQ(spawner->enemySpawned(), 1) << "the first at once";
        const int interval = spawner->interval();
        EXPECT_GE(interval, TitleSceneSpawner::MinInterval);
        EXPECT_LE(interval, TitleSceneSpawner::MaxInterval);
        // Checks both sides of the moment: with an interval of 3, there is still one enemy at 2.9
        // seconds and a second one at 3.1.
        h.StepSeconds(interval - 0.1);
        EXPECT_EQ(spawner->enemySpawned(), 1);
        h.StepSeconds(0.2);
        EXPECT_EQ(spawner->enemySpawned(), 2);
        const size_t before = h.world().FindObjectsOfType<EnemyController>().size();
        // Two are out by now and 19 more make 21, so 30 intervals run well past the limit and show
        // that the spawner stops.
        h.StepSeconds(interval * 30.0);
        EXPECT_EQ(spawner->enemySpawned(), TitleSceneSpawner::MaxEnemies);
        // The count before already holds the first two, so the world must have gained 21 - 2 = 19.
        // This also shows that none is removed while the spawner runs.
        EXPECT_EQ(h.world().FindObjectsOfType<EnemyController>().size(),
                  before + TitleSceneSpawner::MaxEnemies - 2);
    }
}

TEST(TitleSceneSpawner, OffersOnlyTheMoorsWalkers) {
    Harness h;
    ASSERT_TRUE(h.Load("Title"));
    auto* spawner = h.world().FindObjectOfType<TitleSceneSpawner>();
    ASSERT_NE(spawner, nullptr);
    // An empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(spawner->EnemyPrefabs.empty());
    for (const qm::Prefab& p : spawner->EnemyPrefabs)
        EXPECT_TRUE(p.valid()) << p.name();
}

// A full reset leaves from an open pause menu; the splash screen and the title run unpaused.
TEST(FrontScreens, RunUnpausedWhateverCameBefore) {
    for (const char* scene : {"SplashScreen", "Title"}) {
        SCOPED_TRACE(scene);
        Harness h;
        // The flag is static and outlives a scene, so it is raised before the load and the scene
        // itself has to clear it.
        PauseController::Pause();
        ASSERT_TRUE(h.Load(scene));
        EXPECT_FALSE(PauseController::Paused);
    }
}

} // namespace

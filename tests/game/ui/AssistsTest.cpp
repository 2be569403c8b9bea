// The assists: the game speed through the clock's time scale (every timing keeps its
// proportions, through pauses, deaths and scene loads), invincibility, the mark they put on
// a speed run, and the assists page as the keys, the pad and the mouse reach it.
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "engine/core/Log.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/UIGraphic.h"
#include "engine/ui/UISlider.h"
#include "engine/ui/UIToggle.h"
#include "game/audio/SFXController.h"
#include "game/enemies/EnemyController.h"
#include "game/player/GamepadUiButton.h"
#include "game/player/WizardController.h"
#include "game/player/WizardLife.h"
#include "game/player/SpeedRunGhost.h"
#include "game/state/AssistSettings.h"
#include "game/state/GameDatamanager.h"
#include "game/state/GameSpeed.h"
#include "game/state/SpeedrunManager.h"
#include "game/ui/AssistsPanel.h"
#include "game/ui/MainUIController.h"
#include "tests/game/support/Harness.h"

namespace {

// Looked up at each call rather than kept, so no test holds a controller across a scene load or a
// new harness.
MainUIController* Ui() {
    return MainUIController::Instance.get();
}

float TimeScale(Harness& h) {
    return h.world().clock().timeScale;
}

// Gives an empty name when nothing is selected, so a lost selection fails as a readable mismatch
// instead of a null pointer.
std::string SelectedName() {
    GamepadUiButton* b = Ui()->_currentGPSelection.get();
    return b ? b->gameObject()->name() : "";
}

// One press of a menu control from the pad or the keyboard.
struct MenuDevice {
    // Becomes the suffix of the test's name in the suite below, so it must be unique and hold only
    // letters, digits or underscores.
    const char* name;
    const char *open, *left, *right, *up, *down, *choose, *back;
};
const MenuDevice kPad{"pad",
                      "<Gamepad>/start",
                      "<Gamepad>/dpad/left",
                      "<Gamepad>/dpad/right",
                      "<Gamepad>/dpad/up",
                      "<Gamepad>/dpad/down",
                      "<Gamepad>/buttonSouth",
                      "<Gamepad>/buttonEast"};
const MenuDevice kKeys{"keys",
                       "<Keyboard>/escape",
                       "<Keyboard>/leftArrow",
                       "<Keyboard>/rightArrow",
                       "<Keyboard>/upArrow",
                       "<Keyboard>/downArrow",
                       "<Keyboard>/enter",
                       "<Keyboard>/escape"};

// The frame after the tap lets the menu act on it, so several presses in a row count as separate
// moves.
void Press(Harness& h, const char* control) {
    h.Tap(control);
    h.Step();
}

// From the closed menu to the assists page: exit, up to the volume, up to the sound,
// right to the touch buttons, right to the assists.
void OpenAssists(Harness& h, const MenuDevice& d) {
    Press(h, d.open);
    h.StepSeconds(0.4);
    for (const char* c : {d.up, d.up, d.right, d.right})
        Press(h, c);
    // A failed ASSERT leaves only this helper, not the test that called it. The caller therefore
    // checks the selected row again as soon as this returns.
    ASSERT_EQ(SelectedName(), "AssistsButton");
    Press(h, d.choose);
    h.StepSeconds(0.4);
    ASSERT_EQ(Ui()->page(), MainUIController::Page::Settings);
}

class AssistsPage : public ::testing::TestWithParam<MenuDevice> {};

// The whole page is walked in one go, so each press depends on the selection the last one left. A
// row added or moved on the page shifts every check after it.
TEST_P(AssistsPage, TheGameSpeedStepsByTenthsBetweenItsEndsAndInvincibilityFlips) {
    const MenuDevice& d = GetParam();
    Harness h;
    ASSERT_TRUE(h.Load("TestingLedge"));
    h.Step(2);
    // The run begins while the game is still at full speed and the wizard mortal, so the mark
    // checked further down can only come from a change made during the run.
    SpeedrunManager::BeginRun(SpeedRunType::Normal, h.world().clock().unscaledTime);
    ASSERT_FALSE(SpeedrunManager::SpeedRunAssisted);
    OpenAssists(h, d);
    EXPECT_EQ(SelectedName(), "GameSpeedRow");
    auto* page = h.world().FindObjectOfType<AssistsPanel>();
    ASSERT_NE(page, nullptr);
    // The slider holds whole percents, not the fraction the clock uses.
    EXPECT_EQ(page->GameSpeedSlider->value(), 100);
    EXPECT_EQ(page->GameSpeedText->text, "100 %");
    struct Step {
        const char* control;
        int speed;
        bool clicks;
    };
    // Five presses left go from 100 down to 50 in tens. The sixth finds the lower end: the speed
    // stays 50 and no click is heard. The press right then gives 60, so the end has not jammed the
    // slider.
    const Step steps[] = {{d.left, 90, true}, {d.left, 80, true},  {d.left, 70, true}, {d.left, 60, true},
                          {d.left, 50, true}, {d.left, 50, false}, {d.right, 60, true}};
    for (const Step& s : steps) {
        // The count runs on over the whole test, so it is taken anew before each press and only
        // the difference matters.
        int clicks = SFXController::CountPlayed(SFXType::MenuCheck);
        Press(h, s.control);
        EXPECT_EQ(AssistSettings::GetGameSpeed(), s.speed) << d.name;
        // The fallback of -1 is no valid speed, so a key that was never written fails here instead
        // of passing as a default.
        EXPECT_EQ(qm::Store().GetInt(AssistSettings::GameSpeedKey, -1), s.speed);
        // The cast keeps the division in floats: 90 becomes 0.9, where whole numbers would give 0.
        EXPECT_FLOAT_EQ(TimeScale(h), static_cast<float>(s.speed) / 100) << "at once, though paused";
        EXPECT_EQ(page->GameSpeedText->text, std::to_string(s.speed) + " %");
        EXPECT_EQ(SFXController::CountPlayed(SFXType::MenuCheck) > clicks, s.clicks)
            << d.name << " " << s.speed;
    }
    EXPECT_TRUE(SpeedrunManager::SpeedRunAssisted) << "a slower game during the run";

    Press(h, d.down);
    EXPECT_EQ(SelectedName(), "InvincibleRow");
    EXPECT_FALSE(page->InvincibleToggle->isOn());
    Press(h, d.choose);
    EXPECT_TRUE(page->InvincibleToggle->isOn());
    EXPECT_TRUE(AssistSettings::GetInvincible());
    // The toggle is stored as an int, 1 for on; -1 again stands for a missing key.
    EXPECT_EQ(qm::Store().GetInt(AssistSettings::InvincibleKey, -1), 1);
    Press(h, d.down);
    EXPECT_EQ(SelectedName(), "GhostRow");
    EXPECT_FALSE(page->GhostToggle->isOn()) << "the speed run's ghost is off by default";
    Press(h, d.choose);
    EXPECT_TRUE(SpeedRunGhost::Shown());
    EXPECT_EQ(qm::Store().GetInt(SpeedRunGhost::ShownKey, -1), 1);
    Press(h, d.down);
    EXPECT_EQ(SelectedName(), "BackButton");
    Press(h, d.choose);
    h.StepSeconds(0.4);
    EXPECT_EQ(Ui()->page(), MainUIController::Page::Main);
    EXPECT_EQ(SelectedName(), "AssistsButton") << "back where it was opened";
}

// The last argument names the instances, so a failure reads as Devices/AssistsPage with /pad or
// /keys at its end rather than a bare index.
INSTANTIATE_TEST_SUITE_P(Devices, AssistsPage, ::testing::Values(kPad, kKeys),
                         [](const auto& info) { return std::string(info.param.name); });

// Shares the fixture's name without using it: gtest registers the parameterised suite above with
// its Devices prefix, so this plain TEST does not clash with it.
TEST(AssistsPage, TheMouseDragsTheSpeedAndClicksTheToggle) {
    Harness h;
    ASSERT_TRUE(h.Load("TestingLedge"));
    h.Step(2);
    // Both coordinates are set before the button goes down, and the pointer stays there until it
    // is moved again.
    auto click = [&](qm::Vec2 at) {
        h.Set("<Mouse>/position/x", at.x);
        h.Set("<Mouse>/position/y", at.y);
        h.Tap("<Mouse>/leftButton");
        h.Step();
    };
    Ui()->TogglePause();
    h.StepSeconds(0.4);
    click(h.ScreenCentreOf("AssistsButton"));
    h.StepSeconds(0.4);
    ASSERT_EQ(Ui()->page(), MainUIController::Page::Settings);
    auto* page = h.world().FindObjectOfType<AssistsPanel>();
    // A drag to a little past the slider's middle lands on the nearest tenth.
    SDL_FRect area = page->GameSpeedSlider->DragArea();
    // The press lands two units inside the right end, next to the speed of 100 the slider starts
    // with. It gets a frame of its own before the move, so the game sees a held drag and not a
    // click at the new place.
    h.Set("<Mouse>/position/x", area.x + area.w - 2);
    h.Set("<Mouse>/position/y", area.y + area.h / 2);
    h.Press("<Mouse>/leftButton");
    h.Step();
    // The range is 50 to 100, so 0.55 of the width is 50 + 0.55 * 50 = 77.5, which is nearer to 80
    // than to 70.
    h.Set("<Mouse>/position/x", area.x + area.w * 0.55f);
    h.Step();
    h.Release("<Mouse>/leftButton");
    h.Step();
    EXPECT_EQ(AssistSettings::GetGameSpeed(), 80) << "77.5 % comes to the step of 80";
    EXPECT_EQ(page->GameSpeedSlider->value(), 80);
    EXPECT_FLOAT_EQ(TimeScale(h), 0.8f);
    // Clicked twice at the same place: once to switch it on, once to show that the mouse can
    // switch it off again.
    click(h.ScreenCentreOf("InvincibleToggle"));
    EXPECT_TRUE(AssistSettings::GetInvincible());
    click(h.ScreenCentreOf("InvincibleToggle"));
    EXPECT_FALSE(AssistSettings::GetInvincible());
}

// ------------------------------------------------------------------ the game speed

// A behaviour that notes the frame a delayed call reaches it.
class Alarm : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(Alarm)
    uint64_t rangAt = 0;
    void Ring() { rangAt = world().clock().frameCount; }
    // The delay counts in game time, so a slower game stretches it over more frames.
    void Set(double seconds) { Invoke(&Alarm::Ring, seconds); }
};

TEST(GameSpeed, ADelayedCallOfOneSecondTakesFramesInProportion) {
    struct Case {
        int speed;
        uint64_t frames;
    };
    // At full speed a second is 60 frames. At half speed each frame brings half the game time, so
    // it takes 60 / 0.5 = 120, and at 80 % it takes 60 / 0.8 = 75.
    for (Case c : {Case{100, 60}, Case{50, 120}, Case{80, 75}}) {
        Harness h;
        ASSERT_TRUE(h.Load("TestingLedge"));
        // Set before the alarm, so the whole delay passes at the speed under test.
        AssistSettings::SetGameSpeed(c.speed);
        auto* alarm = h.world().CreateObject("Alarm")->AddComponent<Alarm>();
        uint64_t start = h.world().clock().frameCount;
        alarm->Set(1.0);
        // The longest case needs 120 frames. The limit of 400 only ends the loop when the alarm
        // never rings; rangAt is then still 0 and the comparison fails.
        for (int i = 0; i < 400 && !alarm->rangAt; ++i)
            h.Step();
        EXPECT_EQ(alarm->rangAt - start, c.frames) << c.speed << " %";
    }
}

TEST(GameSpeed, HoldsThroughThePauseADeathAndASceneLoad) {
    Harness h;
    ASSERT_TRUE(h.Load("TestingLedge"));
    // Waits out the first second, in which the wizard takes no hits; otherwise the killing blow in
    // the table would do nothing.
    h.StepSeconds(1.2);
    AssistSettings::SetGameSpeed(50);
    struct Step {
        std::function<void()> act;
        double seconds;
        // The scale expected once the seconds of this step have passed, not straight after the
        // act.
        float timeScale;
        const char* what;
    };
    WizardLife* life = WizardLife::Instance.get();
    // The rows build on each other and must run in this order. Death halves the chosen 0.5 to
    // 0.25. At that rate a second of game time lasts four real seconds, so the wait of 5 covers
    // the respawn. The scene load comes last because life belongs to the first scene and is not
    // used after it.
    const Step steps[] = {
        {[&] { Ui()->TogglePause(); }, 0.5, 0.5f, "paused"},
        {[&] { Ui()->TogglePause(); }, 0.5, 0.5f, "and unpaused"},
        {[&] { life->ApplyDamage(true); }, 0.1, 0.25f, "half of it while the wizard lies dead"},
        {[] {}, 5, 0.5f, "back to the chosen speed on the respawn (a second of game time at a quarter)"},
        {[&] { ASSERT_TRUE(h.Load("TestingGround")); }, 0.5, 0.5f, "a scene that starts at its own pace"},
    };
    for (const Step& s : steps) {
        s.act();
        h.StepSeconds(s.seconds);
        EXPECT_FLOAT_EQ(TimeScale(h), s.timeScale) << s.what;
    }
    AssistSettings::SetGameSpeed(100);
    // No frame is stepped in between: a new speed reaches the clock at once, in the second scene
    // as in the first.
    EXPECT_FLOAT_EQ(TimeScale(h), 1);
}

TEST(GameSpeed, IsStoredForTheNextRunAndBadStoredSpeedsAreMended) {
    struct Case {
        int stored;
        int read;
        bool error;
    };
    // 70 and 50 are valid and stay silent. 75 is no whole ten and goes up to 80, 10 is raised to
    // the lower end of 50, and 1000 is cut to 100. The lowest int must come to 50 too, without
    // overflowing on the way.
    for (Case c : {Case{70, 70, false}, Case{50, 50, false}, Case{75, 80, true}, Case{10, 50, true},
                   Case{1000, 100, true}, Case{std::numeric_limits<int>::min(), 50, true}}) {
        HarnessOptions o;
        // The store is filled before the harness takes it over, as a game finds its settings at
        // the start. After the move o.store is empty, so later reads go through qm::Store().
        o.store = std::make_unique<qm::MemoryStore>();
        o.store->SetInt(AssistSettings::GameSpeedKey, c.stored);
        o.store->SetInt(AssistSettings::InvincibleKey, 1);
        Harness h(std::move(o));
        ASSERT_TRUE(h.Load("TestingLedge"));
        h.Step();
        EXPECT_FLOAT_EQ(TimeScale(h), static_cast<float>(c.read) / 100) << c.stored;
        EXPECT_EQ(qm::Store().GetInt(AssistSettings::GameSpeedKey, -1), c.read)
            << "the mended speed is stored";
        // One line for each bad value and none for a good one. The count must start again with
        // each harness, or the second bad case would find 2.
        EXPECT_EQ(qm::Log::Count(qm::LogLevel::Error, "Stored GameSpeed2.0.3"), c.error ? 1 : 0) << c.stored;
        EXPECT_TRUE(AssistSettings::GetInvincible());
        Ui()->TogglePause();
        // Opens the page by its number, without the walk through the menu that the page tests
        // make.
        Ui()->ShowSettingsPage(3);
        h.StepSeconds(0.4);
        auto* page = h.world().FindObjectOfType<AssistsPanel>();
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->GameSpeedSlider->value(), static_cast<float>(c.read)) << "the page shows it";
        EXPECT_TRUE(page->InvincibleToggle->isOn());
    }
}

TEST(GameSpeed, TheFullResetClearsTheAssists) {
    Harness h;
    ASSERT_TRUE(h.Load("TestingLedge"));
    AssistSettings::SetGameSpeed(60);
    AssistSettings::SetInvincible(true);
    h.Step();
    GameDatamanager::ResetProgress();
    // The reset gets a few frames to take effect before anything is read.
    h.Step(3);
    // The keys must be gone, not merely set back to their defaults; the getters then answer 100
    // and false by themselves.
    EXPECT_FALSE(qm::Store().HasKey(AssistSettings::GameSpeedKey));
    EXPECT_FALSE(qm::Store().HasKey(AssistSettings::InvincibleKey));
    EXPECT_EQ(AssistSettings::GetGameSpeed(), 100);
    EXPECT_FALSE(AssistSettings::GetInvincible());
    EXPECT_FLOAT_EQ(TimeScale(h), 1) << "the game starts over at full speed";
}

// ------------------------------------------------------------------ invincibility

class Invincible : public ::testing::Test {
  protected:
    // Called by each test instead of SetUp because it takes the scene. A failed ASSERT in it ends
    // only this method, not the test.
    void Start(const char* scene) {
        ASSERT_TRUE(h.Load(scene));
        h.StepSeconds(1.2); // the first second of a run is safe from hits anyway
        // Switched on after the opening second, so that an unhurt wizard below is owed to the
        // assist and not to that grace.
        AssistSettings::SetInvincible(true);
        life = WizardLife::Instance.get();
        ASSERT_NE(life, nullptr);
        health = life->Health;
    }
    // gtest builds a new fixture for each test, so each gets its own game. life points into this
    // one.
    Harness h;
    WizardLife* life = nullptr;
    int health = 0;
};

TEST_F(Invincible, AnEnemyFlyingThroughTheWizardHurtsNothing) {
    Start("TestingLedge");
    WizardController* w = h.wizard();
    // A weightless enemy at the wizard's height with its touch on the trigger layer, as
    // the enemy templates have it.
    qm::GameObject* go = h.world().CreateObject("Bat");
    go->SetTag("Enemy");
    go->SetLayer(qm::Layers::NameToLayer("Enemy"));
    // Two units to the wizard's right, so that flying left takes it through him.
    go->transform().SetPosition(w->transform().position() + qm::Vec3{2, 0.51f, 0});
    auto* body = go->AddComponent<qm::Rigidbody2D>();
    body->SetGravityScale(0);
    body->SetFreezeRotation(true);
    go->AddComponent<qm::BoxCollider2D>()->SetSize({0.8f, 0.9f});
    qm::GameObject* touchObject = h.world().CreateObject("EnemyTouch", &go->transform());
    touchObject->SetLayer(qm::Layers::NameToLayer("Trigger"));
    auto* touch = touchObject->AddComponent<qm::BoxCollider2D>();
    touch->SetSize({1.f, 1.f});
    touch->SetTrigger(true);
    auto* e = go->AddComponent<EnemyController>();
    // Called by hand once the body and both colliders are attached.
    e->Init();
    h.Step();
    for (int i = 0; i < 90; ++i) {
        // Set again on each frame, so a contact cannot stop the enemy for good. In 90 frames, 1.5
        // seconds, it covers 3 * 1.5 = 4.5 units, from 2 to the right to about 2.5 to the left.
        e->body()->SetVelocity({-3, 0.5f});
        h.Step();
    }
    // Without this check, an enemy that never reached the wizard would pass the test as well.
    EXPECT_LT(e->transform().position().x, w->transform().position().x - 1) << "it flew on through";
    EXPECT_EQ(life->Health, health);
    EXPECT_FALSE(life->Dead);
}

TEST_F(Invincible, HitsAndInstantKillsDoNothingButAFallStillComesBackAtTheCheckpoint) {
    Start("TestingLedge");
    for (bool kill : {false, true}) {
        life->ApplyDamage(kill);
        h.Step();
        EXPECT_EQ(life->Health, health) << (kill ? "spikes, lava, a boss's touch" : "a hit");
        EXPECT_FALSE(life->Dead);
    }
    qm::Vec3 at = h.wizard()->transform().position();
    // Only the height changes. The fall has to kill in spite of the assist, or the wizard would
    // drop for ever.
    h.wizard()->transform().SetPosition({at.x, -1000, 0});
    h.Step(2);
    EXPECT_TRUE(life->Dead) << "nothing to stand on down there";
    h.StepSeconds(3);
    EXPECT_FALSE(life->Dead);
    // Any height near the level will do; -100 merely tells it from the -1000 he was put at.
    EXPECT_GT(h.wizard()->transform().position().y, -100) << "back at the checkpoint";
}

// ------------------------------------------------------------------ the mark on a speed run

TEST(AssistedRun, AnAssistOnAtTheStartOrSwitchedOnDuringTheRunMarksItForTheRun) {
    struct Case {
        const char* what;
        // What is switched before the run begins, and what is switched while it is under way.
        std::function<void()> before, during;
        bool assisted;
    };
    auto slower = [] { AssistSettings::SetGameSpeed(80); };
    auto full = [] { AssistSettings::SetGameSpeed(100); };
    auto invincible = [] { AssistSettings::SetInvincible(true); };
    auto mortal = [] { AssistSettings::SetInvincible(false); };
    auto none = [] {};
    // The mark only ever goes on during a run: going back to full speed or to a mortal wizard does
    // not take it off. Assists that were tried and switched off before the start leave no mark.
    const Case cases[] = {
        {"no assist", none, none, false},
        {"slower from the start", slower, none, true},
        {"invincible from the start", invincible, none, true},
        {"slower during the run", none, slower, true},
        {"invincible during the run", none, invincible, true},
        {"slower at the start, full speed again during it", slower, full, true},
        {"invincible at the start, mortal again during it", invincible, mortal, true},
        {"assists switched off before the start",
         [&] {
             slower();
             invincible();
             full();
             mortal();
         },
         none, false},
    };
    for (const Case& c : cases) {
        // A new game for each case, so no assist or mark is carried over from the one before.
        Harness h;
        ASSERT_TRUE(h.Load("TestingLedge"));
        c.before();
        // The run is started on unscaled time, which a slower game does not stretch.
        SpeedrunManager::BeginRun(SpeedRunType::Hard, h.world().clock().unscaledTime);
        h.Step();
        c.during();
        h.Step();
        EXPECT_EQ(SpeedrunManager::SpeedRunAssisted, c.assisted) << c.what;
        SpeedrunManager::SpeedRunEnded(false);
        // Switched on after the end: in the case without assists the mark must stay false, since
        // there is no run left to mark.
        invincible();
        EXPECT_EQ(SpeedrunManager::SpeedRunAssisted, c.assisted) << c.what << ": an ended run keeps its mark";
        // Both assists go off before the next run, which would otherwise be marked from its start.
        // What remains to be shown is that BeginRun clears the old mark.
        mortal();
        full();
        SpeedrunManager::BeginRun(SpeedRunType::Normal, h.world().clock().unscaledTime);
        EXPECT_FALSE(SpeedrunManager::SpeedRunAssisted) << c.what << ": the next run, without assists";
    }
}

} // namespace

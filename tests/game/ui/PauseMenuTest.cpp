// The pause menu, driven as a player drives it: keys, the pad, and pointers on its
// buttons; its dialog, the banner of a found secret, the hit flash, the clock.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/store/KeyValueStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIGraphic.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UISlider.h"
#include "game/audio/SFXController.h"
#include "game/devtools/BuildSettings.h"
#include "game/player/GamepadUiButton.h"
#include "game/player/WizardController.h"
#include "game/player/WizardLife.h"
#include "game/state/LevelManager.h"
#include "game/state/SpeedrunManager.h"
#include "game/ui/MainUIController.h"
#include "game/ui/PauseController.h"
#include "tests/game/support/Harness.h"

namespace {

// Reads Instance afresh on each call. A test that loads a scene again should call this again and
// not keep the earlier pointer.
MainUIController* Ui() {
    return MainUIController::Instance.get();
}

// A null reference counts as not shown. Only the object's own active flag is read, so the main
// page can count as shown while the whole menu is closed, as the test of Start with the dialog
// open expects.
bool Shown(const qm::Ref<qm::UIRect>& r) {
    return r && r->gameObject()->activeSelf();
}

class PauseMenu : public ::testing::Test {
  protected:
    // A fatal failure here keeps googletest from running the test's body, so the tests may use
    // Ui() without checking it for null.
    void SetUp() override {
        ASSERT_TRUE(h.Load("TestingLedge"));
        h.Step(2);
        ASSERT_NE(Ui(), nullptr);
    }
    // A pad that has been used once (it counts as connected from then on).
    void ConnectPad() {
        h.Tap("<Gamepad>/leftShoulder");
        h.Step();
    }
    // Takes the control's path below the pad, such as "dpad/up". The step after the tap lets a
    // frame run, so a caller can check the selection straight away; slides and folds need a
    // further wait.
    void Pad(const char* control) {
        h.Tap(std::string("<Gamepad>/") + control);
        h.Step();
    }
    void Key(const char* key) {
        h.Tap(std::string("<Keyboard>/") + key);
        h.Step();
    }
    GamepadUiButton* Selected() const { return Ui()->_currentGPSelection.get(); }
    Harness h;
};

// --------------------------------------------------------------- placement

struct ScreenCase {
    // The size is in pixels. hidden is the resting place expected below the screen, in canvas
    // units, and scale is the canvas factor expected: 1280 / 1920 = 0.6666667 for the narrow
    // screen, and 1 from 1920 up, since 2340 is not scaled beyond 1.
    int width, height;
    qm::Vec2 hidden;
    float scale;
};

// Derives from TestWithParam and not from PauseMenu, because the screen's size has to be in the
// options before the harness is built.
class PausePanelPlacement : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(PausePanelPlacement, HidesBelowTheScreenAndScalesNarrowScreens) {
    const ScreenCase& c = GetParam();
    HarnessOptions o;
    o.width = c.width;
    o.height = c.height;
    Harness h(std::move(o));
    ASSERT_TRUE(h.Load("TestingLedge"));
    MainUIController* ui = Ui();
    EXPECT_EQ(ui->_pauseOutPos, c.hidden);
    EXPECT_EQ(ui->PausePanel->anchoredPosition, c.hidden);
    EXPECT_FALSE(Shown(ui->PausePanel));
    EXPECT_FLOAT_EQ(ui->CanvasScaler->scaleFactor, c.scale);
    ui->TogglePause();
    // Longer than the slide, so the panel is at rest and its position can be compared exactly.
    h.StepSeconds(0.5);
    EXPECT_EQ(ui->PausePanel->anchoredPosition, (qm::Vec2{0, 0}));
    // The whole main page is on the screen.
    SDL_FRect page = ui->MainPausePanel->ScreenRect();
    // The rectangle is in screen pixels, like the case's width and height. On the 1280 by 720
    // screen this fails if the page is laid out for 1920 by 1080 and not scaled down.
    EXPECT_GE(page.x, 0);
    EXPECT_GE(page.y, 0);
    EXPECT_LE(page.x + page.w, static_cast<float>(c.width));
    EXPECT_LE(page.y + page.h, static_cast<float>(c.height));
}

INSTANTIATE_TEST_SUITE_P(Screens, PausePanelPlacement,
                         ::testing::Values(ScreenCase{1280, 720, {0, -1440}, 0.6666667f},
                                           ScreenCase{1920, 1080, {0, -1090}, 1},
                                           ScreenCase{2340, 1080, {0, -1090}, 1}));

// --------------------------------------------------------------- opening and closing

TEST_F(PauseMenu, SlidesInAndOutInAThirdOfASecondAndPausesMeanwhile) {
    MainUIController* ui = Ui();
    ui->TogglePause();
    EXPECT_TRUE(ui->_paused);
    EXPECT_TRUE(PauseController::Paused);
    EXPECT_TRUE(Shown(ui->PausePanel));
    // Sixty frames make a second, so 9 frames are 0.15 s, about the middle of the slide. With the
    // 10 below it comes to 19 frames, or 0.317 s, by which time the panel must be exactly in
    // place.
    h.Step(9);
    float y = ui->PausePanel->anchoredPosition.y;
    EXPECT_LT(y, 0) << "still on its way at 0.15 s";
    EXPECT_GT(y, ui->_pauseOutPos.y);
    h.Step(10);
    EXPECT_EQ(ui->PausePanel->anchoredPosition, (qm::Vec2{0, 0}));
    ui->TogglePause();
    h.Step(9);
    EXPECT_TRUE(ui->_paused) << "paused until the slide-out has ended";
    EXPECT_TRUE(PauseController::Paused);
    ui->TogglePause(); // again during the slide-out: another slide-out, never a re-open
    // Counted from the second toggle, 19 frames are enough for a whole slide, so the check holds
    // even if that toggle started the slide-out anew.
    h.Step(19);
    EXPECT_FALSE(ui->_paused);
    EXPECT_FALSE(PauseController::Paused);
    EXPECT_FALSE(Shown(ui->PausePanel));
    EXPECT_EQ(ui->PausePanel->anchoredPosition, ui->_pauseOutPos);
}

TEST_F(PauseMenu, TheTouchPauseButtonOpensIt) {
    // The touchscreen is an option of the harness, so the test builds a second one beside the
    // fixture's and sends the touches to that.
    HarnessOptions o;
    o.touchscreen = true;
    Harness t(std::move(o));
    ASSERT_TRUE(t.Load("TestingLedge"));
    t.Step(30); // the buttons fade in
    qm::Vec2 at = t.ScreenCentreOf("PauseButton");
    // The finger goes down and up in separate frames, so that the UI sees a press and then a
    // release at the same point.
    t.input().TouchBegan(0, at.x, at.y);
    t.Step();
    t.input().TouchEnded(0, at.x, at.y);
    t.Step(2);
    EXPECT_TRUE(Ui()->_paused);
}

// Escape (and the pad's back button) steps back one level at a time.
TEST_F(PauseMenu, EscapeOpensThenStepsBackOneLevelAtATime) {
    MainUIController* ui = Ui();
    // One row of the walk: what is done, then the state expected once the animations have ended.
    // what is printed with a failure.
    struct Step {
        std::function<void()> act;
        bool paused;
        MainUIController::Page page;
        const char* what;
    };
    using P = MainUIController::Page;
    // The rows are one continuous walk, and each starts from the state the row before left.
    // Moving, adding or dropping a row changes what the later ones mean: the first "escape" opens
    // the menu only because it is closed.
    const std::vector<Step> steps = {
        {[&] { Key("escape"); }, true, P::Main, "a closed menu opens"},
        {[&] { ui->QuitGame(); }, true, P::Dialog, "the dialog is asked for"},
        {[&] { Key("escape"); }, true, P::Main, "the dialog is cancelled, the menu stays"},
        {[&] { ui->ShowSettingsPage(0); }, true, P::Settings, "a settings page"},
        {[&] { Key("escape"); }, true, P::Main, "back to the main page"},
        {[&] { Key("escape"); }, false, P::Main, "the main page closes the menu"},
        {[&] { Pad("select"); }, true, P::Main, "the pad's back button opens it too"},
        {[&] { ui->ResetEverything(); }, true, P::Dialog, ""},
        {[&] { Pad("buttonEast"); }, true, P::Main, "east cancels the dialog"},
        {[&] { Pad("buttonEast"); }, false, P::Main, "and closes the menu"},
    };
    for (const Step& s : steps) {
        s.act();
        // Outlasts the slide and the folding of the pages, during which the old page is still
        // shown and the pause still holds.
        h.StepSeconds(0.5);
        EXPECT_EQ(ui->_paused, s.paused) << s.what;
        EXPECT_EQ(PauseController::Paused, s.paused) << s.what;
        EXPECT_EQ(ui->page(), s.page) << s.what;
        // The pages are compared only while the menu is open. On a settings page both lines expect
        // false: neither the dialog nor the main page may be left showing.
        if (s.paused) {
            EXPECT_EQ(Shown(ui->AreYouSurePanel), s.page == P::Dialog) << s.what;
            EXPECT_EQ(Shown(ui->MainPausePanel), s.page == P::Main) << s.what << ": never both";
        }
    }
    EXPECT_FALSE(h.world().quitRequested()) << "nothing was confirmed";
}

// --------------------------------------------------------------- the dialog

TEST_F(PauseMenu, TheDialogAsksInItsOwnWordsAndActsOnlyOnConfirm) {
    MainUIController* ui = Ui();
    ui->TogglePause();
    h.StepSeconds(0.4);
    ui->QuitGame();
    // Five frames are about 0.08 s, early enough to catch the main page still folding. The dialog
    // must wait for it, so the two do not overlap.
    h.Step(5);
    EXPECT_TRUE(Shown(ui->MainPausePanel)) << "the main page folds away first";
    EXPECT_FALSE(Shown(ui->AreYouSurePanel));
    h.StepSeconds(0.4);
    EXPECT_FALSE(Shown(ui->MainPausePanel));
    EXPECT_TRUE(Shown(ui->AreYouSurePanel));
    // The dialog unfolds by its scale, and 1 means it has reached full size within the 0.4 s.
    EXPECT_FLOAT_EQ(ui->AreYouSurePanel->transform().localScale().x, 1);
    EXPECT_EQ(ui->AreYouSureText->text, "Are you sure you want to quit the game?");
    ui->CancelAreYouSure();
    h.StepSeconds(0.4);
    EXPECT_FALSE(h.world().quitRequested());
    ui->ResetEverything();
    h.StepSeconds(0.4);
    EXPECT_EQ(ui->AreYouSureText->text, "Are you sure you want to reset your progress?");
    ui->CancelAreYouSure();
    h.StepSeconds(0.4);
    ui->QuitGame();
    h.StepSeconds(0.4);
    // The Yes button, pressed with the mouse.
    qm::Vec2 yes = h.ScreenCentreOf("ConfirmButton");
    // The pointer is placed before the click, and the button's centre was read after the dialog
    // had unfolded, so the click lands where the button rests.
    h.Set("<Mouse>/position/x", yes.x);
    h.Set("<Mouse>/position/y", yes.y);
    h.Tap("<Mouse>/leftButton");
    h.Step();
    EXPECT_TRUE(h.world().quitRequested()) << "the game ends after this frame";
}

TEST_F(PauseMenu, ResettingThroughTheDialogClearsTheStoreAndStartsAgain) {
    // Any stored key would do. It is planted so that its absence at the end shows that the store
    // was cleared.
    qm::Store().SetInt("CameraZoomKey2.0.3", 2);
    Key("escape");
    h.StepSeconds(0.4);
    // Relies on the selection starting on exit when the menu is opened by key. In the dialog
    // cancel is selected first, so confirming takes a step to the left before Enter.
    Key("rightArrow"); // exit -> reset
    Key("enter");
    h.StepSeconds(0.4);
    ASSERT_TRUE(Ui()->dialogShown());
    EXPECT_EQ(Ui()->AreYouSureText->text, MainUIController::ResetMessage);
    Key("leftArrow"); // cancel -> confirm
    Key("enter");
    h.Step(3);
    EXPECT_FALSE(qm::Store().HasKey("CameraZoomKey2.0.3"));
    // The level loaded by the fixture has an index above 0, as the shop test asserts, so 0 here
    // means that the scene really changed.
    EXPECT_EQ(h.world().activeSceneIndex(), 0) << "the game starts over";
}

TEST_F(PauseMenu, TheKeysReachQuitBehindItsConfirmation) {
    Key("escape");
    h.StepSeconds(0.4);
    EXPECT_EQ(Selected(), Ui()->ExitGameGPButton.get()) << "opened from the keyboard: the keys start on exit";
    EXPECT_TRUE(Selected()->Highlight->activeSelf());
    Key("enter");
    h.StepSeconds(0.4);
    EXPECT_EQ(Selected(), Ui()->AreYouSureCancelGPButton.get()) << "the safe answer first";
    Key("enter");
    h.StepSeconds(0.4);
    EXPECT_FALSE(Ui()->dialogShown());
    EXPECT_FALSE(h.world().quitRequested());
    // Opens the dialog a second time, which works only if cancelling put the selection back on
    // exit. This round moves left to confirm, so the same Enter that cancelled before now quits.
    Key("enter");
    h.StepSeconds(0.4);
    Key("leftArrow");
    EXPECT_EQ(Selected(), Ui()->AreYouSureConfirmGPButton.get());
    Key("enter");
    EXPECT_TRUE(h.world().quitRequested());
}

// --------------------------------------------------------------- the pad

TEST_F(PauseMenu, StartWithTheDialogOpenClosesThePanelAndCancelsTheDialog) {
    ConnectPad();
    Pad("start");
    EXPECT_TRUE(Ui()->_paused);
    EXPECT_EQ(Selected(), Ui()->ExitGameGPButton.get());
    h.StepSeconds(0.4);
    Pad("buttonSouth"); // on exit: the dialog, cancel selected
    h.StepSeconds(0.4);
    ASSERT_TRUE(Ui()->dialogShown());
    // Counted just before the press, because the presses that led here may have clicked too. Start
    // must add exactly one click, though it both closes the panel and cancels the dialog.
    size_t clicks = static_cast<size_t>(SFXController::CountPlayed(SFXType::MenuCheck));
    Pad("start");
    EXPECT_EQ(SFXController::CountPlayed(SFXType::MenuCheck), static_cast<int>(clicks) + 1);
    h.StepSeconds(0.4);
    EXPECT_FALSE(Ui()->_paused);
    EXPECT_FALSE(PauseController::Paused);
    EXPECT_FALSE(Ui()->dialogShown());
    // The main page is put back inside the closed panel, so the next opening starts there and not
    // in the dialog.
    EXPECT_TRUE(Shown(Ui()->MainPausePanel));
    EXPECT_FALSE(Shown(Ui()->AreYouSurePanel));
    EXPECT_FALSE(h.world().quitRequested());
}

TEST_F(PauseMenu, PadDirectionsFollowTheMenusRules) {
    ConnectPad();
    Pad("start");
    MainUIController* ui = Ui();
    struct Move {
        const char* control; // a pad control, or a stick push "x+" / "y+" / "x-" / "y-"
        GamepadUiButton* expected;
    };
    GamepadUiButton *exit = ui->ExitGameGPButton.get(), *reset = ui->ResetProgressGPButton.get(),
                    *volume = ui->VolumeGPSlider.get();
    // Each row moves from where the last one ended, beginning on exit: right to reset, left back
    // to exit, up to the volume, down to exit again. The d-pad and the stick must give the same
    // results.
    const Move moves[] = {
        {"dpad/right", reset}, {"dpad/left", exit}, {"x+", reset},  {"x-", exit},
        {"dpad/up", volume},   {"dpad/down", exit}, {"y+", volume}, {"y-", exit},
    };
    for (const Move& m : moves) {
        std::string c = m.control;
        // Two characters mark a stick push, the axis and then its sign: "x-" sets leftStick/x to
        // -0.9. The d-pad names are longer and go through Pad.
        if (c.size() == 2) {
            std::string axis = std::string("<Gamepad>/leftStick/") + c[0];
            h.Set(axis, c[1] == '+' ? 0.9f : -0.9f);
            h.Step(3); // held: one step only
            // The stick is centred and a frame run before the next row, so that the next push
            // counts as a new one.
            h.Set(axis, 0);
            h.Step();
        } else {
            Pad(m.control);
        }
        EXPECT_EQ(Selected(), m.expected) << c;
    }
}

TEST_F(PauseMenu, TheVolumeStepsByAFifthAndStopsShortOfItsEnds) {
    ConnectPad();
    Pad("start");
    Pad("dpad/up");
    MainUIController* ui = Ui();
    ASSERT_EQ(Selected(), ui->VolumeGPSlider.get());
    qm::UISlider* slider = ui->MasterVolumeSlider.get();
    // The value is set directly to a point less than one step of 0.2 from the end. A step left
    // from 0.1 would give -0.1, so the press is ignored and not cut to 0; 0.9 to the right is the
    // same case at the other end.
    slider->SetValue(0.1f);
    Pad("dpad/left");
    EXPECT_FLOAT_EQ(slider->value(), 0.1f) << "under a step from 0: nothing";
    slider->SetValue(0.9f);
    Pad("dpad/right");
    EXPECT_FLOAT_EQ(slider->value(), 0.9f) << "under a step from 1: nothing";
    slider->SetValue(1.f);
    // Five steps of 0.2 go 1, 0.8, 0.6, 0.4, 0.2, 0. Repeated float subtraction need not end
    // exactly on 0, hence the tolerances below.
    for (int i = 0; i < 5; ++i)
        Pad("dpad/left");
    EXPECT_NEAR(slider->value(), 0, 1e-5f);
    EXPECT_NEAR(SFXController::MasterVolume, slider->value(), 1e-6f) << "each step is heard at once";
    // The default of -1 lies outside the slider's range, so a volume that was not stored cannot
    // pass for 0.
    EXPECT_NEAR(qm::Store().GetFloat("MasterVolume", -1), slider->value(), 1e-6f);
    int clicks = SFXController::CountPlayed(SFXType::MenuCheck);
    Pad("dpad/left");
    EXPECT_NEAR(slider->value(), 0, 1e-5f) << "a sixth press does nothing";
    EXPECT_EQ(SFXController::CountPlayed(SFXType::MenuCheck), clicks) << "and makes no click";
    Pad("dpad/right");
    EXPECT_NEAR(slider->value(), 0.2f, 1e-5f);
}

TEST_F(PauseMenu, OpeningShowsTheStoredVolume) {
    // The volume changes while the menu is closed, so the slider has to take it over on opening.
    // No frame is run before the check: TogglePause must do it itself.
    SFXController::ChangeMasterVolume(0.4f);
    Ui()->TogglePause();
    EXPECT_FLOAT_EQ(Ui()->MasterVolumeSlider->value(), 0.4f);
}

// --------------------------------------------------------------- banner, flash, clock

TEST_F(PauseMenu, TheSecretBannerDropsInStaysThreeSecondsAndLeaves) {
    MainUIController* ui = Ui();
    qm::Vec2 out = ui->_secretFoundOutPos;
    ASSERT_EQ(ui->SecretFoundPanel->anchoredPosition, out);
    ui->SecretFound();
    // rfind with position 0 can match only at the start, so a result of 0 means that the text
    // begins with these words.
    EXPECT_EQ(ui->SecretFoundText->text.rfind("Secret found ", 0), 0u);
    struct At {
        double seconds; // since the banner was asked for
        bool in;        // at its place on the screen
        bool out;       // back above the screen
    };
    // The times lie just either side of each change: moving at 0.15 s, in place from 0.32 to 3.28
    // s, moving again at 3.45 s and gone by 3.62 s. Both flags false means somewhere between the
    // two places.
    const At checks[] = {{0.15, false, false},
                         {0.32, true, false},
                         {3.28, true, false},
                         {3.45, false, false},
                         {3.62, false, true}};
    double t = 0;
    for (const At& c : checks) {
        // Steps only the difference from the last check, since the times count from the start: the
        // second row runs 0.32 - 0.15 = 0.17 s.
        h.StepSeconds(c.seconds - t);
        t = c.seconds;
        qm::Vec2 p = ui->SecretFoundPanel->anchoredPosition;
        EXPECT_EQ(p == (qm::Vec2{0, -90}), c.in) << c.seconds << " s: " << p.y;
        EXPECT_EQ(p == out, c.out) << c.seconds << " s: " << p.y;
    }
    EXPECT_EQ(MainUIController::FormatSecretsFound(3, 12), "Secret found 3/12");
}

TEST(SecretBanner, AFoundSecretShowsTheCountOfTheWholeGame) {
    Harness h;
    ASSERT_TRUE(h.Load("W01L01"));
    LevelManager* levels = LevelManager::Instance.get();
    ASSERT_NE(levels, nullptr);
    // Goes through the level manager and not straight to the UI, so the test covers the way from a
    // found secret to the banner and its count.
    levels->SecretFound();
    h.Step();
    EXPECT_EQ(Ui()->SecretFoundText->text, MainUIController::FormatSecretsFound(
                                               levels->GetNumSecretsFound(), levels->GetTotalNumSecrets()));
    EXPECT_NE(Ui()->SecretFoundPanel->anchoredPosition, Ui()->_secretFoundOutPos) << "on its way in";
}

TEST_F(PauseMenu, AHitFlashesTheScreenRedAndFadesInAFifthOfASecond) {
    qm::UIImage* flash = Ui()->DamageFlashImage.get();
    EXPECT_EQ(flash->color.a, 0);
    qm::Color rgb = flash->color;
    h.wizard()->gameObject()->GetComponent<WizardLife>()->ShowHit();
    // Checked without a frame in between: the hit itself sets the alpha, and the frames after it
    // only fade it.
    EXPECT_FLOAT_EQ(flash->color.a, 0.15f);
    // A fifth of a second is 12 frames, so after 6 the alpha is half of 0.15, or 0.075. One frame
    // takes off 0.0125, so the tolerance of 0.01 is less than a frame's worth. The 7 frames below
    // go one past the end.
    h.Step(6);
    EXPECT_NEAR(flash->color.a, 0.075f, 0.01f) << "a linear fade";
    EXPECT_EQ(flash->color.r, rgb.r);
    EXPECT_EQ(flash->color.g, rgb.g);
    h.Step(7);
    EXPECT_EQ(flash->color.a, 0);
}

TEST(SpeedrunClock, ShowsHoursMinutesAndSecondsWithoutDays) {
    struct Case {
        double seconds;
        const char* text;
    };
    // 3723 s is 1 x 3600 + 2 x 60 + 3, hence 01:02:03. Part seconds are cut off and not rounded,
    // 25 hours wrap round to 1, and a negative time shows as zero.
    for (Case c : {Case{0, "00:00:00"}, Case{59.9, "00:00:59"}, Case{3723, "01:02:03"},
                   Case{25 * 3600, "01:00:00"}, Case{-5, "00:00:00"}})
        EXPECT_EQ(MainUIController::FormatSpeedrunTime(c.seconds), c.text) << c.seconds;
}

TEST(SpeedrunClock, RunsOnlyDuringASpeedRun) {
    Harness h;
    ASSERT_TRUE(h.Load("TestingLedge"));
    EXPECT_FALSE(Ui()->SpeedRunTimeText->gameObject()->activeSelf());
    // Both values are set before the second Load, so that the UI of the reloaded level starts with
    // them. The start is placed 3723 s back on the unscaled clock, which makes the clock read
    // 01:02:03 at once.
    SpeedrunManager::SpeedRunActive = true;
    SpeedrunManager::TimeSpeedrunStarted = h.world().clock().unscaledTime - 3723;
    ASSERT_TRUE(h.Load("TestingLedge"));
    EXPECT_TRUE(Ui()->SpeedRunTimeText->gameObject()->activeSelf());
    EXPECT_EQ(Ui()->SpeedRunTimeText->text, "01:02:03");
}

TEST(FrameCounter, ShowsInDeveloperModeOnly) {
    for (bool developer : {false, true}) {
        Harness h;
        // Set before Load, so the level's UI comes up with the mode already chosen. The harness
        // steps 60 frames a second, which is what the counter must read after one second.
        BuildSettings::DeveloperMode = developer;
        ASSERT_TRUE(h.Load("TestingLedge"));
        h.StepSeconds(1);
        EXPECT_EQ(Ui()->FPSCounter->activeSelf(), developer);
        if (developer) {
            EXPECT_EQ(Ui()->FPSText->text, "FPS 60");
        }
    }
}

// --------------------------------------------------------------- leaving for town and the shop

TEST_F(PauseMenu, TheShopRemembersTheLevelItWasEnteredFrom) {
    ASSERT_GT(h.world().activeSceneIndex(), 0);
    Ui()->LoadStore();
    // No frame is run after LoadStore, so the active scene is still the level, and its index must
    // already be in the store. The default of -1 shows up a key that was not written.
    EXPECT_EQ(qm::Store().GetInt("levelBeforeShop", -1), h.world().activeSceneIndex());
}

TEST_F(PauseMenu, TownIsOneTransitionAway) {
    Key("escape");
    h.StepSeconds(0.4);
    qm::Vec2 town = h.ScreenCentreOf("TownButton");
    h.Set("<Mouse>/position/x", town.x);
    h.Set("<Mouse>/position/y", town.y);
    h.Tap("<Mouse>/leftButton");
    h.StepSeconds(4);
    EXPECT_EQ(h.world().activeSceneName(), "Town");
    // Paused belongs to the class and not to one menu, so it could outlast the level in which it
    // was set. Leaving from the open menu has to end the pause as well.
    EXPECT_FALSE(PauseController::Paused) << "the town's UI starts unpaused";
}

} // namespace

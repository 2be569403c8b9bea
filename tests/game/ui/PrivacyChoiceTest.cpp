// The player's choice to send play statistics: offered on the first launch's privacy notice (off until
// turned on) and on the pause menu's privacy page, by keys, pad, mouse and touch alike.
#include <gtest/gtest.h>

#include <functional>

#include "engine/analytics/Analytics.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/UIToggle.h"
#include "game/player/GamepadUiButton.h"
#include "game/services/AnalyticsManager.h"
#include "game/ui/MainUIController.h"
#include "game/ui/PrivacyPanel.h"
#include "game/ui/SplashScreenHandler.h"
#include "tests/game/support/Harness.h"

namespace {

// Plays the notice and the pause menu page through simulated input and, after the presses, reads
// two things at once: the stored flag and whether analytics may share. Sending and NotSending are
// not opposites, since both fail when the store and analytics disagree, so a choice that reached
// just one of them is caught. PrivacyNotice runs one test body over a table of input ways, each
// carrying its own function for three flips and OK. The pause menu test starts from a store filled
// beforehand and reaches the page by keys.
bool Sending() {
    return qm::Store().GetInt(AnalyticsManager::SEND_STATISTICS_KEY, 0) == 1 &&
           qm::analytics::SharingAllowed();
}

bool NotSending() {
    // A key that was never stored reads as 0, so a fresh store counts as not sending as long as
    // analytics agrees.
    return qm::Store().GetInt(AnalyticsManager::SEND_STATISTICS_KEY, 0) == 0 &&
           !qm::analytics::SharingAllowed();
}

void Press(Harness& h, const std::string& control) {
    h.Tap(control);
    // The step gives the game a frame to act on the tap, so callers can check the outcome straight
    // after.
    h.Step();
}

// A pointer's press on a UI object: the mouse's click, or a finger down and up.
void PointAt(Harness& h, const std::string& object, bool touch) {
    const qm::Vec2 at = h.ScreenCentreOf(object);
    if (touch) {
        // Finger down and finger up fall in separate frames, so the UI sees a press begin and then
        // end on the object.
        h.input().TouchBegan(0, at.x, at.y);
        h.Step();
        h.input().TouchEnded(0, at.x, at.y);
        h.Step();
        return;
    }
    h.Set("<Mouse>/position/x", at.x);
    h.Set("<Mouse>/position/y", at.y);
    // The pointer gets a frame at its new place before the button goes down, so the click lands on
    // the object and not where the mouse was before.
    h.Step();
    h.Tap("<Mouse>/leftButton");
    h.Step();
}

std::string NoticeSelection(Harness& h) {
    auto* splash = h.world().FindObjectOfType<SplashScreenHandler>();
    // A missing splash handler or an empty selection ends as an empty name, which fails the
    // caller's comparison instead of crashing.
    GamepadUiButton* b = splash ? splash->noticeSelection() : nullptr;
    return b ? b->gameObject()->name() : "";
}

bool NoticeShown(Harness& h) {
    // The search includes inactive objects because OK leaves the popup hidden. A popup that is not
    // found also counts as not shown.
    qm::GameObject* popup = h.world().FindIncludingInactive("PrivacyPopup");
    return popup && popup->activeSelf();
}

struct NoticeWay {
    // Becomes the last part of the test's name, so it must be unique in the table and made of
    // letters, digits or underscores.
    const char* name;
    // Turns sending on and then off again on the notice, then presses OK.
    std::function<void(Harness&)> flipFlipAndOk;
};

class PrivacyNotice : public ::testing::TestWithParam<NoticeWay> {};

// Each way of reaching the choice turns it on at once, off again, and on OK leaves the notice with it.
TEST_P(PrivacyNotice, OffersTheChoiceAndOkLeavesWithIt) {
    Harness h;
    ASSERT_TRUE(h.Load("SplashScreen"));
    ASSERT_TRUE(NoticeShown(h));
    auto* toggle = h.world().FindIncludingInactive("SendStatisticsToggle")->GetComponent<qm::UIToggle>();
    ASSERT_NE(toggle, nullptr);
    EXPECT_FALSE(toggle->isOn()) << "off until the player turns it on";
    EXPECT_EQ(NoticeSelection(h), "PrivacyButton") << "OK is framed first";
    EXPECT_TRUE(NotSending());
    GetParam().flipFlipAndOk(h);
    EXPECT_FALSE(NoticeShown(h));
    EXPECT_TRUE(Sending()) << "the last choice holds";
}

// Three presses on the row take sending from off to on, off and on again, which is why the test
// expects it on after OK. A failed ASSERT here returns from Walk alone, and the test body still
// runs its own checks.
void Walk(Harness& h, const char* up, const char* down, const char* press) {
    Press(h, up);
    ASSERT_EQ(NoticeSelection(h), "SendStatisticsRow");
    Press(h, press);
    ASSERT_TRUE(Sending()) << "on at once";
    ASSERT_TRUE(NoticeShown(h)) << "the row's press is not OK";
    Press(h, press);
    ASSERT_TRUE(NotSending());
    Press(h, press);
    // The same control flips the row and confirms OK, so the selection has to be moved down before
    // the last press.
    Press(h, down);
    ASSERT_EQ(NoticeSelection(h), "PrivacyButton");
    Press(h, press);
}

void Point(Harness& h, bool touch) {
    PointAt(h, "SendStatisticsToggle", touch);
    ASSERT_TRUE(Sending());
    PointAt(h, "SendStatisticsToggle", touch);
    ASSERT_TRUE(NotSending());
    PointAt(h, "SendStatisticsToggle", touch);
    // Checked before OK is pressed, so the notice closing afterwards can be put down to OK and not
    // to a press on the toggle.
    ASSERT_TRUE(NoticeShown(h));
    PointAt(h, "PrivacyButton", touch);
}

// Keys and Space differ just in the pressing key, which shows that both keys work on the row and
// on OK.
INSTANTIATE_TEST_SUITE_P(
    Ways, PrivacyNotice,
    ::testing::Values(NoticeWay{"Keys",
                                [](Harness& h) {
                                    Walk(h, "<Keyboard>/upArrow", "<Keyboard>/downArrow", "<Keyboard>/enter");
                                }},
                      NoticeWay{"Space",
                                [](Harness& h) {
                                    Walk(h, "<Keyboard>/upArrow", "<Keyboard>/downArrow", "<Keyboard>/space");
                                }},
                      NoticeWay{"Pad",
                                [](Harness& h) {
                                    Walk(h, "<Gamepad>/dpad/up", "<Gamepad>/dpad/down",
                                         "<Gamepad>/buttonSouth");
                                }},
                      NoticeWay{"Mouse", [](Harness& h) { Point(h, false); }},
                      NoticeWay{"Touch", [](Harness& h) { Point(h, true); }}),
    [](const ::testing::TestParamInfo<NoticeWay>& info) { return std::string(info.param.name); });

TEST(PrivacyNotice, OkAtOnceLeavesSendingOffAndThePadsStartIsOkFromTheRow) {
    {
        Harness h;
        ASSERT_TRUE(h.Load("SplashScreen"));
        Press(h, "<Keyboard>/enter");
        EXPECT_FALSE(NoticeShown(h));
        EXPECT_TRUE(NotSending());
    }
    {
        // A new harness brings the notice up again, and the scope above has already ended the
        // first one.
        Harness h;
        ASSERT_TRUE(h.Load("SplashScreen"));
        Press(h, "<Gamepad>/dpad/up");
        // Start is pressed while the row is selected. It closes the notice without flipping the
        // row, so sending stays off.
        Press(h, "<Gamepad>/start");
        EXPECT_FALSE(NoticeShown(h));
        EXPECT_TRUE(NotSending());
    }
}

// ------------------------------------------------------------------ the pause menu's page

std::string MenuSelection() {
    GamepadUiButton* b = MainUIController::Instance->_currentGPSelection.get();
    return b ? b->gameObject()->name() : "";
}

TEST(PrivacyPage, ShowsTheStoredChoiceAndTurnsItOffAndOnAgain) {
    auto store = std::make_unique<qm::MemoryStore>();
    // The choice goes in before the store is moved into the options, because the harness owns it
    // from then on.
    store->SetInt(AnalyticsManager::SEND_STATISTICS_KEY, 1); // chosen on the notice of an earlier run
    HarnessOptions o;
    o.store = std::move(store);
    Harness h(std::move(o));
    ASSERT_TRUE(h.Load("TestingLedge"));
    h.Step(2);
    // No control has been pressed yet, so this shows that the stored 1 reaches analytics by itself
    // when the game starts.
    ASSERT_TRUE(Sending());
    // From the closed menu: exit, up to the volume, up to the sound, right past the touch buttons and
    // the assists to the privacy page.
    Press(h, "<Keyboard>/escape");
    h.StepSeconds(0.4);
    for (const char* key : {"upArrow", "upArrow", "rightArrow", "rightArrow", "rightArrow"})
        Press(h, std::string("<Keyboard>/") + key);
    ASSERT_EQ(MenuSelection(), "PrivacyPageButton");
    Press(h, "<Keyboard>/enter");
    h.StepSeconds(0.4);
    // The privacy page reports itself as Settings, so the panel is looked up separately below to
    // tell which page is open.
    ASSERT_EQ(MainUIController::Instance->page(), MainUIController::Page::Settings);
    EXPECT_EQ(MenuSelection(), "SendStatisticsRow");
    auto* page = h.world().FindObjectOfType<PrivacyPanel>();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->SendStatisticsToggle->isOn());
    Press(h, "<Keyboard>/enter");
    EXPECT_FALSE(page->SendStatisticsToggle->isOn());
    EXPECT_TRUE(NotSending());
    // Enter has just turned sending off and the click turns it on again, so keys and mouse act on
    // the same toggle.
    PointAt(h, "SendStatisticsToggle", false);
    EXPECT_TRUE(Sending());
    // The mouse click in between has not lost the keys' place: down still leads from the row to
    // the back button.
    Press(h, "<Keyboard>/downArrow");
    EXPECT_EQ(MenuSelection(), "BackButton");
    Press(h, "<Keyboard>/enter");
    h.StepSeconds(0.4);
    EXPECT_EQ(MenuSelection(), "PrivacyPageButton") << "back where it was opened";
}

} // namespace

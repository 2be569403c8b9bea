// The touch buttons' size and opacity: each button grows or shrinks about the place the
// layout gives it and stays on the screen, its touch area with it; the opacity multiplies
// the fade; both are stepped on the touch-button page, stored, mended when stored badly,
// and gone after the full reset.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>

#include "engine/core/Log.h"
#include "engine/json/Json.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UIGraphic.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UISlider.h"
#include "game/audio/SFXController.h"
#include "game/player/ChangeButtonSizeController.h"
#include "game/player/GamepadUiButton.h"
#include "game/player/InGameInputController.h"
#include "game/player/TouchButtonSettings.h"
#include "game/player/WizardController.h"
#include "game/state/GameDatamanager.h"
#include "game/ui/MainUIController.h"
#include "game/ui/TouchButtonsPanel.h"
#include "tests/game/support/Harness.h"

namespace {

// Each test loads a small level in a Harness, changes the size or opacity through
// TouchButtonSettings or by working the settings page, runs frames, and reads the result back from
// the button rectangles, the canvas group, the page's texts and the store. The setters do not have
// to show at once, so a frame runs between a change and the measurement that checks it. The
// buttons, the page and the layout editor are reached through static instances that belong to the
// loaded level, which is why they are fetched after Load.
MainUIController* Ui() {
    return MainUIController::Instance.get();
}

// Scene names looked up by RectOf. The door button is on the list although it is inactive while no
// door is in reach, so the size must be applied to hidden buttons too.
const char* const kButtons[] = {"MoveLeftButton", "MoveRightButton", "JumpButton",
                                "ShootButton",    "PauseButton",     "DoorButton"};

// Finds inactive objects as well, which the door button needs. A missing name is recorded with
// EXPECT, because ASSERT cannot be used in a function that returns a value; the empty rectangle
// then lets the test run on to its other checks.
SDL_FRect RectOf(Harness& h, const char* name) {
    qm::GameObject* go = h.world().FindIncludingInactive(name);
    EXPECT_NE(go, nullptr) << name;
    return go ? go->GetComponent<qm::UIRect>()->ScreenRect() : SDL_FRect{};
}

// Screen width and height in pixels, and the button size in percent.
struct SizeCase {
    int width, height, size;
};

class ButtonSizes : public ::testing::TestWithParam<SizeCase> {};

// Measures the six buttons before and after one size change and compares each with its own earlier
// rectangle, so no button's place or size is written into the test.
TEST_P(ButtonSizes, GrowAboutTheirPlacesAndStayOnTheScreen) {
    const SizeCase& c = GetParam();
    HarnessOptions o;
    o.width = c.width;
    o.height = c.height;
    Harness h(std::move(o));
    ASSERT_TRUE(h.Load("TestingLedge"));
    h.Step();
    ChangeButtonSizeController* editor = Ui()->ButtonPositionsManager.get();
    // A copy taken before the size changes. Comparing it at the end shows that moving a button in
    // from the edge changes only what is drawn and never leaks into the layout that would be
    // stored.
    const ButtonPositionData layout = editor->CurrentPositions();
    // The rectangles at 100 %, the base for the factor k below, so they must be read before
    // SetSize.
    std::map<std::string, SDL_FRect> before;
    for (const char* b : kButtons)
        before[b] = RectOf(h, b);
    TouchButtonSettings::SetSize(c.size);
    h.Step();
    // The cast comes before the division: 75 / 100 in integers would be 0, where 0.75 is wanted.
    const float k = static_cast<float>(c.size) / 100;
    for (const char* b : kButtons) {
        SDL_FRect was = before[b], is = RectOf(h, b);
        SCOPED_TRACE(std::string(b) + " at " + std::to_string(c.size) + " % on " + std::to_string(c.width) +
                     "x" + std::to_string(c.height));
        // Width and height must scale by the full factor even for a button near an edge: it is
        // moved inwards, not squeezed.
        EXPECT_NEAR(is.w, was.w * k, 0.01f);
        EXPECT_NEAR(is.h, was.h * k, 0.01f);
        EXPECT_GE(is.x, -0.01f);
        EXPECT_GE(is.y, -0.01f);
        EXPECT_LE(is.x + is.w, static_cast<float>(c.width) + 0.01f);
        EXPECT_LE(is.y + is.h, static_cast<float>(c.height) + 0.01f);
        // About its place: its middle stays unless an edge of the screen is in the way.
        bool roomX = was.x + was.w / 2 - is.w / 2 >= 0 && was.x + was.w / 2 + is.w / 2 <= c.width;
        bool roomY = was.y + was.h / 2 - is.h / 2 >= 0 && was.y + was.h / 2 + is.h / 2 <= c.height;
        // For instance, a button 200 px wide with its middle 140 px from the left edge needs 150
        // px on that side at 150 %, so roomX is false and only the on-screen checks above apply.
        // At 75 % it needs 75 px, roomX is true and its middle may not move.
        if (roomX) {
            EXPECT_NEAR(is.x + is.w / 2, was.x + was.w / 2, 0.01f);
        }
        // The two axes are judged apart: a button pushed in from the bottom edge must still keep
        // its middle from left to right.
        if (roomY) {
            EXPECT_NEAR(is.y + is.h / 2, was.y + was.h / 2, 0.01f);
        }
    }
    // Compared as JSON text, which covers every stored position at once and prints both layouts
    // when they differ.
    EXPECT_EQ(qm::ToJson(editor->CurrentPositions()), qm::ToJson(layout))
        << "the layout's positions are kept";
}

// Both ends of the size range, 75 and 150, on 16:9 screens, and the large size also on a wider
// phone shape, where the anchors at the left and right lie further apart.
INSTANTIATE_TEST_SUITE_P(Screens, ButtonSizes,
                         ::testing::Values(SizeCase{1280, 720, 150}, SizeCase{2340, 1080, 150},
                                           SizeCase{1920, 1080, 150}, SizeCase{1920, 1080, 75},
                                           SizeCase{1280, 720, 75}));

// Puts two buttons partly off the screen through the layout itself, so they have to be brought
// back in even without any growth.
TEST(ButtonSize, AButtonPlacedAtTheVeryCornerIsShownWhole) {
    Harness h;
    ASSERT_TRUE(h.Load("TestingLedge"));
    ChangeButtonSizeController* editor = Ui()->ButtonPositionsManager.get();
    ButtonPositionData corner = editor->CurrentPositions();
    corner.JumpButtonPos = qm::Vec2{0, 0}; // its middle on the bottom-right corner
    // This button is anchored at the bottom left, so the negative values put its middle outside
    // the screen, 30 px past both edges.
    corner.LeftButtonPos = qm::Vec2{-30, -30};
    // Applied directly, without edit mode, the way a layout reaches the buttons when nobody is
    // dragging.
    editor->ApplyPositions(corner);
    // 100 % comes first to show that the correction does not depend on the button being enlarged;
    // 150 % then starts from the corrected place.
    for (int size : {100, 150}) {
        TouchButtonSettings::SetSize(size);
        h.Step();
        for (const char* b : {"JumpButton", "MoveLeftButton"}) {
            SDL_FRect r = RectOf(h, b);
            EXPECT_GE(r.x, -0.01f) << b << " " << size;
            EXPECT_GE(r.y, -0.01f) << b << " " << size;
            // The screen is 1920 by 1080; the extra 0.01 allows for rounding in the scaled
            // rectangle.
            EXPECT_LE(r.x + r.w, 1920.01f) << b << " " << size;
            EXPECT_LE(r.y + r.h, 1080.01f) << b << " " << size;
        }
    }
}

// Touches one fixed point at both sizes and reads the walk flag, so the area that reacts is tested
// and not just the picture.
TEST(ButtonSize, TheTouchAreaGrowsWithTheButton) {
    HarnessOptions o;
    o.touchscreen = true;
    Harness h(std::move(o));
    ASSERT_TRUE(h.Load("TestingLedge"));
    h.StepSeconds(1.2);
    // Read at 100 %. Screen y runs downwards, so y - 20 lies above the top edge. At 150 % the top
    // edge moves up by a quarter of the button's height, which takes in the point for any button
    // taller than 80 px.
    SDL_FRect small = RectOf(h, "MoveLeftButton");
    // Just above the button at its own size: outside it at 100 %, inside at 150 %.
    qm::Vec2 above{small.x + small.w / 2, small.y - 20};
    for (int size : {100, 150}) {
        TouchButtonSettings::SetSize(size);
        h.Step();
        h.input().TouchBegan(0, above.x, above.y);
        h.Step(2);
        // One check for both rounds: the flag must be false at 100 % and true at 150 %.
        EXPECT_EQ(h.wizard()->MoveLeft, size == 150) << size << " %";
        // The finger is lifted and two frames run before the next round, so a flag set at one size
        // cannot be mistaken for the other's.
        h.input().TouchEnded(0, above.x, above.y);
        h.Step(2);
    }
}

// ------------------------------------------------------------------ opacity

TEST(ButtonOpacity, MultipliesTheFadeInAndOut) {
    // A new Harness for each opacity starts the fade from fully shown again, since the round
    // before ended with the buttons faded out.
    for (int opacity : {100, 50, 25}) {
        HarnessOptions o;
        o.touchscreen = true;
        Harness h(std::move(o));
        ASSERT_TRUE(h.Load("TestingLedge"));
        // Set after the level has loaded, so the change has to reach buttons that are already on
        // show.
        TouchButtonSettings::SetOpacity(opacity);
        InGameInputController* input = InGameInputController::Instance.get();
        auto* group = input->TouchButtons->GetComponent<qm::CanvasGroup>();
        const float k = static_cast<float>(opacity) / 100;
        h.Step(30);
        // buttonsAlpha is the fade by itself, from 0 to 1, and stays 1 at any opacity. The canvas
        // group holds the product, so at 50 % it rests at 0.5.
        EXPECT_FLOAT_EQ(input->buttonsAlpha(), 1);
        EXPECT_FLOAT_EQ(group->alpha, k) << "at rest";
        h.Tap("<Keyboard>/d"); // the keys take over: the buttons fade out
        h.Step(2);
        // The fade must be caught part-way. At its ends the product is just k or 0, which would
        // not tell a multiplication from a simple upper limit: at 50 %, a fade of 0.6 must give
        // 0.3, where a limit would give 0.5.
        ASSERT_GT(input->buttonsAlpha(), 0);
        ASSERT_LT(input->buttonsAlpha(), 1);
        EXPECT_FLOAT_EQ(group->alpha, input->buttonsAlpha() * k) << "fading, at " << opacity << " %";
        h.Step(30);
        // An exact comparison: the fade has to arrive at 0 itself, leaving no faint trace of the
        // buttons.
        EXPECT_EQ(group->alpha, 0);
    }
}

// ------------------------------------------------------------------ the page

std::string SelectedName() {
    // An empty name stands for no selection, so a wrong step in the menu shows up as a readable
    // mismatch and not as a crash.
    GamepadUiButton* b = Ui()->_currentGPSelection.get();
    return b ? b->gameObject()->name() : "";
}

// The control paths of one input device. The same walk through the menu is run with each, so both
// must reach the same rows with the same number of presses.
struct Device {
    const char* name;
    const char *open, *left, *right, *up, *down, *choose;
};

class TouchButtonsPage : public ::testing::TestWithParam<Device> {};

// Walks from the game through the pause menu to the touch-button page, steps both values past
// their ends and goes on into the layout editor.
TEST_P(TouchButtonsPage, SizeAndOpacityStepByFiveBetweenTheirEnds) {
    const Device& d = GetParam();
    Harness h;
    ASSERT_TRUE(h.Load("TestingLedge"));
    h.Step(2);
    // One full press and release, then a further frame for the menu to act on it before the next
    // press.
    auto press = [&](const char* c) {
        h.Tap(c);
        h.Step();
    };
    press(d.open);
    // Time for the menu to open; the presses after it count on a selection being there.
    h.StepSeconds(0.4);
    for (const char* c : {d.up, d.up, d.right})
        press(c);
    // ASSERT and not EXPECT: from any other button, every press that follows would work something
    // else.
    ASSERT_EQ(SelectedName(), "TouchButton");
    press(d.choose);
    h.StepSeconds(0.4);
    ASSERT_EQ(Ui()->page(), MainUIController::Page::Settings);
    EXPECT_EQ(SelectedName(), "SizeRow");
    auto* page = h.world().FindObjectOfType<TouchButtonsPanel>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->SizeText->text, "100 %");
    // A control pressed a number of times, followed by the value expected from the getter and
    // under the store key. The getter is a plain function pointer, and the key is held by address
    // so that the string is not copied.
    struct Run {
        const char* control;
        int presses;
        int (*read)();
        const std::string* key;
        int value;
    };
    // The runs build on each other, so their order matters. Size goes from 100 to 105; twelve
    // steps up would make 165 and stop at 150; twenty down would make 50 and stop at 75. Moving
    // down to the opacity row changes nothing, a step up from 100 stays at 100, three down give
    // 85, and twenty more stop at 25.
    const Run runs[] = {
        {d.right, 1, TouchButtonSettings::GetSize, &TouchButtonSettings::SizeKey, 105},
        {d.right, 12, TouchButtonSettings::GetSize, &TouchButtonSettings::SizeKey, 150},
        {d.left, 20, TouchButtonSettings::GetSize, &TouchButtonSettings::SizeKey, 75},
        {d.down, 1, TouchButtonSettings::GetOpacity, &TouchButtonSettings::OpacityKey, 100},
        {d.right, 1, TouchButtonSettings::GetOpacity, &TouchButtonSettings::OpacityKey, 100},
        {d.left, 3, TouchButtonSettings::GetOpacity, &TouchButtonSettings::OpacityKey, 85},
        {d.left, 20, TouchButtonSettings::GetOpacity, &TouchButtonSettings::OpacityKey, 25},
    };
    for (const Run& r : runs) {
        for (int i = 0; i < r.presses; ++i)
            press(r.control);
        EXPECT_EQ(r.read(), r.value) << d.name << " " << *r.key;
        // The fallback of 100 lets the two rows that expect 100 pass whether or not anything has
        // been written for the opacity yet.
        EXPECT_EQ(qm::Store().GetInt(*r.key, 100), r.value);
    }
    EXPECT_EQ(page->SizeText->text, "75 %");
    EXPECT_EQ(page->OpacityText->text, "25 %");
    // Opacity is already at 25 here. The steps before have made their own clicks, so the count is
    // compared with itself and not with zero.
    int clicks = SFXController::CountPlayed(SFXType::MenuCheck);
    press(d.left);
    EXPECT_EQ(SFXController::CountPlayed(SFXType::MenuCheck), clicks) << "at the end: no step, no click";
    // Further down, the layout editor.
    press(d.down);
    EXPECT_EQ(SelectedName(), "ArrangeButton");
    press(d.choose);
    EXPECT_TRUE(ChangeButtonSizeController::EditModeActive);
    EXPECT_FALSE(Ui()->PausePanel->gameObject()->activeSelf()) << "the menu makes way for the editor";
}

// The last argument names the runs pad and keys in place of 0 and 1. Such names must be unique and
// made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Devices, TouchButtonsPage,
    ::testing::Values(Device{"pad", "<Gamepad>/start", "<Gamepad>/dpad/left", "<Gamepad>/dpad/right",
                             "<Gamepad>/dpad/up", "<Gamepad>/dpad/down", "<Gamepad>/buttonSouth"},
                      Device{"keys", "<Keyboard>/escape", "<Keyboard>/leftArrow", "<Keyboard>/rightArrow",
                             "<Keyboard>/upArrow", "<Keyboard>/downArrow", "<Keyboard>/enter"}),
    [](const auto& info) { return std::string(info.param.name); });

// Goes to the page by taps alone. The suite name may be shared with the parameterized tests,
// because those are registered with the prefix Devices/.
TEST(TouchButtonsPage, AFingerDragsTheSizeSlider) {
    HarnessOptions o;
    o.touchscreen = true;
    Harness h(std::move(o));
    ASSERT_TRUE(h.Load("TestingLedge"));
    h.Step(30);
    // The finger stays down for a frame so that landing and lifting are seen as separate events;
    // finger 0 is free again for the next tap.
    auto tap = [&](qm::Vec2 at) {
        h.input().TouchBegan(0, at.x, at.y);
        h.Step();
        h.input().TouchEnded(0, at.x, at.y);
        h.Step(2);
    };
    tap(h.ScreenCentreOf("PauseButton"));
    h.StepSeconds(0.4);
    tap(h.ScreenCentreOf("TouchButton"));
    h.StepSeconds(0.4);
    auto* page = h.world().FindObjectOfType<TouchButtonsPanel>();
    ASSERT_NE(page, nullptr);
    // Read only once the page is open, when the slider has its place on the screen.
    SDL_FRect area = page->SizeSlider->DragArea();
    // Lands 2 px inside the low end, so the 150 % at the end can only come from the drag and not
    // from the landing.
    h.input().TouchBegan(0, area.x + 2, area.y + area.h / 2);
    h.Step();
    // The frame before this one lets the slider take hold of the finger. The move goes to the very
    // edge of the area, which must give the full 150 and not a step less.
    h.input().TouchMoved(0, area.x + area.w, area.y + area.h / 2);
    h.Step();
    h.input().TouchEnded(0, area.x + area.w, area.y + area.h / 2);
    h.Step();
    EXPECT_EQ(TouchButtonSettings::GetSize(), 150);
    EXPECT_EQ(page->SizeText->text, "150 %");
}

// ------------------------------------------------------------------ stored

TEST(TouchButtonSettings, ComeBackInTheNextRunAndBadStoredOnesAreMended) {
    // The two values found in the store, the two they must become, and the number of errors
    // logged, one for each value that had to be mended.
    struct Case {
        int storedSize, storedOpacity;
        int size, opacity;
        int errors;
    };
    // Good values pass untouched. 122 and 42 are off the steps of five and become 120 and 40; 10
    // and 0 rise to the lower ends, 9000 and 101 fall to the upper ones. The extreme integers
    // would show an overflow in the arithmetic that mends them.
    for (Case c : {Case{120, 40, 120, 40, 0}, Case{150, 25, 150, 25, 0}, Case{122, 42, 120, 40, 2},
                   Case{10, 0, 75, 25, 2}, Case{9000, 101, 150, 100, 2},
                   Case{std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), 75, 100, 2}}) {
        HarnessOptions o;
        o.store = std::make_unique<qm::MemoryStore>();
        // Written before the Harness is built, because the store is moved into it and the values
        // have to be there when the game first reads them.
        o.store->SetInt(TouchButtonSettings::SizeKey, c.storedSize);
        o.store->SetInt(TouchButtonSettings::OpacityKey, c.storedOpacity);
        o.touchscreen = true;
        Harness h(std::move(o));
        ASSERT_TRUE(h.Load("TestingLedge"));
        h.Step(30);
        SCOPED_TRACE(std::to_string(c.storedSize) + " / " + std::to_string(c.storedOpacity));
        EXPECT_EQ(TouchButtonSettings::GetSize(), c.size);
        EXPECT_EQ(TouchButtonSettings::GetOpacity(), c.opacity);
        // The mended value is also written back. The fallback of -1 is no valid size, so a missing
        // key would fail here.
        EXPECT_EQ(qm::Store().GetInt(TouchButtonSettings::SizeKey, -1), c.size);
        // The expected counts do not add up from case to case, so this relies on the count
        // starting over with each new Harness.
        EXPECT_EQ(qm::Log::Count(qm::LogLevel::Error, "Stored TouchButton"), c.errors);
        auto* group = InGameInputController::Instance->TouchButtons->GetComponent<qm::CanvasGroup>();
        EXPECT_FLOAT_EQ(group->alpha, static_cast<float>(c.opacity) / 100);
        auto* jump = h.world().Find("JumpButton");
        // The size is carried by the scale of the button's transform: 120 % gives 1.2. Reading it
        // here shows that a stored size reaches the buttons without the page being opened.
        EXPECT_FLOAT_EQ(jump->transform().localScale().x, static_cast<float>(c.size) / 100);
    }
}

// Checks both the store and the getters, since a getter alone could not tell an erased key from
// one overwritten with 100.
TEST(TouchButtonSettings, TheFullResetClearsThem) {
    Harness h;
    ASSERT_TRUE(h.Load("TestingLedge"));
    // Values away from the default of 100, so a reset that did nothing would be noticed.
    TouchButtonSettings::SetSize(140);
    TouchButtonSettings::SetOpacity(30);
    GameDatamanager::ResetProgress();
    // The frames after the reset give the running game a chance to write the old values back,
    // which it must not do.
    h.Step(3);
    EXPECT_FALSE(qm::Store().HasKey(TouchButtonSettings::SizeKey));
    EXPECT_FALSE(qm::Store().HasKey(TouchButtonSettings::OpacityKey));
    EXPECT_EQ(TouchButtonSettings::GetSize(), 100);
    EXPECT_EQ(TouchButtonSettings::GetOpacity(), 100);
}

} // namespace

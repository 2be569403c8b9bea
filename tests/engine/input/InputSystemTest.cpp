/*
 * Drives an InputSystem frame by frame: changes are injected, Update applies them, and the state
 * of that frame is read back. Injected changes wait in a queue, so a check made before Update
 * still sees the old state. The tests cover touch phases, device presence, the device used last,
 * the mouse standing in for a finger, press and release edges, stick directions and the table of
 * controls. Where steps are listed in a table they share one InputSystem, so each row builds on
 * the rows before it.
 */
#include "engine/input/InputSystem.h"

#include "InputTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace qm {
namespace {

using Touches = std::vector<Touch>;
constexpr TouchPhase kBegan = TouchPhase::Began;
constexpr TouchPhase kMoved = TouchPhase::Moved;
constexpr TouchPhase kStationary = TouchPhase::Stationary;
constexpr TouchPhase kEnded = TouchPhase::Ended;
constexpr TouchPhase kCanceled = TouchPhase::Canceled;

// One frame of a touch scenario. A null inject means that nothing arrives in that frame, and
// expected is the entire touch list in order, so a touch that lingers or is missing fails the
// step.
struct TouchStep {
    const char* what;
    std::function<void(InputSystem&)> inject;
    Touches expected; // after this frame's Update()
};

// Runs exactly one Update per step on a single InputSystem. Rows cannot be reordered or dropped on
// their own, since a touch that began in one row is still down in the next.
void RunTouchSteps(const std::vector<TouchStep>& steps) {
    InputSystem input;
    for (const TouchStep& step : steps) {
        // Calling an empty std::function throws, so steps without input skip the call.
        if (step.inject) step.inject(input);
        input.Update();
        EXPECT_EQ(input.Touches(), step.expected) << "frame " << input.Frame() << ": " << step.what;
    }
}

// A touch's phase is worked out afresh each frame. Going from x 10 to 15 gives Moved, and a move
// to 15 again gives Stationary because the place did not change. An end without coordinates keeps
// the last place, and an ended or canceled touch is listed for one frame and then dropped.
TEST(Touches, PhasesAcrossFrames) {
    RunTouchSteps({
        {"finger down", [](InputSystem& in) { in.TouchBegan(1, 10, 20); }, {{1, 10, 20, kBegan}}},
        {"held still", nullptr, {{1, 10, 20, kStationary}}},
        {"slides", [](InputSystem& in) { in.TouchMoved(1, 15, 20); }, {{1, 15, 20, kMoved}}},
        {"a move to the same place is no move",
         [](InputSystem& in) { in.TouchMoved(1, 15, 20); },
         {{1, 15, 20, kStationary}}},
        {"second finger",
         [](InputSystem& in) { in.TouchBegan(2, 300, 40); },
         {{1, 15, 20, kStationary}, {2, 300, 40, kBegan}}},
        {"first lifted where it was",
         [](InputSystem& in) { in.TouchEnded(1); },
         {{1, 15, 20, kEnded}, {2, 300, 40, kStationary}}},
        {"ended touches last one frame", nullptr, {{2, 300, 40, kStationary}}},
        {"canceled", [](InputSystem& in) { in.TouchCanceled(2); }, {{2, 300, 40, kCanceled}}},
        {"gone", nullptr, {}},
    });
}

TEST(Touches, QuickTapsAndReusedIdsAreSpreadOverFrames) {
    RunTouchSteps({
        {"tap within one frame",
         [](InputSystem& in) {
             // A touch has one phase per frame, so a whole tap in one frame must be spread out or
             // its beginning would be lost. The move is folded into the beginning, which shows at
             // 6, and the end at 7 waits for the next frame.
             in.TouchBegan(0, 5, 5);
             in.TouchMoved(0, 6, 5);
             in.TouchEnded(0, 7, 5);
         },
         {{0, 6, 5, kBegan}}},
        {"its end comes a frame later", nullptr, {{0, 7, 5, kEnded}}},
        {"id reused in the frame it ends",
         [](InputSystem& in) { in.TouchBegan(0, 50, 60); },
         {{0, 50, 60, kBegan}}},
        {"ended and began again in one frame",
         [](InputSystem& in) {
             // The same id cannot be both ended and begun in one frame. The end is shown first and
             // the new touch is held back one frame, keeping its own place of 90, 90.
             in.TouchEnded(0, 50, 60);
             in.TouchBegan(0, 90, 90);
         },
         {{0, 50, 60, kEnded}}},
        {"the new touch follows", nullptr, {{0, 90, 90, kBegan}}},
        {"a move of an unknown finger starts it",
         [](InputSystem& in) { in.TouchMoved(4, 1, 2); },
         {{0, 90, 90, kStationary}, {4, 1, 2, kBegan}}},
        {"the end of an unknown finger is ignored",
         [](InputSystem& in) { in.TouchEnded(9, 0, 0); },
         {{0, 90, 90, kStationary}, {4, 1, 2, kStationary}}},
    });
}

TEST(Touches, SetTouchesQueuesEachEntryAsItsPhase) {
    InputSystem input;
    Touch down[] = {{0, 10, 10, kBegan}, {1, 20, 20, kBegan}};
    input.SetTouches(down);
    input.Update();
    // A Stationary entry queues no change, so its coordinates 99, 99 are ignored and finger 1
    // stays at 20, 20.
    Touch next[] = {{0, 11, 10, kMoved}, {1, 99, 99, kStationary}};
    input.SetTouches(next);
    input.Update();
    EXPECT_EQ(input.Touches(), (Touches{{0, 11, 10, kMoved}, {1, 20, 20, kStationary}}));
    ASSERT_NE(input.FindTouch(1), nullptr);
    EXPECT_EQ(input.FindTouch(7), nullptr);
}

TEST(Devices, PresenceIsQueuedAndAGamepadThatLeavesLetsGo) {
    InputSystem input;
    // Keyboard and mouse count as present from the start; a gamepad or touch screen has to be
    // announced or used first.
    EXPECT_TRUE(input.DevicePresent(DeviceKind::Keyboard));
    EXPECT_TRUE(input.DevicePresent(DeviceKind::Mouse));
    EXPECT_FALSE(input.DevicePresent(DeviceKind::Gamepad));
    EXPECT_FALSE(input.DevicePresent(DeviceKind::Touchscreen));

    auto asset = test::LoadAsset(test::Description({{"Jump", "Button", {"<Gamepad>/buttonSouth"}}}), input);
    test::PhaseLog log;
    log.Watch(*asset->FindAction("Jump"));
    asset->Enable();

    input.SetDevicePresent(DeviceKind::Gamepad, true);
    EXPECT_FALSE(input.DevicePresent(DeviceKind::Gamepad)) << "applied by Update";
    input.SetControl("<Gamepad>/buttonSouth", 1);
    input.SetControl("<Gamepad>/leftStick/x", -0.4f);
    input.Update();
    EXPECT_TRUE(input.DevicePresent(DeviceKind::Gamepad));
    // The press gives two lines, started and performed. Taking them here leaves the log empty for
    // the cancel below.
    EXPECT_EQ(log.Take().size(), 2u);

    // No release is injected. The departure itself returns the button and the stick to 0 in the
    // same Update, which is what cancels Jump; without that the action would stay pressed with no
    // device left to release it.
    input.SetDevicePresent(DeviceKind::Gamepad, false);
    input.Update();
    EXPECT_FALSE(input.DevicePresent(DeviceKind::Gamepad));
    EXPECT_EQ(input.ReadControl("<Gamepad>/buttonSouth"), 0);
    EXPECT_EQ(input.ReadControl("<Gamepad>/leftStick/x"), 0);
    EXPECT_EQ(log.Take(), std::vector<std::string>{"Jump canceled 0"});
}

TEST(Devices, InputFromAnAbsentDeviceMakesItPresent) {
    InputSystem input;
    input.SetControl("<Gamepad>/leftStick/x", 0);
    input.Update();
    EXPECT_FALSE(input.DevicePresent(DeviceKind::Gamepad)) << "a value at rest says nothing";
    input.SetControl("<Gamepad>/start", 1);
    input.TouchBegan(0, 1, 1);
    input.Update();
    EXPECT_TRUE(input.DevicePresent(DeviceKind::Gamepad));
    EXPECT_TRUE(input.DevicePresent(DeviceKind::Touchscreen));

    // The finger that began above is still down, so it is reported as canceled, not ended, at its
    // last place.
    input.SetDevicePresent(DeviceKind::Touchscreen, false);
    input.Update();
    EXPECT_EQ(input.Touches(), (Touches{{0, 1, 1, kCanceled}}))
        << "a touch screen that goes lets go of its touches";
}

TEST(LastUsedDevice, FollowsTheLastControlThatLeftRest) {
    InputSystem input;
    std::vector<DeviceKind> changes;
    input.OnLastUsedDeviceChanged().Add([&](DeviceKind k) { changes.push_back(k); });
    // There is no default device before the first input, so callers have to handle an empty
    // result.
    EXPECT_EQ(input.LastUsedDevice(), std::nullopt);

    struct Step {
        const char* what;
        std::function<void()> inject;
        DeviceKind expected;
    };
    // A device counts as used when a control leaves rest, not when it returns. A stick at 0.1 is
    // taken as drift while 0.6 counts, so a pad lying on a table does not take over. None of these
    // controls is bound to an action, since use is judged on the controls alone.
    const Step steps[] = {
        {"key press", [&] { input.SetControl("<Keyboard>/d", 1); }, DeviceKind::Keyboard},
        {"touch", [&] { input.TouchBegan(0, 100, 100); }, DeviceKind::Touchscreen},
        {"key release is a return to rest", [&] { input.SetControl("<Keyboard>/d", 0); },
         DeviceKind::Touchscreen},
        {"a touch that ends is no use", [&] { input.TouchEnded(0); }, DeviceKind::Touchscreen},
        {"a drifting stick is no use", [&] { input.SetControl("<Gamepad>/leftStick/x", 0.1f); },
         DeviceKind::Touchscreen},
        {"a pushed stick is", [&] { input.SetControl("<Gamepad>/leftStick/x", 0.6f); }, DeviceKind::Gamepad},
        {"mouse move", [&] { input.SetControl("<Mouse>/position/x", 40); }, DeviceKind::Mouse},
        {"a sliding finger",
         [&] {
             // A finger has to be down before it can slide, so this step runs a frame of its own;
             // the Update in the loop below then applies the move.
             input.TouchBegan(1, 0, 0);
             input.Update();
             input.TouchMoved(1, 5, 0);
         },
         DeviceKind::Touchscreen},
        {"gamepad button", [&] { input.SetControl("<Gamepad>/buttonEast", 1); }, DeviceKind::Gamepad},
    };
    for (const Step& s : steps) {
        s.inject();
        input.Update();
        EXPECT_EQ(input.LastUsedDevice(), s.expected) << s.what;
    }
    // Nine steps give six reports: the release, the ended touch and the drift leave the device as
    // it was.
    EXPECT_EQ(changes,
              (std::vector<DeviceKind>{DeviceKind::Keyboard, DeviceKind::Touchscreen, DeviceKind::Gamepad,
                                       DeviceKind::Mouse, DeviceKind::Touchscreen, DeviceKind::Gamepad}))
        << "reported on change only";
}

TEST(MouseAsTouch, TheLeftButtonAndPointerAreFingerZero) {
    InputSystem input;
    // Unlike SetDevicePresent, this changes the presence of the touch screen at once, before any
    // Update.
    input.SetMouseAsTouch(true);
    EXPECT_TRUE(input.DevicePresent(DeviceKind::Touchscreen));

    // The pointer's place is kept while the button is up, so the later press begins the touch at
    // 100, 200 without new coordinates.
    input.SetControl("<Mouse>/position/x", 100);
    input.SetControl("<Mouse>/position/y", 200);
    input.Update();
    EXPECT_TRUE(input.Touches().empty()) << "hovering is no touch";

    input.SetControl("<Mouse>/leftButton", 1);
    input.Update();
    EXPECT_EQ(input.Touches(), (Touches{{0, 100, 200, kBegan}}));
    EXPECT_EQ(input.ReadControl("<Mouse>/leftButton"), 0) << "the button went to the finger";
    EXPECT_EQ(input.LastUsedDevice(), DeviceKind::Touchscreen);

    // Only x is sent; y keeps its 200.
    input.SetControl("<Mouse>/position/x", 130);
    input.Update();
    EXPECT_EQ(input.Touches(), (Touches{{0, 130, 200, kMoved}}));
    input.SetControl("<Mouse>/rightButton", 1);
    input.Update();
    EXPECT_EQ(input.ReadControl("<Mouse>/rightButton"), 1) << "other buttons stay the mouse's";

    input.SetControl("<Mouse>/leftButton", 0);
    input.Update();
    EXPECT_EQ(input.Touches(), (Touches{{0, 130, 200, kEnded}}));

    // Puts the finger down again, so that there is a touch to lift when the mode is switched off.
    input.SetControl("<Mouse>/leftButton", 1);
    input.Update();
    // The touch screen is gone immediately, but the cancel is seen only after the next Update, as
    // with other touch changes.
    input.SetMouseAsTouch(false);
    EXPECT_FALSE(input.DevicePresent(DeviceKind::Touchscreen));
    input.Update();
    EXPECT_EQ(input.Touches(), (Touches{{0, 130, 200, kCanceled}})) << "turning it off lifts the finger";
    // The earlier press went to the finger and the mouse button still reads 0, so a new press is
    // sent to show that it now reaches the button.
    input.SetControl("<Mouse>/leftButton", 1);
    input.Update();
    EXPECT_EQ(input.ReadControl("<Mouse>/leftButton"), 1);
}

// Callbacks run inside Update. A change they queue must wait for the following Update, so x reads
// 0 after the first and 1 after the second; this keeps the state steady for the rest of the frame
// and stops a callback from feeding its own frame.
TEST(Queue, ChangesQueuedFromACallbackApplyNextFrame) {
    InputSystem input;
    auto asset = test::LoadAsset(test::Description({{"Jump", "Button", {"<Keyboard>/w"}}}), input);
    asset->FindAction("Jump")->performed.Add(
        [&](const CallbackContext&) { input.SetControl("<Keyboard>/x", 1); });
    asset->Enable();
    input.SetControl("<Keyboard>/w", 1);
    input.Update();
    EXPECT_EQ(input.ReadControl("<Keyboard>/x"), 0);
    input.Update();
    EXPECT_EQ(input.ReadControl("<Keyboard>/x"), 1);
}

// The pressed and released edges last for the one frame in which the value changed, while
// IsPressed holds for as long as the key is down.
TEST(Queue, PressedAndReleasedThisFrame) {
    InputSystem input;
    ControlId w = *FindControl("<Keyboard>/w");
    input.SetControl(w, 1);
    input.Update();
    EXPECT_TRUE(input.WasPressedThisFrame(w));
    EXPECT_TRUE(input.IsPressed(w));
    input.Update();
    EXPECT_FALSE(input.WasPressedThisFrame(w));
    EXPECT_TRUE(input.IsPressed(w));
    input.SetControl(w, 0);
    input.Update();
    EXPECT_TRUE(input.WasReleasedThisFrame(w));
    EXPECT_FALSE(input.IsPressed(w));
}

// A stick push reads as one press of a direction, for menus.
TEST(StickDirections, APushIsOnePressUntilTheStickComesBack) {
    struct Step {
        float x, y;
        // Empty means that none of the four directions may be pressed in this frame.
        std::optional<StickDirection> pressed; // the one direction pressed this frame, if any
        // Checked only when set; an empty value leaves the held state of that step unchecked.
        std::optional<StickDirection> held;    // the one direction held after it
        const char* what;
    };
    // Press and release use different points: 0.6 presses, 0.4 still holds and 0.3 lets go, so a
    // stick wavering around the press point gives one press. The rows at rest between pushes are
    // needed, since a direction still held cannot be pressed again. In the last row Up is newly
    // pressed while Left, at 0.6, has not dropped below its release point.
    const std::vector<Step> steps = {
        {0.2f, 0, {}, {}, "a small push is no press"},
        {0.6f, 0, StickDirection::Right, StickDirection::Right, "past half its travel: pressed"},
        {0.9f, 0, {}, StickDirection::Right, "held further: no second press"},
        {0.4f, 0, {}, StickDirection::Right, "eased back above the release point: still held"},
        {0.6f, 0, {}, StickDirection::Right, "and pushed again: not a new press"},
        {0.3f, 0, {}, {}, "under the release point: let go"},
        {0.6f, 0, StickDirection::Right, StickDirection::Right, "a second push is a second press"},
        {0, 0, {}, {}, "at rest"},
        {0, -0.8f, StickDirection::Down, StickDirection::Down, "down is negative y"},
        {0, 0, {}, {}, ""},
        {-0.7f, 0.6f, StickDirection::Left, StickDirection::Left,
         "a diagonal counts for the axis that leads"},
        {-0.6f, 0.7f, StickDirection::Up, StickDirection::Up, "now up leads; left stays held above release"},
    };
    InputSystem input;
    const StickDirection all[] = {StickDirection::Left, StickDirection::Right, StickDirection::Up,
                                  StickDirection::Down};
    for (const Step& s : steps) {
        // Both axes are set before the one Update, so that a diagonal is judged on the pair and
        // the larger axis leads.
        input.SetControl("<Gamepad>/leftStick/x", s.x);
        input.SetControl("<Gamepad>/leftStick/y", s.y);
        input.Update();
        for (StickDirection d : all) {
            // An empty optional equals no direction, so a step without a press expects false for
            // all four.
            EXPECT_EQ(input.StickDirectionPressedThisFrame(Stick::Left, d), s.pressed == d)
                << s.what << " (direction " << static_cast<int>(d) << ")";
            EXPECT_FALSE(input.StickDirectionPressedThisFrame(Stick::Right, d)) << "the other stick rests";
        }
        if (s.held) {
            EXPECT_TRUE(input.StickDirectionHeld(Stick::Left, *s.held)) << s.what;
        }
    }
    // The loop checks one held direction per step, here Up; this shows that Left is held along
    // with it.
    EXPECT_TRUE(input.StickDirectionHeld(Stick::Left, StickDirection::Left))
        << "left at 0.6 is above the release point";
}

TEST(Queue, UnknownPathsAreRefusedAndValuesClamped) {
    InputSystem input;
    EXPECT_FALSE(input.SetControl("<Keyboard>/nope", 1));
    // Each control has its own range. A stick axis stops at -1, so -3 becomes -1, but a trigger
    // starts at 0, so -1 becomes 0.
    input.SetControl("<Gamepad>/leftStick/x", -3);
    input.SetControl("<Gamepad>/leftTrigger", -1);
    input.SetControl("<Mouse>/position/x", 2500);
    input.Update();
    EXPECT_EQ(input.ReadControl("<Gamepad>/leftStick/x"), -1);
    EXPECT_EQ(input.ReadControl("<Gamepad>/leftTrigger"), 0);
    EXPECT_EQ(input.ReadControl("<Mouse>/position/x"), 2500) << "positions are screen pixels, unclamped";
}

TEST(Controls, PathsRoundTripAndKnowTheirDevice) {
    // Ids run without gaps from 0 to ControlCount() - 1. The round trip also shows that no two
    // controls share a path, since a lookup can return just one of them.
    for (ControlId id = 0; id < ControlCount(); ++id) {
        EXPECT_EQ(FindControl(ControlPath(id)), id) << ControlPath(id);
    }
    EXPECT_EQ(ControlDevice(*FindControl("<Keyboard>/upArrow")), DeviceKind::Keyboard);
    EXPECT_EQ(ControlDevice(*FindControl("<Gamepad>/dpad/left")), DeviceKind::Gamepad);
    EXPECT_EQ(ControlDevice(*FindControl("<Mouse>/position/y")), DeviceKind::Mouse);
    EXPECT_EQ(ControlTypeOf(*FindControl("<Gamepad>/leftStick/x")), ControlType::Axis);
    // The d-pad as a whole is no control, only its directions are, and a device name without its
    // angle brackets is not recognised. Both give an empty result.
    EXPECT_EQ(FindControl("<Gamepad>/dpad"), std::nullopt);
    EXPECT_EQ(FindControl("Keyboard/w"), std::nullopt);
}

} // namespace
} // namespace qm

// Real SDL events through InputSystem::HandleEvent, including a virtual game controller for hot-plug.
#include "engine/input/InputSystem.h"

#include "InputTestSupport.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace qm {
namespace {

using Lines = std::vector<std::string>;

// Each test gets a fresh input system with the game's controls enabled on it and a log of their
// phases, while SDL is started once for all of them. Events go through Push into SDL's queue, Pump
// hands them to the input system, and control values are read after the next Update.
class SdlEvents : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // SDL reads these when it starts, so they come before SDL_Init. The dummy drivers need no
        // display or sound device, and the final 1 overrides what the environment already has.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("SDL_RENDER_DRIVER", "software", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    }
    static void TearDownTestSuite() { SDL_Quit(); }

    void SetUp() override {
        // The queue belongs to the whole process; what an earlier test left in it would otherwise
        // reach this test's input system.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        std::string error;
        controls = InputActionAsset::FromFile(test::kGameControls, &error);
        ASSERT_NE(controls, nullptr) << error;
        controls->SetInputSystem(&input);
        for (InputAction* a : controls->AllActions())
            log.Watch(*a);
        controls->Enable();
    }

    // Sends an event through SDL's own queue and on to the input system.
    void Push(SDL_Event event) {
        // 1 means queued; 0 would mean an event filter dropped the event. A failed ASSERT leaves
        // only this function, and the calling test goes on.
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
        Pump();
    }
    // Polling also makes SDL look at its joysticks, which is how a change made to a virtual pad
    // becomes a controller event. Pad tests therefore call this with nothing pushed.
    void Pump() {
        SDL_Event e;
        while (SDL_PollEvent(&e) != 0)
            input.HandleEvent(e);
    }
    // Take empties the log, so the lines are those since the last Take, not just this frame's; a
    // test that called Update itself takes them first to drop them.
    Lines Frame() {
        input.Update();
        return log.Take();
    }
    static SDL_Event Key(Uint32 type, SDL_Scancode code, Uint8 repeat = 0) {
        SDL_Event e{};
        e.type = type;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.repeat = repeat;
        e.key.keysym.scancode = code;
        return e;
    }
    static SDL_Event MouseButton(Uint32 type, Uint8 button, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        e.button.button = button;
        e.button.which = which;
        e.button.x = x;
        e.button.y = y;
        return e;
    }
    static SDL_Event MouseMotion(int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.which = which;
        e.motion.x = x;
        e.motion.y = y;
        return e;
    }
    // x and y are fractions of the screen from 0 to 1, as SDL reports fingers, not pixels.
    static SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = finger;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }

    // Members are destroyed in reverse order, so the log goes first, then the controls, and the
    // input system whose address they were given goes last.
    InputSystem input;
    std::unique_ptr<InputActionAsset> controls;
    test::PhaseLog log;
};

// A scancode stands for a key's place on the board, so "<Keyboard>/w" is the same key on a layout
// that prints another letter there.
TEST_F(SdlEvents, KeysAreNamedByTheirPlace) {
    struct Case {
        SDL_Scancode code;
        const char* path;
    };
    const Case cases[] = {
        {SDL_SCANCODE_W, "<Keyboard>/w"},           {SDL_SCANCODE_Z, "<Keyboard>/z"},
        {SDL_SCANCODE_1, "<Keyboard>/1"},           {SDL_SCANCODE_0, "<Keyboard>/0"},
        {SDL_SCANCODE_UP, "<Keyboard>/upArrow"},    {SDL_SCANCODE_RIGHT, "<Keyboard>/rightArrow"},
        {SDL_SCANCODE_SPACE, "<Keyboard>/space"},   {SDL_SCANCODE_RETURN, "<Keyboard>/enter"},
        {SDL_SCANCODE_ESCAPE, "<Keyboard>/escape"}, {SDL_SCANCODE_LSHIFT, "<Keyboard>/leftShift"},
        {SDL_SCANCODE_F5, "<Keyboard>/f5"},         {SDL_SCANCODE_BACKSPACE, "<Keyboard>/backspace"},
    };
    for (const Case& c : cases) {
        Push(Key(SDL_KEYDOWN, c.code));
        input.Update();
        EXPECT_EQ(input.ReadControl(c.path), 1) << c.path;
        Push(Key(SDL_KEYUP, c.code));
        input.Update();
        EXPECT_EQ(input.ReadControl(c.path), 0) << c.path;
    }
    log.Take();
}

TEST_F(SdlEvents, KeyEventsDriveTheGameActionsAndRepeatsAreIgnored) {
    Push(Key(SDL_KEYDOWN, SDL_SCANCODE_D));
    EXPECT_EQ(Frame(), (Lines{"MoveRight started 1", "MoveRight performed 1"}));
    Push(Key(SDL_KEYDOWN, SDL_SCANCODE_D, 1));
    Push(Key(SDL_KEYDOWN, SDL_SCANCODE_D, 1));
    EXPECT_EQ(Frame(), Lines{});
    Push(Key(SDL_KEYUP, SDL_SCANCODE_D));
    EXPECT_EQ(Frame(), Lines{"MoveRight canceled 0"});
    EXPECT_EQ(input.LastUsedDevice(), DeviceKind::Keyboard);
}

TEST_F(SdlEvents, MouseButtonsAndPosition) {
    Push(MouseMotion(120, 45));
    // A button event carries a position of its own and that counts too: the mouse ends up at
    // 121,46, not at the 120,45 of the motion.
    Push(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 121, 46));
    Push(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 121, 46));
    input.Update();
    EXPECT_EQ(input.ReadControl("<Mouse>/position/x"), 121);
    EXPECT_EQ(input.ReadControl("<Mouse>/position/y"), 46);
    EXPECT_EQ(input.ReadControl("<Mouse>/leftButton"), 1);
    EXPECT_EQ(input.ReadControl("<Mouse>/rightButton"), 1);
    EXPECT_EQ(input.LastUsedDevice(), DeviceKind::Mouse);

    // SDL's mouse copy of a finger is not a second input.
    Push(MouseMotion(600, 600, SDL_TOUCH_MOUSEID));
    // Taken for the real mouse, this would let go of the left button pressed above and move the
    // mouse to 600,600.
    Push(MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 600, 600, SDL_TOUCH_MOUSEID));
    input.Update();
    EXPECT_EQ(input.ReadControl("<Mouse>/position/x"), 121);
    EXPECT_EQ(input.ReadControl("<Mouse>/leftButton"), 1);
}

TEST_F(SdlEvents, MouseAsTouchTurnsTheMouseIntoAFinger) {
    input.SetMouseAsTouch(true);
    Push(MouseMotion(10, 20));
    Push(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20));
    input.Update();
    EXPECT_EQ(input.Touches(), (std::vector<Touch>{{0, 10, 20, TouchPhase::Began}}));
    Push(MouseMotion(30, 20));
    input.Update();
    EXPECT_EQ(input.Touches(), (std::vector<Touch>{{0, 30, 20, TouchPhase::Moved}}));
    // The release is 5 pixels away from the last motion, and the touch ends at the release's
    // place.
    Push(MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 30, 25));
    input.Update();
    EXPECT_EQ(input.Touches(), (std::vector<Touch>{{0, 30, 25, TouchPhase::Ended}}));
    EXPECT_EQ(input.ReadControl("<Mouse>/leftButton"), 0);
}

TEST_F(SdlEvents, FingersBecomeTouchesInScreenPixels) {
    input.SetScreenSize(1000, 500);
    // 0.5 of 1000 wide and 0.25 of 500 high give 500,125. SDL's finger ids 77 and 78 become
    // touches 0 and 1.
    Push(Finger(SDL_FINGERDOWN, 77, 0.5f, 0.25f));
    Push(Finger(SDL_FINGERDOWN, 78, 0.1f, 0.9f));
    input.Update();
    EXPECT_TRUE(input.DevicePresent(DeviceKind::Touchscreen));
    EXPECT_EQ(input.LastUsedDevice(), DeviceKind::Touchscreen);
    EXPECT_EQ(input.Touches(),
              (std::vector<Touch>{{0, 500, 125, TouchPhase::Began}, {1, 100, 450, TouchPhase::Began}}));

    Push(Finger(SDL_FINGERMOTION, 77, 0.6f, 0.25f));
    Push(Finger(SDL_FINGERUP, 78, 0.1f, 0.9f));
    input.Update();
    EXPECT_EQ(input.Touches(),
              (std::vector<Touch>{{0, 600, 125, TouchPhase::Moved}, {1, 100, 450, TouchPhase::Ended}}));

    // Finger 78 went up in the frame before, which frees id 1 for this one. Finger 77 is still
    // down but sent nothing, so its touch is listed as stationary.
    Push(Finger(SDL_FINGERDOWN, 79, 0.0f, 0.0f));
    input.Update();
    EXPECT_EQ(input.Touches(),
              (std::vector<Touch>{{0, 600, 125, TouchPhase::Stationary}, {1, 0, 0, TouchPhase::Began}}))
        << "a new finger takes the smallest free id";
}

// A game controller that exists only inside SDL: the constructor plugs it in and Unplug or the
// destructor pulls it out. Ok() must be asked first, as attaching can fail and the handle is then
// null. Changes made with Button and Axis reach the input system only after a Pump.
class VirtualGamepad {
  public:
    // A USB vendor and product make SDL take it for that pad (its controller type).
    explicit VirtualGamepad(Uint16 vendor = 0, Uint16 product = 0) {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.vendor_id = vendor;
        desc.product_id = product;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        // Counting axes and buttons by SDL's controller enums lets Button and Axis pass those enum
        // values straight on as joystick indices.
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "Quillmoor test pad";
        index_ = SDL_JoystickAttachVirtualEx(&desc);
        if (index_ >= 0) joystick_ = SDL_JoystickOpen(index_);
        if (joystick_ == nullptr) return;
        instance_ = SDL_JoystickInstanceID(joystick_);
        // A trigger covers the whole joystick range, so left at 0 it would read as half pulled.
        Axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, SDL_JOYSTICK_AXIS_MIN); // triggers at rest
        Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, SDL_JOYSTICK_AXIS_MIN);
    }
    ~VirtualGamepad() { Unplug(); }
    bool Ok() const { return joystick_ != nullptr; }
    void Button(SDL_GameControllerButton b, bool down) {
        SDL_JoystickSetVirtualButton(joystick_, b, down ? 1 : 0);
    }
    void Axis(SDL_GameControllerAxis a, Sint16 v) { SDL_JoystickSetVirtualAxis(joystick_, a, v); }
    void Unplug() {
        if (joystick_ == nullptr) return;
        SDL_JoystickClose(joystick_);
        joystick_ = nullptr;
        // Device indices shift as pads come and go: find ours by its instance.
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            if (SDL_JoystickGetDeviceInstanceID(i) == instance_) SDL_JoystickDetachVirtual(i);
        }
    }

  private:
    int index_ = -1;
    SDL_JoystickID instance_ = -1;
    SDL_Joystick* joystick_ = nullptr;
};

TEST_F(SdlEvents, ThePadInUseGivesTheKindItsButtonsAreNamedFor) {
    EXPECT_EQ(input.GamepadType(), SDL_CONTROLLER_TYPE_UNKNOWN) << "no pad yet";
    struct Case {
        Uint16 vendor, product;
        SDL_GameControllerType type;
    };
    const Case cases[] = {
        {0x054c, 0x09cc, SDL_CONTROLLER_TYPE_PS4},                 // a second DualShock 4
        {0x045e, 0x02ea, SDL_CONTROLLER_TYPE_XBOXONE},             // an Xbox One pad
        {0x057e, 0x2009, SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_PRO}, // a Switch Pro pad
        {0, 0, SDL_CONTROLLER_TYPE_VIRTUAL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        VirtualGamepad pad(c.vendor, c.product);
        if (!pad.Ok()) GTEST_SKIP() << "no virtual joystick: " << SDL_GetError();
        Pump();
        input.Update();
        EXPECT_EQ(input.GamepadType(), c.type) << "on opening";
        // Wiped by hand so that the next check can only pass if the press sets the kind again. No
        // Update comes between: the kind changes as the event is handled.
        input.SetGamepadType(SDL_CONTROLLER_TYPE_UNKNOWN);
        pad.Button(SDL_CONTROLLER_BUTTON_B, true);
        Pump();
        EXPECT_EQ(input.GamepadType(), c.type) << "on a press";
        pad.Button(SDL_CONTROLLER_BUTTON_B, false);
        pad.Unplug();
        Pump();
        input.Update();
    }
}

TEST_F(SdlEvents, VirtualGamepadButtonsAndSticks) {
    VirtualGamepad pad;
    if (!pad.Ok()) GTEST_SKIP() << "no virtual joystick: " << SDL_GetError();
    Pump();
    input.Update();
    ASSERT_TRUE(input.DevicePresent(DeviceKind::Gamepad)) << "opened on SDL_CONTROLLERDEVICEADDED";
    EXPECT_EQ(input.OpenControllerCount(), 1);
    log.Take();

    pad.Button(SDL_CONTROLLER_BUTTON_A, true);
    Pump();
    EXPECT_EQ(Frame(), (Lines{"Jump started 1", "Jump performed 1"}));
    EXPECT_EQ(input.LastUsedDevice(), DeviceKind::Gamepad);
    pad.Button(SDL_CONTROLLER_BUTTON_A, false);
    pad.Button(SDL_CONTROLLER_BUTTON_X, true);
    pad.Button(SDL_CONTROLLER_BUTTON_Y, true);
    Pump();
    EXPECT_EQ(Frame(), (Lines{"Jump canceled 0", "Shoot started 1", "Shoot performed 1", "Use started 1",
                              "Use performed 1"}));

    struct AxisCase {
        SDL_GameControllerAxis axis;
        Sint16 raw;
        const char* path;
        float expected;
    };
    // Past the dead zone a value is not stretched: 22937 / 32767 is about 0.7 and must read so,
    // while 1500 reads as 0, not as the 0.7 left from the row before.
    const AxisCase axes[] = {
        {SDL_CONTROLLER_AXIS_LEFTX, 32767, "<Gamepad>/leftStick/x", 1.0f},
        {SDL_CONTROLLER_AXIS_LEFTX, -32768, "<Gamepad>/leftStick/x", -1.0f},
        {SDL_CONTROLLER_AXIS_LEFTX, 22937, "<Gamepad>/leftStick/x", 22937 / 32767.0f},
        {SDL_CONTROLLER_AXIS_LEFTX, 1500, "<Gamepad>/leftStick/x", 0.0f},   // inside the dead zone
        {SDL_CONTROLLER_AXIS_LEFTY, 32767, "<Gamepad>/leftStick/y", -1.0f}, // SDL's down is our -1
        // A virtual pad's trigger spans the whole joystick range: its middle is half pulled.
        {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0, "<Gamepad>/rightTrigger", 0.5f},
        {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, SDL_JOYSTICK_AXIS_MIN, "<Gamepad>/rightTrigger", 0.0f},
    };
    for (const AxisCase& a : axes) {
        pad.Axis(a.axis, a.raw);
        Pump();
        input.Update();
        EXPECT_NEAR(input.ReadControl(a.path), a.expected, 1e-4) << a.path << " raw " << a.raw;
    }
}

TEST_F(SdlEvents, UnpluggingTheGamepadReleasesItsActionsAndPluggingBackWorks) {
    {
        VirtualGamepad pad;
        if (!pad.Ok()) GTEST_SKIP() << "no virtual joystick: " << SDL_GetError();
        Pump();
        pad.Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
        pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, 30000);
        Pump();
        input.Update();
        EXPECT_TRUE(input.DevicePresent(DeviceKind::Gamepad));
        // Drops the lines of the presses, so what the log holds next comes from the unplugging.
        log.Take();

        pad.Unplug();
        Pump();
        input.Update();
        EXPECT_FALSE(input.DevicePresent(DeviceKind::Gamepad));
        EXPECT_EQ(input.OpenControllerCount(), 0);
        EXPECT_EQ(input.ReadControl("<Gamepad>/dpad/left"), 0);
        auto lines = log.Take();
        // Searched for rather than compared whole: both actions must be let go, in whatever order.
        EXPECT_NE(std::find(lines.begin(), lines.end(), "MoveLeft canceled 0"), lines.end());
        EXPECT_NE(std::find(lines.begin(), lines.end(), "Joy canceled 0"), lines.end());
    }
    VirtualGamepad again;
    // The first pad could be attached, so a failure here is an error and no reason to skip.
    ASSERT_TRUE(again.Ok());
    Pump();
    again.Button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
    Pump();
    // The whole log is compared, so a MoveLeft or Joy left over from the first pad would show up
    // here.
    EXPECT_EQ(Frame(), (Lines{"MoveRight started 1", "MoveRight performed 1"}));
    EXPECT_TRUE(input.DevicePresent(DeviceKind::Gamepad));
}

} // namespace
} // namespace qm

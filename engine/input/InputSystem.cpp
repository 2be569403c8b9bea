/*
 * Turns SDL events and injected values into a queue of changes and applies that queue once per
 * Update(), so what the rest of the program reads holds still between updates. Applying a change
 * stores the new state first and then tells listeners: device reports, the last-used device,
 * applied_, and last the watchers of the control concerned. SDL events and the Set and Touch calls
 * meet in the same Queue functions, so injected input behaves like real input. Listeners may
 * destroy the system from inside a callback, which is why the code that fires them keeps a copy of
 * alive_ and tests it before touching members again.
 */
#include "engine/input/InputSystem.h"

#include "engine/core/Log.h"
#include "engine/core/RunState.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

namespace qm {
namespace {

// Not owned. The destructor clears it when it names the system being destroyed, so Current() does
// not hand out a dead pointer.
InputSystem* g_current = nullptr;
// A new run has no current input system until its session names one.
[[maybe_unused]] const bool kResetsWithRun =
    RegisterRunStateReset("the current input system", [] { g_current = nullptr; });

constexpr float kPressPoint = 0.5f;
// Sticks and triggers count as "used" from this deflection on, so a drifting stick does not take the
// last-used device away from the keyboard or the touch screen.
constexpr float kAnalogUseThreshold = 0.25f;
// Stands for "no position given" in a queued touch. ApplyTouch() replaces a NaN coordinate with
// the touch's last one; an ordinary number could not serve as the mark, since it might be a real
// coordinate.
constexpr float kKeepPosition = std::numeric_limits<float>::quiet_NaN();

// For paths spelled out in this code. A miss is logged and answered with 0, so callers store the
// result without testing an optional.
ControlId Id(std::string_view path) {
    auto id = FindControl(path);
    if (!id) {
        Log::Error("input: internal control table lacks " + std::string(path));
        return 0;
    }
    return *id;
}

struct ScancodeControl {
    SDL_Scancode scancode;
    const char* path;
};

// Keys are named by their place on the keyboard (scancodes), so "<Keyboard>/w" is the key above "s"
// whatever the layout prints on it.
constexpr ScancodeControl kNamedKeys[] = {
    {SDL_SCANCODE_SPACE, "<Keyboard>/space"},
    {SDL_SCANCODE_RETURN, "<Keyboard>/enter"},
    {SDL_SCANCODE_ESCAPE, "<Keyboard>/escape"},
    {SDL_SCANCODE_TAB, "<Keyboard>/tab"},
    {SDL_SCANCODE_BACKSPACE, "<Keyboard>/backspace"},
    {SDL_SCANCODE_UP, "<Keyboard>/upArrow"},
    {SDL_SCANCODE_DOWN, "<Keyboard>/downArrow"},
    {SDL_SCANCODE_LEFT, "<Keyboard>/leftArrow"},
    {SDL_SCANCODE_RIGHT, "<Keyboard>/rightArrow"},
    {SDL_SCANCODE_LSHIFT, "<Keyboard>/leftShift"},
    {SDL_SCANCODE_RSHIFT, "<Keyboard>/rightShift"},
    {SDL_SCANCODE_LCTRL, "<Keyboard>/leftCtrl"},
    {SDL_SCANCODE_RCTRL, "<Keyboard>/rightCtrl"},
    {SDL_SCANCODE_LALT, "<Keyboard>/leftAlt"},
    {SDL_SCANCODE_RALT, "<Keyboard>/rightAlt"},
    {SDL_SCANCODE_LGUI, "<Keyboard>/leftMeta"},
    {SDL_SCANCODE_RGUI, "<Keyboard>/rightMeta"},
    {SDL_SCANCODE_CAPSLOCK, "<Keyboard>/capsLock"},
    {SDL_SCANCODE_MINUS, "<Keyboard>/minus"},
    {SDL_SCANCODE_EQUALS, "<Keyboard>/equals"},
    {SDL_SCANCODE_COMMA, "<Keyboard>/comma"},
    {SDL_SCANCODE_PERIOD, "<Keyboard>/period"},
    {SDL_SCANCODE_SLASH, "<Keyboard>/slash"},
    {SDL_SCANCODE_SEMICOLON, "<Keyboard>/semicolon"},
    {SDL_SCANCODE_APOSTROPHE, "<Keyboard>/quote"},
    {SDL_SCANCODE_LEFTBRACKET, "<Keyboard>/leftBracket"},
    {SDL_SCANCODE_RIGHTBRACKET, "<Keyboard>/rightBracket"},
    {SDL_SCANCODE_BACKSLASH, "<Keyboard>/backslash"},
    {SDL_SCANCODE_GRAVE, "<Keyboard>/backquote"},
    {SDL_SCANCODE_DELETE, "<Keyboard>/delete"},
    {SDL_SCANCODE_INSERT, "<Keyboard>/insert"},
    {SDL_SCANCODE_HOME, "<Keyboard>/home"},
    {SDL_SCANCODE_END, "<Keyboard>/end"},
    {SDL_SCANCODE_PAGEUP, "<Keyboard>/pageUp"},
    {SDL_SCANCODE_PAGEDOWN, "<Keyboard>/pageDown"},
    {SDL_SCANCODE_KP_ENTER, "<Keyboard>/numpadEnter"},
    {SDL_SCANCODE_KP_PLUS, "<Keyboard>/numpadPlus"},
    {SDL_SCANCODE_KP_MINUS, "<Keyboard>/numpadMinus"},
    {SDL_SCANCODE_KP_MULTIPLY, "<Keyboard>/numpadMultiply"},
    {SDL_SCANCODE_KP_DIVIDE, "<Keyboard>/numpadDivide"},
    {SDL_SCANCODE_KP_PERIOD, "<Keyboard>/numpadPeriod"},
};

// Maps SDL's codes to control ids, so that an event costs an array access instead of a path
// lookup. In byScancode and byButton -1 means "no control here" and HandleEvent() tests for it;
// byAxis gets an entry for each SDL axis and is used without that test.
struct SdlTables {
    std::vector<ControlId> byScancode = std::vector<ControlId>(SDL_NUM_SCANCODES, -1);
    std::array<ControlId, SDL_CONTROLLER_BUTTON_MAX> byButton{};
    std::array<ControlId, SDL_CONTROLLER_AXIS_MAX> byAxis{};
    ControlId mouseLeft, mouseRight, mouseMiddle, mouseX, mouseY;

    SdlTables() {
        // Relies on SDL numbering the letter keys without gaps from A to Z: i = 22 gives
        // SDL_SCANCODE_W and "<Keyboard>/w".
        for (int i = 0; i < 26; ++i) {
            byScancode[SDL_SCANCODE_A + i] = Id(std::string("<Keyboard>/") + static_cast<char>('a' + i));
        }
        // SDL orders the digit row 1..9 then 0.
        for (int i = 0; i < 9; ++i)
            byScancode[SDL_SCANCODE_1 + i] = Id("<Keyboard>/" + std::to_string(i + 1));
        byScancode[SDL_SCANCODE_0] = Id("<Keyboard>/0");
        // F1 to F12 are consecutive in SDL, but F13 and up sit elsewhere in the numbering, so this
        // loop cannot simply be extended.
        for (int i = 0; i < 12; ++i)
            byScancode[SDL_SCANCODE_F1 + i] = Id("<Keyboard>/f" + std::to_string(i + 1));
        // The keypad is ordered like the digit row, 1 to 9 and then 0, so its zero is set apart
        // too.
        for (int i = 0; i < 9; ++i) {
            byScancode[SDL_SCANCODE_KP_1 + i] = Id("<Keyboard>/numpad" + std::to_string(i + 1));
        }
        byScancode[SDL_SCANCODE_KP_0] = Id("<Keyboard>/numpad0");
        for (const auto& k : kNamedKeys)
            byScancode[k.scancode] = Id(k.path);

        // The array starts out filled with 0, which is a control id. Without this, buttons that
        // get no entry below, such as the guide button, would act as control 0.
        byButton.fill(-1);
        byButton[SDL_CONTROLLER_BUTTON_A] = Id("<Gamepad>/buttonSouth");
        byButton[SDL_CONTROLLER_BUTTON_B] = Id("<Gamepad>/buttonEast");
        byButton[SDL_CONTROLLER_BUTTON_X] = Id("<Gamepad>/buttonWest");
        byButton[SDL_CONTROLLER_BUTTON_Y] = Id("<Gamepad>/buttonNorth");
        byButton[SDL_CONTROLLER_BUTTON_BACK] = Id("<Gamepad>/select");
        byButton[SDL_CONTROLLER_BUTTON_START] = Id("<Gamepad>/start");
        byButton[SDL_CONTROLLER_BUTTON_LEFTSTICK] = Id("<Gamepad>/leftStickPress");
        byButton[SDL_CONTROLLER_BUTTON_RIGHTSTICK] = Id("<Gamepad>/rightStickPress");
        byButton[SDL_CONTROLLER_BUTTON_LEFTSHOULDER] = Id("<Gamepad>/leftShoulder");
        byButton[SDL_CONTROLLER_BUTTON_RIGHTSHOULDER] = Id("<Gamepad>/rightShoulder");
        byButton[SDL_CONTROLLER_BUTTON_DPAD_UP] = Id("<Gamepad>/dpad/up");
        byButton[SDL_CONTROLLER_BUTTON_DPAD_DOWN] = Id("<Gamepad>/dpad/down");
        byButton[SDL_CONTROLLER_BUTTON_DPAD_LEFT] = Id("<Gamepad>/dpad/left");
        byButton[SDL_CONTROLLER_BUTTON_DPAD_RIGHT] = Id("<Gamepad>/dpad/right");

        byAxis[SDL_CONTROLLER_AXIS_LEFTX] = Id("<Gamepad>/leftStick/x");
        byAxis[SDL_CONTROLLER_AXIS_LEFTY] = Id("<Gamepad>/leftStick/y");
        byAxis[SDL_CONTROLLER_AXIS_RIGHTX] = Id("<Gamepad>/rightStick/x");
        byAxis[SDL_CONTROLLER_AXIS_RIGHTY] = Id("<Gamepad>/rightStick/y");
        byAxis[SDL_CONTROLLER_AXIS_TRIGGERLEFT] = Id("<Gamepad>/leftTrigger");
        byAxis[SDL_CONTROLLER_AXIS_TRIGGERRIGHT] = Id("<Gamepad>/rightTrigger");

        mouseLeft = Id("<Mouse>/leftButton");
        mouseRight = Id("<Mouse>/rightButton");
        mouseMiddle = Id("<Mouse>/middleButton");
        mouseX = Id("<Mouse>/position/x");
        mouseY = Id("<Mouse>/position/y");
    }
};

// Built on the first call and shared from then on. Being a local static, it does not depend on the
// order in which the globals of different source files are initialized.
const SdlTables& Sdl() {
    static const SdlTables tables;
    return tables;
}

// Decides whether a new value counts as the device being used. A stick at 0.2 still has its value
// stored and reported, but does not make the gamepad the last-used device; at -0.25 it does. A
// position has no rest value, so a change of one counts as use.
bool NonRest(ControlId control, float value) {
    switch (ControlTypeOf(control)) {
    case ControlType::Button:
        return value != 0;
    case ControlType::Axis:
    case ControlType::HalfAxis:
        return std::fabs(value) >= kAnalogUseThreshold;
    case ControlType::Position:
        return true;
    }
    return false;
}

// Works on the magnitude, so a stick axis at -0.6 is pressed just as at 0.6. Positions are left
// out because nearly any coordinate would exceed the press point.
bool Pressed(ControlId control, float value) {
    return ControlTypeOf(control) != ControlType::Position && std::fabs(value) >= kPressPoint;
}

} // namespace

// The per-control vectors are indexed directly by ControlId and therefore need one entry per
// control. The frame number -2 marks a control that has not been pressed or released yet.
InputSystem::InputSystem()
    : values_(static_cast<std::size_t>(ControlCount()), 0.0f),
      pressedFrame_(static_cast<std::size_t>(ControlCount()), -2),
      releasedFrame_(static_cast<std::size_t>(ControlCount()), -2),
      watchesByControl_(static_cast<std::size_t>(ControlCount())) {
    // Keyboard and mouse count as present from the start. Gamepad and touchscreen become present
    // when they are announced or when their first input arrives.
    present_[static_cast<std::size_t>(DeviceKind::Keyboard)] = true;
    present_[static_cast<std::size_t>(DeviceKind::Mouse)] = true;
    // Face buttons by their place on every pad (the lowest is always buttonSouth), as the game's
    // bindings and the names it shows for them expect.
    SDL_SetHint(SDL_HINT_GAMECONTROLLER_USE_BUTTON_LABELS, "0");
}

// The order matters. Clearing *alive_ first lets an Update() further up the call stack notice the
// destruction. The watches are moved out before the callbacks run, so a watcher that calls
// RemoveWatcher() from OnInputSystemGone() finds nothing and does not disturb the loop.
InputSystem::~InputSystem() {
    *alive_ = false;
    if (g_current == this) g_current = nullptr;
    auto watches = std::move(watches_);
    watches_.clear();
    for (auto& [id, watch] : watches)
        watch.watcher->OnInputSystemGone();
    // Once SDL's controller subsystem has been shut down, the handles are dead and must not be
    // closed again.
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) != 0) {
        for (auto& c : controllers_)
            SDL_GameControllerClose(c.second);
    }
}

InputSystem* InputSystem::Current() {
    return g_current;
}
// Takes no ownership; passing null leaves no system current.
void InputSystem::SetCurrent(InputSystem* system) {
    g_current = system;
}

// Scales finger positions, which SDL delivers as fractions of the window. Touches already queued
// were converted with the old size and keep their coordinates.
void InputSystem::SetScreenSize(int width, int height) {
    screenWidth_ = width;
    screenHeight_ = height;
}

// ---------------------------------------------------------------------------------------------------- SDL

bool InputSystem::IsInputEvent(const SDL_Event& event) {
    // Wider than what HandleEvent() acts on: the wheel, raw joystick events and remapping are
    // listed too, so they are reported as input although they queue nothing.
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL:
    case SDL_CONTROLLERAXISMOTION:
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
    case SDL_CONTROLLERDEVICEREMAPPED:
    case SDL_JOYAXISMOTION:
    case SDL_JOYBALLMOTION:
    case SDL_JOYHATMOTION:
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
    case SDL_JOYDEVICEADDED:
    case SDL_JOYDEVICEREMOVED:
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION:
        return true;
    default:
        return false;
    }
}

// Translates one event into queued changes; control values and touches stay as they are until
// Update(). The result says that the event belongs to input, not that it had an effect: a key
// without a control also gives true.
bool InputSystem::HandleEvent(const SDL_Event& event) {
    const SdlTables& sdl = Sdl();
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        // Auto-repeat carries no news, as the key is already down.
        if (event.key.repeat != 0) return true;
        int sc = event.key.keysym.scancode;
        if (sc >= 0 && sc < SDL_NUM_SCANCODES && sdl.byScancode[static_cast<std::size_t>(sc)] >= 0) {
            QueueControl(sdl.byScancode[static_cast<std::size_t>(sc)],
                         event.type == SDL_KEYDOWN ? 1.0f : 0.0f);
        }
        return true;
    }
    // SDL fills "which" differently here: a device index when a controller is added, an instance
    // id when it is removed. The two must not be mixed up.
    case SDL_CONTROLLERDEVICEADDED:
        OnControllerAdded(event.cdevice.which);
        return true;
    case SDL_CONTROLLERDEVICEREMOVED:
        OnControllerRemoved(event.cdevice.which);
        return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        // The pad whose button was touched last decides padType_. Stick and trigger motion does
        // not, so a drifting stick on a second pad leaves it alone.
        NotePadType(event.cbutton.which);
        int b = event.cbutton.button;
        if (b >= 0 && b < SDL_CONTROLLER_BUTTON_MAX && sdl.byButton[static_cast<std::size_t>(b)] >= 0) {
            QueueControl(sdl.byButton[static_cast<std::size_t>(b)],
                         event.type == SDL_CONTROLLERBUTTONDOWN ? 1.0f : 0.0f);
        }
        return true;
    }
    case SDL_CONTROLLERAXISMOTION: {
        int a = event.caxis.axis;
        if (a < 0 || a >= SDL_CONTROLLER_AXIS_MAX) return true;
        // SDL's range is -32768 to 32767, so the lowest value would come out slightly below -1
        // without the clamp. A raw 16384 gives just over 0.5 and so reaches the press point.
        float v = std::clamp(static_cast<float>(event.caxis.value) / 32767.0f, -1.0f, 1.0f);
        if (a == SDL_CONTROLLER_AXIS_TRIGGERLEFT || a == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) {
            v = std::max(v, 0.0f);
        } else {
            if (a == SDL_CONTROLLER_AXIS_LEFTY || a == SDL_CONTROLLER_AXIS_RIGHTY) v = -v; // up is positive
            // The dead zone works on each axis by itself and does not rescale: a value below it
            // becomes 0, one at or above it passes unchanged. Triggers skip this step.
            if (std::fabs(v) < stickDeadZone_) v = 0.0f;
        }
        QueueControl(sdl.byAxis[static_cast<std::size_t>(a)], v);
        return true;
    }
    case SDL_MOUSEMOTION:
        if (event.motion.which == SDL_TOUCH_MOUSEID) return true; // SDL's copy of a finger
        QueueMousePosition(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (event.button.which == SDL_TOUCH_MOUSEID) return true;
        // The position goes in ahead of the button, so a press lands where the click happened even
        // if no motion event came before it.
        QueueMousePosition(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
        // Stays -1 for the extra mouse buttons, which are consumed without being queued.
        ControlId control = -1;
        if (event.button.button == SDL_BUTTON_LEFT) control = sdl.mouseLeft;
        if (event.button.button == SDL_BUTTON_RIGHT) control = sdl.mouseRight;
        if (event.button.button == SDL_BUTTON_MIDDLE) control = sdl.mouseMiddle;
        if (control >= 0) QueueMouseButton(control, event.type == SDL_MOUSEBUTTONDOWN);
        return true;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        const SDL_TouchFingerEvent& f = event.tfinger;
        if (mouseAsTouch_ && f.touchId == SDL_MOUSE_TOUCHID) return true; // the mouse is our finger already
        // SDL gives finger positions from 0 to 1: 0.5 on a screen 1920 wide becomes 960.
        float x = f.x * static_cast<float>(screenWidth_);
        float y = f.y * static_cast<float>(screenHeight_);
        if (event.type == SDL_FINGERUP) {
            // The lift of a finger that holds no id is ignored. Otherwise the id is freed as soon
            // as the end is queued, so a new finger may get it before that end is applied;
            // ApplyTouch() then makes the new touch wait its turn.
            int id = FingerId(f.touchId, f.fingerId, false);
            if (id < 0) return true;
            QueueTouch(id, x, y, TouchPhase::Ended);
            std::erase_if(fingers_,
                          [&](const Finger& g) { return g.touch == f.touchId && g.finger == f.fingerId; });
        } else {
            // Motion allocates an id as well, for a finger whose press was not seen. ApplyTouch()
            // turns such a move into the start of a touch.
            int id = FingerId(f.touchId, f.fingerId, true);
            QueueTouch(id, x, y, event.type == SDL_FINGERDOWN ? TouchPhase::Began : TouchPhase::Moved);
        }
        return true;
    }
    default:
        return IsInputEvent(event);
    }
}

// Opens the controller at once, but its presence is only queued. The instance id is compared
// first, so a repeated "added" event does not open the same pad twice; it is also the key by which
// button and removal events find the pad later.
void InputSystem::OnControllerAdded(int deviceIndex) {
    SDL_JoystickID instance = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    for (const auto& c : controllers_) {
        if (c.first == instance) return; // already open
    }
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (controller == nullptr) {
        Log::Error(std::string("input: cannot open game controller: ") + SDL_GetError());
        return;
    }
    instance = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    controllers_.emplace_back(instance, controller);
    padType_ = SDL_GameControllerGetType(controller);
    const char* name = SDL_GameControllerName(controller);
    Log::Info(std::string("input: gamepad connected: ") + (name != nullptr ? name : "(unnamed)"));
    SetDevicePresent(DeviceKind::Gamepad, true);
}

void InputSystem::NotePadType(SDL_JoystickID instance) {
    for (const auto& c : controllers_) {
        if (c.first == instance) padType_ = SDL_GameControllerGetType(c.second);
    }
}

// All pads feed the same gamepad controls, so the gamepad goes absent only when the last one is
// gone. An instance that was never opened is ignored.
void InputSystem::OnControllerRemoved(SDL_JoystickID instance) {
    auto it = std::find_if(controllers_.begin(), controllers_.end(),
                           [&](const auto& c) { return c.first == instance; });
    if (it == controllers_.end()) return;
    SDL_GameControllerClose(it->second);
    controllers_.erase(it);
    Log::Info("input: gamepad disconnected");
    if (controllers_.empty()) SetDevicePresent(DeviceKind::Gamepad, false);
}

// Gives an SDL finger, known by its touch device and finger id together, a small id of its own.
// With ids 0 and 2 held, the next new finger gets 1. Without allocate, an unknown finger yields -1
// and nothing is stored.
int InputSystem::FingerId(SDL_TouchID touch, SDL_FingerID finger, bool allocate) {
    for (const auto& f : fingers_) {
        if (f.touch == touch && f.finger == finger) return f.id;
    }
    if (!allocate) return -1;
    // The smallest id no finger holds, so ids stay small and are reused like a phone's.
    auto taken = [&](int id) {
        // The mouse acting as a finger uses id 0 but has no entry in fingers_, so it needs its own
        // test.
        return (mouseFingerDown_ && id == 0) ||
               std::any_of(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.id == id; });
    };
    int id = 0;
    while (taken(id))
        ++id;
    fingers_.push_back({touch, finger, id});
    return id;
}

// ---------------------------------------------------------------------------------------------- Injection

bool InputSystem::SetControl(std::string_view path, float value) {
    // The result tells only whether the path is known. A NaN value is logged and dropped by the
    // overload below, and this still returns true.
    auto id = FindControl(path);
    if (!id) {
        Log::Error("input: unknown control path \"" + std::string(path) + "\"");
        return false;
    }
    SetControl(*id, value);
    return true;
}

// Sends the mouse position and left button through the functions that know about mouse-as-touch,
// so injecting them can produce touches just as a real mouse does. A single coordinate is paired
// with the last queued value of the other one.
void InputSystem::SetControl(ControlId control, float value) {
    if (control < 0 || control >= ControlCount()) {
        Log::Error("input: control id out of range: " + std::to_string(control));
        return;
    }
    // NaN is unequal even to itself, so if it were stored, ApplyControl() would take each repeat
    // of it for a change.
    if (std::isnan(value)) {
        Log::Error("input: NaN value for " + std::string(ControlPath(control)));
        return;
    }
    const SdlTables& sdl = Sdl();
    if (control == sdl.mouseX) {
        QueueMousePosition(value, queuedMouseY_);
    } else if (control == sdl.mouseY) {
        QueueMousePosition(queuedMouseX_, value);
    } else if (control == sdl.mouseLeft) {
        QueueMouseButton(control, value >= kPressPoint);
    } else {
        QueueControl(control, value);
    }
}

void InputSystem::QueueControl(ControlId control, float value) {
    InputChange change;
    change.kind = InputChange::Kind::Control;
    change.control = control;
    change.value = ClampControlValue(control, value);
    Queue(change);
}

void InputSystem::QueueTouch(int id, float x, float y, TouchPhase phase) {
    InputChange change;
    change.kind = InputChange::Kind::Touch;
    change.touch = Touch{id, x, y, phase};
    Queue(change);
}

// In mouse-as-touch mode the left button becomes finger 0 and its own control is not queued.
// mouseFingerDown_ keeps the pairs matched: a second "down" does not start another touch, and an
// "up" without a "down" ends none.
void InputSystem::QueueMouseButton(ControlId control, bool down) {
    if (mouseAsTouch_ && control == Sdl().mouseLeft) {
        if (down && !mouseFingerDown_) {
            mouseFingerDown_ = true;
            QueueTouch(0, queuedMouseX_, queuedMouseY_, TouchPhase::Began);
        } else if (!down && mouseFingerDown_) {
            mouseFingerDown_ = false;
            QueueTouch(0, queuedMouseX_, queuedMouseY_, TouchPhase::Ended);
        }
        return;
    }
    QueueControl(control, down ? 1.0f : 0.0f);
}

// queuedMouseX_ and queuedMouseY_ hold the newest position handed in, which can be ahead of what
// readers see until Update(). They are kept even while hovering in touch mode, so that a later
// press begins at the right place.
void InputSystem::QueueMousePosition(float x, float y) {
    bool moved = x != queuedMouseX_ || y != queuedMouseY_;
    queuedMouseX_ = x;
    queuedMouseY_ = y;
    if (mouseAsTouch_) {
        if (moved && mouseFingerDown_) QueueTouch(0, x, y, TouchPhase::Moved);
        return;
    }
    // Two separate changes, x first: whoever is told about the new x still reads the old y at that
    // moment.
    QueueControl(Sdl().mouseX, x);
    QueueControl(Sdl().mouseY, y);
}

void InputSystem::TouchBegan(int id, float x, float y) {
    QueueTouch(id, x, y, TouchPhase::Began);
}
void InputSystem::TouchMoved(int id, float x, float y) {
    QueueTouch(id, x, y, TouchPhase::Moved);
}
void InputSystem::TouchEnded(int id, float x, float y) {
    QueueTouch(id, x, y, TouchPhase::Ended);
}
// For callers that don't know where the finger was lifted; the touch ends at its last known place.
void InputSystem::TouchEnded(int id) {
    QueueTouch(id, kKeepPosition, kKeepPosition, TouchPhase::Ended);
}
void InputSystem::TouchCanceled(int id) {
    QueueTouch(id, kKeepPosition, kKeepPosition, TouchPhase::Canceled);
}

void InputSystem::SetTouch(const Touch& touch) {
    // Stationary is not something that happens to a touch; Update() derives it when a frame brings
    // no change.
    if (touch.phase == TouchPhase::Stationary) return;
    QueueTouch(touch.id, touch.x, touch.y, touch.phase);
}

void InputSystem::SetTouches(std::span<const Touch> touches) {
    for (const Touch& t : touches)
        SetTouch(t);
}

void InputSystem::SetDevicePresent(DeviceKind kind, bool present) {
    InputChange change;
    change.kind = InputChange::Kind::Device;
    change.device = kind;
    change.present = present;
    Queue(change);
}

// Acts at once instead of through the queue, so listeners may hear of the touchscreen from inside
// this call. They hear nothing if a real touchscreen is present, since its presence then stays the
// same.
void InputSystem::SetMouseAsTouch(bool on) {
    if (on == mouseAsTouch_) return;
    bool touchscreenBefore = DevicePresent(DeviceKind::Touchscreen);
    // Once the mode is off, the button's release goes to the mouse control and would not end this
    // touch, so it has to be canceled here.
    if (!on && mouseFingerDown_) {
        mouseFingerDown_ = false;
        QueueTouch(0, kKeepPosition, kKeepPosition, TouchPhase::Canceled);
    }
    mouseAsTouch_ = on;
    if (DevicePresent(DeviceKind::Touchscreen) != touchscreenBefore) {
        ReportDevice(DeviceKind::Touchscreen, !touchscreenBefore);
    }
}

// ------------------------------------------------------------------------------------------------- Update

void InputSystem::Update(float frameSeconds) {
    // A copy of the shared pointer outlives this object, so the flag can still be read after a
    // callback has destroyed the system. Members must not be touched once it is false.
    std::shared_ptr<bool> alive = alive_;
    // Counted up before anything is applied, so that presses and releases get the number the "this
    // frame" queries compare with until the next Update().
    ++frame_;
    if (frameSeconds != frameSeconds_) {
        frameSeconds_ = frameSeconds;
        InputChange change;
        change.kind = InputChange::Kind::FrameTime;
        change.value = frameSeconds;
        applied_.Fire(change);
        if (!*alive) return;
    }

    // Touches that ended or were canceled last frame were kept for readers until now. The rest
    // fall back to Stationary before the new changes are applied, so Began and Moved last exactly
    // one frame.
    std::erase_if(touches_, [](const Touch& t) { return !TouchInProgress(t.phase); });
    for (Touch& t : touches_)
        t.phase = TouchPhase::Stationary;

    std::vector<InputChange> batch;
    // Swapping leaves queue_ empty for what callbacks add, so they neither disturb this loop nor
    // get applied within the same update.
    batch.swap(queue_);
    std::vector<InputChange> carried;
    // Once one change of a touch has to wait, later ones with the same id wait too, or they would
    // overtake it. Example: began, ended and began again for id 3 in one batch. This frame applies
    // the first began, the next applies the ended, and the one after drops the old touch and
    // applies the second began.
    std::vector<int> deferredTouches;
    for (const InputChange& change : batch) {
        switch (change.kind) {
        // Control changes are never held back. A key that goes down and up within one batch ends
        // at 0, yet counts as both pressed and released this frame.
        case InputChange::Kind::Control:
            ApplyControl(change.control, change.value);
            break;
        case InputChange::Kind::Touch: {
            int id = change.touch.id;
            bool deferred =
                std::find(deferredTouches.begin(), deferredTouches.end(), id) != deferredTouches.end();
            if (deferred || !ApplyTouch(change.touch)) {
                carried.push_back(change);
                if (!deferred) deferredTouches.push_back(id);
            }
            break;
        }
        case InputChange::Kind::Device:
            ApplyDevice(change.device, change.present);
            break;
        case InputChange::Kind::FrameTime: // never queued: Update() is given it
            break;
        }
        if (!*alive) return; // destroyed from inside a callback
    }
    // What callbacks queued during this update goes after what was carried over.
    carried.insert(carried.end(), queue_.begin(), queue_.end());
    queue_ = std::move(carried);
    // Runs after the whole batch, so it judges where the sticks ended up; a flick out and back
    // within one batch leaves no trace here.
    UpdateStickDirections();
}

namespace {
std::size_t StickSlot(Stick stick, StickDirection direction) {
    return static_cast<std::size_t>(stick) * 4 + static_cast<std::size_t>(direction);
}
} // namespace

// Makes each stick act like four buttons. A direction is pressed when it reaches kStickPressPoint
// and is at least as strong as the other axis; it is let go only below kStickReleasePoint,
// whatever the other axis does. An exact diagonal therefore presses both of its directions, and
// rolling the stick from right to up can hold both for a while.
void InputSystem::UpdateStickDirections() {
    static const ControlId axes[2][2] = {{Id("<Gamepad>/leftStick/x"), Id("<Gamepad>/leftStick/y")},
                                         {Id("<Gamepad>/rightStick/x"), Id("<Gamepad>/rightStick/y")}};
    for (Stick stick : {Stick::Left, Stick::Right}) {
        const ControlId* a = axes[static_cast<int>(stick)];
        float x = ReadControl(a[0]), y = ReadControl(a[1]);
        for (StickDirection d :
             {StickDirection::Left, StickDirection::Right, StickDirection::Up, StickDirection::Down}) {
            bool horizontal = d == StickDirection::Left || d == StickDirection::Right;
            float along = horizontal ? x : y;
            // Flips the negative directions so that one comparison serves all four: x = -0.8 gives
            // 0.8 along Left and -0.8 along Right.
            if (d == StickDirection::Left || d == StickDirection::Down) along = -along;
            float across = std::fabs(horizontal ? y : x);
            std::size_t slot = StickSlot(stick, d);
            bool held = stickHeld_[slot];
            if (!held && along >= kStickPressPoint && along >= across) {
                stickHeld_[slot] = true;
                stickPressedFrame_[slot] = frame_;
            } else if (held && along < kStickReleasePoint) {
                stickHeld_[slot] = false;
            }
        }
    }
}

bool InputSystem::StickDirectionHeld(Stick stick, StickDirection direction) const {
    return stickHeld_[StickSlot(stick, direction)];
}

bool InputSystem::StickDirectionPressedThisFrame(Stick stick, StickDirection direction) const {
    return stickPressedFrame_[StickSlot(stick, direction)] == frame_;
}

// Expects a control id in range. The value and frame stamps are stored before any callback, so
// listeners already read the new state. An equal value stops here and counts neither as a change
// nor as use of the device.
void InputSystem::ApplyControl(ControlId control, float value) {
    auto index = static_cast<std::size_t>(control);
    float old = values_[index];
    if (old == value) return;
    values_[index] = value;
    bool wasPressed = Pressed(control, old);
    bool isPressed = Pressed(control, value);
    // Only crossing the press point leaves a stamp: an axis going from 0.4 to 0.6 is pressed this
    // frame, from 0.6 to 0.9 nothing more happens.
    if (isPressed && !wasPressed) pressedFrame_[index] = frame_;
    if (wasPressed && !isPressed) releasedFrame_[index] = frame_;

    std::shared_ptr<bool> alive = alive_;
    DeviceKind device = ControlDevice(control);
    // Going back to rest is not use: letting go of a key does not make the keyboard the last-used
    // device again.
    if (NonRest(control, value)) {
        MakePresent(device);
        if (!*alive) return;
        NoteUsed(device);
        if (!*alive) return;
    }
    InputChange change;
    change.kind = InputChange::Kind::Control;
    change.control = control;
    change.value = value;
    applied_.Fire(change);
    if (!*alive) return;

    // A copy, because watchers may add or remove watches while being called. One added now is not
    // told of this change, and one removed is skipped by the lookup below.
    std::vector<WatchId> ids = watchesByControl_[index];
    for (WatchId id : ids) {
        auto it = watches_.find(id);
        if (it == watches_.end()) continue; // removed by an earlier watcher
        it->second.watcher->OnControlChanged(control);
        if (!*alive) return;
    }
}

// Returns false when the change has to wait for the next frame; Update() then carries it over.
// True means it is dealt with, even if it was dropped or a callback destroyed the system, which
// Update() checks for itself.
bool InputSystem::ApplyTouch(const Touch& event) {
    auto it =
        std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.id == event.id; });
    Touch* touch = it == touches_.end() ? nullptr : &*it;
    TouchPhase phase = event.phase;
    // A touch that ended this frame keeps its place until the next; what follows for its id waits.
    if (touch != nullptr && !TouchInProgress(touch->phase)) return false;
    if (phase == TouchPhase::Stationary) return true;

    float x = std::isnan(event.x) ? (touch != nullptr ? touch->x : 0.0f) : event.x;
    float y = std::isnan(event.y) ? (touch != nullptr ? touch->y : 0.0f) : event.y;
    Touch applied{event.id, x, y, phase};

    std::shared_ptr<bool> alive = alive_;
    if (phase == TouchPhase::Began || phase == TouchPhase::Moved) {
        if (touch == nullptr) {
            applied.phase = TouchPhase::Began; // a move of an unknown finger starts it
            MakePresent(DeviceKind::Touchscreen);
            if (!*alive) return true;
            touches_.push_back(applied);
        } else {
            applied.phase = TouchPhase::Moved; // a second "began" of a held finger is a move
            // A finger that did not move reports nothing, and its phase is left alone.
            if (touch->x == x && touch->y == y) return true;
            touch->x = x;
            touch->y = y;
            // Began outranks Moved within a frame, so readers of the touch list don't miss the
            // start; the change passed to applied_ still says Moved.
            if (touch->phase != TouchPhase::Began) touch->phase = TouchPhase::Moved;
        }
        NoteUsed(DeviceKind::Touchscreen);
        if (!*alive) return true;
    } else { // ended or canceled
        // The end of an unknown touch is dropped, with no report to listeners.
        if (touch == nullptr) return true;
        if (touch->phase == TouchPhase::Began) return false; // report the tap's began for a whole frame
        touch->x = x;
        touch->y = y;
        touch->phase = phase;
    }
    InputChange change;
    change.kind = InputChange::Kind::Touch;
    change.touch = applied;
    applied_.Fire(change);
    return true;
}

// On removal the controls and touches are released while the device still counts as present, and
// its absence is reported last. Releasing to 0 is not use, so it does not bring the device back
// through MakePresent(). Positions keep their last value.
void InputSystem::ApplyDevice(DeviceKind kind, bool present) {
    auto index = static_cast<std::size_t>(kind);
    if (present_[index] == present) return;
    std::shared_ptr<bool> alive = alive_;
    if (!present) {
        // A device that goes away lets go of everything it held.
        for (ControlId c = 0; c < ControlCount(); ++c) {
            if (ControlDevice(c) == kind && ControlTypeOf(c) != ControlType::Position && values_[c] != 0) {
                ApplyControl(c, 0.0f);
                if (!*alive) return;
            }
        }
        // While the mouse acts as a finger the touchscreen stays present to the outside, so its
        // touches go on.
        if (kind == DeviceKind::Touchscreen && !mouseAsTouch_) {
            for (Touch& t : touches_) {
                if (!TouchInProgress(t.phase)) continue;
                t.phase = TouchPhase::Canceled;
                InputChange change;
                change.kind = InputChange::Kind::Touch;
                change.touch = t;
                applied_.Fire(change);
                if (!*alive) return;
            }
        }
    }
    // Compares what callers see rather than the raw flag: with mouse-as-touch on, a real
    // touchscreen coming or going is stored but not reported.
    bool before = DevicePresent(kind);
    present_[index] = present;
    if (DevicePresent(kind) != before) ReportDevice(kind, present);
}

// Lets a device announce itself by its first input. The touchscreen depends on this, since
// HandleEvent() queues no presence for it.
void InputSystem::MakePresent(DeviceKind kind) {
    if (!DevicePresent(kind)) ApplyDevice(kind, true);
}

// Fires on a switch between devices, not on each input. lastUsed_ is set first, so listeners
// already read the new device.
void InputSystem::NoteUsed(DeviceKind kind) {
    if (lastUsed_ == kind) return;
    lastUsed_ = kind;
    lastUsedChanged_.Fire(kind);
}

void InputSystem::ReportDevice(DeviceKind kind, bool present) {
    InputChange change;
    change.kind = InputChange::Kind::Device;
    change.device = kind;
    change.present = present;
    applied_.Fire(change);
}

// -------------------------------------------------------------------------------------------------- State

float InputSystem::ReadControl(std::string_view path) const {
    // An unknown path reads as 0 without a log entry, unlike in SetControl().
    auto id = FindControl(path);
    return id ? ReadControl(*id) : 0.0f;
}

bool InputSystem::IsPressed(ControlId control) const {
    return Pressed(control, ReadControl(control));
}

// Tells whether the press point was crossed in the latest Update(), so it can be true while
// IsPressed() is already false. The id is not range-checked.
bool InputSystem::WasPressedThisFrame(ControlId control) const {
    return pressedFrame_[static_cast<std::size_t>(control)] == frame_;
}

bool InputSystem::WasReleasedThisFrame(ControlId control) const {
    return releasedFrame_[static_cast<std::size_t>(control)] == frame_;
}

// The pointer leads into touches_, which Update() changes, so it should not be kept across frames.
// A touch that ended this frame is still found, with its final phase.
const Touch* InputSystem::FindTouch(int id) const {
    for (const Touch& t : touches_) {
        if (t.id == id) return &t;
    }
    return nullptr;
}

bool InputSystem::DevicePresent(DeviceKind kind) const {
    if (kind == DeviceKind::Touchscreen && mouseAsTouch_) return true;
    return present_[static_cast<std::size_t>(kind)];
}

// ----------------------------------------------------------------------------------------------- Watchers

InputSystem::WatchId InputSystem::AddWatcher(ControlWatcher* watcher, std::span<const ControlId> controls) {
    // The system does not own the watcher, which has to stay valid until it is removed or told
    // that the system is gone. Ids count upward and are not reused. Out-of-range and repeated
    // controls are skipped, so listing a control twice still gives one call per change.
    WatchId id = ++lastWatchId_;
    Watch watch{watcher, {}};
    for (ControlId c : controls) {
        if (c < 0 || c >= ControlCount()) continue;
        if (std::find(watch.controls.begin(), watch.controls.end(), c) != watch.controls.end()) continue;
        watch.controls.push_back(c);
        watchesByControl_[static_cast<std::size_t>(c)].push_back(id);
    }
    watches_.emplace(id, std::move(watch));
    return id;
}

// An unknown or already removed id does nothing. The watch's own control list names the entries of
// watchesByControl_ to clean, so the other controls need no search.
void InputSystem::RemoveWatcher(WatchId id) {
    auto it = watches_.find(id);
    if (it == watches_.end()) return;
    for (ControlId c : it->second.controls)
        std::erase(watchesByControl_[static_cast<std::size_t>(c)], id);
    watches_.erase(it);
}

} // namespace qm

#pragma once
// The devices and controls the game can read, each addressed by its binding path as written in the
// input-action description and in replays ("<Keyboard>/w", "<Gamepad>/leftStick/x", "<Mouse>/position/x").
// Paths are matched without regard to case; ControlPath() gives the canonical spelling.
//
// Every control holds one float:
//   buttons (keys, gamepad buttons and d-pad, mouse buttons)   0 or 1 (injection may give values between)
//   sticks (<Gamepad>/leftStick/x, ...)                         -1..1; x is positive to the right, y up
//   triggers (<Gamepad>/leftTrigger, rightTrigger)              0..1
//   mouse position (<Mouse>/position/x, /y)                     screen pixels, origin top left
#include <optional>
#include <string_view>

namespace qm {

enum class DeviceKind { Keyboard, Mouse, Gamepad, Touchscreen };
inline constexpr int kDeviceKindCount = 4;

// "keyboard", "mouse", "gamepad", "touchscreen" (the names replays use).
std::string_view DeviceName(DeviceKind kind);
std::optional<DeviceKind> ParseDeviceName(std::string_view name);

enum class ControlType {
    Button,   // 0..1, at rest at 0
    Axis,     // -1..1, at rest at 0
    HalfAxis, // 0..1, at rest at 0 (triggers)
    Position, // screen pixels, no rest value
};

// Index into the table of known controls (0 .. ControlCount()-1).
using ControlId = int;

int ControlCount();
std::optional<ControlId> FindControl(std::string_view path);
std::string_view ControlPath(ControlId id);
DeviceKind ControlDevice(ControlId id);
ControlType ControlTypeOf(ControlId id);
// The value clamped to the control's range (positions are not clamped).
float ClampControlValue(ControlId id, float value);

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// "began", "moved", "stationary", "ended", "canceled" (the names replays use).
std::string_view TouchPhaseName(TouchPhase phase);
std::optional<TouchPhase> ParseTouchPhase(std::string_view name);
// Began, moved or stationary: the finger is on the screen.
inline bool TouchInProgress(TouchPhase phase) {
    return phase == TouchPhase::Began || phase == TouchPhase::Moved || phase == TouchPhase::Stationary;
}

struct Touch {
    int id = 0;
    float x = 0; // screen pixels, origin top left
    float y = 0;
    TouchPhase phase = TouchPhase::Began;

    friend bool operator==(const Touch&, const Touch&) = default;
};

} // namespace qm

#pragma once
// The game's device input: which devices are present, the value of every control, the touches on the
// screen, and which device the player used last.
//
// Everything that changes input goes through one queue, whether it comes from SDL events (HandleEvent)
// or from tests and replays (SetControl, the Touch* calls, SetDevicePresent). Update(), called once per
// frame before the game's frame, applies the queue in order; each applied change that alters a value is
// reported to OnApplied() (the replay recorder listens there) and to the actions bound to that control,
// which fire their callbacks right away. A key pressed and released within one frame therefore still
// fires its action's performed and canceled, in that order.
//
// Changes queued while Update() runs (from inside a callback) are applied by the next Update().
#include "engine/input/CallbackList.h"
#include "engine/input/Controls.h"

#include <SDL.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace qm {

// One change as queued and as applied.
// The four ways a stick can be pushed, for menus.
enum class StickDirection { Left, Right, Up, Down };
enum class Stick { Left, Right };

struct InputChange {
    enum class Kind { Control, Touch, Device, FrameTime };
    Kind kind = Kind::Control;
    // Kind::Control
    ControlId control = -1;
    float value = 0;
    // Kind::Touch: the event is touch.phase (began, moved, ended or canceled). Queued changes may hold NaN
    // coordinates for "where the touch already is"; applied changes always hold the touch's position.
    Touch touch;
    // Kind::Device
    DeviceKind device = DeviceKind::Keyboard;
    bool present = false;
    // Kind::FrameTime: the frame's length in seconds (in `value`), reported when it differs from the frame
    // before's, so that a recording of a run with an uneven pace plays it again to the frame.
};

// Receives the changes of a set of controls (input actions use this; so may other layers).
class ControlWatcher {
  public:
    virtual void OnControlChanged(ControlId control) = 0;
    // The system is being destroyed: forget it, do not call RemoveWatcher.
    virtual void OnInputSystemGone() = 0;

  protected:
    ~ControlWatcher() = default;
};

class InputSystem {
  public:
    // A new system has a keyboard and a mouse, no gamepad and no touch screen, a 1920x1080 screen.
    InputSystem();
    ~InputSystem();
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;

    // The system of the running game (null when none). A system that is destroyed while current
    // clears the pointer.
    static InputSystem* Current();
    static void SetCurrent(InputSystem* system);

    // Touch and finger positions are reported in pixels of this screen.
    void SetScreenSize(int width, int height);
    int ScreenWidth() const { return screenWidth_; }
    int ScreenHeight() const { return screenHeight_; }

    // --- SDL -------------------------------------------------------------------------------------------
    // Translates keyboard, game controller (including hot-plug: controllers are opened when added and
    // closed when removed), mouse and finger events into queued changes. Returns true for input events.
    // Several controllers all feed the one "<Gamepad>". Stick values are axis/32767 clamped to -1..1,
    // y inverted so that up is positive, and zeroed inside the stick dead zone (noise of a stick at rest).
    bool HandleEvent(const SDL_Event& event);
    static bool IsInputEvent(const SDL_Event& event);
    void SetStickDeadZone(float deadZone) { stickDeadZone_ = deadZone; }
    float StickDeadZone() const { return stickDeadZone_; }
    int OpenControllerCount() const { return static_cast<int>(controllers_.size()); }
    // The kind of pad whose button was pressed last (else the one opened last), which the names of its
    // buttons follow; unknown before any. SetGamepadType stands in for an injected pad.
    SDL_GameControllerType GamepadType() const { return padType_; }
    void SetGamepadType(SDL_GameControllerType type) { padType_ = type; }

    // --- Injection (tests, replays): the same queue as SDL events --------------------------------------
    // False (and an error logged) for an unknown path. Values are clamped to the control's range.
    bool SetControl(std::string_view path, float value);
    void SetControl(ControlId control, float value);
    void TouchBegan(int id, float x, float y);
    void TouchMoved(int id, float x, float y);
    void TouchEnded(int id, float x, float y);
    void TouchEnded(int id);
    void TouchCanceled(int id);
    // Queues touch.phase as an event for touch.id (stationary queues nothing: touches that do not move
    // become stationary on their own).
    void SetTouch(const Touch& touch);
    void SetTouches(std::span<const Touch> touches);
    // Queued like the rest. A gamepad that goes away first returns its controls to rest. A change to a
    // non-rest value (or a touch) from a device that is not present makes it present.
    void SetDevicePresent(DeviceKind kind, bool present);

    // --- The frame ------------------------------------------------------------------------------------
    // Ended and canceled touches of the last frame are removed, touches that began or moved last frame
    // become stationary, then the queue is applied. A touch that begins and ends within one frame is
    // reported as began in this frame and ended in the next, so a quick tap is never lost.
    // `frameSeconds` is the length of the frame this update begins (the game's steady 1/60 s unless a
    // window's pace says otherwise).
    static constexpr float kSteadyFrameSeconds = 1.f / 60.f;
    void Update(float frameSeconds = kSteadyFrameSeconds);
    // Index of the latest Update() (0 for the first), -1 before the first.
    std::int64_t Frame() const { return frame_; }
    // The length of the latest Update()'s frame.
    float FrameSeconds() const { return frameSeconds_; }

    // --- State ---------------------------------------------------------------------------------------
    float ReadControl(ControlId control) const { return values_[static_cast<std::size_t>(control)]; }
    float ReadControl(std::string_view path) const; // 0 for an unknown path
    bool IsPressed(ControlId control) const;        // magnitude at least 0.5
    bool WasPressedThisFrame(ControlId control) const;
    bool WasReleasedThisFrame(ControlId control) const;
    // A stick pushed in one direction counts as a press, like a d-pad's: from kStickPressPoint of its
    // travel along that axis, when that axis leads the other (so a diagonal push is one direction, never
    // two), until it comes back under kStickReleasePoint. The state is worked out at the end of each
    // Update(), so a menu sees one press per push however long it is held.
    static constexpr float kStickPressPoint = 0.5f;
    static constexpr float kStickReleasePoint = 0.35f;
    bool StickDirectionHeld(Stick stick, StickDirection direction) const;
    bool StickDirectionPressedThisFrame(Stick stick, StickDirection direction) const;
    const std::vector<Touch>& Touches() const { return touches_; }
    const Touch* FindTouch(int id) const;
    bool DevicePresent(DeviceKind kind) const;

    // The device whose control last changed to a non-rest value (a touch that began or moved counts for
    // the touch screen; sticks and triggers count from a quarter of their travel). None before any use.
    std::optional<DeviceKind> LastUsedDevice() const { return lastUsed_; }
    CallbackList<DeviceKind>& OnLastUsedDeviceChanged() { return lastUsedChanged_; }

    // The left mouse button and the pointer act as one finger (touch id 0), and the touch screen counts
    // as present, for trying touch controls on a desktop. While on, the left button and the position do
    // not change the mouse's own controls; the other buttons do.
    void SetMouseAsTouch(bool on);
    bool MouseAsTouch() const { return mouseAsTouch_; }

    // Every change Update() applies, in order, after it took effect (changes that alter nothing are not
    // reported). Device presence changes from SetMouseAsTouch are reported when they happen.
    CallbackList<const InputChange&>& OnApplied() { return applied_; }

    // Watchers are called, in the order they were added, after a watched control changed.
    using WatchId = std::uint64_t;
    WatchId AddWatcher(ControlWatcher* watcher, std::span<const ControlId> controls);
    void RemoveWatcher(WatchId id);

  private:
    void Queue(const InputChange& change) { queue_.push_back(change); }
    void QueueControl(ControlId control, float value);
    void QueueTouch(int id, float x, float y, TouchPhase phase);
    void QueueMouseButton(ControlId control, bool down);
    void QueueMousePosition(float x, float y);

    void ApplyControl(ControlId control, float value);
    bool ApplyTouch(const Touch& event); // false: defer to the next frame
    void ApplyDevice(DeviceKind kind, bool present);
    void MakePresent(DeviceKind kind);
    void NoteUsed(DeviceKind kind);
    void ReportDevice(DeviceKind kind, bool present);

    void UpdateStickDirections();
    void OnControllerAdded(int deviceIndex);
    void OnControllerRemoved(SDL_JoystickID instance);
    void NotePadType(SDL_JoystickID instance);
    int FingerId(SDL_TouchID touch, SDL_FingerID finger, bool allocate);

    struct Watch {
        ControlWatcher* watcher;
        std::vector<ControlId> controls;
    };
    struct Finger {
        SDL_TouchID touch;
        SDL_FingerID finger;
        int id;
    };

    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::vector<float> values_;
    std::vector<std::int64_t> pressedFrame_;
    std::vector<std::int64_t> releasedFrame_;
    std::vector<Touch> touches_;
    // Per stick and direction: held now, and the frame the push began.
    std::array<bool, 8> stickHeld_{};
    std::array<std::int64_t, 8> stickPressedFrame_{-2, -2, -2, -2, -2, -2, -2, -2};
    std::array<bool, kDeviceKindCount> present_{};
    std::optional<DeviceKind> lastUsed_;
    std::vector<InputChange> queue_;
    std::int64_t frame_ = -1;
    float frameSeconds_ = kSteadyFrameSeconds;
    int screenWidth_ = 1920;
    int screenHeight_ = 1080;
    float stickDeadZone_ = 0.15f;

    bool mouseAsTouch_ = false;
    // Queue-side view of the mouse, for turning it into a finger.
    float queuedMouseX_ = 0;
    float queuedMouseY_ = 0;
    bool mouseFingerDown_ = false;

    std::vector<std::pair<SDL_JoystickID, SDL_GameController*>> controllers_;
    SDL_GameControllerType padType_ = SDL_CONTROLLER_TYPE_UNKNOWN;
    std::vector<Finger> fingers_;

    CallbackList<DeviceKind> lastUsedChanged_;
    CallbackList<const InputChange&> applied_;
    std::unordered_map<WatchId, Watch> watches_;
    std::vector<std::vector<WatchId>> watchesByControl_;
    WatchId lastWatchId_ = 0;
};

} // namespace qm

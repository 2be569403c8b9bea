#pragma once
// The platform layer: starting and stopping SDL, pumping the event queue into
// the input system, and pacing frames. Everything that differs between desktop,
// phone and web builds stays behind these few calls.
#include <functional>
#include <string>

namespace qm {

class InputSystem;

namespace platform {

// Starts SDL's video, events and game controllers. Headless runs use SDL's
// dummy video driver and the software renderer, so nothing opens on screen.
bool Init(bool headless, std::string* error);
void Shutdown();

struct EventHandlers {
    std::function<void()> quit;
    std::function<void()> toggleFullscreen;    // F11, or Alt+Enter
    std::function<void(int w, int h)> resized; // the window's new size in pixels
    // False while a replay drives the input: the player's own devices are ignored.
    bool passInput = true;
    // Typing, for a text field that has the focus: the text of each text-input event, and the Backspace
    // and Enter keys. Each returns whether it was taken; a key that was taken is not the game's input.
    std::function<bool(const std::string& utf8)> typeText;
    std::function<bool()> backspace;
    std::function<bool()> submit;
    // Whether typing is wanted now: SDL's text input (and a phone's on-screen keyboard) is on only then.
    std::function<bool()> wantsTextInput;
};

// Drains the event queue: input events go to the input system, window events
// to the handlers. Text input is switched on or off first, as wantsTextInput says.
void PumpEvents(InputSystem& input, const EventHandlers& handlers);

// Monotonic seconds since start.
double Seconds();

// Waits out the rest of a frame at the target rate and returns the real time
// the frame took.
class FramePacer {
  public:
    explicit FramePacer(int targetFps) { SetTarget(targetFps); }
    void SetTarget(int fps) { frameSeconds_ = fps > 0 ? 1.0 / fps : 0.0; }
    float Wait();

  private:
    double frameSeconds_ = 1.0 / 60.0;
    double last_ = -1;
};

} // namespace platform
} // namespace qm

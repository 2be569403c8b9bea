#include "engine/platform/Platform.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>

#include "engine/input/InputSystem.h"

namespace qm::platform {

bool Init(bool headless, std::string* error) {
    if (headless) {
        // Explicit drivers: without them SDL tries others and prints errors.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("SDL_RENDER_DRIVER", "software", 1);
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0"); // fingers are touches, not a mouse
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0) {
        if (error) *error = std::string("cannot start SDL: ") + SDL_GetError();
        return false;
    }
    SDL_DisableScreenSaver();
    // Desktop SDL starts with text input on; it is switched on only while a field wants typing.
    SDL_StopTextInput();
    return true;
}

void Shutdown() {
    SDL_Quit();
}

namespace {

void SyncTextInput(const EventHandlers& handlers) {
    bool wanted = handlers.passInput && handlers.wantsTextInput && handlers.wantsTextInput();
    if (wanted == static_cast<bool>(SDL_IsTextInputActive())) return;
    if (wanted)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
}

// Backspace and Enter go to a focused text field first.
bool TakenByTyping(const SDL_KeyboardEvent& key, const EventHandlers& handlers) {
    if (!handlers.passInput) return false;
    switch (key.keysym.scancode) {
    case SDL_SCANCODE_BACKSPACE:
        return handlers.backspace && handlers.backspace();
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
        return !key.repeat && handlers.submit && handlers.submit();
    default:
        return false;
    }
}

} // namespace

void PumpEvents(InputSystem& input, const EventHandlers& handlers) {
    SyncTextInput(handlers);
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT:
            if (handlers.quit) handlers.quit();
            break;
        case SDL_TEXTINPUT:
            if (handlers.passInput && handlers.typeText) handlers.typeText(e.text.text);
            break;
        case SDL_WINDOWEVENT:
            if ((e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) && handlers.resized)
                handlers.resized(e.window.data1, e.window.data2);
            break;
        case SDL_KEYDOWN:
            if (!e.key.repeat && (e.key.keysym.sym == SDLK_F11 ||
                                  (e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT)))) {
                if (handlers.toggleFullscreen) handlers.toggleFullscreen();
                break;
            }
            if (TakenByTyping(e.key, handlers)) break;
            if (handlers.passInput) input.HandleEvent(e);
            break;
        default:
            if (handlers.passInput || !InputSystem::IsInputEvent(e)) input.HandleEvent(e);
            break;
        }
    }
}

// Zero is the first call, not the start of the process. Subtracting the counters as integers
// before converting keeps full precision.
double Seconds() {
    static const Uint64 start = SDL_GetPerformanceCounter();
    return static_cast<double>(SDL_GetPerformanceCounter() - start) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

float FramePacer::Wait() {
    double now = Seconds();
    // The first call has no earlier frame to measure from, so it returns a nominal step without
    // waiting.
    if (last_ < 0) {
        last_ = now;
        return static_cast<float>(frameSeconds_ > 0 ? frameSeconds_ : 1.0 / 60.0);
    }
    double target = last_ + frameSeconds_;
    // Sleep most of the gap, then spin the last millisecond for an even pace.
    while (now < target) {
        double left = target - now;
        // At 60 fps with 11.7 ms left this sleeps 10 ms and the loop spins through the rest, since
        // SDL_Delay may oversleep.
        if (left > 0.002) SDL_Delay(static_cast<Uint32>((left - 0.001) * 1000.0));
        now = Seconds();
    }
    double dt = now - last_;
    // After a long stall (a dragged window), do not try to catch up.
    last_ = (now - target > 0.1) ? now : target;
    // The cap keeps one stall from handing the game a huge step: a half-second freeze is reported
    // as 0.25.
    return static_cast<float>(std::min(dt, 0.25));
}

} // namespace qm::platform

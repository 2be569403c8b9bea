#pragma once
// Timed routines: C++20 coroutines owned by a behaviour.
//
//   Routine Blink() {
//       for (int i = 0; i < 6; ++i) { Flip(); co_await Wait(0.1f); }
//   }
//   StartRoutine(Blink());
//
// A routine runs at once up to its first wait. Waits are on the game clock
// (Wait), the next frame (NextFrame), the end of this frame (EndOfFrame), or
// another routine (co_await Child()). A routine never resumes in the frame in
// which it suspended, except at that frame's end for EndOfFrame. It stops
// when its behaviour is destroyed or its object is deactivated.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace qm {

class World;

enum class WaitKind { None, Seconds, RealSeconds, NextFrame, EndOfFrame, Child, Until };

class Routine {
  public:
    struct promise_type {
        WaitKind wait = WaitKind::None;
        double wakeTime = 0;
        uint64_t suspendFrame = 0;
        std::coroutine_handle<promise_type> child;
        std::function<bool()> until;
        // Set by the world: reads true once this routine (or the one awaiting it) is stopped.
        const bool* stopped = nullptr;
        // Set by the world: the world whose clock the waits read (its owner's).
        World* world = nullptr;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    Handle Release() { return std::exchange(h_, {}); }
    bool Valid() const { return static_cast<bool>(h_); }

    // Awaiting a routine runs it as a child: the parent resumes when it ends.
    bool await_ready() const noexcept { return !h_ || h_.done(); }
    bool await_suspend(Handle parent);
    void await_resume() const noexcept {}

  private:
    void Reset() {
        if (h_) h_.destroy();
        h_ = {};
    }
    Handle h_;
};

// Awaitables.
struct WaitSeconds {
    double seconds;
    bool realTime = false;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};
struct WaitFrame {
    WaitKind kind;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};
struct WaitUntilTrue {
    std::function<bool()> pred;
    bool await_ready() const { return pred(); }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

inline WaitSeconds Wait(double seconds) {
    return WaitSeconds{seconds, false};
}
inline WaitSeconds WaitRealtime(double seconds) {
    return WaitSeconds{seconds, true};
}
inline WaitFrame NextFrame() {
    return WaitFrame{WaitKind::NextFrame};
}
inline WaitFrame EndOfFrame() {
    return WaitFrame{WaitKind::EndOfFrame};
}
inline WaitUntilTrue WaitUntil(std::function<bool()> pred) {
    return WaitUntilTrue{std::move(pred)};
}

} // namespace qm

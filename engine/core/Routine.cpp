#include "engine/core/Routine.h"

#include "engine/core/World.h"

namespace qm {
namespace {
// The clock of the routine's own world (the running one for a routine no world started).
const GameClock& ClockOf(const Routine::promise_type& p) {
    return (p.world ? *p.world : World::Current()).clock();
}
} // namespace

bool Routine::await_suspend(Handle parent) {
    Routine::promise_type& p = parent.promise();
    p.wait = WaitKind::Child;
    p.child = h_;
    p.suspendFrame = ClockOf(p).frameCount;
    // The child runs at once up to its first wait, like a routine that is started.
    h_.promise().stopped = p.stopped;
    h_.promise().world = p.world;
    h_.resume();
    // Stopped from inside the child: the parent stays suspended until the world releases it.
    if (p.stopped && *p.stopped) return true;
    if (h_.done()) {
        p.wait = WaitKind::None;
        p.child = {};
        return false; // finished at once: the parent goes straight on
    }
    return true;
}

void WaitSeconds::await_suspend(Routine::Handle h) const {
    auto& p = h.promise();
    const GameClock& c = ClockOf(p);
    p.wait = realTime ? WaitKind::RealSeconds : WaitKind::Seconds;
    p.wakeTime = (realTime ? c.unscaledTime : c.time) + seconds;
    p.suspendFrame = c.frameCount;
}

void WaitFrame::await_suspend(Routine::Handle h) const {
    auto& p = h.promise();
    p.wait = kind;
    p.suspendFrame = ClockOf(p).frameCount;
}

void WaitUntilTrue::await_suspend(Routine::Handle h) {
    auto& p = h.promise();
    p.wait = WaitKind::Until;
    p.until = std::move(pred);
    p.suspendFrame = ClockOf(p).frameCount;
}

} // namespace qm

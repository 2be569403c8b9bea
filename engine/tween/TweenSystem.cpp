/*
 * Keeps a world's tweens in one list, steps them each frame and stops them on request. Callbacks
 * and setters run inside these passes and may add or kill tweens, so entries are only marked done
 * during a pass. The outermost pass removes them through Compact once busy_ is back to 0.
 */
#include "engine/tween/TweenSystem.h"

#include <algorithm>

#include "TweenState.h"

namespace qm {

TweenSystem& TweenSystem::Of(World& world) {
    if (TweenSystem* s = world.GetSystem<TweenSystem>()) return *s;
    return *world.AddSystem<TweenSystem>(world);
}

TweenSystem* TweenSystem::Find(const World& world) {
    return world.GetSystem<TweenSystem>();
}

TweenSystem::~TweenSystem() = default;

void TweenSystem::BeforeLateUpdate() {
    const GameClock& c = world_.clock();
    Step(c.deltaTime, c.unscaledDeltaTime);
}

void TweenSystem::Step(float dt, float unscaledDt) {
    ++busy_;
    // Tweens added by callbacks during the pass wait for the next one.
    const size_t n = tweens_.size();
    for (size_t i = 0; i < n; ++i) {
        // The copy keeps the tween alive, and the index stays valid, when a callback adds a tween
        // and the vector reallocates.
        std::shared_ptr<TweenState> t = tweens_[i];
        // A callback earlier in this pass may have killed it.
        if (t->done()) continue;
        if (!t->TargetAlive()) {
            t->Drop();
            continue;
        }
        if (t->Advance(t->unscaled ? unscaledDt : dt)) t->Complete();
    }
    --busy_;
    Compact();
}

TweenHandle TweenSystem::Add(std::shared_ptr<TweenState> tween) {
    // Taken before the move empties tween; the list is the owner, so the handle expires once the
    // entry is erased.
    std::weak_ptr<TweenState> w = tween;
    tweens_.push_back(std::move(tween));
    return TweenHandle(std::move(w));
}

template <class Match> int TweenSystem::KillWhere(Match match, bool complete) {
    ++busy_;
    int killed = 0;
    const size_t n = tweens_.size();
    for (size_t i = 0; i < n; ++i) {
        std::shared_ptr<TweenState> t = tweens_[i];
        // Tweens already stopped by a callback from this loop are skipped and not counted again.
        if (!t->live() || !match(*t)) continue;
        t->Finish(complete);
        ++killed;
    }
    --busy_;
    Compact();
    return killed;
}

int TweenSystem::Kill(const Object* target, bool complete) {
    if (!target) return 0;
    return KillWhere([target](const TweenState& t) { return t.Matches(target); }, complete);
}

int TweenSystem::Kill(const Transform& target, bool complete) {
    // Passing a Transform pointer selects the Matches overload that compares keyTransform_ alone.
    return KillWhere([&target](const TweenState& t) { return t.Matches(&target); }, complete);
}

void TweenSystem::KillAll(bool complete) {
    KillWhere([](const TweenState&) { return true; }, complete);
}

bool TweenSystem::IsTweening(const Object* target) const {
    if (!target) return false;
    return std::any_of(tweens_.begin(), tweens_.end(),
                       [target](const auto& t) { return t->live() && t->Matches(target); });
}

bool TweenSystem::IsTweening(const Transform& target) const {
    return std::any_of(tweens_.begin(), tweens_.end(),
                       [&target](const auto& t) { return t->live() && t->Matches(&target); });
}

int TweenSystem::ActiveCount() const {
    return static_cast<int>(
        std::count_if(tweens_.begin(), tweens_.end(), [](const auto& t) { return t->live(); }));
}

void TweenSystem::Compact() {
    // Erasing inside a nested Kill would shift entries under the outer loop's index and fixed
    // count.
    if (busy_ > 0) return;
    std::erase_if(tweens_, [](const auto& t) { return t->done() || !t->TargetAlive(); });
}

} // namespace qm

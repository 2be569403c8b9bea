/*
 * Computes tween values over time and builds the tweens that the Tween functions return. Each
 * function wraps access to one value in a ValueTween or PunchTween, sets its target and passes it
 * to the TweenSystem of the target's world, which gives back a weak handle. On each step the
 * system calls Advance, which sits out the delay, reads the starting value through Begin and
 * writes through Apply. Advance only reports the end and the system then calls Complete, while a
 * completing kill does both in Finish. The handle's setters write straight into the shared state.
 */
#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>

#include "TweenState.h"
#include "engine/core/World.h"
#include "engine/render/Renderer.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UIGraphic.h"
#include "engine/ui/UIRect.h"

namespace qm {

namespace {

// Steps that land within this of the end of a delay or a play count as reaching it (frame times are
// floats: sixty steps of 1/60 do not add up to exactly one second).
constexpr double kTimeEpsilon = 1e-6;

float Lerp(float a, float b, float p) {
    return a + (b - a) * p;
}
Vec2 Lerp(Vec2 a, Vec2 b, float p) {
    return {Lerp(a.x, b.x, p), Lerp(a.y, b.y, p)};
}
Vec3 Lerp(Vec3 a, Vec3 b, float p) {
    return {Lerp(a.x, b.x, p), Lerp(a.y, b.y, p), Lerp(a.z, b.z, p)};
}

// A value read and written through a getter and a setter, from its value at the start to a goal.
template <class V> class ValueTween final : public TweenState {
  public:
    ValueTween(std::function<V()> get, std::function<void(V)> set, V to)
        : get_(std::move(get)), set_(std::move(set)), to_(to) {}

  protected:
    void Begin() override { from_ = get_(); }
    // The ends bypass Lerp because a + (b - a) in floats need not give exactly b.
    void Apply(float p) override { set_(p >= 1 ? to_ : p <= 0 ? from_ : Lerp(from_, to_, p)); }

  private:
    std::function<V()> get_;
    std::function<void(V)> set_;
    V from_{};
    V to_;
};

// The punch's swings: 2 * vibrato + 1 half waves, the first one full size toward the punch, every second
// one back past the start at `elasticity` of the size, the sizes falling evenly to nothing.
class PunchTween final : public TweenState {
  public:
    // A vibrato of 2 gives 5 half waves; a negative one counts as 0 and gives the single push.
    PunchTween(Transform& t, Vec3 punch, int vibrato, float elasticity)
        : t_(t), punch_(punch), halfWaves_(2 * std::max(vibrato, 0) + 1),
          elasticity_(std::clamp(elasticity, 0.f, 1.f)) {}

  protected:
    void Begin() override { start_ = t_.localScale(); }
    void Apply(float p) override {
        // Both ends of a punch are the starting scale, so completing one early or at either end of
        // a Yoyo play leaves no residue.
        if (p <= 0 || p >= 1) {
            t_.SetLocalScale(start_);
            return;
        }
        float x = p * static_cast<float>(halfWaves_);
        // Just below p = 1 the product can round up to halfWaves_; the cap keeps k on the last
        // swing.
        int k = std::min(static_cast<int>(x), halfWaves_ - 1);
        // With vibrato 1 and elasticity 0.5 there are 3 half waves. At p = 0.5, x is 1.5 and k is
        // 1, so size is 2/3 * -0.5 = -1/3; the sine is at its peak of 1, and the scale sits a
        // third of the punch below the start.
        float size = static_cast<float>(halfWaves_ - k) / static_cast<float>(halfWaves_);
        if (k % 2 == 1) size *= -elasticity_;
        float s = size * std::sin(3.14159265358979323846f * (x - static_cast<float>(k)));
        t_.SetLocalScale(start_ + punch_ * s);
    }

  private:
    Transform& t_;
    Vec3 punch_;
    int halfWaves_;
    float elasticity_;
    Vec3 start_{};
};

World& WorldOf(const GameObject* go) {
    return go ? go->world() : World::Current();
}

// A component without an object, or any other kind of object, falls back to the current world,
// which may be null; callers have to check.
World* WorldOfTarget(const Object* o) {
    if (auto* go = dynamic_cast<const GameObject*>(o)) return &go->world();
    if (auto* b = dynamic_cast<const Behaviour*>(o); b && b->gameObject()) return &b->gameObject()->world();
    return World::CurrentOrNull();
}

template <class T> TweenHandle Launch(World& world, std::shared_ptr<T> tween, float duration) {
    // A negative duration becomes 0, which Advance handles as one whole play per step.
    tween->duration = std::max(duration, 0.f);
    return TweenSystem::Of(world).Add(std::move(tween));
}

template <class V>
TweenHandle ComponentTween(Behaviour& c, std::function<V()> get, std::function<void(V)> set, V to,
                           float duration) {
    auto tw = std::make_shared<ValueTween<V>>(std::move(get), std::move(set), to);
    tw->SetTarget(&c);
    return Launch(WorldOf(c.gameObject()), std::move(tw), duration);
}

template <class V>
TweenHandle TransformTween(Transform& t, std::function<V()> get, std::function<void(V)> set, V to,
                           float duration) {
    auto tw = std::make_shared<ValueTween<V>>(std::move(get), std::move(set), to);
    tw->SetTarget(t);
    return Launch(WorldOf(t.gameObject()), std::move(tw), duration);
}

} // namespace

float EaseValue(Ease e, float t) {
    t = std::clamp(t, 0.f, 1.f);
    switch (e) {
    case Ease::Linear:
        return t;
    case Ease::InQuad:
        return t * t;
    case Ease::OutQuad:
        return t * (2 - t);
    // Two parabolas that meet at 0.5: 0.25 gives 0.125 and 0.75 gives 0.875.
    case Ease::InOutQuad:
        return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    }
    return t;
}

// ---------------------------------------------------------------- the state

void TweenState::SetTarget(Transform& t) {
    // The tween lives with the GameObject. keyObject_ stays null here, so Kill on the object
    // matches through ownerObject_ and Kill on the Transform through keyTransform_.
    life_ = static_cast<Object*>(t.gameObject());
    hasLife_ = true;
    keyTransform_ = &t;
    ownerObject_ = t.gameObject();
}

void TweenState::SetTarget(Object* o) {
    // Without an owner hasLife_ stays false, so TargetAlive holds for good and no Kill by target
    // can match.
    if (!o) return;
    life_ = o;
    hasLife_ = true;
    keyObject_ = o;
    if (auto* go = dynamic_cast<GameObject*>(o))
        ownerObject_ = go;
    else if (auto* b = dynamic_cast<Behaviour*>(o))
        ownerObject_ = b->gameObject();
}

void TweenState::SetTarget(Behaviour& c, Transform& t) {
    SetTarget(&c);
    keyTransform_ = &t;
}

void TweenState::StartNow() {
    started_ = true;
    Begin();
}

// Returns true only in the step that ends the last play, after the final value is written. The
// caller must then call Complete, since done_ is not set here.
bool TweenState::Advance(double dt) {
    if (done_) return false;
    dt = std::max(dt, 0.0);
    if (!started_) {
        waited_ += dt;
        if (waited_ + kTimeEpsilon < delay) return false;
        // Time left over from the delay goes into the first play: with a delay of 0.5 and steps of
        // 0.3, the second step reaches 0.6 and plays 0.1.
        dt = std::max(waited_ - delay, 0.0);
        StartNow();
    }
    // Has to come before the loop below, which would never end for an endless tween of zero
    // duration, and before the division by duration.
    if (duration <= 0) {
        // Each step ends one play at once.
        if (endless()) {
            ApplyLegEnd(leg_);
            ++leg_;
            return false;
        }
        ApplyLegEnd(loops - 1);
        return true;
    }
    elapsed_ += dt;
    // A long step may cross several plays: with duration 1, 3 loops and a step of 2.5, leg_ moves
    // to 2 and elapsed_ to 0.5. The ends of the plays passed over are not written.
    while (elapsed_ + kTimeEpsilon >= duration) {
        // The comparison is >= because SetLoops may lower the count below the current play while
        // the tween runs.
        if (!endless() && leg_ + 1 >= loops) {
            ApplyLegEnd(leg_);
            return true;
        }
        // The epsilon can let a play end slightly early, which would leave a negative remainder
        // without the clamp.
        elapsed_ = std::max(elapsed_ - duration, 0.0);
        ++leg_;
    }
    float t = static_cast<float>(elapsed_ / duration);
    // Time is mirrored before easing, so a backward play retraces the forward curve: OutQuad at t
    // = 0.25 gives EaseValue(0.75) = 0.9375.
    Apply(EaseValue(ease, backward(leg_) ? 1 - t : t));
    return false;
}

void TweenState::Complete() {
    // done_ is set and the callback moved out before the call, so a callback that kills or
    // restarts tweens on the same target neither finds this one running nor fires it again.
    done_ = true;
    auto fn = std::move(onComplete);
    onComplete = nullptr;
    if (fn) fn();
}

void TweenState::Finish(bool complete) {
    if (done_) return;
    if (!complete || !TargetAlive()) {
        done_ = true;
        onComplete = nullptr;
        return;
    }
    // A tween killed during its delay has not read its start yet, and a punch or a Yoyo with an
    // even count ends on that value.
    if (!started_) StartNow();
    // Jumps to the end of the last play, not the current one: with 2 Yoyo loops that is leg 1,
    // which runs backward and ends at the start.
    ApplyLegEnd(endless() ? leg_ : loops - 1);
    Complete();
}

// ---------------------------------------------------------------- the handle

TweenHandle& TweenHandle::SetEase(Ease e) {
    if (auto s = state_.lock()) s->ease = e;
    return *this;
}

TweenHandle& TweenHandle::SetDelay(float seconds) {
    if (auto s = state_.lock(); s && !s->started()) s->delay = std::max(static_cast<double>(seconds), 0.0);
    return *this;
}

TweenHandle& TweenHandle::SetLoops(int loops, LoopType type) {
    if (auto s = state_.lock()) {
        s->loops = loops < 0 ? -1 : std::max(loops, 1);
        s->loopType = type;
    }
    return *this;
}

TweenHandle& TweenHandle::OnComplete(std::function<void()> fn) {
    if (auto s = state_.lock(); s && !s->done()) s->onComplete = std::move(fn);
    return *this;
}

TweenHandle& TweenHandle::SetUpdate(bool unscaledTime) {
    if (auto s = state_.lock(); s && !s->started()) s->unscaled = unscaledTime;
    return *this;
}

bool TweenHandle::IsActive() const {
    auto s = state_.lock();
    return s && s->live();
}

void TweenHandle::Kill(bool complete) {
    // Acts on the state alone; the system removes the finished entry at its next Compact.
    if (auto s = state_.lock()) s->Finish(complete);
}

// ---------------------------------------------------------------- making tweens

namespace Tween {

TweenHandle Move(Transform& t, Vec3 to, float duration) {
    // The lambdas hold a plain reference to the Transform. They stay usable because the system and
    // Finish check TargetAlive before they run.
    return TransformTween<Vec3>(
        t, [&t] { return t.position(); }, [&t](Vec3 v) { t.SetPosition(v); }, to, duration);
}

TweenHandle LocalMove(Transform& t, Vec3 to, float duration) {
    return TransformTween<Vec3>(
        t, [&t] { return t.localPosition(); }, [&t](Vec3 v) { t.SetLocalPosition(v); }, to, duration);
}

TweenHandle AnchorMove(UIRect& rect, Vec2 to, float duration) {
    return ComponentTween<Vec2>(
        rect, [&rect] { return rect.anchoredPosition; }, [&rect](Vec2 v) { rect.anchoredPosition = v; }, to,
        duration);
}

TweenHandle Scale(Transform& t, Vec3 to, float duration) {
    return TransformTween<Vec3>(
        t, [&t] { return t.localScale(); }, [&t](Vec3 v) { t.SetLocalScale(v); }, to, duration);
}

TweenHandle PunchScale(Transform& t, Vec3 punch, float duration, int vibrato, float elasticity) {
    auto tw = std::make_shared<PunchTween>(t, punch, vibrato, elasticity);
    tw->SetTarget(t);
    // Set before the handle is returned, so a chained SetEase still wins. Another ease would bunch
    // the evenly spaced swings.
    tw->ease = Ease::Linear;
    return Launch(WorldOf(t.gameObject()), std::move(tw), duration);
}

TweenHandle Scale(UIRect& rect, Vec3 to, float duration) {
    Transform& t = rect.transform();
    auto tw = std::make_shared<ValueTween<Vec3>>([&t] { return t.localScale(); },
                                                 [&t](Vec3 v) { t.SetLocalScale(v); }, to);
    tw->SetTarget(rect, t);
    return Launch(WorldOf(rect.gameObject()), std::move(tw), duration);
}

TweenHandle PunchScale(UIRect& rect, Vec3 punch, float duration, int vibrato, float elasticity) {
    auto tw = std::make_shared<PunchTween>(rect.transform(), punch, vibrato, elasticity);
    tw->SetTarget(rect, rect.transform());
    tw->ease = Ease::Linear;
    return Launch(WorldOf(rect.gameObject()), std::move(tw), duration);
}

TweenHandle Fade(Renderer& r, float to, float duration) {
    // Only alpha is read and written, so other code may change the colour's other channels during
    // the fade.
    return ComponentTween<float>(
        r, [&r] { return r.color.a; }, [&r](float a) { r.color.a = a; }, to, duration);
}

TweenHandle Fade(UIGraphic& g, float to, float duration) {
    return ComponentTween<float>(
        g, [&g] { return g.color.a; }, [&g](float a) { g.color.a = a; }, to, duration);
}

TweenHandle Fade(CanvasGroup& g, float to, float duration) {
    return ComponentTween<float>(
        g, [&g] { return g.alpha; }, [&g](float a) { g.alpha = a; }, to, duration);
}

TweenHandle Float(Object* owner, std::function<float()> getter, std::function<void(float)> setter, float to,
                  float duration) {
    World* world = owner ? WorldOfTarget(owner) : nullptr;
    auto tw = std::make_shared<ValueTween<float>>(std::move(getter), std::move(setter), to);
    tw->SetTarget(owner);
    return Launch(world ? *world : World::Current(), std::move(tw), duration);
}

int Kill(const Object* target, bool complete) {
    if (!target) return 0;
    World* w = WorldOfTarget(target);
    // Find, unlike Of, does not add a system to a world that has none; there is then nothing to
    // kill.
    TweenSystem* s = w ? TweenSystem::Find(*w) : nullptr;
    return s ? s->Kill(target, complete) : 0;
}

int Kill(const Transform& target, bool complete) {
    TweenSystem* s = TweenSystem::Find(WorldOf(target.gameObject()));
    return s ? s->Kill(target, complete) : 0;
}

bool IsTweening(const Object* target) {
    if (!target) return false;
    World* w = WorldOfTarget(target);
    TweenSystem* s = w ? TweenSystem::Find(*w) : nullptr;
    return s && s->IsTweening(target);
}

bool IsTweening(const Transform& target) {
    TweenSystem* s = TweenSystem::Find(WorldOf(target.gameObject()));
    return s && s->IsTweening(target);
}

} // namespace Tween

} // namespace qm

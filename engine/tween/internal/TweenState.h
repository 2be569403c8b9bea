#pragma once
// One tween's settings, progress and target (internal to engine/tween).
#ifndef QM_INSIDE_qm_tween
#error "TweenState.h is internal to engine/tween: use Tween.h and TweenSystem.h"
#endif
#include <functional>

#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"

namespace qm {

class TweenState {
  public:
    virtual ~TweenState() = default;
    TweenState() = default;
    TweenState(const TweenState&) = delete;
    TweenState& operator=(const TweenState&) = delete;

    // --- settings ---
    float duration = 0;
    Ease ease = kDefaultEase;
    double delay = 0;
    int loops = 1; // -1: endless
    LoopType loopType = LoopType::Restart;
    bool unscaled = false;
    std::function<void()> onComplete;

    // --- target ---
    // Sets what the tween lives with and what Kill and IsTweening match. A Transform tween: its object
    // and the Transform; a component or Float-owner tween: that object (and its GameObject).
    void SetTarget(Transform& t);
    void SetTarget(Object* o);
    // A component that stands for a Transform (a UI element's rectangle): matched by both.
    void SetTarget(Behaviour& c, Transform& t);
    bool TargetAlive() const { return !hasLife_ || life_; }
    bool Matches(const Object* o) const { return o && (o == keyObject_ || o == ownerObject_); }
    bool Matches(const Transform* t) const { return t && t == keyTransform_; }

    // --- progress ---
    bool started() const { return started_; }
    bool done() const { return done_; }
    // Running: not done and the target alive.
    bool live() const { return !done_ && TargetAlive(); }
    // Advances by dt seconds; true when the last play ended in this step (the final value is set).
    bool Advance(double dt);
    // Ends it now; with complete (and a live target) sets the final value and runs OnComplete.
    void Finish(bool complete);
    // Marks it done without a callback (a dead target).
    void Drop() { done_ = true; }
    // Marks it done and runs OnComplete (once).
    void Complete();

  protected:
    // Reads the starting value.
    virtual void Begin() = 0;
    // Writes the value at eased progress p: exactly the start at p <= 0, exactly the goal at p >= 1.
    virtual void Apply(float p) = 0;

  private:
    bool endless() const { return loops < 0; }
    bool backward(int leg) const { return loopType == LoopType::Yoyo && leg % 2 == 1; }
    void ApplyLegEnd(int leg) { Apply(backward(leg) ? 0.f : 1.f); }
    void StartNow();

    Ref<Object> life_;
    bool hasLife_ = false;
    const Object* keyObject_ = nullptr;
    const Object* ownerObject_ = nullptr;
    const Transform* keyTransform_ = nullptr;

    bool started_ = false;
    bool done_ = false;
    double waited_ = 0;  // of the delay
    double elapsed_ = 0; // in the current play
    int leg_ = 0;        // the current play, from 0
};

} // namespace qm

#pragma once
// The world system that owns and steps a world's tweens (see Tween.h for what a tween does and when in
// the frame it moves).
#include <memory>
#include <vector>

#include "engine/core/World.h"
#include "engine/tween/Tween.h"

namespace qm {

class TweenSystem : public WorldSystem {
  public:
    // The world's tween system, made on first use (make it at start-up: see Tween.h).
    static TweenSystem& Of(World& world);
    // The world's tween system if it has one.
    static TweenSystem* Find(const World& world);

    explicit TweenSystem(World& world) : world_(world) {}
    ~TweenSystem() override;

    // Steps every tween by this frame's clock.
    void BeforeLateUpdate() override;
    // Steps every tween by these steps (scaled tweens by dt, unscaled ones by unscaledDt).
    void Step(float dt, float unscaledDt);

    // Takes a new tween (the Tween:: functions call this).
    TweenHandle Add(std::shared_ptr<TweenState> tween);

    // See Tween::Kill and Tween::IsTweening.
    int Kill(const Object* target, bool complete = false);
    int Kill(const Transform& target, bool complete = false);
    bool IsTweening(const Object* target) const;
    bool IsTweening(const Transform& target) const;
    // Stops every tween of the world.
    void KillAll(bool complete = false);
    // Tweens still to run or running.
    int ActiveCount() const;

    World& world() const { return world_; }

  private:
    template <class Match> int KillWhere(Match match, bool complete);
    void Compact();

    World& world_;
    std::vector<std::shared_ptr<TweenState>> tweens_;
    int busy_ = 0; // nesting depth of Step and Kill (callbacks may kill and add)
};

} // namespace qm

#pragma once
// Tweens: a value of a scene thing (a position, a scale, an alpha, any float through a getter and a
// setter) carried from where it is to a goal over a duration, with an ease, a delay, loops and a
// completion callback.
//
//   Tween::Move(transform(), {4, 2, 0}, 1.5f);                       // world position, default ease
//   Tween::Fade(*group, 1, 0.5f).SetUpdate(true).OnComplete([this] { ... });
//   Tween::PunchScale(*rect, {0.07f, 0.07f, 0}, 0.75f, 0, 0).SetLoops(-1);
//   Tween::Kill(rect);                                                // every tween on the rectangle
//
// Starting values. A tween reads its starting value when it starts, that is on its first step after the
// delay, so a fade "to 0 after 2 seconds" fades from whatever alpha there is two seconds later.
//
// Eases. Linear, InQuad, OutQuad, InOutQuad. The default of every tween is OutQuad (kDefaultEase): fast
// at first, settling into the goal. Punch-scales are the exception: their own curve does the shaping, so
// they run Linear unless SetEase says otherwise.
//
// Loops. SetLoops(n, type): n plays (1, the default, plays once; -1 plays without end). Restart starts
// each play again from the starting value; Yoyo plays every second one backwards (the eased curve run in
// reverse), so an even count ends where it began. The delay is waited once, before the first play.
//
// Time. Tweens run on the game clock (the time scale applies: at 0.5 a one-second tween takes two seconds
// of real time, and a paused game at time scale 0 freezes them). SetUpdate(true) runs one on real frame
// time instead (menus that animate while the game is paused), its delay too.
//
// The frame. The world's TweenSystem steps tweens once a frame, in BeforeLateUpdate: after the Update
// hooks, routines and delayed calls, before the LateUpdate hooks, so cameras and late code see this
// frame's tweened values (beside the render system's animators, which step in the same phase, in the
// order the systems were added). A tween made before that point of a frame (in an Update, a trigger, between
// frames) takes its first step in that frame's pass, with the frame's whole step; one made during the pass
// itself (in an OnComplete) takes its first step in the next frame.
//
// Completion. OnComplete runs once, when the last play ends (an endless tween never ends by itself), or on
// Kill(target, true). The tween counts as finished before its callback runs, so the callback may start
// the next tween on the same target. Kill(target) without completing leaves the value where it is and
// never calls back. Completing a tween sets its final value exactly (a punch-scale returns exactly to its
// starting scale; an endless tween completes at the end of the play it is in).
//
// Targets. Every tween has a target: the object whose Transform it moves or scales, the component whose
// value it changes, or the owner given to Tween::Float. When the target is destroyed its tweens are
// dropped silently (no callback, no further write). Kill(object) and IsTweening(object) take an object or
// a component: a GameObject covers the tweens of its Transform and of all its components; a component
// covers its own tweens only; Kill(transform) covers only the moves and scales of that Transform. The
// scales made on a UIRect count as the rectangle's and as its Transform's. Pass
// live targets (or null): a Ref's get() reads null once its target is gone. Tweens keep running while
// their object is inactive. A scene load needs nothing: the old scene's tweens drop with their targets,
// while tweens of persistent objects, and Float tweens without an owner, carry on.
//
// The system. Tweens belong to the TweenSystem of their target's world. Add it when the world is made
// (TweenSystem::Of(world) at start-up): a tween made in a world without one adds it on the spot, which is
// fine between frames but must not happen inside a world system's own step (physics contacts, UI
// pointer events), since the world is walking its list of systems then.
#include <functional>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace qm {

class World;
class UIRect;
class UIGraphic;
class CanvasGroup;
class Renderer;
class TweenState;

enum class Ease { Linear, InQuad, OutQuad, InOutQuad };
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// The eased progress of a linear progress t in [0, 1] (0 at 0, 1 at 1).
float EaseValue(Ease e, float t);

enum class LoopType { Restart, Yoyo };

// A handle on one tween. It stays valid to call after the tween ended or was dropped (it then does
// nothing). The setters return the handle so calls chain right after the tween is made; SetDelay and
// SetUpdate take effect only before the tween's first step.
class TweenHandle {
  public:
    TweenHandle() = default;

    TweenHandle& SetEase(Ease e);
    TweenHandle& SetDelay(float seconds);
    // n plays; -1 (any negative) without end; 0 counts as 1.
    TweenHandle& SetLoops(int loops, LoopType type = LoopType::Restart);
    TweenHandle& OnComplete(std::function<void()> fn);
    // True: real frame time, the time scale ignored.
    TweenHandle& SetUpdate(bool unscaledTime);

    // Still to run or running (not finished, killed or dropped).
    bool IsActive() const;
    // Stops this tween; with complete, its final value is set and OnComplete runs.
    void Kill(bool complete = false);

  private:
    friend class TweenSystem;
    explicit TweenHandle(std::weak_ptr<TweenState> s) : state_(std::move(s)) {}
    std::weak_ptr<TweenState> state_;
};

namespace Tween {

// World position, and local position (relative to the parent).
TweenHandle Move(Transform& t, Vec3 to, float duration);
TweenHandle LocalMove(Transform& t, Vec3 to, float duration);
// A UI element's anchored position (reference pixels).
TweenHandle AnchorMove(UIRect& rect, Vec2 to, float duration);
// Local scale.
TweenHandle Scale(Transform& t, Vec3 to, float duration);
// A push of the local scale by `punch` and back, swinging about the starting scale: the first swing goes
// to start + punch, then `vibrato` oscillations follow, each a swing back past the start (elasticity 0..1
// of the size of the push: 0 never goes below the start, 1 as far as the push) and a smaller push
// forward, the swings shrinking evenly to nothing at the end. vibrato 0 is a single push out and back.
TweenHandle PunchScale(Transform& t, Vec3 punch, float duration, int vibrato, float elasticity);
// The same on a UI element: its Transform's scale, with the element's UIRect as the target as well, so
// Kill(rect) stops them along with its anchored moves (a selected button's pulse).
TweenHandle Scale(UIRect& rect, Vec3 to, float duration);
TweenHandle PunchScale(UIRect& rect, Vec3 punch, float duration, int vibrato, float elasticity);
// The alpha of a sprite (or any) renderer's colour, a UI graphic's colour, a canvas group.
TweenHandle Fade(Renderer& r, float to, float duration);
TweenHandle Fade(UIGraphic& g, float to, float duration);
TweenHandle Fade(CanvasGroup& g, float to, float duration);
// Any float through a getter and a setter (volumes, say). The owner (a GameObject or a component) is
// the tween's target: the tween dies with it and Kill(owner) stops it; the getter and setter must stay
// usable as long as the owner lives. Without an owner the tween runs in the current world until it ends
// or is killed through its handle.
TweenHandle Float(Object* owner, std::function<float()> getter, std::function<void(float)> setter, float to,
                  float duration);

// Stops every tween on a target (see Targets above); with complete, each one's final value is set and its
// OnComplete runs. Returns how many were stopped.
int Kill(const Object* target, bool complete = false);
int Kill(const Transform& target, bool complete = false);
bool IsTweening(const Object* target);
bool IsTweening(const Transform& target);

} // namespace Tween

} // namespace qm

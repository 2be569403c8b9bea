#pragma once
// The hazards' two-leg slides: out to one point, then back to another, each leg
// with its own time, ease and delay. The second leg starts when the first has
// ended; nothing more happens once the owner or the moving object is gone.
#include <functional>

#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"

struct TweenLeg {
    qm::Vec3 to;
    float seconds = 0;
    qm::Ease ease = qm::Ease::Linear;
    float delay = 0;
};

// `back` is asked for its leg when the first one ends (so it may read where things
// are then); `atTurn` runs between the legs and `atEnd` after the second.
void MoveOutAndBack(qm::Behaviour& owner, qm::Transform& mover, TweenLeg out, std::function<TweenLeg()> back,
                    std::function<void()> atTurn = {}, std::function<void()> atEnd = {});

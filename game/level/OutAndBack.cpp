/*
 * Chains two tweens: the completion of the first starts the second, and the callbacks travel
 * inside the completion lambdas until they are needed.
 */
#include "game/level/OutAndBack.h"

void MoveOutAndBack(qm::Behaviour& owner, qm::Transform& mover, TweenLeg out, std::function<TweenLeg()> back,
                    std::function<void()> atTurn, std::function<void()> atEnd) {
    // Both are held as references that can be tested later, since owner or mover may be destroyed
    // while a tween or its delay still runs.
    qm::Ref<qm::Behaviour> self(&owner);
    qm::Ref<qm::GameObject> moving(mover.gameObject());
    qm::Tween::Move(mover, out.to, out.seconds)
        .SetEase(out.ease)
        .SetDelay(out.delay)
        .OnComplete(
            [self, moving, back = std::move(back), atTurn = std::move(atTurn), atEnd = std::move(atEnd)] {
                if (!self || !moving) return;
                if (atTurn) atTurn();
                // Asked after atTurn, so the leg can depend on what atTurn changed. Unlike the two
                // hooks, back is called untested and must be set.
                TweenLeg leg = back();
                qm::Tween::Move(moving->transform(), leg.to, leg.seconds)
                    .SetEase(leg.ease)
                    .SetDelay(leg.delay)
                    .OnComplete([self, moving, atEnd] {
                        if (self && moving && atEnd) atEnd();
                    });
            });
}

/*
 * Slides the block back and forth with tweens while Update feeds the grinding sound. Start must
 * record the home position before DoMovement runs, since the return leg aims at it. The end
 * callback of one round trip starts the next.
 */
#include "game/level/SpikeBlock.h"

#include "engine/physics/Collider2D.h"
#include "game/audio/SFXController.h"
#include "game/enemies/EnemyController.h"
#include "game/level/Lava.h"
#include "game/level/OutAndBack.h"

void SpikeBlock::VisitFields(qm::FieldVisitor& v) {
    v.Field("Target", Target);
    v.Field("MoveTime", MoveTime);
    v.Field("MoveStartTime", MoveStartTime);
}

void SpikeBlock::Start() {
    _enemyDistanceChecker = gameObject()->AddComponent<EnemyDistanceChecker>();
    _startPosition = transform().position();
    Invoke(&SpikeBlock::DoMovement, MoveStartTime);
}

// With MoveTime 4 each leg lasts 2 seconds. Target is added to the current position, which is home
// again when a new trip starts because the return leg ended there.
void SpikeBlock::DoMovement() {
    // Out, back, and out again: each leg starts when the last has ended.
    float leg = MoveTime * 0.5f;
    MoveOutAndBack(
        *this, transform(), {transform().position() + Target, leg},
        [this, leg] {
            return TweenLeg{_startPosition, leg};
        },
        {}, [this] { DoMovement(); });
}

void SpikeBlock::Update() {
    float rating = _enemyDistanceChecker ? _enemyDistanceChecker->DistanceRating : 0.f;
    SFXController::PlayWalkingSound(SFXType::MovingSpikeBlock, rating);
}

void SpikeBlock::OnTriggerEnter(qm::Collider2D* other) {
    if (other) KillAtOnce(*other->bodyObject());
}

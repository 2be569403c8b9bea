#include "game/level/SpikeBlock.h"

#include "engine/physics/Collider2D.h"
#include "engine/tween/Tween.h"
#include "game/audio/SFXController.h"
#include "game/enemies/EnemyController.h"
#include "game/level/Lava.h"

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

void SpikeBlock::DoMovement() {
    // Out, back, and out again: each leg starts when the last has ended.
    qm::Ref<SpikeBlock> self(this);
    float leg = MoveTime * 0.5f;
    qm::Tween::Move(transform(), transform().position() + Target, leg)
        .SetEase(qm::Ease::Linear)
        .OnComplete([self, leg] {
            if (!self) return;
            qm::Tween::Move(self->transform(), self->_startPosition, leg)
                .SetEase(qm::Ease::Linear)
                .OnComplete([self] {
                    if (self) self->DoMovement();
                });
        });
}

void SpikeBlock::Update() {
    float rating = _enemyDistanceChecker ? _enemyDistanceChecker->DistanceRating : 0.f;
    SFXController::PlayWalkingSound(SFXType::MovingSpikeBlock, rating);
}

void SpikeBlock::OnTriggerEnter(qm::Collider2D* other) {
    if (other) KillAtOnce(*other->bodyObject());
}

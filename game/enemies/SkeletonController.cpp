/*
 * Walks an enemy that has two modes, switched by `takenDamage`. Unhurt, it lets the probes reverse
 * it; hurt, it skips them and lets the wizard's side decide. Either way the new direction is used
 * by Move in the next frame.
 */
#include "game/enemies/SkeletonController.h"

#include "game/audio/SFXController.h"
#include "game/enemies/EnemyMechanics.h"

void SkeletonController::VisitFields(qm::FieldVisitor& v) {
    EnemyController::VisitFields(v);
    int layers = static_cast<int>(groundLayers);
    v.Field("groundLayers", layers);
    groundLayers = static_cast<uint32_t>(layers);
}

void SkeletonController::Start() {
    Init();
    StartRoutine(EnemyMechanics::GetTarget(_player));
}

void SkeletonController::Attack(const qm::Transform& player, const qm::Transform& enemy, bool facingRight) {
    EnemyMechanics::TurnToward(player.position().x, enemy.position().x, facingRight, _horizontal);
}

void SkeletonController::Update() {
    Move(_horizontal, maxSpeed);
    // Patrolling: a wall turns it, and so does a ledge ahead. A hurt skeleton minds neither.
    if (!takenDamage) {
        // The else matters: a wall and a ledge found together must reverse it once, as two
        // reversals would cancel out.
        if (EnemyMechanics::WallAhead(transform(), _horizontal, WallReach, groundLayers))
            _horizontal = -_horizontal;
        else if (EnemyMechanics::LedgeAhead(transform(), _horizontal, LedgeReach, LedgeDepth, groundLayers))
            _horizontal = -_horizontal;
    }
    // Runs before Attack, which needs facing and direction to agree. At x = 6 facing right with
    // the wizard at 4, Attack turns 1 into -1, and the next frame walks left and flips.
    EnemyMechanics::FacingRule(*this, _horizontal, _facingRight);
    if (takenDamage) {
        if (qm::GameObject* p = _player.get())
            Attack(p->transform(), transform(), _facingRight);
        else
            takenDamage = false; // nobody to chase: back to patrolling
    }
    // The `::` is needed because the member of the same name hides the type here.
    if (::EnemyDistanceChecker* d = EnemyDistanceChecker.get())
        SFXController::PlayWalkingSound(SFXType::SkeletonWalk, d->DistanceRating);
}

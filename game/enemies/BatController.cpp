/*
 * Steers the bat at its target on every frame in range. Start calls Init for the body and distance
 * checker, then a routine looks for the target, and Update does nothing until there is one.
 */
#include "game/enemies/BatController.h"

#include "game/audio/SFXController.h"
#include "game/enemies/EnemyMechanics.h"

void BatController::VisitFields(qm::FieldVisitor& v) {
    EnemyController::VisitFields(v);
    v.Field("AttackDistance", AttackDistance);
}

void BatController::Start() {
    Init();
    StartRoutine(EnemyMechanics::GetTarget(_target));
}

void BatController::Update() {
    qm::GameObject* target = _target.get();
    if (!target) return;
    qm::Vec2 toTarget = target->transform().position().xy() - transform().position().xy();
    float distance = toTarget.Length();
    if (distance < AttackDistance) {
        // Closer than one unit the vector stays short, so at 0.5 units the bat flies at half
        // speed; this also avoids dividing by zero.
        _targetDirection = distance > 1 ? toTarget / distance : toTarget;
        Move(_targetDirection, qm::Vec2{maxSpeed, 2 * maxSpeed});
        if (::EnemyDistanceChecker* d = EnemyDistanceChecker.get())
            SFXController::PlayWalkingSound(SFXType::BatFly, d->DistanceRating);
    } else if (_targetDirection != qm::Vec2{}) {
        // The body keeps the velocity it had.
        _targetDirection = {};
    }
}

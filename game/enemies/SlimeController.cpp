/*
 * Patrols by moving first and feeling ahead afterwards, so a wall or ledge found in one frame
 * turns the walk in the next.
 */
#include "game/enemies/SlimeController.h"

#include "game/audio/SFXController.h"
#include "game/enemies/EnemyMechanics.h"

void SlimeController::VisitFields(qm::FieldVisitor& v) {
    EnemyController::VisitFields(v);
    int layers = static_cast<int>(groundLayers);
    v.Field("groundLayers", layers);
    groundLayers = static_cast<uint32_t>(layers);
}

void SlimeController::Start() {
    Init();
}

void SlimeController::Update() {
    Move(_horizontal, maxSpeed);
    // At (5, 1) heading right it feels for a wall at (5.4, 1) and for ground at (5.2, 0); either
    // finding reverses it, once.
    if (EnemyMechanics::WallAhead(transform(), _horizontal, WallReach, groundLayers) ||
        EnemyMechanics::LedgeAhead(transform(), _horizontal, LedgeReach, LedgeDepth, groundLayers))
        _horizontal = -_horizontal;
    EnemyMechanics::FacingRule(*this, _horizontal, _facingRight);
    if (::EnemyDistanceChecker* d = EnemyDistanceChecker.get())
        SFXController::PlayWalkingSound(SFXType::SlimeWalk, d->DistanceRating);
}

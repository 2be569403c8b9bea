/*
 * Moves the zombie each physics step and then probes for a wall or ledge ahead, so a turn reaches
 * the body on the next step. Init must have run, or Move has no body to push.
 */
#include "game/enemies/BigZombieController.h"

#include "game/enemies/EnemyMechanics.h"

void BigZombieController::VisitFields(qm::FieldVisitor& v) {
    EnemyController::VisitFields(v);
    // The mask passes through an int and back, so a value the visitor sets reaches groundLayers.
    int layers = static_cast<int>(groundLayers);
    v.Field("groundLayers", layers);
    groundLayers = static_cast<uint32_t>(layers);
}

void BigZombieController::Start() {
    Init();
}

void BigZombieController::FixedUpdate() {
    Move(m_horizontal, maxSpeed);
    if (EnemyMechanics::WallAhead(transform(), m_horizontal, WallReach, groundLayers) ||
        EnemyMechanics::LedgeAhead(transform(), m_horizontal, LedgeReach, LedgeDepth, groundLayers))
        m_horizontal = -m_horizontal;
    EnemyMechanics::FacingRule(*this, m_horizontal, m_facingRight);
}

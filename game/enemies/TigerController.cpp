/*
 * Paces a walker and, when its target is near and the way is clear, hands it to a timed pounce.
 * FixedUpdate decides on each physics step, and the attacking flag, set and cleared by the Attack
 * routine, keeps it from starting a second pounce or turning during one.
 */
#include "game/enemies/TigerController.h"

#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Animator.h"
#include "game/audio/SFXController.h"
#include "game/enemies/EnemyMechanics.h"
#include "game/player/WizardController.h"

void TigerController::VisitFields(qm::FieldVisitor& v) {
    EnemyController::VisitFields(v);
    v.Field("attackRange", attackRange);
    v.Field("attacking", attacking);
}

void TigerController::Start() {
    Init();
    anim = gameObject()->GetComponent<qm::Animator>();
    StartRoutine(EnemyMechanics::GetTarget(m_player));
}

bool TigerController::InTheAir() const {
    qm::Vec2 p = transform().position().xy();
    // Tests a point 0.6 below the centre: at y = 2 it looks for ground at 1.4.
    return !EnemyMechanics::Covered({p.x, p.y - 0.6f}, groundLayers);
}

qm::Routine TigerController::Attack() {
    attacking = true;
    if (anim) anim->SetTrigger("Stare");
    // It roars as it stares, the wizard's warning of the pounce to come.
    SFXController::PlaySoundFX(SFXType::TigerRoar,
                               WizDist::DistRating(transform(), EnemyMechanics::kAttackSoundRange));
    co_await qm::Wait(kStareTime);
    // No turn happens while attacking is set, so this is still the direction that was found clear
    // before the stare. Heading left, the impulse is (-15, 4).
    if (qm::Rigidbody2D* b = body())
        b->AddForce({kPounceForward * m_horizontal, kPounceUp}, qm::ForceMode::Impulse);
    co_await qm::Wait(1);
    attacking = false;
    co_await qm::Wait(1);
}

void TigerController::FixedUpdate() {
    using namespace EnemyMechanics;
    if (qm::GameObject* target = m_player.get()) {
        if (DistanceTo(transform(), *target) < attackRange) {
            if (!attacking) {
                // Facing a wall it walks on instead, and the check further down, with the same 0.6
                // reach, turns it round; a later step can then pounce.
                if (!WallAhead(transform(), m_horizontal, 0.6f, groundLayers))
                    StartRoutine(Attack());
                else
                    Move(m_horizontal, maxSpeed);
            }
        } else if (!attacking) {
            Move(m_horizontal, maxSpeed);
        }
    } else {
        Move(m_horizontal, maxSpeed);
    }
    // The pose follows the ground rather than the attacking flag, so it also shows when the tiger
    // drops off something.
    if (anim) anim->SetBool("Attack", InTheAir());
    if (!attacking) {
        if (WallAhead(transform(), m_horizontal, 0.6f, groundLayers) ||
            LedgeAhead(transform(), m_horizontal, 0.6f, 1, groundLayers))
            m_horizontal = -m_horizontal;
        FacingRule(*this, m_horizontal, m_facingRight);
    }
}

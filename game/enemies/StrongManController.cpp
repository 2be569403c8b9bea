/*
 * Moves a fighter through stance, stride, leap and rest, using four flags shared by FixedUpdate
 * and the Jump routine. MoveTowards sets attacking and moveStrongMan; Jump clears the stride,
 * holds inJump for its whole length and raises guide for the steering. FixedUpdate reads the flags
 * on each physics step to start a phase, walk, turn or push.
 */
#include "game/enemies/StrongManController.h"

#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Animator.h"
#include "game/audio/SFXController.h"
#include "game/enemies/EnemyMechanics.h"
#include "game/player/WizardController.h"

void StrongManController::VisitFields(qm::FieldVisitor& v) {
    EnemyController::VisitFields(v);
    v.Field("attackRange", attackRange);
    v.Field("jumpRange", jumpRange);
    v.Field("attacking", attacking);
    v.Field("jumpHight", jumpHight);
    v.Field("jumpWidth", jumpWidth);
    v.Field("guideAmmount", guideAmmount);
}

void StrongManController::Start() {
    Init();
    anim = gameObject()->GetComponent<qm::Animator>();
    StartRoutine(EnemyMechanics::GetTarget(m_player));
}

void StrongManController::MoveTowards() {
    attacking = true;
    moveStrongMan = true;
    if (anim) anim->SetTrigger("StartAttack");
    if (qm::Rigidbody2D* b = body()) b->SetGravityScale(1);
}

qm::Routine StrongManController::Jump() {
    moveStrongMan = false;
    inJump = true;
    if (anim) anim->SetTrigger("PreJump");
    co_await qm::Wait(kCrouchTime);
    // The direction is read after the crouch, so a turn made during it counts. With m_horizontal
    // at -1 and the default sizes the impulse is (-3, 24).
    if (qm::Rigidbody2D* b = body())
        b->AddForce({jumpWidth * m_horizontal, jumpHight}, qm::ForceMode::Impulse);
    if (anim) anim->SetTrigger("Jump");
    SFXController::PlaySoundFX(SFXType::StrongManLeap,
                               WizDist::DistRating(transform(), EnemyMechanics::kAttackSoundRange));
    guide = true;
    co_await qm::Wait(kGuideTime);
    if (anim) anim->SetTrigger("Idle");
    guide = false;
    co_await qm::Wait(kRestTime);
    // Both flags drop together, 4 s after the crouch began, so the next leap has to go through
    // MoveTowards again.
    attacking = false;
    inJump = false;
}

void StrongManController::FixedUpdate() {
    using namespace EnemyMechanics;
    qm::GameObject* target = m_player.get();
    if (target) {
        float d = DistanceTo(transform(), *target);
        // With the default ranges, a wizard 5 units off starts the stride alone; at 3 units the
        // stance and the leap begin in the same step, as MoveTowards has just set attacking.
        if (d < attackRange && !attacking) MoveTowards();
        if (d < jumpRange && attacking && !inJump) StartRoutine(Jump());
    }
    if (moveStrongMan) Move(m_horizontal, maxSpeed);
    if ((WallAhead(transform(), m_horizontal, 0.4f, groundLayers) ||
         LedgeAhead(transform(), m_horizontal, 0.2f, 1.3f, groundLayers)) &&
        !inJump)
        m_horizontal = -m_horizontal;
    FacingRule(*this, m_horizontal, m_facingRight);
    // In the air he leans toward the wizard, every step of the leap.
    if (guide && target)
        if (qm::Rigidbody2D* b = body()) {
            float tx = target->transform().position().x, x = transform().position().x;
            if (tx < x) b->AddForce({-guideAmmount, 0});
            if (tx > x) b->AddForce({guideAmmount, 0});
        }
    // Runs after the wall and ledge check, so it can overrule that turn once the wizard is found.
    if (target)
        TurnToward(target->transform().position().x, transform().position().x, m_facingRight, m_horizontal);
}

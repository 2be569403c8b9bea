/*
 * Runs an enemy that turns back at walls and ledges and spits volleys of hair balls. FixedUpdate
 * decides at each physics step and starts Attack as a routine, which spaces out the shots while
 * the steps go on. The `attacking` flag links the two and keeps volleys from overlapping.
 */
#include "game/enemies/BeardWomanController.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Animator.h"
#include "game/audio/SFXController.h"
#include "game/enemies/EnemyMechanics.h"
#include "game/enemies/SpitBallController.h"
#include "game/player/WizardController.h"

void BeardWomanController::VisitFields(qm::FieldVisitor& v) {
    EnemyController::VisitFields(v);
    v.Field("attackRange", attackRange);
    v.Field("attacking", attacking);
    v.Field("hairBallPrefab", hairBallPrefab);
    v.Field("spitPoint", spitPoint);
}

void BeardWomanController::Start() {
    anim = gameObject()->GetComponent<qm::Animator>();
    StartRoutine(EnemyMechanics::GetTarget(m_player));
    // Reported once here; Attack then still plays its animation and sound, but makes no ball.
    if (hairBallPrefab.empty())
        qm::Log::Error("BeardWoman \"" + gameObject()->name() + "\" has no hairBallPrefab");
}

qm::Routine BeardWomanController::Attack() {
    // The volley keeps the way she faced when it began, whichever way she turns.
    float dir = m_facingRight ? 1.f : -1.f;
    attacking = true;
    // One shot per entry, each followed by its wait. The last wait also holds `attacking`, so it
    // becomes the pause before another volley.
    for (double wait : kVolleyWaits) {
        if (anim) anim->SetTrigger("Spit");
        SFXController::PlaySoundFX(SFXType::BeardWomanSpit,
                                   WizDist::DistRating(transform(), EnemyMechanics::kAttackSoundRange));
        qm::Vec3 mouth = spitPoint ? spitPoint->transform().position() : transform().position();
        // The sign sets the way of flight: a speed of 6 becomes -6 when she began facing left.
        if (!hairBallPrefab.empty())
            if (qm::GameObject* ball = world().Instantiate(hairBallPrefab, mouth, transform().rotation()))
                if (auto* spit = ball->GetComponent<SpitBallController>()) spit->speed *= dir;
        co_await qm::Wait(wait);
    }
    attacking = false;
}

void BeardWomanController::FixedUpdate() {
    using namespace EnemyMechanics;
    qm::GameObject* target = m_player.get();
    // Being near sets the same flag that starts a volley below. It is not cleared here, so leaving
    // the range does not by itself stop the attacks.
    if (target && DistanceTo(transform(), *target) < attackRange && !attacking) takenDamage = true;
    if (takenDamage && !attacking) StartRoutine(Attack());
    // Wall and ledge share one test, so meeting both at once flips her once instead of twice,
    // which would cancel out.
    if (WallAhead(transform(), m_horizontal, 0.4f, groundLayers) ||
        LedgeAhead(transform(), m_horizontal, 0.2f, 1.3f, groundLayers))
        m_horizontal = -m_horizontal;
    FacingRule(*this, m_horizontal, m_facingRight);
    // Comes last, so with a target this call has the final say over facing and direction.
    if (target)
        TurnToward(target->transform().position().x, transform().position().x, m_facingRight, m_horizontal);
}

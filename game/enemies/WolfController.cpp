/*
 * Moves the wolf every frame and switches it from patrol to hunt through the inherited takenDamage
 * flag. Update first senses distance and ground, then walks, then either turns at obstacles or,
 * once hunting, leaps them. All of it stops while there is no wizard or he is dead, because Update
 * returns first.
 */
#include "game/enemies/WolfController.h"

#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Animator.h"
#include "game/audio/SFXController.h"
#include "game/enemies/EnemyMechanics.h"
#include "game/player/WizardController.h"
#include "game/ui/PauseController.h"

using namespace EnemyMechanics;

void WolfController::VisitFields(qm::FieldVisitor& v) {
    EnemyController::VisitFields(v);
    v.Field("attackSpeed", attackSpeed);
    v.Field("huntingRange", huntingRange);
    v.Field("GroundedCheckpoint", GroundedCheckpoint);
    v.Field("JumpTimeout", JumpTimeout);
}

void WolfController::Start() {
    Init();
    _animator = gameObject()->GetComponent<qm::Animator>();
}

void WolfController::Update() {
    WizardController* wizard = WizardController::Instance.get();
    if (!wizard || WizardController::Dead()) return;

    if (DistanceTo(transform(), *wizard->gameObject()) < huntingRange) takenDamage = true;
    CheckForGround();
    Move(_moveDir, maxSpeed);
    if (!takenDamage) {
        if (WallAhead(transform(), _moveDir, 1, groundLayers))
            _moveDir = -_moveDir;
        else if (LedgeAhead(transform(), _moveDir, 0.2f, 1, groundLayers))
            _moveDir = -_moveDir;
    }
    FacingRule(*this, _moveDir, _facingRight);
    if (takenDamage) {
        // Move has already run this frame, so attackSpeed takes effect from the next one; the
        // patrol speed is not kept.
        maxSpeed = attackSpeed;
        if (WizardController::Instance)
            Attack(transform(), _facingRight);
        else
            takenDamage = false;
        bool obstacle = WallAhead(transform(), _moveDir, 1, groundLayers) ||
                        LedgeAhead(transform(), _moveDir, 1, 1, groundLayers);
        // The comparison with JumpTimeout is strict: by default a leap at 5.0 s bars the next
        // until after 6.0 s.
        float now = static_cast<float>(world().time());
        // A paused wolf does not leap (nor make the sound of one), like every other move.
        if (obstacle && _grounded && now - _lastJump > JumpTimeout && !PauseController::Paused) {
            _lastJump = now;
            if (qm::Rigidbody2D* b = body()) b->AddForce({0, _jumpForce}, qm::ForceMode::Impulse);
            SFXController::PlaySoundFX(SFXType::WolfJump, WizDist::DistRating(transform(), 8));
        }
    }
    if (_grounded && EnemyDistanceChecker)
        SFXController::PlayWalkingSound(SFXType::WolfWalk, EnemyDistanceChecker->DistanceRating);
    // The look only: the leap shows while its feet are off the ground.
    if (_animator) _animator->SetBool("Grounded", _grounded);
}

// FacingRule has already run when Update calls this, so a change of _moveDir shows in the facing
// one frame later.
void WolfController::Attack(const qm::Transform& enemy, bool facingRight) {
    if (qm::Random::Range(0, 10) != 9) return;
    TurnToward(WizardController::Position().x, enemy.position().x, facingRight, _moveDir);
}

void WolfController::CheckForGround() {
    qm::Vec2 p = transform().position().xy();
    // The circle has radius 0.2 and sits GroundedCheckpoint below the position, so by default it
    // reaches 0.7 down. With no groundLayers set the wolf never counts as grounded, and so neither
    // leaps nor makes its walking sound.
    _grounded = groundLayers != 0 &&
                qm::Physics2D::OverlapCircle({p.x, p.y - GroundedCheckpoint}, 0.2f, groundLayers) != nullptr;
}

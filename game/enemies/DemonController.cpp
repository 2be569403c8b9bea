/*
 * Drives the demon from the wizard's state: Update turns his held direction into its own movement,
 * and his jump event calls DemonJump.
 */
#include "game/enemies/DemonController.h"

#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Animator.h"
#include "game/enemies/EnemyMechanics.h"
#include "game/player/WizardController.h"

void DemonController::VisitFields(qm::FieldVisitor& v) {
    EnemyController::VisitFields(v);
    v.Field("GroundedCheckpoint", GroundedCheckpoint);
}

void DemonController::Start() {
    _body = gameObject()->GetComponent<qm::Rigidbody2D>();
    _animator = gameObject()->GetComponent<qm::Animator>();
    Init();
    WizardController::OnWizardJump.Add(this, [this] { DemonJump(); });
}

void DemonController::DemonJump() {
    WizardController* wizard = WizardController::Instance.get();
    if (!_body || !wizard) return;
    // JumpForce is used directly as an upward speed, replacing whatever vertical speed the demon
    // had.
    _body->SetVelocity({_body->velocity().x, wizard->JumpForce});
}

void DemonController::Update() {
    WizardController* wizard = WizardController::Instance.get();
    // Returning before Move leaves the body with its last velocity.
    if (!wizard || WizardController::Dead()) return;
    float wizardX = wizard->transform().position().x;
    float ownX = transform().position().x;
    _moveDir = 0;
    if (wizard->MoveRight) _moveDir = wizardX > ownX ? 1.f : -1.f;
    // With the wizard at x = 5 and the demon at 2, right gives 1 and left gives -1; with the
    // wizard at 0 the signs swap. Left is tested last, so it wins when both are held.
    if (wizard->MoveLeft) _moveDir = wizardX > ownX ? -1.f : 1.f;
    if (_animator) _animator->SetInteger("MoveDir", static_cast<int>(_moveDir));
    Move(_moveDir, wizard->WizardSpeed);
    EnemyMechanics::FacingRule(*this, _moveDir, _facingRight);
}

/*
 * Drives the knight's fight: DoBossSequence alternates walking and attacking through _moveDir,
 * which CheckForMoving turns into velocity. DoAttack starts the animation and schedules two
 * delayed calls of Fire, which run apart from the sequence. KnightsBlade, a separate behaviour,
 * hurts the wizard when he enters its trigger.
 */
#include "game/enemies/KnightController.h"

#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Animator.h"
#include "game/audio/SFXController.h"
#include "game/enemies/EnemyProjectile.h"
#include "game/player/WizardLife.h"
#include "game/ui/PauseController.h"

void KnightController::VisitFields(qm::FieldVisitor& v) {
    BossBase::VisitFields(v);
    v.Field("MoveSpeed", MoveSpeed);
    v.Field("FirePoint", FirePoint);
    v.Field("ProjectilePrefab", ProjectilePrefab);
    v.Field("DetectionRange", DetectionRange);
}

void KnightController::Awake() {
    BossBase::Awake();
    if (!Body) Body = gameObject()->GetComponent<qm::Rigidbody2D>();
    if (!Anim) Anim = gameObject()->GetComponent<qm::Animator>();
}

void KnightController::Start() {
    StartRoutine(DoBossSequence());
}

qm::Routine KnightController::DoBossSequence() {
    co_await WaitForTheWizard(DetectionRange);
    _moveDir = -1;
    while (Health > 0) {
        co_await WaitWhilePaused();
        // Remembers the direction through the standstill, so a walk at -1 is followed by one at 1.
        int old = _moveDir;
        co_await qm::Wait(kWalkTime);
        _moveDir = 0;
        DoAttack();
        co_await qm::Wait(kAttackTime);
        if (qm::Animator* a = Anim.get()) a->SetBool("Walk", true);
        _moveDir = -old;
    }
}

void KnightController::CheckForMoving() {
    if (Health <= 0 || PauseController::Paused) return;
    if (qm::Rigidbody2D* b = Body.get()) b->SetVelocity({MoveSpeed * static_cast<float>(_moveDir), 0});
    if (_moveDir != 0) SFXController::PlayWalkingSound(SFXType::KnightWalk, 1);
}

void KnightController::DoAttack() {
    if (Health <= 0 || PauseController::Paused) return;
    if (qm::Animator* a = Anim.get()) {
        a->SetBool("Walk", false);
        a->SetTrigger("Attack");
    }
    // Both shots are timed from this moment and do not hold up the sequence, which goes on to its
    // own kAttackTime wait.
    Invoke(&KnightController::Fire, kFirstShot);
    Invoke(&KnightController::Fire, kSecondShot);
}

void KnightController::Fire() {
    qm::GameObject* at = FirePoint.get();
    qm::Vec3 p = at ? at->transform().position() : transform().position();
    if (!ProjectilePrefab.empty())
        if (qm::GameObject* shot = world().Instantiate(ProjectilePrefab, p, transform().rotation()))
            if (auto* e = shot->GetComponent<EnemyProjectile>()) {
                // Overrides the prefab's setting so that a contact does not end the shot.
                e->DestroyOnHit = false;
                // Negative x, so the shot flies left whichever way he was walking.
                e->Fire({-kShotSpeed, 0});
            }
    SFXController::PlaySoundFX(SFXType::KnightShoot, 1);
}

void KnightController::Die() {
    // Before BossBase::Die, whose death effects are a routine that this call would otherwise stop.
    StopAllRoutines();
    _moveDir = 0;
    if (qm::Animator* a = Anim.get()) a->SetTrigger("Die");
    // Shots already scheduled are not routines, so they need their own cancel or a dead knight
    // could still fire.
    CancelInvoke(&KnightController::Fire);
    BossBase::Die();
}

void KnightsBlade::OnTriggerEnter(qm::Collider2D* other) {
    if (!other) return;
    qm::GameObject* go = other->bodyObject();
    if (!go->CompareTag("Player")) return;
    // The false makes this a plain hit, unlike the touch of the knight's body, which passes true
    // and kills.
    if (auto* life = go->GetComponent<WizardLife>()) life->ApplyDamage(false);
}

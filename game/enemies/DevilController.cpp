/*
 * Runs the devil's fight as a routine that decides and an Update that moves. DoBossSequence only
 * sets _moveDir and calls DoAttack, while CheckForMoving turns _moveDir into a velocity each
 * frame. Die ends the sequence and hands over to the shared boss death.
 */
#include "game/enemies/DevilController.h"

#include "engine/core/World.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Animator.h"
#include "game/audio/SFXController.h"
#include "game/state/SpeedrunManager.h"
#include "game/ui/PauseController.h"

void DevilController::VisitFields(qm::FieldVisitor& v) {
    BossBase::VisitFields(v);
    v.Field("MoveSpeed", MoveSpeed);
    v.Field("ProjectilePrefab", ProjectilePrefab);
    v.Field("DetectionRange", DetectionRange);
}

void DevilController::Awake() {
    BossBase::Awake();
    if (!Body) Body = gameObject()->GetComponent<qm::Rigidbody2D>();
    if (!Anim) Anim = gameObject()->GetComponent<qm::Animator>();
}

qm::Routine DevilController::DoBossSequence() {
    co_await WaitForTheWizard(DetectionRange);
    _moveDir = -1;
    while (Health > 0) {
        co_await WaitWhilePaused();
        if (qm::Animator* a = Anim.get()) a->SetTrigger("Walk");
        // Kept because _moveDir is zeroed for the volleys: a round walked at -1 stands at 0 and
        // leaves the next one at 1.
        int old = _moveDir;
        co_await qm::Wait(kWalkTime);
        co_await WaitWhilePaused();
        _moveDir = 0;
        for (int i = 0; i < kVolleys; ++i) {
            DoAttack();
            co_await WaitWhilePaused();
            co_await qm::Wait(kVolleyGap);
        }
        _moveDir = -old;
    }
}

void DevilController::CheckForMoving() {
    if (Health <= 0 || PauseController::Paused) return;
    // Vertical speed is set to 0 as well, so he stays level. At the default speed, four seconds of
    // walking cover about 6 units.
    if (qm::Rigidbody2D* b = Body.get()) b->SetVelocity({MoveSpeed * static_cast<float>(_moveDir), 0});
    if (_moveDir != 0) SFXController::PlayWalkingSound(SFXType::DevilWalk, 1);
}

void DevilController::DoAttack() {
    if (qm::Animator* a = Anim.get()) a->SetTrigger("Shoot");
    if (!ProjectilePrefab.empty())
        for (const auto& point : FirePoints)
            if (qm::GameObject* at = point.get())
                world().Instantiate(ProjectilePrefab, at->transform().position(), transform().rotation());
    SFXController::PlaySoundFX(SFXType::DevilShoot, 1);
}

void DevilController::ShowDeath() {
    if (qm::Animator* a = Anim.get()) a->SetTrigger("Die");
}

void DevilController::Die() {
    // Must stay ahead of BossBase::Die, which starts the death effects as a routine on this same
    // behaviour.
    StopAllRoutines();
    BossBase::Die();
    _moveDir = 0;
    ShowDeath();
    if (SpeedrunManager::SpeedRunActive) SpeedrunManager::SpeedRunEnded(true);
}

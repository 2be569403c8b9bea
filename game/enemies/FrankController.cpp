/*
 * Drives a walker that closes in on the wizard while shooting. Each frame decides afresh whether
 * he acts: leaving HuntingRange stops him, unless `takenDamage` is set. When he acts, he fires,
 * picks the wizard's side, moves, and then settles his facing. The sparks get only a place from
 * him and choose their own direction in FrankShot.
 */
#include "game/enemies/FrankController.h"

#include "engine/core/World.h"
#include "engine/render/Animator.h"
#include "game/audio/SFXController.h"
#include "game/enemies/EnemyMechanics.h"
#include "game/enemies/EnemyProjectile.h"
#include "game/player/WizardController.h"
#include "game/ui/PauseController.h"

using namespace EnemyMechanics;

void FrankController::VisitFields(qm::FieldVisitor& v) {
    EnemyController::VisitFields(v);
    v.Field("HuntingRange", HuntingRange);
    v.Field("ProjectilePrefab", ProjectilePrefab);
    v.Field("FireRate", FireRate);
}

void FrankController::Awake() {
    EnemyController::Awake();
    Init();
    _animator = gameObject()->GetComponent<qm::Animator>();
}

void FrankController::Update() {
    WizardController* wizard = WizardController::Instance.get();
    // The null test must come first, since the distance test dereferences the wizard.
    bool acting = wizard && !WizardController::Dead() && !PauseController::Paused &&
                  (DistanceTo(transform(), *wizard->gameObject()) <= HuntingRange || takenDamage);
    // The look only: he lumbers while he hunts and stands while he waits.
    if (_animator) _animator->SetBool("Walking", acting);
    if (!acting) return;

    CheckForFiring();
    m_horizontal = wizard->transform().position().x > transform().position().x ? 1.f : -1.f;
    Move(m_horizontal, maxSpeed);
    // Move has already used the direction, and the next acting frame sets it anew from the wizard,
    // so a wall changes which way he faces but not where he walks.
    if (WallAhead(transform(), m_horizontal, 1, groundLayers)) m_horizontal = -m_horizontal;
    FacingRule(*this, m_horizontal, m_facingRight);
    if (EnemyDistanceChecker)
        SFXController::PlayWalkingSound(SFXType::FrankWalk, EnemyDistanceChecker->DistanceRating);
}

void FrankController::CheckForFiring() {
    float now = static_cast<float>(world().time());
    // The clock also runs while he stands. With a FireRate of 2, a wizard first noticed at time 10
    // is fired at in that same frame, and next after 12.
    if (!(FireRate < now - _lastFired)) return;
    _lastFired = now;
    SFXController::PlaySoundFX(SFXType::EnemyShoot, 1);
    if (_animator) _animator->SetTrigger("Shoot");
    if (ProjectilePrefab.empty()) return;
    // Empty references are skipped; each remaining point yields one spark.
    for (const qm::Ref<qm::GameObject>& point : FirePoints)
        if (qm::GameObject* p = point.get())
            world().Instantiate(ProjectilePrefab, p->transform().position(), transform().rotation());
}

void FrankShot::Start() {
    float dir = 1;
    // The side is judged from the spark's own place, not Frank's: a spark at x = 5 with the wizard
    // at 2 flies at (-7, 0) by default. With no wizard it flies right.
    if (WizardController::Instance && WizardController::Position().x < transform().position().x) dir = -1;
    if (auto* shot = gameObject()->GetComponent<EnemyProjectile>()) shot->Fire({Speed * dir, 0});
}

/*
 * Runs a fixed turret from its per-frame update. Nothing happens until the target routine has
 * filled `_player`; after that each frame tries a shot first and turns second. A shot therefore
 * leaves along the facing of the frame before, even when the wizard has just crossed to the other
 * side.
 */
#include "game/enemies/EyeballController.h"

#include "engine/core/World.h"
#include "engine/physics/Physics2D.h"
#include "game/audio/SFXController.h"
#include "game/enemies/EnemyMechanics.h"
#include "game/enemies/EnemyProjectile.h"
#include "game/ui/PauseController.h"

void EyeballController::VisitFields(qm::FieldVisitor& v) {
    EnemyController::VisitFields(v);
    v.Field("Range", Range);
    v.Field("FireRate", FireRate);
    v.Field("Projectile", Projectile);
}

void EyeballController::Start() {
    Init();
    StartRoutine(EnemyMechanics::GetTarget(_player));
}

void EyeballController::Update() {
    if (PauseController::Paused || !_player) return;
    CheckForFire();
    CheckForFlip();
    if (EnemyDistanceChecker)
        SFXController::PlayWalkingSound(SFXType::Eyeball, EnemyDistanceChecker->DistanceRating);
}

void EyeballController::CheckForFire() {
    qm::GameObject* player = _player.get();
    float now = static_cast<float>(world().time());
    // `m_nextUsage` starts at 0 and moves only when a shot is made, so a rested eyeball fires in
    // the first frame that passes the tests below.
    if (!player || !(now > m_nextUsage)) return;
    if (EnemyMechanics::DistanceTo(transform(), *player) > MaxFireDistance) return;
    float dir = m_facingRight ? 1.f : -1.f;
    qm::Vec3 eye = transform().position();
    bool seen = qm::Physics2D::Raycast(eye.xy(), {dir, 0}, Range, PlayerLayer).collider != nullptr;
    // The ray is level and runs only the way it faces. A wizard 6 units overhead is off that ray,
    // and is fired at only once `takenDamage` is set.
    if (!seen && !takenDamage) return;
    SFXController::PlaySoundFX(SFXType::EnemyShoot, 1);
    // Fired at 4.0 with a FireRate of 1.5, it waits until the time is past 5.5. The sound and the
    // wait happen even with no Projectile set.
    m_nextUsage = now + FireRate;
    if (Projectile.empty()) return;
    qm::GameObject* shot = world().Instantiate(Projectile, eye + qm::Vec3{0.5f * dir, 0, 0});
    if (auto* p = shot ? shot->GetComponent<EnemyProjectile>() : nullptr) p->Fire({ShotSpeed * dir, 0});
}

void EyeballController::CheckForFlip() {
    qm::GameObject* player = _player.get();
    if (!player) return;
    float px = player->transform().position().x, x = transform().position().x;
    // With both at the same x neither branch runs, so the facing holds.
    if (px < x && m_facingRight) {
        Flip();
        m_facingRight = false;
    } else if (px > x && !m_facingRight) {
        Flip();
        m_facingRight = true;
    }
}

/*
 * Carries a shot from launch to its end. Fire finds the body and sets it moving, Start ties that
 * body to the pause, and the trigger deals the damage and arranges the destruction. Fire is the
 * one place `_body` is set, so a shot that is never fired has no body to freeze.
 */
#include "game/enemies/EnemyProjectile.h"

#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/audio/SFXController.h"
#include "game/player/WizardController.h"
#include "game/player/WizardLife.h"
#include "game/ui/PauseController.h"

void EnemyProjectile::VisitFields(qm::FieldVisitor& v) {
    v.Field("DestroyOnHit", DestroyOnHit);
    v.Field("DeathFX", DeathFX);
}

void EnemyProjectile::Fire(qm::Vec2 dir) {
    _body = gameObject()->GetComponent<qm::Rigidbody2D>();
    if (_body) _body->SetVelocity(dir);
    // The bolt is drawn flying right.
    qm::Vec3 s = transform().localScale();
    // Mirrors only when the signs differ: dir.x = -7 with scale 1 gives -1, and firing left again
    // changes nothing. A dir.x of 0 counts as right.
    if ((dir.x < 0) != (s.x < 0)) transform().SetLocalScale({-s.x, s.y, s.z});
}

void EnemyProjectile::Start() {
    // The lambda reads `_body` when it is called, not a copy taken here, so it also sees a body
    // that Fire sets after Start.
    PauseController::FreezeBodyWhilePaused(this, [this] { return _body; });
}

void EnemyProjectile::OnTriggerEnter(qm::Collider2D* other) {
    if (!other) return;
    qm::GameObject* go = other->bodyObject();
    bool struck = false;
    if (go->CompareTag("Player"))
        if (auto* life = go->GetComponent<WizardLife>()) {
            life->ApplyDamage(false);
            struck = true;
        }
    if (DestroyOnHit) {
        world().Destroy(gameObject());
        if (!DeathFX.empty()) world().Instantiate(DeathFX, transform().position(), transform().rotation());
    } else {
        world().Destroy(gameObject(), 10.0);
    }
    // Anything but a wizard with a WizardLife sounds like a wall, a "Player" object lacking one
    // included.
    if (!struck) SFXController::PlaySoundFX(SFXType::ProjectileHitWall, WizDist::DistRating(transform(), 8));
}

void EnemyProjectile::OnBecameInvisible() {
    world().Destroy(gameObject());
}

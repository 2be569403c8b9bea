/*
 * Aims the shot once in Start and leaves the flight to its body, with no steering afterwards. The
 * first collision deals the damage or plays the wall sound, leaves the effect and destroys the
 * shot.
 */
#include "game/enemies/DevilProjectile.h"

#include <cmath>

#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/audio/SFXController.h"
#include "game/player/WizardController.h"
#include "game/player/WizardLife.h"
#include "game/ui/PauseController.h"

void DevilProjectile::VisitFields(qm::FieldVisitor& v) {
    v.Field("Speed", Speed);
    v.Field("DeathFX", DeathFX);
}

void DevilProjectile::Start() {
    if (!Body) Body = gameObject()->GetComponent<qm::Rigidbody2D>();
    qm::Vec2 d = WizardController::Position() - transform().position().xy();
    if (!WizardController::Instance || d.SqrLength() == 0) {
        // Nobody to aim at: it flies the way it was made to point.
        float rad = transform().rotation() * 3.14159265f / 180.f;
        // The rotation is in degrees: 90 gives the direction (0, 1), straight up.
        d = {std::cos(rad), std::sin(rad)};
    }
    // Normalizing keeps the speed the same at any distance: an offset of (3, 4) at Speed 6 gives
    // (3.6, 4.8).
    if (qm::Rigidbody2D* body = Body.get()) body->SetVelocity(d.Normalized() * Speed);
    // Drawn pointing right, it points along its flight.
    transform().SetRotation(std::atan2(d.y, d.x) * 57.29578f);
    PauseController::FreezeBodyWhilePaused(this, [this] { return Body.get(); });
}

void DevilProjectile::OnCollisionEnter(const qm::Collision2D& c) {
    // Further contacts of the same shot are ignored, so touching two colliders at once hurts the
    // wizard once.
    if (_ended) return;
    _ended = true;
    bool struck = false;
    if (c.gameObject && c.gameObject->CompareTag("Player"))
        if (auto* life = c.gameObject->GetComponent<WizardLife>()) {
            life->ApplyDamage(false);
            struck = true;
        }
    if (!DeathFX.empty()) world().Instantiate(DeathFX, transform().position(), transform().rotation());
    // Played only when no wizard was hurt, at a volume rated by the distance to him.
    if (!struck) SFXController::PlaySoundFX(SFXType::ProjectileHitWall, WizDist::DistRating(transform(), 8));
    world().Destroy(gameObject());
}

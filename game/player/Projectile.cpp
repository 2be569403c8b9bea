#include "game/player/Projectile.h"

#include <cmath>

#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/audio/SFXController.h"
#include "game/player/WizardController.h"
#include "game/ui/PauseController.h"

void Projectile::VisitFields(qm::FieldVisitor& v) {
    v.Field("speed", speed);
    v.Field("onHitParticles", onHitParticles);
}

void Projectile::OnEnable() {
    if (!_started) {
        _started = true;
        WizardController* w = WizardController::Instance.get();
        float s = std::fabs(speed);
        speed = (!w || w->FacingRight) ? s : -s;
        _body = gameObject()->GetComponent<qm::Rigidbody2D>();
        if (_body) _body->SetVelocity({speed, 0});
        // Face the way it flies.
        qm::Vec3 sc = transform().localScale();
        if ((speed < 0) != (sc.x < 0)) transform().SetLocalScale({-sc.x, sc.y, sc.z});
    }
    _pauseId = PauseController::OnPause.Add(this, [this] {
        if (!_body) return;
        _velBeforePause = _body->velocity();
        _body->SetBodyType(qm::BodyType::Kinematic);
        _body->SetVelocity({0, 0});
    });
    _resumeId = PauseController::OnResume.Add(this, [this] {
        if (!_body) return;
        _body->SetBodyType(qm::BodyType::Dynamic);
        _body->SetVelocity(_velBeforePause);
    });
}

void Projectile::OnDisable() {
    PauseController::OnPause.Remove(_pauseId);
    PauseController::OnResume.Remove(_resumeId);
}

void Projectile::OnCollisionEnter(const qm::Collision2D& c) {
    if (_hit) return;
    _hit = true;
    qm::GameObject* other = c.gameObject;
    if (other && other->CompareTag("Shield")) {
        gameObject()->SetActive(false);
        return;
    }
    // Enemies, bosses, explosive blocks and chests take the wizard's power here
    // once they exist; anything else is a wall.
    bool struck = false;
    if (!onHitParticles.empty()) {
        if (qm::GameObject* fx = world().Instantiate(onHitParticles, transform().position()))
            world().Destroy(fx, 1.0);
    }
    if (!struck) SFXController::PlaySoundFX(SFXType::ProjectileHitWall, 1);
    world().Destroy(gameObject());
}

void Projectile::OnBecameInvisible() {
    world().Destroy(gameObject());
}

/*
 * Gives a fired shot its direction, resolves its first contact and dresses it in the worn
 * costume's sheet. OnEnable reads the wizard's facing and starts the body moving. OnCollisionEnter
 * then picks the damage target by tag and component, and removes the shot from play. LateUpdate
 * swaps the picture each frame, after the animator has chosen one.
 */
#include "game/player/Projectile.h"

#include <cmath>

#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Resources.h"
#include "engine/render/SpriteRenderer.h"
#include "game/audio/SFXController.h"
#include "game/enemies/BossBase.h"
#include "game/enemies/EnemyController.h"
#include "game/level/BoomBlock.h"
#include "game/level/Hat.h"
#include "game/player/WizardAnimatorController.h"
#include "game/player/WizardController.h"
#include "game/prefabs/Prefabs.h"
#include "game/state/WizardManager.h"
#include "game/ui/PauseController.h"

void Projectile::VisitFields(qm::FieldVisitor& v) {
    v.Field("speed", speed);
    v.Field("onHitParticles", onHitParticles);
}

void Projectile::OnEnable() {
    // Direction is taken on the first enable alone; a later enable only renews the pause freeze
    // that OnDisable removed.
    if (!_started) {
        _started = true;
        WizardController* w = WizardController::Instance.get();
        // The absolute value lets the facing decide the sign: 10 or -10 both become -10 for a
        // wizard facing left.
        float s = std::fabs(speed);
        speed = (!w || w->FacingRight) ? s : -s;
        _body = gameObject()->GetComponent<qm::Rigidbody2D>();
        if (_body) _body->SetVelocity({speed, 0});
        // Face the way it flies.
        qm::Vec3 sc = transform().localScale();
        // Flips only on a mismatch: speed -10 with scale x 1 gives -1, while a scale already at -1
        // stays.
        if ((speed < 0) != (sc.x < 0)) transform().SetLocalScale({-sc.x, sc.y, sc.z});
    }
    _freeze = PauseController::FreezeBodyWhilePaused(this, [this] { return _body; });
}

void Projectile::OnDisable() {
    _freeze.Remove();
}

void Projectile::OnCollisionEnter(const qm::Collision2D& c) {
    // Further contacts of the same shot deal no damage.
    if (_hit) return;
    _hit = true;
    qm::GameObject* other = c.gameObject;
    // A shield swallows the shot before any damage, particles or sound.
    if (other && other->CompareTag("Shield")) {
        gameObject()->SetActive(false);
        return;
    }
    // What it strikes takes the wizard's power as it is at the moment of the hit.
    int damage = WizardManager::Instance ? WizardManager::Instance->GetDamage() : 1;
    // Stays false when the tag matches but the component is missing, so such an object sounds like
    // a wall.
    bool struck = false;
    if (other && other->CompareTag("Enemy"))
        if (auto* e = other->GetComponent<EnemyController>()) {
            e->ApplyDamage(damage, false);
            struck = true;
        }
    if (other && other->CompareTag("Boss"))
        if (auto* b = other->GetComponent<BossBase>()) {
            b->ApplyDamage(damage);
            struck = true;
        }
    if (other && other->CompareTag("BoomBlock"))
        if (auto* b = other->GetComponent<BoomBlock>()) {
            SFXController::PlaySoundFX(SFXType::EnemyHurt, 1);
            b->ApplyDamage(damage);
            struck = true;
        }
    if (other && other->CompareTag("Chest"))
        if (auto* h = other->GetComponent<Hat>()) {
            h->ApplyDamage(damage);
            struck = true;
        }
    if (!onHitParticles.empty())
        DestroyAfterParticleDuration(world().Instantiate(onHitParticles, transform().position()));
    if (!struck) SFXController::PlaySoundFX(SFXType::ProjectileHitWall, 1);
    world().Destroy(gameObject());
}

void Projectile::OnBecameInvisible() {
    world().Destroy(gameObject());
}

std::string Projectile::SpriteSheetName() const {
    return WizardManager::Instance ? WizardManager::Instance->GetCostumeSpriteName() : "wizard1";
}

void Projectile::LateUpdate() {
    if (!SpriteRenderer) SpriteRenderer = gameObject()->GetComponent<qm::SpriteRenderer>();
    std::string name = SpriteSheetName();
    // The sheet is loaded again only when the costume name changes, even in mid-flight.
    if (LoadedSpriteSheetName != name) {
        spriteSheet = &qm::Resources::LoadSpriteSheet("BulletSprites/" + name);
        LoadedSpriteSheetName = name;
    }
    // The bolt's frame, in the costume's colours.
    SwapToSameNamedFrame(SpriteRenderer, spriteSheet);
}

/*
 * A shot that enters the trigger is handed a collision built by hand, ApplyDamage takes the damage
 * off Health, and at zero or below Explode breaks the chest through Collect. The _dead flag closes
 * this path for good, so coins and sounds come once.
 */
#include "game/level/Hat.h"

#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "game/audio/SFXController.h"
#include "game/enemies/DamageShower.h"
#include "game/level/PerObjectKey.h"
#include "game/level/Pickup.h"
#include "game/player/Projectile.h"
#include "game/state/SpeedrunManager.h"

void Hat::VisitFields(qm::FieldVisitor& v) {
    v.Field("amountOfCoins", amountOfCoins);
    v.Field("coinPrefab", coinPrefab);
    v.Field("Health", Health);
    v.Field("ExplosionPrefab", ExplosionPrefab);
}

std::string Hat::GetChestKey() const {
    return PerObjectKey(KeyPrefix, transform().position(), world().activeSceneName());
}

void Hat::Start() {
    if (!DamageShower) DamageShower = gameObject()->GetComponent<::DamageShower>();
    // The key comes from the position at this moment, so a broken chest is recognised only while
    // the level places it where it stood when it broke.
    if (PerObjectTaken(GetChestKey()) || SpeedrunManager::SpeedRunActive) gameObject()->SetActive(false);
}

void Hat::OnTriggerEnter(qm::Collider2D* other) {
    if (!other || _dead) return;
    auto* shot = other->bodyObject()->GetComponent<Projectile>();
    if (!shot || shot->hit()) return;
    qm::Collision2D strike;
    // The collision is told from the shot's side: the object struck is the chest, and the other
    // collider is the shot's own.
    strike.gameObject = gameObject();
    strike.collider = gameObject()->GetComponent<qm::Collider2D>();
    strike.otherCollider = other;
    shot->OnCollisionEnter(strike);
}

void Hat::ApplyDamage(int damage) {
    if (_dead) return;
    Health -= damage;
    // With Health 3 and hits of 1, the first two leave 2 and 1 and only sound and flash; the third
    // reaches 0 and breaks the chest.
    if (Health <= 0) {
        Explode();
        return;
    }
    SFXController::PlaySoundFX(SFXType::ChestHurt, 1);
    if (::DamageShower* shower = DamageShower.get()) shower->Flash();
}

void Hat::Explode() {
    if (_dead) return;
    _dead = true;
    if (!ExplosionPrefab.empty()) world().Instantiate(ExplosionPrefab, transform().position());
    Collect();
    MarkPerObjectTaken(GetChestKey());
    SFXController::PlaySoundFX(SFXType::ChestExplode, 1);
}

void Hat::Collect() {
    gameObject()->SetActive(false);
    CoinBurst(world(), coinPrefab, amountOfCoins, transform().position(), m_coinForce);
}

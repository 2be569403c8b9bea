/*
 * The base class decides who may collect and calls the virtual Collect, which each kind of pickup
 * fills in. Coin counts itself and disappears, and CoinBurst throws new coins into the world.
 */
#include "game/level/Pickup.h"

#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/audio/SFXController.h"
#include "game/player/WizardLife.h"
#include "game/state/GameDatamanager.h"

void Pickup::OnTriggerEnter(qm::Collider2D* other) {
    if (!other) return;
    qm::GameObject* go = other->bodyObject();
    if (!go->CompareTag("Player")) return;
    WizardLife* life = go->GetComponent<WizardLife>();
    // A dead wizard's body can still enter triggers, but collects nothing.
    if (life && life->Dead) return;
    Collect();
}

void Coin::VisitFields(qm::FieldVisitor& v) {
    v.Field("particlesPrefab", particlesPrefab);
}

void Coin::Collect() {
    if (_collected) return;
    // Keeps a coin from being counted twice if it is touched again before it is gone.
    _collected = true;
    ShowCollectEffect();
    GameDatamanager::AddCoins(1);
    SFXController::PlaySoundFX(SFXType::CollectCoin, 1);
}

void Coin::Kill() {
    ShowCollectEffect();
}

void Coin::ShowCollectEffect() {
    if (!particlesPrefab.empty()) world().Instantiate(particlesPrefab, transform().position());
    world().Destroy(gameObject());
}

void CoinBurst(qm::World& world, const qm::Prefab& coin, int count, qm::Vec3 at, float force) {
    for (int i = 0; i < count; ++i) {
        qm::GameObject* c = world.Instantiate(coin, at, 0);
        // One failed copy ends the burst, since the others would come from the same template.
        if (!c) return;
        float vx = qm::Random::Range(-force, force);
        // With a force of 10 the coins rise at 9 to 10 and drift sideways at -10 to 10.
        float vy = qm::Random::Range(force - 1, force);
        if (auto* body = c->GetComponent<qm::Rigidbody2D>()) body->SetVelocity({vx, vy});
    }
}

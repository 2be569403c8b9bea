// Coins: the ones placed in levels hang in the air and spin; dropped ones
// (from a death, an enemy, a chest) fly, bounce and land, and can be taken again.
#include "engine/core/Prefab.h"
#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Animator.h"
#include "engine/render/SpriteRenderer.h"
#include "game/level/Pickup.h"
#include "game/player/WizardAnimatorController.h"
#include "game/prefabs/Prefabs.h"

namespace {
void BuildCoin(qm::GameObject& go, bool dropped) {
    go.SetTag("Coin");
    go.SetLayer(qm::Layers::NameToLayer("Pickup"));
    auto* body = go.AddComponent<qm::Rigidbody2D>();
    body->SetBodyType(dropped ? qm::BodyType::Dynamic : qm::BodyType::Kinematic);
    body->SetGravityScale(2.f);
    body->SetFreezeRotation(true);
    body->SetMass(0.1f);
    if (dropped) {
        // A solid body that lands on the ground and bounces a little.
        auto* solid = go.AddComponent<qm::CircleCollider2D>();
        solid->SetRadius(0.25f);
        solid->SetFriction(0.8f);
        solid->SetBounciness(0.35f);
    }
    auto* sprite = go.AddComponent<qm::SpriteRenderer>();
    sprite->sortingLayer = "Items";
    go.AddComponent<qm::Animator>()->graph = "Coin";
    go.AddComponent<AnomatorSpeedRandomiser>();
    go.AddComponent<Coin>()->particlesPrefab = qm::Prefab("CoinSparkle");
    // The wizard takes it by touching a slightly larger area.
    qm::GameObject* touch = go.world().CreateObject("CoinTouch", &go.transform());
    touch->SetLayer(qm::Layers::NameToLayer("Trigger"));
    auto* area = touch->AddComponent<qm::CircleCollider2D>();
    area->SetRadius(0.4f);
    area->SetTrigger(true);
}
} // namespace

void RegisterPickupPrefabs() {
    qm::Prefab::Register("Coin", [](qm::GameObject& go) { BuildCoin(go, false); });
    qm::Prefab::Register("DroppedCoin", [](qm::GameObject& go) { BuildCoin(go, true); });
}

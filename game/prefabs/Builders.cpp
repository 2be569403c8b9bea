// The pieces several families of templates share: a shot's body, an enemy's body.
#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Animator.h"
#include "engine/render/SpriteRenderer.h"
#include "game/enemies/DamageShower.h"
#include "game/enemies/EnemyController.h"
#include "game/prefabs/Prefabs.h"

// A shot's body: weightless, flying straight, a small circle (a trigger for shots
// that only touch), its picture played by the graph.
void BuildShot(qm::GameObject& go, const char* layer, float radius, bool trigger, const char* graph) {
    go.SetLayer(qm::Layers::NameToLayer(layer));
    auto* body = go.AddComponent<qm::Rigidbody2D>();
    body->SetBodyType(qm::BodyType::Dynamic);
    body->SetGravityScale(0.f);
    body->SetFreezeRotation(true);
    body->SetMass(0.05f);
    auto* circle = go.AddComponent<qm::CircleCollider2D>();
    circle->SetRadius(radius);
    circle->SetTrigger(trigger);
    go.AddComponent<qm::SpriteRenderer>()->sortingLayer = "Shots";
    go.AddComponent<qm::Animator>()->graph = graph;
}

void BuildEnemyBody(qm::GameObject& go, const EnemyBody& b) {
    go.SetTag("Enemy");
    go.SetLayer(qm::Layers::NameToLayer("Enemy"));
    auto* body = go.AddComponent<qm::Rigidbody2D>();
    body->SetBodyType(qm::BodyType::Dynamic);
    body->SetGravityScale(b.gravityScale);
    body->SetFreezeRotation(true);
    body->SetMass(b.mass);
    auto* solid = go.AddComponent<qm::BoxCollider2D>();
    solid->SetSize(b.size);
    solid->SetOffset(b.offset);
    solid->SetFriction(0.f);
    // The touch that hurts the wizard reaches a little beyond the body. It sits on the
    // trigger layer, which meets only the wizard: the bodies of the wizard and the
    // enemies pass through each other (a bat flying at the wizard must not lift him).
    qm::GameObject* touchObject = go.world().CreateObject("EnemyTouch", &go.transform());
    touchObject->SetLayer(qm::Layers::NameToLayer("Trigger"));
    auto* touch = touchObject->AddComponent<qm::BoxCollider2D>();
    touch->SetSize(b.size + qm::Vec2{0.1f, 0.1f});
    touch->SetOffset(b.offset);
    touch->SetTrigger(true);
    go.AddComponent<qm::SpriteRenderer>()->sortingLayer = "Enemies";
    if (b.graph && *b.graph) go.AddComponent<qm::Animator>()->graph = b.graph;
    go.AddComponent<DamageShower>();
}

void SetEnemyLeavings(EnemyController& e, int health, float maxSpeed, int coins) {
    e.health = health;
    e.maxSpeed = maxSpeed;
    e.coinsToDrop = coins;
    e.particlesOnHit = true;
    e.particlesOnHitPrefab = qm::Prefab("EnemyHit");
    e.particlesOnDeath = true;
    e.particlesPrefab = qm::Prefab("EnemyDeath");
}

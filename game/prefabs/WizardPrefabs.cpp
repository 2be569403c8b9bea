// The wizard and its shot.
//
// Movement numbers (gravity 9.81 x scale 3 = 29.4 units/s², jump speed 14,
// walking speed 5.5): the jump rises 3.3 units in 0.48 s, so a ledge 3 tiles
// above the floor is the highest one reached; a standing jump stays in the air
// 0.95 s, so a running jump clears a gap of 5 tiles (4 comfortably). Levels are
// drawn to that table.
#include "engine/core/Prefab.h"
#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "game/player/Projectile.h"
#include "game/player/WizardAnimatorController.h"
#include "game/player/WizardController.h"
#include "game/player/WizardLife.h"
#include "game/prefabs/Prefabs.h"
#include "game/scenery/SpriteFlipbook.h"

void RegisterWizardPrefabs() {
    qm::Prefab::Register("Wizard", [](qm::GameObject& go) {
        go.SetTag("Player");
        go.SetLayer(qm::Layers::NameToLayer("Player"));
        auto* body = go.AddComponent<qm::Rigidbody2D>();
        body->SetBodyType(qm::BodyType::Dynamic);
        body->SetGravityScale(3.f);
        body->SetFreezeRotation(true);
        body->SetMass(1.f);
        // The position is the feet; the box stands on them.
        auto* box = go.AddComponent<qm::BoxCollider2D>();
        box->SetSize({0.56f, 1.38f});
        box->SetOffset({0.f, 0.70f});
        box->SetFriction(0.f);
        auto* sprite = go.AddComponent<qm::SpriteRenderer>();
        sprite->sortingLayer = "Player";
        go.AddComponent<WizardAnimatorController>();
        auto* control = go.AddComponent<WizardController>();
        control->ProjectilePrefab = qm::Prefab("WizardShot");
        control->groundLayers = qm::Layers::Mask({"Ground"});
        go.AddComponent<WizardLife>();
    });

    qm::Prefab::Register("WizardShot", [](qm::GameObject& go) {
        go.SetLayer(qm::Layers::NameToLayer("PlayerShot"));
        auto* body = go.AddComponent<qm::Rigidbody2D>();
        body->SetBodyType(qm::BodyType::Dynamic);
        body->SetGravityScale(0.f);
        body->SetFreezeRotation(true);
        body->SetMass(0.05f);
        auto* circle = go.AddComponent<qm::CircleCollider2D>();
        circle->SetRadius(0.18f);
        auto* sprite = go.AddComponent<qm::SpriteRenderer>();
        sprite->sortingLayer = "Shots";
        auto* flip = go.AddComponent<SpriteFlipbook>();
        flip->Sheet = "BulletSprites/wizard1";
        flip->FramesPerSecond = 12;
        go.AddComponent<Projectile>();
    });
}

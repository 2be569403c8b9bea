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
#include "engine/render/Animator.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "game/enemies/DamageShower.h"
#include "game/enemies/EnemyProjectile.h"
#include "game/player/Projectile.h"
#include "game/player/WizardAnimatorController.h"
#include "game/player/WizardController.h"
#include "game/player/WizardLife.h"
#include "game/prefabs/Prefabs.h"

namespace {
// The staff's glow per costume, in the order of the costume sheets wizard1..wizard9
// (content/art/WizardSprites/costumes.variants names them).
std::vector<qm::Color> CostumeGlowColours() {
    const char* hex[] = {"#5fcde4", "#99e550", "#df7126", "#76428a", "#cbdbfc",
                         "#fbf236", "#ac3232", "#d77bba", "#5b6ee1"};
    std::vector<qm::Color> out;
    for (const char* h : hex) {
        qm::Color c;
        qm::Color::Parse(h, c);
        out.push_back(c);
    }
    return out;
}
} // namespace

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
        go.AddComponent<qm::Animator>()->graph = "Wizard";
        auto* looks = go.AddComponent<WizardAnimatorController>();
        // The glow at the staff tip: a few sparks rising from it, in the costume's colour.
        qm::GameObject* glowObject = go.world().CreateObject("StaffGlow", &go.transform());
        auto* glow = glowObject->AddComponent<qm::ParticleSystem>();
        glow->sortingLayer = "Effects";
        glow->looping = true;
        glow->duration = 1;
        glow->rateOverTime = 6;
        glow->startLifetimeMin = 0.25f;
        glow->startLifetimeMax = 0.5f;
        glow->startSpeedMin = 0.3f;
        glow->startSpeedMax = 0.8f;
        glow->direction = 90;
        glow->spread = 120;
        glow->endColor = {1, 1, 1, 0};
        looks->StaffParticles = glow;
        looks->StaffColors = CostumeGlowColours();
        auto* control = go.AddComponent<WizardController>();
        control->ProjectilePrefab = qm::Prefab("WizardShot");
        control->groundLayers = qm::Layers::Mask({"Ground"});
        control->WizardCostumeChangeParticles = qm::Prefab("CostumeChangeSparkle");
        // The landing's dust: pale specks thrown low to both sides of the feet, greying
        // and fading within half a second where they were raised.
        qm::GameObject* dustObject = go.world().CreateObject("LandingDust", &go.transform());
        auto* dust = dustObject->AddComponent<qm::ParticleSystem>();
        dust->sortingLayer = "Effects";
        dust->playOnAwake = false;
        dust->rateOverTime = 0;
        dust->startLifetimeMin = 0.25f;
        dust->startLifetimeMax = 0.45f;
        dust->startSpeedMin = 1.5f;
        dust->startSpeedMax = 3.5f;
        dust->spread = 40; // about the directions the landing gives it
        dust->gravity = 4;
        dust->startSizeMin = 2;
        dust->startSizeMax = 3;
        qm::Color::Parse("#cbdbfc", dust->startColor);
        qm::Color::Parse("#9badb7", dust->endColor);
        dust->endColor.a = 0;
        control->LandingDust = dust;
        go.AddComponent<DamageShower>();
        auto* life = go.AddComponent<WizardLife>();
        life->Colliders = {box};
        life->CoinPrefab = qm::Prefab("DroppedCoin");
        life->particlesPrefab = qm::Prefab("WizardDeathBurst");
    });

    // An enemy's straight shot: a red bolt that hurts the wizard through its trigger.
    qm::Prefab::Register("EnemyShot", [](qm::GameObject& go) {
        BuildShot(go, "EnemyShot", 0.2f, true, "EnemyShot");
        go.AddComponent<EnemyProjectile>()->DeathFX = qm::Prefab("ShotHit");
    });

    qm::Prefab::Register("WizardShot", [](qm::GameObject& go) {
        BuildShot(go, "PlayerShot", 0.18f, false, "WizardShot");
        go.AddComponent<Projectile>()->onHitParticles = qm::Prefab("ShotHit");
    });
}

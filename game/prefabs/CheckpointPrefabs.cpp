// The checkpoint stone: a trigger the wizard walks through, a rune that lights
// when touched, embers that keep rising from it and a burst of sparks. The circus
// dresses it as a star on a striped pole that lights up the same way.
#include "engine/core/Prefab.h"
#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Animator.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "game/player/Checkpoint.h"
#include "game/prefabs/Prefabs.h"
#include "game/scenery/WorldDress.h"

namespace {
// Hangs a particle system on a child object, so each emitter has its own offset and moves with its
// parent. The caller sets the rates, colours and lifetimes on the returned pointer.
qm::ParticleSystem* Emitter(qm::GameObject& parent, const char* name, qm::Vec2 at) {
    qm::GameObject* go = parent.world().CreateObject(name, &parent.transform());
    go->transform().SetLocalPosition({at.x, at.y, 0});
    auto* p = go->AddComponent<qm::ParticleSystem>();
    p->sortingLayer = "Effects";
    // Neither emitter starts by itself when the stone appears; Checkpoint is handed both below.
    p->playOnAwake = false;
    return p;
}
} // namespace

void RegisterCheckpointPrefabs() {
    // Not named "Checkpoint": that name belongs to the respawn marker alone.
    qm::Prefab::Register("CheckpointStone", [](qm::GameObject& go) {
        go.SetLayer(qm::Layers::NameToLayer("Trigger"));
        auto* area = go.AddComponent<qm::BoxCollider2D>();
        area->SetTrigger(true);
        area->SetSize({1.f, 2.f});
        area->SetOffset({0.f, 1.f});
        auto* sprite = go.AddComponent<qm::SpriteRenderer>();
        sprite->sortingLayer = "Items";
        auto* anim = go.AddComponent<qm::Animator>();
        anim->graph = "Checkpoint";
        go.AddComponent<WorldDress>()->Sheets = {"", "Items/checkpoint_circus", "", ""};

        qm::ParticleSystem* embers = Emitter(go, "Embers", {0, 1.5f});
        embers->looping = true;
        embers->duration = 1;
        embers->rateOverTime = 5;
        embers->startLifetimeMin = 0.6f;
        embers->startLifetimeMax = 1.2f;
        embers->startSpeedMin = 0.4f;
        embers->startSpeedMax = 0.9f;
        embers->direction = 90;
        embers->spread = 40;
        embers->startColor = Hex("#fbf236");
        embers->endColor = {0.87f, 0.44f, 0.15f, 0};

        qm::ParticleSystem* burst = Emitter(go, "Burst", {0, 1.f});
        burst->looping = false;
        burst->duration = 0.5f;
        burst->burstCount = 24;
        burst->rateOverTime = 0;
        burst->startLifetimeMin = 0.3f;
        burst->startLifetimeMax = 0.7f;
        burst->startSpeedMin = 2;
        burst->startSpeedMax = 5;
        burst->spread = 360;
        burst->gravity = 6;
        burst->startSizeMin = 1;
        burst->startSizeMax = 2;
        burst->startColor = Hex("#ffffff");
        burst->endColor = {0.98f, 0.95f, 0.21f, 0};

        auto* cp = go.AddComponent<Checkpoint>();
        cp->Animator = anim;
        cp->BackgroundParticles = embers;
        cp->BurstParticles = burst;
    });
}

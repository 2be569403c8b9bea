// The hazards of the levels: spikes, sliding spike blocks, spikes shooting out of
// a block on a timer, spinning shooting blocks, explosive blocks with their
// explosion, fire balls leaping out of lava, and the devil's aimed shot.
//
// Spikes stand on the ground: their position is their feet. Every block and the
// fire ball are placed by their centre (the shooting block spins about it, and
// an explosive block's chain reaches its eight neighbours from it). The circus
// drives its spikes through red lacquered boards, slides them set in a red
// weight and shoots them out of a performer's box with a star on it; its
// shooting blocks are cast in brass.
#include "engine/audio/AudioSource.h"
#include "engine/core/Prefab.h"
#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Animator.h"
#include "engine/render/SpriteRenderer.h"
#include "game/enemies/DamageShower.h"
#include "game/enemies/DevilProjectile.h"
#include "game/level/BoomBlock.h"
#include "game/level/FireBall.h"
#include "game/level/Lava.h"
#include "game/level/ShootingBlock.h"
#include "game/level/SpikeBlock.h"
#include "game/level/Spikes.h"
#include "game/level/TimedSpikesController.h"
#include "game/prefabs/Prefabs.h"
#include "game/scenery/WorldDress.h"

namespace {

// The picture of a hazard, drawn over the ground tiles.
void Look(qm::GameObject& go, const char* graph, const char* sortingLayer = "Ground", int order = 0) {
    auto* sprite = go.AddComponent<qm::SpriteRenderer>();
    sprite->sortingLayer = sortingLayer;
    sprite->sortingOrder = order;
    go.AddComponent<qm::Animator>()->graph = graph;
}

// A trigger box on the hazards' layer, for what hurts by touch.
qm::BoxCollider2D* TouchBox(qm::GameObject& go, qm::Vec2 size, qm::Vec2 offset) {
    go.SetLayer(qm::Layers::NameToLayer("Hazard"));
    auto* box = go.AddComponent<qm::BoxCollider2D>();
    box->SetTrigger(true);
    box->SetSize(size);
    box->SetOffset(offset);
    return box;
}

// Hazards moved by tweens carry a kinematic body, so that what they run into
// is told even when it stands still.
void MovedBody(qm::GameObject& go) {
    auto* body = go.AddComponent<qm::Rigidbody2D>();
    body->SetBodyType(qm::BodyType::Kinematic);
    body->SetFreezeRotation(true);
}

// A solid block of one tile about its centre, on the ground's layer (the wizard
// stands on it and his shots strike it).
void SolidBlock(qm::GameObject& go) {
    go.SetLayer(qm::Layers::NameToLayer("Ground"));
    go.AddComponent<qm::BoxCollider2D>()->SetSize({1.f, 1.f});
}

} // namespace

void RegisterHazardPrefabs() {
    // A row of iron spikes one tile wide.
    qm::Prefab::Register("Spikes", [](qm::GameObject& go) {
        Look(go, "Spikes");
        go.AddComponent<WorldDress>()->Sheets = {"", "Hazards/spikes_circus", "", ""};
        TouchBox(go, {0.75f, 0.4f}, {0.f, 0.22f});
        go.AddComponent<Spikes>();
    });

    // A spiked iron block sliding three tiles out and back, two seconds each way.
    qm::Prefab::Register("SpikeBlock", [](qm::GameObject& go) {
        Look(go, "SpikeBlock");
        go.AddComponent<WorldDress>()->Sheets = {"", "Hazards/spike_block_circus", "", ""};
        MovedBody(go);
        TouchBox(go, {0.9f, 0.9f}, {0.f, 0.f});
        auto* block = go.AddComponent<SpikeBlock>();
        block->Target = {3, 0, 0};
        block->MoveTime = 4;
        block->MoveStartTime = 0;
    });

    // A stone block with slots on top, out of which spikes shoot every three
    // seconds after three warning flashes. The spikes hide behind the block and
    // kill as lava does while they stand out.
    qm::Prefab::Register("TimedSpikes", [](qm::GameObject& go) {
        Look(go, "TimedSpikes", "Ground", 1);
        go.AddComponent<WorldDress>()->Sheets = {"", "Hazards/timed_spikes_circus", "", ""};
        SolidBlock(go);
        auto* shower = go.AddComponent<DamageShower>();
        qm::GameObject* spikes = go.world().CreateObject("Spikes", &go.transform());
        Look(*spikes, "TimedSpikesSpikes", "Ground", 0);
        MovedBody(*spikes);
        qm::Vec2 reach{0.75f, 0.45f};
        TouchBox(*spikes, reach, {0.f, -0.22f});
        spikes->AddComponent<Lava>()->size = reach;
        auto* timer = go.AddComponent<TimedSpikesController>();
        timer->Dir = {0, 1, 0};
        timer->StartTime = 1;
        timer->Frequency = 3;
        timer->Spikes = spikes;
        timer->DamageShower = shower;
    });

    // A spinning stone with four muzzles, firing enemy bolts along them while the
    // wizard is near. It has no collider, so its bolts leave it freely.
    qm::Prefab::Register("ShootingBlock", [](qm::GameObject& go) {
        Look(go, "ShootingBlock");
        go.AddComponent<WorldDress>()->Sheets = {"", "Hazards/shooting_block_circus", "", ""};
        auto* block = go.AddComponent<ShootingBlock>();
        block->BulletPrefab = qm::Prefab("EnemyShot");
        block->SpinSpeed = 60;
        block->Frequency = 2;
        block->BulletSpeed = 6;
        block->Range = 10;
    });

    // A crate of blasting powder: one shot lights its fuse.
    qm::Prefab::Register("BoomBlock", [](qm::GameObject& go) {
        go.SetTag("BoomBlock");
        Look(go, "BoomBlock");
        SolidBlock(go);
        auto* block = go.AddComponent<BoomBlock>();
        block->Health = 1;
        block->ExplosionPrefab = qm::Prefab("Explosion");
    });

    // A ball of fire leaping four tiles out of the lava every three seconds, with
    // its roar switched on for the leap. It rises from behind the lava tiles.
    qm::Prefab::Register("FireBall", [](qm::GameObject& go) {
        Look(go, "FireBall", "Default", -1);
        MovedBody(go);
        go.SetLayer(qm::Layers::NameToLayer("Hazard"));
        auto* circle = go.AddComponent<qm::CircleCollider2D>();
        circle->SetTrigger(true);
        circle->SetRadius(0.4f);
        qm::GameObject* roar = go.world().CreateObject("Roar", &go.transform());
        auto* source = roar->AddComponent<qm::AudioSource>();
        source->SetLoop(true);
        source->SetPositional(true);
        source->SetDistanceRange(1, 8);
        roar->SetActive(false);
        auto* ball = go.AddComponent<FireBall>();
        ball->Target = {0, 4, 0};
        ball->MoveTime = 2;
        ball->RepeatRate = 3;
        ball->AudioSource = source;
    });

    // The devil's shot: a solid ball of hellfire that aims itself at the wizard.
    qm::Prefab::Register("DevilShot", [](qm::GameObject& go) {
        BuildShot(go, "EnemyShot", 0.22f, false, "DevilShot");
        auto* shot = go.AddComponent<DevilProjectile>();
        shot->Speed = 6;
        shot->Body = go.GetComponent<qm::Rigidbody2D>();
        shot->DeathFX = qm::Prefab("ShotHit");
    });

    // Where an explosive block went up: a ball of fire and flying embers.
    qm::Prefab::Register("Explosion", [](qm::GameObject& go) {
        BuildEffect(go, "Explosion", {0.8f, 24, 2, 6, 0.3f, 0.8f, 3, "#fbf236", "#ac3232"});
    });
}

// The enemies of the haunted village and castle (vampire, wolf, Frank, eyeball)
// and of the underworld (demon), and Frank's spark.
//
// Every one stands with its position 0.5 units above its feet (the centre of the
// tile it stands in, where a map's centred object lands): its wall probe then
// feels at knee height and its ledge probe a unit below. The boxes reach up to
// the wizard's bolt (about 1.4 units above his feet) so that a standing enemy
// can be shot. Speeds against the wizard's 5.5 units/s walk.
#include "engine/core/Prefab.h"
#include "engine/core/World.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/enemies/DemonController.h"
#include "game/enemies/EnemyProjectile.h"
#include "game/enemies/EyeballController.h"
#include "game/enemies/FrankController.h"
#include "game/enemies/VampireController.h"
#include "game/enemies/WolfController.h"
#include "game/prefabs/Prefabs.h"

namespace {
// A point the enemy carries (a spawn or fire point), mirrored with it when it turns.
qm::GameObject* Point(qm::GameObject& go, const char* name, qm::Vec2 local) {
    qm::GameObject* p = go.world().CreateObject(name, &go.transform());
    p->transform().SetLocalPosition({local.x, local.y, 0});
    return p;
}
} // namespace

void RegisterCastleEnemyPrefabs() {
    // Fades in when the wizard is within 6 units and walks at him at half his
    // speed; releases two bats from its cape when it dies.
    qm::Prefab::Register("Vampire", [](qm::GameObject& go) {
        BuildEnemyBody(go, {{0.7f, 1.6f}, {0, 0.3f}, 3, 1, "Vampire"});
        auto* v = go.AddComponent<VampireController>();
        SetEnemyLeavings(*v, 3, 2.5f, 3);
        v->huntingRange = 6;
        v->fadeRate = 0.03f; // from nothing to full in a little over half a second
        v->BatPrefab = qm::Prefab("Bat");
        v->BatSpawnPoints = {Point(go, "BatSpawnPoint", {-0.4f, 0.8f}),
                             Point(go, "BatSpawnPoint", {0.4f, 0.8f})};
    });

    // Patrols at 2 units/s; within 7 units (or once hit) it runs at 5 and leaps
    // (1.7 units high, about 3.4 units far at a run) at most once a second.
    qm::Prefab::Register("Wolf", [](qm::GameObject& go) {
        BuildEnemyBody(go, {{1.4f, 1.3f}, {0, 0.15f}, 3, 1, "Wolf"});
        auto* w = go.AddComponent<WolfController>();
        SetEnemyLeavings(*w, 3, 2, 3);
        w->groundLayers = qm::Layers::Mask({"Ground"});
        w->attackSpeed = 5;
        w->huntingRange = 7;
        w->GroundedCheckpoint = 0.5f;
        w->JumpTimeout = 1;
    });

    // The wizard's mirror: walks at his speed and jumps as high (the same gravity);
    // cannot be hurt, and its touch kills.
    qm::Prefab::Register("Demon", [](qm::GameObject& go) {
        BuildEnemyBody(go, {{0.8f, 1.5f}, {0, 0.25f}, 3, 1, "Demon"});
        auto* d = go.AddComponent<DemonController>();
        SetEnemyLeavings(*d, 3, 5.5f, 0);
        d->Demon = true;
        d->GroundedCheckpoint = 0.5f;
    });

    // Heavy and slow (1.5 units/s); within 8 units (or once hit) he hunts and
    // sends a spark from each hand every 2 seconds.
    qm::Prefab::Register("Frank", [](qm::GameObject& go) {
        BuildEnemyBody(go, {{0.9f, 1.8f}, {0, 0.4f}, 3, 2, "Frank"});
        auto* f = go.AddComponent<FrankController>();
        SetEnemyLeavings(*f, 5, 1.5f, 4);
        f->groundLayers = qm::Layers::Mask({"Ground"});
        f->HuntingRange = 8;
        f->FireRate = 2;
        f->ProjectilePrefab = qm::Prefab("FrankShot");
        // On his hands (the drawing's fingertips), the upper hand behind the lower.
        f->FirePoints = {Point(go, "FirePoint", {0.85f, 0.4f}), Point(go, "FirePoint", {0.85f, 0.2f})};
    });

    // A floating eye: hangs where it is placed (no gravity, too heavy to push),
    // sees 8 units ahead, fires a bolt at 10 units/s every 1.5 seconds.
    qm::Prefab::Register("Eyeball", [](qm::GameObject& go) {
        BuildEnemyBody(go, {{0.9f, 0.9f}, {0, 0}, 0, 20, "Eyeball"});
        go.GetComponent<qm::Rigidbody2D>()->SetDrag(20);
        auto* e = go.AddComponent<EyeballController>();
        SetEnemyLeavings(*e, 3, 0, 3);
        e->Range = 8;
        e->FireRate = 1.5f;
        e->Projectile = qm::Prefab("EnemyShot");
        e->PlayerLayer = qm::Layers::Mask({"Player"});
    });

    // Frank's spark: a crackling green bolt flying level toward the wizard at 7 units/s.
    qm::Prefab::Register("FrankShot", [](qm::GameObject& go) {
        BuildShot(go, "EnemyShot", 0.15f, true, "FrankShot");
        go.AddComponent<EnemyProjectile>()->DeathFX = qm::Prefab("ShotHit");
        go.AddComponent<FrankShot>()->Speed = 7;
    });
}

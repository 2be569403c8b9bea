// The enemies of the moorland woods and the old graveyard. Each walker stands
// with its position half a tile above its feet (the middle of a tile-high
// body), where its wall and ledge feelers start; flyers are centred on theirs.
// The wizard's shots fly about 1.4 tiles above his feet, so every walker stands
// at least that tall.
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/physics/Physics2D.h"
#include "game/enemies/BatController.h"
#include "game/enemies/BigZombieController.h"
#include "game/enemies/GhostController.h"
#include "game/enemies/SkeletonController.h"
#include "game/enemies/SlimeController.h"
#include "game/prefabs/Prefabs.h"

namespace {
uint32_t Ground() {
    return qm::Layers::Mask({"Ground"});
}
} // namespace

void RegisterGraveyardEnemyPrefabs() {
    // A low jelly blob (about 18 x 13 pixels) that creeps along. Its box stands on its feet,
    // half a tile below its middle, and rises 0.85 over them, through the height where the
    // wizard's bolts fly; it is narrower than the drawing so that its wall feeler, 0.4 ahead
    // of its middle, meets a wall before its body does.
    qm::Prefab::Register("Slime", [](qm::GameObject& go) {
        BuildEnemyBody(go, EnemyBody{{0.7f, 0.85f}, {0, -0.075f}, 3, 1, "Slime"});
        auto* e = go.AddComponent<SlimeController>();
        SetEnemyLeavings(*e, 2, 1.2f, 1);
        e->groundLayers = Ground();
    });
    // A walking skeleton (about 12 x 24 pixels), quicker, and dogged once hurt.
    qm::Prefab::Register("Skeleton", [](qm::GameObject& go) {
        BuildEnemyBody(go, EnemyBody{{0.6f, 1.4f}, {0, 0.2f}, 3, 1, "Skeleton"});
        auto* e = go.AddComponent<SkeletonController>();
        SetEnemyLeavings(*e, 3, 1.8f, 2);
        e->groundLayers = Ground();
    });
    // A bat (20 x 12 pixels with its wings spread), weightless.
    qm::Prefab::Register("Bat", [](qm::GameObject& go) {
        BuildEnemyBody(go, EnemyBody{{0.8f, 0.55f}, {0, 0}, 0, 1, "Bat"});
        auto* e = go.AddComponent<BatController>();
        SetEnemyLeavings(*e, 1, 2.2f, 1);
    });
    // A ghost (about 15 x 17 pixels), weightless and heavy, so that the wizard bumping
    // into it does not send it drifting up or down.
    qm::Prefab::Register("Ghost", [](qm::GameObject& go) {
        BuildEnemyBody(go, EnemyBody{{0.8f, 1.f}, {0, 0}, 0, 200, "Ghost"});
        auto* e = go.AddComponent<GhostController>();
        SetEnemyLeavings(*e, 2, 1.4f, 3);
        e->groundLayers = Ground();
        e->fadeRate = 0.015f;
    });
    // The big zombie (about 21 x 32 pixels): slow, tough and heavy.
    qm::Prefab::Register("BigZombie", [](qm::GameObject& go) {
        BuildEnemyBody(go, EnemyBody{{1.f, 1.9f}, {0, 0.45f}, 3, 4, "BigZombie"});
        auto* e = go.AddComponent<BigZombieController>();
        SetEnemyLeavings(*e, 6, 1.2f, 5);
        e->groundLayers = Ground();
    });
}

// Scenery: the scene's registry of shared templates, and what dying enemies
// leave behind (a plant on the ground, a butterfly in the air).
#include "engine/core/Prefab.h"
#include "engine/core/World.h"
#include "engine/physics/Physics2D.h"
#include "game/prefabs/Prefabs.h"
#include "game/scenery/MaterialsRepo.h"

void RegisterSceneryPrefabs() {
    // Every level places one; enemies, bosses and potions read it.
    qm::Prefab::Register("MaterialsRepo", [](qm::GameObject& go) {
        auto* repo = go.AddComponent<MaterialsRepo>();
        repo->DeathPlantPrefab = qm::Prefab("DeathPlant");
        repo->DeathButterflyPrefab = qm::Prefab("DeathButterfly");
        repo->GroundLayers = qm::Layers::Mask({"Ground"});
        // The coin that flies out, bounces and lands.
        repo->CoinPrefab = qm::Prefab("DroppedCoin");
    });
}

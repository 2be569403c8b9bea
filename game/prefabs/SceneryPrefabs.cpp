// Scenery: the scene's registry of shared templates, and what dying enemies
// leave behind (a plant on the ground, a butterfly in the air).
#include <array>
#include <string>

#include "engine/core/Prefab.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Animator.h"
#include "engine/render/SpriteRenderer.h"
#include "game/level/MovingPlatform.h"
#include "game/player/WizardAnimatorController.h"
#include "game/prefabs/Prefabs.h"
#include "game/scenery/DeathButterfly.h"
#include "game/scenery/MaterialsRepo.h"

namespace {

// The kinds of plant, one animator graph each; they share one sheet.
constexpr std::array<const char*, 3> kPlantGraphs{"DeathPlantDaisy", "DeathPlantTulip", "DeathPlantBell"};
// How far below where it is made a plant looks for the ground to stand on.
constexpr float kPlantGroundSearch = 1.5f;

// The plants' colours in the world of the scene: the moor's in the hubs and world one.
std::string PlantSheetOfScene(const std::string& sceneName) {
    switch (MovingPlatform::WorldOfScene(sceneName)) {
    case 2:
        return "Scenery/plants_circus";
    case 3:
        return "Scenery/plants_castle";
    case 4:
        return "Scenery/plants_underworld";
    default:
        return "Scenery/plants";
    }
}

uint32_t GroundLayers() {
    MaterialsRepo* repo = MaterialsRepo::Instance.get();
    return repo && repo->GroundLayers ? repo->GroundLayers : qm::Layers::Mask({"Ground"});
}

void BuildDeathPlant(qm::GameObject& go) {
    // A dying enemy's position is its middle: the plant stands on the ground below it.
    qm::Vec3 at = go.transform().position();
    qm::RaycastHit2D ground = qm::Physics2D::Raycast(at.xy(), {0, -1}, kPlantGroundSearch, GroundLayers());
    if (ground.collider) go.transform().SetPosition({at.x, ground.point.y, at.z});

    auto* sprite = go.AddComponent<qm::SpriteRenderer>();
    // In front of the ground, behind coins, enemies and the wizard.
    sprite->sortingLayer = "Items";
    sprite->sortingOrder = -1;
    // Either way round, so that neighbouring plants differ.
    sprite->flipX = qm::Random::Range(0, 2) == 1;
    go.AddComponent<qm::Animator>()->graph =
        kPlantGraphs[static_cast<size_t>(qm::Random::Range(0, static_cast<int>(kPlantGraphs.size())))];
    go.AddComponent<AnomatorSpeedRandomiser>();
    go.AddComponent<RandomAnimatorController>()->SpritePaths = {
        PlantSheetOfScene(go.world().activeSceneName())};
}

void BuildDeathButterfly(qm::GameObject& go) {
    auto* sprite = go.AddComponent<qm::SpriteRenderer>();
    sprite->sortingLayer = "Effects";
    go.AddComponent<qm::Animator>()->graph = "DeathButterfly";
    go.AddComponent<AnomatorSpeedRandomiser>();
    go.AddComponent<RandomAnimatorController>()->SpritePaths = {"Scenery/butterfly", "Scenery/butterfly_blue",
                                                                "Scenery/butterfly_pink"};
    auto* butterfly = go.AddComponent<DeathButterfly>();
    butterfly->SpriteRenderer = sprite;
    // Unhurried flights that speed up and slow down, a bit under a second and a half per unit.
    butterfly->Ease = qm::Ease::InOutQuad;
    butterfly->TimeBetweenPoints = 1.4f;
}

} // namespace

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
    qm::Prefab::Register("DeathPlant", BuildDeathPlant);
    qm::Prefab::Register("DeathButterfly", BuildDeathButterfly);
}

/*
 * Publishes the latest instance to wake through a static reference, and falls back to the "Ground"
 * layer when GroundLayers is still zero.
 */
#include "game/scenery/MaterialsRepo.h"

#include "engine/physics/Physics2D.h"

qm::Ref<MaterialsRepo> MaterialsRepo::Instance;

void MaterialsRepo::Awake() {
    Instance = this;
    if (GroundLayers == 0) GroundLayers = qm::Layers::Mask({"Ground"});
}

void MaterialsRepo::VisitFields(qm::FieldVisitor& v) {
    v.Field("DeathPlantPrefab", DeathPlantPrefab);
    v.Field("DeathButterflyPrefab", DeathButterflyPrefab);
    v.Field("CoinPrefab", CoinPrefab);
}

#pragma once
// The scene's registry of shared templates: what dying enemies leave behind,
// the layers that count as ground for that, and the coin that bosses and pickups drop.
#include <cstdint>

#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"

class MaterialsRepo : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(MaterialsRepo)
    static qm::Ref<MaterialsRepo> Instance;
    qm::Prefab DeathPlantPrefab;
    qm::Prefab DeathButterflyPrefab;
    uint32_t GroundLayers = 0;
    qm::Prefab CoinPrefab{"DroppedCoin"};

    void Awake() override;
    void VisitFields(qm::FieldVisitor& v) override;
};

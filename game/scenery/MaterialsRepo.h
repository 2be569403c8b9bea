#pragma once
// The scene's registry of shared templates: what dying enemies leave behind,
// the layers that count as ground for that, the coin that bosses and pickups drop,
// the material of a hit's white flash, and the digits of the room-number signs
// (found and not-found, for the numbers 1 to 10).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"

class MaterialsRepo : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(MaterialsRepo)
    static qm::Ref<MaterialsRepo> Instance;
    static constexpr int kRoomNumbers = 10;

    qm::SpriteMaterial DamageFlashMaterial = qm::SpriteMaterial::Flash;
    qm::Prefab DeathPlantPrefab;
    qm::Prefab DeathButterflyPrefab;
    uint32_t GroundLayers = 0;
    // The room-number digits, index 0 for 1 up to index 9 for 10. Taken at creation
    // from the sheet `RoomNumberSheet` (frames found1..found10 and hidden1..hidden10)
    // unless something has set them before.
    std::vector<qm::Sprite> FoundNumbers;
    std::vector<qm::Sprite> NotFoundNumbers;
    std::string RoomNumberSheet = "Items/room_numbers";
    qm::Prefab CoinPrefab{"DroppedCoin"};

    void Awake() override;
    void VisitFields(qm::FieldVisitor& v) override;

  private:
    void LoadRoomNumbers();
};

/*
 * Awake publishes the component through the static Instance, so the latest one to wake is the one
 * found there, and then fills in what was left unset: the ground mask and the two lists of
 * room-number sprites.
 */
#include "game/scenery/MaterialsRepo.h"

#include "engine/core/Log.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Resources.h"

qm::Ref<MaterialsRepo> MaterialsRepo::Instance;

void MaterialsRepo::Awake() {
    Instance = this;
    if (GroundLayers == 0) GroundLayers = qm::Layers::Mask({"Ground"});
    LoadRoomNumbers();
}

void MaterialsRepo::LoadRoomNumbers() {
    // One list already filled is enough to leave both alone.
    if (!FoundNumbers.empty() || !NotFoundNumbers.empty() || RoomNumberSheet.empty()) return;
    const qm::SpriteSheet& sheet = qm::Resources::LoadSpriteSheet(RoomNumberSheet);
    // Gathered in locals and handed over only when all ten pairs exist: a sheet without hidden7
    // leaves both members empty, not six long.
    std::vector<qm::Sprite> found, hidden;
    for (int n = 1; n <= kRoomNumbers; ++n) {
        const qm::Sprite* f = sheet.Find("found" + std::to_string(n));
        const qm::Sprite* h = sheet.Find("hidden" + std::to_string(n));
        if (!f || !h) {
            qm::Log::Error("MaterialsRepo: the sheet " + RoomNumberSheet + " lacks the room number " +
                           std::to_string(n));
            return;
        }
        found.push_back(*f);
        hidden.push_back(*h);
    }
    FoundNumbers = std::move(found);
    NotFoundNumbers = std::move(hidden);
}

void MaterialsRepo::VisitFields(qm::FieldVisitor& v) {
    v.Field("DamageFlashMaterial", DamageFlashMaterial, qm::kSpriteMaterialNames);
    v.Field("DeathPlantPrefab", DeathPlantPrefab);
    v.Field("DeathButterflyPrefab", DeathButterflyPrefab);
    v.Field("RoomNumberSheet", RoomNumberSheet);
    v.Field("CoinPrefab", CoinPrefab);
}

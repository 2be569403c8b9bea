/*
 * Hands out the new-game level record, either as JSON text or copied into a level manager.
 */
#include "game/devtools/SetupLevelList.h"

#include "engine/json/Json.h"
#include "game/state/LevelManager.h"
#include "game/state/PixelLevelData.h"

std::string SetupLevelList::DefaultLevelRecordText() {
    return qm::ToJson(PixelLevelData::ForNewGame(), qm::JsonStyle::Indented);
}

void SetupLevelList::Update() {
    if (!DoIt) return;
    // Cleared first, so one request is used up even without a Manager.
    DoIt = false;
    if (LevelManager* m = Manager.get()) m->DefaultLevelData.Levels = PixelLevelData::ForNewGame().Levels;
}

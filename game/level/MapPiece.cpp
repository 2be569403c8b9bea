/*
 * Checks the map's path as the object awakes, and only then joins it to the scenes folder and
 * builds from it; a refused path is logged and built() stays false.
 */
#include "game/level/MapPiece.h"

#include "engine/content/SceneLoader.h"
#include "engine/core/Log.h"
#include "engine/core/ResourcePath.h"
#include "engine/core/World.h"
#include "game/app/GameSetup.h"

void MapPiece::Awake() {
    std::string why;
    if (!qm::resource_path::IsSafe(Map, &why)) {
        qm::Log::Error("Map piece " + qm::resource_path::Quote(Map) + " of \"" + gameObject()->name() +
                       "\" refused: " + why);
        return;
    }
    const std::string scenes = ContentPaths::Default().ScenesDir();
    _built = qm::LoadTiledPiece(world(), *gameObject(), scenes + "/" + Map + ".tmj", nullptr, {scenes});
}

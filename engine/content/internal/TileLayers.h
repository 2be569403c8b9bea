#pragma once
// Inside the content loader: the parts of a scene that need the physics and drawing
// layers (tile layers with their renderers and colliders, physics layer names, the
// background colour). Kept apart so the map reading and object building stay
// independent of them.
#ifndef QM_INSIDE_qm_content_loader
#error "TileLayers.h is internal to engine/content: use SceneLoader.h"
#endif
#include <string>
#include <vector>

#include "engine/content/TiledMap.h"
#include "engine/core/World.h"

namespace qm::content_detail {

struct TileLayerSettings {
    std::string sortingLayer; // empty: the renderer's default
    int sortingOrder = 0;
    bool collider = false;
};

// Makes the object of a visible tile layer: a TileLayerRenderer per tileset its tiles
// come from and, when settings.collider, a TilemapCollider2D of its non-empty cells.
// Problems (a tileset without a picture, a sheet that does not load) go to errors.
// With a parent, the object is its child at its position (the grid moves with it).
GameObject* BuildTileLayer(World& world, const TiledMap& map, const TiledLayer& layer,
                           const TileLayerSettings& settings, std::vector<std::string>& errors,
                           Transform* parent = nullptr);

// The physics layer of that name, -1 when none is defined.
int PhysicsLayer(const std::string& name);

// Gives the cameras of the scene the map's background colour.
void ApplyBackgroundColor(World& world, Color color);

} // namespace qm::content_detail

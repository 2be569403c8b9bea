// Stand-in while the physics and drawing layers are not part of the build: tile layers
// become empty objects and each is reported once.
#include "engine/content/TileLayers.h"

namespace qm::content_detail {

GameObject* BuildTileLayer(World& world, const TiledMap& map, const TiledLayer& layer,
                           const TileLayerSettings&, std::vector<std::string>& errors) {
    errors.push_back(map.path + ": layer \"" + layer.path +
                     "\": tile layers need the physics and drawing layers, which this build lacks");
    return world.CreateObject(layer.name);
}

int PhysicsLayer(const std::string&) {
    return -1;
}

void ApplyBackgroundColor(World&, Color) {}

} // namespace qm::content_detail

/*
 * Checks the outcome of one parse in two tiers, aborting through QM_FUZZ_CHECK at the first broken
 * rule. Layer order, tile array sizes and tileset lookups must hold for a map that was read, even
 * if errors were reported along the way; finite numbers are demanded only when the error list is
 * empty. A failed read needs just a reason in errors, and its map is not looked at.
 */
#pragma once
// What a map read by ReadTiledMap/ParseTiledMap promises the scene loader, checked on every input.
#include <cmath>
#include <string>
#include <vector>

#include "engine/content/TiledMap.h"
#include "fuzz/FuzzSupport.h"

namespace qm::fuzz {

inline bool Finite(Vec2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

inline void CheckMap(bool ok, const TiledMap& map, const std::vector<std::string>& errors) {
    QM_FUZZ_CHECK(ok || !errors.empty(), "a map that failed says why");
    if (!ok) return;
    QM_FUZZ_CHECK(map.width > 0 && map.height > 0, "a read map has a size");
    for (size_t i = 0; i < map.layers.size(); ++i) {
        const TiledLayer& layer = map.layers[i];
        // Also bounds the lookup below: a parent that is not negative is then a valid index, and
        // following parents must end because the index keeps falling. Layer 0 can only have a
        // negative parent.
        QM_FUZZ_CHECK(layer.parent < static_cast<int>(i), "a group comes before its children");
        if (layer.parent >= 0)
            QM_FUZZ_CHECK(map.layers[static_cast<size_t>(layer.parent)].type == TiledLayer::Type::Group,
                          "a layer's parent is a group");
        if (!layer.gids.empty()) {
            QM_FUZZ_CHECK(layer.width > 0 && layer.height > 0, "tile data has a size");
            // Widened before multiplying, so the product is not computed in int; the check above
            // keeps negative sizes out of the casts.
            QM_FUZZ_CHECK(layer.gids.size() ==
                              static_cast<size_t>(layer.width) * static_cast<size_t>(layer.height),
                          "one gid per cell");
            QM_FUZZ_CHECK(layer.flips.size() == layer.gids.size(), "one flip per cell");
            for (uint32_t gid : layer.gids) {
                QM_FUZZ_CHECK((gid & kTiledFlipBits) == 0, "flip bits are masked off");
                QM_FUZZ_CHECK(gid == 0 || map.TilesetFor(gid) != nullptr, "a kept tile has its tileset");
            }
        }
        for (const TiledObject& o : layer.objects) {
            QM_FUZZ_CHECK(o.layer == static_cast<int>(i), "an object knows its layer");
            (void)DescribeTiledObject(map.path, o);
            (void)map.FindObject(o.id);
            // Unlike a cell's gid, an object's may have no tileset here: the result is dropped, as
            // in the two calls above, and the lookup only has to return without crashing.
            if (o.gid != 0) (void)map.TilesetFor(o.gid);
        }
    }
    (void)map.Objects();
    if (!errors.empty()) return;
    // A map read without a complaint holds only numbers the game can use.
    for (const TiledLayer& layer : map.layers) {
        QM_FUZZ_CHECK(std::isfinite(layer.opacity) && Finite(layer.offset) && Finite(layer.parallax),
                      "a layer's numbers are finite");
        for (const TiledObject& o : layer.objects) {
            QM_FUZZ_CHECK(std::isfinite(o.x) && std::isfinite(o.y) && std::isfinite(o.width) &&
                              std::isfinite(o.height) && std::isfinite(o.rotation),
                          "an object's numbers are finite");
            QM_FUZZ_CHECK(Finite(o.position) && Finite(o.size) && std::isfinite(o.worldRotation),
                          "an object's placement is finite");
            for (Vec2 p : o.points)
                QM_FUZZ_CHECK(Finite(p), "a polygon's points are finite");
        }
    }
}

} // namespace qm::fuzz

/*
 * Builds the scene object of one Tiled tile layer, and gives the scene loader physics layer lookup
 * and the camera background. The cells of a visible layer are split by tileset, and each readable
 * tileset in use gets a renderer with a grid of the full layer size. When the settings ask for it,
 * one collider covers the non-empty cells of all tilesets together. A tileset that cannot be drawn
 * adds an error and loses its renderer, but the object is still returned.
 */
#include "TileLayers.h"

#include "engine/physics/Physics2D.h"
#include "engine/physics/TilemapCollider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Resources.h"
#include "engine/render/TileLayerRenderer.h"

namespace qm::content_detail {
namespace {

std::string Quote(const std::string& s) {
    return "\"" + s + "\"";
}

// The picture a tileset's tiles are cut from; false with the reason when there is none.
bool TilesetPicture(const TiledTileset& ts, Sprite& out, std::string& why) {
    // Checks the map's data before the sheet is loaded, so a tileset that cannot be drawn loads
    // nothing. `why` is a phrase that continues a sentence after the tileset's name.
    if (ts.image.empty()) {
        why = "has no single picture (a collection of images cannot be drawn as a tile layer)";
        return false;
    }
    if (ts.tileWidth != kTiledTileSize || ts.tileHeight != kTiledTileSize) {
        why = "has " + std::to_string(ts.tileWidth) + " x " + std::to_string(ts.tileHeight) +
              " px tiles; the game's tiles are 16 x 16";
        return false;
    }
    if (ts.margin != 0 || ts.spacing != 0) {
        why = "has a margin or spacing between its tiles, which tile layers do not draw";
        return false;
    }
    if (ts.columns <= 0) {
        why = "does not say how many columns of tiles its picture has";
        return false;
    }
    if (ts.sheet.empty()) {
        why = "names no sprite sheet (give it the property \"sheet\")";
        return false;
    }
    const SpriteSheet& sheet = Resources::LoadSpriteSheet(ts.sheet);
    if (sheet.empty()) {
        why = "uses the sprite sheet " + Quote(ts.sheet) + ", which did not load";
        return false;
    }
    if (!ts.frame.empty()) {
        const Sprite* frame = sheet.Find(ts.frame);
        if (!frame) {
            why = "names the frame " + Quote(ts.frame) + ", which the sheet " + Quote(ts.sheet) +
                  " does not have";
            return false;
        }
        out = *frame;
    } else {
        out = sheet.image();
    }
    if (!out.valid()) {
        why = "uses the sprite sheet " + Quote(ts.sheet) + ", which has no picture";
        return false;
    }
    return true;
}

} // namespace

GameObject* BuildTileLayer(World& world, const TiledMap& map, const TiledLayer& layer,
                           const TileLayerSettings& settings, std::vector<std::string>& errors,
                           Transform* parent) {
    const std::string where = map.path + ": layer " + Quote(layer.path);
    const size_t cells = layer.gids.size();
    GameObject* go = world.CreateObject(layer.name, parent);
    // The object stays at the world origin (or its parent's place); the grid's corner carries
    // the layer's offset.
    const Vec2 origin{layer.offset.x / kTiledTileSize, -layer.offset.y / kTiledTileSize};

    if (layer.visible) {
        // One renderer per tileset the layer draws from, in tileset order.
        for (const TiledTileset& ts : map.tilesets) {
            std::vector<int> ids;
            for (size_t i = 0; i < cells; ++i) {
                uint32_t gid = layer.gids[i];
                // Compared by address: TilesetFor returns a pointer into map.tilesets, the vector
                // that this loop walks by reference.
                if (gid == 0 || map.TilesetFor(gid) != &ts) continue;
                // Made at the first tile found, so an empty list means that the layer does not use
                // this tileset. -1 marks a cell without one of its tiles.
                if (ids.empty()) ids.assign(cells, -1);
                // From map-wide id to index in the picture: with firstGid 101, gid 105 is tile 4.
                ids[i] = static_cast<int>(gid) - ts.firstGid;
            }
            if (ids.empty() || !ts.loaded) continue; // an unreadable tileset was reported already
            Sprite picture;
            std::string why;
            if (!TilesetPicture(ts, picture, why)) {
                errors.push_back(where + ": tileset " + Quote(ts.name) + " " + why);
                continue;
            }
            auto* r = go->AddComponent<TileLayerRenderer>();
            r->sortingLayer = settings.sortingLayer;
            r->sortingOrder = settings.sortingOrder;
            // Opacity scales the tint's alpha: 0.5 and 0.5 give 0.25.
            r->color = {layer.tint.r, layer.tint.g, layer.tint.b, layer.tint.a * layer.opacity};
            r->parallax = layer.parallax;
            if (!r->SetTiles(layer.width, layer.height, std::move(ids), picture, ts.columns, kTiledTileSize,
                             origin))
                errors.push_back(where + ": the tileset " + Quote(ts.name) + " does not fit its picture");
        }
    }
    if (settings.collider) {
        // Taken from the gids and not from the renderers, so a tile blocks even when its tileset
        // could not be drawn.
        std::vector<uint8_t> solid(cells, 0);
        for (size_t i = 0; i < cells; ++i)
            solid[i] = layer.gids[i] != 0 ? 1 : 0;
        int ground = Layers::NameToLayer("Ground");
        if (ground >= 0) go->SetLayer(ground); // before the collider exists, so its shapes get the layer
        go->AddComponent<TilemapCollider2D>()->SetCells(layer.width, layer.height, solid, origin);
    }
    return go;
}

int PhysicsLayer(const std::string& name) {
    // Callers rely on a negative result for a name that no layer has.
    return Layers::NameToLayer(name);
}

void ApplyBackgroundColor(World& world, Color color) {
    for (Camera* c : world.FindObjectsOfType<Camera>(true))
        c->backgroundColor = color;
}

} // namespace qm::content_detail

#pragma once
// Builds a scene from a Tiled JSON map (content/scenes/<Scene>.tmj).
//
// Positions: Tiled pixels (y down, origin at the map's top-left corner) become world
// units (y up, 16 px per unit): world = (px / 16, -py / 16). An object stands at
//   - the CENTRE of its rectangle, for rectangle (and ellipse) objects,
//   - the point, for point objects (spawners, checkpoints, waypoints),
//   - the BOTTOM CENTRE of its tile, for tile objects (what stands on the ground
//     stands on it in the game too),
//   - its Tiled origin, for polygons, polylines and texts,
// moved by its layer's (and groups') offsets. Tiled's rotation (degrees clockwise, around
// the object's Tiled origin) becomes the z rotation -rotation (counter-clockwise).
// Templates are built around that anchor.
//
// Tile layers: each visible tile layer becomes an object named after the layer with a
// TileLayerRenderer per tileset it uses, drawn in layer order (the n-th tile layer of the
// file has sortingOrder n unless it says otherwise), with the layer's opacity and tint as
// its tint and its parallax factor. Tile layers may set the properties
//   "sortingLayer" (string), "sortingOrder" (int) and "collider" (bool),
// also through their group layers. The layer named "Ground" (and any layer with
// "collider" true) also gets a TilemapCollider2D with every non-empty cell solid; its
// object is on the physics layer "Ground" when that layer is defined. A hidden layer
// that collides becomes a collider without a renderer (an invisible collision layer);
// other hidden tile layers are skipped. Flipped tiles are drawn unflipped (the flip
// bits are read and masked off: TileLayerRenderer has no per-tile flips).
// A tileset's picture is the sprite sheet named by its property "sheet" (a resource path
// for Resources::LoadSpriteSheet, e.g. "Tiles/moor_ground"); without it, the image path
// after its last "sprites/" folder, without extension ("../sprites/Tiles/moor_ground.png"
// gives "Tiles/moor_ground"). The tiles are the sheet's whole picture cut in 16 px cells,
// row by row, `columns` to a row (optional property "frame": a frame of the sheet that
// holds the whole picture instead). Tilesets need 16 px tiles without margin or spacing.
//
// Object layers: each object names a template by its class ("class" in Tiled 1.9,
// "type" before and after); a tile object without a class takes its tile's class and
// properties. An object without a class becomes an empty object (a marker other objects
// can link to). The object's Tiled name becomes the object's name (the template's name
// when empty). Properties:
//   "tag" (string), "layer" (physics layer name, or its number), "active" (bool) set the
//   object itself; an object on a hidden layer, or hidden itself, starts inactive unless
//   "active" says otherwise;
//   every other property sets the template's field of that name (bool, int, float,
//   string, color — Tiled writes #AARRGGBB —, file (the path as written) and object
//   (links to other objects of the same map; 0 = none), enumerations by value name).
// Rectangle and ellipse objects give their size: a template with a Vec2 field "size"
// gets (width / 16, height / 16) (a property "size" still wins). A horizontally flipped
// tile object is mirrored (its x scale is negated).
// Every object of the map is built first, unwoken; then all properties are applied (so
// links find any object of the map); then the objects wake in file order. Tile layers are
// built before any object wakes.
//
// Errors name the file, the layer or object and the property, e.g.
//   content/scenes/W01L01.tmj: object 12 "Door" (Door): property "LeadsTo": "W99" is not a value of this
//   field
// They are logged (Log::Error) and collected in the report; a scene with errors still
// loads everything else, but the load reports failure.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/content/TiledMap.h"
#include "engine/core/World.h"

namespace qm {

struct SceneLoadReport {
    std::vector<std::string> errors;
    std::map<int, Ref<GameObject>> objects;  // Tiled object id → the object built from it
    std::vector<Ref<GameObject>> tileLayers; // the objects of the tile layers, in order
    bool hasBackgroundColor = false;
    Color backgroundColor{0, 0, 0, 1};
    std::vector<Property> mapProperties; // the map's custom properties
};

// Builds the map's scene into the world. True when it loaded without an error. A map
// that cannot be read at all builds nothing (one error); problems with parts of it are
// errors in the report (and the log) while the rest loads. `roots`: the content folders
// the map and its tilesets must lie in (ReadTiledMap; empty: the map's own folder).
bool LoadTiledScene(World& world, const std::string& mapPath, SceneLoadReport* report = nullptr,
                    const std::vector<std::string>& roots = {});

// Builds a map into the running scene as a piece of it: every tile layer and object becomes
// a child of `parent`, placed as the map places it from the parent's position (the map's top
// left corner at the parent), so the piece moves and goes with its parent. The map's
// background colour is not applied. Errors as for LoadTiledScene.
bool LoadTiledPiece(World& world, GameObject& parent, const std::string& mapPath,
                    SceneLoadReport* report = nullptr, const std::vector<std::string>& roots = {});

// A scene loader for World::SetSceneLoader: scene "W01L01" loads <scenesDir>/W01L01.tmj,
// its tilesets confined to scenesDir; a scene name that is no safe resource path is refused.
// `onLoaded`, when given, sees each load's report.
World::SceneLoader MakeTiledSceneLoader(
    std::string scenesDir,
    std::function<void(const std::string& scene, const SceneLoadReport&)> onLoaded = nullptr);

// To list a map's objects without building anything (content checks: which templates,
// which properties), read it with ReadTiledMap (TiledMap.h) and walk TiledMap::Objects().

} // namespace qm

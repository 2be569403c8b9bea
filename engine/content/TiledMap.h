#pragma once
// A Tiled JSON map (.tmj) read into plain data, with its external tilesets (.tsj):
// what the scene loader builds from, and what content checks read without building
// anything (which templates a level uses, with which properties).
//
// Supported: orthogonal, finite maps with 16 px tiles; tile layers whose data is a
// plain array of gids (encoding "csv" or none); object layers; group layers (their
// visibility, opacity, tint, offset and parallax combine with their children's); layer
// and object properties of the types bool, int, float, string, color, file and object.
// Not supported, each reported as an error: base64 or compressed tile data, infinite
// maps, image layers, object templates (.tx), "class" properties.
//
// Coordinates: Tiled pixels have y down and the origin at the map's top-left corner;
// world units have y up, 1 unit = 16 px: world = (px / 16, -py / 16). An object's world
// position is
//   - rectangle and ellipse: the centre of its rectangle,
//   - point: the point,
//   - tile object (gid): the bottom centre of its tile (Tiled anchors it bottom-left),
//   - polygon, polyline and text: its Tiled origin,
// turned with the object's rotation around its Tiled origin as Tiled does, and moved by
// the offsets of its layer and groups. Tiled turns clockwise in degrees; world rotation
// is counter-clockwise, so rotation = -tiled rotation.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Properties.h"

namespace qm {

constexpr int kTiledTileSize = 16;
// What a map may hold: every number read is checked against these before use (an
// error names the file, the layer, object or tileset and the member).
// Group layers nest at most this deep; JSON arrays and objects at most kTiledMaxJsonDepth.
constexpr int kTiledMaxGroupDepth = 32;
constexpr int kTiledMaxJsonDepth = 256;
constexpr int kTiledMaxMapTiles = 16384;                // width and height of the map and of each tile layer
constexpr size_t kTiledMaxLayerCells = size_t{1} << 24; // width x height of one tile layer
constexpr double kTiledMaxCoordinate = 1 << 20;         // pixels: object positions and sizes, points, offsets
constexpr double kTiledMaxParallax = 100;               // a layer's parallax factor, also with its groups'
constexpr int kTiledMaxGid = 0x0FFFFFFF;                // the highest tile id (the bits above are flips)
constexpr int kTiledMaxImagePixels = 1 << 16;   // a tileset's picture, tile size, columns, margin, spacing
constexpr double kTiledMaxPropertyNumber = 1e6; // int and float properties, either sign
// What one map may hold in all, so that no small file makes a huge scene.
constexpr size_t kTiledMaxLayers = 4096;                  // layers, groups counted
constexpr size_t kTiledMaxObjects = 65536;                // objects of all object layers
constexpr size_t kTiledMaxMapCells = size_t{1} << 24;     // cells of all tile layers
constexpr size_t kTiledMaxCopiedBytes = size_t{64} << 20; // tile properties copied into tile objects
constexpr size_t kTiledMaxNameBytes = 1024;               // a layer's name (its path repeats it)
constexpr uint32_t kTiledFlipHorizontal = 0x80000000u;
constexpr uint32_t kTiledFlipVertical = 0x40000000u;
constexpr uint32_t kTiledFlipDiagonal = 0x20000000u;
constexpr uint32_t kTiledFlipBits = 0xF0000000u; // the three flips and the hexagonal rotation bit

struct TiledTileset {
    int firstGid = 1;
    std::string source; // the .tsj file as resolved from the map (empty when embedded)
    std::string name;
    std::string image; // as written in the tileset; never opened (the picture loads as `sheet`)
    int imageWidth = 0, imageHeight = 0;
    int columns = 0, tileCount = 0;
    int tileWidth = 0, tileHeight = 0;
    int margin = 0, spacing = 0;
    std::vector<Property> properties;
    // The sprite-sheet resource path of the tileset's picture: the tileset's property
    // "sheet" when it has one, otherwise the image path after its last "sprites/" folder,
    // without extension ("../sprites/Tiles/moor_ground.png" gives "Tiles/moor_ground"),
    // otherwise the image's file name without extension.
    std::string sheet;
    // The frame of that sheet that holds the whole tileset picture: the property "frame";
    // empty means the sheet's picture as a whole, of imageWidth x imageHeight.
    std::string frame;
    // Per-tile class and properties (tile objects made from such a tile inherit them).
    struct Tile {
        std::string cls;
        std::vector<Property> properties;
    };
    std::map<int, Tile> tiles; // by local tile id
    bool loaded = false;       // false when the file could not be read (already reported)

    bool Contains(uint32_t gid) const {
        return gid >= static_cast<uint32_t>(firstGid) &&
               (tileCount <= 0 || gid < static_cast<uint32_t>(firstGid + tileCount));
    }
};

struct TiledObject {
    enum class Shape { Rectangle, Ellipse, Point, Polygon, Polyline, Text, Tile };
    int id = 0;
    std::string name;
    std::string cls; // "class" (Tiled 1.9) or "type" (older and newer versions)
    Shape shape = Shape::Rectangle;
    // As written in the map, in Tiled pixels.
    float x = 0, y = 0, width = 0, height = 0, rotation = 0;
    uint32_t gid = 0; // tile objects: the tile, flip bits masked off
    bool flipHorizontal = false, flipVertical = false;
    bool visible = true;
    std::vector<Property> properties; // the object's own, in file order
    std::vector<Vec2> points;         // polygon and polyline, Tiled pixels relative to x, y

    // World placement (see the rules at the top of this file).
    Vec2 position;
    float worldRotation = 0;
    Vec2 size;      // width and height in units
    int layer = -1; // index into TiledMap::layers
};

struct TiledLayer {
    enum class Type { Tiles, Objects, Image, Group };
    Type type = Type::Tiles;
    int id = 0;
    std::string name;
    std::string path; // with its groups: "Background/Far"
    int parent = -1;  // index of the enclosing group layer, -1 at the top
    // Own values as written.
    bool visibleSelf = true;
    float opacitySelf = 1;
    // Combined with the enclosing groups.
    bool visible = true;
    float opacity = 1;
    Color tint{};                     // "tintcolor" (white when absent), multiplied through groups
    Vec2 offset;                      // pixels, y down
    Vec2 parallax{1, 1};              // 1 = moves with the view
    std::vector<Property> properties; // own, in file order (the groups' are TiledMap::InheritedProperties)
    // Tile layers.
    int width = 0, height = 0;
    std::vector<uint32_t> gids; // row by row from the top, 0 = empty, flip bits masked off
    std::vector<uint8_t> flips; // per cell: bit 0 horizontal, 1 vertical, 2 diagonal
    // Object layers.
    std::vector<TiledObject> objects;
};

struct TiledMap {
    std::string path;
    int width = 0, height = 0;         // in tiles
    int tileWidth = 0, tileHeight = 0; // pixels
    bool hasBackgroundColor = false;
    Color backgroundColor{0, 0, 0, 1};
    std::vector<Property> properties;
    std::vector<TiledTileset> tilesets; // by firstGid
    std::vector<TiledLayer> layers; // every layer, groups too, in file order (a group before its children)

    // The properties of the groups around a layer, the outermost first.
    std::vector<const Property*> InheritedProperties(const TiledLayer& layer) const;
    // The tileset that holds a (masked) gid, or null.
    const TiledTileset* TilesetFor(uint32_t gid) const;
    // Every object of every object layer, in file order.
    std::vector<const TiledObject*> Objects() const;
    const TiledObject* FindObject(int id) const;
};

// Reads a map and its tilesets. Returns false, with one line in errors, when the map
// itself cannot be used (no such file, not a regular file, over 64 MiB, outside the
// content folders, not JSON, required members missing or of the wrong kind, an
// unsupported orientation or tile size). Problems confined to one tileset, layer,
// object or property are added to errors (each naming the file and the layer, object
// and property) and everything else is still read.
// `roots` are the content folders the map and its tilesets must lie in (links
// followed); empty means the map's own folder. A tileset's "source" is written relative
// to the map and read like the map: a regular file of at most 64 MiB inside the roots.
bool ReadTiledMap(const std::string& path, TiledMap& out, std::vector<std::string>& errors,
                  const std::vector<std::string>& roots = {});
// The same from text; `path` names the map in errors and anchors relative tileset paths.
bool ParseTiledMap(const std::string& text, const std::string& path, TiledMap& out,
                   std::vector<std::string>& errors, const std::vector<std::string>& roots = {});

// "<path>: object 12 \"Door\" (Door)" — the start of every error about an object.
std::string DescribeTiledObject(const std::string& mapPath, const TiledObject& o);

} // namespace qm

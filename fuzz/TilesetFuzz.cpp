// Fuzzes the tileset reader: the input is the text of an external .tsj tileset, written to a scratch
// folder and read through a small map that uses it (a tile layer of its first tiles and a tile object).
#include <filesystem>
#include <string>
#include <vector>

#include "engine/content/TiledMap.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/MapChecks.h"

namespace fs = std::filesystem;

namespace {

// The same tileset is named twice, so its tiles are looked up from two starting gids. In the
// layer, 1 to 5 are plain tiles, 2147483654 is 2147483648 + 6, tile 6 with Tiled's horizontal flip
// bit, 1000 is the second entry's first tile and 0 is an empty cell.
const char* const kMap = R"({"type": "map", "orientation": "orthogonal", "infinite": false,
 "width": 4, "height": 2, "tilewidth": 16, "tileheight": 16,
 "tilesets": [{"firstgid": 1, "source": "fuzz.tsj"}, {"firstgid": 1000, "source": "fuzz.tsj"}],
 "layers": [
  {"id": 1, "name": "Ground", "type": "tilelayer", "width": 4, "height": 2, "x": 0, "y": 0,
   "opacity": 1, "visible": true, "data": [1, 2, 3, 4, 5, 2147483654, 1000, 0]},
  {"id": 2, "name": "Objects", "type": "objectgroup", "opacity": 1, "visible": true, "objects": [
   {"id": 1, "name": "Tile", "type": "", "gid": 2, "x": 16, "y": 32, "width": 16, "height": 16,
    "rotation": 0, "visible": true}]}]})";

// Both paths lie in the same folder, since kMap names fuzz.tsj without one. The map's text is
// passed from memory; its path is only handed to the reader.
std::string g_mapPath, g_tilesetPath;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qm::fuzz::QuietLog();
    g_mapPath = (qm::fuzz::ScratchDir() / "map.tmj").string();
    g_tilesetPath = (qm::fuzz::ScratchDir() / "fuzz.tsj").string();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The file must be written before the parse, which reaches it through kMap.
    qm::fuzz::WriteFile(g_tilesetPath, qm::fuzz::Text(data, size));
    qm::TiledMap map;
    std::vector<std::string> errors;
    const bool ok = qm::ParseTiledMap(kMap, g_mapPath, map, errors);
    // A bad tileset may add to errors, but it must not make the map fail.
    QM_FUZZ_CHECK(ok, "the map itself reads whatever its tileset holds");
    qm::fuzz::CheckMap(ok, map, errors);
    for (const qm::TiledTileset& ts : map.tilesets) {
        QM_FUZZ_CHECK(ts.firstGid > 0, "a tileset starts at a gid above 0");
        // The counts are checked only when nothing was complained of.
        if (ts.loaded && errors.empty())
            QM_FUZZ_CHECK(ts.tileCount >= 0 && ts.columns >= 0 && ts.tileWidth >= 0 && ts.tileHeight >= 0 &&
                              ts.imageWidth >= 0 && ts.imageHeight >= 0 && ts.margin >= 0 && ts.spacing >= 0,
                          "a tileset read without a complaint has no negative count or size");
    }
    qm::fuzz::EndInput();
    return 0;
}

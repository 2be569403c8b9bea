/*
 * Checks the reading step by itself: map text goes in, and a TiledMap with plain layers, tilesets
 * and objects comes out, with no world and no templates involved. Some tests read fixture files
 * through ReadTiledMap; others hand a short JSON text to ParseTiledMap, so the input stands beside
 * the expected result. Both fill a map and a list of errors, and their return value says whether
 * the map is usable, not whether it is free of errors. Values stay in the file's terms here:
 * pixels with y pointing down, gids rather than tile ids, and hidden layers kept.
 */
#include "engine/content/TiledMap.h"
#include "tests/engine/content/ContentTestSupport.h"

#include <gtest/gtest.h>

namespace {

using qm::PropertyValue;
using qm::TiledLayer;
using qm::TiledMap;
using qm::TiledObject;
using qmtest::MapPath;

// Paths join the names of the groups and the layer with a slash, as in "Back/Far". The pointer
// goes into map.layers, so it is good only while that vector stays unchanged; null if no layer has
// the path.
const TiledLayer* LayerByPath(const TiledMap& map, const std::string& path) {
    for (const TiledLayer& l : map.layers)
        if (l.path == path) return &l;
    return nullptr;
}

TEST(TiledMap, TileDataKeepsTheFlipsApartFromTheTileIds) {
    TiledMap map;
    std::vector<std::string> errors;
    ASSERT_TRUE(qm::ReadTiledMap(MapPath("tiles.tmj"), map, errors));
    EXPECT_TRUE(errors.empty()) << errors.front();
    const TiledLayer* ground = LayerByPath(map, "Ground");
    ASSERT_NE(ground, nullptr);
    ASSERT_EQ(ground->width, 4);
    ASSERT_EQ(ground->height, 3);
    // Row by row with 4 cells to a row: index 8 is column 0, row 2. There a raw value of
    // 0xE0000004 splits into gid 4 and the flips 1 + 2 + 4 = 7, since Tiled stores the three flips
    // in the top three bits.
    const std::vector<uint32_t> gids{0, 2, 0, 0, 3, 1, 1, 0, 4, 1, 1, 1};
    const std::vector<uint8_t> flips{0, 1, 0, 0, 2, 0, 4, 0, 7, 0, 0, 0}; // H = 1, V = 2, diagonal = 4
    EXPECT_EQ(ground->gids, gids);
    EXPECT_EQ(ground->flips, flips);
    // "encoding" absent reads as CSV too.
    EXPECT_EQ(LayerByPath(map, "Back/Far")->gids, (std::vector<uint32_t>{1, 2, 3, 4}));
}

TEST(TiledMap, GroupLayersCombineWithTheirChildren) {
    TiledMap map;
    std::vector<std::string> errors;
    ASSERT_TRUE(qm::ReadTiledMap(MapPath("tiles.tmj"), map, errors));
    const TiledLayer* group = LayerByPath(map, "Back");
    const TiledLayer* far = LayerByPath(map, "Back/Far");
    ASSERT_NE(group, nullptr);
    ASSERT_NE(far, nullptr);
    EXPECT_EQ(group->type, TiledLayer::Type::Group);
    EXPECT_EQ(far->name, "Far");
    // The parent is stored as an index into map.layers; comparing addresses shows that it is the
    // group itself and not a copy.
    EXPECT_EQ(&map.layers[static_cast<size_t>(far->parent)], group);
    EXPECT_FLOAT_EQ(far->opacity, 0.25f);
    EXPECT_EQ(far->parallax, (qm::Vec2{0.25f, 0.25f}));
    // Still in pixels with y down, already summed with the group's offset; the renderer's origin
    // for the same layer is (1, 1).
    EXPECT_EQ(far->offset, (qm::Vec2{16, -16}));
    // Properties of the group are looked up through the map and not copied into the child, whose
    // own list stays empty. That keeps a layer's own value distinguishable from an inherited one.
    ASSERT_EQ(map.InheritedProperties(*far).size(), 1u);
    EXPECT_EQ(map.InheritedProperties(*far)[0]->name, "sortingLayer");
    EXPECT_TRUE(far->properties.empty());
    // Reading keeps a hidden layer and only marks it; leaving it out is up to the scene loader.
    EXPECT_FALSE(LayerByPath(map, "Secret")->visible);
}

TEST(TiledMap, TilesetsResolveBesideTheMapAndNameTheirSheet) {
    TiledMap map;
    std::vector<std::string> errors;
    ASSERT_TRUE(qm::ReadTiledMap(MapPath("tiles.tmj"), map, errors));
    ASSERT_EQ(map.tilesets.size(), 1u);
    const qm::TiledTileset& ts = map.tilesets[0];
    EXPECT_TRUE(ts.loaded);
    // The map names its tileset relative to its own folder, and the source holds the joined path.
    EXPECT_EQ(ts.source, MapPath("moor.tsj"));
    EXPECT_EQ(ts.sheet, "Tiles/test_moor"); // the image path after "sprites/", without extension
    EXPECT_EQ(ts.columns, 4);
    EXPECT_EQ(ts.imageWidth, 64);
    // The 8 tiles take gids 1 to 8, so 8 is the last one that belongs to the set. Gid 0 marks an
    // empty cell and belongs to no tileset.
    EXPECT_EQ(map.TilesetFor(8), &ts);
    EXPECT_EQ(map.TilesetFor(9), nullptr); // past its 8 tiles
    EXPECT_EQ(map.TilesetFor(0), nullptr);
}

TEST(TiledMap, TheSheetRuleOfATileset) {
    struct Case {
        const char* tileset; // members of an embedded tileset
        const char* sheet;
        const char* frame;
    };
    // The sheet name is what follows "sprites/" without the extension. Without such a folder only
    // the file name remains, so "pictures/castle.png" gives "castle". A "sheet" property wins over
    // the image path, as in the last case.
    const Case cases[] = {
        {R"("image": "../sprites/Tiles/moor_ground.png")", "Tiles/moor_ground", ""},
        {R"("image": "art/sprites/circus.png")", "circus", ""},
        {R"("image": "pictures/castle.png")", "castle", ""},
        {R"("image": "x.png", "properties": [{"name": "sheet", "type": "string", "value": "Tiles/lava"},
                                              {"name": "frame", "type": "string", "value": "all"}])",
         "Tiles/lava", "all"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tileset);
        // The tileset is embedded in the map, so no tileset file is needed; the case's members are
        // spliced into its JSON object.
        std::string text = R"({"width": 1, "height": 1, "tilewidth": 16, "tileheight": 16, "layers": [],
            "tilesets": [{"firstgid": 1, "name": "t", "tilewidth": 16, "tileheight": 16, )" +
                           std::string(c.tileset) + "}]}";
        TiledMap map;
        std::vector<std::string> errors;
        // The path is only a label here, since the map's text is passed in directly.
        ASSERT_TRUE(qm::ParseTiledMap(text, "maps/m.tmj", map, errors));
        EXPECT_TRUE(errors.empty());
        ASSERT_EQ(map.tilesets.size(), 1u);
        EXPECT_EQ(map.tilesets[0].sheet, c.sheet);
        EXPECT_EQ(map.tilesets[0].frame, c.frame);
    }
}

TEST(TiledMap, ListsObjectsWithClassesAndTypedPropertiesWithoutBuilding) {
    TiledMap map;
    std::vector<std::string> errors;
    ASSERT_TRUE(qm::ReadTiledMap(MapPath("properties.tmj"), map, errors));
    EXPECT_TRUE(errors.empty());
    std::vector<std::string> classes;
    // Objects come in file order and include those without a class, so the list has an empty entry
    // for the marker.
    for (const TiledObject* o : map.Objects())
        classes.push_back(o->cls);
    EXPECT_EQ(classes,
              (std::vector<std::string>{"Probe", "Probe", "Probe", "Probe", "Probe", "", "Probe", "Probe"}));
    const TiledObject* a = map.FindObject(1);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->shape, TiledObject::Shape::Point);
    // After a failed search the lambda still has to return something. ADD_FAILURE records the
    // missing property, so the String it returns cannot let the check on "sound" pass unnoticed.
    auto type = [&](const std::string& name) {
        for (const qm::Property& p : a->properties)
            if (p.name == name) return p.value.type;
        ADD_FAILURE() << name;
        return PropertyValue::Type::String;
    };
    EXPECT_EQ(type("flag"), PropertyValue::Type::Bool);
    EXPECT_EQ(type("count"), PropertyValue::Type::Int);
    EXPECT_EQ(type("speed"), PropertyValue::Type::Float);
    EXPECT_EQ(type("tint"), PropertyValue::Type::Color);
    EXPECT_EQ(type("sound"), PropertyValue::Type::String); // file
    EXPECT_EQ(type("target"), PropertyValue::Type::Object);
    // A tile object without a class shows its tile's.
    const TiledObject* fromTile = map.FindObject(6);
    EXPECT_EQ(fromTile->shape, TiledObject::Shape::Tile);
    EXPECT_EQ(fromTile->cls, "Probe");
    // The same wording opens the scene loader's messages about an object, so a change here changes
    // those too.
    EXPECT_EQ(qm::DescribeTiledObject(map.path, *fromTile),
              MapPath("properties.tmj") + ": object 6 \"FromTile\" (Probe)");
}

TEST(TiledMap, TheClassComesFromClassOrType) {
    const std::string text = R"({"width": 1, "height": 1, "tilewidth": 16, "tileheight": 16, "layers": [
        {"type": "objectgroup", "name": "O", "objects": [
            {"id": 1, "class": "Door", "point": true},
            {"id": 2, "type": "Coin", "point": true},
            {"id": 3, "class": "Door", "type": "Coin", "point": true}]}]})";
    TiledMap map;
    std::vector<std::string> errors;
    ASSERT_TRUE(qm::ParseTiledMap(text, "m.tmj", map, errors));
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(map.FindObject(1)->cls, "Door"); // Tiled 1.9
    EXPECT_EQ(map.FindObject(2)->cls, "Coin"); // Tiled 1.8 and 1.10+
    // With both keys present, "class" wins over "type".
    EXPECT_EQ(map.FindObject(3)->cls, "Door");
}

// One unsupported part must cost only itself: the call still succeeds, gives one error and reads
// the layer that follows.
TEST(TiledMap, UnsupportedPartsAreReportedAndTheRestIsRead) {
    struct Case {
        const char* layers;
        const char* error;
    };
    // The maps have no tilesets, so gid 7 belongs to none. In the 2 x 1 case gid 1 would have no
    // tileset either, yet one error is expected: a layer with the wrong number of tiles is
    // reported for its size and its tiles are not looked up.
    const Case cases[] = {
        {R"({"type": "tilelayer", "name": "L", "width": 1, "height": 1, "chunks": []})",
         "layer \"L\": the layer is infinite"},
        {R"({"type": "tilelayer", "name": "L", "width": 2, "height": 1, "data": [1]})",
         "has 1 tiles for a size of 2 x 1"},
        {R"({"type": "tilelayer", "name": "L", "width": 1, "height": 1, "data": [7]})",
         "tile 7 at column 0, row 0 is in no tileset"},
        {R"({"type": "imagelayer", "name": "Sky"})", "layer \"Sky\": image layers are not drawn"},
        {R"({"type": "objectgroup", "name": "O", "objects": [{"id": 3, "name": "T", "template": "door.tx"}]})",
         "object 3 \"T\" (): uses the object template \"door.tx\""},
        {R"({"type": "objectgroup", "name": "O", "objects": [{"id": 4, "name": "C", "type": "Probe",
             "properties": [{"name": "p", "type": "class", "value": {}}]}]})",
         "object 4 \"C\" (Probe): property \"p\": class properties are not supported"},
        {R"({"type": "hexlayer", "name": "H"})", "layer \"H\": unknown layer type \"hexlayer\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layers);
        // The layer "After" follows the faulty one, so finding it at the end proves that reading
        // went on.
        std::string text = R"({"width": 1, "height": 1, "tilewidth": 16, "tileheight": 16, "layers": [)" +
                           std::string(c.layers) +
                           R"(, {"type": "objectgroup", "name": "After", "objects": []}]})";
        TiledMap map;
        std::vector<std::string> errors;
        ASSERT_TRUE(qm::ParseTiledMap(text, "m.tmj", map, errors));
        // Fatal, because errors[0] is read next; it also rules out follow-on errors from the same
        // fault.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].rfind("m.tmj: ", 0), 0u);
        EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
        EXPECT_EQ(map.layers.back().name, "After");
    }
}

} // namespace

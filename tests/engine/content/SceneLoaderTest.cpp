/*
 * Loads small fixture maps into a qm::World and checks what the loader makes of them: placement,
 * field values, links, activation, tile inheritance, pieces under a parent and error messages.
 * GoogleTest builds a new fixture object for each test, so a world and a report are not shared
 * between tests; SetUp registers the templates, Load fills both, and the helpers look objects up
 * by name. Probe carries the evidence, because its Awake stores what was already set at that
 * moment. The error cases run through a second fixture fed by a table, and the last test reaches
 * the loader through the world's scene list.
 */
#include "engine/content/SceneLoader.h"
#include "engine/core/Log.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"
#include "tests/engine/content/ContentTestSupport.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace {

using qm::GameObject;
using qm::Log;
using qm::LogLevel;
using qm::SceneLoadReport;
using qm::Vec2;
using qmtest::MapPath;
using qmtest::Probe;

class SceneLoaderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The loader finds an object's template by its class name, so the templates have to be
        // registered before a map is loaded.
        qmtest::RegisterTestTemplates();
        // Gives number 9 a name, so that a map can write its "layer" property as "Enemy".
        qm::Layers::Define(9, "Enemy");
    }

    // Loads a fixture map; the objects are then found by name.
    bool Load(const std::string& file) { return qm::LoadTiledScene(world, MapPath(file), &report); }

    // Finds inactive objects too, since a map may switch an object off. The check is an EXPECT
    // because a fatal ASSERT cannot be used in a function that returns a value; a caller that goes
    // on to use the pointer has to stop on null itself.
    GameObject* Object(const std::string& name) {
        GameObject* go = world.FindIncludingInactive(name);
        EXPECT_NE(go, nullptr) << name;
        return go;
    }
    // Null means either no such object or an object without a Probe; only the missing object is
    // recorded as a failure here.
    Probe* ProbeOf(const std::string& name) {
        GameObject* go = Object(name);
        return go ? go->GetComponent<Probe>() : nullptr;
    }
    // One error per line, for failure messages; GoogleTest evaluates the streamed text only when
    // the check fails.
    std::string Errors() const {
        std::string all;
        for (const std::string& e : report.errors)
            all += e + "\n";
        return all;
    }

    // Members are destroyed in reverse order, so the report with its references goes before the
    // world that owns the objects.
    qm::World world;
    SceneLoadReport report;
};

// ---------------------------------------------------------------- placement

struct Placement {
    const char* name;
    Vec2 position;
    // Degrees, negative for clockwise as seen on screen.
    float rotation;
    float scaleX;
};

// The expected values use 16 px per unit and turn y upwards: the offsets of "Shifted" add up to
// (32, 16) px, which gives (2, -1). A turned rectangle keeps its corner, not its centre: for a 2 x
// 1 box with its corner at the origin, the centre (1, -0.5) swings clockwise to (-0.5, -1).
TEST_F(SceneLoaderTest, ObjectsStandAtTheirAnchorInWorldUnits) {
    ASSERT_TRUE(Load("objects.tmj"));
    EXPECT_TRUE(report.errors.empty()) << Errors();
    const Placement cases[] = {
        {"Spawn", {2, -3}, 0, 1},            // point: the point
        {"Box", {2, -2.5f}, 0, 1},           // rectangle: its centre
        {"Tile", {3.5f, -4}, 0, 1},          // tile object: bottom centre of the tile
        {"Turned", {-0.5f, -1}, -90, 1},     // centre turned 90° clockwise around the top-left corner
        {"Mirrored", {5.5f, -1}, 0, -1},     // horizontally flipped tile: mirrored
        {"Round", {5.5f, -5}, 0, 1},         // ellipse: the centre of its box
        {"BigTileTurned", {3, -2}, -180, 1}, // upside down: its bottom centre turns around the corner
        {"Shifted", {2, -1}, 0, 1},          // group offset (16, 16) plus layer offset (16, 0)
    };
    for (const Placement& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* go = Object(c.name);
        ASSERT_NE(go, nullptr);
        EXPECT_NEAR(go->transform().position().x, c.position.x, 1e-4);
        EXPECT_NEAR(go->transform().position().y, c.position.y, 1e-4);
        // Angles are compared as plain numbers, so 180 in place of -180 would fail although it
        // looks the same.
        EXPECT_NEAR(go->transform().rotation(), c.rotation, 1e-4);
        EXPECT_EQ(go->transform().localScale().x, c.scaleX);
    }
}

TEST_F(SceneLoaderTest, RectanglesGiveTheirSizeInUnits) {
    ASSERT_TRUE(Load("objects.tmj"));
    EXPECT_EQ(ProbeOf("Box")->size, (Vec2{2, 1}));
    // An ellipse reports its full box, not its radii: centred on (5.5, -5), this one spans x from
    // 4 to 7 and y from -6 to -4.
    EXPECT_EQ(ProbeOf("Round")->size, (Vec2{3, 2}));
    EXPECT_EQ(ProbeOf("Spawn")->size, (Vec2{0, 0})); // points have none
    EXPECT_EQ(ProbeOf("Tile")->size, (Vec2{0, 0}));  // nor tile objects
}

// ---------------------------------------------------------------- properties and links

TEST_F(SceneLoaderTest, PropertiesOfEveryTypeSetTheFields) {
    ASSERT_TRUE(Load("properties.tmj"));
    EXPECT_TRUE(report.errors.empty()) << Errors();
    Probe* a = ProbeOf("A");
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->flag);
    EXPECT_EQ(a->count, 7);
    EXPECT_FLOAT_EQ(a->speed, 2.5f);
    EXPECT_EQ(a->label, "hello");
    // The path stays relative; it is not joined to the map's folder the way a tileset's source is.
    EXPECT_EQ(a->sound, "../audio/chime.wav");
    // Alpha comes first in the text, so "#80FF0000" means red 1 and alpha 0x80 / 255, about 0.502.
    // Reading it as RGBA would move all the channels.
    EXPECT_FLOAT_EQ(a->tint.r, 1);
    EXPECT_FLOAT_EQ(a->tint.g, 0);
    EXPECT_FLOAT_EQ(a->tint.b, 0);
    EXPECT_NEAR(a->tint.a, 128 / 255.f, 1e-6); // Tiled writes #AARRGGBB
    EXPECT_EQ(a->offset, (qm::Vec3{1.5f, -2, 0}));
    EXPECT_EQ(a->leadsTo, qmtest::Level::Town);
    EXPECT_EQ(a->shot.name(), "Probe");
    // Tag and layer land on the GameObject itself; Probe has no fields of those names.
    EXPECT_EQ(a->gameObject()->tag(), "Enemy");
    EXPECT_EQ(a->gameObject()->layer(), 9);                // physics layer by name
    EXPECT_EQ(ProbeOf("Probe")->gameObject()->layer(), 3); // or by number
    EXPECT_EQ(ProbeOf("Off")->gameObject()->layer(), 0);
}

// Links run forwards and backwards through the file, so all objects must exist before links are
// resolved, and links must be resolved before the first Awake.
TEST_F(SceneLoaderTest, LinksAndFieldsAreInPlaceBeforeAnyObjectWakes) {
    ASSERT_TRUE(Load("properties.tmj"));
    Probe* a = ProbeOf("A");
    GameObject* marker = Object("Marker");
    // A links to the marker, which comes later in the file; the unnamed rectangle links back to A.
    EXPECT_EQ(a->target.get(), marker);
    // The live field would look right even if it had been filled after waking; the copy taken in
    // Awake proves the order.
    EXPECT_EQ(a->targetAtAwake, marker);
    // The other outcomes can be told apart: 0 would mean Awake ran before the properties were
    // applied, and -1 that it did not run at all.
    EXPECT_EQ(a->countAtAwake, 7);
    Probe* unnamed = ProbeOf("Probe"); // an empty name gives the template's name
    ASSERT_NE(unnamed, nullptr);
    EXPECT_EQ(unnamed->targetAtAwake, a->gameObject());
    EXPECT_EQ(unnamed->size, (Vec2{3, 1}));
    // The report maps Tiled ids to the objects.
    EXPECT_EQ(report.objects.at(8).get(), marker);
    // The keys are the ids written in the map file, not positions in it.
    EXPECT_EQ(report.objects.at(1).get(), a->gameObject());
    // An object without a class is an empty marker.
    EXPECT_TRUE(marker->components().empty());
}

TEST_F(SceneLoaderTest, ActivationFollowsLayerVisibilityAndTheActiveProperty) {
    ASSERT_TRUE(Load("properties.tmj"));
    struct Case {
        const char* name;
        bool active;
    };
    for (Case c : {Case{"A", true}, Case{"Off", false}, Case{"Hidden", false}, Case{"Forced", true}}) {
        SCOPED_TRACE(c.name);
        GameObject* go = Object(c.name);
        ASSERT_NE(go, nullptr);
        EXPECT_EQ(go->activeSelf(), c.active);
        // The flag is set in Awake, so it also shows that building an inactive object does not
        // wake it.
        EXPECT_EQ(go->GetComponent<Probe>()->woke, c.active); // inactive objects have not woken
    }
}

TEST_F(SceneLoaderTest, TileObjectsTakeTheirTilesClassAndProperties) {
    ASSERT_TRUE(Load("properties.tmj"));
    Probe* fromTile = ProbeOf("FromTile");
    Probe* overridden = ProbeOf("TileOverride");
    ASSERT_NE(fromTile, nullptr);
    ASSERT_NE(overridden, nullptr);
    // With no count of its own the object takes the tile's 5; a value on the object itself wins
    // over the tile's.
    EXPECT_EQ(fromTile->count, 5);
    EXPECT_EQ(overridden->count, 9);
}

// A map laid into a running scene as a piece: every tile layer and object is a child of the
// parent, placed from the parent's position as the map places it from its corner, and goes
// with the parent; the scene keeps its own background.
TEST_F(SceneLoaderTest, APieceIsBuiltUnderItsParentFromItsPlace) {
    GameObject* parent = world.CreateObject("Piece");
    // The parent's position is added to the map's: "Spawn" stands at (2, -3) in the map, so here
    // it comes to (2 + 30, -3 + 2) = (32, -1).
    parent->transform().SetPosition({30, 2, 0});
    ASSERT_TRUE(qm::LoadTiledPiece(world, *parent, MapPath("objects.tmj"), &report));
    EXPECT_TRUE(report.errors.empty()) << Errors();
    const Placement cases[] = {
        {"Spawn", {32, -1}, 0, 1}, {"Box", {32, -0.5f}, 0, 1}, {"Shifted", {32, 1}, 0, 1}};
    for (const Placement& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* go = Object(c.name);
        ASSERT_NE(go, nullptr);
        // Direct children of the parent, with no holder object for the map or its layers in
        // between.
        EXPECT_EQ(go->transform().parent(), &parent->transform());
        EXPECT_NEAR(go->transform().position().x, c.position.x, 1e-4);
        EXPECT_NEAR(go->transform().position().y, c.position.y, 1e-4);
    }
    // Kept as Refs because a Ref tests false once its object is gone, where a raw pointer would
    // dangle.
    std::vector<qm::Ref<GameObject>> built;
    for (const auto& [id, go] : report.objects)
        built.push_back(go);
    world.Destroy(parent);
    // Gives the world one frame to carry out the destruction before the references are tested.
    world.Frame(1.f / 60);
    for (const auto& go : built)
        EXPECT_FALSE(go) << "an object outlived its piece";

    auto* camera = world.CreateObject("Camera")->AddComponent<qm::Camera>();
    // Grey differs clearly from the map's own red of 0x20 / 255, about 0.125, so an overwritten
    // colour would show.
    camera->backgroundColor = {0.5f, 0.5f, 0.5f, 1};
    GameObject* holder = world.CreateObject("Holder");
    ASSERT_TRUE(qm::LoadTiledPiece(world, *holder, MapPath("properties.tmj"), &report));
    EXPECT_TRUE(report.hasBackgroundColor) << "the map's colour is read";
    EXPECT_FLOAT_EQ(camera->backgroundColor.r, 0.5f) << "but the scene keeps its own";
}

TEST_F(SceneLoaderTest, MapSettingsReachTheReport) {
    ASSERT_TRUE(Load("properties.tmj"));
    EXPECT_TRUE(report.hasBackgroundColor);
    EXPECT_NEAR(report.backgroundColor.r, 0x20 / 255.f, 1e-6);
    EXPECT_NEAR(report.backgroundColor.b, 0x40 / 255.f, 1e-6);
    EXPECT_FLOAT_EQ(report.backgroundColor.a, 1);
    // Fatal, because the next lines index the first element.
    ASSERT_EQ(report.mapProperties.size(), 1u);
    EXPECT_EQ(report.mapProperties[0].name, "music");
    EXPECT_EQ(report.mapProperties[0].value.text, "Moor");
}

// ---------------------------------------------------------------- errors

struct ErrorCase {
    const char* file;
    // False means the map as a whole was refused and no objects come from it.
    bool readable;                  // ReadTiledMap's answer: the rest of the map is still built
    std::vector<std::string> parts; // one error line holds all of them, in order
};

// Adds a table row to the base fixture, so a row runs as its own test with a new world and report.
class SceneLoaderErrors : public SceneLoaderTest, public ::testing::WithParamInterface<ErrorCase> {};

// Load answers false both for a refused map and for one bad property, so the map is read a second
// time without building to tell the two apart.
TEST_P(SceneLoaderErrors, NameTheFileTheObjectAndTheProperty) {
    const ErrorCase& c = GetParam();
    EXPECT_FALSE(Load(c.file)) << "a load with an error fails";
    const std::string path = MapPath(c.file);
    {
        qm::TiledMap map;
        // A list of its own, so the second reading does not add to the errors in the report.
        std::vector<std::string> errors;
        EXPECT_EQ(qm::ReadTiledMap(path, map, errors), c.readable);
    }
    // Searches for the parts from left to right, each after the end of the one before. For the
    // missing tileset, "nowhere.tsj" is found first inside the opening part and has to appear
    // again after "cannot open", so the message must also give the path that was tried.
    auto holdsAll = [&](const std::string& line) {
        size_t at = 0;
        for (const std::string& part : c.parts) {
            at = line.find(part, at);
            if (at == std::string::npos) return false;
            at += part.size();
        }
        return true;
    };
    auto line = std::find_if(report.errors.begin(), report.errors.end(), holdsAll);
    ASSERT_NE(line, report.errors.end()) << Errors();
    // rfind with position 0 can match only at the start of the line, so this is a "starts with"
    // test.
    EXPECT_EQ(line->rfind(path + ": ", 0), 0u) << *line;
    EXPECT_TRUE(Log::Contains(LogLevel::Error, *line)) << "every error is logged";
}

// Bad JSON, missing layers, a file that cannot be opened and a wrong tile size refuse the whole
// map. An unknown template, a bad property, a missing tileset or compressed tile data costs only
// that part, and the map stays readable.
INSTANTIATE_TEST_SUITE_P(
    Maps, SceneLoaderErrors,
    ::testing::Values(
        ErrorCase{"errors.tmj",
                  true,
                  {"object 10 \"Ghost\" (NoSuchTemplate): no template named \"NoSuchTemplate\""}},
        ErrorCase{
            "errors.tmj",
            true,
            {"object 11 \"Typo\" (Probe): property \"cuont\": no behaviour of this object has a field"}},
        ErrorCase{"errors.tmj",
                  true,
                  {"object 12 \"Door\" (Door): property \"LeadsTo\": \"W99\" is not a value of this field"}},
        ErrorCase{
            "errors.tmj", true, {"object 13 \"Wrong\" (Probe): property \"count\": is a string", "int"}},
        ErrorCase{"errors.tmj", true, {"object 14 \"Dangling\" (Probe): property \"target\":", "99"}},
        ErrorCase{"errors.tmj",
                  true,
                  {"object 15 \"LinkToGhost\" (Probe): property \"target\": names object 10 \"Ghost\"",
                   "could not be built"}},
        ErrorCase{
            "errors.tmj", true, {"object 16 \"BadColour\" (Probe): property \"tint\":", "#zz", "color"}},
        ErrorCase{"errors.tmj",
                  true,
                  {"object 17 \"BadTag\" (Probe): property \"tag\": is an int", "should be a string"}},
        ErrorCase{"errors.tmj", true, {"object 18 \"Fine\" (Probe): property \"layer\":", "NoSuchLayer"}},
        ErrorCase{"malformed.tmj", false, {"not a JSON map", "parse error"}},
        ErrorCase{"no_layers.tmj", false, {"\"layers\" is missing"}},
        ErrorCase{"missing.tmj", false, {"cannot open the map"}},
        ErrorCase{"big_tiles.tmj", false, {"32 x 32", "16 x 16"}},
        ErrorCase{"missing_tileset.tmj", true, {"tileset \"nowhere.tsj\": cannot open", "nowhere.tsj"}},
        ErrorCase{"base64.tmj",
                  true,
                  {"layer \"Ground\": tile data is base64-encoded and zlib-compressed", "CSV"}}));

TEST_F(SceneLoaderTest, AMapWithErrorsStillBuildsEverythingElse) {
    EXPECT_FALSE(Load("errors.tmj"));
    EXPECT_EQ(world.FindIncludingInactive("Ghost"), nullptr); // no template, nothing built
    Probe* fine = ProbeOf("Fine");
    ASSERT_NE(fine, nullptr);
    EXPECT_EQ(fine->count, 4); // its good property applied despite its bad one
    EXPECT_TRUE(fine->woke);
    ASSERT_NE(ProbeOf("Typo"), nullptr);

    // The second load starts with an empty log and report, so nothing from the first map can be
    // taken for its result.
    Log::ClearCapture();
    report = SceneLoadReport();
    EXPECT_FALSE(Load("missing_tileset.tmj"));
    EXPECT_NE(world.FindIncludingInactive("Still"), nullptr);
}

TEST_F(SceneLoaderTest, UnreadableMapsBuildNothing) {
    // Counted first, so the check does not depend on how many objects a new world holds.
    size_t before = world.ObjectCount();
    EXPECT_FALSE(Load("malformed.tmj"));
    // Exactly one: reading stops at the parse error and adds no follow-on complaints.
    EXPECT_EQ(report.errors.size(), 1u) << Errors();
    EXPECT_EQ(world.ObjectCount(), before);
}

// ---------------------------------------------------------------- scene loading by name

TEST_F(SceneLoaderTest, TheSceneLoaderFindsMapsByName) {
    // The callback keeps a reference to this local while the world keeps the loader after the test
    // body ends, so no scene may be loaded later than this, for instance from a TearDown.
    std::vector<std::string> loaded;
    world.SetSceneList({"objects", "properties"});
    world.SetSceneLoader(
        qm::MakeTiledSceneLoader(QM_MAP_FIXTURES, [&](const std::string& scene, const SceneLoadReport& r) {
            loaded.push_back(scene);
            EXPECT_TRUE(r.errors.empty());
        }));
    ASSERT_TRUE(world.LoadSceneNow("objects"));
    EXPECT_NE(world.Find("Spawn"), nullptr);
    ASSERT_TRUE(world.LoadSceneNow("properties"));
    EXPECT_EQ(world.FindIncludingInactive("Spawn"), nullptr); // the old scene is gone
    EXPECT_NE(world.Find("Marker"), nullptr);
    // The callback ran once per load, in the order of the loads.
    EXPECT_EQ(loaded, (std::vector<std::string>{"objects", "properties"}));
}

} // namespace
